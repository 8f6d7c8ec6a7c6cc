/*
 * Keeps the queue in a ring: positions counted from first_ wrap round by a mask, which works
 * because Grow makes the capacity a power of two.
 */
#include "runtime/ImDQueue.h"

namespace {
constexpr int kFirstCapacity = 16;
}  // namespace

ImDQueue::~ImDQueue() = default;

void ImDQueue::Grow()
{
    const int capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
    std::unique_ptr<void*[]> slots(new void*[capacity]);
    // Copied in queue order, so the front lands in slot 0.
    for (int i = 0; i < count_; ++i) slots[i] = slots_[Slot(i)];
    slots_ = std::move(slots);
    capacity_ = capacity;
    first_ = 0;
}

void ImDQueue::push_front(void* element)
{
    if (count_ == capacity_) Grow();
    // With 16 slots and first_ at 0, -1 & 15 gives slot 15.
    first_ = (first_ - 1) & (capacity_ - 1);
    slots_[first_] = element;
    ++count_;
}

void ImDQueue::push_back(void* element)
{
    if (count_ == capacity_) Grow();
    slots_[Slot(count_)] = element;
    ++count_;
}

void* ImDQueue::pop_front()
{
    if (count_ == 0) return nullptr;
    void* element = slots_[first_];
    first_ = (first_ + 1) & (capacity_ - 1);
    --count_;
    return element;
}

void* ImDQueue::pop_back()
{
    if (count_ == 0) return nullptr;
    --count_;
    return slots_[Slot(count_)];
}

void ImDQueue::clear()
{
    first_ = 0;
    count_ = 0;
}
