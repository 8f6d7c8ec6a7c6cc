#pragma once
// The connection every local store is built on: one SQLite file (owner-only)
// and one table, statements prepared per call with every value bound as a
// parameter, and transactions ended on every path.
//
// A store whose file does not exist yet is made when something is first
// written to it, not when it is opened: its file, tables and first rows go
// in the commit of that first change. Until then it reads as the new store
// would (no rows; a store whose schema adds rows is made by any change),
// and a change that can only touch existing rows (UPDATE, DELETE) of a
// store without such rows changes nothing, so a first start syncs the disk
// only for the stores it writes.

#include <functional>
#include <memory>
#include <string>

#include "Qel/Io/Database.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/DbStatement.h"

class StoreDatabase {
public:
    typedef std::function<bool(Qel::Io::DbStatement&)> Binder;
    typedef std::function<void(Qel::Io::DbEnumerator&)> RowReader;

    StoreDatabase(const char* location, std::string createSql) : location_(location), createSql_(std::move(createSql)) {}
    virtual ~StoreDatabase() = default;

    // Opens the file and its tables when it exists; otherwise the store is
    // made at its first change (see above). False when an existing file
    // cannot be opened.
    bool Open();
    // From now on the file is opened encrypted with the device-bound key of
    // this alias (set before Open).
    void SetKeyAlias(const char* alias) { keyAlias_ = alias; }
    // Tests: this 16-byte key instead of the alias's (empty: the alias's
    // again), so that a printable key opens the file from outside.
    void SetKeyForTests(const std::string& key) { testKey_ = key; }
    bool CreateTable();
    void Close()
    {
        db_.reset();
        deferred_ = false;
    }
    bool IsOpened() const { return db_ != nullptr || deferred_; }
    // Whether the file stands with its tables (a store not yet written is not).
    bool IsMade() const { return db_ != nullptr; }
    bool IsExist() const { return Qel::Io::Database::Exists(Qel::Base::String(location_)); }
    const char* getDBLocation() const { return location_; }
    Qel::Io::Database* GetConnection() const { return db_.get(); }

    // Runs a statement that returns no rows; true on success.
    bool Run(const char* sql, const Binder& bind = nullptr);
    // Runs a query and reads every row; false when it failed (no row is
    // success).
    bool Query(const char* sql, const Binder& bind, const RowReader& read);
    // Whether the query yields at least one row (false also on failure).
    bool HasRow(const char* sql, const Binder& bind);
    // The integer in the first column of the first row, or -1.
    int Count(const char* sql, const Binder& bind = nullptr);

    // A store not made yet is made here, its tables in this transaction.
    bool Begin();
    bool Commit();   // rolls back when the commit fails
    void Rollback();

private:
    // Opens (creating) the file and makes its tables in a transaction that
    // is committed here, or, with begin, left open for the caller's change.
    bool Make(bool begin);
    // A store not made yet is made for a change of sql; false when the
    // change has nothing to change there (done is then true) or the store
    // could not be made.
    bool MadeFor(const char* sql, bool& done);
    void Unmake();

    const char* location_;
    std::string createSql_;
    const char* keyAlias_ = nullptr;
    std::string testKey_;
    std::unique_ptr<Qel::Io::Database> db_;
    bool deferred_ = false;          // no file yet: made at the first change
    bool tablesInTransaction_ = false;   // the open transaction makes the tables
};

// SQL LIKE pattern "%text%" in which the user's "\", "%" and "_" match
// themselves (for "... LIKE ? ESCAPE '\'").
Qel::Base::String LikeContaining(const Qel::Base::String& text);
