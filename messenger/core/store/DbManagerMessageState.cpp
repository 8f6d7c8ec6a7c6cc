// Message states, receipts, unread state, lookups and room settings.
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
// One statement with its values bound in order; true when it ran.
template <typename... Values>
bool Run(DbAdapter* adapter, const char* sql, const Values&... values) {
    DbKipStatement s(adapter);
    s.SetSql(String(sql));
    (s.Bind(values), ...);
    return s.ExecuteSqlNoReturn();
}
}  // namespace

bool DbManager::UpdateMediaMessage(int chatMsgNO, const String& value, int which) {
    Guard guard(__lock);
    const char* statements[] = {"UPDATE CHAT_MESSAGE SET message = ? WHERE chatMsgNO = ? ",
                                "UPDATE CHAT_MESSAGE SET mediaPath = ? WHERE chatMsgNO = ? ",
                                "UPDATE CHAT_MESSAGE SET thumbPath = ? WHERE chatMsgNO = ? "};
    if (which < 0 || which > 2) return false;
    return Run(__pDbAdapter, statements[which], value, chatMsgNO);
}

bool DbManager::UpdateMessageStatus(int chatMsgNO, int status) {
    Guard guard(__lock);
    return Run(__pDbAdapter, "UPDATE CHAT_MESSAGE SET status = ? WHERE chatMsgNO = ? ",
               DBMgrDefine::ToChar(status, DBMgrDefine::MESSAGE_STATUS), chatMsgNO);
}

int DbManager::UpdateMessageStatus(long long msgID, int failed) {
    Guard guard(__lock);
    // A received message can carry the same id as a sent one: only the
    // user's own messages move through the delivery states.
    // A late answer does not take back a receipt.
    const char* sql = failed ? "UPDATE CHAT_MESSAGE SET status = ? WHERE msgID = ? AND receivedFlag = 'N' "
                             : "UPDATE CHAT_MESSAGE SET status = ? WHERE msgID = ? AND receivedFlag = 'N' "
                               "AND status <> '3' ";
    if (!Run(__pDbAdapter, sql, failed ? '4' : '2', msgID)) return -1;
    DbDataSet set;
    int chatNO = 0;
    set.Add(chatNO, DbTableChatMessage::KEY_CHAT_NO);
    set.AddKey(msgID, DbTableChatMessage::KEY_MSG_ID);
    if (!DbTableChatMessage().GetSingleDataSet(set, String("receivedFlag = 'N' "))) return -1;
    return chatNO;
}

bool DbManager::UpdateMessageTime(long long msgID, long long serverTime) {
    Guard guard(__lock);
    DateTime local;
    if (!QMRSystemUtil::ConvertServerTimeToLocal(serverTime, local)) {
        QMRSystemUtil::WriteLog("[ERROR] Not a server time: %lld", serverTime);
        return false;
    }
    return Run(__pDbAdapter, "UPDATE CHAT_MESSAGE SET regDate = ? WHERE msgID = ? AND receivedFlag = 'N' ", local,
               msgID);
}

int DbManager::ConfirmSentMessage(long long msgID, const String&, int& remaining) {
    Guard guard(__lock);
    DbDataSet set;
    int chatNO = 0, unanswered = 0;
    set.Add(chatNO, DbTableChatMessage::KEY_CHAT_NO);
    set.Add(unanswered, DbTableChatMessage::KEY_UNANSWERED_COUNT);
    set.AddKey(msgID, DbTableChatMessage::KEY_MSG_ID);
    if (!DbTableChatMessage().GetSingleDataSet(set, DbTableChatMessage::KEY_RECEIVED_FLAG + String(" = 'N' "))) {
        return GetLastResult() != E_SUCCESS ? -1 : 0;
    }
    int n = unanswered - 1;
    if (n < 0) {
        remaining = 0;
        return chatNO;
    }
    DbKipStatement s(__pDbAdapter);
    String sql("UPDATE CHAT_MESSAGE SET unansweredCount = ? ");
    if (n == 0) sql += String(", status = ? ");
    sql += String("WHERE msgID = ? AND receivedFlag = 'N' ");
    s.SetSql(sql);
    s.Bind(n);
    if (n == 0) s.Bind('3');
    s.Bind(msgID);
    if (!s.ExecuteSqlNoReturn()) {
        remaining = 0;
        return GetLastResult() != E_SUCCESS ? -1 : 0;
    }
    remaining = n;
    return chatNO;
}

result DbManager::ReadMessage(long long msgID) {
    Guard guard(__lock);
    return Run(__pDbAdapter, "UPDATE CHAT_MESSAGE SET readFlag = 'Y' WHERE msgID = ? ", msgID) ? E_SUCCESS
                                                                                                  : GetLastResult();
}

result DbManager::UpdateTranslatedMessage(int chatMsgNO, const String& translated) {
    Guard guard(__lock);
    return Run(__pDbAdapter, "UPDATE CHAT_MESSAGE SET translated = ? WHERE chatMsgNO = ? ", translated, chatMsgNO)
               ? E_SUCCESS
               : GetLastResult();
}

result DbManager::DeleteChatMessage(int chatMsgNO) {
    Guard guard(__lock);
    return Run(__pDbAdapter, "DELETE FROM CHAT_MESSAGE WHERE chatMsgNO = ? ", chatMsgNO) ? E_SUCCESS
                                                                                          : GetLastResult();
}

long long DbManager::GetMsgID(int chatMsgNO) {
    Guard guard(__lock);
    DbDataSet set;
    long long msgID = 0;
    set.Add(msgID, DbTableChatMessage::KEY_MSG_ID);
    set.AddKey(chatMsgNO, DbTableChatMessage::KEY_MSG_NO);
    if (!DbTableChatMessage().GetSingleDataSet(set, String(""))) return GetLastResult() != E_SUCCESS ? -1 : 0;
    return msgID;
}

int DbManager::GetMsgNO(long long msgID) {
    Guard guard(__lock);
    DbDataSet set;
    int chatMsgNO = 0;
    set.Add(chatMsgNO, DbTableChatMessage::KEY_MSG_NO);
    set.AddKey(msgID, DbTableChatMessage::KEY_MSG_ID);
    if (!DbTableChatMessage().GetSingleDataSet(set, String("receivedFlag = 'N' "))) {
        return GetLastResult() != E_SUCCESS ? -1 : 0;
    }
    return chatMsgNO;
}

bool DbManager::FailUnfinishedMessage(int chatMsgNO) {
    Guard guard(__lock);
    int status = GetMessageStatus(chatMsgNO);
    if (status < 0 || status == 2 || status == 3) return false;
    return Run(__pDbAdapter, "UPDATE CHAT_MESSAGE SET status = '4' WHERE chatMsgNO = ? AND status NOT IN ('2', '3') ",
               chatMsgNO);
}

int DbManager::GetMessageStatus(int chatMsgNO) {
    Guard guard(__lock);
    DbDataSet set;
    char status = '\0';   // stays so when no row answers
    set.Add(status, DbTableChatMessage::KEY_STATUS);
    set.AddKey(chatMsgNO, DbTableChatMessage::KEY_MSG_NO);
    if (!DbTableChatMessage().GetSingleDataSet(set, String("")) || status == '\0') return -1;
    return DBMgrDefine::ToInt(status, DBMgrDefine::MESSAGE_STATUS);
}

bool DbManager::IsMessageFailed(int chatMsgNO) {
    Guard guard(__lock);
    DbDataSet set;
    char status = '0';
    set.Add(status, DbTableChatMessage::KEY_STATUS);
    set.AddKey(chatMsgNO, DbTableChatMessage::KEY_MSG_NO);
    if (!DbTableChatMessage().GetSingleDataSet(set, String(""))) return false;
    return status == '4';
}

int DbManager::GetChatMessageCount(int chatNO) {
    Guard guard(__lock);
    return ExecuteSqlCount(String("SELECT count(*) FROM CHAT_MESSAGE WHERE chatNO = ? "), chatNO);
}

bool DbManager::FailUnfinishedMessages(int chatNO) {
    Guard guard(__lock);
    // The states sending (1) and in transfer (5) stand in the text, so that
    // the index of the unfinished messages is used.
    return Run(__pDbAdapter, "UPDATE CHAT_MESSAGE SET status = ? WHERE chatNO = ? AND status IN ('1', '5') ",
               DBMgrDefine::ToChar(4, DBMgrDefine::MESSAGE_STATUS), chatNO);
}

result DbManager::UnreadCountReset(int chatNO) {
    Guard guard(__lock);
    result r = ResetUnreadCount(chatNO);
    if (r != E_SUCCESS) return r;
    Run(__pDbAdapter, "UPDATE CHAT_MESSAGE SET readFlag = 'Y' WHERE chatNO = ? AND readFlag = 'N' ", chatNO);
    return E_SUCCESS;
}

result DbManager::ResetUnreadCount(int chatNO) {
    Guard guard(__lock);
    if (!FlushSummaries()) return GetLastResult();
    // A count already nought is left alone: no write (and no sync) at an opening.
    return Run(__pDbAdapter, "UPDATE CHAT_SESSION SET unreadCount = 0 WHERE chatNO = ? AND unreadCount IS NOT 0 ", chatNO)
               ? E_SUCCESS
               : GetLastResult();
}

bool DbManager::SettleOpenedLines(int chatNO, int upToMsgNO, int lines, bool& left, int fromMsgNO) {
    Guard guard(__lock);
    left = false;
    // Each slice picks its lines through the partial index of its state,
    // newest first, so that a slice costs its own lines and not the history.
    const char* slices[] = {
        "UPDATE CHAT_MESSAGE SET readFlag = 'Y' WHERE chatMsgNO IN (SELECT chatMsgNO FROM CHAT_MESSAGE WHERE chatNO = ? "
        "AND readFlag = 'N' AND chatMsgNO <= ? AND chatMsgNO >= ? ORDER BY chatMsgNO DESC LIMIT ?) ",
        "UPDATE CHAT_MESSAGE SET status = '4' WHERE chatMsgNO IN (SELECT chatMsgNO FROM CHAT_MESSAGE WHERE chatNO = ? "
        "AND status IN ('1', '5') AND chatMsgNO <= ? AND chatMsgNO >= ? ORDER BY chatMsgNO DESC LIMIT ?) ",
    };
    BeginTransaction(TRANSACTION_OWNER_OPENED_ROOM);
    for (const char* slice : slices) {
        if (!Run(__pDbAdapter, slice, chatNO, upToMsgNO, fromMsgNO, lines)) {
            result r = GetLastResult();
            RollbackTransaction(TRANSACTION_OWNER_OPENED_ROOM);
            SetLastResult(r);
            return false;
        }
    }
    if (CommitTransaction(TRANSACTION_OWNER_OPENED_ROOM) != E_SUCCESS) return false;
    const char* remaining[] = {
        "SELECT count(*) FROM (SELECT 1 FROM CHAT_MESSAGE WHERE chatNO = ? AND readFlag = 'N' AND chatMsgNO <= ? "
        "LIMIT 1) ",
        "SELECT count(*) FROM (SELECT 1 FROM CHAT_MESSAGE WHERE chatNO = ? AND status IN ('1', '5') AND "
        "chatMsgNO <= ? LIMIT 1) ",
    };
    for (const char* query : remaining) {
        DbKipStatement s(__pDbAdapter);
        s.SetSql(String(query));
        s.Bind(chatNO);
        s.Bind(upToMsgNO);
        const int count = CountFrom(s.ExecuteSqlWithReturn());
        if (count < 0) return false;
        left = left || count > 0;
    }
    SetLastResult(E_SUCCESS);
    return true;
}

int DbManager::GetLastMessageNO(int chatNO) {
    Guard guard(__lock);
    return ExecuteSqlCount(String("SELECT ifnull(max(chatMsgNO), 0) FROM CHAT_MESSAGE WHERE chatNO = ? "), chatNO);
}

int DbManager::GetMessageNOFromNewest(int chatNO, int lines) {
    Guard guard(__lock);
    if (lines < 1) return 0;
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("SELECT ifnull((SELECT chatMsgNO FROM CHAT_MESSAGE WHERE chatNO = ? ORDER BY chatMsgNO DESC "
                    "LIMIT 1 OFFSET ?), 0) "));
    s.Bind(chatNO);
    s.Bind(lines - 1);
    return CountFrom(s.ExecuteSqlWithReturn());
}

int DbManager::GetAllUnreadCount() {
    Guard guard(__lock);
    String sql("SELECT total(unreadCount) FROM CHAT_SESSION ");
    Rows rows(ExecuteSqlWithQuery(sql));
    if (GetLastResult() != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to GetAllUnreadCount: msg=%s, sql=%ls", GetErrorMessage(GetLastResult()),
                                sql.GetPointer());
        return 0;
    }
    if (!rows) {
        QMRSystemUtil::WriteLog("Fail to ExecuteSqlWithQuery: sql=%ls", sql.GetPointer());
        return 0;
    }
    if (rows->MoveNext() != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to MoveNext");
        return 0;
    }
    double total = 0;
    if (rows->GetDoubleAt(0, total) != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to retrieve data");
        return 0;
    }
    return static_cast<int>(total);
}

bool DbManager::UpdateTempMessage(int chatNO, const String& text) {
    Guard guard(__lock);
    return Run(__pDbAdapter, "UPDATE CHAT_SESSION SET tempMessage = ? WHERE chatNO = ? ", text, chatNO);
}

bool DbManager::SetTranslateInfo(int chatNO, const String& langFrom, const String& langTo, bool on) {
    Guard guard(__lock);
    return Run(__pDbAdapter, "UPDATE CHAT_SESSION SET langFrom = ?, langTo = ?, translateOnOff = ? WHERE chatNO = ? ",
               langFrom, langTo, on ? 'Y' : 'N', chatNO);
}
