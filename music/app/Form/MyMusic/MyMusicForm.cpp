/*
 * Builds the my-music list and turns taps on it into playback or a change of screen. EntryOf maps
 * a row number to its kind of entry and play-list index; CreateItem uses it to build the row and
 * OnListViewItemStateChanged to interpret a tap, so the two agree as long as the number of play
 * lists stays the same. kPictureIds ties them together as well, since the id given to a row's
 * picture is the one a tap is compared with. Between OnInitializing and OnTerminating the form
 * listens to the player, to add or remove the header's player button.
 */
#include "Form/MyMusic/MyMusicForm.h"

#include <memory>

#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "download/DBManager.h"
#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/StringTable.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

#define LOG(type, ...) SONARA_LOG(type, "MyMusicForm", __VA_ARGS__)

namespace {

// Element ids of the row pictures, indexed by MyMusicType, so the order follows the enum's values
// and not the rows: E_MY_MUSIC_ALL_TRACKS is 2 and gives 304. The ids must differ from
// kTitleElement and kDescriptionElement, or a tap on the text would count as a tap on the picture.
constexpr int kPictureIds[6] = {0, 301, 304, 302, 303, 305};

String Text(const char16_t* key) {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}

// Gives null when there is no resource manager; the callers below test for null before they draw
// or set an icon.
Qel::Graphics::Bitmap* Picture(const char16_t* key) {
    return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr;
}

// A count text of "STR_RECENT_PLAYED_TRACKS_DESCRIPTION" ("1 track" for one).
String CountText(int count) { return FormText::Count(count, u"STR_1_TRACK", u"STR_RECENT_PLAYED_TRACKS_DESCRIPTION"); }

// A row that owns its picture element.
class MyMusicRow : public CustomItem {
public:
    // AddElement receives this renderer by reference, so it has to live as long as the row. Held
    // here, it goes when the row is destroyed.
    std::unique_ptr<MyMusicPlayRenderer> renderer = std::make_unique<MyMusicPlayRenderer>();
};

void Switch(FormType form) {
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(form, true, false);
}

}  // namespace

bool MyMusicPlayRenderer::OnDraw(Qel::Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus status) {
    // Indexed by MyMusicType; device (4) and downloaded (5) share one picture. A new type needs an
    // entry here, one in kPictureIds and a wider range check below.
    static const char16_t* const kPictures[6] = {
        nullptr, u"RES_COMMON_IMAGE_MY_MUSIC_RECENT_TRACKS", u"RES_COMMON_IMAGE_MY_MUSIC_ALL_TRACKS",
        u"RES_COMMON_IMAGE_MY_MUSIC_ALBUM_TRACKS", u"RES_COMMON_IMAGE_MY_MUSIC_MY_DEVICE_TRACKS",
        u"RES_COMMON_IMAGE_MY_MUSIC_MY_DEVICE_TRACKS"};
    if (m_musicType >= 1 && m_musicType <= 5)
        if (Qel::Graphics::Bitmap* picture = Picture(kPictures[m_musicType])) canvas.DrawBitmap(rect, *picture);
    // The play button is left out for an entry without tracks and while the row is highlighted;
    // the picture drawn above stays in both cases.
    if (m_playState != E_MY_MUSIC_PLAYABLE || status == LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED) return true;
    const char16_t* key = status == LIST_ITEM_DRAWING_STATUS_PRESSED ? u"RES_COMMON_IMAGE_PLAY_BUTTON_PRESS"
                                                                      : u"RES_COMMON_IMAGE_PLAY_BUTTON_NORMAL";
    if (Qel::Graphics::Bitmap* button = Picture(key))
        canvas.DrawBitmap(Rectangle(rect.x + 24, rect.y + 22, 56, 56), *button);
    return true;
}

bool MyMusicForm::Construct() {
    Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    return true;
}

// Puts the player button on the left of the header. It returns false, with the header unchanged,
// when the icon or the header is missing, and leaves the redraw to the caller.
bool MyMusicForm::SetPlayerButton() {
    Qel::Graphics::Bitmap* icon = Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL");
    if (!icon || !m_pHeader) return false;
    ButtonItem button;
    button.Construct(BUTTON_ITEM_STYLE_ICON, kPlayerAction);
    button.SetIcon(BUTTON_ITEM_STATUS_NORMAL, icon);
    m_pHeader->SetButton(BUTTON_POSITION_LEFT, button);
    return true;
}

result MyMusicForm::OnInitializing() {
    BaseTabForm::OnInitializing();
    SetTabSelected(2);
    MusicPlayer* player = MusicPlayer::ms_this;
    // From here on OnPlayerStateChanged may be called although m_pHeader is not set yet, which is
    // why that method tests it.
    if (player) player->AddMusicPlayerEventListener(*this);
    Qel::Graphics::Bitmap* basket = Picture(u"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL");
    // Both header icons are needed for the form to start, even if the player button is not shown
    // at first.
    if (!Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") || !basket) return E_FAILURE;
    m_pHeader = GetHeader();
    if (!m_pHeader) return E_FAILURE;
    // A player in any state but stopped gets the button, so a paused one can be reached too. Later
    // changes are handled by OnPlayerStateChanged.
    if (player && player->m_eType == E_PLAYER_TYPE_BASIC && player->GetPlayerState() != E_PLAYER_STATE_STOPPED)
        SetPlayerButton();
    ButtonItem right;
    right.Construct(BUTTON_ITEM_STYLE_ICON, kBasketAction);
    right.SetIcon(BUTTON_ITEM_STATUS_NORMAL, basket);
    m_pHeader->SetButton(BUTTON_POSITION_RIGHT, right);
    m_pHeader->SetStyle(HEADER_STYLE_TITLE);
    m_pHeader->SetTitleText(Text(u"STR_PLAYLISTS_ABB"));
    m_pHeader->AddActionEventListener(*this);

    auto addButton = [&](const Rectangle& rect, const String& text, int actionId, const char16_t* name) {
        auto* button = new Button();
        button->Construct(rect, text);
        button->SetName(String(name));
        button->SetActionId(actionId);
        button->AddActionEventListener(*this);
        AddControl(*button);
    };
    // Without play lists there is nothing to delete, so one create button is centred: 58 + 364 +
    // 58 = 480. Otherwise two buttons of 237 share the width, the first ending at 239 and the
    // second starting at 241. The choice is made once, while the form is initialised.
    if (!player || player->GetMyAlbumCount() == 0) {
        addButton(Rectangle(58, 12, 364, 80), String(u"+ ") + Text(u"STR_CREATE_PLAYLIST"), kCreateAction,
                  u"IDC_CREATE_PLAYLIST");
    } else {
        addButton(Rectangle(2, 12, 237, 80), Text(u"STR_MUSIC_CREATE_ALBUM"), kCreateAction, u"IDC_CREATE_PLAYLIST");
        addButton(Rectangle(241, 12, 237, 80), Text(u"STR_SELECTION_DELETE_TITLE"), kDeleteAction,
                  u"IDC_DELETE_PLAYLISTS");
    }
    m_pListView = new ListView();
    // The list starts at 100, below the buttons, which end at 12 + 80 = 92. On failure it has not
    // been added to the form yet, so it is deleted here and the pointer cleared for GetListView.
    if (m_pListView->Construct(Rectangle(0, 100, 480, FitHeight(100, 482)), true, false) != E_SUCCESS) {
        delete m_pListView;
        m_pListView = nullptr;
        return E_FAILURE;
    }
    m_pListView->SetName(String(u"IDC_MY_MUSIC_LIST"));
    m_pListView->SetItemProvider(*this);
    m_pListView->AddListViewItemEventListener(*this);
    AddControl(*m_pListView);
    // The player screen is opened from here, so a missing picture of that screen already makes
    // this form fail to initialise.
    if (!LoadPlayerBitmap()) {
        LOG(LOG_TYPE_DEBUG, ">>>>>> LoadPlayerBitmap() failed");
        return E_FAILURE;
    }
    return E_SUCCESS;
}

result MyMusicForm::OnTerminating() {
    // Undoes the registration of OnInitializing, so that the player does not call a form that is
    // gone.
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
    return BaseTabForm::OnTerminating();
}

bool MyMusicForm::LoadPlayerBitmap() {
    static const char16_t* const kKeys[] = {
        u"RES_PLAYER_PLAY_PANEL_BG", u"RES_PLAYER_PLAY_PANEL_BAR_BG_LEFT", u"RES_PLAYER_PLAY_PANEL_BAR_BG_HORZ",
        u"RES_PLAYER_PLAY_PANEL_BAR_BG_RIGHT", u"RES_PLAYER_PLAY_PANEL_BAR_LEFT", u"RES_PLAYER_PLAY_PANEL_BAR_HORZ",
        u"RES_PLAYER_PLAY_PANEL_BAR_RIGHT", u"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_LEFT",
        u"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_HORZ", u"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_RIGHT",
        u"RES_PLAYER_SLIDE_PROGRESS_BUTTON", u"RES_COMMON_IMAGE_NO_IMAGE", u"RES_PLAYER_IMAGE_PLAY_CONTROL_BG",
        u"RES_PLAYER_IMAGE_LABEL_BG_2", u"RES_PLAYER_IMAGE_MUSIC_PLAY_CONTROLLER_BG",
        u"RES_PLAYER_IMAGE_PLAY_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_PLAY_BUTTON_PRESS",
        u"RES_PLAYER_IMAGE_PAUSE_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_PAUSE_BUTTON_PRESS",
        u"RES_PLAYER_IMAGE_SHUFFLE_ON_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_SHUFFLE_OFF_BUTTON_NORMAL",
        u"RES_PLAYER_IMAGE_SHUFFLE_BUTTON_PRESS", u"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_NORMAL",
        u"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_PRESS", u"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_NORMAL",
        u"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_PRESS", u"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_NORMAL",
        u"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_PRESS", u"RES_PLAYER_VOLUME_BUTTON_NORMAL",
        u"RES_PLAYER_VOLUME_BUTTON_PRESS", u"RES_PLAYER_IMAGE_INFO_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_INFO_BUTTON_PRESS",
        u"RES_PLAYER_IMAGE_INFO_BUTTON_DIM", u"RES_PLAYER_IMAGE_NEXT_BUTTON_NORMAL",
        u"RES_PLAYER_IMAGE_NEXT_BUTTON_PRESS", u"RES_PLAYER_IMAGE_PREV_BUTTON_NORMAL",
        u"RES_PLAYER_IMAGE_PREV_BUTTON_PRESS", u"RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_NORMAL",
        u"RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_PRESS", u"RES_PLAYER_VOLUME_SLIDER_BG",
        u"RES_PLAYER_VOLUME_SLIDER_BAR_BG_TOP", u"RES_PLAYER_VOLUME_SLIDER_BAR_BG_VERT",
        u"RES_PLAYER_VOLUME_SLIDER_BAR_BG_BOTTOM", u"RES_PLAYER_VOLUME_SLIDER_BAR_TOP",
        u"RES_PLAYER_VOLUME_SLIDER_BAR_VERT", u"RES_PLAYER_VOLUME_SLIDER_BAR_BOTTOM", u"RES_PLAYER_VOLUME_NUM_BG",
        u"RES_PLAYER_VOLUME_DOWN", u"RES_PLAYER_VOLUME_UP", u"RES_PLAYER_VOLUME_NOSOUND"};
    // Stops at the first picture that cannot be had; the bitmaps themselves are not kept, just the
    // answer.
    for (const char16_t* key : kKeys)
        if (!Picture(key)) return false;
    return true;
}

void MyMusicForm::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    switch (actionId) {
    case kPlayerAction: Switch(FORM_PLAYER); break;
    case kBasketAction: Switch(FORM_BASKET); break;
    case kCreateAction: Switch(FORM_CREATE_MY_ALBUM); break;
    case kDeleteAction: Switch(44); break;
    // Other ids, such as those of the tabs, are left to the base class.
    default: BaseTabForm::OnActionPerformed(source, actionId); break;
    }
}

void MyMusicForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info*, MusicPlayerState state) {
    if (!m_pHeader) return;
    // Stopped removes the button and playing adds it if it is not there; the other states leave it
    // as it is, so it stays during a pause. The IsButtonSet test avoids setting it again when
    // OnInitializing or an earlier change has already done so.
    if (state == E_PLAYER_STATE_STOPPED) {
        m_pHeader->RemoveButtonAt(BUTTON_POSITION_LEFT);
    } else if (state == E_PLAYER_STATE_PLAYING && !m_pHeader->IsButtonSet(BUTTON_POSITION_LEFT)) {
        if (!SetPlayerButton()) return;
    }
    m_pHeader->RequestRedraw();
}

// The 4 stands for the fixed entries: recent, all tracks, downloaded and device. It must match the
// rows that EntryOf knows.
int MyMusicForm::GetItemCount() { return (MusicPlayer::ms_this ? MusicPlayer::ms_this->GetMyAlbumCount() : 0) + 4; }

MyMusicType MyMusicForm::EntryOf(int index, int& myAlbumIndex) const {
    int n = MusicPlayer::ms_this ? MusicPlayer::ms_this->GetMyAlbumCount() : 0;
    myAlbumIndex = -1;
    if (index == 0) return E_MY_MUSIC_RECENT;
    if (index == 1) return E_MY_MUSIC_ALL_TRACKS;
    // With n = 3, rows 2, 3 and 4 give play lists 2, 1 and 0, then row 5 is downloaded and row 6
    // device. With n = 0 the range 2 to 1 is empty, so downloaded moves up to row 2 and device to
    // row 3.
    if (index >= 2 && index <= n + 1) {
        myAlbumIndex = n + 1 - index;   // the newest play list first
        return E_MY_MUSIC_MY_ALBUM;
    }
    if (index == n + 2) return E_MY_MUSIC_DOWNLOADED;
    if (index == n + 3) return E_MY_MUSIC_DEVICE;
    return E_MY_MUSIC_NONE;
}

// Collects title, description and playable for the kind of entry first, then builds the row in one
// place. The list view hands the row back to DeleteItem when it is done with it.
ListItemBase* MyMusicForm::CreateItem(int index, int itemWidth) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p) return nullptr;
    int album = -1;
    MyMusicType type = EntryOf(index, album);
    String title;
    String description;
    bool playable = false;
    switch (type) {
    case E_MY_MUSIC_RECENT:
        title = Text(u"STR_RECENT_PLAYED_TRACKS");
        description = CountText(p->GetRecentPlaylist()->GetCount());
        playable = p->GetMaxIndexNum(E_PLAYLIST_RECENT, -1) >= 1;
        break;
    case E_MY_MUSIC_ALL_TRACKS:
        title = Text(u"STR_ALL_TRACKS");
        description = Text(u"STR_ALL_TRACKS_DESCRIPTION");
        playable = p->GetMaxIndexNum(E_PLAYLIST_ALL_TRACKS, -1) >= 1;
        break;
    case E_MY_MUSIC_MY_ALBUM: {
        Playlist* list = p->GetMyAlbum(album);
        if (!list) return nullptr;
        title = list->m_strName;
        description = CountText(list->GetCount());
        playable = list->GetCount() >= 1;
        break;
    }
    case E_MY_MUSIC_DOWNLOADED: {
        title = Text(u"STR_DOWNLOADED");
        int count = 0;
        int pages = 0;
        // If the database is missing or the query fails, the description stays empty instead of
        // showing a count of zero. The page count is required by the call but not used.
        if (DBManager::ms_this && DBManager::ms_this->GetFileTotalCount(count, pages)) description = CountText(count);
        playable = p->GetMaxIndexNum(E_PLAYLIST_DOWNLOAD, -1) >= 1;
        break;
    }
    case E_MY_MUSIC_DEVICE:
        title = Text(u"STR_MY_DEVICE");
        description = Text(u"STR_MUSIC_IN_MY_DEVICE_DESCRIPTION");
        playable = p->GetMaxIndexNum(E_PLAYLIST_LOCAL, -1) >= 1;
        break;
    default: return nullptr;
    }
    auto* row = new MyMusicRow();
    row->Construct(Qel::Graphics::Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    row->renderer->SetMusicType(type);
    row->renderer->SetPlayState(playable ? E_MY_MUSIC_PLAYABLE : E_MY_MUSIC_NO_PLAY);
    // type is one of 1 to 5 here, as the switch has returned for anything else, so the index is in
    // range.
    int picture = kPictureIds[type];
    row->AddElement(Rectangle(8, 2, 96, 96), picture, *row->renderer);
    row->AddElement(Rectangle(114, 8, 354, 44), kTitleElement, title, 38, SYSTEM_COLOR_LIST_ITEM_TEXT,
                    SYSTEM_COLOR_LIST_ITEM_TEXT, SYSTEM_COLOR_LIST_ITEM_TEXT, true);
    row->AddElement(Rectangle(114, 52, 354, 30), kDescriptionElement, description, 30,
                    TextColours::kSecondLine, Qel::Graphics::Color(255, 255, 255, 255),
                    TextColours::kSecondLine, true);
    // Makes the picture selectable by itself, so that a tap on it arrives with its own element id.
    // Without this the tap handler could not tell playing from opening.
    row->SetElementSelectionEnabled(picture, true);
    return row;
}

bool MyMusicForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void MyMusicForm::OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus status) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (status != LIST_ITEM_STATUS_SELECTED || !p) return;
    int album = -1;
    MyMusicType type = EntryOf(index, album);
    // A tap on the picture means play; a tap anywhere else on the row means open. The
    // E_MY_MUSIC_NONE test comes first because its table entry, 0, is no picture.
    bool play = type != E_MY_MUSIC_NONE && elementId == kPictureIds[type];
    switch (type) {
    case E_MY_MUSIC_RECENT:
        if (!play) Switch(FORM_RECENTLY_PLAYED);
        else if (p->GetMaxIndexNum(E_PLAYLIST_RECENT, -1) >= 1) {
            p->PlayRecentTracks(0);
            Switch(FORM_PLAYER);
        }
        break;
    case E_MY_MUSIC_ALL_TRACKS:
        if (!play) Switch(FORM_ALL_TRACKS);
        else if (p->GetMaxIndexNum(E_PLAYLIST_ALL_TRACKS, -1) >= 1) {
            p->PlayAllTracks(0, 0);
            Switch(FORM_PLAYER);
        }
        break;
    case E_MY_MUSIC_MY_ALBUM:
        if (!play) {
            // Set before the switch, because the play-list screen shows the play list selected in
            // the player. EditMyAlbumForm renames by the same index.
            p->m_nSelectedMyAlbumIndex = album;
            Switch(FORM_MY_ALBUM);
        } else if (p->GetMaxIndexNum(E_PLAYLIST_MY_ALBUM, album) >= 1) {
            // Playing records the index in m_nMyAlbumIndex and leaves m_nSelectedMyAlbumIndex
            // alone, so the play list being played and the one being viewed can differ.
            p->m_nMyAlbumIndex = album;
            p->PlayMyAlbum(album, 0);
            Switch(FORM_PLAYER);
        }
        break;
    case E_MY_MUSIC_DOWNLOADED:
        if (!play) Switch(FORM_DOWNLOADED);
        else if (p->GetMaxIndexNum(E_PLAYLIST_DOWNLOAD, -1) >= 1) {
            // The player's download list is emptied and filled anew before index 0 is played, so
            // playback does not start on leftovers of an earlier visit. The device entry below
            // follows the same order with the local list.
            p->RemoveAllDownloadPlaylist();
            p->AddDownloadMp3Info(1, String(), 20);
            p->Stop();
            p->PlayDownloadMusic(0);
            Switch(FORM_PLAYER);
        }
        break;
    case E_MY_MUSIC_DEVICE:
        if (!play) Switch(FORM_MY_DEVICE);
        else if (p->GetMaxIndexNum(E_PLAYLIST_LOCAL, -1) >= 1) {
            p->RemoveAllLocalPlaylist();
            p->AddLocalMp3Info(1, String(), 20);
            p->Stop();
            p->PlayLocalMusic(0);
            Switch(FORM_PLAYER);
        }
        break;
    default: break;
    }
}
