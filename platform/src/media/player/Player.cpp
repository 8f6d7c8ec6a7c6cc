/*
 * Models clip playback with a clock and a timer; the clip is probed for its length and frame size
 * but not rendered. Construct ties the player to the current event loop, and OpenFile must succeed
 * before Play, Pause, Stop or SeekTo can work. Those calls move state_ together with basePosition
 * and playStartedAt, from which the position is computed on demand. A loop timer brings playback
 * to its end, and deferred results reach the listeners as work posted on the same loop. Faults and
 * interruptions arrive from the registry through Inject.
 */
#include "Qel/Media/Player.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Media/Image.h"
#include "Qel/System/SystemTime.h"
#include "content/MediaProbe.h"
#include "media/player/PlayerRegistry.h"

namespace Qel { namespace Media {

namespace {

long long Now() {
    long long ticks = 0;
    System::SystemTime::GetTicks(ticks);
    return ticks;
}

bool HasClip(PlayerState s) {
    return s == PLAYER_STATE_OPENED || s == PLAYER_STATE_PLAYING || s == PLAYER_STATE_PAUSED ||
           s == PLAYER_STATE_STOPPED || s == PLAYER_STATE_ENDOFCLIP;
}

}  // namespace

struct Player::Impl {
    IPlayerEventListener* listener = nullptr;
    IPlayerVideoEventListener* videoListener = nullptr;
    Host::EventLoop* loop = nullptr;
    std::shared_ptr<int> alive = std::make_shared<int>(0);   // expires with the player
    Host::EventLoop::TimerId endTimer = 0;
    Base::String path;
    long durationMs = 0;
    int width = 0;
    int height = 0;
    long basePosition = 0;        // position when playing last started or was frozen
    long long playStartedAt = 0;  // ticks when playing last started
    // An asynchronous open moves state_ to OPENING, so the state to fall back to when the probe
    // fails has to be kept here.
    PlayerState stateBeforeOpen = PLAYER_STATE_INITIALIZED;

    // Posts work for later on the player's loop; dropped once the player is gone.
    template <typename F>
    void Later(F work) {
        // The weak token lets queued work outlive the player without keeping anything of it alive;
        // work usually captures this, so the test must come before the call.
        std::weak_ptr<int> token = alive;
        loop->Post([token, work] {
            if (!token.expired()) work();
        });
    }
};

Player::Player() : impl_(std::make_unique<Impl>()) {}

Player::~Player() {
    // The loop is set only by a successful Construct, so a player that never got that far has no
    // timer and no registry entry to undo.
    if (impl_->loop != nullptr) {
        DisarmEnd();
        Internal::RemovePlayer(this);
    }
}

void Player::Record(const char* call, const std::string& detail) const {
    // Gives entries such as "SeekTo 1500" or plain "Play". Most callers record before they check
    // state or range, so refused calls show up in the log as well.
    Internal::RecordPlayerCall(detail.empty() ? std::string(call) : std::string(call) + " " + detail);
}

result Player::Construct(IPlayerEventListener& listener, IPlayerVideoEventListener* pVideoListener, bool) {
    if (impl_->loop != nullptr) return E_INVALID_STATE;
    Host::EventLoop* loop = Host::EventLoop::Current();
    // Timers and listener callbacks all run on this loop, so Construct has to be called on a
    // thread that has one.
    if (loop == nullptr) return E_INVALID_STATE;
    impl_->listener = &listener;
    impl_->videoListener = pVideoListener;
    impl_->loop = loop;
    Internal::AddPlayer(this, loop, impl_->alive);
    Record("Construct");
    return E_SUCCESS;
}

result Player::OpenFile(const Base::String& mediaLocalPath, bool isAsync) {
    Record("OpenFile", mediaLocalPath.ToUtf8() + (isAsync ? " async" : ""));
    if (impl_->loop == nullptr || (state_ != PLAYER_STATE_INITIALIZED && state_ != PLAYER_STATE_CLOSED)) {
        return E_INVALID_STATE;
    }
    std::string hostPath;
    result r = Host::MapPath(mediaLocalPath, hostPath);
    if (r != E_SUCCESS) return r;
    struct stat info {};
    // Directories and other special files count as not found, and the refusal leaves the previous
    // path and state untouched.
    if (::stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return E_FILE_NOT_FOUND;
    impl_->path = mediaLocalPath;
    impl_->stateBeforeOpen = state_;
    // hostPath is captured by value because the asynchronous path runs this after OpenFile has
    // returned.
    auto open = [this, hostPath]() -> result {
        Content::Internal::MediaProbeResult probe;
        // A clip without a positive length is refused too, since the end timer and the seek range
        // are both derived from durationMs.
        if (Content::Internal::ProbeMedia(hostPath, probe) != E_SUCCESS || probe.durationMs <= 0) {
            state_ = impl_->stateBeforeOpen;   // never opened: nothing plays or ends
            return E_UNSUPPORTED_FORMAT;
        }
        impl_->durationMs = probe.durationMs;
        impl_->width = probe.width;
        impl_->height = probe.height;
        impl_->basePosition = 0;
        state_ = PLAYER_STATE_OPENED;
        return E_SUCCESS;
    };
    // A synchronous open reports through its return value alone; OnPlayerOpened belongs to the
    // asynchronous path.
    if (!isAsync) return open();
    state_ = PLAYER_STATE_OPENING;
    impl_->Later([this, open] {
        if (state_ != PLAYER_STATE_OPENING) return;   // closed meanwhile
        result outcome = open();
        impl_->listener->OnPlayerOpened(outcome);
    });
    return E_SUCCESS;
}

long Player::RunningPosition() const {
    // With basePosition 3000, playStartedAt 10000 and a clock at 10500, the position is 3500. The
    // clamp keeps it from falling below basePosition if the clock steps back. The result is not
    // capped at the duration, so callers that expose it do that themselves.
    long elapsed = static_cast<long>(std::max<long long>(0, Now() - impl_->playStartedAt));
    return impl_->basePosition + elapsed;
}

void Player::ArmEnd() {
    DisarmEnd();
    long left = std::max<long>(0, impl_->durationMs - impl_->basePosition);
    std::weak_ptr<int> token = impl_->alive;
    impl_->endTimer = impl_->loop->AddTimer(std::chrono::milliseconds(left), [this, token] {
        // Tested before anything else because the lines below reach into impl_.
        if (token.expired()) return;
        // This timer has fired, so its id is forgotten before Ended may arm a new one; otherwise
        // DisarmEnd would cancel an id that is already spent.
        impl_->endTimer = 0;
        Ended();
    });
}

void Player::DisarmEnd() {
    // Id 0 stands for "no timer armed", which makes a repeated call harmless.
    if (impl_->endTimer != 0) impl_->loop->CancelTimer(impl_->endTimer);
    impl_->endTimer = 0;
}

void Player::Ended() {
    if (state_ != PLAYER_STATE_PLAYING) return;
    if (RunningPosition() < impl_->durationMs) {   // the clock and the timer may differ by a tick
        ArmEnd();
        return;
    }
    // A looping clip starts over from 0 while staying in PLAYING, and the listener is not told.
    if (looping_) {
        impl_->basePosition = 0;
        impl_->playStartedAt = Now();
        ArmEnd();
        return;
    }
    impl_->basePosition = impl_->durationMs;
    // State and position are final before the listener is called, so it may call Play or Close
    // from inside the callback.
    state_ = PLAYER_STATE_ENDOFCLIP;
    impl_->listener->OnPlayerEndOfClip();
}

result Player::Play() {
    Record("Play");
    if (state_ != PLAYER_STATE_OPENED && state_ != PLAYER_STATE_PAUSED && state_ != PLAYER_STATE_STOPPED &&
        state_ != PLAYER_STATE_ENDOFCLIP) {
        return E_INVALID_STATE;
    }
    // A paused clip resumes from basePosition, and an opened one honours an earlier SeekTo; only
    // an ended or stopped clip goes back to the start.
    if (state_ == PLAYER_STATE_ENDOFCLIP || state_ == PLAYER_STATE_STOPPED) impl_->basePosition = 0;
    impl_->playStartedAt = Now();
    state_ = PLAYER_STATE_PLAYING;
    // Needs the basePosition settled above: resuming at 2000 in a clip of 5000 sets the timer for
    // 3000 ms.
    ArmEnd();
    return E_SUCCESS;
}

result Player::Pause() {
    Record("Pause");
    if (state_ != PLAYER_STATE_PLAYING) return E_INVALID_STATE;
    // Freezes the running position for GetPosition and the next Play. The cap matters when the end
    // timer is late and the clock has already passed the duration.
    impl_->basePosition = std::min(RunningPosition(), impl_->durationMs);
    DisarmEnd();
    state_ = PLAYER_STATE_PAUSED;
    return E_SUCCESS;
}

result Player::Stop() {
    Record("Stop");
    if (state_ != PLAYER_STATE_PLAYING && state_ != PLAYER_STATE_PAUSED) return E_INVALID_STATE;
    DisarmEnd();
    impl_->basePosition = 0;
    state_ = PLAYER_STATE_STOPPED;
    return E_SUCCESS;
}

result Player::Close() {
    Record("Close");
    if (!HasClip(state_) && state_ != PLAYER_STATE_ERROR && state_ != PLAYER_STATE_OPENING) return E_INVALID_STATE;
    DisarmEnd();
    impl_->durationMs = 0;
    impl_->basePosition = 0;
    state_ = PLAYER_STATE_CLOSED;
    return E_SUCCESS;
}

result Player::SeekTo(long msTime) {
    Record("SeekTo", std::to_string(msTime));
    // At the end of the clip a seek is refused; Play has to restart it first.
    if (!HasClip(state_) || state_ == PLAYER_STATE_ENDOFCLIP) return E_INVALID_STATE;
    // Both ends are allowed. Seeking to exactly durationMs while playing leaves 0 ms on the timer,
    // so the clip ends on the loop's next chance.
    if (msTime < 0 || msTime > impl_->durationMs) return E_OUT_OF_RANGE;
    impl_->basePosition = msTime;
    if (state_ == PLAYER_STATE_PLAYING) {
        // The run clock restarts with the new basePosition; otherwise time played before the seek
        // would be added on top of it.
        impl_->playStartedAt = Now();
        ArmEnd();
    }
    // Posted rather than called, so the listener hears of the seek after SeekTo has returned.
    impl_->Later([this] { impl_->listener->OnPlayerSeekCompleted(E_SUCCESS); });
    return E_SUCCESS;
}

result Player::SetVolume(int volume) {
    Record("SetVolume", std::to_string(volume));
    if (volume < 0 || volume > 100) return E_OUT_OF_RANGE;
    volume_ = volume;
    return E_SUCCESS;
}

result Player::SetMute(bool mute) {
    Record("SetMute", mute ? "true" : "false");
    mute_ = mute;
    return E_SUCCESS;
}

result Player::SetLooping(bool looping) {
    Record("SetLooping", looping ? "true" : "false");
    // Read when the end is reached, so a change made during playback decides what happens at the
    // coming end.
    looping_ = looping;
    return E_SUCCESS;
}

long Player::GetPosition() const {
    switch (state_) {
        // Capped because the clock can pass the duration before the end timer runs.
        case PLAYER_STATE_PLAYING: return std::min(RunningPosition(), impl_->durationMs);
        case PLAYER_STATE_PAUSED: case PLAYER_STATE_OPENED: return impl_->basePosition;
        case PLAYER_STATE_ENDOFCLIP: return impl_->durationMs;
        default: return 0;
    }
}

// An error keeps the duration readable until Close sets it to 0.
long Player::GetDuration() const { return HasClip(state_) || state_ == PLAYER_STATE_ERROR ? impl_->durationMs : 0; }

result Player::CaptureVideo() {
    Record("CaptureVideo");
    if (impl_->videoListener == nullptr) return E_INVALID_OPERATION;
    if (!HasClip(state_)) return E_INVALID_STATE;
    Base::String framePath = impl_->path;
    // The captured frame comes from a picture beside the clip: "a.mp4" is looked up as
    // "a.mp4.frame.png". The path is copied into the posted work, so opening another clip
    // meanwhile does not change it.
    framePath.Append(L".frame.png");
    impl_->Later([this, framePath] {
        Image image;
        image.Construct();
        int width = 0;
        int height = 0;
        // The buffer is freed when this work ends, so the listener may use the pixel pointer only
        // during its callback.
        std::unique_ptr<Base::ByteBuffer> pixels(
            image.DecodeToBufferN(framePath, Graphics::BITMAP_PIXEL_FORMAT_RGB565, width, height));
        if (pixels == nullptr) {
            // Without a readable picture the listener still gets an answer: the probed clip size,
            // no pixels and E_FAILURE.
            Graphics::Dimension size(impl_->width, impl_->height);
            impl_->videoListener->OnVideoFrameDecoded(*this, Graphics::BITMAP_PIXEL_FORMAT_RGB565, size, nullptr, 0,
                                                      E_FAILURE);
            return;
        }
        Graphics::Dimension size(width, height);
        impl_->videoListener->OnVideoFrameDecoded(*this, Graphics::BITMAP_PIXEL_FORMAT_RGB565, size,
                                                  pixels->GetPointer(), pixels->GetLimit(), E_SUCCESS);
    });
    return E_SUCCESS;
}

// Runs on the player's own loop, posted there by the registry. The meaning of value depends on the
// event: an error reason, a buffering percentage, or nothing. Events that do not fit the current
// state are dropped silently.
void Player::Inject(int event, int value) {
    switch (event) {
        case Internal::kInjectError:
            if (!HasClip(state_)) return;
            if (state_ == PLAYER_STATE_PLAYING) impl_->basePosition = std::min(RunningPosition(), impl_->durationMs);
            DisarmEnd();
            state_ = PLAYER_STATE_ERROR;
            impl_->listener->OnPlayerErrorOccurred(static_cast<PlayerErrorReason>(value));
            return;
        case Internal::kInjectInterruption:
            if (state_ != PLAYER_STATE_PLAYING) return;
            // Pause freezes the position and cancels the end timer before the listener hears of
            // it; it also adds a "Pause" entry to the call log.
            Pause();
            impl_->listener->OnPlayerInterrupted();
            return;
        case Internal::kInjectRelease:
            // Only a notification: the player's state and timer stay as they are.
            if (HasClip(state_)) impl_->listener->OnPlayerReleased();
            return;
        case Internal::kInjectBuffering:
            if (HasClip(state_) || state_ == PLAYER_STATE_OPENING) impl_->listener->OnPlayerBuffering(value);
            return;
        default:
            return;
    }
}

}}  // namespace Qel::Media
