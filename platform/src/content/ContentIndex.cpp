/*
 * Stores a row for each registered file, and a list of folders, in an SQLite database under the
 * host root. The methods other than Close and ColumnOf start with WITH_INDEX, which locks the
 * process-wide Connection and lets OpenLocked open it or switch it to the current root; the lock
 * lasts until the method returns. Statement wraps a prepared query, BindRecord and ReadRecord
 * translate between rows and ContentRecords, and FromSqlite turns SQLite codes into results. The
 * mutex keeps threads apart, SQLite's own locks keep processes apart.
 */
#include "content/ContentIndex.h"

#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "Qel/Base/Log.h"
#include "Qel/Host/HostEnvironment.h"

namespace Qel { namespace Content { namespace Internal {

namespace {

constexpr const char* kIndexFile = "/content-index.db";
// The order is a contract: BindRecord counts these columns from 1 and ReadRecord from 0, so
// thumbnail is bound as 6 and read as 5. A new column has to go into all three, into kSchema and
// into PutRow's value list.
constexpr const char* kColumns =
    "id, type, key, path, name, thumbnail, mime, size, registered, title, artist, album, genre, track, year, "
    "bitrate, duration, width, height, orientation";

// IF NOT EXISTS lets this run on each new connection. It does not alter a table that is there
// already, so a column added here does not reach an existing index.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS contents(id TEXT PRIMARY KEY, type INTEGER NOT NULL, key TEXT NOT NULL UNIQUE,"
    " path TEXT NOT NULL, name TEXT, thumbnail TEXT, mime TEXT, size INTEGER, registered INTEGER, title TEXT,"
    " artist TEXT, album TEXT, genre TEXT, track INTEGER, year INTEGER, bitrate INTEGER, duration INTEGER,"
    " width INTEGER, height INTEGER, orientation INTEGER);"
    "CREATE INDEX IF NOT EXISTS contents_by_type ON contents(type);"
    "CREATE TABLE IF NOT EXISTS folders(key TEXT PRIMARY KEY, path TEXT NOT NULL);";

// How long a step waits for other processes' locks before it gives up.
constexpr int kBusyTimeoutMs = 10000;

// The low byte is the primary code and the rest refines it. SQLITE_BUSY_SNAPSHOT is 517, or 0x205,
// and counts as busy through its low byte 5.
bool IsBusy(int code) { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }

// WAL and the schema on a new connection. The first process to open a new
// index turns it to WAL; one that races it there can be refused at once
// (SQLite does not wait for that lock), so a busy answer is tried again,
// with a growing pause, until the busy time-out. The schema step only
// reads when the tables are there already.
int PrepareIndex(sqlite3* db) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    // The pauses run 1, 2, 4, 8, 16, 32 and then stay at 50 ms. The deadline is looked at after an
    // attempt, so at least one is made.
    for (int pauseMs = 1;; pauseMs = std::min(pauseMs * 2, 50)) {
        int code = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        if (code == SQLITE_OK) code = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        if (!IsBusy(code) || std::chrono::steady_clock::now() > deadline) return code;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

struct Connection {
    std::mutex lock;
    sqlite3* db = nullptr;
    std::string root;
    pid_t owner = 0;   // the process that opened db
};

// Created on first use and never destroyed, so code that runs during static destruction can still
// take the lock.
Connection& Shared() {
    static auto* connection = new Connection();
    return *connection;
}

// Extended codes are cut to the primary one: SQLITE_CONSTRAINT_UNIQUE, 2067, has the low byte 19
// and becomes E_OBJ_ALREADY_EXIST.
result FromSqlite(int code) {
    switch (code & 0xFF) {
        case SQLITE_OK: case SQLITE_DONE: case SQLITE_ROW: return E_SUCCESS;
        case SQLITE_FULL: return E_STORAGE_FULL;
        case SQLITE_NOMEM: return E_OUT_OF_MEMORY;
        case SQLITE_CONSTRAINT: return E_OBJ_ALREADY_EXIST;
        default: return E_IO;
    }
}

// Finalizes its query on destruction, which also ends a read that stopped before the last row. Ok
// has to be checked before binding or stepping. Parameters count from 1, result columns from 0.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    bool Ok() const { return code_ == SQLITE_OK; }
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so temporaries such as the id
    // string in BindRecord can be passed.
    void Text(int i, const std::string& v) { sqlite3_bind_text(stmt_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
    void Int(int i, long long v) { sqlite3_bind_int64(stmt_, i, v); }
    int Step() { return sqlite3_step(stmt_); }
    // NULL reads as an empty string. The text is fetched before its length, because fetching may
    // convert the value and so change the byte count.
    std::string ColText(int i) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return p != nullptr ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
    }
    long long ColInt(int i) const { return sqlite3_column_int64(stmt_, i); }
    sqlite3_stmt* Raw() { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int code_ = SQLITE_ERROR;
};


// Opens the current root's index; the caller holds the lock.
result OpenLocked(Connection& c) {
    std::string root = Host::GetHostRoot();
    if (root.empty()) return E_INVALID_STATE;
    if (c.db != nullptr && c.owner != ::getpid()) {
        // A connection inherited across fork() must not be used or closed
        // here (it would touch the parent's locks); the child opens its own.
        c.db = nullptr;
    }
    // The host root may differ from the one at the last call; a connection to another root's index
    // is closed and replaced.
    if (c.db != nullptr && c.root == root) return E_SUCCESS;
    if (c.db != nullptr) {
        sqlite3_close(c.db);
        c.db = nullptr;
    }
    std::string file = root + kIndexFile;
    // The file is created here because SQLITE_OPEN_CREATE is not passed below; SQLite takes an
    // empty file as a new database.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);   // owner-only from the start
    if (fd < 0) return E_IO;
    ::fchmod(fd, 0600);
    ::close(fd);
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // Before the first statement: other processes may be opening the same
    // index, and every step waits for them.
    if (code == SQLITE_OK) code = sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (code == SQLITE_OK) code = PrepareIndex(db);
    if (code != SQLITE_OK) {
        if (IsBusy(code)) {
            AppLog("content: the index %s stayed busy (other processes hold it)", file.c_str());
        } else {
            // Not an index (or unreadable): report it and leave the file as it is.
            AppLog("content: the index %s cannot be read; it is left untouched", file.c_str());
        }
        // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed here too.
        // c.db is still null, and the next call tries again.
        sqlite3_close(db);
        return E_IO;
    }
    c.db = db;
    c.root = root;
    c.owner = ::getpid();
    return E_SUCCESS;
}

void BindRecord(Statement& s, const ContentRecord& r) {
    s.Text(1, r.id.ToString().ToUtf8());
    s.Int(2, r.type);
    s.Text(3, r.key);
    s.Text(4, r.path);
    s.Text(5, r.name);
    s.Text(6, r.thumbnailPath);
    s.Text(7, r.mime);
    s.Int(8, r.size);
    s.Int(9, r.registered);
    s.Text(10, r.title);
    s.Text(11, r.artist);
    s.Text(12, r.album);
    s.Text(13, r.genre);
    s.Int(14, r.track);
    s.Int(15, r.year);
    s.Int(16, r.bitrate);
    s.Int(17, r.durationMs);
    s.Int(18, r.width);
    s.Int(19, r.height);
    s.Int(20, r.orientation);
}

ContentRecord ReadRecord(const Statement& s) {
    ContentRecord r;
    r.constructed = true;
    ContentId::Parse(Base::String(s.ColText(0).c_str()), r.id);
    r.type = static_cast<ContentType>(s.ColInt(1));
    r.key = s.ColText(2);
    r.path = s.ColText(3);
    r.name = s.ColText(4);
    r.thumbnailPath = s.ColText(5);
    r.mime = s.ColText(6);
    r.size = s.ColInt(7);
    r.registered = s.ColInt(8);
    r.title = s.ColText(9);
    r.artist = s.ColText(10);
    r.album = s.ColText(11);
    r.genre = s.ColText(12);
    r.track = static_cast<int>(s.ColInt(13));
    r.year = static_cast<int>(s.ColInt(14));
    r.bitrate = static_cast<int>(s.ColInt(15));
    r.durationMs = static_cast<long>(s.ColInt(16));
    r.width = static_cast<int>(s.ColInt(17));
    r.height = static_cast<int>(s.ColInt(18));
    r.orientation = static_cast<int>(s.ColInt(19));
    return r;
}

// where becomes SQL text, so it has to be a fixed condition on ?1, with the input passed as value.
// One step is enough since id and key are unique. record is written only on success.
result FindOne(sqlite3* db, const char* where, const std::string& value, ContentRecord& record) {
    std::string sql = std::string("SELECT ") + kColumns + " FROM contents WHERE " + where;
    Statement s(db, sql.c_str());
    if (!s.Ok()) return E_IO;
    s.Text(1, value);
    int code = s.Step();
    if (code == SQLITE_DONE) return E_OBJ_NOT_FOUND;
    if (code != SQLITE_ROW) return FromSqlite(code);
    record = ReadRecord(s);
    return E_SUCCESS;
}

}  // namespace

// Leaves c and the guard in the caller's scope. It is several statements, so it cannot be the body
// of an unbraced if. The mutex is not recursive: a method that uses this must not call another one
// that does.
#define WITH_INDEX                                 \
    Connection& c = Shared();                      \
    std::lock_guard<std::mutex> guard(c.lock);     \
    if (result opened = OpenLocked(c); opened != E_SUCCESS) return opened

result ContentIndex::Open() {
    WITH_INDEX;
    return E_SUCCESS;
}

// With db and root cleared, the next call that needs the index opens it again.
void ContentIndex::Close() {
    Connection& c = Shared();
    std::lock_guard<std::mutex> guard(c.lock);
    if (c.db != nullptr) sqlite3_close(c.db);
    c.db = nullptr;
    c.root.clear();
}

namespace {

// Runs body in one write transaction, taken at once, so that two processes
// putting the same key do not both read it as new.
result InTransaction(sqlite3* db, const std::function<result()>& body) {
    int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return FromSqlite(code);
    result r = body();
    if (r == E_SUCCESS) r = FromSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    // Covers a failed COMMIT as well, which can leave the transaction open; the next BEGIN on this
    // shared connection would then be refused.
    if (r != E_SUCCESS) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return r;
}

// A key that is stored already keeps its id and registration time, and both are written back into
// record for the caller. A file first put with id A and later with id B stays A. An empty name
// takes the stored one.
result PutRow(sqlite3* db, ContentRecord& record) {
    ContentRecord existing;
    result found = FindOne(db, "key = ?1", record.key, existing);
    if (found == E_SUCCESS) {
        record.id = existing.id;
        record.registered = existing.registered;
        if (record.name.empty()) record.name = existing.name;
    } else if (found != E_OBJ_NOT_FOUND) {
        return found;
    }
    // REPLACE deletes a row with the same id or key and inserts a new one, so the columns all come
    // from record and none from the old row.
    std::string sql = std::string("INSERT OR REPLACE INTO contents(") + kColumns +
                      ") VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20)";
    Statement s(db, sql.c_str());
    if (!s.Ok()) return E_IO;
    BindRecord(s, record);
    return FromSqlite(s.Step());
}

}  // namespace

result ContentIndex::Put(ContentRecord& record) {
    WITH_INDEX;
    return InTransaction(c.db, [&] { return PutRow(c.db, record); });
}

result ContentIndex::FindById(const ContentId& id, ContentRecord& record) {
    WITH_INDEX;
    result r = FindOne(c.db, "id = ?1", id.ToString().ToUtf8(), record);
    // An unknown id has its own error here, while FindByKey passes E_OBJ_NOT_FOUND on.
    return r == E_OBJ_NOT_FOUND ? E_INVALID_CONTENT_ID : r;
}

result ContentIndex::FindByKey(const std::string& key, ContentRecord& record) {
    WITH_INDEX;
    return FindOne(c.db, "key = ?1", key, record);
}

// Writes the name and four tags alone; the key, path, type and measured values stay as stored,
// even if record holds others.
result ContentIndex::Update(const ContentRecord& record) {
    WITH_INDEX;
    Statement s(c.db, "UPDATE contents SET name=?2, title=?3, artist=?4, album=?5, genre=?6 WHERE id=?1");
    if (!s.Ok()) return E_IO;
    s.Text(1, record.id.ToString().ToUtf8());
    s.Text(2, record.name);
    s.Text(3, record.title);
    s.Text(4, record.artist);
    s.Text(5, record.album);
    s.Text(6, record.genre);
    result r = FromSqlite(s.Step());
    if (r != E_SUCCESS) return r;
    // SQLite counts a matched row even if its values stay the same, so 0 means that the id is
    // unknown.
    return sqlite3_changes(c.db) == 0 ? E_INVALID_CONTENT_ID : E_SUCCESS;
}

result ContentIndex::Remove(const ContentId& id) {
    WITH_INDEX;
    Statement s(c.db, "DELETE FROM contents WHERE id = ?1");
    if (!s.Ok()) return E_IO;
    s.Text(1, id.ToString().ToUtf8());
    result r = FromSqlite(s.Step());
    if (r != E_SUCCESS) return r;
    return sqlite3_changes(c.db) == 0 ? E_INVALID_CONTENT_ID : E_SUCCESS;
}

result ContentIndex::AddFolder(const std::string& key, const std::string& path) {
    WITH_INDEX;
    // Adding a folder a second time succeeds and keeps the path stored first.
    Statement s(c.db, "INSERT OR IGNORE INTO folders(key, path) VALUES(?1, ?2)");
    if (!s.Ok()) return E_IO;
    s.Text(1, key);
    s.Text(2, path);
    return FromSqlite(s.Step());
}

// Ignores ASCII case: AlbumName gives album and DateTime gives registered. column is set only from
// this fixed table, which is why Search can put it into SQL text. An unknown name returns false
// and leaves column as it was.
bool ContentIndex::ColumnOf(const std::string& name, std::string& column) {
    static const struct { const char* name; const char* column; } kNames[] = {
        {"title", "title"}, {"artist", "artist"}, {"album", "album"}, {"albumname", "album"}, {"genre", "genre"},
        {"contentname", "name"}, {"contentpath", "path"}, {"year", "year"}, {"track", "track"},
        {"duration", "duration"}, {"datetime", "registered"},
    };
    std::string lower;
    for (char ch : name) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    for (const auto& entry : kNames) {
        if (lower == entry.name) {
            column = entry.column;
            return true;
        }
    }
    return false;
}

result ContentIndex::Search(const SearchQuery& query, int& total, std::vector<ContentRecord>& rows) {
    WITH_INDEX;
    // Only checked column names and fixed operators reach the SQL text;
    // every value is bound.
    std::string where = "(?1 = 5 OR type = ?1)";   // 5: every kind
    // A bare ? takes the number after the highest one used so far. ?1 is the type, so the terms
    // get 2, 3 and so on: artist = ? followed by year <> ? are bound as 2 and 3.
    for (const SearchTerm& term : query.terms) {
        std::string column;
        if (!ColumnOf(term.column, column) || (term.op != "=" && term.op != "<>" && term.op != "LIKE")) return E_INVALID_ARG;
        where += " AND " + column + " " + term.op + " ?";
    }
    // Serves both statements below, which share where. The terms have to be bound in the order in
    // which they were appended.
    auto bindAll = [&](Statement& s) {
        int i = 1;
        s.Int(i++, query.type);
        for (const SearchTerm& term : query.terms) s.Text(i++, term.value);
    };
    {
        // Counted without the limit: with 45 matches, limit 20 and offset 40, total is 45 while
        // five rows are returned.
        std::string sql = "SELECT count(*) FROM contents WHERE " + where;
        Statement s(c.db, sql.c_str());
        if (!s.Ok()) return E_IO;
        bindAll(s);
        if (s.Step() != SQLITE_ROW) return E_IO;
        total = static_cast<int>(s.ColInt(0));
    }
    std::string order = "rowid";
    if (!query.sortColumn.empty()) {
        std::string column;
        if (!ColumnOf(query.sortColumn, column)) return E_INVALID_ARG;
        // rowid settles ties, so rows with equal sort values do not change places between one page
        // and the next.
        order = column + " COLLATE NOCASE " + (query.descending ? "DESC" : "ASC") + ", rowid";
    }
    std::string sql = std::string("SELECT ") + kColumns + " FROM contents WHERE " + where + " ORDER BY " + order +
                      " LIMIT " + std::to_string(query.limit) + " OFFSET " + std::to_string(query.offset);
    Statement s(c.db, sql.c_str());
    if (!s.Ok()) return E_IO;
    bindAll(s);
    int code;
    while ((code = s.Step()) == SQLITE_ROW) rows.push_back(ReadRecord(s));
    // SQLITE_DONE is the normal end. After an error, rows may still hold what was read before it.
    return FromSqlite(code);
}

result ContentIndex::KeysUnder(const std::string& prefix, std::vector<std::pair<ContentId, std::string>>& rows) {
    WITH_INDEX;
    // substr compares the prefix literally, where LIKE would read % and _ as wildcards.
    // Media/Sounds/ has 13 characters, so Media/Sounds/a.mp3 matches and Media/Sounds2/a.mp3 does
    // not.
    Statement s(c.db, "SELECT id, key FROM contents WHERE substr(key, 1, length(?1)) = ?1");
    if (!s.Ok()) return E_IO;
    s.Text(1, prefix);
    int code;
    while ((code = s.Step()) == SQLITE_ROW) {
        ContentId id;
        ContentId::Parse(Base::String(s.ColText(0).c_str()), id);
        rows.emplace_back(id, s.ColText(1));
    }
    return FromSqlite(code);
}

}}}  // namespace Qel::Content::Internal
