/*
 * Shows the player's all-tracks map as a grouped, indexed list whose rows carry a price and a
 * basket button, with a total line drawn under it. A row's renderers are made when the list first
 * builds the row, are kept in m_renderers by row key and belong to the form. Prices and pictures
 * come through m_fetcher, which works from a plan that outlives the form; price answers update the
 * built rows and mark the total stale. Player events and a timer that restarts itself move the
 * progress of rows showing the current track.
 */
#include "Form/MyMusic/AllTracksForm.h"

#include <cstdint>

#include "Control/SimplePopup.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/Base/Float.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/MessageBox.h"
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

#define LOG(type, ...) SONARA_LOG((type), "AllTracksForm", __VA_ARGS__)

namespace {

String Text(const char16_t* key) {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}


void Switch(FormType form) {
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(form, true, false);
}

String FirstLetter(const String& name) {
    String letter;
    if (!name.IsEmpty()) name.SubString(0, 1, letter);
    return letter;
}

// The map entry gives a play-list index and a track index, with which the player finds the record,
// so the lookup takes two steps. Null covers a missing player and a missing entry; callers skip
// such rows.
MP3Info* RecordOfEntry(int group, int item) {
    MusicPlayer* p = MusicPlayer::ms_this;
    IndexedMp3Info* entry = p ? p->GetAllTrackMap()->GetAt(group, item) : nullptr;
    return entry ? p->GetMyAlbumMP3Info(entry->m_nMyAlbumIndex, entry->m_nTrackIndex) : nullptr;
}

// Takes no form, because the plan it is handed to outlives the form that made it.
MP3Info* RecordOfRow(TrackRowFetcher::Row row) {
    return RecordOfEntry(TrackRowFetcher::GroupOf(row), TrackRowFetcher::ItemOf(row));
}

// What the openings of the screen need of the library lists (the albums to
// ask, the rows waiting for a price, the total's figures), kept from one
// opening to the next: made again only once the all-tracks map has changed
// since, or prices were kept for an album it has no rows waiting of, so
// that an opening over tens of thousands of entries walks none of them.
struct KeptPlan {
    TrackRowPlan plan;
    std::uint64_t map = 0;      // the map's revision it was made for
    std::uint64_t prices = 0;   // and the prices kept then
};

KeptPlan& Kept() {
    static KeptPlan kept;
    return kept;
}

std::uint64_t PricesKept() { return DataManager::ms_this ? DataManager::ms_this->GetTrackPriceRevision() : 0; }

}  // namespace

AllTracksForm::~AllTracksForm() { StopPlayTimer(); }

bool AllTracksForm::Construct() {
    if (Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS) return true;
    LOG(LOG_TYPE_DEBUG, "Construct() failed");
    return false;
}

MP3Info* AllTracksForm::RecordAt(int group, int item) const { return RecordOfEntry(group, item); }

// With no groups in the map there is no list: m_pList stays null, the footer gets no basket item,
// no prices are asked for and OnDraw paints the empty screen. Other methods test m_pList for this
// case.
result AllTracksForm::OnInitializing() {
    BaseForm::OnInitializing();
    MusicPlayer* p = MusicPlayer::ms_this;
    TrackRow::Register(*this, *this);
    if ((m_pHeader = GetHeader()) && !TrackRow::SetUpHeader(*m_pHeader, Text(u"STR_ALL_TRACKS"), *this, kPlayerAction, kBasketAction))
        return E_FAILURE;
    AllTracksMap* map = p ? p->GetAllTrackMap() : nullptr;
    bool any = map && map->GetGroupCount() > 0;
    if ((m_pFooter = GetFooter())) {
        m_pFooter->RemoveAllButtons();
        m_pFooter->RemoveAllItems();
        m_pFooter->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
        if (any) {
            FooterItem item;
            item.Construct(kAddToBasketAction);
            item.SetText(Text(u"STR_ADD_TO_BASKET_ABB"));
            m_pFooter->AddItem(item);
        }
        m_pFooter->AddActionEventListener(*this);
        m_pFooter->SetBackButton();
    }
    SetFormBackEventListener(this);
    if (any) {
        m_pList = new GroupedListView();
        // The list is kTotalBandHeight shorter than the space it could fill, leaving the band for
        // the total.
        m_pList->Construct(Rectangle(0, 0, 480, FitHeight(0, 582) - TrackRow::kTotalBandHeight),
                           GROUPED_LIST_VIEW_STYLE_INDEXED, true, true);
        m_pList->SetName(String(u"IDC_TRACK_LIST"));
        m_pList->SetItemProvider(*this);
        String index;
        for (int g = 0; g < map->GetGroupCount(); ++g) {
            // One letter per group in group order: groups named Alpha and Beta give the index AB.
            // A group with an empty name adds nothing.
            index.Append(FirstLetter(map->GetGroupName(g)));
        }
        m_pList->SetFastScrollIndex(index, false);
        m_pList->AddFastScrollListener(*this);
        m_pList->AddGroupedListViewItemEventListener(*this);
        StartPlayTimer();
        AddControl(*m_pList);
        RequestAllTracksPrice();
    }
    ShowPendingTooltip();
    return E_SUCCESS;
}

result AllTracksForm::OnTerminating() {
    // The form is unregistered and the fetcher stopped before the renderers are destroyed, since
    // the answers they bring write to those renderers.
    TrackRow::Unregister(*this, *this);
    m_fetcher.Stop();
    m_renderers.clear();
    StopPlayTimer();
    return BaseForm::OnTerminating();
}

int AllTracksForm::GetGroupCount() {
    return MusicPlayer::ms_this ? MusicPlayer::ms_this->GetAllTrackMap()->GetGroupCount() : 0;
}

int AllTracksForm::GetItemCount(int group) {
    return MusicPlayer::ms_this ? MusicPlayer::ms_this->GetAllTrackMap()->GetCount(group) : 0;
}

GroupItem* AllTracksForm::CreateGroupItem(int group, int itemWidth) {
    auto* item = new GroupItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, 32));
    item->SetElement(FirstLetter(MusicPlayer::ms_this ? MusicPlayer::ms_this->GetAllTrackMap()->GetGroupName(group)
                                                      : String()),
                     nullptr);
    return item;
}

bool AllTracksForm::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

// Null means the list has not built this row. The basket pointer is written only when the row is
// found, so callers set it to null beforehand and test the result first.
AllTracksRenderer* AllTracksForm::FindRenderer(int group, int item, AllTracksBasketRenderer** basket) const {
    auto at = m_renderers.find(TrackRowFetcher::GroupRow(group, item));
    if (at == m_renderers.end()) return nullptr;
    if (basket) *basket = at->second.basket.get();
    return at->second.track.get();
}

// The list may ask for the same row again, so renderers are looked up before being made: a rebuilt
// row gets the ones it had, and pointers to them stay good. Without a record there is no row.
ListItemBase* AllTracksForm::CreateItem(int group, int item, int itemWidth) {
    MusicPlayer* p = MusicPlayer::ms_this;
    MP3Info* record = m_pList ? RecordAt(group, item) : nullptr;
    if (!record) return nullptr;
    MP3Info* now = p->GetNowMP3Info();
    bool current = now && TrackRow::SameTrack(*record, *now);
    m_fetcher.RowShown(TrackRowFetcher::GroupRow(group, item));
    AllTracksBasketRenderer* basket = nullptr;
    AllTracksRenderer* renderer = FindRenderer(group, item, &basket);
    if (!renderer) {
        RowRenderers& made = m_renderers[TrackRowFetcher::GroupRow(group, item)];
        made.track = std::make_unique<AllTracksRenderer>();
        made.basket = std::make_unique<AllTracksBasketRenderer>();
        renderer = made.track.get();
        basket = made.basket.get();
        renderer->SetGroupIndex(group);
        renderer->SetItemIndex(item);
        // OnTimerExpired looks only at built rows and lets the timer lapse when none shows the
        // current track, so the timer is started again once such a row appears.
        if (current) StartPlayTimer();
    }
    bool play = p->m_eType != E_PLAYER_TYPE_PREVIEW && current && p->GetPlayerState() != E_PLAYER_STATE_STOPPED;
    return TrackRow::Create(itemWidth, *record, *renderer, basket, itemWidth - 112, play, false);
}

bool AllTracksForm::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

void AllTracksForm::RefreshRow(int group, int item) {
    if (m_pList) m_pList->RefreshList(group, item, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

// With map revision 7 and price revision 12 kept, finding 7 and 12 returns the plan as it is; 7
// and 15 asks which albums were priced since 12 and lets the plan take them; map revision 8, or
// albums the plan cannot take, leads to the full walk below. The result points to the kept plan
// itself, or is null without a player.
TrackRowPlan* AllTracksForm::CurrentPlan() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p) return nullptr;
    KeptPlan& kept = Kept();
    AllTracksMap* map = p->GetAllTrackMap();
    if (kept.map == map->GetRevision()) {
        if (kept.prices == PricesKept()) return &kept.plan;
        // Prices kept since for albums it holds price their rows.
        std::vector<std::u16string> albums;
        if (DataManager::ms_this && DataManager::ms_this->AlbumsPricedSince(kept.prices, albums) &&
            kept.plan.TakeAlbumsPriced(albums)) {
            kept.prices = PricesKept();
            return &kept.plan;
        }
    }
    // The rows and their records in list order, each entry asked of memory
    // a few rows ahead: the entries of a long list lie all over the heap.
    constexpr int kAhead = 8;
    std::vector<TrackRowFetcher::Row> rows;
    std::vector<MP3Info*> records;
    rows.reserve(static_cast<size_t>(map->GetCount()));
    records.reserve(rows.capacity());
    for (int g = 0; g < map->GetGroupCount(); ++g) {
        const int count = map->GetCount(g);
        for (int i = 0; i < count; ++i) {
            // The bound keeps the prefetch inside the group: of 20 entries, rows 0 to 11 fetch
            // entries 8 to 19 ahead of use.
            if (i + kAhead < count) __builtin_prefetch(&map->GetAt(g, i + kAhead)->m_nMyAlbumIndex);
            rows.push_back(TrackRowFetcher::GroupRow(g, i));
            IndexedMp3Info* entry = map->GetAt(g, i);
            // A missing entry is stored as null rather than left out, so rows and records keep the
            // same length and match by position.
            records.push_back(entry ? p->GetMyAlbumMP3Info(entry->m_nMyAlbumIndex, entry->m_nTrackIndex) : nullptr);
        }
    }
    kept.plan.Make(std::move(rows), std::move(records), RecordOfRow);
    kept.map = map->GetRevision();
    kept.prices = PricesKept();
    return &kept.plan;
}

void AllTracksForm::RequestAllTracksPrice() {
    if (TrackRowPlan* plan = CurrentPlan()) m_fetcher.Start(*plan);
}

// Takes the rows an answer has priced. The price is read from the track's record and put on the
// basket renderer; rows the list has not built have no renderer and are passed over.
void AllTracksForm::ShowPrices(const std::vector<TrackRowFetcher::Row>& rows) {
    for (TrackRowFetcher::Row row : rows) {
        const int g = TrackRowFetcher::GroupOf(row), i = TrackRowFetcher::ItemOf(row);
        AllTracksBasketRenderer* basket = nullptr;
        MP3Info* record = RecordAt(g, i);
        if (record && FindRenderer(g, i, &basket)) {
            basket->SetPrice(record->m_strFormattedPrice);
            RefreshRow(g, i);
        }
    }
    // The last answer makes the total whole, though it priced nothing.
    if (rows.empty() && !m_fetcher.Answered()) return;
    // Only marked here and worked out in OnDraw, so several answers between two redraws cost one
    // calculation.
    m_totalStale = true;
    RequestRedraw();
}

void AllTracksForm::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type == REQUEST_TYPE_ADD_TO_BASKET) {
        SimplePopup::ClosePopup();
        if (!m_pList) return;
        AllTracksBasketRenderer* basket = nullptr;
        // The row comes from the pending fields set when the button was tapped. Its button is
        // disabled so the same row cannot be added again, as OnGroupedListViewItemStateChanged
        // checks GetEnable.
        if (FindRenderer(m_nPendingBasketGroup, m_nPendingBasketItem, &basket)) {
            basket->SetEnable(false);
            RefreshRow(m_nPendingBasketGroup, m_nPendingBasketItem);
        }
        ShowNotification(Text(u"STR_ADDED_TO_BASKET"), -1, 2000);
    } else if (type == REQUEST_TYPE_IMAGE) {
        if (!data) return;
        // The fetcher returns a list because one picture may serve several rows, such as tracks of
        // one album. The picture itself is taken from ResManager by the record's image id.
        for (TrackRowFetcher::Row row : m_fetcher.PictureAnswered(*data)) {
            const int g = TrackRowFetcher::GroupOf(row), i = TrackRowFetcher::ItemOf(row);
            AllTracksRenderer* renderer = FindRenderer(g, i);
            MP3Info* record = RecordAt(g, i);
            Bitmap* image = record && ResManager::ms_this ? ResManager::ms_this->GetNetBitmap(record->ImageId()) : nullptr;
            if (!renderer || !image) continue;
            renderer->SetAlbumBitmap(image);
            RefreshRow(g, i);
        }
    } else if (type == REQUEST_TYPE_TRACK_PRICE) {
        if (data) ShowPrices(m_fetcher.PriceAnswered(*data));
    }
}

void AllTracksForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    // A price not had leaves its row without one and the total of those
    // priced: no box for each album the catalogue does not know.
    if (type == REQUEST_TYPE_TRACK_PRICE) {
        // A failure goes through ShowPrices as well, because it may be the last answer waited for
        // and the total must then be redrawn.
        if (data) ShowPrices(m_fetcher.PriceFailed(*data, error));
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    if (type == REQUEST_TYPE_ADD_TO_BASKET) SimplePopup::ClosePopup();
    // An add that may have been made is said so: the basket, read again, shows it.
    if (!TellBasketChangeInDoubt(type) && (type == REQUEST_TYPE_ADD_TO_BASKET || error == 1)) ShowNetworkError();
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

void AllTracksForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    switch (actionId) {
    case kPlayerAction: Switch(FORM_PLAYER); break;
    case kBasketAction: Switch(FORM_BASKET); break;
    case kAddToBasketAction: Switch(static_cast<FormType>(38)); break;
    default: break;
    }
}

// A tap outside the basket element plays the track from the all-tracks list and opens the player.
// A tap on it goes on to add the track, unless the basket limit applies, the record is missing or
// the button is already disabled.
void AllTracksForm::OnGroupedListViewItemStateChanged(GroupedListView& list, int group, int item, int elementId,
                                                      ListItemStatus status) {
    if (status != LIST_ITEM_STATUS_SELECTED || group < 0 || group >= list.GetGroupCount()) return;
    if (elementId != TrackRow::kBasketElement) {
        if (MusicPlayer::ms_this) MusicPlayer::ms_this->PlayAllTracks(group, item);
        Switch(FORM_PLAYER);
        return;
    }
    if (TrackRow::ShowBasketLimit()) return;
    AllTracksBasketRenderer* basket = nullptr;
    MP3Info* record = RecordAt(group, item);
    if (!record || !FindRenderer(group, item, &basket) || !basket->GetEnable()) return;
    SimplePopup::CreateAndShow(this, this, kLoadingPopupId, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
    m_nPendingBasketGroup = group;
    m_nPendingBasketItem = item;
    if (RequestManager* r = RequestManager::ms_this)
        r->RequestAddToBasket(DataManager::ms_this ? DataManager::ms_this->GetBasketID() : String(),
                              record->m_strAlbumId, record->m_strTrackId, -1, -1, -1);
}

void AllTracksForm::OnFastScrollIndexSelected(Qel::Ui::Control&, String& index) {
    MusicPlayer* p = MusicPlayer::ms_this;
    AllTracksMap* map = p ? p->GetAllTrackMap() : nullptr;
    for (int g = 0; m_pList && map && g < map->GetGroupCount(); ++g)
        if (map->GetGroupName(g).StartsWith(index, 0)) {
            m_pList->ScrollToItem(g, -1);
            break;
        }
    RequestRedraw();
}

String AllTracksForm::TotalLine() const {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!m_pList || !p) return String();
    AllTracksMap* map = p->GetAllTrackMap();
    std::vector<const MP3Info*> records;
    for (int g = 0; g < map->GetGroupCount(); ++g)
        for (int i = 0; i < map->GetCount(g); ++i)
            if (MP3Info* record = RecordAt(g, i)) records.push_back(record);
    return TrackRow::TotalLine(records, m_fetcher.Answered());
}

// The kept plan's figures, which its prices update as they come; a walk
// over the rows when the map changed under the screen.
String AllTracksForm::DrawnTotalLine() {
    MusicPlayer* p = MusicPlayer::ms_this;
    KeptPlan& kept = Kept();
    if (!m_pList || !p || kept.map != p->GetAllTrackMap()->GetRevision()) return TotalLine();
    return TrackRow::TotalLine(kept.plan.Sum(), m_fetcher.Answered());
}

result AllTracksForm::OnDraw() {
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) return E_SUCCESS;
    if (!m_pList) {
        TrackRow::DrawEmpty(*canvas);
        return E_SUCCESS;
    }
    if (m_totalStale) {   // only once prices came
        m_totalLine = DrawnTotalLine();
        m_totalStale = false;
    }
    TrackRow::DrawTotal(*canvas, m_totalLine);
    return E_SUCCESS;
}

void AllTracksForm::StartPlayTimer() { TrackRow::StartTimer(m_pPlayTimer, *this); }

void AllTracksForm::StopPlayTimer() { TrackRow::StopTimer(m_pPlayTimer); }

// The built rows in list order, group by group: the rows shown and those
// scrolled past, never the whole list.
void AllTracksForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!m_pList || !p || !TrackRow::IsUnderWay(*p)) return;
    MP3Info* now = p->GetNowMP3Info();
    if (!now) return;
    long position = p->GetPosition(), duration = p->GetDuration();
    bool found = false;
    int doneGroup = -1;   // the first row of each group that shows the track
    for (auto& [row, made] : m_renderers) {
        const int g = TrackRowFetcher::GroupOf(row), i = TrackRowFetcher::ItemOf(row);
        // Once a group has a match its other rows are skipped: with the track in rows 3 and 9 of a
        // group, both built, only row 3 moves. The same track in another group is still found.
        MP3Info* record = g == doneGroup ? nullptr : RecordAt(g, i);
        if (!record || !TrackRow::SameTrack(*record, *now)) continue;
        found = true;
        doneGroup = g;
        if (position < duration) {
            made.track->SetBuffering(p->m_nPreviewDownloadPercent);
            made.track->SetPosition(static_cast<int>(position));
            made.track->SetDuration(static_cast<int>(duration));
            RefreshRow(g, i);
        }
    }
    // Each expiry starts the next one. The chain ends when no built row shows the track or the
    // position reaches the duration; CreateItem and OnPlayerStateChanged start it again.
    if (found && position < duration) timer.Start(500);
}

// The header button is updated before the tests below, so it follows the player even on an empty
// screen or without a track. Unlike the timer, this treats every built row of the track, and a
// stop sets their progress back to zero.
void AllTracksForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info* track, MusicPlayerState state) {
    TrackRow::UpdatePlayerButton(m_pHeader, state, kPlayerAction);
    if (!track || !m_pList || !MusicPlayer::ms_this) return;
    for (auto& [row, made] : m_renderers) {
        const int g = TrackRowFetcher::GroupOf(row), i = TrackRowFetcher::ItemOf(row);
        MP3Info* record = RecordAt(g, i);
        if (!record || !TrackRow::SameTrack(*record, *track)) continue;
        if (state == E_PLAYER_STATE_PLAYING) StartPlayTimer();
        else if (state == E_PLAYER_STATE_PAUSED) StopPlayTimer();
        else if (state == E_PLAYER_STATE_STOPPED) {
            made.track->SetBuffering(0);
            made.track->SetPosition(0);
            RefreshRow(g, i);
        }
    }
}

// The timer no longer updates a row once the position reaches the duration, so the row is brought
// to its end here by giving position and duration the same value. This applies to the basic player
// type only.
void AllTracksForm::OnPlayerEndOfClip(MusicPlayerType, const MP3Info* track) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p || !track || !m_pList || p->m_eType != E_PLAYER_TYPE_BASIC) return;
    for (auto& [row, made] : m_renderers) {
        const int g = TrackRowFetcher::GroupOf(row), i = TrackRowFetcher::ItemOf(row);
        MP3Info* record = RecordAt(g, i);
        if (!record || !TrackRow::SameTrack(*record, *track)) continue;
        made.track->SetBuffering(p->m_nPreviewDownloadPercent);
        made.track->SetPosition(static_cast<int>(p->GetDuration()));
        made.track->SetDuration(static_cast<int>(p->GetDuration()));
        RefreshRow(g, i);
        return;
    }
}
