// The category tab 1005, the sub-category list 1006 and a category's
// products 1007: the requests each sends, where a row leads by its
// sub-level flag, the empty answer, and the price bar and sort order.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelPopupBase.h"
#include "forms/MirelCategoryListForm.h"
#include "forms/MirelCategoryProductListForm.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }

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

namespace {

std::string CategoryProducts(int count)
{
    std::string lists;
    for (int i = 1; i <= count; ++i)
        lists += "<list numValue=\"3\">\n<value name=\"productID\">K" + std::to_string(i) +
                 "</value>\n<value name=\"productName\">Kit " + std::to_string(i) +
                 "</value>\n<value name=\"productImgUrl\"></value>\n</list>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
           "<request id=\"2030\" name=\"categoryProductList\" numParam=\"0\"/>\n"
           "<response id=\"2030\" name=\"categoryProductList\" returnCode=\"0\" transactionId=\"1\">\n" +
           lists + "</response>\n</NorwendProtocol>\n";
}

std::vector<MirelValues> ProductRequests(const QelPeer::StoreServer& server)
{
    std::vector<MirelValues> found;
    for (const auto& document : server.Documents())
        if (document.function == "categoryProductList")
            found.push_back(MirelProductDetailFixtures::RequestParams(document.body));
    return found;
}

std::string Param(const MirelValues& params, const std::string& name)
{
    for (const auto& p : params)
        if (p.first == name) return p.second;
    return "(none)";
}

}  // namespace

TEST_F(MirelShellTest, ACategorysProductsByPriceBarAndSortOrder)
{
    SetReplyText("categoryProductList", CategoryProducts(25));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetFreeStore(true);
        Config().SetFreeTabPreceding(true, false);
        MirelViewParam params;
        params.AddParam(100000, "C-2");
        params.AddParam(100001, "02");
        params.AddParam(100002, "Tools");
        ASSERT_EQ(Manager().StackForm(1007, &params), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1007));
        auto* form = dynamic_cast<MirelCategoryProductListForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 26; }));
        EXPECT_TRUE(Shows("Tools"));
        // All | Free | Paid: the free button is in the middle.
        EXPECT_LT(form->PageButton(2)->GetX(), form->PageButton(3)->GetX());
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*form->PageButton(2)), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ProductRequests(server).size() == 2; }));
        // The same page again sends nothing; a store without paid products
        // answers the paid page with its notice.
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*form->PageButton(2)), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*form->PageButton(3)), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2003));
        EXPECT_TRUE(Shows("This service will be available soon."));
        Manager().CurrentPopup()->SetReturnValue(-1);
        Manager().ClosePopup(2003);
        // Free again, then sorted by low price: from item 1 with the free filter kept.
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*form->PageButton(2)), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ProductRequests(server).size() == 3; }));
        form->OnPopupClosed(2016, 7052);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ProductRequests(server).size() == 4; }));
    }), E_SUCCESS);
    std::vector<MirelValues> asked = ProductRequests(server);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(Param(asked[0], "categoryID"), "C-2");
    EXPECT_EQ(Param(asked[0], "categoryName"), "Tools");
    EXPECT_EQ(Param(asked[0], "status"), "0");
    EXPECT_EQ(Param(asked[0], "startNum"), "1");
    EXPECT_EQ(Param(asked[1], "status"), "1");
    EXPECT_EQ(Param(asked[3], "status"), "1");
    EXPECT_EQ(Param(asked[3], "startNum"), "1");
    EXPECT_NE(Param(asked[3], "alignOrder"), Param(asked[0], "alignOrder"));
}
