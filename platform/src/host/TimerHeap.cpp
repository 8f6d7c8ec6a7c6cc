/*
 * Keeps due times in a min-heap and tells live entries from dead ones by generation, so cancelling
 * or moving a timer needs no search of the heap. Add and Start push an entry stamped with the
 * slot's current generation; Disarm or a restart bumps it, and the entry left behind goes in
 * DropStaleTop or Compact. The loop calls Top, which clears stale entries, then PopLiveTop. live_
 * must equal the number of pending slots, since Empty and the compaction test rely on it.
 */
#include "host/TimerHeap.h"

#include <algorithm>
#include <utility>

namespace Qel { namespace Host {

namespace {

// The slot is stored plus one, so no id is 0 and Reschedule can return 0 for failure. Slot 4 at
// generation 3 gives 0x300000005.
std::uint64_t MakeId(std::uint32_t slot, std::uint32_t generation) {
    return (static_cast<std::uint64_t>(generation) << 32) | (static_cast<std::uint64_t>(slot) + 1);
}

}  // namespace

std::uint32_t TimerHeap::NewSlot() {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        // A reused slot keeps the generation Free bumped, so ids and heap entries of its former
        // user no longer match.
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(tasks_.size());
        // Slots 0, 256, 512 and so on open a new block; slot 257 is then cell 1 of block 1.
        if ((slot & (kBlockSize - 1)) == 0) {
            blocks_.push_back(std::make_shared<Block>());
            blockCells_.push_back(blocks_.back()->cells);
        }
        tasks_.emplace_back();
    }
    return slot;
}

void TimerHeap::Push(std::uint32_t slot, TimePoint due, std::uint64_t sequence) {
    // Sifted up from a hole at the end: the entry is written once, where it
    // belongs (a push_heap would read it back right after push_back wrote it
    // field by field, which stalls).
    const Entry entry{due, sequence, slot, Cell(slot).generation};
    heap_.emplace_back();
    std::size_t hole = heap_.size() - 1;
    // With due times 4, 9, 6 and a new 5, the hole starts at 3, the 9 moves down from 1, and the 4
    // at the root stops it: 4, 5, 6, 9.
    while (hole > 0) {
        std::size_t parent = (hole - 1) / 2;
        if (!(heap_[parent] > entry)) break;
        heap_[hole] = heap_[parent];
        hole = parent;
    }
    heap_[hole] = entry;
}

std::uint64_t TimerHeap::Add(TimePoint due, std::uint64_t sequence, Task task) {
    std::uint32_t slot = NewSlot();
    tasks_[slot] = std::move(task);
    Cell(slot).SetPending(true);
    ++live_;
    Push(slot, due, sequence);
    return MakeId(slot, Cell(slot).generation);
}

long TimerHeap::PendingSlot(std::uint64_t id) const {
    std::uint64_t low = id & 0xFFFFFFFFu;
    // Checked before Cell, which indexes the blocks without a bounds check.
    if (low == 0 || low > tasks_.size()) return -1;
    const TimerCell& s = Cell(static_cast<std::uint32_t>(low - 1));
    if (!s.IsPending() || s.listener != nullptr || s.generation != static_cast<std::uint32_t>(id >> 32)) return -1;
    return static_cast<long>(low - 1);
}

bool TimerHeap::Cancel(std::uint64_t id, Task& task) {
    long slot = PendingSlot(id);
    if (slot < 0) return false;
    // Moved out before Free, which would otherwise destroy the task in here.
    task = std::move(tasks_[slot]);
    Disarm(static_cast<std::uint32_t>(slot));
    Free(static_cast<std::uint32_t>(slot));
    CompactIfStale();
    return true;
}

std::uint64_t TimerHeap::Reschedule(std::uint64_t id, TimePoint due, std::uint64_t sequence) {
    long found = PendingSlot(id);
    if (found < 0) return 0;
    std::uint32_t slot = static_cast<std::uint32_t>(found);
    Start(slot, due, sequence);
    return MakeId(slot, Cell(slot).generation);
}

std::uint32_t TimerHeap::Register(Base::Runtime::ITimerEventListener& listener, Base::Runtime::Timer& timer,
                                  std::shared_ptr<TimerCell>& cell) {
    // Sweeps only when a new slot would have to be made.
    if (freeSlots_.empty() && registered_ >= sweepAt_) DropOrphans();
    std::uint32_t slot = NewSlot();
    TimerCell& c = Cell(slot);
    c.listener = &listener;
    c.timer = &timer;
    c.gone.store(TimerCell::kLive, std::memory_order_relaxed);
    ++registered_;
    // Shares the block's ownership, pointing at the cell.
    cell = std::shared_ptr<TimerCell>(blocks_[slot >> kBlockBits], &c);
    return slot;
}

void TimerHeap::Unregister(std::uint32_t slot) {
    Disarm(slot);
    TimerCell& c = Cell(slot);
    c.listener = nullptr;
    c.timer = nullptr;
    --registered_;
    Free(slot);
}

void TimerHeap::Start(std::uint32_t slot, TimePoint due, std::uint64_t sequence) {
    TimerCell& s = Cell(slot);
    if (s.IsPending()) {
        // The old entry turns stale with the generation and is skipped or
        // compacted away like a cancelled one.
        ++s.generation;
    } else {
        // No bump is needed: the Disarm that ended the last run already made its entry stale.
        s.SetPending(true);
        ++live_;
    }
    Push(slot, due, sequence);
    CompactIfStale();
}

void TimerHeap::Stop(std::uint32_t slot) {
    if (!Cell(slot).IsPending()) return;
    Disarm(slot);
    CompactIfStale();
}

bool TimerHeap::Top(TimePoint& due, std::uint64_t& sequence) {
    DropStaleTop();
    if (heap_.empty()) return false;
    due = heap_.front().due;
    sequence = heap_.front().sequence;
    return true;
}

void TimerHeap::PopLiveTop(std::uint32_t& slot, TimerCell*& cell, Task& task) {
    slot = heap_.front().slot;
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
    heap_.pop_back();
    // Clears pending before the caller can run the expiry, so a Start from within it counts as a
    // fresh one.
    Disarm(slot);
    TimerCell& c = Cell(slot);
    cell = c.listener != nullptr ? &c : nullptr;
    if (cell != nullptr) return;
    task = std::move(tasks_[slot]);
    Free(slot);
}

void TimerHeap::TakeAll(std::vector<Task>& tasks) {
    for (std::uint32_t slot = 0; slot < tasks_.size(); ++slot) {
        // Registered and freed slots hold an empty function and are skipped.
        if (tasks_[slot]) tasks.push_back(std::move(tasks_[slot]));
    }
    heap_.clear();
    // A timer still registered keeps its block (and its pending flag, as
    // it stood) until it goes.
    blockCells_.clear();
    blocks_.clear();
    tasks_.clear();
    freeSlots_.clear();
    live_ = 0;
    registered_ = 0;
}

void TimerHeap::DropStaleTop() {
    while (!heap_.empty() && !IsLive(heap_.front())) {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
        heap_.pop_back();
    }
}

void TimerHeap::Disarm(std::uint32_t slot) {
    TimerCell& s = Cell(slot);
    // Keeps live_ from dropping twice: Unregister calls this for idle timers too.
    if (!s.IsPending()) return;
    s.SetPending(false);
    ++s.generation;
    --live_;
}

void TimerHeap::Free(std::uint32_t slot) {
    TimerCell& s = Cell(slot);
    ++s.generation;
    // A moved-from std::function may still test non-empty, and TakeAll would then take it for a
    // task.
    tasks_[slot] = nullptr;
    freeSlots_.push_back(slot);
}

void TimerHeap::Compact() {
    heap_.erase(std::remove_if(heap_.begin(), heap_.end(), [this](const Entry& e) { return !IsLive(e); }),
                heap_.end());
    // Erasing from the middle breaks the heap order.
    std::make_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
}

void TimerHeap::DropOrphans() {
    // Timers deleted on another thread while not pending; checked when the
    // registered slots doubled, so the cost is spread.
    for (std::uint32_t slot = 0; slot < tasks_.size(); ++slot) {
        const TimerCell& cell = Cell(slot);
        if (cell.listener != nullptr && cell.IsOrphaned()) Unregister(slot);
    }
    // Uses the count left after the sweep: 100 timers give 200, 20 give 64.
    sweepAt_ = std::max<std::size_t>(64, 2 * registered_);
}

}}  // namespace Qel::Host
