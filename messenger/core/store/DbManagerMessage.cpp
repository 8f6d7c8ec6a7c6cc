// The message store of the façade: sent, bar and date rows, received
// messages with their duplicates, date separators and the room summary.
#include <memory>

#include "DBMgrDefine.h"
#include "DbKipStatement.h"
#include "DbManager.h"
#include "DbTables.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;
using Guard = std::lock_guard<std::recursive_mutex>;
using Rows = std::unique_ptr<Qel::Io::DbEnumerator>;

namespace {

// Writes the date with fixed widths, so 7 March 2024 gives "20240307". The zero padding makes text
// order equal date order, on which the >= in ExistDateSeperator depends.
String DayDigits(const DateTime& t) {
    String text;
    text.Format(10, u"%04d%02d%02d", t.GetYear(), t.GetMonth(), t.GetDay());
    return text;
}

// Supplies the summary text of a media row, which has no need of a message. Codes outside '1' to
// '6', '0' included, fall back to "file".
const char* LastMessageWord(char mediaType) {
    switch (mediaType) {
        case '1': return "photo";
        case '2': return "video";
        case '3': return "voice";
        case '4': return "calendar";
        case '5': return "contact";
        case '6': return "map";
        default: return "file";
    }
}

// A text or media row counts towards the relation with a one-to-one room's buddy.
bool CountsRelation(const ChatMessageBean& row) { return row.msgType == 'T' || row.msgType == 'M'; }

// Holds the values common to rows created on this side; receivedFlag 'N' sets them apart from
// those of AddReceived. Callers add the content and may replace a default, as SaveBarMessage does
// with the status.
ChatMessageBean SentRow(int chatNO, char msgType, const DateTime& when) {
    ChatMessageBean row;
    row.chatNO = chatNO;
    row.msgType = msgType;
    row.regDate = when;
    row.mediaType = '0';
    row.status = '1';
    row.receivedFlag = 'N';
    row.readFlag = 'N';
    return row;
}

}  // namespace

// Runs the steps as one unit under the lock. The steps report through their number: a negative one
// rolls everything back, while zero or more is committed and returned. Steps must therefore return
// -1 for a failure that should undo earlier writes.
int DbManager::InMessageTransaction(const std::function<int()>& steps) {
    Guard guard(__lock);
    BeginTransaction(TRANSACTION_OWNER_MESSAGE);
    int number = steps();
    if (number < 0) {
        // The error is saved before the rollback and set again after it, so the caller sees why
        // the steps failed and not the outcome of the rollback.
        result r = GetLastResult();
        RollbackTransaction(TRANSACTION_OWNER_MESSAGE);
        SetLastResult(r);
        return -1;
    }
    // A failed commit also gives -1, even though the steps had already produced a number.
    return CommitTransaction(TRANSACTION_OWNER_MESSAGE) == E_SUCCESS ? number : -1;
}

// Must run inside InMessageTransaction, so that a failed summary also takes back the inserted row.
// chatType decides only whether the relation is counted.
int DbManager::SaveMessageSteps(ChatMessageBean& row, int chatType) {
    // The id goes in with the row (it does not depend on the row's number),
    // and the room's summary is made of the row in hand.
    row.msgID = MakeMsgID(0);
    ChatMessageBean::SetInsertItem(row);
    if (GetLastResult() != E_SUCCESS) return -1;
    // Read directly after the insert, before another statement can move the table's sequence.
    int number = GetLastSequence(DbTableChatMessage::TABLE_NAME_CHAT_MESSAGE);
    if (number <= 0 || !SummarizeLastMessage(row, false)) return -1;
    // The result of the relation count is not looked at, so it does not decide whether the message
    // is kept.
    if (CountsRelation(row) && chatType == 0) CountUpRelation(row.chatNO, 0, false);
    return number;
}

int DbManager::SaveMessage(ChatMessageBean& row) {
    Guard guard(__lock);
    // The chat type is looked up only for text and media rows. Other rows pass -1, which can't
    // equal 0, and so skip the relation count without a query.
    return InMessageTransaction([&] { return SaveMessageSteps(row, CountsRelation(row) ? GetChatType(row.chatNO) : -1); });
}

int DbManager::SaveChatMessage(int chatNO, const String& message, const String& translated) {
    Guard guard(__lock);
    ChatMessageBean row = SentRow(chatNO, 'T', QMRSystemUtil::GetCurrentTime());
    row.message = message;
    row.translated = translated;
    int chatType = -1;
    // One call supplies both the number of members for the row and the chat type for
    // SaveMessageSteps, which saves a separate GetChatType query.
    row.unansweredCount = GetParticipantCount(chatNO, chatType);
    return InMessageTransaction([&] { return SaveMessageSteps(row, chatType); });
}

int DbManager::SaveMediaMessage(int chatNO, int mediaType, const String& mediaPath) {
    Guard guard(__lock);
    ChatMessageBean row = SentRow(chatNO, 'M', QMRSystemUtil::GetCurrentTime());
    row.mediaPath = mediaPath;
    // The table stores the type as a character; LastMessageWord later picks the summary word by
    // this same character.
    row.mediaType = DBMgrDefine::ToChar(mediaType, DBMgrDefine::MEDIA_TYPE);
    int chatType = -1;
    row.unansweredCount = GetParticipantCount(chatNO, chatType);
    return InMessageTransaction([&] { return SaveMessageSteps(row, chatType); });
}

int DbManager::SaveBarMessage(int chatNO, int msgType, const String& text, const DateTime& time) {
    Guard guard(__lock);
    ChatMessageBean row = SentRow(chatNO, DBMgrDefine::ToChar(msgType, DBMgrDefine::MESSAGE_TYPE), time);
    // For type 13 the given text is ignored and the digits of the time are stored, in the form
    // that ExistDateSeperator compares.
    row.message = msgType == 13 ? DayDigits(time) : text;
    row.status = '0';
    return SaveMessage(row);
}

// Completes and inserts a row whose type, content and msgID the caller has already filled in.
// Time, room and sender are settled before the insert, because the row needs all three. It runs
// inside the caller's transaction, so each -1 also undoes a sender inserted on the way.
int DbManager::AddReceived(int chatType, const String& sessionID, const String& senderID, ChatMessageBean& row,
                           long long sentTime, bool unread) {
    if (!QMRSystemUtil::ConvertServerTimeToLocal(sentTime, row.regDate)) {
        QMRSystemUtil::WriteLog("[ERROR] Not a server time: %lld", sentTime);
        // Sets an error explicitly, because InMessageTransaction hands the last result on to its
        // caller after the rollback.
        SetLastResult(DB_GENERIC_FAILURE);
        return -1;
    }
    // Cleared so that the check after the lookup sees only an error of the lookup itself.
    SetLastResult(E_SUCCESS);
    int chatNO = GetChatNoFromSession(sessionID, senderID, chatType);
    if (GetLastResult() != E_SUCCESS) {
        result r = GetLastResult();
        QMRSystemUtil::WriteLog(
            "Fail to get chat No. from session ID or buddy info. : session id = %ls, sender id = %ls, chat type = %d",
            sessionID.GetPointer(), senderID.GetPointer(), chatType);
        SetLastResult(r);
        return -1;
    }
    if (chatNO <= 0) {
        QMRSystemUtil::WriteLog("FAIL: Not found proper chat room with sessionID(%ls) or senderID(%ls)",
                                sessionID.GetPointer(), senderID.GetPointer());
        SetLastResult(DB_GENERIC_FAILURE);
        return -1;
    }
    int buddyNO = GetBuddyNO(senderID);
    if (buddyNO <= 0) {
        QMRSystemUtil::WriteLog("Fail to get buddy No. : buddy id = %ls", senderID.GetPointer());
        // A sender without a BUDDY row gets one with an empty name, as the message refers to its
        // sender by number.
        buddyNO = InsertBuddyInfoForNonBuddy(senderID, String(""));
        if (buddyNO <= 0) return -1;
    }
    row.chatNO = chatNO;
    row.buddyNO = buddyNO;
    row.receivedFlag = 'Y';
    // The same flag also goes to SummarizeLastMessage, so a row marked unread and the room's
    // unread count move together.
    row.readFlag = unread ? 'N' : 'Y';
    ChatMessageBean::SetInsertItem(row);
    if (GetLastResult() != E_SUCCESS) return -1;
    int number = GetLastSequence(DbTableChatMessage::TABLE_NAME_CHAT_MESSAGE);
    if (number <= 0 || !SummarizeLastMessage(row, unread)) return -1;
    if (chatType == 0) CountUpRelation(chatNO, buddyNO, true);
    return number;
}

int DbManager::AddTextMessage(int chatType, const String& sessionID, const String& senderID, const String&,
                              long long msgID, const String& message, long long sentTime, bool unread,
                              const String& inboxMsgtid) {
    Guard guard(__lock);
    return InMessageTransaction([&] {
        // A message that is already stored has its text replaced and skips AddReceived, so the
        // unread count and the relation are not raised a second time. Check and insert share one
        // lock and one transaction, so no other thread using this lock gets in between.
        if (CheckMessageDuplicate(senderID, msgID)) return UpdateTextMessage(senderID, msgID, message);
        ChatMessageBean row;
        row.msgType = 'T';
        row.message = message;
        row.mediaType = '0';
        row.status = '0';
        row.msgID = msgID;
        row.inboxMsgtid = inboxMsgtid;
        return AddReceived(chatType, sessionID, senderID, row, sentTime, unread);
    });
}

int DbManager::AddMediaMessage(int chatType, const String& sessionID, const String& senderID, const String&,
                               long long msgID, int mediaType, const String& message, const String& mediaPath,
                               long long sentTime, bool unread, const String& inboxMsgtid, bool pending) {
    Guard guard(__lock);
    return InMessageTransaction([&] {
        if (CheckMessageDuplicate(senderID, msgID)) {
            return UpdateMediaMessage(senderID, msgID, mediaType, message, mediaPath);
        }
        ChatMessageBean row;
        row.msgType = 'M';
        row.message = message;
        row.mediaPath = mediaPath;
        row.mediaType = DBMgrDefine::ToChar(mediaType, DBMgrDefine::MEDIA_TYPE);
        // Status '9' marks a row that a later delivery may fill in. If the same sender and msgID
        // arrive again, UpdateMediaMessage replaces its content and sets '0', after which further
        // repeats change nothing.
        row.status = pending ? '9' : '0';
        row.msgID = msgID;
        row.inboxMsgtid = inboxMsgtid;
        return AddReceived(chatType, sessionID, senderID, row, sentTime, unread);
    });
}

// A msgID counts as a duplicate only together with its sender, so two senders may use the same
// one. The sender is matched through BUDDY, and the answer depends on whether the query returns an
// enumerator; no row is read.
bool DbManager::CheckMessageDuplicate(const String& senderID, long long msgID) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("SELECT m.chatMsgNO FROM CHAT_MESSAGE m, BUDDY b WHERE m.buddyNO = b.buddyNO AND b.buddyID = ? "
                    "AND m.msgID = ? "));
    s.Bind(senderID);
    s.Bind(msgID);
    Rows rows(s.ExecuteSqlWithReturn());
    return rows != nullptr;
}

// Finds the row either by the buddyID in the message itself or through its buddyNO in BUDDY. UNION
// merges the two results, so a row found both ways appears once. Only the first row is updated,
// and its number is returned so that the transaction commits.
int DbManager::UpdateTextMessage(const String& senderID, long long msgID, const String& message) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("SELECT chatMsgNO FROM CHAT_MESSAGE WHERE msgID = ? AND buddyID = ? UNION SELECT chatMsgNO FROM "
                    "CHAT_MESSAGE m, BUDDY b WHERE m.buddyNO = b.buddyNO AND msgID = ? AND b.buddyID = ? "));
    // Both halves of the UNION have their own marks, so the pair is bound twice, in the order of
    // the text.
    s.Bind(msgID);
    s.Bind(senderID);
    s.Bind(msgID);
    s.Bind(senderID);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows || rows->MoveNext() != E_SUCCESS) return -1;
    int number = 0;
    result r = rows->GetIntAt(0, number);
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to retrieve data: msg=%s", GetErrorMessage(r));
        return -1;
    }
    DbKipStatement update(__pDbAdapter);
    update.SetSql(String("UPDATE CHAT_MESSAGE SET message = ? WHERE chatMsgNO = ? "));
    update.Bind(message);
    update.Bind(number);
    return update.ExecuteSqlNoReturn() ? number : -1;
}

// Finds the row as UpdateTextMessage does, but reads its status too, since only some rows may be
// overwritten.
int DbManager::UpdateMediaMessage(const String& senderID, long long msgID, int mediaType, const String& message,
                                  const String& mediaPath) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("SELECT chatMsgNO, status FROM CHAT_MESSAGE WHERE msgID = ? AND buddyID = ? UNION SELECT "
                    "chatMsgNO, status FROM CHAT_MESSAGE m, BUDDY b WHERE m.buddyNO = b.buddyNO AND msgID = ? AND "
                    "b.buddyID = ? "));
    s.Bind(msgID);
    s.Bind(senderID);
    s.Bind(msgID);
    s.Bind(senderID);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows || rows->MoveNext() != E_SUCCESS) return -1;
    int number = 0;
    char status = 0;
    result r = rows->GetIntAt(0, number);
    if (r == E_SUCCESS) r = DbAdapter::GetCharAt(rows.get(), 1, status);
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to retrieve data: msg=%s", GetErrorMessage(r));
        return -1;
    }
    // Only rows with status '4', '5' or '9' take the new content. For others the existing number
    // is returned, which counts as success and lets the transaction commit without a change.
    if (status != '4' && status != '5' && status != '9') return number;
    DbKipStatement update(__pDbAdapter);
    update.SetSql(String("UPDATE CHAT_MESSAGE SET mediaType = ?, message = ?, mediaPath = ?, status = ? WHERE "
                         "chatMsgNO = ? "));
    update.Bind(DBMgrDefine::ToChar(mediaType, DBMgrDefine::MEDIA_TYPE));
    update.Bind(message);
    update.Bind(mediaPath);
    update.Bind('0');
    update.Bind(number);
    return update.ExecuteSqlNoReturn() ? number : -1;
}

// Also true for a separator later than the given day: asking for "20240307" is answered by a
// stored "20240308". This keeps an earlier day from being reported as absent once a later one is
// there.
bool DbManager::ExistDateSeperator(int chatNO, const DateTime& day) {
    Guard guard(__lock);
    DbKipStatement s(__pDbAdapter);
    // The type stands in the text, so that the index of the days is used.
    s.SetSql(String("SELECT chatMsgNO FROM CHAT_MESSAGE WHERE chatNO = ? AND msgType = 'D' AND message >= ? "));
    s.Bind(chatNO);
    s.Bind(DayDigits(day));
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) return false;
    bool any = false;
    while (rows->MoveNext() == E_SUCCESS) {
        int number = 0;
        if (rows->GetIntAt(0, number) != E_SUCCESS) return false;
        any = true;
    }
    return any;
}

bool DbManager::UpdateLastMessage(int chatNO, const String& text, const DateTime& time, bool addUnread,
                                  int lastBuddyNO) {
    Guard guard(__lock);
    String trimmed = text;
    trimmed.Trim();
    // Inside a transaction the summary is only noted, one entry per room. Text, time and buddy are
    // those of the last call, while unread messages add up: three unread messages in one room
    // become a single update with +3. True here means noted, not written.
    if (__transactionOwner != 0) {
        PendingSummary& pending = __pendingSummaries[chatNO];
        pending.text = trimmed;
        pending.time = time;
        pending.lastBuddyNO = lastBuddyNO;
        pending.unreadAdded += addUnread ? 1 : 0;
        return true;
    }
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String(addUnread ? "UPDATE CHAT_SESSION SET lastMessage = ? , lastTime = ? , lastBuddyNO = ?, "
                                "unreadCount = unreadCount+1 WHERE chatNO = ? "
                              : "UPDATE CHAT_SESSION SET lastMessage = ? , lastTime = ? , lastBuddyNO = ? WHERE "
                                "chatNO = ? "));
    s.Bind(trimmed);
    s.Bind(time);
    s.Bind(lastBuddyNO);
    s.Bind(chatNO);
    return s.ExecuteSqlNoReturn();
}

// Writes the noted summaries room by room. Adding the number as a bound value lets one statement
// serve both cases, since + 0 leaves the unread count alone.
bool DbManager::FlushSummaries() {
    Guard guard(__lock);
    while (!__pendingSummaries.empty()) {
        auto first = __pendingSummaries.begin();
        DbKipStatement s(__pDbAdapter);
        s.SetSql(String("UPDATE CHAT_SESSION SET lastMessage = ? , lastTime = ? , lastBuddyNO = ?, "
                        "unreadCount = unreadCount + ? WHERE chatNO = ? "));
        s.Bind(first->second.text);
        s.Bind(first->second.time);
        s.Bind(first->second.lastBuddyNO);
        s.Bind(first->second.unreadAdded);
        s.Bind(first->first);
        // An entry is erased only after its update worked, so on failure it and the remaining ones
        // stay in the map.
        if (!s.ExecuteSqlNoReturn()) return false;
        __pendingSummaries.erase(first);
    }
    return true;
}

// Rebuilds the summary from a stored message. The LEFT JOIN keeps messages whose buddyNO has no
// BUDDY row, which an inner join would lose.
bool DbManager::UpdateLastMessage(int chatMsgNO, bool addUnread) {
    Guard guard(__lock);
    String sql("SELECT cm.chatNO, cs.chatType, cm.receivedFlag, cm.msgType, cm.mediaType, cm.buddyNO, cm.message, "
               "cm.regDate, ifnull(b.name,'') FROM CHAT_MESSAGE cm LEFT JOIN BUDDY b ON cm.buddyNO = b.buddyNO, "
               "CHAT_SESSION cs WHERE cm.chatNO = cs.chatNO AND cm.chatMsgNO = ? ");
    DbKipStatement s(__pDbAdapter);
    s.SetSql(sql);
    s.Bind(chatMsgNO);
    Rows rows(s.ExecuteSqlWithReturn());
    // No enumerator without an error means there is no such message; this counts as nothing to do,
    // not as a failure.
    if (!rows) return GetLastResult() == E_SUCCESS;
    if (rows->MoveNext() != E_SUCCESS) return true;
    ChatMessageBean row;
    result r = rows->GetIntAt(0, row.chatNO);
    // Each read runs only if the one before it worked, so r holds the first error. The column
    // numbers follow the SELECT list; 1, 2 and 8 are not needed here.
    if (r == E_SUCCESS) r = DbAdapter::GetCharAt(rows.get(), 3, row.msgType);
    if (r == E_SUCCESS) r = DbAdapter::GetCharAt(rows.get(), 4, row.mediaType);
    if (r == E_SUCCESS) r = rows->GetIntAt(5, row.buddyNO);
    if (r == E_SUCCESS) r = rows->GetStringAt(6, row.message);
    if (r == E_SUCCESS) r = rows->GetDateTimeAt(7, row.regDate);
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to retrieve data: msg=%s, sql=%ls", GetErrorMessage(r), sql.GetPointer());
        return false;
    }
    return SummarizeLastMessage(row, addUnread);
}

bool DbManager::SummarizeLastMessage(const ChatMessageBean& row, bool addUnread) {
    // Rows of type 'B' and 'D' leave the room's last message and unread count as they are. True
    // lets the surrounding save go on to its commit.
    if (row.msgType == 'B' || row.msgType == 'D') return true;
    String summary;
    if (row.msgType == 'T') {
        summary = row.message;
        summary.Trim();
    } else if (row.msgType == 'M') {
        summary = String(LastMessageWord(row.mediaType));
    }
    // A type other than 'T' or 'M' arrives here with an empty summary but still updates the time
    // and buddy.
    return UpdateLastMessage(row.chatNO, summary, row.regDate, addUnread, row.buddyNO);
}
