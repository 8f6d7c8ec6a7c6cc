#include "DbAdapter.h"

#include <array>
#include <memory>
#include <string>

#include "DbTables.h"
#include "Qel/Base/ByteBuffer.h"
#include "QMRSystemUtil.h"
#include "Qel/Io/File.h"
#include "StoreKey.h"

using Qel::Base::String;

const String DbBaseCreator::DATABASE_NAME("/Home/qmr.db");
Qel::Io::Database* DbAdapter::__pDatabase = nullptr;
bool DbAdapter::__bCreatedByThisStart = false;
DbStatementCache DbAdapter::__statements;

namespace {
using Qel::Base::ByteBuffer;
using Qel::Io::Database;

result NoDatabase() {
    SetLastResult(DB_GENERIC_FAILURE);
    return DB_GENERIC_FAILURE;
}

result OpenWith(std::unique_ptr<Database>& db, const ByteBuffer& key) {
    db = std::make_unique<Database>();
    return db->Construct(DbBaseCreator::DATABASE_NAME, Qel::Io::DB_OPEN_READ_WRITE, true, &key, 0);
}

// A store of an earlier version, sealed with the built-in key: copied under
// the per-install key beside it and renamed over it. Until the rename the
// old file stays whole (the next start copies it again); after it the new
// key opens it. A copy that fails (a full disk) leaves it open as it is.
result OpenAndRekey(std::unique_ptr<Database>& db, const ByteBuffer& legacy, const ByteBuffer& key) {
    result r = OpenWith(db, legacy);
    if (r != E_SUCCESS) return r;
    const String aside = DbBaseCreator::DATABASE_NAME + String(".rekey");
    Database::Delete(aside);   // what a kill left
    r = db->ExportTo(aside, &key);
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("[EXCEPTION] Store not re-keyed (%s)", GetErrorMessage(r));
        return E_SUCCESS;
    }
    StoreKey::Step("store exported");
    db.reset();   // closed before the rename
    r = Qel::Io::File::Replace(aside, DbBaseCreator::DATABASE_NAME);
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("[EXCEPTION] Re-keyed store not put in place (%s)", GetErrorMessage(r));
        Database::Delete(aside);
        return OpenWith(db, legacy);
    }
    StoreKey::Step("store replaced");
    return OpenWith(db, key);
}
}  // namespace

result DbAdapter::DBConstruct() {
    if (__pDatabase) return E_SUCCESS;
    ByteBuffer key, legacy;
    StoreKey::Legacy(legacy);
    // Without the key store (a damaged master) the store keeps the built-in key.
    const bool own = StoreKey::Get(key) == E_SUCCESS;
    if (!own) {
        QMRSystemUtil::WriteLog("[EXCEPTION] No store key from the key store; the built-in one is used");
        StoreKey::Legacy(key);
    }
    __bCreatedByThisStart = false;
    std::unique_ptr<Database> db;
    result r = OpenWith(db, key);
    if (r == E_ILLEGAL_ACCESS && own) r = OpenAndRekey(db, legacy, key);
    if (r == E_FILE_NOT_FOUND) {
        db = std::make_unique<Database>();
        r = db->Construct(DbBaseCreator::DATABASE_NAME, Qel::Io::DB_OPEN_READ_WRITE_CREATE, true, &key, 0);
        __bCreatedByThisStart = (r == E_SUCCESS);
    }
    if (r == E_SUCCESS) __pDatabase = db.release();
    return r;
}

void DbAdapter::DBDestruct() {
    __statements.Clear();
    delete __pDatabase;
    __pDatabase = nullptr;
    __bCreatedByThisStart = false;
}

int DbAdapter::UserVersion() {
    std::unique_ptr<Qel::Io::DbEnumerator> rows(__pDatabase->QueryN(String("PRAGMA user_version")));
    int version = 0;
    if (!rows || rows->MoveNext() != E_SUCCESS || rows->GetIntAt(0, version) != E_SUCCESS) return 0;
    return version;
}

bool DbAdapter::HasColumn(const char* buddyColumn) {
    std::unique_ptr<Qel::Io::DbEnumerator> rows(__pDatabase->QueryN(String("PRAGMA table_info(BUDDY)")));
    if (!rows) return false;
    String wanted(buddyColumn);
    while (rows->MoveNext() == E_SUCCESS) {
        String name;
        if (rows->GetStringAt(1, name) == E_SUCCESS && name.Equals(wanted, false)) return true;
    }
    return false;
}

result DbAdapter::DBCreate() {
    if (!__pDatabase) return NoDatabase();
    const String* creations[] = {
        &DbTableBuddy::TABLE_CREATE_BUDDY,          &DbTableChatSession::TABLE_CREATE_CHAT_SESSION,
        &DbTableChatMessage::TABLE_CREATE_CHAT_MESSAGE, &DbTableRelationDay::TABLE_CREATE_RELATION_DAY,
        &DbTableBuddyRelation::TABLE_CREATE_BUDDY_RELATION, &DbTableGroup::TABLE_CREATE_GROUP,
        &DbTableGroupRelation::TABLE_CREATE_GROUP_RELATION,
    };
    // Every creation is checked. A file this start created is discarded on
    // a failure, so the next start makes it afresh; an existing file (with
    // the user's data) is only closed, never deleted.
    for (const String* sql : creations) {
        result r = __pDatabase->ExecuteSql(*sql, true);
        if (r != E_SUCCESS) {
            bool created = __bCreatedByThisStart;
            DBDestruct();
            if (created && Qel::Io::Database::Exists(DbBaseCreator::DATABASE_NAME)) {
                Qel::Io::Database::Delete(DbBaseCreator::DATABASE_NAME);
            }
            SetLastResult(r);
            return r;
        }
    }
    // Files from before the two later flag columns gain them.
    if (!HasColumn("knownPhoneNumberFlag")) {
        __pDatabase->ExecuteSql(String("ALTER TABLE buddy ADD knownPhoneNumberFlag char(1)"), true);
    }
    if (!HasColumn("phoneNumberShowFlag")) {
        __pDatabase->ExecuteSql(String("ALTER TABLE buddy ADD phoneNumberShowFlag char(1)"), true);
    }
    // A room's messages are read, counted and updated by its chat number:
    // without this index each of those walks the messages of every room.
    // Files without it gain it; one that cannot be made only costs speed.
    __pDatabase->ExecuteSql(String("CREATE INDEX IF NOT EXISTS CHAT_MESSAGE_BY_CHAT ON CHAT_MESSAGE (chatNO)"), true);
    // Opening a room marks its unread messages read and fails what was still
    // sending or in transfer: these few rows are found without walking the
    // room's whole history.
    __pDatabase->ExecuteSql(
        String("CREATE INDEX IF NOT EXISTS CHAT_MESSAGE_UNREAD ON CHAT_MESSAGE (chatNO) WHERE readFlag = 'N'"), true);
    __pDatabase->ExecuteSql(String("CREATE INDEX IF NOT EXISTS CHAT_MESSAGE_UNFINISHED ON CHAT_MESSAGE (chatNO) WHERE "
                                   "status IN ('1', '5')"),
                            true);
    // Replies, receipts and deliveries name a message by its id, and each
    // delivered message looks for its day's separator: found without walking
    // the messages.
    __pDatabase->ExecuteSql(String("CREATE INDEX IF NOT EXISTS CHAT_MESSAGE_BY_MSG_ID ON CHAT_MESSAGE (msgID)"), true);
    __pDatabase->ExecuteSql(String("CREATE INDEX IF NOT EXISTS CHAT_MESSAGE_DAYS ON CHAT_MESSAGE (chatNO, message) "
                                   "WHERE msgType = 'D'"),
                            true);
    // Every server record, push and message names its buddy by id: without
    // this index each look-up walks every buddy (a merge of n records n^2).
    __pDatabase->ExecuteSql(String("CREATE INDEX IF NOT EXISTS BUDDY_BY_ID ON BUDDY (buddyID)"), true);
    // Names stored by earlier versions can end in a blank (a name joined
    // with an empty middle name): trimmed once, which the file's user
    // version then records.
    if (UserVersion() < NAMES_TRIMMED &&
        __pDatabase->ExecuteSql(String("UPDATE BUDDY SET name = rtrim(name, ' ') WHERE name LIKE '% '"), true) ==
            E_SUCCESS)
        __pDatabase->ExecuteSql(String("PRAGMA user_version = ") + String(std::to_string(NAMES_TRIMMED).c_str()), true);
    SetLastResult(E_SUCCESS);
    return E_SUCCESS;
}

result DbAdapter::ExecuteSql(const String& sql, bool autoCommit) {
    if (!__pDatabase) return NoDatabase();
    result r = __pDatabase->ExecuteSql(sql, autoCommit);
    SetLastResult(r);
    return r;
}

Qel::Io::DbEnumerator* DbAdapter::ExecuteQueryN(const String& sql) {
    if (!__pDatabase) {
        NoDatabase();
        return nullptr;
    }
    return __pDatabase->QueryN(sql);
}

Qel::Io::DbStatement* DbAdapter::DBStatement(const String& sql) {
    if (!__pDatabase) {
        NoDatabase();
        return nullptr;
    }
    return __statements.Take(*__pDatabase, sql);
}

void DbAdapter::GiveBackStatement(const String& sql, Qel::Io::DbStatement* statement) {
    __statements.GiveBack(sql, statement);
}

long long DbAdapter::DBLastInsertRowId() {
    if (!__pDatabase) {
        NoDatabase();
        return -1;
    }
    return __pDatabase->GetLastInsertRowId();
}

Qel::Io::DbEnumerator* DbAdapter::ExecuteEnumStatementN(Qel::Io::DbStatement* statement) {
    if (!__pDatabase || !statement) {
        NoDatabase();
        return nullptr;
    }
    return __pDatabase->ExecuteStatementN(*statement);
}

result DbAdapter::DBBeginTransaction() {
    if (!__pDatabase) return NoDatabase();
    return __pDatabase->BeginTransaction();
}

result DbAdapter::DBCommitTransaction() {
    if (!__pDatabase) return NoDatabase();
    return __pDatabase->CommitTransaction();
}

result DbAdapter::DBRollbackTransaction() {
    if (!__pDatabase) return NoDatabase();
    return __pDatabase->RollbackTransaction();
}

void DbAdapter::DBdropTable(const String& tableName) {
    // Table names come only from the table classes' constants.
    ExecuteSql(String("DROP TABLE IF EXISTS ") + tableName, true);
}

result DbAdapter::DBDelete() {
    DBDestruct();
    return Qel::Io::Database::Delete(DbBaseCreator::DATABASE_NAME);
}

result DbAdapter::BindChar(Qel::Io::DbStatement* statement, int index, char value) {
    if (!statement) return DB_GENERIC_FAILURE;
    // A flag that was never set (NUL) is stored as an empty text, which
    // satisfies NOT NULL columns and leaves the reader's character unchanged.
    // The 256 texts of one character are made once (a row binds several).
    static const std::array<String, 256> kTexts = [] {
        std::array<String, 256> texts;
        for (int c = 1; c < 256; ++c) texts[c] = String(static_cast<mchar>(c));
        return texts;
    }();
    return statement->BindString(index, kTexts[static_cast<unsigned char>(value)]);
}

result DbAdapter::GetCharAt(Qel::Io::DbEnumerator* enumerator, int columnIndex, char& value) {
    if (!enumerator) return DB_GENERIC_FAILURE;
    String text;
    result r = enumerator->GetStringAt(columnIndex, text);
    if (r == E_SUCCESS && !text.IsEmpty()) value = static_cast<char>(text[0] & 0xFF);
    return r;
}
