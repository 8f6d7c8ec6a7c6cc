#include "LaunchNumberForms.h"

#include "LaunchCode.h"
#include "LaunchForms.h"
#include "LaunchRegistration.h"
#include "ModalBox.h"
#include "Qel/Base/LongLong.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

bool LaunchEntryForm::Build(const char* titleKey, const char* name, int limit, const char* guideKey,
                            const String& text, int doneId, int cancelId) {
    // In landscape the header gives its room to the field.
    if (ConstructColumn(titleKey, true, false) != E_SUCCESS) return false;
    doneId_ = doneId;
    AddFooterItem(doneId, "IDS_LAUNCH_CODE_DONE", text.GetLength() > 0);
    AddFooterItem(cancelId, "IDS_COMMON_SK_CANCEL");
    edit_ = LaunchForms::AddEdit(*content_, name, limit, true, guideKey, text);
    edit_->AddTextEventListener(*this);
    Fit();
    return true;
}

void LaunchEntryForm::OnTextValueChanged(const Qel::Ui::Control&) {
    SetFooterItemEnabled(doneId_, GetEntry().GetLength() > 0);
}

bool LaunchPhoneNumber::Initialize() {
    return Build("IDS_LAUNCH_REGISTRATION_REGISTERGUIDE", "IDC_PHONENUMBER", 19, "IDS_BUDDY_PHONE_NUMBER", number_,
                 ACTION_DONE, ACTION_CANCEL);
}

bool LaunchPhoneNumber::CompareNumber() const {
    long long value = 0;
    String text = GetEntry();
    return text.GetLength() > 0 && Qel::Base::LongLong::Parse(text, value) == E_SUCCESS;
}

void LaunchPhoneNumber::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_CANCEL) {
        Pop();
    } else if (actionId == ACTION_DONE) {
        if (CompareNumber()) {
            // The text as typed, leading zeros included.
            if (registration_) registration_->SetNumber(GetEntry());
            Pop();
        } else {
            ModalBox::ShowKey("IDS_NUMBER_ONLY_AVAILABLE", MSGBOX_STYLE_OK);
        }
    }
    BaseForm::OnActionPerformed(source, actionId);
}

bool LaunchWriteCountry::Initialize() {
    return Build("IDS_LAUNCH_CODE_TITLE", "IDC_CALLINGCODE", 20, "IDS_LAUNCH_CODE_GUIDETEXT", String(), ACTION_DONE,
                 ACTION_BACK);
}

void LaunchWriteCountry::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_DONE) {
        LaunchRegistration::pState = String();
        LaunchRegistration::pNumber = GetEntry();
        RemoveForm(1);   // this form and the country list below it
        return;
    }
    BaseForm::OnActionPerformed(source, actionId);
}

bool LaunchInputCode::Initialize() {
    return Build("IDS_LAUNCH_INPUTCODE_TITLE", "IDC_INPUTCODE", 19, "IDS_LAUNCH_SMS_VERIFICATION", LaunchCode::pCode,
                 ACTION_DONE, ACTION_CANCEL);
}

void LaunchInputCode::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_DONE) {
        LaunchCode::pCode = GetEntry();
        Pop();
    } else if (actionId == ACTION_CANCEL) {
        Pop();
    }
    BaseForm::OnActionPerformed(source, actionId);
}
