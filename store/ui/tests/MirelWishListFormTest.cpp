// The wish list against the demo store: its rows with the remove item, the
// remove mode with its select-all row, the deletion of several products (one
// request each, highest row first) and the one reload after the last answer,
// and an empty list.

#include <set>
#include <string>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelWishListForm.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Footer.h"

namespace {

// Runs the wish list form inside a live store client and compares its state with the requests the
// store server recorded. OpenList brings the form up, then the tests turn the run loop until the
// answer has filled it, since requests complete asynchronously. Manager() dereferences the
// existing view manager, so it is used only inside RunStore callbacks.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

class MirelWishListFormTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        KeepSim();
        UseSecureStore();
        UseDemoStore();
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If another
    // form is on top the cast gives null, so callers check the result before using it.
    static MirelWishListForm* OpenList()
    {
        EXPECT_TRUE(WaitForTopForm(1003));
        CMirelUtil::GetInstance()->Config()->SetLoggedIn(true);
        EXPECT_EQ(Manager().StackForm(1044), E_SUCCESS);
        EXPECT_TRUE(WaitForTopForm(1044));
        return dynamic_cast<MirelWishListForm*>(Manager().CurrentForm());
    }
    // Counts from the last ClearDocuments call, or from the start when there was none.
    int Count(const std::string& function) const
    {
        int n = 0;
        for (const auto& document : server.Documents()) n += document.function == function;
        return n;
    }
};

}  // namespace

TEST_F(MirelWishListFormTest, RemovesTheCheckedProductsAndReloadsOnceAfterTheLastAnswer)
{
    ASSERT_EQ(RunStore([&] {
        MirelWishListForm* list = OpenList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->WishedCount() == 3; }));
        ASSERT_EQ(list->GetFooter()->GetItemCount(), 1);
        MirelProductDetailFixtures::SaveScreen("wish-list.png");
        Qel::Ui::Controls::ListView& rows = *list->GetListView();

        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(list->InRemoveMode());
        // Three products plus the select-all row at index 0, so products occupy rows 1 to 3.
        EXPECT_EQ(rows.GetItemCount(), 4);
        EXPECT_EQ(list->GetFooter()->GetItemCount(), 2);
        // Select-all checks every row; unchecking one unchecks select-all;
        // checking it again by hand checks select-all.
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(rows, 0), E_SUCCESS);
        for (int row = 0; row < 4; ++row) EXPECT_TRUE(rows.IsItemChecked(row)) << row;
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(rows, 2), E_SUCCESS);
        EXPECT_FALSE(rows.IsItemChecked(0));
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(rows, 2), E_SUCCESS);
        EXPECT_TRUE(rows.IsItemChecked(0));
        // Two products are removed.
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(rows, 2), E_SUCCESS);
        MirelProductDetailFixtures::SaveScreen("wish-list-remove.png");
        // Taken before the records are cleared, to confirm later that the first load really went
        // through the server.
        const int loads = Count("wishList");
        // From here the counts start at zero, so one "wishList" request means exactly one reload.
        server.ClearDocuments();
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Count("deleteWishList") == 2; }));
        // Three products are expected again even after two deletions, so this shows that a reload
        // happened, not that the list got shorter.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Count("wishList") == 1 && list->WishedCount() == 3; }));
        EXPECT_GE(loads, 1);
        EXPECT_FALSE(list->InRemoveMode());
        // No deletion may still be awaiting its answer once the list has reloaded.
        EXPECT_EQ(list->DeletesWaiting(), 0);
        // The checked rows 1 and 3 (the requests may arrive in either order).
        std::set<std::string> removed;
        for (const auto& document : server.Documents())
            if (document.function == "deleteWishList")
                removed.insert(QelPeer::StoreServer::Param(document.body, "wishListId"));
        EXPECT_EQ(removed, (std::set<std::string>{"W-D-2", "W-D-11"}));
    }), E_SUCCESS);
    // Checked again after the client has ended, which catches a second reload sent after the wait
    // above was satisfied.
    EXPECT_EQ(Count("wishList"), 1);
}

TEST_F(MirelWishListFormTest, AnEmptyListShowsNoDataAndNoFooterItem)
{
    // A successful answer, returnCode 0, without any list content; this is the empty case, not the
    // error case.
    server.SetReply("wishList",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
                    "<request id=\"4090\" name=\"wishList\" numParam=\"0\"/>\n"
                    "<response id=\"4090\" name=\"wishList\" returnCode=\"0\" transactionId=\"1\">\n"
                    "</response>\n</NorwendProtocol>\n");
    ASSERT_EQ(RunStore([&] {
        MirelWishListForm* list = OpenList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(WaitForFunction("wishList"));
        // A non-null list shows that the answer has been processed. Without this wait, the zero
        // counts below could pass merely because nothing had arrived yet.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->WishList() != nullptr; }));
        EXPECT_EQ(list->GetFooter()->GetItemCount(), 0);
        EXPECT_EQ(list->WishedCount(), 0);
    }), E_SUCCESS);
}
