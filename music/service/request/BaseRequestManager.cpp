/*
 * Moves work from two waiting queues into a fixed set of slots and takes it out again as requests
 * end or are cancelled. AddWaitingQueue files an entry and ProcessRequest starts at most one
 * through the subclass's CreateRequest; a request that ends calls RemoveRequestFromQueue, which
 * calls ProcessRequest again, so one ending lets the next begin. Cancelling goes through
 * CancelSlot, which only notes a given-up change in changeGivenUp_; its callers finish their
 * clean-up before reporting it. A slot is emptied before its request is reported or deleted,
 * because such calls can come back into the manager.
 */
#include "request/BaseRequestManager.h"

#include "request/BaseRequest.h"
#include "util/Log.h"

#include <utility>

using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "BaseRequestManager", __VA_ARGS__)

void WaitingQueue::Push(int key, std::unique_ptr<WaitingQueueData> entry) {
    // Indexing creates the list for a new key and the entry goes in at once, so the map holds no
    // empty list; PopFront relies on that when it calls front() without a test.
    lists_[key].push_back(std::move(entry));
    ++size_;
}

std::unique_ptr<WaitingQueueData> WaitingQueue::PopFront() {
    if (lists_.empty()) return nullptr;
    auto first = lists_.begin();
    std::unique_ptr<WaitingQueueData> entry = std::move(first->second.front());
    first->second.pop_front();
    // An emptied list must go, or the next PopFront would read the front of an empty deque.
    if (first->second.empty()) lists_.erase(first);
    --size_;
    return entry;
}

void WaitingQueue::Clear() {
    lists_.clear();
    size_ = 0;
}

BaseRequestManager::BaseRequestManager() {
    for (String& folder : cacheDir_) folder = u"/Home/Share/cache/data";
}

// The derived part is already gone here. RemoveAllRequest does not call ProcessRequest, so the
// pure virtual CreateRequest is not reached.
BaseRequestManager::~BaseRequestManager() { RemoveAllRequest(false); }

bool BaseRequestManager::AddRequestEventListener(RequestType type, const IRequestEventListener& listener) {
    if (!ValidType(type)) return false;
    // StartFrom hands over the type's list when a request starts, so a listener that comes later
    // is also added to the requests already running.
    for (BaseRequest* r : slots_) {
        if (r && r->GetRequestType() == type) r->AddRequestEventListener(listener);
    }
    return listeners_[type].Add(listener);
}

void BaseRequestManager::CancelSlot(int index) {
    BaseRequest* r = slots_[index];
    slots_[index] = nullptr;
    if (!r) return;
    if (r->Abandon()) changeGivenUp_ = true;
    // A request inside its own callback still has a method on the call stack, so deleting it now
    // would free the object under that method.
    if (r->IsInCallback())
        r->MarkCancelled();
    else
        delete r;
}

void BaseRequestManager::DeleteCancelledRequest(BaseRequest* request) { delete request; }

bool BaseRequestManager::HasListener(int type) const { return ValidType(type) && listeners_[type].GetCount() > 0; }

// AddWaitingQueue does not ask for a listener, but this drops entries of any type without one.
// Register the listener before queueing, or a removal for some other type can take the entry away.
void BaseRequestManager::DropUnlistenedEntries() {
    for (Queue* q : {&queue_, &reservedQueue_})
        q->RemoveIf([&](const WaitingQueueData& entry) { return !HasListener(entry.type); });
}

void BaseRequestManager::AfterCancelling() {
    DropUnlistenedEntries();
    ProcessRequest();
    // The flag is cleared before the call, so a nested call does not report the same change twice,
    // and a cancellation made inside OnChangeGivenUp is noted afresh.
    if (std::exchange(changeGivenUp_, false)) OnChangeGivenUp();
}

bool BaseRequestManager::HasChangeUnderWay(const IRequestEventListener& listener) const {
    // Only the slots are searched: a waiting entry has not been sent, so it cannot have changed
    // anything.
    for (BaseRequest* r : slots_)
        if (r && r->ContainsRequestEventListener(listener) && r->MayHaveActed()) return true;
    return false;
}

void BaseRequestManager::RemoveRequestEventListener(RequestType type, const IRequestEventListener& listener) {
    if (!ValidType(type)) return;
    listeners_[type].Remove(listener);
    for (int i = 0; i < kSlotCount; ++i) {
        BaseRequest* r = slots_[i];
        if (!r || r->GetRequestType() != type) continue;
        r->RemoveRequestEventListener(listener);
        // A finished request is left in its slot, since it takes itself out through
        // RemoveRequestFromQueue; cancelling it here would delete it before that call.
        if (removeWithEmptyListener_ && r->IsEmptyRequestEventListener() && !r->IsFinished()) CancelSlot(i);
    }
    if (removeWithEmptyListener_) AfterCancelling();
}

void BaseRequestManager::RemoveRequestEventListener(const IRequestEventListener& listener) {
    // Loops until Contains is false, so a listener registered several times for a type goes
    // completely.
    for (RequestEventListener& list : listeners_) {
        while (list.Contains(listener)) list.Remove(listener);
    }
    for (int i = 0; i < kSlotCount; ++i) {
        BaseRequest* r = slots_[i];
        if (!r || !r->ContainsRequestEventListener(listener)) continue;
        while (r->ContainsRequestEventListener(listener)) r->RemoveRequestEventListener(listener);
        if (removeWithEmptyListener_ && r->IsEmptyRequestEventListener() && !r->IsFinished()) CancelSlot(i);
    }
    if (removeWithEmptyListener_) AfterCancelling();
}

void BaseRequestManager::RemoveAllRequestEventListener(RequestType type) {
    if (!ValidType(type)) return;
    listeners_[type].RemoveAll();
    for (int i = 0; i < kSlotCount; ++i) {
        BaseRequest* r = slots_[i];
        if (!r || r->GetRequestType() != type) continue;
        r->RemoveAllRequestEventListener();
        if (removeWithEmptyListener_ && !r->IsFinished()) CancelSlot(i);
    }
    if (removeWithEmptyListener_) AfterCancelling();
}

void BaseRequestManager::SetCacheOn(RequestType type, bool on) {
    if (ValidType(type)) cacheOn_[type] = on;
}

bool BaseRequestManager::GetCacheOn(RequestType type) const { return ValidType(type) && cacheOn_[type]; }

// Overwrites the folder of every type, so call it before SetCacheDir, whose choices it would undo.
void BaseRequestManager::SetDefaultCacheDir(const String& folder) {
    for (String& f : cacheDir_) f = folder;
}

void BaseRequestManager::SetCacheDir(RequestType type, const String& folder) {
    if (ValidType(type)) cacheDir_[type] = folder;
}

String BaseRequestManager::GetCacheDir(RequestType type) const { return ValidType(type) ? cacheDir_[type] : String(); }

void BaseRequestManager::SetRemoveRequestWithEmptyListener(bool on) { removeWithEmptyListener_ = on; }

bool BaseRequestManager::GetRemoveRequestWithEmptyListener() const { return removeWithEmptyListener_; }

bool BaseRequestManager::AddWaitingQueue(RequestType type, const RequestData& data, int priority) {
    if (type == REQUEST_TYPE_NONE || !ValidType(type) || priority < 0) return false;
    auto entry = std::make_unique<WaitingQueueData>();
    entry->type = type;
    entry->priority = priority;
    entry->data = data;
    // Entries of the reserved type all get key 0, so their priority is ignored and they leave in
    // the order queued.
    if (reservedType_ != REQUEST_TYPE_NONE && reservedType_ == type)
        reservedQueue_.Push(0, std::move(entry));   // first in, first out
    else
        queue_.Push(priority, std::move(entry));
    // True also when the entry merely waits. False means that a request started now returned false
    // from Request(), and that may be another entry with a lower key.
    return ProcessRequest();
}

int BaseRequestManager::StartFrom(Queue& queue, int slot) {
    // An entry whose type has no request class is dropped, so it cannot block the queue.
    while (!queue.Empty()) {
        std::unique_ptr<WaitingQueueData> entry = queue.PopFront();
        // Set before CreateRequest receives the data, so that the request can learn which index to
        // pass to RemoveRequestFromQueue.
        entry->data.queueIndex = slot;
        BaseRequest* request = CreateRequest(entry->type, entry->data);
        if (!request) {
            LOG(LOG_TYPE_ERROR, "No request class for type %d: dropped", entry->type);
            continue;
        }
        request->SetRequestEventListener(listeners_[entry->type]);
        // The slot is filled before Request() runs, because a request that ends inside it is
        // looked up, and deleted, by its slot.
        slots_[slot] = request;
        NoteQueueStatus();
        // The request may already be deleted when Request() returns, so only the result is used.
        return request->Request() ? 1 : 0;
    }
    return -1;
}

// Reserved slots are a number, not fixed positions. With 2 reserved, 1 reserved request and 3
// others running, 2 slots are empty: freeReserved is 2 - 1 = 1 and freeSlots is 2 - 1 = 1. If 6
// others run, freeSlots is 0 - 2 = -2, which is why ProcessRequest tests for more than zero.
BaseRequestManager::SlotCounts BaseRequestManager::CountSlots() const {
    SlotCounts c;
    for (int i = 0; i < kSlotCount; ++i) {
        if (!slots_[i]) {
            if (c.firstEmpty < 0) c.firstEmpty = i;
            ++c.empty;
        } else if (reservedType_ != REQUEST_TYPE_NONE && slots_[i]->GetRequestType() == reservedType_) {
            ++c.runningReserved;
        }
    }
    c.freeReserved = reservedCount_ - c.runningReserved;
    // More requests of the reserved type can run than were reserved, as some may have been queued
    // before the reservation. Without this floor, 1 - 2 = -1 would add a slot to freeSlots that
    // does not exist.
    if (c.freeReserved < 0) c.freeReserved = 0;
    c.freeSlots = c.empty - c.freeReserved;
    return c;
}

bool BaseRequestManager::ProcessRequest() {
    const SlotCounts c = CountSlots();
    if (c.firstEmpty >= 0) {
        int started = -1;
        if (c.freeReserved > 0 && !reservedQueue_.Empty())
            started = StartFrom(reservedQueue_, c.firstEmpty);
        // Also reached when the reserved queue held only entries without a request class: -1 means
        // that StartFrom filled no slot, so the first empty one can still be used.
        if (started < 0 && c.freeSlots > 0 && !queue_.Empty())
            started = StartFrom(queue_, c.firstEmpty);
        if (started >= 0) return started == 1;
    }
    NoteQueueStatus();
    return true;
}

void BaseRequestManager::NoteQueueStatus() {
    if ((__GetLogType(g_iSystemDebugLevel) & LOG_TYPE_DETAIL) == 0) return;
    if (!statusTimer_) {
        statusTimer_ = std::make_unique<Qel::Base::Runtime::Timer>();
        if (statusTimer_->Construct(*this) != E_SUCCESS) statusTimer_.reset();
    }
    if (!statusTimer_) {   // no loop to wait for: written at once
        const SlotCounts c = CountSlots();
        return LogQueueStatus(c.freeSlots, c.freeReserved, c.runningReserved);
    }
    // A timer already running covers the later calls of the same turn; the counts are taken at
    // expiry, so the log shows where the turn ended.
    if (!statusTimer_->IsRunning()) statusTimer_->Start(0);
}

void BaseRequestManager::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    const SlotCounts c = CountSlots();
    LogQueueStatus(c.freeSlots, c.freeReserved, c.runningReserved);
}

void BaseRequestManager::RemoveRequestFromQueue(int index) {
    if (index < 0 || index >= kSlotCount) return;
    LOG(LOG_TYPE_DETAIL, "Remove request from queue ( index: %d )", index);
    BaseRequest* r = slots_[index];
    slots_[index] = nullptr;
    // The slot is already free if this hook queues new work, and the request is still alive for it
    // to read. After the delete, the request that called this must not touch its own members.
    if (r) OnRequestEnded(*r);
    delete r;
    ProcessRequest();
}

bool BaseRequestManager::Listens(RequestType type, const IRequestEventListener& listener) const {
    return ValidType(type) && listeners_[type].Contains(listener);
}

// Cancels whether or not anyone listens, and leaves the type's listeners registered for later
// requests.
void BaseRequestManager::RemoveRequest(RequestType type) {
    for (int i = 0; i < kSlotCount; ++i) {
        if (slots_[i] && slots_[i]->GetRequestType() == type && !slots_[i]->IsFinished()) CancelSlot(i);
    }
    for (Queue* q : {&queue_, &reservedQueue_})
        q->RemoveIf([&](const WaitingQueueData& entry) { return entry.type == type; });
    OnTypeRemoved(type);
    ProcessRequest();
    if (std::exchange(changeGivenUp_, false)) OnChangeGivenUp();
}

// Starts nothing itself: global entries that are kept wait for the next ProcessRequest call.
void BaseRequestManager::RemoveAllRequest(bool keepGlobal) {
    for (int i = 0; i < kSlotCount; ++i) {
        BaseRequest* r = slots_[i];
        if (r && !r->IsFinished() && !(keepGlobal && IsGlobalRequest(r->GetRequestType()))) CancelSlot(i);
    }
    for (Queue* q : {&queue_, &reservedQueue_}) {
        if (keepGlobal)
            q->RemoveIf([&](const WaitingQueueData& entry) { return !IsGlobalRequest(entry.type); });
        else
            q->Clear();
    }
    changeGivenUp_ = false;   // the application ends or starts over: nothing to read again
}

// Entries already waiting stay in the queue they were put in; only later ones follow the new
// reservation. A count of kSlotCount leaves ordinary entries no slot at all.
void BaseRequestManager::AllocateRequestQueue(RequestType type, int count) {
    if (type != REQUEST_TYPE_NONE) {
        reservedType_ = type;
        reservedCount_ = count;
        return;
    }
    reservedType_ = REQUEST_TYPE_NONE;
    reservedCount_ = 0;
    reservedQueue_.Clear();
}

void BaseRequestManager::SetGlobalRequest(RequestType type, bool global) {
    if (ValidType(type)) global_[type] = global;
}

bool BaseRequestManager::IsGlobalRequest(RequestType type) const { return ValidType(type) && global_[type]; }

BaseRequest* BaseRequestManager::GetRunningRequest(int index) const {
    return index >= 0 && index < kSlotCount ? slots_[index] : nullptr;
}

void BaseRequestManager::LogQueueStatus(int freeSlots, int freeReserved, int runningReserved) const {
    if ((__GetLogType(g_iSystemDebugLevel) & LOG_TYPE_DETAIL) == 0) return;
    // The empty count leaves out the slots held back: with all 6 empty and 2 reserved it shows 4,
    // though six lines below say empty.
    LOG(LOG_TYPE_DETAIL, "Request queue status - empty count: %d, allocated( type: %d,  count: %d / %d )", freeSlots,
        reservedType_, runningReserved, reservedCount_);
    LOG(LOG_TYPE_DETAIL, " - Allocated waiting queue - %d requests are waiting !!", GetReservedWaitingCount());
    LOG(LOG_TYPE_DETAIL, " - Priority waiting queue  - %d requests are waiting !!", GetWaitingCount());
    for (int i = 0; i < kSlotCount; ++i) {
        if (!slots_[i])
            LOG(LOG_TYPE_DETAIL, "Queue[ %d ] - empty", i);
        else if (reservedType_ != REQUEST_TYPE_NONE && slots_[i]->GetRequestType() == reservedType_)
            LOG(LOG_TYPE_DETAIL, "Queue[ %d ] - type : %d (allocated)", i, slots_[i]->GetRequestType());
        else
            LOG(LOG_TYPE_DETAIL, "Queue[ %d ] - type : %d", i, slots_[i]->GetRequestType());
    }
}
