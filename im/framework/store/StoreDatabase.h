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
//
// A store told to keep its rows when they are refused (what the service
// gave: the contacts and groups) does not lose a change the disk refuses:
// its rows go to copies of its tables held in memory (temporary tables of
// the connection, which the same statements then read and change in place
// of the file's), the refused change is made there, and the store is read
// and changed there for the session. The copy is written back to the file
// whole at the first chance: the owner's StoreHeldRows() (as another store
// wrote again), a change of its own a while after the last try, the close.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    // Keeps the rows in memory when the disk refuses them (see above). Not
    // for a keyed store or one whose schema adds rows.
    void KeepRowsWhenRefused() { keepRows_ = true; }
    // Told true as a store's rows go to memory and false once they are in
    // its file again (on the thread that changed the store).
    static void SetHeldListener(std::function<void(bool held)> listener) { heldListener_ = std::move(listener); }
    // Whether the rows are held in memory, not stored.
    bool IsHeld() const { return held_; }
    // Writes the rows held in memory to the file now (never inside a
    // transaction); true when none are held after it.
    bool StoreHeldRows();
    // Tests: the pause after a failed write-back before a change of the
    // store's own tries again.
    static void SetHeldRetryPauseForTests(std::chrono::milliseconds pause) { retryPause_ = pause; }
    // Tests: this 16-byte key instead of the alias's (empty: the alias's
    // again), so that a printable key opens the file from outside.
    void SetKeyForTests(const std::string& key) { testKey_ = key; }
    bool CreateTable();
    // Rows held in memory are tried once more into the file first.
    void Close();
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
    // A change that can only touch rows (UPDATE, DELETE) of a store whose
    // schema adds none: nothing to change in a store not made yet.
    bool NothingToChange(const char* sql) const;
    // Makes a store not made yet with the change, in one transaction.
    bool MakeWith(const char* sql, const Binder& bind);
    void Unmake();

    typedef std::pair<std::string, Binder> Change;
    // Moves the rows to memory (the file's transaction, if any, rolled back)
    // and makes the changes there; with open, the memory's transaction is
    // left open for the caller's further changes and commit.
    bool Hold(const std::vector<Change>& changes, bool open);
    bool MakeHeldTables();
    // The tables the schema makes.
    std::vector<std::string> Tables() const;
    // Makes the tables in memory, with the file's rows when it has them.
    // Tries to store the held rows when the pause since the last try went
    // by (outside a transaction only).
    void TryStoreHeld();
    bool Execute(const std::string& sql);
    bool BeginHere();
    // Runs the change on the connection as it stands.
    bool RunHere(const char* sql, const Binder& bind);

    const char* location_;
    std::string createSql_;
    const char* keyAlias_ = nullptr;
    std::string testKey_;
    std::unique_ptr<Qel::Io::Database> db_;
    bool deferred_ = false;          // no file yet: made at the first change
    bool tablesInTransaction_ = false;   // the open transaction makes the tables
    bool inTransaction_ = false;
    std::vector<Change> changes_;    // of the transaction under way (kept rows only)
    bool keepRows_ = false;
    bool held_ = false;
    std::chrono::steady_clock::time_point lastTry_{};
    static std::chrono::milliseconds retryPause_;
    static std::function<void(bool)> heldListener_;
};

// SQL LIKE pattern "%text%" in which the user's "\", "%" and "_" match
// themselves (for "... LIKE ? ESCAPE '\'").
Qel::Base::String LikeContaining(const Qel::Base::String& text);
