/*
 * Feeds a two-group list straight from the data manager's records: the list asks this form for
 * counts and rows, and an answered request only makes it ask again. HeldAlbums() and
 * m_bLoadingMore together set the length of the album group, so the flag must change before the
 * list is refreshed. Reaching the bottom raises the flag, starts the ticker and asks for the next
 * page; the album answer or its error lowers the flag and stops the ticker. A tapped album travels
 * to the next form as the data manager's current album id. Listeners added in OnInitializing are
 * removed in OnTerminating.
 */
#include "Form/Common/ArtistDetailForm.h"

#include <algorithm>

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

constexpr const char* kClass = "ArtistDetailForm";
// kAlbumImage goes out with each album picture request, and the answer is matched against it
// through its imageType.
constexpr int kAlbumImage = 1, kTrackImage = 4;

DataManager* Data() { return DataManager::ms_this; }
// Zero without a data manager, so the row code sees an empty list and needs no check of its own
// for the count.
int HeldAlbums() { return Data() ? Data()->GetArtistAlbumCount() : 0; }

void Open(FormType type) {
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(type, true, false);
}

// A row of a picture and two texts, as every catalogue list draws it.
CustomItem* Row(int itemWidth, const Qel::Graphics::Bitmap* picture, const String& title, const String& second) {
    // The picture ends at 8 + 96 = 104 and the texts run from 114 to 468, which fits the 480 wide
    // list. Without a picture the texts keep their place.
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    if (picture) item->AddElement(Rectangle(8, 2, 96, 96), 320, *picture, picture, picture);
    const Color text = SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(114, 8, 354, 44), 300, title, 38, text, text, text, true);
    item->AddElement(Rectangle(114, 52, 354, 30), 310, second, 30, TextColours::kSecondLine,
                     Color(255, 255, 255, 255), TextColours::kSecondLine, true);
    return item;
}

}  // namespace

// The ticker was started with this form as its listener, so it must not outlive the form, even
// when OnTerminating has not run.
ArtistDetailForm::~ArtistDetailForm() { m_loadingTicker.Stop(); }

bool ArtistDetailForm::Construct() {
    return Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS;
}

result ArtistDetailForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager* r = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_IMAGE, REQUEST_TYPE_ARTIST_ALBUM}) r->AddRequestEventListener(t, *this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->AddMusicPlayerEventListener(*this);
    for (const char16_t* key : {u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", u"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL"})
        if (!CatalogueFrame::Picture(key)) return E_FAILURE;
    m_pHeader = GetHeader();
    m_pFooter = GetFooter();
    if (!m_pHeader || !m_pFooter) return E_FAILURE;
    DataManager* d = Data();
    CatalogueFrame::SetUpHeader(*m_pHeader, *this, d ? d->GetCurrentArtistName() : String(), kBasketAction, false,
                                kPlayerAction);
    CatalogueFrame::SetUpFooter(*this, *m_pFooter, *this,
                                {{kSearchAction, u"STR_SEARCH"}, {kPlaylistAction, u"STR_ADD_TO_PLAYLIST_ABB"},
                                 {kToBasketAction, u"STR_ADD_TO_BASKET_ABB"}},
                                true);
    m_pList = new GroupedListView();
    // The list is capped at 582 pixels: a client area 700 high gives 582, one 500 high gives 500.
    int height = std::min(582, GetClientAreaBounds().height);
    if (m_pList->Construct(Rectangle(0, 0, 480, height), GROUPED_LIST_VIEW_STYLE_INDEXED, true, false) != E_SUCCESS) {
        // The list has not been handed to the form yet, so a failed construction has to delete it
        // here. The pointer is cleared because other methods test it.
        delete m_pList;
        m_pList = nullptr;
        return E_FAILURE;
    }
    m_pList->SetName(String(u"IDC_ARTIST_LIST"));
    m_pList->SetItemProvider(*this);
    m_pList->AddGroupedListViewItemEventListener(*this);
    m_pList->AddScrollEventListener(*this);
    AddControl(*m_pList);
    RequestManager* requests = RequestManager::ms_this;
    // Albums already held are shown at once and only their pictures are asked for. With none held,
    // the loading popup stays up until OnRequestCompleted or OnRequestErrorOccurred closes it.
    if (HeldAlbums() == 0 && d && requests) {
        EnableSelections(false);
        CatalogueFrame::ShowLoading(*this, *this);
        // The top tracks are for the top-tracks screen, which this one leads to.
        requests->RequestArtistTopTrack(d->GetCurrentArtistID(), 1);
        requests->RequestArtistAlbum(d->GetCurrentArtistID(), 1);
    } else {
        RequestAlbumImages();
    }
    ShowPendingTooltip();
    return E_SUCCESS;
}

result ArtistDetailForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
    m_pLoadingRenderer.reset();
    m_loadingTicker.Stop();
    return BaseForm::OnTerminating();
}

result ArtistDetailForm::OnDraw() {
    CatalogueFrame::DrawBar(*this);
    return E_SUCCESS;
}

HistoryFormData* ArtistDetailForm::CreateFormData() const {
    auto* entry = new HistoryFormData();
    if (Data()) {
        entry->m_strArtistId = Data()->GetCurrentArtistID();
        entry->m_strArtistName = Data()->GetCurrentArtistName();
    }
    return entry;
}

// Items 1 and 2 are the play-list and basket selections, in the order given to SetUpFooter. They
// are switched off while the first page loads, as there is nothing to select from; search stays
// usable.
void ArtistDetailForm::EnableSelections(bool enabled) {
    if (!m_pFooter) return;
    m_pFooter->SetItemEnabled(1, enabled);
    m_pFooter->SetItemEnabled(2, enabled);
    m_pFooter->RequestRedraw();
}

// ---- Rows ----------------------------------------------------------------------------

int ArtistDetailForm::GetItemCount(int group) {
    if (group == 0) return 1;
    // The loading row is counted in addition to the albums: with 20 held and a page on its way
    // there are 21 rows, and index 20 is the loading row.
    if (group == 1) return HeldAlbums() + (m_bLoadingMore ? 1 : 0);
    return 0;
}

GroupItem* ArtistDetailForm::CreateGroupItem(int, int itemWidth) {
    auto* item = new GroupItem();
    // Height 0 keeps the group headings out of sight, so the two groups read as one list.
    item->Construct(Dimension(itemWidth, 0));
    return item;
}

ListItemBase* ArtistDetailForm::CreateItem(int group, int index, int itemWidth) {
    DataManager* d = Data();
    if (group == 0)
        return Row(itemWidth, CatalogueFrame::Picture(u"RES_COMMON_IMAGE_TOPTRACK_ICON"), Text(u"STR_TOP_TRACKS"),
                   d ? d->GetCurrentArtistName() : String());
    if (index == HeldAlbums() && m_bLoadingMore) return CreateLoadingRow(itemWidth);
    Album* album = d ? d->GetArtistAlbum(index) : nullptr;
    // The list still gets a row of the usual height when the record cannot be found, so later rows
    // keep their index.
    if (!album) {
        auto* empty = new CustomItem();
        empty->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
        return empty;
    }
    Qel::Graphics::Bitmap* picture = CatalogueFrame::NetPicture(album->m_strSmallBitmapID);
    // The placeholder stands until the picture arrives and OnRequestCompleted has this row built
    // again.
    if (!picture) picture = CatalogueFrame::Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
    return Row(itemWidth, picture, album->m_strTitle, album->m_strArtistName);
}

ListItemBase* ArtistDetailForm::CreateLoadingRow(int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    // Made on first use and kept by the form, not by the row: the row is deleted and rebuilt at
    // each tick, while the renderer has to remember which frame comes next.
    if (!m_pLoadingRenderer) {
        m_pLoadingRenderer = std::make_unique<LoadingAnimationRenderer>();
        m_pLoadingRenderer->LoadLoadingImage();
    }
    m_pLoadingRenderer->SetNextLoadingFrame();   // each rebuild of the row is one frame on
    String text = Text(u"STR_LOADING_ALBUMS");
    Rectangle textRect, iconRect;
    LoadingAnimationRenderer::GetLoadingItemRect(text, textRect, iconRect);
    const Color colour = SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(textRect, 400, text, 38, colour, colour, colour, true);
    item->AddElement(iconRect, 410, *m_pLoadingRenderer);
    return item;
}

// Rows are created with new in CreateItem and deleted here when the list gives them back.
bool ArtistDetailForm::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

bool ArtistDetailForm::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

void ArtistDetailForm::OnGroupedListViewItemStateChanged(GroupedListView&, int group, int index, int,
                                                         ListItemStatus status) {
    if (status != LIST_ITEM_STATUS_SELECTED) return;
    // Form 31 is the artist's top tracks.
    if (group == 0) return Open(31);
    DataManager* d = Data();
    if (group != 1 || !d || index >= HeldAlbums()) return;   // (the loading row)
    String id = d->GetArtistAlbumID(index);
    if (id.IsEmpty()) return;
    // Set before the switch, because the album page finds its album through the data manager's
    // current id.
    d->SetCurrentAlbumID(id);
    Open(FORM_ALBUM_DETAIL);
}

// ---- Paging ---------------------------------------------------------------------------

void ArtistDetailForm::OnScrollEndReached(Qel::Ui::Control& source, ScrollEndEvent type) {
    DataManager* d = Data();
    RequestManager* requests = RequestManager::ms_this;
    // m_bLoadingMore also keeps a second scroll to the bottom from asking for another page while
    // one is under way.
    if (&source != m_pList || type != SCROLL_END_EVENT_END_BOTTOM || m_bLoadingMore || !d || !requests) return;
    int held = HeldAlbums();
    // With 45 albums in total, pages are asked for at 20 and 40 held, and nothing more at 45. The
    // limit of 200 rows ends the paging of longer lists.
    if (held >= d->GetArtistAlbumTotal() || held >= kRowLimit) return;
    // Raised before the refresh: the added row is built through CreateItem, which returns the
    // loading row only while the flag is set.
    m_bLoadingMore = true;
    if (m_pList->GetItemCountAt(1) == held) m_pList->RefreshList(1, held, LIST_REFRESH_TYPE_ITEM_ADD);
    m_loadingTicker.Start(*this);
    requests->RequestArtistAlbum(d->GetCurrentArtistID(), ++m_nPage);
}

void ArtistDetailForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    if (!m_loadingTicker.Is(timer)) return;
    // The loading row sits just after the last album, so the album count is its index. Rebuilding
    // it moves the animation one frame on.
    if (m_pList) m_pList->RefreshList(1, HeldAlbums(), LIST_REFRESH_TYPE_ITEM_MODIFY);
    m_loadingTicker.Restart();
}

// ---- Requests -------------------------------------------------------------------------

void ArtistDetailForm::RequestAlbumImages() {
    DataManager* d = Data();
    // Goes over all held albums, those of earlier pages included. The row number is passed as the
    // tag and comes back as data->index.
    for (int i = 0; d && i < HeldAlbums(); ++i)
        if (Album* a = d->GetArtistAlbum(i))
            CatalogueFrame::RequestPicture(kAlbumImage, a->m_strID, a->m_strSmallImageUrl, a->m_strSmallBitmapID, i);
}

void ArtistDetailForm::OnRequestCompleted(RequestType type, RequestData* data) {
    CatalogueFrame::LogCompleted(kClass, type);
    if (type == REQUEST_TYPE_ARTIST_ALBUM) {
        SimplePopup::ClosePopup();
        if (HeldAlbums() > 0) EnableSelections(true);
        // Lowered before UpdateList, so that the new count leaves the loading row out.
        m_bLoadingMore = false;
        m_loadingTicker.Stop();
        if (m_pList) m_pList->UpdateList();
        Draw();
        Show();
        RequestAlbumImages();
        return;
    }
    if (type != REQUEST_TYPE_IMAGE || !data || !m_pList) return;
    // The index is checked against the albums held now, since a picture can arrive after the list
    // has changed.
    if (data->imageType == kAlbumImage && data->index >= 0 && data->index < HeldAlbums())
        m_pList->RefreshList(1, data->index, LIST_REFRESH_TYPE_ITEM_MODIFY);
    else if (data->imageType == kTrackImage)
        m_pList->RefreshList(0, 0, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

void ArtistDetailForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError(kClass, type);
    SimplePopup::ClosePopup();
    BaseForm::OnRequestErrorOccurred(type, error, data);
    if (type == REQUEST_TYPE_ARTIST_ALBUM) {
        // The paging state is cleared before the box opens, because timers and scroll events can
        // still reach this form while the box is up.
        m_bLoadingMore = false;
        m_loadingTicker.Stop();
        // The box runs the main loop: it comes last, and the step back only while this screen is shown.
        CatalogueFrame::ShowNetworkErrorLast(*this, true);
    } else if (error == 1) {
        CatalogueFrame::ShowNetworkErrorLast(*this, false);
    }
}

void ArtistDetailForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    switch (actionId) {
    case kPlayerAction: Open(FORM_PLAYER); break;
    case kBasketAction: Open(FORM_BASKET); break;
    case kPlaylistAction: Open(29); break;
    case kToBasketAction: Open(30); break;
    case kSearchAction: Open(FORM_SEARCH); break;
    default: break;
    }
}

void ArtistDetailForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) {
    CatalogueFrame::FollowPlayer(m_pHeader, type, state, kPlayerAction);
}
