/*
 * Lets the user prove the number with a code made here and sent through SMSTokenSend. StartSMS
 * keeps the code and the time of the request, the entry form leaves what was typed in the static
 * pCode, ReInitialize shows it, and CompareCode checks it against the last code made. A running
 * request belongs to this form until OnEndSMS deletes it or RemoveDelegate lets it go; client_ is
 * null whenever no request is held.
 */
#include "LaunchCode.h"

#include "LaunchForms.h"
#include "LaunchName.h"
#include "LaunchNumberForms.h"
#include "ModalBox.h"
#include "QMRSystemUtil.h"
#include "VerificationCode.h"

using Qel::Base::String;
using namespace LaunchForms;
using namespace Qel::Ui::Controls;

String LaunchCode::pCode;

// pCode is static and outlives the form, so a code typed for an earlier form is cleared here.
LaunchCode::LaunchCode() { pCode = String(); }

LaunchCode::~LaunchCode() {
    // A request still running completes by itself and reports to nobody.
    if (client_) client_->RemoveDelegate();
}

bool LaunchCode::Initialize() {
    if (ConstructColumn("IDS_LAUNCH_REGISTRATION_TITLE", true) != E_SUCCESS) return false;
    AddFooterItem(ACTION_BACK, "IDS_LAUNCH_REGISTRATION_CANCEL");
    // Done starts disabled; ReInitialize enables it once a code was typed.
    AddFooterItem(ACTION_DONE, "IDS_LAUNCH_REGISTRATION_DONE", false);
    AddText(*content_, "IDC_CODEGUIDE", Text("IDS_LAUNCH_SMS_VERIFICATION_GUIDE"), 30, 4);
    codeButton_ = AddButton(*content_, "IDC_CODE", 80, ACTION_ENTER, Text("IDS_LAUNCH_SMS_VERIFICATION"), *this);
    AddButton(*content_, "IDC_RESEND", 180, ACTION_RESEND, Text("IDS_LAUNCH_SMS_RESEND"), *this);
    AddText(*content_, "IDC_SMSGUIDE", FillIn(Text("IDS_LAUNCH_SMS_GUIDETEXT"), String("3")), 26, 4);
    Fit();
    congratulations_.reset(
        new MessagePopup("IDS_LAUNCH_CONGRATULATIONS", {{"IDS_LAUNCH_POPUP4_BUTTON", ACTION_NAME}}, *this));
    // Comes last, when the controls and the congratulations popup exist.
    StartSMS();
    return true;
}

void LaunchCode::StartSMS() {
    // The count goes up with each request, so three go out; the fourth call only shows the box and
    // sets the count back to 0, and the call after it sends again.
    if (sendCount_ > 2) {
        ModalBox::Show(String(), FillIn(Text("IDS_LAUNCH_SMS_ERRORPOPUP1"), String("5")), MSGBOX_STYLE_OK);
        sendCount_ = 0;
        SMSTokenSend::pToken = String();
        return;
    }
    // Taken before the request goes out, so time spent sending counts against the code's lifetime.
    sendTick_ = QMRSystemUtil::GetCurrentTick();
    code_ = VerificationCode::Make();
    client_ = new SMSTokenSend();
    busy_.Start();
    ++sendCount_;
    client_->SendSMS(this, code_);
}

// The result is not looked at: whether the code arrived shows when the user types it.
void LaunchCode::OnEndSMS(int) {
    delete client_;
    client_ = nullptr;
    busy_.Stop();
}

void LaunchCode::OnSendingBack() {
    if (client_ == nullptr) return;
    client_->RemoveDelegate();   // it ends by itself
    // From here the request deletes itself, so the pointer must be dropped, not deleted.
    client_ = nullptr;
    busy_.Stop();
}

void LaunchCode::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    bool typed = pCode.GetLength() > 0;
    codeButton_->SetText(typed ? pCode : Text("IDS_LAUNCH_SMS_VERIFICATION"));
    SetFooterItemEnabled(ACTION_DONE, typed);
    Draw();
}

void LaunchCode::CompareCode() {
    long long elapsed = QMRSystemUtil::GetCurrentTick() - sendTick_;
    // The age is checked before the code: at 179999 ms a right code still passes, at 180000 ms it
    // is refused.
    if (static_cast<int>(static_cast<unsigned int>(elapsed & 0xFFFFFFFF)) > CODE_LIFETIME_MS) {
        ModalBox::Show(String(), FillIn(Text("IDS_LAUNCH_SMS_ERRORPOPUP3"), String("3")), MSGBOX_STYLE_OK);
        return;
    }
    // The comparison ignores case.
    if (pCode.Equals(code_, false)) {
        Congratulations();
        return;
    }
    ModalBox::ShowKey("IDS_LAUNCH_SMS_ERRORPOPUP2", MSGBOX_STYLE_OK);
}

void LaunchCode::Congratulations() { congratulations_->Show(Text("IDS_LAUNCH_POPUP4_GUIDE1")); }

void LaunchCode::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    switch (actionId) {
    case ACTION_ENTER:
        PushForm(new LaunchInputCode());
        break;
    case ACTION_RESEND:
        StartSMS();
        break;
    case ACTION_DONE:
        CompareCode();
        break;
    case ACTION_NAME:
        congratulations_->Hide();
        PushForm(new LaunchName());
        break;
    default:
        break;
    }
    // Actions handled above go on to the base form too, as do those without a case here, such as
    // the footer's ACTION_BACK.
    BaseForm::OnActionPerformed(source, actionId);
}
