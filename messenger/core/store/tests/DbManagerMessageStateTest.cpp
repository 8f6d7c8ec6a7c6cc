/*
 * Checks the state kept with messages and rooms: delivery status, receipts, read marks, unread
 * counts and the last line shown for a room. Messages are sent with SaveChatMessage or received
 * with AddTextMessage, then changed through DbManager and compared with the stored columns. Two
 * numbers identify a message, and many calls depend on which is meant: chatMsgNO is the row, while
 * msgID is the id used with the server and may occur on both a sent and a received row. The last
 * test repeats the unread and last-line checks inside owner transactions, through commit and
 * rollback.
 */
#include <memory>

#include "ChatInfoBeans.h"
#include "DbTables.h"
#include "StoreTestFixture.h"

using Qel::Base::String;

namespace {

class MessageStateTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(db_.Construct(), E_SUCCESS);
    }
    void TearDown() override {
        // Destroyed ahead of the store's own teardown, then rebuilt in place, since the fixture's
        // destructor runs on db_ afterwards.
        db_.~DbManager();
        new (&db_) DbManager();
        StoreTest::TearDown();
    }
    // Reads the first column of the first row through db_; an empty String stands for no row as
    // well as for a failed query.
    String Text(const std::string& sql) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db_.ExecuteSqlWithQuery(String(sql.c_str())));
        String value;
        if (rows && rows->MoveNext() == E_SUCCESS) rows->GetStringAt(0, value);
        return value;
    }
    DbManager db_;
};

// Milliseconds since 1970: 2012-03-15 12:00:00 UTC.
constexpr long long kServerTime = 1331812800000LL;

TEST_F(MessageStateTest, ReceiptsFromSeveralReceiversAndDeliveryStates) {
    // Three receivers, so three receipts are needed before the message counts as received by
    // everyone.
    int room = db_.StartGroupChat("1,2,3");
    int sent = db_.SaveChatMessage(room, "hi", "");
    long long id = db_.GetMsgID(sent);
    ASSERT_GT(id, 0);
    EXPECT_EQ(db_.GetMsgNO(id), sent);
    // Given a msgID, the second argument is a result code and not the status to store: 0 becomes
    // status 2, and 1 further down becomes a failure.
    EXPECT_EQ(db_.UpdateMessageStatus(id, 0), room);
    EXPECT_EQ(Text("SELECT status FROM CHAT_MESSAGE"), String("2"));
    EXPECT_TRUE(db_.UpdateMessageTime(id, kServerTime));
    // A time of 12 ms is refused, and the date written before it stays.
    EXPECT_FALSE(db_.UpdateMessageTime(id, 12));
    EXPECT_EQ(Text("SELECT regDate FROM CHAT_MESSAGE").ToUtf8().substr(0, 10), "2012-03-15");
    int remaining = -1;
    // Each receipt lowers the number still to come, 3 to 2, 1 and 0, and the last one sets status
    // 3.
    for (int expected : {2, 1, 0}) {
        EXPECT_EQ(db_.ConfirmSentMessage(id, "x", remaining), room);
        EXPECT_EQ(remaining, expected);
    }
    EXPECT_EQ(Text("SELECT status FROM CHAT_MESSAGE"), String("3"));
    // A receipt too many still finds the room but does not take the count below 0.
    EXPECT_EQ(db_.ConfirmSentMessage(id, "x", remaining), room);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(db_.ConfirmSentMessage(424242, "x", remaining), 0);
    EXPECT_EQ(db_.UpdateMessageStatus(424242LL, 1), 0);

    // A received message with the same id keeps its state.
    int ann = db_.InsertBuddyInfoForNonBuddy("ann", "Ann");
    db_.StartChat(ann);
    // The received row gets the same msgID as the sent one. Lookups and status changes by msgID
    // must go on touching only the sent row.
    int got = db_.AddTextMessage(0, "s", "ann", "", id, "yo", kServerTime, true, "");
    ASSERT_GT(got, 0);
    EXPECT_EQ(db_.GetMsgNO(id), sent);
    EXPECT_EQ(db_.UpdateMessageStatus(id, 1), room);
    EXPECT_TRUE(db_.IsMessageFailed(sent));
    EXPECT_FALSE(db_.IsMessageFailed(got));
    // Given a chatMsgNO as an int, the overload stores the status itself, here 5.
    EXPECT_TRUE(db_.UpdateMessageStatus(got, 5));
    EXPECT_EQ(Text("SELECT status FROM CHAT_MESSAGE WHERE chatMsgNO = " + std::to_string(got)), String("5"));
}

// A text's state goes forward only: what a late reply or a give-up writes
// never takes back a delivery or a receipt.
TEST_F(MessageStateTest, ADeliveryStateIsNotTakenBack) {
    struct Case {
        char stored;
        bool failsUnfinished;   // FailUnfinishedMessage changes it to '4'
        char afterSentReply;    // what a late sent reply leaves
    } cases[] = {{'1', true, '2'}, {'5', true, '2'}, {'4', true, '2'}, {'2', false, '2'}, {'3', false, '3'}};
    int room = db_.StartChat(db_.InsertBuddyInfoForNonBuddy("ann", "Ann"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each step works on a message of its own, so the failure tried in step 0 cannot colour
        // the reply tried in step 1.
        for (int step = 0; step < 2; ++step) {
            int msgNo = db_.SaveChatMessage(room, "hi", "");
            long long id = db_.GetMsgID(msgNo);
            // Plain SQL puts the row in the starting state directly, without going through the
            // rules under test.
            const std::string set = "UPDATE CHAT_MESSAGE SET status = '" + std::string(1, c.stored) +
                                    "' WHERE chatMsgNO = " + std::to_string(msgNo);
            std::unique_ptr<Qel::Io::DbEnumerator>(db_.ExecuteSqlWithQuery(String(set.c_str())));
            EXPECT_EQ(db_.GetMessageStatus(msgNo), c.stored - '0');
            const std::string status = "SELECT status FROM CHAT_MESSAGE WHERE chatMsgNO = " + std::to_string(msgNo);
            if (step == 0) {
                EXPECT_EQ(db_.FailUnfinishedMessage(msgNo), c.failsUnfinished);
                EXPECT_EQ(Text(status), String(std::string(1, c.failsUnfinished ? '4' : c.stored).c_str()));
            } else {
                EXPECT_EQ(db_.UpdateMessageStatus(id, 0), room);
                EXPECT_EQ(Text(status), String(std::string(1, c.afterSentReply).c_str()));
            }
        }
    }
    // An unknown message has status -1, which no stored state uses here.
    EXPECT_EQ(db_.GetMessageStatus(424242), -1);
    EXPECT_FALSE(db_.FailUnfinishedMessage(424242));
    // A copy sent again takes the id of the first.
    int copy = db_.SaveChatMessage(room, "again", "");
    EXPECT_TRUE(db_.KeepMsgID(copy, 4242));
    EXPECT_EQ(db_.GetMsgNO(4242), copy);
}

TEST_F(MessageStateTest, UnreadStateSettingsAndSingleStatements) {
    EXPECT_EQ(db_.GetAllUnreadCount(), 0);
    int ann = db_.InsertBuddyInfoForNonBuddy("ann", "Ann");
    int room = db_.StartChat(ann);
    int m1 = db_.AddTextMessage(0, "s", "ann", "", 1, "a", kServerTime, true, "");
    db_.AddTextMessage(0, "s", "ann", "", 2, "b", kServerTime, true, "");
    EXPECT_EQ(db_.GetAllUnreadCount(), 2);
    // Reading a message leaves the room's count at 2. UnreadCountReset is what brings it to 0, and
    // it marks the rows read as well.
    EXPECT_EQ(db_.ReadMessage(1), E_SUCCESS);
    EXPECT_EQ(db_.GetAllUnreadCount(), 2);
    EXPECT_EQ(db_.UnreadCountReset(room), E_SUCCESS);
    EXPECT_EQ(db_.GetAllUnreadCount(), 0);
    EXPECT_EQ(Text("SELECT count(*) FROM CHAT_MESSAGE WHERE readFlag = 'N'"), String("0"));

    EXPECT_TRUE(db_.UpdateMediaMessage(m1, "thumb.jpg", 2));
    // Kind 3 is refused, and the thumbnail path stored with kind 2 stays.
    EXPECT_FALSE(db_.UpdateMediaMessage(m1, "x", 3));
    EXPECT_EQ(Text("SELECT thumbPath FROM CHAT_MESSAGE WHERE chatMsgNO = " + std::to_string(m1)), String("thumb.jpg"));
    EXPECT_EQ(db_.UpdateTranslatedMessage(m1, "Hallo"), E_SUCCESS);
    EXPECT_TRUE(db_.UpdateTempMessage(room, "draft"));
    EXPECT_TRUE(db_.SetTranslateInfo(room, "en", "de", true));
    // Joining the four columns checks them at once: draft, en, de and Y.
    EXPECT_EQ(Text("SELECT tempMessage || langFrom || langTo || translateOnOff FROM CHAT_SESSION"),
              String("draftendeY"));
    EXPECT_EQ(db_.GetChatMessageCount(room), 2);
    EXPECT_EQ(db_.DeleteChatMessage(m1), E_SUCCESS);
    EXPECT_EQ(db_.GetChatMessageCount(room), 1);
    // A deleted row has no id, which is reported as 0.
    EXPECT_EQ(db_.GetMsgID(m1), 0);
}

TEST_F(MessageStateTest, AnOpenedRoomsLinesAreSettledInSlicesNewestFirstUpToItsOpening) {
    int room = db_.StartGroupChat("1,2");
    int other = db_.StartGroupChat("3,4");
    // Ten sent lines, unread and still sending (every third in transfer,
    // the fifth delivered); one line of another room.
    for (int n = 0; n < 10; ++n) {
        // The loop leaves N1 N1 N5 N1 N3 N5 N1 N1 N5 N1, as read flag and status. The int argument
        // makes the calls below store the given status.
        int line = db_.SaveChatMessage(room, "line", "");
        if (n % 3 == 2) EXPECT_TRUE(db_.UpdateMessageStatus(line, 5));
        if (n == 4) EXPECT_TRUE(db_.UpdateMessageStatus(line, 3));
    }
    int elsewhere = db_.SaveChatMessage(other, "elsewhere", "");
    const int newest = db_.GetLastMessageNO(room);
    // Row numbers run across rooms, so the other room's line directly follows this room's newest.
    EXPECT_EQ(newest, elsewhere - 1);
    EXPECT_EQ(db_.GetLastMessageNO(9999), 0);
    const std::string states =
        "SELECT group_concat(readFlag || status, ' ') FROM (SELECT readFlag, status FROM CHAT_MESSAGE WHERE chatNO = " +
        std::to_string(room) + " AND msgType = 'T' ORDER BY chatMsgNO)";
    const struct {
        int upTo, lines;
        bool left;
        const char* after;
    } slices[] = {
        // The four newest of each kind up to the eighth line.
        {newest - 2, 4, true, "N1 N1 N5 N4 Y3 Y4 Y4 Y4 N5 N1"},
        {newest - 2, 4, false, "Y4 Y4 Y4 Y4 Y3 Y4 Y4 Y4 N5 N1"},
        {newest, 100, false, "Y4 Y4 Y4 Y4 Y3 Y4 Y4 Y4 Y4 Y4"},
    };
    for (const auto& slice : slices) {
        // Starts as the opposite of the expected value, so the call has to set it.
        bool left = !slice.left;
        EXPECT_TRUE(db_.SettleOpenedLines(room, slice.upTo, slice.lines, left));
        EXPECT_EQ(left, slice.left) << slice.after;
        EXPECT_EQ(Text(states).ToUtf8(), slice.after);
    }
    // The other room's line is as it was, though its number is close to the bound.
    EXPECT_EQ(Text("SELECT readFlag || status FROM CHAT_MESSAGE WHERE chatMsgNO = " + std::to_string(elsewhere)),
              String("N1"));
}

TEST_F(MessageStateTest, ARoomsLastLineWrittenInATransactionIsWhatEveryReadAndTheFileSee) {
    int ann = db_.InsertBuddyInfoForNonBuddy("ann", "Ann");
    int room = db_.StartChat(ann);
    const std::string summary = "SELECT lastMessage || '/' || unreadCount FROM CHAT_SESSION WHERE chatNO = " +
                                std::to_string(room);
    // Texts received and sent in one owner transaction: a read inside it
    // sees the last of them and the unread ones counted.
    db_.BeginTransaction(TRANSACTION_OWNER_INBOX);
    ASSERT_GT(db_.AddTextMessage(0, "s", "ann", "", 1, "first", kServerTime, true, ""), 0);
    ASSERT_GT(db_.AddTextMessage(0, "s", "ann", "", 2, "second", kServerTime, true, ""), 0);
    EXPECT_EQ(db_.GetAllUnreadCount(), 2);
    ASSERT_GT(db_.SaveChatMessage(room, " my answer ", ""), 0);
    ChatRoomInfoBean info;
    ASSERT_EQ(db_.GetChatRoomInfo(room, &info), E_SUCCESS);
    // The answer just sent replaces the last line but adds nothing to the unread count.
    EXPECT_EQ(info.unreadCount, 2);
    ASSERT_GT(db_.AddTextMessage(0, "s", "ann", "", 3, "third", kServerTime, true, ""), 0);
    ArrayListBean list;
    list.arrayType = LIST_KIND_CHAT_LIST_INFO;
    ASSERT_EQ(db_.LoadChatList(&list), E_SUCCESS);
    auto* row = dynamic_cast<ChatListInfoBean*>(list.GetAt(0));
    ASSERT_NE(row, nullptr);
    // Loaded before the commit, the list must already show the third text and not the stored state
    // from before the transaction.
    EXPECT_EQ(row->lastMessage.ToUtf8(), "third");
    EXPECT_EQ(row->unreadCount, 3);
    ASSERT_GT(db_.SaveChatMessage(room, "last", ""), 0);
    EXPECT_EQ(db_.CommitTransaction(TRANSACTION_OWNER_INBOX), E_SUCCESS);
    EXPECT_EQ(Outside(summary + ";"), "last/3");
    // A reset inside a transaction counts only what comes after it; a
    // rolled back transaction leaves the last line as it was.
    db_.BeginTransaction(TRANSACTION_OWNER_INBOX);
    ASSERT_GT(db_.AddTextMessage(0, "s", "ann", "", 4, "fourth", kServerTime, true, ""), 0);
    // The count goes from 3 to 4 with the fourth text, to 0 here, and to 1 with the fifth. Adding
    // up all texts of the transaction at commit would give the wrong number.
    EXPECT_EQ(db_.ResetUnreadCount(room), E_SUCCESS);
    ASSERT_GT(db_.AddTextMessage(0, "s", "ann", "", 5, "fifth", kServerTime, true, ""), 0);
    EXPECT_EQ(db_.CommitTransaction(TRANSACTION_OWNER_INBOX), E_SUCCESS);
    EXPECT_EQ(Outside(summary + ";"), "fifth/1");
    db_.BeginTransaction(TRANSACTION_OWNER_INBOX);
    ASSERT_GT(db_.AddTextMessage(0, "s", "ann", "", 6, "undone", kServerTime, true, ""), 0);
    EXPECT_EQ(db_.RollbackTransaction(TRANSACTION_OWNER_INBOX), E_SUCCESS);
    // After the rollback neither the text "undone" nor its unread count may survive, whether read
    // from outside or through db_. A last line still held in memory would show up in the second
    // check.
    EXPECT_EQ(Outside(summary + ";"), "fifth/1");
    EXPECT_EQ(Text(summary), String("fifth/1"));
}

}  // namespace
