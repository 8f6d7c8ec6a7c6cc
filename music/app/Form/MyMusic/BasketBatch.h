#pragma once
// Puts several catalogue tracks into the store basket in one go: creates a
// basket first when the data manager holds none, sends one add-to-basket
// request per track, and counts the answers, successes and failures. The
// screen that runs it forwards the answers of request types 15 and 17 and
// shows the outcome once it is finished. Main thread.

#include <functional>
#include <vector>

#include "Qel/Base/String.h"
#include "request/RequestData.h"

class BasketBatch {
public:
    struct Track {
        Qel::Base::String albumId;
        Qel::Base::String trackId;
    };

    // Whether the basket has room for that many more items; else the
    // maximum message has been shown.
    static bool HasRoomFor(int count);

    // Starts adding; false when there is nothing to add or no request manager.
    bool Start(const std::vector<Track>& tracks);
    // An answer of a request of this batch; true when it was the last one.
    bool OnAnswer(RequestType type, bool success);
    bool IsRunning() const { return m_nPending > 0 || m_bCreating; }
    int Succeeded() const { return m_nSucceeded; }
    int Failed() const { return m_nFailed; }
    // Adds that failed while the basket was in doubt: they may have been made.
    int InDoubt() const { return m_nInDoubt; }
    // Says that adds may have been made, then that others failed (through
    // failed, the screen's network error); false when neither happened.
    bool TellFailures(const std::function<void()>& failed) const;

private:
    // Sends one add per track; false when none could go out.
    bool SendAdds();

    std::vector<Track> m_tracks;
    bool m_bCreating = false;
    int m_nPending = 0;
    int m_nSucceeded = 0;
    int m_nFailed = 0;
    int m_nInDoubt = 0;
};
