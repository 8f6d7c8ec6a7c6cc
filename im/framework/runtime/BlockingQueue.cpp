#include "runtime/BlockingQueue.h"

#include <thread>

namespace {
// How often a taker that finds the queue empty gives its processor away
// before it sleeps.
constexpr int kWatchRounds = 16;

void Report(unsigned long* out, unsigned long value)
{
    if (out != nullptr) *out = value;
}
}  // namespace

BlockingQueue::BlockingQueue(int capacity) : capacity_(capacity) {}

BlockingQueue::~BlockingQueue() = default;

int BlockingQueue::size() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return ImDQueue::size();
}

void BlockingQueue::Insert(void* item, bool atHead, unsigned long* result)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (ImDQueue::size() >= capacity_) {
        Report(result, IM_FAILURE);
        return;
    }
    // The deque's back is the head: take() pops there.
    if (atHead) push_back(item);
    else push_front(item);
    queued_.store(ImDQueue::size(), std::memory_order_release);
    // Only one taker ever waits. It is signalled under the lock: once it has
    // the item it may delete the queue, which must then be done with.
    if (ImDQueue::size() == 1) {
        ++fills_;
        filled_.notify_one();
    }
    Report(result, 0);
}

void BlockingQueue::put(void* item, unsigned long* result) { Insert(item, false, result); }

void BlockingQueue::putAtHead(void* item, unsigned long* result) { Insert(item, true, result); }

void* BlockingQueue::take(unsigned long* result)
{
    std::lock_guard<std::mutex> taker(takersLock_);
    std::unique_lock<std::mutex> guard(lock_);
    if (ImDQueue::empty()) {
        guard.unlock();
        WatchForItem();
        guard.lock();
    }
    filled_.wait(guard, [this] { return !ImDQueue::empty(); });
    void* item = pop_back();
    queued_.store(ImDQueue::size(), std::memory_order_relaxed);
    Report(result, 0);
    return item;
}

void* BlockingQueue::take(long waitFlag, unsigned long* result)
{
    std::lock_guard<std::mutex> taker(takersLock_);
    std::unique_lock<std::mutex> guard(lock_);
    if (ImDQueue::empty() && waitFlag >= 1) {
        // One signal, not a spurious wake-up, ends the wait.
        const unsigned long seen = fills_;
        filled_.wait(guard, [&] { return fills_ != seen; });
    }
    void* item = ImDQueue::empty() ? nullptr : pop_back();
    queued_.store(ImDQueue::size(), std::memory_order_relaxed);
    Report(result, 0);
    return item;
}

void BlockingQueue::WatchForItem() const
{
    for (int round = 0; round < kWatchRounds; ++round) {
        if (queued_.load(std::memory_order_acquire) != 0) return;
        std::this_thread::yield();
    }
}
