/*
 * Checks what DbManager reads back for the chat list and for the messages of a room. Rooms and
 * messages are written through DbManager itself, then loaded into ArrayListBean lists whose
 * elements are cast to the chat beans. A manual clock fixes the time, because the order of the
 * rooms and the time text depend on when messages arrive. The string table gets the texts from
 * which the expected broadcast title and the name of an unknown sender are built.
 */
#include <memory>

#include "BuddyServerInfoBean.h"
#include "ChatInfoBeans.h"
#include "DbTables.h"
#include "InitConst.h"
#include "StoreTestFixture.h"
#include "StringTable.h"

using Qel::Base::String;

namespace {

class ChatListTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        clock_.SetZone("UTC");
        DateTime now;
        // Noon UTC is what the group's row later shows as 12:00 PM.
        now.SetValue(2012, 3, 15, 12, 0, 0);
        clock_.SetWallTime(now);
        StringTable::ms_this.SetString("IDS_COMMON_UNKNOWN", "Unknown");
        StringTable::ms_this.SetString("IDS_CAHTLIST_MORE_BTN_BROAD_CHAT", "Broadcast ");
        ASSERT_EQ(db_.Construct(), E_SUCCESS);
    }
    void TearDown() override {
        StringTable::ms_this.Clear();
        InitConst::BROADCAST_ROOM_COUNT = 0;
        // The manager is destroyed before StoreTest::TearDown runs, and a fresh one is built in
        // the same memory because the fixture's own destructor destroys db_ once more.
        db_.~DbManager();
        new (&db_) DbManager();
        StoreTest::TearDown();
    }
    qeltest::ManualClock clock_;
    DbManager db_;
};

TEST_F(ChatListTest, RoomsWithTheirTitlesNewestFirst) {
    ArrayListBean empty;
    EXPECT_EQ(db_.LoadChatList(&empty), E_SUCCESS);
    EXPECT_EQ(empty.GetCount(), 0);

    BuddyServerInfoBean p;
    p.SetBuddyID("ann");
    p.SetName("Ann");
    db_.InsertBuddyInfo(&p);
    int ann = db_.GetBuddyNO("ann");
    int stranger = db_.InsertBuddyInfoForNonBuddy("zed", "Zed");
    int one = db_.StartChat(ann);
    int group = db_.StartGroupChat((std::to_string(ann) + ";," + std::to_string(stranger)).c_str());
    int bcast = db_.StartBroadcastChat("1");
    int orphan = db_.StartChat(999);   // no buddy row
    db_.SaveChatMessage(group, "newest?", "");
    // The group's message was written at 12:00. The text below carries 1331812900000 ms, which is
    // 12:01:40 UTC, so Ann's room comes first.
    clock_.Advance(std::chrono::minutes(1));
    db_.AddTextMessage(0, "s", "ann", "", 5, "from ann", 1331812900000LL, true, "");

    ArrayListBean list;
    ASSERT_EQ(db_.LoadChatList(&list), E_SUCCESS);
    ASSERT_EQ(list.GetCount(), 4);
    auto* first = static_cast<ChatListInfoBean*>(list.GetAt(0));
    EXPECT_EQ(first->chatNO, one);
    EXPECT_EQ(first->title, String("Ann"));
    EXPECT_TRUE(first->hasLastSender);
    EXPECT_EQ(first->lastSenderName, String("Ann"));
    EXPECT_EQ(first->unreadCount, 1);
    auto* second = static_cast<ChatListInfoBean*>(list.GetAt(1));
    EXPECT_EQ(second->chatNO, group);
    EXPECT_EQ(second->title, String("Ann, Zed"));
    EXPECT_EQ(second->participantCount, 2);
    EXPECT_EQ(second->lastTimeText, String("12:00 PM"));
    // The broadcast and orphan rooms are told apart by chatNO, so their order between themselves
    // is left open.
    for (int i = 2; i < 4; ++i) {
        auto* bean = static_cast<ChatListInfoBean*>(list.GetAt(i));
        if (bean->chatNO == bcast) EXPECT_EQ(bean->title, String("Broadcast 1"));
        if (bean->chatNO == orphan) {
            EXPECT_TRUE(bean->isBuddy);
            EXPECT_EQ(bean->profilePath, String(""));
        }
    }
    ArrayListBean messages;
    // A list already marked with another kind is refused and stays empty.
    messages.arrayType = 5;
    EXPECT_EQ(db_.LoadAllMessage(group, &messages), DB_GENERIC_FAILURE);
    EXPECT_EQ(messages.GetCount(), 0);
}

TEST_F(ChatListTest, AllAndPartialMessagesAndOneMessage) {
    int room = db_.StartGroupChat("");
    for (int i = 0; i < 25; ++i) db_.SaveChatMessage(room, String(std::to_string(i).c_str()), "");
    ArrayListBean all;
    ASSERT_EQ(db_.LoadAllMessage(room, &all), E_SUCCESS);
    EXPECT_EQ(all.GetCount(), 25);
    ArrayListBean part;
    // Skipping 20 of 25 rows leaves 5 for a limit of 10, and the first of them is message 20.
    ASSERT_EQ(db_.LoadPartialMessage(room, 20, 10, &part), E_SUCCESS);
    ASSERT_EQ(part.GetCount(), 5);
    auto* m = static_cast<ChatMessageInfoBean*>(part.GetAt(0));
    EXPECT_EQ(m->message, String("20"));
    EXPECT_EQ(m->buddyNO, 0);
    EXPECT_EQ(m->buddyName, String("Unknown"));
    EXPECT_FALSE(m->isReceived);
    EXPECT_TRUE(m->isBuddy);
    EXPECT_EQ(m->status, 1);
    EXPECT_EQ(m->msgType, 0);

    ChatMessageInfoBean record;
    record.message = "untouched";
    // An unknown number still returns success; only the untouched record shows that nothing was
    // found.
    EXPECT_EQ(db_.GetChatMessageInfo(9999, &record), E_SUCCESS);
    EXPECT_EQ(record.message, String("untouched"));
    EXPECT_EQ(db_.GetChatMessageInfo(m->chatMsgNO, &record), E_SUCCESS);
    EXPECT_EQ(record.message, String("20"));

    // A query that cannot run is a failure, not an empty room.
    DbAdapter().ExecuteSql(String("ALTER TABLE CHAT_MESSAGE RENAME TO CHAT_MESSAGE_GONE"), true);
    ArrayListBean broken;
    EXPECT_NE(db_.LoadAllMessage(room, &broken), E_SUCCESS);
    EXPECT_NE(db_.LoadPartialMessage(room, 0, 5, &broken), E_SUCCESS);
    DbAdapter().ExecuteSql(String("ALTER TABLE CHAT_MESSAGE_GONE RENAME TO CHAT_MESSAGE"), true);
}

}  // namespace
