#pragma once
// What a media player tells its owner, on the loop of the thread that
// constructed the player.

#include "Qel/Base/Result.h"
#include "Qel/Base/Runtime/IEventListener.h"
#include "Qel/Media/PlayerTypes.h"

namespace Qel { namespace Media {

class IPlayerEventListener : public Base::Runtime::IEventListener {
public:
    ~IPlayerEventListener() override = default;
    // An asynchronous open finished: E_SUCCESS, or why it failed.
    virtual void OnPlayerOpened(result r) = 0;
    virtual void OnPlayerEndOfClip() = 0;
    virtual void OnPlayerBuffering(int percent) = 0;
    virtual void OnPlayerErrorOccurred(PlayerErrorReason r) = 0;
    // Another application took the audio away (the player pauses) and gave it back.
    virtual void OnPlayerInterrupted() = 0;
    virtual void OnPlayerReleased() = 0;
    virtual void OnPlayerSeekCompleted(result r) {}
};

}}  // namespace Qel::Media
