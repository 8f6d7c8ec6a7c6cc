// The chat list and the messages of a room as display records.
#include <memory>
#include <utility>

#include "ChatInfoBeans.h"
#include "DBMgrDefine.h"
#include "DbKipStatement.h"
#include "DbManager.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;
using Guard = std::lock_guard<std::recursive_mutex>;
using Rows = std::unique_ptr<Qel::Io::DbEnumerator>;

namespace {

// The one-letter columns come as their character's code (0 for an empty or
// missing letter), read as numbers rather than as texts.
const char* const kMessageColumns =
    "SELECT m.chatMsgNO, m.chatNO, m.buddyNO, ifnull(b.name,''), ifnull(b.profilePath,''), unicode(m.msgType), "
    "m.regDate, m.message, m.mediaPath, unicode(m.mediaType), m.translated, m.unansweredCount, unicode(m.status), "
    "unicode(m.receivedFlag), unicode(m.readFlag), unicode(ifnull(b.friendStatus,'F')), m.thumbPath "
    "FROM CHAT_MESSAGE m LEFT JOIN BUDDY b ON m.buddyNO = b.buddyNO ";

// Counts the non-empty pieces between commas and semicolons by noting where one begins, so doubled
// or trailing separators add nothing: "3,,7;9" gives 3 and an empty text 0.
int CountPieces(const String& text) {
    int count = 0;
    bool inPiece = false;
    for (char16_t c : text.ToStdString()) {
        bool separator = c == u',' || c == u';';
        if (!separator && !inPiece) ++count;
        inPiece = !separator;
    }
    return count;
}

// What the rows of one read share: the 12/24-hour setting, read once, and
// the name shown for a sender who is not a buddy, looked up at most once.
class MessageRowTexts {
public:
    // Read when the object is made, so one object has to serve one read: a change of the setting
    // shows at the next load, and the messages of one load share a format.
    bool twentyFourHours = QMRSystemUtil::GetHourFormat();
    const String& UnknownName() {
        // A flag of its own marks the look-up as done, as testing the text for empty would repeat
        // it for each row if the string table gave nothing.
        if (!unknownNameRead_) {
            unknownName_ = QMRSystemUtil::GetStringTableStr(String("IDS_COMMON_UNKNOWN"));
            unknownNameRead_ = true;
        }
        return unknownName_;
    }

private:
    String unknownName_;
    bool unknownNameRead_ = false;
};

// A one-letter column read as its character's code.
result LetterAt(Qel::Io::DbEnumerator* rows, int column, char& letter) {
    int code = 0;
    result r = rows->GetIntAt(column, code);
    // The code 89 becomes 'Y', so the callers can compare with plain letters. On a failed read the
    // letter keeps its value.
    if (r == E_SUCCESS) letter = static_cast<char>(code & 0xFF);
    return r;
}

// Reads one message row into record; the record is untouched on a failure.
result ReadMessageRow(Qel::Io::DbEnumerator* rows, MessageRowTexts& texts, ChatMessageInfoBean& record) {
    ChatMessageInfoBean r;
    char msgType = 0, mediaType = 0, status = 0, received = 0, read = 0, friendStatus = 0;
    result res = E_SUCCESS;
    // Keeps the first error, which is checked once after the last column; the conversions below
    // therefore work on complete data.
    auto step = [&](result next) { if (res == E_SUCCESS) res = next; };
    step(rows->GetIntAt(0, r.chatMsgNO));
    step(rows->GetIntAt(1, r.chatNO));
    step(rows->GetIntAt(2, r.buddyNO));
    step(rows->GetStringAt(3, r.buddyName));
    step(rows->GetStringAt(4, r.profilePath));
    step(LetterAt(rows, 5, msgType));
    step(rows->GetDateTimeAt(6, r.regDate));
    step(rows->GetStringAt(7, r.message));
    step(rows->GetStringAt(8, r.mediaPath));
    step(LetterAt(rows, 9, mediaType));
    step(rows->GetStringAt(10, r.translated));
    step(rows->GetIntAt(11, r.unansweredCount));
    step(LetterAt(rows, 12, status));
    step(LetterAt(rows, 13, received));
    step(LetterAt(rows, 14, read));
    step(LetterAt(rows, 15, friendStatus));
    step(rows->GetStringAt(16, r.thumbPath));
    if (res != E_SUCCESS) return res;
    // The name is empty both when the sender has no row and when the row has no name; either way
    // the unknown text is shown.
    if (r.buddyName.IsEmpty()) r.buddyName = texts.UnknownName();
    r.msgType = DBMgrDefine::ToInt(msgType, DBMgrDefine::MESSAGE_TYPE);
    r.timeText = QMRSystemUtil::GetFormatedTime(r.regDate, texts.twentyFourHours);
    r.mediaType = DBMgrDefine::ToInt(mediaType, DBMgrDefine::MEDIA_TYPE);
    r.status = DBMgrDefine::ToInt(status, DBMgrDefine::MESSAGE_STATUS);
    r.isReceived = received == 'Y';
    r.isRead = read == 'Y';
    // The query puts 'F' in place of a missing friend status, so a message whose buddyNO matches
    // no row counts as from a buddy and is not shown as a stranger's.
    r.isBuddy = friendStatus == 'F' || friendStatus == 'B';
    record = std::move(r);
    return E_SUCCESS;
}

}  // namespace

// Builds the chat list, newest chat first. Beans are added as they are read, so after a failure
// the list holds the chats before the bad row.
result DbManager::LoadChatList(ArrayListBean* list) {
    Guard guard(__lock);
    if (!CheckArrayType(list, LIST_KIND_CHAT_LIST_INFO)) return DB_GENERIC_FAILURE;
    if (!__pDbAdapter) return DB_GENERIC_FAILURE;
    // Has to come before the query, which takes the unread count and the last message and time
    // straight from CHAT_SESSION; pending summaries would be missing from the list.
    if (!FlushSummaries()) return GetLastResult();
    // BUDDY is joined twice: b is the chat's own buddy, for picture and friend status, and lb the
    // sender of the last message, for the name. Both are left joins, so a chat without either
    // still appears.
    String sql("SELECT c.chatNO, c.chatType, c.title, c.buddyNO, ifnull(b.profilePath,''), c.participants, "
               "c.unreadCount, c.lastMessage, c.lastTime, c.titleEditFlag, ifnull(b.friendStatus,'F'), "
               "ifnull(lb.name, ''), c.lastBuddyNO FROM CHAT_SESSION c LEFT JOIN BUDDY b ON b.buddyNO = c.buddyNO "
               "LEFT JOIN BUDDY lb ON c.lastBuddyNO = lb.buddyNO ORDER BY c.lastTime desc");
    Rows rows(__pDbAdapter->ExecuteQueryN(sql));
    // The last result is asked first, because a null enumerator alone does not tell an error from
    // a store without chats.
    if (GetLastResult() != E_SUCCESS) {
        result r = GetLastResult();
        QMRSystemUtil::WriteLog("Fail to execute query: sql=%ls", sql.GetPointer());
        return r;
    }
    if (!rows) {
        QMRSystemUtil::WriteLog("Not found chat list");
        return E_SUCCESS;
    }
    while (rows->MoveNext() == E_SUCCESS) {
        auto bean = std::make_unique<ChatListInfoBean>();
        char chatType = 0, titleEdit = 0, friendStatus = 0;
        String participants;
        DateTime lastTime;
        int lastBuddyNO = 0;
        result r = E_SUCCESS;
        auto step = [&](result next) { if (r == E_SUCCESS) r = next; };
        step(rows->GetIntAt(0, bean->chatNO));
        step(DbAdapter::GetCharAt(rows.get(), 1, chatType));
        step(rows->GetStringAt(2, bean->title));
        step(rows->GetIntAt(3, bean->buddyNO));
        step(rows->GetStringAt(4, bean->profilePath));
        step(rows->GetStringAt(5, participants));
        step(rows->GetIntAt(6, bean->unreadCount));
        step(rows->GetStringAt(7, bean->lastMessage));
        step(rows->GetDateTimeAt(8, lastTime));
        step(DbAdapter::GetCharAt(rows.get(), 9, titleEdit));
        step(DbAdapter::GetCharAt(rows.get(), 10, friendStatus));
        step(rows->GetStringAt(11, bean->lastSenderName));
        step(rows->GetIntAt(12, lastBuddyNO));
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retrieve data");
            return r;
        }
        bean->chatType = DBMgrDefine::ToInt(chatType, DBMgrDefine::CHAT_TYPE);
        bean->lastTimeText = QMRSystemUtil::GetFormatedDateTime(lastTime);
        bean->participantCount = CountPieces(participants);
        bean->isBuddy = friendStatus == 'F' || friendStatus == 'B';
        // A chat whose last message has no sender number above 0 is flagged, so an empty sender
        // name need not be interpreted.
        bean->hasLastSender = lastBuddyNO > 0;
        // A title edited by the user, and any chat of type 2, keeps the stored title. For the
        // other types it is worked out at each load, so a renamed buddy shows under the new name
        // without a write to the session.
        if (titleEdit == 'Y' || bean->chatType == 2) {
            // the stored title
        } else if (bean->chatType == 0) {
            // The name look-up takes a list of numbers in text form, so buddyNO 12 is passed as
            // "12" and one name comes back, or the unknown text if the name is empty. The lock is
            // recursive, so calling it from here does not block.
            String number;
            number.Append(bean->buddyNO);
            bean->title = GetBuddyNameList(number);
        } else if (bean->chatType == 1) {
            bean->title = MakeChatTitle(participants, 0);
        } else {
            bean->title = String();
        }
        list->Add(bean.release());
    }
    return E_SUCCESS;
}

// Common part of the full and the partial load, which differ in their placeholders. Takes no lock
// itself; both callers hold it.
result DbManager::LoadMessages(int chatNO, const String& sql, int offset, int count, bool partial,
                               ArrayListBean* list) {
    if (!CheckArrayType(list, LIST_KIND_CHAT_MESSAGE_INFO)) return DB_GENERIC_FAILURE;
    // The values are bound in the order of the placeholders, LIMIT before OFFSET, which is the
    // reverse of this method's parameters.
    return partial ? ReadMessages(sql, {chatNO, count, offset}, chatNO, list) : ReadMessages(sql, {chatNO}, chatNO, list);
}

result DbManager::LoadAllMessage(int chatNO, ArrayListBean* list) {
    Guard guard(__lock);
    return LoadMessages(chatNO, String(kMessageColumns) + String("WHERE m.chatNO = ? ORDER BY m.chatMsgNO "), 0, 0,
                        false, list);
}

// The offset counts from the oldest message: offset 20 with count 10 gives the 21st to the 30th.
result DbManager::LoadPartialMessage(int chatNO, int offset, int count, ArrayListBean* list) {
    Guard guard(__lock);
    return LoadMessages(chatNO,
                        String(kMessageColumns) + String("WHERE m.chatNO = ? ORDER BY m.chatMsgNO LIMIT ? OFFSET ? "),
                        offset, count, true, list);
}

// Gives the messages just before a known one, oldest first. For messages 1 to 10, beforeMsgNO 8
// and count 3, the query reads 7, 6, 5 and the list receives 5, 6, 7. Ascending order in the query
// would let LIMIT pick 1, 2, 3 instead.
result DbManager::LoadMessagesBefore(int chatNO, int beforeMsgNO, int count, ArrayListBean* list) {
    Guard guard(__lock);
    if (!CheckArrayType(list, LIST_KIND_CHAT_MESSAGE_INFO)) return DB_GENERIC_FAILURE;
    // Reading into a local list also means that a failure adds nothing to the caller's.
    ArrayListBean newestFirst;
    newestFirst.arrayType = LIST_KIND_CHAT_MESSAGE_INFO;
    result r = ReadMessages(String(kMessageColumns) +
                                String("WHERE m.chatNO = ? AND m.chatMsgNO < ? ORDER BY m.chatMsgNO DESC LIMIT ? "),
                            {chatNO, beforeMsgNO, count}, chatNO, &newestFirst);
    if (r != E_SUCCESS) return r;
    for (int i = newestFirst.GetCount() - 1; i >= 0; --i) list->Add(newestFirst.GetAt(i));
    // The beans now belong to the caller's list, so the local one must let go of them without
    // deleting them.
    newestFirst.RemoveAll(false);
    return E_SUCCESS;
}

// Includes fromMsgNO itself, while LoadMessagesBefore stops short of its number, so the two called
// with the same number join without a gap or a repeat.
result DbManager::LoadMessagesFrom(int chatNO, int fromMsgNO, ArrayListBean* list) {
    Guard guard(__lock);
    if (!CheckArrayType(list, LIST_KIND_CHAT_MESSAGE_INFO)) return DB_GENERIC_FAILURE;
    return ReadMessages(String(kMessageColumns) + String("WHERE m.chatNO = ? AND m.chatMsgNO >= ? ORDER BY m.chatMsgNO "),
                        {chatNO, fromMsgNO}, chatNO, list);
}

// Runs a message query and appends its rows. The query must select kMessageColumns, and the
// parameters are bound in the order given. A room without messages is a success. Rows read before
// a failure stay in the list, which is why LoadMessagesBefore passes a list of its own.
result DbManager::ReadMessages(const String& sql, std::initializer_list<int> parameters, int chatNO,
                               ArrayListBean* list) {
    DbKipStatement s(__pDbAdapter);
    s.SetSql(sql);
    for (int parameter : parameters) s.Bind(parameter);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) {
        result r = GetLastResult();
        if (r != E_SUCCESS) QMRSystemUtil::WriteLog("[ERROR] Fail to load messages of chat No.(%d): msg=%s", chatNO,
                                                    GetErrorMessage(r));
        return r;
    }
    // Made once per read and shared by the rows, which saves a look-up of the setting and of the
    // unknown name for each message.
    MessageRowTexts texts;
    while (rows->MoveNext() == E_SUCCESS) {
        auto bean = std::make_unique<ChatMessageInfoBean>();
        result r = ReadMessageRow(rows.get(), texts, *bean);
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("Fail to retieve data");
            return r;
        }
        bean->chatNO = chatNO;
        list->Add(bean.release());
    }
    return E_SUCCESS;
}

// An unknown number returns E_SUCCESS with the record unchanged, as ReadMessageRow is never
// reached; a caller can tell by a chatMsgNO it set beforehand.
result DbManager::GetChatMessageInfo(int chatMsgNO, ChatMessageInfoBean* record) {
    Guard guard(__lock);
    if (!record) return DB_GENERIC_FAILURE;
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String(kMessageColumns) + String("WHERE m.chatMsgNO = ? "));
    s.Bind(chatMsgNO);
    Rows rows(s.ExecuteSqlWithReturn());
    if (!rows) return GetLastResult();
    if (rows->MoveNext() != E_SUCCESS) return E_SUCCESS;
    MessageRowTexts texts;
    result r = ReadMessageRow(rows.get(), texts, *record);
    if (r != E_SUCCESS) QMRSystemUtil::WriteLog("Fail to retieve data");
    return r;
}
