#include "screens/PlainScreens.h"

#include <memory>

#include "Qel/App/Application.h"
#include "Qel/Base/Collection/IList.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"

using Qel::Base::String;

result LoginScreen::OnInitializing()
{
    // Started for a push message: the first screens wait for the push chat.
    if (IMManager::GetIsPushMessagePresent()) IMManager::isPushLaunch = true;
    return PlainScreen::OnInitializing();
}

bool LoginScreen::handleEvent(EVENT_T event)
{
    if (ImBuild().fromBuild(event) == ImEvent::SignedInNoPush) IMManager::notifyEvent(BuildEvent(ImEvent::SignedIn));
    return false;
}

result BuddyScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    if (IMManager::GetIsPushMessagePresent() && ImBuild().hasPush)
        IMManager::notifyEvent(BuildEvent(ImEvent::PushChat), IMManager::GetContactForPushUser());
    return r;
}

void BuddyScreen::willLossFocus()
{
    unsubscribeToModels();
    cleanModelList();
}

bool BlockedListScreen::handleEvent(EVENT_T event)
{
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
