#pragma once
// The 125 ms tick that animates a list's loading row: a platform timer made
// by Start (again on every Start) and dropped by Stop or with the ticker;
// the form's timer callback asks Is and re-arms with Restart.

#include <memory>

#include "Qel/Base/Runtime/Timer.h"

class LoadingTicker {
public:
    static constexpr long kTickMs = 125;

    void Start(Qel::Base::Runtime::ITimerEventListener& listener)
    {
        Stop();
        timer_ = std::make_unique<Qel::Base::Runtime::Timer>();
        if (timer_->Construct(listener) != E_SUCCESS || timer_->Start(kTickMs) != E_SUCCESS) Stop();
    }
    void Stop()
    {
        if (timer_) timer_->Cancel();
        timer_.reset();
    }
    void Restart()
    {
        if (timer_) timer_->Start(kTickMs);
    }
    bool Is(const Qel::Base::Runtime::Timer& timer) const { return timer_ && &timer == timer_.get(); }

private:
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
};
