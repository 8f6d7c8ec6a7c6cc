#include "runtime/BlockingQueue.h"

#include <sched.h>

#include <chrono>

namespace {
// How long a taker that finds the queue empty watches it before it sleeps,
// looking kRoundsPerClockRead times between two readings of the clock.
constexpr auto kWatchFor = std::chrono::microseconds(10);
constexpr unsigned kRoundsPerClockRead = 16;

// Tells the processor that this thread is spinning, without a call.
inline void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
}

// Whether the calling thread may run on more than one processor.
bool OtherProcessor()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) > 1;
}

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
    if (!OtherProcessor()) return;
    const auto until = std::chrono::steady_clock::now() + kWatchFor;
    for (unsigned round = 1; queued_.load(std::memory_order_acquire) == 0; ++round) {
        SpinPause();
        if (round % kRoundsPerClockRead == 0 && std::chrono::steady_clock::now() >= until) return;
    }
}
