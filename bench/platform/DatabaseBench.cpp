// Opening an existing store and reading it once: the encrypted file with its
// 16-byte key against the same file written without one, and against the
// same keyed open on SQLCipher's C API, each pair taking turns in one thread;
// and the way keyed files were opened before (the secret stretched as a
// passphrase, 64,000 rounds of PBKDF2) as a reference row.

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/String.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Io/Database.h"
#include "Qel/Io/DbEnumerator.h"
#include "KeyedSqlite.h"
#include "TakingTurns.h"

namespace {

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using Qel::Io::Database;

const std::string kSecret = "DatabaseBench001";
constexpr int kRows = 200;

// A host root under the temporary folder with the two stores, removed at
// the end of the benchmark.
class Stores {
public:
    Stores() {
        root_ = (std::filesystem::temp_directory_path() / ("fqel-database-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(root_);
        Qel::Host::SetAppId("dbBench001");
        ok_ = Qel::Host::SetHostRoot(root_) == E_SUCCESS;
        key_.Construct(16);
        key_.SetArray(reinterpret_cast<const byte*>(kSecret.data()), 0, 16);
        key_.Flip();
        ok_ = ok_ && Make("/Home/keyed.db", &key_) && Make("/Home/plain.db", nullptr);
    }
    ~Stores() { std::filesystem::remove_all(root_); }

    bool Ok() const { return ok_; }
    const ByteBuffer& Key() const { return key_; }
    std::string HostPath(const char* name) const { return root_ + "/Home/" + name; }

private:
    static bool Make(const char* path, const ByteBuffer* key) {
        Database db;
        if (db.Construct(String(path), Qel::Io::DB_OPEN_READ_WRITE_CREATE, key) != E_SUCCESS) return false;
        std::string sql = "CREATE TABLE buddy (id INTEGER PRIMARY KEY, name TEXT); BEGIN;";
        for (int i = 0; i < kRows; ++i) sql += "INSERT INTO buddy (name) VALUES ('buddy " + std::to_string(i) + "');";
        sql += "COMMIT;";
        return db.ExecuteSql(String(sql.c_str()), true) == E_SUCCESS;
    }

    std::string root_;
    ByteBuffer key_;
    bool ok_ = false;
};

// Opens the store (the platform proves the key by reading the schema) and
// counts its rows, as a store does at its start.
bool OpenAndProbe(const char* path, const ByteBuffer* key) {
    Database db;
    if (db.Construct(String(path), Qel::Io::DB_OPEN_READ_WRITE, key) != E_SUCCESS) return false;
    std::unique_ptr<Qel::Io::DbEnumerator> rows(db.QueryN(String("SELECT count(*) FROM buddy")));
    int count = 0;
    return rows && rows->MoveNext() == E_SUCCESS && rows->GetIntAt(0, count) == E_SUCCESS && count == kRows;
}

void BM_DatabaseOpenKeyedTakingTurns(benchmark::State& state) {
    Stores stores;
    if (!stores.Ok()) {
        state.SkipWithError("the stores were not made");
        return;
    }
    qelbench::TakingTurns(
        state, 10, [&] { return OpenAndProbe("/Home/keyed.db", &stores.Key()); },
        [&] { return OpenAndProbe("/Home/plain.db", nullptr); });
}

// The same open and count on the C API, keyed as the platform keys (the
// digest, raw).
bool OpenAndProbeOnCApi(const std::string& path) {
    sqlite3* db = qelbench::OpenKeyedSqlite(path, kSecret);
    sqlite3_stmt* count = nullptr;
    bool read = db != nullptr && sqlite3_prepare_v2(db, "SELECT count(*) FROM buddy", -1, &count, nullptr) == SQLITE_OK &&
                sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int(count, 0) == kRows;
    sqlite3_finalize(count);
    sqlite3_close(db);
    return read;
}

void BM_DatabaseOpenKeyedAgainstCApiTakingTurns(benchmark::State& state) {
    Stores stores;
    if (!stores.Ok()) {
        state.SkipWithError("the stores were not made");
        return;
    }
    const std::string path = stores.HostPath("keyed.db");
    qelbench::TakingTurns(
        state, 10, [&] { return OpenAndProbe("/Home/keyed.db", &stores.Key()); },
        [&] { return OpenAndProbeOnCApi(path); });
}

// The same open and count on the C API with the secret as a passphrase: what
// every keyed open cost before keys were given raw.
void BM_DatabaseOpenByPassphrase_Reference(benchmark::State& state) {
    Stores stores;
    const std::string path = stores.HostPath("passphrase.db");
    sqlite3* made = nullptr;
    sqlite3_open(path.c_str(), &made);
    sqlite3_key(made, kSecret.data(), 16);
    sqlite3_exec(made, "CREATE TABLE buddy (id INTEGER PRIMARY KEY, name TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(made);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_key(db, kSecret.data(), 16);
        if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master; SELECT count(*) FROM buddy", nullptr, nullptr,
                         nullptr) != SQLITE_OK)
            state.SkipWithError("the passphrase did not open the file");
        sqlite3_close(db);
    }
}

}  // namespace

BENCHMARK(BM_DatabaseOpenKeyedTakingTurns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DatabaseOpenKeyedAgainstCApiTakingTurns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DatabaseOpenByPassphrase_Reference)->Unit(benchmark::kMillisecond)->Iterations(10);
