// Applying a received updates package of 1,000, 10,000, 30,000 and 100,000
// adds through the content handler (sync map, change counters, results list)
// into an in-memory data store, next to the anchor: the same rows inserted
// into a SQLite file table in one transaction. Whether the apply stays
// linear is read from the cost an item at 10,000 and at 100,000 adds: a
// package of 1,000 is mostly the syncs every package makes, whatever its
// size, so against it even a growth with the square of the items could read
// as linear.

#include <benchmark/benchmark.h>

#include <sqlcipher/sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "JexAbstractFile.h"
#include "JexBenchSqlite.h"
#include "JexInputStream.h"
#include "JexLogChangeMerger.h"
#include "JexMemoryStreams.h"
#include "JexOutputStream.h"
#include "JexSyncContentHandler.h"
#include "JexSyncDataStore.h"
#include "JexSyncItemIdentifier.h"
#include "JexSyncServiceInfo.h"
#include "JexSyncTxLog.h"
#include "JexTransactionalStore.h"
#include "Qel/Host/HostEnvironment.h"
#include "TempRoot.h"

namespace {

// Serves for folders and items alike. Equality compares the number only, not the type, and expects
// the other side to be an Id as well.
class Id : public JexSyncFolderIdentifier {
 public:
  Id(uint64_t v, uint16_t t) : m_v(v), m_t(t) {}
  uint32_t getHashCode() const override { return static_cast<uint32_t>(m_v * 2654435761u); }
  bool equals(JexSyncItemIdentifier* o) const override { return o && static_cast<Id*>(o)->m_v == m_v; }
  uint16_t getDataType() const override { return m_t; }
  bool isFolderPredefined() const override { return false; }
  JexResult serialize(JexOutputStream* out) const override { return out->writeLong(static_cast<int64_t>(m_v)); }
  JexResult deserialize(JexInputStream* in) override {
    int64_t v = 0;
    JexResult r = in->readLong(&v);
    m_v = static_cast<uint64_t>(v);
    return r;
  }

 private:
  uint64_t m_v;
  uint16_t m_t;
};

class Key : public JexSyncItemChangeKey {
 public:
  explicit Key(uint8_t v) : m_v(v) {}
  bool equals(JexSyncItemChangeKey* o) const override { return o && static_cast<Key*>(o)->m_v == m_v; }
  JexResult serialize(JexOutputStream* out) const override { return out->writeByte(m_v); }

 private:
  uint8_t m_v;
};

class Content : public JexSyncServiceContentInfo {
 public:
  uint16_t getContentId() const override { return 256; }
  JexString toShortString(JexSyncItemData, uint16_t) const override { return JexString(u"item"); }
  bool isObjectValid(JexSyncItemData data, uint16_t) const override { return data.isValidObject(); }
};

class Info : public JexSyncServiceInfo {
 public:
  const JexSyncServiceContentInfo* getServiceContentInfo() const override { return &m_content; }
  // Handed out by address, so the Info object must outlive the users of that pointer.
  Content m_content;
  // As with the other service info, an id comes back even when reading fails, and r tells the two
  // cases apart.
  JexSyncItemIdentifier* createPlatformIdFromStream(uint16_t t, JexInputStream* in, JexResult* r) override {
    auto* id = new Id(0, t);
    *r = id->deserialize(in);
    return id;
  }
  JexSyncItemChangeKey* createPlatformChangeKeyFromBuffer(uint16_t, const uint8_t* b, unsigned long n,
                                                          JexResult* r) override {
    *r = JEX_S_OK;
    // Only the first byte counts; a null or empty buffer gives key 0.
    return new Key(b && n ? b[0] : 0);
  }
  // The third output is not written, so it keeps the value the caller gave it.
  void getSyncMapAttributes(bool* small, unsigned long* capacity, bool*) override {
    *small = true;
    *capacity = 768;
  }
};

// Keeps added items in memory, so the apply is timed without a real data store behind it. The
// ordered map's insert and the copy of the item data are still part of the measured time.
class Store : public JexSyncDataStore {
 public:
  JexResult getSpecialFolderIdentifier(long id, JexSyncFolderIdentifier** out) override {
    *out = new Id(static_cast<uint64_t>(id), 1);
    return JEX_S_OK;
  }
  JexResult getSyncSpecialFolderIdentifier(JexSyncFolderIdentifier*, long* out) override {
    *out = 1;
    return JEX_S_OK;
  }
  JexResult addItem(JexSyncFolderIdentifier*, const JexSyncItemData& data, JexSyncItemIdentifier** id,
                    JexSyncItemChangeKey** key) override {
    // Counts up before use, so the first item gets 1001, the same native ids as the anchor's 1001
    // + i.
    uint64_t n = ++next;
    items[n] = data;
    *id = new Id(n, 101);
    *key = new Key(1);
    return JEX_S_OK;
  }
  std::map<uint64_t, JexSyncItemData> items;
  uint64_t next = 1000;
};

const std::string& root() {
  static std::string path = [] {
    std::string dir = qelbench::ProcessTempRoot("jex-package-bench");
    Qel::Host::SetHostRoot(dir);
    ::mkdir((dir + "/Home").c_str(), 0700);
    return dir;
  }();
  return path;
}

// Builds the package once in serialized form: the header values, then the list of adds, written
// out as one map. The benchmark parses these same bytes in each iteration, so the cost of building
// them is not measured.
std::vector<uint8_t> packageBytes(int items) {
  JexIntArrayMap map;
  map.putShort(JEX_KEY_SYNC_VERSION, 1);
  map.putShort(JEX_KEY_SYNC_PACKAGE_TYPE, JEX_SYNC_PACKAGE_UPDATES);
  map.putShort(JEX_KEY_SYNC_PACKAGE_FLAGS, 0);
  map.putShort(JEX_KEY_SYNC_SESSION_ID, 0);
  map.putInt(JEX_KEY_SYNC_TRANSACTION_ID, 1);
  map.putInt(JEX_KEY_SYNC_DATA_STORE_CHANGE_COUNT, 0);
  map.putInt(JEX_KEY_SYNC_REMAINING_ITEM_COUNT, 0);
  JexObjectList list(static_cast<uint32_t>(items));
  for (int i = 0; i < items; ++i) {
    // The ids run from 4096 upwards without gaps, as in the anchor's sync_id column.
    JexSyncItem item(1, 0x1000 + i, 1, 0, 101);
    item.setUpdateType(JEX_SYNC_OP_ADD);
    JexSyncItemData data;
    // One integer for each item, matching the single title value of an anchor row.
    data.putInt(0x7001, i);
    data.setCompleteObject();
    item.setItemData(data);
    list.add(item);
  }
  map.put(JEX_KEY_SYNC_ITEM_LIST, list);
  JexDynamicBufferOutputStream out;
  map.serializeAll(&out);
  // Copied out because the stream is local and ends with this function.
  return std::vector<uint8_t>(out.getBuffer(), out.getBuffer() + out.getCount());
}

// Each iteration starts from an empty Home directory, a new store and a new handler, because a
// second apply of the same package would meet sync ids that already exist. The setup runs with the
// timer paused.
void BM_ApplyPackageOfAdds(benchmark::State& state) {
  root();
  const int items = static_cast<int>(state.range(0));
  std::vector<uint8_t> bytes = packageBytes(items);
  for (auto _ : state) {
    state.PauseTiming();
    // Has to come before initialize, which would otherwise start on the files the previous
    // iteration left under the same prefix.
    std::filesystem::remove_all(root() + "/Home");
    std::filesystem::create_directories(root() + "/Home");
    Info info;
    Store store;
    JexLogChangeMerger merger;
    IJexTransactionalStore* txStore = nullptr;
    createJexMemTransactionalStore(&txStore);
    JexResult r = JEX_S_OK;
    JexSyncTxLog log(txStore, &merger, r);
    // Held by pointer so that it can be destroyed at a chosen moment, before the transactional
    // store goes.
    auto handler = std::make_unique<JexSyncContentHandler>(JEX_SYNC_HANDLER_TYPE_DEVICE, &store, &info, &log, true);
    handler->initialize(u"/Home/b_", false);
    state.ResumeTiming();
    // Parsing the package is part of the measured time, with a new stream so that reading starts
    // at the first byte.
    JexMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    r = handler->processData(nullptr, &in, JEX_SYNC_CALL_DATA);
    state.PauseTiming();
    // The count is checked as well as the result, so an apply that reports success but drops items
    // is not taken for a fast one. SkipWithError does not leave the loop body, so the cleanup
    // below still runs.
    if (JexFailed(r) || store.items.size() != static_cast<size_t>(items)) {
      std::fprintf(stderr, "apply: %08x, %zu items\n", r, store.items.size());
      state.SkipWithError("apply failed");
    }
    // The handler works on the log, and the log on txStore, so the handler is destroyed first.
    // Both steps are kept out of the measured time.
    handler.reset();
    destroyJexTransactionalStore(txStore);
    // The benchmark loop expects a running timer at the end of each pass.
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * items);
}

void BM_SqliteInsertRowsInOneTransaction(benchmark::State& state) {
  std::string path = root() + "/anchor.db";
  const int items = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration inserts the same keys, so the old file must go or the table and its rows
    // would already be there.
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE items (sync_id INTEGER PRIMARY KEY, native_id INTEGER UNIQUE, title INTEGER)",
                 nullptr, nullptr, nullptr);
    state.ResumeTiming();
    // The callback only binds the values of row i; row 0 is 4096, 1001, 0. The timer covers the
    // inserts and their commit, while opening, creating the table and closing stay outside.
    bool ok = jexBenchInsertRows(db, "INSERT INTO items VALUES (?, ?, ?)", items, [](sqlite3_stmt* s, int i) {
      sqlite3_bind_int(s, 1, 0x1000 + i);
      sqlite3_bind_int(s, 2, 1001 + i);
      sqlite3_bind_int(s, 3, i);
    });
    if (!ok) state.SkipWithError("commit failed");
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * items);
}

// The sizes: the short pass of tools/bench-pass (QEL_BENCH_SHORT_PASS) takes
// the two smallest only, as a package of 100,000 took 3.5 s a run there
// (the sanitizer build) and runs the same code as one of 10,000.
std::vector<int64_t> packageSizes(bool withLargest) {
  // Only the presence of the variable counts, so setting it to an empty value also selects the
  // short list.
  if (std::getenv("QEL_BENCH_SHORT_PASS") != nullptr) return {1000, 10000};
  if (withLargest) return {1000, 10000, 30000, 100000};
  return {1000, 10000, 30000};
}
}  // namespace

// The sizes are worked out while static objects are initialized, before main runs, so the
// environment variable has to be set when the process starts. With a single list, ArgsProduct
// gives one run for each size.
BENCHMARK(BM_ApplyPackageOfAdds)->ArgName("items")->ArgsProduct({packageSizes(true)})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteInsertRowsInOneTransaction)
    ->ArgName("items")
    ->ArgsProduct({packageSizes(false)})
    ->Unit(benchmark::kMillisecond);
