// Statements the store runs again are prepared once: a statement handed out
// again holds none of its last user's bindings, one waiting to be handed
// out holds no read open on the file (the outside tool can write), one of a
// database closed since is not handed out, and only so many texts are kept.
#include <memory>
#include <string>

#include "DbKipStatement.h"
#include "DbStatementCache.h"
#include "Qel/Io/Database.h"
#include "Qel/Io/DbStatement.h"
#include "StoreTestFixture.h"

using Qel::Base::String;

namespace {

class DbStatementCacheTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(db_.Construct(), E_SUCCESS);
        ASSERT_TRUE(db_.InsertBuddyInfoForNonBuddy(String("b1"), String("Bea")) > 0);
        ASSERT_TRUE(db_.InsertBuddyInfoForNonBuddy(String("b2"), String("Bo")) > 0);
    }
    // The names found by a statement of one text, bound with what is given.
    std::string Names(std::initializer_list<const char*> ids) {
        DbKipStatement s(&adapter_);
        s.SetSql(String("SELECT name FROM BUDDY WHERE buddyID = ? OR buddyID = ? ORDER BY buddyNO "));
        for (const char* id : ids) s.Bind(String(id));
        std::unique_ptr<Qel::Io::DbEnumerator> rows(s.ExecuteSqlWithReturn());
        std::string names;
        String name;
        while (rows && rows->MoveNext() == E_SUCCESS && rows->GetStringAt(0, name) == E_SUCCESS)
            names += name.ToUtf8() + ";";
        return names;
    }
    // A database of its own under /Home holding table T with one row, v = name.
    static void OpenWithRow(Qel::Io::Database& database, const std::string& name) {
        ASSERT_EQ(database.Construct(String(("/Home/" + name + ".db").c_str()), true), E_SUCCESS);
        ASSERT_EQ(database.ExecuteSql(String(("CREATE TABLE T (v TEXT); INSERT INTO T VALUES ('" + name + "');").c_str()),
                                      true),
                  E_SUCCESS);
    }
    DbManager db_;
    DbAdapter adapter_;
};

TEST_F(DbStatementCacheTest, AStatementHandedOutAgainKeepsNoBindingOfItsLastUser) {
    EXPECT_EQ(Names({"b1", "b2"}), "Bea;Bo;");
    // The same text with one binding: the second mark is NULL, as it would
    // be in a new statement, not "b2" from the run before.
    EXPECT_EQ(Names({"b1"}), "Bea;");
    EXPECT_EQ(Names({}), "");
}

TEST_F(DbStatementCacheTest, AWaitingStatementHoldsNoReadOpen) {
    // Only the first of two rows is read, and the rows are still held when
    // the statement goes back.
    std::unique_ptr<Qel::Io::DbEnumerator> rows;
    {
        DbKipStatement s(&adapter_);
        s.SetSql(String("SELECT name FROM BUDDY WHERE buddyNO > ? "));
        s.Bind(0);
        rows.reset(s.ExecuteSqlWithReturn());
        ASSERT_TRUE(rows && rows->MoveNext() == E_SUCCESS);
    }
    ASSERT_GE(DbAdapter::IdleStatements(), 1u);
    EXPECT_EQ(Outside("PRAGMA busy_timeout = 0; UPDATE BUDDY SET name = 'Ann' WHERE buddyID = 'b1'; "
                      "SELECT name FROM BUDDY WHERE buddyID = 'b1';"),
              "0\nAnn");
    EXPECT_NE(rows->MoveNext(), E_SUCCESS);   // they ended with the statement's run
    rows.reset();
}

TEST_F(DbStatementCacheTest, AStatementOfAClosedDatabaseIsNotHandedOut) {
    Qel::Io::Database first;
    ASSERT_NO_FATAL_FAILURE(OpenWithRow(first, "first"));
    Qel::Io::Database second;
    ASSERT_NO_FATAL_FAILURE(OpenWithRow(second, "second"));
    const String sql("SELECT v FROM T WHERE v <> ? ");
    DbStatementCache cache;
    Qel::Io::DbStatement* held = cache.Take(first, sql);
    ASSERT_NE(held, nullptr);
    cache.Clear();                   // the first database closes
    cache.GiveBack(sql, held);       // deleted, not kept
    EXPECT_EQ(cache.IdleCount(), 0u);
    Qel::Io::DbStatement* fresh = cache.Take(second, sql);
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(fresh->BindString(0, String("x")), E_SUCCESS);
    std::unique_ptr<Qel::Io::DbEnumerator> rows(second.ExecuteStatementN(*fresh));
    String value;
    ASSERT_TRUE(rows && rows->MoveNext() == E_SUCCESS && rows->GetStringAt(0, value) == E_SUCCESS);
    EXPECT_EQ(value.ToUtf8(), "second");
    rows.reset();
    cache.GiveBack(sql, fresh);
    EXPECT_EQ(cache.IdleCount(), 1u);
}

TEST_F(DbStatementCacheTest, OnlySoManyTextsAreKept) {
    for (int i = 0; i < static_cast<int>(DbStatementCache::CAPACITY) + 10; ++i) {
        DbKipStatement s(&adapter_);
        s.SetSql(String(("SELECT name FROM BUDDY WHERE buddyNO = ? AND " + std::to_string(i) + " = " +
                         std::to_string(i)).c_str()));
        s.Bind(1);
        delete s.ExecuteSqlWithReturn();
    }
    EXPECT_EQ(DbAdapter::IdleStatements(), DbStatementCache::CAPACITY);
}

TEST_F(DbStatementCacheTest, StatementsOfOneTextOutAtOnceOrOutlivingTheirTextComeBackWhole) {
    Qel::Io::Database database;
    ASSERT_NO_FATAL_FAILURE(OpenWithRow(database, "cache"));
    const String sql("SELECT v FROM T WHERE v = ? ");
    DbStatementCache cache;
    Qel::Io::DbStatement* first = cache.Take(database, sql);
    Qel::Io::DbStatement* second = cache.Take(database, sql);
    ASSERT_TRUE(first && second && first != second);
    cache.GiveBack(sql, first);
    cache.GiveBack(sql, second);   // one of a text is kept: this one is deleted
    EXPECT_EQ(cache.IdleCount(), 1u);
    ASSERT_EQ(cache.Take(database, sql), first);
    // Every other text given back meanwhile: the one held out is dropped
    // from the cache while out, and kept again when it comes back.
    for (int i = 0; i < static_cast<int>(DbStatementCache::CAPACITY); ++i) {
        const String other(("SELECT v FROM T WHERE v = ? AND " + std::to_string(i) + " = " + std::to_string(i)).c_str());
        cache.GiveBack(other, cache.Take(database, other));
    }
    EXPECT_EQ(cache.IdleCount(), DbStatementCache::CAPACITY);
    cache.GiveBack(sql, first);
    EXPECT_EQ(cache.IdleCount(), DbStatementCache::CAPACITY);
    EXPECT_EQ(cache.Take(database, sql), first);
    cache.GiveBack(sql, first);
    cache.Clear();
    EXPECT_EQ(cache.IdleCount(), 0u);
}

}  // namespace
