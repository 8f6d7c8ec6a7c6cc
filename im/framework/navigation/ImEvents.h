#pragma once
// Framework events by their Yahoo values; BuildEvent() gives the running
// build's value of each (navigation events walk the state table, view
// events reach the current screen, the model update carries a model
// notification to a screen on the UI thread).

#include "build/BuildProfile.h"

namespace ImEvent {
enum : EVENT_T {
    Start = 0xA000,
    SignedIn = 0xA001,
    ToConversations = 0xA002,
    ToDeleteConversations = 0xA003,
    ToAddContact = 0xA004,
    ToBuddyList = 0xA005,
    ToChat = 0xA006,
    ToContactInfo = 0xA008,
    ToOwnProfile = 0xA009,
    ToSettings = 0xA00A,
    ToBlockedList = 0xA00B,
    ToGroup = 0xA00D,
    ToStatus = 0xA00E,
    ToSavedConversations = 0xA00F,
    ToSavedConversation = 0xA010,
    ToDeleteSavedConversations = 0xA011,
    ToPersonalMessage = 0xA012,
    ToProtectSavedConversations = 0xA013,
    ToUnblock = 0xA014,
    ToDeleteBlocked = 0xA015,
    ToAddBlocked = 0xA016,
    ToQuickTexts = 0xA017,
    ToAddQuickText = 0xA018,
    ToDeleteQuickTexts = 0xA019,
    PushChat = 0xA01A,
    ToGroupList = 0xA01B,
    ToNameDisplay = 0xA01C,
    NonBuddyChat = 0xA01D,
    BackToLogin = 0xA01E,
    ConnectionLost = 0xA01F,
    Cancelled = 0xA020,
    ServerSignedOut = 0xA021,
    SignInFailed = 0xA022,
    OwnPresenceChanged = 0xA023,
    BuddyRequest = 0xA024,
    AddToIgnoreFailed = 0xA025,
    OwnPresenceFailed = 0xA026,
    IgnoreRefreshFailed = 0xA027,
    PresenceFetchFailed = 0xA028,
    DeleteContactFailed = 0xA029,
    DenyFailed = 0xA02A,
    ListRefreshFailed = 0xA02B,
    RemoveFromIgnoreFailed = 0xA02C,
    ServiceError = 0xA02D,
    AddToGroupFailed = 0xA02E,
    SignedInNoPush = 0xA02F,
    SignedInFirst = 0xA030,
    SignedOut = 0xA031,
    ModelUpdate = 0xA032,
    Sentinel = 0xA033,
};
}  // namespace ImEvent

namespace ImState {
enum : STATE_T { StartState = 0x5003, LoginState = 0x5004, ChatState = 0x5009 };
}
