#include "LaunchName.h"

#include "InitConst.h"
#include "LaunchForms.h"
#include "LaunchVerification.h"

using Qel::Base::String;

LaunchName::~LaunchName() {
    if (LaunchVerification* completion = LaunchVerification::Running()) completion->RemoveForm(this);
}

bool LaunchName::Initialize() {
    // In landscape the header gives its room to the field.
    if (ConstructColumn("IDS_LAUNCH_NAME_TITLE", false, false) != E_SUCCESS) return false;
    edit_ = LaunchForms::AddEdit(*content_, "IDC_NAME", 30, false, "IDS_ENTER_YOUR_NAME", String());
    edit_->AddKeypadEventListener(*this);
    LaunchForms::AddText(*content_, "IDC_NAMEGUIDE", LaunchForms::Text("IDS_LAUNCH_NAME_GUIDE1"), 30, 4);
    Fit();
    return true;
}

void LaunchName::Take() {
    if (edit_ == nullptr || edit_->GetText().GetLength() == 0) return;
    LaunchVerification* running = LaunchVerification::Running();
    if (running && running->IsWaited()) return;
    // The name goes with the registration; one still under way has its own.
    if (running == nullptr) InitConst::MYNAME = edit_->GetText();
    LaunchVerification::Start(this);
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
    Draw();
    if (args != nullptr) {
        BaseForm::OnCustomCallBack(args);   // failure: stay for another try
        return;
    }
    AppStartForm(0);
}
