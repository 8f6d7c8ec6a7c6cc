#pragma once
// Whether an incoming message handed to another thread was stored. The
// thread that reads it from the service waits for the outcome before it
// takes the message from the service (moves past its sequence or
// acknowledges it): one the store refused is asked for again later.
// Set once; later sets are ignored. Safe from any thread.

#include <condition_variable>
#include <functional>
#include <mutex>

class StoreOutcome {
public:
    void Set(bool stored);
    // True once stored; false once refused or dropped unhandled, or when
    // stop turns true first (asked about every 100 ms).
    bool Wait(const std::function<bool()>& stop);

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool set_ = false;
    bool stored_ = false;
};
