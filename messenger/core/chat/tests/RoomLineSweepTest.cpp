#include <string>

#include "../../store/tests/StoreTestFixture.h"
#include "RoomLineSweep.h"

using Qel::Base::String;

namespace {

class RoomLineSweepTest : public StoreTest {
protected:
    static int Count(DbManager& db, int room, const std::string& where) {
        return db.ExecuteSqlCount(
            String(("SELECT count(*) FROM CHAT_MESSAGE WHERE chatNO = " + std::to_string(room) + " AND " + where).c_str()));
    }
    // The application's store with a group room of `lines` texts the user
    // sent, still sending and unread when the room was left; `first` is the
    // number of its first line.
    static DbManager* StoreWithRoom(int lines, int& room, int& first) {
        auto* db = new DbManager();
        if (db->Construct() != E_SUCCESS) {
            delete db;
            return nullptr;
        }
        SingleTone::GetInstance()->__pDbManager = db;
        room = db->StartGroupChat("1,2");
        db->BeginTransaction(TRANSACTION_OWNER_INBOX);
        for (int n = 0; n < lines; ++n) {
            int line = db->SaveChatMessage(room, "line", "");
            if (n == 0) first = line;
        }
        return db->CommitTransaction(TRANSACTION_OWNER_INBOX) == E_SUCCESS ? db : nullptr;
    }
};

TEST_F(RoomLineSweepTest, TheShownLinesAtOnceTheOlderAfterTheOpeningAndNothingSentSince) {
    qeltest::RunOnMainLoop([&] {
        // 600 texts the user sent, still sending and unread when the room was left.
        int room = 0, first = 0;
        DbManager* db = StoreWithRoom(600, room, first);
        ASSERT_NE(db, nullptr);
        const std::string settled = "readFlag = 'Y' AND status = '4'";

        RoomLineSweep& sweep = SingleTone::GetInstance()->GetRoomLineSweep();
        ASSERT_TRUE(sweep.Settle(room, 51));
        EXPECT_EQ(Count(*db, room, settled), 51);
        EXPECT_EQ(Count(*db, room, settled + " AND chatMsgNO > " + std::to_string(first + 548)), 51);
        EXPECT_FALSE(sweep.IsIdle());
        // An older page loaded before the slices reach it.
        ASSERT_TRUE(sweep.SettleBefore(room, first + 10, 3));
        EXPECT_EQ(Count(*db, room, settled + " AND chatMsgNO BETWEEN " + std::to_string(first + 7) + " AND " +
                                       std::to_string(first + 9)),
                  3);
        EXPECT_EQ(Count(*db, room, settled), 54);
        // A text sent after the opening is not the opening's to fail.
        const int later = db->SaveChatMessage(room, "later", "");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return sweep.IsIdle(); }));
        EXPECT_EQ(Count(*db, room, settled), 600);
        EXPECT_EQ(Count(*db, room, "readFlag = 'N' AND status = '1' AND chatMsgNO = " + std::to_string(later)), 1);
        // A room without lines, and one whose lines are all settled.
        EXPECT_TRUE(sweep.Settle(db->StartGroupChat("3,4"), 51));
        EXPECT_TRUE(sweep.Settle(room, 51));
        EXPECT_EQ(Count(*db, room, settled), 601);
        EXPECT_TRUE(sweep.IsIdle());
    });
}

TEST_F(RoomLineSweepTest, AReopeningBeforeTheSlicesEndSettlesOnlyTheLinesShown) {
    qeltest::RunOnMainLoop([&] {
        int room = 0, first = 0;
        DbManager* db = StoreWithRoom(300, room, first);
        ASSERT_NE(db, nullptr);
        const std::string settled = "readFlag = 'Y' AND status = '4'";
        RoomLineSweep& sweep = SingleTone::GetInstance()->GetRoomLineSweep();
        ASSERT_TRUE(sweep.Settle(room, 51));
        ASSERT_TRUE(sweep.Settle(room, 51));
        EXPECT_EQ(Count(*db, room, settled), 51);
        EXPECT_EQ(Count(*db, room, settled + " AND chatMsgNO > " + std::to_string(first + 248)), 51);
        // A line that came meanwhile is among those shown at the next opening.
        const int later = db->SaveChatMessage(room, "later", "");
        ASSERT_TRUE(sweep.Settle(room, 51));
        EXPECT_EQ(Count(*db, room, settled), 52);
        EXPECT_EQ(Count(*db, room, settled + " AND chatMsgNO = " + std::to_string(later)), 1);
        EXPECT_EQ(db->GetMessageNOFromNewest(room, 1), later);
        EXPECT_EQ(db->GetMessageNOFromNewest(room, 301), first);
        EXPECT_EQ(db->GetMessageNOFromNewest(room, 302), 0);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return sweep.IsIdle(); }));
        EXPECT_EQ(Count(*db, room, settled), 301);
    });
}

}  // namespace
