#include "FormMgr.h"

#include <vector>

#include "BaseForm.h"
#include "BuddiesView.h"
#include "ChatListView.h"
#include "InitConst.h"
#include "MypageView.h"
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

const char* const kTabNames[3] = {"BUDDY", "CHAT", "MYPAGE"};

BaseForm* NewTabForm(int tab) {
    if (tab == 0) return new BuddiesView();
    if (tab == 1) return new ChatListView();
    return new MypageView();
}

bool IsTabForm(Qel::Ui::Control* control) {
    if (control == nullptr) return false;
    String name = control->GetName();
    for (const char* tab : kTabNames)
        if (name == String(tab)) return true;
    return false;
}

}  // namespace

bool FormMgr::Initialize() {
    Construct(0);
    SetName(String("FormMgr"));
    return true;
}

void FormMgr::OnUserEventReceivedN(RequestId requestId, IList* args) { SwitchToForm(requestId, args); }

int FormMgr::GetFormCount() const {
    Frame* frame = AppFrameFrame();
    return frame ? frame->GetControlCount() : 0;
}

bool FormMgr::SetStarterForm(long requestId, IList* args) {
    Frame* frame = AppFrameFrame();
    if (frame == nullptr || frame->GetCurrentForm() != this) return false;
    SwitchToForm(requestId, args);
    return true;
}

void FormMgr::SwitchToForm(long requestId, IList* args) {
    switch (requestId) {
    case EVENT_TAB_BUDDIES:
    case EVENT_TAB_CHAT:
    case EVENT_TAB_MYPAGE:
        ShowTab(static_cast<int>(requestId - EVENT_TAB_BUDDIES));
        break;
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

void FormMgr::ShowTab(int tab) {
    Frame* frame = AppFrameFrame();
    if (frame == nullptr) return;
    InitConst::CURRENT_TAB = tab;
    auto* form = dynamic_cast<BaseForm*>(frame->GetControl(String(kTabNames[tab])));
    if (form != nullptr) {
        frame->SetCurrentForm(*form);
        form->PressedTab();
    } else {
        ++__nTabFormCount;
        form = NewTabForm(tab);
        form->Initialize();
        if (frame->AddControl(*form) != E_SUCCESS) {
            delete form;
            return;
        }
        frame->SetCurrentForm(*form);
    }
    ShowForm(*form);
    // Every pushed form goes; the tab forms stay below the shown one. The
    // tab forms are told apart by name, as they stand in the frame:
    // registration may have removed earlier ones.
    for (int i = frame->GetControlCount() - 1; i >= 1; --i) {
        Qel::Ui::Control* control = frame->GetControl(i);
        if (!IsTabForm(control)) frame->RemoveControl(*control);
    }
}

void FormMgr::PopOne(IList* args) {
    Frame* frame = AppFrameFrame();
    const int count = frame ? frame->GetControlCount() : 0;
    auto* below = count >= 2 ? dynamic_cast<BaseForm*>(frame->GetControl(count - 2)) : nullptr;
    Control* current = frame ? frame->GetCurrentForm() : nullptr;
    if (below == nullptr || current == nullptr || current == below) {
        DeleteList(args);
        return;
    }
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
    // A form that declines to be built (the recorder during a call) goes.
    if (!form->Initialize() || frame->AddControl(*form) != E_SUCCESS) {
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
    if (frame == nullptr || n == nullptr || n->ToInt() < 0) return;
    const int above = n->ToInt() + 1;
    const int index = frame->GetControlCount() - 1 - above;
    auto* target = index >= 0 ? dynamic_cast<BaseForm*>(frame->GetControl(index)) : nullptr;
    if (target == nullptr) return;
    target->ReInitialize(args);   // the form owns the list, as for a single pop
    // Made current, the target goes to the top; the forms that stood above
    // it are now just below it.
    frame->SetCurrentForm(*target);
    ShowForm(*target);
    for (int i = frame->GetControlCount() - 2; i >= index; --i) frame->RemoveControl(i);
}

void FormMgr::StartForms(IList* args) {
    Frame* frame = AppFrameFrame();
    if (frame == nullptr) {
        DeleteList(args);
        return;
    }
    ++__nTabFormCount;
    if (args != nullptr) {
        // The chats tab below the form about to be pushed.
        auto* chats = new ChatListView();
        chats->Initialize();
        if (frame->AddControl(*chats) != E_SUCCESS) delete chats;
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
