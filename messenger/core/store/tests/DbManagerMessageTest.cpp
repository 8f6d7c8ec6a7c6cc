/*
 * Saves chat messages through a DbManager whose clock stands at noon on 15 March 2012 UTC, and
 * reads the results back with plain SQL. The tests build a room first, save or receive messages in
 * it, then compare the message rows with the room's summary and, for received ones, the relation
 * counts. A row, its message id and the summary belong together, so the last test breaks that
 * sequence with a refusing trigger and with child processes that exit inside an open transaction.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "DbTables.h"
#include "QMRSystemUtil.h"
#include "StoreTestFixture.h"

using Qel::Base::String;

namespace {

DateTime At(int y, int m, int d, int h = 0) {
    DateTime t;
    t.SetValue(y, m, d, h, 0, 0);
    return t;
}

class MessageTest : public StoreTest {
protected:
    // The clock is set before Construct, so that any time the manager reads while opening is
    // already the fixed one.
    void SetUp() override {
        StoreTest::SetUp();
        clock_.SetZone("UTC");
        clock_.SetWallTime(At(2012, 3, 15, 12));
        ASSERT_EQ(db_.Construct(), E_SUCCESS);
    }
    void TearDown() override {
        // db_ is a member and will be destroyed again with the fixture, so after the explicit
        // destructor call a fresh manager must be built in its place. This comes before the base
        // TearDown, so that the used manager is gone by then.
        db_.~DbManager();
        new (&db_) DbManager();
        StoreTest::TearDown();
    }
    // Gives the first column of the first row. A null enumerator or a failed move leaves the value
    // empty, so an empty answer can also mean that there was no row.
    String Text(const std::string& sql) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db_.ExecuteSqlWithQuery(String(sql.c_str())));
        String value;
        if (rows && rows->MoveNext() == E_SUCCESS) rows->GetStringAt(0, value);
        return value;
    }
    // A statement that fails gives -1, so an error cannot pass for an expected count of 0.
    int Int(const std::string& sql) { return db_.ExecuteSqlCount(String(sql.c_str())); }
    qeltest::ManualClock clock_;
    DbManager db_;
};

// 15414 days of 86400 seconds plus 43200 for noon make 1331812800 seconds, here in milliseconds.
// It is the same moment as the fixture's clock.
constexpr long long kMarch15 = 1331812800000LL;   // 2012-03-15 12:00:00 UTC

TEST_F(MessageTest, SentBarAndDateRowsAndTheRoomSummary) {
    int room = db_.StartGroupChat("1,2,3");
    int sent = db_.SaveChatMessage(room, "  hi  ", "");
    ASSERT_GT(sent, 0);
    // Four columns in one text: status 1, three members who have not answered, not received, type
    // T.
    EXPECT_EQ(Text("SELECT status || unansweredCount || receivedFlag || msgType FROM CHAT_MESSAGE WHERE chatMsgNO = " +
                   std::to_string(sent)),
              String("13NT"));
    // The summary holds the trimmed text, although the message was passed with blanks around it.
    EXPECT_EQ(Text("SELECT lastMessage FROM CHAT_SESSION"), String("hi"));
    int media = db_.SaveMediaMessage(room, 0, "/x/a.bin");
    ASSERT_GT(media, sent);
    EXPECT_EQ(Text("SELECT lastMessage FROM CHAT_SESSION"), String("file"));
    // A bar row leaves the summary alone: it still reads "file" from the media message before it.
    int bar = db_.SaveBarMessage(room, 12, "Ann joined", QMRSystemUtil::GetCurrentTime());
    ASSERT_GT(bar, 0);
    EXPECT_EQ(Text("SELECT lastMessage FROM CHAT_SESSION"), String("file"));

    // For type 13 the text is made from the given time: the empty argument is stored as 20120305.
    int date = db_.SaveBarMessage(room, 13, "", At(2012, 3, 5, 14));
    EXPECT_EQ(Text("SELECT message || ' ' || regDate FROM CHAT_MESSAGE WHERE chatMsgNO = " + std::to_string(date)),
              String("20120305 2012-03-05 14:00:00.000"));
    // The check asks for a separator of this day or a later one and ignores the hour. With one for
    // 5 March, both the 4th and 01:00 on the 5th are true, and the 6th is false.
    EXPECT_TRUE(db_.ExistDateSeperator(room, At(2012, 3, 4, 23)));
    EXPECT_TRUE(db_.ExistDateSeperator(room, At(2012, 3, 5, 1)));
    EXPECT_FALSE(db_.ExistDateSeperator(room, At(2012, 3, 6)));
    // Every sent row got its own increasing message id.
    EXPECT_EQ(Int("SELECT count(DISTINCT msgID) FROM CHAT_MESSAGE"), 4);
}

// Texts saved in one transaction read their room's members once; a change
// of the members within the transaction and a second room are seen.
TEST_F(MessageTest, TextsOfOneTransactionCountTheMembersAsTheyStand) {
    int group = db_.StartGroupChat("1,2,3");
    int other = db_.StartGroupChat("4,5");
    auto unanswered = [&](int msgNo) {
        return Int("SELECT unansweredCount FROM CHAT_MESSAGE WHERE chatMsgNO = " + std::to_string(msgNo));
    };
    db_.BeginTransaction(TRANSACTION_OWNER_INBOX);
    int first = db_.SaveChatMessage(group, "one", "");
    int second = db_.SaveChatMessage(group, "two", "");
    int elsewhere = db_.SaveChatMessage(other, "three", "");
    // The count remembered for the room has to be dropped here, or the next save would still store
    // 3.
    ASSERT_EQ(db_.AddParticipants(group, "6"), E_SUCCESS);
    int after = db_.SaveChatMessage(group, "four", "");
    EXPECT_EQ(db_.CommitTransaction(TRANSACTION_OWNER_INBOX), E_SUCCESS);
    // The count is fixed when a row is saved: the first two keep 3, and the row saved after the
    // fourth member joined has 4.
    EXPECT_EQ(unanswered(first), 3);
    EXPECT_EQ(unanswered(second), 3);
    EXPECT_EQ(unanswered(elsewhere), 2);
    EXPECT_EQ(unanswered(after), 4);
    // Outside a transaction every save reads them.
    ASSERT_EQ(db_.AddParticipants(other, "7"), E_SUCCESS);
    EXPECT_EQ(unanswered(db_.SaveChatMessage(other, "five", "")), 3);
}

TEST_F(MessageTest, ReceivedMessagesDuplicatesAndPendingMedia) {
    // No room yet for an unknown sender: nothing stored.
    EXPECT_EQ(db_.AddTextMessage(0, "s", "ann", "", 77, "hello", kMarch15, true, ""), -1);
    EXPECT_EQ(Int("SELECT count(*) FROM CHAT_MESSAGE"), 0);

    // The sender now exists and has a room, which is what the refused call above lacked.
    int ann = db_.InsertBuddyInfoForNonBuddy("ann", "Ann");
    int room = db_.StartChat(ann);
    ASSERT_GT(room, 0);
    int text = db_.AddTextMessage(0, "s", "ann", "", 77, "hello", kMarch15, true, "inbox-1");
    ASSERT_GT(text, 0);
    // The same id 77 again returns the number of the first row and replaces its text instead of
    // adding a row.
    EXPECT_EQ(db_.AddTextMessage(0, "s", "ann", "", 77, "hello again", kMarch15, true, ""), text);
    EXPECT_EQ(Int("SELECT count(*) FROM CHAT_MESSAGE"), 1);
    EXPECT_EQ(Text("SELECT message FROM CHAT_MESSAGE"), String("hello again"));
    // The repeat is not counted as unread again, and below neither the summary text nor the
    // received count moves.
    EXPECT_EQ(Int("SELECT unreadCount FROM CHAT_SESSION"), 1);
    EXPECT_EQ(Text("SELECT lastMessage || '|' || lastTime FROM CHAT_SESSION"), String("hello|2012-03-15 12:00:00.000"));
    EXPECT_EQ(Int("SELECT countReceived FROM RELATIONSHIP_HISTORY"), 1);

    // With the last argument true the row is stored with status 9, waiting for its content; the
    // next delivery of id 78 completes it.
    int pushed = db_.AddMediaMessage(0, "s", "ann", "", 78, 1, "", "", kMarch15, true, "", true);
    EXPECT_EQ(Text("SELECT status FROM CHAT_MESSAGE WHERE chatMsgNO = " + std::to_string(pushed)), String("9"));
    // Fills the waiting row in place: status 0, media type 1 and the path together read "01p.jpg".
    EXPECT_EQ(db_.AddMediaMessage(0, "s", "ann", "", 78, 1, "image\n...", "p.jpg", kMarch15, true, "", false), pushed);
    EXPECT_EQ(Text("SELECT status || mediaType || mediaPath FROM CHAT_MESSAGE WHERE chatMsgNO = " +
                   std::to_string(pushed)),
              String("01p.jpg"));
    // The row is complete by now, so a further delivery returns its number and leaves the path as
    // it was.
    EXPECT_EQ(db_.AddMediaMessage(0, "s", "ann", "", 78, 2, "other", "q.mp4", kMarch15, true, "", false), pushed);
    EXPECT_EQ(Text("SELECT mediaPath FROM CHAT_MESSAGE WHERE chatMsgNO = " + std::to_string(pushed)), String("p.jpg"));
    EXPECT_EQ(Text("SELECT lastMessage FROM CHAT_SESSION"), String("photo"));

    // Server times that are no millisecond times are refused, storing nothing.
    EXPECT_EQ(db_.AddTextMessage(0, "s", "ann", "", 79, "x", 12345, true, ""), -1);
    EXPECT_EQ(Int("SELECT count(*) FROM CHAT_MESSAGE WHERE msgID = 79"), 0);
}

TEST_F(MessageTest, AStoringSequenceKilledOrFailedAtEachStepIsAllOrNothing) {
    int ann = db_.InsertBuddyInfoForNonBuddy("ann", "Ann");
    int room = db_.StartChat(ann);
    // Failure after the insert (the room summary cannot be written).
    DbAdapter().ExecuteSql(String("CREATE TRIGGER no_summary BEFORE UPDATE ON CHAT_SESSION BEGIN SELECT RAISE(ABORT, "
                                  "'refused'); END"),
                           true);
    // The insert has already happened when the trigger refuses the summary, so -1 must come with a
    // rollback of the message row.
    EXPECT_EQ(db_.SaveChatMessage(room, "lost?", ""), -1);
    EXPECT_EQ(db_.AddTextMessage(0, "s", "ann", "", 5, "lost?", kMarch15, true, ""), -1);
    EXPECT_EQ(Int("SELECT count(*) FROM CHAT_MESSAGE"), 0);
    EXPECT_EQ(Int("SELECT count(*) FROM RELATIONSHIP_HISTORY"), 0);
    // Owner 0 means that no transaction stayed open; otherwise later writes would join it and be
    // lost with it.
    EXPECT_EQ(db_.GetTransactionOwner(), 0);
    DbAdapter().ExecuteSql(String("DROP TRIGGER no_summary"), true);

    // Killed after each step of the sequence, inside its transaction.
    for (int stop = 0; stop < 3; ++stop) {
        pid_t pid = fork();
        if (pid == 0) {
            // The child opens its own manager and leaves by _exit, so no destructor gets to end
            // the transaction. Stop 0 leaves after the insert, 1 after the message id, 2 after the
            // summary.
            DbManager child;
            child.Construct();
            child.BeginTransaction(1060);
            ChatMessageBean row;
            row.chatNO = room;
            row.msgType = 'T';
            row.message = "half";
            ChatMessageBean::SetInsertItem(row);
            if (stop == 0) _exit(9);
            child.UpdateMsgID(child.GetLastSequence("CHAT_MESSAGE"));
            if (stop == 1) _exit(9);
            child.UpdateLastMessage(child.GetLastSequence("CHAT_MESSAGE"), false);
            _exit(9);
        }
        int status = 0;
        // Waits until the child is gone, so that its unfinished transaction is no longer held when
        // the parent reads.
        waitpid(pid, &status, 0);
        EXPECT_EQ(Int("SELECT count(*) FROM CHAT_MESSAGE"), 0) << stop;
        EXPECT_EQ(Text("SELECT lastMessage FROM CHAT_SESSION"), String("")) << stop;
    }
    EXPECT_GT(db_.SaveChatMessage(room, "whole", ""), 0);
    EXPECT_EQ(Int("SELECT count(*) FROM CHAT_MESSAGE"), 1);
}

}  // namespace
