/*
 * Checks the participant list of a chat room, which is kept as text made of buddy numbers, and
 * what is derived from it: counts, id lists, callable buddies and titles. Friends and strangers
 * are set up first, because most of the answers depend on whether a number belongs to a friend.
 * Participants are then added and removed both by session and by room number.
 */
#include <memory>

#include "BuddyServerInfoBean.h"
#include "DbTables.h"
#include "StoreTestFixture.h"
#include "StringTable.h"

using Qel::Base::String;

namespace {

class MemberTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(db_.Construct(), E_SUCCESS);
        StringTable::ms_this.SetString("IDS_COMMON_UNKNOWN", "Unknown");
    }
    void TearDown() override {
        StringTable::ms_this.Clear();
        db_.~DbManager();
        new (&db_) DbManager();
        StoreTest::TearDown();
    }
    // Whether a phone number is known later decides if the friend counts as callable.
    int Friend(const char* id, const char* name, bool phone) {
        BuddyServerInfoBean p;
        p.SetBuddyID(id);
        p.SetName(name);
        p.knownPhoneNumber = phone;
        db_.InsertBuddyInfo(&p);
        return db_.GetBuddyNO(id);
    }
    String Participants(int chatNO) { return db_.GetParticipantsNO(chatNO); }
    DbManager db_;
};

TEST_F(MemberTest, ParticipantListsCountsAndChanges) {
    int ann = Friend("ann", "Annabelle", true), bob = Friend("bob", "Bob", false);
    int zed = db_.InsertBuddyInfoForNonBuddy("zed", "");
    int one = db_.StartChat(ann);
    EXPECT_EQ(Participants(one), String(std::to_string(ann).c_str()));
    EXPECT_EQ(Participants(999), String(""));
    // Both separators, ";," and ",", are understood when counting, and appending keeps the text
    // already there.
    int group = db_.StartGroupChat("12;,15");
    EXPECT_EQ(db_.GetParticipantCount(group), 2);
    EXPECT_EQ(db_.AddParticipants(group, "20"), E_SUCCESS);
    EXPECT_EQ(Participants(group), String("12;,15,20"));
    int empty = db_.StartGroupChat("");
    EXPECT_EQ(db_.GetParticipantCount(empty), 0);
    // Ann and Bob can be invited; zed is no friend and does not count.
    EXPECT_EQ(db_.GetInvitableCount(empty), 2);
    EXPECT_EQ(db_.AddParticipants(empty, "20"), E_SUCCESS);
    // AddParticipants appends without looking for duplicates, unlike AddParticipant below.
    EXPECT_EQ(db_.AddParticipants(empty, "20"), E_SUCCESS);
    EXPECT_EQ(Participants(empty), String("20,20"));

    int room = db_.StartGroupChat((std::to_string(bob) + "," + std::to_string(zed)).c_str());
    ASSERT_EQ(db_.UpdateChatSession(room, "sess", "h", 1), E_SUCCESS);
    EXPECT_EQ(db_.GetInvitableCount(room), 1);
    EXPECT_EQ(db_.GetUnblockParticipantCount(room), 2);
    // The result is the room when someone was added, 0 when already in it, and -1 for an unknown
    // session.
    EXPECT_EQ(db_.AddParticipant("sess", "ann", "Ann"), room);
    EXPECT_EQ(db_.AddParticipant("sess", "ann", "Ann"), 0);
    int newcomer = 0;
    // An unknown id gets a buddy row on the way, as a non-friend.
    EXPECT_EQ(db_.AddParticipant("sess", "new", "Newt"), room);
    newcomer = db_.GetBuddyNO("new");
    EXPECT_GT(newcomer, 0);
    EXPECT_EQ(db_.AddParticipant("nosession", "ann", "Ann"), -1);
    EXPECT_EQ(db_.GetNonBuddyIDListOfRoom(room), String("zed,new"));
    EXPECT_EQ(db_.GetNoNameBuddyIDListOfRoom(room), String("zed"));
    EXPECT_EQ(db_.GetNonBuddyIDList(), String("zed,new"));
    // Of the four in the room only Ann is returned; Bob is a friend without a known phone number.
    EXPECT_EQ(db_.GetCallableBuddyNOList(Participants(room)), String(std::to_string(ann).c_str()));
    // Text that is not a plain list of numbers gives an empty result.
    EXPECT_EQ(db_.GetCallableBuddyNOList("1) OR (1=1"), String(""));

    EXPECT_EQ(db_.MakeChatTitle((std::to_string(ann) + ";" + std::to_string(zed)).c_str(), 0),
              String("Annabelle, Unknown"));
    // A limit of 3 cuts each name, so Annabelle becomes Ann; 0 above leaves names whole.
    EXPECT_EQ(db_.MakeChatTitle((std::to_string(ann) + "," + std::to_string(bob)).c_str(), 3), String("Ann, Bob"));
    EXPECT_EQ(db_.MakeChatTitle("0) UNION SELECT 1, 2 --", 0), String(""));

    EXPECT_EQ(db_.RemoveParticipant("sess", "nobody"), 0);
    EXPECT_EQ(db_.RemoveParticipant("sess", "zed"), room);
    EXPECT_EQ(db_.RemoveParticipant("sess", "zed"), 0);
    // The overload taking a room number reports success as a bool, where the one taking a session
    // returns the room or 0.
    EXPECT_TRUE(db_.RemoveParticipant(room, "bob"));
    EXPECT_TRUE(db_.RemoveParticipant(room, "ann"));
    EXPECT_TRUE(db_.RemoveParticipant(room, "new"));
    EXPECT_EQ(Participants(room), String(""));
    EXPECT_FALSE(db_.RemoveParticipant(room, "new"));
}

}  // namespace
