#pragma once
// The timers of one event loop: a binary heap ordered by (due time, start
// order) over slots. A slot holds a one-shot task, or a timer registered
// once and started any number of times (Qel::Base::Runtime::Timer, its state
// in the slot's cell), so a start is one heap push. An id names a slot and the slot's generation;
// cancelling or restarting bumps the generation, the heap entry left behind
// is skipped when it comes to the top, and the heap is rebuilt when such
// stale entries outnumber the live ones.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/TimerCell.h"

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

    // A timer kept in a slot of its own until Unregister; cell shares the
    // ownership of the cell's block. Cells of timers deleted on other
    // threads are dropped by a later Register.
    std::uint32_t Register(Base::Runtime::ITimerEventListener& listener, Base::Runtime::Timer& timer,
                           std::shared_ptr<TimerCell>& cell);
    void Unregister(std::uint32_t slot);
    // Starts a registered slot, or moves it when it is pending already.
    void Start(std::uint32_t slot, TimePoint due, std::uint64_t sequence);
    void Stop(std::uint32_t slot);

    // The earliest pending timer; false when none is pending.
    bool Top(TimePoint& due, std::uint64_t& sequence);
    // Removes the earliest pending timer, right after Top() found one.
    // Yields its slot and the cell of its registered timer, or (cell null)
    // its task.
    void PopLiveTop(std::uint32_t& slot, TimerCell*& cell, Task& task);
    bool Empty() { return live_ == 0; }
    // Moves every task out (the loop destroys them when it ends) and lets
    // the cells go (a timer keeps its own block).
    void TakeAll(std::vector<Task>& tasks);

private:
    struct Entry {
        TimePoint due;
        std::uint64_t sequence;
        std::uint32_t slot;
        std::uint32_t generation;
        bool operator>(const Entry& other) const { return due != other.due ? due > other.due : sequence > other.sequence; }
    };
    // Cells in blocks that never move; tasks sit aside in tasks_ (same
    // index).
    static constexpr std::uint32_t kBlockBits = 8;
    static constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
    struct Block {
        TimerCell cells[kBlockSize];
    };

    TimerCell& Cell(std::uint32_t slot) { return blockCells_[slot >> kBlockBits][slot & (kBlockSize - 1)]; }
    const TimerCell& Cell(std::uint32_t slot) const {
        return blockCells_[slot >> kBlockBits][slot & (kBlockSize - 1)];
    }
    std::uint32_t NewSlot();
    // The slot of a pending timer's id, or -1.
    long PendingSlot(std::uint64_t id) const;
    bool IsLive(const Entry& entry) const {
        const TimerCell& cell = Cell(entry.slot);
        return cell.IsPending() && cell.generation == entry.generation;
    }
    void Push(std::uint32_t slot, TimePoint due, std::uint64_t sequence);
    void DropStaleTop();
    void Disarm(std::uint32_t slot);
    void Free(std::uint32_t slot);
    // Restarted and cancelled timers leave an entry each; the heap is kept
    // near its live size.
    void CompactIfStale() {
        if (heap_.size() >= 64 && heap_.size() >= 2 * live_) Compact();
    }
    void Compact();
    void DropOrphans();

    std::vector<Entry> heap_;
    std::vector<std::shared_ptr<Block>> blocks_;
    std::vector<TimerCell*> blockCells_;   // blocks_[i]->cells, read without the count
    std::vector<Task> tasks_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t live_ = 0;
    std::size_t registered_ = 0;
    std::size_t sweepAt_ = 64;
};

}}  // namespace Qel::Host
