/*
 * Puts one adapter behind one recursive lock and offers schema setup, transactions, queries,
 * counts and the emptying of tables on it. A transaction belongs to an owner number and keeps the
 * lock from BeginTransaction until that owner commits or rolls back; other threads wait meanwhile,
 * while calls on the same thread pass. The general query methods call FlushSummaries before they
 * run, so that pending summaries are not missed. Remembered room members are dropped at the start
 * and end of a transaction and before statements that may change them.
 */
#include "DbManager.h"

#include <memory>

#include "DbKipStatement.h"
#include "DbTables.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;
using Guard = std::lock_guard<std::recursive_mutex>;

DbManager::DbManager() = default;

DbManager::~DbManager() {
    Guard guard(__lock);
    if (__pDbAdapter) {
        // A transaction still open is undone, not committed. Because it holds the lock, only the
        // thread that began it can get past the guard above.
        if (__transactionOwner != 0) {
            __pDbAdapter->DBRollbackTransaction();
            __transactionOwner = 0;
            __lock.unlock();   // the hold of the transaction left open
        }
        __pDbAdapter->DBDestruct();
        delete __pDbAdapter;
        __pDbAdapter = nullptr;
    }
}

result DbManager::Construct() {
    Guard guard(__lock);
    __pDbAdapter = new DbAdapter();
    result r = __pDbAdapter->DBConstruct();
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to construct db adapter");
        return r;
    }
    // The schema, its later columns and indexes and the built-in groups in
    // one transaction: on a first start one commit (a few syncs) instead of
    // one for every table, index and group; a failure leaves none of them.
    r = __pDbAdapter->DBBeginTransaction();
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to begin the schema: msg=%s", GetErrorMessage(r));
        return r;
    }
    r = __pDbAdapter->DBCreate();
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to create db");
        return r;   // the adapter has closed (and, when new, removed) the file
    }
    if (!CreateDefaultGroup()) {
        r = GetLastResult();
        QMRSystemUtil::WriteLog("Fail to CreateDefaultGroup: msg=%s", GetErrorMessage(r));
        __pDbAdapter->DBRollbackTransaction();
        return r;
    }
    r = __pDbAdapter->DBCommitTransaction();
    // A full disk can end the transaction inside SQLite: what followed it
    // ran and was kept on its own, as before there was one transaction.
    if (r == E_INVALID_STATE) r = E_SUCCESS;
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to commit the schema: msg=%s", GetErrorMessage(r));
        __pDbAdapter->DBRollbackTransaction();
        return r;
    }
    return E_SUCCESS;
}

bool DbManager::CreateDefaultGroup() {
    Guard guard(__lock);
    DbTableGroup table;
    // The null group doubles as the mark that the built-in groups exist, so later starts add no
    // duplicates.
    if (table.Exist(String("nullGroupFlag = 'Y' "))) return true;
    const char* names[] = {"IDS_GROUP_NAME_NOT_ASSIGNED", "IDS_GROUP_NAME_FAMILY", "IDS_GROUP_NAME_FRIENDS",
                           "IDS_GROUP_NAME_CO_WORKERS"};
    for (int i = 0; i < 4; ++i) {
        GroupBean group;
        group.name = String(names[i]);
        group.dispOrder = i + 1;
        group.count = 0;
        // Only the first group is the null group, the one GetDefaultGroupNO looks for; the display
        // order runs from 1 to 4.
        group.nullGroupFlag = (i == 0);
        group.initGroupFlag = true;
        if (!table.DBInsert(group)) return false;
    }
    return true;
}

int DbManager::GetDefaultGroupNO() {
    Guard guard(__lock);
    // A number above 0 is used as it is and saves the query.
    if (__batchGroupNO > 0) return __batchGroupNO;
    // Asked for every new buddy: bound, so that its statement is reused.
    DbKipStatement s(__pDbAdapter);
    s.SetSql(String("SELECT groupNO FROM BUDDY_GROUP WHERE nullGroupFlag = ? "));
    s.Bind('Y');
    std::unique_ptr<Qel::Io::DbEnumerator> rows(s.ExecuteSqlWithReturn());
    // No row with a clean last result gives 0, a failed query -1. A row that cannot be read also
    // ends in -1 below.
    if (!rows) return GetLastResult() != E_SUCCESS ? -1 : 0;
    int groupNO = 0;
    return rows->MoveNext() == E_SUCCESS && rows->GetIntAt(0, groupNO) == E_SUCCESS ? groupNO : -1;
}

// Takes the lock by hand and not through a guard, because the hold has to outlast this call.
void DbManager::BeginTransaction(int owner) {
    __lock.lock();
    if (__transactionOwner != 0 || !__pDbAdapter) {
        // Joins the open transaction (or there is no database): no hold.
        __lock.unlock();
        return;
    }
    // The owner must not be 0, which stands for no open transaction and which commit and rollback
    // ignore.
    __transactionOwner = owner;
    ForgetRoomMembers();
    __pDbAdapter->DBBeginTransaction();
    // The lock stays held until the owner commits or rolls back.
}

result DbManager::CommitTransaction(int owner) {
    Guard guard(__lock);
    // A call by anyone but the owner does nothing and reports success. If owner 1 begins and owner
    // 2 joins, the commit of 2 changes nothing and the commit of 1 writes the work of both.
    if (owner != __transactionOwner || owner == 0) return E_SUCCESS;
    // The summaries are written inside the transaction, so they are kept or lost with the rest; if
    // they cannot be written, the whole transaction is rolled back.
    result r = FlushSummaries() ? __pDbAdapter->DBCommitTransaction() : GetLastResult();
    __pendingSummaries.clear();
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("[ERROR] Fail to commit transaction of owner %d: msg=%s", owner, GetErrorMessage(r));
        __pDbAdapter->DBRollbackTransaction();
    }
    __transactionOwner = 0;
    ForgetRoomMembers();
    // Gives up the hold taken in BeginTransaction. The guard of this call still has its own, so
    // other threads get in only after the return, when the owner is already cleared.
    __lock.unlock();
    // The steps since the commit may have changed the last result, so it is set again for callers
    // that read it there.
    SetLastResult(r);
    return r;
}

result DbManager::RollbackTransaction(int owner) {
    Guard guard(__lock);
    if (owner != __transactionOwner || owner == 0) return E_SUCCESS;
    // The pending summaries are dropped unwritten, together with the changes being undone.
    __pendingSummaries.clear();
    result r = __pDbAdapter->DBRollbackTransaction();
    __transactionOwner = 0;
    ForgetRoomMembers();
    __lock.unlock();
    return r;
}

int DbManager::GetTransactionOwner() {
    Guard guard(__lock);
    return __transactionOwner;
}

Qel::Io::DbEnumerator* DbManager::ExecuteSqlWithQuery(const String& sql) {
    Guard guard(__lock);
    ForgetRoomMembers();   // any statement may change them
    if (!__pDbAdapter || !FlushSummaries()) {
        SetLastResult(DB_GENERIC_FAILURE);
        return nullptr;
    }
    Qel::Io::DbEnumerator* rows = __pDbAdapter->ExecuteQueryN(sql);
    result r = GetLastResult();
    // The result decides, not the pointer: a statement that ran without giving rows is a success
    // with null.
    if (r != E_SUCCESS) {
        delete rows;
        QMRSystemUtil::WriteLog("Fail to execute statement: msg=%s, sql=%ls", GetErrorMessage(r), sql.GetPointer());
        SetLastResult(r);
        return nullptr;
    }
    return rows;
}

Qel::Io::DbEnumerator* DbManager::ExecuteSqlWithQuery(const String& sql, const Qel::Base::DateTime& value) {
    Guard guard(__lock);
    ForgetRoomMembers();
    if (!FlushSummaries()) return nullptr;
    DbKipStatement statement(__pDbAdapter);
    statement.SetSql(sql);
    statement.Bind(value);
    return statement.ExecuteSqlWithReturn();
}

result DbManager::ExecuteSqlNoQuery(const String& sql, const Qel::Base::DateTime& value) {
    Guard guard(__lock);
    // The inner call locks again, which the recursive mutex allows. Rows are of no interest here,
    // and deleting null does nothing.
    delete ExecuteSqlWithQuery(sql, value);
    return GetLastResult();
}

bool DbManager::ExecuteSqlExist(const String& sql) {
    Guard guard(__lock);
    if (!__pDbAdapter || !FlushSummaries()) return false;
    std::unique_ptr<Qel::Io::DbEnumerator> rows(__pDbAdapter->ExecuteQueryN(sql));
    // False covers both a query without rows and one that failed; a caller that must tell them
    // apart needs another method.
    return rows != nullptr;
}

// Takes over the enumerator and deletes it, so a query's result can be passed straight in, null
// included. A count query gives one row even when it counts nothing, so a missing row is an error:
// 0 is a real count, -1 a failure.
int DbManager::CountFrom(Qel::Io::DbEnumerator* enumerator) {
    std::unique_ptr<Qel::Io::DbEnumerator> rows(enumerator);
    if (!rows || rows->MoveNext() != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Nonsense! Something is wrong.");
        return -1;
    }
    int value = 0;
    if (rows->GetIntAt(0, value) != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to retrieve data");
        return -1;
    }
    return value;
}

int DbManager::ExecuteSqlCount(const String& sql) {
    Guard guard(__lock);
    return CountFrom(ExecuteSqlWithQuery(sql));
}

int DbManager::ExecuteSqlCount(const String& sql, const Qel::Base::DateTime& value) {
    Guard guard(__lock);
    return CountFrom(ExecuteSqlWithQuery(sql, value));
}

int DbManager::ExecuteSqlCount(const String& sql, int value) {
    Guard guard(__lock);
    if (!FlushSummaries()) return -1;
    DbKipStatement statement(__pDbAdapter);
    statement.SetSql(sql);
    statement.Bind(value);
    return CountFrom(statement.ExecuteSqlWithReturn());
}

// Has to be called right after the insert, before another one on the connection replaces the row
// id.
int DbManager::GetLastSequence(const String& table) {
    Guard guard(__lock);
    if (!__pDbAdapter) return -1;
    // The row id of this connection's last insert (the table is the
    // caller's note: every insert of the store goes through the one
    // connection, under the façade's lock).
    long long value = __pDbAdapter->DBLastInsertRowId();
    if (value < 0 || GetLastResult() != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to read the last row id of %ls", table.GetPointer());
        return -1;
    }
    return static_cast<int>(value);
}

result DbManager::DeleteAllData(const String& table) {
    Guard guard(__lock);
    if (!__pDbAdapter) {
        SetLastResult(DB_GENERIC_FAILURE);
        return DB_GENERIC_FAILURE;
    }
    // Table names come only from the table classes' constants.
    String sql = String("DELETE FROM ") + table;
    // A table name cannot be bound as a parameter in SQL, which is why it is joined into the text.
    result r = __pDbAdapter->ExecuteSql(sql, true);
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Fail to execute sql: msg=%s, sql=%ls", GetErrorMessage(r), sql.GetPointer());
    }
    return r;
}

// Empties the buddy and group tables as well as the chats, built-in groups included; those return
// only when CreateDefaultGroup runs again. It stops at the first table that fails and opens no
// transaction itself, so the tables before it stay empty unless the caller has one open and rolls
// it back.
result DbManager::ClearAllChatHistory() {
    Guard guard(__lock);
    struct Step {
        const String& table;
        const char* failure;
    };
    const Step steps[] = {
        {DbTableRelationDay::TABLE_NAME_RELATION_DAY, "Fail to delete relationship data"},
        {DbTableChatMessage::TABLE_NAME_CHAT_MESSAGE, "Fail to delete chat message data"},
        {DbTableChatSession::TABLE_NAME_CHAT_SESSION, "Fail to delete chat room data"},
        {DbTableBuddy::TABLE_NAME_BUDDY, "Fail to delete buddy data"},
        {DbTableBuddyRelation::TABLE_NAME_BUDDY_RELATION, "Fail to delete buddy data"},
        {DbTableGroup::TABLE_NAME_GROUP, "Fail to delete buddy data"},
        {DbTableGroupRelation::TABLE_NAME, "Fail to delete buddy data"},
    };
    for (const Step& step : steps) {
        result r = DeleteAllData(step.table);
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("%s", step.failure);
            return r;
        }
    }
    return E_SUCCESS;
}

bool DbManager::CheckArrayType(ArrayListBean* list, int kind) {
    if (!list) return false;
    // Type 0 means not yet decided, and the first check settles it: a list of type 0 checked for 9
    // becomes 9, and a later check for 1 is refused and logged.
    if (list->arrayType == 0 || list->arrayType == kind) {
        list->arrayType = kind;
        return true;
    }
    QMRSystemUtil::WriteLog("Type mismatch : requested type=%d, supported type=%d", kind, list->arrayType);
    return false;
}
