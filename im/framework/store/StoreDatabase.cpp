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

bool StoreDatabase::MadeFor(const char* sql, bool& done)
{
    done = false;
    if (db_) return true;
    if (!deferred_) return false;
    std::string head(sql, std::min<size_t>(std::strlen(sql), 6));
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool rowsOnly = head == "UPDATE" || head == "DELETE";
    if (rowsOnly && createSql_.find("INSERT") == std::string::npos) {
        done = true;   // no rows to change in a store not made yet
        return false;
    }
    return Make(false);
}

bool StoreDatabase::CreateTable() { return db_ && !IsFailed(db_->ExecuteSql(String(createSql_.c_str()), true)); }

bool StoreDatabase::Run(const char* sql, const Binder& bind)
{
    bool done = false;
    if (!MadeFor(sql, done)) return done;
    std::unique_ptr<DbStatement> statement(db_->CreateStatementN(String(sql)));
    if (!statement || (bind && !bind(*statement))) return false;
    std::unique_ptr<DbEnumerator> rows(db_->ExecuteStatementN(*statement));
    return !IsFailed(GetLastResult());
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
    if (!db_ && deferred_) return Make(true);
    return db_ && !IsFailed(db_->BeginTransaction());
}

bool StoreDatabase::Commit()
{
    if (db_ && !IsFailed(db_->CommitTransaction())) {
        tablesInTransaction_ = false;
        return true;
    }
    Rollback();
    return false;
}

void StoreDatabase::Rollback()
{
    if (!db_) return;
    db_->RollbackTransaction();
    if (tablesInTransaction_) Unmake();   // the tables went with the change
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
