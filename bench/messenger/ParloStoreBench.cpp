// 10,000 sent messages in one owner transaction, and the load of a room of
// 5,000 messages, through the store next to the SQLCipher C API doing the
// same statements (one reused prepared statement; rows into plain structs);
// each pair also taking turns in one thread.
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DbManager.h"
#include "Qel/Host/HostEnvironment.h"
#include "SMSConst.h"
#include "StoreKeyAccess.h"
#include "KeyedSqlite.h"
#include "TakingTurns.h"
#include "TempRoot.h"

namespace {

constexpr const char* kKeyHex = "5061726c6f42656e63684b6579303031";   // printable bench key

// The host root and the secret key are set for the whole process, so this must run before a
// DbManager is constructed. The caller removes the returned folder when it is done.
std::string NewRoot() {
    std::string root = qelbench::NewTempFolder("parlo-bench");
    std::filesystem::create_directories(root + "/Home");
    Qel::Host::SetHostRoot(root);
    SMSConst::SetSecretKeyHex(kKeyHex);
    return root;
}

// The connection belongs to the caller, which must close it before the root folder is removed.
sqlite3* OpenRaw(const std::string& path) { return qelbench::OpenKeyedSqlite(path, parlotest::StoreKeyBytes()); }

// SaveRaw binds these sixteen placeholders by position, so adding or moving a column here shifts
// the numbers there: mediaType is the eighth name and therefore parameter 8.
const char* kInsert =
    "INSERT INTO CHAT_MESSAGE (chatNO, buddyNO, buddyID, msgType, regDate, message, mediaPath, mediaType, translated, "
    "unansweredCount, status, msgID, receivedFlag, readFlag, inboxMsgtid, thumbPath) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?)";

// The 10,000 texts through the store, in one owner transaction.
void SaveThroughStore(DbManager& db, int room) {
    db.BeginTransaction(TRANSACTION_OWNER_INBOX);
    for (int i = 0; i < 10000; ++i) db.SaveChatMessage(room, "a short chat line", "");
    db.CommitTransaction(TRANSACTION_OWNER_INBOX);
}

// The same rows through one prepared INSERT.
void SaveRaw(sqlite3* raw) {
    // Outside a transaction SQLite commits each INSERT on its own, and the loop would then mostly
    // measure commits.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw, kInsert, -1, &insert, nullptr);
    for (int i = 0; i < 10000; ++i) {
        sqlite3_bind_int(insert, 1, 1);
        sqlite3_bind_int(insert, 2, 0);
        // SQLITE_STATIC makes SQLite keep the pointer without copying; that holds here because
        // string literals outlive the statement.
        sqlite3_bind_text(insert, 3, "", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, "T", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, "2012-03-15 12:00:00.000", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 6, "a short chat line", -1, SQLITE_STATIC);
        // These are mediaPath, translated, inboxMsgtid and thumbPath, stored as empty text and not
        // as NULL.
        for (int c : {7, 9, 15, 16}) sqlite3_bind_text(insert, c, "", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 8, "0", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 10, 2);
        sqlite3_bind_text(insert, 11, "1", -1, SQLITE_STATIC);
        // Message ids run from 1000 to 10999, a different one for each row.
        sqlite3_bind_int64(insert, 12, 1000 + i);
        sqlite3_bind_text(insert, 13, "N", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 14, "N", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        // A stepped statement refuses new bindings until it is reset, so without this the next
        // row's binds would fail.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
}

// A fresh store with one group room; its number.
int FreshRoom(const std::string& root, DbManager& db) {
    // Removing a file that does not exist is no error, so the first call on a new root works too.
    // It has to come before Construct, or the room would be added to the previous turn's messages.
    std::filesystem::remove(root + "/Home/qmr.db");
    db.Construct();
    return db.StartGroupChat("1,2");
}

// The rows counted from outside, after a side's work.
int SavedRows(const std::string& root) {
    sqlite3* raw = OpenRaw(root + "/Home/qmr.db");
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM CHAT_MESSAGE", -1, &count, nullptr);
    // A failed prepare leaves count null, and then, as when the step gives no row, the result is
    // -1, which no caller can mistake for 10,000 rows.
    const int rows = count && sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
    // The statement goes first, since sqlite3_close refuses a connection that still has one;
    // finalizing null does nothing.
    sqlite3_finalize(count);
    sqlite3_close(raw);
    return rows;
}

void BM_SaveChatMessageThroughStore(benchmark::State& state) {
    std::string root = NewRoot();
    for (auto _ : state) {
        state.PauseTiming();
        DbManager db;
        int room = FreshRoom(root, db);
        state.ResumeTiming();
        SaveThroughStore(db, room);
    }
    std::filesystem::remove_all(root);
}

void BM_SaveChatMessageRawPrepared(benchmark::State& state) {
    std::string root = NewRoot();
    for (auto _ : state) {
        state.PauseTiming();
        { DbManager db; FreshRoom(root, db); }
        // The raw side has no CREATE TABLE of its own and relies on the tables FreshRoom left in
        // the file. Opening stays untimed, so the iteration measures only SaveRaw, its prepare and
        // commit included.
        sqlite3* raw = OpenRaw(root + "/Home/qmr.db");
        state.ResumeTiming();
        SaveRaw(raw);
        state.PauseTiming();
        sqlite3_close(raw);
        // The timer must be running again when the iteration ends, because the next one starts by
        // pausing it.
        state.ResumeTiming();
    }
    std::filesystem::remove_all(root);
}

// The two above taking turns in one thread, each into a fresh store made
// untimed (its file read once, as the store's own is), each side's
// processor time of its 10,000 rows; both must have stored them all.
void BM_SaveChatMessageTakingTurns(benchmark::State& state) {
    const std::string root = NewRoot();
    // Each side returns the seconds it measured itself, which keeps making the store and counting
    // its rows out of the figure. With 9,999 rows stored it returns -1 in place of a time.
    qelbench::TakingTurnsTimedBySide(
        state,
        [&] {
            double seconds = 0;
            {
                DbManager db;
                const int room = FreshRoom(root, db);
                const double start = qelbench::ThreadCpuSeconds();
                SaveThroughStore(db, room);
                // The clock is read before the block ends, so destroying db is not counted;
                // SavedRows runs only after that.
                seconds = qelbench::ThreadCpuSeconds() - start;
            }
            return SavedRows(root) == 10000 ? seconds : -1;
        },
        [&] {
            { DbManager db; FreshRoom(root, db); }
            sqlite3* raw = OpenRaw(root + "/Home/qmr.db");
            const double start = qelbench::ThreadCpuSeconds();
            SaveRaw(raw);
            const double seconds = qelbench::ThreadCpuSeconds() - start;
            sqlite3_close(raw);
            return SavedRows(root) == 10000 ? seconds : -1;
        });
    std::filesystem::remove_all(root);
}

// LoadAllRaw fills this by position, so the field order is part of its contract: swapping two
// strings would still compile and put the values in the wrong fields.
struct PlainMessage {
    int chatMsgNO, chatNO, buddyNO, unansweredCount;
    std::string name, profilePath, regDate, message, mediaPath, translated, thumbPath;
    char msgType, mediaType, status, received, read, friendStatus;
};

// The room's number comes back through the reference and the root as the result, for the caller to
// remove. The commit precedes the return, so connections opened later see all 5,000 rows.
std::string SeedRoom(int& room) {
    std::string root = NewRoot();
    DbManager db;
    db.Construct();
    room = db.StartGroupChat("1,2");
    db.BeginTransaction(TRANSACTION_OWNER_INBOX);
    for (int i = 0; i < 5000; ++i) db.SaveChatMessage(room, "a short chat line", "");
    db.CommitTransaction(TRANSACTION_OWNER_INBOX);
    return root;
}

void BM_LoadAllMessageThroughStore(benchmark::State& state) {
    int room = 0;
    std::string root = SeedRoom(room);
    DbManager db;
    db.Construct();
    for (auto _ : state) {
        // A new list each time puts both filling and freeing it in the measured time, like the
        // vector in LoadAllRaw.
        ArrayListBean list;
        db.LoadAllMessage(room, &list);
        benchmark::DoNotOptimize(list.GetCount());
    }
    std::filesystem::remove_all(root);
}

// The pointer from SQLite is valid only until the next step, so the text is copied into a string;
// a NULL column becomes an empty one.
std::string Text(sqlite3_stmt* s, int c) {
    const unsigned char* t = sqlite3_column_text(s, c);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// The query turns letters into code points with unicode(): 'T' arrives as 84 and is cast back to
// 'T'. Empty text gives NULL there, which reads as 0.
char Letter(sqlite3_stmt* s, int c) { return static_cast<char>(sqlite3_column_int(s, c) & 0xFF); }

// The LEFT JOIN keeps messages whose buddyNO has no BUDDY row; they get an empty name and
// profilePath, and friendStatus 'F'.
const char kLoadAllSql[] =
    "SELECT m.chatMsgNO, m.chatNO, m.buddyNO, ifnull(b.name,''), ifnull(b.profilePath,''), unicode(m.msgType), "
    "m.regDate, m.message, m.mediaPath, unicode(m.mediaType), m.translated, m.unansweredCount, unicode(m.status), "
    "unicode(m.receivedFlag), unicode(m.readFlag), unicode(ifnull(b.friendStatus,'F')), m.thumbPath "
    "FROM CHAT_MESSAGE m LEFT JOIN BUDDY b ON m.buddyNO = b.buddyNO WHERE m.chatNO = ? ORDER BY m.chatMsgNO ";

// The room's messages read with one statement into plain structs; the
// rows read.
size_t LoadAllRaw(sqlite3* raw, int room) {
    std::vector<PlainMessage> rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, kLoadAllSql, -1, &s, nullptr);
    sqlite3_bind_int(s, 1, room);
    while (sqlite3_step(s) == SQLITE_ROW) {
        // Values follow the order of PlainMessage, not of the SELECT: column 11, unansweredCount,
        // comes fourth, and column 16, thumbPath, stands before column 5, msgType.
        rows.push_back({sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2),
                        sqlite3_column_int(s, 11), Text(s, 3), Text(s, 4), Text(s, 6), Text(s, 7), Text(s, 8),
                        Text(s, 10), Text(s, 16), Letter(s, 5), Letter(s, 9), Letter(s, 12), Letter(s, 13),
                        Letter(s, 14), Letter(s, 15)});
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(rows.data());
    return rows.size();
}

void BM_LoadAllMessageRawStructs(benchmark::State& state) {
    int room = 0;
    std::string root = SeedRoom(room);
    { DbManager closeIt; }
    sqlite3* raw = OpenRaw(root + "/Home/qmr.db");
    // Every call prepares and finalizes its statement, so both are part of each iteration; only
    // opening the connection is left out.
    for (auto _ : state) benchmark::DoNotOptimize(LoadAllRaw(raw, room));
    sqlite3_close(raw);
    std::filesystem::remove_all(root);
}

// The store's load and the statement above taking turns in one thread,
// one load a turn, on the same room's file; both must read every message.
void BM_LoadAllTakingTurns(benchmark::State& state) {
    int room = 0;
    std::string root = SeedRoom(room);
    {
        DbManager db;
        db.Construct();
        sqlite3* raw = OpenRaw(root + "/Home/qmr.db");
        // This untimed read sets the count both sides must match. The store's side also requires
        // it to be above zero, since two empty results would otherwise agree.
        const size_t messages = LoadAllRaw(raw, room);
        qelbench::TakingTurns(
            state, 1,
            [&] {
                ArrayListBean list;
                db.LoadAllMessage(room, &list);
                return messages > 0 && static_cast<size_t>(list.GetCount()) == messages;
            },
            [&] { return LoadAllRaw(raw, room) == messages; });
        sqlite3_close(raw);
    }
    std::filesystem::remove_all(root);
}

}  // namespace

// Three iterations save 30,000 rows in all, each 10,000 into a newly made store.
BENCHMARK(BM_SaveChatMessageThroughStore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveChatMessageRawPrepared)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveChatMessageTakingTurns)->Unit(benchmark::kMillisecond)->Iterations(6);
// Without a fixed count the library may call the function several times while it looks for one,
// and each call seeds its own room.
BENCHMARK(BM_LoadAllMessageThroughStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllMessageRawStructs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllTakingTurns)->Unit(benchmark::kMillisecond);
