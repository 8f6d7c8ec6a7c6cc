/*
 * Joins one flag and one timer: Missed() sets both going, and an answer or the timer's expiry
 * clears them and calls the owner's callback.
 */
#include "request/MissedFetchRetry.h"

#include <algorithm>

void MissedFetchRetry::Missed() {
    if (missed_) return;
    missed_ = true;
    if (!timer_) {
        timer_ = std::make_unique<Qel::Base::Runtime::Timer>();
        timer_->Construct(*this);
    }
    timer_->Start(delay_);
}

void MissedFetchRetry::Answered() {
    delay_ = kFirstDelayMs;
    if (missed_) Ask();
}

void MissedFetchRetry::Stop() {
    missed_ = false;
    delay_ = kFirstDelayMs;
    if (timer_) timer_->Cancel();
}

void MissedFetchRetry::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    if (!missed_) return;
    // Doubled before asking, so a miss inside the callback already waits longer: 5, 10, 20, 40,
    // then 60 s.
    delay_ = std::min(delay_ * 2, kLongestDelayMs);
    Ask();
}

void MissedFetchRetry::Ask() {
    // Cleared first, or a Missed() from within ask_ would return early and start no timer.
    missed_ = false;
    if (timer_) timer_->Cancel();
    if (ask_) ask_();   // a try that fails again calls Missed()
}
