/*
 * Keeps one record for each listener and calls the listeners when the application changes state.
 * Until Construct has run, registering, telling and saving all do nothing.
 */
#include "ParloTaskManager.h"

#include <algorithm>

result ParloTaskManager::Construct() {
    constructed_ = true;
    records_.reserve(10);
    return E_SUCCESS;
}

// The pointer leads into the vector, so it must not be kept across an add or a remove.
ParloTaskManager::ParloTaskData* ParloTaskManager::Find(IParloTaskListener* listener) {
    for (auto& record : records_) {
        if (record.listener == listener) return &record;
    }
    return nullptr;
}

void ParloTaskManager::AddListener(IParloTaskListener* listener) {
    if (constructed_ && listener != nullptr && Find(listener) == nullptr) records_.push_back({listener});
}

void ParloTaskManager::RemoveListener(IParloTaskListener* listener) {
    if (!constructed_) return;
    auto it = std::find_if(records_.begin(), records_.end(), [&](const ParloTaskData& r) { return r.listener == listener; });
    if (it != records_.end()) records_.erase(it);
}

void ParloTaskManager::Foreground() {
    if (!constructed_) return;
    // A listener may remove itself while it is told: walk a copy.
    std::vector<ParloTaskData> records = records_;
    for (const auto& record : records) {
        // The copy may hold a listener that an earlier one has just removed and perhaps deleted.
        // The pointer is therefore looked up in the live records before it is used.
        if (Find(record.listener)) record.listener->OnForegroundTask(record.requestId, record.args);
    }
}

void ParloTaskManager::Background() {
    if (!constructed_) return;
    std::vector<ParloTaskData> records = records_;
    for (const auto& record : records) {
        if (Find(record.listener)) record.listener->OnBackgroundTask();
    }
}

void ParloTaskManager::SaveUserData(IParloTaskListener* listener, long requestId, Qel::Base::Collection::IList* args) {
    if (!constructed_) return;
    if (ParloTaskData* record = Find(listener)) {
        record->requestId = requestId;
        // Only the pointer is stored; this class never deletes the list.
        record->args = args;
    }
}
