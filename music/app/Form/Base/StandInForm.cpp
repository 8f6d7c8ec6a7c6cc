/*
 * Supplies placeholder screens whose content depends on a form type rather than on a class of
 * their own. The plain form and the tab form both hand their work to the StandIn functions: Build
 * lays out the controls, Act answers their action ids, and MakeFormData captures what a history
 * entry needs. The same type must reach all three, because Act accepts an id only together with
 * the type whose screen shows that button. Shared values are read from DataManager, and screen
 * changes go through FormManager.
 */
#include "Form/Base/StandInForm.h"

#include "Form/FormManager.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "util/StringTable.h"
#include "util/UtilFile.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

// Without a string table the text is empty, so a screen can still be built, only with blank
// captions.
String Text(const char16_t* key) {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}

constexpr unsigned long kStyle = Qel::Ui::Controls::FORM_STYLE_INDICATOR | Qel::Ui::Controls::FORM_STYLE_HEADER |
                                 Qel::Ui::Controls::FORM_STYLE_FOOTER;

// Shared layout for the action buttons: 400 wide and 90 high at x 40. The listener is passed apart
// from the form because BaseForm is not used as a listener here.
void AddButton(BaseForm& form, Qel::Ui::IActionEventListener& listener, const char16_t* name, const String& text,
               int actionId, int y) {
    auto* button = new Qel::Ui::Controls::Button();
    button->Construct(Rectangle(40, y, 400, 90), text);
    button->SetName(String(name));
    button->SetActionId(actionId);
    button->AddActionEventListener(listener);
    form.AddControl(*button);
}

void SetTitle(BaseForm& form, FormType type) {
    if (Qel::Ui::Controls::Header* header = form.GetHeader()) header->SetTitleText(Text(StandIn::TitleKey(type)));
}

}  // namespace

namespace StandIn {

// Types without a case share the default title, so the result is never null.
const char16_t* TitleKey(FormType type) {
    switch (type) {
    case FORM_FEATURED: return u"STR_FEATURED";
    case FORM_GENRES: return u"STR_GENRES";
    case FORM_MY_MUSIC: return u"STR_MY_MUSIC";
    case FORM_MY_PAGE: return u"STR_MY_PAGE";
    case FORM_SEARCH: return u"STR_SEARCH";
    case FORM_PLAYER: return u"STR_NOW_PLAYING";
    case FORM_SIGN_IN: return u"STR_SIGN_IN";
    case FORM_BASKET: return u"STR_BASKET";
    case FORM_PURCHASED_LIST: return u"STR_PURCHASED_LIST";
    case FORM_PAYMENT_INFO: return u"STR_PAYMENT_INFO";
    case FORM_ADD_CARD: return u"STR_ADD_CARD";
    case FORM_CARD_TYPE: return u"STR_CARD_TYPE";
    case FORM_DISCLAIMER: return u"STR_DISCLAIMER";
    default: return u"STR_SONARA";
    }
}

// The caller owns the result and fills in m_formType, as FormManager::SwitchForm does before
// pushing it. A null result means the screen leaves no history entry, so back cannot land on the
// disclaimer or the dummy screen.
HistoryFormData* MakeFormData(FormType type) {
    if (type == FORM_DISCLAIMER || type == FORM_DUMMY) return nullptr;
    auto* data = new HistoryFormData();
    DataManager* d = DataManager::ms_this;
    // With no data manager the entry is still returned, with its fields at their defaults, so the
    // screen keeps its place in the history.
    if (!d) return data;
    switch (type) {
    case FORM_SEARCH:
        data->m_strSearchText = d->GetSearchText();
        data->m_searchCategory = static_cast<std::uint8_t>(d->GetSearchType());
        break;
    case 22:
    case 52: data->m_genreType = d->GetSelectedGenre(); break;
    case 28:
    case 29:
    case 31:
    case 32:
        data->m_strArtistId = d->GetCurrentArtistID();
        data->m_strArtistName = d->GetCurrentArtistName();
        break;
    case 25:
        data->m_strAlbumId = d->GetCurrentAlbumID();
        data->m_strTrackId = d->GetCurrentTrackID();
        break;
    case 26:
    case 35:
    case 60: data->m_strAlbumId = d->GetCurrentAlbumID(); break;
    default: break;
    }
    return data;
}

void Build(BaseForm& form, Qel::Ui::IActionEventListener& listener, FormType type) {
    SetTitle(form, type);
    // The y value carries the layout down the screen. A button at 40 ends at 130, and adding 120
    // puts the note at 160, leaving a gap of 30.
    int y = 40;
    if (type == FORM_FEATURED || type == FORM_GENRES) {
        AddButton(form, listener, u"IDC_SEARCH_ENTRY", Text(u"STR_SEARCH"), kSearchAction, y);
        y += 120;
    } else if (type == FORM_DISCLAIMER) {
        auto* text = new Qel::Ui::Controls::Label();
        text->Construct(Rectangle(20, y, 440, 300), Text(u"STR_DISCLAIMER_TEXT"));
        text->SetName(String(u"IDC_DISCLAIMER_TEXT"));
        form.AddControl(*text);
        // The text covers y 40 to 340 and the agree button starts at 360. The early return keeps
        // the note about an unavailable screen off the disclaimer.
        AddButton(form, listener, u"IDC_DISCLAIMER_AGREE", Text(u"STR_AGREE"), kAgreeAction, y + 320);
        return;
    } else if (type == FORM_PAYMENT_INFO) {
        AddButton(form, listener, u"IDC_ADD_CARD", Text(u"STR_ADD_CARD"), kAddCardAction, y);
        // Card types are tested after this branch together with the data manager; if that is
        // missing, the card-type screen falls through to the note instead of showing rows.
        y += 120;
    } else if (type == FORM_CARD_TYPE && DataManager::ms_this) {
        for (int i = 0; i < DataManager::ms_this->GetPaymentCardTypeCount(); ++i) {
            String id, name;
            DataManager::ms_this->GetPaymentCardType(i, id, name);
            String control;
            control.Format(32, u"IDC_CARD_TYPE_%d", i);
            auto* button = new Qel::Ui::Controls::Button();
            button->Construct(Rectangle(40, y, 400, 90), name);
            button->SetName(control);
            // The row index travels in the action id: row 2 gets 402, and Act takes 400 off again
            // to select card type 2. Rows are 110 apart and 90 high, so the first three start at
            // 40, 150 and 260.
            button->SetActionId(kCardTypeActionFirst + i);
            button->AddActionEventListener(listener);
            form.AddControl(*button);
            y += 110;
        }
        return;
    }
    auto* note = new Qel::Ui::Controls::Label();
    note->Construct(Rectangle(20, y, 440, 120), Text(u"STR_SCREEN_NOT_AVAILABLE"));
    note->SetName(String(u"IDC_NOT_AVAILABLE"));
    form.AddControl(*note);
}

// A false result means nothing was done, either because there is no form manager or because the id
// does not belong to this type. The tab form relies on it to pass other actions to its base.
bool Act(FormType type, int actionId) {
    FormManager* manager = FormManager::ms_this;
    if (!manager) return false;
    if (actionId == kSearchAction && (type == FORM_FEATURED || type == FORM_GENRES)) {
        manager->SetCurrentForm(FORM_SEARCH, true, false);
        return true;
    }
    if (actionId == kAgreeAction && type == FORM_DISCLAIMER) {
        // Agreement is recorded before the switch is requested.
        Util::SetRegValue(String(u"REG_SONARA_DISCLAIMER"), 1);
        manager->SetCurrentForm(manager->m_formTypeAfterDisclaimer, false, false);
        return true;
    }
    if (actionId == kAddCardAction && type == FORM_PAYMENT_INFO) {
        manager->SetCurrentForm(FORM_ADD_CARD, true, false);
        return true;
    }
    // The open-ended range works because the other ids defined for these screens, 200, 300 and
    // 301, lie below 400.
    if (actionId >= kCardTypeActionFirst && type == FORM_CARD_TYPE && DataManager::ms_this) {
        DataManager::ms_this->SetSelectedCardType(actionId - kCardTypeActionFirst);
        // Going back instead of opening a new form returns to the screen that asked for the card
        // type, which can then read the choice from DataManager.
        manager->HistoryBack();
        return true;
    }
    return false;
}

}  // namespace StandIn

bool StandInForm::Construct() { return Form::Construct(kStyle) == E_SUCCESS; }

result StandInForm::OnInitializing() {
    result r = BaseForm::OnInitializing();
    // The disclaimer does not register itself as back listener here; agreeing is the action this
    // code gives it for moving on.
    if (m_type != FORM_DISCLAIMER) SetFormBackEventListener(this);
    if (Qel::Ui::Controls::Footer* footer = GetFooter()) footer->SetBackButton();
    StandIn::Build(*this, *this, m_type);
    ShowPendingTooltip();
    return r;
}

result StandInForm::OnTerminating() { return BaseForm::OnTerminating(); }

HistoryFormData* StandInForm::CreateFormData() const { return StandIn::MakeFormData(m_type); }

void StandInForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) { StandIn::Act(m_type, actionId); }

bool StandInTabForm::Construct() { return Form::Construct(kStyle) == E_SUCCESS; }

result StandInTabForm::OnInitializing() {
    result r = BaseTabForm::OnInitializing();
    // Turns the form type into a tab index counted from 0: FORM_FEATURED gives 0 and the type
    // after it gives 1. The tab types must therefore stay consecutive and in tab order.
    SetTabSelected(m_type - FORM_FEATURED);
    StandIn::Build(*this, *this, m_type);
    // The featured tab keeps the basket ready: its contents, or a new basket.
    DataManager* d = DataManager::ms_this;
    RequestManager* requests = RequestManager::ms_this;
    if (m_type == FORM_FEATURED && d && requests) {
        // Listeners are added before the request is sent, so its answer has somewhere to arrive.
        requests->AddRequestEventListener(REQUEST_TYPE_CREATE_BASKET, *this);
        requests->AddRequestEventListener(REQUEST_TYPE_BASKET_INFO, *this);
        // No id means a basket must be created; an id that is not ready means its contents are
        // fetched; a ready basket needs no request.
        if (d->GetBasketID().IsEmpty()) requests->RequestCreateBasket();
        else if (!d->GetBasketReady()) requests->RequestBasketInfo(d->GetBasketID());
    }
    ShowPendingTooltip();
    return r;
}

result StandInTabForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    return BaseTabForm::OnTerminating();
}

HistoryFormData* StandInTabForm::CreateFormData() const { return StandIn::MakeFormData(m_type); }

void StandInTabForm::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    // Ids that Act does not claim go on to the tab base, so actions handled there still work.
    if (!StandIn::Act(m_type, actionId)) BaseTabForm::OnActionPerformed(source, actionId);
}

void StandInTabForm::OnRequestCompleted(RequestType, RequestData*) {}

void StandInTabForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
