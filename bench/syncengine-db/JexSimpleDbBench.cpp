// The object store over 10,000 mail records: adding a row (one transaction
// each) and 1,000 rows in one batch, the unread mails' fields sorted by delivery time, a
// read of cached fields, removing 1,000 ids, and a keyword prefix search.
// Each runs next to its anchor: the same SQL statements through SQLite's C
// interface on the same file (objects serialised the same way), so the
// figures read as ratios; the unread query also taking turns with its
// anchor in one thread.

#include <benchmark/benchmark.h>

#include <sqlcipher/sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "JexCommonClientKeywordIndex.h"
#include "JexDateTime.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexSimpleDb.h"
#include "Qel/Host/HostEnvironment.h"
#include "SqliteStatement.h"
#include "TakingTurns.h"
#include "TempRoot.h"

namespace {
constexpr int kMails = 10000;
constexpr int64_t kBase = 0x100000;
constexpr uint32_t kSubject = 0x101801, kTime = 0x101803, kUnread = 0x101804, kFrom = 0x101805, kAddr = 0x101814;
const char16_t* const kWords[] = {u"lunch", u"budget", u"meeting", u"report", u"travel", u"launch", u"review"};

JexIntArrayMap benchMail(int i) {
  JexIntArrayMap mail;
  JexString subject;
  subject.format(u"%ws plans %d", kWords[i % 7], i);
  mail.put(kSubject, subject);
  mail.put(kTime, JexDateTime(static_cast<int64_t>(1700000000000LL + i * 60000LL)));
  mail.put(kUnread, JexBoolean(i % 3 == 0));
  JexIntArrayMap from;
  JexString address;
  address.format(u"sender%d@example.org", i % 50);
  from.put(kAddr, address);
  mail.put(kFrom, from);
  return mail;
}

std::vector<uint8_t> serialise(const JexObject& object) {
  JexDynamicBufferOutputStream out;
  object.serializeAll(&out);
  return std::vector<uint8_t>(out.getBuffer(), out.getBuffer() + out.getCount());
}

std::string narrow(const JexString& text) {
  JexResult r = JEX_S_OK;
  return std::string(text.getNonUnicodeChars(JexStringEncoding::Type(1), &r).c_str());
}

// The store's own insertion statement, run directly.
const char kInsert[] =
    "INSERT INTO maildb_table0 ( object , key_1054721 , key_1054723 , key_1054724 , key_1054725_1054740 ) "
    "VALUES ( ? , ? , ? , ? , ? )";

void bindMail(sqlite3_stmt* insert, int i) {
  JexIntArrayMap mail = benchMail(i);
  std::vector<uint8_t> blob = serialise(mail);
  sqlite3_bind_blob(insert, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
  std::string subject = narrow(mail.getString(kSubject));
  sqlite3_bind_text(insert, 2, subject.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(insert, 3, JexDateTime(mail.get(kTime)).getValue());
  sqlite3_bind_int(insert, 4, i % 3 == 0);
  std::string from = narrow(mail.getIntArrayMap(kFrom).getString(kAddr));
  sqlite3_bind_text(insert, 5, from.c_str(), -1, SQLITE_TRANSIENT);
}

// A statement run once and reset.
void runOnce(sqlite3_stmt* statement) {
  sqlite3_step(statement);
  sqlite3_reset(statement);
}

// first..first+count-1 as rows of the store, in one transaction; with
// `steps` each row in a savepoint of its own, as the store's batch makes
// each write a step that can roll back alone (its two statements prepared
// once, as the store keeps its own).
void insertRows(sqlite3* db, int first, int count, bool steps = false) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  {
    const qelbench::Statement insert(db, kInsert);
    qelbench::Statement savepoint, release;
    if (steps) {
      savepoint = qelbench::Statement(db, "SAVEPOINT jex_step");
      release = qelbench::Statement(db, "RELEASE jex_step");
    }
    for (int i = first; i < first + count; ++i) {
      if (steps) runOnce(savepoint);
      bindMail(insert, i);
      runOnce(insert);
      if (steps) runOnce(release);
    }
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// One message store of 10,000 mails and one keyword index of their words,
// made once; the store and a direct SQLite connection share the file. The
// folder goes when the program ends.
struct Files {
  std::string root;
  std::unique_ptr<JexSimpleDb> store;
  std::unique_ptr<JexCommonClientKeywordIndex> keywords;
  sqlite3* db = nullptr;
  sqlite3* keywordDb = nullptr;
  int next = kMails;

  Files() {
    root = qelbench::NewTempFolder("jex-db-bench");
    Qel::Host::SetHostRoot(root);
    JexSimpleDb* raw = nullptr;
    JexSimpleDb::open(JexString(u"/Home/maildb"), true, kBase, &raw);
    store.reset(raw);
    const uint32_t from[] = {kFrom, kAddr};
    store->addIndex(JexKeyPath(kSubject), JEX_TYPE_STRING);
    store->addIndex(JexKeyPath(kTime), JEX_TYPE_DATE_TIME);
    store->addIndex(JexKeyPath(kUnread), JEX_TYPE_BOOLEAN);
    store->addIndex(JexKeyPath(2, from), JEX_TYPE_STRING);
    store.reset();
    sqlite3_open((root + "/Home/maildb").c_str(), &db);
    insertRows(db, 0, kMails);
    JexSimpleDb::open(JexString(u"/Home/maildb"), false, kBase, &raw);
    store.reset(raw);
    // The mail store's cache: seven fields of 100 rows.
    for (uint32_t key : {0x101805u, 0x101801u, 0x101803u, 0x101804u, 0x10180Cu, 0x101819u, 0x100C13u})
      store->getFieldCache().addCachedField(key);
    store->getFieldCache().recordLimit = 100;

    JexCommonClientKeywordIndex* index = nullptr;
    JexCommonClientKeywordIndex::open(JexString(u"/Home/keyworddb"), true, &index);
    keywords.reset(index);
    keywords->beginTransaction();
    for (int i = 0; i < kMails; ++i) {
      JexObjectList words = JexCommonClientKeywordIndex::getMailWords(benchMail(i));
      for (uint32_t w = 0; w < words.getSize(); ++w) keywords->addKeyword(JexString(words.getAt(w)), kBase + 1 + i, 1);
    }
    keywords->commitTransaction();
    sqlite3_open((root + "/Home/keyworddb").c_str(), &keywordDb);
  }
  ~Files() {
    sqlite3_close(keywordDb);
    sqlite3_close(db);
    keywords.reset();
    store.reset();
    std::filesystem::remove_all(root);
  }
};

Files& files() {
  static Files shared;
  return shared;
}

// Rows an add benchmark made are removed through the store once it ends
// (not timed), so that every benchmark reads the same 10,000 mails
// whichever ran before it.
void removeAddedRows(Files& f) {
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(f.db, "SELECT rowid FROM maildb_table0 WHERE rowid > ?", -1, &select, nullptr);
  sqlite3_bind_int64(select, 1, kMails);
  JexObjectList ids;
  while (sqlite3_step(select) == SQLITE_ROW) ids.addLong(static_cast<uint64_t>(kBase + sqlite3_column_int64(select, 0)));
  sqlite3_finalize(select);
  if (ids.getSize() > 0) f.store->removeRecords(ids);
}

void BM_StoreAddRecord(benchmark::State& state) {
  Files& f = files();
  for (auto _ : state) {
    int64_t id = 0;
    benchmark::DoNotOptimize(f.store->addRecord(id, benchMail(f.next++)));
  }
  removeAddedRows(f);
}
BENCHMARK(BM_StoreAddRecord)->Unit(benchmark::kMicrosecond);

void BM_SqlAddRow(benchmark::State& state) {
  Files& f = files();
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(f.db, kInsert, -1, &insert, nullptr);
  for (auto _ : state) {
    sqlite3_exec(f.db, "BEGIN", nullptr, nullptr, nullptr);
    bindMail(insert, f.next++);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    benchmark::DoNotOptimize(sqlite3_last_insert_rowid(f.db));
    sqlite3_exec(f.db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(insert);
  removeAddedRows(f);
}
BENCHMARK(BM_SqlAddRow)->Unit(benchmark::kMicrosecond);

// 1,000 rows in one batch of the store (one transaction, each add a step
// of it), next to the same rows in one transaction, each in a savepoint;
// each false when a write failed.
bool storeAdd1000(Files& f) {
  bool added = JexSucceeded(f.store->beginBatch());
  for (int i = 0; i < 1000; ++i) {
    int64_t id = 0;
    added = f.store->addRecord(id, benchMail(f.next++)) && added;
  }
  return JexSucceeded(f.store->endBatch(true)) && added;
}

bool sqlAdd1000(Files& f) {
  const int before = sqlite3_total_changes(f.db);
  insertRows(f.db, f.next, 1000, true);
  f.next += 1000;
  return sqlite3_get_autocommit(f.db) != 0 && sqlite3_total_changes(f.db) == before + 1000;
}

void BM_StoreAdd1000Records(benchmark::State& state) {
  Files& f = files();
  for (auto _ : state)
    if (!storeAdd1000(f)) state.SkipWithError("an add failed");
  removeAddedRows(f);
}
BENCHMARK(BM_StoreAdd1000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SqlAdd1000RowsBatched(benchmark::State& state) {
  Files& f = files();
  for (auto _ : state)
    if (!sqlAdd1000(f)) state.SkipWithError("an insert failed");
  removeAddedRows(f);
}
BENCHMARK(BM_SqlAdd1000RowsBatched)->Unit(benchmark::kMillisecond)->Iterations(3);

// The two taking turns in one thread, one batch a turn each.
void BM_Add1000TakingTurns(benchmark::State& state) {
  Files& f = files();
  qelbench::TakingTurns(state, 1, [&] { return storeAdd1000(f); }, [&] { return sqlAdd1000(f); });
  removeAddedRows(f);
}
BENCHMARK(BM_Add1000TakingTurns)->Unit(benchmark::kMillisecond)->Iterations(3);

// The unread mails' subject, time and sender address through the store,
// sorted by time, newest first.
class StoreUnreadQuery {
 public:
  explicit StoreUnreadQuery(Files& f) : m_files(f), m_unread(JEX_LOGICAL_NONE) {
    const uint32_t from[] = {kFrom, kAddr};
    m_fields.add(JexKeyPath(kSubject));
    m_fields.add(JexKeyPath(kTime));
    m_fields.add(JexKeyPath(2, from));
    m_unread.addComparison(JexKeyPath(kUnread), JexBoolean(true), JEX_COMPARE_EQUAL);
  }
  // The rows found.
  uint32_t run() {
    JexObjectList records, ids;
    m_files.store->query(m_fields, records, &ids, JexKeyPath(kTime), false, false, &m_unread);
    return records.getSize();
  }

 private:
  Files& m_files;
  JexKeyPathList m_fields;
  JexObjectTestCondition m_unread;
};

void BM_StoreUnreadSortedFields(benchmark::State& state) {
  StoreUnreadQuery query(files());
  for (auto _ : state) benchmark::DoNotOptimize(query.run());
}
BENCHMARK(BM_StoreUnreadSortedFields)->Unit(benchmark::kMillisecond);

void BM_SqlUnreadSortedFields(benchmark::State& state) {
  Files& f = files();
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(f.db,
                     "SELECT key_1054721, key_1054723, key_1054725_1054740, rowid FROM maildb_table0 "
                     "WHERE (key_1054724 = ?) ORDER BY key_1054723 DESC",
                     -1, &select, nullptr);
  for (auto _ : state) {
    sqlite3_bind_int(select, 1, 1);
    std::vector<std::string> subjects;
    int64_t sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      subjects.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
      sum += sqlite3_column_int64(select, 1) + sqlite3_column_int64(select, 3);
      subjects.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)));
    }
    sqlite3_reset(select);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(select);
}
BENCHMARK(BM_SqlUnreadSortedFields)->Unit(benchmark::kMillisecond);

// UTF-8 into UTF-16, a malformed byte as U+FFFD: the units are written
// into room for one a byte, then cut to those written.
void decodeUtf8(const unsigned char* at, int bytes, std::u16string& out) {
  const unsigned char* end = at + bytes;
  out.resize(static_cast<size_t>(bytes));
  char16_t* units = out.data();
  while (at < end) {
    const unsigned char lead = *at++;
    if (lead < 0x80) {
      *units++ = lead;
      continue;
    }
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || end - at < extra) {
      *units++ = u'\uFFFD';
      continue;
    }
    char32_t code = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) code = (code << 6) | (*at++ & 0x3F);
    if (code >= 0x10000) {
      code -= 0x10000;
      *units++ = static_cast<char16_t>(0xD800 + (code >> 10));
      *units++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      *units++ = static_cast<char16_t>(code);
    }
  }
  out.resize(static_cast<size_t>(units - out.data()));
}

// The same query with the store's work on what it reads: each row's
// fields kept in a row of their own (the texts decoded into UTF-16, a
// missing one as no text), beside the list of the rows' ids.
struct UnreadRow {
  std::u16string subject;
  int64_t time = 0;
  std::u16string from;
};

class SqlUnreadQuery {
 public:
  explicit SqlUnreadQuery(Files& f) {
    sqlite3_prepare_v2(f.db,
                       "SELECT key_1054721, key_1054723, key_1054725_1054740, rowid FROM maildb_table0 "
                       "WHERE (key_1054724 = ?) ORDER BY key_1054723 DESC",
                       -1, &m_select, nullptr);
  }
  ~SqlUnreadQuery() { sqlite3_finalize(m_select); }
  SqlUnreadQuery(const SqlUnreadQuery&) = delete;
  SqlUnreadQuery& operator=(const SqlUnreadQuery&) = delete;

  // The rows found.
  size_t run() {
    sqlite3_bind_int(m_select, 1, 1);
    std::vector<UnreadRow> rows;
    std::vector<int64_t> ids;
    while (sqlite3_step(m_select) == SQLITE_ROW) {
      UnreadRow& row = rows.emplace_back();
      text(0, row.subject);
      row.time = sqlite3_column_int64(m_select, 1);
      text(2, row.from);
      ids.push_back(kBase + sqlite3_column_int64(m_select, 3));
    }
    sqlite3_reset(m_select);
    benchmark::DoNotOptimize(rows.data());
    benchmark::DoNotOptimize(ids.data());
    return rows.size();
  }

 private:
  void text(int column, std::u16string& out) {
    if (sqlite3_column_type(m_select, column) == SQLITE_NULL) return;
    const unsigned char* bytes = sqlite3_column_text(m_select, column);
    decodeUtf8(bytes, sqlite3_column_bytes(m_select, column), out);
  }

  sqlite3_stmt* m_select = nullptr;
};

void BM_SqlUnreadSortedRows(benchmark::State& state) {
  SqlUnreadQuery query(files());
  for (auto _ : state) benchmark::DoNotOptimize(query.run());
}
BENCHMARK(BM_SqlUnreadSortedRows)->Unit(benchmark::kMillisecond);

// The two queries above taking turns in one thread, five a turn; each
// must find the same rows.
void BM_UnreadSortedTakingTurns(benchmark::State& state) {
  StoreUnreadQuery store(files());
  SqlUnreadQuery sql(files());
  const size_t rows = sql.run();
  qelbench::TakingTurns(
      state, 5, [&] { return store.run() == rows; }, [&] { return sql.run() == rows; });
}
BENCHMARK(BM_UnreadSortedTakingTurns)->Unit(benchmark::kMillisecond);

// Reads of the subject and unread flag of 100 recently used rows.
void BM_StoreGetRecordCachedTemplate(benchmark::State& state) {
  Files& f = files();
  JexIntArrayMap wanted;
  wanted.put(kSubject, JexObject());
  wanted.put(kUnread, JexObject());
  for (int i = 1; i <= 100; ++i) f.store->getRecord(kBase + i, JexObject());
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.store->getRecord(kBase + 1 + (i++ % 100), wanted));
  }
}
BENCHMARK(BM_StoreGetRecordCachedTemplate);

void BM_SqlGetRecord(benchmark::State& state) {
  Files& f = files();
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(f.db, "SELECT object FROM maildb_table0 WHERE rowid = ?", -1, &select, nullptr);
  int i = 0;
  for (auto _ : state) {
    sqlite3_bind_int64(select, 1, 1 + (i++ % 100));
    if (sqlite3_step(select) == SQLITE_ROW) {
      JexMemoryBufferInputStream in(static_cast<const uint8_t*>(sqlite3_column_blob(select, 0)),
                              static_cast<uint32_t>(sqlite3_column_bytes(select, 0)));
      JexResult r = JEX_S_OK;
      benchmark::DoNotOptimize(JexObject::createFromStream(&in, &r));
    }
    sqlite3_reset(select);
  }
  sqlite3_finalize(select);
}
BENCHMARK(BM_SqlGetRecord);

// Removing 1,000 ids (rows added again outside the timing).
void BM_StoreRemove1000Ids(benchmark::State& state) {
  Files& f = files();
  for (auto _ : state) {
    state.PauseTiming();
    insertRows(f.db, f.next, 1000);
    int64_t last = sqlite3_last_insert_rowid(f.db);
    f.next += 1000;
    JexObjectList ids;
    for (int64_t row = last - 999; row <= last; ++row) ids.addLong(static_cast<uint64_t>(kBase + row));
    state.ResumeTiming();
    benchmark::DoNotOptimize(f.store->removeRecords(ids));
  }
}
BENCHMARK(BM_StoreRemove1000Ids)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SqlRemove1000Ids(benchmark::State& state) {
  Files& f = files();
  for (auto _ : state) {
    state.PauseTiming();
    insertRows(f.db, f.next, 1000);
    int64_t last = sqlite3_last_insert_rowid(f.db);
    f.next += 1000;
    state.ResumeTiming();
    sqlite3_exec(f.db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* remove = nullptr;
    sqlite3_prepare_v2(f.db, "DELETE FROM maildb_table0 WHERE rowid = ?", -1, &remove, nullptr);
    for (int64_t row = last - 999; row <= last; ++row) {
      sqlite3_bind_int64(remove, 1, row);
      sqlite3_step(remove);
      sqlite3_reset(remove);
    }
    sqlite3_finalize(remove);
    sqlite3_exec(f.db, "COMMIT", nullptr, nullptr, nullptr);
  }
}
BENCHMARK(BM_SqlRemove1000Ids)->Unit(benchmark::kMillisecond)->Iterations(5);

// The index's mails of the keywords starting "lau"; their count.
uint32_t storeKeywordPrefixSearch(Files& f) { return f.keywords->findKeyword(JexString(u"lau")).getCount(); }

void BM_KeywordPrefixSearch(benchmark::State& state) {
  Files& f = files();
  for (auto _ : state) benchmark::DoNotOptimize(storeKeywordPrefixSearch(f));
}
BENCHMARK(BM_KeywordPrefixSearch)->Unit(benchmark::kMillisecond);

// The same search in two prepared statements: the keywords matching the
// prefix, then each keyword's mails.
class SqlKeywordPrefixSearch {
 public:
  explicit SqlKeywordPrefixSearch(Files& f)
      : m_words(f.keywordDb, "SELECT keyword_id, keyword FROM keywords WHERE keyword LIKE ? ESCAPE '\\'"),
        m_mails(f.keywordDb, "SELECT message_id FROM messages WHERE keyword_id = ?") {}
  // The mails found.
  size_t run() {
    std::vector<int64_t> found;
    sqlite3_bind_text(m_words, 1, "lau%", -1, SQLITE_STATIC);
    while (sqlite3_step(m_words) == SQLITE_ROW) {
      sqlite3_bind_int64(m_mails, 1, sqlite3_column_int64(m_words, 0));
      while (sqlite3_step(m_mails) == SQLITE_ROW) found.push_back(sqlite3_column_int64(m_mails, 0));
      sqlite3_reset(m_mails);
    }
    sqlite3_reset(m_words);
    return found.size();
  }

 private:
  qelbench::Statement m_words;
  qelbench::Statement m_mails;
};

void BM_SqlKeywordPrefixSearch(benchmark::State& state) {
  SqlKeywordPrefixSearch search(files());
  for (auto _ : state) benchmark::DoNotOptimize(search.run());
}
BENCHMARK(BM_SqlKeywordPrefixSearch)->Unit(benchmark::kMillisecond);

// The two searches taking turns in one thread, one search a turn each;
// both must find the same mails.
void BM_KeywordPrefixSearchTakingTurns(benchmark::State& state) {
  Files& f = files();
  SqlKeywordPrefixSearch sql(f);
  const size_t mails = sql.run();
  qelbench::TakingTurns(
      state, 1, [&] { return mails > 0 && storeKeywordPrefixSearch(f) == mails; }, [&] { return sql.run() == mails; });
}
BENCHMARK(BM_KeywordPrefixSearchTakingTurns)->Unit(benchmark::kMillisecond);
}  // namespace
