#pragma once
// The fetches nobody waits for (a buddy's picture, a chat room's thumbnail
// or map picture) that an outage made miss, each under a key, asked again
// in the same run through the owner's ask, one call at a time on the
// background lane: all of them as soon as a server answers a later call
// (SMSCallBack::OnNextAnswer), and one after a back-off (20 s, doubled
// while what it asks gets no answer or a 5xx, up to 320 s), the others
// following once that one is got. A fetch the server failed at the moment
// (a 5xx) or whose file could not be kept waits for the back-off alone: the
// next answer may be the next 5xx. One the server refused (another status
// than 200 or a 5xx, a reply of another shape) is not asked again.
//
// Main thread. Owned by the one that fetches; deleting it drops its timer
// and its wait for the next answer.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"

class MissedFetches : public Qel::Base::Runtime::ITimerEventListener {
public:
    using Key = Qel::Base::String;
    static constexpr long FIRST_WAIT_MS = 20000, LAST_WAIT_MS = 320000;

    // How a fetch ended.
    enum class Outcome {
        GOT,            // kept
        UNANSWERED,     // no answer: held, reset, a link refused, the network off
        SERVER_FAILED,  // a 5xx
        NOT_KEPT,       // answered, but the file could not be kept (a full storage)
        REFUSED,        // any other answer: stands
    };
    // The outcome of a reply's status that is not 200.
    static Outcome OutcomeOf(int status);
    // Whether the server answered the call, whatever it said: a status of
    // its own, or a reply that is not what was asked.
    static bool Answered(int status);

    // ask starts the fetch of a key again and tells whether it went out;
    // its end comes back through Ended. purpose names the wait in the log.
    MissedFetches(const char* purpose, std::function<bool(const Key&)> ask);
    ~MissedFetches() override;
    MissedFetches(const MissedFetches&) = delete;
    MissedFetches& operator=(const MissedFetches&) = delete;

    // Fetches the key now through ask (a fetch nobody asked yet), its end
    // counted as one of these.
    void Fetch(const Key& key);
    // The end of a fetch of the key, whoever asked it.
    void Ended(const Key& key, Outcome outcome);
    // Nothing more is asked for the key (what it was for is gone).
    void Forget(const Key& key);
    const std::vector<Key>& Missed() const { return missed_; }
    // Nothing missed, nothing asked again.
    bool Idle() const { return missed_.empty() && asked_.empty(); }

    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    bool Asked(const Key& key) const;
    void Ask(const Key& key);
    void AskAllAgain();
    // The back-off runs while something is missed and nothing is out.
    void Settle();

    std::string wait_;   // the name of the wait for the next answer, this object's own
    std::function<bool(const Key&)> ask_;
    std::vector<Key> missed_, asked_;
    Qel::Base::Runtime::Timer backOff_;
    bool timerReady_ = false;
    long waitMs_ = FIRST_WAIT_MS;
    // Read by the wait for the next answer, which may run after this went.
    std::shared_ptr<MissedFetches*> self_;
};
