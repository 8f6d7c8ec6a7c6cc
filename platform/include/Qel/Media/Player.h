#pragma once
// A media player. There is no audio device on this host: the player is
// simulated. OpenFile reads the clip's length and streams with the content
// probe (a file that cannot be probed does not open); while playing, the
// position runs on the host clock and the clip ends at its length unless it
// loops. Callbacks come on the loop of the constructing thread.
//
// Host side (PlayerHost): errors, interruptions, releases and buffering are
// injected by tests and the "media player ..." commands, and every call is
// recorded. CaptureVideo decodes the picture "<clip>.frame.png" beside the
// clip as the clip's first frame.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Media/IPlayerEventListener.h"
#include "Qel/Media/IPlayerVideoEventListener.h"
#include "Qel/Media/PlayerTypes.h"

namespace Qel { namespace Media {

class Player : public Base::Object {
public:
    Player();
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The video listener may be null (audio only); the flag is accepted and
    // has no effect here. E_INVALID_STATE when constructed twice or on a
    // thread without an event loop.
    result Construct(IPlayerEventListener& listener, IPlayerVideoEventListener* pVideoListener = nullptr,
                     bool flag = true);

    // From the initialized or closed state. E_FILE_NOT_FOUND for a missing
    // file; E_UNSUPPORTED_FORMAT for one that is no clip (synchronous, or
    // through OnPlayerOpened when asynchronous).
    result OpenFile(const Base::String& mediaLocalPath, bool isAsync = false);
    result Play();    // from opened, paused, stopped or end of clip
    result Pause();   // while playing
    result Stop();    // while playing or paused; the position returns to 0
    result Close();
    // 0..duration, E_OUT_OF_RANGE otherwise; OnPlayerSeekCompleted follows.
    result SeekTo(long msTime);
    result SetVolume(int volume);   // 0..100
    int GetVolume() const { return volume_; }
    result SetMute(bool mute);
    bool IsMute() const { return mute_; }
    result SetLooping(bool looping);
    bool IsLooping() const { return looping_; }

    long GetPosition() const;
    long GetDuration() const;
    PlayerState GetState() const { return state_; }

    // Decodes one frame and hands it to the video listener (RGB565).
    // E_INVALID_OPERATION without a video listener, E_INVALID_STATE before
    // a clip is open.
    result CaptureVideo();

    // ---- Host side (PlayerHost) ----
    void Inject(int event, int value);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    PlayerState state_ = PLAYER_STATE_INITIALIZED;
    int volume_ = 50;
    bool mute_ = false;
    bool looping_ = false;

    void Record(const char* call, const std::string& detail = std::string()) const;
    void ArmEnd();
    void DisarmEnd();
    void Ended();
    long RunningPosition() const;
};

}}  // namespace Qel::Media
