// Conditions and queries of the object store: the SQL text of condition
// trees, every operator against real rows, nested AND, OR and NOT, LIKE with
// its escapes, sorting, the fields and ids forms, counts and removal by
// condition.

#include <memory>
#include <string>
#include <vector>

#include "JexDbTestSupport.h"
#include "JexObjectList.h"
#include "JexSimpleDb.h"
#include "JexSqlConditionVisitor.h"

using namespace jexdbtest;

namespace {
constexpr int64_t kBase = 0x100000;

class JexSimpleDbQueryTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    JexSimpleDb* raw = nullptr;
    ASSERT_EQ(JexSimpleDb::open(JexString(u"/Home/maildb.db"), true, kBase, &raw), JEX_S_OK);
    db.reset(raw);
    const uint32_t from[] = {kFrom, kAddr};
    ASSERT_TRUE(db->addIndex(JexKeyPath(kSubject), JEX_TYPE_STRING));
    ASSERT_TRUE(db->addIndex(JexKeyPath(kDeliveryTime), JEX_TYPE_DATE_TIME));
    ASSERT_TRUE(db->addIndex(JexKeyPath(kIsUnread), JEX_TYPE_BOOLEAN));
    ASSERT_TRUE(db->addIndex(JexKeyPath(2, from), JEX_TYPE_STRING));
    // Rows 1 to 6; row 6 has no subject.
    struct Row {
      const char16_t* subject;
      int64_t time;
      bool unread;
      const char16_t* from;
    } rows[] = {
        {u"Lunch", 10, true, u"ann@x"},         {u"50%_off\\x", 20, false, u"bob@x"},
        {u"500_offx", 30, true, u"ann@x"},      {u"lunch plans", 40, false, u"cy@x"},
        {u"Re: Lunch", 50, true, u"bob@x"},     {nullptr, 60, false, u"ann@x"},
    };
    for (const Row& row : rows) {
      JexIntArrayMap mail = Mail(row.subject ? row.subject : u"", row.time, row.unread, row.from);
      if (!row.subject) mail.remove(kSubject);
      int64_t id = 0;
      ASSERT_TRUE(db->addRecord(id, mail));
    }
  }
  void TearDown() override {
    db.reset();
    DbTest::TearDown();
  }
  // The row numbers of an id list.
  static std::vector<int64_t> Rows(const JexObjectList& ids) {
    std::vector<int64_t> rows;
    for (uint32_t i = 0; i < ids.getSize(); ++i) rows.push_back(ids.getLongAt(i, 0) - kBase);
    return rows;
  }
  std::vector<int64_t> Matching(const JexObjectTestCondition& condition) {
    JexKeyPathList none;
    JexObjectList records, ids;
    EXPECT_EQ(db->query(none, records, &ids, JexKeyPath(kDeliveryTime), true, false, &condition), JEX_S_OK);
    return Rows(ids);
  }
  static JexDateTime Time(int64_t t) { return JexDateTime(t); }

  std::unique_ptr<JexSimpleDb> db;
};

std::string Render(const JexObjectTestExpression& expression, uint32_t* parameters = nullptr) {
  JexSqlConditionVisitor visitor;
  expression.accept(visitor);
  if (parameters) *parameters = visitor.getParameters().getSize();
  return Narrow(visitor.getSql());
}
}  // namespace

TEST(JexSqlConditionVisitorTest, RendersTreesWithTheirMarksInOrder) {
  JexObjectComparison lone(JexKeyPath(kSubject), JexString(u"x"), JEX_COMPARE_EQUAL);
  EXPECT_EQ(Render(lone), "(key_1054721 = ?)");
  JexObjectComparison nullEqual(JexKeyPath(kSubject), JexObject(), JEX_COMPARE_EQUAL);
  EXPECT_EQ(Render(nullEqual), "(key_1054721 IS ?)");
  JexObjectComparison like(JexKeyPath(kSubject), JexString(u"a"), JEX_COMPARE_LIKE);
  EXPECT_EQ(Render(like), "(key_1054721 LIKE ? ESCAPE '\\')");

  JexObjectTestCondition tree(JEX_LOGICAL_OR);
  tree.addComparison(JexKeyPath(1), JexInteger(1), JEX_COMPARE_EQUAL);
  JexObjectTestCondition* inner = tree.addCondition(JEX_LOGICAL_AND);
  inner->addComparison(JexKeyPath(2), JexInteger(2), JEX_COMPARE_GREATER);
  inner->addComparison(JexKeyPath(3), JexObject(), JEX_COMPARE_EQUAL);
  tree.addCondition(JEX_LOGICAL_AND);  // empty: skipped
  uint32_t marks = 0;
  EXPECT_EQ(Render(tree, &marks), "((key_1 = ?) OR ((key_2 > ?) AND (key_3 IS ?)))");
  EXPECT_EQ(marks, 3u);

  JexObjectTestCondition notOne(JEX_LOGICAL_NOT);
  notOne.addComparison(JexKeyPath(1), JexInteger(1), JEX_COMPARE_EQUAL);
  EXPECT_EQ(Render(notOne), "(NOT (key_1 = ?))");
  notOne.addComparison(JexKeyPath(2), JexInteger(2), JEX_COMPARE_NOT_EQUAL);
  EXPECT_EQ(Render(notOne), "(NOT ((key_1 = ?) OR (key_2 <> ?)))");

  JexObjectTestCondition empty(JEX_LOGICAL_AND);
  empty.addCondition(JEX_LOGICAL_OR)->addCondition(JEX_LOGICAL_NOT);
  EXPECT_EQ(Render(empty, &marks), "");
  EXPECT_EQ(marks, 0u);
}

TEST(JexSqlConditionVisitorTest, LikeValuesBecomeEscapedContainsPatternsOnACopy) {
  const char16_t* value = u"50%_off\\x";
  JexString original(value);
  JexObjectComparison like(JexKeyPath(kSubject), original, JEX_COMPARE_LIKE);
  JexSqlConditionVisitor visitor;
  like.accept(visitor);
  EXPECT_EQ(Narrow(JexString(visitor.getParameters().getAt(0))), "%50\\%\\_off\\\\x%");
  EXPECT_TRUE(original.equals(JexString(value)));  // the caller's value is unchanged

  struct Case {
    JexComparisonOperatorType op;
    bool nullValue;
    const char* text;
  } cases[] = {
      {JEX_COMPARE_LESS_OR_EQUAL, false, "<="}, {JEX_COMPARE_LESS, false, "<"},
      {JEX_COMPARE_EQUAL, false, "="},          {JEX_COMPARE_EQUAL, true, "IS"},
      {JEX_COMPARE_NOT_EQUAL, false, "<>"},     {JEX_COMPARE_NOT_EQUAL, true, "IS NOT"},
      {JEX_COMPARE_GREATER, false, ">"},        {JEX_COMPARE_GREATER_OR_EQUAL, false, ">="},
      {JEX_COMPARE_LIKE, false, "LIKE"},        {JEX_COMPARE_LIKE, true, "IS"},
      {7, false, ""},
  };
  for (const Case& c : cases) {
    JexObject v = c.nullValue ? JexObject() : JexObject(JexString(u"v"));
    EXPECT_EQ(Narrow(JexSimpleDb::convertToSqlComparisonOpTypeAndParam(c.op, v)), c.text) << int(c.op);
  }
}

TEST_F(JexSimpleDbQueryTest, EveryOperatorSelectsTheRowsItShould) {
  struct Case {
    const char* name;
    uint32_t key;
    JexObject value;
    JexComparisonOperatorType op;
    std::vector<int64_t> rows;  // by delivery time
  } cases[] = {
      {"time <= 30", kDeliveryTime, Time(30), JEX_COMPARE_LESS_OR_EQUAL, {1, 2, 3}},
      {"time < 30", kDeliveryTime, Time(30), JEX_COMPARE_LESS, {1, 2}},
      {"time = 30", kDeliveryTime, Time(30), JEX_COMPARE_EQUAL, {3}},
      {"time <> 30", kDeliveryTime, Time(30), JEX_COMPARE_NOT_EQUAL, {1, 2, 4, 5, 6}},
      {"time > 40", kDeliveryTime, Time(40), JEX_COMPARE_GREATER, {5, 6}},
      {"time >= 40", kDeliveryTime, Time(40), JEX_COMPARE_GREATER_OR_EQUAL, {4, 5, 6}},
      {"unread", kIsUnread, JexBoolean(true), JEX_COMPARE_EQUAL, {1, 3, 5}},
      {"read", kIsUnread, JexBoolean(false), JEX_COMPARE_EQUAL, {2, 4, 6}},
      {"subject is null", kSubject, JexObject(), JEX_COMPARE_EQUAL, {6}},
      {"subject is not null", kSubject, JexObject(), JEX_COMPARE_NOT_EQUAL, {1, 2, 3, 4, 5}},
      {"subject like lunch (any case)", kSubject, JexString(u"LUNCH"), JEX_COMPARE_LIKE, {1, 4, 5}},
      {"like with % _ \\ taken literally", kSubject, JexString(u"50%_off\\x"), JEX_COMPARE_LIKE, {2}},
      {"like a lone %", kSubject, JexString(u"%"), JEX_COMPARE_LIKE, {2}},
      {"like a lone _", kSubject, JexString(u"_"), JEX_COMPARE_LIKE, {2, 3}},
      {"like null", kSubject, JexObject(), JEX_COMPARE_LIKE, {6}},
      {"like with a quote", kSubject, JexString(u"'"), JEX_COMPARE_LIKE, {}},
  };
  for (const Case& c : cases) {
    JexObjectTestCondition condition(JEX_LOGICAL_AND);
    condition.addComparison(JexKeyPath(c.key), c.value, c.op);
    EXPECT_EQ(Matching(condition), c.rows) << c.name;
  }
  // A nested key path.
  const uint32_t from[] = {kFrom, kAddr};
  JexObjectTestCondition byAnn(JEX_LOGICAL_NONE);
  byAnn.addComparison(JexKeyPath(2, from), JexString(u"ann@x"), JEX_COMPARE_EQUAL);
  EXPECT_EQ(Matching(byAnn), (std::vector<int64_t>{1, 3, 6}));
}

TEST_F(JexSimpleDbQueryTest, NestedAndOrNotCombineAsWritten) {
  const uint32_t from[] = {kFrom, kAddr};
  // unread AND (from bob OR time < 20)
  JexObjectTestCondition andOr(JEX_LOGICAL_AND);
  andOr.addComparison(JexKeyPath(kIsUnread), JexBoolean(true), JEX_COMPARE_EQUAL);
  JexObjectTestCondition* either = andOr.addCondition(JEX_LOGICAL_OR);
  either->addComparison(JexKeyPath(2, from), JexString(u"bob@x"), JEX_COMPARE_EQUAL);
  either->addComparison(JexKeyPath(kDeliveryTime), Time(20), JEX_COMPARE_LESS);
  EXPECT_EQ(Matching(andOr), (std::vector<int64_t>{1, 5}));

  // read OR (from ann AND time > 20)
  JexObjectTestCondition orAnd(JEX_LOGICAL_OR);
  orAnd.addComparison(JexKeyPath(kIsUnread), JexBoolean(false), JEX_COMPARE_EQUAL);
  JexObjectTestCondition* both = orAnd.addCondition(JEX_LOGICAL_AND);
  both->addComparison(JexKeyPath(2, from), JexString(u"ann@x"), JEX_COMPARE_EQUAL);
  both->addComparison(JexKeyPath(kDeliveryTime), Time(20), JEX_COMPARE_GREATER);
  EXPECT_EQ(Matching(orAnd), (std::vector<int64_t>{2, 3, 4, 6}));

  // NOT (from ann OR unread)
  JexObjectTestCondition none(JEX_LOGICAL_NOT);
  none.addComparison(JexKeyPath(2, from), JexString(u"ann@x"), JEX_COMPARE_EQUAL);
  none.addComparison(JexKeyPath(kIsUnread), JexBoolean(true), JEX_COMPARE_EQUAL);
  EXPECT_EQ(Matching(none), (std::vector<int64_t>{2, 4}));

  // An empty tree (or one of empty trees) has no WHERE: every row.
  JexObjectTestCondition empty(JEX_LOGICAL_AND);
  empty.addCondition(JEX_LOGICAL_OR);
  EXPECT_EQ(Matching(empty), (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(JexSimpleDbQueryTest, TheFieldsFormReturnsIndexedFieldsSortedAndOptionallyDistinct) {
  const uint32_t from[] = {kFrom, kAddr};
  JexKeyPathList fields;
  fields.add(JexKeyPath(kSubject));
  fields.add(JexKeyPath(kDeliveryTime));
  fields.add(JexKeyPath(2, from));
  JexObjectTestCondition unread(JEX_LOGICAL_NONE);
  unread.addComparison(JexKeyPath(kIsUnread), JexBoolean(true), JEX_COMPARE_EQUAL);
  JexObjectList records, ids;
  ASSERT_EQ(db->query(fields, records, &ids, JexKeyPath(kDeliveryTime), false, true, &unread), JEX_S_OK);
  EXPECT_EQ(Rows(ids), (std::vector<int64_t>{5, 3, 1}));
  ASSERT_EQ(records.getSize(), 3u);
  JexIntArrayMap first(records.getAt(0));
  EXPECT_EQ(first.getSize(), 3);
  EXPECT_TRUE(first.getString(kSubject).equals(JexString(u"Re: Lunch")));
  EXPECT_EQ(first.get(kDeliveryTime).getType(), JEX_TYPE_DATE_TIME);
  EXPECT_EQ(JexDateTime(first.get(kDeliveryTime)).getValue(), 50);
  // The two-level field comes back as a record under the sender key.
  EXPECT_TRUE(first.getIntArrayMap(kFrom).getString(kAddr).equals(JexString(u"bob@x")));

  // Distinct senders, ascending, without ids; results are appended.
  JexKeyPathList senders;
  senders.add(JexKeyPath(2, from));
  ASSERT_EQ(db->query(senders, records, nullptr, JexKeyPath(2, from), true, true, nullptr), JEX_S_OK);
  ASSERT_EQ(records.getSize(), 6u);
  EXPECT_TRUE(JexIntArrayMap(records.getAt(3)).getIntArrayMap(kFrom).getString(kAddr).equals(JexString(u"ann@x")));
  EXPECT_TRUE(JexIntArrayMap(records.getAt(5)).getIntArrayMap(kFrom).getString(kAddr).equals(JexString(u"cy@x")));
  // With ids every row is distinct anyway.
  JexObjectList all, allIds;
  ASSERT_EQ(db->query(senders, all, &allIds, JexKeyPath(), true, true, nullptr), JEX_S_OK);
  EXPECT_EQ(all.getSize(), 6u);
  // A NULL column reads as a null string; a Boolean comes back as one.
  JexKeyPathList flags;
  flags.add(JexKeyPath(kSubject));
  flags.add(JexKeyPath(kIsUnread));
  JexObjectList flagRows;
  ASSERT_EQ(db->query(flags, flagRows, nullptr, JexKeyPath(kDeliveryTime), false, false, nullptr), JEX_S_OK);
  JexIntArrayMap last(flagRows.getAt(0));
  EXPECT_TRUE(last.getString(kSubject).isNull());
  EXPECT_EQ(last.get(kIsUnread).getType(), JEX_TYPE_BOOLEAN);
  EXPECT_FALSE(last.getBoolean(kIsUnread, true));
}

TEST_F(JexSimpleDbQueryTest, TheFieldsFormRefusesUnindexedFieldsAndEmptyRequests) {
  JexKeyPathList none;
  JexObjectList records, ids;
  EXPECT_EQ(db->query(none, records, nullptr, JexKeyPath(), true, false, nullptr), JEX_E_DB_QUERY_FIELD);
  JexKeyPathList mixed;
  mixed.add(JexKeyPath(kSubject));
  mixed.add(JexKeyPath(kImportance));
  EXPECT_EQ(db->query(mixed, records, &ids, JexKeyPath(), true, false, nullptr), JEX_E_DB_QUERY_FIELD);
  EXPECT_EQ(records.getSize(), 0u);
  // No fields but ids: one empty record per row.
  ASSERT_EQ(db->query(none, records, &ids, JexKeyPath(), true, false, nullptr), JEX_S_OK);
  EXPECT_EQ(records.getSize(), 6u);
  EXPECT_EQ(JexIntArrayMap(records.getAt(0)).getSize(), 0);
  EXPECT_EQ(ids.getSize(), 6u);
  // Sorting or filtering on a column that does not exist fails to prepare.
  JexObjectList more;
  EXPECT_TRUE(JexFailed(db->query(none, more, &ids, JexKeyPath(kImportance), true, false, nullptr)));
}

TEST_F(JexSimpleDbQueryTest, CountsTheMatchingRowsAndThoseWhoseFlagIsSet) {
  // Row 7 has no unread field: its column is NULL and it counts as not set.
  JexIntArrayMap noFlag = Mail(u"No flag", 70, true, u"ann@x");
  noFlag.remove(kIsUnread);
  int64_t id = 0;
  ASSERT_TRUE(db->addRecord(id, noFlag));
  const uint32_t from[] = {kFrom, kAddr};
  JexObjectTestCondition all(JEX_LOGICAL_AND);
  JexObjectTestCondition byAnn(JEX_LOGICAL_NONE);
  byAnn.addComparison(JexKeyPath(2, from), JexString(u"ann@x"), JEX_COMPARE_EQUAL);
  JexObjectTestCondition late(JEX_LOGICAL_NONE);
  late.addComparison(JexKeyPath(kDeliveryTime), Time(40), JEX_COMPARE_GREATER_OR_EQUAL);
  JexObjectTestCondition lunch(JEX_LOGICAL_NONE);
  lunch.addComparison(JexKeyPath(kSubject), JexString(u"lunch"), JEX_COMPARE_LIKE);
  JexObjectTestCondition cyUnread(JEX_LOGICAL_AND);
  cyUnread.addComparison(JexKeyPath(2, from), JexString(u"cy@x"), JEX_COMPARE_EQUAL);
  cyUnread.addComparison(JexKeyPath(kIsUnread), JexBoolean(true), JEX_COMPARE_EQUAL);
  JexObjectTestCondition annOrBob(JEX_LOGICAL_OR);
  annOrBob.addComparison(JexKeyPath(2, from), JexString(u"ann@x"), JEX_COMPARE_EQUAL);
  annOrBob.addComparison(JexKeyPath(2, from), JexString(u"bob@x"), JEX_COMPARE_EQUAL);
  struct Case {
    const char* name;
    const JexObjectTestCondition* condition;
    int64_t rows, flagged;
  } cases[] = {
      {"no condition", nullptr, 7, 3},
      {"a condition without comparisons", &all, 7, 3},
      {"from ann", &byAnn, 4, 2},
      {"delivered at 40 or later", &late, 4, 1},
      {"subject like lunch", &lunch, 3, 2},
      {"unread from cy", &cyUnread, 0, 0},
      {"from ann or bob", &annOrBob, 6, 3},
  };
  for (const Case& c : cases) {
    int64_t rows = -1, flagged = -1;
    ASSERT_EQ(db->count(rows, flagged, JexKeyPath(kIsUnread), c.condition), JEX_S_OK) << c.name;
    EXPECT_EQ(rows, c.rows) << c.name;
    EXPECT_EQ(flagged, c.flagged) << c.name;
  }
  // A flag without a column is refused, and so is a condition on one.
  int64_t rows = -1, flagged = -1;
  EXPECT_EQ(db->count(rows, flagged, JexKeyPath(kImportance), nullptr), JEX_E_DB_QUERY_FIELD);
  JexObjectTestCondition important(JEX_LOGICAL_NONE);
  important.addComparison(JexKeyPath(kImportance), JexInteger(1), JEX_COMPARE_EQUAL);
  EXPECT_TRUE(JexFailed(db->count(rows, flagged, JexKeyPath(kIsUnread), &important)));
  EXPECT_EQ(rows, -1);
  EXPECT_EQ(flagged, -1);
}

TEST_F(JexSimpleDbQueryTest, TheIdsFormChainsConditionArraysAndSortsOnAKey) {
  struct Case {
    const char* name;
    std::vector<JexCondition> chain;
    uint32_t sortKey;
    bool ascending;
    std::vector<int64_t> rows;
  } cases[] = {
      {"time > 20 AND unread",
       {{JexKeyPath(kDeliveryTime), JEX_COMPARE_GREATER, Time(20), JEX_LOGICAL_AND},
        {JexKeyPath(kIsUnread), JEX_COMPARE_EQUAL, JexBoolean(true), JEX_LOGICAL_NONE}},
       kDeliveryTime, false, {5, 3}},
      {"subject like lunch OR time = 20",
       {{JexKeyPath(kSubject), JEX_COMPARE_LIKE, JexString(u"lunch"), JEX_LOGICAL_OR},
        {JexKeyPath(kDeliveryTime), JEX_COMPARE_EQUAL, Time(20), JEX_LOGICAL_NONE}},
       kDeliveryTime, true, {1, 2, 4, 5}},
      {"the first element ends the chain",
       {{JexKeyPath(kIsUnread), JEX_COMPARE_EQUAL, JexBoolean(false), JEX_LOGICAL_NONE},
        {JexKeyPath(kDeliveryTime), JEX_COMPARE_EQUAL, Time(20), JEX_LOGICAL_NONE}},
       kDeliveryTime, true, {2, 4, 6}},
      {"a condition on a column that does not exist",
       {{JexKeyPath(kImportance), JEX_COMPARE_EQUAL, JexInteger(1), JEX_LOGICAL_NONE}}, 0, true, {}},
  };
  for (const Case& c : cases) {
    JexObjectList ids;
    ids.addLong(1);  // replaced
    db->query(ids, c.sortKey, c.ascending, c.chain.data());
    EXPECT_EQ(Rows(ids), c.rows) << c.name;
  }
  JexObjectList all;
  db->query(all, kDeliveryTime, false, nullptr);
  EXPECT_EQ(Rows(all), (std::vector<int64_t>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(all.getAt(0).getType(), JEX_TYPE_LONG);
}

TEST_F(JexSimpleDbQueryTest, RemovalByConditionDeletesTheMatchesAndNoneIsServedFromTheCache) {
  // A second store on the same file, with the cache on.
  JexSimpleDb* raw = nullptr;
  db.reset();
  ASSERT_EQ(JexSimpleDb::open(JexString(u"/Home/maildb.db"), false, kBase, &raw), JEX_S_OK);
  db.reset(raw);
  db->getFieldCache().addCachedField(kSubject);
  JexIntArrayMap subject;
  subject.put(kSubject, JexObject());
  for (int64_t row = 1; row <= 6; ++row) ASSERT_FALSE(db->getRecord(kBase + row, JexObject()).isNull());

  JexCondition unread[] = {{JexKeyPath(kIsUnread), JEX_COMPARE_EQUAL, JexBoolean(true), JEX_LOGICAL_NONE}};
  ASSERT_TRUE(db->removeRecords(unread));
  EXPECT_EQ(Sqlite("Home/maildb.db", "SELECT rowid FROM maildb_table0"), "2\n4\n6\n");
  EXPECT_TRUE(db->getRecord(kBase + 1, subject).isNull());
  EXPECT_FALSE(db->getRecord(kBase + 2, subject).isNull());

  JexCondition unknown[] = {{JexKeyPath(kImportance), JEX_COMPARE_EQUAL, JexInteger(1), JEX_LOGICAL_NONE}};
  EXPECT_FALSE(db->removeRecords(unknown));
  EXPECT_EQ(db->numRecords(), 3);

  // No condition: every row goes, the indexes and catalogue stay.
  ASSERT_TRUE(db->removeRecords(static_cast<const JexCondition*>(nullptr)));
  EXPECT_EQ(db->numRecords(), 0);
  EXPECT_EQ(Sqlite("Home/maildb.db", "SELECT COUNT(*) FROM maildb_info0"), "4\n");
  EXPECT_EQ(Sqlite("Home/maildb.db", "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'"), "4\n");
}
