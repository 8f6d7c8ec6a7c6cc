/*
 * Runs three screens around the user's payment cards: the list in which the default card is
 * chosen, the mode that removes checked cards, and the choice of a card type. Cards travel from
 * the data manager into CardRow entries, from which the rows are made; a choice or a deletion goes
 * out as a request, and its answer brings the rows or the screen up to date. Some requests can end
 * without it being known whether the account changed, and such a result is told apart from a plain
 * failure. Message boxes run the main loop, so code after one must allow for the form being gone.
 */
#include "Form/MyPage/PaymentCardForms.h"

#include <algorithm>

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "data/CommerceRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

DataManager* Data() { return DataManager::ms_this; }

void Open(FormType type) {
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(type, true, false);
}

void GoBack() {
    if (FormManager::ms_this) FormManager::ms_this->HistoryBack();
}

}  // namespace

// ---- Card rows --------------------------------------------------------------------------

std::vector<CardRow> CardRow::HeldCards() {
    // The rows are a snapshot: a later change in the data manager does not reach them until they
    // are read again or refreshed. A missing card is skipped, so a row number need not equal the
    // data manager's index, and requests use the card's id instead. Without a data manager the
    // result is empty.
    std::vector<CardRow> rows;
    DataManager* d = Data();
    for (int i = 0; d && i < d->GetUserCardCount(); ++i)
        if (Card* c = d->GetUserCard(i)) rows.push_back({c->m_strID, c->m_strLast4Digits, c->m_strType, c->m_bDefault});
    return rows;
}

// Shared by the card list (radio marks) and the remove mode (check marks), which pass their own
// element ids. The text joins type and digits, for example "type(1234)". The caller owns the new
// item and frees it in its DeleteItem. Without the icon the text keeps its place.
CustomItem* CardRow::CreateItem(int itemWidth, ListAnnexStyle annex, int iconId, int textId) const {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), annex);
    if (Qel::Graphics::Bitmap* icon = CatalogueFrame::Picture(u"RES_MYPAGE_CARD_ICON"))
        item->AddElement(Rectangle(10, 24, 52, 52), iconId, *icon, icon, icon);
    String text = type;
    text.Append(u"(");
    text.Append(last4);
    text.Append(u")");
    const Color colour = SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(74, 0, 332, 100), textId, text, 38, colour, colour, colour, true);
    return item;
}

// ---- The card list ----------------------------------------------------------------------

bool PaymentInfoForm::Construct() {
    return Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS;
}

result PaymentInfoForm::OnInitializing() {
    BaseForm::OnInitializing();
    // Listening starts before the list is requested further down, so its answer finds this form
    // registered. OnTerminating takes the form off again.
    if (RequestManager* r = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST, REQUEST_TYPE_SELECT_PAYMENT_CARD})
            r->AddRequestEventListener(t, *this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->AddMusicPlayerEventListener(*this);
    // Both pictures must be there before the bars are set up; if one is missing the form fails
    // before it has made a control of its own.
    for (const char16_t* key : {u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", u"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL"})
        if (!CatalogueFrame::Picture(key)) return E_FAILURE;
    m_pHeader = GetHeader();
    m_pFooter = GetFooter();
    if (!m_pHeader || !m_pFooter) return E_FAILURE;
    CatalogueFrame::SetUpHeader(*m_pHeader, *this, Text(u"STR_MY_PAGE_MENU_PAYMENT"), -1);
    CatalogueFrame::SetUpFooter(*this, *m_pFooter, *this, {{kAddCardAction, u"STR_ADDCARD_HEADER"}}, true);
    m_pList = new ListView();
    if (m_pList->Construct(Rectangle(0, 0, 480, std::min(582, GetClientAreaBounds().height)), true, false) !=
        E_SUCCESS) {
        // The list has not been added to the form yet, so it is deleted here.
        delete m_pList;
        m_pList = nullptr;
        return E_FAILURE;
    }
    m_pList->SetName(String(u"IDC_PAYMENT_CARD_LIST"));
    m_pList->SetItemProvider(*this);
    m_pList->AddListViewItemEventListener(*this);
    m_pList->SetBitmapOfEmptyList(CatalogueFrame::Picture(u"RES_MYPAGE_NOCARD_ICON"));
    m_pList->SetTextOfEmptyList(Text(u"STR_NO_CARDS"));
    m_pList->SetTextColorOfEmptyList(Color(107, 107, 107, 255));
    AddControl(*m_pList);
    // Hidden until the cards arrive; otherwise the text for an empty list would stand there while
    // they are still loading. OnRequestCompleted shows it.
    m_pList->SetShowState(false);
    CatalogueFrame::ShowLoading(*this, *this);
    if (RequestManager::ms_this) RequestManager::ms_this->RequestActivePaymentCardList();
    ShowPendingTooltip();
    return E_SUCCESS;
}

result PaymentInfoForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
    return BaseForm::OnTerminating();
}

result PaymentInfoForm::OnDraw() {
    CatalogueFrame::DrawBar(*this);
    return E_SUCCESS;
}

// UpdateList has the rows made again, and CreateItem then sets each radio mark from its card. This
// is how a mark moved by a tap returns to the default card.
void PaymentInfoForm::Redraw() {
    if (m_pList) m_pList->UpdateList();
    Draw();
    Show();
}

ListItemBase* PaymentInfoForm::CreateItem(int index, int itemWidth) {
    if (index < 0 || index >= GetItemCount()) return nullptr;
    const CardRow& card = m_cards[index];
    CustomItem* item = card.CreateItem(itemWidth, LIST_ANNEX_STYLE_RADIO, kIconElement, kTextElement);
    // The mark follows the stored default flag and not the last tap.
    if (m_pList) m_pList->SetItemChecked(index, card.isDefault);
    return item;
}

bool PaymentInfoForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void PaymentInfoForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) {
    // A tap on the card that is already the default sends nothing; it just redraws.
    bool other = index >= 0 && index < GetItemCount() && !m_cards[index].isDefault;
    if (!other || !Data() || !RequestManager::ms_this) return Redraw();   // the mark goes back to the default card
    CatalogueFrame::ShowLoading(*this, *this);
    // The rows stay untouched while the request runs. With A as default and B tapped, the flag
    // stays on A until the answer: success copies the new flags from the data manager, and a plain
    // failure redraws with A.
    Data()->SetCurrentCardID(m_cards[index].id);
    RequestManager::ms_this->RequestSelectDefaultCard(m_cards[index].id);
}

void PaymentInfoForm::OnRequestCompleted(RequestType type, RequestData*) {
    CatalogueFrame::LogCompleted("PaymentInfoForm", type);
    SimplePopup::ClosePopup();
    if (type == REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST) {
        if (m_pList) m_pList->SetShowState(true);
        m_cards = CardRow::HeldCards();
        // There must be a card to remove, and the count below 2 keeps a second reading of the list
        // from adding the button twice.
        if (!m_cards.empty() && m_pFooter && m_pFooter->GetItemCount() < 2) {
            FooterItem remove;
            remove.Construct(kRemoveModeAction);
            remove.SetText(Text(u"STR_PAYMENT_BTN_REMOVEMODE"));
            m_pFooter->AddItem(remove);
            m_pFooter->RequestRedraw();
        }
        Redraw();
        // Comes after the redraw, so the message stands over the fresh list. Nothing of the form
        // may be used after it, as the box can outlast the form.
        if (m_bChoiceInDoubt) TellChoiceInDoubt(true);
        return;
    }
    if (type != REQUEST_TYPE_SELECT_PAYMENT_CARD) return;
    // Takes just the default flags from the held cards, matched by id. A card that is no longer
    // held keeps its old flag.
    for (CardRow& card : m_cards)
        if (Card* held = Data() ? Data()->GetUserCard(card.id) : nullptr) card.isDefault = held->m_bDefault;
    Redraw();
}

void PaymentInfoForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError("PaymentInfoForm", type);
    SimplePopup::ClosePopup();
    BaseForm::OnRequestErrorOccurred(type, error, data);
    // The order of the cases matters: a list that fails during a doubtful choice gets the message
    // about the choice, and only otherwise the ordinary network error.
    if (type == REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST && m_bChoiceInDoubt) return TellChoiceInDoubt(false);
    if (type == REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST) return CatalogueFrame::ShowNetworkErrorLast(*this, true);
    if (type == REQUEST_TYPE_SELECT_PAYMENT_CARD && Data() && Data()->GetCardsInDoubt() && RequestManager::ms_this) {
        // The choice may have been made: the list as the account holds it,
        // then it is said.
        m_bChoiceInDoubt = true;
        CatalogueFrame::ShowLoading(*this, *this);
        RequestManager::ms_this->RequestActivePaymentCardList();
        return;
    }
    if (type == REQUEST_TYPE_SELECT_PAYMENT_CARD) Redraw();   // the mark back on the default card
    if (error == REQUEST_ERROR_BAD_REPLY) CatalogueFrame::ShowNetworkErrorLast(*this, false);
}

// Back on the list's reading again leaves it unread: said before the screen goes.
bool PaymentInfoForm::OnPopupLoadingCancelled(int popupId) {
    if (!m_bChoiceInDoubt) return BaseForm::OnPopupLoadingCancelled(popupId);
    // Done before the message, because its main loop could otherwise deliver the list's late
    // answer to a form that is about to close.
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    TellChoiceInDoubt(false);
    return true;
}

void PaymentInfoForm::TellChoiceInDoubt(bool listRead) {
    // Cleared before the box opens, so that an event handled in its main loop does not tell the
    // doubt a second time.
    m_bChoiceInDoubt = false;
    SimplePopup::ClosePopup();
    // Just the address, kept for a comparison after the box. It is not dereferenced, and no member
    // is used from then on, since the form may have been deleted.
    const void* shown = this;
    FormText::ShowMessage(Text(listRead ? u"STR_PAYMENT_MSG_SELECT_UNKNOWN" : u"STR_PAYMENT_MSG_SELECT_UNKNOWN_UNREAD"));
    // The box ran the main loop: the screen may have been left meanwhile. An
    // unread list is not shown as the account's.
    FormManager* forms = FormManager::ms_this;
    if (!listRead && forms && forms->m_pFrame && forms->m_pFrame->GetCurrentForm() == shown) GoBack();
}

void PaymentInfoForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    switch (actionId) {
    case kAddCardAction: Open(FORM_ADD_CARD); break;
    case kRemoveModeAction: Open(FORM_REMOVE_CARD); break;
    case kPlayerAction: Open(FORM_PLAYER); break;
    default: break;
    }
}

void PaymentInfoForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) {
    CatalogueFrame::FollowPlayer(m_pHeader, type, state, kPlayerAction);
}

// ---- The remove mode ----------------------------------------------------------------------

RemoveCardForm::RemoveCardForm()
    : CheckedListForm(u"STR_PAYMENT_BTN_REMOVEMODE", u"STR_PAYMENT_BTN_REMOVEMODE",
                      {u"STR_NO_ITEMS_SELECTED", u"STR_1_ITEM_SELECTED", u"STR_ITEM_SELECTED"}, kDeleteAction,
                      kCancelAction) {}

result RemoveCardForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager::ms_this) RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_DELETE_PAYMENT_CARD, *this);
    if (!GetHeader() || !SetUpBars()) return E_FAILURE;
    // The cards come from what the data manager already holds; no list is requested here. The rows
    // then stay as they are for the life of the form, so row numbers remain valid while deletions
    // are sent.
    m_cards = CardRow::HeldCards();
    if (!(m_pList = CreateGroupedList(*this, *this))) return E_FAILURE;
    m_pList->SetName(String(u"IDC_REMOVE_CARD_LIST"));
    return E_SUCCESS;
}

result RemoveCardForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    return BaseForm::OnTerminating();
}

// Group 0 holds the single select-all row and group 1 the cards. The check methods below rely on
// the same numbering.
int RemoveCardForm::GetItemCount(int group) { return group == 0 ? 1 : group == 1 ? GetRowCount() : 0; }

ListItemBase* RemoveCardForm::CreateItem(int group, int index, int itemWidth) {
    if (group == 0) return CreateSelectAllItem(itemWidth, kSelectAllBackground, kSelectAllText);
    if (group != 1 || index < 0 || index >= GetRowCount()) return nullptr;
    return m_cards[index].CreateItem(itemWidth, LIST_ANNEX_STYLE_MARK, kIconElement, kTextElement);
}

GroupItem* RemoveCardForm::CreateGroupItem(int, int itemWidth) {
    auto* item = new GroupItem();
    // The list asks for a header for each group; a height of 0 keeps it out of sight.
    item->Construct(Dimension(itemWidth, 0));
    return item;
}

bool RemoveCardForm::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

bool RemoveCardForm::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

// Translates the row numbers of the shared check logic to group 1 of the list. Without a list
// nothing counts as checked.
bool RemoveCardForm::IsRowChecked(int row) const { return m_pList && m_pList->IsItemChecked(1, row); }
void RemoveCardForm::SetRowChecked(int row, bool check) {
    if (m_pList) m_pList->SetItemChecked(1, row, check);
}
bool RemoveCardForm::IsSelectAllChecked() const { return m_pList && m_pList->IsItemChecked(0, 0); }
void RemoveCardForm::SetSelectAllChecked(bool check) {
    if (m_pList) m_pList->SetItemChecked(0, 0, check);
}

void RemoveCardForm::OnGroupedListViewItemStateChanged(GroupedListView&, int group, int, int, ListItemStatus status) {
    // Tells the base form whether the select-all row or a card changed, so that it can bring the
    // other marks into line; the redraw then shows the result.
    OnRowStateChanged(group == 0, status);
    if (m_pList) m_pList->RequestRedraw();
}

void RemoveCardForm::OnConfirm() {
    // A second confirm is ignored until the deletions already sent have been answered, as it would
    // reset the counts they are added to.
    if (m_nOutstanding > 0 || !RequestManager::ms_this) return;
    m_nFailed = m_nInDoubt = 0;
    CatalogueFrame::ShowLoading(*this, *this);
    for (int row = 0; row < GetRowCount(); ++row) {
        if (!IsRowChecked(row)) continue;
        // Counted before sending, because OnDeleteAnswered drops an answer that meets a count of
        // 0.
        ++m_nOutstanding;
        RequestManager::ms_this->RequestDeletePaymentCard(m_cards[row].id);
    }
    // With no row checked no answer will come to close the loading popup, so it is closed here.
    if (m_nOutstanding == 0) SimplePopup::ClosePopup();
}

void RemoveCardForm::OnRequestCompleted(RequestType type, RequestData*) {
    CatalogueFrame::LogCompleted("RemoveCardForm", type);
    if (type == REQUEST_TYPE_DELETE_PAYMENT_CARD) OnDeleteAnswered(true);
}

void RemoveCardForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError("RemoveCardForm", type);
    BaseForm::OnRequestErrorOccurred(type, error, data);
    // The doubt is read at the moment this answer fails, since a later answer may change it.
    if (type == REQUEST_TYPE_DELETE_PAYMENT_CARD) return OnDeleteAnswered(false, Data() && Data()->GetCardsInDoubt());
    if (error == REQUEST_ERROR_BAD_REPLY) CatalogueFrame::ShowNetworkErrorLast(*this, false);
}

// The last answer decides: "removed" only when every deletion went through;
// one that may have been made says so, a failed one is reported (the card
// list, loaded again, shows what is left).
void RemoveCardForm::OnDeleteAnswered(bool ok, bool inDoubt) {
    if (m_nOutstanding <= 0) return;
    // A doubtful answer is not counted as failed too. Of three deletions with one done, one in
    // doubt and one failed, the last answer finds 1 and 1, and the message about the doubt is
    // shown instead of the network error.
    if (inDoubt) ++m_nInDoubt;
    else if (!ok) ++m_nFailed;
    if (--m_nOutstanding > 0) return;
    SimplePopup::ClosePopup();
    if (m_nInDoubt > 0) {
        FormText::ShowMessage(Text(u"STR_REMOVECARD_MSG_UNKNOWN"));
        return GoBack();
    }
    if (m_nFailed > 0) return CatalogueFrame::ShowNetworkErrorLast(*this, true);
    // Set before going back, so that it is waiting for the next form; the card list calls
    // ShowPendingTooltip when it starts.
    if (FormManager::ms_this) FormManager::ms_this->SetTooltip(Text(u"STR_REMOVED"));
    GoBack();
}

// ---- Card types ------------------------------------------------------------------------------

bool CardTypeForm::Construct() {
    return Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS;
}

result CardTypeForm::OnInitializing() {
    BaseForm::OnInitializing();
    Header* header = GetHeader();
    Footer* footer = GetFooter();
    if (!header || !footer) return E_FAILURE;
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text(u"STR_ADDCARD_CARD_TYPE"));
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footer->SetBackButton();
    // The footer's back button is reported to the form's back listener, which is this form.
    SetFormBackEventListener(this);
    m_pList = new ListView();
    if (m_pList->Construct(Rectangle(0, 0, 480, std::min(614, GetClientAreaBounds().height)), true, false) !=
        E_SUCCESS) {
        delete m_pList;
        m_pList = nullptr;
        return E_FAILURE;
    }
    m_pList->SetName(String(u"IDC_CARD_TYPE_LIST"));
    m_pList->SetItemProvider(*this);
    m_pList->AddListViewItemEventListener(*this);
    AddControl(*m_pList);
    return E_SUCCESS;
}

// Read from the data manager at each call, so the rows follow the card types it holds at that
// moment.
int CardTypeForm::GetItemCount() { return Data() ? Data()->GetPaymentCardTypeCount() : 0; }

ListItemBase* CardTypeForm::CreateItem(int index, int itemWidth) {
    String id, name;
    // An index without a card type gives no row. The id is filled in by the call but not needed
    // for drawing.
    if (!Data() || !Data()->GetPaymentCardType(index, id, name)) return nullptr;
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_RADIO);
    // The list's own text colours: dark on the white row, white when pressed.
    const Color text = Qel::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    const Color pressed = Qel::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_PRESSED_TEXT;
    item->AddElement(Rectangle(12, 0, 394, 100), 300, name, 38, text, pressed, text, true);
    // The selected type is known by its index in the data manager's list, the same number that a
    // tap stores.
    if (m_pList) m_pList->SetItemChecked(index, index == Data()->GetSelectedCardType());
    return item;
}

bool CardTypeForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void CardTypeForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) {
    // The choice is kept in the data manager, where it outlives this form. Any tap counts, also
    // one on the type already selected, and the screen closes at once. Going back comes last,
    // after the mark has been redrawn.
    if (Data()) Data()->SetSelectedCardType(index);
    if (m_pList) m_pList->UpdateList();
    Draw();
    Show();
    GoBack();
}
