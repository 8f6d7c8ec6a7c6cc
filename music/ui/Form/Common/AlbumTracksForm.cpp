#include "Form/Common/AlbumTracksForm.h"

#include <algorithm>

#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/TrackRow.h"
#include "Form/MyPage/BasketPurchase.h"
#include "Form/MyPage/ReleaseDate.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/StringTable.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

Bitmap* Picture(const char16_t* key) { return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr; }

Bitmap* NetPicture(const String& id) {
    return ResManager::ms_this && !id.IsEmpty() ? ResManager::ms_this->GetNetBitmap(id) : nullptr;
}

DataManager* Data() { return DataManager::ms_this; }
MusicPlayer* Player() { return MusicPlayer::ms_this; }

bool IsPreview(const MusicPlayer* p) { return p && p->m_eType == E_PLAYER_TYPE_PREVIEW; }

}  // namespace

AlbumTracksForm::~AlbumTracksForm() { StopPlayTimer(); }

bool AlbumTracksForm::Construct() {
    Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    return true;
}

Album* AlbumTracksForm::CurrentAlbum() const { return Data() ? Data()->GetAlbum(m_strAlbumId) : nullptr; }

// The tracks the data manager holds count only when they are this album's.
int AlbumTracksForm::TrackCount() const {
    DataManager* d = Data();
    if (!d || d->GetTrackCountUnderAlbum() < 1) return 0;
    Track* first = d->GetTrackUnderAlbum(0);
    if (first && !first->m_strReleaseID.IsEmpty() && first->m_strReleaseID != m_strAlbumId) return 0;
    return d->GetTrackCountUnderAlbum();
}

Track* AlbumTracksForm::TrackAt(int i) const { return i >= 0 && i < TrackCount() ? Data()->GetTrackUnderAlbum(i) : nullptr; }

int AlbumTracksForm::TrackIndexOf(const MP3Info* entry) const {
    for (int i = 0; entry && i < TrackCount(); ++i)
        if (Track* t = TrackAt(i); t && t->m_strID == entry->m_strTrackId) return i;
    return -1;
}

// ---- Setting up -----------------------------------------------------------------------

bool AlbumTracksForm::SetUpHeader() {
    m_pHeader = GetHeader();
    if (!Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") || !m_pHeader) return false;
    MusicPlayer* p = Player();
    if (p && p->m_eType == E_PLAYER_TYPE_BASIC && p->GetPlayerState() != E_PLAYER_STATE_STOPPED) SetPlayerButton();
    m_pHeader->SetStyle(HEADER_STYLE_TITLE);
    m_pHeader->AddActionEventListener(*this);
    return true;
}

void AlbumTracksForm::SetPlayerButton() {
    Bitmap* icon = Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL");
    if (!m_pHeader || !icon) return;
    ButtonItem left;
    left.Construct(BUTTON_ITEM_STYLE_ICON, kPlayerAction);
    left.SetIcon(BUTTON_ITEM_STATUS_NORMAL, icon);
    m_pHeader->SetButton(BUTTON_POSITION_LEFT, left);
}

void AlbumTracksForm::AddList(const char16_t* name) {
    m_pListView = new GroupedListView();
    // 582 pixels tall where the client area has them; no taller than this host's.
    m_pListView->Construct(Rectangle(0, 0, 480, std::min(582, GetClientAreaBounds().height)),
                           GROUPED_LIST_VIEW_STYLE_INDEXED, true, false);
    m_pListView->SetName(String(name));
    m_pListView->SetItemProvider(*this);
    m_pListView->AddGroupedListViewItemEventListener(*this);
    AddControl(*m_pListView);
}

void AlbumTracksForm::RequestAlbumPicture(const Album& album) {
    if (!NetPicture(album.m_strSmallBitmapID) && RequestManager::ms_this)
        RequestManager::ms_this->RequestImage(static_cast<ImageType>(1), album.m_strID, album.m_strSmallImageUrl, -1,
                                              false, false, -1, -1, false);
}

result AlbumTracksForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    if (Player()) Player()->RemoveMusicPlayerEventListener(*this);
    m_pAlbumRenderer.reset();
    m_pAlbumPlayRenderer.reset();
    m_trackRenderers.clear();
    m_playRenderers.clear();
    m_basketRenderers.clear();
    StopPlayTimer();
    if (Player()) Player()->StopPreview();
    return BaseForm::OnTerminating();
}

// ---- Rows -----------------------------------------------------------------------------

CustomItem* AlbumTracksForm::NewHeaderRow(Album& album, int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 193), LIST_ANNEX_STYLE_NORMAL);
    Bitmap* picture = NetPicture(album.m_strSmallBitmapID);
    if (!picture) picture = Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
    if (!m_pAlbumRenderer) {
        m_pAlbumRenderer = std::make_unique<BasketAlbumDetailRenderer>();
        m_pAlbumRenderer->SetArtist(album.m_strArtistName);
        ReleaseDate date;
        if (ReleaseDate::FromColumns(album.m_strReleaseDate, date) && StringTable::ms_this)
            m_pAlbumRenderer->SetDate(StringTable::ms_this->GetDateFormatText(date.year, date.month, date.day));
    }
    m_pAlbumRenderer->SetPrice(album.m_strFormattedPrice);
    m_pAlbumRenderer->SetLabel(album.m_strLabelName);
    m_bFeatured = Data()->IsFeaturedAlbum(m_strAlbumId);
    MusicPlayer* p = Player();
    if (!m_pAlbumPlayRenderer) {
        m_pAlbumPlayRenderer = std::make_unique<BasketAlbumPlayRenderer>();
    } else if (!m_bAlbumPlayMode) {
        m_pAlbumPlayRenderer->SetState(PlayStateRenderer::IDLE);
    } else if (IsPreview(p)) {
        MusicPlayerState s = p->GetPlayerState();
        m_pAlbumPlayRenderer->SetState(s == E_PLAYER_STATE_STOPPED || s == E_PLAYER_STATE_PAUSED
                                           ? static_cast<std::uint8_t>(s)
                                           : PlayStateRenderer::PLAYING);
    }
    if (picture) item->AddElement(Rectangle(8, 6, 96, 96), kPictureElement, *picture, picture, picture);
    item->AddElement(Rectangle(0, 0, itemWidth, 193), kAlbumRendererElement, *m_pAlbumRenderer);
    item->AddElement(Rectangle(28, 26, 56, 56), kAlbumPlayElement, *m_pAlbumPlayRenderer);
    for (int id : {kAlbumRendererElement, kPictureElement, kAlbumPlayElement}) item->SetElementSelectionEnabled(id, true);
    return item;
}

bool AlbumTracksForm::TrackBasketEnabled(const Track& track) const {
    return !Data()->IsTrackInBasket(track.m_strID) && track.m_strFormattedPrice != String(u"N/A") && track.m_fPrice != 0;
}

Color AlbumTracksForm::TitleColour(const Track&) const { return SYSTEM_COLOR_LIST_ITEM_TEXT; }

CustomItem* AlbumTracksForm::TrackRow(int index, int itemWidth) {
    Track* track = TrackAt(index);
    if (!track) return nullptr;
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    // Each row keeps the renderers at its own position, whatever order rows come in.
    bool created = false;
    while (!HasTrio(index)) {
        m_trackRenderers.push_back(std::make_unique<BasketAlbumDetailTrackRenderer>());
        m_playRenderers.push_back(std::make_unique<BasketAlbumDetailTrackPlayRenderer>());
        m_basketRenderers.push_back(std::make_unique<BasketAlbumDetailTrackBasketRenderer>());
        m_basketRenderers.back()->SetEnable(false);
        created = true;
    }
    BasketAlbumDetailTrackRenderer& bar = *m_trackRenderers[index];
    BasketAlbumDetailTrackPlayRenderer& play = *m_playRenderers[index];
    BasketAlbumDetailTrackBasketRenderer& basket = *m_basketRenderers[index];
    if (!track->m_strFormattedPrice.IsEmpty()) basket.SetPrice(track->m_strFormattedPrice);

    MusicPlayer* p = Player();
    MP3Info* now = p ? p->GetNowMP3Info() : nullptr;
    bool same = now && now->m_strTrackId == track->m_strID;
    bool plays = false;
    if (same && IsPreview(p) && p->GetPlayerState() != E_PLAYER_STATE_STOPPED) {
        plays = true;
        bool paused = p->GetPlayerState() == E_PLAYER_STATE_PAUSED;
        play.SetState(paused ? PlayStateRenderer::PAUSED : PlayStateRenderer::PLAYING);
        if (created) {
            bar.SetBuffering(p->m_nPreviewDownloadPercent);
            bar.SetPosition(static_cast<int>(p->GetPosition()));
            bar.SetDuration(static_cast<int>(p->GetDuration()));
            if (!paused) StartPlayTimer();
        }
    } else if (!(same && p && p->m_eType == E_PLAYER_TYPE_BASIC)) {
        ResetTrack(index);
        play.SetState(PlayStateRenderer::IDLE);
    }
    bar.SetPlay(plays);
    basket.SetEnable(TrackBasketEnabled(*track));

    const Color text = TitleColour(*track);
    item->AddElement(Rectangle(0, 0, itemWidth, 100), kTrackElement, bar);
    item->AddElement(Rectangle(12, 35, 29, 29), kTrackPlayElement, play);
    item->AddElement(Rectangle(itemWidth - 82, 0, 82, 100), kTrackBasketElement, basket);
    item->AddElement(Rectangle(51, 0, 347, 100), kTitleElement, track->m_strTitle, 38, text, text, text, !plays);
    item->SetElementSelectionEnabled(kTrackPlayElement, true);
    item->SetElementSelectionEnabled(kTrackBasketElement, true);
    return item;
}

bool AlbumTracksForm::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

bool AlbumTracksForm::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

void AlbumTracksForm::RefreshHeader() {
    if (m_pListView) m_pListView->RefreshList(0, 0, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

void AlbumTracksForm::RefreshTrack(int index) {
    if (m_pListView && index >= 0 && index < TrackCount()) m_pListView->RefreshList(1, index, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

void AlbumTracksForm::RefreshTracks() {
    for (int i = 0; i < TrackCount(); ++i) RefreshTrack(i);
}

void AlbumTracksForm::ResetTrack(int index) {
    if (!HasTrio(index)) return;
    m_trackRenderers[index]->SetBuffering(0);
    m_trackRenderers[index]->SetPosition(0);
    m_trackRenderers[index]->SetDuration(0);
}

// ---- Taps -----------------------------------------------------------------------------

void AlbumTracksForm::PlayAlbum() {
    MusicPlayer* p = Player();
    if (!m_pAlbumPlayRenderer || !p) return;
    m_bAlbumPlayMode = true;
    switch (m_pAlbumPlayRenderer->GetState()) {
    case PlayStateRenderer::IDLE:
        p->RemoveAllPreviewPlaylist();
        for (int i = 0; i < TrackCount(); ++i)
            if (Track* t = TrackAt(i)) p->AddStreamingMp3InfoToPreviewPlaylist(BasketPurchase::PreviewInfo(*t), -1);
        p->PlayPreview();
        StartPlayTimer();
        break;
    case PlayStateRenderer::PLAYING:
        if (IsPreview(p) && p->GetPlayerState() == E_PLAYER_STATE_PLAYING) {
            p->Pause();
            StopPlayTimer();
        }
        break;
    case PlayStateRenderer::PAUSED:
        p->Play();
        StartPlayTimer();
        break;
    default: break;
    }
    RefreshTracks();
    RefreshHeader();
}

void AlbumTracksForm::PlayTrack(int index) {
    MusicPlayer* p = Player();
    Track* track = TrackAt(index);
    if (!p || !track || !HasTrio(index)) return;
    m_bAlbumPlayMode = false;
    bool albumShown = m_pAlbumPlayRenderer && m_pAlbumPlayRenderer->GetState() != PlayStateRenderer::IDLE;
    switch (m_playRenderers[index]->GetState()) {
    case PlayStateRenderer::IDLE:
        p->RemoveAllPreviewPlaylist();
        p->AddStreamingMp3InfoToPreviewPlaylist(BasketPurchase::PreviewInfo(*track), -1);
        p->PlayPreview();
        RefreshHeader();
        RefreshTracks();
        StartPlayTimer();
        break;
    case PlayStateRenderer::PLAYING:
        if (!IsPreview(p) || p->GetPlayerState() != E_PLAYER_STATE_PLAYING) break;
        p->Pause();
        StopPlayTimer();
        if (albumShown) RefreshHeader();
        RefreshTrack(index);
        break;
    case PlayStateRenderer::PAUSED:
        p->Play();
        StartPlayTimer();
        if (albumShown) RefreshHeader();
        RefreshTrack(index);
        break;
    default: break;
    }
    RequestRedraw();
}

void AlbumTracksForm::AddTrackToBasket(int index) {
    DataManager* d = Data();
    Track* track = TrackAt(index);
    if (!d || !track) return;
    if (d->GetBasketItemCount() >= kBasketLimit) {
        String text;
        text.Format(256, Text(u"STR_MAXIMUM_NUMBER_OF_TRACKS").GetPointer(), kBasketLimit);
        FormText::ShowMessage(text);
    } else if (HasTrio(index) && m_basketRenderers[index]->GetEnable() && RequestManager::ms_this) {
        BasketPurchase::ShowLoading(*this, *this);
        RequestManager::ms_this->RequestAddToBasket(d->GetBasketID(), track->m_strReleaseID, track->m_strID, index, -1,
                                                    -1);
    }
    RequestRedraw();
}

void AlbumTracksForm::OpenArtist() {
    Album* album = CurrentAlbum();
    DataManager* d = Data();
    if (!album || !FormManager::ms_this) return;
    if (d->GetCurrentArtistID() != album->m_strArtistID) {
        d->RemoveAllArtistAlbum();
        d->RemoveAllArtistTopTrack();
    }
    d->SetCurrentArtistID(album->m_strArtistID);
    d->SetCurrentArtistName(album->m_strArtistName);
    FormManager::ms_this->SetCurrentForm(FORM_ARTIST_DETAIL, true, false);
}

// ---- Player -----------------------------------------------------------------------------

void AlbumTracksForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) {
    if (!m_pHeader) return;
    if (type == E_PLAYER_TYPE_BASIC) {
        if (state == E_PLAYER_STATE_STOPPED) {
            m_pHeader->RemoveButtonAt(BUTTON_POSITION_LEFT);
            m_pHeader->RequestRedraw();
        } else if (state == E_PLAYER_STATE_PLAYING && !m_pHeader->IsButtonSet(BUTTON_POSITION_LEFT)) {
            SetPlayerButton();
            m_pHeader->RequestRedraw();
        }
        return;
    }
    if (!entry) return;
    if (TrackIndexOf(entry) >= 0 && (state == E_PLAYER_STATE_PLAYING || state == E_PLAYER_STATE_PAUSED)) {
        if (state == E_PLAYER_STATE_PLAYING) StartPlayTimer();
        else StopPlayTimer();
        if (m_bAlbumPlayMode) RefreshHeader();
    }
    RefreshTracks();
}

void AlbumTracksForm::OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* entry, int percent, long,
                                                      long) {
    int i = TrackIndexOf(entry);
    if (type != E_PLAYER_TYPE_PREVIEW || !HasTrio(i)) return;
    m_trackRenderers[i]->SetBuffering(percent);
    RefreshTrack(i);
}

void AlbumTracksForm::OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* entry) {
    int i = TrackIndexOf(entry);
    if (type != E_PLAYER_TYPE_PREVIEW || !HasTrio(i) || !Player()) return;
    m_trackRenderers[i]->SetDuration(static_cast<int>(Player()->GetDuration()));
    m_trackRenderers[i]->SetBuffering(100);
    RefreshTrack(i);
}

void AlbumTracksForm::OnPlayerEndOfClip(MusicPlayerType, const MP3Info* entry) {
    int i = TrackIndexOf(entry);
    if (HasTrio(i) && Player()) {
        int duration = static_cast<int>(Player()->GetDuration());
        m_trackRenderers[i]->SetBuffering(Player()->m_nPreviewDownloadPercent);
        m_trackRenderers[i]->SetPosition(duration);
        m_trackRenderers[i]->SetDuration(duration);
        RefreshTrack(i);
    }
    RefreshHeader();
    StartPlayTimer();
}

void AlbumTracksForm::OnPlayerEndOfPlaylist(MusicPlayerType type, PlaylistType playlistType) {
    if (type != E_PLAYER_TYPE_PREVIEW || playlistType != E_PLAYLIST_NONE) return;
    m_bAlbumPlayMode = false;
    RefreshHeader();
}

void AlbumTracksForm::OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info* entry, unsigned long result) {
    String message = BasketPurchase::PlayerErrorText(result);
    StopPlayTimer();
    int i = TrackIndexOf(entry);
    if (i < 0) return;
    BasketPurchase::ShowTimedMessage(message);
    MusicPlayer* p = Player();
    if (p && p->GetMaxIndexNum() != 1) {
        StartPlayTimer();
        if (!p->PlayNextMusic()) StopPlayTimer();
    }
    ResetTrack(i);
    RefreshTrack(i);
    RefreshHeader();
}

void AlbumTracksForm::StartPlayTimer() { TrackRow::StartTimer(m_pPlayTimer, *this); }

void AlbumTracksForm::StopPlayTimer() { TrackRow::StopTimer(m_pPlayTimer); }

void AlbumTracksForm::TickPlayTimer(Qel::Base::Runtime::Timer& timer, bool wholeFetch) {
    MusicPlayer* p = Player();
    if (!IsPreview(p)) return;
    MusicPlayerState s = p->GetPlayerState();
    if (s != E_PLAYER_STATE_PLAYING && s != E_PLAYER_STATE_URL_REQUESTING && s != E_PLAYER_STATE_DOWNLOADING) return;
    int i = TrackIndexOf(p->GetNowMP3Info());
    if (!HasTrio(i)) return;
    long position = p->GetPosition(), duration = p->GetDuration();
    if (position >= duration || (wholeFetch && p->m_nPreviewDownloadPercent != 100)) return;
    m_trackRenderers[i]->SetBuffering(wholeFetch ? 100 : p->m_nPreviewDownloadPercent);
    m_trackRenderers[i]->SetPosition(static_cast<int>(position));
    m_trackRenderers[i]->SetDuration(static_cast<int>(duration));
    RefreshTrack(i);
    timer.Start(kPlayTickMs);
}
