#pragma once
// The timers of one event loop: a binary heap ordered by (due time, start
// order) over slots that hold the tasks. An id names a slot and the slot's
// generation, so cancelling is a lookup and a generation bump; the heap
// entry it leaves behind is skipped when it comes to the top, and the heap
// is rebuilt when such stale entries outnumber the live ones.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Qel/Host/EventLoop.h"

namespace Qel { namespace Host {

class TimerHeap {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // A task, or a target the heap keeps alive until it is due.
    struct Task {
        std::function<void()> task;
        std::shared_ptr<TimerTarget> target;
        Task() = default;
        Task(std::function<void()> t) : task(std::move(t)) {}
        Task(std::shared_ptr<TimerTarget> t) : target(std::move(t)) {}
        Task(std::nullptr_t) {}
        void operator()() {
            if (target) target->OnLoopTimer();
            else if (task) task();
        }
    };

    // Adds a timer; sequence orders timers of equal due time (start order).
    std::uint64_t Add(TimePoint due, std::uint64_t sequence, Task task);
    // Takes the task of a pending timer out (for the caller to destroy once
    // its own tables are consistent); false for an id no longer pending.
    bool Cancel(std::uint64_t id, Task& task);
    // Moves a pending timer to a new due time and order, keeping its task;
    // the new id, or 0 for an id no longer pending.
    std::uint64_t Reschedule(std::uint64_t id, TimePoint due, std::uint64_t sequence);
    // The earliest pending timer; false when none is pending.
    bool Top(TimePoint& due, std::uint64_t& sequence);
    // Removes the earliest pending timer and hands its task over.
    Task PopTop();
    // The same right after Top() found one (the top is known to be live).
    Task PopLiveTop();
    bool Empty() { return live_ == 0; }
    // Moves every pending task out (the loop destroys them when it ends).
    std::vector<Task> TakeAll();

private:
    struct Entry {
        TimePoint due;
        std::uint64_t sequence;
        std::uint32_t slot;
        std::uint32_t generation;
        // Without branches: many timers share a due time, so which way the
        // first comparison goes cannot be predicted.
        bool operator>(const Entry& other) const {
            return static_cast<bool>(static_cast<int>(due > other.due) |
                                     (static_cast<int>(due == other.due) & static_cast<int>(sequence > other.sequence)));
        }
    };
    struct Slot {
        Task task;
        std::uint32_t generation = 0;
        bool pending = false;
    };

    // The slot of a pending timer's id, or -1.
    long PendingSlot(std::uint64_t id) const;
    bool IsLive(const Entry& entry) const;
    void DropStaleTop();
    void Release(std::uint32_t slot);
    void CompactIfStale();

    std::vector<Entry> heap_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t live_ = 0;
};

}}  // namespace Qel::Host
