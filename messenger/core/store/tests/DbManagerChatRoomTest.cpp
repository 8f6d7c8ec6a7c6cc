/*
 * Follows chat rooms through their life in the store: started locally, joined because the server
 * reports them, left and ended. Most results are checked through DbManager's own lookups, and
 * stored columns without a handy getter are read with plain SQL through Text. Messages are
 * inserted directly with AddMessage where a test needs a certain type, direction or id. The later
 * tests cover what must hold when work is cut short: a room and its messages go together or stay
 * together, and ids of sent messages stay unique.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "DbKipStatement.h"
#include "DbTables.h"
#include "InitConst.h"
#include "StoreTestFixture.h"
#include "StringTable.h"

using Qel::Base::String;

namespace {

class ChatRoomTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(db_.Construct(), E_SUCCESS);
        StringTable::ms_this.SetString("IDS_CAHTLIST_MORE_BTN_BROAD_CHAT", "Broadcast ");
        // Broadcast titles take their number from this process-wide counter, so it must start at 0
        // for the first title to be "Broadcast 1".
        InitConst::BROADCAST_ROOM_COUNT = 0;
    }
    void TearDown() override {
        StringTable::ms_this.Clear();
        InitConst::BROADCAST_ROOM_COUNT = 0;
        db_.~DbManager();
        // The fixture's destructor will destroy db_ again, so a live object has to be there.
        new (&db_) DbManager();
        StoreTest::TearDown();
    }
    // Returns the first column of the first row. A failed query, no row and an empty value all
    // give an empty String.
    String Text(const std::string& sql) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db_.ExecuteSqlWithQuery(String(sql.c_str())));
        String value;
        if (rows && rows->MoveNext() == E_SUCCESS) rows->GetStringAt(0, value);
        return value;
    }
    // Writes the row through the table class instead of SaveChatMessage, so the caller picks type,
    // direction and msgID. The result is the last sequence number of CHAT_MESSAGE, which is the
    // new row's chatMsgNO and what UpdateMsgID expects.
    int AddMessage(int chatNO, char type, char received = 'Y', long long msgID = 0) {
        ChatMessageBean m;
        m.chatNO = chatNO;
        m.msgType = type;
        m.receivedFlag = received;
        m.msgID = msgID;
        m.regDate.SetValue(2012, 1, 1);
        EXPECT_TRUE(DbTableChatMessage().DBInsert(m));
        return db_.GetLastSequence(String("CHAT_MESSAGE"));
    }
    DbManager db_;
};

TEST_F(ChatRoomTest, CreatingAndFindingRooms) {
    int ann = db_.InsertBuddyInfoForNonBuddy("ann", "Ann");
    int room = db_.StartChat(ann);
    ASSERT_GT(room, 0);
    EXPECT_EQ(db_.StartChat(ann), room);
    EXPECT_EQ(db_.GetChatType(room), 0);
    int g1 = db_.StartGroupChat("1,2");
    int g2 = db_.StartGroupChat("1,2");
    EXPECT_NE(g1, g2);
    EXPECT_EQ(db_.GetChatType(g1), 1);
    EXPECT_EQ(db_.GetChatType(999), -1);

    int b1 = db_.StartBroadcastChat("1");
    EXPECT_EQ(Text("SELECT title FROM CHAT_SESSION WHERE chatNO = " + std::to_string(b1)), String("Broadcast 1"));
    // At 9999 the counter stops: the title becomes "Broadcast 9999+" and the counter is not raised
    // further.
    InitConst::BROADCAST_ROOM_COUNT = 9999;
    int b2 = db_.StartBroadcastChat("1");
    EXPECT_EQ(Text("SELECT title FROM CHAT_SESSION WHERE chatNO = " + std::to_string(b2)), String("Broadcast 9999+"));
    EXPECT_EQ(InitConst::BROADCAST_ROOM_COUNT, 9999);

    EXPECT_TRUE(db_.ChangeChatTitle(g1, "Team"));
    EXPECT_TRUE(db_.CheckDuplicateRoomTitle("Team"));
    EXPECT_FALSE(db_.CheckDuplicateRoomTitle("Broadcast 1"));   // not set by the user

    // Both start at 9, a value not expected back, so a call that leaves them alone is noticed.
    int type = 9, port = 9;
    String session, ip, receivers;
    ASSERT_EQ(db_.UpdateChatSession(room, "s-1", "10.0.0.1", 5222), E_SUCCESS);
    ASSERT_EQ(db_.GetChatSessionInfo(room, type, session, ip, port, receivers), E_SUCCESS);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(session, String("s-1"));
    EXPECT_EQ(port, 5222);
    EXPECT_EQ(receivers, String("ann"));
    EXPECT_EQ(db_.GetChatNoFromSession("s-1"), room);
    EXPECT_EQ(db_.GetChatNoFromSession("none"), 0);
}

TEST_F(ChatRoomTest, JoiningChatsTheServerReports) {
    // A received broadcast lands in the sender's one-to-one room (chatType 0) under the session
    // name BROADCAST, without server address or port. A second one finds the same room again, and
    // a real one-to-one session then replaces the placeholder.
    int bcast = db_.JoinChat(2, "srv", "zed", "Zed", "10.0.0.2", 1, "", 0);
    ASSERT_GT(bcast, 0);
    EXPECT_EQ(Text("SELECT sessionID || '|' || serverIP || '|' || serverPort || '|' || chatType FROM CHAT_SESSION WHERE "
                   "chatNO = " + std::to_string(bcast)),
              String("BROADCAST||0|0"));
    EXPECT_EQ(db_.JoinChat(2, "other", "zed", "Zed", "10.0.0.3", 2, "", 0), bcast);
    EXPECT_EQ(Text("SELECT sessionID FROM CHAT_SESSION WHERE chatNO = " + std::to_string(bcast)), String("BROADCAST"));
    EXPECT_EQ(db_.JoinChat(0, "s-0", "zed", "Zed", "10.0.0.4", 3, "", 0), bcast);
    EXPECT_EQ(Text("SELECT sessionID FROM CHAT_SESSION WHERE chatNO = " + std::to_string(bcast)), String("s-0"));

    int quiet = db_.JoinChat(1, "g-0", "zed", "Zed", "h", 4, "zed;,amy", 0);
    // The last argument decides the flag read below: 0 leaves the room needing nothing, 3 marks it
    // until UpdateChatSession supplies a participant list.
    int busy = db_.JoinChat(1, "g-1", "zed", "Zed", "h", 4, "zed,amy", 3);
    bool needs = true;
    EXPECT_EQ(db_.GetChatRoomInfoFromSession("g-0", needs), quiet);
    EXPECT_FALSE(needs);
    EXPECT_EQ(db_.GetChatRoomInfoFromSession("g-1", "zed", 1, needs), busy);
    EXPECT_TRUE(needs);
    ASSERT_EQ(db_.UpdateChatSession(busy, "g-1", "h", 4, "amy;,zed"), E_SUCCESS);
    EXPECT_EQ(db_.GetChatRoomInfoFromSession("g-1", needs), busy);
    EXPECT_FALSE(needs);
    // For a one-to-one chat, an unknown session falls back to the room of the named buddy.
    EXPECT_EQ(db_.GetChatNoFromSession("whatever", "zed", 0), bcast);

    // Cleared first, so the failure read afterwards must come from the refused chat type 5.
    SetLastResult(E_SUCCESS);
    EXPECT_EQ(db_.JoinChat(5, "x", "zed", "Zed", "h", 1, "", 0), -1);
    EXPECT_EQ(GetLastResult(), DB_GENERIC_FAILURE);

    long long id = 123456789;
    AddMessage(busy, 'T', 'N', id);
    // A long long first argument selects the overload that finds the room by msgID; an int would
    // be taken as a chatNO. Hence the LL on 42 below.
    EXPECT_EQ(db_.UpdateChatSession(id, "g-2", "h2", 5, ""), busy);
    EXPECT_EQ(db_.UpdateChatSession(42LL, "g-2", "h2", 5, ""), -1);
}

TEST_F(ChatRoomTest, LeavingKeepsConversationsAndEndingIsAllOrNothing) {
    int a = db_.StartGroupChat("1");
    // Rows of types D and B alone do not keep a room: leaving deletes it with them. One T row is
    // enough to keep it.
    AddMessage(a, 'D');
    AddMessage(a, 'B');
    EXPECT_EQ(db_.LeaveChat(a), E_SUCCESS);
    EXPECT_EQ(db_.GetChatType(a), -1);
    EXPECT_EQ(db_.ExecuteSqlCount(String("SELECT count(*) FROM CHAT_MESSAGE")), 0);
    int b = db_.StartGroupChat("1");
    AddMessage(b, 'T');
    EXPECT_EQ(db_.LeaveChat(b), E_SUCCESS);
    EXPECT_EQ(db_.GetChatType(b), 1);

    // The second deletion fails: the room and its messages both stay.
    DbAdapter().ExecuteSql(String("CREATE TRIGGER keep BEFORE DELETE ON CHAT_MESSAGE BEGIN SELECT RAISE(ABORT, "
                                  "'refused'); END"),
                           true);
    EXPECT_NE(db_.EndChat(b), E_SUCCESS);
    EXPECT_EQ(db_.GetChatType(b), 1);
    EXPECT_EQ(db_.ExecuteSqlCount(String("SELECT count(*) FROM CHAT_MESSAGE WHERE chatNO = ?"), b), 1);
    // Owner 0 shows that the failed EndChat also closed its transaction.
    EXPECT_EQ(db_.GetTransactionOwner(), 0);

    // A room already gone is not ended again, nor one that never was.
    EXPECT_EQ(db_.EndChat(a), E_OBJ_NOT_FOUND);
    EXPECT_EQ(db_.EndChat(9999), E_OBJ_NOT_FOUND);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
}

TEST_F(ChatRoomTest, EndChatKilledBetweenItsStepsIsAllOrNothing) {
    int room = db_.StartGroupChat("1");
    AddMessage(room, 'T');
    pid_t pid = fork();
    if (pid == 0) {
        // The child opens its own manager on the same store, deletes the room inside a transaction
        // and stops there. _exit runs no destructors, so nothing gets a chance to commit or tidy
        // up.
        DbManager child;
        child.Construct();
        child.BeginTransaction(1050);
        DbAdapter adapter;
        DbKipStatement s(&adapter);
        s.SetSql(String("DELETE FROM CHAT_SESSION WHERE chatNO = ? "));
        s.Bind(room);
        s.ExecuteSqlNoReturn();
        _exit(9);   // killed before the messages go and before the commit
    }
    int status = 0;
    // The parent reads only after the child has ended, so its unfinished transaction no longer
    // holds the database.
    waitpid(pid, &status, 0);
    EXPECT_EQ(db_.GetChatType(room), 1);
    EXPECT_EQ(db_.ExecuteSqlCount(String("SELECT count(*) FROM CHAT_MESSAGE WHERE chatNO = ?"), room), 1);
}

TEST_F(ChatRoomTest, MessageIdsStayUniqueAcrossAMillisecondAndAReboot) {
    qeltest::ManualClock clock;
    clock.SetTicks(5000);
    int room = db_.StartGroupChat("1");
    int m1 = AddMessage(room, 'T', 'N');
    ASSERT_TRUE(db_.UpdateMsgID(m1));
    int m2 = AddMessage(room, 'T', 'N');
    ASSERT_TRUE(db_.UpdateMsgID(m2));   // same millisecond
    // An id is the tick count or one past the highest sent id, whichever is greater. Two messages
    // at tick 5000 get 5000 and 5001; at tick 10 the next gets 5002. The received 999999 is
    // ignored, so 5003 follows, and tick 9000 then gives 9000.
    clock.SetTicks(10);                  // after a reboot
    int m3 = AddMessage(room, 'T', 'N');
    ASSERT_TRUE(db_.UpdateMsgID(m3));
    AddMessage(room, 'T', 'Y', 999999);   // received ids do not count
    EXPECT_EQ(Text("SELECT group_concat(msgID) FROM CHAT_MESSAGE WHERE receivedFlag = 'N'"), String("5000,5001,5002"));
    EXPECT_EQ(db_.MakeMsgID(0), 5003);
    clock.SetTicks(9000);
    EXPECT_EQ(db_.MakeMsgID(0), 9000);
}

}  // namespace
