/*
 * Gives the blocked list its popups for failed requests and drops its model subscriptions when it
 * loses focus.
 */
#include "screens/PlainScreens.h"

#include <memory>

#include "Qel/App/Application.h"
#include "Qel/Base/Collection/IList.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"

using Qel::Base::String;

bool BlockedListScreen::handleEvent(EVENT_T event)
{
    // Mapped to its meaning first, as the comparisons below use ImEvent values, not the build's
    // own. Other events return false.
    EVENT_T meaning = ImBuild().fromBuild(event);
    if (meaning == ImEvent::IgnoreRefreshFailed) {
        InitializeAndShowPopup(0, IMManager::GetStringFromResource(String("IDS_REFRESH_IGNORE_FAILED")));
        return true;
    }
    if (meaning == ImEvent::RemoveFromIgnoreFailed) {
        InitializeAndShowPopup(0, IMManager::GetStringFromResource(String("IDS_UNBLOCK_FAILED")));
        return true;
    }
    return false;
}

void BlockedListScreen::willLossFocus()
{
    unsubscribeToModels();
    cleanModelList();
}
