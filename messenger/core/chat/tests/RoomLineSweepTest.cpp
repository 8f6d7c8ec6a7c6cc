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
};

TEST_F(RoomLineSweepTest, TheShownLinesAtOnceTheOlderAfterTheOpeningAndNothingSentSince) {
    qeltest::RunOnMainLoop([&] {
        auto* db = new DbManager();
        ASSERT_EQ(db->Construct(), E_SUCCESS);
        SingleTone::GetInstance()->__pDbManager = db;
        // 600 texts the user sent, still sending and unread when the room was left.
        const int room = db->StartGroupChat("1,2");
        db->BeginTransaction(TRANSACTION_OWNER_INBOX);
        int first = 0;
        for (int n = 0; n < 600; ++n) {
            int line = db->SaveChatMessage(room, "line", "");
            if (n == 0) first = line;
        }
        ASSERT_EQ(db->CommitTransaction(TRANSACTION_OWNER_INBOX), E_SUCCESS);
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

}  // namespace
