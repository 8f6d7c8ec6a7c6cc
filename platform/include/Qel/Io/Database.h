#pragma once
// An embedded SQL database file (SQLite dialect) on a virtual path. With a
// 16-byte secret key the whole file is encrypted and opens only with the
// key it was created with (its SHA-256 digest is the raw cipher key, so an
// open derives nothing; a file keyed by earlier versions with the secret as
// a passphrase opens too, and is re-keyed at that open); a wrong key, a key
// on a plain file and no key on an encrypted file all give E_ILLEGAL_ACCESS. Statements run synchronously
// on the calling thread; one object may be shared by several threads (the
// connection is serialized), but a transaction belongs to the connection,
// so callers keep their transactions apart. Transactions do not nest.
//
// Results: E_FILE_NOT_FOUND for a missing file opened without create,
// E_FILE_ALREADY_EXIST for creating an existing one, E_INVALID_ARG for SQL
// that does not compile, E_INVALID_OPERATION for a violated constraint,
// E_STORAGE_FULL when the disk is full, E_ILLEGAL_ACCESS for a refused path
// or key, E_INVALID_STATE for a locked database or a misused transaction.

#include <string>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

struct sqlite3;

namespace Qel { namespace Base { class ByteBuffer; } }

namespace Qel { namespace Io {

class DbEnumerator;
class DbStatement;

// Open modes of Database::Construct(path, openMode, ...).
constexpr int DB_OPEN_READ_WRITE = 2;          // the file must exist
constexpr int DB_OPEN_READ_WRITE_CREATE = 6;   // a new file; an existing one is refused

class Database : public Base::Object {
public:
    Database();
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file, creating it when missing and createIfNotExist.
    result Construct(const Base::String& dbPath, bool createIfNotExist);
    // openMode is DB_OPEN_READ_WRITE or DB_OPEN_READ_WRITE_CREATE; the
    // secret key is the buffer's first 16 bytes up to its limit.
    result Construct(const Base::String& dbPath, int openMode, const Base::ByteBuffer* secretKey = nullptr);
    // As above; createParentDirectories makes the folders above a new file.
    // The last argument is reserved and ignored.
    result Construct(const Base::String& dbPath, int openMode, bool createParentDirectories,
                     const Base::ByteBuffer* secretKey, int reserved = 0);

    // Runs one or more statements that return no rows. Outside a
    // transaction each change is committed at once whatever autoCommit says;
    // inside one it becomes part of it.
    result ExecuteSql(const Base::String& sql, bool autoCommit);
    // The rows of a query; null with the last result E_SUCCESS when there are
    // none, null with the failure otherwise.
    DbEnumerator* QueryN(const Base::String& sql);
    DbStatement* CreateStatementN(const Base::String& sql);
    // Runs a prepared statement; rows as QueryN, null with E_SUCCESS for a
    // statement that returns none.
    DbEnumerator* ExecuteStatementN(const DbStatement& statement);

    // Copies the open database whole (schema, rows, user_version) into the
    // new file newDbPath keyed with newSecretKey (plain when null), for the
    // caller to put in place with File::Replace: a store re-keyed aside.
    // The open file is unchanged. E_FILE_ALREADY_EXIST when newDbPath
    // exists; a failure (E_STORAGE_FULL, ...) leaves no new file behind.
    result ExportTo(const Base::String& newDbPath, const Base::ByteBuffer* newSecretKey);

    result BeginTransaction();
    result CommitTransaction();
    result RollbackTransaction();

    long long GetLastInsertRowId() const;
    Base::String GetName() const;

    static bool Exists(const Base::String& dbPath);
    // Removes the file (and its journal); E_FILE_NOT_FOUND when missing.
    static result Delete(const Base::String& dbPath);

private:
    result Open(const Base::String& dbPath, bool mayCreate, bool mustCreate, bool createParentDirectories,
                const Base::ByteBuffer* secretKey);
    result CheckOpen() const;
    result ExportInto(const std::string& hostPath, const Base::ByteBuffer* newSecretKey);
    void Close();

    sqlite3* db_ = nullptr;
    Base::String name_;
};

}}  // namespace Qel::Io
