#pragma once
// Gathers the tracks of several albums for a play list: one album's track
// list is asked for at a time (each answer is read from the data manager's
// track-to-add list as it then stands, so answers cannot mix), after the
// tracks given at the start. Main thread.

#include <vector>

#include "Player/Mp3Records.h"
#include "Qel/Base/String.h"

class AlbumTracksFetch {
public:
    enum class Step { kMore, kDone, kFailed };

    // False when there is no album or the first request cannot be sent.
    bool Start(std::vector<Qel::Base::String> albumIds, std::vector<StreamingMp3AddInfo> tracks);
    // On an album's track list: kDone with the last album's, kFailed when
    // the next request cannot be sent.
    Step OnCompleted();
    // Drops what was gathered and cancels the requests still out.
    void Cancel();
    bool IsRunning() const { return m_nPending > 0; }
    std::vector<StreamingMp3AddInfo> Take();

private:
    bool RequestNext();

    std::vector<Qel::Base::String> m_albumIds;   // still to ask for
    int m_nPending = 0;
    std::vector<StreamingMp3AddInfo> m_tracks;
};
