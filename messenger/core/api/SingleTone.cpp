/*
 * Runs server calls in three queues, each of which works through its calls one after another. The
 * running call stays at the head of its queue until a dequeue retires it and starts the next. An
 * enqueue starts nothing itself but tells the caller whether to. The ordinary queue and the
 * background lane depend on two flags, released_ and foreground_, while the start-up queue heeds
 * neither. The object also owns the application's services and frees them when it is deleted.
 */
#include "SingleTone.h"

#include "CountryGet.h"
#include "DbManager.h"
#include "ParloTaskManager.h"
#include "PushHandler.h"
#include "QMRImageConverter.h"
#include "RoomLineSweep.h"
#include "Qel/Graphics/Bitmap.h"
#include "SMSBuilder.h"
#include "StubUpdate.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

SingleTone* SingleTone::instance_ = nullptr;

SingleTone* SingleTone::GetInstance() {
    if (!instance_) instance_ = new SingleTone();
    return instance_;
}

SingleTone::SingleTone() {
    queue_.Construct(10);
    backgroundQueue_.Construct(10);
}

RoomLineSweep& SingleTone::GetRoomLineSweep() {
    if (!roomLineSweep_) roomLineSweep_ = new RoomLineSweep();
    return *roomLineSweep_;
}

// The started flag is read and the stop requested inside one section, so the two belong together.
// Join comes after the section is left, so that a thread which still needs the section can finish.
void SingleTone::StopHead(IList& queue) {
    if (auto* head = dynamic_cast<SMSBuilder*>(queue.GetAt(0))) {
        head->EnterSection();
        bool wasStarted = head->IsStarted();
        head->Stop();
        head->ExitSection();
        // The thread ends before its task is deleted.
        if (wasStarted) head->Join();
    }
}

void SingleTone::DeleteSelf() {
    if (!instance_) return;
    // The flag picks the heads to stop: after the release those of the ordinary queue and the
    // background lane, before it that of the start-up queue.
    if (instance_->released_) {
        StopHead(instance_->queue_);
        StopHead(instance_->backgroundQueue_);
    } else {
        StopHead(instance_->syncQueue_);
    }
    delete instance_;
    instance_ = nullptr;
}

// Expects the running heads to be stopped already, as DeleteSelf does, because the queues delete
// their tasks here. The finished task is in no queue any more and is deleted separately.
SingleTone::~SingleTone() {
    for (auto*& icon : tabIcons_) {
        delete icon;
        icon = nullptr;
    }
    delete updateCheck_;
    updateCheck_ = nullptr;
    delete roomLineSweep_;
    roomLineSweep_ = nullptr;
    delete __pCountryGet;
    __pCountryGet = nullptr;
    delete __pPushHandler;
    __pPushHandler = nullptr;
    delete __pTaskManager;
    __pTaskManager = nullptr;
    delete __pDbManager;
    __pDbManager = nullptr;
    delete finishedTask_;
    finishedTask_ = nullptr;
    queue_.RemoveAll(true);
    backgroundQueue_.RemoveAll(true);
    syncQueue_.RemoveAll(true);
}

void SingleTone::Start(Object* head) {
    if (auto* task = dynamic_cast<SMSBuilder*>(head)) task->BlockQueueStartNet();
}

// The IsStarted check lets this be called repeatedly without starting a running head twice.
void SingleTone::StartIfWaiting(IList& queue) {
    auto* head = dynamic_cast<SMSBuilder*>(queue.GetAt(0));
    if (head != nullptr && !head->IsStarted()) head->BlockQueueStartNet();
}

const Qel::Graphics::Bitmap* SingleTone::GetTabIcon(int tab, bool pressed) {
    if (tab < 0 || tab > 2) return nullptr;
    if (!tabIconsRead_) {
        // Set before the reading, so a missing picture stays null and is not looked for again on
        // each call.
        tabIconsRead_ = true;
        static const char* const names[6] = {
            "/common/parlo_footer_icon_buddies.png",       "/common/parlo_footer_icon_chat.png",
            "/common/parlo_footer_icon_mypage.png",        "/common/parlo_footer_icon_buddies_press.png",
            "/common/parlo_footer_icon_chat_press.png",    "/common/parlo_footer_icon_mypage_press.png"};
        for (int i = 0; i < 6; ++i) tabIcons_[i] = QMRImageConverter::GetResourceBitmapN(String(names[i]));
    }
    // Normal icons come first and pressed ones three places later: tab 1 pressed gives index 4,
    // the pressed chat icon.
    return tabIcons_[tab + (pressed ? 3 : 0)];
}

void SingleTone::KeepUpdateCheck(StubUpdate* check) {
    // Without this test, handing in the check already kept would delete it and leave a dangling
    // pointer.
    if (check == updateCheck_) return;
    delete updateCheck_;
    updateCheck_ = check;
}

bool SingleTone::EnQueue(SMSBuilder* task) {
    // Read before the Add, which makes the count at least 1. When the result is false, the task
    // waits for a dequeue, for StartQueue or for the return to the foreground.
    bool wasEmpty = queue_.GetCount() == 0;
    queue_.Add(task);
    return wasEmpty && released_ && foreground_ != 0;
}

bool SingleTone::EnQueueBackground(SMSBuilder* task) {
    bool wasEmpty = backgroundQueue_.GetCount() == 0;
    backgroundQueue_.Add(task);
    return wasEmpty && released_ && foreground_ != 0;
}

bool SingleTone::InsertEnQueue(SMSBuilder* task) {
    bool wasEmpty = syncQueue_.GetCount() == 0;
    syncQueue_.Add(task);
    // No flag is asked here, so the start-up chain goes on in the background too.
    return wasEmpty;
}

// The retired task is kept instead of deleted, so it outlives the dequeue that its own completion
// may have caused. One slot serves all three queues: a pointer from GetFinishedTask holds only
// until the next dequeue of whichever queue.
void SingleTone::Retire(IList& queue) {
    delete finishedTask_;
    finishedTask_ = nullptr;
    if (queue.GetCount() == 0) return;
    Object* head = queue.GetAt(0);
    // False leaves the object alive, since it moves on to finishedTask_.
    queue.RemoveAt(0, false);
    finishedTask_ = dynamic_cast<SMSBuilder*>(head);
    if (finishedTask_ == nullptr) delete head;
}

void SingleTone::DeQueue() {
    Retire(queue_);
    // In the background the next call stays unstarted at the head, and OnForegroundTask starts it
    // later.
    if (foreground_ != 0 && queue_.GetCount() > 0) Start(queue_.GetAt(0));
}

void SingleTone::BackgroundDeQueue() {
    Retire(backgroundQueue_);
    if (foreground_ != 0 && backgroundQueue_.GetCount() > 0) Start(backgroundQueue_.GetAt(0));
}

void SingleTone::InsertDeQueue() {
    Retire(syncQueue_);
    if (syncQueue_.GetCount() > 0) Start(syncQueue_.GetAt(0));
}

void SingleTone::StartQueue() {
    syncQueue_.RemoveAll(true);
    // In the background the head waits for the foreground, like any call.
    if (foreground_ != 0 && queue_.GetCount() > 0) Start(queue_.GetAt(0));
    if (foreground_ != 0) StartIfWaiting(backgroundQueue_);
    released_ = true;
}

// Asks neither flag itself; OnForegroundTask checks released_ before it calls this.
void SingleTone::BlockedQueueIM() {
    StartIfWaiting(queue_);
    StartIfWaiting(backgroundQueue_);
}

void SingleTone::OnBackgroundTask() {
    // A call already running goes on; only the start of further ones is held back.
    foreground_ = 0;
    if (__pTaskManager) __pTaskManager->Background();
}

void SingleTone::OnForegroundTask() {
    foreground_ = 1;
    if (released_) BlockedQueueIM();
    if (__pTaskManager) __pTaskManager->Foreground();
}
