#pragma once
// Double-ended queue of untyped pointers; it never owns the elements. The
// elements sit in a ring of slots that doubles when full and is kept when
// emptied, so a queue that goes up and down allocates nothing once it has
// grown. Not synchronised (BlockingQueue adds the locking).

#include <memory>

class ImDQueue {
public:
    ImDQueue() = default;
    ImDQueue(const ImDQueue&) = delete;
    ImDQueue& operator=(const ImDQueue&) = delete;
    virtual ~ImDQueue();

    void push_front(void* element);
    void push_back(void* element);
    // None when empty.
    void* pop_front();
    void* pop_back();
    bool empty() const { return count_ == 0; }
    int size() const { return count_; }
    void clear();

private:
    void Grow();
    int Slot(int index) const { return (first_ + index) & (capacity_ - 1); }

    std::unique_ptr<void*[]> slots_;
    int capacity_ = 0;   // a power of two, or 0 before the first element
    int first_ = 0;      // the slot of the front element
    int count_ = 0;
};
