/*
 * Turns exchanged messages into relation points, ranks and grades, and ages those counts when a
 * new day starts. The tests make friends, count messages for them, build the ranking and read it
 * back as lists or with SQL. The day of the last ranking sits in the static
 * InitConst::LAST_GENERATE_RANK_DATE, so the fixture resets it around every test, and one test
 * sets it by hand to fake a gap of days.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "BuddyServerInfoBean.h"
#include "DbTables.h"
#include "InitConst.h"
#include "StoreTestFixture.h"

using Qel::Base::String;

namespace {

DateTime Day(int y, int m, int d, int h = 12) {
    DateTime t;
    t.SetValue(y, m, d, h, 0, 0);
    return t;
}

class RankingTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        clock_.SetZone("UTC");
        clock_.SetWallTime(Day(2012, 3, 15));
        // The static outlives a test, so a day left by an earlier one would make this start look
        // like a later start instead of the first.
        InitConst::LAST_GENERATE_RANK_DATE = InitConst::NOTFOUND;
        ASSERT_EQ(db_.Construct(), E_SUCCESS);
    }
    void TearDown() override {
        InitConst::LAST_GENERATE_RANK_DATE = InitConst::NOTFOUND;
        db_.~DbManager();
        new (&db_) DbManager();
        StoreTest::TearDown();
    }
    // Inserts a buddy with the id as its name and returns its number. The hide flag is then
    // written directly as 'N', which lets the buddy take part in the ranking; a test can set it to
    // 'Y' afterwards.
    int Friend(const std::string& id) {
        BuddyServerInfoBean p;
        p.SetBuddyID(id.c_str());
        p.SetName(id.c_str());
        db_.InsertBuddyInfo(&p);
        int no = db_.GetBuddyNO(id.c_str());
        db_.ExecuteSqlCount(String("SELECT count(*) FROM BUDDY"));
        DbAdapter().ExecuteSql(String("UPDATE BUDDY SET relationHideFlag = 'N' WHERE buddyNO = ") +
                                   String(std::to_string(no).c_str()),
                               true);
        return no;
    }
    int Int(const std::string& sql) { return db_.ExecuteSqlCount(String(sql.c_str())); }
    qeltest::ManualClock clock_;
    DbManager db_;
};

TEST_F(RankingTest, GradesForSeveralFriendCounts) {
    // l4, l3 and l2 are the last ranks that still get grade 4, 3 and 2 among n friends. Equal
    // neighbours mean that a grade is not given: for n = 10, ranks 1 to 5 get 5, rank 6 gets 4,
    // nobody gets 3, ranks 7 and 8 get 2, and 9 and 10 get 1.
    struct Case {
        int n, l4, l3, l2;
    };
    const Case cases[] = {{5, 5, 5, 5},    {10, 6, 6, 8},    {15, 6, 7, 11},   {20, 7, 8, 14},
                          {25, 7, 9, 17},  {30, 8, 10, 20},  {50, 10, 14, 32}, {100, 15, 24, 62}};
    for (const Case& c : cases) {
        for (int r = 1; r <= c.n; ++r) {
            // The limits are tested from the best grade down, so the first five ranks have grade 5
            // for every n, and with five friends nobody gets less.
            int expected = r <= 5 ? 5 : r <= c.l4 ? 4 : r <= c.l3 ? 3 : r <= c.l2 ? 2 : 1;
            EXPECT_EQ(DbManager::GradeOf(r, c.n), expected) << c.n << "/" << r;
        }
    }
}

TEST_F(RankingTest, CountingRankingAndTheDayStartAfterAGap) {
    EXPECT_EQ(db_.ProcessDayStart(), E_SUCCESS);   // first start: only the day is stored
    EXPECT_EQ(InitConst::LAST_GENERATE_RANK_DATE, String("20120315"));
    int ann = Friend("ann"), bob = Friend("bob"), cid = Friend("cid"), hid = Friend("hid");
    DbAdapter().ExecuteSql(String("UPDATE BUDDY SET relationHideFlag = 'Y' WHERE buddyID = 'hid'"), true);
    int room = db_.StartChat(ann);
    ASSERT_TRUE(db_.CountUpRelation(room, 0, false));   // sent in a one-to-one chat: counts for ann
    ASSERT_TRUE(db_.CountUpRelation(room, ann, true));
    ASSERT_TRUE(db_.CountUpRelation(0, bob, true));
    ASSERT_TRUE(db_.CountUpRelation(0, bob, true));
    ASSERT_TRUE(db_.CountUpRelation(0, cid, true));
    ASSERT_TRUE(db_.CountUpRelation(0, hid, true));
    // Packs three counts into one number: 2 points, 1 sent and 1 received give 200 + 10 + 1.
    EXPECT_EQ(Int("SELECT relationPoint * 100 + countSent * 10 + countReceived FROM RELATIONSHIP_HISTORY WHERE "
                  "buddyNO = " + std::to_string(ann)),
              211);

    db_.GenerateRankSevenDays();
    ArrayListBean top;
    ASSERT_EQ(db_.GetRelationRank(&top), E_SUCCESS);
    ASSERT_EQ(top.GetCount(), 3);   // the hidden buddy takes no part
    // ann and bob both have 2 points; bob received more.
    EXPECT_EQ(static_cast<RelationRankInfoBean*>(top.GetAt(0))->buddyNO, bob);
    EXPECT_EQ(static_cast<RelationRankInfoBean*>(top.GetAt(1))->buddyNO, ann);

    // Same day again: nothing changes.
    EXPECT_EQ(db_.ProcessDayStart(), E_SUCCESS);
    // The hidden buddy has a row of today as well: its messages are counted, it is just left out
    // of the ranking.
    EXPECT_EQ(Int("SELECT count(*) FROM RELATIONSHIP_HISTORY WHERE todayFlag = 'Y'"), 4);

    // Three days later: aged by 3, none of today, ranking rebuilt with lastRank.
    DbAdapter().ExecuteSql(String("INSERT INTO RELATIONSHIP_HISTORY VALUES (") + String(std::to_string(cid).c_str()) +
                               String(", '2012-03-06 00:00:00.000', 0, 5, 5, 9, 'N')"),
                           true);
    // From 15 to 18 March is 3 days. The rows of today go from 0 to 3, while the row of 6 March
    // goes from 9 to 12, passes the limit of 10 and is pruned.
    clock_.Advance(std::chrono::hours(72));
    EXPECT_EQ(db_.ProcessDayStart(), E_SUCCESS);
    EXPECT_EQ(InitConst::LAST_GENERATE_RANK_DATE, String("20120318"));
    EXPECT_EQ(Int("SELECT count(*) FROM RELATIONSHIP_HISTORY WHERE todayFlag = 'Y'"), 0);
    EXPECT_EQ(Int("SELECT min(daysAgo) FROM RELATIONSHIP_HISTORY"), 3);
    EXPECT_EQ(Int("SELECT count(*) FROM RELATIONSHIP_HISTORY WHERE daysAgo > 10"), 0);
    ArrayListBean all;
    ASSERT_EQ(db_.LoadRelationship(&all, 0), E_SUCCESS);
    ASSERT_EQ(all.GetCount(), 3);
    auto* first = static_cast<RelationshipInfoBean*>(all.GetAt(0));
    EXPECT_EQ(first->buddyNO, bob);
    // The rank bob held in the ranking before this one, which has to be read before the table is
    // rebuilt.
    EXPECT_EQ(first->lastRank, 1);
    EXPECT_EQ(first->grade, 5);
    ArrayListBean wrong;
    // The list is already marked with another element type, so the read is refused rather than
    // mixing two kinds of beans.
    wrong.arrayType = 1;
    EXPECT_EQ(db_.GetRelationRank(&wrong), DB_GENERIC_FAILURE);
}

TEST_F(RankingTest, DayStartKilledOrFailedIsAllOrNothing) {
    int ann = Friend("ann");
    ASSERT_TRUE(db_.CountUpRelation(0, ann, true));
    // This row is 8 days old. Ageing it by 5 gives 13, beyond the limit of 10, so the pruning has
    // a row to delete and the trigger below can fire.
    DbAdapter().ExecuteSql(String("INSERT INTO RELATIONSHIP_HISTORY VALUES (") + String(std::to_string(ann).c_str()) +
                               String(", '2012-03-07 00:00:00.000', 0, 1, 1, 8, 'N')"),
                           true);
    InitConst::LAST_GENERATE_RANK_DATE = "20120310";
    db_.GenerateRankSevenDays();
    // Set once more, so that the gap up to 15 March is 5 days whatever building the ranking did to
    // the stored day.
    InitConst::LAST_GENERATE_RANK_DATE = "20120310";
    pid_t pid = fork();
    if (pid == 0) {
        DbManager child;
        child.Construct();
        child.BeginTransaction(1000);
        DbAdapter().ExecuteSql(String("UPDATE RELATIONSHIP_HISTORY SET daysAgo = daysAgo + 5 , todayFlag = 'N' "), true);
        _exit(9);   // killed between the ageing and the pruning
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Youngest age times 100 plus oldest: 0 and 8 give 8. Had the ageing stayed, 5 and 13 would
    // give 513.
    EXPECT_EQ(Int("SELECT min(daysAgo) * 100 + max(daysAgo) FROM RELATIONSHIP_HISTORY"), 8);

    // A failing pruning rolls the ageing back and keeps the ranking day.
    DbAdapter().ExecuteSql(String("CREATE TRIGGER no_prune BEFORE DELETE ON RELATIONSHIP_HISTORY BEGIN SELECT "
                                  "RAISE(ABORT, 'refused'); END"),
                           true);
    EXPECT_NE(db_.ProcessDayStart(), E_SUCCESS);
    EXPECT_EQ(Int("SELECT min(daysAgo) * 100 + max(daysAgo) FROM RELATIONSHIP_HISTORY"), 8);
    // Keeping the old day matters as much as the rollback: the next start still sees the gap and
    // does the ageing then.
    EXPECT_EQ(InitConst::LAST_GENERATE_RANK_DATE, String("20120310"));
    EXPECT_EQ(db_.GetTransactionOwner(), 0);
    // The ranking built before the failure is still there, with its one row for ann.
    EXPECT_EQ(Int("SELECT count(*) FROM BUDDY_RELATIONSHIP"), 1);
}

}  // namespace
