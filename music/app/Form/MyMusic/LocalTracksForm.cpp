/*
 * Runs a paged track list whose entries live in the music player, while the form keeps the
 * widgets, the chosen order and the loading state. OnInitializing loads the first page and makes
 * the list and its popup only if there are tracks, so a null m_pListView means the empty screen.
 * Reaching the bottom sets m_bLoading and starts a ticker, whose expiries animate an extra row
 * until OnUpdateList reads the next page. The subclasses forward to the player's local or download
 * calls, and the download one first prunes its database records.
 */
#include "Form/MyMusic/LocalTracksForm.h"

#include <memory>

#include "Control/BackKeyPopup.h"
#include "Form/Base/TextColours.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Io/File.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "download/DBManager.h"
#include "download/FileDownloader.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/StringTable.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

#define LOG(type, ...) SONARA_LOG(type, "LocalTracksForm", __VA_ARGS__)

namespace {

// These names are compared with the player's sort columns and passed to LoadOrder, so they are not
// display text. The row index ties them to kOrderKeys: row 1 is "Artist" here and STR_ARTIST
// there, and both arrays must keep the same order.
const char16_t* const kOrders[3] = {u"Title", u"Artist", u"Album"};
const char16_t* const kOrderKeys[3] = {u"STR_TITLE", u"STR_ARTIST", u"STR_ALBUM"};
constexpr int kOrderElementFirst = 600;
constexpr int kLoadingTextElement = 401;
constexpr int kLoadingIconElement = 402;
constexpr int kPictureElement = 400;
constexpr int kTitleElement = 300;
constexpr int kArtistElement = 301;

String Text(const char16_t* key) {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}

Qel::Graphics::Bitmap* Picture(const String& key) {
    return ResManager::ms_this ? ResManager::ms_this->GetBitmap(key) : nullptr;
}

void Switch(FormType form) {
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(form, true, false);
}

// The loading row owns nothing; its renderer belongs to the screen.
class LoadingRow : public CustomItem {};

}  // namespace

// Runs once for each popup row and marks the one whose name equals the player's sort column. An
// index outside 0 to 2 gives no row.
ListItemBase* PopUpListViewItemProvider::CreateItem(int index, int itemWidth) {
    if (index < 0 || index > 2) return nullptr;
    auto* row = new CustomItem();
    row->Construct(Qel::Graphics::Dimension(itemWidth, 100), LIST_ANNEX_STYLE_RADIO);
    String text = Text(kOrderKeys[index]);
    if (!text.IsEmpty())
        row->AddElement(Rectangle(28, 24, 356, 38), kOrderElementFirst + index, text, 38, Color::COLOR_BLACK,
                        Color::COLOR_WHITE, Color::COLOR_WHITE, false);
    MusicPlayer* p = MusicPlayer::ms_this;
    FormManager* forms = FormManager::ms_this;
    if (p && forms && m_pList) {
        // Both screens share this provider, so the current form decides which column counts. Every
        // form other than FORM_DOWNLOADED reads the local one.
        String order = forms->m_currentFormType == FORM_DOWNLOADED ? p->m_strDownloadSortColumn : p->m_strLocalSortColumn;
        if (order == String(kOrders[index])) m_pList->SetItemChecked(index, true);
    }
    return row;
}

bool PopUpListViewItemProvider::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

// Covers a form destroyed without OnTerminating. After OnTerminating these pointers are null and
// the deletes do nothing.
LocalTracksForm::~LocalTracksForm() {
    m_loadingTicker.Stop();
    delete m_pListByPopup;
    delete m_pPopupProvider;
    delete m_pLoadingRenderer;
}

bool LocalTracksForm::Construct() {
    if (Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS) return true;
    LOG(LOG_TYPE_DEBUG, "Construct() failed");
    return false;
}

// Registers with the player before the first early return; OnTerminating takes the registration
// back. A missing header picture fails the whole start, before any page is loaded.
result LocalTracksForm::OnInitializing() {
    BaseForm::OnInitializing();
    MusicPlayer* p = MusicPlayer::ms_this;
    if (p) p->AddMusicPlayerEventListener(*this);
    Qel::Graphics::Bitmap* player = Picture(String(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL"));
    Qel::Graphics::Bitmap* basket = Picture(String(u"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL"));
    if (!player || !basket) return E_FAILURE;
    // Must come before LoadFirstPage: DownloadedForm drops stale database records here, so the
    // first page is read without them.
    BeforeFirstPage();
    m_pHeader = GetHeader();
    if (m_pHeader) {
        m_pHeader->RemoveAllButtons();
        m_pHeader->RemoveAllItems();
        ButtonItem left;
        left.Construct(BUTTON_ITEM_STYLE_ICON, kPlayerAction);
        left.SetIcon(BUTTON_ITEM_STATUS_NORMAL, player);
        m_pHeader->SetButton(BUTTON_POSITION_LEFT, left);
        ButtonItem right;
        right.Construct(BUTTON_ITEM_STYLE_ICON, kBasketAction);
        right.SetIcon(BUTTON_ITEM_STATUS_NORMAL, basket);
        m_pHeader->SetButton(BUTTON_POSITION_RIGHT, right);
        m_pHeader->SetStyle(HEADER_STYLE_TITLE);
        m_pHeader->SetTitleText(Text(TitleKey()));
        m_pHeader->AddActionEventListener(*this);
        // A basic player that is stopped has nothing to show, so the button that leads to it is
        // taken away again.
        if (p && p->m_eType == E_PLAYER_TYPE_BASIC && p->GetPlayerState() == E_PLAYER_STATE_STOPPED)
            m_pHeader->RemoveButtonAt(BUTTON_POSITION_LEFT);
    }
    // The result is not looked at; the count of the player's list decides below whether the screen
    // is empty.
    LoadFirstPage();
    m_pFooter = GetFooter();
    if (m_pFooter) {
        m_pFooter->RemoveAllButtons();
        m_pFooter->RemoveAllItems();
        m_pFooter->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
        m_pFooter->SetBackButton();
    }
    SetFormBackEventListener(this);
    Playlist* list = GetPlaylist();
    // With no tracks the form stays without list view, popup and footer item. OnDraw then paints
    // the empty message, and the other methods check these pointers for null.
    if (!list || list->GetCount() == 0) return E_SUCCESS;
    if (m_pFooter) {
        FooterItem item;
        item.Construct(kListByAction);
        item.SetText(Text(u"STR_LIST_BY"));
        m_pFooter->AddItem(item);
        m_pFooter->AddActionEventListener(*this);
    }
    CreateListByMenu();
    // The member is set before the provider is attached because CreateItem returns no row while
    // m_pListView is null.
    m_pListView = new ListView();
    m_pListView->Construct(Rectangle(0, 0, 480, FitHeight(0, 582)), true, false);
    m_pListView->SetName(String(u"IDC_TRACK_LIST"));
    m_pListView->SetItemProvider(*this);
    m_pListView->AddScrollEventListener(*this);
    m_pListView->AddListViewItemEventListener(*this);
    AddControl(*m_pListView);
    return E_SUCCESS;
}

result LocalTracksForm::OnTerminating() {
    if (RequestManager* requests = RequestManager::ms_this) requests->RemoveRequestEventListener(*this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
    // The popup goes first because the list inside it refers to the provider deleted next. That
    // list was added to the popup, so its pointer is only cleared here, not deleted.
    delete m_pListByPopup;
    m_pListByPopup = nullptr;
    m_pPopupListView = nullptr;
    delete m_pPopupProvider;
    m_pPopupProvider = nullptr;
    delete m_pLoadingRenderer;
    m_pLoadingRenderer = nullptr;
    m_loadingTicker.Stop();
    return BaseForm::OnTerminating();
}

// Paints only the empty screen. The picture is centred on the 480 wide form (120 + 240 + 120), and
// the text starts at 447, right where the picture ends (207 + 240). If the picture is missing, the
// text is still drawn.
result LocalTracksForm::OnDraw() {
    if (m_pListView) return E_SUCCESS;
    Qel::Graphics::Canvas* canvas = GetCanvasN();
    if (!canvas) return E_SUCCESS;
    if (Qel::Graphics::Bitmap* empty = Picture(String(u"RES_COMMON_IMAGE_NO_ITEMS_MUSIC")))
        canvas->DrawBitmap(Rectangle(120, 207, 240, 240), *empty);
    Util::DrawText(canvas, 0, 447, Text(u"STR_MUSIC_NO_TRACKS"), 40, Color(107, 107, 107, 255), 480, 40,
                   Qel::Graphics::TEXT_ALIGNMENT_CENTER, Qel::Graphics::TEXT_ALIGNMENT_MIDDLE,
                   Qel::Graphics::TEXT_WRAP_NONE, true);
    // The canvas belongs to the caller of GetCanvasN and has to be released here.
    delete canvas;
    return E_SUCCESS;
}

// Builds the popup once, hidden; the footer item later shows it and the choices hide it again, so
// the same object serves until the form ends.
void LocalTracksForm::CreateListByMenu() {
    // The popup's callback runs the cancel action, so it ends in the same hide and redraw as the
    // Cancel button.
    m_pListByPopup = new BackKeyPopup([this] { OnActionPerformed(*this, kCancelAction); });
    m_pListByPopup->Construct(true, Qel::Graphics::Dimension(464, 502));
    m_pListByPopup->SetTitleText(Text(u"STR_LIST_BY"));
    m_pListByPopup->SetName(String(u"IDC_LIST_BY_POPUP"));
    m_pPopupListView = new ListView();
    m_pPopupProvider = new PopUpListViewItemProvider(m_pPopupListView);
    // The height of 300 fits exactly the three rows of 100 that the provider makes; a further
    // order would need more room and would push the button at 324 down.
    m_pPopupListView->Construct(Rectangle(0, 0, m_pListByPopup->GetClientAreaBounds().width, 300), true, false);
    m_pPopupListView->SetName(String(u"IDC_LIST_BY"));
    m_pPopupListView->SetItemProvider(*m_pPopupProvider);
    m_pPopupListView->SetBackgroundColor(Color::COLOR_WHITE);
    m_pPopupListView->SetItemDividerColor(Color(210, 210, 210, 255));
    m_pPopupListView->AddListViewItemEventListener(*this);
    // Starts from the order the player already uses, so choosing that same row later loads
    // nothing.
    m_strOrder = GetPlayerOrder();
    auto* cancel = new Button();
    cancel->Construct(Rectangle(44, 324, 360, 68), Text(u"STR_CANCEL"));
    cancel->SetActionId(kCancelAction);
    cancel->AddActionEventListener(*this);
    m_pListByPopup->AddControl(*m_pPopupListView);
    m_pListByPopup->AddControl(*cancel);
}

void LocalTracksForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    switch (actionId) {
    case kPlayerAction: Switch(FORM_PLAYER); break;
    case kBasketAction: Switch(FORM_BASKET); break;
    case kListByAction:
        if (m_pListByPopup) {
            m_pListByPopup->SetShowState(true);
            m_pListByPopup->Show();
        }
        break;
    case kCancelAction:
        if (m_pListByPopup) m_pListByPopup->SetShowState(false);
        RequestRedraw();
        break;
    default: break;
    }
}

// Item 0 is the "list by" item, the one item OnInitializing adds to the footer. It is switched off
// while a page is loading so that the order cannot be changed in between.
void LocalTracksForm::ShowFooterListBy(bool enable) {
    if (!m_pFooter) return;
    m_pFooter->SetItemEnabled(0, enable);
    m_pFooter->Draw();
    m_pFooter->Show();
}

// Closes the popup in either case. The list is rebuilt and scrolled back to the top only when
// reload says that a new order was really loaded.
void LocalTracksForm::UpdateByListByMenuPopUp(bool reload) {
    if (m_pListView && reload) {
        m_pListView->UpdateList();
        m_pListView->ScrollToItem(0);
    }
    if (m_pListByPopup) m_pListByPopup->SetShowState(false);
    RequestRedraw();
}

// Counts tracks only, never the loading row. OnScrollEndReached relies on this difference to
// notice that the row is already shown.
int LocalTracksForm::GetItemCount() {
    Playlist* list = GetPlaylist();
    return list ? list->GetCount() : 0;
}

ListItemBase* LocalTracksForm::CreateItem(int index, int itemWidth) {
    if (!m_pListView) return nullptr;
    Playlist* list = GetPlaylist();
    // The loading row sits just behind the last track: with 20 tracks they have indexes 0 to 19
    // and it has 20. Outside loading that index finds no entry.
    if (m_bLoading && list && index == list->GetCount()) {
        auto* row = new LoadingRow();
        row->Construct(Qel::Graphics::Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
        String text = Text(u"STR_LOADING_TRACKS");
        // Made on first use and kept for later pages, since the row only refers to it.
        if (!m_pLoadingRenderer) {
            m_pLoadingRenderer = new LoadingAnimationRenderer();
            m_pLoadingRenderer->LoadLoadingImage();
        }
        // Each making of the row moves the animation on by one frame, which is why the timer keeps
        // refreshing this row.
        m_pLoadingRenderer->SetNextLoadingFrame();
        Rectangle textRect, iconRect;
        LoadingAnimationRenderer::GetLoadingItemRect(text, textRect, iconRect);
        row->AddElement(textRect, kLoadingTextElement, text, 38, SYSTEM_COLOR_LIST_ITEM_TEXT,
                        SYSTEM_COLOR_LIST_ITEM_TEXT, SYSTEM_COLOR_LIST_ITEM_TEXT, true);
        row->AddElement(iconRect, kLoadingIconElement, *m_pLoadingRenderer);
        return row;
    }
    MP3Info* entry = list ? list->GetAt(index) : nullptr;
    if (!entry) return nullptr;
    auto* row = new CustomItem();
    row->Construct(Qel::Graphics::Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    Qel::Graphics::Bitmap* art = nullptr;
    if (ResManager::ms_this) {
        // The picture is looked up by file path when the row is first made, and its id is stored
        // in the player's entry. Rows made later for the same track skip the lookup, unless it
        // gave an empty id.
        if (entry->ImageId().IsEmpty())
            entry->SetImageId(ResManager::ms_this->LoadLocalBitmap(static_cast<ImageType>(10), entry->m_strPathOrUrl));
        art = ResManager::ms_this->GetNetBitmap(entry->ImageId());
        // The picture may not be available yet; the small loading image stands in for it.
        if (!art) art = Picture(String(u"RES_COMMON_IMAGE_LOADING_SMALL"));
    }
    if (art) row->AddElement(Rectangle(8, 2, 96, 96), kPictureElement, *art);
    row->AddElement(Rectangle(114, 8, 354, 44), kTitleElement, entry->m_strTitle, 38, SYSTEM_COLOR_LIST_ITEM_TEXT,
                    SYSTEM_COLOR_LIST_ITEM_TEXT, SYSTEM_COLOR_LIST_ITEM_TEXT, true);
    row->AddElement(Rectangle(114, 52, 354, 30), kArtistElement, entry->m_strArtist, 30, TextColours::kSecondLine,
                    Color(255, 255, 255, 255), TextColours::kSecondLine, true);
    return row;
}

bool LocalTracksForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

// Handles both lists. In the popup, going from "Title" to "Artist" (index 1) unchecks rows 0 and
// 2, checks row 1, stores "Artist" in m_strOrder and asks the player for the list in that order.
void LocalTracksForm::OnListViewItemStateChanged(ListView& list, int index, int, ListItemStatus status) {
    if (&list == m_pPopupListView) {
        if (index < 0 || index > 2) return;
        if (status == LIST_ITEM_STATUS_UNCHECKED) {
            list.SetItemChecked(index, true);   // a radio choice cannot be cleared
            UpdateByListByMenuPopUp(false);
            return;
        }
        if (status != LIST_ITEM_STATUS_SELECTED && status != LIST_ITEM_STATUS_CHECKED) return;
        String order(kOrders[index]);
        // A tap can be reported as selected or as checked; once m_strOrder holds the order, a
        // further event for that row stops here and does not load again.
        if (order == m_strOrder) return;
        for (int i = 0; i < 3; ++i)
            if (i != index) list.SetItemChecked(i, false);
        list.SetItemChecked(index, true);
        m_strOrder = order;
        UpdateByListByMenuPopUp(LoadOrder(order));
        return;
    }
    if (&list != m_pListView || status != LIST_ITEM_STATUS_SELECTED) return;
    // Also turns away a tap on the loading row, whose index equals the track count.
    if (index < 0 || index >= GetItemCount()) return;
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->Stop();
    PlayAt(index);
    Switch(FORM_PLAYER);
}

void LocalTracksForm::OnScrollEndReached(Qel::Ui::Control&, ScrollEndEvent type) {
    if (type != SCROLL_END_EVENT_END_BOTTOM || !m_pListView || !HasMorePages()) return;
    if (m_pListView->GetItemCount() != GetItemCount()) return;   // a loading row is shown already
    ShowFooterListBy(false);
    // Has to be set before the refresh, because CreateItem makes the loading row only while this
    // flag is on.
    m_bLoading = true;
    m_pListView->RefreshList(GetItemCount(), LIST_REFRESH_TYPE_ITEM_ADD);
    m_loadingTicker.Start(*this);
}

// Counts the ticks of one loading phase. Ticks 1 to 14 start the ticker again, and the 15th
// (kLoadingTicks) reads the page instead.
void LocalTracksForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    if (!m_loadingTicker.Is(timer) || !m_bLoading) return;
    ++m_nLoadingTicks;
    if (m_pListView) m_pListView->RefreshList(GetItemCount(), LIST_REFRESH_TYPE_ITEM_MODIFY);
    if (m_nLoadingTicks < kLoadingTicks) m_loadingTicker.Restart();
    else OnUpdateList();
}

void LocalTracksForm::OnUpdateList() {
    // Cleared before the list is rebuilt, so that UpdateList makes no new loading row. The footer
    // item and the tick count are reset whether or not the page could be read.
    m_bLoading = false;
    m_loadingTicker.Stop();
    if (LoadNextPage() && m_pListView) {
        m_pListView->UpdateList();
        Draw();
        Show();
    } else if (m_pListView) {
        m_pListView->UpdateList();   // the loading row goes
    }
    m_nLoadingTicks = 0;
    ShowFooterListBy(true);
}

// ---------------------------------------------------------------- the twins

Playlist* MyDeviceForm::GetPlaylist() const { return MusicPlayer::ms_this ? MusicPlayer::ms_this->GetLocalPlaylist() : nullptr; }

// The list belongs to the player and outlives this screen, so entries from an earlier visit are
// removed before page 1 is added.
bool MyDeviceForm::LoadFirstPage() {
    if (!MusicPlayer::ms_this) return false;
    MusicPlayer::ms_this->RemoveAllLocalPlaylist();
    return MusicPlayer::ms_this->AddLocalMp3Info(1, String(), 20);
}

// Passes -1 instead of a page number and leaves the existing entries in place, so the new page
// follows them.
bool MyDeviceForm::LoadNextPage() { return MusicPlayer::ms_this && MusicPlayer::ms_this->AddLocalMp3Info(-1, String(), 20); }

bool MyDeviceForm::LoadOrder(const String& order) {
    return MusicPlayer::ms_this && MusicPlayer::ms_this->LoadLocalMp3Info(order, 20);
}

// With page 2 of 3 loaded there is more to read; with page 3 of 3 scrolling to the end does
// nothing.
bool MyDeviceForm::HasMorePages() const {
    return MusicPlayer::ms_this && MusicPlayer::ms_this->m_nLocalPage < MusicPlayer::ms_this->m_nLocalPageCount;
}

String MyDeviceForm::GetPlayerOrder() const {
    return MusicPlayer::ms_this ? MusicPlayer::ms_this->m_strLocalSortColumn : String();
}

void MyDeviceForm::PlayAt(int index) {
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->PlayLocalMusic(index);
}

// Works on two parallel lists, where position i holds the id and the path of the same download.
// They are filled before the loop, so removing records does not disturb the walk, and they own
// their strings, which go with them on return.
void DownloadedForm::UpdateDownloadedTracksInLocal() {
    if (!DBManager::ms_this) return;
    Qel::Base::Collection::ArrayList ids(Qel::Base::Collection::ElementOwnership::Owned);
    Qel::Base::Collection::ArrayList paths(Qel::Base::Collection::ElementOwnership::Owned);
    ids.Construct(10);
    paths.Construct(10);
    if (!DBManager::ms_this->DisplayTotalDataBaseList(1, &ids, &paths)) return;
    for (int i = 0; i < paths.GetCount() && i < ids.GetCount(); ++i) {
        const auto* path = static_cast<const String*>(paths.GetAt(i));
        const auto* id = static_cast<const String*>(ids.GetAt(i));
        // A true result means the file is in place, so its record stays.
        if (!path || !id || FileDownloader::PutLeftFileInPlace(*id, *path)) continue;
        // A folder that is gone (a card taken out) says nothing about the file.
        int slash = -1;
        String folder;
        // Cuts the path before its last slash: "/a/b/song.mp3" has it at 4, which gives "/a/b".
        // With no slash, or only a leading one, the folder stays empty and the check below is
        // skipped.
        if (path->LastIndexOf(u'/', path->GetLength() - 1, slash) == E_SUCCESS && slash > 0) path->SubString(0, slash, folder);
        if (!folder.IsEmpty() && !Qel::Io::File::IsFileExist(folder)) continue;
        // Reached when the file is gone although its folder is there, or when the path names no
        // folder to check.
        DBManager::ms_this->DeleteFileItemFromDB(*id);
    }
}

Playlist* DownloadedForm::GetPlaylist() const {
    return MusicPlayer::ms_this ? MusicPlayer::ms_this->GetDownloadPlaylist() : nullptr;
}

// Empties the player's download list first, as the device twin does with the local one, so that
// reopening the screen does not show tracks twice.
bool DownloadedForm::LoadFirstPage() {
    if (!MusicPlayer::ms_this) return false;
    MusicPlayer::ms_this->RemoveAllDownloadPlaylist();
    return MusicPlayer::ms_this->AddDownloadMp3Info(1, String(), 20);
}

bool DownloadedForm::LoadNextPage() {
    return MusicPlayer::ms_this && MusicPlayer::ms_this->AddDownloadMp3Info(-1, String(), 20);
}

bool DownloadedForm::LoadOrder(const String& order) {
    return MusicPlayer::ms_this && MusicPlayer::ms_this->LoadDownloadMp3Info(order, 20);
}

bool DownloadedForm::HasMorePages() const {
    return MusicPlayer::ms_this && MusicPlayer::ms_this->m_nDownloadPage < MusicPlayer::ms_this->m_nDownloadPageCount;
}

String DownloadedForm::GetPlayerOrder() const {
    return MusicPlayer::ms_this ? MusicPlayer::ms_this->m_strDownloadSortColumn : String();
}

void DownloadedForm::PlayAt(int index) {
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->PlayDownloadMusic(index);
}
