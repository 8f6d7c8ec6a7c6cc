#include "request/BaseRequestManager.h"

#include "request/BaseRequest.h"
#include "util/Log.h"

using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "BaseRequestManager", __VA_ARGS__)

BaseRequestManager::BaseRequestManager() {
    for (String& folder : cacheDir_) folder = u"/Home/Share/cache/data";
}

BaseRequestManager::~BaseRequestManager() { RemoveAllRequest(false); }

bool BaseRequestManager::AddRequestEventListener(RequestType type, const IRequestEventListener& listener) {
    if (!ValidType(type)) return false;
    for (BaseRequest* r : slots_) {
        if (r && r->GetRequestType() == type) r->AddRequestEventListener(listener);
    }
    return listeners_[type].Add(listener);
}

void BaseRequestManager::CancelSlot(int index) {
    BaseRequest* r = slots_[index];
    slots_[index] = nullptr;
    if (!r) return;
    if (r->IsInCallback())
        r->MarkCancelled();
    else
        delete r;
}

void BaseRequestManager::DeleteCancelledRequest(BaseRequest* request) { delete request; }

bool BaseRequestManager::HasListener(int type) const { return ValidType(type) && listeners_[type].GetCount() > 0; }

void BaseRequestManager::DropUnlistenedEntries() {
    for (Queue* q : {&queue_, &reservedQueue_}) {
        for (int i = static_cast<int>(q->size()) - 1; i >= 0; --i) {
            if (!HasListener((*q)[i]->type)) q->erase(q->begin() + i);
        }
    }
}

void BaseRequestManager::RemoveRequestEventListener(RequestType type, const IRequestEventListener& listener) {
    if (!ValidType(type)) return;
    listeners_[type].Remove(listener);
    for (int i = 0; i < kSlotCount; ++i) {
        BaseRequest* r = slots_[i];
        if (!r || r->GetRequestType() != type) continue;
        r->RemoveRequestEventListener(listener);
        if (removeWithEmptyListener_ && r->IsEmptyRequestEventListener() && !r->IsFinished()) CancelSlot(i);
    }
    if (!removeWithEmptyListener_) return;
    DropUnlistenedEntries();
    ProcessRequest();
}

void BaseRequestManager::RemoveRequestEventListener(const IRequestEventListener& listener) {
    for (RequestEventListener& list : listeners_) {
        while (list.Contains(listener)) list.Remove(listener);
    }
    for (int i = 0; i < kSlotCount; ++i) {
        BaseRequest* r = slots_[i];
        if (!r || !r->ContainsRequestEventListener(listener)) continue;
        while (r->ContainsRequestEventListener(listener)) r->RemoveRequestEventListener(listener);
        if (removeWithEmptyListener_ && r->IsEmptyRequestEventListener() && !r->IsFinished()) CancelSlot(i);
    }
    if (!removeWithEmptyListener_) return;
    DropUnlistenedEntries();
    ProcessRequest();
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
    if (!removeWithEmptyListener_) return;
    DropUnlistenedEntries();
    ProcessRequest();
}

void BaseRequestManager::SetCacheOn(RequestType type, bool on) {
    if (ValidType(type)) cacheOn_[type] = on;
}

bool BaseRequestManager::GetCacheOn(RequestType type) const { return ValidType(type) && cacheOn_[type]; }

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
    if (reservedType_ != REQUEST_TYPE_NONE && reservedType_ == type) {
        reservedQueue_.push_back(std::move(entry));
    } else {
        auto at = queue_.begin();
        while (at != queue_.end() && (*at)->priority <= priority) ++at;
        queue_.insert(at, std::move(entry));
    }
    return ProcessRequest();
}

int BaseRequestManager::StartFrom(Queue& queue, int slot, int freeSlots, int freeReserved, int runningReserved,
                                  bool reserved) {
    // An entry whose type has no request class is dropped, so it cannot block the queue.
    while (!queue.empty()) {
        std::unique_ptr<WaitingQueueData> entry = std::move(queue.front());
        queue.erase(queue.begin());
        entry->data.queueIndex = slot;
        BaseRequest* request = CreateRequest(entry->type, entry->data);
        if (!request) {
            LOG(LOG_TYPE_ERROR, "No request class for type %d: dropped", entry->type);
            continue;
        }
        request->SetRequestEventListener(listeners_[entry->type]);
        slots_[slot] = request;
        if (reserved)
            LogQueueStatus(freeSlots, freeReserved - 1, runningReserved + 1);
        else
            LogQueueStatus(freeSlots - 1, freeReserved, runningReserved);
        return request->Request() ? 1 : 0;
    }
    return -1;
}

bool BaseRequestManager::ProcessRequest() {
    int empty = 0, firstEmpty = -1, runningReserved = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        if (!slots_[i]) {
            if (firstEmpty < 0) firstEmpty = i;
            ++empty;
        } else if (reservedType_ != REQUEST_TYPE_NONE && slots_[i]->GetRequestType() == reservedType_) {
            ++runningReserved;
        }
    }
    int freeReserved = reservedCount_ - runningReserved;
    if (freeReserved < 0) freeReserved = 0;
    int freeSlots = empty - freeReserved;
    if (firstEmpty >= 0) {
        int started = -1;
        if (freeReserved > 0 && !reservedQueue_.empty())
            started = StartFrom(reservedQueue_, firstEmpty, freeSlots, freeReserved, runningReserved, true);
        if (started < 0 && freeSlots > 0 && !queue_.empty())
            started = StartFrom(queue_, firstEmpty, freeSlots, freeReserved, runningReserved, false);
        if (started >= 0) return started == 1;
    }
    LogQueueStatus(freeSlots, freeReserved, runningReserved);
    return true;
}

void BaseRequestManager::RemoveRequestFromQueue(int index) {
    if (index < 0 || index >= kSlotCount) return;
    LOG(LOG_TYPE_DETAIL, "Remove request from queue ( index: %d )", index);
    BaseRequest* r = slots_[index];
    slots_[index] = nullptr;
    delete r;
    ProcessRequest();
}

void BaseRequestManager::RemoveRequest(RequestType type) {
    for (int i = 0; i < kSlotCount; ++i) {
        if (slots_[i] && slots_[i]->GetRequestType() == type && !slots_[i]->IsFinished()) CancelSlot(i);
    }
    for (Queue* q : {&queue_, &reservedQueue_}) {
        for (int i = static_cast<int>(q->size()) - 1; i >= 0; --i) {
            if ((*q)[i]->type == type) q->erase(q->begin() + i);
        }
    }
    ProcessRequest();
}

void BaseRequestManager::RemoveAllRequest(bool keepGlobal) {
    for (int i = 0; i < kSlotCount; ++i) {
        BaseRequest* r = slots_[i];
        if (r && !r->IsFinished() && !(keepGlobal && IsGlobalRequest(r->GetRequestType()))) CancelSlot(i);
    }
    for (Queue* q : {&queue_, &reservedQueue_}) {
        if (!keepGlobal) {
            q->clear();
            continue;
        }
        for (int i = static_cast<int>(q->size()) - 1; i >= 0; --i) {
            if (!IsGlobalRequest((*q)[i]->type)) q->erase(q->begin() + i);
        }
    }
}

void BaseRequestManager::AllocateRequestQueue(RequestType type, int count) {
    if (type != REQUEST_TYPE_NONE) {
        reservedType_ = type;
        reservedCount_ = count;
        return;
    }
    reservedType_ = REQUEST_TYPE_NONE;
    reservedCount_ = 0;
    reservedQueue_.clear();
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
