#include "SMSCallBack.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "IHttpCallBack.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/LongLong.h"
#include "Qel/Ui/Controls/Frame.h"
#include "ResultBean.h"
#include "SingleTone.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

namespace {
// The waits for the next answer, by purpose, in the order they were left.
std::vector<std::pair<std::string, std::function<void()>>> g_nextAnswers;

// The list owns what it carries: an event dropped before it ran (the
// application ended first) frees all of it with the list.
ArrayList* NewEventList() {
    auto* list = new ArrayList(ElementOwnership::Owned);
    list->Construct(10);
    return list;
}
}  // namespace

IList* SMSCallBack::MakeResultArgs(ResultBean* bean, IHttpCallBack* callback, long requestId, int queue) {
    ArrayList* list = NewEventList();
    if (bean) list->Add(bean);
    if (callback) list->Add(new CallbackRef(callback));
    list->Add(new Integer(static_cast<int>(requestId)));
    list->Add(new Integer(queue));
    return list;
}

bool SMSCallBack::Post(long eventId, IList* args) {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    Qel::Ui::Controls::Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
    Qel::Ui::Control* manager = frame ? frame->GetControl(String("FormMgr")) : nullptr;
    return manager != nullptr && manager->SendUserEvent(eventId, args) == E_SUCCESS;
}

void SMSCallBack::PostProgress(IHttpCallBack* callback, long requestId, long long current, long long total) {
    ArrayList* list = NewEventList();
    if (callback) list->Add(new CallbackRef(callback));
    list->Add(new Integer(static_cast<int>(requestId)));
    list->Add(new LongLong(current));
    list->Add(new LongLong(total));
    if (!Post(EVENT_PROGRESS, list)) {
        list->RemoveAll(true);
        delete list;
    }
}

void SMSCallBack::DeleteArgs(IList* args) {
    if (args == nullptr) return;
    args->RemoveAll(true);   // the bean (if any), the reference and the numbers
    delete args;
}

void SMSCallBack::GetEventRecieve(long, IList* args) {
    if (args == nullptr) return;
    ResultBean* bean = nullptr;
    CallbackRef* ref = nullptr;
    Integer* id = nullptr;
    Integer* queueOf = nullptr;
    for (int i = 0; i < args->GetCount(); ++i) {
        Object* element = args->GetAt(i);
        if (auto* b = dynamic_cast<ResultBean*>(element)) bean = b;
        if (auto* r = dynamic_cast<CallbackRef*>(element)) ref = r;
        if (auto* n = dynamic_cast<Integer*>(element)) (id == nullptr ? id : queueOf) = n;
    }
    bool wellFormed = id != nullptr && queueOf != nullptr;
    // The queue advances whatever the list holds, so that later calls run.
    SingleTone* queue = SingleTone::GetInstance();
    const int from = wellFormed ? queueOf->ToInt() : QUEUE_ORDINARY;
    if (from == QUEUE_STARTUP) {
        queue->InsertDeQueue();
    } else if (from == QUEUE_BACKGROUND) {
        queue->BackgroundDeQueue();
    } else {
        queue->DeQueue();
    }
    long requestId = id ? id->ToInt() : 0;
    IHttpCallBack* requester = ref ? ref->callback : nullptr;
    if (bean) args->Remove(*bean, false);
    DeleteArgs(args);
    if (bean == nullptr) return;
    std::vector<std::pair<std::string, std::function<void()>>> then;
    if (bean->httpStatus >= 100 && bean->httpStatus <= 599) then.swap(g_nextAnswers);
    if (wellFormed && requester != nullptr && IHttpCallBack::IsAlive(requester)) {
        requester->OnReceiveNetN(requestId, bean);
    } else {
        QMRSystemUtil::WriteLog("[INFO] Server-call result without a live requester");
        delete bean;
    }
    for (auto& wait : then) wait.second();
}

void SMSCallBack::OnNextAnswer(const char* purpose, std::function<void()> then) {
    auto at = std::find_if(g_nextAnswers.begin(), g_nextAnswers.end(), [&](const auto& w) { return w.first == purpose; });
    if (at != g_nextAnswers.end()) g_nextAnswers.erase(at);
    if (then) g_nextAnswers.emplace_back(purpose, std::move(then));
}

void SMSCallBack::ForgetNextAnswers() { g_nextAnswers.clear(); }

void SMSCallBack::GetProgressRecieve(long, IList* args) {
    if (args == nullptr) return;
    CallbackRef* ref = nullptr;
    Integer* id = nullptr;
    LongLong* numbers[2] = {nullptr, nullptr};
    int count = 0;
    for (int i = 0; i < args->GetCount(); ++i) {
        Object* element = args->GetAt(i);
        if (auto* r = dynamic_cast<CallbackRef*>(element)) ref = r;
        if (auto* n = dynamic_cast<Integer*>(element)) id = n;
        if (auto* n = dynamic_cast<LongLong*>(element); n && count < 2) numbers[count++] = n;
    }
    if (ref && id && count == 2 && IHttpCallBack::IsAlive(ref->callback)) {
        ref->callback->OnProgressNet(id->ToInt(), numbers[0]->ToLongLong(), numbers[1]->ToLongLong());
    }
    DeleteArgs(args);
}
