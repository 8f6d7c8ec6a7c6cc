/*
 * Builds the player screen and keeps its pictures, texts, buttons and sliders in step with
 * MusicPlayer. OnInitializing registers the listeners and then runs the creation steps in order;
 * after that, player events and finished requests update the parts they concern.
 * SetBackgroundImage and SetLeftRightBitmap choose the pictures of the current entry and its
 * neighbours, and ShowPicture puts one bitmap in the picture area. SetProgressRange and
 * UpdateProgress turn the player's times into slider seconds. The bitmaps are borrowed from the
 * player and ResManager except the slide composite, which the form owns; timers are made by
 * StartTimer and freed by StopTimer.
 */
#include "Form/Player/PlayerForm.h"

#include <algorithm>

#include "Control/SimplePopup.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/System/SystemInfo.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/StringTable.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

#define LOG(type, ...) SONARA_LOG(type, "PlayerForm", __VA_ARGS__)

namespace {

// Used for requests, for look-ups in the player and as the filter in OnRequestCompleted; the three
// must agree, or an arriving picture would not be shown.
constexpr ImageType kLargeImage = static_cast<ImageType>(12);

String Text(const char16_t* key) {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}

Qel::Graphics::Bitmap* Picture(const char16_t* key) {
    return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr;
}

// A null button is passed over, which lets handlers call this while a button has not been made. A
// picture that is missing leaves the button's present one in place.
void SetPictures(Button* button, const char16_t* normal, const char16_t* pressed) {
    if (!button) return;
    if (Qel::Graphics::Bitmap* n = Picture(normal)) button->SetNormalBackgroundBitmap(*n);
    if (Qel::Graphics::Bitmap* p = Picture(pressed)) button->SetPressedBackgroundBitmap(*p);
    button->RequestRedraw();
}

// Waiting for the address and downloading count as playing, so the button offers pause before any
// sound is heard.
bool Busy(MusicPlayerState s) {
    return s == E_PLAYER_STATE_PLAYING || s == E_PLAYER_STATE_URL_REQUESTING || s == E_PLAYER_STATE_DOWNLOADING;
}

// Every key of the group is there; else the group's failure is logged.
bool HaveAll(std::initializer_list<const char16_t*> keys, const char* failure) {
    for (const char16_t* key : keys)
        if (!Picture(key)) {
            LOG(LOG_TYPE_ERROR, "%s", failure);
            return false;
        }
    return true;
}

}  // namespace

PlayerForm::~PlayerForm() {
    // OnTerminating stops the same timers. StopTimer clears each pointer, so the second pass finds
    // nothing, and a form destroyed without that call still frees them.
    for (Timer** t : {&m_pSlidingTimer, &m_pVolumeBarTimer, &m_pVolumeKeyTimer, &m_pPlayTimer, &m_pSeekTimer})
        StopTimer(*t);
}

bool PlayerForm::Construct() {
    if (Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_FOOTER) != E_SUCCESS) {
        LOG(LOG_TYPE_ERROR, "Construct() failed");
        return false;
    }
    SetActionBarsTranslucent(FORM_ACTION_BAR_FOOTER, true);
    LOG(LOG_TYPE_DEBUG, "PlayerForm Construct!!");
    return true;
}

result PlayerForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager* r = RequestManager::ms_this) {
        // Registered before the steps below, because InitializeSlidingBitmap already requests
        // missing pictures and their answers must find a listener.
        r->AddRequestEventListener(REQUEST_TYPE_IMAGE, *this);
        r->AddRequestEventListener(REQUEST_TYPE_ADD_TO_BASKET, *this);
    }
    MusicPlayer* p = MusicPlayer::ms_this;
    if (p) p->AddMusicPlayerEventListener(*this);
    AddTouchEventListener(*this);
    AddKeyEventListener(*this);
    struct Step {
        bool (PlayerForm::*run)();
        const char* failure;
    };
    // Run from top to bottom. GetImage only checks pictures, so it stands before the steps that
    // build the buttons and sliders; a missing one ends the start before those exist.
    static const Step kSteps[] = {
        {&PlayerForm::CreateFooter, ">>>>>> CreateFooter() failed"},
        {&PlayerForm::GetImage, ">>>>>> GetImage() failed"},
        {&PlayerForm::InitializeSlidingBitmap, ">>>>>> InitializeSlidingBitmap() failed"},
        {&PlayerForm::CreateLabel, ">>>>>> CreateLabel() failed"},
        {&PlayerForm::CreateButtonControl, ">>>>>> CreateButtonControl() failed"},
        {&PlayerForm::CreatePlayPanel, ">>>>>> CreatePlayPanel() failed"},
        {&PlayerForm::CreateVolumeBar, ">>>>>> CreateVolumeBar() failed"},
    };
    for (const Step& step : kSteps)
        if (!(this->*step.run)()) {
            LOG(LOG_TYPE_ERROR, "%s", step.failure);
            return E_FAILURE;
        }
    // With nothing to play the screen is still completed and reported as a success; the popup
    // tells the user.
    if (!p || p->GetNowMp3Type() == E_MP3_TYPE_NONE)
        SimplePopup::CreateAndShow(this, this, kErrorPopup, String(), Text(u"STR_FILE_NOT_FOUND"), E_POPUP_TYPE_CLOSE);
    ShowControls();
    return E_SUCCESS;
}

result PlayerForm::OnTerminating() {
    if (RequestManager* r = RequestManager::ms_this) r->RemoveRequestEventListener(*this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
    RemoveKeyEventListener(*this);
    m_pBmpSliding.reset();
    for (Timer** t : {&m_pSlidingTimer, &m_pPlayTimer, &m_pSeekTimer, &m_pVolumeBarTimer, &m_pVolumeKeyTimer})
        StopTimer(*t);
    return BaseForm::OnTerminating();
}

bool PlayerForm::CreateFooter() {
    m_pFooter = GetFooter();
    if (!m_pFooter) return false;
    // Emptied first: RemoveBasketButton takes away item 0, which is the basket item only as long
    // as no other item stands before it.
    m_pFooter->RemoveAllButtons();
    m_pFooter->RemoveAllItems();
    m_pFooter->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    m_pFooter->SetBackButton();
    SetFormBackEventListener(this);
    UpdateBasketButton();
    m_pFooter->AddActionEventListener(*this);
    return true;
}

// How far the fixed layout must move up for the button row to end inside the client area. If the
// row would end at 760 and the area is 700 high, the result is 60; a taller area gives 0, so
// nothing is moved down. The top bar and the volume slider hang from the top edge and do not use
// it.
int PlayerForm::Lift() const {
    return std::max(0, kButtonRowTop + kButtonSize - GetClientAreaBounds().height);
}

bool PlayerForm::GetImage() {
    return HaveAll({u"RES_PLAYER_IMAGE_MUSIC_PLAY_CONTROLLER_BG"}, ">>>>>> Get upper / lower panel image failed") &&
           HaveAll({u"RES_PLAYER_IMAGE_PLAY_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_PLAY_BUTTON_PRESS",
                    u"RES_PLAYER_IMAGE_PAUSE_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_PAUSE_BUTTON_PRESS",
                    u"RES_PLAYER_IMAGE_SHUFFLE_ON_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_SHUFFLE_OFF_BUTTON_NORMAL",
                    u"RES_PLAYER_IMAGE_SHUFFLE_BUTTON_PRESS", u"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_NORMAL",
                    u"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_PRESS", u"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_NORMAL",
                    u"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_PRESS", u"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_NORMAL",
                    u"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_PRESS"},
                   ">>>>>> Get button image failed") &&
           HaveAll({u"RES_PLAYER_VOLUME_BUTTON_NORMAL", u"RES_PLAYER_VOLUME_BUTTON_PRESS"},
                   ">>>>>> Get volume button / bar image failed") &&
           HaveAll({u"RES_PLAYER_IMAGE_INFO_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_INFO_BUTTON_PRESS",
                    u"RES_PLAYER_IMAGE_INFO_BUTTON_DIM"},
                   ">>>>>> Get info button image failed");
}

// The picture area and the bottom bar lie under every other control; the
// area shows the entry's picture stretched, or the composite of a slide.
bool PlayerForm::InitializeSlidingBitmap() {
    m_pPicture = new Label();
    m_pPicture->Construct(Rectangle(0, 38 - Lift(), kPictureSize, kPictureSize), String());
    m_pPicture->SetName(String(u"IDC_PLAYER_PICTURE"));
    AddControl(*m_pPicture);
    SetControlAlwaysAtBottom(*m_pPicture, true);
    m_pPicture->AddTouchEventListener(*this);
    if (Bitmap* bottom = Picture(u"RES_PLAYER_IMAGE_MUSIC_PLAY_CONTROLLER_BG")) {
        auto* bar = new Label();
        // From under the track's texts (at 598) down to the foot of the client area.
        const int top = 598 - Lift();
        bar->Construct(Rectangle(0, top, GetClientAreaBounds().width, GetClientAreaBounds().height - top), String());
        bar->SetBackgroundBitmap(*bottom);
        AddControl(*bar);
        SetControlAlwaysAtBottom(*bar, true);
    }
    // Chosen before ShowPicture runs, which would otherwise find no background and only log an
    // error.
    SetBackgroundImage();
    // The composite of a slide has the size of the picture area. The pointer is kept only when
    // Construct succeeded: on failure it is reset, so that ShowPicture cannot take up an unusable
    // bitmap.
    m_pBmpSliding = std::make_unique<Bitmap>();
    if (m_pBmpSliding->Construct(Dimension(kPictureSize, kPictureSize), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888) !=
        E_SUCCESS) {
        LOG(LOG_TYPE_ERROR, ">>>>>> m_pBmpSliding->Construct() failed");
        m_pBmpSliding.reset();
        return false;
    }
    SetLeftRightBitmap();
    ShowPicture();
    return true;
}

// A missing picture of an entry: the no-image picture now, and the entry's
// own fetched (catalogue) or read from its file (device track).
PlayerForm::Bitmap* PlayerForm::FetchPicture(Bitmap* current, const MP3Info* entry, int direction) {
    if (current) return current;
    Bitmap* picture = Picture(u"RES_COMMON_IMAGE_NO_IMAGE");
    if (!entry) return picture;
    ResManager* res = ResManager::ms_this;
    if (entry->m_eType == E_MP3_TYPE_STREAMING) {
        // The placeholder is returned at once while the request runs; its answer reaches
        // RefreshPictures, which reads the picture from the player. The direction (0 previous, 1
        // current, 2 next) goes along with the request.
        if (RequestManager* r = RequestManager::ms_this)
            r->RequestImage(kLargeImage, entry->m_strTrackId, entry->LargeImageUrl(), direction, false, false, -1,
                            -1, false);
    } else if (entry->m_eType == E_MP3_TYPE_LOCAL && res) {
        // An id on the record does not prove that its bitmap is still held, so both are tested; if
        // either is missing the file is read.
        Bitmap* own = entry->LargeImageId().IsEmpty() ? nullptr : res->GetNetBitmap(entry->LargeImageId());
        if (!own) {
            String id = res->LoadLocalBitmap(kLargeImage, entry->m_strPathOrUrl);
            // The id is written back through the const pointer so that the next call can find the
            // bitmap by id and need not read the file. An empty id leads to the placeholder, and a
            // later call tries the file again.
            const_cast<MP3Info*>(entry)->SetLargeImageId(id);
            own = id.IsEmpty() ? nullptr : res->GetNetBitmap(id);
        }
        if (own) picture = own;
    }
    return picture;
}

void PlayerForm::SetBackgroundImage() {
    MusicPlayer* p = MusicPlayer::ms_this;
    m_pBackground = FetchPicture(p ? p->GetNowMp3Bitmap(kLargeImage) : nullptr, p ? p->GetNowMP3Info() : nullptr, 1);
}

bool PlayerForm::SetLeftRightBitmap() {
    MusicPlayer* p = MusicPlayer::ms_this;
    // Without a current entry or with an empty list there are no neighbours to ask for, so both
    // sides share the placeholder.
    if (!p || !p->GetNowMP3Info() || p->GetMaxIndexNum() == 0) {
        m_pBmpLeft = m_pBmpRight = Picture(u"RES_COMMON_IMAGE_NO_IMAGE");
        return true;
    }
    m_pBmpLeft = p->GetMp3Bitmap(kLargeImage, E_DIR_PREV);
    if (!m_pBmpLeft) LOG(LOG_TYPE_DEBUG, ">>>>>> m_pBmpLeft is NULL. deafault image will be loaded");
    m_pBmpLeft = FetchPicture(m_pBmpLeft, p->GetMP3Info(E_DIR_PREV), 0);
    m_pBmpRight = p->GetMp3Bitmap(kLargeImage, E_DIR_NEXT);
    if (!m_pBmpRight) LOG(LOG_TYPE_DEBUG, ">>>>>> m_pBmpRight is NULL. deafault image will be loaded");
    m_pBmpRight = FetchPicture(m_pBmpRight, p->GetMP3Info(E_DIR_NEXT), 2);
    return true;
}

// After a large picture arrived: every picture again from the player.
void PlayerForm::RefreshPictures() {
    // Unlike FetchPicture this asks for nothing: a picture still missing gets the placeholder, so
    // an arriving image cannot set off new requests.
    MusicPlayer* p = MusicPlayer::ms_this;
    Bitmap* none = Picture(u"RES_COMMON_IMAGE_NO_IMAGE");
    auto orNone = [&](Bitmap* b) { return b ? b : none; };
    m_pBackground = orNone(p ? p->GetNowMp3Bitmap(kLargeImage) : nullptr);
    m_pBmpLeft = orNone(p ? p->GetMp3Bitmap(kLargeImage, E_DIR_PREV) : nullptr);
    m_pBmpRight = orNone(p ? p->GetMp3Bitmap(kLargeImage, E_DIR_NEXT) : nullptr);
    Redraw();
}

void PlayerForm::ShowPicture() {
    if (!m_pPicture) return;
    const Bitmap* shown = m_bSliding && m_pBmpSliding ? m_pBmpSliding.get() : m_pBackground;
    if (!shown) {
        LOG(LOG_TYPE_ERROR, ">>>>>> draw m_pBackground failed");
        return;
    }
    // The same bitmap again needs no new background. The composite is exempt, because its pixels
    // can change while its address stays the same.
    if (shown == m_pShownPicture && shown != m_pBmpSliding.get()) return;
    m_pShownPicture = shown;
    m_pPicture->SetBackgroundBitmap(*shown);
    m_pPicture->RequestRedraw();
}

void PlayerForm::Redraw() {
    ShowPicture();
    RequestRedraw();
}

// The controls draw themselves; the picture area follows Redraw.
result PlayerForm::OnDraw() { return E_SUCCESS; }

bool PlayerForm::CreateLabel() {
    Bitmap* topBg = Picture(u"RES_PLAYER_IMAGE_PLAY_CONTROL_BG");
    Bitmap* panelBg = Picture(u"RES_PLAYER_IMAGE_LABEL_BG_2");
    if (!topBg || !panelBg) {
        LOG(LOG_TYPE_ERROR, ">>>>>> Get label image failed");
        return false;
    }
    MusicPlayer* p = MusicPlayer::ms_this;
    // No entry means no panel and no labels. The labels are made together, so SetMusicInfo can
    // test m_pLabelTitle alone before it uses the artist, the album and the panel.
    if (p && p->GetNowMp3Type() != E_MP3_TYPE_NONE) {
        m_pLowerPanel = new Panel();
        // 480 + 118 = 598, the line where the bottom bar of InitializeSlidingBitmap starts;
        // changing one without the other opens a gap or an overlap.
        m_pLowerPanel->Construct(Rectangle(0, 480 - Lift(), 480, 118), GROUP_STYLE_NONE);
        auto* back = new Label();
        back->Construct(Rectangle(0, 0, 480, 118), String());
        back->SetBackgroundBitmap(*panelBg);
        m_pLowerPanel->AddControl(*back);
        auto label = [&](const Rectangle& rect, int size, const Color& colour, const char16_t* name) {
            auto* l = new Label();
            l->Construct(rect, String());
            l->SetName(String(name));
            l->SetTextConfig(size, LABEL_TEXT_STYLE_NORMAL);
            l->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
            l->SetTextColor(colour);
            m_pLowerPanel->AddControl(*l);
            return l;
        };
        m_pLabelTitle = label(Rectangle(12, 8, 480, 34), 34, Color(255, 255, 255), u"IDC_PLAYER_TITLE");
        m_pLabelArtist = label(Rectangle(12, 45, 470, 34), 26, Color(23, 214, 255), u"IDC_PLAYER_ARTIST");
        m_pLabelAlbum = label(Rectangle(12, 76, 470, 34), 26, Color(255, 255, 255), u"IDC_PLAYER_ALBUM");
        // The last number of each call is the label's font size (34 for the title, 26 for the
        // others). SetMusicInfo cuts with the same pairs, so a change here has to be made there as
        // well.
        m_pLabelTitle->SetText(Util::CutString(p->GetNowMp3Title(), 320, 34));
        m_pLabelArtist->SetText(Util::CutString(p->GetNowMp3ArtistName(), 540, 26));
        m_pLabelAlbum->SetText(Util::CutString(p->GetNowMp3AlbumTitle(), 540, 26));
        AddControl(*m_pLowerPanel);
    }
    m_pLabelControlBg = new Label();
    m_pLabelControlBg->Construct(Rectangle(0, 0, 480, 72), String());
    m_pLabelControlBg->SetName(String(u"IDC_PLAYER_TOP_BAR"));
    m_pLabelControlBg->SetBackgroundBitmap(*topBg);
    AddControl(*m_pLabelControlBg);
    return true;
}

bool PlayerForm::CreateButtonControl() {
    // Checked before the first button is made, so a missing picture cannot leave a half-built row
    // on the form.
    if (!HaveAll({u"RES_PLAYER_IMAGE_NEXT_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_NEXT_BUTTON_PRESS",
                  u"RES_PLAYER_IMAGE_PREV_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_PREV_BUTTON_PRESS",
                  u"RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_PRESS"},
                 ">>>>>> Get button image failed"))
        return false;
    auto add = [&](const Rectangle& rect, int actionId, const char16_t* name) {
        auto* b = new Button();
        b->Construct(rect, String());
        b->SetName(String(name));
        b->SetActionId(actionId);
        b->AddActionEventListener(*this);
        AddControl(*b);
        return b;
    };
    // The lower row steps by 96: volume at 8, then 104, 200, 296 and 392. The upper one steps by
    // 160 from 40 and lies at the top edge, so it is not lifted.
    const int row = kButtonRowTop - Lift();
    m_pButtonPrev = add(Rectangle(104, row, kButtonSize, kButtonSize), kPrevAction, u"IDC_PLAYER_PREV");
    m_pButtonPlay = add(Rectangle(200, row, kButtonSize, kButtonSize), kPlayAction, u"IDC_PLAYER_PLAY");
    m_pButtonNext = add(Rectangle(296, row, kButtonSize, kButtonSize), kNextAction, u"IDC_PLAYER_NEXT");
    m_pButtonPlaylist = add(Rectangle(392, row, kButtonSize, kButtonSize), kPlaylistAction, u"IDC_PLAYER_PLAYLIST");
    m_pButtonInfo = add(Rectangle(40, 0, 80, 72), kInfoAction, u"IDC_PLAYER_INFO");
    m_pButtonShuffle = add(Rectangle(200, 0, 80, 72), kShuffleAction, u"IDC_PLAYER_SHUFFLE");
    m_pButtonRepeat = add(Rectangle(360, 0, 80, 72), kRepeatAction, u"IDC_PLAYER_REPEAT");
    m_pButtonVolume = add(Rectangle(8, row, kButtonSize, kButtonSize), kVolumeAction, u"IDC_PLAYER_VOLUME");
    m_pButtonPrev->AddTouchEventListener(*this);
    m_pButtonNext->AddTouchEventListener(*this);
    SetPictures(m_pButtonPrev, u"RES_PLAYER_IMAGE_PREV_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_PREV_BUTTON_PRESS");
    SetPictures(m_pButtonNext, u"RES_PLAYER_IMAGE_NEXT_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_NEXT_BUTTON_PRESS");
    SetPictures(m_pButtonPlaylist, u"RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_NORMAL",
                u"RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_PRESS");
    SetPictures(m_pButtonVolume, u"RES_PLAYER_VOLUME_BUTTON_NORMAL", u"RES_PLAYER_VOLUME_BUTTON_PRESS");
    MusicPlayer* p = MusicPlayer::ms_this;
    // The player may have been running before the screen opened, so the first picture follows its
    // state instead of waiting for an event.
    SetPlayPictures(p && Busy(p->GetPlayerState()));
    SetInfoButton();
    SetShufflePictures();
    SetRepeatPictures();
    return true;
}

void PlayerForm::SetPlayPictures(bool pause) {
    if (pause) SetPictures(m_pButtonPlay, u"RES_PLAYER_IMAGE_PAUSE_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_PAUSE_BUTTON_PRESS");
    else SetPictures(m_pButtonPlay, u"RES_PLAYER_IMAGE_PLAY_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_PLAY_BUTTON_PRESS");
}

void PlayerForm::SetInfoButton() {
    MusicPlayer* p = MusicPlayer::ms_this;
    // The info button works for device tracks. For anything else, a missing player included, it is
    // disabled and shows the dim picture for both states.
    bool device = p && p->GetNowMp3Type() == E_MP3_TYPE_LOCAL;
    if (device) SetPictures(m_pButtonInfo, u"RES_PLAYER_IMAGE_INFO_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_INFO_BUTTON_PRESS");
    else SetPictures(m_pButtonInfo, u"RES_PLAYER_IMAGE_INFO_BUTTON_DIM", u"RES_PLAYER_IMAGE_INFO_BUTTON_DIM");
    if (m_pButtonInfo) m_pButtonInfo->SetEnabled(device);
}

void PlayerForm::SetShufflePictures() {
    MusicPlayer* p = MusicPlayer::ms_this;
    SetPictures(m_pButtonShuffle,
                p && p->m_eShuffleState == E_SHUFFLE_ON ? u"RES_PLAYER_IMAGE_SHUFFLE_ON_BUTTON_NORMAL"
                                                        : u"RES_PLAYER_IMAGE_SHUFFLE_OFF_BUTTON_NORMAL",
                u"RES_PLAYER_IMAGE_SHUFFLE_BUTTON_PRESS");
}

void PlayerForm::SetRepeatPictures() {
    // m_eRepeatState is the row index, so the rows must keep the order of the enum: none, one,
    // all. A missing player or a value above E_REPEAT_ALL falls back to row 0.
    static const char16_t* const kRepeat[3][2] = {
        {u"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_PRESS"},
        {u"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_PRESS"},
        {u"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_PRESS"}};
    MusicPlayer* p = MusicPlayer::ms_this;
    int r = p && p->m_eRepeatState <= E_REPEAT_ALL ? p->m_eRepeatState : 0;
    SetPictures(m_pButtonRepeat, kRepeat[r][0], kRepeat[r][1]);
}

bool PlayerForm::CreatePlayPanel() {
    Bitmap* b[14] = {};
    // Places 7, 9 and 13 have no key and stay null; the loop leaves them out of its check, so they
    // do not count as missing pictures.
    const char16_t* const keys[14] = {
        u"RES_PLAYER_PLAY_PANEL_BAR_BG_LEFT", u"RES_PLAYER_PLAY_PANEL_BAR_BG_HORZ", u"RES_PLAYER_PLAY_PANEL_BAR_BG_RIGHT",
        u"RES_PLAYER_PLAY_PANEL_BAR_LEFT", u"RES_PLAYER_PLAY_PANEL_BAR_HORZ", u"RES_PLAYER_PLAY_PANEL_BAR_RIGHT",
        u"RES_PLAYER_SLIDE_PROGRESS_BUTTON", nullptr, u"RES_PLAYER_PLAY_PANEL_BG", nullptr,
        u"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_LEFT", u"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_HORZ",
        u"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_RIGHT", nullptr};
    for (int i = 0; i < 14; ++i)
        if (keys[i] && !(b[i] = Picture(keys[i]))) {
            LOG(LOG_TYPE_ERROR, ">>>>>> Get play panel image failed");
            return false;
        }
    auto* bar = new SlideCtrl();
    // 390 + 90 = 480 puts the slider's foot on the top edge of the track panel; both subtract Lift
    // and so move together.
    if (!bar->Construct(SLIDE_TYPE_HORIZONTAL, BUBBLE_TYPE_NONE, SLIDE_TEXT_TYPE_BOTTOM, Rectangle(0, 390 - Lift(), 480, 90), 430,
                        32, *b[0], *b[1], *b[2], *b[3], *b[4], *b[5], *b[6], nullptr, b[8], nullptr, b[10], b[11], b[12],
                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        LOG(LOG_TYPE_ERROR, ">>>>>> SlideCtrl construct failed");
        // The slider has not been added to the form yet, so nothing else would free it.
        delete bar;
        return false;
    }
    bar->SetName(String(u"IDC_PLAYER_PROGRESS"));
    bar->SetHorizontalSlidePadding(25);
    TextInfo min;
    min.m_nFontStyle = 1;
    min.m_nFontSize = 30;
    min.m_nHorizontalAlignment = 1;
    min.m_nVerticalAlignment = 1;
    min.m_color = Color(194, 222, 30, 255);
    TextInfo max = min;
    max.m_nHorizontalAlignment = 3;
    max.m_color = Color(255, 255, 255, 255);
    bar->SetMinTextInfo(min);
    bar->SetMaxTextInfo(max);
    bar->SetShowBuffering(true);
    // SetProgressRange and UpdateProgress return at once while this pointer is null, so it is set
    // first; the range then comes before the position that has to lie in it.
    m_pPlayPanel = bar;
    SetProgressRange();
    MusicPlayer* p = MusicPlayer::ms_this;
    UpdateProgress();
    // The track may have been opened before this screen was, so starting the timer is not left to
    // OnPlayerOpened alone.
    if (p && p->GetPlayerState() != E_PLAYER_STATE_STOPPED) StartTimer(m_pPlayTimer, 1);
    bar->SetShowState(true);
    AddControl(*bar);
    bar->AddListener(*this);   // once added: adding the slider clears its listeners
    SetControlAlwaysAtBottom(*bar, true);
    return true;
}

bool PlayerForm::CreateVolumeBar() {
    const char16_t* const keys[] = {
        u"RES_PLAYER_VOLUME_SLIDER_BAR_BG_BOTTOM", u"RES_PLAYER_VOLUME_SLIDER_BAR_BG_VERT",
        u"RES_PLAYER_VOLUME_SLIDER_BAR_BG_TOP", u"RES_PLAYER_VOLUME_SLIDER_BAR_BOTTOM", u"RES_PLAYER_VOLUME_SLIDER_BAR_VERT",
        u"RES_PLAYER_VOLUME_SLIDER_BAR_TOP", u"RES_PLAYER_SLIDE_PROGRESS_BUTTON", u"RES_PLAYER_VOLUME_SLIDER_BG",
        u"RES_PLAYER_VOLUME_NUM_BG", u"RES_PLAYER_VOLUME_DOWN", u"RES_PLAYER_VOLUME_UP", u"RES_PLAYER_VOLUME_NOSOUND"};
    Bitmap* b[12] = {};
    for (int i = 0; i < 12; ++i)
        if (!(b[i] = Picture(keys[i]))) {
            LOG(LOG_TYPE_ERROR, ">>>>>> Get volume control image failed");
            return false;
        }
    auto* bar = new SlideCtrl();
    if (!bar->Construct(SLIDE_TYPE_VERTICAL, BUBBLE_TYPE_RIGHT, SLIDE_TEXT_TYPE_NONE, Rectangle(15, 80, 84, 290), 0, 0,
                        *b[0], *b[1], *b[2], *b[3], *b[4], *b[5], *b[6], nullptr, b[7], b[8], nullptr, nullptr, nullptr,
                        b[9], nullptr, b[10], nullptr, b[11], nullptr, nullptr, nullptr)) {
        LOG(LOG_TYPE_ERROR, ">>>>>> SlideCtrl construct failed");
        delete bar;
        return false;
    }
    bar->SetName(String(u"IDC_PLAYER_VOLUME_BAR"));
    m_nMaxVolume = 0;
    Qel::System::SystemInfo::GetValue(String(u"MaxMediaSoundVolume"), m_nMaxVolume);
    bar->SetRange(0, m_nMaxVolume);
    bar->SetVerticalBarTouchError(2);
    bar->SetPos(ReadVolume());
    TextInfo bubble;
    bubble.m_nFontStyle = 2;
    bubble.m_nFontSize = 35;
    bubble.m_nHorizontalAlignment = 2;
    bubble.m_nVerticalAlignment = 2;
    bubble.m_color = Color(255, 255, 255, 255);
    bar->SetBubbleTextInfo(bubble);
    bar->SetShowState(false);
    m_pVolumeBar = bar;
    AddControl(*bar);
    // The volume slider reports to a listener object of its own, while the progress slider reports
    // to the form, so the events of the two need not be told apart.
    bar->AddListener(m_volumeBarEvents);
    return true;
}

// The top bar stands for the whole group, which holds as long as ShowControls and HideControls
// switch the same four controls.
bool PlayerForm::AreControlsShown() const { return m_pLabelControlBg && m_pLabelControlBg->GetShowState(); }

void PlayerForm::ShowControls() {
    for (Qel::Ui::Control* c : std::initializer_list<Qel::Ui::Control*>{m_pLabelControlBg, m_pButtonInfo,
                                                                         m_pButtonShuffle, m_pButtonRepeat})
        if (c) c->SetShowState(true);
}

void PlayerForm::HideControls() {
    for (Qel::Ui::Control* c : std::initializer_list<Qel::Ui::Control*>{m_pLabelControlBg, m_pButtonInfo,
                                                                         m_pButtonShuffle, m_pButtonRepeat})
        if (c) c->SetShowState(false);
}

void PlayerForm::CreateBasketButton() {
    if (!m_pFooter) return;
    FooterItem item;
    item.Construct(kAddToBasketAction);
    item.SetText(Text(u"STR_ADD_TO_BASKET_ABB"));
    // The flag follows the footer and not the wish: if the item is refused it stays false, and the
    // next UpdateBasketButton tries again.
    if (m_pFooter->AddItem(item) == E_SUCCESS) m_bBasketButton = true;
    m_pFooter->RequestRedraw();
}

void PlayerForm::RemoveBasketButton() {
    if (m_pFooter && m_pFooter->RemoveItemAt(0) == E_SUCCESS) m_bBasketButton = false;
    if (m_pFooter) m_pFooter->RequestRedraw();
}

// The add-to-basket item shows for a catalogue track whose track and album
// are both outside the basket, and for nothing else.
void PlayerForm::UpdateBasketButton() {
    MusicPlayer* p = MusicPlayer::ms_this;
    MP3Info* entry = p ? p->GetNowMP3Info() : nullptr;
    DataManager* data = DataManager::ms_this;
    bool wanted = entry && entry->m_eType == E_MP3_TYPE_STREAMING && data &&
                  !data->IsTrackInBasket(entry->m_strTrackId) && !data->IsAlbumInBasket(entry->m_strAlbumId);
    // Wish and flag are compared, so calling this repeatedly neither adds a second item nor
    // removes item 0 twice.
    if (wanted && !m_bBasketButton) CreateBasketButton();
    else if (!wanted && m_bBasketButton) RemoveBasketButton();
}

// Renews the texts, the neighbours' pictures and the buttons but not the current picture; callers
// run SetBackgroundImage before it and Redraw after it.
void PlayerForm::SetMusicInfo() {
    MusicPlayer* p = MusicPlayer::ms_this;
    SetInfoButton();
    if (p && m_pLabelTitle) {
        m_pLabelTitle->SetText(Util::CutString(p->GetNowMp3Title(), 320, 34));
        m_pLabelArtist->SetText(Util::CutString(p->GetNowMp3ArtistName(), 540, 26));
        m_pLabelAlbum->SetText(Util::CutString(p->GetNowMp3AlbumTitle(), 540, 26));
        m_pLowerPanel->RequestRedraw();
    }
    SetLeftRightBitmap();
    UpdateBasketButton();
}

void PlayerForm::UpdatePlayerByBluetooth() {
    SetBackgroundImage();
    SetMusicInfo();
    Redraw();
}

// 125 seconds give "02:05". There is no hour part, so 3725 seconds read "62:05".
String PlayerForm::GetStringBySeconds(int seconds) {
    String text;
    text.Format(20, u"%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

void PlayerForm::SetProgressTexts(const String& min, const String& max) {
    if (!m_pPlayPanel) return;
    m_pPlayPanel->SetMinText(min, false);
    m_pPlayPanel->SetMaxText(max, false);
}

// The range after the entry and the player's state; the buffering bar is
// full once the whole track is there.
void PlayerForm::SetProgressRange() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!m_pPlayPanel) return;
    MP3Info* entry = p ? p->GetNowMP3Info() : nullptr;
    if (!entry || entry->m_eType == E_MP3_TYPE_NONE) {
        m_pPlayPanel->SetRange(0, 200);
        return;
    }
    MusicPlayerState s = p->GetPlayerState();
    // A device track is whole from the start, a catalogue track once it plays or is paused.
    bool whole = entry->m_eType == E_MP3_TYPE_LOCAL || s == E_PLAYER_STATE_PLAYING || s == E_PLAYER_STATE_PAUSED;
    if (whole) {
        // The player's times are divided by 1000 and the fraction dropped: 30500 becomes 30. The
        // buffer goes to the maximum just set, so the range has to come first.
        m_pPlayPanel->SetRange(0, static_cast<int>(p->GetDuration() / 1000));
        m_pPlayPanel->SetPosBuffer(m_pPlayPanel->GetMax());
    } else {
        // The length is not relied on yet, so a short range of 0 to 1 holds the place until
        // OnPlayerOpened sets the real one.
        m_pPlayPanel->SetRange(0, 1);
        m_pPlayPanel->SetPosBuffer(0);
    }
}

void PlayerForm::UpdateProgress() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!m_pPlayPanel || !p) return;
    bool entry = p->GetNowMP3Info() != nullptr;
    int position = static_cast<int>(p->GetPosition() / 1000);
    String max;
    if (entry) {
        // While the track is being fetched the maximum text tells the stage instead of the total
        // time.
        if (p->GetPlayerState() == E_PLAYER_STATE_URL_REQUESTING) max = Text(u"STR_CONNECTING");
        else if (p->GetPlayerState() == E_PLAYER_STATE_DOWNLOADING) max = Text(u"STR_BUFFERING");
        else max = GetStringBySeconds(static_cast<int>(p->GetDuration() / 1000));
    }
    SetProgressTexts(entry ? GetStringBySeconds(position) : String(), max);
    m_pPlayPanel->SetPos(position);
}

void PlayerForm::InitializeProgressBar() {
    if (!m_pPlayPanel) return;
    m_pPlayPanel->SetMinText(GetStringBySeconds(0), false);
    m_pPlayPanel->SetMaxText(GetStringBySeconds(0), false);
    m_pPlayPanel->SetRange(0, 1);
    m_pPlayPanel->SetPos(0);
    m_pPlayPanel->SetPosBuffer(0);
}

// After a step to another entry: elapsed "00:00", value and buffer 0; the
// total too unless the player went on playing.
void PlayerForm::ResetProgress(bool keepMaxText) {
    if (!m_pPlayPanel) return;
    m_pPlayPanel->SetMinText(GetStringBySeconds(0), false);
    if (!keepMaxText) m_pPlayPanel->SetMaxText(GetStringBySeconds(0), false);
    m_pPlayPanel->SetPos(0);
    m_pPlayPanel->SetPosBuffer(0);
}

void PlayerForm::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type == REQUEST_TYPE_ADD_TO_BASKET) {
        SimplePopup::ClosePopup();
        ShowNotification(Text(u"STR_ADDED_TO_BASKET"), 604, 2000);
        MusicPlayer* p = MusicPlayer::ms_this;
        // UpdateBasketButton asks the basket again, so the footer item goes once the track is
        // found there.
        if (p && p->GetNowMP3Info()) UpdateBasketButton();
        Redraw();
    } else if (type == REQUEST_TYPE_IMAGE && data && data->imageType == kLargeImage) {
        RefreshPictures();
    }
}

// For other request types this form shows the network message only on error 1; a failed add shows
// it on any error unless TellBasketChangeInDoubt has already spoken.
void PlayerForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (type == REQUEST_TYPE_ADD_TO_BASKET) SimplePopup::ClosePopup();
    // An add that may have been made is said so: the basket, read again, shows it.
    if (!TellBasketChangeInDoubt(type) && (type == REQUEST_TYPE_ADD_TO_BASKET || error == 1)) ShowNetworkError();
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

void PlayerForm::OnPlayerOpened(MusicPlayerType, const MP3Info*, unsigned long) {
    MusicPlayer* p = MusicPlayer::ms_this;
    SetPlayPictures(true);
    UpdateBasketButton();
    if (m_pPlayPanel && p) {
        MP3Info* entry = p->GetNowMP3Info();
        // Once the track is open its duration replaces whatever SetProgressRange had set; 0 to 200
        // is the range used there too when there is no entry.
        if (entry && entry->m_eType != E_MP3_TYPE_NONE) m_pPlayPanel->SetRange(0, static_cast<int>(p->GetDuration() / 1000));
        else m_pPlayPanel->SetRange(0, 200);
        m_pPlayPanel->SetPosBuffer(m_pPlayPanel->GetMax());
    }
    StartTimer(m_pPlayTimer, 1);
}

void PlayerForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info*, MusicPlayerState state) {
    switch (state) {
    case E_PLAYER_STATE_PLAYING:
        StartTimer(m_pPlayTimer, 1);
        if (m_pPlayPanel) m_pPlayPanel->SetPosBuffer(m_pPlayPanel->GetMax());
        SetPlayPictures(true);
        break;
    case E_PLAYER_STATE_PAUSED: SetPlayPictures(false); break;
    case E_PLAYER_STATE_STOPPED:
        if (m_pPlayPanel) {
            m_pPlayPanel->SetPos(0);
            m_pPlayPanel->SetMinText(GetStringBySeconds(0), false);
        }
        SetPlayPictures(false);
        break;
    // The remaining states include waiting for the address and downloading, which show pause just
    // as Busy has it.
    default: SetPlayPictures(true); break;
    }
    if (m_pPlayPanel) m_pPlayPanel->RequestRedraw();
}

void PlayerForm::OnPlayerEndOfClip(MusicPlayerType, const MP3Info*) {
    InitializeProgressBar();
    // At the end of a list that does not wrap there is no next entry, so the player is stopped.
    if (IsLastWithoutWrap(true) && MusicPlayer::ms_this) MusicPlayer::ms_this->Stop();
}

void PlayerForm::OnPlayerReadyToPlayNext() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (m_pPlayPanel) m_pPlayPanel->SetPosBuffer(0);
    // If the player did not go on by itself, there is no movement to follow and the timer can
    // rest.
    if (p && (p->GetPlayerState() == E_PLAYER_STATE_STOPPED || p->GetPlayerState() == E_PLAYER_STATE_PAUSED))
        StopTimer(m_pPlayTimer);
    SetBackgroundImage();
    SetMusicInfo();
    Redraw();
}

void PlayerForm::OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info*, unsigned long r) {
    // Two result codes have messages of their own; any other is reported as a missing file.
    const char16_t* key = r == 0xA0000960   ? u"STR_NETWORK_CONNECTION_ERROR"
                          : r == 0xA00009C9 ? u"STR_DOWNLOAD_MSG_DISK_FULL"
                                            : u"STR_FILE_NOT_FOUND";
    StopTimer(m_pPlayTimer);
    SimplePopup::CreateAndShow(this, this, kErrorPopup, String(), Text(key), E_POPUP_TYPE_CLOSE);
    SetPlayPictures(false);
    // Set directly and not through SetInfoButton, which would enable the button again for a device
    // track although its file did not open.
    SetPictures(m_pButtonInfo, u"RES_PLAYER_IMAGE_INFO_BUTTON_DIM", u"RES_PLAYER_IMAGE_INFO_BUTTON_DIM");
    if (m_pButtonInfo) m_pButtonInfo->SetEnabled(false);
    InitializeProgressBar();
    Redraw();
}

void PlayerForm::OnPlayerPreviewDownloadProgress(MusicPlayerType, const MP3Info* info, int percent, long, long) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!m_pPlayPanel || !p || !p->GetNowMP3Info()) return;
    if (info && info->m_eType != E_MP3_TYPE_NONE) m_pPlayPanel->SetRange(0, static_cast<int>(p->GetDuration() / 1000));
    else m_pPlayPanel->SetRange(0, 200);
    int min = m_pPlayPanel->GetMin(), max = m_pPlayPanel->GetMax();
    // With a range of 0 to 240 and 25 percent: 25 * 240 / 100 = 60. The product comes before the
    // division, since percent / 100 in whole numbers would be 0 for anything under 100.
    m_pPlayPanel->SetPosBuffer(min + percent * (max - min) / 100);
}

void PlayerForm::OnPlayerPreviewDownloadCompleted(MusicPlayerType, const MP3Info*) {
    if (!m_pPlayPanel) return;
    m_pPlayPanel->SetPosBuffer(m_pPlayPanel->GetMax());
    m_pPlayPanel->RequestRedraw();
}

bool PlayerForm::IsLastWithoutWrap(bool next) const {
    MusicPlayer* p = MusicPlayer::ms_this;
    // Under repeat-all or shuffle no entry counts as the last; repeat-one is treated as not
    // wrapping.
    if (!p || p->m_eRepeatState == E_REPEAT_ALL || p->m_eShuffleState == E_SHUFFLE_ON) return false;
    int index = p->GetNowMp3Index();
    // With 5 entries, stepping forward ends at index 4 and stepping back at index 0.
    return next ? index == p->GetMaxIndexNum() - 1 : index == 0;
}

void PlayerForm::StartTimer(Timer*& timer, int ms) {
    // A timer already under this pointer is ended first, or it would be lost and go on firing
    // beside the new one.
    StopTimer(timer);
    timer = new Timer();
    // On failure the pointer is null again, so a non-null pointer means a timer that was started.
    if (timer->Construct(*this) != E_SUCCESS || timer->Start(ms) != E_SUCCESS) StopTimer(timer);
}

// Taken by reference so that the caller's pointer is cleared; a second call then returns at the
// first line. Cancel comes before delete so that a running timer is ended while the object still
// exists.
void PlayerForm::StopTimer(Timer*& timer) {
    if (!timer) return;
    timer->Cancel();
    delete timer;
    timer = nullptr;
}
