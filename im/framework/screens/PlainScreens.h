/*
 * Gathers the screens' headers behind one include and defines the one screen that needs no code of
 * its own.
 */
#pragma once
// Every screen the navigation creates; the name display shows only its
// title so far.

#include "screens/AddContactView.h"
#include "screens/BlockedListAddScreen.h"
#include "screens/BlockedListScreen.h"
#include "screens/BlockedListSelectScreens.h"
#include "screens/ContactInfoView.h"
#include "screens/DeleteConvScreen.h"
#include "screens/ConversationsScreen.h"
#include "screens/BuddyScreen.h"
#include "screens/GroupScreens.h"
#include "screens/LoginScreen.h"
#include "screens/PersonalMessageScreen.h"
#include "screens/PlainScreen.h"
#include "screens/ProfileScreens.h"
#include "screens/QuickTextScreens.h"
#include "screens/RestoreChatScreen.h"
#include "screens/RestoreConvSelectScreens.h"
#include "screens/RestoreScreen.h"
#include "screens/StatusScreen.h"

// The macro also makes the class name the form's name. Controller, layout and updates come from
// PlainScreen, so a screen with actions needs a written-out class.
IM_PLAIN_SCREEN(NameDisplayScreen, "IDS_NAME_DISPLAY")
