#pragma once
// The screens that the navigation enters and leaves and that show only
// their title so far: contacts and conversations, and the settings family.

#include "screens/AddContactView.h"
#include "screens/BlockedListAddScreen.h"
#include "screens/ContactInfoView.h"
#include "screens/DeleteConvScreen.h"
#include "screens/ConversationsScreen.h"
#include "screens/BuddyScreen.h"
#include "screens/LoginScreen.h"
#include "screens/PersonalMessageScreen.h"
#include "screens/PlainScreen.h"
#include "screens/ProfileScreens.h"
#include "screens/QuickTextScreens.h"
#include "screens/RestoreChatScreen.h"
#include "screens/RestoreScreen.h"
#include "screens/StatusScreen.h"

IM_PLAIN_SCREEN(BlockedListUnblockScreen, "IDS_UNBLOCK")
IM_PLAIN_SCREEN(BlockedListDeleteScreen, "IDS_DELETE_BLOCKED")
IM_PLAIN_SCREEN(GroupScreen, "IDS_GROUP")
IM_PLAIN_SCREEN(DeleteRestoreConvScreen, "IDS_DELETE_SAVED_CONVERSATIONS")
IM_PLAIN_SCREEN(ProtectRestoreConvScreen, "IDS_PROTECT_SAVED_CONVERSATIONS")
IM_PLAIN_SCREEN(GroupListScreen, "IDS_GROUP_LIST")
IM_PLAIN_SCREEN(NameDisplayScreen, "IDS_NAME_DISPLAY")

// The blocked list shows the ignore-list failures itself.
class BlockedListScreen : public PlainScreen {
public:
    BlockedListScreen() : PlainScreen("BlockedListScreen", "IDS_BLOCKED_LIST") {}
    bool handleEvent(EVENT_T event) override;
    void willLossFocus() override;
};
