#pragma once
// Test API of the simulated players (Player): what the platform does to a
// player from outside, and the calls the players received. Reaches every
// player alive in the process, each on its own loop. The control channel
// offers the same: "media player error [reason]|interrupt|release|
// buffering <percent>|calls".

#include <string>
#include <vector>

#include "Qel/Media/PlayerTypes.h"

namespace Qel { namespace Media {

class PlayerHost {
public:
    // Each returns how many players it reached.
    // A player with a clip open goes to the error state and reports reason.
    static int InjectError(PlayerErrorReason reason);
    // A playing player pauses and hears OnPlayerInterrupted.
    static int InjectInterruption();
    // Every player with a clip open hears OnPlayerReleased.
    static int InjectRelease();
    static int InjectBuffering(int percent);

    // "OpenFile /Media/a.mp3 async", "Play", "SeekTo 1000", ... in order.
    static std::vector<std::string> GetCalls();
    static void ClearCalls();
};

}}  // namespace Qel::Media
