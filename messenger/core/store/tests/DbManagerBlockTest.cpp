/*
 * Checks how blocking, unblocking and hiding change a buddy and the lists built from that state.
 * One long test walks a few friends and one stranger through the changes, so each expectation
 * depends on the calls above it and the order of the steps matters. The status letter read through
 * Status is the main witness; the lists and the counts confirm it.
 */
#include <memory>

#include "BuddyListInfoBean.h"
#include "BuddyServerInfoBean.h"
#include "DbTables.h"
#include "StoreTestFixture.h"

using Qel::Base::String;

namespace {

class BlockTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(db_.Construct(), E_SUCCESS);
    }
    void TearDown() override {
        // Ends the used manager before the base fixture cleans up, and leaves a new one for the
        // member's destructor.
        db_.~DbManager();
        new (&db_) DbManager();
        StoreTest::TearDown();
    }
    int Friend(const char* id, const char* name) {
        BuddyServerInfoBean p;
        p.SetBuddyID(id);
        p.SetName(name);
        db_.InsertBuddyInfo(&p);
        return db_.GetBuddyNO(id);
    }
    String Status(int no) {
        String s;
        char c = 0;
        db_.GetBuddyStatus(no, s, c);
        // The status is a single character; as a String it compares, and prints on failure, like
        // the other values.
        return String(static_cast<mchar>(c));
    }
    DbManager db_;
};

TEST_F(BlockTest, BlockingUnblockingHidingAndTheirLists) {
    int ann = Friend("ann", "ann"), bob = Friend("bob", "Bob"), cy = Friend("cy", "Cy");
    int zed = db_.InsertBuddyInfoForNonBuddy("zed", "Zed");
    db_.SetFavorite(ann, true);
    int room = db_.StartChat(ann);
    db_.SaveChatMessage(room, "hi", "");
    // One message leaves one history row, the starting point for the check that blocking removes
    // it.
    EXPECT_EQ(db_.ExecuteSqlCount(String("SELECT count(*) FROM RELATIONSHIP_HISTORY")), 1);

    // Blocking a friend also takes away his favourite mark, his chat room (type -1 afterwards) and
    // his history. The letter keeps what he was: a friend goes from F to B and back, a stranger
    // from N to K and back.
    EXPECT_EQ(db_.BlockBuddy(ann, true), E_SUCCESS);
    EXPECT_EQ(Status(ann), String("B"));
    EXPECT_EQ(db_.GetFavoriteCount(), 0);
    EXPECT_EQ(db_.GetChatType(room), -1);
    EXPECT_EQ(db_.ExecuteSqlCount(String("SELECT count(*) FROM RELATIONSHIP_HISTORY")), 0);
    EXPECT_EQ(db_.BlockBuddy(zed, true), E_SUCCESS);   // no chat: still fine
    EXPECT_EQ(Status(zed), String("K"));

    ArrayListBean blocked;
    ASSERT_EQ(db_.GetBlockedBuddy(&blocked), E_SUCCESS);
    ASSERT_EQ(blocked.GetCount(), 2);
    EXPECT_EQ(static_cast<BuddyListInfoBean*>(blocked.GetAt(0))->name, String("ann"));
    // Of the two members only zed is blocked at this point, hence one name; a room without members
    // gives null instead of an empty list.
    int group = db_.StartGroupChat((std::to_string(bob) + "," + std::to_string(zed)).c_str());
    std::unique_ptr<Qel::Base::Collection::ArrayList> names(db_.GetBlockBuddyName(group));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetCount(), 1);
    // The elements are freed first, then unique_ptr deletes the list.
    names->RemoveAll(true);
    EXPECT_EQ(db_.GetBlockBuddyName(db_.StartGroupChat("")), nullptr);

    EXPECT_EQ(db_.UnblockBuddy(ann), E_SUCCESS);
    EXPECT_EQ(Status(ann), String("F"));
    EXPECT_EQ(db_.SetBlockInfo("zed", false, false), E_SUCCESS);
    EXPECT_EQ(Status(zed), String("N"));
    EXPECT_EQ(db_.SetBlockInfo("bob", true, false), E_SUCCESS);
    EXPECT_EQ(Status(bob), String("B"));

    EXPECT_TRUE(db_.HideBuddy(cy, true));
    EXPECT_TRUE(db_.HideBuddy(String("ann"), true));
    ArrayListBean hidden;
    ASSERT_EQ(db_.GetHideBuddy(&hidden), E_SUCCESS);
    ASSERT_EQ(hidden.GetCount(), 2);
    // Comparing bytes would put "Cy" before "ann", as capitals sort first.
    EXPECT_EQ(static_cast<BuddyListInfoBean*>(hidden.GetAt(0))->name, String("ann"));   // case ignored
    EXPECT_EQ(static_cast<BuddyListInfoBean*>(hidden.GetAt(1))->name, String("Cy"));

    String all = String((std::to_string(ann) + "," + std::to_string(bob) + ";" + std::to_string(zed)).c_str());
    ArrayListBean open, closed;
    // By now ann is unblocked, zed is a stranger and bob is blocked, so the three numbers split
    // into 2 and 1. That ann is hidden does not matter here.
    ASSERT_EQ(db_.GetNonBlockedBuddyList(all, &open), E_SUCCESS);
    EXPECT_EQ(open.GetCount(), 2);
    ASSERT_EQ(db_.GetBlockedBuddyList(all, &closed), E_SUCCESS);
    EXPECT_EQ(closed.GetCount(), 1);
    ArrayListBean refused;
    // A text that is not a list of numbers is refused as a whole and leaves the output list empty.
    EXPECT_EQ(db_.GetBlockedBuddyList("1) OR (1=1", &refused), DB_GENERIC_FAILURE);
    EXPECT_EQ(refused.GetCount(), 0);
}

}  // namespace
