/*
 * Shows one album of the basket with its tracks and takes it through purchase or removal. The rows
 * are drawn from whatever CurrentAlbum and TrackCount find at that moment; OnInitializing requests
 * what is missing, and the answers refresh the list. Buying is a chain that alternates between two
 * handlers: OnPopupActionOk sends the next request, and OnRequestCompleted shows the next popup,
 * from the first question through the card to the purchase and the removal from the basket. If the
 * answer to a purchase is lost, m_recheck takes over. It is offered each answer and error before
 * the form's own cases, so those must stay behind that test.
 */
#include "Form/MyPage/BasketAlbumDetailForm.h"

#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Form/MyPage/BasketPurchase.h"
#include "Form/MyPage/ReleaseDate.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

// Not each of these has a case in the handlers below. The locker and basket answers, for instance,
// are listened to as well and so still reach m_recheck.
const RequestType kRequests[] = {REQUEST_TYPE_IMAGE,       REQUEST_TYPE_ALBUM,
                                 REQUEST_TYPE_ADD_TO_BASKET, REQUEST_TYPE_TRACK_UNDER_ALBUM,
                                 REQUEST_TYPE_DELETE_BASKET_ITEM, REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST,
                                 REQUEST_TYPE_PURCHASE_BUY_NOW, REQUEST_TYPE_BASKET_INFO,
                                 REQUEST_TYPE_USER_LOCKER, REQUEST_TYPE_CREATE_BASKET};
// The row index of the removal that takes a bought album out of the basket.
constexpr int kBoughtRemoval = -2;

// Returns null without a resource manager, so callers have to check the result as HeaderRow does.
Bitmap* Picture(const char16_t* key) { return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr; }

DataManager* Data() { return DataManager::ms_this; }
RequestManager* Requests() { return RequestManager::ms_this; }

// The record lacks what the header shows: it is fetched again.
bool Incomplete(const Album* a) {
    // A price of 0 counts as not loaded rather than as free. A null album is incomplete too, so
    // after a false result the pointer can be used.
    return !a || a->m_strFormattedPrice.IsEmpty() || a->m_fPrice == 0 || a->m_strLabelName.IsEmpty();
}

}  // namespace

HistoryFormData* BasketAlbumDetailForm::CreateFormData() const {
    auto* entry = new HistoryFormData();
    // The id is enough: on the way back OnInitializing makes it the current album and looks up or
    // requests the rest.
    entry->m_strAlbumId = m_strAlbumId;
    return entry;
}

// ---- Setting up ---------------------------------------------------------------------

result BasketAlbumDetailForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager* r = Requests())
        for (RequestType t : kRequests) r->AddRequestEventListener(t, *this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->AddMusicPlayerEventListener(*this);
    FormManager* forms = FormManager::ms_this;
    DataManager* d = Data();
    if (!d || !forms) return E_FAILURE;
    // The current album is shared through DataManager and may have changed while another screen
    // was open. It is put back before m_strAlbumId is read from it further down.
    if (forms->m_bHistoryBack && forms->m_pHistoryData) d->SetCurrentAlbumID(forms->m_pHistoryData->m_strAlbumId);

    if (!SetUpHeader()) return E_FAILURE;

    if (!(m_pFooter = GetFooter())) return E_FAILURE;
    for (auto [action, key] : {std::pair{kBuyNowAction, u"STR_BUY_NOW"}, std::pair{kRemoveAction, u"STR_PAYMENT_BTN_REMOVEMODE"}}) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(key));
        m_pFooter->AddItem(item);
    }
    m_pFooter->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    m_pFooter->AddActionEventListener(*this);
    m_pFooter->SetBackButton();
    SetFormBackEventListener(this);

    m_strAlbumId = d->GetCurrentAlbumID();   // before the list counts its rows
    AddList(u"IDC_BASKET_ALBUM_LIST");

    Album* album = CurrentAlbum();
    RequestManager* r = Requests();
    // The album record and its tracks are loaded separately, and either can be at hand without the
    // other. A complete record needs only its title and picture set.
    if (Incomplete(album)) {
        BasketPurchase::ShowLoading(*this, *this);
        if (r) r->RequestAlbum(m_strAlbumId, -1);
    } else {
        m_pHeader->SetTitleText(album->m_strTitle);
        RequestAlbumPicture(*album);
    }
    if (TrackCount() == 0) {
        // While the tracks load, buying and removing wait.
        for (int i = 0; i < m_pFooter->GetItemCount(); ++i) m_pFooter->SetItemEnabled(i, false);
        // If the album record is being fetched too, its loading popup is already up and serves
        // both requests.
        if (!SimplePopup::ms_pGlobalSimplePopup) BasketPurchase::ShowLoading(*this, *this);
        if (r) r->RequestTrackUnderAlbum(m_strAlbumId, 1, -1);
    }
    ShowPendingTooltip();
    return E_SUCCESS;
}

// The band under the list is left out (its picture is not packaged).
result BasketAlbumDetailForm::OnDraw() { return E_SUCCESS; }

// ---- Rows -----------------------------------------------------------------------------

int BasketAlbumDetailForm::GetItemCount(int group) { return group == 0 ? 1 : group == 1 ? TrackCount() : 0; }

// A height of 0 keeps the group headings out of sight; the groups only separate the album's row
// from the track rows.
GroupItem* BasketAlbumDetailForm::CreateGroupItem(int, int itemWidth) {
    auto* item = new GroupItem();
    item->Construct(Dimension(itemWidth, 0));
    return item;
}

ListItemBase* BasketAlbumDetailForm::CreateItem(int group, int index, int itemWidth) {
    return group == 0 ? HeaderRow(itemWidth) : TrackRow(index, itemWidth);
}

// Builds the top row: the common part from NewHeaderRow, with the info buttons laid over it.
CustomItem* BasketAlbumDetailForm::HeaderRow(int itemWidth) {
    Album* album = CurrentAlbum();
    Bitmap* albumInfo = Picture(u"RES_COMMON_IMAGE_ALBUM_INFO_NORMAL");
    Bitmap* albumInfoPressed = Picture(u"RES_COMMON_IMAGE_ALBUM_INFO_PRESSED");
    Bitmap* artistInfo = Picture(u"RES_COMMON_IMAGE_ARTIST_INFO_NORMAL");
    Bitmap* artistInfoPressed = Picture(u"RES_COMMON_IMAGE_ARTIST_INFO_PRESSED");
    // Until the album and the four pictures are there, an empty row 193 high stands in.
    // RefreshHeader is called when the album's answer arrives.
    if (!album || !albumInfo || !albumInfoPressed || !artistInfo || !artistInfoPressed) {
        auto* empty = new CustomItem();
        empty->Construct(Dimension(itemWidth, 193), LIST_ANNEX_STYLE_NORMAL);
        return empty;
    }
    CustomItem* item = NewHeaderRow(*album, itemWidth);
    // The album button covers 338 to 398 and the artist button 408 to 468. Without a featured
    // album the left place stays empty and the artist button does not move.
    if (m_bFeatured) {
        item->AddElement(Rectangle(338, 53, 60, 53), kAlbumInfoElement, *albumInfo, albumInfoPressed, albumInfoPressed);
        // Lets a tap on the picture arrive with its own element id instead of that of the whole
        // row.
        item->SetElementSelectionEnabled(kAlbumInfoElement, true);
    }
    item->AddElement(Rectangle(408, 53, 60, 53), kArtistInfoElement, *artistInfo, artistInfoPressed, artistInfoPressed);
    item->SetElementSelectionEnabled(kArtistInfoElement, true);
    return item;
}

// ---- Taps -------------------------------------------------------------------------------

void BasketAlbumDetailForm::OnGroupedListViewItemStateChanged(GroupedListView&, int group, int index, int elementId,
                                                             ListItemStatus status) {
    if (status != LIST_ITEM_STATUS_SELECTED) return;
    if (group == 0) {
        // In the top row only the named elements react; a tap beside them does nothing. In a track
        // row it is the other way round: a tap anywhere but on the basket element plays the track.
        if (elementId == kAlbumPlayElement || elementId == kPictureElement) PlayAlbum();
        else if (elementId == kArtistInfoElement) OpenArtist();
        else if (elementId == kAlbumInfoElement && m_bFeatured && FormManager::ms_this) {
            Data()->SetCurrentAlbumID(m_strAlbumId);
            FormManager::ms_this->SetCurrentForm(35, true, false);
        }
        return;
    }
    if (elementId == kTrackBasketElement) AddTrackToBasket(index);
    else PlayTrack(index);
}

void BasketAlbumDetailForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    FormManager* forms = FormManager::ms_this;
    switch (actionId) {
    case kPlayerAction:
        if (forms) forms->SetCurrentForm(FORM_PLAYER, true, false);
        break;
    case kBuyNowAction: StartPurchase(); break;
    case kRemoveAction:
        if (!Requests()) break;
        BasketPurchase::ShowLoading(*this, *this);
        // The last argument comes back as the index of the answer. Here it is -1, which sets a
        // removal asked for by the user apart from kBoughtRemoval (-2) and makes the answer leave
        // the page.
        Requests()->RequestDeleteBasketItem(Data()->GetBasketID(), Data()->GetCurrentBasketItemID(), -1);
        break;
    default: break;
    }
}

// ---- Purchase ---------------------------------------------------------------------------

bool BasketAlbumDetailForm::IsPreOrderAlbum() const {
    Album* album = CurrentAlbum();
    ReleaseDate date;
    // Without an album, or with a date that can't be read, the answer is false and the ordinary
    // purchase question is asked.
    return album && ReleaseDate::FromColumns(album->m_strReleaseDate, date) && date.IsAfterToday();
}

// Decides what comes before a purchase, in this order: signing in, settling an earlier purchase in
// doubt, then the question itself. The doubt has to be settled before a question is shown, or the
// same album could be bought twice.
void BasketAlbumDetailForm::StartPurchase() {
    FormManager* forms = FormManager::ms_this;
    if (!forms || !Data()) return;
    if (!Data()->IsSignedIn()) {
        forms->SetCurrentForm(FORM_SIGN_IN, true, false);
        return;
    }
    // An album a purchase that may have gone through bought is looked for
    // in the locker before it is offered again.
    if (Data()->IsUncheckedPurchase(m_strAlbumId, String())) {
        Recheck();
        return;
    }
    // A pre-order is asked about twice: OK in this popup leads to the same buy-now question that
    // other albums get at once.
    if (IsPreOrderAlbum())
        BasketPurchase::Show(*this, *this, kPreOrderPopup, Text(u"STR_PRE_ORDER_MSG_ONE_ITEM_OR_BUY_NOW"),
                             E_POPUP_TYPE_CONTINUE_CANCEL);
    else
        BasketPurchase::Show(*this, *this, kBuyNowPopup, Text(u"STR_BASKET_MSG_BUY_NOW"), E_POPUP_TYPE_OK_CANCEL);
}

// Carries the purchase one step further for the popup that was confirmed. Buy now requests the
// card list, whose answer shows the card popup; OK there sends the purchase.
void BasketAlbumDetailForm::OnPopupActionOk(int popupId) {
    RequestManager* r = Requests();
    FormManager* forms = FormManager::ms_this;
    switch (popupId) {
    case kPreOrderPopup:
        BasketPurchase::Show(*this, *this, kBuyNowPopup, Text(u"STR_BASKET_MSG_BUY_NOW"), E_POPUP_TYPE_OK_CANCEL);
        break;
    case kBuyNowPopup:
        if (!r) break;
        BasketPurchase::ShowLoading(*this, *this);
        r->RequestActivePaymentCardList();
        break;
    case kCardPopup: {
        Album* album = CurrentAlbum();
        if (!album || !r) {
            // The album is gone: nothing to buy.
            BasketPurchase::Show(*this, *this, kCardPopup, Text(u"STR_BASKET_MSG_PURCHASE_ERROR"), E_POPUP_TYPE_CLOSE);
            break;
        }
        BasketPurchase::ShowLoading(*this, *this);
        // Cleared before sending, so that a code left by an earlier attempt is not taken for the
        // outcome of this one.
        Data()->SetErrorCode(String());
        r->RequestBuyNow(String(), m_strAlbumId, album->m_fPrice);
        break;
    }
    case kRegisterCardPopup:
        if (forms) forms->SetCurrentForm(FORM_ADD_CARD, true, false);
        break;
    // Both popups follow a purchase made or possibly made, so OK leads to the purchased list in
    // either case.
    case kCompletePopup:
    case kUnknownPopup:
        if (forms) forms->SetCurrentForm(FORM_PURCHASED_LIST, true, false);
        break;
    default: break;
    }
}

// Cancel of the message after a lost answer: an album no longer in the
// basket has no page of its own there any more.
void BasketAlbumDetailForm::OnPopupActionCancel(int popupId) {
    // If the album is still in the basket, Cancel only closes the message and the page stays, so
    // buying can be tried again.
    if (popupId == kUnknownPopup && !InBasket() && FormManager::ms_this) FormManager::ms_this->HistoryBack();
}

// Compares the ids of basket items, not of albums: the same album under another basket item does
// not count. Empty places in the list are skipped.
bool BasketAlbumDetailForm::InBasket() const {
    DataManager* d = Data();
    if (!d) return false;
    for (int i = 0; i < d->GetBasketItemCount(); ++i)
        if (d->GetBasketItem(i) && d->GetBasketItem(i)->m_strID == d->GetCurrentBasketItemID()) return true;
    return false;
}

// Hands the basket item of this page to m_recheck, which reports back through the two request
// handlers. The list is empty when the item is no longer in the basket.
void BasketAlbumDetailForm::Recheck() {
    DataManager* d = Data();
    std::vector<const BasketItem*> items;
    for (int i = 0; d && i < d->GetBasketItemCount(); ++i)
        if (d->GetBasketItem(i) && d->GetBasketItem(i)->m_strID == d->GetCurrentBasketItemID())
            items.push_back(d->GetBasketItem(i));
    // Shown before the start, because ShowRecheckOutcome closes this popup even when the recheck
    // ends at once.
    BasketPurchase::ShowLoading(*this, *this);
    m_recheck.Start(items);
    // If nothing is left running, no answer will come to bring up the outcome, so it is shown
    // here.
    if (!m_recheck.IsRunning()) ShowRecheckOutcome();
}

// The question is the same whatever the recheck found. OK opens the purchased list, and Cancel
// goes to OnPopupActionCancel, which looks at the basket.
void BasketAlbumDetailForm::ShowRecheckOutcome() {
    SimplePopup::ClosePopup();
    BasketPurchase::Show(*this, *this, kUnknownPopup, Text(u"STR_BASKET_MSG_PURCHASE_UNKNOWN"), E_POPUP_TYPE_OK_CANCEL);
}

// ---- Requests -------------------------------------------------------------------------------

void BasketAlbumDetailForm::OnRequestCompleted(RequestType type, RequestData* data) {
    DataManager* d = Data();
    RequestManager* r = Requests();
    FormManager* forms = FormManager::ms_this;
    if (!d || !r) return;
    // True means that the answer belonged to the recheck. It must not reach the cases below, which
    // would treat it as an answer to the page's own request.
    if (m_recheck.OnCompleted(type, data)) {
        if (!m_recheck.IsRunning()) ShowRecheckOutcome();
        return;
    }
    switch (type) {
    case REQUEST_TYPE_ALBUM: {
        if (!data || !m_pListView || !m_pHeader) break;
        if (Album* album = d->GetAlbum(data->key1)) {
            m_pHeader->SetTitleText(album->m_strTitle);
            m_pHeader->RequestRedraw();
            RequestAlbumPicture(*album);
            RefreshHeader();
        }
        // With the tracks still on their way the loading popup stays up, and their answer closes
        // it.
        if (TrackCount() > 0) SimplePopup::ClosePopup();
        break;
    }
    case REQUEST_TYPE_TRACK_UNDER_ALBUM:
        // Buying and removing are released only if the answer really brought tracks; after an
        // empty one the buttons stay disabled.
        if (TrackCount() > 0 && m_pFooter)
            for (int i = 0; i < m_pFooter->GetItemCount(); ++i) m_pFooter->SetItemEnabled(i, true);
        if (m_pFooter) m_pFooter->RequestRedraw();
        SimplePopup::ClosePopup();
        if (m_pListView) m_pListView->UpdateList();
        RequestRedraw();
        break;
    case REQUEST_TYPE_IMAGE:
        if (data) RefreshHeader();
        break;
    case REQUEST_TYPE_ADD_TO_BASKET:
        SimplePopup::ClosePopup();
        if (data) RefreshTrack(data->index);
        ShowNotification(Text(u"STR_ADDED_TO_BASKET"), -1, 2000);
        break;
    case REQUEST_TYPE_DELETE_BASKET_ITEM:
        if (data && data->index == kBoughtRemoval) break;   // the complete popup stays
        SimplePopup::ClosePopup();
        // The item this page was opened for is gone from the basket, so the page closes.
        if (forms) forms->HistoryBack();
        break;
    case REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST: {
        SimplePopup::ClosePopup();
        String text;
        // Without a default card there is nothing to charge, so the popup offers to register one,
        // and OK there opens the card form.
        if (BasketPurchase::DefaultCardText(false, 256, text))
            BasketPurchase::Show(*this, *this, kCardPopup, text, E_POPUP_TYPE_OK_CANCEL);
        else
            BasketPurchase::Show(*this, *this, kRegisterCardPopup, Text(u"STR_REGISTER_CARD_FIRST"), E_POPUP_TYPE_OK_CANCEL);
        break;
    }
    case REQUEST_TYPE_PURCHASE_BUY_NOW:
        BasketPurchase::Show(*this, *this, kCompletePopup, Text(u"STR_BASKET_MSG_PURCHASE_COMPLETE"), E_POPUP_TYPE_OK_CANCEL);
        // The bought album leaves the basket; the complete popup stays meanwhile.
        r->RequestDeleteBasketItem(d->GetBasketID(), d->GetCurrentBasketItemID(), kBoughtRemoval);
        break;
    default: break;
    }
}

void BasketAlbumDetailForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (m_recheck.OnError(type, data)) {
        if (!m_recheck.IsRunning()) ShowRecheckOutcome();
        return;
    }
    // A purchase whose answer was lost may have gone through: ask before saying anything.
    if (type == REQUEST_TYPE_PURCHASE_BUY_NOW && PurchaseRecheck::OutcomeUnknown(error)) {
        // The loading popup of the purchase goes first, as Recheck puts up its own. The return
        // below keeps the ordinary purchase error from being shown while the outcome is open.
        SimplePopup::ClosePopup();
        Recheck();
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    // These two run without a loading popup of their own. Closing the popup for them would take
    // away one that belongs to something else, such as the purchase-complete message.
    const bool background =
        type == REQUEST_TYPE_IMAGE || (type == REQUEST_TYPE_DELETE_BASKET_ITEM && data && data->index == kBoughtRemoval);
    if (!background) SimplePopup::ClosePopup();
    switch (type) {
    case REQUEST_TYPE_PURCHASE_BUY_NOW:
    case REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST:
        BasketPurchase::Show(*this, *this, kCardPopup, BasketPurchase::ErrorText(error), E_POPUP_TYPE_CLOSE);
        break;
    case REQUEST_TYPE_TRACK_UNDER_ALBUM:
    case REQUEST_TYPE_ALBUM:
        // Without its record or tracks the page has nothing to show, so it reports the error and
        // goes back.
        ShowNetworkError();
        if (FormManager::ms_this) FormManager::ms_this->HistoryBack();
        break;
    case REQUEST_TYPE_ADD_TO_BASKET:
        // TellBasketChangeInDoubt returns true when it has given its own message; the network
        // error is shown only when it has not.
        if (!TellBasketChangeInDoubt(type)) ShowNetworkError();
        break;
    default:
        // A removal that may have been made says so and leaves for the
        // basket, which is read again before it shows anything.
        if (type == REQUEST_TYPE_DELETE_BASKET_ITEM && !background && TellBasketChangeInDoubt(type)) {
            // The box ran the main loop: the screen may have been left meanwhile.
            FormManager* forms = FormManager::ms_this;
            // If another form is current by now, going back would close that one instead of this
            // page.
            if (forms && forms->m_pFrame && forms->m_pFrame->GetCurrentForm() == this) forms->HistoryBack();
            break;
        }
        // The removal after a purchase is reported for any error: it has no popup of its own, and
        // without a word the bought album would seem to have left the basket. Other requests that
        // get here show the box only for error 1.
        if (error == 1 || (type == REQUEST_TYPE_DELETE_BASKET_ITEM && background)) ShowNetworkError();
        break;
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// The play timer's tick: the bars follow a preview fetched whole.
void BasketAlbumDetailForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) { TickPlayTimer(timer, true); }
