#include "Form/MyPage/BasketAlbumDetailForm.h"

#include <algorithm>

#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/TrackRow.h"
#include "Form/MyPage/BasketPurchase.h"
#include "Form/MyPage/ReleaseDate.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/FooterItem.h"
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

constexpr unsigned long kStyle = FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER;
const RequestType kRequests[] = {REQUEST_TYPE_IMAGE,       REQUEST_TYPE_ALBUM,
                                 REQUEST_TYPE_ADD_TO_BASKET, REQUEST_TYPE_TRACK_UNDER_ALBUM,
                                 REQUEST_TYPE_DELETE_BASKET_ITEM, REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST,
                                 REQUEST_TYPE_PURCHASE_BUY_NOW};
constexpr int kBasketLimit = 400;
// The row index of the removal that takes a bought album out of the basket.
constexpr int kBoughtRemoval = -2;

Bitmap* Picture(const char16_t* key) { return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr; }

Bitmap* NetPicture(const String& id) {
    return ResManager::ms_this && !id.IsEmpty() ? ResManager::ms_this->GetNetBitmap(id) : nullptr;
}

DataManager* Data() { return DataManager::ms_this; }
RequestManager* Requests() { return RequestManager::ms_this; }
MusicPlayer* Player() { return MusicPlayer::ms_this; }

bool IsPreview(const MusicPlayer* p) { return p && p->m_eType == E_PLAYER_TYPE_PREVIEW; }

// The record lacks what the header shows: it is fetched again.
bool Incomplete(const Album* a) {
    return !a || a->m_strFormattedPrice.IsEmpty() || a->m_fPrice == 0 || a->m_strLabelName.IsEmpty();
}

}  // namespace

BasketAlbumDetailForm::~BasketAlbumDetailForm() { StopPlayTimer(); }

bool BasketAlbumDetailForm::Construct() {
    Form::Construct(kStyle);
    return true;
}

HistoryFormData* BasketAlbumDetailForm::CreateFormData() const {
    auto* entry = new HistoryFormData();
    entry->m_strAlbumId = m_strAlbumId;
    return entry;
}

Album* BasketAlbumDetailForm::CurrentAlbum() const { return Data() ? Data()->GetAlbum(m_strAlbumId) : nullptr; }

// The tracks the data manager holds count only when they are this album's.
int BasketAlbumDetailForm::TrackCount() const {
    DataManager* d = Data();
    if (!d || d->GetTrackCountUnderAlbum() < 1) return 0;
    Track* first = d->GetTrackUnderAlbum(0);
    if (first && !first->m_strReleaseID.IsEmpty() && first->m_strReleaseID != m_strAlbumId) return 0;
    return d->GetTrackCountUnderAlbum();
}

Track* BasketAlbumDetailForm::TrackAt(int i) const {
    return i >= 0 && i < TrackCount() ? Data()->GetTrackUnderAlbum(i) : nullptr;
}

int BasketAlbumDetailForm::TrackIndexOf(const MP3Info* entry) const {
    for (int i = 0; entry && i < TrackCount(); ++i)
        if (Track* t = TrackAt(i); t && t->m_strID == entry->m_strTrackId) return i;
    return -1;
}

// ---- Setting up ---------------------------------------------------------------------

result BasketAlbumDetailForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager* r = Requests())
        for (RequestType t : kRequests) r->AddRequestEventListener(t, *this);
    if (Player()) Player()->AddMusicPlayerEventListener(*this);
    FormManager* forms = FormManager::ms_this;
    DataManager* d = Data();
    if (!d || !forms) return E_FAILURE;
    if (forms->m_bHistoryBack && forms->m_pHistoryData) d->SetCurrentAlbumID(forms->m_pHistoryData->m_strAlbumId);

    m_pHeader = GetHeader();
    if (!Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") || !m_pHeader) return E_FAILURE;
    MusicPlayer* p = Player();
    if (p && p->m_eType == E_PLAYER_TYPE_BASIC && p->GetPlayerState() != E_PLAYER_STATE_STOPPED) SetPlayerButton();
    m_pHeader->SetStyle(HEADER_STYLE_TITLE);
    m_pHeader->AddActionEventListener(*this);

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

    m_pListView = new GroupedListView();
    // 582 pixels tall where the client area has them; no taller than this host's.
    m_pListView->Construct(Rectangle(0, 0, 480, std::min(582, GetClientAreaBounds().height)),
                           GROUPED_LIST_VIEW_STYLE_INDEXED, true, false);
    m_pListView->SetName(String(u"IDC_BASKET_ALBUM_LIST"));
    m_pListView->SetItemProvider(*this);
    m_pListView->AddGroupedListViewItemEventListener(*this);
    AddControl(*m_pListView);

    m_strAlbumId = d->GetCurrentAlbumID();
    Album* album = CurrentAlbum();
    RequestManager* r = Requests();
    if (Incomplete(album)) {
        BasketPurchase::ShowLoading(*this, *this);
        if (r) r->RequestAlbum(m_strAlbumId, -1);
    } else {
        m_pHeader->SetTitleText(album->m_strTitle);
        if (!NetPicture(album->m_strSmallBitmapID) && r)
            r->RequestImage(static_cast<ImageType>(1), m_strAlbumId, album->m_strSmallImageUrl, -1, false, false, -1,
                            -1, false);
    }
    if (TrackCount() == 0) {
        // While the tracks load, buying and removing wait.
        for (int i = 0; i < m_pFooter->GetItemCount(); ++i) m_pFooter->SetItemEnabled(i, false);
        if (!SimplePopup::ms_pGlobalSimplePopup) BasketPurchase::ShowLoading(*this, *this);
        if (r) r->RequestTrackUnderAlbum(m_strAlbumId, 1, -1);
    }
    ShowPendingTooltip();
    return E_SUCCESS;
}

void BasketAlbumDetailForm::SetPlayerButton() {
    Bitmap* icon = Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL");
    if (!m_pHeader || !icon) return;
    ButtonItem left;
    left.Construct(BUTTON_ITEM_STYLE_ICON, kPlayerAction);
    left.SetIcon(BUTTON_ITEM_STATUS_NORMAL, icon);
    m_pHeader->SetButton(BUTTON_POSITION_LEFT, left);
}

result BasketAlbumDetailForm::OnTerminating() {
    if (Requests()) Requests()->RemoveRequestEventListener(*this);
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

// The band under the list is left out (its picture is not packaged).
result BasketAlbumDetailForm::OnDraw() { return E_SUCCESS; }

// ---- Rows -----------------------------------------------------------------------------

int BasketAlbumDetailForm::GetItemCount(int group) { return group == 0 ? 1 : group == 1 ? TrackCount() : 0; }

GroupItem* BasketAlbumDetailForm::CreateGroupItem(int, int itemWidth) {
    auto* item = new GroupItem();
    item->Construct(Dimension(itemWidth, 0));
    return item;
}

ListItemBase* BasketAlbumDetailForm::CreateItem(int group, int index, int itemWidth) {
    return group == 0 ? HeaderRow(itemWidth) : TrackRow(index, itemWidth);
}

CustomItem* BasketAlbumDetailForm::HeaderRow(int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 193), LIST_ANNEX_STYLE_NORMAL);
    Album* album = CurrentAlbum();
    Bitmap* albumInfo = Picture(u"RES_COMMON_IMAGE_ALBUM_INFO_NORMAL");
    Bitmap* albumInfoPressed = Picture(u"RES_COMMON_IMAGE_ALBUM_INFO_PRESSED");
    Bitmap* artistInfo = Picture(u"RES_COMMON_IMAGE_ARTIST_INFO_NORMAL");
    Bitmap* artistInfoPressed = Picture(u"RES_COMMON_IMAGE_ARTIST_INFO_PRESSED");
    if (!album || !albumInfo || !albumInfoPressed || !artistInfo || !artistInfoPressed) return item;

    Bitmap* picture = NetPicture(album->m_strSmallBitmapID);
    if (!picture) picture = Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
    if (!m_pAlbumRenderer) {
        m_pAlbumRenderer = std::make_unique<BasketAlbumDetailRenderer>();
        m_pAlbumRenderer->SetArtist(album->m_strArtistName);
        ReleaseDate date;
        if (ReleaseDate::FromColumns(album->m_strReleaseDate, date) && StringTable::ms_this)
            m_pAlbumRenderer->SetDate(StringTable::ms_this->GetDateFormatText(date.year, date.month, date.day));
    }
    m_pAlbumRenderer->SetPrice(album->m_strFormattedPrice);
    m_pAlbumRenderer->SetLabel(album->m_strLabelName);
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
    if (m_bFeatured)
        item->AddElement(Rectangle(338, 53, 60, 53), kAlbumInfoElement, *albumInfo, albumInfoPressed, albumInfoPressed);
    item->AddElement(Rectangle(408, 53, 60, 53), kArtistInfoElement, *artistInfo, artistInfoPressed, artistInfoPressed);
    item->AddElement(Rectangle(28, 26, 56, 56), kAlbumPlayElement, *m_pAlbumPlayRenderer);
    for (int id : {kAlbumRendererElement, kPictureElement, kArtistInfoElement, kAlbumPlayElement})
        item->SetElementSelectionEnabled(id, true);
    if (m_bFeatured) item->SetElementSelectionEnabled(kAlbumInfoElement, true);
    return item;
}

CustomItem* BasketAlbumDetailForm::TrackRow(int index, int itemWidth) {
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
    basket.SetEnable(!Data()->IsTrackInBasket(track->m_strID) && track->m_strFormattedPrice != String(u"N/A") &&
                     track->m_fPrice != 0);

    const Color text = SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(0, 0, itemWidth, 100), kTrackElement, bar);
    item->AddElement(Rectangle(12, 35, 29, 29), kTrackPlayElement, play);
    item->AddElement(Rectangle(itemWidth - 82, 0, 82, 100), kTrackBasketElement, basket);
    item->AddElement(Rectangle(51, 0, 347, 100), kTitleElement, track->m_strTitle, 38, text, text, text, !plays);
    item->SetElementSelectionEnabled(kTrackPlayElement, true);
    item->SetElementSelectionEnabled(kTrackBasketElement, true);
    return item;
}

bool BasketAlbumDetailForm::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

bool BasketAlbumDetailForm::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

void BasketAlbumDetailForm::RefreshHeader() {
    if (m_pListView) m_pListView->RefreshList(0, 0, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

void BasketAlbumDetailForm::RefreshTrack(int index) {
    if (m_pListView && index >= 0 && index < TrackCount()) m_pListView->RefreshList(1, index, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

void BasketAlbumDetailForm::RefreshTracks() {
    for (int i = 0; i < TrackCount(); ++i) RefreshTrack(i);
}

void BasketAlbumDetailForm::ResetTrack(int index) {
    if (!HasTrio(index)) return;
    m_trackRenderers[index]->SetBuffering(0);
    m_trackRenderers[index]->SetPosition(0);
    m_trackRenderers[index]->SetDuration(0);
}

// ---- Taps -------------------------------------------------------------------------------

void BasketAlbumDetailForm::OnGroupedListViewItemStateChanged(GroupedListView&, int group, int index, int elementId,
                                                             ListItemStatus status) {
    if (status != LIST_ITEM_STATUS_SELECTED) return;
    if (group == 0) {
        if (elementId == kAlbumPlayElement || elementId == kPictureElement) PlayAlbum();
        else if (elementId == kArtistInfoElement) OpenArtist();
        else if (elementId == kAlbumInfoElement && m_bFeatured && FormManager::ms_this) {
            Data()->SetCurrentAlbumID(m_strAlbumId);
            FormManager::ms_this->SetCurrentForm(35, true, false);
        }
        return;
    }
    if (elementId == kTrackBasketElement) AddToBasket(index);
    else PlayTrack(index);
}

void BasketAlbumDetailForm::PlayAlbum() {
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

void BasketAlbumDetailForm::PlayTrack(int index) {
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

void BasketAlbumDetailForm::AddToBasket(int index) {
    DataManager* d = Data();
    Track* track = TrackAt(index);
    if (!d || !track) return;
    if (d->GetBasketItemCount() >= kBasketLimit) {
        String text;
        text.Format(256, Text(u"STR_MAXIMUM_NUMBER_OF_TRACKS").GetPointer(), kBasketLimit);
        FormText::ShowMessage(text);
    } else if (HasTrio(index) && m_basketRenderers[index]->GetEnable() && Requests()) {
        BasketPurchase::ShowLoading(*this, *this);
        Requests()->RequestAddToBasket(d->GetBasketID(), track->m_strReleaseID, track->m_strID, index, -1, -1);
    }
    RequestRedraw();
}

void BasketAlbumDetailForm::OpenArtist() {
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
        Requests()->RequestDeleteBasketItem(Data()->GetBasketID(), Data()->GetCurrentBasketItemID(), -1);
        break;
    default: break;
    }
}

// ---- Purchase ---------------------------------------------------------------------------

bool BasketAlbumDetailForm::IsPreOrderAlbum() const {
    Album* album = CurrentAlbum();
    ReleaseDate date;
    return album && ReleaseDate::FromColumns(album->m_strReleaseDate, date) && date.IsAfterToday();
}

void BasketAlbumDetailForm::StartPurchase() {
    FormManager* forms = FormManager::ms_this;
    if (!forms || !Data()) return;
    if (!Data()->IsSignedIn()) {
        forms->SetCurrentForm(FORM_SIGN_IN, true, false);
        return;
    }
    if (IsPreOrderAlbum())
        BasketPurchase::Show(*this, *this, kPreOrderPopup, Text(u"STR_PRE_ORDER_MSG_ONE_ITEM_OR_BUY_NOW"),
                             E_POPUP_TYPE_CONTINUE_CANCEL);
    else
        BasketPurchase::Show(*this, *this, kBuyNowPopup, Text(u"STR_BASKET_MSG_BUY_NOW"), E_POPUP_TYPE_OK_CANCEL);
}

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
        r->RequestBuyNow(String(), m_strAlbumId, album->m_fPrice);
        break;
    }
    case kRegisterCardPopup:
        if (forms) forms->SetCurrentForm(FORM_ADD_CARD, true, false);
        break;
    case kCompletePopup:
        if (forms) forms->SetCurrentForm(FORM_PURCHASED_LIST, true, false);
        break;
    default: break;
    }
}

// ---- Requests -------------------------------------------------------------------------------

void BasketAlbumDetailForm::OnRequestCompleted(RequestType type, RequestData* data) {
    DataManager* d = Data();
    RequestManager* r = Requests();
    FormManager* forms = FormManager::ms_this;
    if (!d || !r) return;
    switch (type) {
    case REQUEST_TYPE_ALBUM: {
        if (!data || !m_pListView || !m_pHeader) break;
        if (Album* album = d->GetAlbum(data->key1)) {
            m_pHeader->SetTitleText(album->m_strTitle);
            m_pHeader->RequestRedraw();
            if (!NetPicture(album->m_strSmallBitmapID))
                r->RequestImage(static_cast<ImageType>(1), album->m_strID, album->m_strSmallImageUrl, -1, false, false,
                                -1, -1, false);
            RefreshHeader();
        }
        if (TrackCount() > 0) SimplePopup::ClosePopup();
        break;
    }
    case REQUEST_TYPE_TRACK_UNDER_ALBUM:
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
        if (forms) forms->HistoryBack();
        break;
    case REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST: {
        SimplePopup::ClosePopup();
        String text;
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
        ShowNetworkError();
        if (FormManager::ms_this) FormManager::ms_this->HistoryBack();
        break;
    case REQUEST_TYPE_ADD_TO_BASKET: ShowNetworkError(); break;
    default:
        if (error == 1 || (type == REQUEST_TYPE_DELETE_BASKET_ITEM && background)) ShowNetworkError();
        break;
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// ---- Player ---------------------------------------------------------------------------------

void BasketAlbumDetailForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) {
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

void BasketAlbumDetailForm::OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* entry, int percent,
                                                           long, long) {
    int i = TrackIndexOf(entry);
    if (type != E_PLAYER_TYPE_PREVIEW || !HasTrio(i)) return;
    m_trackRenderers[i]->SetBuffering(percent);
    RefreshTrack(i);
}

void BasketAlbumDetailForm::OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* entry) {
    int i = TrackIndexOf(entry);
    if (type != E_PLAYER_TYPE_PREVIEW || !HasTrio(i) || !Player()) return;
    m_trackRenderers[i]->SetDuration(static_cast<int>(Player()->GetDuration()));
    m_trackRenderers[i]->SetBuffering(100);
    RefreshTrack(i);
}

void BasketAlbumDetailForm::OnPlayerEndOfClip(MusicPlayerType, const MP3Info* entry) {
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

void BasketAlbumDetailForm::OnPlayerEndOfPlaylist(MusicPlayerType type, PlaylistType playlistType) {
    if (type != E_PLAYER_TYPE_PREVIEW || playlistType != E_PLAYLIST_NONE) return;
    m_bAlbumPlayMode = false;
    RefreshHeader();
}

void BasketAlbumDetailForm::OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info* entry, unsigned long result) {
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

void BasketAlbumDetailForm::StartPlayTimer() { TrackRow::StartTimer(m_pPlayTimer, *this); }

void BasketAlbumDetailForm::StopPlayTimer() { TrackRow::StopTimer(m_pPlayTimer); }

void BasketAlbumDetailForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    MusicPlayer* p = Player();
    if (!IsPreview(p)) return;
    MusicPlayerState s = p->GetPlayerState();
    if (s != E_PLAYER_STATE_PLAYING && s != E_PLAYER_STATE_URL_REQUESTING && s != E_PLAYER_STATE_DOWNLOADING) return;
    int i = TrackIndexOf(p->GetNowMP3Info());
    if (!HasTrio(i)) return;
    long position = p->GetPosition(), duration = p->GetDuration();
    if (position >= duration || p->m_nPreviewDownloadPercent != 100) return;
    m_trackRenderers[i]->SetBuffering(100);
    m_trackRenderers[i]->SetPosition(static_cast<int>(position));
    m_trackRenderers[i]->SetDuration(static_cast<int>(duration));
    RefreshTrack(i);
    timer.Start(500);
}
