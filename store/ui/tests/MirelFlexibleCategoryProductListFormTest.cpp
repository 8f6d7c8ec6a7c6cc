// The flexible category's products 1049: its own store function, the keys
// sent only when present, an empty title kept, the taller bar, the blocked
// Paid page of a free store, and the sort choice kept over a page switch.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelPopupBase.h"
#include "forms/MirelCategoryProductListForm.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }

// Takes the fixture's reply without values and puts the product lists in place of its one empty
// list, so the header and response lines stay those of the fixture.
std::string Products(int count)
{
    std::string reply = MirelShellTest::Reply("flexibleCategoryProductList", {});
    std::string lists;
    for (int i = 1; i <= count; ++i)
        lists += "<list numValue=\"3\">\n<value name=\"productID\">X" + std::to_string(i) +
                 "</value>\n<value name=\"productName\">Flex " + std::to_string(i) +
                 "</value>\n<value name=\"productImgUrl\"></value>\n</list>\n";
    // This text has to match what Reply writes for an empty list, character for character. If it
    // is not found, replace gets a position past the end and throws std::out_of_range.
    const std::string empty = "<list numValue=\"0\">\n</list>\n";
    return reply.replace(reply.find(empty), empty.size(), lists);
}

}  // namespace

TEST_F(MirelShellTest, AFlexibleCategorysProductsKeepTheirOwnRules)
{
    SetReplyText("flexibleCategoryProductList", Products(25));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // Both settings are made before the form is stacked, so it starts as a free store's form.
        Config().SetFreeStore(true);
        Config().SetFreeTabPreceding(false, false);
        MirelViewParam params;
        // The name key is present but empty, and no category ID is given. The title must then not
        // fall back to "Category", and the request must leave out both categoryID and
        // categoryName.
        params.AddParam(100002, "");
        ASSERT_EQ(Manager().StackForm(1049, &params), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1049));
        auto* form = dynamic_cast<MirelFlexibleCategoryProductListForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        // 25 products and the get-more row make 26; this list has no banner row.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 26; }));
        EXPECT_EQ(form->PageButton(1)->GetHeight(), 60);
        EXPECT_FALSE(Shows("\"Category\""));
        // Sort by high rating, then the Paid page of the free store: blocked.
        form->OnPopupClosed(2016, 7054);
        // The sort answer sends a second request. It has to be recorded before the Paid page is
        // tapped, so that the final count of 2 proves the blocked page asked for nothing.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return MirelProductDetailFixtures::SentParams(server, "flexibleCategoryProductList").size() == 2; }));
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*form->PageButton(3)), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2003));
        EXPECT_TRUE(form->NoDataLabel()->GetShowState());
        Manager().CurrentPopup()->SetReturnValue(-1);
        Manager().ClosePopup(2003);
        // The sort popup opens at the last choice, without the free-page key.
        form->HandleButtonAction(MirelCategoryProductListForm::ACTION_SORT_BY);
        ASSERT_TRUE(WaitForPopup(2016));
        // Starts at -1 so that a missing key cannot pass for the expected index 3, the position of
        // the high-rating choice made through 7054.
        int index = -1;
        Manager().CurrentPopup()->ViewParam().GetParam(100097, index);
        EXPECT_EQ(index, 3);
        EXPECT_FALSE(Manager().CurrentPopup()->ViewParam().HasParam(100104));
    }), E_SUCCESS);
    std::vector<MirelValues> asked = MirelProductDetailFixtures::SentParams(server, "flexibleCategoryProductList");
    // The first request is the opening one and the second follows the sort choice, so only the
    // second is checked for highRating.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(MirelProductDetailFixtures::Param(asked[0], "categoryID"), "(none)");
    EXPECT_EQ(MirelProductDetailFixtures::Param(asked[0], "categoryName"), "(none)");
    EXPECT_EQ(MirelProductDetailFixtures::Param(asked[0], "status"), "0");
    EXPECT_EQ(MirelProductDetailFixtures::Param(asked[1], "alignOrder"), "highRating");
}
