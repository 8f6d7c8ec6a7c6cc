/*
 * Shows the user's bought albums as a list that grows by one locker page each time its end is
 * reached. DataManager holds the albums, the list holds one row for each, and two maps hold the
 * rows' custom elements by album id; these three must change in step, and most of the ordering
 * below serves that. A reply goes through OnRequestCompleted to OnLockerPage, which trims old
 * albums, adds the new rows and asks for their covers. Taps open the album's tracks or start and
 * stop its downloads, and the downloader's reports come back as row refreshes. Page, sort order
 * and top row are also kept in DataManager, so that the form can be rebuilt on the way back from
 * an album.
 */
#include "Form/MyPage/PurchasedListForm.h"

#include <algorithm>
#include <cstdio>

#include "CatalogueFrame.h"
#include "Control/BackKeyPopup.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/CommerceRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

// The keys go to the locker request as they are, and the popup compares against them to find its
// checked row: 0 for date, 1 for title.
const char16_t* const PurchasedListForm::kByDate = u"purchaseDate desc";
const char16_t* const PurchasedListForm::kByTitle = u"releaseTitle asc";

namespace {

// Tags this form's cover requests; OnRequestCompleted ignores images of another type.
constexpr int kAlbumImage = 1;

// Either singleton may be null, so callers test the result before use.
DataManager* Data() { return DataManager::ms_this; }
FileDownloader* Downloader() { return FileDownloader::ms_this; }

void Open(FormType type) {
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(type, true, false);
}

}  // namespace

// ---- The sort popup's rows ------------------------------------------------------------

ListItemBase* PopUpListItemProvider::CreateItem(int index, int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_RADIO);
    // Row 0 sorts by date and the other by title, the same numbering as in OnSortChosen.
    item->AddElement(Rectangle(28, 24, 356, 38), 100, Text(index == 0 ? u"STR_PURCHASE_BTN_SORTBY_DATE" : u"STR_TITLE"),
                     38, Color::COLOR_BLACK, Color::COLOR_WHITE, Color::COLOR_WHITE, true);
    // Set again whenever a row is built, because UpdateList builds the rows anew. m_nCheckedIndex
    // therefore has to be right before the list is updated.
    if (m_pList) m_pList->SetItemChecked(m_nCheckedIndex, true);
    return item;
}

bool PopUpListItemProvider::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

// ---- Set-up -------------------------------------------------------------------------

PurchasedListForm::~PurchasedListForm() { m_loadingTicker.Stop(); }

bool PurchasedListForm::Construct() {
    return Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS;
}

result PurchasedListForm::OnInitializing() {
    BaseForm::OnInitializing();
    // Listeners are registered before the sign-in check, so OnTerminating can remove them
    // whichever way this method ends.
    if (RequestManager* r = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_IMAGE, REQUEST_TYPE_USER_LOCKER}) r->AddRequestEventListener(t, *this);
    if (Downloader()) Downloader()->AddFileDownloaderEventListener(*this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->AddMusicPlayerEventListener(*this);
    DataManager* d = Data();
    FormManager* forms = FormManager::ms_this;
    // This way out leaves the list, header, footer and popup unbuilt, which is why the callbacks
    // below test those pointers.
    if (!d || !d->IsSignedIn()) {
        if (forms) forms->SetCurrentForm(FORM_SIGN_IN, true, false);
        return E_SUCCESS;
    }
    InitializeHeader(GetHeader());
    InitializeFooter(GetFooter());
    InitializePopupListby();
    // Back from an album's tracks, the held window is shown as it was
    // (unless a purchase may have gone through since it was read);
    // otherwise what another screen held (the locker a purchase in doubt
    // read) goes before the list counts its rows.
    const bool back = forms && forms->m_previousFormType == FORM_PURCHASED_ALBUM && d->GetPurchasedAlbumCount() > 0 &&
                      !d->GetLockerInDoubt();
    if (!back) {
        d->RemoveAllPurchasedTracks();
        d->RemoveAllPurchasedAlbums();
    }
    if (!CreateListView()) return E_FAILURE;
    // OnLockerPage compares each reply with the same kPageSize to recognise the last page, so the
    // two must agree.
    d->SetUserLockerPageSize(kPageSize);
    if (back) {
        // Page and sort order are taken back from DataManager so that the next scroll to the end
        // asks for the page after the held ones, in the same order.
        m_nPage = d->GetUserLockerPage();
        m_strSortKey = d->GetUserLockerSortBy();
        // The elements have to exist before the rows are built: CreateItem looks them up by album
        // id and leaves out the cover or button it does not find.
        AddCustomElement(0, HeldAlbums());
        m_pList->UpdateList();
        if (d->GetUserLockerSortIndex() > 0) m_pList->ScrollToItem(d->GetUserLockerSortIndex());
        // Covers are asked for again for the whole held window, as pictures may have been released
        // while another form was shown.
        for (int i = 0; i < HeldAlbums(); ++i) RequestCover(i);
    } else {
        // Besides informing the user, this popup keeps OnScrollEndReached from asking for page 2
        // while page 1 is still out.
        CatalogueFrame::ShowLoading(*this, *this, kLoadingPopup);
        d->SetUserLockerSortBy(m_strSortKey);
        if (RequestManager::ms_this) RequestManager::ms_this->RequestUserLocker(1, m_strSortKey);
    }
    if (forms) forms->RemoveHistoryStack(FORM_PURCHASED_ALBUM);
    return E_SUCCESS;
}

void PurchasedListForm::InitializeHeader(Header* header) {
    m_pHeader = header;
    if (header) CatalogueFrame::SetUpHeader(*header, *this, Text(u"STR_MY_PAGE_MENU_PURCHASELIST"), -1);
}

void PurchasedListForm::InitializeFooter(Footer* footer) {
    m_pFooter = footer;
    // The sort item is the only one given here, hence the index 0 in the calls of ShowFooterItem.
    if (footer) CatalogueFrame::SetUpFooter(*this, *footer, *this, {{kListByAction, u"STR_LIST_BY"}}, true);
}

// Builds the sort popup once and keeps it hidden; kListByAction shows it and HidePopup hides it
// again without destroying it.
void PurchasedListForm::InitializePopupListby() {
    // The back key is turned into the cancel action, so it closes the popup by the same path as
    // the Cancel button.
    m_pPopup = std::make_unique<BackKeyPopup>([this] { OnActionPerformed(*this, kPopupCancelAction); });
    // With m_pPopup left null the sort action does nothing, and the rest of the form still works.
    if (m_pPopup->Construct(true, Dimension(464, 402)) != E_SUCCESS) {
        m_pPopup.reset();
        return;
    }
    m_pPopup->SetTitleText(Text(u"STR_LIST_BY"));
    m_pPopupList = new ListView();
    // 200 pixels hold exactly the two rows of 100 that the provider makes.
    m_pPopupList->Construct(Rectangle(0, 0, 448, 200), true, false);
    m_pPopupList->SetName(String(u"IDC_PURCHASED_SORT_LIST"));
    m_pPopupList->SetBackgroundColor(Color::COLOR_WHITE);
    m_pPopupList->SetItemDividerColor(Color(210, 210, 210, 255));
    // Must be set before rows are built, since the provider checks the current row through this
    // pointer.
    m_popupProvider.m_pList = m_pPopupList;
    m_pPopupList->SetItemProvider(m_popupProvider);
    m_pPopupList->AddListViewItemEventListener(*this);
    m_pPopup->AddControl(*m_pPopupList);
    auto* cancel = new Button();
    cancel->Construct(Rectangle(44, 224, 360, 68), Text(u"STR_CANCEL"));
    cancel->SetActionId(kPopupCancelAction);
    cancel->AddActionEventListener(*this);
    m_pPopup->AddControl(*cancel);
    m_pPopup->SetShowState(false);
}

bool PurchasedListForm::CreateListView() {
    m_pList = new ListView();
    int height = std::min(582, GetClientAreaBounds().height);
    if (m_pList->Construct(Rectangle(0, 0, 480, height), true, false) != E_SUCCESS) {
        // The list has not been added to the form yet, so nobody else would free it.
        delete m_pList;
        m_pList = nullptr;
        return false;
    }
    m_pList->SetName(String(u"IDC_PURCHASED_LIST"));
    m_pList->SetItemProvider(*this);
    m_pList->AddListViewItemEventListener(*this);
    m_pList->AddScrollEventListener(*this);
    // The message and picture for an empty list are set in OnLockerPage, once a reply has shown
    // that there are no albums; until then the list may just be waiting.
    m_pList->SetTextOfEmptyList(String());
    AddControl(*m_pList);
    return true;
}

// Stops what can call back first, then takes down the popup and lastly the elements.
result PurchasedListForm::OnTerminating() {
    m_loadingTicker.Stop();
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    if (Downloader()) Downloader()->RemoveFileDownloaderEventListener();
    m_pLoadingRenderer.reset();
    m_pPopup.reset();
    // The popup owned this list, so both plain pointers to it are cleared once it has gone.
    m_pPopupList = nullptr;
    m_popupProvider.m_pList = nullptr;
    if (m_pList) m_pList->SetTextOfEmptyList(String());   // (the rows go with the list)
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
    result r = BaseForm::OnTerminating();
    // Comes after the base class has shut down, because the rows were given these elements by
    // reference.
    RemoveAllCustomElement();
    return r;
}

result PurchasedListForm::OnDraw() {
    CatalogueFrame::DrawBar(*this);
    return E_SUCCESS;
}

// The entry names only the form; the state needed to come back lies in DataManager.
HistoryFormData* PurchasedListForm::CreateFormData() const {
    auto* entry = new HistoryFormData();
    entry->m_formType = FORM_PURCHASED_LIST;
    return entry;
}

int PurchasedListForm::HeldAlbums() const { return Data() ? Data()->GetPurchasedAlbumCount() : 0; }

void PurchasedListForm::ShowFooterItem(int index, bool enable) {
    if (!m_pFooter) return;
    m_pFooter->SetItemEnabled(index, enable);
    m_pFooter->RequestRedraw();
}

// Called before leaving for an album or the player. OnInitializing scrolls back to this row when
// the user returns from an album.
void PurchasedListForm::SaveTopRow() {
    if (Data() && m_pList) Data()->SetUserLockerSortIndex(m_pList->GetTopDrawnItemIndex());
}

// ---- Rows ------------------------------------------------------------------------------

// The loading row is counted too: the list may be rebuilt while a page loads.
int PurchasedListForm::GetItemCount() { return HeldAlbums() + (m_nLoadingIndex >= 0 ? 1 : 0); }

ListItemBase* PurchasedListForm::CreateItem(int index, int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    const Color text = SYSTEM_COLOR_LIST_ITEM_TEXT;
    DataManager* d = Data();
    // The row after the last album is the loading row: with 40 albums held, the loading row has
    // index 40.
    if (index >= HeldAlbums() || !d) {
        if (!m_pLoadingRenderer) {
            m_pLoadingRenderer = std::make_unique<LoadingAnimationRenderer>();
            m_pLoadingRenderer->LoadLoadingImage();
        }
        // The frame advances only here, so the animation runs because the ticker has this row
        // rebuilt at each expiry.
        m_pLoadingRenderer->SetNextLoadingFrame();
        String label = Text(u"STR_LOADING_ALBUMS");
        Rectangle labelRect, iconRect;
        LoadingAnimationRenderer::GetLoadingItemRect(label, labelRect, iconRect);
        item->AddElement(labelRect, 350, label, 38, text, text, text, true);
        item->AddElement(iconRect, 351, *m_pLoadingRenderer);
        return item;
    }
    PurchasedAlbumInfo* info = d->GetPurchasedAlbum(index);
    String id = info ? info->m_strAlbumID : String();
    // Uses find, because operator[] would put a null element into the map for an unknown album.
    if (auto it = m_albumElements.find(id); it != m_albumElements.end()) {
        // Covers the whole row, with the texts and the icon added over it. A tap can therefore
        // report any of these element ids, and the tap handler treats the album and text ids
        // alike.
        item->AddElement(Rectangle(0, 0, 480, 100), kAlbumElement, *it->second);
        item->SetElementSelectionEnabled(kAlbumElement, true);
    }
    if (Album* album = d->GetAlbum(id)) {
        int done, total, percent;
        bool downloading = PurchasedDownloads::AlbumProgress(id, done, total, percent);
        String second = album->m_strArtistName;
        if (downloading) {
            // Two ints of at most 11 characters, the separator and the terminator need 26, so 32
            // is enough.
            char line[32];
            std::snprintf(line, sizeof line, "%d / %d", done, total);
            second = String(line);
        }
        // While downloading, the title moves from y 12 to 7 and the second line from 52 to 47, so
        // the text box ends at 79 instead of 84.
        int lift = downloading ? 5 : 0;   // room for the progress bar
        item->AddElement(Rectangle(114, 12 - lift, 284, 40), kTitleElement, album->m_strTitle, 38, text, text, text,
                         true);
        item->AddElement(Rectangle(114, 52 - lift, 284, 32), kSecondElement, second, 32, TextColours::kSecondLine,
                         Color(255, 255, 255, 255), TextColours::kSecondLine, true);
    }
    if (auto it = m_iconElements.find(id); it != m_iconElements.end()) {
        item->AddElement(Rectangle(398, 0, 82, 100), kIconElement, *it->second);
        item->SetElementSelectionEnabled(kIconElement, true);
    }
    return item;
}

// Frees only the row. The custom elements belong to the maps and serve the next row built for the
// same album.
bool PurchasedListForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

// Makes elements for count albums from first on, cut off at the number held. They are keyed by
// album id rather than by row, so they stay valid when rows are removed above them.
void PurchasedListForm::AddCustomElement(int first, int count) {
    DataManager* d = Data();
    for (int i = first; d && i < first + count && i < HeldAlbums(); ++i) {
        const String& id = d->GetPurchasedAlbum(i)->m_strAlbumID;
        m_albumElements[id] = std::make_unique<AlbumDetailsCustomElement>(id);
        m_iconElements[id] = std::make_unique<DownloadIconCustomElement>(id);
    }
}

// Covers the rows from first up to but not including end. The ids are read from the albums still
// held, so this must run before DataManager drops them.
void PurchasedListForm::RemoveCustomElement(int first, int end) {
    DataManager* d = Data();
    for (int i = end - 1; d && i >= first; --i)
        if (PurchasedAlbumInfo* info = d->GetPurchasedAlbum(i)) {
            m_albumElements.erase(info->m_strAlbumID);
            m_iconElements.erase(info->m_strAlbumID);
        }
}

// Call only when the list no longer shows rows that use the elements, as RefreshUserLocker does by
// updating the emptied list first.
void PurchasedListForm::RemoveAllCustomElement() {
    m_albumElements.clear();
    m_iconElements.clear();
}

// Sends both the album id and the row index; the reply is matched on both, since the row may show
// another album by then.
void PurchasedListForm::RequestCover(int index) {
    DataManager* d = Data();
    PurchasedAlbumInfo* info = d ? d->GetPurchasedAlbum(index) : nullptr;
    if (Album* album = info ? d->GetAlbum(info->m_strAlbumID) : nullptr)
        CatalogueFrame::RequestPicture(kAlbumImage, album->m_strID, album->m_strSmallImageUrl, album->m_strSmallBitmapID,
                                       index);
}

// ---- Taps and actions ---------------------------------------------------------------

void PurchasedListForm::OnListViewItemStateChanged(ListView& list, int index, int elementId, ListItemStatus status) {
    // The same listener serves the sort popup's list and the album list, told apart by address.
    if (&list == m_pPopupList) return OnSortChosen(index, status);
    DataManager* d = Data();
    PurchasedAlbumInfo* info = d && &list == m_pList ? d->GetPurchasedAlbum(index) : nullptr;
    if (!info) return;   // (the loading row)
    String id = info->m_strAlbumID;
    switch (elementId) {
    case kAlbumElement:
    case kTitleElement:
    case kSecondElement:
        // The top row and the chosen album must be stored before Open switches forms, since they
        // are passed on through DataManager.
        SaveTopRow();
        d->SetSelectedPurchasedAlbumID(id);
        Open(FORM_PURCHASED_ALBUM);
        break;
    case kIconElement: {
        // The icon element takes taps even when it draws no button, so a complete album has to be
        // ruled out here.
        if (PurchasedDownloads::IsAlbumComplete(id)) break;
        int done, total, percent;
        // The same test picks the drawn icon, so a tap on the stop button stops and a tap on the
        // download button starts.
        if (PurchasedDownloads::AlbumProgress(id, done, total, percent))
            AlbumDownloadStop(id);
        else
            AlbumDownloadStart(id);
        break;
    }
    default: break;
    }
}

// The host reports a tap on the already checked radio row as checked
// again, not as unchecked: such a tap closes the popup as the unchecked
// report does, without reloading.
void PurchasedListForm::OnSortChosen(int row, ListItemStatus status) {
    bool again = status == LIST_ITEM_STATUS_UNCHECKED ||
                 (status == LIST_ITEM_STATUS_CHECKED && row == m_popupProvider.m_nCheckedIndex);
    if (again) {
        // The row still matches the current order, so its mark is put back in case the tap cleared
        // it.
        if (m_pPopupList) m_pPopupList->SetItemChecked(row, true);
        HidePopup();
        return;
    }
    if (status != LIST_ITEM_STATUS_SELECTED && status != LIST_ITEM_STATUS_CHECKED) return;
    if (row != 0 && row != 1) return;
    // With two rows, 1 - row is the other one: choosing row 1 clears row 0. The check above keeps
    // the index within the list.
    if (m_pPopupList) m_pPopupList->SetItemChecked(1 - row, false);
    HidePopup();
    CatalogueFrame::ShowLoading(*this, *this, kLoadingPopup);
    // m_nCheckedIndex is left alone here; it is derived from the sort key the next time the popup
    // is opened.
    RefreshUserLocker(String(row == 0 ? kByDate : kByTitle));
}

void PurchasedListForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    switch (actionId) {
    case kPlayerAction:
        SaveTopRow();
        Open(FORM_PLAYER);
        break;
    case kListByAction:
        if (!m_pPopup) break;
        // Has to precede UpdateList, which rebuilds the rows and checks the one named by this
        // index.
        m_popupProvider.m_nCheckedIndex = m_strSortKey == String(kByDate) ? 0 : 1;
        if (m_pPopupList) m_pPopupList->UpdateList();
        m_pPopup->SetShowState(true);
        m_pPopup->Show();
        break;
    case kPopupCancelAction: HidePopup(); break;
    default: break;
    }
}

// Draws and shows the form again, so that the area the popup covered is repainted.
void PurchasedListForm::HidePopup() {
    if (m_pPopup) m_pPopup->SetShowState(false);
    Draw();
    Show();
}

// ---- Locker pages ---------------------------------------------------------------------

void PurchasedListForm::RefreshUserLocker(const String& sortKey) {
    DataManager* d = Data();
    if (!d) return;
    // Comes first, while m_nLoadingIndex still matches a row of the list; once the albums are gone
    // that index would point past the end.
    StopLoadingTimer();
    d->RemoveAllPurchasedTracks();
    d->RemoveAllPurchasedAlbums();
    // The album count is now 0, so this drops the old rows, and only then are the elements they
    // used freed.
    if (m_pList) m_pList->UpdateList();
    RemoveAllCustomElement();
    m_strSortKey = sortKey;
    d->SetUserLockerSortBy(sortKey);
    m_nPage = 1;
    // Without this reset, an end reached in the old order would block further pages in the new
    // one.
    m_bLastPage = false;
    if (RequestManager::ms_this) RequestManager::ms_this->RequestUserLocker(1, sortKey);
}

void PurchasedListForm::OnScrollEndReached(Qel::Ui::Control& source, ScrollEndEvent type) {
    // A short page was the last: asking further would only repeat it.
    if (&source != m_pList || type != SCROLL_END_EVENT_END_BOTTOM || m_nLoadingIndex >= 0 || m_bLastPage) return;
    if (SimplePopup::ms_pGlobalSimplePopup || !RequestManager::ms_this) return;   // the first page is still out
    // Sorting is disabled while a page is out, so a reply in the old order cannot be mixed into a
    // newly sorted list. Both the reply and the error path enable it again.
    ShowFooterItem(0, false);
    StartLoadingTimer();
    // m_nPage moves on only when albums arrive, so after a failure the next scroll to the end asks
    // for the same page again.
    RequestManager::ms_this->RequestUserLocker(m_nPage + 1, m_strSortKey);
}

void PurchasedListForm::StartLoadingTimer() {
    m_loadingTicker.Start(*this);
    if (m_nLoadingIndex < 0 && m_pList) {
        // Set before the list is told, so that GetItemCount already includes the new row when the
        // list asks.
        m_nLoadingIndex = HeldAlbums();
        m_pList->RefreshList(m_nLoadingIndex, LIST_REFRESH_TYPE_ITEM_ADD);
    }
}

void PurchasedListForm::StopLoadingTimer() {
    if (m_nLoadingIndex >= 0) {
        int row = m_nLoadingIndex;
        // Cleared before the row is removed, for the same reason: the count must already be one
        // lower. The old index is kept in row for the call.
        m_nLoadingIndex = -1;
        if (m_pList) m_pList->RefreshList(row, LIST_REFRESH_TYPE_ITEM_REMOVE);
    }
    m_loadingTicker.Stop();
}

void PurchasedListForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    if (!m_loadingTicker.Is(timer)) return;
    if (m_pList && m_nLoadingIndex >= 0) m_pList->RefreshList(m_nLoadingIndex, LIST_REFRESH_TYPE_ITEM_MODIFY);
    // The ticker is re-armed by hand after each expiry, so the animation ends as soon as
    // StopLoadingTimer has stopped it.
    m_loadingTicker.Restart();
}

// Brings list, elements and paging in line with a page whose albums DataManager has already added
// at its end. The loading row must be gone before this runs, or the row numbers would be off by
// one.
void PurchasedListForm::OnLockerPage(const RequestData* data) {
    DataManager* d = Data();
    if (!data || !d || !m_pList) return;
    int received = data->size;
    if (received > 0) {
        int n = HeldAlbums();
        // With a limit of 100 and 120 albums held, rows 19 down to 0 go. Counting down keeps the
        // remaining indexes valid during the removal.
        if (n > kHeldAlbums) {
            // The window keeps the albums received last.
            for (int row = n - kHeldAlbums - 1; row >= 0; --row) m_pList->RefreshList(row, LIST_REFRESH_TYPE_ITEM_REMOVE);
            // Before the limit is applied, because afterwards the ids of the dropped albums can no
            // longer be read.
            RemoveCustomElement(0, n - kHeldAlbums);
            d->LimitPurchasedAblumListCount(kHeldAlbums);
        }
        // The page occupies the last rows: with 60 held and 20 received, first is 40. The lower
        // bound of 0 covers a page larger than what is held after trimming.
        int first = std::max(0, HeldAlbums() - received);
        AddCustomElement(first, received);
        // The rows shown so far are rebuilt: removing from the top shifted them.
        if (n > kHeldAlbums) m_pList->UpdateList();
        else   // (a list laid out first now has counted the page already)
            for (int i = m_pList->GetItemCount(); i < HeldAlbums(); ++i) m_pList->RefreshList(i, LIST_REFRESH_TYPE_ITEM_ADD);
        // Asked for once the rows are in place, since a cover's reply refreshes its row by index.
        for (int i = first; i < first + received && i < HeldAlbums(); ++i) RequestCover(i);
        m_nPage = data->pageNo;
        d->SetUserLockerPage(m_nPage);
    } else if (HeldAlbums() == 0) {
        // Nothing to sort, so this undoes the enabling done just before in OnRequestCompleted.
        ShowFooterItem(0, false);
    }
    // An empty page counts too. When the last page is exactly full, one more request is made and
    // its empty reply ends the paging.
    if (received < kPageSize) m_bLastPage = true;
    if (HeldAlbums() == 0) {
        m_pList->SetTextOfEmptyList(Text(u"STR_MUSIC_NO_TRACKS"));
        m_pList->SetBitmapOfEmptyList(CatalogueFrame::Picture(u"RES_COMMON_IMAGE_NO_ITEMS_MUSIC"));
        m_pList->RequestRedraw();
    }
}

void PurchasedListForm::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type == REQUEST_TYPE_USER_LOCKER) {
        // The loading row goes before the page is added, and the footer is enabled before
        // OnLockerPage, which may disable it again for an empty locker.
        StopLoadingTimer();
        SimplePopup::ClosePopup();
        ShowFooterItem(0, true);
        OnLockerPage(data);
        Draw();
        Show();
        return;
    }
    if (type != REQUEST_TYPE_IMAGE || !data || data->imageType != kAlbumImage || !m_pList || !Data()) return;
    PurchasedAlbumInfo* info = Data()->GetPurchasedAlbum(data->index);
    // Trimming or a new sort order may have moved the album while its picture was on the way, so
    // the id is compared as well. If the row no longer matches, nothing is lost: the cover is
    // looked up at each drawing.
    if (info && info->m_strAlbumID == data->key1) m_pList->RefreshList(data->index, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

void PurchasedListForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    // Failures of other requests, covers included, are left to the base class and do not disturb
    // the paging.
    if (type != REQUEST_TYPE_USER_LOCKER) return BaseForm::OnRequestErrorOccurred(type, error, data);
    StopLoadingTimer();
    SimplePopup::ClosePopup();
    ShowFooterItem(0, true);
    BaseForm::OnRequestErrorOccurred(type, error, data);
    // Any failure of a page shows the box; it runs the main loop, so it comes last.
    CatalogueFrame::ShowNetworkErrorLast(*this, false);
}

void PurchasedListForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) {
    CatalogueFrame::FollowPlayer(m_pHeader, type, state, kPlayerAction);
}

// ---- Downloads -----------------------------------------------------------------------

void PurchasedListForm::AlbumDownloadStart(const String& albumId) {
    DataManager* d = Data();
    FileDownloader* downloader = Downloader();
    if (!d || !downloader) return;
    // DataManager keeps the tracks of different albums in one list, so the album's own are picked
    // out by id.
    for (int i = 0; i < d->GetPurchasedTrackCount(); ++i) {
        PurchasedTrackInfo* track = d->GetPurchasedTrack(i);
        if (!track || track->m_strAlbumID != albumId) continue;
        // A track without an address brings up the error popup, while the album's other tracks are
        // still queued.
        if (track->m_strDownloadUrl.IsEmpty()) {
            PurchasedDownloads::ShowDownloadError(*this, *this);
            continue;
        }
        // Tracks already queued are passed over, so a second start does not queue them twice;
        // finished ones and those out of downloads are left out too.
        if (track->m_nStatus == PurchasedTrackInfo::NOT_DOWNLOADED ||
            track->m_nStatus == PurchasedTrackInfo::PARTLY_DOWNLOADED)
            downloader->AddToWaitingQueue(track);
    }
    // Called once after the loop, when the tracks to fetch are all in the queue.
    downloader->RequestDownload(nullptr);
    RefreshListItemOfAlbum(albumId);
}

void PurchasedListForm::AlbumDownloadStop(const String& albumId) {
    DataManager* d = Data();
    FileDownloader* downloader = Downloader();
    if (!d || !downloader) return;
    // Stops each of the album's tracks whatever its status, so waiting ones are covered as well as
    // the running one.
    for (int i = 0; i < d->GetPurchasedTrackCount(); ++i)
        if (PurchasedTrackInfo* track = d->GetPurchasedTrack(i); track && track->m_strAlbumID == albumId)
            downloader->StopDownload(track->m_strTrackID);
    // Tracks of other albums may still be waiting, so the downloader is prompted again after the
    // stop.
    downloader->RequestDownload(nullptr);
    RefreshListItemOfAlbum(albumId);
}

void PurchasedListForm::RefreshListItemOfAlbum(const String& albumId) {
    DataManager* d = Data();
    for (int i = 0; d && m_pList && i < HeldAlbums(); ++i)
        if (d->GetPurchasedAlbum(i)->m_strAlbumID == albumId) {
            // The row is rebuilt rather than just redrawn, because the "3 / 12" line and the
            // raised texts are made in CreateItem.
            m_pList->RefreshList(i, LIST_REFRESH_TYPE_ITEM_MODIFY);
            return;
        }
}

// The downloader reports tracks, but the rows show albums, so the track's record supplies the
// album id. A track that is no longer held is ignored.
void PurchasedListForm::RefreshListItem(const String& trackId) {
    DataManager* d = Data();
    if (PurchasedTrackInfo* track = d ? d->GetPurchasedTrackInfoByTrackId(trackId) : nullptr)
        RefreshListItemOfAlbum(track->m_strAlbumID);
}

// The byte counts are not needed: the rebuilt row asks the downloader for the album's progress
// itself.
void PurchasedListForm::OnFileProgress(long, long, const String& trackId) { RefreshListItem(trackId); }

void PurchasedListForm::OnFileDownloadCompleted(RequestData* data) {
    if (data) RefreshListItem(data->key2);   // (the track id)
}

void PurchasedListForm::OnFileAborted(RequestError, RequestData*) {
    if (!m_pList) return;
    // Rebuilds every row instead of looking up the track, so it works whatever the report carries.
    m_pList->UpdateList();
    m_pList->Draw();
    m_pList->Show();
}
