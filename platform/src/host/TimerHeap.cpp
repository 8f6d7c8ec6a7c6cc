#include "host/TimerHeap.h"

#include <algorithm>
#include <utility>

namespace Qel { namespace Host {

namespace {

std::uint64_t MakeId(std::uint32_t slot, std::uint32_t generation) {
    return (static_cast<std::uint64_t>(generation) << 32) | (static_cast<std::uint64_t>(slot) + 1);
}

}  // namespace

std::uint64_t TimerHeap::Add(TimePoint due, std::uint64_t sequence, Task task) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.task = std::move(task);
    s.pending = true;
    ++live_;
    heap_.push_back(Entry{due, sequence, slot, s.generation});
    std::push_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
    return MakeId(slot, s.generation);
}

long TimerHeap::PendingSlot(std::uint64_t id) const {
    std::uint64_t low = id & 0xFFFFFFFFu;
    if (low == 0 || low > slots_.size()) return -1;
    const Slot& s = slots_[low - 1];
    if (!s.pending || s.generation != static_cast<std::uint32_t>(id >> 32)) return -1;
    return static_cast<long>(low - 1);
}

bool TimerHeap::Cancel(std::uint64_t id, Task& task) {
    long slot = PendingSlot(id);
    if (slot < 0) return false;
    task = std::move(slots_[slot].task);
    Release(static_cast<std::uint32_t>(slot));
    CompactIfStale();
    return true;
}

std::uint64_t TimerHeap::Reschedule(std::uint64_t id, TimePoint due, std::uint64_t sequence) {
    long found = PendingSlot(id);
    if (found < 0) return 0;
    // The old entry turns stale with the generation and is skipped or
    // compacted away like a cancelled one.
    std::uint32_t slot = static_cast<std::uint32_t>(found);
    Slot& s = slots_[slot];
    ++s.generation;
    heap_.push_back(Entry{due, sequence, slot, s.generation});
    std::push_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
    CompactIfStale();
    return MakeId(slot, s.generation);
}

bool TimerHeap::Top(TimePoint& due, std::uint64_t& sequence) {
    DropStaleTop();
    if (heap_.empty()) return false;
    due = heap_.front().due;
    sequence = heap_.front().sequence;
    return true;
}

TimerHeap::Task TimerHeap::PopTop() {
    DropStaleTop();
    return PopLiveTop();
}

TimerHeap::Task TimerHeap::PopLiveTop() {
    if (heap_.empty()) return nullptr;
    std::uint32_t slot = heap_.front().slot;
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
    heap_.pop_back();
    Task task = std::move(slots_[slot].task);
    Release(slot);
    return task;
}

std::vector<TimerHeap::Task> TimerHeap::TakeAll() {
    std::vector<Task> tasks;
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
        if (!slots_[slot].pending) continue;
        tasks.push_back(std::move(slots_[slot].task));
        Release(slot);
    }
    heap_.clear();
    return tasks;
}

bool TimerHeap::IsLive(const Entry& entry) const {
    const Slot& s = slots_[entry.slot];
    return s.pending && s.generation == entry.generation;
}

void TimerHeap::DropStaleTop() {
    while (!heap_.empty() && !IsLive(heap_.front())) {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
        heap_.pop_back();
    }
}

void TimerHeap::Release(std::uint32_t slot) {
    Slot& s = slots_[slot];
    s.task = nullptr;
    s.pending = false;
    ++s.generation;
    --live_;
    freeSlots_.push_back(slot);
}

void TimerHeap::CompactIfStale() {
    // Restarted timers leave an entry each; keep the heap near its live size.
    if (heap_.size() < 64 || heap_.size() < 2 * live_) return;
    heap_.erase(std::remove_if(heap_.begin(), heap_.end(), [this](const Entry& e) { return !IsLive(e); }),
                heap_.end());
    std::make_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
}

}}  // namespace Qel::Host
