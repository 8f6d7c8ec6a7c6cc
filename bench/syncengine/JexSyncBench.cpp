// 10,000 changes made durable at once: through the binary file journal (one
// commit of 10,000 queued writes into a data file) and, as the anchor,
// 10,000 SQLite inserts in one transaction into a file database, and the
// change log logging 10,000 changes in one batch into a file store.

#include <benchmark/benchmark.h>

#include <sqlcipher/sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "JexAbstractFile.h"
#include "JexBenchSqlite.h"
#include "JexBinaryFileJournalizer.h"
#include "JexLogChangeMerger.h"
#include "JexSyncTxLog.h"
#include "JexTransactionalStore.h"
#include "Qel/Host/HostEnvironment.h"
#include "TempRoot.h"

namespace {
// Times three ways of putting 10,000 changes on disk, each iteration being one whole commit, batch
// or transaction. All three work under one temporary root made on first use. The journal keeps its
// data file across iterations and writes the same offsets again, while the change log and SQLite
// runs start each iteration from a deleted file, with that preparation and the closing of the
// store or database kept out of the timing.
constexpr int kChanges = 10000;
constexpr int kRecordSize = 32;
constexpr int kLoggedChanges = 10000;

// The static initialiser runs once and sets the host root, so each benchmark calls this before it
// uses a path.
const std::string& root() {
  static std::string path = [] {
    std::string dir = qelbench::ProcessTempRoot("jex-sync-bench");
    Qel::Host::SetHostRoot(dir);
    ::mkdir((dir + "/Home").c_str(), 0700);
    return dir;
  }();
  return path;
}

void BM_JournalCommit(benchmark::State& state) {
  root();
  std::unique_ptr<JexAbstractFile> data(JexAbstractFile::instantiate(u"/Home/data.bin"));
  data->create(1, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 1);
  uint8_t record[kRecordSize] = {};
  for (auto _ : state) {
    JexBinaryFileJournalizer journal(u"/Home/journal.bin", u"/Home/journal_tmp.bin", false);
    journal.addAssociatedDataFile(data.get(), 1);
    for (int i = 0; i < kChanges; ++i) {
      record[0] = static_cast<uint8_t>(i);
      // Records lie end to end: i = 9999 starts at offset 319,968 and ends at 320,000. The leading
      // 1 is the id under which the data file was added above.
      journal.addWriteOperation(1, static_cast<unsigned long>(i) * kRecordSize, record, kRecordSize);
    }
    if (journal.commit() != JEX_S_OK) state.SkipWithError("commit failed");
  }
  state.SetItemsProcessed(state.iterations() * kChanges);
}

void BM_ChangeLogBatch(benchmark::State& state) {
  root();
  for (auto _ : state) {
    state.PauseTiming();
    // This is the file the engine opens as "/Home/log.bin" beneath the host root; left in place,
    // it would carry one iteration's log into the next.
    std::remove((root() + "/Home/log.bin").c_str());
    IJexTransactionalStore* store = nullptr;
    createJexTransactionalStore(JexAbstractFile::instantiate(u"/Home/log.bin"),
                                JexAbstractFile::instantiate(u"/Home/log.tmp"), &store);
    JexLogChangeMerger merger;
    JexResult r = JEX_S_OK;
    JexSyncTxLog log(store, &merger, r);
    state.ResumeTiming();
    log.beginBatch();
    for (int i = 0; i < kLoggedChanges; ++i) {
      JexSyncItem change(5, i + 1, 1, 0, 101);
      change.setUpdateType(JEX_SYNC_OP_ADD);
      JexSyncItemData data;
      data.putInt(0x7001, i);
      change.setItemData(data);
      log.logChange(0, change);
    }
    if (log.endBatch() != JEX_S_OK) state.SkipWithError("write failed");
    state.PauseTiming();
    destroyJexTransactionalStore(store);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLoggedChanges);
}

void BM_SqliteInsertsInOneTransaction(benchmark::State& state) {
  std::string path = root() + "/anchor.db";
  for (auto _ : state) {
    state.PauseTiming();
    // Ids restart at 1 in each iteration, and CREATE TABLE fails if the table exists, so the old
    // database has to go first.
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE changes (id INTEGER PRIMARY KEY, data BLOB)", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    uint8_t record[kRecordSize] = {};
    bool ok = jexBenchInsertRows(db, "INSERT INTO changes (id, data) VALUES (?, ?)", kChanges,
                                 [&](sqlite3_stmt* s, int i) {
                                   record[0] = static_cast<uint8_t>(i);
                                   sqlite3_bind_int(s, 1, i + 1);
                                   // SQLITE_STATIC makes SQLite keep the pointer instead of
                                   // copying the bytes, so record lives outside the callback and
                                   // must stay unchanged until the row has been stepped.
                                   sqlite3_bind_blob(s, 2, record, kRecordSize, SQLITE_STATIC);
                                 });
    if (!ok) state.SkipWithError("commit failed");
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kChanges);
}
}  // namespace

BENCHMARK(BM_JournalCommit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeLogBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteInsertsInOneTransaction)->Unit(benchmark::kMillisecond);
