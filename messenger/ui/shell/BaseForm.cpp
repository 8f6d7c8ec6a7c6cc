#include "BaseForm.h"

#include "FormMgr.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "QMRSystemUtil.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

namespace {

Qel::Ui::Controls::Frame* AppFrameFrame() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    return appFrame ? appFrame->GetFrame() : nullptr;
}

FormMgr* Manager() {
    Qel::Ui::Controls::Frame* frame = AppFrameFrame();
    return frame ? dynamic_cast<FormMgr*>(frame->GetControl(String("FormMgr"))) : nullptr;
}

ArrayList* ListOf(Object* element) {
    auto* list = new ArrayList();
    list->Construct(10);
    if (element) list->Add(element);
    return list;
}

void Post(long id, IList* list, bool deleteElements) {
    FormMgr* manager = Manager();
    if (manager && manager->SendUserEvent(id, list) == E_SUCCESS) return;
    if (list) list->RemoveAll(deleteElements);
    delete list;
}

}  // namespace

void BaseForm::PushForm(BaseForm* form) {
    if (form == nullptr) return;
    if (Manager() == nullptr) {
        delete form;
        return;
    }
    Post(FormMgr::EVENT_PUSH, ListOf(form), true);
}

void BaseForm::Pop(IList* args) {
    Qel::Ui::Controls::Frame* frame = AppFrameFrame();
    if (frame == nullptr || frame->GetControlCount() < 3) {
        if (args) args->RemoveAll(true);
        delete args;
        return;
    }
    Post(FormMgr::EVENT_POP, args, true);
}

void BaseForm::RemoveForm(int n) { Post(FormMgr::EVENT_REMOVE, ListOf(new Integer(n)), true); }

void BaseForm::AppStartForm(int tab) {
    if (FormMgr* manager = Manager()) manager->SwitchToForm(FormMgr::EVENT_START, tab == 0 ? nullptr : ListOf(new Integer(tab)));
}

void BaseForm::InitStartForm(BaseForm* form) {
    FormMgr* manager = Manager();
    if (manager == nullptr || form == nullptr) {
        delete form;
        return;
    }
    manager->SwitchToForm(FormMgr::EVENT_PUSH_ALONE, ListOf(form));
}

void BaseForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    if (actionId == ACTION_BACK) Pop();
}

void BaseForm::OnFormBackRequested(Qel::Ui::Controls::Form&) { Pop(); }

result BaseForm::ConstructWithBars(const char* titleKey, bool footer) {
    using namespace Qel::Ui::Controls;
    unsigned long style = FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | (footer ? FORM_STYLE_FOOTER : 0);
    result r = Construct(style);
    if (r != E_SUCCESS) return r;
    if (Header* header = GetHeader()) header->SetTitleText(QMRSystemUtil::GetStringTableStr(String(titleKey)));
    if (Footer* bar = GetFooter()) {
        bar->SetBackButton();
        bar->AddActionEventListener(*this);
    }
    SetFormBackEventListener(this);
    return E_SUCCESS;
}

void BaseForm::AddFooterItem(int actionId, const char* textKey, bool enabled) {
    Qel::Ui::Controls::Footer* bar = GetFooter();
    if (bar == nullptr) return;
    Qel::Ui::Controls::FooterItem item;
    item.Construct(actionId);
    item.SetText(QMRSystemUtil::GetStringTableStr(String(textKey)));
    bar->AddItem(item);
    footerActions_.push_back(actionId);
    if (!enabled) SetFooterItemEnabled(actionId, false);
}

void BaseForm::SetFooterItemEnabled(int actionId, bool enabled) {
    Qel::Ui::Controls::Footer* bar = GetFooter();
    for (size_t i = 0; bar && i < footerActions_.size(); ++i) {
        if (footerActions_[i] == actionId) bar->SetItemEnabled(static_cast<int>(i), enabled);
    }
}
