/*
 * Shows a list of catalogue tracks in which a row can play its preview or go into the basket.
 * Opening the screen uses the tracks already held or asks for the list, then asks for missing
 * pictures and prices; a reply refreshes its row, and CreateItem builds the row from the track
 * record, the player and the basket. Playback progress lives in renderers kept by row index and
 * fed by the player's callbacks and a timer. The ids, target forms and options that vary between
 * screens come from m_look.
 */
#include "Form/Common/CatalogueTrackListForm.h"

#include <algorithm>

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/TrackRow.h"
#include "Form/MyMusic/TracksToPlaylist.h"
#include "Form/MyPage/BasketPurchase.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using CatalogueFrame::NetPicture;
using CatalogueFrame::Picture;
using FormText::Text;

namespace {

constexpr ImageType kTrackSmall = static_cast<ImageType>(4);

DataManager* Data() { return DataManager::ms_this; }
RequestManager* Requests() { return RequestManager::ms_this; }
MusicPlayer* Player() { return MusicPlayer::ms_this; }

// A null player counts as not previewing, so callers need no check of their own.
bool IsPreview(const MusicPlayer* p) { return p && p->m_eType == E_PLAYER_TYPE_PREVIEW; }

}  // namespace

// Repeats the stop made in OnTerminating, so that no timer is left calling a destroyed form.
CatalogueTrackListForm::~CatalogueTrackListForm() { StopPlayTimer(); }

bool CatalogueTrackListForm::Construct() {
    Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    return true;
}

// Gives null for a row outside 0 to Count() - 1 and when there is no data manager. A non-null
// result therefore also proves that Data() is set, which CreateItem and the tap handler rely on.
Track* CatalogueTrackListForm::TrackAt(int i) const {
    return i >= 0 && i < Count() && Data() ? Data()->GetTrack(IdAt(i)) : nullptr;
}

// Finds the first row showing the entry's track, or -1 for a null entry or a track not listed.
// Rows without renderers are passed over, so callers may index m_trackRenderers with any result
// that is not negative.
int CatalogueTrackListForm::RowOf(const MP3Info* entry) const {
    for (int i = 0; entry && i < Count(); ++i)
        if (Track* t = TrackAt(i); t && Has(i) && t->m_strID == entry->m_strTrackId) return i;
    return -1;
}

// ---- Setting up -------------------------------------------------------------------------

result CatalogueTrackListForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager* r = Requests())
        for (RequestType t : {REQUEST_TYPE_IMAGE, m_look.listRequest, REQUEST_TYPE_TRACK_PRICE, REQUEST_TYPE_ADD_TO_BASKET})
            r->AddRequestEventListener(t, *this);
    if (Player()) Player()->AddMusicPlayerEventListener(*this);
    m_pHeader = GetHeader();
    m_pFooter = GetFooter();
    // Checked before the header and footer are set up; a missing picture or bar makes the screen
    // fail here, before the list is built.
    if (!Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") || !Picture(u"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL") ||
        !m_pHeader || !m_pFooter)
        return E_FAILURE;
    CatalogueFrame::SetUpHeader(*m_pHeader, *this, Title(), m_look.basketAction, m_look.keepPlayerWhilePreview);
    CatalogueFrame::SetUpFooter(*this, *m_pFooter, *this,
                                {{m_look.searchAction, u"STR_SEARCH"}, {m_look.playlistAction, u"STR_ADD_TO_PLAYLIST_ABB"},
                                 {m_look.toBasketAction, u"STR_ADD_TO_BASKET_ABB"}},
                                true);

    m_pListView = new ListView();
    // 582 pixels tall where the client area has them; no taller than this host's.
    m_pListView->Construct(Rectangle(0, 0, 480, std::min(582, GetClientAreaBounds().height)), true, false);
    m_pListView->SetName(String(u"IDC_CATALOGUE_TRACKS"));
    m_pListView->SetItemProvider(*this);
    m_pListView->AddListViewItemEventListener(*this);
    // Scroll events go only to a derived form that implements the listener interface; for others
    // the cast gives null and nothing is registered.
    if (auto* scroll = dynamic_cast<IScrollEventListener*>(this)) m_pListView->AddScrollEventListener(*scroll);
    if (Qel::Graphics::Bitmap* empty = Picture(u"RES_COMMON_IMAGE_NO_ITEMS_MUSIC")) m_pListView->SetBitmapOfEmptyList(empty);
    m_pListView->SetTextOfEmptyList(Text(u"STR_MUSIC_NO_TRACKS"));
    m_pListView->SetTextColorOfEmptyList(Color(107, 107, 107, 255));
    AddControl(*m_pListView);

    // With no tracks yet, the two "add to" buttons are switched off, as there is nothing to pick
    // from; OnRequestCompleted switches them on once the list has rows and asks for pictures and
    // prices then.
    if (Count() == 0) {
        m_pFooter->SetItemEnabled(1, false);
        m_pFooter->SetItemEnabled(2, false);
        CatalogueFrame::ShowLoading(*this, *this, kLoadingPopup);
        RequestList();
    } else {
        RequestImage();
        RequestPrice();
    }
    ShowPendingTooltip();
    return E_SUCCESS;
}

result CatalogueTrackListForm::OnTerminating() {
    // The listeners go first, so that stopping the preview at the end does not call back into a
    // form whose renderers are already cleared.
    if (Requests()) Requests()->RemoveRequestEventListener(*this);
    if (Player()) Player()->RemoveMusicPlayerEventListener(*this);
    m_trackRenderers.clear();
    m_playRenderers.clear();
    m_basketRenderers.clear();
    StopPlayTimer();
    m_priceRetry.Stop();
    m_missedPrices.clear();
    if (Player()) Player()->StopPreview();
    return BaseForm::OnTerminating();
}

void CatalogueTrackListForm::RequestImage() {
    // Only rows whose small picture is not held are asked for. The row number goes along with the
    // request, and the reply's data->index says which row to refresh.
    for (int i = 0; i < Count(); ++i)
        if (Track* t = TrackAt(i); t && !NetPicture(t->m_strSmallBitmapID) && Requests())
            Requests()->RequestImage(kTrackSmall, t->m_strID, t->m_strSmallImageUrl, i, false, false, -1, -1, false);
}

void CatalogueTrackListForm::RequestPrice() {
    m_missedPrices.clear();   // every row without a price is asked
    // A price of 0 means not known yet; CreateItem keeps the basket button off for the same value.
    for (int i = 0; i < Count(); ++i)
        if (Track* t = TrackAt(i); t && t->m_fPrice == 0 && Requests())
            Requests()->RequestTrackPrice(t->m_strReleaseID, t->m_strID, i, 1, -1, -1);
}

void CatalogueTrackListForm::AskMissedPrices() {
    std::set<std::u16string> missed;
    // The set is emptied into a local one first, so a request that fails during the loop is
    // recorded afresh for the next round instead of changing the set being walked. Erasing an id
    // as it is found asks for it once, even if two rows show the track, and ends the loop early
    // when none is left. Ids no longer listed are dropped.
    missed.swap(m_missedPrices);
    for (int i = 0; i < Count() && !missed.empty(); ++i)
        if (Track* t = TrackAt(i); t && missed.erase(t->m_strID.ToStdString()) && t->m_fPrice == 0 && Requests())
            Requests()->RequestTrackPrice(t->m_strReleaseID, t->m_strID, i, 1, -1, -1);
}

// Returns true when the failure was a picture or a price and is dealt with here, false when the
// caller must handle it. A price lost to an outage is remembered by track id, not by row, so it
// can still be found if the list changes. A price failure that is not an outage shows that the
// catalogue does answer, so the retry is told so. Null data is accepted and leaves nothing
// recorded.
bool CatalogueTrackListForm::RowFetchFailed(RequestType type, const RequestData* data) {
    if (type != REQUEST_TYPE_IMAGE && type != REQUEST_TYPE_TRACK_PRICE) return false;
    if (!data) return true;
    if (!MissedFetchRetry::IsOutage(*data)) {
        if (type == REQUEST_TYPE_TRACK_PRICE) m_priceRetry.Answered();
    } else if (type == REQUEST_TYPE_TRACK_PRICE) {
        m_missedPrices.insert(data->key2.ToStdString());
        m_priceRetry.Missed();
    }
    return true;
}

// ---- Rows -------------------------------------------------------------------------------

int CatalogueTrackListForm::GetItemCount() { return Count(); }

ListItemBase* CatalogueTrackListForm::CreateItem(int index, int itemWidth) {
    // Indexes past the tracks belong to rows that ExtraRow provides, so they get no renderers
    // here.
    if (index >= Count()) return ExtraRow(index, itemWidth);
    Track* track = TrackAt(index);
    if (!track) return nullptr;
    // Rows are first made in increasing order, so position i is row i.
    while (!Has(index)) {
        // The three vectors grow together, one entry per row, so one index serves them all. The
        // entries outlive the list item, which is why playback progress survives a row being
        // rebuilt.
        m_trackRenderers.push_back(std::make_unique<TrackRenderer>(284));
        m_trackRenderers.back()->SetAlbumBitmap(Picture(u"RES_COMMON_IMAGE_LOADING_SMALL"));
        m_playRenderers.push_back(std::make_unique<BasketTrackPlayRenderer>());
        m_basketRenderers.push_back(std::make_unique<BasketRenderer>(true, SYSTEM_COLOR_LIST_ITEM_TEXT,
                                                                      m_look.priceHeight, true));
        m_basketRenderers.back()->SetEnable(false);
    }
    TrackRenderer& bar = *m_trackRenderers[index];
    BasketTrackPlayRenderer& play = *m_playRenderers[index];
    BasketRenderer& basket = *m_basketRenderers[index];
    // The loading picture stays until the real one is held; a later refresh of the row then swaps
    // it in.
    if (Qel::Graphics::Bitmap* picture = NetPicture(track->m_strSmallBitmapID)) bar.SetAlbumBitmap(picture);
    if (!track->m_strFormattedPrice.IsEmpty()) basket.SetPrice(track->m_strFormattedPrice);

    MusicPlayer* p = Player();
    MP3Info* now = p ? p->GetNowMP3Info() : nullptr;
    const bool current = now && now->m_strTrackId == track->m_strID;
    bool panel = false;
    // A preview that is paused shows PAUSED; any other state but stopped, such as requesting the
    // address or downloading, already shows PLAYING. If the normal player has this track, the
    // renderers are left as they are. In the remaining cases the row goes back to idle with its
    // progress cleared.
    if (current && IsPreview(p) && p->GetPlayerState() != E_PLAYER_STATE_STOPPED) {
        play.SetState(p->GetPlayerState() == E_PLAYER_STATE_PAUSED ? PlayStateRenderer::PAUSED : PlayStateRenderer::PLAYING);
        panel = true;
    } else if (!(current && p && p->m_eType == E_PLAYER_TYPE_BASIC)) {
        ResetRow(index);
        play.SetState(PlayStateRenderer::IDLE);
    }
    bar.SetPlay(panel);
    DataManager* d = Data();
    // The button is off when the track or its whole album is in the basket, when the price text is
    // "N/A" and while the price is still 0. This is worked out at each build, so refreshing the
    // row is enough after a basket or price reply.
    basket.SetEnable(!d->IsAlbumInBasket(track->m_strReleaseID) && !d->IsTrackInBasket(track->m_strID) &&
                     track->m_strFormattedPrice != String(u"N/A") && track->m_fPrice != 0);

    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    const Color text = SYSTEM_COLOR_LIST_ITEM_TEXT;
    const Color pressedTitle = m_look.whitePressedTitle ? Color(255, 255, 255, 255) : text;
    // With the bars showing, the title starts at y = 3 instead of 8 and the artist at 47 instead
    // of 52.
    const int up = panel ? 5 : 0;   // the texts move up over the bars
    item->AddElement(Rectangle(0, 0, itemWidth, 100), m_look.rowElement, bar);
    item->AddElement(Rectangle(28, 22, 56, 56), m_look.playElement, play);
    // The basket cell hangs on the right edge: at a width of 480 it starts at 398, just where the
    // text column ends (114 + 284). A narrower row would make the two overlap.
    item->AddElement(Rectangle(itemWidth - 82, 0, 82, 100), m_look.basketElement, basket);
    item->AddElement(Rectangle(114, 8 - up, 284, 44), m_look.titleElement, track->m_strTitle, 38, text, pressedTitle, text,
                     !panel);
    item->AddElement(Rectangle(114, 52 - up, 284, 30), m_look.artistElement, track->m_strArtistName, 30,
                     TextColours::kSecondLine, Color(255, 255, 255, 255), TextColours::kSecondLine, !panel);
    item->SetElementSelectionEnabled(m_look.playElement, true);
    item->SetElementSelectionEnabled(m_look.basketElement, true);
    return item;
}

// Only the item is deleted; the renderers it was given belong to the vectors and are used again
// when the row is rebuilt.
bool CatalogueTrackListForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void CatalogueTrackListForm::RefreshRow(int i) {
    // Out-of-range rows are ignored, so callers may pass an index from a reply without checking it
    // against the current list.
    if (m_pListView && i >= 0 && i < Count()) m_pListView->RefreshList(i, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

void CatalogueTrackListForm::RefreshRows() {
    for (int i = 0; i < Count(); ++i) RefreshRow(i);
}

void CatalogueTrackListForm::ResetRow(int i) {
    if (!Has(i)) return;
    m_trackRenderers[i]->SetBuffering(0);
    m_trackRenderers[i]->SetPosition(0);
    m_trackRenderers[i]->SetDuration(0);
}

// ---- Taps and actions -------------------------------------------------------------------

void CatalogueTrackListForm::OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus) {
    // Rows made by ExtraRow have no track, so taps on them end here.
    Track* track = TrackAt(index);
    if (!track) return;
    // A tap on the basket cell adds the track; a tap reported for any other element plays or
    // pauses the row.
    if (elementId == m_look.basketElement) AddToBasket(index, *track);
    else if (Has(index)) PlayRow(index, *track);
    RequestRedraw();
}

void CatalogueTrackListForm::AddToBasket(int index, const Track& track) {
    DataManager* d = Data();
    // The limit is tested before the button's state, so a full basket gives its message even on a
    // row whose button is off. Exactly kBasketLimit items already counts as full.
    if (d->GetBasketItemCount() >= kBasketLimit) {
        FormText::ShowMessage(FormText::Formatted(u"STR_MAXIMUM_NUMBER_OF_TRACKS", kBasketLimit));
        return;
    }
    if (!Has(index) || !m_basketRenderers[index]->GetEnable() || !Requests()) return;
    CatalogueFrame::ShowLoading(*this, *this, kLoadingPopup);
    // Kept for the reply, which uses it to refresh the row and so switch its button off.
    m_nPendingBasketRow = index;
    Requests()->RequestAddToBasket(d->GetBasketID(), track.m_strReleaseID, track.m_strID, -1, -1, -1);
}

// Acts on the state the row last showed, which CreateItem set, and not on the player's state
// alone. The caller must have made sure that Has(index) holds.
void CatalogueTrackListForm::PlayRow(int index, const Track& track) {
    MusicPlayer* p = Player();
    if (!p) return;
    switch (m_playRenderers[index]->GetState()) {
    case PlayStateRenderer::IDLE:
        // The preview list is emptied first, so it holds just the tapped track and a preview of
        // another row is replaced, not queued behind.
        p->RemoveAllPreviewPlaylist();
        p->AddStreamingMp3InfoToPreviewPlaylist(TracksToPlaylist::FromTrack(track), -1);
        p->PlayPreview();
        RefreshRow(index);
        StartPlayTimer();
        break;
    case PlayStateRenderer::PLAYING:
        // While the preview is still fetched the tap does nothing.
        if (!IsPreview(p) || p->GetPlayerState() != E_PLAYER_STATE_PLAYING) break;
        p->Pause();
        StopPlayTimer();
        RefreshRow(index);
        break;
    case PlayStateRenderer::PAUSED:
        p->Play();
        StartPlayTimer();
        RefreshRow(index);
        break;
    default: break;
    }
}

void CatalogueTrackListForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    FormManager* forms = FormManager::ms_this;
    if (!forms) return;
    // The first matching id wins, so the ids in m_look must differ from kPlayerAction and from one
    // another.
    if (actionId == kPlayerAction) forms->SetCurrentForm(FORM_PLAYER, true, false);
    else if (actionId == m_look.basketAction) forms->SetCurrentForm(FORM_BASKET, true, false);
    else if (actionId == m_look.searchAction) forms->SetCurrentForm(FORM_SEARCH, true, false);
    else if (actionId == m_look.playlistAction) forms->SetCurrentForm(m_look.playlistForm, true, false);
    else if (actionId == m_look.toBasketAction) forms->SetCurrentForm(m_look.basketForm, true, false);
}

// ---- Replies ------------------------------------------------------------------------------

void CatalogueTrackListForm::OnRequestCompleted(RequestType type, RequestData* data) {
    CatalogueFrame::LogCompleted(m_look.className, type);
    if (type == m_look.listRequest) {
        SimplePopup::ClosePopup();
        if (Count() > 0) {
            m_pFooter->SetItemEnabled(1, true);
            m_pFooter->SetItemEnabled(2, true);
            m_pFooter->RequestRedraw();
        }
        // Runs before the list is rebuilt, so what it changes is already in place when the rows
        // are made again.
        OnListShown();
        if (m_pListView) m_pListView->UpdateList();
        RequestRedraw();
        RequestImage();
        RequestPrice();
    } else if ((type == REQUEST_TYPE_IMAGE || type == REQUEST_TYPE_TRACK_PRICE) && data) {
        RefreshRow(data->index);
    } else if (type == REQUEST_TYPE_ADD_TO_BASKET) {
        SimplePopup::ClosePopup();
        // Rebuilding the row asks the data manager again whether the track is in the basket.
        RefreshRow(m_nPendingBasketRow);
        ShowNotification(Text(u"STR_ADDED_TO_BASKET"), -1, 2000);
    }
    // The catalogue answers again (pictures come from a host of their own): what it missed is asked.
    if (type != REQUEST_TYPE_IMAGE) m_priceRetry.Answered();
}

// ---- Following the preview -------------------------------------------------------------

void CatalogueTrackListForm::StartPlayTimer() { TrackRow::StartTimer(m_pPlayTimer, *this); }

void CatalogueTrackListForm::StopPlayTimer() { TrackRow::StopTimer(m_pPlayTimer); }

void CatalogueTrackListForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    MusicPlayer* p = Player();
    // Ticks from another timer, or while the normal player is in use, are ignored and do not keep
    // this one going.
    if (&timer != m_pPlayTimer || !IsPreview(p)) return;
    MusicPlayerState s = p->GetPlayerState();
    // The preview has ended: rebuilding all rows puts the one that played back to idle, and no
    // further tick is asked for.
    if (s == E_PLAYER_STATE_STOPPED && m_look.timerFollowsPreview) {
        RefreshRows();
        return;
    }
    // Progress is followed only while the preview plays or is being fetched; a pause lets the
    // ticking end, and resuming in PlayRow starts it again.
    if (s != E_PLAYER_STATE_PLAYING && s != E_PLAYER_STATE_URL_REQUESTING && s != E_PLAYER_STATE_DOWNLOADING) return;
    int i = RowOf(p->GetNowMP3Info());
    if (i < 0) return;
    long position = p->GetPosition(), duration = p->GetDuration();
    // A position at or past the duration ends the ticking, also when both are still 0.
    if (position >= duration) return;
    m_trackRenderers[i]->SetBuffering(p->m_nPreviewDownloadPercent);
    m_trackRenderers[i]->SetPosition(static_cast<int>(position));
    m_trackRenderers[i]->SetDuration(static_cast<int>(duration));
    RefreshRow(i);
    // Each tick asks for the next one, 500 ms later, so all the early returns above stop the
    // updates.
    timer.Start(500);
}

void CatalogueTrackListForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) {
    if (!m_pHeader) return;
    // The normal player concerns only the header; the rows follow previews.
    if (type == E_PLAYER_TYPE_BASIC) {
        CatalogueFrame::FollowPlayer(m_pHeader, type, state);
        return;
    }
    if (m_look.timerFollowsPreview) {
        if (state == E_PLAYER_STATE_PAUSED) StopPlayTimer();
        else if (state == E_PLAYER_STATE_PLAYING) StartPlayTimer();
    }
    // All rows are refreshed because a change may concern two of them: the one that stopped and
    // the one that started.
    RefreshRows();
}

void CatalogueTrackListForm::OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* entry, int percent,
                                                            long, long) {
    int i = RowOf(entry);
    // Progress can arrive for a track that is not in this list; RowOf then gives -1 and nothing is
    // drawn.
    if (type != E_PLAYER_TYPE_PREVIEW || i < 0) return;
    m_trackRenderers[i]->SetBuffering(percent);
    RefreshRow(i);
}

void CatalogueTrackListForm::OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* entry) {
    int i = RowOf(entry);
    if (type != E_PLAYER_TYPE_PREVIEW || i < 0 || !Player()) return;
    // The duration is read again now that the whole clip is there, and buffering is set to 100
    // without waiting for a last progress call.
    m_trackRenderers[i]->SetDuration(static_cast<int>(Player()->GetDuration()));
    m_trackRenderers[i]->SetBuffering(100);
    RefreshRow(i);
}

void CatalogueTrackListForm::OnPlayerEndOfClip(MusicPlayerType, const MP3Info* entry) {
    int i = RowOf(entry);
    if (i >= 0 && Player()) {
        int duration = static_cast<int>(Player()->GetDuration());
        m_trackRenderers[i]->SetBuffering(Player()->m_nPreviewDownloadPercent);
        // Position and duration get the same value, so the bar ends full even if the last tick
        // came up to half a second earlier.
        m_trackRenderers[i]->SetPosition(duration);
        m_trackRenderers[i]->SetDuration(duration);
        RefreshRow(i);
    }
    // Stops the timer even when the clip is not in this list.
    StopPlayTimer();
}

void CatalogueTrackListForm::OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info* entry, unsigned long result) {
    if (!entry) return;
    String message = BasketPurchase::PlayerErrorText(result);
    StopPlayTimer();
    int i = RowOf(entry);
    // The timer is stopped for any failed entry, but the message appears only when its track is
    // listed here.
    if (i < 0) return;
    BasketPurchase::ShowTimedMessage(message);
    // Progress is cleared before the refresh, so the rebuilt row does not show the failed clip's
    // bars.
    ResetRow(i);
    RefreshRow(i);
}
