#include "runtime/BlockingQueue.h"

namespace {
void Report(unsigned long* out, unsigned long value)
{
    if (out != nullptr) *out = value;
}
}  // namespace

BlockingQueue::BlockingQueue(int capacity)
    : monitor_(std::make_unique<IMMonitor>()), takersLock_(std::make_unique<IMMutex>()), capacity_(capacity)
{
    takersLock_->Create();
}

BlockingQueue::~BlockingQueue() = default;

void BlockingQueue::Insert(void* item, bool atHead, unsigned long* result)
{
    if (monitor_->Enter() != 0) {
        Report(result, IM_FAILURE);
        return;
    }
    if (size() >= capacity_) {
        monitor_->Exit();
        Report(result, IM_FAILURE);
        return;
    }
    // The deque's back is the head: take() pops there.
    if (atHead) push_back(item);
    else push_front(item);
    if (size() == 1) monitor_->NotifyAll();
    Report(result, monitor_->Exit());
}

void BlockingQueue::put(void* item, unsigned long* result) { Insert(item, false, result); }

void BlockingQueue::putAtHead(void* item, unsigned long* result) { Insert(item, true, result); }

void* BlockingQueue::take(unsigned long* result)
{
    takersLock_->Acquire();
    if (monitor_->Enter() != 0) {
        takersLock_->Release();
        Report(result, IM_FAILURE);
        return nullptr;
    }
    while (empty()) {
        if (monitor_->Wait() != 0) {
            monitor_->Exit();
            takersLock_->Release();
            Report(result, IM_FAILURE);
            return nullptr;
        }
    }
    void* item = pop_back();
    Report(result, monitor_->Exit());
    takersLock_->Release();
    return item;
}

void* BlockingQueue::take(long waitFlag, unsigned long* result)
{
    takersLock_->Acquire();
    if (monitor_->Enter() != 0) {
        takersLock_->Release();
        Report(result, IM_FAILURE);
        return nullptr;
    }
    if (empty() && waitFlag >= 1) monitor_->Wait();
    void* item = empty() ? nullptr : pop_back();
    Report(result, monitor_->Exit());
    takersLock_->Release();
    return item;
}
