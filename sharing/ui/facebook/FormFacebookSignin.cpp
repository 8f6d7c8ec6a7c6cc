#include "facebook/FormFacebookSignin.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/AmbrelJobWorker.h"
#include "common/FormSupport.h"
#include "common/ScreenEvents.h"
#include "profile/AmbrelProfileManager.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using namespace Qel::Ui::Controls;
using Nimbo::FormHelper;
using Screens::MainForm;
using Screens::Res;

namespace {

String Trimmed(String text)
{
    text.Trim();
    return text;
}

void Wipe(String& text) { Pelago::WipeText(text); }

}  // namespace

FormFacebookSignin::FormFacebookSignin() { Construct(String(L"IDF_FORM_FACEBOOK_SIGNIN")); }

FormFacebookSignin::~FormFacebookSignin()
{
    Wipe(keptPassword_);
    keptId_.Clear();
}

result FormFacebookSignin::OnInitializing()
{
    SetBackgroundColor(Color(255, 255, 255));
    logo_.reset(Nimbo::Util::CSmartImageResource::GetInstance()->GetResourceN(String(L"00_header_facebook_logo.png")));
    CreateListViewAndSignInButton();
    InitializeLayout();
    if (pApp && pApp->IsProgressingFacebookSignIn()) SendUserEvent(kProgressingSignIn, nullptr);
    else if (pApp && pApp->IsFacebookSignedIn()) SendUserEvent(kSuccessSignIn, nullptr);
    return E_SUCCESS;
}

result FormFacebookSignin::OnTerminating()
{
    logo_.reset();
    return E_SUCCESS;
}

void FormFacebookSignin::CreateListViewAndSignInButton()
{
    auto* panel = dynamic_cast<ScrollPanel*>(GetControl(String(L"IDC_SCROLLPANEL_SIGNIN"), false));
    auto* id = dynamic_cast<EditField*>(GetControl(String(L"IDC_EMAIL"), true));
    auto* password = dynamic_cast<EditField*>(GetControl(String(L"IDC_PWD"), true));
    auto* button = dynamic_cast<Button*>(GetControl(String(L"IDC_SIGNIN"), true));
    if (!panel || !id || !password || !button) return;
    id_ = id;
    password_ = password;
    signIn_ = button;
    signIn_->SetShowState(false);
    panel->SetBackgroundColor(Color(255, 255, 255));
    for (EditField* field : {id_, password_}) {
        field->AddActionEventListener(*this);
        field->AddTextEventListener(*this);
        field->AddKeypadEventListener(*this);
        field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT, Res(L"IDS_AMBR_SK2_SIGN_IN"),
                                             kActionKeypadSignIn);
        field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT, Res(L"IDS_COM_SK_CANCEL"),
                                             kActionKeypadCancel);
        field->SetOverlayKeypadCommandButtonVisible(true);
        field->SetTextColor(EDIT_TEXT_COLOR_NORMAL, Color(20, 19, 119));
        field->SetTextColor(EDIT_TEXT_COLOR_LINK, Color(17, 17, 17, 60));
        field->SetInputModeCategory(EDIT_INPUTMODE_PREDICTIVE, false);
        field->SetTextPredictionEnabled(false);
    }
    id_->SetKeypadAction(Qel::Ui::KEYPAD_ACTION_NEXT);
    password_->SetKeypadAction(Qel::Ui::KEYPAD_ACTION_SIGN_IN);
    signIn_->SetActionId(kActionSignInButton);
    signIn_->AddActionEventListener(*this);
}

result FormFacebookSignin::_InitalizeHeader()
{
    result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_NONE);
    if (IsFailed(r)) return r;
    r = FormHelper::UpdateHeaderTitle(this, Res(L"IDS_AMBR_HEADER_FACEBOOK"), String(L""));
    if (Header* header = GetHeader(); header && logo_) header->SetTitleIcon(logo_.get());
    return r;
}

result FormFacebookSignin::_InitalizeFooter()
{
    // The settings are the way back unless the switch names another form.
    if (FormMain* main = MainForm()) main->SetPreviousFormId(FormId::Settings);
    return FormHelper::SetFormFooter(this, this, 4, FormHelper::TAB_NONE);
}

void FormFacebookSignin::Keep(const Qel::Ui::Control& source)
{
    if (&source == id_) keptId_ = id_->GetText();
    else if (&source == password_) {
        Wipe(keptPassword_);
        keptPassword_ = password_->GetText();
    }
}

void FormFacebookSignin::OnTextValueChanged(const Qel::Ui::Control& source) { Keep(source); }
void FormFacebookSignin::OnTextValueChangeCanceled(const Qel::Ui::Control& source) { Keep(source); }

void FormFacebookSignin::OnKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction keypadAction)
{
    if (keypadAction == Qel::Ui::KEYPAD_ACTION_NEXT && &source == id_) {
        id_->SetText(Trimmed(id_->GetText()));
        password_->SetFocus();
        password_->Invalidate(true);
    } else if (keypadAction == Qel::Ui::KEYPAD_ACTION_SIGN_IN && &source == password_) {
        password_->SetText(Trimmed(password_->GetText()));
        if (signIn_) signIn_->SetFocus();
        StartSignIn(source);
    }
}

void FormFacebookSignin::OnActionPerformed(const Qel::Ui::Control& source, int actionId)
{
    if (actionId == kActionKeypadSignIn) {
        StartSignIn(source);
    } else if (actionId == kActionKeypadCancel) {
        if (&source == id_) {
            id_->SetText(keptId_);
            id_->HideKeypad();
        } else if (&source == password_) {
            password_->SetText(keptPassword_);
            password_->HideKeypad();
        }
    }
}

// A message box about an empty field, then the field to type into; false
// when the form was replaced while the box waited.
bool FormFacebookSignin::Ask(const wchar_t* textId, EditField& field)
{
    FormMain* main = MainForm();
    if (main == nullptr) return false;
    main->MsgBox(String(L"IDS_AMBR_OPT1_FACEBOOK"), String(textId), MSGBOX_STYLE_OK, 3000);
    if (main->GetActiveForm() != this) return false;
    field.SetFocus();
    field.Invalidate(true);
    field.ShowKeypad();
    return true;
}

void FormFacebookSignin::StartSignIn(const Qel::Ui::Control& source)
{
    if (pApp == nullptr || id_ == nullptr || password_ == nullptr || pApp->IsProgressingFacebookSignIn()) return;
    Keep(source);
    keptId_.Trim();
    keptPassword_.Trim();
    if (keptId_.IsEmpty()) {
        Ask(L"IDS_AMBR_POP_ENTER_EMAIL", *id_);
        return;
    }
    if (keptPassword_.IsEmpty()) {
        Ask(L"IDS_AMBR_POP_ENTER_PASSWORD", *password_);
        return;
    }
    id_->HideKeypad();
    password_->HideKeypad();
    SendUserEvent(kRequestSignIn, nullptr);
}

void FormFacebookSignin::SetInputEnabled(bool enabled)
{
    if (id_) id_->SetEnabled(enabled);
    if (password_) password_->SetEnabled(enabled);
    if (Footer* footer = GetFooter()) {
        footer->SetBackButtonEnabled(enabled);
        footer->Invalidate(true);
    }
}

void FormFacebookSignin::StartWaiting()
{
    if (Header* header = GetHeader()) header->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
}

void FormFacebookSignin::RequestSignIn()
{
    if (pApp == nullptr || id_ == nullptr || password_ == nullptr) return;
    StartWaiting();
    // The kept password is wiped once handed over; a retry takes it from
    // the field again.
    String password = keptPassword_.IsEmpty() ? Trimmed(password_->GetText()) : keptPassword_;
    pApp->SetSignInRequestedFacebookIdPwd(Trimmed(keptId_.IsEmpty() ? id_->GetText() : keptId_), password);
    Wipe(password);
    Wipe(keptPassword_);
    if (signIn_) signIn_->SetFocus();
    SetInputEnabled(false);
    if (AmbrelJobWorker* worker = pApp->GetJobWorker()) worker->SendUserEvent(kRequestSignIn, nullptr);
}

void FormFacebookSignin::ShowRequestedAccount()
{
    if (pApp == nullptr || id_ == nullptr || password_ == nullptr) return;
    String id, password;
    pApp->GetSignInRequestedFacebookIdPwd(id, password);
    id_->SetText(id);
    password_->SetText(password);
    Wipe(password);
    StartWaiting();
    SetInputEnabled(false);
}

void FormFacebookSignin::Failed()
{
    if (Header* header = GetHeader()) header->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
    SetInputEnabled(true);
    FormMain* main = MainForm();
    if (main == nullptr) return;
    String text = Res(L"IDS_MA_POP_FAILED_TO_SIGN_IN");
    text.Append(L".\n");
    text.Append(Res(L"IDS_COM_POP_TRY_AGAIN_Q"));
    const int answer = main->MsgBoxDirectStr(Res(L"IDS_AMBR_OPT1_FACEBOOK"), text, MSGBOX_STYLE_OKCANCEL);
    if (main->GetActiveForm() != this) return;
    if (answer == MSGBOX_RESULT_OK) {
        SendUserEvent(kRequestSignIn, nullptr);
        return;
    }
    // Declined: the stored account goes only when it is the one that failed.
    AmbrelProfileManager* profile = pApp ? pApp->GetProfileManager() : nullptr;
    if (profile == nullptr) return;
    String requested, password, stored;
    pApp->GetSignInRequestedFacebookIdPwd(requested, password);
    Wipe(password);
    if (!IsFailed(profile->GetFacebookIdFromReg(stored)) && !Pelago::IsNone(stored) && stored == Trimmed(requested))
        profile->ClearFacebookAccountFromReg();
}

void FormFacebookSignin::SignedIn()
{
    SetInputEnabled(true);
    FormMain* main = MainForm();
    if (main == nullptr) return;
    const int previous = main->GetPreviousFormId();
    if (previous == FormId::Settings) main->SwitchForm(FormId::Facebook, nullptr, 0, FormId::Settings);
    else if (previous == FormId::Request) main->SwitchForm(FormId::Request, nullptr, 1, -1);
    else main->SwitchForm(previous, nullptr, 0, -1);
}

void FormFacebookSignin::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    Screens::DeleteArgs(args);
    switch (requestId) {
    case kRequestSignIn: RequestSignIn(); break;
    case kProgressingSignIn: ShowRequestedAccount(); break;
    case kFailureSignIn: Failed(); break;
    case kSuccessSignIn: SignedIn(); break;
    default: break;
    }
}
