#include "BuddiesSync.h"

#include "BuddyListRefetch.h"
#include "ContactManager.h"
#include "MissedPictures.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/Frame.h"

BuddiesSync* BuddiesSync::inst = nullptr;

BuddiesSync* BuddiesSync::GetInstance() {
    if (inst == nullptr) inst = new BuddiesSync();
    return inst;
}

void* BuddiesSync::getFrame() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    Qel::Ui::Controls::Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
    return frame ? frame->GetCurrentForm() : nullptr;
}

void BuddiesSync::ReplaceManager(ContactManager* manager) {
    ContactManager* old = __pContactManager;
    __pContactManager = manager;
    if (old != nullptr && old != manager) {
        old->OnTimerCancel();
        old->Retire();
    }
}

void BuddiesSync::SetAutoSync(bool on) {
    BuddiesSync* sync = GetInstance();
    if (!on) {
        sync->ReplaceManager(nullptr);
        return;
    }
    auto* manager = new ContactManager();
    sync->ReplaceManager(manager);
    manager->OnTimerRestart(true);
}

void BuddiesSync::DeleteSelf() {
    // Nothing more is asked at the end.
    MissedPictures::DeleteSelf();
    BuddyListRefetch::DeleteSelf();
    if (inst == nullptr) return;
    ContactManager* manager = inst->__pContactManager;
    inst->__pContactManager = nullptr;
    delete manager;
    delete inst;
    inst = nullptr;
}
