#pragma once
// A counting semaphore between threads. Create(count) sets the initial count;
// Acquire takes one unit, waiting up to the timeout (INFINITE waits for
// ever); Release gives one back. Any thread may release.

#include <condition_variable>
#include <mutex>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Runtime {

class Semaphore : public Object {
public:
    static constexpr long INFINITE = -1;

    Semaphore();
    ~Semaphore() override;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // E_INVALID_ARG for a negative count, E_INVALID_STATE when created twice.
    result Create(int count = 1);
    result Create(const String& name, int count = 1);
    // E_TIMEOUT when no unit became free in time.
    result Acquire(long timeout = INFINITE);
    // E_WOULD_BLOCK when no unit is free.
    result TryToAcquire();
    result Release();

private:
    bool created_ = false;
    int count_ = 0;
    String name_;
    std::mutex mutex_;
    std::condition_variable freed_;
};

}}}  // namespace Qel::Base::Runtime
