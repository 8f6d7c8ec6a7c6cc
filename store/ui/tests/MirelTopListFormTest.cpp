// The top tab 1004: which page comes first by the store's setting, the
// position numbers in the row titles across pages, and the paid page of a
// store that sells nothing paid.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelTopListForm.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/ListView.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }

// Makes a success reply with count products numbered from first on. A count of 25 with first at 26
// gives T26 to T50, titled "Top 26" to "Top 50". The function name and code are repeated in the
// request and response elements, so both must fit the function the reply is set for.
std::string Products(const std::string& function, const std::string& code, int count, int first = 1)
{
    std::string lists;
    for (int i = first; i < first + count; ++i)
        lists += "<list numValue=\"3\">\n<value name=\"productID\">T" + std::to_string(i) +
                 "</value>\n<value name=\"productName\">Top " + std::to_string(i) +
                 "</value>\n<value name=\"productImgUrl\"></value>\n</list>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n<request id=\"" + code +
           "\" name=\"" + function + "\" numParam=\"0\"/>\n<response id=\"" + code + "\" name=\"" + function +
           "\" returnCode=\"0\" transactionId=\"1\">\n" + lists + "</response>\n</NorwendProtocol>\n";
}

}  // namespace

class MirelTopListFormTest : public MirelShellTest {
protected:
    // Null stands for a failed switch, a form that did not come to the top, or a form of another
    // class. A failed switch is not waited for.
    static MirelTopListForm* OpenTop()
    {
        if (IsFailed(Manager().SwitchForm(1004)) || !WaitForTopForm(1004)) return nullptr;
        return dynamic_cast<MirelTopListForm*>(Manager().CurrentForm());
    }
    // CreateItem makes a new item on each call, which the caller must delete. The text is copied
    // out before that.
    static std::string Title(MirelTopListForm& form, int row)
    {
        auto* item = dynamic_cast<MirelProductListItem*>(form.CreateItem(row, 480));
        std::string text = item ? item->ElementText(MirelProductListFormBase::ELEMENT_TITLE).ToUtf8() : "";
        delete item;
        return text;
    }
};

TEST_F(MirelTopListFormTest, TheFirstPageFollowsTheSettingAndRowsCarryTheirPosition)
{
    // The replies are set before the store starts, so they are ready for its first request.
    SetReplyText("freeProductList", Products("freeProductList", "2034", 25));
    SetReplyText("paidProductList", Products("paidProductList", "2035", 3));
    for (bool freeFirst : {true, false}) {
        SCOPED_TRACE(freeFirst);
        ASSERT_EQ(RunStore([&] {
            ASSERT_TRUE(WaitForTopForm(1003));
            Config().SetFreeStore(false);
            // Must precede OpenTop, because the form picks its first page from this setting:
            // function 4 for the free page, 5 for the paid one.
            Config().SetFreeTabPreceding(freeFirst, false);
            MirelTopListForm* form = OpenTop();
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->CurrentFunctionId(), freeFirst ? 4 : 5);
            ASSERT_TRUE(WaitForFunction(freeFirst ? "freeProductList" : "paidProductList"));
            Qel::Ui::Controls::ListView* list = form->GetListView();
            // A list of 25 gets one more row at its end for loading the next part, hence 26. The 3
            // paid products get none.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->GetItemCount() == (freeFirst ? 26 : 3); }));
            EXPECT_EQ(Title(*form, 0), freeFirst ? "1. Top 1" : "1. Top 1");
            EXPECT_EQ(Title(*form, 2), "3. Top 3");
            // Leaves only the lambda; the store run still ends normally and its result is checked.
            if (!freeFirst) return;
            // The next 25 continue the numbering.
            SetReplyText("freeProductList", Products("freeProductList", "2034", 25, 26));
            form->OnListViewItemStateChanged(*list, form->MoreRow(), 0, Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
            // The 50 products plus a new row for loading more; the old one has made way for
            // product 26.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->GetItemCount() == 51; }));
            EXPECT_EQ(Title(*form, 25), "26. Top 26");
        }), E_SUCCESS);
    }
}

TEST_F(MirelTopListFormTest, AStoreWithoutPaidProductsAnswersThePaidPageWithANotice)
{
    SetReplyText("freeProductList", Products("freeProductList", "2034", 2));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetFreeStore(true);
        Config().SetFreeTabPreceding(true, false);
        MirelTopListForm* form = OpenTop();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 2; }));
        ASSERT_EQ(Qel::Ui::UiDriver().TapHeaderItem(1), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2003));
        // The form has moved to the paid page although nothing was fetched for it.
        EXPECT_EQ(form->CurrentFunctionId(), 5);
        EXPECT_TRUE(Shows("This service will be available soon."));
    }), E_SUCCESS);
    // Looked at after the run has ended, so a request sent late, behind the notice, would be
    // caught as well.
    for (const std::string& function : Functions()) EXPECT_NE(function, "paidProductList");
}
