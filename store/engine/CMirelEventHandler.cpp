#include "CMirelEventHandler.h"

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

void CMirelEventHandler::HandleAppEvent(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) {
    MIREL_LOG("[EvnetHandler]Event Received! id = 0x%x", static_cast<unsigned>(id));
    for (CMirelUserEventObserver* observer : observers_) {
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
