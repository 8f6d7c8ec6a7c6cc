/*
 * Shows one album as a list of three groups: a header row with buttons, the tracks, and similar
 * albums once every track is held. Records live in the data manager; the form keeps the album id,
 * page numbers and flags, and builds rows from them on demand. Opening the form requests what is
 * missing, and each answer updates the records first, then the rows. Tracks are paged in before
 * similar albums, with an animated loading row at the end of the group being loaded. Taps play
 * music, open other screens or change the basket, whose outcome comes back through the request
 * handlers.
 */
#include "Form/Common/AlbumDetailForm.h"

#include <vector>

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/TracksToPlaylist.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using CatalogueFrame::NetPicture;
using CatalogueFrame::Picture;
using FormText::Text;

namespace {

// The request types whose outcomes this form listens to; a case added to the handlers below needs
// its type here as well.
const RequestType kRequests[] = {REQUEST_TYPE_IMAGE, REQUEST_TYPE_ALBUM, REQUEST_TYPE_ADD_TO_BASKET,
                                 REQUEST_TYPE_TRACK_UNDER_ALBUM, REQUEST_TYPE_SIMILAR_ALBUM, REQUEST_TYPE_BASKET_INFO};
const Color kHighlight(119, 147, 210, 255);

// Looked up at each call, as the instance may be absent. The row builders use Data() without a
// check and count on OnInitializing having failed without it.
DataManager* Data() { return DataManager::ms_this; }
RequestManager* Requests() { return RequestManager::ms_this; }

// The record lacks what the header shows: it is fetched again.
bool Incomplete(const Album* a) { return !a || a->m_strFormattedPrice.IsEmpty() || a->m_strLabelName.IsEmpty(); }

// A header button: its picture in the normal state, the pressed one when pressed or highlighted.
struct Button {
    int id;
    const char16_t* normal;
    const char16_t* pressed;
};

}  // namespace

// The album id saved here is what OnInitializing puts back as the current album when the user
// returns to this screen. The form keeps no pointer to the entry.
HistoryFormData* AlbumDetailForm::CreateFormData() const {
    auto* entry = new HistoryFormData();
    entry->m_strAlbumId = m_strAlbumId;
    entry->m_strTrackId = m_strHighlightedTrackId;
    return entry;
}

// An album whose total is 0 counts as fully held (0 >= 0), so the similar albums can still follow.
bool AlbumDetailForm::AllTracksHeld() const { return TrackCount() >= Data()->GetTrackUnderAlbumTotal(); }

int AlbumDetailForm::SimilarCount() const { return Data() ? Data()->GetSimilarAlbumCount() : 0; }

// ---- Setting up -------------------------------------------------------------------------

result AlbumDetailForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager* r = Requests())
        for (RequestType t : kRequests) r->AddRequestEventListener(t, *this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->AddMusicPlayerEventListener(*this);
    FormManager* forms = FormManager::ms_this;
    DataManager* d = Data();
    if (!d || !forms) return E_FAILURE;
    // On a step back the current album may be that of a screen opened later, so the one saved in
    // the history entry is restored before anything reads it.
    if (forms->m_bHistoryBack && forms->m_pHistoryData) d->SetCurrentAlbumID(forms->m_pHistoryData->m_strAlbumId);

    m_pHeader = GetHeader();
    m_pFooter = GetFooter();
    if (!Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") || !Picture(u"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL") ||
        !m_pHeader || !m_pFooter)
        return E_FAILURE;
    CatalogueFrame::SetUpHeader(*m_pHeader, *this, String(), kBasketAction);
    // The order matters: add-to-playlist becomes item 1 and add-to-basket item 2, the indexes used
    // below and in EnableSelections.
    CatalogueFrame::SetUpFooter(*this, *m_pFooter, *this,
                                {{kSearchAction, u"STR_SEARCH"}, {kToPlaylistAction, u"STR_ADD_TO_PLAYLIST_ABB"},
                                 {kToBasketAction, u"STR_ADD_TO_BASKET_ABB"}},
                                true);
    m_strAlbumId = d->GetCurrentAlbumID();   // before the list counts its rows
    AddList(u"IDC_ALBUM_DETAIL_LIST");
    m_pListView->AddScrollEventListener(*this);

    m_strHighlightedTrackId = d->GetCurrentTrackID();
    if (TrackCount() > 0) m_bWaitingForTracks = false;
    Album* album = CurrentAlbum();
    // A record can be held and still lack its price or label, for instance. It is then requested
    // again, and the title and picture wait for OnRequestCompleted.
    if (Incomplete(album)) {
        CatalogueFrame::ShowLoading(*this, *this, kLoadingPopup);
        if (Requests()) Requests()->RequestAlbum(m_strAlbumId, -1);
    } else {
        m_pHeader->SetTitleText(album->m_strTitle);
        RequestHeaderPicture(*album);
    }
    // With nothing to select, both add actions are disabled until tracks or similar albums arrive
    // and EnableSelections turns them on.
    if (TrackCount() + SimilarCount() < 1) {
        m_pFooter->SetItemEnabled(1, false);
        m_pFooter->SetItemEnabled(2, false);
    }
    if (TrackCount() < 1) {
        // The album request above may already have put up the popup; a second one is not stacked
        // on it.
        if (!SimplePopup::ms_pGlobalSimplePopup) CatalogueFrame::ShowLoading(*this, *this, kLoadingPopup);
        if (Requests()) Requests()->RequestTrackUnderAlbum(m_strAlbumId, 1, -1);
    } else {
        m_bWaitingForTracks = false;
    }
    ShowPendingTooltip();
    RequestImage();
    return E_SUCCESS;
}

result AlbumDetailForm::OnTerminating() {
    m_pLoading.reset();
    // Has to be stopped explicitly: OnTimerExpired restarts the ticker at each tick, so it would
    // not run out by itself.
    m_loadingTicker.Stop();
    return AlbumTracksForm::OnTerminating();
}

void AlbumDetailForm::RequestImage() {
    // The index sent with each request comes back as data->index and names the row of group 2 to
    // rebuild when the picture arrives.
    for (int i = 0; i < SimilarCount(); ++i)
        if (Album* a = Data()->GetSimilarAlbum(i))
            CatalogueFrame::RequestPicture(1, a->m_strID, a->m_strMiddleImageUrl, a->m_strSmallBitmapID, i);
}

// The album's 100-pixel picture (tag -1) when it is not held.
void AlbumDetailForm::RequestHeaderPicture(const Album& album) {
    CatalogueFrame::RequestPicture(1, album.m_strID, album.m_strMiddleImageUrl, album.m_strSmallBitmapID, -1);
}

void AlbumDetailForm::EnableSelections() {
    m_pFooter->SetItemEnabled(1, true);
    m_pFooter->SetItemEnabled(2, true);
    m_pFooter->RequestRedraw();
}

// ---- Rows -------------------------------------------------------------------------------

int AlbumDetailForm::GetItemCount(int group) {
    if (group == 0) return 1;
    // While a page is loading, its group has one row more than it has records. With 20 tracks held
    // the count is 21, and row 20 is the loading row.
    if (group == 1) return TrackCount() + (m_bLoadingMore && !m_bLoadingSimilar ? 1 : 0);
    // Similar albums stay hidden until the track list is complete, so a growing track group never
    // pushes them down.
    if (!AllTracksHeld()) return 0;
    return SimilarCount() + (m_bLoadingMore && m_bLoadingSimilar ? 1 : 0);
}

GroupItem* AlbumDetailForm::CreateGroupItem(int group, int itemWidth) {
    auto* item = new GroupItem();
    // Only a similar group that has rows gets a title; the other groups get a title bar of height
    // 0.
    const bool titled = group == 2 && GetItemCount(2) > 0;
    item->Construct(Dimension(itemWidth, titled ? 32 : 0));
    if (titled) item->SetElement(Text(u"STR_SIMILAR"));
    return item;
}

ListItemBase* AlbumDetailForm::CreateItem(int group, int index, int itemWidth) {
    if (group == 0) return HeaderRow(itemWidth);
    // An index past the last record can only be the extra row counted by GetItemCount. The limits
    // used here and there must stay the same.
    if (group == 1) return index < TrackCount() ? TrackRow(index, itemWidth) : LoadingRow(1, itemWidth);
    return index < SimilarCount() ? SimilarRow(index, itemWidth) : LoadingRow(2, itemWidth);
}

CustomItem* AlbumDetailForm::HeaderRow(int itemWidth) {
    Album* album = CurrentAlbum();
    const Button addAll{kAddAllElement, u"RES_COMMON_IMAGE_ALBUM_ADD_ALL_NORMAL", u"RES_COMMON_IMAGE_ALBUM_ADD_ALL_PRESSED"};
    const Button albumInfo{kAlbumInfoElement, u"RES_COMMON_IMAGE_ALBUM_INFO_NORMAL", u"RES_COMMON_IMAGE_ALBUM_INFO_PRESSED"};
    const Button artistInfo{kArtistInfoElement, u"RES_COMMON_IMAGE_ARTIST_INFO_NORMAL",
                            u"RES_COMMON_IMAGE_ARTIST_INFO_PRESSED"};
    Bitmap* basketNormal = Picture(u"RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML");
    Bitmap* basketPressed = Picture(u"RES_COMMON_IMAGE_ALBUM_WISHLIST_PRESSED");
    Bitmap* basketDisabled = Picture(u"RES_COMMON_IMAGE_ALBUM_WISHLIST_DISABLED");
    // All pictures are checked before the row is built, because the elements below dereference
    // them. If one is missing, or the album is not there yet, an empty row of height 193 holds the
    // place until RefreshHeader builds it again.
    bool complete = album && basketNormal && basketPressed && basketDisabled;
    for (const Button& b : {addAll, albumInfo, artistInfo}) complete = complete && Picture(b.normal) && Picture(b.pressed);
    if (!complete) {
        auto* empty = new CustomItem();
        empty->Construct(Dimension(itemWidth, 193), LIST_ANNEX_STYLE_NORMAL);
        return empty;
    }
    CustomItem* item = NewHeaderRow(*album, itemWidth);
    // Basket: neither the album nor every shown track is in it, and a track is shown.
    bool allTracksIn = true;
    // Stops at the first track that is not in the basket; an index without a record does not count
    // as one.
    for (int i = 0; i < TrackCount() && allTracksIn; ++i)
        if (Track* t = TrackAt(i); t && !Data()->IsTrackInBasket(t->m_strID)) allTracksIn = false;
    // Kept in a field because AddAlbumToBasket checks it on a tap, so the tap obeys the state that
    // was last drawn.
    m_bAlbumBasketEnabled = TrackCount() > 0 && !Data()->IsAlbumInBasket(m_strAlbumId) && !allTracksIn;

    // Buttons are 60 wide and 70 apart, filled towards the right edge. A featured album has four,
    // at 198, 268, 338 and 408; otherwise album info is left out and the three others take 268,
    // 338 and 408.
    const int basketX = m_bFeatured ? 198 : 268, addAllX = m_bFeatured ? 268 : 338;
    if (m_bAlbumBasketEnabled)
        item->AddElement(Rectangle(basketX, 53, 60, 53), kAlbumToBasketElement, *basketNormal, basketPressed,
                         basketPressed);
    else
        item->AddElement(Rectangle(basketX, 53, 60, 53), kAlbumToBasketElement, *basketDisabled, basketDisabled,
                         basketDisabled);
    auto add = [&](const Button& b, int x) {
        Bitmap* pressed = Picture(b.pressed);
        item->AddElement(Rectangle(x, 53, 60, 53), b.id, *Picture(b.normal), pressed, pressed);
        item->SetElementSelectionEnabled(b.id, true);
    };
    add(addAll, addAllX);
    if (m_bFeatured) add(albumInfo, 338);
    add(artistInfo, 408);
    // Selectable even when drawn disabled: the tap then reaches AddAlbumToBasket, which can still
    // tell the user that the basket is full.
    item->SetElementSelectionEnabled(kAlbumToBasketElement, true);
    return item;
}

bool AlbumDetailForm::TrackBasketEnabled(const Track& track) const {
    // An album in the basket already covers its tracks, so none of them can be added singly.
    return !Data()->IsAlbumInBasket(track.m_strReleaseID) && AlbumTracksForm::TrackBasketEnabled(track);
}

Color AlbumDetailForm::TitleColour(const Track& track) const {
    // The check for an empty id keeps a track without an id from being highlighted when no track
    // is to stand out.
    return !m_strHighlightedTrackId.IsEmpty() && track.m_strID == m_strHighlightedTrackId
               ? kHighlight
               : AlbumTracksForm::TitleColour(track);
}

CustomItem* AlbumDetailForm::SimilarRow(int index, int itemWidth) {
    Album* a = Data()->GetSimilarAlbum(index);
    if (!a) return nullptr;
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    Bitmap* picture = NetPicture(a->m_strSmallBitmapID);
    // The placeholder stays until the requested picture arrives; OnRequestCompleted then has this
    // row rebuilt, and the lookup above finds it.
    if (!picture) picture = Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
    if (picture) item->AddElement(Rectangle(8, 2, 96, 96), kPictureElement, *picture, picture, picture);
    const Color text = SYSTEM_COLOR_LIST_ITEM_TEXT;
    // The text starts at 114, 10 pixels right of the picture, which ends at 8 + 96 = 104, and runs
    // to 468.
    item->AddElement(Rectangle(114, 8, 354, 44), kTitleElement, a->m_strTitle, 38, text, text, text, true);
    item->AddElement(Rectangle(114, 52, 354, 30), 520, a->m_strArtistName, 30, TextColours::kSecondLine,
                     Color(255, 255, 255, 255), TextColours::kSecondLine, true);
    return item;
}

CustomItem* AlbumDetailForm::LoadingRow(int group, int itemWidth) {
    // One renderer is created on first need and kept across rebuilds, since it carries the
    // animation frame from one row to the next.
    if (!m_pLoading) {
        m_pLoading = std::make_unique<LoadingAnimationRenderer>();
        m_pLoading->LoadLoadingImage();
    }
    m_pLoading->SetNextLoadingFrame();   // each rebuild of the row is one frame on
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    String text = Text(group == 1 ? u"STR_LOADING_TRACKS" : u"STR_LOADING_ALBUMS");
    Rectangle textRect, iconRect;
    LoadingAnimationRenderer::GetLoadingItemRect(text, textRect, iconRect);
    const Color colour = SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(textRect, kLoadingTextElement, text, 38, colour, colour, colour, true);
    item->AddElement(iconRect, kLoadingIconElement, *m_pLoading);
    return item;
}

// ---- Taps and actions -------------------------------------------------------------------

void AlbumDetailForm::OnGroupedListViewItemStateChanged(GroupedListView&, int group, int index, int elementId,
                                                       ListItemStatus status) {
    FormManager* forms = FormManager::ms_this;
    if (status != LIST_ITEM_STATUS_SELECTED || !forms) return;
    if (group == 0) {
        switch (elementId) {
        // The play element and the album picture do the same, so the whole cover acts as a play
        // button.
        case kAlbumPlayElement:
        case kPictureElement: PlayAlbum(); break;
        case kAddAllElement: OpenPlaylistChoice(); break;
        case kAlbumToBasketElement: AddAlbumToBasket(); break;
        case kArtistInfoElement: OpenArtist(); break;
        case kAlbumInfoElement:
            if (!m_bFeatured) break;
            Data()->SetCurrentAlbumID(m_strAlbumId);
            forms->SetCurrentForm(35, true, false);
            break;
        default: break;
        }
    } else if (group == 1) {
        if (index >= TrackCount()) return;   // the loading row
        if (elementId == kTrackBasketElement) {
            // Remembered before the request goes out, so that its completion can refresh just this
            // row. AddAlbumToBasket stores -1 instead, meaning the whole album.
            m_nBasketTarget = index;
            AddTrackToBasket(index);
        } else {
            PlayTrack(index);
        }
    } else if (index < SimilarCount()) {
        // The same kind of form opens for the other album and takes its id from the data manager
        // in OnInitializing, so the id must be set first.
        Data()->SetCurrentAlbumID(Data()->GetSimilarAlbumID(index));
        forms->SetCurrentForm(FORM_ALBUM_DETAIL, true, false);
    }
}

bool AlbumDetailForm::HasFreeSpace() const {
    if (MusicPlayer::ms_this && MusicPlayer::ms_this->CheckInternalMemorySpace(kFreeSpaceNeeded)) return true;
    FormText::ShowMessage(Text(u"STR_DOWNLOAD_MSG_DISK_FULL"));
    return false;
}

void AlbumDetailForm::OpenPlaylistChoice() {
    // The chosen play list does not come back here but through OnHistoryBack, when the user
    // returns to this screen.
    if (HasFreeSpace() && FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_SELECT_MY_ALBUM, true, false);
}

void AlbumDetailForm::AddAlbumToBasket() {
    DataManager* d = Data();
    // The limit is tested before the button's state, so a full basket is explained even when the
    // button is disabled. Both tests come before the popup, which only a request outcome would
    // close.
    if (d->GetBasketItemCount() >= kBasketLimit) {
        FormText::ShowMessage(FormText::Formatted(u"STR_MAXIMUM_NUMBER_OF_TRACKS", kBasketLimit));
        return;
    }
    if (!m_pAlbumRenderer || !m_bAlbumBasketEnabled || !Requests()) return;
    CatalogueFrame::ShowLoading(*this, *this, kLoadingPopup);
    m_nBasketTarget = -1;
    // The empty track id makes this an add of the whole album.
    Requests()->RequestAddToBasket(d->GetBasketID(), m_strAlbumId, String(), -1, -1, -1);
}

void AlbumDetailForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    FormManager* forms = FormManager::ms_this;
    if (!forms) return;
    switch (actionId) {
    case kPlayerAction: forms->SetCurrentForm(FORM_PLAYER, true, false); break;
    case kBasketAction: forms->SetCurrentForm(FORM_BASKET, true, false); break;
    case kToPlaylistAction:
        // Free space is checked before the selection screen opens, so the user does not choose
        // tracks that could not be stored.
        if (HasFreeSpace()) forms->SetCurrentForm(26, true, false);
        break;
    case kToBasketAction: forms->SetCurrentForm(27, true, false); break;
    case kSearchAction: forms->SetCurrentForm(FORM_SEARCH, true, false); break;
    default: break;
    }
}

// The play-list choice comes back with the chosen play list, which takes
// the tracks now or, while they are still awaited, on their arrival.
void AlbumDetailForm::OnHistoryBack(const HistoryFormData* data) {
    FormManager* forms = FormManager::ms_this;
    if (!data || !forms || forms->m_nSelectedMyAlbumIndex == -1) return;
    int k = forms->m_nSelectedMyAlbumIndex;
    // Reset at once, so that the same choice is not applied again on a later return; -1 means
    // nothing was chosen.
    forms->m_nSelectedMyAlbumIndex = -1;
    if (TrackCount() > 0) AddTracksToSelectedMyAlbum(k);
    else m_nPendingPlaylist = k;
}

void AlbumDetailForm::AddTracksToSelectedMyAlbum(int k) {
    // Takes the tracks held at this moment. Pages not loaded yet are not fetched for it: with 20
    // of 45 tracks held, 20 are added.
    const int n = TrackCount();
    if (!TracksToPlaylist::HasRoomFor(n)) {
        SimplePopup::ClosePopup();
        return;
    }
    std::vector<StreamingMp3AddInfo> tracks;
    for (int i = 0; i < n; ++i)
        if (Track* t = Data()->GetTrack(Data()->GetTrackIDUnderAlbum(i))) tracks.push_back(TracksToPlaylist::FromTrack(*t));
    String notice = TracksToPlaylist::Add(k, tracks);
    if (!notice.IsEmpty()) ShowNotification(notice, -1, 2000);
}

// ---- Paging -------------------------------------------------------------------------------

void AlbumDetailForm::OnScrollEndReached(Qel::Ui::Control&, ScrollEndEvent type) {
    DataManager* d = Data();
    RequestManager* r = Requests();
    // m_bLoadingMore lets one page load at a time; reaching the bottom again while it is on its
    // way does nothing.
    if (type != SCROLL_END_EVENT_END_BOTTOM || m_bLoadingMore || !d || !r || !m_pListView) return;
    const int n = TrackCount(), m = SimilarCount();
    int group;
    // Tracks come first. Only when the last track is held does the bottom of the list load similar
    // albums, up to kSimilarLimit or their total, whichever is less.
    if (n < d->GetTrackUnderAlbumTotal()) group = 1;
    else if (m < kSimilarLimit && m < d->GetSimilarAlbumTotal()) group = 2;
    else return;
    const int held = group == 1 ? n : m;
    m_bLoadingSimilar = group == 2;
    // The list is asked before m_bLoadingMore is set, because from then on GetItemCount includes
    // the loading row. With 20 tracks held and 20 rows shown, row 20 is missing and is added
    // below.
    const bool rowMissing = m_pListView->GetItemCountAt(group) == held;
    m_bLoadingMore = true;
    if (rowMissing) m_pListView->RefreshList(group, held, LIST_REFRESH_TYPE_ITEM_ADD);
    m_loadingTicker.Start(*this);
    if (group == 1) r->RequestTrackUnderAlbum(m_strAlbumId, ++m_nTrackPage, -1);
    else r->RequestSimilarAlbum(m_strAlbumId, ++m_nSimilarPage);
}

void AlbumDetailForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    // The form's other timers belong to the playing display and are passed on to the base class.
    if (!m_loadingTicker.Is(timer)) {
        TickPlayTimer(timer, false);
        return;
    }
    const int group = m_bLoadingSimilar ? 2 : 1;
    // The loading row's index equals the number of records held. Rebuilding it through CreateItem
    // and LoadingRow moves the animation on by one frame, and the restart keeps it going until
    // ShowList stops it.
    if (m_pListView) m_pListView->RefreshList(group, group == 1 ? TrackCount() : SimilarCount(), LIST_REFRESH_TYPE_ITEM_MODIFY);
    m_loadingTicker.Restart();
}

// ---- Requests -----------------------------------------------------------------------------

void AlbumDetailForm::ShowList() {
    // Cleared before the update, so that the list counts its rows without the loading row.
    m_bLoadingMore = false;
    m_loadingTicker.Stop();
    if (m_pListView) m_pListView->UpdateList();
    RequestRedraw();
}

void AlbumDetailForm::OnRequestCompleted(RequestType type, RequestData* data) {
    CatalogueFrame::LogCompleted("AlbumDetailForm", type);
    DataManager* d = Data();
    if (!d) return;
    switch (type) {
    case REQUEST_TYPE_ALBUM: {
        if (!data) break;
        // While the tracks are still awaited the popup stays up, and the answer to the track
        // request deals with it.
        if (!m_bWaitingForTracks) SimplePopup::ClosePopup();
        Album* album = d->GetAlbum(data->key1);
        if (!m_pListView || !m_pHeader || !album) break;
        m_pHeader->SetTitleText(album->m_strTitle);
        m_pHeader->RequestRedraw();
        // A picture not held is requested with index -1, and its arrival refreshes the header; one
        // already held is drawn at once.
        if (!NetPicture(album->m_strSmallBitmapID)) RequestHeaderPicture(*album);
        else RefreshHeader();
        break;
    }
    case REQUEST_TYPE_TRACK_UNDER_ALBUM:
        if (TrackCount() > 0) {
            EnableSelections();
            m_bWaitingForTracks = false;
            // A play list chosen before the tracks were there gets them now, and the reset keeps
            // later pages from being added to it again.
            if (m_nPendingPlaylist != -1) {
                AddTracksToSelectedMyAlbum(m_nPendingPlaylist);
                m_nPendingPlaylist = -1;
            }
        }
        // With more tracks to come the list is shown right away. After the last page the similar
        // albums are requested first, and a loading row still on screen stays until their answer
        // calls ShowList.
        if (!AllTracksHeld()) {
            SimplePopup::ClosePopup();
            ShowList();
        } else if (Requests()) {
            Requests()->RequestSimilarAlbum(m_strAlbumId, m_nSimilarPage);   // the popup stays for it
        }
        break;
    case REQUEST_TYPE_SIMILAR_ALBUM:
        SimplePopup::ClosePopup();
        if (SimilarCount() > 0) EnableSelections();
        ShowList();
        // Asked for after the rows exist, so that each arriving picture finds its row to refresh.
        RequestImage();
        break;
    case REQUEST_TYPE_ADD_TO_BASKET:
        SimplePopup::ClosePopup();
        // Adding the album changes the basket button of each track, so all track rows are
        // refreshed. Adding one track changes its own row, and also the header, whose button goes
        // disabled once every track is in the basket.
        if (m_nBasketTarget == -1) {
            RefreshHeader();
            RefreshTracks();
        } else {
            RefreshTrack(m_nBasketTarget);
            RefreshHeader();
        }
        ShowNotification(Text(u"STR_ADDED_TO_BASKET"), -1, 2000);
        break;
    case REQUEST_TYPE_BASKET_INFO:   // read again after an add whose answer was lost
        RefreshHeader();
        RefreshTracks();
        break;
    case REQUEST_TYPE_IMAGE:
        if (!data || !m_pListView) break;
        // An index of 0 or more is a similar album's row; -1 stands for the header picture.
        if (data->index >= 0) m_pListView->RefreshList(2, data->index, LIST_REFRESH_TYPE_ITEM_MODIFY);
        else RefreshHeader();
        break;
    default: break;
    }
}

void AlbumDetailForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    // The loading popup waits for the album, its tracks or a basket add, never
    // for a picture: a picture that cannot come leaves it up.
    if (type != REQUEST_TYPE_IMAGE) SimplePopup::ClosePopup();
    // The default for types without a case of their own, such as pictures: only error 1 brings up
    // the box. The cases below replace it where a type has its own rule.
    bool box = error == 1, back = false;
    switch (type) {
    case REQUEST_TYPE_ALBUM:
    case REQUEST_TYPE_TRACK_UNDER_ALBUM:
        // Both start requests failing show one message and go back once.
        m_bErrorShown = !m_bErrorShown;
        box = back = m_bErrorShown;
        break;
    case REQUEST_TYPE_SIMILAR_ALBUM:
        ShowList();   // a page that cannot come leaves no loading row behind
        box = true;
        break;
    case REQUEST_TYPE_ADD_TO_BASKET:
        // An add whose answer was lost is never sent again: the basket, read
        // again, shows whether it was made.
        box = !(Data() && Data()->GetBasketInDoubt());
        // Shown instead of the network-error box, since the add may have gone through and must not
        // be reported as failed.
        if (!box) FormText::ShowMessage(Text(u"STR_BASKET_MSG_CHANGE_UNKNOWN"));
        break;
    case REQUEST_TYPE_BASKET_INFO: box = false; break;
    default: break;
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
    // Must stay the last statement: the box runs the main loop, the form may be deleted meanwhile,
    // and no member may be used after it.
    if (box) CatalogueFrame::ShowNetworkErrorLast(*this, back);
}
