#include "Qel/Base/Runtime/Timer.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "Qel/Host/EventLoop.h"

namespace Qel { namespace Base { namespace Runtime {

namespace {

// The expensive half of a barrier pair, for the rare side: every thread of
// the process passes a full barrier before it returns (the kernel's process
// barrier), so the frequent side needs none. Without the kernel's help both
// sides fence.
bool HasProcessBarrier() {
    static const bool registered = [] {
        long commands = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
        return commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
               syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    }();
    return registered;
}

void HeavyBarrier() {
    if (!HasProcessBarrier() || syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) != 0)
        std::atomic_thread_fence(std::memory_order_seq_cst);
}

void LightBarrier() {
    if (HasProcessBarrier()) std::atomic_signal_fence(std::memory_order_seq_cst);
    else std::atomic_thread_fence(std::memory_order_seq_cst);
}

}  // namespace

// Held by the timer and by its loop slot; it outlives the timer when the
// timer goes away on another thread or inside its own expiry, and the loop
// drops it afterwards. running counts the expiries on the loop's stack
// (written by the loop thread only); gone is set once the timer is deleted.
// An expiry and a destructor on another thread each write their flag and
// then read the other's behind a barrier: either the destructor sees the
// expiry and waits for it, or the expiry sees the timer gone and calls
// nothing. No lock is taken, so an expiry may nest (a modal box inside the
// callback) and the callback may delete its timer.
struct Timer::Link : Host::TimerTarget {
    Timer* timer = nullptr;
    std::atomic<int> running{0};
    std::atomic<bool> gone{false};

    bool OnLoopTimer() override;
    bool IsOrphaned() const override { return gone.load(std::memory_order_acquire) && running.load() == 0; }
    // From a thread other than the loop's: marks the timer gone once no
    // expiry runs it.
    void Orphan();
};

bool Timer::Link::OnLoopTimer() {
    const int depth = running.load(std::memory_order_relaxed);
    running.store(depth + 1, std::memory_order_relaxed);
    LightBarrier();
    if (!gone.load(std::memory_order_relaxed)) {
        timer->pending_ = false;
        // The listener may delete the timer: nothing touches it afterwards.
        timer->listener_->OnTimerExpired(*timer);
    }
    running.store(depth, std::memory_order_release);
    return depth != 0 || !gone.load(std::memory_order_acquire);
}

void Timer::Link::Orphan() {
    gone.store(true, std::memory_order_relaxed);
    HeavyBarrier();
    // A callback running on the loop's thread finishes first (rarely long:
    // a modal box inside it).
    for (int spins = 0; running.load(std::memory_order_acquire) != 0; ++spins) {
        if (spins < 100) std::this_thread::yield();
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

Timer::Timer() = default;

Timer::~Timer() {
    if (!link_) return;
    if (!OnOwnerThread()) {
        // Another thread (or the loop is gone): never touch the loop; a
        // pending start finds no timer when it comes due.
        link_->Orphan();
        return;
    }
    if (link_->running.load(std::memory_order_relaxed) == 0) {
        loop_->UnregisterTimer(slot_);
        return;
    }
    // Deleted inside its own expiry: the loop drops the link once the
    // expiry returns.
    loop_->StopTimer(slot_);
    link_->gone.store(true, std::memory_order_relaxed);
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
    slot_ = loop->RegisterTimer(link_);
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
    loop_->StartTimer(slot_, std::chrono::milliseconds(timeout));
    pending_ = true;
    return E_SUCCESS;
}

result Timer::Cancel() {
    if (!pending_) return E_SUCCESS;
    // A loop that is gone has dropped the timer with everything else.
    if (!loopAlive_.expired()) {
        if (Host::EventLoop::Current() != loop_) return E_INVALID_OPERATION;
        loop_->StopTimer(slot_);
    }
    pending_ = false;
    return E_SUCCESS;
}

}}}  // namespace Qel::Base::Runtime
