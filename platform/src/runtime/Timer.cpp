#include "Qel/Base/Runtime/Timer.h"

#include "Qel/Host/EventLoop.h"

namespace Qel { namespace Base { namespace Runtime {

Timer::Timer() = default;

Timer::~Timer() { Cancel(); }

result Timer::Construct(ITimerEventListener& listener, bool /*repeatable*/) {
    if (loop_ != nullptr) return E_INVALID_STATE;
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (loop == nullptr) return E_INVALID_STATE;
    listener_ = &listener;
    loop_ = loop;
    loopAlive_ = loop->GetLifeToken();
    return E_SUCCESS;
}

result Timer::CheckOwner() const {
    if (loop_ == nullptr || loopAlive_.expired()) return E_INVALID_STATE;
    if (!loop_->IsLoopThread()) return E_INVALID_OPERATION;
    return E_SUCCESS;
}

result Timer::Start(long timeout) {
    result r = CheckOwner();
    if (IsFailed(r)) return r;
    if (timeout < 0) return E_INVALID_ARG;
    if (pending_ != 0) loop_->CancelTimer(pending_);
    pending_ = loop_->AddTimer(std::chrono::milliseconds(timeout), [this] { Expire(); });
    return E_SUCCESS;
}

result Timer::Cancel() {
    if (pending_ == 0) return E_SUCCESS;
    // A loop that is gone has dropped the timer with everything else.
    if (!loopAlive_.expired()) {
        if (!loop_->IsLoopThread()) return E_INVALID_OPERATION;
        loop_->CancelTimer(pending_);
    }
    pending_ = 0;
    return E_SUCCESS;
}

void Timer::Expire() {
    pending_ = 0;
    // The listener may delete this timer: nothing touches it afterwards.
    listener_->OnTimerExpired(*this);
}

}}}  // namespace Qel::Base::Runtime
