// The product lists of one server list each: a product set paged 25, 24
// with a failed next page asked for again; customers also bought with the
// sort popup; the content-type list by its list name (case ignored, unknown
// and missing names listing everything); a seller's page with its
// introduction, link and products, the get-more row asking only for
// products; a package's items in rows of their own that follow a download
// and open the item with the order id. Requests are read by python3's parser.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "form/MirelPopupBase.h"
#include "forms/MirelBundleProductListForm.h"
#include "forms/MirelProductListForms.h"
#include "forms/MirelSellerItemsListForm.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/App/AppManager.h"
#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/CustomListItemFormat.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/TextBox.h"

using Qel::Base::String;

namespace {

using Fixtures = MirelProductDetailFixtures;

// The manager pointer is dereferenced unchecked, so it has to exist by the time of the call. The
// tests call this from inside their RunStore callbacks, while the store runs.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

// Takes the plain reply with no values and swaps its empty list element for one list element per
// row, each with its numValue set to that row's field count. With a non-zero errorCode the rows
// are ignored and the bare error reply goes back. Names and values are pasted in as they are,
// without XML escaping, so a value holding "<" or "&" would break the document.
std::string ListReply(const std::string& function, const std::vector<MirelValues>& rows, int errorCode = 0)
{
    std::string reply = MirelShellTest::Reply(function, {}, errorCode);
    if (errorCode != 0) return reply;
    std::string lists;
    for (const auto& row : rows) {
        lists += "<list numValue=\"" + std::to_string(row.size()) + "\">\n";
        for (const auto& v : row) lists += "<value name=\"" + v.first + "\">" + v.second + "</value>\n";
        lists += "</list>\n";
    }
    const std::string empty = "<list numValue=\"0\">\n</list>\n";
    // The text in `empty` must match what Reply writes for no values, down to the line breaks. If
    // it did not, find would give npos and replace would throw std::out_of_range. With no rows the
    // element is replaced by nothing, so the reply then holds no list at all.
    return reply.replace(reply.find(empty), empty.size(), lists);
}

// Product ids and names carry their running number, which lets a test tell from an id which row
// and page it came from: first 26 and count 24 give L26 to L49. A count of 0 gives a reply without
// products.
std::string Products(const std::string& function, int first, int count)
{
    std::vector<MirelValues> rows;
    for (int i = first; i < first + count; ++i)
        rows.push_back({{"productID", "L" + std::to_string(i)},
                        {"productName", "Listed " + std::to_string(i)},
                        {"productImgUrl", ""}});
    return ListReply(function, rows);
}

}  // namespace

class MirelProductListFormsTest : public MirelShellTest {
protected:
    // Stacks the form and waits until it is on top before looking at it, since CurrentForm would
    // otherwise still be the form below. Null means that stacking failed, that the form never came
    // up, or that the id belongs to another class than Form, so callers assert on the result
    // before using it.
    template <typename Form>
    static Form* Open(int formId, const MirelViewParam& params)
    {
        if (IsFailed(Manager().StackForm(formId, &params)) || !WaitForTopForm(formId)) return nullptr;
        return dynamic_cast<Form*>(Manager().CurrentForm());
    }
    // True once the form expects no more replies. A request seen by the server is not yet an
    // answer shown in the list, so tests wait here before they check that a list has stayed as it
    // was.
    static bool Settled(MirelFormBase& form)
    {
        return qeltest::RunLoopUntil([&] { return form.ExpectedTransactionCount() == 0; });
    }
};

TEST_F(MirelProductListFormsTest, AProductSetPagesAndAFailedPageIsAskedForAgain)
{
    // The replies are used up in order: L1 to L25, then error 9001 for the second page, then L26
    // to L49 for the repeated request.
    server.SetReplies("getProductSetList", {Products("getProductSetList", 1, 25),
                                            ListReply("getProductSetList", {}, 9001),
                                            Products("getProductSetList", 26, 24)});
    // A failed ASSERT inside the callback leaves only the callback, not the test. The checks after
    // RunStore still run and may then report follow-on failures, so the first one reported is the
    // one to read.
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelViewParam params;
        params.AddParam(100029, "PS-4");
        auto* form = Open<MirelProductSetListForm>(1011, params);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(Shows(Text("IDS_DELMA_HEADER_PROMOTIONAL_PRODUCTS")));
        Qel::Ui::Controls::ListView& list = *form->GetListView();
        // 26 items are the 25 products of the first page plus the get-more row, which therefore
        // sits at index 25.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list.GetItemCount() == 26; }));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(list, 25), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2003));
        // The return value has to be set before ClosePopup, as closing is what ends the popup.
        // After the -1 the get-more row is still there, in state 1, and can be chosen again.
        Manager().CurrentPopup()->SetReturnValue(-1);
        Manager().ClosePopup(2003);
        EXPECT_EQ(form->MoreRowState(), 1);
        ASSERT_EQ(driver.ChooseListItem(list, 25), E_SUCCESS);
        // 25 + 24 = 49: the second page has taken the place of the get-more row, and no new row
        // follows it.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list.GetItemCount() == 49; }));
        // Indexes count from 0 and ids from 1, so index 30 is L31, a product from the page that
        // first failed. Opening it shows that appended rows lead to their own product.
        ASSERT_EQ(driver.ChooseListItem(list, 30), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1009));
        String id;
        Manager().CurrentForm()->ViewParam().GetParam(100003, id);
        EXPECT_EQ(id, String("L31"));
    }), E_SUCCESS);
    std::vector<MirelValues> asked = Fixtures::SentParams(server, "getProductSetList");
    ASSERT_EQ(asked.size(), 3u);
    // The failed request counts as well, which makes three. The repeated one asks for 26 to 50
    // again rather than moving on to 51, and the end stays at 50 although just 24 products come
    // back.
    const std::vector<std::pair<std::string, std::string>> pages = {{"1", "25"}, {"26", "50"}, {"26", "50"}};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(Fixtures::Param(asked[i], "productSetID"), "PS-4") << i;
        EXPECT_EQ(Fixtures::Param(asked[i], "startNum"), pages[i].first) << i;
        EXPECT_EQ(Fixtures::Param(asked[i], "endNum"), pages[i].second) << i;
        EXPECT_EQ(Fixtures::Param(asked[i], "alignOrder"), "bestselling") << i;
        EXPECT_EQ(Fixtures::Param(asked[i], "contentType"), "all") << i;
        EXPECT_EQ(Fixtures::Param(asked[i], "imgWidth"), "128") << i;
    }
}

TEST_F(MirelProductListFormsTest, CustomersAlsoBoughtSortsFromTheHeaderButton)
{
    // One reply text serves both the first request and the one sent after sorting, so the list has
    // three rows each time and the sort order shows in the requests alone.
    SetReplyText("customerBoughtProductList", Products("customerBoughtProductList", 1, 3));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelViewParam params;
        params.AddParam(100003, "P-1");
        auto* form = Open<MirelRecommendedListForm>(1019, params);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 3; }));
        Qel::Ui::UiDriver driver;
        // The header button is tapped by its place on the screen, at the middle of its bounds.
        // Empty bounds would mean that there is no button to hit, hence the check before the tap.
        Qel::Graphics::Rectangle sort =
            form->GetHeader()->GetButtonScreenBounds(Qel::Ui::Controls::BUTTON_POSITION_LEFT);
        ASSERT_FALSE(sort.IsEmpty());
        ASSERT_EQ(driver.Tap(Qel::Graphics::Point(sort.x + sort.width / 2, sort.y + sort.height / 2)), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2016));
        // Starts at -1 so that a parameter that was never filled in cannot pass for the expected
        // index 0.
        int index = -1;
        Manager().CurrentPopup()->ViewParam().GetParam(100097, index);
        EXPECT_EQ(index, 0);
        EXPECT_FALSE(Manager().CurrentPopup()->ViewParam().HasParam(100104));
        // 7054 is the popup's answer for the fourth order: the form ends with sort index 3 and
        // asks the server for "highRating".
        Manager().CurrentPopup()->SetReturnValue(7054);
        Manager().ClosePopup(2016);
        // The second request only shows that sorting has asked again. Settled then waits for its
        // answer, without which the item count below could be read from the old list.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Fixtures::SentParams(server, "customerBoughtProductList").size() == 2; }));
        ASSERT_TRUE(Settled(*form));
        EXPECT_EQ(form->SortIndex(), 3);
        // Still 3 and not 6: the sorted answer replaces the old rows instead of being added to
        // them.
        EXPECT_EQ(form->GetListView()->GetItemCount(), 3);
        ASSERT_EQ(driver.TapFooterBackButton(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    std::vector<MirelValues> asked = Fixtures::SentParams(server, "customerBoughtProductList");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(Fixtures::Param(asked[0], "productID"), "P-1");
    EXPECT_EQ(Fixtures::Param(asked[0], "alignOrder"), "bestselling");
    EXPECT_EQ(Fixtures::Param(asked[1], "alignOrder"), "highRating");
    // A new sort order starts again from the first product, whatever had been loaded before.
    EXPECT_EQ(Fixtures::Param(asked[1], "startNum"), "1");
}

TEST_F(MirelProductListFormsTest, AContentTypeListByItsName)
{
    struct Case {
        const char* name;  // null: no key
        const char* function;
        const char* contentType;
        const char* titleId;  // null: no title
    };
    // The theme list is the one case here that goes to newProductList. The last two cases differ
    // in their input, an unknown name and no parameter at all, but expect the same request and an
    // empty title.
    const Case cases[] = {
        {"fontlist", "prepostProductList", "content@font/ttf", "IDS_DELMA_BODY_FONT"},
        {"THEMELIST", "newProductList", "theme", "IDS_DELMA_BODY_THEME"},
        {"TtsLanguagePackList", "prepostProductList", "content@application/vnd.svox.tts",
         "IDS_DELMA_BODY_TEXT_TO_SPEECH"},
        {"RINGTONES", "prepostProductList", "all", nullptr},
        {nullptr, "prepostProductList", "all", nullptr},
    };
    // Both functions get an answer of two products, so a form that asked the wrong one would still
    // fill its list. The mistake then shows in the request check below, where c.function would
    // have no request.
    for (const char* function : {"prepostProductList", "newProductList"})
        SetReplyText(function, Products(function, 1, 2));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            // Without this the requests of earlier cases would be counted too: the third case
            // would find two for prepostProductList, its own and that of the first case.
            server.ClearDocuments();
            MirelViewParam params;
            if (c.name != nullptr) params.AddParam(100012, c.name);
            auto* form = Open<MirelPrepostProductListForm>(1054, params);
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 2; }));
            EXPECT_EQ(form->ViewTitle().ToUtf8(), c.titleId ? Text(c.titleId) : "") << c.function;
            std::vector<MirelValues> asked = Fixtures::SentParams(server, c.function);
            ASSERT_EQ(asked.size(), 1u) << (c.name ? c.name : "(none)");
            EXPECT_EQ(Fixtures::Param(asked[0], "contentType"), c.contentType);
            EXPECT_EQ(Fixtures::Param(asked[0], "startNum"), "1");
            // Each case has to start from form 1003 again, so the list form is taken off and the
            // removal awaited before the next one is stacked.
            Manager().RemoveForm(false);
            ASSERT_TRUE(WaitForTopForm(1003));
        }
    }), E_SUCCESS);
}

TEST_F(MirelProductListFormsTest, ASellersPageIntroducesTheSellerAndPagesOnlyItsProducts)
{
    SetReplyText("sellerDetail", Reply("sellerDetail", {{"sellerName", "Quay Works"},
                                                        {"sellerDescription", "ok"},
                                                        {"sellerUrl", "http://quay.example/apps"}}));
    // The first page is full with 25 products and the second brings 2, so the list goes from 26
    // items, counting the get-more row, to 27 without it.
    server.SetReplies("sellerProductList",
                      {Products("sellerProductList", 1, 25), Products("sellerProductList", 26, 2)});
    // Gives the browser app control something to answer it when the link is followed. The answer
    // itself is empty, as the test looks at the request that was started.
    Qel::App::AppManager::GetInstance()->RegisterAppControlProvider(
        String("qel.appcontrol.BROWSER"), String("*"), [](const Qel::App::AppControlRequest&) {
            return Qel::App::AppControlAnswer();
        });
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelViewParam params;
        params.AddParam(100008, "Quay Works");
        params.AddParam(100009, "S-7");
        auto* form = Open<MirelSellerItemsListForm>(1048, params);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 26; }));
        ASSERT_NE(form->IntroductionBox(), nullptr);
        // A description under three characters gives way to the welcome text.
        const std::string shown = form->IntroductionBox()->GetText().ToUtf8();
        EXPECT_NE(shown.find("Quay Works"), std::string::npos) << shown;
        EXPECT_NE(shown.find("\n\nhttp://quay.example/apps"), std::string::npos) << shown;
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_OTHER_APPLICATIONS")));
        // The introduction takes the top of the page, so the list has to begin at or below
        // SECTION_HEIGHT.
        EXPECT_GE(form->GetListView()->GetY(), MirelSellerItemsListForm::SECTION_HEIGHT);
        MirelProductDetailFixtures::SaveScreen("seller-page.png");
        // The link handler is called directly with the address as both text and target, in place
        // of a tap on the link inside the text box.
        form->OnLinkClicked(*form->IntroductionBox(), String("http://quay.example/apps"), Qel::Ui::LINK_TYPE_URL,
                            String("http://quay.example/apps"));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*form->GetListView(), 25), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 27; }));
    }), E_SUCCESS);
    // Counted after the get-more row was chosen: a second sellerDetail here would mean that paging
    // loads the introduction again.
    EXPECT_EQ(Fixtures::SentParams(server, "sellerDetail").size(), 1u);
    EXPECT_EQ(Fixtures::Param(Fixtures::SentParams(server, "sellerDetail")[0], "sellerID"), "S-7");
    std::vector<MirelValues> pages = Fixtures::SentParams(server, "sellerProductList");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Fixtures::Param(pages[1], "startNum"), "26");
    EXPECT_EQ(Fixtures::Param(pages[1], "sellerID"), "S-7");
    // Looks through the arguments of every started app control, so the position of the link's
    // request does not matter. The address is expected with the prefix "url:".
    bool browsed = false;
    for (const auto& started : Qel::App::AppManager::GetInstance()->GetStartedAppControls())
        for (const auto& argument : started.arguments)
            browsed = browsed || argument == String("url:http://quay.example/apps");
    EXPECT_TRUE(browsed);
}

// The counterpart of a seller with products: both replies arrive, but the product reply holds no
// list element.
TEST_F(MirelProductListFormsTest, ASellerWithoutProductsShowsNoDataUnderTheIntroduction)
{
    // This description is long enough to be shown itself. The reply has no sellerUrl, and the box
    // must then hold the description and nothing after it, which is why the whole text is compared
    // below.
    SetReplyText("sellerDetail", Reply("sellerDetail", {{"sellerDescription", "Tools for the harbour."}}));
    SetReplyText("sellerProductList", Products("sellerProductList", 1, 0));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelViewParam params;
        params.AddParam(100008, "Quay Works");
        params.AddParam(100009, "S-7");
        auto* form = Open<MirelSellerItemsListForm>(1048, params);
        ASSERT_NE(form, nullptr);
        // Waits for the panel rather than for an item count of 0, which would already be true
        // before any answer had come.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->NoDataPanel()->GetShowState(); }));
        EXPECT_EQ(form->NoDataPanel()->GetY(), 262);
        EXPECT_EQ(form->IntroductionBox()->GetText(), String("Tools for the harbour."));
    }), E_SUCCESS);
}

TEST_F(MirelProductListFormsTest, APackagesItemsFollowTheirDownloadAndOpenWithTheOrder)
{
    // The items use the bundled... field names instead of the product... ones from Products. Their
    // number equals the page size of the product lists, the point at which such a list shows a
    // get-more row.
    std::vector<MirelValues> items;
    for (int i = 1; i <= 25; ++i)
        items.push_back({{"bundledProductID", "B" + std::to_string(i)},
                         {"bundledProductName", "Part " + std::to_string(i)},
                         {"bundledRating", "6"},
                         {"bundledProductImgUrl", ""}});
    SetReplyText("bundleList", ListReply("bundleList", items));
    // The tap on the second item opens the page of B2, so an answer for its detail is put in place
    // beforehand.
    SetReplyText("productDetail", MirelProductDetailFixtures::Detail({{"productID", "B2"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelViewParam params;
        params.AddParam(100003, "PKG-1");
        params.AddParam(100019, "O-77");
        auto* form = Open<MirelBundleProductListForm>(1030, params);
        ASSERT_NE(form, nullptr);
        // The items stand in a CustomList of the form's own. The ListView it also has must stay
        // hidden, as checked below.
        Qel::Ui::Controls::CustomList& list = *form->GetCustomList();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list.GetItemCount() == 25; }));
        // The whole package in one answer: no get-more row after 25 items.
        ASSERT_TRUE(Settled(*form));
        EXPECT_EQ(list.GetItemCount(), 25);
        EXPECT_FALSE(form->MoreRowShown());
        EXPECT_TRUE(list.GetShowState());
        EXPECT_FALSE(form->GetListView()->GetShowState());
        // Compares format pointers, not contents: the first row must use the form's product item
        // format itself.
        EXPECT_EQ(form->RowFormatAt(0), form->ProductItemFormat());
        MirelProductDetailFixtures::SaveScreen("package-items.png");

        Qel::Ui::UiDriver driver;
        // Index 1 is the second item, B2. The order id O-77 was given to the package's form and
        // must be handed on to the page it opens.
        ASSERT_EQ(driver.ChooseListItem(list, 1), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1009));
        String id, order;
        Manager().CurrentForm()->ViewParam().GetParam(100003, id);
        Manager().CurrentForm()->ViewParam().GetParam(100019, order);
        EXPECT_EQ(id, String("B2"));
        EXPECT_EQ(order, String("O-77"));
    }), E_SUCCESS);
    std::vector<MirelValues> asked = Fixtures::SentParams(server, "bundleList");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(Fixtures::Param(asked[0], "productID"), "PKG-1");
    EXPECT_EQ(Fixtures::Param(asked[0], "imgWidth"), "128");
    // The request carries no range at all, since the package is not fetched in pages; "(none)" is
    // what is read in place of a value.
    EXPECT_EQ(Fixtures::Param(asked[0], "startNum"), "(none)");
}
