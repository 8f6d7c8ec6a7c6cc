// Chat rooms of the façade: creating, joining, finding, sessions, titles.
#include <memory>

#include "DBMgrDefine.h"
#include "DbKipStatement.h"
#include "DbManager.h"
#include "DbTables.h"
#include "InitConst.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;
using Guard = std::lock_guard<std::recursive_mutex>;
using Rows = std::unique_ptr<Qel::Io::DbEnumerator>;

namespace {

// Used as the time of a room with no activity yet: the Start methods leave 1 January 1900 in
// place, while JoinChat writes the current time over it.
DateTime Year1900() {
    DateTime t;
    t.SetValue(1900, 1, 1);
    return t;
}

// The type decides how the other side is stored: '0' carries a buddyNO and callers leave
// participants empty, while '1' and '2' carry buddyNO 0 and a participants list. The room's number
// is not known here; InsertSession returns it.
ChatSessionBean NewRoom(char chatType, int buddyNO, const String& participants) {
    return ChatSessionBean(0, chatType, String(""), buddyNO, participants, 0, String(""), Year1900(), String("en"),
                           String("en"), String(""), 'N', String(""), 0, 'N', 'N', String(""), 0);
}

}  // namespace

// Takes no lock, so the caller must hold __lock: the number is read from the table's sequence
// after the insert, and another insert in between would hand back the wrong room. -1 means the
// insert failed.
int DbManager::InsertSession(ChatSessionBean& row) {
    if (!DbTableChatSession().DBInsert(row)) return -1;
    return GetLastSequence(String("CHAT_SESSION"));
}

// Finds the one-to-one room of a buddy, or gives -1 both for a failed query and for no usable
// room; callers that must tell these apart look at the last result.
int DbManager::GetChatNO(int buddyNO) {
    Guard guard(__lock);
    DbDataSet set;
    int chatNO = -1;
    char chatType = 0;
    set.Add(chatNO, DbTableChatSession::KEY_CHAT_NO);
    set.Add(chatType, DbTableChatSession::KEY_CHAT_TYPE);
    set.AddKey(buddyNO, DbTableChatSession::KEY_BUDDY_NO);
    if (!DbTableChatSession().GetSingleDataSet(set, String(""))) return -1;
    if (chatNO <= 0) return -1;
    // Group and broadcast rooms are stored with buddyNO 0, so a lookup with 0 can land on one of
    // them. The type check keeps such a room from being taken for a one-to-one room.
    if (chatType != '0') {
        QMRSystemUtil::WriteLog("Invalid chat type: chat type=%c", chatType ? chatType : '?');
        return -1;
    }
    return chatNO;
}

// The lock spans both the lookup and the insert, so two threads cannot each open a room for the
// same buddy. GetChatNO locks again, which works because the mutex is recursive.
int DbManager::StartChat(int buddyNO) {
    Guard guard(__lock);
    int chatNO = GetChatNO(buddyNO);
    if (chatNO > 0) return chatNO;
    ChatSessionBean row = NewRoom('0', buddyNO, String(""));
    return InsertSession(row);
}

int DbManager::StartGroupChat(const String& participants) {
    Guard guard(__lock);
    ChatSessionBean row = NewRoom('1', 0, participants);
    return InsertSession(row);
}

// The title is the localized text followed by a running number. With a count of 4 the room is
// titled with 5; with 9998 it gets 9999 and the count becomes 9999; from then on each title ends
// in "9999+" and the count stays put.
int DbManager::StartBroadcastChat(const String& participants) {
    Guard guard(__lock);
    String title = QMRSystemUtil::GetStringTableStr(String("IDS_CAHTLIST_MORE_BTN_BROAD_CHAT"));
    if (InitConst::BROADCAST_ROOM_COUNT > 9998) {
        title.Append("9999+");
    } else {
        title.Append(InitConst::BROADCAST_ROOM_COUNT + 1);
    }
    ChatSessionBean row = NewRoom('2', 0, participants);
    row.title = title;
    int chatNO = InsertSession(row);
    // Counted only after a successful insert, so a failed one does not use up a number.
    if (chatNO > 0 && InitConst::BROADCAST_ROOM_COUNT <= 9998) ++InitConst::BROADCAST_ROOM_COUNT;
    return chatNO;
}

// Gives the room for an incoming session, reusing the sender's one-to-one room where there is one.
// A received broadcast (type 2) also lands in that room, so type 2 never creates a '2' row here;
// type 1 always inserts a new group room. Returns the room number or -1.
int DbManager::JoinChat(int chatType, const String& sessionID, const String& senderID, const String& senderName,
                        const String& serverIP, int serverPort, const String& memberIDs, int receiverCount) {
    Guard guard(__lock);
    int buddyNO = 0;
    String participants;
    if (chatType == 0 || chatType == 2) {
        buddyNO = GetBuddyNO(senderID);
        if (buddyNO < 0) {
            QMRSystemUtil::WriteLog("Fail to get buddy NO: buddy ID (%ls), msg=%s", senderID.GetPointer(),
                                    GetErrorMessage(GetLastResult()));
            return -1;
        }
        // GetBuddyNO tells an error (negative) from an unknown sender (0). An unknown sender gets
        // a buddy row first, because the room is tied to a buddyNO.
        if (buddyNO == 0) buddyNO = InsertBuddyInfoForNonBuddy(senderID, senderName);
        if (buddyNO < 0) return -1;
        int chatNO = GetChatNO(buddyNO);
        if (chatNO > 0) {
            // A broadcast leaves the existing room's session and server untouched, so the session
            // of a running one-to-one chat is not overwritten.
            if (chatType == 2) return chatNO;
            // An empty member list must take the shorter overload: the longer one would replace
            // the stored participants and clear the update flag.
            result r = memberIDs.IsEmpty() ? UpdateChatSession(chatNO, sessionID, serverIP, serverPort)
                                           : UpdateChatSession(chatNO, sessionID, serverIP, serverPort, memberIDs);
            if (r != E_SUCCESS) {
                QMRSystemUtil::WriteLog("Fail to update chat session : chat No.(%d)", chatNO);
                SetLastResult(r);
                return -1;
            }
            return chatNO;
        }
        QMRSystemUtil::WriteLog("Fail to get chat No. : buddy No.(%d), msg=%s", buddyNO,
                                GetErrorMessage(GetLastResult()));
    } else if (chatType == 1) {
        participants = MakeBuddyNOList(memberIDs);
    } else {
        QMRSystemUtil::WriteLog("Invalid chat type = %d", chatType);
        SetLastResult(DB_GENERIC_FAILURE);
        return -1;
    }
    // Types 0 and 2 both become '0' with the sender's buddyNO, so the next GetChatNO for that
    // sender finds this room.
    ChatSessionBean row = NewRoom(chatType == 1 ? '1' : '0', chatType == 1 ? 0 : buddyNO, participants);
    row.lastTime = QMRSystemUtil::GetCurrentTime();
    if (chatType == 2) {
        // A fixed marker instead of a real session; server address and port keep the defaults from
        // NewRoom.
        row.sessionID = String("BROADCAST");
    } else {
        row.sessionID = sessionID;
        row.serverIP = serverIP;
        row.serverPort = serverPort;
    }
    // 'Y' marks a group room whose member list still has to be brought up to date. RoomBySession
    // reports it, and the UpdateChatSession overload with memberIDs sets it back to 'N'.
    row.needUpdateParticipantsFlag = (chatType == 1 && receiverCount > 0) ? 'Y' : 'N';
    return InsertSession(row);
}

// Shared lookup behind the session getters, which hold the lock for it. The flag pointer may be
// null when the caller wants only the number; on a failed query the flag is not written.
int DbManager::RoomBySession(const String& sessionID, bool* needsMemberUpdate) {
    DbDataSet set;
    int chatNO = 0;
    char flag = 0;
    set.Add(chatNO, DbTableChatSession::KEY_CHAT_NO);
    set.Add(flag, DbTableChatSession::KEY_NEED_UPDATE_PARTICIPANTS_FLAG);
    set.AddKey(sessionID, DbTableChatSession::KEY_SESSION_ID);
    if (!DbTableChatSession().GetSingleDataSet(set, String(""))) return -1;
    if (needsMemberUpdate) *needsMemberUpdate = chatNO > 0 && flag == 'Y';
    return chatNO;
}

int DbManager::GetChatRoomInfoFromSession(const String& sessionID, bool& needsMemberUpdate) {
    Guard guard(__lock);
    return RoomBySession(sessionID, &needsMemberUpdate);
}

int DbManager::GetChatNoFromSession(const String& sessionID) {
    Guard guard(__lock);
    return RoomBySession(sessionID, nullptr);
}

// One-to-one rooms and received broadcasts are found through the sender, not the session, since
// the room outlives a session and a broadcast stores only a marker. Other types go by sessionID.
int DbManager::GetChatRoomInfoFromSession(const String& sessionID, const String& senderID, int chatType,
                                          bool& needsMemberUpdate) {
    Guard guard(__lock);
    if (chatType == 0 || chatType == 2) {
        // Cleared first because the check below reads the last result to tell a failed lookup from
        // a missing room, and a stale error would look like a failure.
        SetLastResult(E_SUCCESS);
        int chatNO = GetChatNO(GetBuddyNO(senderID));
        if (GetLastResult() != E_SUCCESS) {
            // Kept before logging and set again afterwards, so the caller sees the error of the
            // lookup itself.
            result r = GetLastResult();
            QMRSystemUtil::WriteLog("Fail to get chat No. or buddy No.: buddyID = %ls", senderID.GetPointer());
            SetLastResult(r);
            return -1;
        }
        needsMemberUpdate = false;
        return chatNO;
    }
    return RoomBySession(sessionID, &needsMemberUpdate);
}

int DbManager::GetChatNoFromSession(const String& sessionID, const String& senderID, int chatType) {
    Guard guard(__lock);
    bool unused = false;
    return GetChatRoomInfoFromSession(sessionID, senderID, chatType, unused);
}

int DbManager::GetChatNoFromMsgID(long long msgID) {
    Guard guard(__lock);
    DbDataSet set;
    int chatNO = 0;
    set.Add(chatNO, DbTableChatMessage::KEY_CHAT_NO);
    set.AddKey(msgID, DbTableChatMessage::KEY_MSG_ID);
    if (!DbTableChatMessage().GetSingleDataSet(set, String(""))) return -1;
    return chatNO;
}

int DbManager::GetChatType(int chatNO) {
    Guard guard(__lock);
    DbDataSet set;
    char chatType = 0;
    set.Add(chatType, DbTableChatSession::KEY_CHAT_TYPE);
    set.AddKey(chatNO, DbTableChatSession::KEY_CHAT_NO);
    if (!DbTableChatSession().GetSingleDataSet(set, String(""))) return -1;
    return DBMgrDefine::ToInt(chatType, DBMgrDefine::CHAT_TYPE);
}

// Short form for callers that do not need the server: address and port are read into locals and
// dropped.
result DbManager::GetChatSessionInfo(int chatNO, int& chatType, String& sessionID, String& receiverIDs) {
    Guard guard(__lock);
    String serverIP;
    int serverPort = 0;
    return GetChatSessionInfo(chatNO, chatType, sessionID, serverIP, serverPort, receiverIDs);
}

// The columns go into locals first, so a failed query leaves the caller's outputs as they were.
result DbManager::GetChatSessionInfo(int chatNO, int& chatType, String& sessionID, String& serverIP, int& serverPort,
                                     String& receiverIDs) {
    Guard guard(__lock);
    DbDataSet set;
    char type = 0;
    String session, participants, ip;
    int buddyNO = 0, port = 0;
    set.Add(type, DbTableChatSession::KEY_CHAT_TYPE);
    set.Add(session, DbTableChatSession::KEY_SESSION_ID);
    set.Add(buddyNO, DbTableChatSession::KEY_BUDDY_NO);
    set.Add(participants, DbTableChatSession::KEY_PARTICIPANTS);
    set.Add(ip, DbTableChatSession::KEY_SERVER_IP);
    set.Add(port, DbTableChatSession::KEY_SERVER_PORT);
    set.AddKey(chatNO, DbTableChatSession::KEY_CHAT_NO);
    if (!DbTableChatSession().GetSingleDataSet(set, String(""))) return GetLastResult();
    chatType = DBMgrDefine::ToInt(type, DBMgrDefine::CHAT_TYPE);
    sessionID = session;
    serverIP = ip;
    serverPort = port;
    // Depends on chatType having been converted above: a one-to-one room names its receiver by
    // buddyNO, the others by the participants list.
    receiverIDs = chatType == 0 ? GetBuddyID(buddyNO) : GetBuddyIDList(participants);
    return E_SUCCESS;
}

result DbManager::UpdateChatSession(int chatNO, const String& sessionID, const String& serverIP, int serverPort) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE CHAT_SESSION SET sessionID = ?, serverIP = ?, serverPort = ? WHERE chatNO = ? "));
    s.Bind(sessionID);
    s.Bind(serverIP);
    s.Bind(serverPort);
    s.Bind(chatNO);
    return s.ExecuteSqlNoReturn() ? E_SUCCESS : GetLastResult();
}

// Besides the session, replaces the participants and sets the update flag to 'N' in the same
// statement, so the list and its flag cannot drift apart.
result DbManager::UpdateChatSession(int chatNO, const String& sessionID, const String& serverIP, int serverPort,
                                    const String& memberIDs) {
    Guard guard(__lock);
    String ids = memberIDs;
    // Folds a doubled separator, so "a;,b" becomes "a,b" before the ids are turned into buddy
    // numbers.
    ids.Replace(String(";,"), String(","));
    String participants = MakeBuddyNOList(ids);
    ForgetRoomMembers();
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE CHAT_SESSION SET sessionID = ?, serverIP = ?, serverPort = ?, participants = ?, "
                    "needUpdateParticipantsFlag = 'N' WHERE chatNO = ? "));
    s.Bind(sessionID);
    s.Bind(serverIP);
    s.Bind(serverPort);
    s.Bind(participants);
    s.Bind(chatNO);
    return s.ExecuteSqlNoReturn() ? E_SUCCESS : GetLastResult();
}

// Only the type of the first argument separates this from the overload above: an int is a chatNO,
// a long long is a msgID. The return differs too, being the room number or -1 here and a result
// code there. Take care when changing argument types at a call.
int DbManager::UpdateChatSession(long long msgID, const String& sessionID, const String& serverIP, int serverPort,
                                 const String& memberIDs) {
    Guard guard(__lock);
    SetLastResult(E_SUCCESS);
    int chatNO = GetChatNoFromMsgID(msgID);
    if (GetLastResult() != E_SUCCESS) {
        result r = GetLastResult();
        QMRSystemUtil::WriteLog("Fail to find the chat room of msgID(%lld)", msgID);
        SetLastResult(r);
        return -1;
    }
    if (chatNO <= 0) {
        QMRSystemUtil::WriteLog("FAIL: Not found proper chat room with msgID(%lld)", msgID);
        return -1;
    }
    result r = memberIDs.IsEmpty() ? UpdateChatSession(chatNO, sessionID, serverIP, serverPort)
                                   : UpdateChatSession(chatNO, sessionID, serverIP, serverPort, memberIDs);
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to update chat session : chat No.(%d)", chatNO);
        SetLastResult(r);
        return -1;
    }
    return chatNO;
}

// Setting titleEditFlag together with the title is what makes it count: GetChatRoomInfo shows the
// stored title only for 'Y', and CheckDuplicateRoomTitle compares only such rooms.
bool DbManager::ChangeChatTitle(int chatNO, const String& title) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE CHAT_SESSION SET title = ?, titleEditFlag = 'Y' WHERE chatNO = ? "));
    s.Bind(title);
    s.Bind(chatNO);
    return s.ExecuteSqlNoReturn();
}

// Titles that were never edited are left out of the comparison. A failed query also answers false,
// with a log line as the only difference.
bool DbManager::CheckDuplicateRoomTitle(const String& title) {
    Guard guard(__lock);
    DbDataSet set;
    int chatNO = 0;
    set.Add(chatNO, DbTableChatSession::KEY_CHAT_NO);
    set.AddKey(title, DbTableChatSession::KEY_TITLE);
    if (!DbTableChatSession().GetSingleDataSet(set, String("titleEditFlag = 'Y'"))) {
        QMRSystemUtil::WriteLog("Fail to check duplicate room title (%ls)", title.GetPointer());
        return false;
    }
    return chatNO > 0;
}

result DbManager::EndChat(int chatNO) {
    Guard guard(__lock);
    // A room already gone is not ended again: that fails.
    const int rooms = ExecuteSqlCount(String("SELECT count(*) FROM CHAT_SESSION WHERE chatNO = ? "), chatNO);
    if (rooms <= 0) {
        // A negative count is a failed query and keeps its own error; zero means there is no such
        // room. Should the failed query have left E_SUCCESS behind, the next line turns it into
        // DB_GENERIC_FAILURE, so this path cannot report success.
        const result r = rooms < 0 ? GetLastResult() : E_OBJ_NOT_FOUND;
        SetLastResult(r == E_SUCCESS ? DB_GENERIC_FAILURE : r);
        return GetLastResult();
    }
    const char* statements[] = {"DELETE FROM CHAT_SESSION WHERE chatNO = ? ", "DELETE FROM CHAT_MESSAGE WHERE chatNO = ? "};
    // Both deletions or neither: a room never loses its row but keeps its
    // messages, and joins a transaction another owner holds.
    bool own = __transactionOwner == 0;
    if (own) BeginTransaction(TRANSACTION_OWNER_END_CHAT);
    for (const char* sql : statements) {
        DbKipStatement s(__pDbAdapter);
        s.SetSql(String(sql));
        s.Bind(chatNO);
        if (!s.ExecuteSqlNoReturn()) {
            // Saved before the rollback, which may set a result of its own. When another owner
            // holds the transaction, the rollback is left to him and the returned error is his
            // signal.
            result r = GetLastResult();
            if (own) RollbackTransaction(TRANSACTION_OWNER_END_CHAT);
            SetLastResult(r);
            return r;
        }
    }
    return own ? CommitTransaction(TRANSACTION_OWNER_END_CHAT) : E_SUCCESS;
}

// Ends the room only when it holds neither a text or media message nor a draft. E_SUCCESS is
// returned for a kept room as well, so the result does not tell whether the room is gone.
result DbManager::LeaveChat(int chatNO) {
    Guard guard(__lock);
    String sql;
    // Whether one text or media message is left: the first found is enough.
    sql.Format(140, u"SELECT count(*) FROM (SELECT 1 FROM CHAT_MESSAGE WHERE msgType in ('%c', '%c') AND chatNO = ? LIMIT 1) ",
               'T', 'M');
    int count = ExecuteSqlCount(sql, chatNO);
    if (count < 0) {
        result r = GetLastResult();
        QMRSystemUtil::WriteLog("Fail to get count: msg=%s, sql=%ls", GetErrorMessage(r), sql.GetPointer());
        return r;
    }
    if (count > 0) return E_SUCCESS;
    // A room the user has typed a draft into is kept for it.
    if (ExecuteSqlCount(String("SELECT count(*) FROM CHAT_SESSION WHERE chatNO = ? AND ifnull(tempMessage, '') <> '' "),
                        chatNO) > 0)
        return E_SUCCESS;
    result r = EndChat(chatNO);
    if (r != E_SUCCESS) QMRSystemUtil::WriteLog("Fail to end chat: chatNo.(%d), msg=%s", chatNO, GetErrorMessage(r));
    return r;
}

// The argument is not used. If the largest id cannot be read, __lastSentMsgID stays negative, the
// plain tick is returned and the next call tries the query again. A table without sent messages
// yields 0, which counts as read.
long long DbManager::MakeMsgID(int) {
    Guard guard(__lock);
    // Ticks restart at a reboot and repeat within a millisecond: stay above
    // every id this phone has sent. The largest one is read from the file
    // once, then kept.
    if (__lastSentMsgID < 0 && __pDbAdapter) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(
            __pDbAdapter->ExecuteQueryN(String("SELECT ifnull(max(msgID), 0) FROM CHAT_MESSAGE WHERE receivedFlag = 'N'")));
        long long last = 0;
        if (rows && rows->MoveNext() == E_SUCCESS && rows->GetInt64At(0, last) == E_SUCCESS) __lastSentMsgID = last;
    }
    long long id = QMRSystemUtil::GetCurrentTick();
    // With 1000 as the last id and a tick of 400 the new id is 1001; a later tick of 5000 is taken
    // as it is.
    if (__lastSentMsgID >= id) id = __lastSentMsgID + 1;
    if (__lastSentMsgID >= 0) __lastSentMsgID = id;
    return id;
}

// The new id is spent even when the update fails, so gaps between ids are normal.
bool DbManager::UpdateMsgID(int chatMsgNO) {
    Guard guard(__lock);
    return KeepMsgID(chatMsgNO, MakeMsgID(chatMsgNO));
}

bool DbManager::KeepMsgID(int chatMsgNO, long long msgID) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("UPDATE CHAT_MESSAGE SET msgID = ? WHERE chatMsgNO = ? "));
    s.Bind(msgID);
    s.Bind(chatMsgNO);
    return s.ExecuteSqlNoReturn();
}
