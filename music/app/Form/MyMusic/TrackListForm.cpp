/*
 * Runs a track list screen whose play list, title, footer and renderers come from virtual hooks.
 * OnInitializing builds the list, and the list then asks CreateItem for rows. Two vectors keep a
 * track and a basket renderer per list position, apart from the list items, so their state
 * outlives a rebuilt row. Request answers, player events and the timer all work the same way: they
 * find the renderer by index, set its values and call RefreshRow. The m_pList pointer stays null
 * when the play list was empty at the start.
 */
#include "Form/MyMusic/TrackListForm.h"

#include <functional>

#include "Control/SimplePopup.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/StringTable.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

#define LOG(type, ...) SONARA_LOG((type), "TrackListForm", __VA_ARGS__)

namespace {

// Gives an empty string while there is no string table, so callers need no check.
String Text(const char16_t* key) {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}


}  // namespace

// Also covers a form destroyed without OnTerminating, so that the timer does not outlive its
// listener.
TrackListForm::~TrackListForm() { StopPlayTimer(); }

bool TrackListForm::Construct() {
    if (Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS) return true;
    LOG(LOG_TYPE_DEBUG, "Construct() failed");
    return false;
}

ListView* TrackListForm::NewList() {
    auto* list = new ListView();
    // A screen with a total line gets a list shorter by the band, which leaves room for what
    // OnDraw paints there. The line is asked anew for each list, so RefreshList also follows a
    // total that has appeared or gone.
    const int band = TotalLine().IsEmpty() ? 0 : TrackRow::kTotalBandHeight;
    list->Construct(Rectangle(0, 0, 480, FitHeight(0, 582) - band), true, false);
    list->SetName(String(u"IDC_TRACK_LIST"));
    list->SetItemProvider(*this);
    list->AddListViewItemEventListener(*this);
    return list;
}

result TrackListForm::OnInitializing() {
    BaseForm::OnInitializing();
    TrackRow::Register(*this, *this);
    // A header that cannot be set up ends the start here, before the footer and the list exist.
    if ((m_pHeader = GetHeader()) && !TrackRow::SetUpHeader(*m_pHeader, Title(), *this, kPlayerAction, kBasketAction))
        return E_FAILURE;
    Playlist* list = GetPlaylist();
    bool empty = !list || list->GetCount() == 0;
    if ((m_pFooter = GetFooter())) {
        // Emptied first, so that the footer holds just what AddFooterItems puts in; the back
        // button comes after the screen's own items.
        m_pFooter->RemoveAllButtons();
        m_pFooter->RemoveAllItems();
        m_pFooter->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
        AddFooterItems(*m_pFooter, empty);
        m_pFooter->AddActionEventListener(*this);
        m_pFooter->SetBackButton();
    }
    SetFormBackEventListener(this);
    // With nothing to show no list control is made. The null m_pList then makes OnDraw paint the
    // empty screen and the row methods return early.
    if (!empty) {
        m_pList = NewList();
        StartPlayTimer();
        AddControl(*m_pList);
        RequestTrackPrices();
    }
    ShowPendingTooltip();
    return E_SUCCESS;
}

result TrackListForm::OnTerminating() {
    TrackRow::Unregister(*this, *this);
    // The fetcher holds a callback that captures this form, so it is stopped before the form's own
    // state is taken down.
    m_fetcher.Stop();
    m_trackRenderers.clear();
    m_basketRenderers.clear();
    StopPlayTimer();
    return BaseForm::OnTerminating();
}

int TrackListForm::GetItemCount() {
    Playlist* list = GetPlaylist();
    return list ? list->GetCount() : 0;
}

// Null for an index outside the vector and also for a slot whose row CreateItem has not built yet,
// so callers must test the result.
TrackRenderer* TrackListForm::GetTrackRenderer(int index) const {
    return index >= 0 && index < static_cast<int>(m_trackRenderers.size()) ? m_trackRenderers[index].get() : nullptr;
}

BasketRenderer* TrackListForm::GetBasketRenderer(int index) const {
    return index >= 0 && index < static_cast<int>(m_basketRenderers.size()) ? m_basketRenderers[index].get() : nullptr;
}

bool TrackListForm::Shows(const MP3Info& record, const MP3Info& current) const {
    return TrackRow::SameTrack(record, current);
}

ListItemBase* TrackListForm::CreateItem(int index, int itemWidth) {
    Playlist* list = GetPlaylist();
    MP3Info* record = m_pList && list ? list->GetAt(index) : nullptr;
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!record || !p) return nullptr;
    MP3Info* now = p->GetNowMP3Info();
    bool current = now && Shows(*record, *now);
    // Both vectors grow together: a first call with index 5 makes slots 0 to 5, and the slots of
    // rows not yet built stay null.
    if (static_cast<int>(m_trackRenderers.size()) <= index) {
        m_trackRenderers.resize(index + 1);
        m_basketRenderers.resize(index + 1);
    }
    // Made once per position and used again when the row is rebuilt, which is how position,
    // duration and buffering survive a RefreshRow.
    if (!m_trackRenderers[index]) {
        m_trackRenderers[index].reset(NewTrackRenderer());
        // A tick that finds no renderer for the playing track does not start the timer again. The
        // first build of that row therefore has to start it, for instance when the row is scrolled
        // into view during play.
        if (current) StartPlayTimer();
    }
    if (!m_basketRenderers[index]) m_basketRenderers[index].reset(NewBasketRenderer());
    // A paused track still counts as playing here, so its row keeps the bar; a preview does not.
    bool play = p->m_eType != E_PLAYER_TYPE_PREVIEW && current && p->GetPlayerState() != E_PLAYER_STATE_STOPPED;
    if (HasBasket(*record)) m_fetcher.RowShown(index);
    BasketRenderer* basket = HasBasket(*record) ? m_basketRenderers[index].get() : nullptr;
    return TrackRow::Create(itemWidth, *record, *m_trackRenderers[index], basket, itemWidth - 82, play, LocalArt());
}

bool TrackListForm::DeleteItem(int, ListItemBase* item, int) {
    // Frees the item made by CreateItem; the renderers stay in their vectors.
    delete item;
    return true;
}

void TrackListForm::RefreshRow(int index) {
    if (m_pList) m_pList->RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

void TrackListForm::RefreshList() {
    if (!m_pList) return;
    // Renderers belong to positions, not tracks. Once the play list has changed, an old one would
    // show another track's progress or price, so all are dropped and CreateItem makes new ones.
    m_trackRenderers.clear();
    m_basketRenderers.clear();
    RemoveControl(*m_pList);
    m_pList = NewList();
    AddControl(*m_pList);
    m_pList->Draw();
    RequestTrackPrices();
}

void TrackListForm::RequestTrackPrices() {
    Playlist* list = GetPlaylist();
    if (!list) return;
    std::vector<TrackRowFetcher::Row> rows;
    for (int i = 0; i < list->GetCount(); ++i)
        if (MP3Info* record = list->GetAt(i); record && HasBasket(*record)) rows.push_back(i);
    // The record is looked up at the time of the call, not stored with the row. A play list that
    // has become shorter gives null: row 7 of a list now holding 5 entries has no record.
    m_fetcher.Start(rows, [this](TrackRowFetcher::Row row) {
        Playlist* now = GetPlaylist();
        return now && row < now->GetCount() ? now->GetAt(static_cast<int>(row)) : nullptr;
    });
}

void TrackListForm::ShowPrices(const std::vector<TrackRowFetcher::Row>& rows) {
    Playlist* list = GetPlaylist();
    for (TrackRowFetcher::Row row : rows) {
        const int index = static_cast<int>(row);
        MP3Info* record = list ? list->GetAt(index) : nullptr;
        BasketRenderer* basket = GetBasketRenderer(index);
        // Rows the list has not built yet have no renderer to update and are passed over.
        if (!record || !basket) continue;
        basket->SetPrice(record->m_strFormattedPrice);
        RefreshRow(index);
    }
    // The last answer makes the total whole, though it priced nothing.
    if (!rows.empty() || m_fetcher.Answered()) RequestRedraw();
}

void TrackListForm::OnRequestCompleted(RequestType type, RequestData* data) {
    Playlist* list = GetPlaylist();
    if (type == REQUEST_TYPE_ADD_TO_BASKET) {
        // Closed before the checks below, so the loading popup goes away even when the row is no
        // longer there.
        SimplePopup::ClosePopup();
        if (!m_pList || m_nPendingBasketItem < 0 || m_nPendingBasketItem >= m_pList->GetItemCount()) return;
        // A disabled button makes OnListViewItemStateChanged ignore further taps on this row's
        // basket.
        if (BasketRenderer* basket = GetBasketRenderer(m_nPendingBasketItem)) basket->SetEnable(false);
        RefreshRow(m_nPendingBasketItem);
        ShowNotification(Text(u"STR_ADDED_TO_BASKET"), -1, 2000);
    } else if (type == REQUEST_TYPE_IMAGE) {
        if (!data || !list) return;
        // One answer can serve several rows, such as tracks sharing a picture, so each row looks
        // up its own record and renderer.
        for (TrackRowFetcher::Row row : m_fetcher.PictureAnswered(*data)) {
            const int index = static_cast<int>(row);
            MP3Info* record = list->GetAt(index);
            TrackRenderer* renderer = GetTrackRenderer(index);
            Bitmap* image = record && ResManager::ms_this ? ResManager::ms_this->GetNetBitmap(record->ImageId()) : nullptr;
            if (!renderer || !image) continue;
            renderer->SetAlbumBitmap(image);
            RefreshRow(index);
        }
    } else if (type == REQUEST_TYPE_TRACK_PRICE) {
        if (data) ShowPrices(m_fetcher.PriceAnswered(*data));
    }
}

void TrackListForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    // A price not had leaves its row without one and the total of those
    // priced: no box for each album the catalogue does not know.
    if (type == REQUEST_TYPE_TRACK_PRICE) {
        if (data) ShowPrices(m_fetcher.PriceFailed(*data, error));
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    if (type == REQUEST_TYPE_ADD_TO_BASKET) SimplePopup::ClosePopup();
    // An add that may have been made is said so: the basket, read again, shows it.
    if (!TellBasketChangeInDoubt(type) && (type == REQUEST_TYPE_ADD_TO_BASKET || error == 1)) ShowNetworkError();
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

void TrackListForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    FormManager* forms = FormManager::ms_this;
    if (!forms) return;
    if (actionId == kPlayerAction) forms->SetCurrentForm(FORM_PLAYER, true, false);
    else if (actionId == kBasketAction) forms->SetCurrentForm(FORM_BASKET, true, false);
}

void TrackListForm::OnListViewItemStateChanged(ListView& list, int index, int elementId, ListItemStatus status) {
    if (status != LIST_ITEM_STATUS_SELECTED || index < 0 || index >= list.GetItemCount()) return;
    // A tap outside the basket element plays the row; PlayAt runs before the player screen is
    // opened.
    if (elementId != TrackRow::kBasketElement) {
        PlayAt(index);
        if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_PLAYER, true, false);
        return;
    }
    if (TrackRow::ShowBasketLimit()) return;
    Playlist* tracks = GetPlaylist();
    MP3Info* record = tracks ? tracks->GetAt(index) : nullptr;
    BasketRenderer* basket = GetBasketRenderer(index);
    if (!record || !basket || !basket->GetEnable()) return;
    SimplePopup::CreateAndShow(this, this, kLoadingPopupId, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
    // Kept for the answer: OnRequestCompleted takes the row to disable from here, not from the
    // request data. The popup shown above stays until the answer or the error closes it.
    m_nPendingBasketItem = index;
    if (RequestManager* r = RequestManager::ms_this)
        r->RequestAddToBasket(DataManager::ms_this ? DataManager::ms_this->GetBasketID() : String(),
                              record->m_strAlbumId, record->m_strTrackId, -1, -1, -1);
}

result TrackListForm::OnDraw() {
    // The canvas is owned by this method and is deleted on each way out.
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) return E_SUCCESS;
    if (!m_pList) {
        if (GetPlaylist()) TrackRow::DrawEmpty(*canvas);
        return E_SUCCESS;
    }
    String total = TotalLine();
    if (!total.IsEmpty()) TrackRow::DrawTotal(*canvas, total);
    return E_SUCCESS;
}

void TrackListForm::StartPlayTimer() { TrackRow::StartTimer(m_pPlayTimer, *this); }

void TrackListForm::StopPlayTimer() { TrackRow::StopTimer(m_pPlayTimer); }

// Visits every row showing the track, so a track listed twice is handled twice; rows without a
// renderer are left out.
void TrackListForm::ForEachRowOf(const MP3Info& track, const std::function<void(int, TrackRenderer&)>& act) {
    Playlist* list = GetPlaylist();
    for (int i = 0; list && i < list->GetCount(); ++i) {
        MP3Info* record = list->GetAt(i);
        TrackRenderer* r = record && Shows(*record, track) ? GetTrackRenderer(i) : nullptr;
        if (r) act(i, *r);
    }
}

// One tick of the progress display. It moves the first built row of the playing track and starts
// the timer for another 500 ms; each other way out leaves it unstarted, so ticking ends by itself
// on pause, stop or a missing row. CreateItem and OnPlayerStateChanged set it going again.
void TrackListForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!m_pList || !p || !TrackRow::IsUnderWay(*p)) return;
    MP3Info* now = p->GetNowMP3Info();
    Playlist* list = GetPlaylist();
    if (!now || !list) return;
    for (int i = 0; i < list->GetCount(); ++i) {
        MP3Info* record = list->GetAt(i);
        TrackRenderer* r = record && Shows(*record, *now) ? GetTrackRenderer(i) : nullptr;
        if (!r) continue;
        long position = p->GetPosition(), duration = p->GetDuration();
        // At the end of the track the row keeps its last values and ticking ends;
        // OnPlayerEndOfClip is what fills the bar.
        if (position >= duration) return;
        r->SetBuffering(p->m_nPreviewDownloadPercent);
        r->SetPosition(static_cast<int>(position));
        r->SetDuration(static_cast<int>(duration));
        RefreshRow(i);
        timer.Start(500);
        return;
    }
}

void TrackListForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info* track, MusicPlayerState state) {
    TrackRow::UpdatePlayerButton(m_pHeader, state, kPlayerAction);
    // The header button above follows each state, even without a track or list. A derived screen
    // can then take over the row handling by returning true from OnStateOfKind.
    if (!track || !m_pList || OnStateOfKind(*track, state)) return;
    ForEachRowOf(*track, [&](int i, TrackRenderer& r) {
        if (state == E_PLAYER_STATE_PLAYING) StartPlayTimer();
        else if (state == E_PLAYER_STATE_PAUSED) StopPlayTimer();
        else if (state == E_PLAYER_STATE_STOPPED) {
            // A buffering of 0 makes BarWidths give -1 for both bars, so neither is drawn; with a
            // pause the values stay.
            r.SetBuffering(0);
            r.SetPosition(0);
            RefreshRow(i);
        }
    });
}

void TrackListForm::OnPlayerEndOfClip(MusicPlayerType, const MP3Info* track) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p || !track || !m_pList || p->m_eType != E_PLAYER_TYPE_BASIC) return;
    bool done = false;
    ForEachRowOf(*track, [&](int i, TrackRenderer& r) {
        // ForEachRowOf cannot be left early, so the flag limits the update to the first row found.
        if (done) return;
        done = true;
        r.SetBuffering(p->m_nPreviewDownloadPercent);
        // Position equal to duration gives a progress bar of full width: 180000 of 180000 on a 284
        // wide bar is 284. BarWidths draws it only with a buffering above 99.
        r.SetPosition(static_cast<int>(p->GetDuration()));
        r.SetDuration(static_cast<int>(p->GetDuration()));
        RefreshRow(i);
    });
}
