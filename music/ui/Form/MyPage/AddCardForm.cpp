/*
 * Lays out the card form, checks what was typed and runs the one or two requests that an Add
 * takes. The edit fields hold the live values; Add copies them into the member strings with
 * ReadFields, and MakeBody works from those copies, so it has to run after it. When the form is
 * left for another screen, CreateFormData saves the fields in a history entry, and OnInitializing
 * loads that entry into the members before Build creates the new fields from them. DataManager
 * carries the card type chosen on the other screen and the id of the current card. The two request
 * handlers decide whether a second request follows, whether the form stays open or whether Leave
 * ends it.
 */
#include "Form/MyPage/AddCardForm.h"

#include <algorithm>

#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Form/FormManager.h"
#include "Form/MyPage/BasketPurchase.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "data/DataManager.h"
#include "oauth/OAuth.h"
#include "request/RequestManager.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

constexpr unsigned long kStyle = FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER;
constexpr int kX = 12, kWidth = 456, kRowHeight = 100;

DataManager* Data() { return DataManager::ms_this; }

// The name of the card type the card-type screen chose; empty when none.
String ChosenTypeName() {
    String id, name;
    DataManager* d = Data();
    // With no card types loaded the lookup is skipped and the name stays empty, which makes Build
    // show the prompt on the button.
    if (d && d->GetPaymentCardTypeCount() > 0) d->GetPaymentCardType(d->GetSelectedCardType(), id, name);
    return name;
}

// Reads the same record as ChosenTypeName, so the id sent in the body belongs to the name shown on
// the button.
String ChosenTypeId() {
    String id, name;
    DataManager* d = Data();
    if (d && d->GetPaymentCardTypeCount() > 0) d->GetPaymentCardType(d->GetSelectedCardType(), id, name);
    return id;
}

// A missing field reads as empty, so the fields can be collected even when Build stopped halfway
// and left some pointers null.
String FieldText(const EditField* field) { return field ? field->GetText() : String(); }

}  // namespace

// Covers a form destroyed without OnTerminating; after a normal end the strings are already wiped
// and this changes nothing.
AddCardForm::~AddCardForm() { Wipe(); }

bool AddCardForm::Construct() {
    Form::Construct(kStyle);
    return true;
}

result AddCardForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager* r = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_IMAGE, REQUEST_TYPE_ADD_PAYMENT_CARD, REQUEST_TYPE_SELECT_PAYMENT_CARD,
                              REQUEST_TYPE_PAYMENT_CARD_TYPE})
            r->AddRequestEventListener(t, *this);
    FormManager* forms = FormManager::ms_this;
    // Has to come before Build, which passes these members to the new fields as their first text.
    // A form opened afresh skips this and starts with empty fields and the default box checked.
    if (forms && forms->m_bHistoryBack && forms->m_pHistoryData) {
        const HistoryFormData& h = *forms->m_pHistoryData;
        m_bDefaultCard = h.m_bDefaultCard;
        m_strCardName = h.m_strCardName, m_strCardNumber = h.m_strCardNumber, m_strPostCode = h.m_strPostCode;
        m_strStartMonth = h.m_strStartMonth, m_strStartYear = h.m_strStartYear;
        m_strExpiryMonth = h.m_strExpiryMonth, m_strExpiryYear = h.m_strExpiryYear;
        m_strValidationNumber = h.m_strValidationNumber, m_strIssueNumber = h.m_strIssueNumber;
    }
    m_pHeader = GetHeader();
    m_pFooter = GetFooter();
    if (!m_pHeader || !m_pFooter) return E_FAILURE;
    m_pHeader->SetStyle(HEADER_STYLE_TITLE);
    m_pHeader->SetTitleText(Text(u"STR_ADDCARD_HEADER"));
    for (auto [action, key] : {std::pair{kAddAction, u"STR_ADD"}, std::pair{kCancelAction, u"STR_CANCEL"}}) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(key));
        m_pFooter->AddItem(item);
    }
    m_pFooter->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    m_pFooter->AddActionEventListener(*this);
    SetFormBackEventListener(this);
    if (!Build()) return E_FAILURE;
    // The types are requested only while DataManager holds none. The answer merely closes the
    // popup, since nothing on this screen is rebuilt from it.
    if (Data() && Data()->GetPaymentCardTypeCount() == 0 && RequestManager::ms_this) {
        SimplePopup::CreateAndShow(this, this, kTypesPopup, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING, false,
                                   String());
        RequestManager::ms_this->RequestCardType();
    }
    return E_SUCCESS;
}

// Adds a caption or a grey note at y and returns the y just below it, so that the next control can
// be placed there whatever number of lines the translated text takes.
int AddCardForm::AddLabel(const char16_t* key, int y, bool note, int width) {
    String text = Text(key);
    // Counted at the given width, by default 432, a little less than the label's 456, so the
    // estimate errs towards more lines. An empty text still counts as one line.
    int lines = std::max(1, Util::GetTextLineCount(30, width, text, Qel::Graphics::TEXT_WRAP_WORD_WRAP, 0, 800));
    // A caption is 56 high for one line and 86 for two (30 * 1 + 56); a note of two lines is 72
    // high.
    int height = note ? 36 * lines : 30 * (lines - 1) + 56;
    auto* label = new Label();
    label->Construct(Rectangle(kX, y, kWidth, height), text);
    label->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    if (note) {
        label->SetTextColor(Color::COLOR_GREY);
    } else {
        label->SetTextColor(TextColours::kCaption);
        // The caption sits at the bottom of its box, close to the field it belongs to.
        label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_BOTTOM);
    }
    m_pScrollPanel->AddControl(*label);
    return y + height;
}

// Creates a field, fills it and hands it to the scroll panel. Returns null when the field can't be
// constructed; Build then gives up and OnInitializing fails.
EditField* AddCardForm::AddField(const char16_t* name, const Rectangle& rect, bool number, int limit,
                                 const String& text, bool masked) {
    auto* field = new EditField();
    // Masked wins over number: the security code asks for both and gets the password style, which
    // still takes digits only.
    EditFieldStyle style = masked ? EDIT_FIELD_STYLE_PASSWORD_NUMBER : number ? EDIT_FIELD_STYLE_NUMBER : EDIT_FIELD_STYLE_NORMAL;
    if (field->Construct(rect, style, INPUT_STYLE_OVERLAY, false, limit) != E_SUCCESS) {
        // The panel does not own the field yet, so it is deleted here.
        delete field;
        return nullptr;
    }
    field->SetName(String(name));
    field->SetOverlayKeypadCommandButtonVisible(false);
    field->SetText(text);
    field->AddActionEventListener(*this);
    field->AddScrollPanelEventListener(*this);
    m_pScrollPanel->AddControl(*field);
    return field;
}

// Stacks the controls from top to bottom, with y as the running position: AddLabel returns the top
// of the field under it, and each field then adds kRowHeight. Returns false at the first field
// that can't be made.
bool AddCardForm::Build() {
    m_pScrollPanel = new ScrollPanel();
    // 614 pixels tall where the client area has them; no taller than this host's.
    m_pScrollPanel->Construct(Rectangle(0, 0, 480, std::min(614, GetClientAreaBounds().height)));
    m_pScrollPanel->SetName(String(u"IDC_ADD_CARD_PANEL"));
    AddControl(*m_pScrollPanel);

    m_pDefaultCardCheck = new CheckButton();
    m_pDefaultCardCheck->Construct(Rectangle(kX, 12, kWidth, kRowHeight), CHECK_BUTTON_STYLE_MARK,
                                   BACKGROUND_STYLE_NONE, false, Text(u"STR_ADDCARD_CHK_DEFAULTCARD"), GROUP_STYLE_NONE);
    m_pDefaultCardCheck->SetName(String(u"IDC_ADD_CARD_DEFAULT"));
    m_pDefaultCardCheck->SetColor(CHECK_BUTTON_STATUS_NORMAL, SYSTEM_COLOR_FORM_BACKGROUND);
    m_pDefaultCardCheck->SetColor(CHECK_BUTTON_STATUS_PRESSED, SYSTEM_COLOR_FORM_BACKGROUND);
    m_pDefaultCardCheck->SetSelected(m_bDefaultCard);
    // These three actions end in the default case of OnActionPerformed. The state of the box is
    // read when Add is pressed or a history entry is made.
    m_pDefaultCardCheck->SetActionId(kCheckedAction, kUncheckedAction, kSelectedAction);
    m_pDefaultCardCheck->AddActionEventListener(*this);
    m_pScrollPanel->AddControl(*m_pDefaultCardCheck);

    auto row = [](int y) { return Rectangle(kX, y, kWidth, kRowHeight); };
    int y = AddLabel(u"STR_ADDCARD_CARD_NAME", 112, false);
    if (!(m_pCardNameField = AddField(u"IDC_ADD_CARD_NAME", row(y), false, 30, m_strCardName))) return false;
    // The top of the card type caption, kept so that Refuse can scroll to it. With a name caption
    // of one line it is 112 + 56 + 100 = 268.
    m_nCardTypePosY = y += kRowHeight;
    y = AddLabel(u"STR_ADDCARD_CARD_TYPE", y, false);
    m_pCardTypeButton = new Button();
    String typeName = ChosenTypeName();
    // The prompt on the button also marks that no type is chosen: Add compares the button's text
    // with this same string.
    m_pCardTypeButton->Construct(row(y), typeName.IsEmpty() ? Text(u"STR_ADDCARD_CARD_TYPE") : typeName);
    m_pCardTypeButton->SetName(String(u"IDC_ADD_CARD_TYPE"));
    m_pCardTypeButton->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    m_pCardTypeButton->SetActionId(kCardTypeAction);
    m_pCardTypeButton->AddActionEventListener(*this);
    m_pScrollPanel->AddControl(*m_pCardTypeButton);
    y = AddLabel(u"STR_ADDCARD_CARD_NUMBER", y + kRowHeight, false);
    if (!(m_pCardNumberField = AddField(u"IDC_ADD_CARD_NUMBER", row(y), true, 20, m_strCardNumber))) return false;
    y = AddLabel(u"STR_ADDCARD_POSTCODE", y + kRowHeight, false);
    // Post codes hold letters and a space in many countries ("SW1A 1AA",
    // "K1A 0B1"): a text field, where the other card fields take digits only.
    if (!(m_pPostCodeField = AddField(u"IDC_ADD_CARD_POSTCODE", row(y), false, 20, m_strPostCode))) return false;
    // Places a caption with month and year side by side below it and moves y past the row. The
    // month covers 12 to 235 and the year 245 to 468, which is also the right edge of the
    // full-width rows. Both fields are attempted before the result is judged, hence the null
    // checks for the guide texts.
    auto dateRow = [&](const char16_t* label, const char16_t* monthName, const char16_t* yearName, const String& month,
                       const String& year, EditField*& monthField, EditField*& yearField) {
        y = AddLabel(label, y, false);
        monthField = AddField(monthName, Rectangle(12, y, 223, kRowHeight), true, 2, month);
        yearField = AddField(yearName, Rectangle(245, y, 223, kRowHeight), true, 4, year);
        if (monthField) monthField->SetGuideText(String(u"MM"));
        if (yearField) yearField->SetGuideText(String(u"YYYY"));
        y += kRowHeight;
        return monthField && yearField;
    };
    // Until here y is the top of the post code field; this steps over it to the first date row.
    y += kRowHeight;
    if (!dateRow(u"STR_ADDCARD_DATE_START", u"IDC_ADD_CARD_START_MONTH", u"IDC_ADD_CARD_START_YEAR", m_strStartMonth,
                 m_strStartYear, m_pStartMonthField, m_pStartYearField))
        return false;
    // The same note stands under the start date and the issue number, the two entries that Add
    // lets through empty.
    y = AddLabel(u"STR_ADDCARD_SPECIFY_INCASE", y, true);
    if (!dateRow(u"STR_ADDCARD_DATE_EXPIRY", u"IDC_ADD_CARD_EXPIRY_MONTH", u"IDC_ADD_CARD_EXPIRY_YEAR",
                 m_strExpiryMonth, m_strExpiryYear, m_pExpiryMonthField, m_pExpiryYearField))
        return false;
    // Counted at the label's full 456 instead of the default 432, so a text that just fits is not
    // given a line too many.
    y = AddLabel(u"STR_ADDCARD_NUM_VALIDATION", y, false, kWidth);
    // The security code is masked on the screen and wherever the screen is described.
    if (!(m_pValidationNumberField =
              AddField(u"IDC_ADD_CARD_VALIDATION", row(y), true, 3, m_strValidationNumber, true)))
        return false;
    y = AddLabel(u"STR_ADDCARD_NUM_ISSUE", y + kRowHeight, false);
    if (!(m_pIssueNumberField = AddField(u"IDC_ADD_CARD_ISSUE", row(y), true, 20, m_strIssueNumber))) return false;
    AddLabel(u"STR_ADDCARD_SPECIFY_INCASE", y + kRowHeight, true);
    return true;
}

result AddCardForm::OnTerminating() {
    // Comes first, so that no answer reaches the form while its fields are being cleared.
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    // The history entry has been made by now: nothing typed stays behind in the fields.
    for (EditField* f : {m_pCardNameField, m_pCardNumberField, m_pPostCodeField, m_pStartMonthField, m_pStartYearField,
                         m_pExpiryMonthField, m_pExpiryYearField, m_pValidationNumberField, m_pIssueNumberField})
        if (f) f->Clear();
    Wipe();
    return BaseForm::OnTerminating();
}

// A new typed value has to be added to this list, to ReadFields, to CreateFormData and to the
// restore in OnInitializing; otherwise it is left in memory or lost on the trip to the card type
// screen.
void AddCardForm::Wipe() {
    for (String* s : {&m_strCardName, &m_strCardNumber, &m_strPostCode, &m_strStartMonth, &m_strStartYear,
                      &m_strExpiryMonth, &m_strExpiryYear, &m_strValidationNumber, &m_strIssueNumber})
        WipeString(*s);
}

result AddCardForm::OnDraw() { return E_SUCCESS; }

// Reads the fields and not the members, because the members are only as fresh as the last Add or
// restore. The new entry belongs to the caller.
HistoryFormData* AddCardForm::CreateFormData() const {
    auto* entry = new HistoryFormData();
    entry->m_bDefaultCard = m_pDefaultCardCheck ? m_pDefaultCardCheck->IsSelected() : m_bDefaultCard;
    entry->m_strCardName = FieldText(m_pCardNameField);
    entry->m_strCardNumber = FieldText(m_pCardNumberField);
    entry->m_strPostCode = FieldText(m_pPostCodeField);
    entry->m_strStartMonth = FieldText(m_pStartMonthField);
    entry->m_strStartYear = FieldText(m_pStartYearField);
    entry->m_strExpiryMonth = FieldText(m_pExpiryMonthField);
    entry->m_strExpiryYear = FieldText(m_pExpiryYearField);
    entry->m_strValidationNumber = FieldText(m_pValidationNumberField);
    entry->m_strIssueNumber = FieldText(m_pIssueNumberField);
    return entry;
}

// ---- Buttons ------------------------------------------------------------------------

void AddCardForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    FormManager* forms = FormManager::ms_this;
    switch (actionId) {
    case kCancelAction: Leave(); break;
    case kCardTypeAction:
        if (forms) forms->SetCurrentForm(FORM_CARD_TYPE, true, false);
        break;
    case kAddAction:
        // The overlay keypad is closed before a message box or the loading popup comes up.
        if (m_pScrollPanel) m_pScrollPanel->CloseOverlayWindow();
        m_bDefaultCard = m_pDefaultCardCheck && m_pDefaultCardCheck->IsSelected();
        // Only this Add decides which card is made the default again.
        m_strRestoreCardId = String();
        // Taken before the request goes out, while the previous default is still the current card.
        // An empty id means that no second request follows the add.
        if (!m_bDefaultCard && Data()) m_strRestoreCardId = Data()->GetCurrentCardID();
        Add();
        break;
    default: break;
    }
}

void AddCardForm::OnFormBackRequested(Qel::Ui::Controls::Form&) { Leave(); }

void AddCardForm::Leave() {
    // The selection is kept in DataManager and outlives this form; it is reset here so that the
    // next card does not start with this one's type. Going to the card type screen does not pass
    // through here, so that choice is kept.
    if (Data()) Data()->SetSelectedCardType(-1);
    if (FormManager::ms_this) FormManager::ms_this->HistoryBack();
}

// Takes one copy for both the checks and the body, so that what is sent is what was checked.
void AddCardForm::ReadFields() {
    m_strCardName = FieldText(m_pCardNameField);
    m_strCardNumber = FieldText(m_pCardNumberField);
    m_strPostCode = FieldText(m_pPostCodeField);
    m_strStartMonth = FieldText(m_pStartMonthField);
    m_strStartYear = FieldText(m_pStartYearField);
    m_strExpiryMonth = FieldText(m_pExpiryMonthField);
    m_strExpiryYear = FieldText(m_pExpiryYearField);
    m_strValidationNumber = FieldText(m_pValidationNumberField);
    m_strIssueNumber = FieldText(m_pIssueNumberField);
}

void AddCardForm::Refuse(const char16_t* key, EditField* field) {
    SetFocus();
    MessageBox box;
    box.Construct(String(), Text(key), MSGBOX_STYLE_OK, 0);
    int answer = 0;
    // The back key closes the box as its OK: either leads to what is missing.
    if (box.ShowAndWait(answer) != E_SUCCESS) return;
    // The card type is a button, not an edit field, so its refusal comes with null and only
    // scrolls to the row.
    if (!field) {
        if (m_pScrollPanel) m_pScrollPanel->SetScrollPosition(m_nCardTypePosY);
        return;
    }
    if (m_pScrollPanel) m_pScrollPanel->ScrollToControl(*field);
    field->SetFocus();
    field->ShowKeypad();
}

// Checks from the top of the screen down and stops at the first gap, so each press shows at most
// one message. The tests look only for empty text; the card type is judged by the button's text.
// The loading popup stays up until one of the request handlers closes it.
void AddCardForm::Add() {
    ReadFields();
    String typeText = m_pCardTypeButton ? m_pCardTypeButton->GetText() : String();
    typeText.Trim();
    if (m_strCardName.IsEmpty()) return Refuse(u"STR_ADDCARD_GUIDETEXT_CARDHOLDER", m_pCardNameField);
    if (typeText == Text(u"STR_ADDCARD_CARD_TYPE")) return Refuse(u"STR_ADDCARD_MSG_ENTER_CARDTYPE", nullptr);
    if (m_strCardNumber.IsEmpty()) return Refuse(u"STR_ADDCARD_MSG_ENTER_CARDNUMBER", m_pCardNumberField);
    if (m_strPostCode.IsEmpty()) return Refuse(u"STR_ADDCARD_MSG_ENTER_POSTCODE", m_pPostCodeField);
    if (m_strExpiryMonth.IsEmpty()) return Refuse(u"STR_ADDCARD_MSG_ENTER_EXPIRY_DATE", m_pExpiryMonthField);
    if (m_strExpiryYear.IsEmpty()) return Refuse(u"STR_ADDCARD_MSG_ENTER_EXPIRY_DATE", m_pExpiryYearField);
    if (m_strValidationNumber.IsEmpty()) return Refuse(u"STR_ADDCARD_MSG_ENTER_VAL_NUM", m_pValidationNumberField);
    RequestManager* r = RequestManager::ms_this;
    // Checked before the popup is shown, since without a request no answer would come to close it.
    if (!r) return;
    SimplePopup::CreateAndShow(this, this, kAddPopup, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING, false,
                               String());
    String body = MakeBody();
    r->RequestAddPaymentCard(body);
    // The body holds the card number and security code, and percent-encoding hides neither, so
    // this copy is wiped as soon as the request has been handed over.
    WipeString(body);
}

String AddCardForm::MakeBody() const {
    // The fields in the store's order; built in one pass, so that a typed
    // text can neither split the body nor be taken for another field's place.
    String expiry = m_strExpiryYear;
    // Year first: "2027" and "05" become "202705".
    expiry.Append(m_strExpiryMonth);
    const std::pair<const char16_t*, String> fields[] = {
        {u"cardNumber=", m_strCardNumber},
        {u"&cardType=", ChosenTypeId()},
        {u"&cardHolderName=", m_strCardName},
        {u"&cardExpiryDate=", expiry},
        {u"&cardIssueNumber=", m_strIssueNumber},
        {u"&cardVerificationCode=", m_strValidationNumber},
        {u"&cardCountry=", Data() ? Data()->GetCountryCode() : String()},
        {u"&cardPostCode=", m_strPostCode},
    };
    String body;
    // The names bring their own & and =, and only the values are encoded: a card name "A&B" goes
    // out as A%26B. An empty value, such as an issue number left blank, still sends its name.
    for (const auto& [name, value] : fields) {
        body.Append(name);
        body.Append(OAuth::UrlEncodeEx(value));
    }
    WipeString(expiry);
    return body;
}

// ---- Results ------------------------------------------------------------------------

void AddCardForm::ShowAddedAndLeave() {
    FormText::ShowMessage(Text(u"STR_ADDED"));
    Leave();
}

void AddCardForm::OnRequestCompleted(RequestType type, RequestData*) {
    switch (type) {
    case REQUEST_TYPE_ADD_PAYMENT_CARD:
        // With the box unchecked the new card must not stay the default, so the remembered card is
        // selected again. The loading popup stays open across both requests and is closed by the
        // answer to the second. With no id remembered, the add ends here.
        if (!m_strRestoreCardId.IsEmpty() && RequestManager::ms_this) {
            RequestManager::ms_this->RequestSelectDefaultCard(m_strRestoreCardId);
            break;
        }
        SimplePopup::ClosePopup();
        ShowAddedAndLeave();
        break;
    case REQUEST_TYPE_SELECT_PAYMENT_CARD:
        SimplePopup::ClosePopup();
        ShowAddedAndLeave();
        break;
    case REQUEST_TYPE_PAYMENT_CARD_TYPE: SimplePopup::ClosePopup(); break;
    default: break;
    }
}

void AddCardForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    // A picture can fail at any time in the background; that must not take down the loading popup
    // of a request still under way.
    if (type != REQUEST_TYPE_IMAGE) SimplePopup::ClosePopup();
    if (type == REQUEST_TYPE_ADD_PAYMENT_CARD && Data() && Data()->GetCardsInDoubt()) {
        // The card may be registered: never added twice from here, the card
        // list (read again as it opens) shows what the account holds.
        BaseForm::OnRequestErrorOccurred(type, error, data);
        FormText::ShowMessage(Text(u"STR_ADDCARD_MSG_UNKNOWN"));
        Leave();
        return;
    }
    if (type == REQUEST_TYPE_ADD_PAYMENT_CARD) {
        // A definite refusal: the form stays open with its fields untouched, so the entries can be
        // corrected and Add pressed again.
        FormText::ShowMessage(Text(u"STR_REQUEST_FAILED"));
    } else if (type == REQUEST_TYPE_SELECT_PAYMENT_CARD) {
        // The new card is registered all the same: say so after the network
        // error; when the old default may have been restored, say so after
        // it (the card list, read again as it opens, shows the default).
        const bool inDoubt = Data() && Data()->GetCardsInDoubt();
        BaseForm::OnRequestErrorOccurred(type, error, data);
        if (!inDoubt) ShowNetworkError();
        FormText::ShowMessage(Text(u"STR_ADDED"));
        if (inDoubt) FormText::ShowMessage(Text(u"STR_PAYMENT_MSG_SELECT_UNKNOWN"));
        // The form is left although this request failed: the card exists, and another Add from
        // here would register it a second time.
        Leave();
        return;
    } else if (error == 1) {
        // Of the request types this form registers for, only pictures and card types get this far.
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
