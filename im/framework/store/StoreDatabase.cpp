#include "store/StoreDatabase.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "Qel/Host/HostEnvironment.h"
#include "Qel/Security/KeyStore.h"

using Qel::Base::String;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

std::chrono::milliseconds StoreDatabase::retryPause_{30000};
std::function<void(bool)> StoreDatabase::heldListener_;

namespace {

// Failures of the disk rather than of the statement: the rows go to memory.
bool DiskRefused(result r) { return r == E_STORAGE_FULL || r == E_IO; }

// The schema with each table made in that database ("main", "temp").
std::string SchemaIn(const std::string& schema, const char* database)
{
    std::string sql = schema;
    const std::string heads[] = {"CREATE TABLE IF NOT EXISTS ", "CREATE TABLE "};
    for (size_t at = 0; at < sql.size();) {
        size_t found = std::string::npos, length = 0;
        for (const std::string& head : heads) {
            size_t where = sql.find(head, at);
            if (where != std::string::npos && (found == std::string::npos || where < found ||
                                               (where == found && head.size() > length))) {
                found = where;
                length = head.size();
            }
        }
        if (found == std::string::npos) break;
        std::string prefix = std::string(database) + ".";
        sql.insert(found + length, prefix);
        at = found + length + prefix.size();
    }
    return sql;
}

}  // namespace

void StoreDatabase::Close()
{
    if (held_ && !inTransaction_) StoreHeldRows();
    db_.reset();
    deferred_ = false;
    held_ = false;
    inTransaction_ = false;
    changes_.clear();
}

bool StoreDatabase::Open()
{
    if (db_) return CreateTable();
    if (!IsExist()) {
        deferred_ = true;
        return true;
    }
    return Make(false);
}

bool StoreDatabase::Make(bool begin)
{
    auto db = std::make_unique<Qel::Io::Database>();
    if (keyAlias_ != nullptr) {
        Qel::Base::ByteBuffer key;
        if (!testKey_.empty()) {
            if (IsFailed(key.Construct(static_cast<int>(testKey_.size())))) return false;
            key.SetArray(reinterpret_cast<const byte*>(testKey_.data()), 0, static_cast<int>(testKey_.size()));
            key.Flip();
        } else if (IsFailed(Qel::Security::KeyStore::GetKey(String(keyAlias_), key))) {
            return false;
        }
        int mode = IsExist() ? Qel::Io::DB_OPEN_READ_WRITE : Qel::Io::DB_OPEN_READ_WRITE_CREATE;
        if (IsFailed(db->Construct(String(location_), mode, &key))) return false;
    } else if (IsFailed(db->Construct(String(location_), true))) {
        return false;
    }
    // The stores hold the user's messages and settings: owner-only.
    std::string hostPath;
    if (!IsFailed(Qel::Host::MapPath(String(location_), hostPath))) chmod(hostPath.c_str(), 0600);
    db_ = std::move(db);
    deferred_ = false;
    // Every table in one transaction: a new file's header and its tables in
    // one commit (with the first change, when one is under way), a few syncs
    // of the disk instead of a few a table; a failure leaves none of them.
    if (!IsFailed(db_->BeginTransaction())) {
        tablesInTransaction_ = true;
        if (!CreateTable()) Rollback();
        else if (begin || Commit()) return true;
    }
    if (db_) Unmake();
    return false;
}

void StoreDatabase::Unmake()
{
    // The file may stand empty; the next change makes its tables again.
    db_.reset();
    deferred_ = true;
    tablesInTransaction_ = false;
}

bool StoreDatabase::NothingToChange(const char* sql) const
{
    std::string head(sql, std::min<size_t>(std::strlen(sql), 6));
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool rowsOnly = head == "UPDATE" || head == "DELETE";
    return rowsOnly && createSql_.find("INSERT") == std::string::npos;
}

bool StoreDatabase::MakeWith(const char* sql, const Binder& bind)
{
    if (!Begin()) return false;   // a store that keeps its rows holds them in memory then
    if (!Run(sql, bind)) {
        if (inTransaction_) Rollback();
        return false;
    }
    return Commit();
}

bool StoreDatabase::CreateTable() { return db_ && !IsFailed(db_->ExecuteSql(String(createSql_.c_str()), true)); }

bool StoreDatabase::RunHere(const char* sql, const Binder& bind)
{
    std::unique_ptr<DbStatement> statement(db_->CreateStatementN(String(sql)));
    if (!statement || (bind && !bind(*statement))) return false;
    std::unique_ptr<DbEnumerator> rows(db_->ExecuteStatementN(*statement));
    return !IsFailed(GetLastResult());
}

bool StoreDatabase::Execute(const std::string& sql)
{
    return db_ && !IsFailed(db_->ExecuteSql(String(sql.c_str()), true));
}

bool StoreDatabase::Run(const char* sql, const Binder& bind)
{
    if (held_) {
        if (!inTransaction_) TryStoreHeld();
        if (held_) return RunHere(sql, bind);
    }
    if (!db_) {
        if (!deferred_ || inTransaction_) return false;
        if (NothingToChange(sql)) return true;   // no rows to change in a store not made yet
        // Made with this change: its file, tables and the change in one commit.
        return MakeWith(sql, bind);
    }
    if (RunHere(sql, bind)) {
        if (keepRows_ && inTransaction_) changes_.emplace_back(sql, bind);
        return true;
    }
    if (!keepRows_ || !DiskRefused(GetLastResult())) return false;
    std::vector<Change> changes;
    bool open = inTransaction_;
    if (open) changes.swap(changes_);
    changes.emplace_back(sql, bind);
    return Hold(changes, open);
}

bool StoreDatabase::Query(const char* sql, const Binder& bind, const RowReader& read)
{
    if (!db_) return deferred_;   // a store not made yet has no rows
    std::unique_ptr<DbStatement> statement(db_->CreateStatementN(String(sql)));
    if (!statement || (bind && !bind(*statement))) return false;
    std::unique_ptr<DbEnumerator> rows(db_->ExecuteStatementN(*statement));
    if (!rows) return !IsFailed(GetLastResult());
    while (!IsFailed(rows->MoveNext())) read(*rows);
    return true;
}

bool StoreDatabase::HasRow(const char* sql, const Binder& bind)
{
    bool found = false;
    Query(sql, bind, [&](DbEnumerator&) { found = true; });
    return found;
}

int StoreDatabase::Count(const char* sql, const Binder& bind)
{
    int count = -1;
    if (!Query(sql, bind, [&](DbEnumerator& row) {
            if (count < 0 && IsFailed(row.GetIntAt(0, count))) count = -1;
        }))
        return -1;
    return count < 0 ? 0 : count;
}

bool StoreDatabase::Begin()
{
    changes_.clear();
    if (held_ && !inTransaction_) TryStoreHeld();
    bool begun = false;
    if (!db_ && deferred_) {
        begun = Make(true);
        if (!begun && keepRows_ && deferred_) return Hold({}, true);
    } else {
        begun = BeginHere();
    }
    inTransaction_ = begun;
    return begun;
}

bool StoreDatabase::Commit()
{
    result committed = db_ ? db_->CommitTransaction() : E_INVALID_STATE;
    if (!IsFailed(committed)) {
        tablesInTransaction_ = false;
        inTransaction_ = false;
        changes_.clear();
        return true;
    }
    if (keepRows_ && !held_ && db_ && DiskRefused(committed)) {
        std::vector<Change> changes;
        changes.swap(changes_);
        return Hold(changes, false);
    }
    Rollback();
    return false;
}

void StoreDatabase::Rollback()
{
    inTransaction_ = false;
    changes_.clear();
    if (!db_) return;
    db_->RollbackTransaction();
    if (tablesInTransaction_) Unmake();   // the tables went with the change
}

std::vector<std::string> StoreDatabase::Tables() const
{
    std::vector<std::string> tables;
    const std::string head = "CREATE TABLE ", optional = "IF NOT EXISTS ";
    for (size_t at = createSql_.find(head); at != std::string::npos; at = createSql_.find(head, at)) {
        at += head.size();
        if (createSql_.compare(at, optional.size(), optional) == 0) at += optional.size();
        size_t end = createSql_.find_first_of("( ", at);
        tables.push_back(createSql_.substr(at, end == std::string::npos ? std::string::npos : end - at));
    }
    return tables;
}

bool StoreDatabase::MakeHeldTables()
{
    // The file's tables stand unless the store was not made yet (or its
    // tables went with the refused change).
    bool copy = db_ != nullptr && !tablesInTransaction_ && !deferred_;
    if (db_ && inTransaction_) db_->RollbackTransaction();
    inTransaction_ = false;
    changes_.clear();
    if (tablesInTransaction_) Unmake();
    if (!db_) {
        // An empty file (made as nothing needs room) whose connection holds
        // the tables in memory; its own tables come with the write-back.
        auto db = std::make_unique<Qel::Io::Database>();
        if (IsFailed(db->Construct(String(location_), true))) return false;
        db_ = std::move(db);
        deferred_ = false;
        copy = false;
    }
    if (!Execute("PRAGMA temp_store=MEMORY") || !Execute(SchemaIn(createSql_, "temp"))) return false;
    for (const std::string& table : Tables()) {
        if (copy && !Execute("INSERT INTO temp." + table + " SELECT * FROM main." + table)) {
            for (const std::string& made : Tables()) Execute("DROP TABLE IF EXISTS temp." + made);
            return false;
        }
    }
    return true;
}

bool StoreDatabase::Hold(const std::vector<Change>& changes, bool open)
{
    if (!MakeHeldTables()) return false;
    held_ = true;
    lastTry_ = std::chrono::steady_clock::now();
    if (heldListener_) heldListener_(true);
    if (!BeginHere()) return false;
    inTransaction_ = true;
    for (const Change& change : changes) {
        if (!RunHere(change.first.c_str(), change.second)) {
            Rollback();
            return false;
        }
    }
    if (open) return true;
    return Commit();
}

bool StoreDatabase::BeginHere()
{
    if (!db_) return false;
    // Held rows change only the connection's memory: a transaction that
    // locks the file for writing would have to write an empty file's header.
    if (held_) return !IsFailed(db_->ExecuteSql(String("BEGIN;"), false));
    return !IsFailed(db_->BeginTransaction());
}

void StoreDatabase::TryStoreHeld()
{
    if (std::chrono::steady_clock::now() - lastTry_ >= retryPause_) StoreHeldRows();
}

bool StoreDatabase::StoreHeldRows()
{
    if (!held_) return true;
    if (inTransaction_ || !db_) return false;
    lastTry_ = std::chrono::steady_clock::now();
    bool stored = !IsFailed(db_->BeginTransaction()) && Execute(SchemaIn(createSql_, "main"));
    for (const std::string& table : Tables()) {
        stored = stored && Execute("DELETE FROM main." + table) &&
                 Execute("INSERT INTO main." + table + " SELECT * FROM temp." + table);
    }
    if (!stored || IsFailed(db_->CommitTransaction())) {
        db_->RollbackTransaction();
        return false;
    }
    for (const std::string& table : Tables()) Execute("DROP TABLE IF EXISTS temp." + table);
    held_ = false;
    if (heldListener_) heldListener_(false);
    return true;
}

String LikeContaining(const String& text)
{
    String pattern("%");
    for (int i = 0; i < text.GetLength(); ++i) {
        mchar ch = text[i];
        if (ch == u'\\' || ch == u'%' || ch == u'_') pattern.Append(mchar(u'\\'));
        pattern.Append(ch);
    }
    pattern.Append(mchar(u'%'));
    return pattern;
}
