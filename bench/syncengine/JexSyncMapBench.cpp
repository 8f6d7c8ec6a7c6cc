// Sync-map lookups over 10,000 and 100,000 entries, by sync id and by
// native id, next to the anchor: a SQLite file table with the same two
// keys (sync id as the row id, a unique index on the native id). The map is
// written as a map file and opened, which builds both id indexes from it;
// most lookups miss the 768-entry cache and go through an index file.

#include <benchmark/benchmark.h>

#include <sqlcipher/sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "JexInputStream.h"
#include "JexOutputStream.h"
#include "JexSyncItemIdentifier.h"
#include "JexSyncMap.h"
#include "JexSyncMapItem.h"
#include "JexSyncServiceInfo.h"
#include "Qel/Host/HostEnvironment.h"
#include "TempRoot.h"

namespace {
// A 64-bit native id. Equality casts the other side without checking its type, so a map that uses
// BenchInfo must hold ids of this class only.
class BenchId : public JexSyncItemIdentifier {
 public:
  explicit BenchId(uint64_t value) : m_value(value) {}
  // The product is cut to its low 32 bits, so only the low word of the id counts. The multiplier
  // is odd, so two ids with different low words cannot hash alike, which holds for the ids
  // nativeOf makes here.
  uint32_t getHashCode() const override { return static_cast<uint32_t>(m_value * 2654435761u); }
  bool equals(JexSyncItemIdentifier* other) const override {
    return other && static_cast<BenchId*>(other)->m_value == m_value;
  }
  uint16_t getDataType() const override { return 101; }
  JexResult serialize(JexOutputStream* out) const override { return out->writeLong(static_cast<int64_t>(m_value)); }
  JexResult deserialize(JexInputStream* in) override {
    int64_t v = 0;
    JexResult r = in->readLong(&v);
    m_value = static_cast<uint64_t>(v);
    return r;
  }

 private:
  uint64_t m_value;
};

// A change key held as raw bytes. serialize writes them without a length of its own, so whoever
// reads them back has to know the length.
class BenchKey : public JexSyncItemChangeKey {
 public:
  explicit BenchKey(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  bool equals(JexSyncItemChangeKey* other) const override {
    return other && static_cast<BenchKey*>(other)->m_bytes == m_bytes;
  }
  JexResult serialize(JexOutputStream* out) const override {
    return out->write(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
  }

 private:
  std::vector<uint8_t> m_bytes;
};

class BenchInfo : public JexSyncServiceInfo {
 public:
  // The id is returned even when the read fails; the failure shows only in result.
  JexSyncItemIdentifier* createPlatformIdFromStream(uint16_t, JexInputStream* in, JexResult* result) override {
    auto* id = new BenchId(0);
    *result = id->deserialize(in);
    return id;
  }
  JexSyncItemChangeKey* createPlatformChangeKeyFromBuffer(uint16_t, const uint8_t* bytes, unsigned long length,
                                                          JexResult* result) override {
    *result = JEX_S_OK;
    // A null buffer gives a key of one zero byte, while a non-null buffer of length 0 gives an
    // empty key, and the two do not compare equal.
    return bytes ? new BenchKey(std::vector<uint8_t>(bytes, bytes + length)) : new BenchKey({0});
  }
};

// Distinct ids that need more than 32 bits: 0 gives 4294967296 and 1 gives 4294975215. At 100,000
// entries the low word stays below 792 million, so the high word is 1 throughout.
uint64_t nativeOf(int i) { return 0x100000000ull + static_cast<uint64_t>(i) * 7919; }

// Appends the low bytes of v, highest first: 1000 in 4 bytes becomes 00 00 03 E8. bytes may be 4
// at most, since a wider shift is undefined for a 32-bit value; longer numbers are written in
// halves.
void putBe(std::string& out, uint32_t v, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

// The initializer of the static runs once, so the host root is set and Home made on the first
// call, before a path under it is used.
const std::string& root() {
  static std::string path = [] {
    std::string dir = qelbench::ProcessTempRoot("jex-map-bench");
    Qel::Host::SetHostRoot(dir);
    ::mkdir((dir + "/Home").c_str(), 0700);
    return dir;
  }();
  return path;
}

// A map file of n entries with sync ids 1000.. and 8-byte keys.
void writeMapFile(const std::string& path, int n) {
  std::string records;
  for (int i = 0; i < n; ++i) {
    std::string r;
    // The first field equals the size of the whole record, itself included: 31 bytes up to the two
    // lengths, 8 of native id, 8 of key and 24 zeros make 71. A change to any field has to change
    // this number too.
    putBe(r, 71, 4);
    r.push_back(1);
    putBe(r, 1000 + i, 4);
    putBe(r, 101, 4);
    putBe(r, 1, 2);
    putBe(r, 1, 2);
    putBe(r, 1, 2);
    putBe(r, 300, 4);
    putBe(r, 8, 4);
    putBe(r, 8, 4);
    uint64_t native = nativeOf(i);
    putBe(r, static_cast<uint32_t>(native >> 32), 4);
    putBe(r, static_cast<uint32_t>(native), 4);
    // The key repeats the low byte of i, so entries 0 and 256 carry the same key; tableOf fills
    // its keys the same way.
    r.append(8, static_cast<char>(i));
    r.append(24, '\0');
    records += r;
  }
  std::string file(1, '\2');
  putBe(file, static_cast<uint32_t>(n), 4);
  // The header is 1 + 3 * 4 = 13 bytes, so this is the length of the whole file: 710,013 for
  // 10,000 entries.
  putBe(file, static_cast<uint32_t>(13 + records.size()), 4);
  putBe(file, 0, 4);
  file += records;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
}

// The map is given a pointer to info, so info is declared first and is destroyed after the map.
struct MapFixture {
  BenchInfo info;
  std::unique_ptr<JexSyncMap> map;
};

// Builds one map for each size on first use and keeps it. The library may call a benchmark
// function several times to settle its iteration count, and both map benchmarks share the fixture
// without writing the file again.
MapFixture& mapOf(int n) {
  static std::map<int, std::unique_ptr<MapFixture>> maps;
  auto& fixture = maps[n];
  if (!fixture) {
    fixture = std::make_unique<MapFixture>();
    std::string prefix = "/Home/m" + std::to_string(n) + "_";
    // The file is written with the root in front, while the map gets the bare prefix and finds it
    // through the host root.
    writeMapFile(root() + prefix + "map.bin", n);
    fixture->map = std::make_unique<JexSyncMap>(JEX_SYNC_HANDLER_TYPE_DEVICE, &fixture->info, nullptr, false, false);
    std::u16string wide(prefix.begin(), prefix.end());
    fixture->map->initialize(wide.c_str(), false, 768, false);
  }
  return *fixture;
}

// The anchor databases stay open for the run and close at exit.
struct Databases {
  std::map<int, sqlite3*> open;
  ~Databases() {
    for (auto& [n, db] : open) sqlite3_close(db);
  }
};

sqlite3* tableOf(int n) {
  static Databases dbs;
  // A reference into the map, so sqlite3_open stores the handle where later calls find it.
  sqlite3*& db = dbs.open[n];
  if (!db) {
    std::string path = root() + "/anchor" + std::to_string(n) + ".db";
    // A file left from an earlier run would make CREATE TABLE fail.
    std::remove(path.c_str());
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE map (sync_id INTEGER PRIMARY KEY, native_id BLOB UNIQUE, parent INTEGER, "
                     "flags INTEGER, change_key BLOB)", nullptr, nullptr, nullptr);
    // One transaction for the whole fill; otherwise each insert would commit on its own.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO map VALUES (?, ?, 300, 1, ?)", -1, &insert, nullptr);
    for (int i = 0; i < n; ++i) {
      uint64_t native = nativeOf(i);
      uint8_t key[8];
      for (int b = 0; b < 8; ++b) key[b] = static_cast<uint8_t>(i);
      sqlite3_bind_int(insert, 1, 1000 + i);
      // The blob holds the id in the machine's byte order. That is enough because the lookup binds
      // it the same way and only tests equality.
      sqlite3_bind_blob(insert, 2, &native, 8, SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 3, key, 8, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      // A stepped statement must be reset before new values can be bound to it.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  return db;
}

constexpr int kLookups = 1000;

// The fixed seed gives the same picks for the same n, so the map and the SQLite table are asked
// for the same rows in the same order. Picks may repeat.
std::vector<int> randomIndexes(int n) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> pick(0, n - 1);
  std::vector<int> out(kLookups);
  for (int& i : out) i = pick(random);
  return out;
}

void BM_SyncMapBySyncId(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  JexSyncMap& map = *mapOf(n).map;
  std::vector<int> picks = randomIndexes(n);
  for (auto _ : state) {
    for (int i : picks) {
      JexSyncMapItem* item = map.getItem(static_cast<long>(1000 + i));
      // getItem hands over a reference, which has to be released after each lookup.
      if (!item) state.SkipWithError("missing");
      else item->release();
    }
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_SyncMapByNativeId(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  JexSyncMap& map = *mapOf(n).map;
  std::vector<int> picks = randomIndexes(n);
  for (auto _ : state) {
    for (int i : picks) {
      // A fresh id object for each lookup, so a match has to come from hash and value, not from
      // the pointer.
      BenchId id(nativeOf(i));
      long syncId = 0;
      if (map.getSyncIdFromNativeId(&id, &syncId) != JEX_S_OK || syncId != 1000 + i) state.SkipWithError("missing");
    }
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_SqliteBySyncId(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  sqlite3* db = tableOf(n);
  sqlite3_stmt* select = nullptr;
  // Prepared once outside the loop, so a timed lookup is bind, step and reset without parsing SQL.
  sqlite3_prepare_v2(db, "SELECT native_id, parent, flags, change_key FROM map WHERE sync_id = ?", -1, &select, nullptr);
  std::vector<int> picks = randomIndexes(n);
  for (auto _ : state) {
    for (int i : picks) {
      sqlite3_bind_int(select, 1, 1000 + i);
      if (sqlite3_step(select) != SQLITE_ROW) state.SkipWithError("missing");
      // Reads the last selected column, before the reset that ends the life of its pointer.
      benchmark::DoNotOptimize(sqlite3_column_blob(select, 3));
      sqlite3_reset(select);
    }
  }
  sqlite3_finalize(select);
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_SqliteByNativeId(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  sqlite3* db = tableOf(n);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT sync_id, parent, flags, change_key FROM map WHERE native_id = ?", -1, &select, nullptr);
  std::vector<int> picks = randomIndexes(n);
  for (auto _ : state) {
    for (int i : picks) {
      uint64_t native = nativeOf(i);
      sqlite3_bind_blob(select, 1, &native, 8, SQLITE_TRANSIENT);
      if (sqlite3_step(select) != SQLITE_ROW || sqlite3_column_int(select, 0) != 1000 + i) state.SkipWithError("missing");
      sqlite3_reset(select);
    }
  }
  sqlite3_finalize(select);
  state.SetItemsProcessed(state.iterations() * kLookups);
}
}  // namespace

// One iteration is 1,000 lookups, so a time in milliseconds reads directly as microseconds a
// lookup.
BENCHMARK(BM_SyncMapBySyncId)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteBySyncId)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncMapByNativeId)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteByNativeId)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
