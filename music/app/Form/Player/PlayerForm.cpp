#include "Form/Player/PlayerForm.h"

#include "Control/SimplePopup.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/Footer.h"
#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/StringTable.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

#define LOG(type, ...) SONARA_LOG(type, "PlayerForm", __VA_ARGS__)

namespace {

String Text(const char16_t* key) {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}

Qel::Graphics::Bitmap* Picture(const char16_t* key) {
    return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr;
}

void SetPictures(Button* button, const char16_t* normal, const char16_t* pressed) {
    if (!button) return;
    if (Qel::Graphics::Bitmap* n = Picture(normal)) button->SetNormalBackgroundBitmap(*n);
    if (Qel::Graphics::Bitmap* p = Picture(pressed)) button->SetPressedBackgroundBitmap(*p);
    button->RequestRedraw();
}

bool Busy(MusicPlayerState s) {
    return s == E_PLAYER_STATE_PLAYING || s == E_PLAYER_STATE_URL_REQUESTING || s == E_PLAYER_STATE_DOWNLOADING;
}

}  // namespace

PlayerForm::~PlayerForm() { StopTimer(m_pPlayTimer); }

bool PlayerForm::Construct() {
    if (Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_FOOTER) != E_SUCCESS) {
        LOG(LOG_TYPE_ERROR, "Construct() failed");
        return false;
    }
    SetActionBarsTranslucent(FORM_ACTION_BAR_FOOTER, true);
    LOG(LOG_TYPE_DEBUG, "PlayerForm Construct!!");
    return true;
}

bool PlayerForm::GetImage() {
    static const char16_t* const kKeys[] = {
        u"RES_PLAYER_IMAGE_MUSIC_PLAY_CONTROLLER_BG", u"RES_PLAYER_IMAGE_PLAY_BUTTON_NORMAL",
        u"RES_PLAYER_IMAGE_PLAY_BUTTON_PRESS", u"RES_PLAYER_IMAGE_PAUSE_BUTTON_NORMAL",
        u"RES_PLAYER_IMAGE_PAUSE_BUTTON_PRESS", u"RES_PLAYER_IMAGE_SHUFFLE_ON_BUTTON_NORMAL",
        u"RES_PLAYER_IMAGE_SHUFFLE_OFF_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_SHUFFLE_BUTTON_PRESS",
        u"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_PRESS",
        u"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_PRESS",
        u"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_PRESS",
        u"RES_PLAYER_VOLUME_BUTTON_NORMAL", u"RES_PLAYER_VOLUME_BUTTON_PRESS", u"RES_PLAYER_IMAGE_INFO_BUTTON_NORMAL",
        u"RES_PLAYER_IMAGE_INFO_BUTTON_PRESS", u"RES_PLAYER_IMAGE_INFO_BUTTON_DIM"};
    for (const char16_t* key : kKeys) {
        if (!Picture(key)) {
            LOG(LOG_TYPE_ERROR, ">>>>>> Get button image failed");
            return false;
        }
    }
    return true;
}

result PlayerForm::OnInitializing() {
    BaseForm::OnInitializing();
    MusicPlayer* p = MusicPlayer::ms_this;
    if (p) p->AddMusicPlayerEventListener(*this);
    Footer* footer = GetFooter();
    if (!footer) {
        LOG(LOG_TYPE_ERROR, ">>>>>> CreateFooter() failed");
        return E_FAILURE;
    }
    footer->RemoveAllButtons();
    footer->RemoveAllItems();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footer->SetBackButton();
    SetFormBackEventListener(this);
    if (!GetImage()) return E_FAILURE;
    SetBackgroundImage();
    CreateLabel();
    CreateButtonControl();
    if (!p || p->GetNowMp3Type() == E_MP3_TYPE_NONE)
        SimplePopup::CreateAndShow(this, this, kErrorPopup, String(), Text(u"STR_FILE_NOT_FOUND"), E_POPUP_TYPE_CLOSE);
    UpdateTimes();
    if (p && p->GetPlayerState() != E_PLAYER_STATE_STOPPED) StartTimer(m_pPlayTimer, 1);
    return E_SUCCESS;
}

result PlayerForm::OnTerminating() {
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
    StopTimer(m_pPlayTimer);
    return BaseForm::OnTerminating();
}

void PlayerForm::CreateLabel() {
    auto label = [&](Qel::Ui::Container& parent, const Rectangle& rect, int size, const Color& colour,
                     const char16_t* name) {
        auto* l = new Label();
        l->Construct(rect, String());
        l->SetName(String(name));
        l->SetTextConfig(size, LABEL_TEXT_STYLE_NORMAL);
        l->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
        l->SetTextColor(colour);
        if (&parent == m_pLowerPanel) parent.AddControl(*l);
        else AddControl(*l);
        return l;
    };
    m_pLowerPanel = new Panel();
    m_pLowerPanel->Construct(Rectangle(0, 480, 480, 118), GROUP_STYLE_NONE);
    if (Qel::Graphics::Bitmap* bg = Picture(u"RES_PLAYER_IMAGE_LABEL_BG_2")) {
        auto* back = new Label();
        back->Construct(Rectangle(0, 0, 480, 118), String());
        back->SetBackgroundBitmap(*bg);
        m_pLowerPanel->AddControl(*back);
    }
    m_pLabelTitle = label(*m_pLowerPanel, Rectangle(12, 8, 468, 34), 34, Color(255, 255, 255), u"IDC_PLAYER_TITLE");
    m_pLabelArtist = label(*m_pLowerPanel, Rectangle(12, 45, 468, 34), 26, Color(23, 214, 255), u"IDC_PLAYER_ARTIST");
    m_pLabelAlbum = label(*m_pLowerPanel, Rectangle(12, 76, 468, 34), 26, Color(255, 255, 255), u"IDC_PLAYER_ALBUM");
    AddControl(*m_pLowerPanel);
    m_pLabelPosition = label(*this, Rectangle(25, 440, 200, 32), 30, Color(194, 222, 30), u"IDC_PLAY_POSITION");
    m_pLabelDuration = label(*this, Rectangle(255, 440, 200, 32), 30, Color(255, 255, 255), u"IDC_PLAY_DURATION");
    m_pLabelDuration->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_RIGHT);
    SetMusicInfo();
}

Button* PlayerForm::AddButton(const Rectangle& rect, int actionId, const char16_t* name) {
    auto* b = new Button();
    b->Construct(rect, String());
    b->SetName(String(name));
    b->SetActionId(actionId);
    b->AddActionEventListener(*this);
    AddControl(*b);
    return b;
}

void PlayerForm::CreateButtonControl() {
    m_pButtonPrev = AddButton(Rectangle(104, 602, 80, 80), kPrevAction, u"IDC_PLAYER_PREV");
    m_pButtonPlay = AddButton(Rectangle(200, 602, 80, 80), kPlayAction, u"IDC_PLAYER_PLAY");
    m_pButtonNext = AddButton(Rectangle(296, 602, 80, 80), kNextAction, u"IDC_PLAYER_NEXT");
    m_pButtonPlaylist = AddButton(Rectangle(392, 602, 80, 80), kPlaylistAction, u"IDC_PLAYER_PLAYLIST");
    m_pButtonInfo = AddButton(Rectangle(40, 0, 80, 72), kInfoAction, u"IDC_PLAYER_INFO");
    m_pButtonShuffle = AddButton(Rectangle(200, 0, 80, 72), kShuffleAction, u"IDC_PLAYER_SHUFFLE");
    m_pButtonRepeat = AddButton(Rectangle(360, 0, 80, 72), kRepeatAction, u"IDC_PLAYER_REPEAT");
    SetPictures(m_pButtonPrev, u"RES_PLAYER_IMAGE_PREV_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_PREV_BUTTON_PRESS");
    SetPictures(m_pButtonNext, u"RES_PLAYER_IMAGE_NEXT_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_NEXT_BUTTON_PRESS");
    SetPictures(m_pButtonPlaylist, u"RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_NORMAL",
                u"RES_PLAYER_IMAGE_PLAYLIST_SMALL_BUTTON_PRESS");
    UpdateButtons();
}

void PlayerForm::UpdateButtons() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p) return;
    if (Busy(p->GetPlayerState()))
        SetPictures(m_pButtonPlay, u"RES_PLAYER_IMAGE_PAUSE_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_PAUSE_BUTTON_PRESS");
    else
        SetPictures(m_pButtonPlay, u"RES_PLAYER_IMAGE_PLAY_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_PLAY_BUTTON_PRESS");
    bool device = p->GetNowMp3Type() == E_MP3_TYPE_LOCAL;
    if (device) SetPictures(m_pButtonInfo, u"RES_PLAYER_IMAGE_INFO_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_INFO_BUTTON_PRESS");
    else SetPictures(m_pButtonInfo, u"RES_PLAYER_IMAGE_INFO_BUTTON_DIM", u"RES_PLAYER_IMAGE_INFO_BUTTON_DIM");
    if (m_pButtonInfo) m_pButtonInfo->SetEnabled(device);
    SetPictures(m_pButtonShuffle,
                p->m_eShuffleState == E_SHUFFLE_ON ? u"RES_PLAYER_IMAGE_SHUFFLE_ON_BUTTON_NORMAL"
                                                   : u"RES_PLAYER_IMAGE_SHUFFLE_OFF_BUTTON_NORMAL",
                u"RES_PLAYER_IMAGE_SHUFFLE_BUTTON_PRESS");
    static const char16_t* const kRepeat[3][2] = {
        {u"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_REPEAT_NONE_BUTTON_PRESS"},
        {u"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_REPEAT_ONE_BUTTON_PRESS"},
        {u"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_NORMAL", u"RES_PLAYER_IMAGE_REPEAT_ALL_BUTTON_PRESS"}};
    int r = p->m_eRepeatState <= E_REPEAT_ALL ? p->m_eRepeatState : 0;
    SetPictures(m_pButtonRepeat, kRepeat[r][0], kRepeat[r][1]);
}

void PlayerForm::SetMusicInfo() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p || !m_pLabelTitle) return;
    m_pLabelTitle->SetText(Util::CutString(p->GetNowMp3Title(), 320, 34));
    m_pLabelArtist->SetText(Util::CutString(p->GetNowMp3ArtistName(), 540, 26));
    m_pLabelAlbum->SetText(Util::CutString(p->GetNowMp3AlbumTitle(), 540, 26));
    m_pLowerPanel->RequestRedraw();
}

String PlayerForm::GetStringBySeconds(int seconds) {
    String text;
    text.Format(20, u"%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

String PlayerForm::GetPositionText() const {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p || !p->GetNowMP3Info()) return String();
    return GetStringBySeconds(static_cast<int>(p->GetPosition() / 1000));
}

String PlayerForm::GetDurationText() const {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p || !p->GetNowMP3Info()) return String();
    if (p->GetPlayerState() == E_PLAYER_STATE_URL_REQUESTING) return Text(u"STR_CONNECTING");
    if (p->GetPlayerState() == E_PLAYER_STATE_DOWNLOADING) return Text(u"STR_BUFFERING");
    return GetStringBySeconds(static_cast<int>(p->GetDuration() / 1000));
}

void PlayerForm::UpdateTimes() {
    if (!m_pLabelPosition) return;
    m_pLabelPosition->SetText(GetPositionText());
    m_pLabelDuration->SetText(GetDurationText());
    m_pLabelPosition->RequestRedraw();
    m_pLabelDuration->RequestRedraw();
}

// The entry's large picture (or the no-image picture) and the bottom bar
// lie under every other control.
void PlayerForm::SetBackgroundImage() {
    MusicPlayer* p = MusicPlayer::ms_this;
    Qel::Graphics::Bitmap* picture = p ? p->GetNowMp3Bitmap(static_cast<ImageType>(12)) : nullptr;
    if (!picture) picture = Picture(u"RES_COMMON_IMAGE_NO_IMAGE");
    if (!m_pPicture) {
        m_pPicture = new Label();
        m_pPicture->Construct(Rectangle(0, 38, 480, 480), String());
        m_pPicture->SetName(String(u"IDC_PLAYER_PICTURE"));
        AddControl(*m_pPicture);
        SetControlAlwaysAtBottom(*m_pPicture, true);
        if (Qel::Graphics::Bitmap* bottom = Picture(u"RES_PLAYER_IMAGE_MUSIC_PLAY_CONTROLLER_BG")) {
            auto* bar = new Label();
            bar->Construct(Rectangle(0, 598, 480, bottom->GetHeight()), String());
            bar->SetBackgroundBitmap(*bottom);
            AddControl(*bar);
            SetControlAlwaysAtBottom(*bar, true);
        }
    }
    if (picture) m_pPicture->SetBackgroundBitmap(*picture);
    m_pPicture->RequestRedraw();
}

result PlayerForm::OnDraw() { return E_SUCCESS; }

void PlayerForm::UpdatePlayerByBluetooth() {
    SetBackgroundImage();
    SetMusicInfo();
    UpdateButtons();
    RequestRedraw();
}

void PlayerForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p) return;
    switch (actionId) {
    case kPlayAction: {
        if (!p->GetNowMP3Info()) return;
        MusicPlayerState s = p->GetPlayerState();
        if (s == E_PLAYER_STATE_PLAYING) {
            p->Pause();
            StopTimer(m_pPlayTimer);
        } else if (s == E_PLAYER_STATE_STOPPED || s == E_PLAYER_STATE_PAUSED) {
            if (p->Play()) StartTimer(m_pPlayTimer, 1);
        }
        UpdateButtons();
        UpdateTimes();
        break;
    }
    case kPrevAction:
    case kNextAction: {
        if (!p->GetNowMP3Info()) return;
        bool ok = actionId == kNextAction ? p->PlayNextMusic() : p->PlayPrevMusic();
        if (!ok) StopTimer(m_pPlayTimer);
        m_pLabelPosition->SetText(GetStringBySeconds(0));
        SetBackgroundImage();
        SetMusicInfo();
        UpdateButtons();
        RequestRedraw();
        break;
    }
    case kPlaylistAction: {
        FormType target = 0;
        switch (p->m_ePlaylistType) {
        case E_PLAYLIST_ALL_TRACKS: target = FORM_ALL_TRACKS; break;
        case E_PLAYLIST_RECENT: target = FORM_RECENTLY_PLAYED; break;
        case E_PLAYLIST_MY_ALBUM:
            p->m_nSelectedMyAlbumIndex = p->m_nMyAlbumIndex;
            target = FORM_MY_ALBUM;
            break;
        case E_PLAYLIST_LOCAL: target = FORM_MY_DEVICE; break;
        case E_PLAYLIST_DOWNLOAD: target = FORM_DOWNLOADED; break;
        default: break;
        }
        if (target && FormManager::ms_this) FormManager::ms_this->SetCurrentForm(target, true, false);
        break;
    }
    case kShuffleAction:
    case kRepeatAction:
        if (p->GetMaxIndexNum() == 0) return;
        if (actionId == kShuffleAction) {
            p->SetShuffleState(p->m_eShuffleState == E_SHUFFLE_ON ? E_SHUFFLE_OFF : E_SHUFFLE_ON);
        } else {
            RepeatState next = p->m_eRepeatState == E_REPEAT_OFF   ? E_REPEAT_ALL
                               : p->m_eRepeatState == E_REPEAT_ALL ? E_REPEAT_ONE
                                                                   : E_REPEAT_OFF;
            p->SetRepeatState(next);
            p->SetLooping(next == E_REPEAT_ONE);
        }
        p->GeneratePrevMp3Index();
        p->GenerateNextMp3Index();
        UpdateButtons();
        break;
    case kInfoAction:
        if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(34, true, false);
        break;
    default: break;
    }
}

void PlayerForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    if (&timer != m_pPlayTimer) return;
    UpdateTimes();
    MusicPlayer* p = MusicPlayer::ms_this;
    if (p && p->GetPlayerState() == E_PLAYER_STATE_PAUSED) StopTimer(m_pPlayTimer);
    else m_pPlayTimer->Start(500);
}

void PlayerForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info*, MusicPlayerState state) {
    UpdateButtons();
    if (state == E_PLAYER_STATE_PLAYING) StartTimer(m_pPlayTimer, 1);
    UpdateTimes();
}

void PlayerForm::OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info*, unsigned long) {
    SimplePopup::CreateAndShow(this, this, kErrorPopup, String(), Text(u"STR_FILE_NOT_FOUND"), E_POPUP_TYPE_CLOSE);
}

void PlayerForm::OnPlayerReadyToPlayNext() {
    SetBackgroundImage();
    SetMusicInfo();
    UpdateButtons();
    RequestRedraw();
}

void PlayerForm::StartTimer(Qel::Base::Runtime::Timer*& timer, int ms) {
    StopTimer(timer);
    timer = new Qel::Base::Runtime::Timer();
    if (timer->Construct(*this) != E_SUCCESS || timer->Start(ms) != E_SUCCESS) StopTimer(timer);
}

void PlayerForm::StopTimer(Qel::Base::Runtime::Timer*& timer) {
    if (!timer) return;
    timer->Cancel();
    delete timer;
    timer = nullptr;
}
