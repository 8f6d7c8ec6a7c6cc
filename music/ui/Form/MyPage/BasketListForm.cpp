/*
 * Shows the basket as one list, albums first and then tracks, and lets the user preview a track,
 * remove entries, or buy one entry or everything. Rows are built from what the data manager holds,
 * so a row number is good only until the basket changes. A purchase is a chain of popups and
 * requests: StartPurchase checks, ShowConfirmation asks, the card list is fetched, Purchase sends,
 * and OnRequestCompleted then clears what was bought from the basket. The buy-now fields carry the
 * chosen item along that chain. When an answer is lost, a recheck or a fresh read of the basket
 * decides what the list shows.
 */
#include "Form/MyPage/BasketListForm.h"

#include <algorithm>

#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/TrackRow.h"
#include "Form/MyPage/BasketPurchase.h"
#include "Form/MyPage/ReleaseDate.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

constexpr unsigned long kStyle = FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER;
// The answers the form listens for. The switch in OnRequestCompleted has no case for the user
// locker: that answer matters to m_recheck, which is offered the answers before the switch.
const RequestType kRequests[] = {REQUEST_TYPE_IMAGE,          REQUEST_TYPE_ALBUM,
                                 REQUEST_TYPE_TRACK,          REQUEST_TYPE_DELETE_BASKET_ITEM,
                                 REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST, REQUEST_TYPE_PURCHASE_BASKET,
                                 REQUEST_TYPE_CREATE_BASKET,  REQUEST_TYPE_PURCHASE_BUY_NOW,
                                 REQUEST_TYPE_BASKET_INFO,    REQUEST_TYPE_USER_LOCKER};

Bitmap* Picture(const char16_t* key) { return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr; }

// Null means the picture is not there yet; callers then request it or draw the loading picture. An
// empty id gives null without a lookup.
Bitmap* NetPicture(const String& id) {
    return ResManager::ms_this && !id.IsEmpty() ? ResManager::ms_this->GetNetBitmap(id) : nullptr;
}

// Each of the three may be null. A basket item or a count above zero proves that the data manager
// exists, since it came from there, so code past such a check uses Data() directly.
DataManager* Data() { return DataManager::ms_this; }
RequestManager* Requests() { return RequestManager::ms_this; }
MusicPlayer* Player() { return MusicPlayer::ms_this; }

// y is the top of the name line, 40 pixels high, with the artist's 36 pixels under it: y = 12
// fills 12 to 88 of a row 100 high. The sliding flag goes to both texts.
void AddTexts(CustomItem& item, const BasketItem& b, int y, bool sliding) {
    const Color text = SYSTEM_COLOR_LIST_ITEM_TEXT;
    item.AddElement(Rectangle(114, y, 358, 40), 2001, b.m_strItemName, 38, text, text, text, sliding);
    item.AddElement(Rectangle(114, y + 40, 280, 36), 2002, b.m_strArtistName, 32, TextColours::kSecondLine,
                    Color(255, 255, 255, 255), TextColours::kSecondLine, sliding);
}

}  // namespace

// The timer was started with this form as its listener and must not outlive it. OnTerminating
// stops it too; this covers a form destroyed without that call.
BasketListForm::~BasketListForm() { StopPlayTimer(); }

bool BasketListForm::Construct() {
    Form::Construct(kStyle);
    m_nAlbumCount = m_nTrackCount = 0;
    m_bHasDefaultCard = 0;
    return true;
}

// ---- The basket as the data manager holds it ---------------------------------------

int BasketListForm::AlbumCount() const { return Data() ? Data()->GetAlbumBasketItemCount() : 0; }
// Without a data manager both counts are zero, and the form behaves as it does for an empty
// basket.
int BasketListForm::TrackCount() const { return Data() ? Data()->GetTrackBasketItemCount() : 0; }
BasketItem* BasketListForm::AlbumAt(int i) const { return Data() ? Data()->GetAlbumBasketItem(i) : nullptr; }
BasketItem* BasketListForm::TrackAt(int i) const { return Data() ? Data()->GetTrackBasketItem(i) : nullptr; }

// Maps a list row to its basket item. Row 0 is the albums' title, rows 1 to A the albums, row A +
// 1 the tracks' title, and the tracks begin at A + 2. With 2 albums and 3 tracks, row 2 is album 1
// and row 5 is track 5 - 2 - 2 = 1. The same offsets are used by the row builders, taps, removals
// and refreshes, so they have to change together.
BasketItem* BasketListForm::ItemAtRow(int index) const {
    const int A = AlbumCount();
    if (index >= A + 2) return TrackAt(index - A - 2);
    return index >= 1 ? AlbumAt(index - 1) : nullptr;
}

// ---- Setting up -------------------------------------------------------------------

result BasketListForm::OnInitializing() {
    BaseForm::OnInitializing();
    // Registered before anything is requested, so that no answer is missed; OnTerminating takes
    // the form out again.
    if (RequestManager* r = Requests())
        for (RequestType t : kRequests) r->AddRequestEventListener(t, *this);
    if (Player()) Player()->AddMusicPlayerEventListener(*this);
    // One context item serves the album rows and the track rows, which are given its address. It
    // is filled before the list exists because building a row already uses it.
    m_contextItem.Construct();
    m_contextItem.AddElement(kBuyNowElement, Text(u"STR_BUY_NOW"), true);
    m_contextItem.AddElement(kRemoveElement, Text(u"STR_PAYMENT_BTN_REMOVEMODE"), true);
    SetUpHeader();
    bool items = AlbumCount() + TrackCount() > 0;
    SetUpFooter(items);
    // An empty basket gets no list at all. OnDraw takes the missing list as its sign to draw the
    // empty picture.
    if (items) {
        CreateList();
        RequestMissingPictures();
    }
    ShowPendingTooltip();
    // A purchase that may have gone through since the basket was checked
    // (its answer lost, its wait given up): what it sold goes before the
    // basket is offered again.
    if (Data() && Data()->HasUncheckedPurchase()) Recheck(PurchaseRecheck::UncheckedItems());
    else if (Data() && Data()->GetBasketInDoubt()) AskBasket();
    return E_SUCCESS;
}

void BasketListForm::SetUpHeader() {
    Header* header = GetHeader();
    if (!header) return;
    header->RemoveAllButtons();
    header->RemoveAllItems();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text(u"STR_BASKET_HEADER"));
    header->AddActionEventListener(*this);
    MusicPlayer* p = Player();
    // The button leads back to music that is playing or paused in the basic player; a preview does
    // not count. Later changes of the player reach the header through OnPlayerStateChanged.
    if (p && p->m_eType == E_PLAYER_TYPE_BASIC && p->GetPlayerState() != E_PLAYER_STATE_STOPPED) SetPlayerButton();
}

void BasketListForm::SetPlayerButton() {
    Header* header = GetHeader();
    Bitmap* normal = Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL");
    Bitmap* pressed = Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_PRESS");
    // Both pictures are needed; if one is missing the header stays without the button.
    if (!header || !normal || !pressed) return;
    ButtonItem left;
    left.Construct(BUTTON_ITEM_STYLE_ICON, kPlayerAction);
    left.SetIcon(BUTTON_ITEM_STATUS_NORMAL, normal);
    left.SetIcon(BUTTON_ITEM_STATUS_PRESSED, pressed);
    header->SetButton(BUTTON_POSITION_LEFT, left);
}

// Runs again whenever the basket turns empty or is shown anew, so the old items are removed before
// new ones are added. Without items only the back button is left.
void BasketListForm::SetUpFooter(bool withItems) {
    Footer* footer = GetFooter();
    if (!footer) return;
    footer->RemoveAllButtons();
    footer->RemoveAllItems();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footer->AddActionEventListener(*this);
    // Buy all has to stay the first item: the album answer in OnRequestCompleted enables footer
    // item 0.
    if (withItems)
        for (auto [action, key] : {std::pair{kBuyAllAction, u"STR_BUY_ALL"}, std::pair{kRemoveAllAction, u"STR_REMOVE_ALL"}}) {
            FooterItem item;
            item.Construct(action);
            item.SetText(Text(key));
            footer->AddItem(item);
        }
    footer->SetBackButton();
    SetFormBackEventListener(this);
    footer->RequestRedraw();
}

// 582 pixels where the client area has room for them and the total line
// under them; on a shorter client area the list leaves that line its room.
int BasketListForm::ListHeight() const { return std::min(582, GetClientAreaBounds().height - 40); }

// The counterpart is TurnEmpty, which takes the list out of the form and sets the pointer to null.
// Call this only while m_pListView is null, or the earlier list stays on the form with nothing
// pointing to it.
void BasketListForm::CreateList() {
    m_pListView = new ListView();
    m_pListView->Construct(Rectangle(0, 0, 480, ListHeight()), true, false);
    m_pListView->SetName(String(u"IDC_BASKET_LIST"));
    m_pListView->SetItemProvider(*this);
    m_pListView->AddListViewItemEventListener(*this);
    AddControl(*m_pListView);
}

// Covers the entries whose details are already held but whose picture is not. Entries without
// details are left to AlbumRow and TrackRow, which ask for them when the row is built.
void BasketListForm::RequestMissingPictures() {
    DataManager* d = Data();
    RequestManager* r = Requests();
    if (!d || !r) return;
    for (int i = 0; i < AlbumCount(); ++i) {
        BasketItem* item = AlbumAt(i);
        Album* album = item ? d->GetAlbum(item->m_strReleaseID) : nullptr;
        // The album is asked for again rather than the picture: its answer requests the picture. i
        // + 1 is the album's row and travels through both requests, so that the picture's answer
        // can refresh that row.
        if (album && !NetPicture(album->m_strSmallBitmapID)) r->RequestAlbum(item->m_strReleaseID, i + 1);
    }
    const int A = AlbumCount();
    for (int i = 0; i < TrackCount(); ++i) {
        BasketItem* item = TrackAt(i);
        Track* track = item ? d->GetTrack(item->m_strTrackID) : nullptr;
        // A track's picture is asked for directly. The number 4 comes back as the image type and
        // tells the answer to look key1 up among the tracks, where 1 means the albums. With 2
        // albums, track 0 belongs to row 2 + 2 + 0 = 4.
        if (track && !NetPicture(track->m_strSmallBitmapID))
            r->RequestImage(static_cast<ImageType>(4), item->m_strTrackID, track->m_strSmallImageUrl, A + 2 + i, false,
                            false, -1, -1, false);
    }
}

result BasketListForm::OnTerminating() {
    // The listeners go first, so that stopping the preview further down does not come back as a
    // player event and refresh rows while the form is being taken down.
    if (Requests()) Requests()->RemoveRequestEventListener(*this);
    if (Player()) Player()->RemoveMusicPlayerEventListener(*this);
    m_pendingAlbumIds.clear();
    m_trackRenderers.clear();
    m_playRenderers.clear();
    StopPlayTimer();
    StopPreview();
    return BaseForm::OnTerminating();
}

// ---- Drawing ------------------------------------------------------------------------

result BasketListForm::OnDraw() {
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) return E_SUCCESS;
    if (AlbumCount() + TrackCount() == 0) {
        // A list still on the form means that TurnEmpty has not run yet; the empty picture waits
        // until the list is gone.
        if (m_pListView) return E_SUCCESS;
        if (Bitmap* empty = Picture(u"RES_COMMON_IMAGE_NO_ITEMS_MUSIC")) canvas->DrawBitmap(Rectangle(120, 207, 240, 240), *empty);
        Util::DrawText(canvas.get(), 120, 447, Text(u"STR_MUSIC_NO_TRACKS"), 40, Color(107, 107, 107, 255), 240, 40,
                       Qel::Graphics::TEXT_ALIGNMENT_CENTER, Qel::Graphics::TEXT_ALIGNMENT_MIDDLE,
                       Qel::Graphics::TEXT_WRAP_NONE, true);
        return E_SUCCESS;
    }
    // The total in the strip between the list and the footer, dark on the form's ground.
    std::unique_ptr<Qel::Graphics::Canvas> client(GetClientAreaCanvasN());
    if (!client) return E_SUCCESS;
    // Read anew at each drawing, so a redraw after a removal is enough to bring the total up to
    // date.
    m_strTotalPrice = Data()->GetBasketFormattedPrice();
    String line = Text(u"STR_MUSIC_ALBUM_PRICE_TOTAL");
    line.Append(u": ");
    line.Append(m_strTotalPrice);
    // The line is 36 pixels high and starts 2 below the list, inside the 40 that ListHeight keeps
    // free. With a client area 600 high the list takes 560 and the text runs from 562 to 598; from
    // 622 on the list stays at 582.
    Util::DrawText(client.get(), 12, ListHeight() + 2, line, 32, SYSTEM_COLOR_LIST_ITEM_TEXT, 456, 36,
                   Qel::Graphics::TEXT_ALIGNMENT_LEFT, Qel::Graphics::TEXT_ALIGNMENT_MIDDLE,
                   Qel::Graphics::TEXT_WRAP_NONE, true);
    return E_SUCCESS;
}

// ---- Rows ---------------------------------------------------------------------------

int BasketListForm::GetItemCount() { return AlbumCount() + TrackCount() + 2; }

// Dereferences the band picture without a test, so the caller must have made sure that it can be
// loaded, as CreateItem does.
CustomItem* BasketListForm::GroupTitle(int itemWidth, const char16_t* key) const {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 38), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(0, 0, itemWidth, 38), 7007, *Picture(u"RES_COMMON_IMAGE_GROUPTITLE_BG"));
    const Color text = Color::COLOR_WHITE;   // on the band's dark blue
    item->AddElement(Rectangle(36, 3, 300, 32), 7006, Text(key), 32, text, text, text, true);
    return item;
}

// Chooses the kind of row by its number. With 2 albums and 3 tracks there are 7 rows: title, 2
// albums, title, 3 tracks. With 2 albums and no tracks there are 4, and row 3 has nothing to
// title, so it becomes the empty row at the end of this method.
ListItemBase* BasketListForm::CreateItem(int index, int itemWidth) {
    const int A = AlbumCount(), T = TrackCount();
    if (A + T == 0 || !Picture(u"RES_COMMON_IMAGE_GROUPTITLE_BG")) return nullptr;
    if (index == 0) return GroupTitle(itemWidth, u"STR_ALBUMS");
    if (index == A + 1 && T > 0) return GroupTitle(itemWidth, u"STR_TRACKS");
    CustomItem* row = nullptr;
    if (index >= 1 && index <= A) row = AlbumRow(index, itemWidth);
    else if (index >= A + 2 && index <= A + T + 1) row = TrackRow(index, itemWidth);
    if (row) return row;
    // The row after the albums of a basket without tracks, or one the data
    // manager cannot give: constructed, without content.
    auto* empty = new CustomItem();
    empty->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    return empty;
}

// Null when the data manager has no such album entry; CreateItem then puts an empty row in its
// place, so the list still gets an item for the number it asked for.
CustomItem* BasketListForm::AlbumRow(int index, int itemWidth) {
    BasketItem* b = AlbumAt(index - 1);
    if (!b) return nullptr;
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    AddTexts(*item, *b, 12, true);
    const Color price = TextColours::kCaption;
    item->AddElement(Rectangle(398, 56, 80, 30), 2003, b->m_strFormattedPrice, 25, price, price, price, true);
    Album* album = Data()->GetAlbum(b->m_strReleaseID);
    Bitmap* picture = album ? NetPicture(album->m_strSmallBitmapID) : nullptr;
    // Without the album's details there is no picture id to look for. The id is noted as pending
    // until the album's answer arrives, and the row number goes along so that the picture can
    // refresh this row later.
    if (!album && Requests()) {
        Requests()->RequestAlbum(b->m_strReleaseID, index);
        m_pendingAlbumIds.push_back(b->m_strReleaseID);
    }
    if (!picture) picture = Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
    if (picture) item->AddElement(Rectangle(8, 2, 96, 96), 3001, *picture, picture, picture);
    item->SetContextItem(&m_contextItem);
    return item;
}

// Goes by the entry the player holds in preview mode and not by its state, so a paused preview
// counts as well.
bool BasketListForm::IsPreviewing(const BasketItem& track) const {
    MusicPlayer* p = Player();
    MP3Info* now = p ? p->GetNowMP3Info() : nullptr;
    return now && p->m_eType == E_PLAYER_TYPE_PREVIEW && now->m_strTrackId == track.m_strTrackID;
}

// The row item is built anew on a refresh, but its two renderers live in the form's vectors, so
// progress and play state outlast the item. Both vectors are indexed by track position and must
// keep the same length and order; code that adds or erases in one has to do the same in the other.
CustomItem* BasketListForm::TrackRow(int index, int itemWidth) {
    const int position = index - AlbumCount() - 2;
    BasketItem* b = TrackAt(position);
    if (!b) return nullptr;
    while (static_cast<int>(m_trackRenderers.size()) < position + 1) {
        auto renderer = std::make_unique<BasketTrackRenderer>();
        renderer->SetPrice(b->m_strFormattedPrice);
        m_trackRenderers.push_back(std::move(renderer));
        m_playRenderers.push_back(std::make_unique<BasketTrackPlayRenderer>());
    }
    BasketTrackRenderer& renderer = *m_trackRenderers[position];
    BasketTrackPlayRenderer& play = *m_playRenderers[position];

    Track* track = Data()->GetTrack(b->m_strTrackID);
    Bitmap* picture = track ? NetPicture(track->m_strSmallBitmapID) : nullptr;
    // As for an album, the row number goes with the request, so that the picture requested by its
    // answer can refresh this row.
    if (!track && Requests()) Requests()->RequestTrack(b->m_strTrackID, index);
    if (!picture) picture = Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
    renderer.SetAlbumBitmap(picture);

    MusicPlayer* p = Player();
    MP3Info* now = p ? p->GetNowMP3Info() : nullptr;
    bool plays = false;
    // The play state is taken from the player each time the row is built, so refreshing a row is
    // how it catches up. A preview of this track that is not stopped shows as paused or playing.
    // Otherwise the row goes back to idle with no progress, except when the basic player holds
    // this same track: then both renderers are left as they are.
    if (now && now->m_strTrackId == b->m_strTrackID && p->m_eType == E_PLAYER_TYPE_PREVIEW &&
        p->GetPlayerState() != E_PLAYER_STATE_STOPPED) {
        play.SetState(p->GetPlayerState() == E_PLAYER_STATE_PAUSED ? PlayStateRenderer::PAUSED : PlayStateRenderer::PLAYING);
        plays = true;
    } else if (!(now && now->m_strTrackId == b->m_strTrackID && p->m_eType == E_PLAYER_TYPE_BASIC)) {
        renderer.SetBuffering(0);
        renderer.SetPosition(0);
        renderer.SetDuration(0);
        play.SetState(PlayStateRenderer::IDLE);
    }
    renderer.SetPlay(plays);

    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(0, 0, itemWidth, 100), 5000, renderer);
    item->AddElement(Rectangle(28, 22, 56, 56), 5001, play);
    // Makes the play symbol selectable by itself. The tap handler does not look at the element, so
    // a tap on the symbol and one elsewhere in the row do the same.
    item->SetElementSelectionEnabled(5001, true);
    // While the track plays its texts sit 5 pixels higher, from 7 to 83 instead of 12 to 88, and
    // do not slide.
    AddTexts(*item, *b, plays ? 7 : 12, !plays);
    // A row being previewed has no context menu, so buying or removing it from there has to wait
    // until the preview has stopped.
    if (!plays) item->SetContextItem(&m_contextItem);
    return item;
}

// Frees the item that CreateItem allocated. The renderers and the context item it was given belong
// to the form and stay.
bool BasketListForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

// Answers and player events may arrive after TurnEmpty has dropped the list; there is nothing to
// refresh then.
void BasketListForm::RefreshRow(int row, ListRefreshType type) {
    if (m_pListView) m_pListView->RefreshList(row, type);
}

// ---- Taps ---------------------------------------------------------------------------

void BasketListForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) {
    // The title rows 0 and A + 1 match neither test below, so tapping them does nothing.
    const int A = AlbumCount();
    if (index >= 1 && index <= A) {
        BasketItem* b = AlbumAt(index - 1);
        FormManager* forms = FormManager::ms_this;
        if (!b || !forms || b->m_strType != String(u"release")) return;
        // Both ids are set before the form changes, because the detail form works on the data
        // manager's current album instead of being handed one.
        Data()->SetCurrentAlbumID(b->m_strReleaseID);
        Data()->SetCurrentBasketItemID(b->m_strID);
        forms->SetCurrentForm(FORM_BASKET_ALBUM_DETAIL, true, false);
        return;
    }
    if (index >= A + 2) Preview(index);
}

// What a tap does depends on the state the row shows: idle starts a preview, playing pauses it,
// paused resumes it. A track without details cannot be played, and one whose row was never built
// has no renderer to ask, so both are left alone.
void BasketListForm::Preview(int index) {
    const int position = index - AlbumCount() - 2;
    BasketItem* b = TrackAt(position);
    MusicPlayer* p = Player();
    Track* track = b ? Data()->GetTrack(b->m_strTrackID) : nullptr;
    if (!track || !p || position >= GetTrackRendererCount()) return;
    switch (m_playRenderers[position]->GetState()) {
    case PlayStateRenderer::IDLE:
        // The preview list is emptied first, so that it holds just the tapped track.
        p->RemoveAllPreviewPlaylist();
        p->AddStreamingMp3InfoToPreviewPlaylist(BasketPurchase::PreviewInfo(*track), -1);
        p->PlayPreview();
        // Clears the progress of a row that was previewed before. The refresh after it rebuilds
        // the tapped row, which takes its new state from the player.
        ResetBasketTrackRenderer();
        RefreshRow(index);
        StartPlayTimer();
        break;
    case PlayStateRenderer::PLAYING:
        // TrackRow shows playing for each preview state other than paused and stopped, so a tap
        // while the address is requested or the file is downloading arrives here too. There is
        // nothing to pause yet, and it is ignored.
        if (p->m_eType != E_PLAYER_TYPE_PREVIEW || p->GetPlayerState() != E_PLAYER_STATE_PLAYING) break;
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

void BasketListForm::OnListViewContextItemStateChanged(ListView&, int index, int elementId, ListContextItemStatus) {
    if (elementId == kRemoveElement) Remove(index);
    else if (elementId == kBuyNowElement) StartPurchase(true, index);
}

void BasketListForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    switch (actionId) {
    case kPlayerAction:
        if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_PLAYER, true, false);
        break;
    case kBuyAllAction: StartPurchase(false, -1); break;
    case kRemoveAllAction: BasketPurchase::Show(*this, *this, kRemoveAllPopup, Text(u"STR_REMOVE_ALL_Q"), E_POPUP_TYPE_YES_NO); break;
    default: break;
    }
}

// ---- Removing -----------------------------------------------------------------------

void BasketListForm::Remove(int index) {
    const int A = AlbumCount();
    BasketItem* b = ItemAtRow(index);
    if (!b || !Requests()) return;
    BasketPurchase::ShowLoading(*this, *this);
    if (index >= A + 2) {
        // The request carries the position among the albums or among the tracks, not the row. This
        // flag tells the answer which of the two it counts: with 2 albums, removing row 5 sends
        // track position 1.
        m_bRemovedItemIsAlbum = false;
        Requests()->RequestDeleteBasketItem(Data()->GetBasketID(), b->m_strID, index - A - 2);
        if (IsPreviewing(*b)) {
            StopPlayTimer();
            StopPreview();
            ResetBasketTrackRenderer();
        }
    } else {
        m_bRemovedItemIsAlbum = true;
        Requests()->RequestDeleteBasketItem(Data()->GetBasketID(), b->m_strID, index - 1);
    }
}

void BasketListForm::RemoveAll() {
    if (AlbumCount() + TrackCount() < 1 || !Requests()) return;
    // Emptying the basket and tidying up after buying it both end in the answer to
    // RequestCreateBasket. This flag keeps that answer from announcing a purchase.
    m_bRemoveAll = true;
    StopPlayTimer();
    StopPreview();
    BasketPurchase::ShowLoading(*this, *this);
    Requests()->RequestCreateBasket();
}

// Closes the gap a removed track leaves, so that later renderers move down with their tracks:
// after position 1 goes, the one at 2 serves position 1. A track whose row was never built may
// have no renderer, hence the range check.
void BasketListForm::RemoveRenderersAt(int position) {
    if (position < 0 || position >= GetTrackRendererCount()) return;
    m_trackRenderers.erase(m_trackRenderers.begin() + position);
    m_playRenderers.erase(m_playRenderers.begin() + position);
}

void BasketListForm::TurnEmpty() {
    m_trackRenderers.clear();
    m_playRenderers.clear();
    SetUpFooter(false);
    if (m_pListView) {
        RemoveControl(*m_pListView);
        // The null pointer lets OnDraw show the empty picture, makes RefreshRow do nothing and
        // tells ShowBasketAnew to create a list again.
        m_pListView = nullptr;
    }
    RequestRedraw();
}

// ---- Purchase ------------------------------------------------------------------------

void BasketListForm::ClearBuyNow() {
    m_bBuyNow = false;
    m_bBuyNowItemIsAlbum = false;
    m_nBuyNowIndex = -1;
    m_strBuyNowItemId = String();
}

// Looks the item up by its id and not by the stored index, because the basket may have been read
// again since it was chosen. An item chosen at position 2 is still found at 1 after an earlier one
// has gone. Null when no buy-now is under way or the item has left; index, if given, is set only
// on success.
BasketItem* BasketListForm::BuyNowItem(int* index) const {
    const int count = m_bBuyNowItemIsAlbum ? AlbumCount() : TrackCount();
    for (int i = 0; m_bBuyNow && i < count; ++i) {
        BasketItem* b = m_bBuyNowItemIsAlbum ? AlbumAt(i) : TrackAt(i);
        if (!b || b->m_strID != m_strBuyNowItemId) continue;
        if (index) *index = i;
        return b;
    }
    return nullptr;
}

void BasketListForm::ClearFlags() {
    // m_bAskingBasket is not cleared with the others: it follows a read of the basket and not a
    // purchase or removal.
    ClearBuyNow();
    m_bRemovedItemIsAlbum = false;
    m_bRemoveAll = false;
}

// index is a list row and counts only with buyNow. The checks run in order: something to buy,
// signed in, no purchase of uncertain outcome among the items, then the release dates. The buy-now
// state is set only after those, so a start that stops early leaves none behind.
void BasketListForm::StartPurchase(bool buyNow, int index) {
    const int A = AlbumCount();
    DataManager* d = Data();
    FormManager* forms = FormManager::ms_this;
    if (!d || !forms) return;
    if (!buyNow) {
        // Drops a buy-now state left from before; with it still set, Purchase would buy that
        // single item instead of the basket.
        ClearFlags();
        if (A < 1 && TrackCount() < 1) return;
    } else if (!ItemAtRow(index)) {
        return;
    }
    if (!d->IsSignedIn()) {
        forms->SetCurrentForm(FORM_SIGN_IN, true, false);
        return;
    }
    // What a purchase that may have gone through bought is looked for in
    // the locker before it is offered again (a check that missed an answer
    // left it unchecked).
    std::vector<const BasketItem*> unchecked;
    // Walks all rows, titles included, which is why the item is tested for null. For a single
    // purchase only the chosen row can be collected.
    for (int i = 0; i < A + TrackCount() + 2; ++i) {
        const BasketItem* b = ItemAtRow(i);
        if (b && (!buyNow || i == index) && d->IsUncheckedPurchase(b->m_strReleaseID, b->m_strTrackID))
            unchecked.push_back(b);
    }
    if (!unchecked.empty()) {
        Recheck(unchecked);
        return;
    }
    bool preOrder = false;
    if (!buyNow) {
        // False means that an album's release date could not be read, and the purchase does not
        // start. The -1 asks about all albums in the basket.
        if (!CheckPreOrderAlbum(preOrder, -1)) return;
        if (preOrder) {
            BasketPurchase::Show(*this, *this, kPreOrderPopup, Text(u"STR_PRE_ORDER_ONLY_MSG"), E_POPUP_TYPE_CONTINUE_CANCEL);
            return;
        }
    } else if (index >= A + 2) {
        m_bBuyNow = true;
        m_bBuyNowItemIsAlbum = false;
        m_nBuyNowIndex = index - A - 2;
        m_strBuyNowItemId = ItemAtRow(index)->m_strID;
    } else {
        if (!CheckPreOrderAlbum(preOrder, index - 1)) return;
        // The buy-now state comes first, so that Continue on the pre-order
        // message buys this album only.
        m_bBuyNow = true;
        m_bBuyNowItemIsAlbum = true;
        m_nBuyNowIndex = index - 1;
        m_strBuyNowItemId = ItemAtRow(index)->m_strID;
        if (preOrder) {
            BasketPurchase::Show(*this, *this, kPreOrderPopup, Text(u"STR_PRE_ORDER_MSG_ONE_ITEM_OR_BUY_NOW"),
                                 E_POPUP_TYPE_CONTINUE_CANCEL);
            return;
        }
    }
    ShowConfirmation();
}

// Reached straight from StartPurchase or through Continue on the pre-order message. A basket with
// one entry is worded and priced like a single purchase. With 1 album and 3 tracks the text speaks
// of 4 items, "(1 album, 3 tracks)" and the basket's total; a bought track alone counts as 0
// albums and 1 track.
void BasketListForm::ShowConfirmation() {
    BasketItem* single = nullptr;
    int albums = 0, tracks = 0;
    if (m_bBuyNow) {
        single = BuyNowItem();
        (m_bBuyNowItemIsAlbum ? albums : tracks) = 1;
    } else {
        m_nAlbumCount = albums = AlbumCount();
        m_nTrackCount = tracks = TrackCount();
        if (albums + tracks == 1) single = albums ? AlbumAt(0) : TrackAt(0);
    }
    const bool several = !m_bBuyNow && albums + tracks > 1;
    // Apart from a purchase of several items, the price comes from the single item. It may have
    // left the basket while the pre-order message was open, and then no question is asked.
    if (!several && !single) return;
    // The counts in the singular for one ("1 album, 3 tracks"); the store's
    // price is added as text, never as a format.
    String text = several ? FormText::Formatted(u"STR_BUY_ITEMS_NOW", albums + tracks) : Text(u"STR_BUY_1_ITEM_NOW");
    text.Append(u"\n(");
    text.Append(FormText::Count(albums, u"STR_1_ALBUM", u"STR_N_ALBUMS"));
    text.Append(u", ");
    text.Append(FormText::Count(tracks, u"STR_1_TRACK", u"STR_N_TRACKS"));
    text.Append(u")\n");
    text.Append(Text(u"STR_MUSIC_ALBUM_PRICE_TOTAL"));
    text.Append(u": ");
    if (several) m_strTotalPrice = Data()->GetBasketFormattedPrice();
    text.Append(several ? m_strTotalPrice : single->m_strFormattedPrice);
    BasketPurchase::Show(*this, *this, kConfirmPopup, text, E_POPUP_TYPE_YES_NO);
}

// Runs on OK in the card popup, the last question before anything is bought. The whole basket goes
// by its id, a single item by its own ids and price.
void BasketListForm::Purchase() {
    RequestManager* r = Requests();
    if (!r) return;
    Data()->SetErrorCode(String());
    if (!m_bBuyNow) {
        BasketPurchase::ShowLoading(*this, *this);
        r->RequestPurchaseBasket(Data()->GetBasketID());
        return;
    }
    BasketItem* b = BuyNowItem();
    if (!b) {
        // The item left the basket meanwhile (it may have been read again): nothing to buy.
        ClearBuyNow();
        BasketPurchase::Show(*this, *this, kCardPopup, Text(u"STR_BASKET_MSG_PURCHASE_ERROR"), E_POPUP_TYPE_CLOSE);
        return;
    }
    BasketPurchase::ShowLoading(*this, *this);
    // For an album the track id is left empty and the release id names what is bought; a track is
    // sent with both.
    r->RequestBuyNow(m_bBuyNowItemIsAlbum ? String() : b->m_strTrackID, b->m_strReleaseID, b->m_fPrice);
}

// Buying a single item does not take it out of the basket, so its removal is requested here.
// m_bBuyNow stays set until that answer: it keeps the complete popup open then, and lets the error
// handler see that the purchase itself went through.
void BasketListForm::BoughtOne() {
    int at = -1;
    BasketItem* b = BuyNowItem(&at);
    if (b && Requests()) {
        // The position comes from the fresh lookup and returns with the answer, which removes the
        // row and the renderers at that place.
        Requests()->RequestDeleteBasketItem(Data()->GetBasketID(), b->m_strID, at);
        if (!m_bBuyNowItemIsAlbum && IsPreviewing(*b)) {
            StopPlayTimer();
            StopPreview();
            ResetBasketTrackRenderer();
        }
    } else {
        ClearBuyNow();   // no removal follows to end the purchase
    }
    m_nBuyNowIndex = -1;
    BasketPurchase::Show(*this, *this, kCompletePopup, Text(u"STR_BASKET_MSG_PURCHASE_COMPLETE"), E_POPUP_TYPE_OK_CANCEL);
}

// Reads the buy-now state, so it has to run before Recheck clears that state. Passed as Recheck's
// argument it does.
std::vector<const BasketItem*> BasketListForm::PurchaseItems() const {
    std::vector<const BasketItem*> items;
    if (m_bBuyNow) {
        items.push_back(BuyNowItem());
    } else {
        for (int i = 0; i < AlbumCount(); ++i) items.push_back(AlbumAt(i));
        for (int i = 0; i < TrackCount(); ++i) items.push_back(TrackAt(i));
    }
    return items;
}

void BasketListForm::Recheck(const std::vector<const BasketItem*>& items) {
    ClearFlags();
    SimplePopup::ClosePopup();
    BasketPurchase::ShowLoading(*this, *this);
    m_recheck.Start(items);
    // If the recheck has nothing to wait for it is over at once and the list is shown here.
    // Otherwise the answer or error that ends it calls Reload.
    if (!m_recheck.IsRunning()) Reload();
}

// The list anew, then the message that the purchase may have gone through.
void BasketListForm::Reload() {
    // Has to come before the message, because it closes whatever popup is open.
    ShowBasketAnew();
    BasketPurchase::Show(*this, *this, kUnknownPopup, Text(u"STR_BASKET_MSG_PURCHASE_UNKNOWN"), E_POPUP_TYPE_OK_CANCEL);
}

void BasketListForm::AskBasket() {
    if (!Requests() || !Data()) return;
    // Marks the next basket answer as one the form waits for; without it the read would count as
    // the service's own and end without the message that the change is uncertain.
    m_bAskingBasket = true;
    BasketPurchase::ShowLoading(*this, *this);
    Requests()->RequestBasketInfo(Data()->GetBasketID());
}

bool BasketListForm::OnPopupLoadingCancelled(int popupId) {
    if (!m_bAskingBasket) return BaseForm::OnPopupLoadingCancelled(popupId);
    // Giving up the wait ends the form's interest in requests: the form is about to be left, and a
    // late answer must not reach it.
    if (Requests()) Requests()->RemoveRequestEventListener(*this);
    TellBasketUnread();
    return true;
}

void BasketListForm::TellBasketUnread() {
    m_bAskingBasket = false;
    SimplePopup::ClosePopup();
    // Kept for comparison only. The form may be gone once the message returns, so the flag is
    // cleared before it and no member is used after it.
    const void* shown = this;
    FormText::ShowMessage(Text(u"STR_BASKET_MSG_CHANGE_UNKNOWN_UNREAD"));
    // The box ran the main loop: the screen may have been left meanwhile.
    FormManager* forms = FormManager::ms_this;
    if (forms && forms->m_pFrame && forms->m_pFrame->GetCurrentForm() == shown) forms->HistoryBack();
}

// Everything tied to positions in the old basket is dropped: the preview, the renderers and the
// awaited album ids. The rows are then built anew and create what they need.
void BasketListForm::ShowBasketAnew() {
    StopPlayTimer();
    StopPreview();
    m_trackRenderers.clear();
    m_playRenderers.clear();
    m_pendingAlbumIds.clear();
    SimplePopup::ClosePopup();
    if (AlbumCount() + TrackCount() == 0) {
        TurnEmpty();
    } else {
        SetUpFooter(true);
        // The list is missing when the basket was empty before this read.
        if (m_pListView) m_pListView->UpdateList();
        else CreateList();
        RequestMissingPictures();
        RequestRedraw();
    }
}

// The result says whether the dates could be judged, isPreOrder what they say; on false isPreOrder
// is left unset. A negative albumIndex means all albums: with 3 of them positions 0 to 2 are
// checked, with 2 passed in only that one. Albums without loaded details are passed over, and the
// first one out after today ends the search.
bool BasketListForm::CheckPreOrderAlbum(bool& isPreOrder, int albumIndex) const {
    DataManager* d = Data();
    if (!d) return false;
    const int first = albumIndex < 0 ? 0 : albumIndex;
    const int last = albumIndex < 0 ? AlbumCount() - 1 : albumIndex;
    for (int i = first; i <= last; ++i) {
        BasketItem* b = AlbumAt(i);
        Album* album = b ? d->GetAlbum(b->m_strReleaseID) : nullptr;
        if (!album) continue;
        ReleaseDate date;
        if (!ReleaseDate::FromParts(album->m_strReleaseDate, date)) return false;
        if (date.IsAfterToday()) {
            isPreOrder = true;
            return true;
        }
    }
    isPreOrder = false;
    return true;
}

// ---- Popup answers ----------------------------------------------------------------------

void BasketListForm::OnPopupActionOk(int popupId) {
    switch (popupId) {
    case kConfirmPopup: OnPopupActionYes(popupId); break;
    case kCardPopup: Purchase(); break;
    case kCompletePopup:
    // A finished purchase and one of unknown outcome both lead to the purchased music, where the
    // user can see what arrived.
    case kUnknownPopup:
        if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_PURCHASED_LIST, true, false);
        break;
    case kPreOrderPopup: ShowConfirmation(); break;   // Continue
    case kRegisterCardPopup:
        if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_ADD_CARD, true, false);
        break;
    default: break;
    }
}

void BasketListForm::OnPopupActionYes(int popupId) {
    if (popupId == kConfirmPopup && Requests()) {
        BasketPurchase::ShowLoading(*this, *this);
        // The purchase goes on when this answer arrives: it shows the default card for a last OK,
        // or asks for a card to be registered.
        Requests()->RequestActivePaymentCardList();
    } else if (popupId == kRemoveAllPopup) {
        RemoveAll();
    }
}

// Cancel of the pre-order message answers No: nothing is bought, and a
// buy-now state set for it goes.
void BasketListForm::OnPopupActionNo(int popupId) {
    if (popupId == kConfirmPopup || popupId == kPreOrderPopup) ClearBuyNow();
}

void BasketListForm::OnPopupActionCancel(int popupId) {
    // Cancelling at the card step gives the purchase up. The complete popup is not listed, because
    // the removal still under way needs the buy-now state.
    if (popupId == kCardPopup || popupId == kRegisterCardPopup) ClearBuyNow();
}

// ---- Requests ------------------------------------------------------------------------

void BasketListForm::OnRequestCompleted(RequestType type, RequestData* data) {
    DataManager* d = Data();
    RequestManager* r = Requests();
    if (!d || !r) return;
    // The recheck comes first because it waits for kinds of answers that the switch below handles
    // as well; what it takes must not be handled twice.
    if (m_recheck.OnCompleted(type, data)) {
        if (!m_recheck.IsRunning()) Reload();
        return;
    }
    switch (type) {
    case REQUEST_TYPE_BASKET_INFO:
        if (m_bAskingBasket) {   // its own read, or the service's it waits for
            m_bAskingBasket = false;
            ShowBasketAnew();
            BasketPurchase::Show(*this, *this, kChangedPopup, Text(u"STR_BASKET_MSG_CHANGE_UNKNOWN"), E_POPUP_TYPE_CLOSE);
        } else if (!SimplePopup::ms_pGlobalSimplePopup) {
            ShowBasketAnew();   // read again by the service: the list follows, unless a step is under way
        }
        break;
    case REQUEST_TYPE_ALBUM: {
        Album* album = data ? d->GetAlbum(data->key1) : nullptr;
        if (!album) break;
        // Second step of an album's picture: the details are here, now the picture itself is
        // requested. The index is still the row, passed on unchanged.
        if (!NetPicture(album->m_strSmallBitmapID))
            r->RequestImage(static_cast<ImageType>(1), album->m_strID, album->m_strSmallImageUrl, data->index, false,
                            false, -1, -1, false);
        // Takes out one entry per answer. A row built twice before its answer came has its id in
        // the list twice.
        for (auto it = m_pendingAlbumIds.begin(); it != m_pendingAlbumIds.end(); ++it)
            if (*it == data->key1) {
                m_pendingAlbumIds.erase(it);
                break;
            }
        // Once no album is awaited any more, Buy all is enabled. The footer may have no items by
        // now, if the basket turned empty in the meantime.
        if (m_pendingAlbumIds.empty() && GetFooter() && GetFooter()->GetItemCount() > 0) {
            GetFooter()->SetItemEnabled(0, true);
            GetFooter()->RequestRedraw();
        }
        break;
    }
    case REQUEST_TYPE_TRACK: {
        Track* track = data ? d->GetTrack(data->key1) : nullptr;
        if (track && !NetPicture(track->m_strSmallBitmapID))
            r->RequestImage(static_cast<ImageType>(4), track->m_strID, track->m_strSmallImageUrl, data->index, false,
                            false, -1, -1, false);
        m_nTrackCount = TrackCount();
        break;
    }
    case REQUEST_TYPE_IMAGE: {
        if (!data) break;
        // The row is refreshed only if the picture belongs to an album or track the data manager
        // holds; other image types are ignored.
        bool known = data->imageType == 1 ? d->GetAlbum(data->key1) != nullptr
                     : data->imageType == 4 ? d->GetTrack(data->key1) != nullptr
                                            : false;
        if (known) RefreshRow(data->index);
        break;
    }
    case REQUEST_TYPE_DELETE_BASKET_ITEM: {
        if (m_bBuyNow) m_bBuyNow = false;   // a bought item went; the complete popup stays
        else SimplePopup::ClosePopup();
        if (AlbumCount() + TrackCount() == 0) {
            m_bBuyNowItemIsAlbum = m_bRemovedItemIsAlbum = false;
            TurnEmpty();
            break;
        }
        // m_bBuyNow is already cleared here, but the two kind flags still tell what went. The
        // renderers go before the row, so that rows built afterwards find theirs at the new
        // positions. With 2 albums, track position 1 is row 1 + 2 + 2 = 5, while album position 1
        // is row 2.
        if (data && !m_bBuyNowItemIsAlbum && !m_bRemovedItemIsAlbum) {
            RemoveRenderersAt(data->index);
            RefreshRow(data->index + 2 + AlbumCount(), LIST_REFRESH_TYPE_ITEM_REMOVE);
        } else if (data) {
            RefreshRow(data->index + 1, LIST_REFRESH_TYPE_ITEM_REMOVE);
            m_bBuyNowItemIsAlbum = m_bRemovedItemIsAlbum = false;
        }
        RequestRedraw();
        break;
    }
    case REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST: {
        SimplePopup::ClosePopup();
        m_strCardText = String();
        m_bHasDefaultCard = BasketPurchase::DefaultCardText(true, 1000, m_strCardText) ? 1 : 0;
        // Without a default card the purchase stops at a popup whose OK opens the form for adding
        // one.
        if (m_bHasDefaultCard)
            BasketPurchase::Show(*this, *this, kCardPopup, m_strCardText, E_POPUP_TYPE_OK_CANCEL);
        else
            BasketPurchase::Show(*this, *this, kRegisterCardPopup, Text(u"STR_REGISTER_CARD_FIRST"), E_POPUP_TYPE_OK_CANCEL);
        break;
    }
    case REQUEST_TYPE_PURCHASE_BASKET:
        SimplePopup::ClosePopup();
        BasketPurchase::ShowLoading(*this, *this);
        // The bought basket is replaced by a new, empty one, and the complete popup waits for that
        // answer.
        r->RequestCreateBasket();
        break;
    case REQUEST_TYPE_PURCHASE_BUY_NOW: BoughtOne(); break;
    case REQUEST_TYPE_CREATE_BASKET: {
        SimplePopup::ClosePopup();
        TurnEmpty();
        // A purchase also ends here. It stops the preview and says that it is complete, whereas
        // Remove all has stopped the preview before sending its request.
        if (!m_bRemoveAll) {
            StopPlayTimer();
            StopPreview();
            BasketPurchase::Show(*this, *this, kCompletePopup, Text(u"STR_BASKET_MSG_PURCHASE_COMPLETE"),
                                 E_POPUP_TYPE_OK_CANCEL);
        }
        m_bRemoveAll = false;
        break;
    }
    default: break;
    }
}

void BasketListForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    // Pictures and row details load in the background: their failures leave
    // the popup and the purchase under way alone.
    if (type == REQUEST_TYPE_IMAGE || type == REQUEST_TYPE_ALBUM || type == REQUEST_TYPE_TRACK) {
        if (error == 1) ShowNetworkError();
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    if (m_recheck.OnError(type, data)) {
        // A failed step can end the recheck just as an answer can, and the list is shown then too.
        if (!m_recheck.IsRunning()) Reload();
        return;
    }
    // A removal whose answer was lost may have been made: the basket read
    // again (asked by the service) decides what the list shows.
    if (type == REQUEST_TYPE_DELETE_BASKET_ITEM && !m_bBuyNow && Data() && Data()->GetBasketInDoubt()) {
        m_bRemovedItemIsAlbum = false;
        // The loading popup is not closed here. The awaited read ends it, through ShowBasketAnew
        // on success or TellBasketUnread on failure.
        m_bAskingBasket = true;
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    if (type == REQUEST_TYPE_BASKET_INFO && m_bAskingBasket) {
        // The base class is called first, because the form may no longer exist after
        // TellBasketUnread.
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return TellBasketUnread();
    }
    // A read the screen did not ask for (the service's, after a change in
    // doubt): the basket stays in doubt, and a step under way goes on.
    if (type == REQUEST_TYPE_BASKET_INFO) {
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    // A purchase whose answer was lost may have gone through: ask before showing the basket.
    if ((type == REQUEST_TYPE_PURCHASE_BASKET || type == REQUEST_TYPE_PURCHASE_BUY_NOW) &&
        PurchaseRecheck::OutcomeUnknown(error)) {
        Recheck(PurchaseItems());
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    // A purchase that went through ends with its complete popup whatever
    // happens to the basket afterwards; the network error follows it.
    const bool purchased = (type == REQUEST_TYPE_DELETE_BASKET_ITEM && m_bBuyNow) ||
                           (type == REQUEST_TYPE_CREATE_BASKET && !m_bRemoveAll);
    // Must come after the purchased flag is worked out, since that is read from the flags cleared
    // here.
    ClearFlags();
    if (purchased) {
        // For a single item BoughtOne has already shown the complete popup, before the removal
        // failed; for the whole basket it is still due.
        if (type == REQUEST_TYPE_CREATE_BASKET)
            BasketPurchase::Show(*this, *this, kCompletePopup, Text(u"STR_BASKET_MSG_PURCHASE_COMPLETE"),
                                 E_POPUP_TYPE_OK_CANCEL);
        ShowNetworkError();
    } else {
        SimplePopup::ClosePopup();
        // Failures in the purchase steps are told in a popup of their own; for other requests only
        // error 1 is shown, as a network error.
        if (type == REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST || type == REQUEST_TYPE_PURCHASE_BASKET ||
            type == REQUEST_TYPE_PURCHASE_BUY_NOW)
            BasketPurchase::Show(*this, *this, kCardPopup, BasketPurchase::ErrorText(error), E_POPUP_TYPE_CLOSE);
        else if (error == 1)
            ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// ---- Player --------------------------------------------------------------------------

void BasketListForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) {
    Header* header = GetHeader();
    if (!header) return;
    if (type == E_PLAYER_TYPE_BASIC && state == E_PLAYER_STATE_STOPPED) {
        header->RemoveButtonAt(BUTTON_POSITION_LEFT);
        header->RequestRedraw();
    } else if (type == E_PLAYER_TYPE_BASIC && state == E_PLAYER_STATE_PLAYING) {
        // Playing is reported again after a pause, when the button is already there.
        if (!header->IsButtonSet(BUTTON_POSITION_LEFT)) SetPlayerButton();
        header->RequestRedraw();
    } else if (type == E_PLAYER_TYPE_PREVIEW && state == E_PLAYER_STATE_STOPPED) {
        const int A = AlbumCount();
        // All track rows are refreshed, as the event's entry is not used to find the one that
        // played; each row reads its state from the player again.
        for (int i = 0; i < TrackCount(); ++i) RefreshRow(A + 2 + i);
    }
}

void BasketListForm::OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info* entry, unsigned long result) {
    String message = BasketPurchase::PlayerErrorText(result);
    StopPlayTimer();
    // Without an entry there is no track to match, and no message is shown.
    if (!entry) return;
    for (int i = 0; i < TrackCount(); ++i) {
        BasketItem* b = TrackAt(i);
        if (!b || b->m_strTrackID != entry->m_strTrackId) continue;
        BasketPurchase::ShowTimedMessage(message);
        // The progress is reset by hand, so that the row does not keep what it showed before the
        // failure; the refresh then draws it.
        if (BasketTrackRenderer* r = GetTrackRenderer(i)) {
            r->SetBuffering(0);
            r->SetPosition(0);
            r->SetDuration(0);
        }
        RefreshRow(AlbumCount() + 2 + i);
        return;
    }
}

void BasketListForm::StopPreview() {
    if (Player()) Player()->StopPreview();
}

void BasketListForm::StartPlayTimer() { TrackRow::StartTimer(m_pPlayTimer, *this); }

void BasketListForm::StopPlayTimer() { TrackRow::StopTimer(m_pPlayTimer); }

// Resets the progress and refreshes the rows concerned. The play state is not set here: the
// refresh leads to TrackRow, which takes it from the player.
void BasketListForm::ResetBasketTrackRenderer() {
    if (!m_pListView) return;
    const int A = AlbumCount();
    for (int i = 0; i < GetTrackRendererCount(); ++i) {
        BasketTrackRenderer& r = *m_trackRenderers[i];
        // Rows already idle and without progress are skipped, which spares a rebuild of each track
        // row when just one was playing.
        if (m_playRenderers[i]->GetState() == PlayStateRenderer::IDLE && r.GetPosition() == 0 &&
            r.GetBuffering() == 0 && r.GetDuration() == 0)
            continue;
        r.SetBuffering(0);
        r.SetPosition(0);
        r.SetDuration(0);
        RefreshRow(A + 2 + i);
    }
}

void BasketListForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    MusicPlayer* p = Player();
    if (!m_pListView || !p || p->m_eType != E_PLAYER_TYPE_PREVIEW) return;
    MusicPlayerState state = p->GetPlayerState();
    // The preview has ended: the rows are reset and the timer is not started again.
    if (state == E_PLAYER_STATE_STOPPED) {
        ResetBasketTrackRenderer();
        return;
    }
    if (state != E_PLAYER_STATE_PLAYING && state != E_PLAYER_STATE_URL_REQUESTING && state != E_PLAYER_STATE_DOWNLOADING)
        return;
    MP3Info* now = p->GetNowMP3Info();
    if (!now) return;
    for (int i = 0; i < TrackCount(); ++i) {
        BasketItem* b = TrackAt(i);
        BasketTrackRenderer* r = GetTrackRenderer(i);
        if (!b || !r || b->m_strTrackID != now->m_strTrackId) continue;
        long position = p->GetPosition(), duration = p->GetDuration();
        if (duration <= position) return;
        r->SetBuffering(p->m_nPreviewDownloadPercent);
        r->SetPosition(static_cast<int>(position));
        r->SetDuration(static_cast<int>(duration));
        RefreshRow(AlbumCount() + 2 + i);
        // Asks for the next update in half a second, once the matching row has been brought up to
        // date.
        timer.Start(500);
        return;
    }
}
