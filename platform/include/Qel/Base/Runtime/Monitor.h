#pragma once
// A lock with a condition: Enter/Exit are re-entrant for the owning thread;
// Wait (owner only) releases the monitor completely, sleeps until Notify or
// NotifyAll, and takes it back at the same depth. Notify wakes one waiter,
// NotifyAll every current waiter; a notify with nobody waiting is lost.
// A notify wakes only threads already waiting when it was issued, the
// longest-waiting first.
// Two-phase: construct, then Construct().

#include <condition_variable>
#include <mutex>
#include <thread>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Base { namespace Runtime {

class Monitor : public Object {
public:
    Monitor();
    ~Monitor() override;
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    result Construct();
    result Enter();
    // E_INVALID_OPERATION when the caller does not own the monitor (also for
    // Wait, Notify and NotifyAll).
    result Exit();
    result Wait();
    result Notify();
    result NotifyAll();

private:
    bool OwnedByCaller() const;

    bool constructed_ = false;
    std::mutex mutex_;
    std::condition_variable entered_;   // the monitor became free
    std::condition_variable signalled_; // a notify was issued
    std::thread::id owner_;
    int depth_ = 0;
    unsigned long long nextTicket_ = 0; // handed to each Wait in turn
    unsigned long long released_ = 0;   // every ticket below it may wake
};

}}}  // namespace Qel::Base::Runtime
