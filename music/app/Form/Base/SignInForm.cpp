/*
 * Builds the login and password fields with their sign-in key, then drives signing in as a chain
 * of requests answered through listener calls. A press stores the credentials in DataManager and
 * starts the first request; after that the type of the request just completed picks the next step,
 * so no separate step counter is kept. One loading popup spans the chain and is closed by Finish
 * or by the error path. DataManager holds the password from the press until authentication
 * completes, a request fails or the screen ends.
 */
#include "Form/Base/SignInForm.h"

#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "util/Log.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

#define LOG(type, ...) SONARA_LOG(type, "SignInForm", __VA_ARGS__)

SignInForm::~SignInForm() { ForgetPassword(); }

bool SignInForm::Construct() {
    return Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS;
}

result SignInForm::OnInitializing() {
    BaseForm::OnInitializing();
    // These five types match the cases of OnRequestCompleted; a step added to the chain needs its
    // type in both places.
    if (RequestManager* r = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_OAUTH_REQUEST_TOKEN, REQUEST_TYPE_OAUTH_AUTHENTICATING,
                              REQUEST_TYPE_OAUTH_ACCESS_TOKEN, REQUEST_TYPE_CREATE_BASKET, REQUEST_TYPE_BASKET_INFO})
            r->AddRequestEventListener(t, *this);
    if (Header* header = GetHeader()) {
        header->SetStyle(HEADER_STYLE_TITLE);
        header->SetTitleText(Text(u"STR_SIGN_IN"));
    }
    if (Footer* footer = GetFooter()) footer->SetBackButton();
    SetFormBackEventListener(this);
    // Creates one edit field and stores it through the reference, so the same lambda fills both
    // members. Fields are 80 high: the first covers y 40 to 120, the second 140 to 220, and the
    // key starts at 250.
    auto field = [&](EditField*& f, const char16_t* name, EditFieldStyle style, int y) {
        f = new EditField();
        f->Construct(Rectangle(24, y, 432, 80), style, INPUT_STYLE_OVERLAY, false, 100);
        f->SetName(String(name));
        AddControl(*f);
    };
    field(m_pLoginField, u"IDC_SIGN_IN_LOGIN", EDIT_FIELD_STYLE_EMAIL, 40);
    field(m_pPasswordField, u"IDC_SIGN_IN_PASSWORD", EDIT_FIELD_STYLE_PASSWORD, 140);
    if (DataManager::ms_this) m_pLoginField->SetText(DataManager::ms_this->GetLoginId());
    m_pSignInButton = new Button();
    m_pSignInButton->Construct(Rectangle(40, 250, 400, 90), Text(u"STR_SIGN_IN"));
    m_pSignInButton->SetName(String(u"IDC_SIGN_IN"));
    m_pSignInButton->SetActionId(kSignInAction);
    m_pSignInButton->AddActionEventListener(*this);
    AddControl(*m_pSignInButton);
    return E_SUCCESS;
}

result SignInForm::OnTerminating() {
    // One call without a type drops the listener for all five registrations; otherwise the manager
    // would keep a reference to a screen that is going away.
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    ForgetPassword();
    return BaseForm::OnTerminating();
}

// The password leaves memory once the chain has used it or the screen goes.
void SignInForm::ForgetPassword() {
    if (DataManager::ms_this) DataManager::ms_this->SetLoginPassword(String());
}

void SignInForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    DataManager* data = DataManager::ms_this;
    RequestManager* requests = RequestManager::ms_this;
    // The id test ignores other controls, and the null tests cover a press when a manager or a
    // field is missing.
    if (actionId != kSignInAction || !data || !requests || !m_pLoginField || !m_pPasswordField) return;
    String login = m_pLoginField->GetText();
    // Only the login is trimmed. Spaces may be part of a password, so it is checked and stored
    // exactly as typed.
    login.Trim();
    if (login.IsEmpty() || m_pPasswordField->GetText().IsEmpty()) {
        FormText::ShowMessage(Text(u"STR_ENTER_LOGIN"));
        return;
    }
    data->SetLoginId(login);
    data->SetLoginPassword(m_pPasswordField->GetText());
    // The field is emptied once its text is stored, so after a failed attempt the password has to
    // be typed again.
    m_pPasswordField->SetText(String());
    SimplePopup::CreateAndShow(this, this, kBusyPopup, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
    // The popup is already up here, so a request that cannot start must close it; no completion
    // would come to do so.
    if (!requests->RequestOauthToken()) SimplePopup::ClosePopup();
}

void SignInForm::OnRequestCompleted(RequestType type, RequestData*) {
    DataManager* data = DataManager::ms_this;
    RequestManager* requests = RequestManager::ms_this;
    if (!data || !requests) return;
    switch (type) {
    case REQUEST_TYPE_OAUTH_REQUEST_TOKEN:
        if (!requests->RequestOauthAuthenticating()) SimplePopup::ClosePopup();
        break;
    case REQUEST_TYPE_OAUTH_AUTHENTICATING:
        ForgetPassword();
        if (!requests->RequestOauthAccessToken()) SimplePopup::ClosePopup();
        break;
    case REQUEST_TYPE_OAUTH_ACCESS_TOKEN:
        // The flag is set before the basket step, which is why a basket error later still counts
        // as signed in.
        data->SetSignedIn(true);
        LOG(LOG_TYPE_INFO, "signed in");
        if (data->GetBasketID().IsEmpty()) requests->RequestCreateBasket();
        else requests->RequestBasketInfo(data->GetBasketID());
        break;
    case REQUEST_TYPE_CREATE_BASKET:
    case REQUEST_TYPE_BASKET_INFO: Finish(); break;
    default: break;
    }
}

// Signed in, basket ready: on to the purchased list when it was asked for.
void SignInForm::Finish() {
    SimplePopup::ClosePopup();
    FormManager* forms = FormManager::ms_this;
    if (!forms) return;
    if (forms->m_bShowPurchasedList) {
        // Cleared before switching, so that a later sign-in goes back as usual. The switch passes
        // false for the history push, so back from the purchased list does not return to sign-in.
        forms->m_bShowPurchasedList = false;
        forms->SetCurrentForm(FORM_PURCHASED_LIST, false, false);
    } else {
        forms->HistoryBack();
    }
}

void SignInForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (type == REQUEST_TYPE_CREATE_BASKET || type == REQUEST_TYPE_BASKET_INFO) {
        // Signed in all the same: the basket screens fetch it again.
        Finish();
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    SimplePopup::ClosePopup();
    ForgetPassword();
    DataManager* store = DataManager::ms_this;
    String message = store ? store->GetErrorMessage() : String();
    if (type == REQUEST_TYPE_OAUTH_AUTHENTICATING && !message.IsEmpty()) {
        // The store's own words (a wrong password, say), shown as a text, never as a format.
        FormText::ShowMessage(FormText::FormattedText(u"STR_SIGN_IN_FAILED", message));
    } else {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
