#pragma once
// The application's user-event handler: keeps up to 16 observers and hands
// every application user event to each of them in subscription order, then
// releases the argument list (not its elements, which belong to the
// observer that takes them). Created by the application class at the start
// of OnAppInitializing and deleted at the end of OnAppTerminating; main
// thread. Observers are not owned.

#include <vector>

#include "view/CMirelUserEventObserver.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Types.h"

class CMirelEventHandler : public Qel::Base::Object {
public:
    static constexpr int MAX_OBSERVER_COUNT = 16;

    CMirelEventHandler();
    ~CMirelEventHandler() override;
    CMirelEventHandler(const CMirelEventHandler&) = delete;
    CMirelEventHandler& operator=(const CMirelEventHandler&) = delete;

    void Subscribe(CMirelUserEventObserver* observer);
    void UnSubscribe(CMirelUserEventObserver* observer);
    // Takes `args` (may be null) and deletes it after the observers ran.
    void HandleAppEvent(Qel::Base::RequestId id, Qel::Base::Collection::IList* args);

    int GetObserverCount() const { return static_cast<int>(observers_.size()); }

private:
    std::vector<CMirelUserEventObserver*> observers_;
};
