/*
 * Keeps address books, calendars and their records in one SQLite file that several processes may
 * share. Open hands out a process-wide store, creating file and schema on first use; record
 * operations then run under the store's recursive mutex. Writes go through Transaction, which
 * commits the rows and any change log entry together and then announces the change; readers can
 * follow the log with LastChange and ChangesAfter. SQL with parameters or results runs through
 * Stmt, which reuses prepared statements per connection. Locks are taken in the order g_openMutex,
 * the store's mutex_, g_statementsMutex.
 */
#include "social/pim/PimStore.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Log.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Host/TextFold.h"
#include "Qel/Locales/TimeZone.h"
#include "Qel/System/SystemTime.h"
#include "io/SqlResult.h"
#include "social/pim/PimBookWatch.h"
#include "social/pim/PimRecordAccess.h"

namespace Qel { namespace Social {

namespace {

// Guards the configured path, the open path and g_store. It stays held during the whole of Open,
// so two threads cannot open the file twice.
std::mutex g_openMutex;
std::string g_storePath;   // configured; empty = "<root>/pim.db"
// The path g_store was opened with. Open compares it with the path wanted now, so a changed host
// root leads to a reopen even without a SetPath call.
std::string g_openPath;

// Prepared statements kept per connection and SQL text; all use runs under
// the store's lock. A statement already in use (a nested read of the same
// kind) is prepared afresh for the inner use.
struct CachedStatement {
    sqlite3_stmt* stmt = nullptr;
    // Set while a Stmt holds the statement; two users of one sqlite3_stmt would disturb each
    // other's bindings and cursor.
    bool inUse = false;
};
// Keyed by the content of the SQL text, so text built at run time finds its statement again.
// References to std::map elements survive later inserts, which lets a Stmt keep a pointer to its
// entry.
std::map<std::pair<sqlite3*, std::string>, CachedStatement> g_statements;
// Covers the map and the inUse flags. Binding and stepping happen outside it, under the store's
// own mutex.
std::mutex g_statementsMutex;

// The open store; declared after the statement cache, so that at exit it
// is closed (forgetting its statements) before the cache goes.
std::shared_ptr<PimStore> g_store;

// Besides freeing the statements, this keeps old entries from matching a later connection that
// happens to get the same address.
void ForgetStatements(sqlite3* db) {
    std::lock_guard<std::mutex> lock(g_statementsMutex);
    for (auto it = g_statements.begin(); it != g_statements.end();) {
        if (it->first.first == db) {
            sqlite3_finalize(it->second.stmt);
            it = g_statements.erase(it);
        } else {
            ++it;
        }
    }
}

// A store other processes hold past the wait is busy, not unreadable: it
// answers E_DEVICE_BUSY, which a caller may try again on.
result StoreResult(int rc, sqlite3* db) {
    // The low byte is the primary code. SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5,
    // SQLITE_BUSY, so extended busy codes count as busy too.
    int code = rc & 0xFF;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return E_DEVICE_BUSY;
    return Io::Internal::ResultFromSqlite(rc, db);
}

// qel_fold(text): PimStore::Fold in SQL; NULL stays NULL.
void FoldFunction(sqlite3_context* context, int, sqlite3_value** args) {
    // The text call comes before the length call below because it may convert the value, and the
    // length must be that of the UTF-8 form.
    const unsigned char* text = sqlite3_value_text(args[0]);
    if (text == nullptr) {
        sqlite3_result_null(context);
        return;
    }
    std::string folded = PimStore::Fold(
        std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_value_bytes(args[0]))));
    // folded is a local, so SQLITE_TRANSIENT makes SQLite take its own copy before it goes away.
    sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// A prepared statement with typed binding and reading; reset (or finalized)
// on scope exit.
class Stmt {
public:
    // An idle cached statement is taken over. With none cached, the fresh statement goes into the
    // cache. When the cached one is in use, the fresh statement belongs to this object alone and
    // cached_ stays null. A failed prepare is kept in rc_ and comes out through Step, Run or
    // Error, as the constructor itself reports nothing.
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        std::lock_guard<std::mutex> lock(g_statementsMutex);
        CachedStatement& cached = g_statements[{db, sql}];
        if (!cached.inUse && cached.stmt != nullptr) {
            stmt_ = cached.stmt;
            cached_ = &cached;
        } else {
            rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
            if (rc_ == SQLITE_OK && !cached.inUse) {
                cached.stmt = stmt_;
                cached_ = &cached;
            }
        }
        if (cached_ != nullptr) cached_->inUse = true;
    }
    // A cached statement is reset, which also ends its read so that it no longer holds a lock, and
    // its bindings are cleared so that the next user starts with NULLs. A private one is
    // finalized; finalizing null after a failed prepare does nothing.
    ~Stmt() {
        std::lock_guard<std::mutex> lock(g_statementsMutex);
        if (cached_ != nullptr) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
            cached_->inUse = false;
        } else {
            sqlite3_finalize(stmt_);
        }
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Binding is by position: each bind call moves index_ on, so the calls must follow the order
    // of the question marks. An empty string is bound as empty text, not NULL, which the NOT NULL
    // columns rely on.
    Stmt& Text(const std::string& value) {
        Check(sqlite3_bind_text(stmt_, ++index_, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Stmt& Text(const Base::String& value) { return Text(value.ToUtf8()); }
    Stmt& Int(long long value) {
        Check(sqlite3_bind_int64(stmt_, ++index_, value));
        return *this;
    }
    // Empty bytes become NULL, and ColBlob turns NULL back into an empty string.
    Stmt& Blob(const std::string& value) {
        if (value.empty()) {
            Check(sqlite3_bind_null(stmt_, ++index_));
        } else {
            Check(sqlite3_bind_blob(stmt_, ++index_, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        }
        return *this;
    }
    Stmt& Date(const Base::DateTime& value) { return Text(Io::Internal::DateTimeToSqlText(value)); }
    Stmt& Null() {
        Check(sqlite3_bind_null(stmt_, ++index_));
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code (which Error() then answers).
    int Step() {
        // A failed prepare or bind stops the statement here, so it does not run with a value
        // missing.
        if (rc_ != SQLITE_OK) return rc_;
        int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) stepRc_ = rc;
        return rc;
    }
    // For statements whose rows do not matter: a row counts as success just as DONE does.
    result Run() {
        int rc = Step();
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? E_SUCCESS : StoreResult(rc, db_);
    }
    long long ColInt(int col) const { return sqlite3_column_int64(stmt_, col); }
    bool ColIsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    // NULL reads as an empty string. The text pointer is fetched before the byte count, since
    // fetching may convert the value. The bytes are copied because SQLite's buffer does not
    // outlive the next step or reset.
    std::string ColUtf8(int col) const {
        const unsigned char* text = sqlite3_column_text(stmt_, col);
        return text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                             static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
                               : std::string();
    }
    Base::String ColText(int col) const { return Base::String::FromUtf8(ColUtf8(col)); }
    std::string ColBlob(int col) const {
        const void* data = sqlite3_column_blob(stmt_, col);
        return data != nullptr ? std::string(static_cast<const char*>(data),
                                             static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
                               : std::string();
    }
    // NULL gives a default DateTime, so a caller that must tell a missing date apart has to ask
    // ColIsNull first, as ReadContacts does.
    Base::DateTime ColDate(int col) const {
        Base::DateTime value;
        if (!ColIsNull(col)) Io::Internal::DateTimeFromSqlText(ColUtf8(col), value);
        return value;
    }
    // What went wrong in preparing, binding or the last step; E_SUCCESS for nothing.
    result Error() const { return StoreResult(rc_ != SQLITE_OK ? rc_ : stepRc_, db_); }

private:
    // Keeps the first failure: after a failed prepare the binds on the null statement fail as
    // well, and their code would hide the cause.
    void Check(int rc) {
        if (rc != SQLITE_OK && rc_ == SQLITE_OK) rc_ = rc;
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    CachedStatement* cached_ = nullptr;
    int rc_ = SQLITE_OK;
    int stepRc_ = SQLITE_OK;
    // Number of the last bound parameter. SQLite counts parameters from 1, hence the increment
    // before use.
    int index_ = 0;
};

// Takes several statements in one text, as kSchema needs, and bypasses the statement cache.
result Exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? E_SUCCESS : StoreResult(rc, db);
}

// Evaluates expr once and returns its failure from the nearest enclosing function. Inside a
// Transaction body that is the lambda, so the failure reaches Transaction and causes the rollback.
#define PIM_TRY(expr)                      \
    do {                                   \
        result pim_r_ = (expr);            \
        if (pim_r_ != E_SUCCESS) return pim_r_; \
    } while (false)

// Contacts, categories and events take their ids from records. Child tables hang on their owner
// through ON DELETE CASCADE, and position keeps the order of a list. A row in events with a
// parent_id is a changed instance of that series. Book 0 of either kind is the default one. IF NOT
// EXISTS and OR IGNORE let the text run again on a store that already has these tables and rows.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS records(id INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS addressbooks(id INTEGER PRIMARY KEY, name TEXT NOT NULL, owner TEXT NOT NULL,
  UNIQUE(name, owner));
CREATE TABLE IF NOT EXISTS calendars(id INTEGER PRIMARY KEY, service_provider TEXT NOT NULL, user TEXT NOT NULL,
  name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS contacts(id INTEGER PRIMARY KEY, book_id INTEGER NOT NULL
  REFERENCES addressbooks(id) ON DELETE CASCADE, first_name TEXT, last_name TEXT, display_name TEXT, nickname TEXT,
  ringtone TEXT, birthday TEXT, job_title TEXT, company TEXT, note TEXT, anniversary TEXT, middle_name TEXT,
  service_provider_name TEXT, service_provider_account TEXT, thumbnail BLOB, revision TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS contacts_book ON contacts(book_id);
CREATE TABLE IF NOT EXISTS phone_numbers(contact_id INTEGER NOT NULL REFERENCES contacts(id) ON DELETE CASCADE,
  position INTEGER NOT NULL, type INTEGER NOT NULL, number TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS phone_numbers_contact ON phone_numbers(contact_id);
CREATE TABLE IF NOT EXISTS emails(contact_id INTEGER NOT NULL REFERENCES contacts(id) ON DELETE CASCADE,
  position INTEGER NOT NULL, type INTEGER NOT NULL, email TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS emails_contact ON emails(contact_id);
CREATE TABLE IF NOT EXISTS urls(contact_id INTEGER NOT NULL REFERENCES contacts(id) ON DELETE CASCADE,
  position INTEGER NOT NULL, type INTEGER NOT NULL, url TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS urls_contact ON urls(contact_id);
CREATE TABLE IF NOT EXISTS addresses(contact_id INTEGER NOT NULL REFERENCES contacts(id) ON DELETE CASCADE,
  position INTEGER NOT NULL, type INTEGER NOT NULL, post_office_box TEXT, extended TEXT, street TEXT, city TEXT,
  state TEXT, postal_code TEXT, country TEXT);
CREATE INDEX IF NOT EXISTS addresses_contact ON addresses(contact_id);
CREATE TABLE IF NOT EXISTS im_addresses(contact_id INTEGER NOT NULL REFERENCES contacts(id) ON DELETE CASCADE,
  position INTEGER NOT NULL, service_provider TEXT NOT NULL, address TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS im_addresses_contact ON im_addresses(contact_id);
CREATE TABLE IF NOT EXISTS custom_fields(contact_id INTEGER NOT NULL REFERENCES contacts(id) ON DELETE CASCADE,
  position INTEGER NOT NULL, title TEXT, description TEXT, app_control TEXT);
CREATE INDEX IF NOT EXISTS custom_fields_contact ON custom_fields(contact_id);
CREATE TABLE IF NOT EXISTS categories(id INTEGER PRIMARY KEY, book_id INTEGER NOT NULL
  REFERENCES addressbooks(id) ON DELETE CASCADE, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS category_members(category_id INTEGER NOT NULL REFERENCES categories(id) ON DELETE CASCADE,
  contact_id INTEGER NOT NULL REFERENCES contacts(id) ON DELETE CASCADE, position INTEGER NOT NULL,
  PRIMARY KEY(category_id, contact_id));
CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, calendar_id INTEGER NOT NULL
  REFERENCES calendars(id) ON DELETE CASCADE, parent_id INTEGER REFERENCES events(id) ON DELETE CASCADE,
  recurrence_id TEXT, category INTEGER NOT NULL, subject TEXT, location TEXT, description TEXT,
  start_time TEXT NOT NULL, end_time TEXT NOT NULL, all_day INTEGER NOT NULL, time_zone TEXT, time_zone_offset INTEGER,
  sensitivity INTEGER, busy_status INTEGER, priority INTEGER, status INTEGER, reminder_minutes INTEGER, rrule TEXT,
  uid BLOB, time_stamp TEXT);
CREATE INDEX IF NOT EXISTS events_calendar ON events(calendar_id, parent_id);
CREATE TABLE IF NOT EXISTS event_removed_dates(event_id INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  date TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS attendees(event_id INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,
  position INTEGER NOT NULL, email TEXT NOT NULL, name TEXT, role INTEGER, status INTEGER);
CREATE TABLE IF NOT EXISTS changes(seq INTEGER PRIMARY KEY AUTOINCREMENT, book_kind INTEGER NOT NULL,
  book_id INTEGER NOT NULL, record_type INTEGER NOT NULL, record_id INTEGER NOT NULL, event_type INTEGER NOT NULL,
  origin TEXT NOT NULL);
INSERT OR IGNORE INTO addressbooks(id, name, owner) VALUES(0, 'default', '');
INSERT OR IGNORE INTO calendars(id, service_provider, user, name) VALUES(0, '', '', 'default');
)SQL";

// Stored as the file's user_version once the schema above is in place, so
// that an open of a current store only reads (and needs no write lock).
constexpr int kSchemaVersion = 1;

// How long a step waits for other processes' locks before it gives up.
constexpr int kBusyTimeoutMs = 10000;
// In milliseconds. SetBusyWait changes it for the open connection and for those opened later.
std::atomic<int> g_busyWaitMs{kBusyTimeoutMs};

// Keeps the change log short: rows older than this many changes are dropped.
constexpr long long kChangeLogLength = 20000;

// Empty when there is no host root, which Open answers with E_INVALID_STATE.
std::string DefaultPath() {
    std::string root = Host::GetHostRoot();
    return root.empty() ? std::string() : root + "/pim.db";
}

// BindContactColumns and ReadContacts walk these 13 columns by position, and UpdateContact spells
// out the same order. A column added here must be added in those places too, and the question
// marks in AddContact counted again.
const char* const kContactColumns =
    "first_name, last_name, display_name, nickname, ringtone, birthday, job_title, company, note, anniversary, "
    "middle_name, service_provider_name, service_provider_account";

}  // namespace

// ---- Opening ----

void PimStore::SetPath(const std::string& hostPath) {
    std::lock_guard<std::mutex> lock(g_openMutex);
    g_storePath = hostPath;
    // Drops just this reference: a caller still holding the store goes on with the old file, while
    // the next Open uses the new path.
    g_store.reset();
}

std::string PimStore::CurrentPath() {
    std::lock_guard<std::mutex> lock(g_openMutex);
    return g_storePath.empty() ? DefaultPath() : g_storePath;
}

std::string PimStore::Fold(const std::string& utf8) { return Host::FoldForSearch(utf8); }

void PimStore::SetBusyWait(int milliseconds) {
    std::lock_guard<std::mutex> lock(g_openMutex);
    // Zero or a negative value brings back the default of 10000 ms.
    g_busyWaitMs = milliseconds > 0 ? milliseconds : kBusyTimeoutMs;
    if (g_store != nullptr) sqlite3_busy_timeout(g_store->db_, g_busyWaitMs.load());
}

void PimStore::Close() {
    std::lock_guard<std::mutex> lock(g_openMutex);
    // The connection closes when the last shared_ptr goes, which may be later than this call.
    g_store.reset();
}

result PimStore::Open(std::shared_ptr<PimStore>& store) {
    std::lock_guard<std::mutex> lock(g_openMutex);
    std::string path = g_storePath.empty() ? DefaultPath() : g_storePath;
    if (path.empty()) return E_INVALID_STATE;
    if (g_store != nullptr && g_openPath == path) {
        store = g_store;
        return E_SUCCESS;
    }
    // The open store, if there is one, has another path. Should the opening below fail, no store
    // is left and the next Open starts afresh.
    g_store.reset();
    // Created owner-only before SQLite sees it; an existing file keeps its mode.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return errno == ENOSPC ? E_STORAGE_FULL : E_IO;
    ::close(fd);
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, SQLite needs an existing file, which the open call above
    // provides; an empty file counts as an empty database.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and that handle has to be
        // closed.
        sqlite3_close(db);
        AppLog("pim: cannot open the store %s", path.c_str());
        return E_IO;
    }
    // Searches fold stored names in SQL as they fold the asked text; a
    // function of the connection, so stores of any age read the same.
    rc = sqlite3_create_function_v2(db, "qel_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FoldFunction,
                                    nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        AppLog("pim: cannot open the store %s", path.c_str());
        return E_IO;
    }
    // Before the first statement: every step waits (bounded) for the other
    // processes that use the store, the schema check included.
    sqlite3_busy_timeout(db, g_busyWaitMs.load());
    // From here on opened owns db, so on the failing returns below its destructor closes the
    // connection. It goes into g_store once the schema check has passed, so other callers do not
    // get a store that is half set up.
    std::shared_ptr<PimStore> opened(new PimStore(db, path));
    result r = opened->CreateSchema();
    if (r == E_DEVICE_BUSY) {
        AppLog("pim: the store %s stayed busy (other processes hold it); try again", path.c_str());
        return r;
    }
    if (r != E_SUCCESS) {
        // Not a store (or damaged): reported and left as it is.
        AppLog("pim: the store %s cannot be read; it is left untouched", path.c_str());
        return r == E_STORAGE_FULL ? r : E_IO;
    }
    g_store = opened;
    g_openPath = path;
    store = opened;
    return E_SUCCESS;
}

// Keeps success and E_DEVICE_BUSY, so that a caller can still choose to retry, and turns other
// failures into E_INVALID_STATE.
result PimStore::OpenForBooks(std::shared_ptr<PimStore>& store) {
    result r = Open(store);
    return r == E_SUCCESS || r == E_DEVICE_BUSY ? r : E_INVALID_STATE;
}

PimStore::~PimStore() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Has to come before sqlite3_close, which refuses with SQLITE_BUSY while the connection still
    // has prepared statements.
    ForgetStatements(db_);
    sqlite3_close(db_);
}

result PimStore::CreateSchema() {
    // This setting belongs to the connection and is not stored in the file, so it is needed at
    // each open. Inside a transaction it would have no effect, hence its place before one. Without
    // it, the cascades that the deletes rely on would not run.
    PIM_TRY(Exec(db_, "PRAGMA foreign_keys=ON"));
    // The version read ends before the write transaction begins: a read
    // still open would hold its shared lock into BEGIN IMMEDIATE, and
    // SQLite does not wait for a lock it cannot get that way.
    auto version = [&](int& value) {
        Stmt query(db_, "PRAGMA user_version");
        int rc = query.Step();
        // A missing row is treated like a file that is not a database.
        if (rc != SQLITE_ROW) return StoreResult(rc == SQLITE_DONE ? SQLITE_NOTADB : rc, db_);
        value = static_cast<int>(query.ColInt(0));
        return E_SUCCESS;
    };
    int current = 0;
    PIM_TRY(version(current));
    if (current == kSchemaVersion) return E_SUCCESS;
    return Transaction([&] {
        // Another process may have made it while this one waited.
        PIM_TRY(version(current));
        if (current == kSchemaVersion) return E_SUCCESS;
        PIM_TRY(Exec(db_, kSchema));
        return Exec(db_, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    });
}

// Runs body in a write transaction and commits if it returns E_SUCCESS; another result rolls the
// work back and is passed on. Called within an open transaction it just runs body and leaves
// commit, rollback and announcement to the outermost call. A nested failure must therefore be
// returned outward, or the outer call commits what was written before it.
result PimStore::Transaction(const std::function<result()>& body) {
    result r;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (inBulk_ || !sqlite3_get_autocommit(db_)) return body();
        // IMMEDIATE takes the write lock at once, where the busy timeout applies, instead of when
        // a first write tries to upgrade a read lock.
        PIM_TRY(Exec(db_, "BEGIN IMMEDIATE"));
        r = body();
        if (r == E_SUCCESS) r = Exec(db_, "COMMIT");
        // Also reached when COMMIT fails. The result of the rollback is dropped, so r keeps the
        // error that led here.
        if (r != E_SUCCESS) Exec(db_, "ROLLBACK");
    }
    // By now this call's own hold on mutex_ has ended and the rows are committed, so other
    // connections can read them.
    if (r == E_SUCCESS) PimBookWatch::AnnounceChange();
    return r;
}

// Turns many record changes into one log row of type kVolumeChange, which names the book but no
// record. The records and this row commit together or not at all.
result PimStore::InBulk(BookKind kind, long bookId, const std::string& origin, const std::function<result()>& body) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return Transaction([&] {
        // Set inside the transaction and not before it: Transaction skips BEGIN while inBulk_ is
        // true, so an earlier set would leave the writes without a common transaction.
        inBulk_ = true;
        result r = body();
        // Cleared before LogChange, which writes nothing while the flag is set.
        inBulk_ = false;
        if (r != E_SUCCESS) return r;
        return LogChange(kind, bookId, RECORD_TYPE_UNKNOWN, INVALID_RECORD_ID, kVolumeChange, origin);
    });
}

result PimStore::LogChange(int kind, long bookId, RecordType type, RecordId id, int eventType,
                           const std::string& origin) {
    // The single changes of a bulk run stay out of the log; InBulk writes one row for them at its
    // end.
    if (inBulk_) return E_SUCCESS;
    Stmt insert(db_, "INSERT INTO changes(book_kind, book_id, record_type, record_id, event_type, origin) "
                     "VALUES(?, ?, ?, ?, ?, ?)");
    PIM_TRY(insert.Int(kind).Int(bookId).Int(type).Int(id).Int(eventType).Text(origin).Run());
    Stmt prune(db_, "DELETE FROM changes WHERE seq < ?");
    // The limit is the seq just logged minus 20000: after change 20005, rows with a seq below 5
    // go. Up to change 20000 the limit is not above 0 and nothing is deleted.
    return prune.Int(sqlite3_last_insert_rowid(db_) - kChangeLogLength).Run();
}

// Ids come from one table for all record types, so a contact, a category and an event in this
// store do not share one. A rollback undoes this insert as well, which is why the add methods hand
// the id to the caller after the commit.
result PimStore::NewRecordId(RecordType type, RecordId& id) {
    Stmt insert(db_, "INSERT INTO records(type) VALUES(?)");
    PIM_TRY(insert.Int(type).Run());
    id = sqlite3_last_insert_rowid(db_);
    return E_SUCCESS;
}

result PimStore::LastChange(long long& seq) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // coalesce gives 0 for an empty log, and an aggregate query yields one row, so anything but a
    // row here is a failure.
    Stmt query(db_, "SELECT coalesce(max(seq), 0) FROM changes");
    int rc = query.Step();
    if (rc != SQLITE_ROW) return StoreResult(rc, db_);
    seq = query.ColInt(0);
    return E_SUCCESS;
}

// Rows come oldest first and leave out seq itself, so a reader can pass the last seq it handled. A
// reader that lags further behind than the log reaches does not get the pruned rows. After a
// failure, rows holds what was read up to then.
result PimStore::ChangesAfter(long long seq, std::vector<ChangeRow>& rows) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    rows.clear();
    Stmt query(db_, "SELECT seq, book_kind, book_id, record_type, record_id, event_type, origin FROM changes "
                    "WHERE seq > ? ORDER BY seq");
    query.Int(seq);
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) {
        ChangeRow row;
        row.seq = query.ColInt(0);
        row.bookKind = static_cast<int>(query.ColInt(1));
        row.bookId = static_cast<long>(query.ColInt(2));
        row.recordType = static_cast<RecordType>(query.ColInt(3));
        row.recordId = query.ColInt(4);
        row.eventType = static_cast<int>(query.ColInt(5));
        row.origin = query.ColUtf8(6);
        rows.push_back(std::move(row));
    }
    return rc == SQLITE_DONE ? E_SUCCESS : query.Error();
}

// ---- Books ----

result PimStore::FindBook(BookKind kind, long id) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Stmt query(db_, kind == BOOK_KIND_ADDRESS ? "SELECT 1 FROM addressbooks WHERE id = ?"
                                              : "SELECT 1 FROM calendars WHERE id = ?");
    int rc = query.Int(id).Step();
    if (rc == SQLITE_ROW) return E_SUCCESS;
    // Telling DONE from other codes keeps a busy store from looking like a missing book.
    return rc == SQLITE_DONE ? E_OBJ_NOT_FOUND : StoreResult(rc, db_);
}

result PimStore::FindAddressbook(const Base::String& name, const Base::String& owner, long& id) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Book 0 is left out, so the default book cannot be found by name and owner.
    Stmt query(db_, "SELECT id FROM addressbooks WHERE name = ? AND owner = ? AND id <> 0");
    int rc = query.Text(name).Text(owner).Step();
    if (rc == SQLITE_ROW) {
        id = static_cast<long>(query.ColInt(0));
        return E_SUCCESS;
    }
    return rc == SQLITE_DONE ? E_OBJ_NOT_FOUND : query.Error();
}

result PimStore::CreateAddressbook(const Base::String& name, const Base::String& owner, long& id) {
    // The lookup runs inside the write transaction, so no other process can add the same name and
    // owner between it and the insert.
    return Transaction([&] {
        long existing = 0;
        if (FindAddressbook(name, owner, existing) == E_SUCCESS) return E_OBJ_ALREADY_EXIST;
        Stmt insert(db_, "INSERT INTO addressbooks(name, owner) VALUES(?, ?)");
        PIM_TRY(insert.Text(name).Text(owner).Run());
        id = static_cast<long>(sqlite3_last_insert_rowid(db_));
        return E_SUCCESS;
    });
}

// No lookup is made, as the table has no uniqueness rule: the same provider, user and name given
// twice make two calendars with their own ids.
result PimStore::CreateCalendar(const Base::String& provider, const Base::String& user, const Base::String& name,
                                long& id) {
    return Transaction([&] {
        Stmt insert(db_, "INSERT INTO calendars(service_provider, user, name) VALUES(?, ?, ?)");
        PIM_TRY(insert.Text(provider).Text(user).Text(name).Run());
        id = static_cast<long>(sqlite3_last_insert_rowid(db_));
        return E_SUCCESS;
    });
}

result PimStore::DeleteBook(BookKind kind, long id, const std::string& origin) {
    // Book 0 is the default one that the schema creates, and it cannot be deleted.
    if (id == 0) return E_INVALID_OPERATION;
    return Transaction([&] {
        PIM_TRY(FindBook(kind, id));
        Stmt remove(db_, kind == BOOK_KIND_ADDRESS ? "DELETE FROM addressbooks WHERE id = ?"
                                                   : "DELETE FROM calendars WHERE id = ?");
        // The cascades remove the book's records with it, and the log gets one volume entry rather
        // than one for each record.
        PIM_TRY(remove.Int(id).Run());
        return LogChange(kind, id, RECORD_TYPE_UNKNOWN, INVALID_RECORD_ID, kVolumeChange, origin);
    });
}

// name keeps its value when the book is missing or the read fails.
result PimStore::GetBookName(BookKind kind, long id, Base::String& name) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Stmt query(db_, kind == BOOK_KIND_ADDRESS ? "SELECT name FROM addressbooks WHERE id = ?"
                                              : "SELECT name FROM calendars WHERE id = ?");
    int rc = query.Int(id).Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? E_OBJ_NOT_FOUND : query.Error();
    name = query.ColText(0);
    return E_SUCCESS;
}

result PimStore::RenameCalendar(long id, const Base::String& name, const std::string& origin) {
    return Transaction([&] {
        // An UPDATE that matches no row still succeeds, so the calendar is looked up first to
        // answer E_OBJ_NOT_FOUND.
        PIM_TRY(FindBook(BOOK_KIND_CALENDAR, id));
        Stmt update(db_, "UPDATE calendars SET name = ? WHERE id = ?");
        return update.Text(name).Int(id).Run();
    });
}

// Answers the book that holds a record, or -1 when no row comes back; the update and remove
// methods treat a negative result as not found. Rows with a parent_id are filtered out, so a
// changed instance cannot be updated or removed through its own id.
long PimStore::BookOfRecord(RecordId id, RecordType type) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const char* sql = type == RECORD_TYPE_CONTACT    ? "SELECT book_id FROM contacts WHERE id = ?"
                      : type == RECORD_TYPE_CATEGORY ? "SELECT book_id FROM categories WHERE id = ?"
                                                     : "SELECT calendar_id FROM events WHERE id = ? AND parent_id IS NULL";
    Stmt query(db_, sql);
    return query.Int(id).Step() == SQLITE_ROW ? static_cast<long>(query.ColInt(0)) : -1;
}

// A type other than contact lists events, without changed instances. The pairs hold record id and
// book id, in id order.
result PimStore::ListAll(RecordType type, std::vector<std::pair<RecordId, long>>& records) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    records.clear();
    Stmt query(db_, type == RECORD_TYPE_CONTACT ? "SELECT id, book_id FROM contacts ORDER BY id"
                                                : "SELECT id, calendar_id FROM events WHERE parent_id IS NULL ORDER BY id");
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) records.emplace_back(query.ColInt(0), static_cast<long>(query.ColInt(1)));
    return rc == SQLITE_DONE ? E_SUCCESS : query.Error();
}

// ---- Contacts ----

result PimStore::WriteContactRows(RecordId id, const Contact& contact) {
    static const char* const kChildTables[] = {"phone_numbers", "emails", "urls", "addresses", "im_addresses",
                                               "custom_fields"};
    for (const char* table : kChildTables) {
        // A table name cannot be a bound parameter, so it is joined into the text; the names come
        // from the fixed list above.
        Stmt remove(db_, (std::string("DELETE FROM ") + table + " WHERE contact_id = ?").c_str());
        PIM_TRY(remove.Int(id).Run());
    }
    // The unique_ptr frees the returned list, and the element pointers below are used just while
    // it lives.
    std::unique_ptr<Base::Collection::IList> phones(contact.GetValuesN(CONTACT_MPROPERTY_ID_PHONE_NUMBERS));
    for (int i = 0; i < phones->GetCount(); ++i) {
        const auto* phone = static_cast<const PhoneNumber*>(phones->GetAt(i));
        // Made anew for each entry, so that binding starts at the first parameter again. The
        // destructor has put the statement back into the cache by then, so the next entry needs no
        // new prepare.
        Stmt insert(db_, "INSERT INTO phone_numbers(contact_id, position, type, number) VALUES(?, ?, ?, ?)");
        PIM_TRY(insert.Int(id).Int(i).Int(phone->GetType()).Text(phone->GetPhoneNumber()).Run());
    }
    std::unique_ptr<Base::Collection::IList> emails(contact.GetValuesN(CONTACT_MPROPERTY_ID_EMAILS));
    for (int i = 0; i < emails->GetCount(); ++i) {
        const auto* email = static_cast<const Email*>(emails->GetAt(i));
        Stmt insert(db_, "INSERT INTO emails(contact_id, position, type, email) VALUES(?, ?, ?, ?)");
        PIM_TRY(insert.Int(id).Int(i).Int(email->GetType()).Text(email->GetEmail()).Run());
    }
    std::unique_ptr<Base::Collection::IList> urls(contact.GetValuesN(CONTACT_MPROPERTY_ID_URLS));
    for (int i = 0; i < urls->GetCount(); ++i) {
        const auto* url = static_cast<const Url*>(urls->GetAt(i));
        Stmt insert(db_, "INSERT INTO urls(contact_id, position, type, url) VALUES(?, ?, ?, ?)");
        PIM_TRY(insert.Int(id).Int(i).Int(url->GetType()).Text(url->GetUrl()).Run());
    }
    std::unique_ptr<Base::Collection::IList> addresses(contact.GetValuesN(CONTACT_MPROPERTY_ID_ADDRESSES));
    for (int i = 0; i < addresses->GetCount(); ++i) {
        const auto* address = static_cast<const Address*>(addresses->GetAt(i));
        Stmt insert(db_, "INSERT INTO addresses(contact_id, position, type, post_office_box, extended, street, city, "
                         "state, postal_code, country) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        insert.Int(id).Int(i).Int(address->GetType());
        // Parts 0 to 6 fill post_office_box to country after contact_id, position and type, so 3 +
        // 7 makes the 10 parameters. ReadContacts uses the same part numbers.
        for (int part = 0; part < 7; ++part) insert.Text(address->GetPart(part));
        PIM_TRY(insert.Run());
    }
    std::unique_ptr<Base::Collection::IList> ims(contact.GetValuesN(CONTACT_MPROPERTY_ID_IMADDRESSES));
    for (int i = 0; i < ims->GetCount(); ++i) {
        const auto* im = static_cast<const ImAddress*>(ims->GetAt(i));
        Stmt insert(db_, "INSERT INTO im_addresses(contact_id, position, service_provider, address) VALUES(?, ?, ?, ?)");
        PIM_TRY(insert.Int(id).Int(i).Text(im->GetServiceProviderName()).Text(im->GetImAddress()).Run());
    }
    std::unique_ptr<Base::Collection::IList> fields(contact.GetCustomFieldsN());
    for (int i = 0; i < fields->GetCount(); ++i) {
        const auto* field = static_cast<const CustomField*>(fields->GetAt(i));
        Stmt insert(db_, "INSERT INTO custom_fields(contact_id, position, title, description, app_control) "
                         "VALUES(?, ?, ?, ?, ?)");
        PIM_TRY(insert.Int(id).Int(i).Text(field->GetTitle()).Text(field->GetDescription())
                    .Text(field->GetAppControlInfo()).Run());
    }
    return E_SUCCESS;
}

namespace {

// The text columns before birthday; the second array holds those between birthday and anniversary.
// Their order must match kContactColumns.
const ContactPropertyId kTextOrder[] = {CONTACT_PROPERTY_ID_FIRST_NAME, CONTACT_PROPERTY_ID_LAST_NAME,
                                        CONTACT_PROPERTY_ID_DISPLAY_NAME, CONTACT_PROPERTY_ID_NICK_NAME,
                                        CONTACT_PROPERTY_ID_RINGTONE};
const ContactPropertyId kTextOrder2[] = {CONTACT_PROPERTY_ID_JOB_TITLE, CONTACT_PROPERTY_ID_COMPANY,
                                         CONTACT_PROPERTY_ID_NOTE};

// Binds the 13 contact columns in kContactColumns order.
void BindContactColumns(Stmt& stmt, const Contact& contact) {
    Base::String text;
    for (ContactPropertyId id : kTextOrder) {
        // The display name is stored only when set, not as it is derived.
        if (id == CONTACT_PROPERTY_ID_DISPLAY_NAME) {
            // With first, middle and last name emptied on a copy, there is nothing to derive from
            // and GetValue answers what was set. Storing a derived name would freeze it, and it
            // would no longer follow later changes of the name parts.
            Contact bare(contact);
            bare.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, Base::String());
            bare.SetValue(CONTACT_PROPERTY_ID_MIDDLE_NAME, Base::String());
            bare.SetValue(CONTACT_PROPERTY_ID_LAST_NAME, Base::String());
            bare.GetValue(id, text);
        } else {
            contact.GetValue(id, text);
        }
        stmt.Text(text);
    }
    Base::DateTime date;
    contact.GetValue(CONTACT_PROPERTY_ID_BIRTHDAY, date);
    // The minimum DateTime stands for no date and is stored as NULL; ReadContacts skips the setter
    // for NULL, so the property stays unset.
    if (date == Base::DateTime::GetMinValue()) stmt.Null(); else stmt.Date(date);
    for (ContactPropertyId id : kTextOrder2) {
        contact.GetValue(id, text);
        stmt.Text(text);
    }
    contact.GetValue(CONTACT_PROPERTY_ID_ANNIVERSARY, date);
    if (date == Base::DateTime::GetMinValue()) stmt.Null(); else stmt.Date(date);
    contact.GetValue(CONTACT_PROPERTY_ID_MIDDLE_NAME, text);
    stmt.Text(text).Text(contact.GetServiceProviderName()).Text(contact.GetServiceProviderAccount());
}

Base::DateTime NowUtc() {
    Base::DateTime now;
    System::SystemTime::GetCurrentTime(System::UTC_TIME, now);
    return now;
}

}  // namespace

// Takes a contact without an id and gives it one. Id and revision are put on the caller's object
// after the commit, so an add that was rolled back leaves it as it was and it can be added again.
result PimStore::AddContact(long bookId, Contact& contact, const std::string& origin) {
    if (contact.GetRecordId() != INVALID_RECORD_ID) return E_INVALID_ARG;
    RecordId id = INVALID_RECORD_ID;
    // Taken once, so the stored revision and the one set on the object come from the same moment.
    Base::DateTime now = NowUtc();
    result r = Transaction([&] {
        PIM_TRY(FindBook(BOOK_KIND_ADDRESS, bookId));
        PIM_TRY(NewRecordId(RECORD_TYPE_CONTACT, id));
        // 17 parameters: id and book_id, the 13 shared columns, then thumbnail and revision.
        Stmt insert(db_, (std::string("INSERT INTO contacts(id, book_id, ") + kContactColumns +
                          ", thumbnail, revision) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                             .c_str());
        insert.Int(id).Int(bookId);
        BindContactColumns(insert, contact);
        PIM_TRY(insert.Blob(PimRecordAccess::Thumbnail(contact)).Date(now).Run());
        PIM_TRY(WriteContactRows(id, contact));
        return LogChange(BOOK_KIND_ADDRESS, bookId, RECORD_TYPE_CONTACT, id, RECORD_ADDED, origin);
    });
    if (r == E_SUCCESS) {
        PimRecordAccess::SetRecordId(contact, id);
        PimRecordAccess::SetRevision(contact, now);
    }
    return r;
}

// A negative bookId accepts whichever book holds the contact; otherwise the books must agree. The
// contact is const, so the caller sees the new revision after loading it again.
result PimStore::UpdateContact(long bookId, const Contact& contact, const std::string& origin) {
    const RecordId id = contact.GetRecordId();
    return Transaction([&] {
        long owner = BookOfRecord(id, RECORD_TYPE_CONTACT);
        if (owner < 0 || (bookId >= 0 && owner != bookId)) return E_OBJ_NOT_FOUND;
        // An UPDATE and not a REPLACE: replacing would delete the old row and, through the
        // cascade, the contact's category memberships.
        Stmt update(db_, "UPDATE contacts SET first_name = ?, last_name = ?, display_name = ?, nickname = ?, "
                         "ringtone = ?, birthday = ?, job_title = ?, company = ?, note = ?, anniversary = ?, "
                         "middle_name = ?, service_provider_name = ?, service_provider_account = ?, thumbnail = ?, "
                         "revision = ? WHERE id = ?");
        BindContactColumns(update, contact);
        PIM_TRY(update.Blob(PimRecordAccess::Thumbnail(contact)).Date(NowUtc()).Int(id).Run());
        PIM_TRY(WriteContactRows(id, contact));
        return LogChange(BOOK_KIND_ADDRESS, owner, RECORD_TYPE_CONTACT, id, RECORD_UPDATED, origin);
    });
}

result PimStore::RemoveContact(long bookId, RecordId id, const std::string& origin) {
    return Transaction([&] {
        long owner = BookOfRecord(id, RECORD_TYPE_CONTACT);
        if (owner < 0 || (bookId >= 0 && owner != bookId)) return E_OBJ_NOT_FOUND;
        // Child rows and category memberships go with the contact through the cascades.
        Stmt remove(db_, "DELETE FROM contacts WHERE id = ?");
        PIM_TRY(remove.Int(id).Run());
        return LogChange(BOOK_KIND_ADDRESS, owner, RECORD_TYPE_CONTACT, id, RECORD_REMOVED, origin);
    });
}

// A one-element read through LoadContacts, so single and group reads share their code. contact is
// left alone when the id is missing or belongs to another book.
result PimStore::LoadContact(long bookId, RecordId id, bool withThumbnail, Contact& contact) {
    std::vector<Contact> found;
    PIM_TRY(LoadContacts(bookId, {id}, withThumbnail, found));
    if (found.empty()) return E_OBJ_NOT_FOUND;
    contact = found.front();
    return E_SUCCESS;
}

namespace {

// Contacts are read one alone or in groups of up to 50 ids, one statement
// per table; a group's places come in steps of 10 (so that few statement
// texts are kept) and unused places hold -1, which no record has.
constexpr std::size_t kLoadBatch = 50;
constexpr std::size_t kLoadStep = 10;

// Rounds the count up to one of the few list sizes: 1 stays 1, 12 becomes (12 + 9) / 10 * 10 = 20,
// and 73 is capped at 50. An empty list gives 1, so the step of the loop in ReadContacts is never
// 0.
std::size_t LoadBatch(std::size_t count) {
    if (count <= 1) return 1;
    if (count >= kLoadBatch) return kLoadBatch;
    return (count + kLoadStep - 1) / kLoadStep * kLoadStep;
}

// A count of 3 gives " IN (?,?,?)". The first place is always there, so count must be at least 1.
std::string IdList(std::size_t count) {
    std::string list = " IN (?";
    for (std::size_t i = 1; i < count; ++i) list += ",?";
    return list + ")";
}

// With 73 ids the second round starts at 50, binds ids[50] to ids[72] and fills the other 27
// places with -1.
void BindIds(Stmt& stmt, const std::vector<RecordId>& ids, std::size_t from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) stmt.Int(from + i < ids.size() ? ids[from + i] : -1);
}

}  // namespace

// Runs several reads in one transaction, so they see the same state of the store. Within a
// transaction that is already open it just runs body, which then also sees the uncommitted writes
// of that transaction.
result PimStore::Reading(const std::function<result()>& body) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!sqlite3_get_autocommit(db_)) return body();
    // One shared lock and one look at the file for all the reads, instead
    // of one for each statement.
    PIM_TRY(Exec(db_, "BEGIN"));
    result r = body();
    if (r == E_SUCCESS) r = Exec(db_, "COMMIT");
    // SQLite may have rolled back by itself after some errors. Autocommit being on again shows
    // this, and another ROLLBACK would then fail.
    if (r != E_SUCCESS && !sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return r;
}

// The contacts' row and their rows of each child table, read as of one moment.
result PimStore::LoadContacts(long bookId, const std::vector<RecordId>& ids, bool withThumbnail,
                              std::vector<Contact>& contacts) {
    return Reading([&] { return ReadContacts(bookId, ids, withThumbnail, contacts); });
}

// Works in two phases: contacts are collected in made as their rows come, with slots mapping an id
// to its index, and are then put in the order of ids. Ids that are missing or in another book are
// left out without an error, so contacts can be shorter than ids. A negative bookId accepts any
// book.
result PimStore::ReadContacts(long bookId, const std::vector<RecordId>& ids, bool withThumbnail,
                              std::vector<Contact>& contacts) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    contacts.clear();
    // Fixed for the whole call, so all rounds use the same statement texts and the last round is
    // padded.
    const std::size_t batch = LoadBatch(ids.size());
    const std::string in = IdList(batch);
    // The contacts in the order their rows come, found by id.
    std::vector<Contact> made;
    made.reserve(ids.size());
    std::unordered_map<RecordId, std::size_t> slots;
    for (std::size_t from = 0; from < ids.size(); from += batch) {
        // NULL in place of the thumbnail column keeps the number of columns the same and spares
        // reading the bytes.
        Stmt query(db_, (std::string("SELECT id, book_id, ") + kContactColumns + ", revision, " +
                         (withThumbnail ? "thumbnail" : "NULL") + " FROM contacts WHERE id" + in).c_str());
        BindIds(query, ids, from, batch);
        int rc;
        while ((rc = query.Step()) == SQLITE_ROW) {
            // A contact skipped here gets no slot, so its child rows are dropped further down as
            // well.
            if (bookId >= 0 && query.ColInt(1) != bookId) continue;
            auto slot = slots.emplace(query.ColInt(0), made.size());
            if (slot.second) made.emplace_back();
            Contact& c = made[slot.first->second];
            // Columns 0 and 1 are id and book_id. Texts take 2 to 6, birthday 7, the next texts 8
            // to 10, anniversary 11, middle name and the two provider fields 12 to 14, revision 15
            // and the thumbnail 16.
            int col = 2;
            for (ContactPropertyId p : kTextOrder) c.SetValue(p, query.ColText(col++));
            if (!query.ColIsNull(col)) c.SetValue(CONTACT_PROPERTY_ID_BIRTHDAY, query.ColDate(col));
            // Moves on even when the date is NULL, or the columns after it would be read one off.
            ++col;
            for (ContactPropertyId p : kTextOrder2) c.SetValue(p, query.ColText(col++));
            if (!query.ColIsNull(col)) c.SetValue(CONTACT_PROPERTY_ID_ANNIVERSARY, query.ColDate(col));
            ++col;
            c.SetValue(CONTACT_PROPERTY_ID_MIDDLE_NAME, query.ColText(col++));
            c.SetServiceProviderName(query.ColText(col++));
            c.SetServiceProviderAccount(query.ColText(col++));
            PimRecordAccess::SetRevision(c, query.ColDate(col++));
            if (withThumbnail) PimRecordAccess::SetThumbnail(c, query.ColBlob(col));
            PimRecordAccess::SetRecordId(c, query.ColInt(0));
        }
        if (rc != SQLITE_DONE) return query.Error();
        // Each child table: rows of the found contacts, in their order.
        // A read that stops half-way (a busy store) fails the load.
        result childFailure = E_SUCCESS;
        // Runs one child query for the ids of this round and hands each row to add together with
        // its contact. Column 0 is contact_id, so the callbacks read from column 1 on.
        auto children = [&](const std::string& columns, const char* table,
                            const std::function<void(Stmt&, Contact&)>& add) {
            Stmt rows(db_, ("SELECT contact_id, " + columns + " FROM " + table + " WHERE contact_id" + in +
                            " ORDER BY contact_id, position").c_str());
            BindIds(rows, ids, from, batch);
            while (rows.Step() == SQLITE_ROW) {
                auto it = slots.find(rows.ColInt(0));
                if (it != slots.end()) add(rows, made[it->second]);
            }
            // The first failure is kept; the later tables are still queried, and the load fails
            // after the last of them.
            if (childFailure == E_SUCCESS) childFailure = rows.Error();
        };
        children("type, number", "phone_numbers", [](Stmt& r, Contact& c) {
            c.AddPhoneNumber(PhoneNumber(static_cast<PhoneNumberType>(r.ColInt(1)), r.ColText(2)));
        });
        children("type, email", "emails",
                 [](Stmt& r, Contact& c) { c.AddEmail(Email(static_cast<EmailType>(r.ColInt(1)), r.ColText(2))); });
        children("type, url", "urls",
                 [](Stmt& r, Contact& c) { c.AddUrl(Url(static_cast<UrlType>(r.ColInt(1)), r.ColText(2))); });
        children("type, post_office_box, extended, street, city, state, postal_code, country", "addresses",
                 [](Stmt& r, Contact& c) {
                     Address address;
                     address.SetType(static_cast<AddressType>(r.ColInt(1)));
                     // The type is in column 1, so part 0 comes from column 2 and part 6 from
                     // column 8.
                     for (int part = 0; part < 7; ++part) address.SetPart(part, r.ColText(part + 2));
                     c.AddAddress(address);
                 });
        children("service_provider, address", "im_addresses",
                 [](Stmt& r, Contact& c) { c.AddImAddress(ImAddress(r.ColText(1), r.ColText(2))); });
        children("title, description, app_control", "custom_fields", [](Stmt& r, Contact& c) {
            CustomField field(r.ColText(1), r.ColText(2));
            field.SetAppControlInfo(r.ColText(3));
            c.AddCustomField(field);
        });
        PIM_TRY(childFailure);
    }
    // In the ids' order, each moved out once (an id asked twice is copied).
    std::vector<std::size_t> placed(made.size(), SIZE_MAX);
    contacts.reserve(made.size());
    for (RecordId id : ids) {
        auto it = slots.find(id);
        if (it == slots.end()) continue;
        // For the ids 7, 9, 7 the first 7 is moved to contacts[0] and 9 to contacts[1]. The second
        // 7 is copied from contacts[0], since its entry in made has been moved from.
        std::size_t& at = placed[it->second];
        if (at == SIZE_MAX) {
            at = contacts.size();
            contacts.push_back(std::move(made[it->second]));
        } else {
            contacts.push_back(contacts[at]);
        }
    }
    return E_SUCCESS;
}

result PimStore::CountRecords(long bookId, RecordType type, int& count) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const char* sql = type == RECORD_TYPE_CONTACT    ? "SELECT count(*) FROM contacts WHERE book_id = ?"
                      : type == RECORD_TYPE_CATEGORY ? "SELECT count(*) FROM categories WHERE book_id = ?"
                                                     : "SELECT count(*) FROM events WHERE calendar_id = ? AND "
                                                       "parent_id IS NULL";
    Stmt query(db_, sql);
    // count(*) yields a row even for a book that does not exist, with 0 in it. A step that gives
    // neither a row nor an error code is reported as E_IO.
    if (query.Int(bookId).Step() != SQLITE_ROW) return query.Error() != E_SUCCESS ? query.Error() : E_IO;
    count = static_cast<int>(query.ColInt(0));
    return E_SUCCESS;
}

// Lists a book's contact ids in id order, with an optional condition and page. where goes into the
// SQL as it stands and may use the alias c; values belong in params, which are bound as text in
// the order of their question marks. With a count of 0 or less there is no limit and offset is
// ignored.
result PimStore::ContactIds(long bookId, const std::string& where, const std::vector<std::string>& params,
                            int offset, int count, std::vector<RecordId>& ids) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ids.clear();
    std::string sql = "SELECT c.id FROM contacts c WHERE c.book_id = ?";
    // The parentheses keep an OR inside where from reaching past the book condition.
    if (!where.empty()) sql += " AND (" + where + ")";
    sql += " ORDER BY c.id";
    if (count > 0) sql += " LIMIT ? OFFSET ?";
    Stmt query(db_, sql.c_str());
    query.Int(bookId);
    for (const std::string& param : params) query.Text(param);
    if (count > 0) query.Int(count).Int(offset);
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) ids.push_back(query.ColInt(0));
    return rc == SQLITE_DONE ? E_SUCCESS : query.Error();
}

result PimStore::RemoveAllRecords(long bookId, RecordType type, const std::string& origin, int& removed) {
    BookKind kind = type == RECORD_TYPE_EVENT ? BOOK_KIND_CALENDAR : BOOK_KIND_ADDRESS;
    return Transaction([&] {
        PIM_TRY(FindBook(kind, bookId));
        // Counted before the delete and in the same transaction, so no other writer can change the
        // number in between. Changed instances are not counted as events, although the delete
        // below takes their rows too.
        PIM_TRY(CountRecords(bookId, type, removed));
        const char* sql = type == RECORD_TYPE_CONTACT    ? "DELETE FROM contacts WHERE book_id = ?"
                          : type == RECORD_TYPE_CATEGORY ? "DELETE FROM categories WHERE book_id = ?"
                                                         : "DELETE FROM events WHERE calendar_id = ?";
        Stmt remove(db_, sql);
        PIM_TRY(remove.Int(bookId).Run());
        // One volume entry that names the type, however many records went.
        return LogChange(kind, bookId, type, INVALID_RECORD_ID, kVolumeChange, origin);
    });
}

// ---- Categories ----

namespace {

// Rewrites the whole member list, with the index as position. Old rows go first, since the primary
// key on category and contact would refuse a member that stays. It must run inside a transaction:
// when a member fails, the ones before it are already written and need the rollback.
result WriteMembers(sqlite3* db, RecordId id, long bookId, const std::vector<RecordId>& members) {
    Stmt clear(db, "DELETE FROM category_members WHERE category_id = ?");
    PIM_TRY(clear.Int(id).Run());
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Only contacts of the same book can be members.
        Stmt insert(db, "INSERT INTO category_members(category_id, contact_id, position) "
                        "SELECT ?, id, ? FROM contacts WHERE id = ? AND book_id = ?");
        PIM_TRY(insert.Int(id).Int(static_cast<long long>(i)).Int(members[i]).Int(bookId).Run());
        // For a contact that is missing or in another book the SELECT finds nothing, so the INSERT
        // succeeds with zero changes. That case is turned into an error here.
        if (sqlite3_changes(db) == 0) return E_OBJ_NOT_FOUND;
    }
    return E_SUCCESS;
}

}  // namespace

// Like AddContact, this refuses an object that already has an id and sets the new one after the
// commit. The category row is written before its members, whose foreign key points to it.
result PimStore::AddCategory(long bookId, Category& category, const std::string& origin) {
    if (category.GetRecordId() != INVALID_RECORD_ID) return E_INVALID_ARG;
    RecordId id = INVALID_RECORD_ID;
    result r = Transaction([&] {
        PIM_TRY(FindBook(BOOK_KIND_ADDRESS, bookId));
        PIM_TRY(NewRecordId(RECORD_TYPE_CATEGORY, id));
        Stmt insert(db_, "INSERT INTO categories(id, book_id, name) VALUES(?, ?, ?)");
        PIM_TRY(insert.Int(id).Int(bookId).Text(category.GetName()).Run());
        PIM_TRY(WriteMembers(db_, id, bookId, category.GetMembers()));
        return LogChange(BOOK_KIND_ADDRESS, bookId, RECORD_TYPE_CATEGORY, id, RECORD_ADDED, origin);
    });
    if (r == E_SUCCESS) PimRecordAccess::SetRecordId(category, id);
    return r;
}

result PimStore::UpdateCategory(long bookId, const Category& category, const std::string& origin) {
    const RecordId id = category.GetRecordId();
    return Transaction([&] {
        long owner = BookOfRecord(id, RECORD_TYPE_CATEGORY);
        // Unlike the contact and event methods, this accepts no negative bookId: the book must be
        // the category's own.
        if (owner < 0 || owner != bookId) return E_OBJ_NOT_FOUND;
        Stmt update(db_, "UPDATE categories SET name = ? WHERE id = ?");
        PIM_TRY(update.Text(category.GetName()).Int(id).Run());
        PIM_TRY(WriteMembers(db_, id, bookId, category.GetMembers()));
        return LogChange(BOOK_KIND_ADDRESS, bookId, RECORD_TYPE_CATEGORY, id, RECORD_UPDATED, origin);
    });
}

result PimStore::RemoveCategory(long bookId, RecordId id, const std::string& origin) {
    return Transaction([&] {
        long owner = BookOfRecord(id, RECORD_TYPE_CATEGORY);
        if (owner < 0 || owner != bookId) return E_OBJ_NOT_FOUND;
        // The membership rows go through the cascade; the contacts themselves stay.
        Stmt remove(db_, "DELETE FROM categories WHERE id = ?");
        PIM_TRY(remove.Int(id).Run());
        return LogChange(BOOK_KIND_ADDRESS, bookId, RECORD_TYPE_CATEGORY, id, RECORD_REMOVED, origin);
    });
}

result PimStore::LoadCategory(long bookId, RecordId id, Category& category) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Stmt query(db_, "SELECT name FROM categories WHERE id = ? AND book_id = ?");
    int rc = query.Int(id).Int(bookId).Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? E_OBJ_NOT_FOUND : query.Error();
    // Filled apart from the caller's object, so a failing read of the members leaves category
    // unchanged.
    Category made;
    made.SetName(query.ColText(0));
    Stmt members(db_, "SELECT contact_id FROM category_members WHERE category_id = ? ORDER BY position");
    members.Int(id);
    while (members.Step() == SQLITE_ROW) PimRecordAccess::Members(made).push_back(members.ColInt(0));
    PIM_TRY(members.Error());
    PimRecordAccess::SetRecordId(made, id);
    category = made;
    return E_SUCCESS;
}

result PimStore::CategoryIds(long bookId, std::vector<RecordId>& ids) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ids.clear();
    Stmt query(db_, "SELECT id FROM categories WHERE book_id = ? ORDER BY id");
    query.Int(bookId);
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) ids.push_back(query.ColInt(0));
    return rc == SQLITE_DONE ? E_SUCCESS : query.Error();
}

// ---- Events ----

result PimStore::WriteEventRows(RecordId id, long calendarId, const CalEvent& event, RecordId parentId) {
    Stmt clearChanged(db_, "DELETE FROM events WHERE parent_id = ?");
    PIM_TRY(clearChanged.Int(id).Run());
    Stmt clearDates(db_, "DELETE FROM event_removed_dates WHERE event_id = ?");
    PIM_TRY(clearDates.Int(id).Run());
    Stmt clearAttendees(db_, "DELETE FROM attendees WHERE event_id = ?");
    PIM_TRY(clearAttendees.Int(id).Run());
    // REPLACE deletes an existing row with this id, and the cascade takes its children along. The
    // event row therefore has to be written before attendees, dates and instances, which also need
    // it for their foreign keys.
    Stmt write(db_, "INSERT OR REPLACE INTO events(id, calendar_id, parent_id, recurrence_id, category, subject, "
                    "location, description, start_time, end_time, all_day, time_zone, time_zone_offset, sensitivity, "
                    "busy_status, priority, status, reminder_minutes, rrule, uid, time_stamp) "
                    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    write.Int(id).Int(calendarId);
    // A top-level event has NULL in both columns; lists, counts and BookOfRecord pick such events
    // by parent_id IS NULL.
    if (parentId >= 0) write.Int(parentId).Date(event.GetRecurrenceId()); else write.Null().Null();
    write.Int(event.GetCategory()).Text(event.GetSubject()).Text(event.GetLocation()).Text(event.GetDescription())
        .Date(event.GetStartTime()).Date(event.GetEndTime()).Int(event.IsAllDayEvent() ? 1 : 0)
        .Text(event.GetTimeZone().GetId()).Int(event.GetTimeZone().GetRawOffset()).Int(event.GetSensitivity())
        .Int(event.GetBusyStatus()).Int(event.GetPriority()).Int(event.GetStatus());
    // NULL keeps an event without a reminder apart from one whose reminder is 0 minutes before.
    if (event.GetReminder() != nullptr) write.Int(event.GetReminder()->GetMinutesBefore()); else write.Null();
    if (event.GetRecurrence() != nullptr) write.Text(event.GetRecurrence()->ToRuleText()); else write.Null();
    PIM_TRY(write.Blob(PimRecordAccess::Uid(event)).Date(event.GetTimeStamp()).Run());
    std::unique_ptr<Base::Collection::IList> attendees(event.GetAllAttendeesN());
    for (int i = 0; i < attendees->GetCount(); ++i) {
        const auto* a = static_cast<const Attendee*>(attendees->GetAt(i));
        Stmt insert(db_, "INSERT INTO attendees(event_id, position, email, name, role, status) VALUES(?, ?, ?, ?, ?, ?)");
        PIM_TRY(insert.Int(id).Int(i).Text(a->GetEmail()).Text(a->GetName()).Int(a->GetRole()).Int(a->GetStatus())
                    .Run());
    }
    for (const Base::DateTime& date : event.GetRemovedDates()) {
        Stmt insert(db_, "INSERT INTO event_removed_dates(event_id, date) VALUES(?, ?)");
        PIM_TRY(insert.Int(id).Date(date).Run());
    }
    for (const CalEvent& changed : event.GetChangedInstances()) {
        RecordId changedId = INVALID_RECORD_ID;
        // The instance needs a row id of its own. A new one is drawn at each write of the series,
        // so these ids do not last over an update.
        PIM_TRY(NewRecordId(RECORD_TYPE_EVENT, changedId));
        // The statements of this call are still in scope and marked as in use, so the inner call
        // prepares its own instead of rebinding them.
        PIM_TRY(WriteEventRows(changedId, calendarId, changed, id));
    }
    return E_SUCCESS;
}

// Reads a row of events whether it is a top-level event or a changed instance, and leaves it to
// the caller to refuse instances. event is assigned at the end, so a failure leaves it unchanged.
// calendarId may be null; otherwise it is set as soon as the row is found, even if a later read
// fails.
result PimStore::ReadEventRow(RecordId id, CalEvent& event, long* calendarId) {
    Stmt query(db_, "SELECT calendar_id, recurrence_id, category, subject, location, description, start_time, "
                    "end_time, all_day, time_zone, time_zone_offset, sensitivity, busy_status, priority, status, "
                    "reminder_minutes, rrule, uid, time_stamp, parent_id FROM events WHERE id = ?");
    int rc = query.Int(id).Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? E_OBJ_NOT_FOUND : query.Error();
    if (calendarId != nullptr) *calendarId = static_cast<long>(query.ColInt(0));
    CalEvent made;
    made.SetCategory(static_cast<EventCategory>(query.ColInt(2)));
    made.SetSubject(query.ColText(3));
    made.SetLocation(query.ColText(4));
    made.SetDescription(query.ColText(5));
    made.SetStartAndEndTime(query.ColDate(6), query.ColDate(7));
    made.SetAllDayEvent(query.ColInt(8) != 0);
    Base::String zoneId = query.ColText(9);
    // Built from the stored offset and id, so an id that TimeZone does not know still gives a zone
    // with the right offset. A known id replaces it below.
    Locales::TimeZone zone(static_cast<int>(query.ColInt(10)), zoneId);
    Locales::TimeZone known;
    if (!zoneId.IsEmpty() && Locales::TimeZone::GetTimeZone(zoneId, known) == E_SUCCESS) zone = known;
    made.SetTimeZone(zone);
    made.SetSensitivity(static_cast<RecordSensitivity>(query.ColInt(11)));
    made.SetBusyStatus(static_cast<BusyStatus>(query.ColInt(12)));
    made.SetPriority(static_cast<EventPriority>(query.ColInt(13)));
    made.SetStatus(static_cast<EventStatus>(query.ColInt(14)));
    if (!query.ColIsNull(15)) {
        Reminder reminder(static_cast<int>(query.ColInt(15)));
        made.SetReminder(&reminder);
    }
    if (!query.ColIsNull(16)) {
        Recurrence rule;
        // A rule text that does not parse leaves the event without a recurrence rather than
        // failing the load.
        if (Recurrence::FromRuleText(query.ColText(16), rule) == E_SUCCESS) made.SetRecurrence(&rule);
    }
    PimRecordAccess::SetUid(made, query.ColBlob(17));
    made.SetTimeStamp(query.ColDate(18));
    // Column 19 is parent_id, set for changed instances. Column 1 then tells which occurrence of
    // the series this row replaces.
    if (!query.ColIsNull(19)) PimRecordAccess::SetInstance(made, query.ColDate(1));
    Stmt attendees(db_, "SELECT email, name, role, status FROM attendees WHERE event_id = ? ORDER BY position");
    attendees.Int(id);
    while (attendees.Step() == SQLITE_ROW) {
        Attendee attendee(attendees.ColText(0));
        attendee.SetName(attendees.ColText(1));
        attendee.SetRole(static_cast<AttendeeRole>(attendees.ColInt(2)));
        attendee.SetStatus(static_cast<AttendeeStatus>(attendees.ColInt(3)));
        made.AddAttendee(attendee);
    }
    PIM_TRY(attendees.Error());
    Stmt dates(db_, "SELECT date FROM event_removed_dates WHERE event_id = ? ORDER BY date");
    dates.Int(id);
    while (dates.Step() == SQLITE_ROW) PimRecordAccess::RemovedDates(made).push_back(dates.ColDate(0));
    PIM_TRY(dates.Error());
    Stmt changed(db_, "SELECT id FROM events WHERE parent_id = ? ORDER BY recurrence_id");
    changed.Int(id);
    // The ids are gathered first, so this query has run to its end before the recursive reads
    // begin.
    std::vector<RecordId> changedIds;
    while (changed.Step() == SQLITE_ROW) changedIds.push_back(changed.ColInt(0));
    PIM_TRY(changed.Error());
    for (RecordId changedId : changedIds) {
        CalEvent instance;
        PIM_TRY(ReadEventRow(changedId, instance, nullptr));
        // Overwrites the row's own id, so callers see an instance under the id of its series.
        PimRecordAccess::SetRecordId(instance, id);
        PimRecordAccess::ChangedInstances(made).push_back(instance);
    }
    PimRecordAccess::SetRecordId(made, id);
    event = made;
    return E_SUCCESS;
}

result PimStore::AddEvent(long calendarId, CalEvent& event, const std::string& origin) {
    // Instances are stored through the series they belong to, so one cannot be added by itself.
    if (event.GetRecordId() != INVALID_RECORD_ID || event.IsInstance()) return E_INVALID_ARG;
    RecordId id = INVALID_RECORD_ID;
    result r = Transaction([&] {
        PIM_TRY(FindBook(BOOK_KIND_CALENDAR, calendarId));
        PIM_TRY(NewRecordId(RECORD_TYPE_EVENT, id));
        PIM_TRY(WriteEventRows(id, calendarId, event, INVALID_RECORD_ID));
        return LogChange(BOOK_KIND_CALENDAR, calendarId, RECORD_TYPE_EVENT, id, RECORD_ADDED, origin);
    });
    if (r == E_SUCCESS) PimRecordAccess::SetRecordId(event, id);
    return r;
}

// Rewrites the whole event: removed dates, attendees and changed instances that the given object
// lacks are gone from the store afterwards. The log gets one entry for the event, whatever
// happened to its instances.
result PimStore::UpdateEvent(long calendarId, const CalEvent& event, const std::string& origin) {
    if (event.IsInstance()) return E_INVALID_ARG;
    const RecordId id = event.GetRecordId();
    return Transaction([&] {
        long owner = BookOfRecord(id, RECORD_TYPE_EVENT);
        if (owner < 0 || (calendarId >= 0 && owner != calendarId)) return E_OBJ_NOT_FOUND;
        PIM_TRY(WriteEventRows(id, owner, event, INVALID_RECORD_ID));
        return LogChange(BOOK_KIND_CALENDAR, owner, RECORD_TYPE_EVENT, id, RECORD_UPDATED, origin);
    });
}

result PimStore::RemoveEvent(long calendarId, RecordId id, const std::string& origin) {
    return Transaction([&] {
        long owner = BookOfRecord(id, RECORD_TYPE_EVENT);
        if (owner < 0 || (calendarId >= 0 && owner != calendarId)) return E_OBJ_NOT_FOUND;
        // The cascade on parent_id takes the changed instances along, and further cascades take
        // the attendees and removed dates of all these rows.
        Stmt remove(db_, "DELETE FROM events WHERE id = ?");
        PIM_TRY(remove.Int(id).Run());
        return LogChange(BOOK_KIND_CALENDAR, owner, RECORD_TYPE_EVENT, id, RECORD_REMOVED, origin);
    });
}

result PimStore::LoadEvent(long calendarId, RecordId id, CalEvent& event) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    long owner = -1;
    CalEvent made;
    PIM_TRY(ReadEventRow(id, made, &owner));
    // ReadEventRow also answers for the row of a changed instance, so that case is refused here.
    // owner was filled by the same read and is checked when the caller names a calendar.
    if (made.IsInstance() || (calendarId >= 0 && owner != calendarId)) return E_OBJ_NOT_FOUND;
    event = made;
    return E_SUCCESS;
}

result PimStore::EventIds(long calendarId, int category, std::vector<RecordId>& ids) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ids.clear();
    // A category of 3 switches the filter off, which is why the value is bound twice.
    Stmt query(db_, "SELECT id FROM events WHERE calendar_id = ? AND parent_id IS NULL AND (? = 3 OR category = ?) "
                    "ORDER BY id");
    query.Int(calendarId).Int(category).Int(category);
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) ids.push_back(query.ColInt(0));
    return rc == SQLITE_DONE ? E_SUCCESS : query.Error();
}

}}  // namespace Qel::Social
