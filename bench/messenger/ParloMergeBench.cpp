// Merging a buddy list of 5,000 records into the store (new buddies, then
// the same list again as updates) through the contact manager's merge,
// next to the same upserts on the SQLCipher C API: one transaction, one
// prepared INSERT OR REPLACE statement over a unique index (the first
// anchor), and the merge's own statements prepared once (the same work).
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "ContactBeans.h"
#include "ContactManager.h"
#include "DbManager.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Host/HostEnvironment.h"
#include "SMSConst.h"
#include "StoreKeyAccess.h"
#include "SXmlParser.h"
#include "SingleTone.h"
#include "KeyedSqlite.h"
#include "TakingTurns.h"
#include "TempRoot.h"

namespace {

constexpr int kBuddies = 5000;
constexpr const char* kKeyHex = "5061726c6f42656e63684b6579303031";

std::string NewRoot() {
    std::string root = qelbench::NewTempFolder("parlo-merge-bench");
    std::filesystem::create_directories(root + "/Home");
    Qel::Host::SetHostRoot(root);
    SMSConst::SetSecretKeyHex(kKeyHex);
    return root;
}

std::string Name(int i) { return "Buddy " + std::to_string(i); }
std::string Id(int i) { return "bench-" + std::to_string(i); }

std::string BuddyListXml() {
    std::string xml = "<buddies><timestamp>1</timestamp>";
    for (int i = 0; i < kBuddies; ++i)
        xml += "<buddy name='" + Name(i) + "' status='out for lunch' birthday='1990-01-01' showphonenumber='true'>" +
               Id(i) + "</buddy>";
    return xml + "</buddies>";
}

void Parse(const std::string& xml, GetAllBuddyBean& bean) {
    Qel::Base::ByteBuffer bytes;
    bytes.Construct(static_cast<int>(xml.size()));
    bytes.SetArray(reinterpret_cast<const byte*>(xml.data()), 0, static_cast<int>(xml.size()));
    bytes.Flip();
    SXmlParser().deserialize(&bean, &bytes);
}

// range(0): 0 a fresh store (inserts), 1 the list merged once before (updates).
void BM_MergeBuddyListThroughContactManager(benchmark::State& state) {
    const std::string root = NewRoot();
    const std::string xml = BuddyListXml();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(root + "/Home/qmr.db");
        auto* db = new DbManager();
        db->Construct();
        SingleTone::GetInstance()->__pDbManager = db;
        if (state.range(0) == 1) {
            GetAllBuddyBean first;
            Parse(xml, first);
            ContactManager().InsertDBBuddyAllList(&first);
        }
        GetAllBuddyBean bean;
        Parse(xml, bean);
        state.ResumeTiming();
        ContactManager().InsertDBBuddyAllList(&bean);
        state.PauseTiming();
        const int rows = db->ExecuteSqlCount(Qel::Base::String("SELECT COUNT(*) FROM BUDDY"));
        SingleTone::GetInstance()->__pDbManager = nullptr;
        delete db;
        if (rows != kBuddies) {
            state.SkipWithError("the merge did not reach the store");
            break;
        }
        state.ResumeTiming();
    }
    std::filesystem::remove_all(root);
}

// The store's SQLCipher predates ON CONFLICT: the upsert replaces the row
// under the number it already has.
const char* kUpsert =
    "INSERT OR REPLACE INTO BUDDY (buddyNO, buddyID, name, statusMsg, birthday, friendStatus, knownPhoneNumberFlag, "
    "phoneNumberShowFlag) VALUES ((SELECT buddyNO FROM BUDDY WHERE buddyID = ?1), ?1, ?2, ?3, ?4, 'F', 'N', 'Y')";

void Upsert(sqlite3* raw) {
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    if (sqlite3_prepare_v2(raw, kUpsert, -1, &upsert, nullptr) != SQLITE_OK) fprintf(stderr, "%s\n", sqlite3_errmsg(raw));
    for (int i = 0; i < kBuddies; ++i) {
        const std::string id = Id(i), name = Name(i);
        sqlite3_bind_text(upsert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(upsert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(upsert, 3, "out for lunch", -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 4, "1990-01-01", -1, SQLITE_STATIC);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
}

// Times work on the C API against a fresh store file made by the store's own
// tables and indexes (with prepare run on it first, untimed); Arg 1 runs the
// work once before, so the timed run updates every buddy instead of adding it.
void RunRawAnchor(benchmark::State& state, void (*work)(sqlite3*), const char* prepare, const char* what) {
    const std::string root = NewRoot();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(root + "/Home/qmr.db");
        { DbManager made; made.Construct(); }
        sqlite3* raw = qelbench::OpenKeyedSqlite(root + "/Home/qmr.db", parlotest::StoreKeyBytes());
        if (prepare) sqlite3_exec(raw, prepare, nullptr, nullptr, nullptr);
        if (state.range(0) == 1) work(raw);
        state.ResumeTiming();
        work(raw);
        state.PauseTiming();
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM BUDDY", -1, &count, nullptr);
        const int rows = count && sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
        sqlite3_finalize(count);
        sqlite3_close(raw);
        if (rows != kBuddies) {
            state.SkipWithError((std::string(what) + " did not reach the store: " + std::to_string(rows)).c_str());
            break;
        }
        state.ResumeTiming();
    }
    std::filesystem::remove_all(root);
}

void BM_UpsertBuddiesRawPrepared(benchmark::State& state) {
    RunRawAnchor(state, Upsert, "CREATE UNIQUE INDEX IF NOT EXISTS bench_buddy_id ON BUDDY(buddyID)", "the upserts");
}

// The merge's own work on the C API, prepared once in one transaction: the
// buddy looked up by id, a new one inserted with every column the store's
// insert writes and put into the not-assigned group, a known one updated in
// the fields the list sends.
struct SameWork {
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* relation = nullptr;
    sqlite3_stmt* update = nullptr;
};

const char* kFind = "SELECT buddyNO, statusMsg, friendStatus FROM BUDDY WHERE buddyID = ?1";
const char* kInsert =
    "INSERT INTO BUDDY (buddyID, name, statusMsg, favoriteFlag, friendStatus, profilePath, birthday, email, rank, "
    "updateTime, phoneNumber, grade, emailAccount, relationHideFlag, updateStatus, knownPhoneNumberFlag, "
    "phoneNumberShowFlag) VALUES (?1, ?2, ?3, 'N', 'F', '', ?4, '', 0, '', '', 0, '', 'N', 'R', 'N', 'Y')";
const char* kRelation = "INSERT INTO BUDDY_GROUP_RELATION (groupNO, buddyNO) VALUES (1, ?1)";
const char* kUpdate = "UPDATE BUDDY SET friendStatus = 'F', birthday = ?2, name = ?3, statusMsg = ?4, "
                      "phoneNumberShowFlag = 'Y' WHERE buddyNO = ?1";

void MergeSameWork(sqlite3* raw) {
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    SameWork w;
    sqlite3_prepare_v2(raw, kFind, -1, &w.find, nullptr);
    sqlite3_prepare_v2(raw, kInsert, -1, &w.insert, nullptr);
    sqlite3_prepare_v2(raw, kRelation, -1, &w.relation, nullptr);
    sqlite3_prepare_v2(raw, kUpdate, -1, &w.update, nullptr);
    for (int i = 0; i < kBuddies; ++i) {
        const std::string id = Id(i), name = Name(i);
        sqlite3_bind_text(w.find, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        const bool known = sqlite3_step(w.find) == SQLITE_ROW;
        const sqlite3_int64 number = known ? sqlite3_column_int64(w.find, 0) : 0;
        sqlite3_reset(w.find);
        if (known) {
            sqlite3_bind_int64(w.update, 1, number);
            sqlite3_bind_text(w.update, 2, "1990-01-01", -1, SQLITE_STATIC);
            sqlite3_bind_text(w.update, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(w.update, 4, "out for lunch", -1, SQLITE_STATIC);
            sqlite3_step(w.update);
            sqlite3_reset(w.update);
            continue;
        }
        sqlite3_bind_text(w.insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(w.insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(w.insert, 3, "out for lunch", -1, SQLITE_STATIC);
        sqlite3_bind_text(w.insert, 4, "1990-01-01", -1, SQLITE_STATIC);
        sqlite3_step(w.insert);
        sqlite3_reset(w.insert);
        sqlite3_bind_int64(w.relation, 1, sqlite3_last_insert_rowid(raw));
        sqlite3_step(w.relation);
        sqlite3_reset(w.relation);
    }
    for (sqlite3_stmt* s : {w.find, w.insert, w.relation, w.update}) sqlite3_finalize(s);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_MergeBuddiesRawSameWork(benchmark::State& state) { RunRawAnchor(state, MergeSameWork, nullptr, "the merge"); }

// One merge of the list into a fresh store, as BM_MergeBuddyListThroughContactManager
// times it (again: the list merged once before, untimed): the thread's
// processor time of the merge alone, -1 when the store did not get every buddy.
double TimedMerge(const std::string& root, const std::string& xml, bool again) {
    std::filesystem::remove(root + "/Home/qmr.db");
    auto* db = new DbManager();
    db->Construct();
    SingleTone::GetInstance()->__pDbManager = db;
    if (again) {
        GetAllBuddyBean first;
        Parse(xml, first);
        ContactManager().InsertDBBuddyAllList(&first);
    }
    GetAllBuddyBean bean;
    Parse(xml, bean);
    const double start = qelbench::ThreadCpuSeconds();
    ContactManager().InsertDBBuddyAllList(&bean);
    const double seconds = qelbench::ThreadCpuSeconds() - start;
    const int rows = db->ExecuteSqlCount(Qel::Base::String("SELECT COUNT(*) FROM BUDDY"));
    SingleTone::GetInstance()->__pDbManager = nullptr;
    delete db;
    return rows == kBuddies ? seconds : -1;
}

// The upserts into a fresh store, as BM_UpsertBuddiesRawPrepared times them.
double TimedUpsert(const std::string& root, bool again) {
    std::filesystem::remove(root + "/Home/qmr.db");
    { DbManager made; made.Construct(); }
    sqlite3* raw = qelbench::OpenKeyedSqlite(root + "/Home/qmr.db", parlotest::StoreKeyBytes());
    sqlite3_exec(raw, "CREATE UNIQUE INDEX IF NOT EXISTS bench_buddy_id ON BUDDY(buddyID)", nullptr, nullptr, nullptr);
    if (again) Upsert(raw);
    const double start = qelbench::ThreadCpuSeconds();
    Upsert(raw);
    const double seconds = qelbench::ThreadCpuSeconds() - start;
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM BUDDY", -1, &count, nullptr);
    const int rows = count && sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
    sqlite3_finalize(count);
    sqlite3_close(raw);
    return rows == kBuddies ? seconds : -1;
}

// The merge and the upserts taking turns in one thread, one list each an
// iteration, each in a fresh store made untimed.
void BM_MergeTakingTurns(benchmark::State& state) {
    const std::string root = NewRoot();
    const std::string xml = BuddyListXml();
    const bool again = state.range(0) == 1;
    qelbench::TakingTurnsTimedBySide(
        state, [&] { return TimedMerge(root, xml, again); }, [&] { return TimedUpsert(root, again); });
    std::filesystem::remove_all(root);
}

}  // namespace

BENCHMARK(BM_MergeBuddyListThroughContactManager)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpsertBuddiesRawPrepared)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MergeBuddiesRawSameWork)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MergeTakingTurns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4);
