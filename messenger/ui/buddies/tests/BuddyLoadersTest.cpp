// The group forms' loaders on a seeded store: what each copies, a target
// list emptied first; the buddies tab's loader in the invite mode.
#include <string>

#include "BuddiesDataManager.h"
#include "BuddiesView.h"
#include "BuddyListInfoBean.h"
#include "BuddyServerInfoBean.h"
#include "ChattingView.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "GroupInfoBeans.h"
#include "GroupManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "VerifyTestFixture.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;

namespace {

// Runs the static loaders of GroupManager and BuddiesDataManager on a newly built store and
// compares what lands in the caller's list or in the view. Tests seed rows with Friend and
// AddGroup inside WithStore, which hangs the DbManager on the SingleTone. The group loaders take
// no store argument, so a body must run inside WithStore. The secret key is set before a store is
// built and reset after the database is destructed.
class BuddyLoadersTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031"));
    }
    void TearDown() override {
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        VerifyTestFixture::TearDown();
    }
    void WithStore(const std::function<void(DbManager&)>& body) {
        OnMainLoop(false, [&] {
            SingleTone* app = SingleTone::GetInstance();
            app->StartQueue();
            app->__pDbManager = new DbManager();
            // A failed assertion returns from this lambda only: the body is skipped, but the test
            // function goes on after WithStore.
            ASSERT_EQ(app->__pDbManager->Construct(), E_SUCCESS);
            body(*app->__pDbManager);
        });
    }
    // Uses the id as the name and "s" as the status message, so expected texts follow from the id.
    // Returns the number the store gave the row, which the group and favourite calls take instead
    // of the id.
    static int Friend(DbManager& db, const char* id) {
        BuddyServerInfoBean bean;
        bean.SetBuddyID(id);
        bean.SetName(id);
        bean.SetStatusMessage("s");
        db.InsertBuddyInfo(&bean);
        return db.GetBuddyNO(id);
    }
};

TEST_F(BuddyLoadersTest, GroupLoadersCopyTheirFieldsIntoAnEmptiedList) {
    WithStore([&](DbManager& db) {
        int a = Friend(db, "a1"), b = Friend(db, "b1");
        ASSERT_TRUE(db.AddGroup("Club"));
        ArrayList groups(Qel::Base::Collection::ElementOwnership::Owned);
        groups.Construct(10);
        groups.Add(new GroupInfoBean());   // emptied first
        int count = GroupManager::GetAllGroupData(groups);
        // Had the loader appended to the placeholder bean, the list would hold one element more
        // than the returned count.
        ASSERT_EQ(count, groups.GetCount());
        auto* club = static_cast<GroupInfoBean*>(groups.GetAt(count - 1));
        EXPECT_EQ(club->name.ToUtf8(), "Club");
        // Kept as a plain int because the next load empties the owning list, after which club must
        // not be used.
        const int clubNo = club->groupNO;
        EXPECT_GT(clubNo, 0);
        ArrayList numbers(Qel::Base::Collection::ElementOwnership::Owned);
        numbers.Construct(2);
        numbers.Add(new Qel::Base::Integer(a));
        ASSERT_TRUE(db.AddBuddyToGroup(clubNo, &numbers));
        EXPECT_EQ(GroupManager::GetAllGroupData(groups), count);
        EXPECT_EQ(static_cast<GroupInfoBean*>(groups.GetAt(count - 1))->count, 1);
        // Names only: number and count stay at their defaults.
        EXPECT_EQ(GroupManager::GetAllGroupName(groups), count);
        auto* named = static_cast<GroupInfoBean*>(groups.GetAt(count - 1));
        EXPECT_EQ(named->name.ToUtf8(), "Club");
        // One sum checks both fields: a copied group number above 0 with the one member would give
        // at least 2.
        EXPECT_EQ(named->groupNO + named->count, 0);
        // The group's buddies, and the buddy's groups with its membership.
        ArrayList buddies(Qel::Base::Collection::ElementOwnership::Owned);
        buddies.Construct(10);
        ASSERT_EQ(GroupManager::GetBuddyByGroup(clubNo, buddies), 1);
        auto* member = static_cast<BuddyListInfoBean*>(buddies.GetAt(0));
        // Friend stored id "a1" and status "s", so the joined text is "a1s".
        EXPECT_EQ(member->buddyID.ToUtf8() + member->statusMsg.ToUtf8(), "a1s");
        // By buddy the not-assigned group is listed too.
        EXPECT_EQ(GroupManager::GetAllGroupByBuddy(b, groups), count + 1);
        EXPECT_EQ(GroupManager::GetAllGroupByBuddy(a, groups), count + 1);
        bool inClub = false;
        for (int i = 0; i < groups.GetCount(); ++i) {
            auto* g = static_cast<GroupInfoBean*>(groups.GetAt(i));
            // The list also holds groups the buddy is not in, so membership is read from the flag.
            // inClub stays false as well if the club is not listed.
            if (g->groupNO == clubNo) inClub = g->isMember;
        }
        EXPECT_TRUE(inClub);
        groups.RemoveAll(true);
        buddies.RemoveAll(true);
        numbers.RemoveAll(true);
    });
}

// A picker opened from a chat lists the friends outside it, also in its
// search; the favourite switch writes the flag.
TEST_F(BuddyLoadersTest, TheInviteModeListsOnlyFriendsOutsideTheChat) {
    WithStore([&](DbManager& db) {
        int a = Friend(db, "a1");
        Friend(db, "a2");
        ChattingView chat;
        // The chat takes its member as the decimal text of the buddy number, not as the id "a1".
        ASSERT_EQ(chat.Init(0, String(std::to_string(a).c_str())), E_SUCCESS);
        BuddiesView view;
        view.Start(BuddiesView::MODE_INVITE);
        view.SetCallBackForInvite(&chat);
        // Two friends less the one in the chat leaves 1.
        EXPECT_EQ(BuddiesDataManager::GetAllBuddiesData(&view, 0), 1);
        EXPECT_EQ(static_cast<BuddyListInfoBean*>(view.__buddyList.GetAt(0))->buddyID.ToUtf8(), "a2");
        EXPECT_EQ(BuddiesDataManager::GetSearchListData(&view, String("a")), E_SUCCESS);
        // Both ids contain "a", so the text alone would match two; the single result shows that
        // the chat's member is left out here too.
        ASSERT_EQ(view.__searchResults.GetCount(), 1);
        BuddiesDataManager::SetFavorites(a, true);
        EXPECT_EQ(db.GetFavoriteCount(), 1);
    });
}

}  // namespace
