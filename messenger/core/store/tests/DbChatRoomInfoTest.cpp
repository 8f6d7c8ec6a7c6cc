/*
 * Checks what the store tells about a chat room and which of its members can be called. The first
 * test starts a single, a group and a broadcast room over the same three friends and reads each
 * summary back through GetChatRoomInfo. The second feeds rooms to DbChatRoomInfo, whose answers
 * depend on the last DoProcessing call, and then renumbers friends to test the matching of
 * numbers.
 */
#include <memory>

#include "BuddyStoreTest.h"
#include "ChatInfoBeans.h"
#include "DbChatRoomInfo.h"

using Qel::Base::String;

namespace {

using RoomInfoTest = BuddyStoreTest;

TEST_F(RoomInfoTest, SummariesOfEveryKindOfRoom) {
    StringTable::ms_this.SetString("IDS_COMMON_UNKNOWN", "Unknown");
    int ann = AddFriend("ann", "Ann"), bob = AddFriend("bob", "Bob"), cid = AddFriend("cid", "Cid");
    Run("UPDATE BUDDY SET statusMsg = 'out' WHERE buddyNO = " + std::to_string(ann));
    // Both separators are mixed on purpose of the check below: "," and ";" each split members, so
    // the group counts 3.
    std::string three = std::to_string(ann) + "," + std::to_string(bob) + ";" + std::to_string(cid);
    int single = db_.StartChat(ann), group = db_.StartGroupChat(String(three.c_str()));
    int broadcast = db_.StartBroadcastChat(String(three.c_str()));
    db_.UpdateTempMessage(single, "half typed");
    db_.SetTranslateInfo(single, "en", "ko", true);

    ChatRoomInfoBean one;
    ASSERT_EQ(db_.GetChatRoomInfo(single, &one), E_SUCCESS);
    EXPECT_EQ(one.chatType, 0);
    EXPECT_EQ(one.participants, String(std::to_string(ann).c_str()));
    EXPECT_EQ(one.participantCount, 1);
    EXPECT_EQ(one.title, String("Ann"));
    EXPECT_EQ(one.statusMessage, String("out"));
    EXPECT_EQ(one.tempMessage, String("half typed"));
    EXPECT_TRUE(one.translateOn);
    EXPECT_EQ(one.langTo, String("ko"));

    ChatRoomInfoBean many;
    ASSERT_EQ(db_.GetChatRoomInfo(group, &many), E_SUCCESS);
    EXPECT_EQ(many.chatType, 1);
    EXPECT_EQ(many.participantCount, 3);
    EXPECT_EQ(many.title, String("Ann, Bob, Cid"));
    // Ann's status text "out" shows in her single room only; a group that includes her has an
    // empty one.
    EXPECT_EQ(many.statusMessage, String(""));
    ASSERT_TRUE(db_.ChangeChatTitle(group, "Climbers"));
    // The same bean is filled a second time, so the edited title must replace the joined names it
    // already holds.
    ASSERT_EQ(db_.GetChatRoomInfo(group, &many), E_SUCCESS);
    EXPECT_TRUE(many.titleEdited);
    EXPECT_EQ(many.title, String("Climbers"));

    ChatRoomInfoBean cast;
    ASSERT_EQ(db_.GetChatRoomInfo(broadcast, &cast), E_SUCCESS);
    EXPECT_EQ(cast.chatType, 2);
    EXPECT_EQ(cast.title, String("Ann, Bob, Cid"));

    // A room that does not exist is no failure and changes nothing.
    ChatRoomInfoBean kept;
    kept.title = "before";
    kept.unreadCount = 7;
    ASSERT_EQ(db_.GetChatRoomInfo(999, &kept), E_SUCCESS);
    EXPECT_EQ(kept.title, String("before"));
    EXPECT_EQ(kept.unreadCount, 7);
    EXPECT_EQ(kept.lastTime.GetYear(), 1900);
}

TEST_F(RoomInfoTest, CallableMembersAreCompared) {
    int a = AddFriend("a", "A"), b = AddFriend("b", "B"), c = AddFriend("c", "C");
    // With both flags at 'N', B drops out of the callable members: 3 participants, 2 callable.
    Run("UPDATE BUDDY SET knownPhoneNumberFlag = 'N', phoneNumberShowFlag = 'N' WHERE buddyNO = " +
        std::to_string(b));
    std::string members = std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c);
    DbChatRoomInfo info(&db_);
    // Before DoProcessing there is no room: the bean is null, the count 0 and nobody is callable.
    EXPECT_EQ(info.GetChatRoomInfo(), nullptr);
    EXPECT_EQ(info.GetCallableBuddyCount(), 0);
    EXPECT_FALSE(info.IsCallable(a));
    ASSERT_TRUE(info.DoProcessing(db_.StartGroupChat(String(members.c_str()))));
    ASSERT_NE(info.GetChatRoomInfo(), nullptr);
    EXPECT_EQ(info.GetChatRoomInfo()->participantCount, 3);
    EXPECT_EQ(info.GetCallableBuddyCount(), 2);
    EXPECT_TRUE(info.IsCallable(a));
    EXPECT_FALSE(info.IsCallable(b));
    EXPECT_TRUE(info.IsCallable(String(std::to_string(c).c_str())));
    EXPECT_FALSE(info.IsCallable(String("")));

    // Pieces are compared whole: "1" is not callable in "12,31".
    Run("UPDATE BUDDY SET buddyNO = 12 WHERE buddyNO = " + std::to_string(a));
    Run("UPDATE BUDDY SET buddyNO = 31 WHERE buddyNO = " + std::to_string(c));
    // The second room replaces the first in the same object. A plain text search would find "1"
    // inside "12", so the list has to be split before comparing.
    ASSERT_TRUE(info.DoProcessing(db_.StartGroupChat(String("12,31"))));
    EXPECT_EQ(info.GetCallableBuddyNOList(), String("12,31"));
    EXPECT_FALSE(info.IsCallable(String("1")));
    EXPECT_TRUE(info.IsCallable(12));
}

}  // namespace
