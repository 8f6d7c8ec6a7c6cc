#pragma once
// Bounded producer-consumer queue of untyped pointers (not owned): put adds
// at the tail, putAtHead lets an element overtake everything queued, take
// removes the head. Only one consumer waits at a time. Every call may come
// from any thread; size and empty are read under the queue's lock.
//
// The lock is a plain mutex held only for the few instructions of each
// call, and a taker waits on a condition that an insert into the empty
// queue signals: a hand-off costs one lock on each side, and a wake-up only
// when the taker really sleeps. A taker that finds the queue empty first
// watches it a few microseconds without a call, as an event loop looks for
// an answer, while its thread may run on more than one processor (a
// producer about to put runs meanwhile on another, and its items are taken
// without a wake-up); on one it sleeps at once. It never gives its
// processor away to wait: beside a busy thread that waits out the busy
// one's time slice.

#include <atomic>
#include <condition_variable>
#include <mutex>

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
    int size() const;
    bool empty() const { return size() == 0; }

private:
    void Insert(void* item, bool atHead, unsigned long* result);
    // Watches the queue, unlocked, until it holds an item or the few
    // microseconds are over; the caller locks again and looks for itself.
    void WatchForItem() const;

    mutable std::mutex lock_;
    std::condition_variable filled_;   // an insert made the queue non-empty
    unsigned long fills_ = 0;          // how often it did: a signal a waiter can see
    std::atomic<int> queued_{0};       // the size, written under the lock, watched without it
    std::mutex takersLock_;            // one taker at a time
    int capacity_;
};
