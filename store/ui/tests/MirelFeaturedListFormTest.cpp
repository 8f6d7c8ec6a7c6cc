// The featured tab 1003 against the store server peer: its pages of 25, 24
// and 0 products behind the banner row, the banner and the update row and
// where their taps lead, the smart page's sign-in, gender and consent
// steps, a row that opens the product page, and the flexible-category
// page a configured tab name puts in place of the new products.

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelFeaturedListForm.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "form/MirelPopupBase.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;

namespace {

// This helper and Config dereference what they get without a check, so the tests call them only
// inside RunStore, while the store is running.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

// Writes one list element per row, with numValue taken from the row's size, so a row of six pairs
// gets numValue 6. The code is used as the id of both request and response, and the return code is
// always 0. Values go in unescaped, so they must not contain XML markup characters.
std::string ListReply(const std::string& function, const std::string& code, const std::vector<MirelValues>& rows)
{
    std::string lists;
    for (const auto& row : rows) {
        lists += "<list numValue=\"" + std::to_string(row.size()) + "\">\n";
        for (const auto& v : row) lists += "<value name=\"" + v.first + "\">" + v.second + "</value>\n";
        lists += "</list>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n<request id=\"" + code +
           "\" name=\"" + function + "\" numParam=\"0\"/>\n<response id=\"" + code + "\" name=\"" + function +
           "\" returnCode=\"0\" transactionId=\"1\">\n" + lists + "</response>\n</NorwendProtocol>\n";
}

// `count` products F<first>.. of a list function.
std::string Products(const std::string& function, const std::string& code, int count, int first = 1)
{
    // Numbering starts at `first`, so a count of 24 from 26 gives F26 to F49 and continues a first
    // page of F1 to F25. The picture URL stays empty, so the tests need no image on the server.
    std::vector<MirelValues> rows;
    for (int i = first; i < first + count; ++i)
        rows.push_back({{"productID", "F" + std::to_string(i)},
                        {"productName", "Featured " + std::to_string(i)},
                        {"productImgUrl", ""},
                        {"currencyUnit", "EUR"},
                        {"price", "1.00"},
                        {"contentType", "application"}});
    return ListReply(function, code, rows);
}

std::string Banners(const std::vector<MirelValues>& banners)
{
    return ListReply("promotionBannerList", "2320", banners);
}

// Keeps the order of the server's record, so index 0 is the first request of that function and
// index 1 the next. The record spans the whole test, including earlier RunStore calls.
std::vector<std::string> Bodies(const QelPeer::StoreServer& server, const std::string& function)
{
    std::vector<std::string> found;
    for (const auto& document : server.Documents())
        if (document.function == function) found.push_back(document.body);
    return found;
}

// The texts of the list's rows as the screen dump shows them, by row.
std::map<int, std::string> RowTexts(const std::string& dump)
{
    std::map<int, std::string> rows;
    // Matches a whole dump line: row 2 "Featured 2 | ..." yields key 2 and the text between the
    // outer quotes. The greedy group keeps any quotes inside the text.
    const std::regex row("^ *row (\\d+) \"(.*)\"$");
    std::istringstream lines(dump);
    bool inList = false;
    for (std::string line; std::getline(lines, line);) {
        // A visible store list opens the section and a hidden one does not. The continue is needed
        // because this heading is not a row line itself and would otherwise close the section at
        // once in the branch below.
        if (line.find("ListView name=IDC_STORE_LIST") != std::string::npos) {
            inList = line.find(" hidden") == std::string::npos;
            continue;
        }
        std::smatch m;
        // The first line that is not a row ends the section, so rows of other lists in the dump
        // are not mixed in.
        if (!std::regex_match(line, m, row)) {
            inList = false;
        } else if (inList) {
            rows[std::stoi(m[1].str())] = m[2].str();
        }
    }
    return rows;
}

}  // namespace

class MirelFeaturedListFormTest : public MirelShellTest {
protected:
    // Returns the form only once its opening requests are answered, so that a test's later waits
    // are not met by those first replies. A timeout or a form of another type gives null, which
    // the callers assert against.
    MirelFeaturedListForm* Featured()
    {
        if (!WaitForTopForm(1003)) return nullptr;
        auto* form = dynamic_cast<MirelFeaturedListForm*>(Manager().CurrentForm());
        if (form == nullptr || !qeltest::RunLoopUntil([&] { return form->ExpectedTransactionCount() == 0; }))
            return nullptr;
        return form;
    }
};

TEST_F(MirelFeaturedListFormTest, PagesOfTwentyFiveTwentyFourAndNoneBehindTheBanner)
{
    // The replies are set before the store runs, because the featured tab sends its first request
    // while starting.
    SetReplyText("featuredProductList", Products("featuredProductList", "2235", 25));
    SetReplyText("newProductList", Products("newProductList", "2033", 0));
    ASSERT_EQ(RunStore([&] {
        MirelFeaturedListForm* form = Featured();
        ASSERT_NE(form, nullptr);
        Qel::Ui::Controls::ListView* list = form->GetListView();
        // Banner row, 25 products, the get-more row.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->GetItemCount() == 27; }));
        // Rows count from 0: the banner is row 0, the products are rows 1 to 25 and the get-more
        // row is 26, which makes 27 items.
        EXPECT_EQ(form->FirstProductRow(), 1);
        EXPECT_EQ(form->MoreRow(), 26);
        EXPECT_EQ(form->GetFooter()->GetItemCount(), 4);
        EXPECT_EQ(form->GetHeader()->GetItemCount(), 3);
        MirelProductDetailFixtures::SaveScreen("featured-list.png");
        std::vector<std::string> asked = Bodies(server, "featuredProductList");
        ASSERT_EQ(asked.size(), 1u);
        MirelProductDetailFixtures::ExpectRequestValues(asked[0], {{"startNum", "1"}, {"endNum", "25"}});

        // The second page must be in place before the get-more row is selected, as that selection
        // sends the request for products 26 to 50.
        SetReplyText("featuredProductList", Products("featuredProductList", "2235", 24, 26));
        form->OnListViewItemStateChanged(*list, form->MoreRow(), 0, Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        // One banner row, 25 old and 24 new products make 50. The page came back one short of the
        // 25 asked for, so no get-more row follows it.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->GetItemCount() == 50; }));
        asked = Bodies(server, "featuredProductList");
        ASSERT_EQ(asked.size(), 2u);
        MirelProductDetailFixtures::ExpectRequestValues(asked[1], {{"startNum", "26"}, {"endNum", "50"}});
        EXPECT_FALSE(form->MoreRowShown());

        // The new page has nothing: only its banner row and the no-data panel.
        ASSERT_EQ(Qel::Ui::UiDriver().TapHeaderItem(1), E_SUCCESS);
        // Waiting for the request first matters: the transaction count may still be 0 from the
        // previous page, and the next wait would then end before this page's answer.
        ASSERT_TRUE(WaitForFunction("newProductList"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->ExpectedTransactionCount() == 0; }));
        EXPECT_EQ(form->CurrentFunctionId(), 3);
        EXPECT_EQ(list->GetItemCount(), 1);

        // A product row opens its page.
        ASSERT_EQ(Qel::Ui::UiDriver().TapHeaderItem(0), E_SUCCESS);
        SetReplyText("featuredProductList", Products("featuredProductList", "2235", 25));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->GetItemCount() == 27; }));
        // With the banner in row 0, row 3 is the third product. The expected F3 also shows that
        // the list was filled from the start again, since the earlier second page would have put
        // F28 there.
        form->OnListViewItemStateChanged(*list, 3, 0, Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        ASSERT_TRUE(WaitForTopForm(1009));
        String productId;
        Manager().CurrentForm()->ViewParam().GetParam(100003, productId);
        EXPECT_EQ(productId, String("F3"));
    }), E_SUCCESS);
}

TEST_F(MirelFeaturedListFormTest, TheBannerAndTheUpdateRowLeadWhereTheySay)
{
    struct Case {
        const char* what;
        std::vector<MirelValues> banners;
        int form;            // -1: the tap does nothing
        const char* key;     // the key of the opened form that names the banner's product
    };
    // Type 0 leads to form 1009 with the product under key 100003, and type 2 to form 1011 with
    // the set under 100029. The last case is a type 0 banner too, but its position is 1 instead of
    // 0, so this page does not use it. The product ID has to stay the first pair of each banner,
    // because the check below reads it by index.
    const std::vector<Case> cases = {
        {"a product banner", {{{"bannerProductID", "B-1"}, {"bannerImgURL", ""}, {"bannerType", "0"},
                               {"bannerTitle", "One"}, {"bannerPos", "0"}}}, 1009, "100003"},
        {"a product-set banner", {{{"bannerProductID", "SET-4"}, {"bannerImgURL", ""}, {"bannerType", "2"},
                                   {"bannerTitle", "Four"}, {"bannerPos", "0"}}}, 1011, "100029"},
        {"no banner for this page", {{{"bannerProductID", "B-9"}, {"bannerImgURL", ""}, {"bannerType", "0"},
                                      {"bannerTitle", ""}, {"bannerPos", "1"}}}, -1, ""},
    };
    // One installed application has a newer version in the store.
    WriteFile("packages.txt", std::string(MirelViewManager::DRAVIK_APP_ID) + "|1|9.9|0\ng.old|1|1.0|0\n");
    // The store offers g.old at 1.5 while 1.0 is installed, which makes the single update counted
    // below. The other installed package does not appear in this reply and adds nothing.
    SetReplyText("getDownloadList", ListReply("getDownloadList", "2309",
                                              {{{"GUID", "g.old"}, {"version", "1.5"}, {"loadType", "2"},
                                                {"contentType", "application"}}}));
    SetReplyText("featuredProductList", Products("featuredProductList", "2235", 3));
    // Each case is a complete run of the store with its own banner reply, set before the start.
    // The package list and the other replies are shared by the runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetReplyText("promotionBannerList", Banners(c.banners));
        ASSERT_EQ(RunStore([&] {
            MirelFeaturedListForm* form = Featured();
            ASSERT_NE(form, nullptr);
            Qel::Ui::Controls::ListView* list = form->GetListView();
            // The update row is waited for separately, because the rows below it shift when it
            // appears: the banner is row 0, the update row 1, and products start at row 2.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->UpdateRowShown(); }));
            EXPECT_EQ(form->UpdateCount(), 1);
            EXPECT_EQ(form->FirstProductRow(), 2);
            EXPECT_TRUE(Shows(Text("IDS_DELMA_BUTTON_1_UPDATE_AVAILABLE")));
            form->OnListViewItemStateChanged(*list, 0, 0, Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
            if (c.form == -1) {
                // A tap that leads nowhere leaves no event to wait for, so the loop gets a short
                // time in which a form could wrongly open.
                qeltest::RunLoopFor(std::chrono::milliseconds(100));
                EXPECT_EQ(TopFormId(), 1003);
            } else {
                ASSERT_TRUE(WaitForTopForm(c.form));
                String value;
                Manager().CurrentForm()->ViewParam().GetParam(std::stoi(c.key), value);
                // The opened form must carry the ID of the tapped banner, for example B-1 under
                // key 100003.
                EXPECT_EQ(value.ToUtf8(), c.banners[0][0].second);
                // The opened form is taken off again so that the update row can be tapped on the
                // same featured form.
                Manager().RemoveForm(false);
                ASSERT_TRUE(WaitForTopForm(1003));
            }
            form->OnListViewItemStateChanged(*list, 1, 0, Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
            EXPECT_TRUE(WaitForTopForm(1017));
        }), E_SUCCESS);
    }
}

// The update installed, the update row goes: each product reads once in
// its order below the banner, and every row opens the product it shows.
TEST_F(MirelFeaturedListFormTest, AfterTheUpdateRowGoesEachRowShowsAndOpensItsOwnProduct)
{
    WriteFile("packages.txt", std::string(MirelViewManager::DRAVIK_APP_ID) + "|1|9.9|0\ng.old|1|1.0|0\n");
    SetReplyText("getDownloadList", ListReply("getDownloadList", "2309",
                                              {{{"GUID", "g.old"}, {"version", "1.5"}, {"loadType", "2"},
                                                {"contentType", "application"}}}));
    SetReplyText("featuredProductList", Products("featuredProductList", "2235", 6));
    ASSERT_EQ(RunStore([&] {
        MirelFeaturedListForm* form = Featured();
        ASSERT_NE(form, nullptr);
        Qel::Ui::Controls::ListView* list = form->GetListView();
        // Banner, update row and six products make 8 items. Waiting for both conditions matters,
        // as the update count and the product list come from different replies.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->UpdateRowShown() && list->GetItemCount() == 8; }));
        EXPECT_EQ(RowTexts(Qel::Ui::UiDriver().DumpTree())[1], Text("IDS_DELMA_BUTTON_1_UPDATE_AVAILABLE"));
        // The update is installed while a product page is open; back on
        // the tab it is counted again.
        form->OnListViewItemStateChanged(*list, 2, 0, Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        ASSERT_TRUE(WaitForTopForm(1009));
        // The installed version is raised to the store's 1.5 while the product page covers the
        // tab, so the recount on return finds nothing to update.
        WriteFile("packages.txt", std::string(MirelViewManager::DRAVIK_APP_ID) + "|1|9.9|0\ng.old|1|1.5|0\n");
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !form->UpdateRowShown(); }));
        // The products have moved up by one: they start at row 1, and the banner with six products
        // makes 7 items.
        EXPECT_EQ(form->FirstProductRow(), 1);
        EXPECT_EQ(list->GetItemCount(), 7);
        MirelProductDetailFixtures::SaveScreen("featured-after-update.png");
        // The rows are copied once before the taps below, since each tap replaces the screen the
        // dump was taken from.
        const std::map<int, std::string> rows = RowTexts(Qel::Ui::UiDriver().DumpTree());
        // The banner and at least three products have to be visible; with fewer rows the loop
        // could pass having checked next to nothing.
        ASSERT_GE(rows.size(), 4u) << Qel::Ui::UiDriver().DumpTree();
        for (const auto& [row, text] : rows) {
            SCOPED_TRACE("row " + std::to_string(row) + ": " + text);
            if (row == 0) continue;   // the banner
            // Finding the text at position 0 makes this a prefix test, and the separator after the
            // number ends it, so a longer number cannot match. Row 2 must begin with "Featured 2
            // |" and open F2; a row still shifted by the removed update row would fail one of the
            // two checks.
            EXPECT_EQ(text.rfind("Featured " + std::to_string(row) + " |", 0), 0u);
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, row), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1009));
            String productId;
            Manager().CurrentForm()->ViewParam().GetParam(100003, productId);
            EXPECT_EQ(productId.ToUtf8(), "F" + std::to_string(row));
            ASSERT_EQ(Manager().RemoveForm(false), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1003));
        }
    }), E_SUCCESS);
}

TEST_F(MirelFeaturedListFormTest, TheSmartPageAsksForSignInGenderAndConsent)
{
    SetReplyText("featuredProductList", Products("featuredProductList", "2235", 2));
    // The recommendations are F40 and F41, distinct from the featured F1 and F2.
    SetReplyText("recommendProductList", Products("recommendProductList", "2037", 2, 40));
    SetReplyText("enableSmart", Reply("enableSmart", {}));
    ASSERT_EQ(RunStore([&] {
        MirelFeaturedListForm* form = Featured();
        ASSERT_NE(form, nullptr);
        // Signed out: the page stays and the sign-in starts.
        Config().SetLoggedIn(false);
        // Action 4009 asks for the smart page. Page 0 must remain current until sign-in and gender
        // are settled.
        form->HandleButtonAction(4009);
        EXPECT_EQ(form->CurrentPage(), 0);
        // Clears whatever the sign-in stacked above the first form. A popup it may have left is
        // closed too, so that the wait for the gender list starts with no popup open.
        Manager().RemoveAllForms(1);
        ASSERT_TRUE(WaitForTopForm(1003));
        if (CurrentPopupId() != -1) Manager().ClosePopup(-1);

        // No gender: the gender list; cancelling it goes back.
        Config().SetLoggedIn(true);
        // Gender 2 means that none is known, which is also the value a logout leaves behind.
        Config().SetGender(2);
        form->HandleButtonAction(4009);
        ASSERT_TRUE(WaitForPopup(2017));
        // The value is set before closing because the popup hands it to the form when it closes;
        // -1 stands for cancelling.
        Manager().CurrentPopup()->SetReturnValue(-1);
        Manager().ClosePopup(2017);
        EXPECT_EQ(form->CurrentPage(), 0);

        // Male, recommendations off: the consent panel instead of a list.
        Config().SetSmartEnable(false);
        // Calls the form's handler directly, as if the gender list had closed with 7056. That
        // stores gender 0 and carries on to the smart page, number 2, without another button
        // press.
        form->OnPopupClosed(2017, 7056);
        EXPECT_EQ(Config().GetGender(), 0);
        EXPECT_EQ(form->CurrentPage(), 2);
        ASSERT_NE(form->AgreementPanel(), nullptr);
        EXPECT_TRUE(form->AgreementPanel()->GetShowState());
        EXPECT_TRUE(Shows(Text("IDS_DELMA_BUTTON_TURN_ON")));

        // Turning it on tells the store; this host has no usage logger to
        // switch on, so the page stays at the consent.
        form->HandleButtonAction(4102);
        // The request must go out even though the setting stays off afterwards.
        ASSERT_TRUE(WaitForFunction("enableSmart"));
        EXPECT_FALSE(Config().GetSmartEnable());
        // With recommendations on, the smart page is the recommendation list.
        Config().SetSmartEnable(true);
        form->ShowSmartView();
        ASSERT_TRUE(WaitForFunction("recommendProductList"));
        EXPECT_FALSE(form->AgreementPanel()->GetShowState());
        EXPECT_EQ(form->CurrentFunctionId(), 7);
        // The two recommendations are the only rows, so the smart page has neither a banner nor a
        // get-more row here.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 2; }));
    }), E_SUCCESS);
    // The requests are read after the store has ended. The last one must carry gender 0, the value
    // stored by the popup answer, and the emptiness check has to come before back().
    std::vector<std::string> asked = Bodies(server, "recommendProductList");
    ASSERT_FALSE(asked.empty());
    MirelProductDetailFixtures::ExpectRequestValues(asked.back(), {{"gender", "0"}, {"startNum", "1"}, {"endNum", "25"}});
}

TEST_F(MirelFeaturedListFormTest, AFlexibleTabListsCategoriesThatOpenTheirProductList)
{
    SetReplyText("featuredProductList", Products("featuredProductList", "2235", 3));
    SetReplyText("flexibleCategoryList",
                 ListReply("flexibleCategoryList", "2011",
                           {{{"categoryID", "K-1"}, {"categoryName", "Winter picks"}, {"categoryImgUrl", ""}},
                            {{"categoryID", "K-2"}, {"categoryName", "Staff choice"}, {"categoryImgUrl", ""}}}));
    ASSERT_EQ(RunStore([&] {
        MirelFeaturedListForm* form = Featured();
        ASSERT_NE(form, nullptr);
        Qel::Ui::Controls::ListView* list = form->GetListView();
        // The banner and three products make 4 rows, so the first page is complete before the tab
        // name changes.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->GetItemCount() >= 4; }));
        // The tab name arrives with the settings; the next page change reads it.
        Config().SetFlexibleTab(String("Picks"), false);
        // The same header item opens the new products, function 3, when no tab name is configured.
        // With the name set it asks for flexible categories instead, function 1.
        ASSERT_EQ(Qel::Ui::UiDriver().TapHeaderItem(1), E_SUCCESS);
        EXPECT_EQ(form->FlexibleButtonText(), String("Picks"));
        ASSERT_TRUE(WaitForFunction("flexibleCategoryList"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->ExpectedTransactionCount() == 0; }));
        EXPECT_EQ(form->CurrentFunctionId(), 1);
        // No banner or update row: the categories alone, by name.
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(form->FirstProductRow(), 0);
        const std::vector<std::string> asked = Bodies(server, "flexibleCategoryList");
        // Two categories for a range of 25 are a short page, so one request is enough and no
        // get-more row is added.
        ASSERT_EQ(asked.size(), 1u);
        MirelProductDetailFixtures::ExpectRequestValues(asked[0], {{"startNum", "1"}, {"endNum", "25"}});
        MirelProductDetailFixtures::SaveScreen("featured-flexible.png");
        // Choosing the second category by its text checks that the tapped row, the ID under key
        // 100000 and the name under 100002 all belong to the same entry.
        EXPECT_EQ(Qel::Ui::UiDriver().ChooseListItemByText(*list, String("Staff choice")), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1049));
        String id, name;
        Manager().CurrentForm()->ViewParam().GetParam(100000, id);
        Manager().CurrentForm()->ViewParam().GetParam(100002, name);
        EXPECT_EQ(id, String("K-2"));
        EXPECT_EQ(name, String("Staff choice"));
    }), E_SUCCESS);
}
