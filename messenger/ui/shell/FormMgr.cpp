#include "FormMgr.h"

#include "BaseForm.h"
#include "BuddiesView.h"
#include "IThreadCallBack.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "SMSCallBack.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;
using Qel::Ui::Controls::Frame;

namespace {

Frame* AppFrameFrame() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    return appFrame ? appFrame->GetFrame() : nullptr;
}

void ShowForm(BaseForm& form) {
    form.Draw();
    form.Show();
}

void DeleteList(IList* args) {
    if (args) args->RemoveAll(true);
    delete args;
}

}  // namespace

bool FormMgr::Initialize() {
    Construct(0);
    SetName(String("FormMgr"));
    return true;
}

void FormMgr::OnUserEventReceivedN(RequestId requestId, IList* args) { SwitchToForm(requestId, args); }

void FormMgr::SwitchToForm(long requestId, IList* args) {
    switch (requestId) {
    case EVENT_POP:
        PopOne(args);
        break;
    case EVENT_PUSH:
        PushNew(args);
        break;
    case EVENT_REMOVE:
        RemoveSeveral(args);
        break;
    case EVENT_START:
        StartForms(args);
        break;
    case EVENT_PUSH_ALONE:
        if (PushNew(args)) KeepOnlyTop();
        break;
    case SMSCallBack::EVENT_PROGRESS:
        SMSCallBack::GetProgressRecieve(requestId, args);
        break;
    case SMSCallBack::EVENT_RESULT:
        SMSCallBack::GetEventRecieve(requestId, args);
        break;
    case EVENT_MAIN_THREAD:
        if (args != nullptr) {
            if (auto* callback = dynamic_cast<IThreadCallBack*>(args->GetAt(0))) callback->OnMainThread();
            args->RemoveAll(false);
            delete args;
        }
        break;
    default:
        break;   // other events are the shell's; their lists are left alone
    }
}

void FormMgr::PopOne(IList* args) {
    Frame* frame = AppFrameFrame();
    int count = frame ? frame->GetControlCount() : 0;
    auto* below = count >= 2 ? dynamic_cast<BaseForm*>(frame->GetControl(count - 2)) : nullptr;
    if (below == nullptr) {
        DeleteList(args);
        return;
    }
    Control* current = frame->GetControl(count - 1);
    frame->SetCurrentForm(*below);
    frame->RemoveControl(*current);
    below->ReInitialize(args);
    ShowForm(*below);
}

bool FormMgr::PushNew(IList* args) {
    Frame* frame = AppFrameFrame();
    auto* form = args ? dynamic_cast<BaseForm*>(args->GetAt(0)) : nullptr;
    if (frame == nullptr || form == nullptr) return false;
    args->RemoveAll(false);
    delete args;
    form->Initialize();
    if (frame->AddControl(*form) != E_SUCCESS) {
        delete form;
        return false;
    }
    frame->SetCurrentForm(*form);
    ShowForm(*form);
    return true;
}

void FormMgr::RemoveSeveral(IList* args) {
    Frame* frame = AppFrameFrame();
    auto* n = args ? dynamic_cast<Integer*>(args->GetAt(0)) : nullptr;
    if (frame == nullptr || n == nullptr) return;
    int count = frame->GetControlCount();
    int index = count - 2 - n->ToInt();
    auto* target = index >= 0 ? dynamic_cast<BaseForm*>(frame->GetControl(index)) : nullptr;
    if (target == nullptr) return;
    target->ReInitialize(args);
    frame->SetCurrentForm(*target);
    ShowForm(*target);
    for (int i = frame->GetControlCount() - 1; i > index; --i) frame->RemoveControl(*frame->GetControl(i));
}

void FormMgr::StartForms(IList* args) {
    Frame* frame = AppFrameFrame();
    if (frame == nullptr) {
        DeleteList(args);
        return;
    }
    if (args != nullptr) {
        // The chats tab below a form about to be pushed comes with the chat
        // screens.
        DeleteList(args);
        return;
    }
    auto* buddies = new BuddiesView();
    buddies->Initialize();
    if (frame->AddControl(*buddies) != E_SUCCESS) {
        delete buddies;
        return;
    }
    frame->SetCurrentForm(*buddies);
    ShowForm(*buddies);
    KeepOnlyTop();
}

void FormMgr::KeepOnlyTop() {
    Frame* frame = AppFrameFrame();
    if (frame == nullptr) return;
    while (frame->GetControlCount() >= 3) frame->RemoveControl(*frame->GetControl(1));
}
