// The player screen's input: its buttons, touches (taps, long presses that
// seek, swipes that slide to another entry), side keys, the two sliders and
// its timers.

#include <cmath>
#include <cstdlib>

#include "Control/SimplePopup.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/TrackRow.h"
#include "Form/Player/PlayerForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/System/SettingInfo.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "util/Log.h"
#include "util/StringTable.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

// Turns user input and timer ticks into calls on the shared MusicPlayer, then brings the screen's
// controls back in line with it. Touches are first sorted into swipes, long presses and taps, with
// flags such as m_bSliding, m_bTouchMoved and m_bLongPressed telling later events what the gesture
// has already done. Repeated work (progress, slide frames, seeking, held volume keys) runs on
// timers that are started again after each tick for as long as they are needed. A swipe only
// starts the slide; the player changes track when the last frame has been shown.
#define LOG(type, ...) SONARA_LOG(type, "PlayerForm", __VA_ARGS__)

namespace {

const String kVolumeSetting(u"MediaSoundVolume");
constexpr int kVolumeBarMs = 3000;
constexpr int kVolumeKeyMs = 200;
// Holds back only the repeat of a held key. Single key presses and the bar's icons step up to
// m_nMaxVolume instead.
constexpr int kVolumeKeyLimit = 15;
constexpr int kSeekMs = 500;
constexpr int kPlayMs = 500;

// True while the track is still being obtained. Long-press seeking is refused in these states,
// while a finished slide treats them like playing and restarts the progress timer.
bool Fetching(MusicPlayerState s) { return s == E_PLAYER_STATE_URL_REQUESTING || s == E_PLAYER_STATE_DOWNLOADING; }

}  // namespace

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
            if (p->Play()) {
                // A local file needs no download, so its buffer mark goes straight to the end of
                // the bar.
                if (m_pPlayPanel && p->GetNowMp3Type() == E_MP3_TYPE_LOCAL)
                    m_pPlayPanel->SetPosBuffer(m_pPlayPanel->GetMax());
                // A delay of 1 makes the first progress update come almost at once; later ticks
                // follow every kPlayMs.
                StartTimer(m_pPlayTimer, 1);
            }
        }
        if (m_pButtonPlay) m_pButtonPlay->RequestRedraw();
        if (m_pPlayPanel) m_pPlayPanel->RequestRedraw();
        break;
    }
    case kPrevAction:
    case kNextAction: {
        // The long press that seeks is made on these same buttons, so the action that follows it
        // must not also change the track. The flag is cleared here so that the next ordinary press
        // works.
        if (m_bLongPressed || !p->GetNowMP3Info()) {
            m_bLongPressed = false;
            return;
        }
        // Read before the track changes, because the player's state may be different afterwards
        // and ResetProgress needs to know whether music was playing.
        MusicPlayerState before = p->GetPlayerState();
        bool ok = actionId == kNextAction ? p->PlayNextMusic() : p->PlayPrevMusic();
        if (!ok) {
            StopTimer(m_pPlayTimer);
            SetPlayPictures(false);
            ResetProgress(false);
        } else {
            ResetProgress(before == E_PLAYER_STATE_PLAYING);
        }
        SetBackgroundImage();
        SetMusicInfo();
        Redraw();
        m_bLongPressed = false;
        break;
    }
    case kPlaylistAction: {
        // Stays 0 for a play list without a screen of its own here, and then no form is opened.
        FormType target = 0;
        switch (p->m_ePlaylistType) {
        case E_PLAYLIST_ALL_TRACKS: target = FORM_ALL_TRACKS; break;
        case E_PLAYLIST_RECENT: target = FORM_RECENTLY_PLAYED; break;
        case E_PLAYLIST_MY_ALBUM:
            // The album screen is to open on the album being played, not the one last selected, so
            // the selection is set before the form changes.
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
    case kVolumeAction:
        if (!m_pVolumeBar) {
            LOG(LOG_TYPE_ERROR, ">>>>>> m_pVolumeBar control doesn't exist.");
            return;
        }
        m_pVolumeBar->SetPos(ReadVolume());
        m_pVolumeBar->SetShowState(!m_pVolumeBar->GetShowState());
        // Started on hiding as well as showing; on a hidden bar the expiry merely hides it again.
        StartTimer(m_pVolumeBarTimer, kVolumeBarMs);
        Redraw();
        break;
    case kShuffleAction:
    case kRepeatAction:
        if (p->GetMaxIndexNum() == 0) return;
        if (actionId == kShuffleAction) {
            p->SetShuffleState(p->m_eShuffleState == E_SHUFFLE_ON ? E_SHUFFLE_OFF : E_SHUFFLE_ON);
            SetShufflePictures();
        } else {
            // Each press moves one place round the cycle off, all, one, off. Looping is switched
            // on only for "one", so leaving that state also turns it off.
            RepeatState next = p->m_eRepeatState == E_REPEAT_OFF   ? E_REPEAT_ALL
                               : p->m_eRepeatState == E_REPEAT_ALL ? E_REPEAT_ONE
                                                                   : E_REPEAT_OFF;
            p->SetRepeatState(next);
            p->SetLooping(next == E_REPEAT_ONE);
            SetRepeatPictures();
        }
        // Shuffle and repeat affect which tracks are the neighbours, so both indexes are worked
        // out again before the side pictures are set from the new mode.
        p->GeneratePrevMp3Index();
        p->GenerateNextMp3Index();
        SetLeftRightBitmap();
        break;
    case kAddToBasketAction: {
        DataManager* data = DataManager::ms_this;
        LOG(LOG_TYPE_DEBUG, "basket items %d", data ? data->GetBasketItemCount() : 0);
        if (TrackRow::ShowBasketLimit()) return;
        MP3Info* entry = p->GetNowMP3Info();
        if (!entry) return;
        SimplePopup::CreateAndShow(this, this, kBusyPopup, String(), StringTable::ms_this ?
                                   StringTable::ms_this->GetString(String(u"STR_LOADING")) : String(),
                                   E_POPUP_TYPE_LOADING);
        if (RequestManager* r = RequestManager::ms_this)
            r->RequestAddToBasket(data ? data->GetBasketID() : String(), entry->m_strAlbumId, entry->m_strTrackId, -1,
                                  -1, -1);
        break;
    }
    case kInfoAction:
        if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_TRACK_INFO, true, false);
        break;
    default: break;
    }
}

// ---- Timers ---------------------------------------------------------------

void PlayerForm::OnTimerExpired(Timer& timer) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (&timer == m_pPlayTimer) {
        UpdateProgress();
        // The check comes after the update, so a paused track gets one last refresh before the
        // ticking ends.
        if (p && p->GetPlayerState() == E_PLAYER_STATE_PAUSED) StopTimer(m_pPlayTimer);
        else m_pPlayTimer->Start(kPlayMs);
    } else if (&timer == m_pSlidingTimer) {
        // The end position is drawn on one tick and the slide closed on the next, so the complete
        // incoming picture reaches the screen before the track changes.
        if (m_bSlideFinished) {
            FinishSlide();
            return;
        }
        int step = m_eSlideDirection == 1 ? -kSlideStep : kSlideStep;
        // The clamp makes the last step land exactly on 0 or kPictureSize even when the remaining
        // distance is shorter than kSlideStep. The end test below compares for equality and relies
        // on this.
        m_nSlideOffset = std::min(std::max(m_nSlideOffset + step, 0), kPictureSize);
        m_bSlideFinished = m_eSlideDirection == 1 ? m_nSlideOffset == 0 : m_nSlideOffset == kPictureSize;
        ComposeSlide();
        Redraw();
        m_pSlidingTimer->Start(1);
    } else if (&timer == m_pSeekTimer) {
        SeekStep();
    } else if (&timer == m_pVolumeBarTimer) {
        StopTimer(m_pVolumeBarTimer);
        ShowVolumeBar(false);
    } else if (&timer == m_pVolumeKeyTimer) {
        int before = ReadVolume();
        StepVolume(m_eVolumeKeyDirection == 0 ? 1 : -1, kVolumeKeyLimit);
        int now = ReadVolume();
        // Stops at the limit, at the device maximum or at 0. From 13 with a maximum of 15, the
        // ticks give 14, then 15, and the second one ends the repeat. Comparing with the volume
        // before also ends it when a write changed nothing.
        bool atLimit = m_eVolumeKeyDirection == 0 ? now >= kVolumeKeyLimit || now >= m_nMaxVolume : now <= 0;
        if (atLimit || now == before) StopTimer(m_pVolumeKeyTimer);
        else m_pVolumeKeyTimer->Start(kVolumeKeyMs);
    }
}

// ---- Swipe to the previous or next entry ----------------------------------

// Copies of the two pictures at the picture size, so that columns can be
// taken from both whatever their own size.
namespace {
// Returns null when there is no source or the copy fails. ComposeSlide then draws nothing, but the
// slide still runs its course and changes the track.
std::unique_ptr<Qel::Graphics::Bitmap> AtPictureSize(const Qel::Graphics::Bitmap* source, int size) {
    auto copy = std::make_unique<Qel::Graphics::Bitmap>();
    if (!source || copy->Construct(*source, Rectangle(0, 0, source->GetWidth(), source->GetHeight())) != E_SUCCESS)
        return nullptr;
    if (copy->GetWidth() != size || copy->GetHeight() != size) copy->Scale(Qel::Graphics::Dimension(size, size));
    return copy;
}
}  // namespace

// The offset is the column where the two pictures meet: the left one shows its last o columns, the
// right one its first n - o. With n = 400 and o = 100 on the way to the previous entry, columns
// 300-399 of the new picture go to x = 0 and columns 0-299 of the old one to x = 100. The tests on
// o avoid merging an empty rectangle.
void PlayerForm::ComposeSlide() {
    if (!m_pBmpSliding || !m_pSlideFrom || !m_pSlideTo) return;
    const int n = kPictureSize, o = m_nSlideOffset;
    if (m_eSlideDirection == 2) {   // previous: the left picture comes in from the left
        if (o > 0) m_pBmpSliding->Merge(Point(0, 0), *m_pSlideTo, Rectangle(n - o, 0, o, n));
        if (o < n) m_pBmpSliding->Merge(Point(o, 0), *m_pSlideFrom, Rectangle(0, 0, n - o, n));
    } else {   // next: the right picture comes in from the right
        if (o < n) m_pBmpSliding->Merge(Point(o, 0), *m_pSlideTo, Rectangle(0, 0, n - o, n));
        if (o > 0) m_pBmpSliding->Merge(Point(0, 0), *m_pSlideFrom, Rectangle(n - o, 0, o, n));
    }
}

void PlayerForm::FinishSlide() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (m_pPlayPanel) {
        m_pPlayPanel->SetMinText(GetStringBySeconds(0), false);
        m_pPlayPanel->SetPos(0);
        m_pPlayPanel->SetPosBuffer(0);
    }
    m_bSlideFinished = false;
    m_bSliding = false;
    // Kept in a local because the direction is still needed for the picture and the player, and is
    // cleared to 0 at the end.
    bool next = m_eSlideDirection == 1;
    m_pBackground = next ? m_pBmpRight : m_pBmpLeft;
    m_pSlideFrom.reset();
    m_pSlideTo.reset();
    StopTimer(m_pSlidingTimer);
    if (p) {
        if (next) p->PlayNextMusic();
        else p->PlayPrevMusic();
        MusicPlayerState s = p->GetPlayerState();
        // The swipe stopped the progress timer, so it is started again only if the new track is
        // playing or on its way; otherwise the total time is shown as zero.
        if (s == E_PLAYER_STATE_PLAYING || Fetching(s)) StartTimer(m_pPlayTimer, 1);
        else if (m_pPlayPanel) m_pPlayPanel->SetMaxText(GetStringBySeconds(0), false);
    }
    SetMusicInfo();
    m_eSlideDirection = 0;
    Redraw();
}

// Converts a point relative to the touched control into one relative to the base panel, so that
// touches on different controls can be compared. A touch at (10, 20) in a control at (300, 600),
// with the panel at (0, 50), becomes (310, 570).
PlayerForm::Point PlayerForm::ClientPoint(const Qel::Ui::Control& source, const Point& point) const {
    Rectangle at = source.GetAbsoluteBounds();
    Rectangle base = m_pBasePanel ? m_pBasePanel->GetAbsoluteBounds() : GetAbsoluteBounds();
    return Point(point.x + at.x - base.x, point.y + at.y - base.y);
}

void PlayerForm::OnTouchPressed(const Qel::Ui::Control& source, const Point& point, const TouchInfo&) {
    m_ptTouchStart = ClientPoint(source, point);
}

void PlayerForm::OnTouchMoved(const Qel::Ui::Control& source, const Point& point, const TouchInfo&) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p) return;
    // With a slide under way or a single track there is nothing to start, but the touch is marked
    // as moved so that its release is not taken for a tap.
    if (m_bSliding || p->GetMaxIndexNum() == 1) {
        m_bTouchMoved = true;
        return;
    }
    Point now = ClientPoint(source, point);
    int dx = std::abs(m_ptTouchStart.x - now.x), dy = std::abs(m_ptTouchStart.y - now.y);
    // Short movements do not count as a swipe. This also keeps dx above zero for the division
    // below.
    if (dx < 50) return;
    // Steeper than 45 degrees is not a sideways swipe: dx 60 with dy 70 is about 49 degrees and is
    // ignored, dy 50 is about 40 and goes on.
    if (std::atan(static_cast<double>(dy) / dx) * 180.0 / M_PI > 45.0) {
        m_bSliding = false;
        return;
    }
    bool next = now.x < m_ptTouchStart.x;
    if (!p->GetNowMP3Info() || p->GetMaxIndexNum() == 0 || IsLastWithoutWrap(next)) {
        m_bSliding = false;
        m_bTouchMoved = true;
        return;
    }
    m_bSliding = true;
    m_eSlideDirection = next ? 1 : 2;
    // The offset starts at the edge the new picture enters from: it falls from kPictureSize to 0
    // for next and rises from 0 for previous. From here the timer drives the slide, whatever the
    // finger does.
    m_nSlideOffset = next ? kPictureSize : 0;
    m_pSlideFrom = AtPictureSize(m_pBackground, kPictureSize);
    m_pSlideTo = AtPictureSize(next ? m_pBmpRight : m_pBmpLeft, kPictureSize);
    StopTimer(m_pPlayTimer);
    StartTimer(m_pSlidingTimer, 1);
    m_bSlideFinished = false;
}

void PlayerForm::OnTouchReleased(const Qel::Ui::Control& source, const Point& point, const TouchInfo&) {
    if (m_bSliding) return;
    if (m_bTouchMoved) {
        m_bTouchMoved = false;
        return;
    }
    StopTimer(m_pSeekTimer);
    m_nSeekCount = 0;
    // Releasing these buttons only ends the seeking; the track change belongs to their action
    // event.
    if (&source == m_pButtonPrev || &source == m_pButtonNext) return;
    // An open volume bar uses up the tap, so the same touch does not also toggle the controls.
    if (m_pVolumeBar && m_pVolumeBar->GetShowState()) {
        ShowVolumeBar(false);
        return;
    }
    MusicPlayer* p = MusicPlayer::ms_this;
    Point at = ClientPoint(source, point);
    if (!p || !p->GetNowMP3Info() || at.y < 111 || at.y > 519) return;
    if (m_pPlayPanel) m_pPlayPanel->SetShowState(!m_pPlayPanel->GetShowState());
    if (AreControlsShown()) HideControls();
    else ShowControls();
    Redraw();
}

// ---- Seeking by a long press on previous or next ---------------------------

void PlayerForm::OnTouchLongPressed(const Qel::Ui::Control& source, const Point&, const TouchInfo&) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p || (&source != m_pButtonPrev && &source != m_pButtonNext)) return;
    MusicPlayerState s = p->GetPlayerState();
    if (s == E_PLAYER_STATE_STOPPED || Fetching(s)) return;
    m_bLongPressed = true;
    m_eSeekDirection = &source == m_pButtonPrev ? 1 : 2;
    m_nSeekCount = 0;
    StartTimer(m_pSeekTimer, 1);
}

// Each step jumps further than the last: the nth moves n times 3 % of the duration from the
// current position. For a track of 200000 ms the jumps are 6000, 12000, 18000 and so on.
void PlayerForm::SeekStep() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p) return;
    long d = p->GetDuration(), pos = p->GetPosition();
    long step = d * 3 / 100;
    ++m_nSeekCount;
    long jump = m_nSeekCount * step;
    long target;
    // A jump past the end lands one second before it, so seeking does not run off the track. For a
    // track shorter than a second that is negative, and the next check makes it 0.
    if (m_eSeekDirection == 2) target = d - pos < jump ? d - 1000 : pos + jump;
    else target = pos < jump ? 0 : pos - jump;
    if (target < 0) target = 0;
    p->SetPosition(target);
    if (m_pPlayPanel) {
        m_pPlayPanel->SetPos(static_cast<int>(target / 1000));
        // While paused the progress timer is not running to refresh the elapsed time, so it is
        // written here.
        if (p->GetPlayerState() == E_PLAYER_STATE_PAUSED)
            m_pPlayPanel->SetMinText(GetStringBySeconds(static_cast<int>(target / 1000)), false);
    }
    m_pSeekTimer->Start(kSeekMs);
}

// ---- Volume ---------------------------------------------------------------

int PlayerForm::ReadVolume() const {
    int value = 0;
    // A setting that cannot be read counts as volume 0, which callers cannot tell from silence.
    if (Qel::System::SettingInfo::GetValue(kVolumeSetting, value) != E_SUCCESS) return 0;
    return value;
}

// The one place where this code writes the volume. Values are clamped to 0..m_nMaxVolume, so
// callers may pass any number, and the bar follows the clamped value.
void PlayerForm::WriteVolume(int value) {
    value = std::min(std::max(value, 0), m_nMaxVolume);
    Qel::System::SettingInfo::SetVolume(kVolumeSetting, value);
    if (m_pVolumeBar) m_pVolumeBar->SetPos(value);
}

void PlayerForm::ShowVolumeBar(bool show) {
    if (!m_pVolumeBar) {
        LOG(LOG_TYPE_ERROR, ">>>>>> m_pVolumeBar control doesn't exist.");
        return;
    }
    m_pVolumeBar->SetShowState(show);
    Redraw();
}

// One step up (delta 1, while below the limit) or down (while above 0),
// then the bar is shown.
void PlayerForm::StepVolume(int delta, int limit) {
    int v = ReadVolume();
    if (delta > 0 && v < limit) WriteVolume(v + 1);
    if (delta < 0 && v > 0) WriteVolume(v - 1);
    ShowVolumeBar(true);
}

void PlayerForm::OnKeyPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode keyCode) {
    if (keyCode != Qel::Ui::KEY_SIDE_UP && keyCode != Qel::Ui::KEY_SIDE_DOWN) return;
    if (!m_pVolumeBar) {
        LOG(LOG_TYPE_ERROR, ">>>>>> m_pVolumeBar control doesn't exist.");
        return;
    }
    m_pVolumeBar->SetPos(ReadVolume());
    StepVolume(keyCode == Qel::Ui::KEY_SIDE_UP ? 1 : -1, m_nMaxVolume);
}

void PlayerForm::OnKeyLongPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode keyCode) {
    // Keeps the bar on screen while the key is held; releasing the key starts the countdown to
    // hide it.
    StopTimer(m_pVolumeBarTimer);
    if (keyCode == Qel::Ui::KEY_SIDE_UP) m_eVolumeKeyDirection = 0;
    else if (keyCode == Qel::Ui::KEY_SIDE_DOWN) m_eVolumeKeyDirection = 1;
    else return;
    StartTimer(m_pVolumeKeyTimer, kVolumeKeyMs);
}

void PlayerForm::OnKeyReleased(const Qel::Ui::Control&, Qel::Ui::KeyCode) {
    StartTimer(m_pVolumeBarTimer, kVolumeBarMs);
    StopTimer(m_pVolumeKeyTimer);
}

// ---- Sliders --------------------------------------------------------------
// The progress bar seeks (the screen hears it); the volume bar sets the
// volume (its relay hears it).

void PlayerForm::OnSlideCtrlButtonPressed(int) {
    StopTimer(m_pVolumeBarTimer);
    if (m_pVolumeBar && m_pVolumeBar->GetShowState()) ShowVolumeBar(false);
    // Stops the progress updates from moving the slider under the finger; the release starts them
    // again.
    StopTimer(m_pPlayTimer);
}

// Dragging changes only the time shown. The player is moved once, on release.
void PlayerForm::OnSlideCtrlButtonMove(int value) {
    if (m_pPlayPanel) m_pPlayPanel->SetMinText(GetStringBySeconds(value), false);
}

void PlayerForm::OnSlideCtrlButtonRelease(int value) {
    if (m_pPlayPanel) m_pPlayPanel->SetMinText(GetStringBySeconds(value), false);
    // The slider counts seconds and the player milliseconds: 75 becomes 75000.
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->SetPosition(static_cast<long>(value) * 1000);
    StartTimer(m_pPlayTimer, 1);
}

void PlayerForm::OnSlideCtrlBarClicked(int value) {
    if (m_pPlayPanel) m_pPlayPanel->SetMinText(GetStringBySeconds(value), false);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->SetPosition(static_cast<long>(value) * 1000);
}

void PlayerForm::OnSlideCtrlDownIconClicked(int) {}
void PlayerForm::OnSlideCtrlUpIconClicked(int) {}

void PlayerForm::VolumeBarEvents::OnSlideCtrlButtonPressed(int value) {
    form.StopTimer(form.m_pVolumeBarTimer);
    form.WriteVolume(value);
}

// Unlike the progress bar, the volume takes effect during the drag.
void PlayerForm::VolumeBarEvents::OnSlideCtrlButtonMove(int value) { form.WriteVolume(value); }

void PlayerForm::VolumeBarEvents::OnSlideCtrlButtonRelease(int value) {
    form.WriteVolume(value);
    form.StartTimer(form.m_pVolumeBarTimer, kVolumeBarMs);
}

// A click is a complete gesture, so it is handled like a release: set the volume, then restart the
// countdown that hides the bar.
void PlayerForm::VolumeBarEvents::OnSlideCtrlBarClicked(int value) { OnSlideCtrlButtonRelease(value); }

void PlayerForm::VolumeBarEvents::OnSlideCtrlDownIconClicked(int) {
    form.StepVolume(-1, form.m_nMaxVolume);
    form.StartTimer(form.m_pVolumeBarTimer, kVolumeBarMs);
}

void PlayerForm::VolumeBarEvents::OnSlideCtrlUpIconClicked(int) {
    form.StepVolume(1, form.m_nMaxVolume);
    form.StartTimer(form.m_pVolumeBarTimer, kVolumeBarMs);
}
