#pragma once
// What tells the three IM clients apart: navigation numbering and table,
// store files, resource ids and whether the build has push. The framework
// reads the running build's profile through ImBuild(); each deliverable's
// entry selects its own profile before the application starts.

#include <cstdint>

class RequestController;
struct EmoticonRow;

typedef std::uint16_t EVENT_T;
typedef std::uint16_t STATE_T;

// One row of the navigation table: in `state`, `event` leads to `next`,
// whose screen has the id `screen`.
struct StateRow {
    std::uint16_t state;
    std::uint16_t event;
    std::uint16_t next;
    std::uint16_t screen;
};

// The screen classes the navigation can create.
enum class ScreenKind {
    None,
    Login,
    MsnLogin,
    SelfInfo,
    ContactInfo,
    Buddy,
    Conversations,
    DeleteConv,
    AddContact,
    Chat,
    BlockedList,
    BlockedListUnblock,
    BlockedListDelete,
    BlockedListAdd,
    Settings,
    Group,
    Status,
    Restore,
    RestoreChat,
    DeleteRestoreConv,
    QuickTextList,
    QuickTextAdd,
    QuickTextListDelete,
    PersonalMessage,
    ProtectRestoreConv,
    GroupList,
    NameDisplay,
};

struct ScreenEntry {
    int id;
    ScreenKind kind;
};

struct StoreFiles {
    const char* contacts;
    const char* icons;
    const char* groups;
    const char* messages;
    const char* properties;
    const char* quickTexts;
    const char* savedMessages;
    const char* session;   // empty when the build has no session store
};

struct BuildProfile {
    const char* name;
    const StateRow* stateTable;
    int stateTableRows;   // sentinel included
    STATE_T endState;
    const ScreenEntry* screens;
    int screenCount;
    int loginScreenId;
    int chatScreenId;
    // Event numbering: the framework names events by their Yahoo values;
    // these map them to the build's own values and back (0: no such event).
    EVENT_T (*toBuild)(EVENT_T yahooValue);
    EVENT_T (*fromBuild)(EVENT_T buildValue);
    bool (*isStateTransitionEvent)(EVENT_T buildValue);
    EVENT_T lastNavigationEvent;
    EVENT_T firstViewEvent;
    EVENT_T lastViewEvent;
    EVENT_T modelUpdateEvent;
    bool holdScreensWhilePush;   // a push start prepares screens without showing them
    bool hasPush;
    bool hasTokenOperations;     // ModelResponseDelegate::SetTokenInDB / GetTokenFrmDB
    StoreFiles stores;
    int propertiesColumns;       // 14, 13 or 11
    const char* newMessageSound;
    const char* titleId;
    const char* titleIcon;       // the header's title picture
    const char* accountIdLabelId;
    const char* legalNoticesUrlId;
    const char* mailDomain;      // the service's default mail domain
    bool blockedPresenceIcons;
    bool ownIconUnderFullAddress;   // the own picture is stored under name@domain
    // The third presence the contact lists query after available (0) and
    // busy (2): 999 (idle), or 9 (away) in the MSN build, which also counts
    // 9 as online.
    int listedAwayPresence;
    bool groupListsHideDeleted;      // per-group lists leave out contacts marked deleted
    // The presence-subscription question offers blocking and, once allowed,
    // adding the requester (popup 9); without them it asks yes or no only.
    bool subscriptionFollowUps;
    // Leaving with push enabled asks the binding to disconnect (instead of
    // doing nothing before its uninit).
    bool disconnectOnExitWithPush;
    // A push sender's address is cut at its '@' unless its domain is one of
    // the alternative mail domains; the MSN build keeps it whole.
    bool shortenPushSender;
    // A failed block names the address as invalid before saying it failed.
    bool blockFailedNamesAddress;
    // Blocking from the lists: the buddy list's menu offers block or
    // unblock, the conversations' menu block or unblock for buddies and
    // nothing more for strangers. A blocked buddy shows the default picture,
    // the blocked presence icon and no custom message, presence icons leave
    // the device type aside, and the own entry shows a status text while it
    // has no custom message.
    bool blockFromLists;
    // Buddy-list refreshes happen at once, also while a row is held.
    bool refreshWhileHeld;
    // The conversations list is rebuilt once the block list was refreshed.
    bool conversationsFollowBlockList;
    int chatTextLimit;          // characters the message edit area takes
    // A message to an offline contact of the contact list is refused.
    bool refuseSendToOffline;
    // The own presence can be away (9): the status lists have four rows.
    bool awayStatusRow;
    // The buddy list's own entry shows the own presence's custom message
    // as it is (instead of copying the saved message into it).
    bool ownEntryShowsLiveStatus;
    // The personal message is saved and sent also while invisible.
    bool personalMessageWhileInvisible;
    // The build's section of the emoticon tables (none: null and 0).
    const EmoticonRow* emoticonRows;
    int emoticonRowCount;
};

extern const BuildProfile kYahooBuild;
extern const BuildProfile kGtalkBuild;
extern const BuildProfile kMsnBuild;

typedef RequestController* (*RequestControllerFactory)();

// The running build and its binding's factory (none until a binding exists).
const BuildProfile& ImBuild();
void SelectImBuild(const BuildProfile& profile, RequestControllerFactory factory);
RequestControllerFactory ImBuildFactory();

// The running build's value of the event named by its Yahoo value.
inline EVENT_T BuildEvent(EVENT_T yahooValue) { return ImBuild().toBuild(yahooValue); }
