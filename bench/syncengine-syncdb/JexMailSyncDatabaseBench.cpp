// The mail database over 10,000 mails (two accounts, five folders): a
// folder listing, a page at offset 9,900, summaries, the sender list,
// counts by sender, a text search and a keyword prefix search, each next to
// the equivalent single SQL statement run through SQLite's C interface on
// the same file (the counts by sender also taking turns with theirs in one
// thread); and adding the 10,000 mails as a received package does
// (one batch of each store, with their keywords and conversations) into
// fresh stores in every repetition, next to the same rows (mails,
// conversations, keywords) inserted in one transaction per file.

#include <benchmark/benchmark.h>

#include <sqlcipher/sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "JexClientAccount.h"
#include "JexBenchContext.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexCommonClientMailStore.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexDateTime.h"
#include "JexMail.h"
#include "JexMailAddress.h"
#include "JexNumbers.h"
#include "Qel/Host/HostEnvironment.h"
#include "SqliteStatement.h"
#include "TakingTurns.h"
#include "TempRoot.h"

namespace {
constexpr int kMails = 10000;
const char16_t* const kWords[] = {u"lunch", u"budget", u"meeting", u"report", u"travel", u"launch", u"review"};

// Just what the databases ask of a context: the data folders.
using BenchContext = jexbench::BenchContextBase;

// Mail i: account 1 or 2, folder 1 to 5, one of 50 senders.
JexMail benchMail(int i) {
  JexMail mail;
  JexString subject;
  subject.format(u"%ws plans %d", kWords[i % 7], i);
  mail.setSubject(subject);
  mail.setDeliveryTime(JexDateTime(static_cast<int64_t>(1700000000000LL + i * 60000LL)));
  mail.setUnread(i % 3 == 0);
  JexMailAddress from;
  JexString address, name;
  address.format(u"sender%d@example.org", i % 50);
  name.format(u"Sender %d", i % 50);
  from.put(JEX_KEY_MAIL_ADDRESS, address);
  from.put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, name);
  mail.setSender(from);
  JexMailAddress to;
  to.put(JEX_KEY_MAIL_ADDRESS, JexString(u"me@example.org"));
  mail.addRecipient(0, to);
  return mail;
}

int accountOf(int i) { return 1 + i % 2; }
long folderOf(int i) { return 1 + (i / 2) % 5; }

struct Files {
  std::string root;
  std::unique_ptr<BenchContext> context;
  std::unique_ptr<JexClientService> services[2];
  std::unique_ptr<JexCommonClientMailStore> store;
  std::unique_ptr<JexCommonClientMailSyncDatabase> dbs[2];
  sqlite3* db = nullptr;
  sqlite3* keywordDb = nullptr;
  int added = 0;

  Files() {
    root = qelbench::NewTempFolder("jex-syncdb-bench");
    Qel::Host::SetHostRoot(root);
    context = std::make_unique<BenchContext>();
    for (int a = 0; a < 2; ++a) {
      auto* account = new JexClientAccount(context.get(), static_cast<uint8_t>(a + 1));
      context->addAccount(account);
      services[a] = std::make_unique<JexClientService>(account, 256);
    }
    store = std::make_unique<JexCommonClientMailStore>(context.get(), true, true);
    store->initialize();
    for (int a = 0; a < 2; ++a) {
      dbs[a] = std::make_unique<JexCommonClientMailSyncDatabase>(context.get(), services[a].get(), store.get());
      dbs[a]->initialize(JexString(u""));
    }
    sqlite3_open((root + "/Home/data/a0/s256/maildb").c_str(), &db);
    sqlite3_open((root + "/Home/data/a0/s256/keyworddb").c_str(), &keywordDb);
  }
  ~Files() {
    sqlite3_close(keywordDb);
    sqlite3_close(db);
    for (auto& d : dbs) d.reset();
    store.reset();
    for (auto& s : services) s.reset();
    context.reset();
    std::filesystem::remove_all(root);
  }
  void add(int i) {
    JexCommonClientSyncFolderIdentifier folder(folderOf(i));
    dbs[accountOf(i) - 1]->addItem(&folder, benchMail(i), nullptr, nullptr);
  }
  // The mails as the packages of the two accounts bring them: each
  // account's mails between the batch calls the content handler makes.
  void fill() {
    if (added >= kMails) return;
    for (auto& d : dbs) d->beginBatch();
    while (added < kMails) add(added++);
    for (auto& d : dbs) d->endBatch(true);
  }
  JexCommonClientMailSyncDatabase& first() { return *dbs[0]; }
};

// The store the reading benchmarks share, filled once; kept to the end,
// its folder removed when the program exits.
Files& files() {
  static Files* shared = new Files();
  static const bool removedAtExit = std::atexit([] { std::filesystem::remove_all(shared->root); }) == 0;
  (void)removedAtExit;
  return *shared;
}

JexSyncItemIdentifierList folderList(long folder) {
  JexSyncItemIdentifierList list;
  auto* id = new JexCommonClientSyncFolderIdentifier(folder);
  list.add(id);
  id->release();
  return list;
}

// Steps a prepared statement through its rows, reading every column.
int64_t drain(sqlite3_stmt* statement) {
  int64_t sum = 0;
  while (sqlite3_step(statement) == SQLITE_ROW)
    for (int c = 0; c < sqlite3_column_count(statement); ++c)
      sum += sqlite3_column_type(statement, c) == SQLITE_TEXT ? sqlite3_column_bytes(statement, c)
                                                                : sqlite3_column_int64(statement, c);
  sqlite3_reset(statement);
  return sum;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  return statement;
}

using qelbench::Statement;

// Every repetition fills fresh stores whole; the shared ones stay with
// their own root (when they were made: the host root before this one is
// an earlier repetition's fresh root, gone, which setting it again would
// make anew).
void BM_DatabaseAdd10000Mails(benchmark::State& state) {
  std::string shared = Qel::Host::GetHostRoot();
  if (!shared.empty() && !std::filesystem::exists(shared)) shared.clear();
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<Files>();
    state.ResumeTiming();
    fresh->fill();
    state.PauseTiming();
    if (fresh->added != kMails) state.SkipWithError("not every mail was added");
    fresh.reset();
    if (!shared.empty()) Qel::Host::SetHostRoot(shared);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMails);
}
BENCHMARK(BM_DatabaseAdd10000Mails)->Unit(benchmark::kMillisecond);

// Every row the database wrote for the mails (their records, conversations
// and memberships, keywords and keyword links), inserted again into tables
// of the same shape (the same columns, keys and indexes) with one prepared
// statement per table and one transaction per file.
struct CopiedCell {
  int type = SQLITE_NULL;
  sqlite3_int64 integer = 0;
  double real = 0;
  std::string bytes;
};

struct CopiedTable {
  sqlite3* db;
  std::string table;
  int columns = 0;
  std::vector<std::vector<CopiedCell>> rows;
};

// The first occurrence of from in text replaced by to.
std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// An empty anchor_<table> made by the statements that made the table and
// its indexes, every name in them given the prefix.
void createAnchorTable(sqlite3* db, const std::string& table) {
  sqlite3_exec(db, ("DROP TABLE IF EXISTS anchor_" + table).c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* schema =
      prepare(db, "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL ORDER BY type = 'index'");
  sqlite3_bind_text(schema, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(schema) == SQLITE_ROW) {
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(schema, 0));
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(schema, 1));
    std::string sql = replacedOnce(reinterpret_cast<const char*>(sqlite3_column_text(schema, 2)), name, "anchor_" + name);
    if (type == "index") sql = replacedOnce(sql, " ON " + table, " ON anchor_" + table);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(schema);
}

CopiedTable copyOf(sqlite3* db, const std::string& table) {
  CopiedTable copy{db, table, 0, {}};
  createAnchorTable(db, table);
  sqlite3_stmt* read = prepare(db, ("SELECT * FROM " + table).c_str());
  copy.columns = sqlite3_column_count(read);
  while (sqlite3_step(read) == SQLITE_ROW) {
    std::vector<CopiedCell> row(static_cast<size_t>(copy.columns));
    for (int c = 0; c < copy.columns; ++c) {
      CopiedCell& cell = row[static_cast<size_t>(c)];
      cell.type = sqlite3_column_type(read, c);
      if (cell.type == SQLITE_INTEGER) cell.integer = sqlite3_column_int64(read, c);
      else if (cell.type == SQLITE_FLOAT) cell.real = sqlite3_column_double(read, c);
      else if (cell.type != SQLITE_NULL)
        cell.bytes.assign(static_cast<const char*>(sqlite3_column_blob(read, c)) ?: "",
                          static_cast<size_t>(sqlite3_column_bytes(read, c)));
    }
    copy.rows.push_back(std::move(row));
  }
  sqlite3_finalize(read);
  return copy;
}

void bind(sqlite3_stmt* insert, int at, const CopiedCell& cell) {
  const int size = static_cast<int>(cell.bytes.size());
  switch (cell.type) {
    case SQLITE_INTEGER: sqlite3_bind_int64(insert, at, cell.integer); break;
    case SQLITE_FLOAT: sqlite3_bind_double(insert, at, cell.real); break;
    case SQLITE_TEXT: sqlite3_bind_text(insert, at, cell.bytes.data(), size, SQLITE_STATIC); break;
    case SQLITE_BLOB: sqlite3_bind_blob(insert, at, cell.bytes.data(), size, SQLITE_STATIC); break;
    default: sqlite3_bind_null(insert, at); break;
  }
}

// The rows inserted with their own types; false when one was refused.
bool insertAll(const CopiedTable& copy) {
  std::string sql = "INSERT INTO anchor_" + copy.table + " VALUES (?";
  for (int c = 1; c < copy.columns; ++c) sql += ", ?";
  sql += ")";
  sqlite3_stmt* insert = prepare(copy.db, sql.c_str());
  bool inserted = insert != nullptr;
  for (const auto& row : copy.rows) {
    for (int c = 0; c < copy.columns; ++c) bind(insert, c + 1, row[static_cast<size_t>(c)]);
    inserted = sqlite3_step(insert) == SQLITE_DONE && inserted;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  return inserted;
}

void BM_SqlInsert10000RowsInOneTransaction(benchmark::State& state) {
  Files& f = files();
  f.fill();
  size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<CopiedTable> mail, keywords;
    for (const char* table : {"maildb_table0", "conversation", "conversation_message"})
      mail.push_back(copyOf(f.db, table));
    for (const char* table : {"keywords", "messages"}) keywords.push_back(copyOf(f.keywordDb, table));
    rows = 0;
    for (const auto& c : mail) rows += c.rows.size();
    for (const auto& c : keywords) rows += c.rows.size();
    state.ResumeTiming();
    for (auto* group : {&mail, &keywords}) {
      sqlite3* db = group->front().db;
      sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      for (const auto& c : *group)
        if (!insertAll(c)) state.SkipWithError("a row was refused");
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SqlInsert10000RowsInOneTransaction)->Unit(benchmark::kMillisecond);

void BM_DatabaseFolderListing(benchmark::State& state) {
  Files& f = files();
  f.fill();
  JexCommonClientSyncFolderIdentifier inbox(1);
  for (auto _ : state) benchmark::DoNotOptimize(f.first().getItemList(&inbox).getCount());
}
BENCHMARK(BM_DatabaseFolderListing)->Unit(benchmark::kMillisecond);

void BM_SqlFolderListing(benchmark::State& state) {
  Files& f = files();
  f.fill();
  sqlite3_stmt* select = prepare(f.db,
                                 "SELECT rowid FROM maildb_table0 WHERE key_1079496 = ? AND key_1079497 = ? "
                                 "ORDER BY key_1054723 ASC");
  for (auto _ : state) {
    sqlite3_bind_int64(select, 1, 1);
    sqlite3_bind_int(select, 2, 1);
    benchmark::DoNotOptimize(drain(select));
  }
  sqlite3_finalize(select);
}
BENCHMARK(BM_SqlFolderListing)->Unit(benchmark::kMillisecond);

// 100 rows from offset 9,900 of every mail by delivery time.
void BM_DatabasePageAtOffset9900(benchmark::State& state) {
  Files& f = files();
  f.fill();
  for (auto _ : state) {
    JexSyncItemIdentifierList ids;
    f.first().getItemList(ids, nullptr, nullptr, JexObjectList(), JexSyncItemIdentifierList(),
                          JexKeyPath(JEX_KEY_MAIL_DELIVERY_TIME), true, nullptr, 9900, 100);
    benchmark::DoNotOptimize(ids.getCount());
  }
}
BENCHMARK(BM_DatabasePageAtOffset9900)->Unit(benchmark::kMillisecond);

void BM_SqlPageAtOffset9900(benchmark::State& state) {
  Files& f = files();
  f.fill();
  sqlite3_stmt* select =
      prepare(f.db, "SELECT rowid FROM maildb_table0 ORDER BY key_1054723 ASC LIMIT ? OFFSET ?");
  for (auto _ : state) {
    sqlite3_bind_int(select, 1, 100);
    sqlite3_bind_int(select, 2, 9900);
    benchmark::DoNotOptimize(drain(select));
  }
  sqlite3_finalize(select);
}
BENCHMARK(BM_SqlPageAtOffset9900)->Unit(benchmark::kMillisecond);

// The inbox's summaries (subject, unread, delivery time) newest first: the
// database's, and the same asked in one statement.
class DatabaseSummaries {
 public:
  explicit DatabaseSummaries(Files& f) : m_files(f), m_inbox(folderList(1)) {
    m_files.fill();
    m_fields.setSubject(JexString(u""));
    m_fields.setUnread(true);
    m_fields.setDeliveryTime(JexDateTime(static_cast<int64_t>(0)));
  }
  // The summaries made.
  uint32_t run() {
    JexObjectList summaries;
    JexSyncItemIdentifierList ids;
    m_files.first().getItemSummaries(m_inbox, m_fields, summaries, &ids, nullptr,
                                     JexKeyPath(JEX_KEY_MAIL_DELIVERY_TIME), false, nullptr);
    return summaries.getSize();
  }

 private:
  Files& m_files;
  JexMail m_fields;
  JexSyncItemIdentifierList m_inbox;
};

class SqlSummaries {
 public:
  explicit SqlSummaries(Files& f) {
    f.fill();
    m_select = Statement(f.db,
                         "SELECT key_1054721, key_1054724, key_1054723, rowid FROM maildb_table0 "
                         "WHERE key_1079497 = ? AND key_1079496 = ? ORDER BY key_1054723 DESC");
  }
  // The sum of the rows' columns (drain's).
  int64_t run() {
    sqlite3_bind_int(m_select, 1, 1);
    sqlite3_bind_int64(m_select, 2, 1);
    return drain(m_select);
  }

 private:
  Statement m_select;
};

void BM_DatabaseSummaries(benchmark::State& state) {
  DatabaseSummaries summaries(files());
  for (auto _ : state) benchmark::DoNotOptimize(summaries.run());
}
BENCHMARK(BM_DatabaseSummaries)->Unit(benchmark::kMillisecond);

void BM_SqlSummaries(benchmark::State& state) {
  SqlSummaries summaries(files());
  for (auto _ : state) benchmark::DoNotOptimize(summaries.run());
}
BENCHMARK(BM_SqlSummaries)->Unit(benchmark::kMillisecond);

// The two above taking turns in one thread, one a turn; each must give what
// it gave before the timed turns.
void BM_SummariesTakingTurns(benchmark::State& state) {
  DatabaseSummaries database(files());
  SqlSummaries sql(files());
  const uint32_t made = database.run();
  const int64_t read = sql.run();
  qelbench::TakingTurns(
      state, 1, [&] { return made > 0 && database.run() == made; }, [&] { return read > 0 && sql.run() == read; });
}
BENCHMARK(BM_SummariesTakingTurns)->Unit(benchmark::kMillisecond);

void BM_DatabaseSenderList(benchmark::State& state) {
  Files& f = files();
  f.fill();
  JexObjectList accounts;
  accounts.addShort(1);
  for (auto _ : state) {
    JexObjectList senders;
    f.first().getSenderList(accounts, JexSyncItemIdentifierList(), senders);
    benchmark::DoNotOptimize(senders.getSize());
  }
}
BENCHMARK(BM_DatabaseSenderList)->Unit(benchmark::kMillisecond);

void BM_SqlSenderList(benchmark::State& state) {
  Files& f = files();
  f.fill();
  sqlite3_stmt* select = prepare(f.db,
                                 "SELECT DISTINCT key_1054725_1054740, key_1054725_1054741 FROM maildb_table0 "
                                 "WHERE key_1079497 = ? ORDER BY key_1054725_1054741 ASC");
  for (auto _ : state) {
    sqlite3_bind_int(select, 1, 1);
    benchmark::DoNotOptimize(drain(select));
  }
  sqlite3_finalize(select);
}
BENCHMARK(BM_SqlSenderList)->Unit(benchmark::kMillisecond);

// One sender's mails in the first account (sender 8's 200, every one of
// them there) and how many of them are unread: the database's count, and
// the same asked in one statement.
class DatabaseCountBySender {
 public:
  explicit DatabaseCountBySender(Files& f) : m_files(f), m_sender(benchMail(8).getSender()) {
    m_files.fill();
    m_accounts.addShort(1);
  }
  // The mails counted.
  int run() {
    int total = 0, unread = 0;
    m_files.first().getCountBySender(total, unread, m_accounts, JexSyncItemIdentifierList(), m_sender);
    benchmark::DoNotOptimize(total + unread);
    return total;
  }

 private:
  Files& m_files;
  JexObjectList m_accounts;
  JexMailAddress m_sender;
};

class SqlCountBySender {
 public:
  explicit SqlCountBySender(Files& f) {
    f.fill();
    m_select = Statement(f.db,
                         "SELECT count(*), sum(key_1054724) FROM maildb_table0 WHERE key_1079497 = ? "
                         "AND key_1054725_1054740 = ? AND key_1054725_1054741 = ?");
  }
  // The mails counted.
  int run() {
    sqlite3_bind_int(m_select, 1, 1);
    sqlite3_bind_text(m_select, 2, "sender8@example.org", -1, SQLITE_STATIC);
    sqlite3_bind_text(m_select, 3, "Sender 8", -1, SQLITE_STATIC);
    int total = sqlite3_step(m_select) == SQLITE_ROW ? sqlite3_column_int(m_select, 0) : -1;
    benchmark::DoNotOptimize(total + sqlite3_column_int64(m_select, 1));
    sqlite3_reset(m_select);
    return total;
  }

 private:
  Statement m_select;
};

void BM_DatabaseCountBySender(benchmark::State& state) {
  DatabaseCountBySender count(files());
  for (auto _ : state)
    if (count.run() != kMails / 50) state.SkipWithError("wrong count");
}
BENCHMARK(BM_DatabaseCountBySender)->Unit(benchmark::kMillisecond);

void BM_SqlCountBySender(benchmark::State& state) {
  SqlCountBySender count(files());
  for (auto _ : state)
    if (count.run() != kMails / 50) state.SkipWithError("wrong count");
}
BENCHMARK(BM_SqlCountBySender)->Unit(benchmark::kMillisecond);

// The two counts above taking turns in one thread, 20 a turn.
void BM_CountBySenderTakingTurns(benchmark::State& state) {
  DatabaseCountBySender database(files());
  SqlCountBySender sql(files());
  qelbench::TakingTurns(
      state, 20, [&] { return database.run() == kMails / 50; }, [&] { return sql.run() == kMails / 50; });
}
BENCHMARK(BM_CountBySenderTakingTurns)->Unit(benchmark::kMillisecond);

void BM_DatabaseTextSearch(benchmark::State& state) {
  Files& f = files();
  f.fill();
  JexKeyPathList fields;
  fields.add(JexKeyPath(JEX_KEY_MAIL_SUBJECT));
  for (auto _ : state) {
    JexSyncItemIdentifierList ids, folders;
    JexObjectList accounts;
    f.first().getItemList(1, JexSyncItemIdentifierList(), JexString(u"budget plans 99"), fields, ids, folders,
                          accounts, JexKeyPath(JEX_KEY_MAIL_DELIVERY_TIME), true, nullptr);
    benchmark::DoNotOptimize(ids.getCount());
  }
}
BENCHMARK(BM_DatabaseTextSearch)->Unit(benchmark::kMillisecond);

void BM_SqlTextSearch(benchmark::State& state) {
  Files& f = files();
  f.fill();
  sqlite3_stmt* select = prepare(f.db,
                                 "SELECT rowid, key_1079496, key_1079497 FROM maildb_table0 WHERE key_1079497 = ? "
                                 "AND key_1054721 LIKE ? ESCAPE '\\' ORDER BY key_1054723 ASC");
  for (auto _ : state) {
    sqlite3_bind_int(select, 1, 1);
    sqlite3_bind_text(select, 2, "%budget plans 99%", -1, SQLITE_STATIC);
    benchmark::DoNotOptimize(drain(select));
  }
  sqlite3_finalize(select);
}
BENCHMARK(BM_SqlTextSearch)->Unit(benchmark::kMillisecond);

void BM_DatabaseKeywordPrefixSearch(benchmark::State& state) {
  Files& f = files();
  f.fill();
  for (auto _ : state) benchmark::DoNotOptimize(f.first().findKeyword(JexString(u"lau")).getCount());
}
BENCHMARK(BM_DatabaseKeywordPrefixSearch)->Unit(benchmark::kMillisecond);

void BM_SqlKeywordPrefixSearch(benchmark::State& state) {
  Files& f = files();
  f.fill();
  sqlite3_stmt* select = prepare(f.keywordDb,
                                 "SELECT m.message_id FROM messages m JOIN keywords k ON k.keyword_id = m.keyword_id "
                                 "WHERE k.keyword LIKE ? ESCAPE '\\'");
  for (auto _ : state) {
    sqlite3_bind_text(select, 1, "lau%", -1, SQLITE_STATIC);
    benchmark::DoNotOptimize(drain(select));
  }
  sqlite3_finalize(select);
}
BENCHMARK(BM_SqlKeywordPrefixSearch)->Unit(benchmark::kMillisecond);
}  // namespace
