#include "Qel/Base/Runtime/Timer.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "Qel/Host/EventLoop.h"
#include "host/CurrentLoop.h"
#include "host/TimerCell.h"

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

// A deletion on another thread (or after the loop ended): marks the cell
// gone once no expiry runs it. A callback running on the loop's thread
// finishes first (rarely long: a modal box inside it).
void Orphan(Host::TimerCell& cell) {
    cell.gone.store(Host::TimerCell::kGone, std::memory_order_relaxed);
    HeavyBarrier();
    for (int spins = 0; cell.running.load(std::memory_order_acquire) != 0; ++spins) {
        if (spins < 100) std::this_thread::yield();
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    cell.gone.store(Host::TimerCell::kReleased, std::memory_order_release);
}

}  // namespace

Timer::Timer() = default;

Timer::~Timer() {
    if (!cell_) return;
    if (!OnOwnerThread()) {
        // Another thread (or the loop is gone): never touch the loop; a
        // pending start finds no timer when it comes due.
        Orphan(*cell_);
        return;
    }
    if (cell_->running.load(std::memory_order_relaxed) == 0) {
        loop_->UnregisterTimer(slot_);
        return;
    }
    // Deleted inside its own expiry: the loop drops the cell once the
    // expiry returns.
    loop_->StopTimer(slot_);
    cell_->gone.store(Host::TimerCell::kReleased, std::memory_order_relaxed);
}

result Timer::Construct(ITimerEventListener& listener, bool /*repeatable*/) {
    if (loop_ != nullptr) return E_INVALID_STATE;
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (loop == nullptr) return E_INVALID_STATE;
    loop_ = loop;
    loopAlive_ = loop->GetLifeToken();
    slot_ = loop->RegisterTimer(listener, *this, cell_);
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
    // The usual case first: the owner's thread, its loop alive.
    if (loop_ == nullptr || Host::internal::currentLoop != loop_ || loopAlive_.expired()) return CheckOwner();
    if (timeout < 0) return E_INVALID_ARG;
    loop_->StartTimer(slot_, std::chrono::milliseconds(timeout));
    return E_SUCCESS;
}

result Timer::Cancel() {
    if (!IsRunning()) return E_SUCCESS;
    if (loopAlive_.expired()) {
        // A loop that is gone has dropped the timer with everything else.
        cell_->SetPending(false);
        return E_SUCCESS;
    }
    if (Host::EventLoop::Current() != loop_) return E_INVALID_OPERATION;
    loop_->StopTimer(slot_);
    return E_SUCCESS;
}

bool Timer::IsRunning() const { return cell_ != nullptr && cell_->IsPending(); }

}}}  // namespace Qel::Base::Runtime

namespace Qel { namespace Host {

bool ExpireTimerCell(TimerCell& cell) {
    const int depth = cell.running.load(std::memory_order_relaxed);
    cell.running.store(depth + 1, std::memory_order_relaxed);
    Base::Runtime::LightBarrier();
    if (cell.gone.load(std::memory_order_relaxed) == TimerCell::kLive) {
        // The listener may delete the timer: nothing touches it afterwards.
        cell.listener->OnTimerExpired(*cell.timer);
    }
    cell.running.store(depth, std::memory_order_release);
    // A deletion still waiting on another thread leaves the cell to a later
    // sweep.
    return depth != 0 || cell.gone.load(std::memory_order_acquire) != TimerCell::kReleased;
}

}}  // namespace Qel::Host
