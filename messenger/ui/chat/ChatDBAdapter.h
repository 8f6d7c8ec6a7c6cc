#pragma once
// The chat screens' null-safe front to the local store: every operation
// answers a neutral value (null, empty text, -1, ...) and touches nothing
// when the database could not be opened. Beans and lists it returns are new
// and belong to the caller with their elements. Besides forwarding it makes
// the texts of system bar lines, inserts the once-a-day date separator and
// reshapes buddy lists (names joined by ",", phone numbers by ";").

#include "ArrayListBean.h"
#include "ChatInfoBeans.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/String.h"

class DbManager;

class ChatDBAdapter {
public:
    // Kinds of system bar line; other values store an empty text.
    enum BarType {
        BAR_INVITE = 0,
        BAR_INVITE_FAILED = 1,
        BAR_ENTER = 3,
        BAR_LEAVE = 4,
        BAR_UNREGISTERED = 5,
        BAR_BROADCAST_ADD = 6,
    };
    // The column UpdateMediaMessage writes.
    enum EnumMediaPath { MEDIA_PATH_MESSAGE = 0, MEDIA_PATH_FILE = 1, MEDIA_PATH_THUMBNAIL = 2 };
    static constexpr int STATUS_SENDING = 1, STATUS_FAILED = 4, STATUS_TRANSFER = 5;
    static constexpr int MSG_TYPE_BAR = 12, MSG_TYPE_DATE = 13;

    ChatDBAdapter();
    virtual ~ChatDBAdapter() = default;
    // Takes the store from the application singleton again.
    void GetChatDBInstance();

    ChatRoomInfoBean* GetChatRoomInfoN(int chatNo);
    ChatMessageInfoBean* GetChatMessageInfoN(int msgNo);
    // Every message of the chat in message-number order.
    ArrayListBean* LoadAllMessage(int chatNo);
    // At most count messages of the chat numbered below beforeMsgNo (every
    // one for -1), the newest of them, in message-number order; null when
    // the load fails.
    ArrayListBean* LoadMessagesBefore(int chatNo, int beforeMsgNo, int count);
    // Every message of the chat from the number on; null when the load fails.
    ArrayListBean* LoadMessagesFrom(int chatNo, int fromMsgNo);
    Qel::Base::String GetNameFromBuddyId(const Qel::Base::String& buddyNos);
    Qel::Base::String GetBuddyNameList(const Qel::Base::String& buddyNos);
    // The names of the chat's blocked participants joined by ",".
    Qel::Base::String GetBlockBuddyName(int chatNo);
    // One BuddyInfoBean per readable entry of the ","-separated numbers.
    Qel::Base::Collection::ArrayList* LoadDataBuddyInfoN(const Qel::Base::String& buddyNos);
    // The phone numbers of the listed buddies joined by ";".
    Qel::Base::String GetOriginNumList(const Qel::Base::String& buddyNos);
    bool IsMyBuddy(int buddyNo);
    bool CheckAvailableForInvite(int chatNo);
    int GetNonBlockedBuddyListCount(const Qel::Base::String& buddyNos);
    ArrayListBean* GetNonBlockedBuddyListN(const Qel::Base::String& buddyNos);
    int GetAllUnreadCount();
    int GetChatNo(int buddyNo);
    int SaveMediaMessage(int chatNo, int mediaType, const Qel::Base::String& path);
    // Writes the column, then the message re-read; null on a failure.
    ChatMessageInfoBean* UpdateMediaMessage(int msgNo, const Qel::Base::String& value, EnumMediaPath which);
    void UpdateThumbnail(int msgNo, const Qel::Base::String& thumbPath);
    bool UpdateMessageStatus(int msgNo, int status);
    // Failed, unless the message is sent or read already.
    bool FailUnfinishedMessage(int msgNo);
    // The id the message goes to the server with; 0 when unknown.
    long long GetMsgID(int msgNo);
    // The message goes with the id of the copy it sends again.
    void KeepMsgID(int msgNo, long long msgId);
    // Marks the messages of the list that are still sending or in transfer
    // as failed, in the beans and in the store.
    void UpdateStatusToFailed(Qel::Base::Collection::ArrayList* messages);
    // The same for every stored message of the chat, loaded or not.
    void FailUnfinishedMessages(int chatNo);
    // The room is being opened: of its lines (unread ones read, texts still
    // sending or in transfer failed) the newest `newestLines` of each kind
    // are settled now and the rest after the room is drawn.
    void SettleOpenedRoom(int chatNo, int newestLines);
    // A page of lines older than `before` is about to be loaded: what its
    // opening has not settled there yet is settled now.
    void SettleOlderLines(int chatNo, int before, int lines);
    result DeleteChatMessage(int msgNo);
    // The chat's last message as sent by the user (not counted as unread).
    void UpdateLastMessage(int chatNo, const Qel::Base::String& text, const Qel::Base::DateTime& time);
    // The message becomes the summary of its chat.
    void UpdateLastMessage(int msgNo, bool flag);
    // The text typed and not sent, kept for the next visit; a draft the
    // store refuses is kept for this run instead (false then).
    bool UpdateTempMessage(int chatNo, const Qel::Base::String& text);
    // The draft to show on opening: one the store refused, else the stored.
    static Qel::Base::String TempMessage(int chatNo, const Qel::Base::String& stored);
    // The room's unread count (its lines are settled by SettleOpenedRoom).
    void UnreadCountReset(int chatNo);
    void ChangeChatTitle(int chatNo, const Qel::Base::String& title);
    void AddParticipants(int chatNo, const Qel::Base::String& buddyNos);
    void LeaveChat(int chatNo);
    // The stored bar line; the names of buddyNos, or name when they have
    // none, fill its text.
    ChatMessageInfoBean* SaveBarMessage(int chatNo, const Qel::Base::String& buddyNos, const Qel::Base::String& name,
                                        BarType type, const Qel::Base::DateTime& time);
    // Today's date separator when the chat has none yet; else null.
    ChatMessageInfoBean* SaveDateBarMessage(int chatNo);

    // The text of a bar line of that type for the names.
    static Qel::Base::String BarText(BarType type, const Qel::Base::String& names);

protected:
    DbManager* __pDbManager = nullptr;
};
