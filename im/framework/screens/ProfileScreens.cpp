#include "screens/ProfileScreens.h"

#include "app/IMManager.h"
#include "navigation/ImEvents.h"

int SelfInfoController::isFromBuddyList = IM_ORIGIN_BUDDY_LIST;
int SettingsController::isBuddyList = IM_ORIGIN_BUDDY_LIST;

void ReturnToOrigin(int origin)
{
    EVENT_T event = origin == IM_ORIGIN_BUDDY_LIST      ? ImEvent::ToBuddyList
                    : origin == IM_ORIGIN_CONVERSATIONS ? ImEvent::ToConversations
                                                        : ImEvent::ToChat;
    IMManager::notifyEvent(BuildEvent(event));
}

SelfInfoController* SelfInfoController::Get()
{
    static SelfInfoController controller;
    return &controller;
}

SettingsController* SettingsController::Get()
{
    static SettingsController controller;
    return &controller;
}

result OriginScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    SetFormBackEventListener(this);
    return r;
}
