// The engine's SQL interface on SQLite files in the host root, checked from
// outside with the sqlite3 tool.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "JexDwmSchemaDb.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "qeltest/FullStorage.h"
#include "qeltest/QelTest.h"

namespace {
class JexDwmSchemaDbTest : public qeltest::HostRootTest {
 protected:
  // The sqlite3 tool's answer to a query of the database file.
  std::string Sqlite(const std::string& relative, const std::string& query) {
    std::string command = "sqlite3 '" + HostPath(relative) + "' \"" + query + "\"";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }
  std::unique_ptr<JexSchemaDb> Open(bool create, JexResult* result = nullptr) {
    JexSchemaDb* raw = nullptr;
    JexResult r = JexSchemaDb::open(JexString(u"/Home/store.db"), create, &raw);
    if (result) *result = r;
    return std::unique_ptr<JexSchemaDb>(raw);
  }
  static std::unique_ptr<JexSchemaDbStmt> Prepare(JexSchemaDb& db, const char16_t* sql) {
    JexSchemaDbStmt* raw = nullptr;
    EXPECT_EQ(db.createStatement(JexString(sql), &raw), JEX_S_OK) << std::string(sql, sql + 10);
    return std::unique_ptr<JexSchemaDbStmt>(raw);
  }
  static long long Count(JexSchemaDb& db) {
    auto count = Prepare(db, u"SELECT COUNT(*) FROM items");
    JexSchemaDbCursor* raw = nullptr;
    EXPECT_EQ(db.execute(count.get(), &raw), JEX_S_OK);
    std::unique_ptr<JexSchemaDbCursor> cursor(raw);
    long long n = -1;
    if (cursor && cursor->next() == JEX_S_OK) cursor->getAt(0, n);
    return n;
  }
};
}  // namespace

TEST_F(JexDwmSchemaDbTest, SchemaIsCreatedThenUpgradedOnTheExistingFile) {
  {
    std::unique_ptr<JexSchemaDb> db = Open(true);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->execute(JexString(u"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)")), JEX_S_OK);
    EXPECT_EQ(db->execute(JexString(u"PRAGMA user_version = 1")), JEX_S_OK);
  }
  // Opening with create on an existing database opens it.
  std::unique_ptr<JexSchemaDb> db = Open(true);
  ASSERT_NE(db, nullptr);
  auto version = Prepare(*db, u"PRAGMA user_version");
  JexSchemaDbCursor* raw = nullptr;
  ASSERT_EQ(db->execute(version.get(), &raw), JEX_S_OK);
  std::unique_ptr<JexSchemaDbCursor> cursor(raw);
  long stored = 0;
  ASSERT_EQ(cursor->next(), JEX_S_OK);
  EXPECT_EQ(cursor->getAt(0, stored), JEX_S_OK);
  EXPECT_EQ(stored, 1);
  cursor.reset();
  EXPECT_EQ(db->beginTransaction(), JEX_S_OK);
  EXPECT_EQ(db->execute(JexString(u"ALTER TABLE items ADD COLUMN data BLOB")), JEX_S_OK);
  EXPECT_EQ(db->execute(JexString(u"PRAGMA user_version = 2")), JEX_S_OK);
  EXPECT_EQ(db->commitTransaction(), JEX_S_OK);
  db.reset();
  EXPECT_EQ(Sqlite("Home/store.db", "PRAGMA user_version"), "2\n");
  EXPECT_NE(Sqlite("Home/store.db", ".schema items").find("data BLOB"), std::string::npos);
}

TEST_F(JexDwmSchemaDbTest, BoundValuesKeepQuotesAndObjectsRoundTrip) {
  std::unique_ptr<JexSchemaDb> db = Open(true);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->execute(JexString(u"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, n INTEGER, data BLOB)")),
            JEX_S_OK);
  auto insert = Prepare(*db, u"INSERT INTO items (name, n, data) VALUES (?, ?, ?)");
  const char16_t hostile[] = u"O'Brien \"q\"; DROP TABLE items;--";
  ASSERT_EQ(insert->bindString(0, JexString(hostile)), JEX_S_OK);
  ASSERT_EQ(insert->bindInt64(1, 0x123456789LL), JEX_S_OK);
  JexIntArrayMap record(2);
  record.put(1, JexString(u"first"));
  ASSERT_EQ(insert->bindObject(2, JexString(u"replaced")), JEX_S_OK);
  // Binding the same position again replaces the first blob; the blob is
  // the object as it was when bound (the platform keeps a copy).
  ASSERT_EQ(insert->bindObject(2, record), JEX_S_OK);
  const JexObject bound = record.clone();
  record.put(2, JexString(u"after the bind"));
  ASSERT_EQ(db->execute(insert.get()), JEX_S_OK);
  long long rowId = 0;
  EXPECT_EQ(db->getLastInsertRowId(rowId), JEX_S_OK);
  EXPECT_EQ(rowId, 1);
  ASSERT_EQ(insert->bindNull(0), JEX_S_OK);
  ASSERT_EQ(insert->bindNull(1), JEX_S_OK);
  ASSERT_EQ(insert->bindNull(2), JEX_S_OK);
  ASSERT_EQ(db->execute(insert.get()), JEX_S_OK);
  EXPECT_EQ(db->getLastInsertRowId(rowId), JEX_S_OK);
  EXPECT_EQ(rowId, 2);

  auto select = Prepare(*db, u"SELECT name, n, data FROM items WHERE id = ?");
  for (long id : {1L, 2L}) {
    ASSERT_EQ(select->bindInt(0, id), JEX_S_OK);
    JexSchemaDbCursor* raw = nullptr;
    ASSERT_EQ(db->execute(select.get(), &raw), JEX_S_OK);
    std::unique_ptr<JexSchemaDbCursor> row(raw);
    ASSERT_EQ(row->next(), JEX_S_OK);
    EXPECT_EQ(row->getColumnCount(), 3);
    EXPECT_TRUE(row->getColumnName(1).equals(JexString(u"n")));
    JexString name;
    long long n = -1;
    JexObject data;
    EXPECT_EQ(row->getAt(0, name), JEX_S_OK);
    EXPECT_EQ(row->getAt(1, n), JEX_S_OK);
    EXPECT_EQ(row->getAt(2, data), JEX_S_OK);
    if (id == 1) {
      EXPECT_TRUE(name.equals(JexString(hostile)));
      EXPECT_EQ(n, 0x123456789LL);
      EXPECT_TRUE(data.equals(bound));
      EXPECT_FALSE(data.equals(record));
      EXPECT_EQ(row->getColumnType(2), 4);
    } else {
      EXPECT_TRUE(name.isNull());
      EXPECT_EQ(n, 0);
      EXPECT_TRUE(data.isNull());
      EXPECT_EQ(row->getColumnType(2), 5);
    }
    EXPECT_TRUE(JexFailed(row->next()));
  }
  db.reset();
  EXPECT_EQ(Sqlite("Home/store.db", "SELECT name FROM items WHERE id = 1"), "O'Brien \"q\"; DROP TABLE items;--\n");
  EXPECT_EQ(Sqlite("Home/store.db", "SELECT COUNT(*) FROM items"), "2\n");
}

// Texts read row after row through one cursor: a shorter one after a
// longer, an empty text (not the null string), NULL (the null string), one
// outside ASCII; numbers read from NULL as 0.
TEST_F(JexDwmSchemaDbTest, TextsAndNumbersOfRowAfterRowReadWhole) {
  std::unique_ptr<JexSchemaDb> db = Open(true);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->execute(JexString(u"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, n INTEGER)")), JEX_S_OK);
  const struct {
    const char16_t* name;   // null: NULL
    bool numberIsNull;
    long long n;
  } rows[] = {{u"a name long enough to need room of its own", false, -7},
              {u"ab", true, 0},
              {u"", false, 0x123456789LL},
              {nullptr, true, 0},
              {u"\u00E9t\u00E9 \U0001F600", false, 42}};
  auto insert = Prepare(*db, u"INSERT INTO items (name, n) VALUES (?, ?)");
  for (const auto& row : rows) {
    ASSERT_EQ(row.name ? insert->bindString(0, JexString(row.name)) : insert->bindNull(0), JEX_S_OK);
    ASSERT_EQ(row.numberIsNull ? insert->bindNull(1) : insert->bindInt64(1, row.n), JEX_S_OK);
    ASSERT_EQ(db->execute(insert.get()), JEX_S_OK);
  }
  auto select = Prepare(*db, u"SELECT name, n, n FROM items ORDER BY id");
  JexSchemaDbCursor* raw = nullptr;
  ASSERT_EQ(db->execute(select.get(), &raw), JEX_S_OK);
  std::unique_ptr<JexSchemaDbCursor> cursor(raw);
  for (const auto& row : rows) {
    ASSERT_EQ(cursor->next(), JEX_S_OK);
    JexString name(u"left over");
    long long wide = -1;
    long narrow = -1;
    EXPECT_EQ(cursor->getAt(0, name), JEX_S_OK);
    EXPECT_EQ(cursor->getAt(1, wide), JEX_S_OK);
    // A number beyond 32 bits does not fit a long read.
    EXPECT_EQ(JexFailed(cursor->getAt(2, narrow)), row.n == 0x123456789LL);
    if (row.name == nullptr) {
      EXPECT_TRUE(name.isNull());
    } else {
      EXPECT_FALSE(name.isNull());
      EXPECT_TRUE(name.equals(JexString(row.name))) << std::u16string(row.name).size();
    }
    EXPECT_EQ(wide, row.n);
    if (row.n != 0x123456789LL) EXPECT_EQ(narrow, static_cast<long>(row.n));
  }
  EXPECT_TRUE(JexFailed(cursor->next()));
}

TEST_F(JexDwmSchemaDbTest, MissingFilesTransactionsAndBadSql) {
  JexResult result = JEX_S_OK;
  EXPECT_EQ(Open(false, &result), nullptr);
  EXPECT_TRUE(JexFailed(result));
  EXPECT_FALSE(JexSchemaDb::exists(JexString(u"/Home/store.db")));
  std::unique_ptr<JexSchemaDb> db = Open(true);
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(JexSchemaDb::exists(JexString(u"/Home/store.db")));
  EXPECT_EQ(db->commitTransaction(), JEX_E_INVALID_STATE);
  EXPECT_EQ(db->beginTransaction(), JEX_S_OK);
  EXPECT_EQ(db->beginTransaction(), JEX_E_INVALID_STATE);
  EXPECT_EQ(db->rollbackTransaction(), JEX_S_OK);
  EXPECT_EQ(db->rollbackTransaction(), JEX_E_INVALID_STATE);
  JexSchemaDbStmt* statement = nullptr;
  EXPECT_TRUE(JexFailed(db->createStatement(JexString(u"SELEKT nothing"), &statement)));
  EXPECT_EQ(statement, nullptr);
  db.reset();
  EXPECT_EQ(JexSchemaDb::dlete(JexString(u"/Home/store.db")), JEX_S_OK);
  EXPECT_FALSE(JexSchemaDb::exists(JexString(u"/Home/store.db")));
  EXPECT_EQ(JexSchemaDb::dlete(JexString(u"/Home/store.db")), JEX_S_OK);
}

TEST_F(JexDwmSchemaDbTest, AKillInsideATransactionLosesOnlyThatTransaction) {
  {
    std::unique_ptr<JexSchemaDb> db = Open(true);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db->execute(JexString(u"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)")), JEX_S_OK);
    ASSERT_EQ(db->execute(JexString(u"INSERT INTO items (name) VALUES ('kept')")), JEX_S_OK);
  }
  for (int step = 0; step < 3; ++step) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::unique_ptr<JexSchemaDb> db = Open(false);
      if (!db || db->beginTransaction() != JEX_S_OK) _exit(1);
      if (step >= 1) db->execute(JexString(u"INSERT INTO items (name) VALUES ('lost')"));
      if (step >= 2) db->execute(JexString(u"UPDATE items SET name = 'changed'"));
      _exit(0);  // killed before the commit
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::unique_ptr<JexSchemaDb> db = Open(false);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(Count(*db), 1) << step;
  }
  EXPECT_EQ(Sqlite("Home/store.db", "PRAGMA integrity_check"), "ok\n");
  EXPECT_EQ(Sqlite("Home/store.db", "SELECT name FROM items"), "kept\n");
}

// A batch holds its steps in one transaction: the sqlite3 tool sees none of
// them until the batch ends, a step rolled back goes alone, a batch ended
// without keeping or stopped by a kill leaves nothing, and nested batches
// count as one.
TEST_F(JexDwmSchemaDbTest, ABatchKeepsItsStepsTogetherAndARolledBackStepAlone) {
  std::unique_ptr<JexSchemaDb> db = Open(true);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->execute(JexString(u"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)")), JEX_S_OK);
  auto step = [&](const char16_t* name, bool keep) {
    ASSERT_EQ(db->beginTransaction(), JEX_S_OK);
    EXPECT_EQ(db->beginTransaction(), JEX_E_INVALID_STATE);
    auto insert = Prepare(*db, u"INSERT INTO items (name) VALUES (?)");
    ASSERT_EQ(insert->bindString(0, JexString(name)), JEX_S_OK);
    ASSERT_EQ(db->execute(insert.get()), JEX_S_OK);
    EXPECT_EQ(keep ? db->commitTransaction() : db->rollbackTransaction(), JEX_S_OK);
  };
  for (bool keep : {false, true}) {
    ASSERT_EQ(db->beginBatch(), JEX_S_OK);
    ASSERT_EQ(db->beginBatch(), JEX_S_OK);
    step(u"a", true);
    step(u"gone", false);
    step(u"b", true);
    EXPECT_EQ(db->endBatch(true), JEX_S_OK);  // the inner one
    EXPECT_EQ(Sqlite("Home/store.db", "SELECT COUNT(*) FROM items"), "0\n");
    EXPECT_EQ(db->endBatch(keep), JEX_S_OK);
    EXPECT_EQ(Sqlite("Home/store.db", "SELECT name FROM items ORDER BY id"), keep ? "a\nb\n" : "");
  }
  EXPECT_EQ(db->endBatch(true), JEX_E_INVALID_STATE);
  db.reset();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<JexSchemaDb> other = Open(false);
    if (!other || other->beginBatch() != JEX_S_OK) _exit(1);
    for (int i = 0; i < 50; ++i) other->execute(JexString(u"INSERT INTO items (name) VALUES ('lost')"));
    _exit(0);  // killed before the batch ends
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Sqlite("Home/store.db", "PRAGMA integrity_check"), "ok\n");
  EXPECT_EQ(Sqlite("Home/store.db", "SELECT name FROM items ORDER BY id"), "a\nb\n");
}

// A statement deleted by its user is handed out again for the same text
// with its bindings cleared: an unbound parameter reads as NULL, not as the
// last user's value.
TEST_F(JexDwmSchemaDbTest, AStatementHandedOutAgainKeepsNoBindingOfItsLastUser) {
  std::unique_ptr<JexSchemaDb> db = Open(true);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->execute(JexString(u"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, note TEXT)")), JEX_S_OK);
  const char16_t* sql = u"INSERT INTO items (name, note) VALUES (?, ?)";
  {
    auto insert = Prepare(*db, sql);
    ASSERT_EQ(insert->bindString(0, JexString(u"first")), JEX_S_OK);
    ASSERT_EQ(insert->bindString(1, JexString(u"secret")), JEX_S_OK);
    ASSERT_EQ(db->execute(insert.get()), JEX_S_OK);
  }
  for (int i = 0; i < 3; ++i) {
    auto insert = Prepare(*db, sql);
    ASSERT_EQ(insert->bindString(0, JexString(u"again")), JEX_S_OK);
    ASSERT_EQ(db->execute(insert.get()), JEX_S_OK);
  }
  db.reset();
  EXPECT_EQ(Sqlite("Home/store.db", "SELECT name || ':' || IFNULL(note, 'null') FROM items ORDER BY id"),
            "first:secret\nagain:null\nagain:null\nagain:null\n");
}

// A statement is handed out again only for the text it was prepared from,
// even when the caller's text (shared, as engine strings are) changes after
// the statement was made; many texts and several statements of one text at
// once each run their own SQL.
TEST_F(JexDwmSchemaDbTest, AStatementIsHandedOutAgainOnlyForTheTextItWasPreparedFrom) {
  std::unique_ptr<JexSchemaDb> db = Open(true);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->execute(JexString(u"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, note TEXT)")), JEX_S_OK);
  JexString text(u"INSERT INTO items (name) VALUES (?)");
  {
    JexSchemaDbStmt* raw = nullptr;
    ASSERT_EQ(db->createStatement(text, &raw), JEX_S_OK);
    std::unique_ptr<JexSchemaDbStmt> insert(raw);
    ASSERT_EQ(insert->bindString(0, JexString(u"by name")), JEX_S_OK);
    ASSERT_EQ(db->execute(insert.get()), JEX_S_OK);
    text.assign(u"INSERT INTO items (note) VALUES (?)");
  }
  auto byNote = Prepare(*db, text.c_str());
  ASSERT_EQ(byNote->bindString(0, JexString(u"by note")), JEX_S_OK);
  ASSERT_EQ(db->execute(byNote.get()), JEX_S_OK);
  byNote.reset();

  // Three of one text at once, then sixty texts twice over (more than the
  // database keeps).
  std::vector<std::unique_ptr<JexSchemaDbStmt>> held;
  for (int i = 0; i < 3; ++i) held.push_back(Prepare(*db, u"INSERT INTO items (name, note) VALUES (?, 'held')"));
  for (size_t i = 0; i < held.size(); ++i) {
    ASSERT_EQ(held[i]->bindString(0, JexString(u"h")), JEX_S_OK);
    ASSERT_EQ(db->execute(held[i].get()), JEX_S_OK);
  }
  held.clear();
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 60; ++i) {
      JexString sql;
      sql.format(u"INSERT INTO items (name, note) VALUES (?, 'k%d')", i);
      auto insert = Prepare(*db, sql.c_str());
      ASSERT_EQ(insert->bindInt(0, round), JEX_S_OK);
      ASSERT_EQ(db->execute(insert.get()), JEX_S_OK);
    }
  }
  db.reset();
  EXPECT_EQ(Sqlite("Home/store.db",
                   "SELECT IFNULL(name, 'null') || ':' || IFNULL(note, 'null') FROM items WHERE id <= 5 ORDER BY id"),
            "by name:null\nnull:by note\nh:held\nh:held\nh:held\n");
  EXPECT_EQ(Sqlite("Home/store.db",
                   "SELECT COUNT(*) FROM items WHERE note = 'k' || ((id - 6) % 60) AND name = (id - 6) / 60"),
            "120\n");
}

// A change the storage refuses (its commit, or a write in it) is rolled back
// whole, and the next change once there is room goes through: the database
// was left in a transaction SQLite had ended itself (its rollback refused),
// so that every later change failed until a restart. Both ways a storage
// fills.
class JexDwmSchemaDbFullStorageTest : public JexDwmSchemaDbTest,
                                      public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(JexDwmSchemaDbFullStorageTest, AChangeRefusedForRoomLeavesNothingOpenAndTheNextOneGoesThrough) {
  std::unique_ptr<JexSchemaDb> db = Open(true);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->execute(JexString(u"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)")), JEX_S_OK);
  const std::u16string big(200000, u'x');
  auto insert = [&](const std::u16string& name) {
    JexResult r = db->beginTransaction();
    if (JexFailed(r)) return r;
    auto statement = Prepare(*db, u"INSERT INTO items (name) VALUES (?)");
    if (statement) r = statement->bindString(0, JexString(name.c_str()));
    if (JexSucceeded(r)) r = db->execute(statement.get());
    if (JexSucceeded(r)) r = db->commitTransaction();
    if (JexFailed(r)) db->rollbackTransaction();
    return r;
  };
  ASSERT_EQ(insert(u"before"), JEX_S_OK);
  {
    qeltest::FullStorage storage(GetParam(), Root());
    storage.Fill();
    EXPECT_NE(insert(big), JEX_S_OK);
    storage.Empty();
    EXPECT_EQ(insert(u"after"), JEX_S_OK);
  }
  EXPECT_EQ(Count(*db), 2);
  EXPECT_EQ(Sqlite("Home/store.db", "SELECT name FROM items ORDER BY id"), "before\nafter\n");
}
QELTEST_ON_EACH_FULL_STORAGE(JexDwmSchemaDbFullStorageTest);
