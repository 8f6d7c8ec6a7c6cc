#pragma once
// What the loop reads of a registered timer (Qel::Base::Runtime::Timer) when
// it comes due, kept by the loop in a cell of its timer array: a start, a
// stop and an expiry touch the cell alone, not the timer or anything beside
// it. Cells sit in blocks whose address holds while a timer still refers to
// one (the timer shares the block's ownership), so a timer deleted on another
// thread, or after its loop ended, marks its own cell gone.
//
// running counts the expiries on the loop's stack (written by the loop's
// thread only); gone is set once the timer is deleted. An expiry and a
// deletion on another thread each write their flag and then read the
// other's behind a barrier: either the deletion sees the expiry and waits
// for it, or the expiry sees the timer gone and calls nothing. The cell is
// given to another timer only once the deletion stopped looking at it
// (kReleased), so it never waits for another timer's expiry.

#include <atomic>
#include <cstdint>

namespace Qel { namespace Base { namespace Runtime {
class ITimerEventListener;
class Timer;
}}}  // namespace Qel::Base::Runtime

namespace Qel { namespace Host {

struct TimerCell {
    // Set while a timer is registered in the cell.
    Base::Runtime::ITimerEventListener* listener = nullptr;
    Base::Runtime::Timer* timer = nullptr;
    // Names the cell's current start; a cancel or restart bumps it.
    std::uint32_t generation = 0;
    std::atomic<int> running{0};
    // Started and not yet expired or stopped (what Timer::IsRunning tells).
    std::atomic<bool> pending{false};
    // kLive, then kGone while a deletion on another thread waits for a
    // running expiry, kReleased once nothing of the timer looks at the cell.
    enum : std::uint8_t { kLive = 0, kGone = 1, kReleased = 2 };
    std::atomic<std::uint8_t> gone{kLive};

    bool IsPending() const { return pending.load(std::memory_order_relaxed); }
    void SetPending(bool value) { pending.store(value, std::memory_order_relaxed); }
    bool IsOrphaned() const { return gone.load(std::memory_order_acquire) == kReleased && running.load() == 0; }
};

// Runs the expiry of the timer registered in the cell (its pending flag
// already cleared); false when the timer is gone and the cell may be
// dropped. Defined with the timer.
__attribute__((visibility("hidden"))) bool ExpireTimerCell(TimerCell& cell);

}}  // namespace Qel::Host
