// The list bases driven through test forms of their own against the store
// server peer: a pageable product list (pages of 25, 24 and 0 products, the
// get-more row in its states, lazy rows, page switches that drop the old
// page's answer), the rows' download states, prices and badges, taps on
// rows, the sortable list's orders through the sort-by popup, and the
// custom list's end rows, numbering, no-data label and search bar.

#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "form/MirelFormBases.h"
#include "protocol/CMirelReqXmlProductList.h"
#include "forms/MirelListPopups.h"
#include "response/CMirelRespBase.h"
#include "response/CMirelRespXmlBase.h"
#include "response/CMirelRespXmlProductList.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"
#include "widget/MirelCustomListItem.h"

#include "Qel/Host/ControlChannel.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// Needs a manager that exists already; the forms below call it from their handlers, when the store
// is running.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// A product-list reply of `count` products P<first>..; product P<first+1>
// is a discounted widget.
std::string Page(const std::string& function, int count, int first = 1)
{
    // Names other than the two compared here get 2238, so Page("getProductSetList", 2) answers
    // with that code.
    std::string code = function == "featuredProductList" ? "2235" : function == "newProductList" ? "2033" : "2238";
    // endNum is inclusive: 24 products from 26 give 26 to 49. An empty page ends one before its
    // start, so count 0 from 26 gives 26 to 25.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
                      "<request id=\"" + code + "\" name=\"" + function + "\" numParam=\"0\"/>\n"
                      "<response id=\"" + code + "\" name=\"" + function + "\" returnCode=\"0\" startNum=\"" +
                      std::to_string(first) + "\" endNum=\"" + std::to_string(first + count - 1) +
                      "\" transactionId=\"1\">\n";
    for (int i = first; i < first + count; ++i) {
        // P2 on a page from 1 and P27 on a page from 26. A page of fewer than two products has no
        // such row.
        bool special = i == first + 1;
        // numValue has to match the eight value lines that follow; change both together. Every
        // product carries a discount price of 1.00, and only discountFlag decides whether it
        // counts.
        out += "<list numValue=\"8\">\n<value name=\"productID\">P" + std::to_string(i) + "</value>\n"
               "<value name=\"productName\">Product " + std::to_string(i) + "</value>\n"
               "<value name=\"productImgUrl\">http://img.example/p" + std::to_string(i) + ".png</value>\n"
               "<value name=\"currencyUnit\">EUR</value>\n<value name=\"price\">2.00</value>\n"
               "<value name=\"discountPrice\">1.00</value>\n"
               "<value name=\"discountFlag\">" + (special ? "Y" : "N") + "</value>\n"
               "<value name=\"contentType\">" + (special ? "widget" : "application") + "</value>\n</list>\n";
    }
    return out + "</response>\n</NorwendProtocol>\n";
}

// Two pages: the featured list and the new list; page buttons under the header.
class TwoPageForm : public MirelPageableProductListFormBase {
public:
    // Texts and function ids are matched by index. The current function has to be that of page 0,
    // so that the form starts on the featured list with the first button as the shown page's.
    TwoPageForm()
    {
        pageCount_ = 2;
        pageTexts_[0] = String("Featured");
        pageTexts_[1] = String("New");
        pageFunctionIds_[0] = EMirelXmlFunction_featuredProductList;
        pageFunctionIds_[1] = EMirelXmlFunction_newProductList;
        currentFunctionId_ = EMirelXmlFunction_featuredProductList;
    }
    // The panel has to exist before the buttons are put on it; if it fails, no buttons are tried.
    MIResult CreateListButtons() override
    {
        if (IsFailed(CreatePageButtonPanel())) return E_FAILURE;
        return CreatePageButtons();
    }
    // Counts every row the list asks for and leaves the making to the base. A redrawn row is made
    // again, so the counter tells a redraw from a report that changed nothing.
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int width) override
    {
        ++rowsMade;
        return MirelPageableProductListFormBase::CreateItem(index, width);
    }
    MirelProductListItem* Row(int index)
    {
        // Null when the row is not a MirelProductListItem. The tests use the result directly, so
        // they wait for the item count first.
        return dynamic_cast<MirelProductListItem*>(GetListView()->GetRowItem(index, true));
    }
    int rowsMade = 0;
};

// Four pages of which only the layout of the buttons matters.
class FourPageForm : public TwoPageForm {
public:
    // Runs after the base constructor and replaces its count of 2. Texts and function ids are set
    // for the first two pages only, which is enough as long as nothing is loaded.
    explicit FourPageForm(int pages) { pageCount_ = pages; }
    // Sends no request, so the buttons can be measured without a reply for each page.
    MIResult Load() override { return E_SUCCESS; }
};

// A sortable list of a product set: the sort-by button opens popup 2016 and
// the chosen order is sent again.
class SortedSetForm : public MirelSortableProductListFormBase {
public:
    MIResult CreateHeaderItem() override { return MakeHeaderLeftButton(); }
    // Reads sortOrder_ at the moment of the call, so a new order has to be stored before this
    // runs.
    MIResult SendInitialRequest() override
    {
        CMirelReqXmlGetProductSetList request;
        request.SetFunctionId(EMirelXmlFunction_getProductSetList);
        String set("S-1");
        request.SetProductSetId(set);
        request.SetAlignType(sortOrder_);
        request.SetStartNum(ProductListRequestStartNum());
        request.SetEndNum(ProductListRequestEndNum());
        return SendRequest(EMirelInterface_Xml, &request);
    }
    void HandleButtonAction(int actionId) override
    {
        // Other actions go on to the base, which keeps its own buttons working.
        if (actionId != ACTION_SORT_BY) return MirelSortableProductListFormBase::HandleButtonAction(actionId);
        MirelViewParam params;
        params.AddParam(100097, sortOrder_ == EMirelXmlAlign_bestselling ? 0 : 2);
        Manager().OpenPopup(2016, &params);
    }
    void OnPopupClosed(int popupId, int value) override
    {
        // A value of -1 means that nothing was chosen: the order stays and no request goes out.
        if (popupId != 2016 || value == -1) return MirelSortableProductListFormBase::OnPopupClosed(popupId, value);
        // 7052 gives lowPrice, for example. A value other than the three named ones falls through
        // to highRating.
        EMirelXmlAlignTypeAttr order = value == 7051 ? EMirelXmlAlign_bestselling
                                      : value == 7052 ? EMirelXmlAlign_lowPrice
                                      : value == 7053 ? EMirelXmlAlign_recent : EMirelXmlAlign_highRating;
        // Clean() sets sortOrder_ back to recent, so the chosen order has to be stored after it.
        // With the two lines swapped, each choice would be sent as recent.
        Clean();
        sortOrder_ = order;
        SendInitialRequest();
    }
};

// A plain list whose custom list holds one text row per answer element.
class CustomRowsForm : public MirelListFormBase {
public:
    MIResult Load() override { return E_SUCCESS; }
    // An empty response will do: AddMoreButton only needs to find that some answer has been kept.
    void Keep() { KeepResponse(new CMirelRespXmlBase()); }
    int sent = 0;
    // Counts instead of sending, so the loading row stays until the test itself ends that state.
    MIResult SendInitialRequest() override { ++sent; return E_SUCCESS; }
};

// In the order of the documents, so index 0 is the first request since the last ClearDocuments().
std::vector<std::string> Bodies(const QelPeer::StoreServer& server, const std::string& function)
{
    std::vector<std::string> found;
    for (const auto& document : server.Documents())
        if (document.function == function) found.push_back(document.body);
    return found;
}

// The "<" after the value makes the match exact at its end: looking for startNum 1 does not accept
// 10, whose next character is 0.
bool Holds(const std::string& body, const std::string& name, const std::string& value)
{
    return body.find("name=\"" + name + "\">" + value + "<") != std::string::npos;
}

}  // namespace

TEST_F(MirelShellTest, APageableListPagesByTwentyFiveAndSwitchesPages)
{
    // The new list is empty on purpose: its page has to show the no-data panel, and later an item
    // count of 0 proves that nothing foreign came in.
    SetReplyText("featuredProductList", Page("featuredProductList", 25));
    SetReplyText("newProductList", Page("newProductList", 0));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // The featured tab below asks for its own first page.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Bodies(server, "featuredProductList").size() == 1; }));
        // Drops the request of the tab below, which uses the same function; otherwise the counts
        // of 1 and 2 below would each be one too high.
        server.ClearDocuments();
        auto* form = new TwoPageForm();
        ASSERT_EQ(StackTestForm(form), E_SUCCESS);
        ListView* list = form->GetListView();
        // 25 products and the get-more row, which a full page brings with it.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->GetItemCount() == 26; }));
        // Rows are made for the visible window only.
        EXPECT_LT(list->GetCreatedRowCount(), 26);
        EXPECT_EQ(form->Row(0)->ElementText(MirelProductListFormBase::ELEMENT_TITLE), String("Product 1"));
        // Rows count from 0 and products from 1, so the row after Product 25 has index 25.
        EXPECT_EQ(form->MoreRow(), 25);
        EXPECT_EQ(form->Row(25)->ElementText(MirelProductListFormBase::ELEMENT_MORE), String("Get more"));
        std::vector<std::string> asked = Bodies(server, "featuredProductList");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(Holds(asked[0], "startNum", "1"));
        EXPECT_TRUE(Holds(asked[0], "endNum", "25"));

        // The get-more row loads the next 24, which take its place; no new one follows.
        SetReplyText("featuredProductList", Page("featuredProductList", 24, 26));
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*list, 25), E_SUCCESS);
        // State 2 is the waiting state. It is checked before the loop below runs on, because the
        // answer turns this same row into Product 26.
        EXPECT_EQ(form->MoreRowState(), 2);
        EXPECT_EQ(form->Row(25)->ElementText(MirelProductListFormBase::ELEMENT_MORE), String("Loading..."));
        // 25 and 24 products. The second page is one short of full, so no get-more row makes it
        // 50.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->GetItemCount() == 49; }));
        EXPECT_EQ(form->Row(25)->ElementText(MirelProductListFormBase::ELEMENT_TITLE), String("Product 26"));
        EXPECT_EQ(form->Row(48)->ElementText(MirelProductListFormBase::ELEMENT_TITLE), String("Product 49"));
        // The state goes back to 1 even though no get-more row is left to show it.
        EXPECT_EQ(form->MoreRowState(), 1);
        asked = Bodies(server, "featuredProductList");
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_TRUE(Holds(asked[1], "startNum", "26"));
        // The request still asks for a full page, 26 to 50; that only 24 come is up to the reply.
        EXPECT_TRUE(Holds(asked[1], "endNum", "50"));

        // Page buttons: two of 230 pixels, the shown page's disabled.
        EXPECT_EQ(form->PageButton(0)->GetBounds(), Rectangle(10, 10, 230, 64));
        // 460 pixels shared by two buttons, so the second starts at 10 + 230 = 240.
        EXPECT_EQ(form->PageButton(1)->GetBounds(), Rectangle(240, 10, 230, 64));
        EXPECT_FALSE(form->PageButton(0)->IsEnabled());
        // The shown page again sends nothing; the other page with no products shows the no-data panel.
        form->HandleButtonAction(4007);
        // Still the two requests from before: 4007 stands for page 0, which is the shown page.
        EXPECT_EQ(Bodies(server, "featuredProductList").size(), 2u);
        ASSERT_EQ(driver.Tap(*form->PageButton(1)), E_SUCCESS);
        ASSERT_TRUE(WaitForFunction("newProductList"));
        // The panel appears only with the answer, so seeing the request at the server is not
        // enough.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->NoDataPanel()->GetShowState(); }));
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_EQ(form->CurrentFunctionId(), EMirelXmlFunction_newProductList);

        // An answer of the page left behind is not delivered.
        server.SetMode("featuredProductList", QelPeer::StoreServer::Mode::Slow, 1);
        // Asks for the featured page and leaves it at once, while its slowed answer is still on
        // the way.
        form->HandleButtonAction(4007);
        form->HandleButtonAction(4008);
        // The first of the two came from the tap above, the second from the switch back just now.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Bodies(server, "newProductList").size() == 2; }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->ExpectedTransactionCount() == 0; }));
        // The featured reply still set has 24 products, so a delivered answer would show here as
        // rows in the empty page.
        EXPECT_EQ(list->GetItemCount(), 0);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, AnEmptyNextPageRemovesTheGetMoreRow)
{
    // Exactly 25 products: the form cannot tell yet that no more follow, so it offers the get-more
    // row.
    SetReplyText("featuredProductList", Page("featuredProductList", 25));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // The featured tab below asks for its own first page.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Bodies(server, "featuredProductList").size() == 1; }));
        server.ClearDocuments();
        auto* form = new TwoPageForm();
        ASSERT_EQ(StackTestForm(form), E_SUCCESS);
        ListView* list = form->GetListView();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->GetItemCount() == 26; }));
        // Set after the first page is in and before the row is chosen, so that only the second
        // request gets the empty page.
        SetReplyText("featuredProductList", Page("featuredProductList", 0, 26));
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, 25), E_SUCCESS);
        // From 26 back to 25: the waiting row goes and the products stay.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->GetItemCount() == 25; }));
        EXPECT_EQ(form->Row(24)->ElementText(MirelProductListFormBase::ELEMENT_TITLE), String("Product 25"));
        // The kept answer agrees with the rows: an empty page neither adds to the product list nor
        // clears it.
        EXPECT_EQ(form->ProductList()->GetList()->GetCount(), 25);
        EXPECT_FALSE(form->MoreRowShown());
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, PageButtonsShareTheClientWidth)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto* four = new FourPageForm(4);
        ASSERT_EQ(StackTestForm(four), E_SUCCESS);
        // 460 / 4 = 115, so the buttons start at 10, 125, 240 and 355 and the last one ends at
        // 470.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(four->PageButton(i)->GetBounds(), Rectangle(10 + 115 * i, 10, 115, 64)) << i;
        auto* one = new FourPageForm(1);
        ASSERT_EQ(StackTestForm(one), E_SUCCESS);
        EXPECT_EQ(one->PageButton(0)->GetBounds(), Rectangle(10, 10, 460, 64));
        // An index equal to the page count gives null, not a hidden button.
        EXPECT_EQ(one->PageButton(1), nullptr);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, ProductRowsShowPricesBadgesAndDownloadStates)
{
    // Three products cover the three kinds of row: P1 plain, P2 the discounted widget, and P3 left
    // free for the download.
    SetReplyText("featuredProductList", Page("featuredProductList", 3));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto* form = new TwoPageForm();
        ASSERT_EQ(StackTestForm(form), E_SUCCESS);
        ListView* list = form->GetListView();
        // The rows are fetched by index below, so all three have to be there first.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->GetItemCount() == 3; }));
        // A page of fewer than 25: no get-more row.
        EXPECT_EQ(form->MoreRow(), -1);
        MirelProductListItem* plain = form->Row(0);
        MirelProductListItem* discounted = form->Row(1);
        EXPECT_FALSE(plain->HasElement(MirelProductListFormBase::ELEMENT_FULL_PRICE));
        EXPECT_FALSE(plain->HasElement(MirelProductListFormBase::ELEMENT_BADGE));
        EXPECT_TRUE(plain->HasElement(MirelProductListFormBase::ELEMENT_RATING));
        EXPECT_TRUE(discounted->HasElement(MirelProductListFormBase::ELEMENT_FULL_PRICE));
        EXPECT_TRUE(discounted->HasElement(MirelProductListFormBase::ELEMENT_BADGE));
        // P2 has the full price in an element of its own, so ELEMENT_PRICE holds the discounted
        // 1.00 alone.
        String current = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String("EUR"), String("1.00"));
        EXPECT_EQ(discounted->ElementText(MirelProductListFormBase::ELEMENT_PRICE), current);

        // A download of P3: the row shows its state instead of the rating.
        Manager().AddProductIdByTransactionId(991, String("P3"));
        String id("P3");
        Manager().ReportAppDownloadProgress(EMirelProgress_Downloading, id, 5);
        // The row is fetched anew for each check, because a change of state makes a new row and an
        // older pointer would stand for the replaced one.
        EXPECT_EQ(form->Row(2)->ElementText(MirelProductListFormBase::ELEMENT_STATUS), String("Downloading..."));
        EXPECT_FALSE(form->Row(2)->HasElement(MirelProductListFormBase::ELEMENT_RATING));
        // Further percentages of the same kind redraw nothing; 100 does.
        int made = form->rowsMade;
        // Neither 40 nor 99 changes the text "Downloading...", so the row made for the 5 percent
        // stays.
        for (int percent : {40, 99}) Manager().ReportAppDownloadProgress(EMirelProgress_Downloading, id, percent);
        EXPECT_EQ(form->rowsMade, made);
        Manager().ReportAppDownloadProgress(EMirelProgress_Downloading, id, 100);
        // Exactly one more: only the row of P3 is made again, not the whole list.
        EXPECT_EQ(form->rowsMade, made + 1);
        Manager().ReportAppDownloadProgress(EMirelProgress_Installing, id, 100);
        // The percentage is 100 as before; here the kind of progress alone changes the text.
        EXPECT_EQ(form->Row(2)->ElementText(MirelProductListFormBase::ELEMENT_STATUS), String("Installing..."));
        // Ends the download entry for P3 before the test goes on to open a product page.
        Manager().RemoveProductIdByTransactionId(991);

        // A tap on a product opens its page.
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*list, 1), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1009));
        String product;
        // The product page finds its product under key 100003; row 1 is the second product, hence
        // P2.
        Manager().CurrentForm()->ViewParam().GetParam(100003, product);
        EXPECT_EQ(product, String("P2"));
        EXPECT_EQ(MirelProductListFormBase::StatusText(9, false), String("Paused"));
        // State 11 has a text only when the second argument is true; state 9 reads "Paused" even
        // without it.
        EXPECT_EQ(MirelProductListFormBase::StatusText(11, false), String());
        EXPECT_EQ(MirelProductListFormBase::StatusText(11, true), String("Paused"));
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, ASortableListSendsTheOrderChosenInTheSortPopup)
{
    SetReplyText("getProductSetList", Page("getProductSetList", 2));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto* form = new SortedSetForm();
        // Checked before the form is stacked, since the first request already carries this order.
        EXPECT_EQ(form->SortOrder(), EMirelXmlAlign_bestselling);
        ASSERT_EQ(StackTestForm(form), E_SUCCESS);
        ASSERT_TRUE(WaitForFunction("getProductSetList"));
        Header* header = form->GetHeader();
        // The sort button is made by CreateHeaderItem; without it there is no source for the
        // action below.
        ASSERT_TRUE(header->IsButtonSet(BUTTON_POSITION_LEFT));
        // Calls the form's handler directly with the header as the source. The action has to
        // arrive in HandleButtonAction as ACTION_SORT_BY for the popup to open.
        form->OnActionPerformed(*header, 4078);
        ASSERT_TRUE(WaitForPopup(2016));
        Qel::Ui::UiDriver driver;
        auto* sort = Manager().CurrentPopup();
        // The static_cast checks nothing and relies on the wait for popup 2016 just above. Row 1
        // closes the popup with the value for lowPrice.
        ASSERT_EQ(driver.ChooseListItem(*static_cast<MirelSortbyPopup*>(sort)->List(), 1), E_SUCCESS);
        // The popup's choice leads to a second request without any further action on the form.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Bodies(server, "getProductSetList").size() == 2; }));
        EXPECT_EQ(form->SortOrder(), EMirelXmlAlign_lowPrice);
        std::vector<std::string> bodies = Bodies(server, "getProductSetList");
        EXPECT_TRUE(Holds(bodies[0], "alignOrder", "bestselling")) << bodies[0];
        EXPECT_TRUE(Holds(bodies[1], "alignOrder", "lowPrice")) << bodies[1];
        // A cleaned list falls back to the most recent products, not the order of the start.
        form->Clean();
        // This is why OnPopupClosed stores the order after cleaning: lowPrice is gone as soon as
        // Clean() returns.
        EXPECT_EQ(form->SortOrder(), EMirelXmlAlign_recent);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, TheCustomListEndsWithGetMoreOrLoadingAndCountsItsRows)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto* form = new CustomRowsForm();
        ASSERT_EQ(StackTestForm(form), E_SUCCESS);
        CustomList* list = form->GetCustomList();
        // An empty list starts at 1 and asks for 25 products, both ends included.
        EXPECT_EQ(form->StartNum(), 1);
        EXPECT_EQ(form->EndNum(), 25);
        // No answer kept yet: no get-more row.
        ASSERT_EQ(form->AddMoreButton(100), E_SUCCESS);
        EXPECT_EQ(list->GetItemCount(), 0);
        // From here on an answer is kept, so the same AddMoreButton call that did nothing above
        // now adds its row.
        form->Keep();
        for (int i = 0; i < 25; ++i) {
            auto* row = new MirelCustomListItem();
            row->Construct(100);
            list->AddItem(*row, i);
        }
        // Rows held plus one: 25 rows give 26.
        EXPECT_EQ(form->StartNum(), 26);
        ASSERT_EQ(form->AddMoreButton(100), E_SUCCESS);
        // The second call must not add a second row; the count below stays at 25 + 1.
        ASSERT_EQ(form->AddMoreButton(100), E_SUCCESS);
        EXPECT_EQ(list->GetItemCount(), 26);
        // The get-more row is not counted as a product. Were it counted, the next request would
        // start at 27 and skip one.
        EXPECT_EQ(form->StartNum(), 26);
        EXPECT_EQ(form->EndNum(), 50);
        // Get more: the loading row, disabled, and the next request.
        ASSERT_EQ(form->SendMoreRequest(), E_SUCCESS);
        EXPECT_EQ(form->sent, 1);
        // The loading row takes the place of the get-more row, so the count does not move.
        EXPECT_EQ(list->GetItemCount(), 26);
        // Disabled while the request is out; the error below brings back an enabled row.
        EXPECT_FALSE(list->IsItemEnabled(25));
        auto* loading = dynamic_cast<MirelCustomListItem*>(list->GetRowItem(25, true));
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->ElementById(10001)->Text(), String("Loading..."));
        // Like the get-more row, the loading row stays out of the numbering.
        EXPECT_EQ(form->StartNum(), 26);
        // An engine error puts the get-more row back.
        CMirelRespErrorBase error;
        error.SetErrCode(static_cast<EMirelLocalErrorCode>(0xFF02));
        form->FillError(&error);
        // Fetched again, because the row at index 25 is now a different one and the pointer to the
        // loading row must not be used any more.
        auto* more = dynamic_cast<MirelCustomListItem*>(list->GetRowItem(25, true));
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->ElementById(10001)->Text(), String("Get more"));
        EXPECT_TRUE(list->IsItemEnabled(25));
        ASSERT_EQ(form->RemoveMoreRetrievingButton(), E_SUCCESS);
        // Removing when no such row is left succeeds as well and takes no product row with it.
        ASSERT_EQ(form->RemoveMoreRetrievingButton(), E_SUCCESS);
        EXPECT_EQ(list->GetItemCount(), 25);
        // An error may have opened a popup. It has to be gone before the taps below, which are
        // meant for the form.
        if (CurrentPopupId() != -1) Manager().ClosePopup(-1);
        // The empty text replaces the list, and back.
        ASSERT_EQ(form->SetShowNoData(true), E_SUCCESS);
        EXPECT_TRUE(form->NoDataLabel()->GetShowState());
        // Label and list exclude each other, so both are checked on the way in; on the way back
        // the list has to return.
        EXPECT_FALSE(list->GetShowState());
        ASSERT_EQ(form->SetShowNoData(false), E_SUCCESS);
        EXPECT_TRUE(list->GetShowState());
        // The list view's no-data panel takes its two places.
        ASSERT_EQ(form->SetShowNodataPosition(true), E_SUCCESS);
        // The two places lie 100 pixels apart: 262 with the position asked for, 162 without it.
        EXPECT_EQ(form->NoDataPanel()->GetBounds().y, 262);
        ASSERT_EQ(form->SetShowNodataPosition(false), E_SUCCESS);
        EXPECT_EQ(form->NoDataPanel()->GetBounds().y, 162);
        // Stays at 1 although the custom list holds 25 rows: this number belongs to the product
        // list, which is empty here, while StartNum() follows the custom rows.
        EXPECT_EQ(form->ProductListRequestStartNum(), 1);
        // 4079 does nothing; the search bar opens the search form.
        form->HandleButtonAction(4079);
        // Still the test's own form on top, so the action opened nothing.
        EXPECT_EQ(TopFormId(), MirelShellTest::TEST_FORM_ID);
        Qel::Ui::UiDriver driver;
        Qel::Ui::Control* search = driver.FindByText(String("Search"));
        ASSERT_NE(search, nullptr);
        // Found by its text and then checked by name, since the control channel below taps by that
        // name.
        EXPECT_EQ(search->GetName(), String(MirelListFormBase::SEARCH_LABEL_NAME));
        ASSERT_EQ(driver.Tap(*search), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1008));
        // One control has the name, and a tap by the name (as the README
        // writes it) opens the search; so does one on the bar's icon.
        ASSERT_EQ(Manager().RemoveForm(false), E_SUCCESS);
        // The search form has to be gone before the dump, or it would be the form on top.
        ASSERT_TRUE(WaitForTopForm(MirelShellTest::TEST_FORM_ID));
        const std::string all = driver.DumpTree();
        // The dump holds every stacked form, and one further down may have a search bar too.
        // Cutting at the last "Form" line keeps the count to the top one.
        const std::string dump = all.substr(all.rfind("\n  Form "));   // the form on top
        EXPECT_NE(dump.find("SEARCH_LABEL_NAME"), std::string::npos) << all;
        // Searches on from one character after the first hit, so npos means exactly one. This
        // needs the check before it: with no hit at all the result would be npos as well.
        EXPECT_EQ(dump.find("SEARCH_LABEL_NAME", dump.find("SEARCH_LABEL_NAME") + 1), std::string::npos) << all;
        // rfind with position 0 tests only the start of the answer, so text after "ok" does not
        // matter.
        EXPECT_EQ(Qel::Host::ControlChannel::Dispatch("ui tap SEARCH_LABEL_NAME").rfind("ok", 0), 0u);
        ASSERT_TRUE(WaitForTopForm(1008));
        ASSERT_EQ(Manager().RemoveForm(false), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(MirelShellTest::TEST_FORM_ID));
        // The control outlives the search form, because its own form only lay below it. Absolute
        // bounds are needed as the tap takes a point on the screen, not one within the form.
        const Qel::Graphics::Rectangle bar = search->GetAbsoluteBounds();
        // 20 pixels from the left edge is where the icon sits, and half the height hits the middle
        // of the bar wherever the layout puts it.
        ASSERT_EQ(driver.Tap(Qel::Graphics::Point(20, bar.y + bar.height / 2)), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1008));
    }), E_SUCCESS);
}
