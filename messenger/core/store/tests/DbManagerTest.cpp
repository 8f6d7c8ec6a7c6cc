/*
 * Opens, creates and upgrades the store's database file, and checks its generic queries and owner
 * transactions. Tests work through a DbManager or the table classes and often compare with
 * Outside, which runs SQL on the file apart from the manager and returns the printed rows.
 * Adapters share one open database, so a temporary DbAdapter can close it or end a transaction
 * that a manager began. For sudden ends, forked children leave with _exit at a chosen step and the
 * parent opens what they left behind.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "DBMgrDefine.h"
#include "DbKipStatement.h"
#include "DbTables.h"
#include "InitialApp.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "StoreTestFixture.h"
#include "StringTable.h"

using Qel::Base::String;

namespace {

class DbManagerTest : public StoreTest {};

// Gives -1 when the table cannot be read, so a missing table is not mistaken for an empty one.
int CountRows(DbManager& db, const char* table) {
    return db.ExecuteSqlCount(String("SELECT count(*) FROM ") + String(table));
}

// Writes through the table class and not the manager, so the row joins whatever transaction is
// open on the shared database and goes with its rollback.
bool InsertGroupRelation(int groupNO, int buddyNO) {
    GroupRelationBean bean;
    bean.groupNO = groupNO;
    bean.buddyNO = buddyNO;
    return DbTableGroupRelation().DBInsert(bean);
}

TEST_F(DbManagerTest, FirstStartCreatesSchemaAndBuiltInGroupsSeenFromOutside) {
    ASSERT_EQ(InitialApp::IdentifyDB(), E_SUCCESS);
    ASSERT_NE(SingleTone::GetInstance()->__pDbManager, nullptr);
    SingleTone::DestroyInstance();   // closes the file

    EXPECT_EQ(Outside("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name;"),
              "BUDDY\nBUDDY_GROUP\nBUDDY_GROUP_RELATION\nBUDDY_RELATIONSHIP\nCHAT_MESSAGE\nCHAT_SESSION\n"
              "RELATIONSHIP_HISTORY");
    // Group 1 alone has nullGroupFlag 'Y'; it is also the one GetDefaultGroupNO returns below.
    EXPECT_EQ(Outside("SELECT groupNO, name, dispOrder, count, nullGroupFlag, initGroupFlag FROM BUDDY_GROUP;"),
              "1|IDS_GROUP_NAME_NOT_ASSIGNED|1|0|Y|Y\n2|IDS_GROUP_NAME_FAMILY|2|0|N|Y\n"
              "3|IDS_GROUP_NAME_FRIENDS|3|0|N|Y\n4|IDS_GROUP_NAME_CO_WORKERS|4|0|N|Y");
    EXPECT_EQ(BuddyColumnsOutside(), "18");
    // Without the key the file is unreadable.
    EXPECT_NE(qeltest::RunShell("sqlite3 '" + DbPath() + "' 'SELECT count(*) FROM BUDDY_GROUP;' 2>&1"), "4");

    // A second start inserts nothing more.
    ASSERT_EQ(InitialApp::IdentifyDB(), E_SUCCESS);
    EXPECT_EQ(CountRows(*SingleTone::GetInstance()->__pDbManager, "BUDDY_GROUP"), 4);
    EXPECT_EQ(SingleTone::GetInstance()->__pDbManager->GetDefaultGroupNO(), 1);
}

TEST_F(DbManagerTest, OlderFileGainsTheTwoBuddyFlagColumnsAndKeepsItsRows) {
    // Makes the Home folder exist before the database is written from outside, as no manager has
    // started yet.
    WriteFile("Home/.keep", "");
    // A BUDDY table of 16 columns with one row. The start must add the two missing columns in
    // place, which gives the 18 checked below, and keep the row.
    std::string made = Outside(
        "CREATE TABLE BUDDY (buddyNO integer primary key autoincrement, buddyID VARCHAR(16), name VARCHAR(80), "
        "statusMsg VARCHAR(80), favoriteFlag CHAR(1) Not Null DEFAULT 'N', friendStatus CHAR(1) Not Null DEFAULT "
        "'F', profilePath text, birthday VARCHAR(16), email text, rank integer DEFAULT 0, updateTime DATETIME, "
        "phoneNumber VARCHAR(16), grade integer, emailAccount text, relationHideFlag CHAR(1), updateStatus CHAR(1)); "
        "INSERT INTO BUDDY (buddyID, name) VALUES ('u1', 'Ann');");
    ASSERT_EQ(made, "");
    DbManager db;
    ASSERT_EQ(db.Construct(), E_SUCCESS);
    // Ends the manager by hand and builds a new one in the same storage: db is constructed again
    // below and destroyed once more when the test ends.
    db.~DbManager();
    new (&db) DbManager();
    EXPECT_EQ(BuddyColumnsOutside(), "18");
    EXPECT_EQ(Outside("SELECT buddyID, name, favoriteFlag FROM BUDDY;"), "u1|Ann|N");
    // A start on a file that has them still succeeds.
    ASSERT_EQ(db.Construct(), E_SUCCESS);
}

// Earlier versions stored a phone-book name with an empty middle name as
// "Name " (and the room titles built from it showed the blank): the first
// start of this version trims them, once.
TEST_F(DbManagerTest, NamesOfEarlierVersionsLoseTheirTrailingBlankOnce) {
    {
        DbManager db;
        ASSERT_EQ(db.Construct(), E_SUCCESS);
    }
    // Closes the shared database, so that the next Construct opens the file anew and meets the
    // version and rows written from outside.
    DbAdapter().DBDestruct();
    // Version 0 marks the names as not yet trimmed. The rows cover one trailing blank, two, none,
    // and a leading blank, which has to stay.
    ASSERT_EQ(Outside("PRAGMA user_version = 0; INSERT INTO BUDDY (buddyID, name) VALUES ('u1', 'Bram Okafor '), "
                      "('u2', 'Chiara Velde  '), ('u3', 'Ada'), ('u4', ' Esme');"),
              "");
    {
        DbManager db;
        ASSERT_EQ(db.Construct(), E_SUCCESS);
        // The start that trims already hands out the trimmed name; no second start is needed to
        // see it.
        EXPECT_EQ(db.GetBuddyNameList(String(std::to_string(db.GetBuddyNO(String("u1"))).c_str())).ToUtf8(),
                  "Bram Okafor");
    }
    DbAdapter().DBDestruct();
    EXPECT_EQ(Outside("SELECT buddyID || '[' || name || ']' FROM BUDDY ORDER BY buddyID; PRAGMA user_version;"),
              "u1[Bram Okafor]\nu2[Chiara Velde]\nu3[Ada]\nu4[ Esme]\n1");
    // Done once: a later start leaves the names as they are.
    ASSERT_EQ(Outside("UPDATE BUDDY SET name = 'Ada ' WHERE buddyID = 'u3';"), "");
    {
        DbManager db;
        // The file now has version 1, so the trimming is skipped and the blank just added stays.
        // This tells a step done once from one repeated at every start.
        ASSERT_EQ(db.Construct(), E_SUCCESS);
    }
    DbAdapter().DBDestruct();
    EXPECT_EQ(Outside("SELECT name FROM BUDDY WHERE buddyID = 'u3';"), "Ada ");
}

TEST_F(DbManagerTest, MessagesAreIndexedByChatAndUnfinishedOnesOfOneChatFail) {
    // A file from before the index, with statuses 0-5 in chat 1 and a
    // sending message in chat 2.
    WriteFile("Home/.keep", "");
    // Takes just the statement for the table, so the file has no indexes until Construct adds
    // them.
    std::string rows = DbTableChatMessage::TABLE_CREATE_CHAT_MESSAGE.ToUtf8();
    // Rows 0 to 5 go to chat 1 with their own number as status; row 6 goes to chat 2 with status
    // 1.
    for (int i = 0; i < 7; ++i)
        rows += " INSERT INTO CHAT_MESSAGE (chatNO, msgType, regDate, status) VALUES (" + std::to_string(i < 6 ? 1 : 2) +
                ", 'T', '2026-03-01 09:00:00', '" + std::to_string(i < 6 ? i : 1) + "');";
    ASSERT_EQ(Outside(rows), "");
    DbManager db;
    ASSERT_EQ(db.Construct(), E_SUCCESS);
    // SQLite stores no SQL text for the indexes it makes by itself, so this condition leaves those
    // out of the list.
    EXPECT_EQ(Outside("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='CHAT_MESSAGE' AND sql IS NOT NULL;"),
              "CHAT_MESSAGE_BY_CHAT\nCHAT_MESSAGE_UNREAD\nCHAT_MESSAGE_UNFINISHED\nCHAT_MESSAGE_BY_MSG_ID\n"
              "CHAT_MESSAGE_DAYS");
    // What opening and leaving a room asks reads by an index, not the
    // messages of every room or the room's whole history.
    const struct {
        // A statement and the index whose name must appear in its query plan.
        const char* query;
        const char* index;
    } plans[] = {
        {"SELECT count(*) FROM CHAT_MESSAGE WHERE chatNO = 1", "CHAT_MESSAGE_BY_CHAT"},
        {"SELECT * FROM CHAT_MESSAGE WHERE chatNO = 1 AND chatMsgNO < 9 ORDER BY chatMsgNO DESC LIMIT 51",
         "CHAT_MESSAGE_BY_CHAT"},
        {"UPDATE CHAT_MESSAGE SET readFlag = 'Y' WHERE chatNO = 1 AND readFlag = 'N'", "CHAT_MESSAGE_UNREAD"},
        {"UPDATE CHAT_MESSAGE SET status = '4' WHERE chatNO = 1 AND status IN ('1', '5')", "CHAT_MESSAGE_UNFINISHED"},
        {"UPDATE CHAT_MESSAGE SET readFlag = 'Y' WHERE chatMsgNO IN (SELECT chatMsgNO FROM CHAT_MESSAGE WHERE chatNO = 1 "
         "AND readFlag = 'N' AND chatMsgNO <= 9 ORDER BY chatMsgNO DESC LIMIT 250)",
         "CHAT_MESSAGE_UNREAD"},
        {"UPDATE CHAT_MESSAGE SET status = '4' WHERE chatMsgNO IN (SELECT chatMsgNO FROM CHAT_MESSAGE WHERE chatNO = 1 "
         "AND status IN ('1', '5') AND chatMsgNO <= 9 ORDER BY chatMsgNO DESC LIMIT 250)",
         "CHAT_MESSAGE_UNFINISHED"},
        // A reply, a receipt or a delivery finds its message by id, and a
        // delivered message its day's separator.
        {"SELECT chatMsgNO FROM CHAT_MESSAGE WHERE msgID = 5 AND receivedFlag = 'N'", "CHAT_MESSAGE_BY_MSG_ID"},
        {"SELECT chatMsgNO FROM CHAT_MESSAGE WHERE chatNO = 1 AND msgType = 'D' AND message >= '20260301'",
         "CHAT_MESSAGE_DAYS"},
    };
    // EXPLAIN QUERY PLAN describes a statement without running it, so the UPDATEs in the list
    // leave the statuses as they are for the check below.
    for (const auto& plan : plans)
        EXPECT_NE(Outside(std::string("EXPLAIN QUERY PLAN ") + plan.query + ";").find(plan.index), std::string::npos)
            << plan.query;
    EXPECT_NE(Outside("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='BUDDY';").find("BUDDY_BY_ID"),
              std::string::npos);
    // Turns 1 and 5 into 4 for the given chat: 0,1,2,3,4,5 becomes 0,4,2,3,4,4, and the 1 of chat
    // 2 stays, which reads 0423441.
    EXPECT_TRUE(db.FailUnfinishedMessages(1));
    // The inner SELECT puts the rows in message order before they are joined into one text.
    EXPECT_EQ(Outside("SELECT group_concat(status, '') FROM (SELECT status FROM CHAT_MESSAGE ORDER BY chatMsgNO);"),
              "0423441");
}

TEST_F(DbManagerTest, FileOfAnotherKeyIsRefusedAndKept) {
    WriteFile("Home/.keep", "");
    ASSERT_EQ(Outside("CREATE TABLE BUDDY (buddyNO integer); INSERT INTO BUDDY VALUES (7);", "SomeOtherKey0002"), "");
    DbManager db;
    EXPECT_EQ(db.Construct(), E_ILLEGAL_ACCESS);
    // A refused file must not stay open: the query that follows then gives -1 instead of working
    // on a database that was not accepted.
    EXPECT_FALSE(DbAdapter::IsOpen());
    EXPECT_EQ(db.ExecuteSqlCount(String("SELECT count(*) FROM BUDDY")), -1);
    // The row is still readable with its own key, so the refusal neither emptied nor replaced the
    // file.
    EXPECT_EQ(Outside("SELECT buddyNO FROM BUDDY;", "SomeOtherKey0002"), "7");
}

TEST_F(DbManagerTest, CodesOfEveryCategoryBothWays) {
    // A code of 0 means that the value has no character in that category. The values need not be
    // contiguous: in category 400, 6 and 9 have one, 7 and 8 do not.
    struct Case {
        int category, value;
        char code;
    };
    const Case cases[] = {
        {100, 0, '0'}, {100, 1, '1'}, {100, 2, '2'}, {100, 3, 0},  {200, 0, 'T'}, {200, 1, 'M'}, {200, 12, 'B'},
        {200, 13, 'D'}, {200, 5, 0},  {200, 2, 0},   {300, 0, '0'}, {300, 6, '6'}, {300, 7, 0},   {400, 0, '0'},
        {400, 6, '6'}, {400, 9, '9'}, {400, 7, 0},   {400, 8, 0},   {500, 1, 0},   {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DBMgrDefine::ToChar(c.value, c.category), c.code) << c.category << "/" << c.value;
        // The way back is checked just for values that have a character; character 0 itself
        // belongs to no value and gives -1 below.
        if (c.code) EXPECT_EQ(DBMgrDefine::ToInt(c.code, c.category), c.value) << c.category << "/" << c.code;
    }
    const std::pair<char, int> unknown[] = {{'X', 200}, {'8', 400}, {'7', 300}, {'3', 100}, {'T', 500}, {0, 400}};
    for (auto [code, category] : unknown) EXPECT_EQ(DBMgrDefine::ToInt(code, category), -1) << code << category;
}

TEST_F(DbManagerTest, DataSetSqlWithKeysConditionBothAndNeither) {
    DbManager db;
    ASSERT_EQ(db.Construct(), E_SUCCESS);
    // The quote in the id would end an SQL text early if it were pasted in. As a key it is bound
    // to the "?" and needs no escaping.
    BuddyBean ann(0, "u'1", "Ann", "hi", 'Y', 'F', "", "", "", 0, DateTime(), "", 0, "", 'N', 'N', 'Y', 'N');
    BuddyBean bob(0, "u2", "Bob", "", 'N', 'B', "", "", "", 0, DateTime(), "", 0, "", 'N', 'N', 'Y', 'N');
    ASSERT_TRUE(DbTableBuddy().DBInsert(ann));
    ASSERT_TRUE(DbTableBuddy().DBInsert(bob));

    struct Case {
        // key tells whether ann's id is added as a key, condition is the extra SQL, where is the
        // key part expected from the set, and name is what the read should leave in the variable.
        bool key;
        const char* condition;
        const char* where;
        const char* name;
    };
    // Key and condition must both hold. In the last case ann's id meets the status of bob, no row
    // fits, and the read still succeeds but leaves the variables as they were.
    const Case cases[] = {
        {true, "friendStatus = 'F'", "buddyID = ? ", "Ann"},
        {true, "", "buddyID = ? ", "Ann"},
        {false, "friendStatus = 'B'", "", "Bob"},
        {false, "", "", "Ann"},   // the first row in the engine's order
        {true, "friendStatus = 'B'", "buddyID = ? ", "(unchanged)"},
    };
    for (const Case& c : cases) {
        DbDataSet set;
        String name("(unchanged)");
        char favorite = '?';
        // The set keeps hold of the variable and the read writes the column into it, so the
        // variable has to live until the read is done. Columns are selected in the order they were
        // added.
        set.Add(name, DbTableBuddy::KEY_NAME);
        set.Add(favorite, DbTableBuddy::KEY_FAVORITE_FLAG);
        if (c.key) set.AddKey(String("u'1"), DbTableBuddy::KEY_BUDDY_ID);
        EXPECT_EQ(set.GetSelectFields(), String("name,favoriteFlag"));
        EXPECT_EQ(set.GetWhereKeys(), String(c.where));
        EXPECT_TRUE(DbTableBuddy().GetSingleDataSet(set, String(c.condition))) << c.condition;
        EXPECT_EQ(name, String(c.name)) << c.condition;
    }
    // Two keys are joined with AND in the order of AddKey, which is also the order in which their
    // values must be bound.
    DbDataSet two;
    two.AddKey(1, String("buddyNO"));
    two.AddKey(String("x"), String("name"));
    EXPECT_EQ(two.GetWhereKeys(), String("buddyNO = ?  AND name = ? "));

    // A column that cannot be read fails the whole read.
    DbDataSet wide;
    // The field text goes into the SELECT as it stands, so a plain number works as a column.
    // 9999999999 is above 2147483647, the largest value of a 32-bit int.
    int narrow = 0;
    wide.Add(narrow, String("9999999999"));
    EXPECT_FALSE(DbTableBuddy().GetSingleDataSet(wide, String("")));
    // A malformed condition: -1 for Count, false for Exist, 0 for no row.
    EXPECT_EQ(DbTableBuddy().Count(String("friendStatus = 'Z'")), 0);
    EXPECT_EQ(DbTableBuddy().Count(String("((")), -1);
    EXPECT_FALSE(DbTableBuddy().Exist(String("((")));
    EXPECT_EQ(DbTableBuddy().GetKey(String("friendStatus = 'Z'")), 0);
    // A NULL flag (never set) leaves the reader's character unchanged.
    BuddyBean empty;
    empty.buddyID = "u3";
    ASSERT_TRUE(DbTableBuddy().DBInsert(empty));
    DbDataSet flags;
    char hide = 'q';
    flags.Add(hide, DbTableBuddy::KEY_RELATION_HIDE_FLAG);
    flags.AddKey(String("u3"), DbTableBuddy::KEY_BUDDY_ID);
    EXPECT_TRUE(DbTableBuddy().GetSingleDataSet(flags, String("")));
    EXPECT_EQ(hide, 'q');
}

TEST_F(DbManagerTest, TableReadsAndGenericQueries) {
    DbManager db;
    ASSERT_EQ(db.Construct(), E_SUCCESS);
    // A group without members gives a null pointer and not an empty list, so callers must test for
    // it.
    EXPECT_EQ(DbTableGroupRelation().GetBuddyList(2), nullptr);
    ASSERT_TRUE(InsertGroupRelation(2, 5));
    ASSERT_TRUE(InsertGroupRelation(2, 6));
    // The caller owns the list. The unique_ptr frees the list itself, while RemoveAll(true) below
    // also deletes the elements in it.
    std::unique_ptr<Qel::Base::Collection::ArrayList> members(DbTableGroupRelation().GetBuddyList(2));
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->GetCount(), 2);
    members->RemoveAll(true);
    // The last number handed out in the table, 2 after the two inserts above.
    EXPECT_EQ(db.GetLastSequence(String("BUDDY_GROUP_RELATION")), 2);
    EXPECT_EQ(DbTableRelationDay().GetRankAndCount(2), nullptr);

    EXPECT_EQ(db.ExecuteSqlCount(String("SELECT count(*) FROM CHAT_MESSAGE")), 0);
    EXPECT_EQ(db.ExecuteSqlCount(String("SELECT count(*) FROM NO_TABLE")), -1);
    // The second argument is bound to the "?": of the groups 1 to 4, two are above 2.
    EXPECT_EQ(db.ExecuteSqlCount(String("SELECT count(*) FROM BUDDY_GROUP WHERE groupNO > ?"), 2), 2);
    // No rows also gives null. What tells it from a failure is the last result, which must be read
    // before another call replaces it.
    EXPECT_EQ(db.ExecuteSqlWithQuery(String("SELECT * FROM CHAT_MESSAGE")), nullptr);
    EXPECT_EQ(GetLastResult(), E_SUCCESS);
    EXPECT_TRUE(db.ExecuteSqlExist(String("SELECT * FROM BUDDY_GROUP")));
    EXPECT_FALSE(db.ExecuteSqlExist(String("SELECT * FROM CHAT_MESSAGE")));

    ArrayListBean list;
    // An unmarked list takes the first type asked for. It then refuses 9 and still accepts 1, so a
    // refusal does not change the mark.
    EXPECT_TRUE(db.CheckArrayType(&list, 1));
    EXPECT_FALSE(db.CheckArrayType(&list, 9));
    EXPECT_TRUE(db.CheckArrayType(&list, 1));

    // This clears more than messages: the built-in groups and the group members go too, so the
    // count is 0 and not 4.
    EXPECT_EQ(db.ClearAllChatHistory(), E_SUCCESS);
    EXPECT_EQ(CountRows(db, "BUDDY_GROUP"), 0);
    EXPECT_EQ(CountRows(db, "BUDDY_GROUP_RELATION"), 0);
}

TEST_F(DbManagerTest, OwnerTransactionsNestAndOnlyTheOwnerEndsThem) {
    DbManager db;
    ASSERT_EQ(db.Construct(), E_SUCCESS);
    db.BeginTransaction(1030);
    // The second begin joins the open transaction without taking it over; 1030 stays the owner.
    db.BeginTransaction(1020);
    ASSERT_TRUE(InsertGroupRelation(1, 1));
    // Ending it as someone other than the owner reports success and does nothing, for a commit as
    // for the rollback by 1010 below. That lets nested code use its own begin and commit
    // unchanged.
    EXPECT_EQ(db.CommitTransaction(1020), E_SUCCESS);
    EXPECT_EQ(db.GetTransactionOwner(), 1030);
    EXPECT_EQ(db.RollbackTransaction(1010), E_SUCCESS);
    EXPECT_EQ(db.GetTransactionOwner(), 1030);
    ASSERT_TRUE(InsertGroupRelation(1, 2));
    // Takes both rows away, also the one whose inner commit had reported success.
    EXPECT_EQ(db.RollbackTransaction(1030), E_SUCCESS);
    EXPECT_EQ(db.GetTransactionOwner(), 0);
    EXPECT_EQ(CountRows(db, "BUDDY_GROUP_RELATION"), 0);

    db.BeginTransaction(1000);
    ASSERT_TRUE(InsertGroupRelation(1, 3));
    // The same steps by the owner itself do store the row, which shows that the zero above came
    // from the rollback.
    EXPECT_EQ(db.CommitTransaction(1000), E_SUCCESS);
    EXPECT_EQ(CountRows(db, "BUDDY_GROUP_RELATION"), 1);
}

TEST_F(DbManagerTest, FailedCommitIsRolledBackAndReported) {
    DbManager db;
    ASSERT_EQ(db.Construct(), E_SUCCESS);
    // A deferred foreign-key-free way to make COMMIT fail: a pending
    // statement is not possible here, so close the transaction under it.
    db.BeginTransaction(1020);
    ASSERT_TRUE(InsertGroupRelation(1, 1));
    DbAdapter().DBCommitTransaction();   // someone ended it behind the owner's back
    // With the transaction already ended this insert is stored by itself, and the commit that
    // follows finds nothing to commit and fails.
    ASSERT_TRUE(InsertGroupRelation(1, 2));
    EXPECT_NE(db.CommitTransaction(1020), E_SUCCESS);
    // The owner is cleared although the commit failed. If it stayed, every later begin would count
    // as nested and nothing would be committed any more.
    EXPECT_EQ(db.GetTransactionOwner(), 0);
    // The façade is usable again at once.
    db.BeginTransaction(1000);
    EXPECT_EQ(db.GetTransactionOwner(), 1000);
    EXPECT_EQ(db.CommitTransaction(1000), E_SUCCESS);
}

TEST_F(DbManagerTest, WorkerOwnerTransactionAndMainThreadNeverInterleave) {
    DbManager db;
    ASSERT_EQ(db.Construct(), E_SUCCESS);
    // seenByMain starts at -1, a value that no count of stored rows can have.
    std::atomic<bool> begun{false}, mainDone{false};
    std::atomic<int> seenByMain{-1};
    std::thread worker([&] {
        // begun is set after BeginTransaction has returned, so the main thread cannot get its
        // query in before the worker owns the transaction.
        db.BeginTransaction(1030);
        begun = true;
        for (int i = 0; i < 200; ++i) InsertGroupRelation(7, i);
        // Checked before the commit: the main thread sets mainDone after its own query and insert,
        // and both have to wait for this transaction to end.
        EXPECT_FALSE(mainDone.load());   // the main thread waited for the whole pass
        db.CommitTransaction(1030);
    });
    while (!begun) std::this_thread::yield();
    // Blocks until the worker's pass is committed, then sees all of it.
    seenByMain = db.ExecuteSqlCount(String("SELECT count(*) FROM BUDDY_GROUP_RELATION WHERE groupNO = 7"));
    ASSERT_TRUE(InsertGroupRelation(8, 1));
    mainDone = true;
    // The worker uses db and the flags by reference, so it must have ended before the last count
    // and before they go out of scope.
    worker.join();
    EXPECT_EQ(seenByMain.load(), 200);
    // 200 rows of the worker and one of the main thread.
    EXPECT_EQ(CountRows(db, "BUDDY_GROUP_RELATION"), 201);
}

// Runs body in a child that is killed (exit without cleanup) at step `stop`.
void RunChildKilledAt(const std::function<void(int)>& body, int stop) {
    // The child is a copy of the whole test process. It has to leave by _exit in every case, or it
    // would return from here and run the remaining tests a second time.
    pid_t pid = fork();
    if (pid == 0) {
        body(stop);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

TEST_F(DbManagerTest, OwnerTransactionKilledAtEachStepIsAllOrNothing) {
    {
        // Creates the file with its tables and groups beforehand, so that the kills below hit the
        // transaction and not the first creation.
        DbManager db;
        ASSERT_EQ(db.Construct(), E_SUCCESS);
    }
    // Stops 0 to 2 end the child before the insert of that number, 3 after all three inserts but
    // before the commit, and 4 right after the commit.
    for (int stop = 0; stop <= 4; ++stop) {
        RunChildKilledAt(
            [](int at) {
                DbManager db;
                if (db.Construct() != E_SUCCESS) _exit(3);
                db.BeginTransaction(1020);
                for (int i = 0; i < 3; ++i) {
                    if (i == at) _exit(9);   // killed in the middle
                    InsertGroupRelation(100, i);
                }
                if (at == 3) _exit(9);
                db.CommitTransaction(1020);
                if (at == 4) _exit(9);
            },
            stop);
        DbManager db;
        ASSERT_EQ(db.Construct(), E_SUCCESS) << stop;
        int rows = db.ExecuteSqlCount(String("SELECT count(*) FROM BUDDY_GROUP_RELATION WHERE groupNO = 100"));
        // Just stop 4 got past the commit, so it alone leaves 3 rows; a partial count of 1 or 2
        // would mean that a transaction was half kept.
        EXPECT_EQ(rows, stop == 4 ? 3 : 0) << stop;
        db.ExecuteSqlCount(String("SELECT count(*) FROM BUDDY_GROUP"));
        EXPECT_EQ(CountRows(db, "BUDDY_GROUP"), 4) << stop;
        // Empties the table, so that the next round counts its own rows and not those of an
        // earlier one.
        db.DeleteAllData(String("BUDDY_GROUP_RELATION"));
    }
}

TEST_F(DbManagerTest, FirstCreationKilledAtEachStepLeavesAFileTheNextStartCompletes) {
    // Stop 0 ends before the file is opened, 1 after opening but before any table, and 2 after the
    // tables but before the built-in groups.
    for (int stop = 0; stop <= 2; ++stop) {
        RunChildKilledAt(
            [](int at) {
                DbAdapter adapter;
                if (at == 0) _exit(9);
                if (adapter.DBConstruct() != E_SUCCESS) _exit(3);
                if (at == 1) _exit(9);
                adapter.DBCreate();
                _exit(9);   // before the built-in groups
            },
            stop);
        DbManager db;
        ASSERT_EQ(db.Construct(), E_SUCCESS) << stop;
        // Exactly 4 in each round: the start adds the groups that are missing, whether or not the
        // tables were there already.
        EXPECT_EQ(CountRows(db, "BUDDY_GROUP"), 4) << stop;
        // The manager is ended before its file is deleted, and a new one is put in its place
        // because db is destroyed again at the end of the round. Without the delete, the next
        // round would not be a first creation.
        db.~DbManager();
        new (&db) DbManager();
        Qel::Io::Database::Delete(DbBaseCreator::DATABASE_NAME);
    }
}

TEST_F(DbManagerTest, FailedCreationRemovesOnlyAFileThisStartCreated) {
    // An existing database whose tables cannot be made: closed, never deleted.
    WriteFile("Home/.keep", "");
    // Tables and indexes share one set of names in SQLite, so an index called CHAT_SESSION makes
    // creating the table of that name fail.
    ASSERT_EQ(Outside("CREATE TABLE KEEP (x); CREATE INDEX CHAT_SESSION ON KEEP (x); INSERT INTO KEEP VALUES (1);"),
              "");
    {
        DbManager db;
        EXPECT_NE(db.Construct(), E_SUCCESS);
        // The failed start closes the database again, so the file can be read from outside below.
        EXPECT_FALSE(DbAdapter::IsOpen());
    }
    EXPECT_EQ(Outside("SELECT x FROM KEEP;"), "1");
}

// A write that fails with almost no room left is the caller's to tell, in
// its own words: the store shows nothing itself (it said the application
// would close, and closed it on OK, losing what the user had typed).
TEST_F(DbManagerTest, AFailedWriteOnAFullDiskShowsNothingAndClosesNothing) {
    DbManager db;
    ASSERT_EQ(db.Construct(), E_SUCCESS);
    // Changes the reported free space and nothing else; the disk has room, so the failure itself
    // has to come from the statement below.
    ASSERT_EQ(Qel::Host::DeviceProfile::Set("storage.internal_free", "102399"), E_SUCCESS);
    // Starts as true, so that false can come from the statement alone and not from code that did
    // not run.
    bool inserted = true;
    int boxes = 0;
    // Counts any message box and answers it at once, so that an unexpected one fails the check
    // below instead of waiting for a user. The hook returned here is the one to put back
    // afterwards.
    auto before = Qel::Ui::Controls::MessageBox::SetOpenHook([&](Qel::Ui::Controls::MessageBox& box) {
        ++boxes;
        box.Close(Qel::Ui::Controls::MSGBOX_RESULT_OK);
    });
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  StringTable::ms_this.SetString("IDS_APP_TERMINATE_BECAUSE_LOW_MEMORY", "Storage is full");
                  // A new adapter works on the database that db has opened, so no Construct is
                  // needed here.
                  DbAdapter adapter;
                  DbKipStatement s(&adapter);
                  // NULL where the column forbids it: the write fails.
                  s.SetSql(String("INSERT INTO BUDDY_GROUP (name) VALUES (NULL)"));
                  inserted = s.ExecuteSqlNoReturn();
              }),
              E_SUCCESS);
    // The hook holds references to locals of this test and must not outlive it. The free space and
    // the string table below are shared as well, and are reset for the tests that follow.
    Qel::Ui::Controls::MessageBox::SetOpenHook(before);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(boxes, 0);
    Qel::Host::DeviceProfile::Set("storage.internal_free", "");
    StringTable::ms_this.Clear();
    // The manager still answers after the failed write, and the four built-in groups are
    // unchanged.
    EXPECT_EQ(CountRows(db, "BUDDY_GROUP"), 4);
}

}  // namespace
