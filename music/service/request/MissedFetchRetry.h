#pragma once
// When what an outage made miss (no answer, a 5xx, a reset or a cut answer;
// see RequestData::answered) is asked again: at once when the peer answers
// another request, otherwise on a back-off while the asker lives (5 s,
// doubled up to a minute), each try finding out whether the peer answers
// again. The owner keeps what was missed (a screen's row prices, the
// pictures) and asks it in the callback. What the peer answered without
// (not known, refused) is no miss. Main thread.

#include <functional>
#include <memory>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "request/RequestData.h"

class MissedFetchRetry : private Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr long kFirstDelayMs = 5000;
    static constexpr long kLongestDelayMs = 60000;

    explicit MissedFetchRetry(std::function<void()> ask) : ask_(std::move(ask)) {}
    ~MissedFetchRetry() override { Stop(); }
    MissedFetchRetry(const MissedFetchRetry&) = delete;
    MissedFetchRetry& operator=(const MissedFetchRetry&) = delete;

    // Whether a failed request was missed by an outage rather than answered.
    static bool IsOutage(const RequestData& data) { return !data.answered; }

    // Something was missed: it is asked at the back-off's next step, if nothing answers first.
    void Missed();
    // The peer answered: what was missed is asked now and the back-off starts over.
    void Answered();
    // Nothing more is asked (the asker ends); the back-off starts over.
    void Stop();
    bool Pending() const { return missed_; }

private:
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void Ask();

    std::function<void()> ask_;
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    long delay_ = kFirstDelayMs;
    bool missed_ = false;
};
