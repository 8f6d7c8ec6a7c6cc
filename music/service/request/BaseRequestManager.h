#pragma once
// Runs music web-service requests: at most six at once, one per running
// slot; the others wait in a queue ordered by priority (lower first, equal
// priorities in the order queued). One request type may have slots kept for
// it (the bought-track download), with its own first-in-first-out queue.
// Requests that nobody listens to any more are cancelled; a change among
// them that may have been made is marked in doubt (BaseRequest::Abandon),
// and OnChangeGivenUp lets the manager read again what it may have changed.
// The manager owns the waiting entries and the running requests. Main
// thread only; it is re-entered by requests that end inside their own
// Request() and by listener callbacks.

#include <deque>
#include <map>
#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"
#include "request/RequestData.h"
#include "request/RequestEventListener.h"

class BaseRequest;

class WaitingQueueData : public Qel::Base::Object {
public:
    RequestType type = REQUEST_TYPE_NONE;
    int priority = -1;
    RequestData data;
};

// Waiting entries, lower keys first and equal keys in the order queued: one
// list per key, so queueing costs a look-up among the keys in use and taking
// the next entry costs nothing, however many wait.
class WaitingQueue {
public:
    void Push(int key, std::unique_ptr<WaitingQueueData> entry);
    std::unique_ptr<WaitingQueueData> PopFront();
    bool Empty() const { return size_ == 0; }
    int Size() const { return size_; }
    // Deletes every entry for which the test holds.
    template <typename Test> void RemoveIf(Test test);
    void Clear();

private:
    std::map<int, std::deque<std::unique_ptr<WaitingQueueData>>> lists_;
    int size_ = 0;
};

class BaseRequestManager : private Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kSlotCount = 6;

    BaseRequestManager();
    virtual ~BaseRequestManager();
    BaseRequestManager(const BaseRequestManager&) = delete;
    BaseRequestManager& operator=(const BaseRequestManager&) = delete;

    virtual bool AddRequestEventListener(RequestType type, const IRequestEventListener& listener);
    virtual void RemoveRequestEventListener(RequestType type, const IRequestEventListener& listener);
    virtual void RemoveRequestEventListener(const IRequestEventListener& listener);
    virtual void RemoveAllRequestEventListener(RequestType type);
    // Whether a request the listener waits for is a change that went out
    // and has no answer yet (BaseRequest::MayHaveActed).
    bool HasChangeUnderWay(const IRequestEventListener& listener) const;
    virtual void SetCacheOn(RequestType type, bool on);
    virtual bool GetCacheOn(RequestType type) const;
    virtual void SetDefaultCacheDir(const Qel::Base::String& folder);
    virtual void SetCacheDir(RequestType type, const Qel::Base::String& folder);
    virtual Qel::Base::String GetCacheDir(RequestType type) const;
    virtual void SetRemoveRequestWithEmptyListener(bool on);
    virtual bool GetRemoveRequestWithEmptyListener() const;
    // Queues a copy of the data; false for type 0 or a negative priority,
    // else the result of ProcessRequest().
    virtual bool AddWaitingQueue(RequestType type, const RequestData& data, int priority);
    // Starts at most one waiting request; its Request() result, or true.
    virtual bool ProcessRequest();
    // The factory: a new request of the type (owned by the caller) or null.
    virtual BaseRequest* CreateRequest(RequestType type, const RequestData& data) = 0;
    virtual int GetRequestPriority(RequestType type, int offset) = 0;
    // Writes the queue status (at Detail level only). The manager writes it
    // once a loop turn, after the turn's queueing and starts, not once for
    // every request of a batch.
    virtual void LogQueueStatus(int freeSlots, int freeReserved, int runningReserved) const;
    // A change that may have been made was cancelled (its listeners went,
    // or its type was removed): what it marked in doubt may be read again.
    // Not called as every request goes (RemoveAllRequest).
    virtual void OnChangeGivenUp() {}
    // A request ended by itself (completed or failed), just before it is
    // deleted; not called for one cancelled.
    virtual void OnRequestEnded(const BaseRequest& request) { (void)request; }
    bool Listens(RequestType type, const IRequestEventListener& listener) const;
    // Every request of the type was cancelled (RemoveRequest).
    virtual void OnTypeRemoved(RequestType type) { (void)type; }

    // A request ends itself through this, with its own slot index.
    void RemoveRequestFromQueue(int index);
    void RemoveRequest(RequestType type);
    // Cancels what runs and waits; with keepGlobal the global types stay.
    void RemoveAllRequest(bool keepGlobal);
    void AllocateRequestQueue(RequestType type, int count);
    void SetGlobalRequest(RequestType type, bool global);
    bool IsGlobalRequest(RequestType type) const;

    // Deletes a request that was cancelled during one of its own callbacks,
    // once that callback has returned.
    void DeleteCancelledRequest(BaseRequest* request);

    // For tests and status: the request in a slot, and the queue lengths.
    BaseRequest* GetRunningRequest(int index) const;
    int GetWaitingCount() const { return queue_.Size(); }
    int GetReservedWaitingCount() const { return reservedQueue_.Size(); }

private:
    using Queue = WaitingQueue;
    static bool ValidType(int type) { return type >= 0 && type < REQUEST_TYPE_COUNT; }
    // Deletes the request of a slot (or, during its own callback, leaves it
    // to delete itself) and empties the slot.
    void CancelSlot(int index);
    // 1 or 0: a request started in the slot and its Request() result; -1: none started.
    int StartFrom(Queue& queue, int slot);
    void DropUnlistenedEntries();
    // After requests were cancelled: the unlistened entries go, the next
    // request starts, and a change given up is reported.
    void AfterCancelling();
    bool HasListener(int type) const;
    // The slots' counts: empty ones, the first empty one and the running
    // requests of the reserved type; then the free ordinary and reserved slots.
    struct SlotCounts {
        int empty = 0, firstEmpty = -1, runningReserved = 0, freeReserved = 0, freeSlots = 0;
    };
    SlotCounts CountSlots() const;
    // The queue status is written at the end of the turn.
    void NoteQueueStatus();
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    BaseRequest* slots_[kSlotCount] = {};
    Queue queue_;
    Queue reservedQueue_;
    RequestType reservedType_ = REQUEST_TYPE_NONE;
    int reservedCount_ = 0;
    bool cacheOn_[REQUEST_TYPE_COUNT] = {};
    Qel::Base::String cacheDir_[REQUEST_TYPE_COUNT];
    RequestEventListener listeners_[REQUEST_TYPE_COUNT];
    bool global_[REQUEST_TYPE_COUNT] = {};
    bool removeWithEmptyListener_ = true;
    bool changeGivenUp_ = false;   // since the last OnChangeGivenUp
    std::unique_ptr<Qel::Base::Runtime::Timer> statusTimer_;
};

template <typename Test> void WaitingQueue::RemoveIf(Test test) {
    for (auto list = lists_.begin(); list != lists_.end();) {
        auto& entries = list->second;
        for (auto at = entries.begin(); at != entries.end();) {
            if (test(**at)) {
                at = entries.erase(at);
                --size_;
            } else {
                ++at;
            }
        }
        list = entries.empty() ? lists_.erase(list) : std::next(list);
    }
}
