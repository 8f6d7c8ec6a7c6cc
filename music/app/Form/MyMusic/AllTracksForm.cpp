#include "Form/MyMusic/AllTracksForm.h"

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

}  // namespace

AllTracksForm::~AllTracksForm() { StopPlayTimer(); }

bool AllTracksForm::Construct() {
    if (Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS) return true;
    LOG(LOG_TYPE_DEBUG, "Construct() failed");
    return false;
}

MP3Info* AllTracksForm::RecordAt(int group, int item) const {
    MusicPlayer* p = MusicPlayer::ms_this;
    IndexedMp3Info* entry = p ? p->GetAllTrackMap()->GetAt(group, item) : nullptr;
    return entry ? p->GetMyAlbumMP3Info(entry->m_nMyAlbumIndex, entry->m_nTrackIndex) : nullptr;
}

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
        m_pList->Construct(Rectangle(0, 0, 480, FitHeight(0, 582) - TrackRow::kTotalBandHeight),
                           GROUPED_LIST_VIEW_STYLE_INDEXED, true, true);
        m_pList->SetName(String(u"IDC_TRACK_LIST"));
        m_pList->SetItemProvider(*this);
        String index;
        for (int g = 0; g < map->GetGroupCount(); ++g) {
            index.Append(FirstLetter(map->GetGroupName(g)));
        }
        m_pList->SetFastScrollIndex(index, false);
        m_pList->AddFastScrollListener(*this);
        m_pList->AddGroupedListViewItemEventListener(*this);
        StartPlayTimer();
        AddControl(*m_pList);
        RequestAllTracksImage();
        RequestAllTracksPrice();
    }
    ShowPendingTooltip();
    return E_SUCCESS;
}

result AllTracksForm::OnTerminating() {
    TrackRow::Unregister(*this, *this);
    m_trackRenderers.clear();
    m_basketRenderers.clear();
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

AllTracksRenderer* AllTracksForm::FindRenderer(int group, int item, AllTracksBasketRenderer** basket) const {
    for (size_t i = 0; i < m_trackRenderers.size(); ++i) {
        AllTracksRenderer* r = m_trackRenderers[i].get();
        if (r->GetGroupIndex() != group || r->GetItemIndex() != item) continue;
        if (basket) *basket = m_basketRenderers[i].get();
        return r;
    }
    return nullptr;
}

ListItemBase* AllTracksForm::CreateItem(int group, int item, int itemWidth) {
    MusicPlayer* p = MusicPlayer::ms_this;
    MP3Info* record = m_pList ? RecordAt(group, item) : nullptr;
    if (!record) return nullptr;
    MP3Info* now = p->GetNowMP3Info();
    bool current = now && TrackRow::SameTrack(*record, *now);
    AllTracksBasketRenderer* basket = nullptr;
    AllTracksRenderer* renderer = FindRenderer(group, item, &basket);
    if (!renderer) {
        m_trackRenderers.push_back(std::make_unique<AllTracksRenderer>());
        m_basketRenderers.push_back(std::make_unique<AllTracksBasketRenderer>());
        renderer = m_trackRenderers.back().get();
        basket = m_basketRenderers.back().get();
        renderer->SetGroupIndex(group);
        renderer->SetItemIndex(item);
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

void AllTracksForm::RequestAllTracksImage() {
    MusicPlayer* p = MusicPlayer::ms_this;
    RequestManager* r = RequestManager::ms_this;
    if (!p || !r || !ResManager::ms_this) return;
    AllTracksMap* map = p->GetAllTrackMap();
    for (int g = 0; g < map->GetGroupCount(); ++g)
        for (int i = 0; i < map->GetCount(g); ++i)
            if (MP3Info* record = RecordAt(g, i); record && !ResManager::ms_this->GetNetBitmap(record->m_strImageId))
                r->RequestImage(static_cast<ImageType>(10), record->m_strTrackId, record->m_strImageUrl, -1, false,
                                false, g, i, false);
}

void AllTracksForm::RequestAllTracksPrice() {
    MusicPlayer* p = MusicPlayer::ms_this;
    RequestManager* r = RequestManager::ms_this;
    if (!p || !r) return;
    AllTracksMap* map = p->GetAllTrackMap();
    for (int g = 0; g < map->GetGroupCount(); ++g)
        for (int i = 0; i < map->GetCount(g); ++i)
            if (MP3Info* record = RecordAt(g, i); record && record->m_strFormattedPrice.IsEmpty())
                r->RequestTrackPrice(record->m_strAlbumId, record->m_strTrackId, -1, 1, g, i);
}

void AllTracksForm::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type == REQUEST_TYPE_ADD_TO_BASKET) {
        SimplePopup::ClosePopup();
        if (!m_pList) return;
        AllTracksBasketRenderer* basket = nullptr;
        if (FindRenderer(m_nPendingBasketGroup, m_nPendingBasketItem, &basket)) {
            basket->SetEnable(false);
            RefreshRow(m_nPendingBasketGroup, m_nPendingBasketItem);
        }
        ShowNotification(Text(u"STR_ADDED_TO_BASKET"), -1, 2000);
    } else if (type == REQUEST_TYPE_IMAGE) {
        if (!data || data->imageType != static_cast<ImageType>(10)) return;
        AllTracksRenderer* renderer = FindRenderer(data->param1, data->param2);
        MP3Info* record = RecordAt(data->param1, data->param2);
        Bitmap* image = record && ResManager::ms_this ? ResManager::ms_this->GetNetBitmap(record->m_strImageId) : nullptr;
        if (!renderer || !image) return;
        renderer->SetAlbumBitmap(image);
        RefreshRow(data->param1, data->param2);
    } else if (type == REQUEST_TYPE_TRACK_PRICE) {
        if (!data) return;
        if (MP3Info* record = RecordAt(data->param1, data->param2)) {
            record->m_fPrice = data->price;
            record->m_strPriceUnit = data->key3;
            record->m_strFormattedPrice = data->priceText;
            AllTracksBasketRenderer* basket = nullptr;
            if (FindRenderer(data->param1, data->param2, &basket)) {
                basket->SetPrice(record->m_strFormattedPrice);
                RefreshRow(data->param1, data->param2);
            }
        }
        RequestRedraw();
    }
}

void AllTracksForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (type == REQUEST_TYPE_ADD_TO_BASKET) SimplePopup::ClosePopup();
    if (type == REQUEST_TYPE_ADD_TO_BASKET || error == 1) ShowNetworkError();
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
    return TrackRow::TotalLine(records);
}

result AllTracksForm::OnDraw() {
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) return E_SUCCESS;
    if (!m_pList) {
        TrackRow::DrawEmpty(*canvas);
        return E_SUCCESS;
    }
    TrackRow::DrawTotal(*canvas, TotalLine());
    return E_SUCCESS;
}

void AllTracksForm::StartPlayTimer() { TrackRow::StartTimer(m_pPlayTimer, *this); }

void AllTracksForm::StopPlayTimer() { TrackRow::StopTimer(m_pPlayTimer); }

void AllTracksForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!m_pList || !p || !TrackRow::IsUnderWay(*p)) return;
    MP3Info* now = p->GetNowMP3Info();
    if (!now) return;
    long position = p->GetPosition(), duration = p->GetDuration();
    bool found = false;
    AllTracksMap* map = p->GetAllTrackMap();
    for (int g = 0; g < map->GetGroupCount(); ++g)   // the first row of each group that shows the track
        for (int i = 0; i < map->GetCount(g); ++i) {
            MP3Info* record = RecordAt(g, i);
            AllTracksRenderer* r = record && TrackRow::SameTrack(*record, *now) ? FindRenderer(g, i) : nullptr;
            if (!r) continue;
            found = true;
            if (position < duration) {
                r->SetBuffering(p->m_nPreviewDownloadPercent);
                r->SetPosition(static_cast<int>(position));
                r->SetDuration(static_cast<int>(duration));
                RefreshRow(g, i);
            }
            break;
        }
    if (found && position < duration) timer.Start(500);
}

void AllTracksForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info* track, MusicPlayerState state) {
    TrackRow::UpdatePlayerButton(m_pHeader, state, kPlayerAction);
    if (!track || !m_pList || !MusicPlayer::ms_this) return;
    AllTracksMap* map = MusicPlayer::ms_this->GetAllTrackMap();
    for (int g = 0; g < map->GetGroupCount(); ++g)
        for (int i = 0; i < map->GetCount(g); ++i) {
            MP3Info* record = RecordAt(g, i);
            AllTracksRenderer* r = record && TrackRow::SameTrack(*record, *track) ? FindRenderer(g, i) : nullptr;
            if (!r) continue;
            if (state == E_PLAYER_STATE_PLAYING) StartPlayTimer();
            else if (state == E_PLAYER_STATE_PAUSED) StopPlayTimer();
            else if (state == E_PLAYER_STATE_STOPPED) {
                r->SetBuffering(0);
                r->SetPosition(0);
                RefreshRow(g, i);
            }
        }
}

void AllTracksForm::OnPlayerEndOfClip(MusicPlayerType, const MP3Info* track) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p || !track || !m_pList || p->m_eType != E_PLAYER_TYPE_BASIC) return;
    AllTracksMap* map = p->GetAllTrackMap();
    for (int g = 0; g < map->GetGroupCount(); ++g)
        for (int i = 0; i < map->GetCount(g); ++i) {
            MP3Info* record = RecordAt(g, i);
            AllTracksRenderer* r = record && TrackRow::SameTrack(*record, *track) ? FindRenderer(g, i) : nullptr;
            if (!r) continue;
            r->SetBuffering(p->m_nPreviewDownloadPercent);
            r->SetPosition(static_cast<int>(p->GetDuration()));
            r->SetDuration(static_cast<int>(p->GetDuration()));
            RefreshRow(g, i);
            return;
        }
}
