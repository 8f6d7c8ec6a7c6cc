#pragma once
// The one façade through which the messenger reads and writes its local
// database. Every operation holds one recursive lock, and an owner
// transaction holds it from its begin to its end, so calls of the main
// thread and of the inbox worker never interleave.

#include <mutex>

#include "ArrayListBean.h"
#include "DbAdapter.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/String.h"

// Owner ids of the façade's transactions.
enum DbTransactionOwner {
    TRANSACTION_OWNER_RANKING = 1000,
    TRANSACTION_OWNER_RELATION_COUNT = 1010,
    TRANSACTION_OWNER_PUT_BUDDIES = 1020,
    TRANSACTION_OWNER_INBOX = 1030,
    TRANSACTION_OWNER_NICKNAMES = 1040,
};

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

protected:
    int CountFrom(Qel::Io::DbEnumerator* rows);

    DbAdapter* __pDbAdapter = nullptr;
    int __transactionOwner = 0;
    std::recursive_mutex __lock;
};
