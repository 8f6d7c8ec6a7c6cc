#pragma once
// Runs music web-service requests: at most six at once, one per running
// slot; the others wait in a queue ordered by priority (lower first, equal
// priorities in the order queued). One request type may have slots kept for
// it (the bought-track download), with its own first-in-first-out queue.
// Requests that nobody listens to any more are cancelled. The manager owns
// the waiting entries and the running requests. Main thread only; it is
// re-entered by requests that end inside their own Request() and by
// listener callbacks.

#include <memory>
#include <vector>

#include "Qel/Base/Object.h"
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

class BaseRequestManager {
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
    virtual void LogQueueStatus(int freeSlots, int freeReserved, int runningReserved) const;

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
    int GetWaitingCount() const { return static_cast<int>(queue_.size()); }
    int GetReservedWaitingCount() const { return static_cast<int>(reservedQueue_.size()); }

private:
    using Queue = std::vector<std::unique_ptr<WaitingQueueData>>;
    static bool ValidType(int type) { return type >= 0 && type < REQUEST_TYPE_COUNT; }
    // Deletes the request of a slot (or, during its own callback, leaves it
    // to delete itself) and empties the slot.
    void CancelSlot(int index);
    // 1 or 0: a request started and its Request() result; -1: none started.
    int StartFrom(Queue& queue, int slot, int freeSlots, int freeReserved, int runningReserved, bool reserved);
    void DropUnlistenedEntries();
    bool HasListener(int type) const;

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
};
