#include "Qel/Io/Database.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/DbStatement.h"
#include "io/HostFile.h"
#include "io/IoLog.h"
#include "io/SqlResult.h"

namespace Qel { namespace Io {

using Base::String;
using Internal::ResultFromSqlite;

namespace {

constexpr int kKeySize = 16;

// Waits for another connection's lock this long before reporting it.
constexpr int kBusyTimeoutMs = 5000;

void LogSqlFailure(const char* what, sqlite3* db, result r) {
    QEL_IO_LOG("database %s failed: %s (%s)", what, db != nullptr ? sqlite3_errmsg(db) : "no connection",
          GetErrorMessage(r));
}

// sqlcipher_export tells what stopped the copy by its message alone (the
// statement fails with SQLITE_ERROR): a full storage or a failed write is
// read back from it, so that a full storage is told as such.
int ExportFailureCode(sqlite3* db, int code) {
    if (code != SQLITE_ERROR) return code;
    const char* message = sqlite3_errmsg(db);
    for (int meant : {SQLITE_FULL, SQLITE_IOERR}) {
        if (std::strcmp(message, sqlite3_errstr(meant)) == 0) return meant;
    }
    return code;
}

bool FileExists(const std::string& hostPath) {
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0;
}

sqlite3_stmt* Prepare(sqlite3* db, const String& sql, result& r) {
    std::string text = sql.ToUtf8();
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &statement, nullptr);
    r = ResultFromSqlite(code, db);
    if (!IsFailed(r) && statement == nullptr) r = E_INVALID_ARG;   // empty or only comments
    if (IsFailed(r)) {
        LogSqlFailure("prepare", db, r);
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

// The cipher key of a keyed file: SHA-256 of the 16 secret bytes, handed to
// SQLCipher in its raw form (x'<64 hex digits>'), so that an open derives
// nothing; the text is wiped when it goes.
class CipherKey {
public:
    explicit CipherKey(const Base::ByteBuffer& secret) {
        unsigned char digest[32];
        unsigned int length = 0;
        EVP_Digest(secret.GetPointer(), kKeySize, digest, &length, EVP_sha256(), nullptr);
        static const char kHex[] = "0123456789abcdef";
        text_[0] = 'x';
        text_[1] = '\'';
        for (unsigned i = 0; i < 32; ++i) {
            text_[2 + 2 * i] = kHex[digest[i] >> 4];
            text_[3 + 2 * i] = kHex[digest[i] & 0xF];
        }
        text_[66] = '\'';
        OPENSSL_cleanse(digest, sizeof(digest));
    }
    ~CipherKey() { OPENSSL_cleanse(text_, sizeof(text_)); }
    CipherKey(const CipherKey&) = delete;
    CipherKey& operator=(const CipherKey&) = delete;

    const char* Text() const { return text_; }
    int Size() const { return static_cast<int>(sizeof(text_)); }

private:
    char text_[67];
};

// Opens the file keyed with `key` (none when null) and proves the key by
// reading the schema. A new keyed file gets its header (and with it the
// salt its key is used with) written at once, so that another connection
// opening it reads that salt instead of choosing its own. A new plain file
// stays empty until its first transaction writes the header with the
// schema (an empty file is an empty database): a store made at a first
// start pays one commit, a few syncs of the disk, not two.
// On failure nothing stays open.
result Connect(const std::string& hostPath, int flags, bool exists, const void* key, int keySize, sqlite3*& db) {
    db = nullptr;
    sqlite3* opened = nullptr;
    result r = ResultFromSqlite(sqlite3_open_v2(hostPath.c_str(), &opened, flags, nullptr), opened);
    if (!IsFailed(r) && key != nullptr) r = ResultFromSqlite(sqlite3_key(opened, key, keySize), opened);
    if (!IsFailed(r)) {
        sqlite3_busy_timeout(opened, kBusyTimeoutMs);
        const char* probe =
            exists || key == nullptr ? "SELECT count(*) FROM sqlite_master;" : "PRAGMA user_version = 0;";
        r = ResultFromSqlite(sqlite3_exec(opened, probe, nullptr, nullptr, nullptr), opened);
    }
    if (IsFailed(r)) {
        sqlite3_close_v2(opened);
        return r;
    }
    db = opened;
    return E_SUCCESS;
}

// One thread of the process re-keys a file at a time, so no connection is
// left holding the passphrase of a file another one just re-keyed.
std::mutex& RekeyMutex() {
    static std::mutex mutex;
    return mutex;
}

// An existing file that the raw key did not open: keyed with the secret as
// a passphrase by earlier versions. Opened that way and re-keyed to the raw
// key (once; a package resource cannot be, and stays as it is). A wrong key
// fails both ways.
result OpenAndRekey(const std::string& hostPath, int flags, bool readOnly, const Base::ByteBuffer& secret,
                    const CipherKey& key, sqlite3*& db) {
    std::lock_guard<std::mutex> lock(RekeyMutex());
    result r = Connect(hostPath, flags, true, key.Text(), key.Size(), db);   // re-keyed meanwhile
    if (r != E_ILLEGAL_ACCESS) return r;
    r = Connect(hostPath, flags, true, secret.GetPointer(), kKeySize, db);
    if (IsFailed(r) || readOnly) return r;
    int code = sqlite3_rekey(db, key.Text(), key.Size());
    if (code == SQLITE_OK) {
        QEL_IO_LOG("database re-keyed to its raw key");
        return E_SUCCESS;
    }
    // Still readable with the passphrase: it is tried again at the next open.
    QEL_IO_LOG("database re-key failed: %s", sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    return Connect(hostPath, flags, true, secret.GetPointer(), kKeySize, db);
}

}  // namespace

Database::Database() = default;

Database::~Database() { Close(); }

void Database::Close() {
    if (db_ != nullptr) {
        // A statement the caller still holds keeps the connection alive until
        // it is deleted; nothing dangles.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

result Database::Construct(const String& dbPath, bool createIfNotExist) {
    return Open(dbPath, createIfNotExist, false, false, nullptr);
}

result Database::Construct(const String& dbPath, int openMode, const Base::ByteBuffer* secretKey) {
    return Construct(dbPath, openMode, false, secretKey, 0);
}

result Database::Construct(const String& dbPath, int openMode, bool createParentDirectories,
                           const Base::ByteBuffer* secretKey, int reserved) {
    if (openMode == DB_OPEN_READ_WRITE) return Open(dbPath, false, false, createParentDirectories, secretKey);
    if (openMode == DB_OPEN_READ_WRITE_CREATE) return Open(dbPath, true, true, createParentDirectories, secretKey);
    return E_INVALID_ARG;
}

result Database::Open(const String& dbPath, bool mayCreate, bool mustCreate, bool createParentDirectories,
                      const Base::ByteBuffer* secretKey) {
    if (db_ != nullptr) return E_INVALID_STATE;
    if (secretKey != nullptr && (secretKey->GetLimit() != kKeySize || secretKey->GetPointer() == nullptr)) {
        QEL_IO_LOG("database \"%s\": the secret key must hold 16 bytes", dbPath.ToUtf8().c_str());
        return E_INVALID_ARG;
    }
    std::string hostPath;
    result r = Internal::MapVirtualPath(dbPath, true, hostPath);
    bool readOnly = false;   // a package resource ("/Res")
    if (r == E_ILLEGAL_ACCESS && !IsFailed(Internal::MapVirtualPath(dbPath, false, hostPath))) {
        readOnly = true;
        r = E_SUCCESS;
    }
    if (IsFailed(r)) return r;

    bool exists = FileExists(hostPath);
    if (exists && mustCreate) return E_FILE_ALREADY_EXIST;
    if (!exists && !mayCreate) return E_FILE_NOT_FOUND;
    if (!exists && readOnly) return E_ILLEGAL_ACCESS;
    if (!exists && createParentDirectories) {
        r = Internal::CreateParentFolders(hostPath);
        if (IsFailed(r)) return r;
    }

    if (!exists) {
        // Owner-only from the start (SQLite would make it as the umask
        // allows); its journal and WAL files take the same mode.
        int fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, Internal::kOwnerOnlyFile);
        if (fd < 0 && errno != EEXIST) return Internal::ResultFromErrno(errno);
        if (fd >= 0) ::close(fd);
    }
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX |
                (exists ? 0 : SQLITE_OPEN_CREATE);
    sqlite3* db = nullptr;
    if (secretKey == nullptr) {
        r = Connect(hostPath, flags, exists, nullptr, 0, db);
    } else {
        CipherKey key(*secretKey);
        r = Connect(hostPath, flags, exists, key.Text(), key.Size(), db);
        // A file written before keys were raw carries the key stretched from
        // the secret as a passphrase: opened so once, and re-keyed.
        if (r == E_ILLEGAL_ACCESS && exists) r = OpenAndRekey(hostPath, flags, readOnly, *secretKey, key, db);
    }
    if (IsFailed(r)) {
        QEL_IO_LOG("database \"%s\" cannot be opened%s: %s", dbPath.ToUtf8().c_str(),
                   secretKey != nullptr ? " with the given key" : "", GetErrorMessage(r));
        if (!exists) ::unlink(hostPath.c_str());   // a failed create leaves nothing behind
        return r;
    }
    db_ = db;
    name_ = dbPath;
    return E_SUCCESS;
}

result Database::CheckOpen() const { return db_ != nullptr ? E_SUCCESS : E_INVALID_STATE; }

result Database::ExecuteSql(const String& sql, bool autoCommit) {
    result r = CheckOpen();
    if (IsFailed(r)) return r;
    std::string text = sql.ToUtf8();
    r = ResultFromSqlite(sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr), db_);
    if (IsFailed(r)) LogSqlFailure("statement", db_, r);
    return r;
}

DbEnumerator* Database::QueryN(const String& sql) {
    result r = CheckOpen();
    if (IsFailed(r)) {
        SetLastResult(r);
        return nullptr;
    }
    sqlite3_stmt* statement = Prepare(db_, sql, r);
    if (statement == nullptr) {
        SetLastResult(r);
        return nullptr;
    }
    int code = sqlite3_step(statement);
    if (code != SQLITE_ROW) {
        r = ResultFromSqlite(code, db_);
        if (IsFailed(r)) LogSqlFailure("query", db_, r);
        sqlite3_finalize(statement);
        SetLastResult(r);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return new DbEnumerator(statement, nullptr);
}

DbStatement* Database::CreateStatementN(const String& sql) {
    result r = CheckOpen();
    if (IsFailed(r)) {
        SetLastResult(r);
        return nullptr;
    }
    sqlite3_stmt* statement = Prepare(db_, sql, r);
    SetLastResult(r);
    return statement != nullptr ? new DbStatement(statement) : nullptr;
}

DbEnumerator* Database::ExecuteStatementN(const DbStatement& statement) {
    result r = CheckOpen();
    if (IsFailed(r) || statement.statement_ == nullptr) {
        SetLastResult(IsFailed(r) ? r : E_INVALID_ARG);
        return nullptr;
    }
    DbStatement& runnable = const_cast<DbStatement&>(statement);
    if (runnable.enumerator_ != nullptr) runnable.enumerator_->Detach();
    runnable.enumerator_ = nullptr;
    // A run left unfinished is ended first; one that ran out (or failed)
    // was reset as it ended.
    if (sqlite3_stmt_busy(runnable.statement_)) sqlite3_reset(runnable.statement_);
    int code = sqlite3_step(runnable.statement_);
    if (code != SQLITE_ROW) {
        r = ResultFromSqlite(code, db_);
        if (IsFailed(r)) LogSqlFailure("statement", db_, r);
        sqlite3_reset(runnable.statement_);
        SetLastResult(r);
        return nullptr;
    }
    auto* rows = new DbEnumerator(runnable.statement_, &runnable);
    runnable.enumerator_ = rows;
    SetLastResult(E_SUCCESS);
    return rows;
}

result Database::ExportTo(const String& newDbPath, const Base::ByteBuffer* newSecretKey) {
    result r = CheckOpen();
    if (IsFailed(r)) return r;
    if (newSecretKey != nullptr && (newSecretKey->GetLimit() != kKeySize || newSecretKey->GetPointer() == nullptr)) {
        return E_INVALID_ARG;
    }
    std::string hostPath;
    r = Internal::MapVirtualPath(newDbPath, true, hostPath);
    if (IsFailed(r)) return r;
    int fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, Internal::kOwnerOnlyFile);
    if (fd < 0) return Internal::ResultFromErrno(errno);
    ::close(fd);
    r = ExportInto(hostPath, newSecretKey);
    if (IsFailed(r)) {
        QEL_IO_LOG("database export failed: %s", GetErrorMessage(r));
        ::unlink(hostPath.c_str());
        ::unlink((hostPath + "-journal").c_str());
    }
    return r;
}

// The copy itself: the new file attached with its key, filled by SQLCipher's
// export in one transaction (committed with its syncs), its user_version set.
result Database::ExportInto(const std::string& hostPath, const Base::ByteBuffer* newSecretKey) {
    std::unique_ptr<CipherKey> key;
    if (newSecretKey != nullptr) key = std::make_unique<CipherKey>(*newSecretKey);
    sqlite3_stmt* attach = nullptr;
    int code = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS qel_export KEY ?2", -1, &attach, nullptr);
    if (code == SQLITE_OK) {
        // The key text is not copied: it is wiped as it goes, after the statement.
        sqlite3_bind_text(attach, 1, hostPath.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(attach, 2, key ? key->Text() : "", key ? key->Size() : 0, SQLITE_STATIC);
        code = sqlite3_step(attach);
    }
    sqlite3_finalize(attach);
    result r = ResultFromSqlite(code == SQLITE_DONE ? SQLITE_OK : code, db_);
    if (IsFailed(r)) return r;
    int version = 0;
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA main.user_version", -1, &read, nullptr) == SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW) {
        version = sqlite3_column_int(read, 0);
    }
    sqlite3_finalize(read);
    std::string sql = "SELECT sqlcipher_export('qel_export'); PRAGMA qel_export.user_version = " +
                      std::to_string(version) + ";";
    r = ResultFromSqlite(ExportFailureCode(db_, sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr)), db_);
    if (IsFailed(r)) LogSqlFailure("export", db_, r);
    sqlite3_exec(db_, "DETACH DATABASE qel_export;", nullptr, nullptr, nullptr);
    return r;
}

result Database::BeginTransaction() {
    result r = CheckOpen();
    if (IsFailed(r)) return r;
    if (sqlite3_get_autocommit(db_) == 0) return E_INVALID_STATE;
    return ExecuteSql(String("BEGIN IMMEDIATE;"), false);
}

result Database::CommitTransaction() {
    result r = CheckOpen();
    if (IsFailed(r)) return r;
    if (sqlite3_get_autocommit(db_) != 0) return E_INVALID_STATE;
    return ExecuteSql(String("COMMIT;"), false);
}

result Database::RollbackTransaction() {
    result r = CheckOpen();
    if (IsFailed(r)) return r;
    if (sqlite3_get_autocommit(db_) != 0) return E_INVALID_STATE;
    return ExecuteSql(String("ROLLBACK;"), false);
}

long long Database::GetLastInsertRowId() const {
    if (db_ == nullptr) {
        SetLastResult(E_INVALID_STATE);
        return -1;
    }
    SetLastResult(E_SUCCESS);
    return sqlite3_last_insert_rowid(db_);
}

String Database::GetName() const { return name_; }

bool Database::Exists(const String& dbPath) {
    std::string hostPath;
    result r = Internal::MapVirtualPath(dbPath, false, hostPath);
    if (IsFailed(r)) {
        SetLastResult(r);
        return false;
    }
    struct stat st {};
    bool found = ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    SetLastResult(E_SUCCESS);
    return found;
}

result Database::Delete(const String& dbPath) {
    std::string hostPath;
    result r = Internal::MapVirtualPath(dbPath, true, hostPath);
    if (IsFailed(r)) return r;
    if (::unlink(hostPath.c_str()) != 0) return Internal::ResultFromErrno(errno);
    ::unlink((hostPath + "-journal").c_str());
    ::unlink((hostPath + "-wal").c_str());
    ::unlink((hostPath + "-shm").c_str());
    return E_SUCCESS;
}

}}  // namespace Qel::Io
