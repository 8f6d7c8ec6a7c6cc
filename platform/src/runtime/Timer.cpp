#include "Qel/Base/Runtime/Timer.h"

#include <mutex>

#include "Qel/Host/EventLoop.h"

namespace Qel { namespace Base { namespace Runtime {

// Held by the timer and by the loop while a start is pending. The expiry
// runs with the lock held, so a destructor on another thread waits for a
// running callback and then leaves nothing to call. On the owning thread,
// where expiries run, the destructor needs no lock (and must not take it:
// the callback may delete its timer).
struct Timer::Link : Host::TimerTarget {
    std::mutex lock;
    Timer* timer = nullptr;
    void OnLoopTimer() override;
};

Timer::Timer() = default;

Timer::~Timer() {
    if (!link_) return;
    if (OnOwnerThread()) {
        Cancel();
        link_->timer = nullptr;
        return;
    }
    // Another thread (or the loop is gone): never touch the loop; the
    // pending task, if any, finds no timer when it comes due.
    std::lock_guard<std::mutex> guard(link_->lock);
    link_->timer = nullptr;
}

result Timer::Construct(ITimerEventListener& listener, bool /*repeatable*/) {
    if (loop_ != nullptr) return E_INVALID_STATE;
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (loop == nullptr) return E_INVALID_STATE;
    listener_ = &listener;
    loop_ = loop;
    loopAlive_ = loop->GetLifeToken();
    link_ = std::make_shared<Link>();
    link_->timer = this;
    return E_SUCCESS;
}

// The loop is only touched from its own thread while it lives: asked
// through the thread's own loop pointer, never through loop_.
bool Timer::OnOwnerThread() const {
    return loop_ != nullptr && !loopAlive_.expired() && Host::EventLoop::Current() == loop_;
}

result Timer::CheckOwner() const {
    if (loop_ == nullptr || loopAlive_.expired()) return E_INVALID_STATE;
    if (Host::EventLoop::Current() != loop_) return E_INVALID_OPERATION;
    return E_SUCCESS;
}

result Timer::Start(long timeout) {
    result r = CheckOwner();
    if (IsFailed(r)) return r;
    if (timeout < 0) return E_INVALID_ARG;
    const std::chrono::milliseconds delay(timeout);
    if (pending_ != 0) {
        pending_ = loop_->RestartTimer(pending_, delay);
        if (pending_ != 0) return E_SUCCESS;
    }
    pending_ = loop_->AddTimer(delay, std::shared_ptr<Host::TimerTarget>(link_));
    return E_SUCCESS;
}

result Timer::Cancel() {
    if (pending_ == 0) return E_SUCCESS;
    // A loop that is gone has dropped the timer with everything else.
    if (!loopAlive_.expired()) {
        if (Host::EventLoop::Current() != loop_) return E_INVALID_OPERATION;
        loop_->CancelTimer(pending_);
    }
    pending_ = 0;
    return E_SUCCESS;
}

void Timer::Link::OnLoopTimer() { Expire(*this); }

void Timer::Expire(Link& link) {
    std::lock_guard<std::mutex> guard(link.lock);
    Timer* timer = link.timer;
    if (timer == nullptr) return;
    timer->pending_ = 0;
    // The listener may delete this timer: nothing touches it afterwards.
    timer->listener_->OnTimerExpired(*timer);
}

}}}  // namespace Qel::Base::Runtime
