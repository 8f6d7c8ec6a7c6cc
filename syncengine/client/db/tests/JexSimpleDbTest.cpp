// The object store on SQLite files in the host root, checked from outside
// with the sqlite3 tool: names, ids, indexes and their stored forms, reads
// through the field cache, removals and the transactions around writes.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "JexDbTestSupport.h"
#include "JexObjectList.h"
#include "JexSimpleDb.h"

using namespace jexdbtest;

namespace {
constexpr int64_t kMessageBase = 0x100000;

class JexSimpleDbTest : public DbTest {
 protected:
  std::unique_ptr<JexSimpleDb> Open(const char16_t* path = u"/Home/mail/maildb.db", bool create = true,
                                    JexResult* result = nullptr) {
    JexSimpleDb* raw = nullptr;
    JexResult r = JexSimpleDb::open(JexString(path), create, kMessageBase, &raw);
    if (result) *result = r;
    return std::unique_ptr<JexSimpleDb>(raw);
  }
  // The mail indexes: subject, delivery time, unread flag, sender address.
  static void AddMailIndexes(JexSimpleDb& db) {
    const uint32_t from[] = {kFrom, kAddr};
    ASSERT_TRUE(db.addIndex(JexKeyPath(kSubject), JEX_TYPE_STRING));
    ASSERT_TRUE(db.addIndex(JexKeyPath(kDeliveryTime), JEX_TYPE_DATE_TIME));
    ASSERT_TRUE(db.addIndex(JexKeyPath(kIsUnread), JEX_TYPE_BOOLEAN));
    ASSERT_TRUE(db.addIndex(JexKeyPath(2, from), JEX_TYPE_STRING));
  }
  std::string Db(const std::string& query) { return Sqlite("Home/mail/maildb.db", query); }
};
}  // namespace

TEST_F(JexSimpleDbTest, StoreNamesComeFromTheFileNameUpToItsFirstFullStop) {
  struct Case {
    const char16_t* path;
    const char* file;
    const char* tables;
  } cases[] = {
      {u"/Home/mail/maildb.db", "Home/mail/maildb.db", "maildb_info0   maildb_table0\n"},
      {u"/Home/mail/maildb", "Home/mail/maildb", "maildb_info0   maildb_table0\n"},
      {u"/Home/new/folders.v1.db", "Home/new/folders.v1.db", "folders_info0   folders_table0\n"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(Open(c.path), nullptr) << c.file;
    EXPECT_EQ(Sqlite(c.file, ".tables"), c.tables) << c.file;
  }
  // A file whose catalogue cannot be read is no store, and is kept.
  ASSERT_EQ(Sqlite("Home/mail/odd.db", "CREATE TABLE odd_info0 (other TEXT)"), "");
  JexResult failed = JEX_S_OK;
  EXPECT_EQ(Open(u"/Home/mail/odd.db", true, &failed), nullptr);
  EXPECT_TRUE(JexFailed(failed));
  EXPECT_EQ(Sqlite("Home/mail/odd.db", ".tables"), "odd_info0\n");  // rolled back, not deleted
  // A name that is not letters, digits and '_' opens no file: it would be
  // part of the SQL.
  for (const char16_t* path : {u"/Home/mail/a;DROP", u"/Home/mail/mail-db", u"/Home/mail/.hidden", u"/Home/mail/x y"}) {
    JexResult refused = JEX_S_OK;
    EXPECT_EQ(Open(path, true, &refused), nullptr);
    EXPECT_EQ(refused, JEX_E_INVALID_PARAMETER);
    EXPECT_FALSE(JexSimpleDb::exists(JexString(path)));
  }
  // Without create a missing file is no store.
  JexResult result = JEX_S_OK;
  EXPECT_EQ(Open(u"/Home/mail/none.db", false, &result), nullptr);
  EXPECT_TRUE(JexFailed(result));
  EXPECT_FALSE(JexSimpleDb::exists(JexString(u"/Home/mail/none.db")));
  EXPECT_TRUE(JexSimpleDb::exists(JexString(u"/Home/mail/maildb")));
  EXPECT_EQ(JexSimpleDb::dlete(JexString(u"/Home/mail/maildb")), JEX_S_OK);
  EXPECT_FALSE(JexSimpleDb::exists(JexString(u"/Home/mail/maildb")));
}

TEST_F(JexSimpleDbTest, IdsAreTheBasePlusRowNumbersThatAreNeverReused) {
  std::unique_ptr<JexSimpleDb> db = Open();
  ASSERT_NE(db, nullptr);
  int64_t first = 0, second = 0;
  ASSERT_TRUE(db->addRecord(first, Mail(u"one", 1, true, u"a@x")));
  EXPECT_EQ(first, 0x100001);
  EXPECT_TRUE(db->hasRecord(first));
  EXPECT_TRUE(db->removeRecord(first));
  EXPECT_FALSE(db->hasRecord(first));
  EXPECT_TRUE(db->getRecord(first, JexObject()).isNull());
  EXPECT_TRUE(db->removeRecord(first));  // nothing to delete is no failure
  ASSERT_TRUE(db->addRecord(second, Mail(u"two", 2, true, u"a@x")));
  EXPECT_EQ(second, 0x100002);
  EXPECT_EQ(db->numRecords(), 1);
  EXPECT_EQ(Db("SELECT rowid FROM maildb_table0"), "2\n");
}

TEST_F(JexSimpleDbTest, IndexedKeyPathsGetColumnsIndexesAndCatalogueRowsThatReopeningRestores) {
  {
    std::unique_ptr<JexSimpleDb> db = Open();
    ASSERT_NE(db, nullptr);
    AddMailIndexes(*db);
    // A second declaration fails on the existing column and changes nothing.
    EXPECT_FALSE(db->addIndex(JexKeyPath(kSubject), JEX_TYPE_STRING));
    EXPECT_EQ(db->getIndexCount(), 4);
    const uint32_t reversed[] = {kAddr, kFrom};
    EXPECT_FALSE(db->hasIndex(JexKeyPath(2, reversed)));
  }
  EXPECT_EQ(Db("SELECT name, type FROM pragma_table_info('maildb_table0')"),
            "x|INTEGER\nobject|BLOB\nkey_1054721|TEXT\nkey_1054723|INTEGER\nkey_1054724|INTEGER\n"
            "key_1054725_1054740|TEXT\n");
  EXPECT_EQ(Db("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"),
            "maildb_index_1054721\nmaildb_index_1054723\nmaildb_index_1054724\nmaildb_index_1054725_1054740\n");
  EXPECT_EQ(Db("SELECT jex_key_path, jex_type FROM maildb_info0"),
            "_1054721|5\n_1054723|6\n_1054724|1\n_1054725_1054740|5\n");

  std::unique_ptr<JexSimpleDb> db = Open();
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->getIndexCount(), 4);
  const uint32_t from[] = {kFrom, kAddr};
  EXPECT_EQ(db->getIndexKeyPath(3), JexKeyPath(2, from));
  EXPECT_EQ(db->getIndexType(1), JEX_TYPE_DATE_TIME);
  EXPECT_TRUE(db->hasIndex(JexKeyPath(kIsUnread)));

  // Up to 32 indexes; the 33rd is refused without touching the file.
  for (uint32_t key = 1; db->getIndexCount() < JexSimpleDb::kMaxIndexes; ++key)
    ASSERT_TRUE(db->addIndex(JexKeyPath(key), JEX_TYPE_INT));
  EXPECT_FALSE(db->addIndex(JexKeyPath(999), JEX_TYPE_INT));
  EXPECT_EQ(db->getIndexCount(), 32);
  EXPECT_EQ(Db("SELECT COUNT(*) FROM maildb_info0"), "32\n");
}

TEST_F(JexSimpleDbTest, KeyColumnsHoldEachValueInTheFormOfItsOwnType) {
  std::unique_ptr<JexSimpleDb> db = Open();
  ASSERT_NE(db, nullptr);
  AddMailIndexes(*db);
  ASSERT_TRUE(db->addIndex(JexKeyPath(kImportance), JEX_TYPE_SHORT));
  int64_t id = 0;
  JexIntArrayMap mail = Mail(u"Quarterly 'report'", 1700000000123LL, true, u"ann@example.org");
  mail.put(kImportance, JexShort(2));
  ASSERT_TRUE(db->addRecord(id, mail));
  // An object without a sender and with a subject of another type.
  JexIntArrayMap bare;
  bare.put(kSubject, JexInteger(42));
  ASSERT_TRUE(db->addRecord(id, bare));

  EXPECT_EQ(Db("SELECT key_1054721, key_1054723, key_1054724, key_1054725_1054740, typeof(key_1054732) "
               "FROM maildb_table0 WHERE rowid = 1"),
            "Quarterly 'report'|1700000000123|1|ann@example.org|blob\n");
  EXPECT_EQ(Db("SELECT typeof(key_1054721), typeof(key_1054723), typeof(key_1054725_1054740) "
               "FROM maildb_table0 WHERE rowid = 2"),
            "text|null|null\n");  // the integer, as the TEXT column's affinity stores it
  // The object column is the serialised record; it reads back whole.
  JexIntArrayMap back(db->getRecord(0x100001, JexObject()));
  EXPECT_TRUE(back.equals(mail));
}

// Writes one after another in one open store, an index added between them,
// a refused one among them and some in a batch: each row holds its own
// values in the columns the store had when it was written.
TEST_F(JexSimpleDbTest, WritesInARowFollowTheIndexesOfTheirMoment) {
  std::unique_ptr<JexSimpleDb> db = Open();
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(db->addIndex(JexKeyPath(kSubject), JEX_TYPE_STRING));
  int64_t first = 0, second = 0, third = 0, refused = 0;
  ASSERT_TRUE(db->addRecord(first, Mail(u"one", 1, true, u"a@x")));
  ASSERT_TRUE(db->addIndex(JexKeyPath(kDeliveryTime), JEX_TYPE_DATE_TIME));
  ASSERT_TRUE(db->addRecord(second, Mail(u"two", 2, true, u"b@x")));
  ASSERT_TRUE(db->updateRecord(first, Mail(u"uno", 5, false, u"c@x")));
  EXPECT_FALSE(db->updateRecord(second + 1, Mail(u"ghost", 6, true, u"d@x")));
  ASSERT_EQ(db->beginBatch(), JEX_S_OK);
  EXPECT_FALSE(db->addRecord(refused, JexString(u"not a record")));
  JexIntArrayMap untimed;
  untimed.put(kSubject, JexString(u"three"));
  ASSERT_TRUE(db->addRecord(third, untimed));
  ASSERT_TRUE(db->updateRecord(second, Mail(u"dos", 7, true, u"e@x")));
  ASSERT_EQ(db->endBatch(true), JEX_S_OK);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(third, 0x100003);

  EXPECT_EQ(Db("SELECT rowid, key_1054721, quote(key_1054723) FROM maildb_table0 ORDER BY rowid"),
            "1|uno|5\n2|dos|7\n3|three|NULL\n");
  JexIntArrayMap back(db->getRecord(third, JexObject()));
  EXPECT_TRUE(back.equals(untimed));
  EXPECT_TRUE(JexIntArrayMap(db->getRecord(second, JexObject())).equals(Mail(u"dos", 7, true, u"e@x")));
  EXPECT_EQ(Db("PRAGMA integrity_check"), "ok\n");
}

TEST_F(JexSimpleDbTest, ObjectsThatAreNotRecordsNeedAStoreWithoutIndexes) {
  std::unique_ptr<JexSimpleDb> plain = Open(u"/Home/mail/plain.db");
  ASSERT_NE(plain, nullptr);
  int64_t id = 0;
  ASSERT_TRUE(plain->addRecord(id, JexString(u"just text")));
  EXPECT_TRUE(JexString(plain->getRecord(id, JexObject())).equals(JexString(u"just text")));

  std::unique_ptr<JexSimpleDb> db = Open();
  ASSERT_TRUE(db->addIndex(JexKeyPath(kSubject), JEX_TYPE_STRING));
  EXPECT_FALSE(db->addRecord(id, JexString(u"just text")));
  EXPECT_EQ(id, 0);
  EXPECT_EQ(db->numRecords(), 0);
}

TEST_F(JexSimpleDbTest, UpdatesRewriteRowsAndAMissingIdFailsWithoutTouchingTheCache) {
  std::unique_ptr<JexSimpleDb> db = Open();
  ASSERT_NE(db, nullptr);
  AddMailIndexes(*db);
  db->getFieldCache().addCachedField(kSubject);
  int64_t id = 0;
  ASSERT_TRUE(db->addRecord(id, Mail(u"draft", 1, true, u"a@x")));
  ASSERT_TRUE(db->updateRecord(id, Mail(u"final", 2, false, u"b@x")));
  EXPECT_EQ(Db("SELECT key_1054721, key_1054723, key_1054724, key_1054725_1054740 FROM maildb_table0"),
            "final|2|0|b@x\n");

  EXPECT_FALSE(db->updateRecord(id + 1, Mail(u"ghost", 3, true, u"c@x")));
  EXPECT_EQ(db->numRecords(), 1);
  EXPECT_FALSE(db->getFieldCache().containsKey(2));
  EXPECT_EQ(Db("SELECT COUNT(*) FROM maildb_table0"), "1\n");
}

TEST_F(JexSimpleDbTest, ReadsNamingOnlyCachedFieldsAreServedFromTheCache) {
  std::unique_ptr<JexSimpleDb> db = Open();
  ASSERT_NE(db, nullptr);
  db->getFieldCache().addCachedField(kSubject);
  db->getFieldCache().addCachedField(kIsUnread);
  db->getFieldCache().addCachedField(kImportance);  // absent from the mail
  db->getFieldCache().recordLimit = 100;
  int64_t id = 0;
  ASSERT_TRUE(db->addRecord(id, Mail(u"cached", 5, true, u"a@x")));
  // Take the row away behind the store's back: what still comes back came
  // from the cache, without SQL.
  ASSERT_EQ(Db("DELETE FROM maildb_table0"), "");

  JexIntArrayMap cachedOnly;
  cachedOnly.put(kSubject, JexObject());
  cachedOnly.put(kImportance, JexObject());
  JexIntArrayMap part(db->getRecord(id, cachedOnly));
  ASSERT_EQ(part.getSize(), 1);
  EXPECT_TRUE(part.getString(kSubject).equals(JexString(u"cached")));

  JexIntArrayMap oneMore(cachedOnly.deepClone());
  oneMore.put(kDeliveryTime, JexObject());
  EXPECT_TRUE(db->getRecord(id, oneMore).isNull());  // read from the file, where the row is gone

  // From the file, a template keeps just the keys it names.
  int64_t second = 0;
  ASSERT_TRUE(db->addRecord(second, Mail(u"second", 7, false, u"b@x")));
  JexIntArrayMap fromFile(db->getRecord(second, oneMore));
  ASSERT_EQ(fromFile.getSize(), 2);
  EXPECT_EQ(JexDateTime(fromFile.get(kDeliveryTime)).getValue(), 7);
  EXPECT_TRUE(JexIntArrayMap(db->getRecord(second, JexObject())).containsKey(kFrom));
}

TEST_F(JexSimpleDbTest, RemovingAListOfIdsRemovesAllOrNone) {
  std::unique_ptr<JexSimpleDb> db = Open();
  ASSERT_NE(db, nullptr);
  db->getFieldCache().addCachedField(kSubject);
  int64_t ids[4] = {};
  for (int64_t& id : ids) ASSERT_TRUE(db->addRecord(id, Mail(u"m", 1, true, u"a@x")));
  // A trigger refuses the deletion of row 3.
  ASSERT_EQ(Db("CREATE TRIGGER keep3 BEFORE DELETE ON maildb_table0 WHEN old.x = 3 "
               "BEGIN SELECT RAISE(ABORT, 'kept'); END"),
            "");
  JexObjectList some;
  some.addLong(static_cast<uint64_t>(ids[0]));
  some.addLong(static_cast<uint64_t>(ids[2]));
  EXPECT_FALSE(db->removeRecords(some));
  EXPECT_EQ(Db("SELECT rowid FROM maildb_table0"), "1\n2\n3\n4\n");
  EXPECT_TRUE(db->getFieldCache().containsKey(1));

  JexObjectList others;
  others.addLong(static_cast<uint64_t>(ids[0]));
  others.addLong(static_cast<uint64_t>(ids[1]));
  EXPECT_TRUE(db->removeRecords(others));
  EXPECT_EQ(Db("SELECT rowid FROM maildb_table0"), "3\n4\n");
  EXPECT_FALSE(db->getFieldCache().containsKey(1));
  EXPECT_FALSE(db->getFieldCache().containsKey(2));
}

TEST_F(JexSimpleDbTest, ClearEmptiesRowsAndCacheButKeepsTheIndexes) {
  std::unique_ptr<JexSimpleDb> db = Open();
  ASSERT_NE(db, nullptr);
  AddMailIndexes(*db);
  db->getFieldCache().addCachedField(kSubject);
  int64_t id = 0;
  ASSERT_TRUE(db->addRecord(id, Mail(u"old", 1, true, u"a@x")));
  ASSERT_TRUE(db->clear());
  EXPECT_EQ(db->numRecords(), 0);
  EXPECT_EQ(db->getFieldCache().getSize(), 0);
  ASSERT_TRUE(db->addRecord(id, Mail(u"new", 2, true, u"b@x")));
  EXPECT_EQ(id, 0x100002);
  EXPECT_EQ(Db("SELECT key_1054721 FROM maildb_table0"), "new\n");
  EXPECT_EQ(Db("SELECT COUNT(*) FROM maildb_info0"), "4\n");
}

TEST_F(JexSimpleDbTest, FailedWritesLeaveFileAndCacheAsTheyWere) {
  std::unique_ptr<JexSimpleDb> db = Open();
  ASSERT_NE(db, nullptr);
  AddMailIndexes(*db);
  db->getFieldCache().addCachedField(kSubject);
  int64_t id = 0;
  ASSERT_TRUE(db->addRecord(id, Mail(u"kept", 1, true, u"a@x")));
  // Triggers make every insertion, update and deletion fail when it runs.
  ASSERT_EQ(Db("CREATE TRIGGER no_add BEFORE INSERT ON maildb_table0 BEGIN SELECT RAISE(ABORT, 'full'); END; "
               "CREATE TRIGGER no_change BEFORE UPDATE ON maildb_table0 BEGIN SELECT RAISE(ABORT, 'full'); END; "
               "CREATE TRIGGER no_delete BEFORE DELETE ON maildb_table0 BEGIN SELECT RAISE(ABORT, 'full'); END"),
            "");

  int64_t added = 7;
  EXPECT_FALSE(db->addRecord(added, Mail(u"lost", 2, true, u"b@x")));
  EXPECT_EQ(added, 0);
  EXPECT_FALSE(db->updateRecord(id, Mail(u"changed", 3, true, u"c@x")));
  EXPECT_FALSE(db->removeRecord(id));
  EXPECT_FALSE(db->clear());
  JexCondition all(JexKeyPath(kIsUnread), JEX_COMPARE_EQUAL, JexBoolean(true), JEX_LOGICAL_NONE);
  EXPECT_FALSE(db->removeRecords(&all));
  // The cache still answers what the file holds.
  JexIntArrayMap subject;
  subject.put(kSubject, JexObject());
  EXPECT_TRUE(JexIntArrayMap(db->getRecord(id, subject)).getString(kSubject).equals(JexString(u"kept")));
  ASSERT_EQ(Db("DROP TRIGGER no_add; DROP TRIGGER no_change; DROP TRIGGER no_delete"), "");

  EXPECT_EQ(Db("SELECT rowid, key_1054721 FROM maildb_table0"), "1|kept\n");
  EXPECT_EQ(Db("SELECT COUNT(*) FROM maildb_info0"), "4\n");
  EXPECT_EQ(Db("PRAGMA integrity_check"), "ok\n");
  // And the store goes on working.
  EXPECT_TRUE(db->addIndex(JexKeyPath(kImportance), JEX_TYPE_INT));
  EXPECT_TRUE(db->addRecord(added, Mail(u"later", 4, true, u"d@x")));
  EXPECT_EQ(added, 0x100002);
}

TEST_F(JexSimpleDbTest, AKilledWriterLeavesOnlyWholeRows) {
  {
    std::unique_ptr<JexSimpleDb> db = Open();
    ASSERT_NE(db, nullptr);
    AddMailIndexes(*db);
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    std::unique_ptr<JexSimpleDb> db = Open();
    if (!db) _exit(1);
    for (int i = 0;; ++i) {
      int64_t id = 0;
      if (!db->addRecord(id, Mail(u"row", i, i % 2 == 0, u"k@x"))) _exit(2);
      if (i % 2 == 1 && !db->updateRecord(id, Mail(u"updated", i, false, u"u@x"))) _exit(3);
      char tick = 1;
      if (write(ready[1], &tick, 1) != 1) _exit(4);
    }
  }
  close(ready[1]);
  char tick = 0;
  for (int n = 0; n < 40; ++n) ASSERT_EQ(read(ready[0], &tick, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(ready[0]);

  EXPECT_EQ(Db("PRAGMA integrity_check"), "ok\n");
  std::unique_ptr<JexSimpleDb> db = Open();
  ASSERT_NE(db, nullptr);
  int64_t rows = db->numRecords();
  EXPECT_GE(rows, 40);
  // Every row reads back and its key columns match its object.
  JexObjectList ids;
  db->query(ids, 0, true, nullptr);
  ASSERT_EQ(static_cast<int64_t>(ids.getSize()), rows);
  for (uint32_t i = 0; i < ids.getSize(); ++i) {
    JexIntArrayMap mail(db->getRecord(ids.getLongAt(i, 0), JexObject()));
    ASSERT_FALSE(mail.isNull());
    std::string subject = Narrow(mail.getString(kSubject));
    std::string column = Db("SELECT key_1054721 FROM maildb_table0 WHERE rowid = " +
                            std::to_string(ids.getLongAt(i, 0) - kMessageBase));
    EXPECT_EQ(column, subject + "\n");
  }
}
