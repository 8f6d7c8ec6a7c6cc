#include "CMirelEventHandler.h"

#include <algorithm>

#include "util/MirelLog.h"

CMirelEventHandler::CMirelEventHandler() { observers_.reserve(MAX_OBSERVER_COUNT); }

CMirelEventHandler::~CMirelEventHandler() = default;

void CMirelEventHandler::Subscribe(CMirelUserEventObserver* observer) {
    if (static_cast<int>(observers_.size()) >= MAX_OBSERVER_COUNT) {
        MIREL_LOG("[EventHandler]Max observer count exceeded!!");
        return;
    }
    observers_.push_back(observer);
}

void CMirelEventHandler::UnSubscribe(CMirelUserEventObserver* observer) {
    if (observer == nullptr) {
        MIREL_LOG("[EvnetHandler]observer is MI_NULL");
        return;
    }
    if (observers_.empty()) {
        MIREL_LOG("[EventHandler]Observer List is empty");
        return;
    }
    auto it = std::find(observers_.begin(), observers_.end(), observer);
    if (it == observers_.end()) {
        MIREL_LOG("[EventHandler]Observer unscribe failed!");
        return;
    }
    observers_.erase(it);
}

void CMirelEventHandler::HandleAppEvent(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) {
    MIREL_LOG("[EvnetHandler]Event Received! id = 0x%x", static_cast<unsigned>(id));
    // By index, re-reading the length: an observer may subscribe meanwhile.
    for (std::size_t i = 0; i < observers_.size(); ++i) {
        CMirelUserEventObserver* observer = observers_[i];
        if (observer == nullptr) {
            MIREL_LOG("[EventHandler]Observer is abnormal!");
            continue;
        }
        observer->HandleUserEvent(id, args);
    }
    if (args != nullptr) {
        args->RemoveAll(false);
        delete args;
    }
}
