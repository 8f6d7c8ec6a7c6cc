/*
 * Receives posted user events and sorts them by the build's event ranges into model updates,
 * screen transitions and view events. The whole dispatch runs under the notification lock, and
 * each branch settles who frees the argument list.
 */
#include "navigation/ScreenCreator.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Integer.h"
#include "app/IMManager.h"
#include "navigation/ScreenStates.h"
#include "navigation/StateTransitionHandler.h"
#include "screen/IMView.h"

using Qel::Base::Collection::IList;

bool ScreenCreator::Initialize()
{
    Construct(0x2003);
    SetName(Qel::Base::String("SCREEN_CREATOR"));
    return true;
}

result ScreenCreator::OnTerminating()
{
    // Set before the cleanup, so that code run by CleanAllModules can already see that the
    // application is ending.
    IMManager::SetAppExitingStatus(true);
    IMManager::CleanAllModules();
    return E_SUCCESS;
}

void ScreenCreator::OnUserEventReceivedN(Qel::Base::RequestId requestId, IList* args)
{
    // Only the low 16 bits name the event: 0x1A006 gives 0xA006.
    Dispatch(static_cast<EVENT_T>(requestId & 0xFFFF), args);
}

void ScreenCreator::Dispatch(EVENT_T event, IList* args)
{
    const BuildProfile& build = ImBuild();
    // Every branch falls through to the release at the end; an early return added here would leave
    // the lock held.
    IMManager::acquireNotificationLock();
    if (event == build.modelUpdateEvent) {
        // [data, screen]: the list stays with the screen's data.
        if (args != nullptr && args->GetCount() >= 2) {
            auto* holder = dynamic_cast<PendingNotification*>(args->GetAt(0));
            auto* screen = dynamic_cast<TransitionData*>(args->GetAt(1));
            // Take() empties the holder, so the RemoveAll below does not delete a notification the
            // screen has received. Without a screen it is not called, and the notification goes
            // with its holder.
            if (holder != nullptr && screen != nullptr && screen->Get() != nullptr)
                static_cast<IMView*>(screen->Get())->onModelUpdate(holder->Take());
            args->RemoveAll(true);
            delete args;
        }
    } else if (event <= build.lastNavigationEvent) {
        // The event's own data: what notifyEvent put with it, or the list
        // that came on the view path.
        void* data = args;
        if (args != nullptr && args->GetCount() == 1) {
            if (auto* own = dynamic_cast<TransitionData*>(args->GetAt(0))) {
                // Read before the wrapper is destroyed; TransitionData does not own what it points
                // to. A list of two or more elements is passed on whole instead.
                data = own->Get();
                args->RemoveAll(true);
                delete args;
            }
        }
        if (states_ != nullptr) states_->performStateTransition(event, data);
    } else if (event >= build.firstViewEvent && event <= build.lastViewEvent) {
        int code = -1;
        const Qel::Base::String* text = nullptr;
        const Qel::Base::String* subject = nullptr;
        if (args != nullptr) {
            // An argument of another type leaves its default: -1 for the code, null for the
            // strings.
            if (auto* number = dynamic_cast<const Qel::Base::Integer*>(args->GetAt(0))) code = number->ToInt();
            text = args->GetCount() > 1 ? dynamic_cast<const Qel::Base::String*>(args->GetAt(1)) : nullptr;
            subject = args->GetCount() > 2 ? dynamic_cast<const Qel::Base::String*>(args->GetAt(2)) : nullptr;
        }
        if (states_ != nullptr) {
            if (auto* screen = dynamic_cast<IMView*>(states_->getCurrentScreen()))
                screen->handleViewEvent(event, code, text, subject);
        }
        // text and subject point into this list, so it is freed only after the screen has handled
        // them.
        if (args != nullptr) {
            args->RemoveAll(true);
            delete args;
        }
    } else if (args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
    IMManager::releaseNotificationLock();
}
