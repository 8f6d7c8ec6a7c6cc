#pragma once
// The one façade through which the messenger reads and writes its local
// database. Every operation holds one recursive lock, and an owner
// transaction holds it from its begin to its end, so calls of the main
// thread and of the inbox worker never interleave.

#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "ArrayListBean.h"
#include "DbAdapter.h"
#include "DbRowBeans.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/String.h"

// Owner ids of the façade's transactions.
enum DbTransactionOwner {
    TRANSACTION_OWNER_RANKING = 1000,
    TRANSACTION_OWNER_RELATION_COUNT = 1010,
    TRANSACTION_OWNER_PUT_BUDDIES = 1020,
    TRANSACTION_OWNER_INBOX = 1030,
    TRANSACTION_OWNER_NICKNAMES = 1040,
    TRANSACTION_OWNER_END_CHAT = 1050,   // deleting a room with its messages
    TRANSACTION_OWNER_MESSAGE = 1060,    // storing one sent or received message
    TRANSACTION_OWNER_OPENED_ROOM = 1070,   // one slice of an opened room's lines settled
    TRANSACTION_OWNER_DELIVERY = 1080,      // one delivered batch of messages stored
};

class BuddyServerInfoBean;
class BuddyInfoBean;
class ChatMessageInfoBean;
class ChatRoomInfoBean;
namespace Qel { namespace Base { namespace Collection { class ArrayList; } } }

class DbManager {
public:
    DbManager();
    virtual ~DbManager();
    DbManager(const DbManager&) = delete;
    DbManager& operator=(const DbManager&) = delete;

    result Construct();
    bool CreateDefaultGroup();
    int GetDefaultGroupNO();

    // Opens a transaction for owner unless one is open; only the owner ends
    // it. A failed commit is rolled back and reported; other owners get
    // success and change nothing.
    void BeginTransaction(int owner);
    result CommitTransaction(int owner);
    result RollbackTransaction(int owner);
    int GetTransactionOwner();

    Qel::Io::DbEnumerator* ExecuteSqlWithQuery(const Qel::Base::String& sql);
    Qel::Io::DbEnumerator* ExecuteSqlWithQuery(const Qel::Base::String& sql, const Qel::Base::DateTime& value);
    result ExecuteSqlNoQuery(const Qel::Base::String& sql, const Qel::Base::DateTime& value);
    bool ExecuteSqlExist(const Qel::Base::String& sql);
    int ExecuteSqlCount(const Qel::Base::String& sql);
    int ExecuteSqlCount(const Qel::Base::String& sql, const Qel::Base::DateTime& value);
    int ExecuteSqlCount(const Qel::Base::String& sql, int value);
    int GetLastSequence(const Qel::Base::String& table);
    result DeleteAllData(const Qel::Base::String& table);
    result ClearAllChatHistory();
    bool CheckArrayType(ArrayListBean* list, int kind);

    // --- buddies ---
    // False when the store refused the row (its reason the last result).
    bool InsertBuddyInfo(BuddyServerInfoBean* profile);
    int InsertBuddyInfoForNonBuddy(const Qel::Base::String& buddyID, const Qel::Base::String& name);
    result UpdateBuddyInfo(const Qel::Base::String& buddyID, BuddyServerInfoBean* profile);
    // Server profiles in one transaction; a list of at least
    // PUT_BUDDIES_READ_ALL_FROM reads the stored buddies at once.
    result PutBuddies(ArrayListBean* list);
    static constexpr int PUT_BUDDIES_READ_ALL_FROM = 64;
    bool UpdateBuddyName(const Qel::Base::String& buddyID, const Qel::Base::String& name);
    // Sets only the picture reference of the buddy's row (its friend status
    // stays); false when the statement fails.
    bool SetBuddyProfilePath(const Qel::Base::String& buddyID, const Qel::Base::String& path);
    result SetFavorite(int buddyNO, bool favorite);
    bool SetBuddyUpdateToNormal(int buddyNO);
    bool DeleteBuddy(int buddyNO);
    Qel::Base::String MakeBuddyNOList(const Qel::Base::String& buddyIDs);
    result GetBuddyInfo(int buddyNO, BuddyInfoBean* bean);
    bool GetBuddyStatus(int buddyNO, Qel::Base::String& statusMsg, char& friendStatus);
    bool IsMyBuddy(int buddyNO);
    bool IsMyBuddy(const Qel::Base::String& buddyID);
    Qel::Base::String GetBuddyID(int buddyNO);
    int GetBuddyNO(const Qel::Base::String& buddyID);
    // Lists of buddy numbers are accepted only when every piece is a decimal
    // integer; anything else gives "".
    Qel::Base::String GetBuddyIDList(const Qel::Base::String& buddyNOs);
    Qel::Base::String GetPhoneNumberList(const Qel::Base::String& buddyNOs);
    Qel::Base::String GetBuddyNameList(const Qel::Base::String& buddyNOs);
    int GetBuddyCount();
    int GetFavoriteCount();
    int GetNewBuddyCount();
    Qel::Base::Collection::ArrayList* GetDeletedBuddyList();
    // Reads buddy-list rows into list (kind 1); deletes rows.
    bool RetrieveBuddyList(Qel::Io::DbEnumerator* rows, ArrayListBean* list, bool birthday);

    // --- buddy groups ---
    int GetGroupCount();
    Qel::Base::String GetGroupName(int groupNO);
    bool AddGroup(const Qel::Base::String& name);
    bool RenameGroup(int groupNO, const Qel::Base::String& name);
    // The not-assigned group is never deleted.
    bool DeleteGroup(int groupNO);
    bool DeleteGroups(Qel::Base::Collection::ArrayList* groupNOs);
    bool SetGroupForBuddy(int buddyNO, Qel::Base::Collection::ArrayList* groupNOs);
    // An existing membership is not added twice.
    bool AddBuddyToGroup(int groupNO, Qel::Base::Collection::ArrayList* buddyNOs);
    bool RemoveBuddyFromGroup(int groupNO, Qel::Base::Collection::ArrayList* buddyNOs);
    bool DeleteGroupRelation(int buddyNO);
    bool LoadGroup(ArrayListBean* out, bool withNotAssigned);
    bool RetrieveGroup(Qel::Io::DbEnumerator* rows, ArrayListBean* out);
    bool LoadGroupByBuddy(int buddyNO, ArrayListBean* out);
    bool LoadBuddyByGroup(int groupNO, ArrayListBean* out);
    Qel::Base::String GetBuddyNOList(int groupNO);
    ArrayListBean* LoadGroupListEx(const Qel::Base::String& sql);
    bool RetrieveGroupList(Qel::Io::DbEnumerator* rows, ArrayListBean* out);

    // --- sectioned buddy lists ---
    bool LoadGroupedBuddyListEx(const Qel::Base::String& sql, ArrayListBean* headers, ArrayListBean* rows,
                                bool birthday, bool groupIndex);
    bool LoadGroupedBuddyListEx(const Qel::Base::String& sql, const Qel::Base::String& parameter,
                                const Qel::Base::String& headerSql, ArrayListBean* headers, ArrayListBean* rows,
                                bool birthday, bool groupIndex);
    ArrayListBean* LoadBuddyListEx(const Qel::Base::String& sql, const Qel::Base::String& parameter, bool birthday);
    ArrayListBean* LoadGroupIndexListEx(const Qel::Base::String& sql);
    bool RetrieveGroupIndexList(Qel::Io::DbEnumerator* rows, ArrayListBean* list);

    // --- chat rooms ---
    int GetChatNO(int buddyNO);
    int StartChat(int buddyNO);
    int StartGroupChat(const Qel::Base::String& participants);
    int StartBroadcastChat(const Qel::Base::String& participants);
    int JoinChat(int chatType, const Qel::Base::String& sessionID, const Qel::Base::String& senderID,
                 const Qel::Base::String& senderName, const Qel::Base::String& serverIP, int serverPort,
                 const Qel::Base::String& memberIDs, int receiverCount);
    int GetChatRoomInfoFromSession(const Qel::Base::String& sessionID, bool& needsMemberUpdate);
    int GetChatNoFromSession(const Qel::Base::String& sessionID);
    int GetChatNoFromSession(const Qel::Base::String& sessionID, const Qel::Base::String& senderID, int chatType);
    int GetChatNoFromMsgID(long long msgID);
    int GetChatRoomInfoFromSession(const Qel::Base::String& sessionID, const Qel::Base::String& senderID,
                                   int chatType, bool& needsMemberUpdate);
    int GetChatType(int chatNO);
    result GetChatSessionInfo(int chatNO, int& chatType, Qel::Base::String& sessionID,
                              Qel::Base::String& receiverIDs);
    result GetChatSessionInfo(int chatNO, int& chatType, Qel::Base::String& sessionID, Qel::Base::String& serverIP,
                              int& serverPort, Qel::Base::String& receiverIDs);
    result UpdateChatSession(int chatNO, const Qel::Base::String& sessionID, const Qel::Base::String& serverIP,
                             int serverPort);
    result UpdateChatSession(int chatNO, const Qel::Base::String& sessionID, const Qel::Base::String& serverIP,
                             int serverPort, const Qel::Base::String& memberIDs);
    int UpdateChatSession(long long msgID, const Qel::Base::String& sessionID, const Qel::Base::String& serverIP,
                          int serverPort, const Qel::Base::String& memberIDs);
    bool ChangeChatTitle(int chatNO, const Qel::Base::String& title);
    bool CheckDuplicateRoomTitle(const Qel::Base::String& title);
    // Deletes the room and its messages in one transaction.
    result EndChat(int chatNO);
    result LeaveChat(int chatNO);
    // The larger of the tick and the last sent message id + 1.
    long long MakeMsgID(int chatMsgNO);
    bool UpdateMsgID(int chatMsgNO);
    // A text sent again goes with the id of its first copy, so that the
    // server can drop the repeat.
    bool KeepMsgID(int chatMsgNO, long long msgID);

    // The summary of a room; 0 and the bean unchanged when there is none.
    result GetChatRoomInfo(int chatNO, ChatRoomInfoBean* bean);

    // --- room members ---
    Qel::Base::String GetParticipantsNO(int chatNO);
    int GetParticipantCount(int chatNO);
    // As above, with the room's type (-1 when unknown) from the same read.
    int GetParticipantCount(int chatNO, int& chatType);
    int GetUnblockParticipantCount(int chatNO);
    int GetInvitableCount(int chatNO);
    result AddParticipants(int chatNO, const Qel::Base::String& more);
    int AddParticipant(const Qel::Base::String& sessionID, const Qel::Base::String& buddyID,
                       const Qel::Base::String& name);
    int RemoveParticipant(const Qel::Base::String& sessionID, const Qel::Base::String& buddyID);
    bool RemoveParticipant(int chatNO, const Qel::Base::String& buddyID);
    Qel::Base::String GetNonBuddyIDListOfRoom(int chatNO);
    Qel::Base::String GetNonBuddyIDList();
    Qel::Base::String GetNoNameBuddyIDListOfRoom(int chatNO);
    Qel::Base::String GetCallableBuddyNOList(const Qel::Base::String& buddyNOs);
    Qel::Base::String MakeChatTitle(const Qel::Base::String& buddyNOs, int longest);

    // --- relationship ranking ---
    bool CountUpRelation(int chatNO, int buddyNO, bool received);
    // Empties and refills the ranking in one transaction; the ranking day
    // moves on only after the commit.
    void GenerateRankSevenDays();
    // Ages the day counters by the days passed in one transaction, then
    // rebuilds the ranking.
    result ProcessDayStart();
    result GetRelationRank(ArrayListBean* out);
    result LoadRelationship(ArrayListBean* out, int ignored);
    // The grade of a rank among n ranked buddies.
    static int GradeOf(int rank, int n);

    // --- message store (each storing sequence in one transaction) ---
    int SaveMessage(ChatMessageBean& row);
    int SaveChatMessage(int chatNO, const Qel::Base::String& message, const Qel::Base::String& translated);
    int SaveMediaMessage(int chatNO, int mediaType, const Qel::Base::String& mediaPath);
    int SaveBarMessage(int chatNO, int msgType, const Qel::Base::String& text, const Qel::Base::DateTime& time);
    int AddTextMessage(int chatType, const Qel::Base::String& sessionID, const Qel::Base::String& senderID,
                       const Qel::Base::String& unused, long long msgID, const Qel::Base::String& message,
                       long long sentTime, bool unread, const Qel::Base::String& inboxMsgtid);
    int AddMediaMessage(int chatType, const Qel::Base::String& sessionID, const Qel::Base::String& senderID,
                        const Qel::Base::String& unused, long long msgID, int mediaType,
                        const Qel::Base::String& message, const Qel::Base::String& mediaPath, long long sentTime,
                        bool unread, const Qel::Base::String& inboxMsgtid, bool pending);
    bool CheckMessageDuplicate(const Qel::Base::String& senderID, long long msgID);
    int UpdateTextMessage(const Qel::Base::String& senderID, long long msgID, const Qel::Base::String& message);
    int UpdateMediaMessage(const Qel::Base::String& senderID, long long msgID, int mediaType,
                           const Qel::Base::String& message, const Qel::Base::String& mediaPath);
    bool ExistDateSeperator(int chatNO, const Qel::Base::DateTime& day);
    bool UpdateLastMessage(int chatNO, const Qel::Base::String& text, const Qel::Base::DateTime& time,
                           bool addUnread, int lastBuddyNO);
    bool UpdateLastMessage(int chatMsgNO, bool addUnread);

    // --- message states, lookups and room settings ---
    bool UpdateMediaMessage(int chatMsgNO, const Qel::Base::String& value, int which);
    bool UpdateMessageStatus(int chatMsgNO, int status);
    // Only messages the user sent (receivedFlag 'N') change; sent is not
    // written over read.
    int UpdateMessageStatus(long long msgID, int failed);
    // The message becomes failed unless it is sent or read already; false
    // when it is sent or read (or the store cannot tell).
    bool FailUnfinishedMessage(int chatMsgNO);
    // The message's status as a number (DBMgrDefine::ToInt of the stored
    // code), -1 when there is no such message.
    int GetMessageStatus(int chatMsgNO);
    bool UpdateMessageTime(long long msgID, long long serverTime);
    int ConfirmSentMessage(long long msgID, const Qel::Base::String& receiver, int& remaining);
    result ReadMessage(long long msgID);
    result UpdateTranslatedMessage(int chatMsgNO, const Qel::Base::String& translated);
    result DeleteChatMessage(int chatMsgNO);
    long long GetMsgID(int chatMsgNO);
    int GetMsgNO(long long msgID);
    bool IsMessageFailed(int chatMsgNO);
    int GetChatMessageCount(int chatNO);
    // Every message of the chat still sending or in transfer becomes
    // failed, in one statement.
    bool FailUnfinishedMessages(int chatNO);
    // The room's unread count and every unread line of it, in two statements.
    result UnreadCountReset(int chatNO);
    // Only the room's unread count (its lines are left to SettleOpenedLines).
    result ResetUnreadCount(int chatNO);
    // One slice of what opening a room does to its lines up to upToMsgNO
    // (and from fromMsgNO), the newest first, in one transaction: at most
    // `lines` unread lines read and at most `lines` lines still sending or
    // in transfer failed. False on a failure; `left` tells whether lines of
    // either kind remain up to upToMsgNO.
    bool SettleOpenedLines(int chatNO, int upToMsgNO, int lines, bool& left, int fromMsgNO = 0);
    // The room's newest message number; 0 when it has none, -1 on a failure.
    int GetLastMessageNO(int chatNO);
    // The number of the room's `lines`-th newest message; 0 when it has
    // fewer, -1 on a failure.
    int GetMessageNOFromNewest(int chatNO, int lines);
    int GetAllUnreadCount();
    bool UpdateTempMessage(int chatNO, const Qel::Base::String& text);
    bool SetTranslateInfo(int chatNO, const Qel::Base::String& langFrom, const Qel::Base::String& langTo, bool on);

    // --- chat list and message loading ---
    result LoadChatList(ArrayListBean* list);
    // A failed query gives its failure, never an empty room.
    result LoadAllMessage(int chatNO, ArrayListBean* list);
    result LoadPartialMessage(int chatNO, int offset, int count, ArrayListBean* list);
    // The newest count messages of the chat whose numbers are below
    // beforeMsgNO (every one below it for a count of -1), in message-number
    // order; read from the newest down the chat-number index, so a page
    // costs the same in a room of any length.
    result LoadMessagesBefore(int chatNO, int beforeMsgNO, int count, ArrayListBean* list);
    // Every message of the chat numbered fromMsgNO or above, in order.
    result LoadMessagesFrom(int chatNO, int fromMsgNO, ArrayListBean* list);
    result GetChatMessageInfo(int chatMsgNO, ChatMessageInfoBean* record);

    // --- blocking and hiding ---
    bool HideBuddy(int buddyNO, bool hide);
    bool HideBuddy(const Qel::Base::String& buddyID, bool hide);
    result BlockBuddy(int buddyNO, bool deleteChat);
    result UnblockBuddy(int buddyNO);
    result SetBlockInfo(const Qel::Base::String& buddyID, bool block, bool deleteChat);
    Qel::Base::Collection::ArrayList* GetBlockBuddyName(int chatNO);
    result GetNonBlockedBuddyList(const Qel::Base::String& buddyNOs, ArrayListBean* list);
    result GetBlockedBuddyList(const Qel::Base::String& buddyNOs, ArrayListBean* list);
    result GetBlockedBuddy(ArrayListBean* list);
    result GetHideBuddy(ArrayListBean* list);

protected:
    result LoadMessages(int chatNO, const Qel::Base::String& sql, int offset, int count, bool partial,
                        ArrayListBean* list);
    // The rows of a message query bound with the parameters, appended to
    // the list as beans of the chat.
    result ReadMessages(const Qel::Base::String& sql, std::initializer_list<int> parameters, int chatNO,
                        ArrayListBean* list);
    // chatType is the room's, read when the row counts towards a buddy's
    // relation (a text or media row); -1 when it is not needed.
    int SaveMessageSteps(ChatMessageBean& row, int chatType);
    // The room's summary from a message as stored (bar and date rows change
    // nothing).
    bool SummarizeLastMessage(const ChatMessageBean& row, bool addUnread);
    int AddReceived(int chatType, const Qel::Base::String& sessionID, const Qel::Base::String& senderID,
                    ChatMessageBean& row, long long sentTime, bool unread);
    // Runs steps in one message transaction (or the one open); -1 rolls back.
    int InMessageTransaction(const std::function<int()>& steps);
    int RoomOfSession(const Qel::Base::String& sessionID);
    bool StoreParticipants(int chatNO, const Qel::Base::String& participants);
    // The room's member numbers and its type (-1 when no room is read).
    Qel::Base::String ParticipantsOf(int chatNO, int& chatType);
    Qel::Base::String IDsOfMembers(const Qel::Base::String& numbers, const char* condition, bool onlyNameless);
    int InsertSession(ChatSessionBean& row);
    int RoomBySession(const Qel::Base::String& sessionID, bool* needsMemberUpdate);
    bool IsMyBuddyBy(const char* sql, const Qel::Base::String* id, int no);
    Qel::Base::String JoinColumn(const char* select, const Qel::Base::String& buddyNOs, int column, bool names);
    int CountFrom(Qel::Io::DbEnumerator* rows);
    void PutIntoNotAssignedWhenOrphan(int buddyNO);
    // The first buddy of the id: number (0 when none), status text and
    // friend status, in one read; false when the read fails.
    bool FindBuddy(const Qel::Base::String& buddyID, int& buddyNO, Qel::Base::String& statusMsg, char& friendStatus);
    // A buddy as a server profile finds it (number 0: none yet).
    struct StoredBuddy {
        int buddyNO = 0;
        Qel::Base::String statusMsg;
        char friendStatus = 0;
        // The stored status is exactly that one character (written by the
        // store or read as such): a profile of the same status leaves it.
        bool friendStatusExact = false;
    };
    // The profile written over the stored buddy (a new one inserted), and
    // the stored buddy made what it now is.
    result WriteBuddyInfo(BuddyServerInfoBean* profile, StoredBuddy& stored);
    // The text of a buddy update making the given assignments (bits in the
    // order of the columns written), made once for each set.
    const Qel::Base::String& BuddyUpdateSql(unsigned assignments);
    // Every stored buddy by id (the first of an id), read in one statement;
    // false when the read fails.
    bool ReadStoredBuddies(std::unordered_map<std::u16string, StoredBuddy>& out);
    bool ReadBuddyRows(const Qel::Base::String& sql, const Qel::Base::String& parameter, bool birthday,
                       ArrayListBean& out);

    // The room summaries written while an owner transaction is open: each
    // room's last line is written once, when the transaction commits (or a
    // read of the summaries comes first), however many messages it stores.
    struct PendingSummary {
        Qel::Base::String text;
        Qel::Base::DateTime time;
        int lastBuddyNO = 0;
        int unreadAdded = 0;
    };
    bool FlushSummaries();

    DbAdapter* __pDbAdapter = nullptr;
    int __transactionOwner = 0;
    std::map<int, PendingSummary> __pendingSummaries;   // by chat number
    long long __lastSentMsgID = -1;   // largest id sent from this phone; -1 until read
    int __batchGroupNO = 0;           // the not-assigned group while PutBuddies runs, read once
    bool __batchRelations = false;    // PutBuddies puts its new buddies into the group at its end
    // The members of the room GetParticipantCount read last while a
    // transaction is open: a batch of messages into one room reads them
    // once. Forgotten when the transaction ends and when members change.
    struct RoomMembers {
        int chatNO = 0, count = -1, chatType = -1;
    };
    RoomMembers __roomMembers;
    void ForgetRoomMembers() { __roomMembers = RoomMembers(); }
    std::unordered_map<unsigned, Qel::Base::String> __buddyUpdateSql;   // by set of assignments
    std::recursive_mutex __lock;
};
