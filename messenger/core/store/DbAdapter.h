#pragma once
// The thin layer over the one open platform database of the process: opens
// or creates the encrypted file with the per-install key (StoreKey; a file
// of the built-in key re-keyed first), creates the tables, and forwards statements, queries and transactions. Any number of
// adapters exist at once; all work on the shared database.

#include "DbStatementCache.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/String.h"
#include "Qel/Io/Database.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/DbStatement.h"

// The platform's generic failure, used when no database is open.
constexpr result DB_GENERIC_FAILURE = static_cast<result>(0x80000000UL);

class DbBaseCreator {
public:
    DbBaseCreator() = default;
    virtual ~DbBaseCreator() = default;
    static const Qel::Base::String DATABASE_NAME;   // "/Home/qmr.db"
};

class DbAdapter {
public:
    DbAdapter() = default;
    virtual ~DbAdapter() = default;

    result DBConstruct();
    void DBDestruct();
    result DBCreate();
    result DBUpgrade(int, int) { return E_SUCCESS; }
    int DBGetVersion() { return 1; }

    result ExecuteSql(const Qel::Base::String& sql, bool autoCommit);
    Qel::Io::DbEnumerator* ExecuteQueryN(const Qel::Base::String& sql);
    // A prepared statement of the text, one given back before when there is
    // one; hand it back with GiveBackStatement when done.
    Qel::Io::DbStatement* DBStatement(const Qel::Base::String& sql);
    static void GiveBackStatement(const Qel::Base::String& sql, Qel::Io::DbStatement* statement);
    // The statements waiting to be handed out again.
    static std::size_t IdleStatements() { return __statements.IdleCount(); }
    // The row id of the last insert on the database; -1 when none is open.
    long long DBLastInsertRowId();
    Qel::Io::DbEnumerator* ExecuteEnumStatementN(Qel::Io::DbStatement* statement);
    result DBBeginTransaction();
    result DBCommitTransaction();
    result DBRollbackTransaction();
    void DBdropTable(const Qel::Base::String& tableName);
    result DBDelete();

    static result BindChar(Qel::Io::DbStatement* statement, int index, char value);
    static result GetCharAt(Qel::Io::DbEnumerator* enumerator, int columnIndex, char& value);

    static bool IsOpen() { return __pDatabase != nullptr; }

private:
    // The file's user version: what its data has been brought up to.
    static constexpr int NAMES_TRIMMED = 1;
    static bool HasColumn(const char* buddyColumn);
    static int UserVersion();
    static Qel::Io::Database* __pDatabase;   // owned; null while closed
    static DbStatementCache __statements;    // idle statements of __pDatabase
    static bool __bCreatedByThisStart;       // the open file was created by DBConstruct
};
