// A contact query through the address book bridge: (first name begins with
// "First12" OR e-mail equals one address) AND phone number begins with
// "010", sorted by last name, over 1,000 and 10,000 contacts of the phone's
// book. The anchor is one SQL statement asking the same of the same tables
// in the same store file, read row by row, so the figures compare as a
// ratio; the two also taking turns in one thread.

#include <benchmark/benchmark.h>

#include <sqlcipher/sqlite3.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "JexDwmAddressBook.h"
#include "JexObjectTestCondition.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Social/PimHost.h"
#include "TakingTurns.h"
#include "TempRoot.h"

namespace {
using namespace Qel::Social;

// Contact i: "First<i>" "Last<count-i>", user<i>@a.test, 010-<i>.
std::string cards(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Last" + std::to_string(count - i) + ";First" + n +
            ";;;\r\nEMAIL;TYPE=INTERNET,WORK:user" + n + "@a.test\r\nTEL;TYPE=CELL:010-" + n + "\r\nEND:VCARD\r\n";
  }
  return text;
}

struct Stores {
  std::string root;
  std::map<int, std::string> paths;

  Stores() {
    root = qelbench::NewTempFolder("jex-pim-bench");
    Qel::Host::SetHostRoot(root);
  }
  ~Stores() {
    PimHost::CloseStore();
    std::system(("rm -rf '" + root + "'").c_str());
  }
  // Makes the store of that many contacts the current one.
  const std::string& use(int count) {
    auto found = paths.find(count);
    if (found != paths.end()) {
      if (PimHost::GetStorePath() != found->second) PimHost::SetStorePath(found->second);
      return found->second;
    }
    const std::string path = root + "/pim-" + std::to_string(count) + ".db";
    PimHost::SetStorePath(path);
    int added = 0;
    PimHost::ImportText(cards(count), false, added);
    return paths[count] = path;
  }
};

Stores& stores() {
  static Stores instance;
  return instance;
}

JexString text(const char16_t* chars) { return JexString(chars); }

// The contacts found for the query through the bridge, on the current
// store.
class BridgeQuery {
 public:
  BridgeQuery() : m_book(nullptr, nullptr) { m_ok = !IsFailed(m_book.getNativeBook().Construct(nullptr)); }
  bool ok() const { return m_ok; }
  uint32_t run() {
    std::vector<JexCondition> chain{
        JexCondition(JexKeyPath(0x102001), JEX_COMPARE_LIKE, text(u"First12"), JEX_LOGICAL_OR),
        JexCondition(JexKeyPath(5), JEX_COMPARE_EQUAL, text(u"user345@a.test"), JEX_LOGICAL_AND),
        JexCondition(JexKeyPath(4), JEX_COMPARE_LIKE, text(u"010"), JEX_LOGICAL_NONE)};
    JexObjectList ids;
    m_book.getContactsList(1, true, chain.data(), 0, -1, ids);
    return ids.getSize();
  }

 private:
  JexDwmAddressBook m_book;
  bool m_ok = false;
};

// The same asked of the same store file in one SQL statement.
class PlainQuery {
 public:
  explicit PlainQuery(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_prepare_v2(m_db,
                       "SELECT c.id FROM contacts c WHERE c.book_id = 0 AND "
                       "(c.first_name LIKE 'First12%' OR EXISTS (SELECT 1 FROM emails e WHERE e.contact_id = c.id "
                       "AND e.email = 'user345@a.test')) AND EXISTS (SELECT 1 FROM phone_numbers p WHERE "
                       "p.contact_id = c.id AND p.number LIKE '010%') ORDER BY c.last_name",
                       -1, &m_stmt, nullptr);
  }
  ~PlainQuery() {
    sqlite3_finalize(m_stmt);
    sqlite3_close(m_db);
  }
  PlainQuery(const PlainQuery&) = delete;
  PlainQuery& operator=(const PlainQuery&) = delete;
  // Empty when the statement was made.
  std::string error() const { return m_stmt ? std::string() : sqlite3_errmsg(m_db); }
  int run() {
    int rows = 0;
    while (sqlite3_step(m_stmt) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int64(m_stmt, 0));
      ++rows;
    }
    sqlite3_reset(m_stmt);
    return rows;
  }

 private:
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_stmt = nullptr;
};

int expectedContacts(int count) { return count >= 10000 ? 112 : 12; }

void BM_ContactQuery_Bridge(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  stores().use(count);
  BridgeQuery query;
  if (!query.ok()) state.SkipWithError("no book");
  for (auto _ : state)
    if (query.run() != static_cast<uint32_t>(expectedContacts(count))) state.SkipWithError("wrong result");
}
BENCHMARK(BM_ContactQuery_Bridge)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ContactQuery_PlainSqlite(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  PlainQuery query(stores().use(count));
  if (!query.error().empty()) {
    state.SkipWithError(query.error().c_str());
    return;
  }
  for (auto _ : state)
    if (query.run() != expectedContacts(count)) state.SkipWithError("wrong result");
}
BENCHMARK(BM_ContactQuery_PlainSqlite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The two queries above taking turns in one thread, 10,000 contacts' worth
// a turn (ten queries of 1,000, one of 10,000).
void BM_ContactQueryTakingTurns(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  PlainQuery plain(stores().use(count));
  BridgeQuery bridge;
  if (!bridge.ok() || !plain.error().empty()) {
    state.SkipWithError("no book");
    return;
  }
  const int expected = expectedContacts(count);
  qelbench::TakingTurns(
      state, 10000 / count, [&] { return bridge.run() == static_cast<uint32_t>(expected); },
      [&] { return plain.run() == expected; });
}
BENCHMARK(BM_ContactQueryTakingTurns)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}  // namespace
