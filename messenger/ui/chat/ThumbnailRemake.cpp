/*
 * Retries refused thumbnails on a timer: Refused starts it unless it already runs, and each expiry
 * either resets the wait and the telling or doubles the wait and starts the timer again.
 */
#include "ThumbnailRemake.h"

#include <algorithm>
#include <utility>

ThumbnailRemake::ThumbnailRemake(std::function<bool()> makeAgain) : makeAgain_(std::move(makeAgain)) {
    backOff_.Construct(*this);
}

bool ThumbnailRemake::Refused() {
    if (!backOff_.IsRunning()) backOff_.Start(waitMs_);
    const bool tell = !told_;
    told_ = true;
    return tell;
}

void ThumbnailRemake::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    if (makeAgain_()) {
        waitMs_ = FIRST_WAIT_MS;
        told_ = false;
        return;
    }
    waitMs_ = std::min(waitMs_ * 2, LAST_WAIT_MS);
    timer.Start(waitMs_);
}
