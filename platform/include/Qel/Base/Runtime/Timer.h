#pragma once
// A one-shot timer on the event loop of the thread that constructed it: after
// Start(ms) the listener's OnTimerExpired runs once on that thread, no
// earlier than the delay. Start on a running timer restarts it with the new
// delay; Cancel stops it; deleting the timer stops it, on any thread (a
// callback running on the owning thread meanwhile finishes first). The
// listener may restart, cancel or delete the timer inside its callback.
// Start and Cancel belong to the owning thread (E_INVALID_OPERATION from any
// other). Delays run on the host clock (Qel::Host::HostClock). The listener
// is borrowed.

#include <chrono>
#include <cstdint>
#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"

namespace Qel { namespace Host {
class EventLoop;
struct TimerCell;
}}  // namespace Qel::Host

namespace Qel { namespace Base { namespace Runtime {

class Timer : public Object {
public:
    Timer();
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Binds the timer to the calling thread's loop (E_INVALID_STATE when the
    // thread runs none, or when constructed twice). The flag is accepted for
    // callers that pass it; timers are one-shot either way.
    result Construct(ITimerEventListener& listener, bool repeatable = false);
    // E_INVALID_ARG for a negative delay; 0 expires in the next turn.
    result Start(long timeout);
    result Cancel();
    bool IsRunning() const;

private:
    bool OnOwnerThread() const;
    result CheckOwner() const;

    Host::EventLoop* loop_ = nullptr;
    std::weak_ptr<const void> loopAlive_;
    // Registered with the loop once, in a slot of its own whose cell holds
    // what the loop reads at the expiry (the listener, the pending flag);
    // a destructor on another thread marks the cell gone.
    std::shared_ptr<Host::TimerCell> cell_;
    std::uint32_t slot_ = 0;
};

}}}  // namespace Qel::Base::Runtime
