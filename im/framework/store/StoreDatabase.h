#pragma once
// The connection every local store is built on: one SQLite file (owner-only)
// and one table, statements prepared per call with every value bound as a
// parameter, and transactions ended on every path.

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

    // Opens (creating) the file and its table.
    bool Open();
    // From now on the file is opened encrypted with the device-bound key of
    // this alias (set before Open).
    void SetKeyAlias(const char* alias) { keyAlias_ = alias; }
    // Tests: this 16-byte key instead of the alias's (empty: the alias's
    // again), so that a printable key opens the file from outside.
    void SetKeyForTests(const std::string& key) { testKey_ = key; }
    bool CreateTable();
    void Close() { db_.reset(); }
    bool IsOpened() const { return db_ != nullptr; }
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

    bool Begin();
    bool Commit();   // rolls back when the commit fails
    void Rollback();

private:
    const char* location_;
    std::string createSql_;
    const char* keyAlias_ = nullptr;
    std::string testKey_;
    std::unique_ptr<Qel::Io::Database> db_;
};

// SQL LIKE pattern "%text%" in which the user's "\", "%" and "_" match
// themselves (for "... LIKE ? ESCAPE '\'").
Qel::Base::String LikeContaining(const Qel::Base::String& text);
