#pragma once
// Bounded producer-consumer queue of untyped pointers (not owned): put adds
// at the tail, putAtHead lets an element overtake everything queued, take
// removes the head. Only one consumer waits at a time.

#include <memory>

#include "runtime/IMThread.h"
#include "runtime/ImDQueue.h"

class BlockingQueue : public ImDQueue {
public:
    BlockingQueue() : BlockingQueue(10) {}
    explicit BlockingQueue(int capacity);
    ~BlockingQueue() override;

    // A full queue refuses the item (IM_FAILURE); it stays with the caller.
    void put(void* item, unsigned long* result);
    void putAtHead(void* item, unsigned long* result);
    // Waits while the queue is empty.
    void* take(unsigned long* result);
    // waitFlag >= 1: waits once for a signal when empty; below 1 never waits.
    void* take(long waitFlag, unsigned long* result);
    int capacity() const { return capacity_; }

private:
    void Insert(void* item, bool atHead, unsigned long* result);

    std::unique_ptr<IMMonitor> monitor_;
    std::unique_ptr<IMMutex> takersLock_;
    int capacity_;
};
