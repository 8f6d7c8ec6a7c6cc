/*
 * Passes one result between threads through a flag guarded by lock_.
 */
#include "runtime/StoreOutcome.h"

#include <chrono>

void StoreOutcome::Set(bool stored)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (set_) return;
        set_ = true;
        stored_ = stored;
    }
    changed_.notify_all();
}

bool StoreOutcome::Wait(const std::function<bool()>& stop)
{
    std::unique_lock<std::mutex> hold(lock_);
    while (!set_) {
        // stop runs with lock_ held, so it must not call back into this object.
        if (stop && stop()) return false;
        changed_.wait_for(hold, std::chrono::milliseconds(100));
    }
    return stored_;
}
