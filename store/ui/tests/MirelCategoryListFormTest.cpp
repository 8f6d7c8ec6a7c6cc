// The category tab 1005 and the sub-category list 1006: the requests each
// sends, rows of both answers kept together, where a row leads by its
// sub-level flag, and the empty answer.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "forms/MirelCategoryListForm.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

std::string Categories(const std::vector<MirelValues>& rows)
{
    std::string lists;
    for (const auto& row : rows) {
        lists += "<list numValue=\"" + std::to_string(row.size()) + "\">\n";
        for (const auto& v : row) lists += "<value name=\"" + v.first + "\">" + v.second + "</value>\n";
        lists += "</list>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
           "<request id=\"2010\" name=\"categoryList\" numParam=\"0\"/>\n"
           "<response id=\"2010\" name=\"categoryList\" returnCode=\"0\" transactionId=\"1\">\n" +
           lists + "</response>\n</NorwendProtocol>\n";
}

MirelValues Category(const char* id, const char* name, bool sub, const char* sort)
{
    return {{"categoryID", id}, {"categoryName", name}, {"subLevelCategory", sub ? "Y" : "N"},
            {"categorySortString", sort}, {"categoryImgUrl", ""}};
}

std::vector<std::string> Bodies(const QelPeer::StoreServer& server)
{
    std::vector<std::string> found;
    for (const auto& document : server.Documents())
        if (document.function == "categoryList") found.push_back(document.body);
    return found;
}

}  // namespace

TEST_F(MirelShellTest, CategoriesOpenTheirSubCategoriesOrTheirProducts)
{
    SetReplyText("categoryList", Categories({Category("C-1", "Games", true, "01"), Category("C-2", "Tools", false, "02")}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_EQ(Manager().SwitchForm(1005), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1005));
        auto* tab = dynamic_cast<MirelCategoryListForm*>(Manager().CurrentForm());
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return tab->GetListView()->GetItemCount() == 2; }));
        EXPECT_TRUE(Shows("Games"));
        EXPECT_EQ(tab->FormIdOfRow(0), 1006);
        EXPECT_EQ(tab->FormIdOfRow(1), 1007);

        SetReplyText("categoryList", Categories({Category("C-11", "Puzzle", false, "0101")}));
        tab->OnListViewItemStateChanged(*tab->GetListView(), 0, 0, Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        ASSERT_TRUE(WaitForTopForm(1006));
        auto* sub = dynamic_cast<MirelCategorySubListForm*>(Manager().CurrentForm());
        ASSERT_NE(sub, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return sub->GetListView()->GetItemCount() == 1; }));
        EXPECT_TRUE(Shows("Puzzle"));
        sub->OnListViewItemStateChanged(*sub->GetListView(), 0, 0, Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        ASSERT_TRUE(WaitForTopForm(1007));
        String id, name;
        Manager().CurrentForm()->ViewParam().GetParam(100000, id);
        Manager().CurrentForm()->ViewParam().GetParam(100002, name);
        EXPECT_EQ(id, String("C-11"));
        EXPECT_EQ(name, String("Puzzle"));
    }), E_SUCCESS);
    std::vector<std::string> asked = Bodies(server);
    ASSERT_EQ(asked.size(), 2u);
    MirelProductDetailFixtures::ExpectRequestValues(asked[0], {{"imgWidth", "128"}, {"imgHeight", "128"}});
    EXPECT_EQ(asked[0].find("startNum"), std::string::npos);
    MirelProductDetailFixtures::ExpectRequestValues(asked[1], {{"upLevelCategoryID", "C-1"},
                                                               {"categoryLevel", "2"},
                                                               {"categorySortString", "01"},
                                                               {"startNum", "1"},
                                                               {"endNum", "25"}});
}

TEST_F(MirelShellTest, AnEmptyCategoryAnswerShowsNoData)
{
    SetReplyText("categoryList", Categories({}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_EQ(Manager().SwitchForm(1005), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1005));
        auto* tab = dynamic_cast<MirelCategoryListForm*>(Manager().CurrentForm());
        ASSERT_TRUE(WaitForFunction("categoryList"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return tab->ExpectedTransactionCount() == 0; }));
        EXPECT_EQ(tab->GetListView()->GetItemCount(), 0);
        EXPECT_TRUE(tab->NoDataPanel() == nullptr || tab->NoDataPanel()->GetShowState() ||
                    tab->NoDataLabel()->GetShowState());
        tab->OnListViewItemStateChanged(*tab->GetListView(), 0, 0, Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        EXPECT_EQ(TopFormId(), 1005);
    }), E_SUCCESS);
}
