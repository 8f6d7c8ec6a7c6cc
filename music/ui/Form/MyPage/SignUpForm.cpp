#include "Form/MyPage/SignUpForm.h"

#include <algorithm>

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Form/MyPage/MyPageForm.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "request/ServiceSettings.h"
#include "resource/ResManager.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

const char kClass[] = "SignUpForm";
constexpr int kTextSize = 38;
// The step from one line of a label's wrapped text to the next: the size and its leading.
constexpr int kLineStep = kTextSize + kTextSize / 5;

DataManager* Data() { return DataManager::ms_this; }

int Lines(const String& text, int width, Qel::Graphics::TextWrap wrap) {
    return std::max(1, Util::GetTextLineCount(kTextSize, width, text, wrap, 0, 2000));
}

}  // namespace

SignUpForm::~SignUpForm() { WipePassword(); }

bool SignUpForm::Construct() {
    m_bAgree = false;
    return Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS;
}

HistoryFormData* SignUpForm::CreateFormData() const {
    auto* entry = new HistoryFormData();
    entry->m_formType = 57;
    return entry;
}

result SignUpForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager* r = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_IMAGE, REQUEST_TYPE_USER_SIGN_UP, REQUEST_TYPE_OAUTH_REQUEST_TOKEN,
                              REQUEST_TYPE_OAUTH_AUTHENTICATING, REQUEST_TYPE_OAUTH_ACCESS_TOKEN})
            r->AddRequestEventListener(t, *this);
    Header* header = GetHeader();
    Footer* footer = GetFooter();
    if (!header || !footer) return E_FAILURE;
    header->RemoveAllButtons();
    header->RemoveAllItems();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text(u"STR_MY_PAGE_BTN_SIGNUP"));
    header->AddActionEventListener(*this);
    CatalogueFrame::SetUpFooter(*this, *footer, *this, {{kFooterSignUpAction, u"STR_MUSIC_CREATE_ALBUM"}}, true);
    return Build() ? E_SUCCESS : E_FAILURE;
}

EditField* SignUpForm::AddField(const char16_t* name, const Rectangle& rect, EditFieldStyle style, int limit,
                                const char16_t* guide) {
    auto* field = new EditField();
    if (field->Construct(rect, style, INPUT_STYLE_OVERLAY, false, limit) != E_SUCCESS) {
        delete field;
        return nullptr;
    }
    field->SetName(String(name));
    field->SetGuideText(Text(guide));
    field->SetOverlayKeypadCommandButtonVisible(false);
    field->AddTextEventListener(*this);
    field->AddActionEventListener(*this);
    field->AddScrollPanelEventListener(*this);
    field->SetKeypadEnabled(true);
    if (style == EDIT_FIELD_STYLE_PASSWORD)
        field->SetInputModeCategory(EDIT_INPUTMODE_ALPHA | EDIT_INPUTMODE_NUMERIC | EDIT_INPUTMODE_SYMBOL, true);
    return field;
}

Label* SignUpForm::AddLabel(const char16_t* name, const Rectangle& rect, const String& text) {
    auto* label = new Label();
    if (label->Construct(rect, text) != E_SUCCESS) {
        delete label;
        return nullptr;
    }
    label->SetName(String(name));
    label->SetTextConfig(kTextSize, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    return label;
}

bool SignUpForm::Build() {
    m_pScrollPanel = new ScrollPanel();
    if (m_pScrollPanel->Construct(Rectangle(0, 0, 480, FitHeight(0, 582))) != E_SUCCESS) {
        delete m_pScrollPanel;
        m_pScrollPanel = nullptr;
        return false;
    }
    m_pScrollPanel->SetName(String(u"IDC_SIGN_UP_PANEL"));
    AddControl(*m_pScrollPanel);

    // A long description pushes everything below it down.
    const String description = Text(u"STR_SIGN_UP_DESC");
    const int n = Lines(description, 456, Qel::Graphics::TEXT_WRAP_WORD_WRAP);
    const int descriptionHeight = std::max(160, 8 + kLineStep * n);
    const int d = descriptionHeight - 160;
    const String agreeText = Text(u"STR_SIGN_UP_CHK_AGREE");
    const String termsText = Text(u"STR_SIGN_UP_CHK_TERMS");
    const int a = Lines(agreeText, 376, Qel::Graphics::TEXT_WRAP_CHARACTER_WRAP);
    const int t = Lines(termsText, 432, Qel::Graphics::TEXT_WRAP_CHARACTER_WRAP);

    Label* descriptionLabel = AddLabel(u"IDC_SIGN_UP_DESC", Rectangle(0, 0, 480, descriptionHeight), description);
    m_pTermsLink = AddLabel(u"IDC_SIGN_UP_TERMS", Rectangle(12, 528 + d + kLineStep * a - 52, 456, kLineStep * t),
                            termsText);
    m_pEmailField = AddField(u"IDC_SIGN_UP_EMAIL", Rectangle(24, 172 + d, 432, 80), EDIT_FIELD_STYLE_EMAIL, 100,
                             u"STR_SIGN_IN_EDIT_EMAIL");
    m_pPasswordField = AddField(u"IDC_SIGN_UP_PASSWORD", Rectangle(24, 262 + d, 432, 80), EDIT_FIELD_STYLE_PASSWORD,
                                20, u"STR_SIGN_IN_EDIT_PASSWD");
    m_pConfirmField = AddField(u"IDC_SIGN_UP_CONFIRM", Rectangle(24, 356 + d, 432, 84), EDIT_FIELD_STYLE_PASSWORD,
                               20, u"STR_SIGN_UP_EDIT_CONFIRMPASSWD");
    if (ResManager* res = ResManager::ms_this) {
        m_pCheckBoxBitmap = res->GetBitmap(String(u"RES_COMMON_IMAGE_CHECK_BOX"));
        m_pCheckOnBitmap = res->GetBitmap(String(u"RES_COMMON_IMAGE_CHECK_ON"));
    }
    m_pCheckBox = AddLabel(u"IDC_SIGN_UP_AGREE_BOX", Rectangle(12, 455 + d, 52, 52), String());
    m_pCheckMark = AddLabel(u"IDC_SIGN_UP_AGREE_MARK", Rectangle(12, 455 + d, 52, 52), String());
    Label* agreeLabel = AddLabel(u"IDC_SIGN_UP_AGREE_TEXT", Rectangle(75, 462 + d, 400, kLineStep * a), agreeText);
    for (Control* c : std::initializer_list<Control*>{descriptionLabel, m_pTermsLink, m_pEmailField, m_pPasswordField,
                                                      m_pConfirmField, m_pCheckBox, m_pCheckMark, agreeLabel}) {
        if (!c) return false;
        m_pScrollPanel->AddControl(*c);
    }
    m_pTermsLink->SetTextColor(Color(0, 0, 255));
    m_pTermsLink->AddTouchEventListener(*this);
    if (m_pCheckBoxBitmap) m_pCheckBox->SetBackgroundBitmap(*m_pCheckBoxBitmap);
    if (m_pCheckOnBitmap) m_pCheckMark->SetBackgroundBitmap(*m_pCheckOnBitmap);
    m_pCheckBox->AddTouchEventListener(*this);
    m_pCheckMark->AddTouchEventListener(*this);
    m_pCheckMark->SetShowState(false);
    return true;
}

result SignUpForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    WipePassword();
    return BaseForm::OnTerminating();
}

result SignUpForm::OnDraw() {
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
    Qel::Graphics::Bitmap* bar = CatalogueFrame::Picture(u"RES_COMMON_IMAGE_CATALOGUE_BAR_BG");
    if (canvas && bar) canvas->DrawBitmap(Rectangle(0, 692, 480, 32), *bar);
    return E_SUCCESS;
}

void SignUpForm::WipePassword() {
    if (m_pPasswordField) m_pPasswordField->SetText(String());
    if (m_pConfirmField) m_pConfirmField->SetText(String());
    if (DataManager* d = Data()) d->SetLoginPassword(String());
}

void SignUpForm::CloseKeypad() {
    if (m_pScrollPanel) m_pScrollPanel->CloseOverlayWindow();
}

bool SignUpForm::StillShown() const {
    FormManager* forms = FormManager::ms_this;
    return forms && forms->m_pFrame && forms->m_pFrame->GetCurrentForm() == this;
}

// ---- User actions -------------------------------------------------------------------

void SignUpForm::OnFormBackRequested(Qel::Ui::Controls::Form&) {
    CloseKeypad();
    WipePassword();
    if (FormManager::ms_this) FormManager::ms_this->HistoryBack();
}

void SignUpForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    SetFocus();
    switch (actionId) {
    case kSignUpAction:
    case kFooterSignUpAction: SignUp(); break;
    case kCloseKeypadAction: CloseKeypad(); break;
    case kTermsAction: OpenTerms(); break;
    default: break;
    }
}

bool SignUpForm::LooksLikeEmail(const String& address) {
    int pieces = 0;
    bool inPiece = false;
    for (int i = 0; i < address.GetLength(); ++i) {
        const bool at = address[i] == u'@';
        if (!at && !inPiece) ++pieces;
        inPiece = !at;
    }
    return pieces >= 2;
}

int SignUpForm::FailedCheck(const String& email, const String& password, const String& confirm,
                            const char16_t*& key) const {
    struct Check { bool failed; int popup; const char16_t* key; } checks[] = {
        {email.IsEmpty(), kEmailMissingPopup, u"STR_SIGN_UP_MSG_ENTER_EMAIL"},
        {!LooksLikeEmail(email), kEmailInvalidPopup, u"STR_SIGN_UP_MSG_EMAIL_NOT_VALID"},
        {password.IsEmpty(), kPasswordMissingPopup, u"STR_ENTER_PASSWD"},
        {confirm.IsEmpty(), kConfirmMissingPopup, u"STR_ENTER_AND_CONFIRM_PASSWORD"},
        {password != confirm, kPasswordsDifferPopup, u"STR_SIGN_UP_MSG_PASSWD_NOT_MATCH"},
        {!m_bAgree, kTermsPopup, u"STR_SIGN_UP_MSG_AGREE_TERMS"},
    };
    for (const Check& c : checks) {
        if (!c.failed) continue;
        key = c.key;
        return c.popup;
    }
    return 0;
}

void SignUpForm::SignUp() {
    DataManager* d = Data();
    RequestManager* requests = RequestManager::ms_this;
    if (!d || !requests || !m_pEmailField || !m_pPasswordField || !m_pConfirmField) return;
    const String email = m_pEmailField->GetText();
    const String password = m_pPasswordField->GetText();
    const String confirm = m_pConfirmField->GetText();
    const char16_t* key = nullptr;
    if (int popup = FailedCheck(email, password, confirm, key)) {
        SimplePopup::CreateAndShow(this, this, popup, String(), Text(key), E_POPUP_TYPE_OK);
        return;
    }
    // Only values that passed the checks reach the data manager.
    d->SetLoginId(email);
    d->SetLoginPassword(password);
    CloseKeypad();
    SimplePopup::CreateAndShow(this, this, kProcessingPopup, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
    requests->RequestUserSignUp();
}

void SignUpForm::OnPopupActionOk(int popupId) {
    EditField* field = nullptr;
    switch (popupId) {
    case kEmailMissingPopup:
    case kEmailInvalidPopup: field = m_pEmailField; break;
    case kPasswordMissingPopup: field = m_pPasswordField; break;
    case kPasswordsDifferPopup:
    case kConfirmMissingPopup: field = m_pConfirmField; break;
    default: return;
    }
    if (!field) return;
    field->ShowKeypad();
    field->SetFocus();
    Draw();
    Show();
}

void SignUpForm::OnTouchPressed(const Qel::Ui::Control& source, const Point&, const TouchInfo&) {
    if (&source == m_pTermsLink) OpenTerms();
}

void SignUpForm::OnTouchReleased(const Qel::Ui::Control& source, const Point&, const TouchInfo&) {
    if (&source == m_pCheckBox || &source == m_pCheckMark) ToggleAgree();
}

void SignUpForm::ToggleAgree() {
    m_bAgree = !m_bAgree;
    if (m_pCheckMark) m_pCheckMark->SetShowState(m_bAgree);
    if (m_pCheckBox) m_pCheckBox->RequestRedraw();
    if (m_pCheckMark) m_pCheckMark->RequestRedraw();
}

String SignUpForm::TermsUrl() {
    String url(u"https://");
    url.Append(ServiceSettings::GetWebHost());
    url.Append(u"/termsandconditions");
    return url;
}

void SignUpForm::OpenTerms() { MyPageForm::LaunchBrowserControl(TermsUrl()); }

// ---- Sign-up and the token chain --------------------------------------------------------

void SignUpForm::OnRequestCompleted(RequestType type, RequestData*) {
    CatalogueFrame::LogCompleted(kClass, type);
    DataManager* d = Data();
    RequestManager* requests = RequestManager::ms_this;
    if (!d || !requests) return;
    switch (type) {
    case REQUEST_TYPE_USER_SIGN_UP:
        SimplePopup::ClosePopup();
        FormText::ShowMessage(Text(u"STR_SIGN_UP_MSG_SUCCESS"));
        // The box ran the main loop: the screen may have been left meanwhile.
        if (!StillShown()) return;
        SimplePopup::CreateAndShow(this, this, kProcessingPopup, String(), Text(u"STR_LOGIN"), E_POPUP_TYPE_LOADING);
        requests->RequestOauthToken();
        break;
    case REQUEST_TYPE_OAUTH_REQUEST_TOKEN: requests->RequestOauthAuthenticating(); break;
    case REQUEST_TYPE_OAUTH_AUTHENTICATING: requests->RequestOauthAccessToken(); break;
    case REQUEST_TYPE_OAUTH_ACCESS_TOKEN:
        m_bAccountInDoubt = false;
        WipePassword();
        SimplePopup::ClosePopup();
        d->SetSignedIn(true);
        if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_MY_PAGE, true, false);
        break;
    default: break;
    }
}

void SignUpForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError(kClass, type);
    SimplePopup::ClosePopup();
    DataManager* d = Data();
    RequestManager* requests = RequestManager::ms_this;
    // A sign-up whose answer was lost may have made the account: signing in
    // with it tells, the chain going on as after a sign-up.
    if (type == REQUEST_TYPE_USER_SIGN_UP && d && d->GetSignUpInDoubt() && requests) {
        m_bAccountInDoubt = true;
        SimplePopup::CreateAndShow(this, this, kProcessingPopup, String(), Text(u"STR_LOGIN"), E_POPUP_TYPE_LOADING);
        requests->RequestOauthToken();
        return;
    }
    const bool taken = d && d->GetErrorCode() == String(u"2003");
    // Still in doubt unless the catalogue said the account is not there.
    const bool unknown = m_bAccountInDoubt && !(type == REQUEST_TYPE_OAUTH_AUTHENTICATING && d &&
                                                d->GetErrorCode() == String(u"1002"));
    m_bAccountInDoubt = false;
    // A failed step forgets the password, and the tokens of a half-done chain.
    WipePassword();
    if (d && !d->IsSignedIn() && type != REQUEST_TYPE_IMAGE) d->SetSignedIn(false);
    const void* shown = this;
    FormText::ShowMessage(Text(taken     ? u"STR_EMAIL_ADDRESS_ALREADY_REGISTERED"
                               : unknown ? u"STR_SIGN_UP_MSG_UNKNOWN"
                                         : u"STR_NETWORK_CONNECTION_ERROR_MSG"));
    FormManager* forms = FormManager::ms_this;
    if (forms && forms->m_pFrame && forms->m_pFrame->GetCurrentForm() == shown)
        BaseForm::OnRequestErrorOccurred(type, error, data);
    else if (d) {
        d->SetErrorCode(String());
        d->SetErrorMessage(String());
    }
}
