#pragma once
// Appends catalogue tracks to a user play list in one go and tells the
// outcome: the tracks added are saved at once; the notice names the play
// list when one was added, or says the track was already there when none
// was; a failure of any add shows one message. Main thread.

#include <vector>

#include "Player/Mp3Records.h"

class Track;

class TracksToPlaylist {
public:
    static constexpr int kTrackLimit = 1000;

    // The play-list record of a catalogue track.
    static StreamingMp3AddInfo FromTrack(const Track& track);
    // Whether that many more tracks fit into the play lists; else the
    // maximum message has been shown.
    static bool HasRoomFor(int count);
    // Adds the tracks to play list k and returns the notice for the next screen.
    static Qel::Base::String Add(int k, const std::vector<StreamingMp3AddInfo>& tracks);
    // Saves the play lists; when the save is refused, says why (too large
    // to be read back, or no storage) and returns false.
    static bool SaveOrSay();
};
