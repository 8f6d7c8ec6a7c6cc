#include "Form/MyPage/SignInForm.h"

#include <algorithm>
#include <cstdlib>

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Qel/Base/DateTime.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/Header.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/UtilFile.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

const char kClass[] = "SignInForm";
const String kRememberKey(u"SonaraRememberStatus");
const String kLoginIdKey(u"SonaraLoginId");
const String kLoginPassKey(u"SonaraLoginPass");
constexpr int kRememberTextSize = 35;

DataManager* Data() { return DataManager::ms_this; }

// The registry text without the erased-value marker.
String WithoutMarker(String text) {
    const String marker(SignInForm::kErasedMarker);
    int at = -1;
    while (text.IndexOf(marker, 0, at) == E_SUCCESS && at >= 0) text.Remove(at, marker.GetLength());
    return text;
}

// Whether the device clock is a whole day or more away from the sign-in
// server's time (known only when the request token's answer had a date).
bool ClockSkewed() {
    DataManager* d = Data();
    if (!d) return false;
    Qel::Base::DateTime server = d->GetSigninServerTime();
    if (!(server > Qel::Base::DateTime::GetMinValue())) return false;
    Qel::Base::DateTime now;
    Qel::System::SystemTime::GetCurrentTime(now);
    Qel::Base::TimeSpan apart = now > server ? now.GetTime() - server.GetTime() : server.GetTime() - now.GetTime();
    return apart.GetDays() >= 1;
}

}  // namespace

SignInForm::~SignInForm() { WipePassword(); }

bool SignInForm::Construct() { return Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER) == E_SUCCESS; }

result SignInForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager* r = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_OAUTH_REQUEST_TOKEN, REQUEST_TYPE_OAUTH_AUTHENTICATING,
                              REQUEST_TYPE_OAUTH_ACCESS_TOKEN, REQUEST_TYPE_CREATE_BASKET, REQUEST_TYPE_BASKET_INFO})
            r->AddRequestEventListener(t, *this);
    if (Header* header = GetHeader()) {
        header->RemoveAllButtons();
        header->RemoveAllItems();
        header->SetStyle(HEADER_STYLE_TITLE);
        header->SetTitleText(Text(u"STR_SIGN_IN_TITLE"));
        header->AddActionEventListener(*this);
    }
    SetFormBackEventListener(this);   // Back (once the keypad is closed) cancels
    if (!Build()) return E_FAILURE;
    m_bRemember = Util::GetRegValue(kRememberKey, 0) == 1;
    m_pCheckMark->SetShowState(m_bRemember);
    m_pEmailField->SetFocusable(true);
    m_pEmailField->SetText(WithoutMarker(Util::GetRegValue(kLoginIdKey, String())));
    m_pEmailField->ShowKeypad();
    StartBasketStep();
    return E_SUCCESS;
}

EditField* SignInForm::AddField(const char16_t* name, const Rectangle& rect, EditFieldStyle style, int limit,
                                const char16_t* guide) {
    auto* field = new EditField();
    if (field->Construct(rect, style, INPUT_STYLE_OVERLAY, false, limit) != E_SUCCESS) {
        delete field;
        return nullptr;
    }
    field->SetName(String(name));
    field->SetGuideText(Text(guide));
    field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT, Text(u"STR_MY_PAGE_BTN_SIGNIN"),
                                         kKeypadSignInAction);
    field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT, Text(u"STR_CANCEL"), kKeypadCancelAction);
    field->AddTextEventListener(*this);
    field->AddActionEventListener(*this);
    field->AddScrollPanelEventListener(*this);
    field->SetKeypadEnabled(true);
    m_pScrollPanel->AddControl(*field);
    return field;
}

bool SignInForm::Build() {
    m_pScrollPanel = new ScrollPanel();
    if (m_pScrollPanel->Construct(Rectangle(0, 0, 480, PanelHeight())) != E_SUCCESS) {
        delete m_pScrollPanel;
        m_pScrollPanel = nullptr;
        return false;
    }
    m_pScrollPanel->SetName(String(u"IDC_SIGN_IN_PANEL"));
    AddControl(*m_pScrollPanel);
    m_pEmailField = AddField(u"IDC_SIGN_IN_LOGIN", Rectangle(24, 12, 432, 80), EDIT_FIELD_STYLE_EMAIL, 100,
                             u"STR_SIGN_IN_EDIT_EMAIL");
    m_pPasswordField = AddField(u"IDC_SIGN_IN_PASSWORD", Rectangle(24, 104, 432, 80), EDIT_FIELD_STYLE_PASSWORD, 30,
                                u"STR_SIGN_IN_EDIT_PASSWD");
    if (!m_pEmailField || !m_pPasswordField) return false;
    m_pPasswordField->SetInputModeCategory(EDIT_INPUTMODE_ALPHA | EDIT_INPUTMODE_NUMERIC | EDIT_INPUTMODE_SYMBOL, true);

    if (ResManager* res = ResManager::ms_this) {
        m_pCheckBoxBitmap = res->GetBitmap(String(u"RES_COMMON_IMAGE_CHECK_BOX"));
        m_pCheckOnBitmap = res->GetBitmap(String(u"RES_COMMON_IMAGE_CHECK_ON"));
    }
    auto box = [&](const char16_t* name, Qel::Graphics::Bitmap* bitmap) {
        auto* label = new Label();
        label->Construct(Rectangle(24, 188, 52, 52), String());
        label->SetName(String(name));
        if (bitmap) label->SetBackgroundBitmap(*bitmap);
        label->AddTouchEventListener(*this);
        m_pScrollPanel->AddControl(*label);
        return label;
    };
    m_pCheckBox = box(u"IDC_SIGN_IN_REMEMBER_BOX", m_pCheckBoxBitmap);
    m_pCheckMark = box(u"IDC_SIGN_IN_REMEMBER_MARK", m_pCheckOnBitmap);

    String text = Text(u"STR_REMEMBER_EMAIl_ADDRESS");
    // Room for two lines at least: the label breaks lines by its own measure.
    int lines = std::max(2, Util::GetTextLineCount(kRememberTextSize, 376, text, Qel::Graphics::TEXT_WRAP_WORD_WRAP, 0, 800));
    m_pRememberLabel = new Label();
    // A label's lines are 1.2 times its text size apart.
    m_pRememberLabel->Construct(Rectangle(74, 196, 400, (kRememberTextSize + kRememberTextSize / 5) * lines), text);
    m_pRememberLabel->SetTextConfig(kRememberTextSize, LABEL_TEXT_STYLE_NORMAL);
    m_pRememberLabel->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    m_pScrollPanel->AddControl(*m_pRememberLabel);
    return true;
}

// A basket must exist before anything can be bought: a new one, or the
// stored one's contents once per run.
void SignInForm::StartBasketStep() {
    DataManager* d = Data();
    RequestManager* requests = RequestManager::ms_this;
    if (!d || !requests) return;
    if (d->GetBasketID().IsEmpty()) {
        CatalogueFrame::ShowLoading(*this, *this, kBasketPopup);
        requests->RequestCreateBasket();
    } else if (!d->GetBasketReady()) {
        CatalogueFrame::ShowLoading(*this, *this, kBasketPopup);
        requests->RequestBasketInfo(d->GetBasketID());
    }
}

int SignInForm::PanelHeight() const {
    return std::max(0, std::min(690, GetClientAreaBounds().height) - GetNoticeBand());
}

void SignInForm::OnNoticeBandChanged() {
    if (m_pScrollPanel) m_pScrollPanel->SetSize(480, PanelHeight());
}

result SignInForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    WipePassword();
    return BaseForm::OnTerminating();
}

void SignInForm::WipePassword() {
    m_strPassword = String();
    if (m_pPasswordField) m_pPasswordField->SetText(String());
    if (DataManager* d = Data()) d->SetLoginPassword(String());
}

void SignInForm::CloseKeypad() {
    if (m_pScrollPanel) m_pScrollPanel->CloseOverlayWindow();
}

// ---- User actions -------------------------------------------------------------------

void SignInForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    SetFocus();
    switch (actionId) {
    case kKeypadSignInAction:
    case kSignInAction: SignIn(); break;
    case kKeypadCancelAction:
    case kCancelAction:
    case kBackAction: Cancel(); break;
    default: break;
    }
}

void SignInForm::SignIn() {
    DataManager* d = Data();
    RequestManager* requests = RequestManager::ms_this;
    if (!d || !requests || !m_pEmailField || !m_pPasswordField) return;
    m_strEmail = m_pEmailField->GetText();
    m_strPassword = m_pPasswordField->GetText();
    if (m_strEmail.IsEmpty()) {
        SimplePopup::CreateAndShow(this, this, kEmailPopup, String(), Text(u"STR_SIGN_IN_MSG_ENTER_EMAIL"),
                                   E_POPUP_TYPE_OK);
        return;
    }
    if (m_strPassword.IsEmpty()) {
        SimplePopup::CreateAndShow(this, this, kPasswordPopup, String(), Text(u"STR_ENTER_PASSWD"), E_POPUP_TYPE_OK);
        return;
    }
    CloseKeypad();
    d->SetLoginId(m_strEmail);
    d->SetLoginPassword(m_strPassword);
    SimplePopup::CreateAndShow(this, this, kSigningInPopup, String(), Text(u"STR_LOGIN"), E_POPUP_TYPE_LOADING);
    requests->RequestOauthToken();
}

void SignInForm::Cancel() {
    CloseKeypad();
    WipePassword();
    if (DataManager* d = Data()) d->SetSignedIn(false);
    if (FormManager::ms_this) FormManager::ms_this->HistoryBack();
}

void SignInForm::OnFormBackRequested(Qel::Ui::Controls::Form&) { Cancel(); }

void SignInForm::OnTouchReleased(const Qel::Ui::Control& source, const Point&, const TouchInfo&) {
    if (&source == m_pCheckBox || &source == m_pCheckMark) ToggleRemember();
}

void SignInForm::ToggleRemember() {
    m_bRemember = !m_bRemember;
    Util::SetRegValue(kRememberKey, m_bRemember ? 1 : 0);
    if (m_pCheckMark) m_pCheckMark->SetShowState(m_bRemember);
    if (m_pCheckBox) m_pCheckBox->RequestRedraw();
    if (m_pCheckMark) m_pCheckMark->RequestRedraw();
}

void SignInForm::OnPopupActionOk(int popupId) {
    EditField* field = popupId == kEmailPopup ? m_pEmailField : popupId == kPasswordPopup ? m_pPasswordField : nullptr;
    if (!field) return;
    field->ShowKeypad();
    field->SetFocus();
    Draw();
    Show();
}

// ---- The token chain and the basket ---------------------------------------------------------

void SignInForm::OnRequestCompleted(RequestType type, RequestData* data) {
    CatalogueFrame::LogCompleted(kClass, type);
    DataManager* d = Data();
    RequestManager* requests = RequestManager::ms_this;
    if (!d || !requests) return;
    switch (type) {
    case REQUEST_TYPE_OAUTH_REQUEST_TOKEN: requests->RequestOauthAuthenticating(); break;
    case REQUEST_TYPE_OAUTH_AUTHENTICATING: requests->RequestOauthAccessToken(); break;
    case REQUEST_TYPE_OAUTH_ACCESS_TOKEN: {
        WipePassword();
        d->SetSignedIn(true);
        if (m_bRemember) {
            Util::SetRegValue(kLoginIdKey, m_strEmail);
        } else {
            Util::SetRegValue(kLoginIdKey, String(kErasedMarker));
            Util::SetRegValue(kLoginPassKey, String(kErasedMarker));
        }
        SimplePopup::ClosePopup();
        FormManager* forms = FormManager::ms_this;
        if (!forms) return;
        if (forms->m_bShowPurchasedList) {
            forms->m_bShowPurchasedList = false;
            forms->SetCurrentForm(FORM_PURCHASED_LIST, false, false);
        } else {
            forms->HistoryBack();
        }
        break;
    }
    case REQUEST_TYPE_CREATE_BASKET:
    case REQUEST_TYPE_BASKET_INFO:
        if (!CatalogueFrame::IsBasketReadAgain(type, data)) SimplePopup::ClosePopup();
        break;
    default: break;
    }
}

void SignInForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError(kClass, type);
    if (CatalogueFrame::IsBasketReadAgain(type, data)) BaseForm::OnRequestErrorOccurred(type, error, data);
    else if (type == REQUEST_TYPE_CREATE_BASKET || type == REQUEST_TYPE_BASKET_INFO) OnBasketError(type, error, data);
    else OnSignInError(type, error, data);
}

String SignInForm::SignInErrorMessage(RequestType type, RequestError error) {
    DataManager* d = Data();
    if (type == REQUEST_TYPE_OAUTH_AUTHENTICATING && d && d->GetErrorCode() == String(u"1002"))
        return Text(u"STR_INCORRECT_EMAIL_PASSWD");
    if (error == REQUEST_ERROR_UNAUTHORIZED && ClockSkewed()) return Text(u"STR_TIME_SET_MSG");
    if (error == REQUEST_ERROR_ABORTED) return Text(u"STR_NETWORK_CONNECTION_ERROR_MSG");
    return Text(u"STR_SIGN_IN_MSG_ERROR");
}

void SignInForm::OnSignInError(RequestType type, RequestError error, RequestData* data) {
    String message = SignInErrorMessage(type, error);
    CloseKeypad();
    SimplePopup::ClosePopup();
    // A failed chain forgets the password and every token.
    WipePassword();
    if (DataManager* d = Data()) d->SetSignedIn(false);
    SimplePopup::CreateAndShow(this, this, kEmailPopup, String(), message, E_POPUP_TYPE_OK);
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// Without a basket the application cannot go on: the message, then the end.
void SignInForm::OnBasketError(RequestType type, RequestError error, RequestData* data) {
    if (CatalogueFrame::RenewRejectedBasket(*this, type)) return;
    SimplePopup::ClosePopup();
    if (CatalogueFrame::EndWithMessage(CatalogueFrame::BasketErrorMessage(type, error))) return;
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
