#pragma once
// The timers of one event loop: a binary heap ordered by (due time, start
// order) over slots. A slot holds a one-shot task, or a target registered
// once and started any number of times (Qel::Base::Runtime::Timer), so a
// start is one heap push. An id names a slot and the slot's generation;
// cancelling or restarting bumps the generation, the heap entry left behind
// is skipped when it comes to the top, and the heap is rebuilt when such
// stale entries outnumber the live ones.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Qel/Host/EventLoop.h"

namespace Qel { namespace Host {

// Internal to the library (hidden): its calls stay direct and inline.
class __attribute__((visibility("hidden"))) TimerHeap {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Task = std::function<void()>;

    // Adds a one-shot task; sequence orders timers of equal due time (start
    // order).
    std::uint64_t Add(TimePoint due, std::uint64_t sequence, Task task);
    // Takes the task of a pending timer out (for the caller to destroy once
    // its own tables are consistent); false for an id no longer pending.
    bool Cancel(std::uint64_t id, Task& task);
    // Moves a pending timer to a new due time and order, keeping its task;
    // the new id, or 0 for an id no longer pending.
    std::uint64_t Reschedule(std::uint64_t id, TimePoint due, std::uint64_t sequence);

    // A target kept in its own slot until Unregister; orphaned targets are
    // dropped by a later Register.
    std::uint32_t Register(std::shared_ptr<TimerTarget> target);
    // Unregisters the slot and hands its target over (for the caller to
    // release once its own tables are consistent).
    std::shared_ptr<TimerTarget> Unregister(std::uint32_t slot);
    // Starts a registered slot, or moves it when it is pending already.
    void Start(std::uint32_t slot, TimePoint due, std::uint64_t sequence);
    void Stop(std::uint32_t slot);

    // The earliest pending timer; false when none is pending.
    bool Top(TimePoint& due, std::uint64_t& sequence);
    // Removes the earliest pending timer, right after Top() found one.
    // Yields its slot and registered target, or (target null) its task.
    void PopLiveTop(std::uint32_t& slot, TimerTarget*& target, Task& task);
    bool Empty() { return live_ == 0; }
    // Moves every task and target out (the loop destroys them when it ends).
    void TakeAll(std::vector<Task>& tasks, std::vector<std::shared_ptr<TimerTarget>>& targets);

private:
    struct Entry {
        TimePoint due;
        std::uint64_t sequence;
        std::uint32_t slot;
        std::uint32_t generation;
        bool operator>(const Entry& other) const { return due != other.due ? due > other.due : sequence > other.sequence; }
    };
    // Small, as the heap walks them; tasks and owned targets sit aside in
    // tasks_ and owners_ (same index).
    struct Slot {
        TimerTarget* target = nullptr;   // set while registered
        std::uint32_t generation = 0;
        bool pending = false;
    };

    std::uint32_t NewSlot();
    // The slot of a pending timer's id, or -1.
    long PendingSlot(std::uint64_t id) const;
    bool IsLive(const Entry& entry) const {
        return slots_[entry.slot].pending && slots_[entry.slot].generation == entry.generation;
    }
    void Push(std::uint32_t slot, TimePoint due, std::uint64_t sequence);
    void DropStaleTop();
    void Disarm(std::uint32_t slot);
    void Free(std::uint32_t slot);
    void CompactIfStale();
    void DropOrphans();

    std::vector<Entry> heap_;
    std::vector<Slot> slots_;
    std::vector<Task> tasks_;
    std::vector<std::shared_ptr<TimerTarget>> owners_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t live_ = 0;
    std::size_t registered_ = 0;
    std::size_t sweepAt_ = 64;
};

}}  // namespace Qel::Host
