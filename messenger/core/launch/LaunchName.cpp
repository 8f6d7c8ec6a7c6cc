#include "LaunchName.h"

#include "InitConst.h"
#include "LaunchForms.h"
#include "LaunchVerification.h"

using Qel::Base::String;

LaunchName::~LaunchName() {
    if (completion_) completion_->RemoveForm();
}

bool LaunchName::Initialize() {
    if (ConstructWithBars("IDS_LAUNCH_NAME_TITLE", false) != E_SUCCESS) return false;
    edit_ = LaunchForms::AddEdit(*this, "IDC_NAME", 30, false, "IDS_ENTER_YOUR_NAME", String());
    edit_->AddKeypadEventListener(*this);
    LaunchForms::AddLabel(*this, "IDC_NAMEGUIDE", 130, 120, LaunchForms::Text("IDS_LAUNCH_NAME_GUIDE1"));
    return true;
}

void LaunchName::Take() {
    if (edit_ == nullptr || edit_->GetText().GetLength() == 0 || completion_ != nullptr) return;
    InitConst::MYNAME = edit_->GetText();
    completion_ = new LaunchVerification(this);
    completion_->Registering();
}

void LaunchName::OnKeypadActionPerformed(Qel::Ui::Control&, Qel::Ui::KeypadAction action) {
    if (action == Qel::Ui::KEYPAD_ACTION_DONE) Take();
}

void LaunchName::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_TAKE) Take();
    if (actionId == ACTION_CLEAR && edit_) edit_->SetText(String());
    BaseForm::OnActionPerformed(source, actionId);
}

void LaunchName::OnCustomCallBack(Qel::Base::Collection::IList* args) {
    completion_ = nullptr;   // it ends after this report
    Draw();
    if (args != nullptr) {
        BaseForm::OnCustomCallBack(args);   // failure: stay for another try
        return;
    }
    AppStartForm(0);
}
