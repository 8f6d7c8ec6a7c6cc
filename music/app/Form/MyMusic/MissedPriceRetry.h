#pragma once
// When a screen's row prices are asked again after an outage made them miss
// (no answer, a 5xx, a reset or a cut answer; see RequestData::answered): at
// once when the catalogue answers another request of the screen, otherwise
// on a back-off while the screen is open (5 s, doubled up to a minute), each
// try finding out whether the catalogue answers again. The screen keeps
// which prices were missed and asks them in the callback. A price the
// catalogue answered without (not known, refused) is no miss. Main thread.

#include <functional>
#include <memory>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "request/RequestData.h"

class MissedPriceRetry : private Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr long kFirstDelayMs = 5000;
    static constexpr long kLongestDelayMs = 60000;

    explicit MissedPriceRetry(std::function<void()> ask) : ask_(std::move(ask)) {}
    ~MissedPriceRetry() override { Stop(); }
    MissedPriceRetry(const MissedPriceRetry&) = delete;
    MissedPriceRetry& operator=(const MissedPriceRetry&) = delete;

    // Whether a failed request was missed by an outage rather than answered.
    static bool IsOutage(const RequestData& data) { return !data.answered; }

    // A price was missed: it is asked at the back-off's next step, if nothing answers first.
    void Missed();
    // The catalogue answered: what was missed is asked now and the back-off starts over.
    void Answered();
    // Nothing more is asked (the screen ends); the back-off starts over.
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
