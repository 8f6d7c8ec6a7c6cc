// One global per screen class holds the screen once it is made; screens
// are created on first use and kept for the run (the frame owns them).

#include "navigation/ScreenStates.h"
#include "screens/ChatScreen.h"
#include "screens/MsnLoginScreen.h"
#include "screens/PlainScreens.h"

// These globals have external linkage and start as null, which means "not made yet".
// GetOrCreateScreen fills them and ForgetRegisteredScreens sets them back to null.
IMScreen* LoginScreenObject = nullptr;
IMScreen* MsnLoginScreenObject = nullptr;
IMScreen* SelfInfoScreenObject = nullptr;
IMScreen* ContactInfoScreenObject = nullptr;
IMScreen* BuddyScreenObject = nullptr;
IMScreen* ConversationsScreenObject = nullptr;
IMScreen* DeleteConvScreenObject = nullptr;
IMScreen* AddContactViewObject = nullptr;
IMScreen* ChatScreenObject = nullptr;
IMScreen* BlockedListScreenObject = nullptr;
IMScreen* BlockedListUnblockScreenObject = nullptr;
IMScreen* BlockedListDeleteScreenObject = nullptr;
IMScreen* BlockedListAddScreenObject = nullptr;
IMScreen* SettingsScreenObject = nullptr;
IMScreen* GroupScreenObject = nullptr;
IMScreen* StatusScreenObject = nullptr;
IMScreen* RestoreScreenObject = nullptr;
IMScreen* RestoreChatScreenObject = nullptr;
IMScreen* DeleteRestoreConvScreenObject = nullptr;
IMScreen* quickTextListScreenObject = nullptr;
IMScreen* quickTextAddScreenObject = nullptr;
IMScreen* quickTextListDeleteScreenObject = nullptr;
IMScreen* PersonalMessageScreenObject = nullptr;
IMScreen* ProtectRestoreConvScreenObject = nullptr;
IMScreen* groupListScreenObject = nullptr;
IMScreen* nameDisplayScreenObject = nullptr;

namespace {

// Returns the address of the global rather than its value, so that callers can both read the
// screen and store or clear it. A new kind needs a case here and one in Create, as well as its own
// global.
IMScreen** Global(ScreenKind kind)
{
    switch (kind) {
    case ScreenKind::Login: return &LoginScreenObject;
    case ScreenKind::MsnLogin: return &MsnLoginScreenObject;
    case ScreenKind::SelfInfo: return &SelfInfoScreenObject;
    case ScreenKind::ContactInfo: return &ContactInfoScreenObject;
    case ScreenKind::Buddy: return &BuddyScreenObject;
    case ScreenKind::Conversations: return &ConversationsScreenObject;
    case ScreenKind::DeleteConv: return &DeleteConvScreenObject;
    case ScreenKind::AddContact: return &AddContactViewObject;
    case ScreenKind::Chat: return &ChatScreenObject;
    case ScreenKind::BlockedList: return &BlockedListScreenObject;
    case ScreenKind::BlockedListUnblock: return &BlockedListUnblockScreenObject;
    case ScreenKind::BlockedListDelete: return &BlockedListDeleteScreenObject;
    case ScreenKind::BlockedListAdd: return &BlockedListAddScreenObject;
    case ScreenKind::Settings: return &SettingsScreenObject;
    case ScreenKind::Group: return &GroupScreenObject;
    case ScreenKind::Status: return &StatusScreenObject;
    case ScreenKind::Restore: return &RestoreScreenObject;
    case ScreenKind::RestoreChat: return &RestoreChatScreenObject;
    case ScreenKind::DeleteRestoreConv: return &DeleteRestoreConvScreenObject;
    case ScreenKind::QuickTextList: return &quickTextListScreenObject;
    case ScreenKind::QuickTextAdd: return &quickTextAddScreenObject;
    case ScreenKind::QuickTextListDelete: return &quickTextListDeleteScreenObject;
    case ScreenKind::PersonalMessage: return &PersonalMessageScreenObject;
    case ScreenKind::ProtectRestoreConv: return &ProtectRestoreConvScreenObject;
    case ScreenKind::GroupList: return &groupListScreenObject;
    case ScreenKind::NameDisplay: return &nameDisplayScreenObject;
    // None has no global and leads to the null return, which callers must test before
    // dereferencing. With no default label, compilers that check enum switches can warn about a
    // kind that was left out.
    case ScreenKind::None: break;
    }
    return nullptr;
}

// Makes a fresh screen on each call and records it nowhere; GetOrCreateScreen stores the result so
// that one screen per kind is made. Nothing is called beyond the constructor, and adding the
// screen to a frame is left to others.
IMScreen* Create(ScreenKind kind)
{
    switch (kind) {
    case ScreenKind::Login: return new LoginScreen();
    case ScreenKind::MsnLogin: return new MsnLoginScreen();
    case ScreenKind::SelfInfo: return new SelfInfoView();
    case ScreenKind::ContactInfo: return new ContactInfoView();
    case ScreenKind::Buddy: return new BuddyScreen();
    case ScreenKind::Conversations: return new ConversationsScreen();
    case ScreenKind::DeleteConv: return new DeleteConvScreen();
    case ScreenKind::AddContact: return new AddContactView();
    case ScreenKind::Chat: return new ChatScreen();
    case ScreenKind::BlockedList: return new BlockedListScreen();
    case ScreenKind::BlockedListUnblock: return new BlockedListUnblockScreen();
    case ScreenKind::BlockedListDelete: return new BlockedListDeleteScreen();
    case ScreenKind::BlockedListAdd: return new BlockedListAddScreen();
    case ScreenKind::Settings: return new SettingsScreen();
    case ScreenKind::Group: return new GroupScreen();
    case ScreenKind::Status: return new StatusScreen();
    case ScreenKind::Restore: return new RestoreScreen();
    case ScreenKind::RestoreChat: return new RestoreChatScreen();
    case ScreenKind::DeleteRestoreConv: return new DeleteRestoreConvScreen();
    case ScreenKind::QuickTextList: return new QuickTextListScreen();
    case ScreenKind::QuickTextAdd: return new QuickTextAddScreen();
    case ScreenKind::QuickTextListDelete: return new QuickTextListDeleteScreen();
    case ScreenKind::PersonalMessage: return new PersonalMessageScreen();
    case ScreenKind::ProtectRestoreConv: return new ProtectRestoreConvScreen();
    case ScreenKind::GroupList: return new GroupListScreen();
    case ScreenKind::NameDisplay: return new NameDisplayScreen();
    case ScreenKind::None: break;
    }
    // Reached for None, or for a value outside the enumeration.
    return nullptr;
}

}  // namespace

// Looks without creating: null means either that the kind has no global or that its screen has not
// been made yet. Use it where asking must not bring a screen into being.
StateTransitionHandler* GetRegisteredScreen(ScreenKind kind)
{
    IMScreen** global = Global(kind);
    return global ? *global : nullptr;
}

// The first request for Chat finds ChatScreenObject null, creates a ChatScreen and stores it; the
// second returns that same pointer. The caller gets a shared screen and must not delete it.
StateTransitionHandler* GetOrCreateScreen(ScreenKind kind)
{
    IMScreen** global = Global(kind);
    // Keeps None from being dereferenced below; the caller gets null and nothing is created.
    if (global == nullptr) return nullptr;
    if (*global == nullptr) *global = Create(kind);
    return *global;
}

// Clears the registry, after which a request through GetOrCreateScreen builds a new screen.
// Pointers obtained earlier are not updated, so callers must not go on using a screen that was
// deleted here.
void ForgetRegisteredScreens()
{
    // The loop relies on Login and NameDisplay being the lowest and highest kinds. A kind added
    // outside that span would keep its old pointer, so extend the bounds along with the
    // enumeration.
    for (int k = static_cast<int>(ScreenKind::Login); k <= static_cast<int>(ScreenKind::NameDisplay); ++k) {
        IMScreen** global = Global(static_cast<ScreenKind>(k));
        // Skips values without a global as well as screens that were never made, so calling this
        // twice in a row is harmless.
        if (global == nullptr || *global == nullptr) continue;
        // A screen the frame never took is ours to delete.
        if ((*global)->GetParent() == nullptr) delete *global;
        *global = nullptr;
    }
}
