// A product the store's page calls bought without naming its order (as
// after a purchase whose answer was lost, told "may have been done"): Get
// asks the purchased list for the product's order, page by page, and
// downloads by the order found there; it buys only when the store holds no
// purchase of the product, seen on the whole list (one whose answers leave
// out its length is asked on while its pages come full), and a list that
// names the product without its order, or cannot be walked to its end, is a
// failure told as such, nothing bought. A store peer of the test's own:
// Paper Orchard's page says bought and names no order.

#include <string>
#include <utility>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "form/MirelProductDetailFormBase.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/UiDriver.h"

namespace {

std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

// A purchased-list row: a product and the order the store keeps for it.
struct Row {
    std::string product;
    std::string order;
};

// A page of the purchased list: its rows and the list's whole length (-1:
// the answer leaves totalCount out).
std::string ListPage(const std::vector<Row>& rows, int startNum, int totalCount)
{
    const std::string length = totalCount < 0 ? "" : " totalCount=\"" + std::to_string(totalCount) + "\"";
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
                      "<request id=\"2304\" name=\"purchaseListEx\" numParam=\"0\"/>\n"
                      "<response id=\"2304\" name=\"purchaseListEx\" returnCode=\"0\" startNum=\"" +
                      std::to_string(startNum) + "\" endNum=\"" + std::to_string(startNum + rows.size() - 1) +
                      "\"" + length + " transactionId=\"1\">\n";
    for (const Row& row : rows) {
        out += "<list numValue=\"6\">\n<value name=\"productID\">" + row.product + "</value>\n" +
               "<value name=\"productName\">" + row.product + "</value>\n<value name=\"loadType\">2</value>\n" +
               "<value name=\"GUID\">demo." + row.product + "</value>\n<value name=\"version\">1.0.0</value>\n" +
               "<value name=\"orderID\">" + row.order + "</value>\n</list>\n";
    }
    return out + "</response>\n</NorwendProtocol>\n";
}

// Rows of other products, to fill a page.
std::vector<Row> Others(int count)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) rows.push_back({"X-" + std::to_string(i), "O-X-" + std::to_string(i)});
    return rows;
}

struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> pages;   // startNum, the page answered for it
    int listRequests;
    const char* downloadOrder;   // the order the download goes by; null: none
    int purchases;
    bool failureBox;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"the first page holds it", {{1, ListPage({{"D-1", "O-D-1"}, {"D-2", "O-D-2-7"}}, 1, 2)}}, 1, "O-D-2-7", 0, false},
        {"a later page holds it",
         {{1, ListPage(Others(25), 1, 26)}, {26, ListPage({{"D-2", "O-D-2-9"}}, 26, 26)}}, 2, "O-D-2-9", 0, false},
        {"the store holds none", {{1, ListPage({{"D-1", "O-D-1"}}, 1, 1)}}, 1, nullptr, 1, false},
        {"listed without its order", {{1, ListPage({{"D-2", ""}}, 1, 1)}}, 1, nullptr, 0, true},
        // Without totalCount: asked on while pages come full, until a short one.
        {"no length, a later page holds it",
         {{1, ListPage(Others(25), 1, -1)}, {26, ListPage(Others(25), 26, -1)}, {51, ListPage({{"D-2", "O-D-2-11"}}, 51, -1)}},
         3, "O-D-2-11", 0, false},
        {"no length, a short page ends it", {{1, ListPage(Others(25), 1, -1)}, {26, ListPage(Others(3), 26, -1)}}, 2,
         nullptr, 1, false},
        {"no length, an empty page ends it", {{1, ListPage(Others(25), 1, -1)}, {26, ListPage({}, 26, -1)}}, 2, nullptr,
         1, false},
        // A list that cannot be seen whole buys nothing.
        {"the first page again for the second", {{1, ListPage(Others(25), 1, -1)}}, 2, nullptr, 0, true},
        {"a length the pages never reach",
         {{1, ListPage(Others(25), 1, 40)}, {26, ListPage({}, 26, 40)}}, 2, nullptr, 0, true},
    };
    return cases;
}

class MirelBoughtWithoutOrderTest : public MirelShellTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        UseSecureStore();
        UseDemoStore();
        WriteFile("downloadui.txt", "icons=40\nwidgets=10\n");   // room on the home screen
        std::string page = DemoReply("productDetail@productID=D-2.xml");
        const std::string notBought = "<value name=\"alreadyPurchased\">N</value>";
        page.replace(page.find(notBought), notBought.size(), "<value name=\"alreadyPurchased\">Y</value>");
        for (QelPeer::StoreServer* store : {&server, secureServer.get()}) {
            store->SetReplyFor("productDetail", "productID", "D-2", page);
            for (const auto& [startNum, document] : GetParam().pages) {
                if (startNum == 1) store->SetReply("purchaseListEx", document);
                else store->SetReplyFor("purchaseListEx", "startNum", std::to_string(startNum), document);
            }
        }
    }
    // The orders the download requests went by.
    std::vector<std::string> DownloadOrders() const
    {
        std::vector<std::string> orders;
        for (const QelPeer::StoreServer* store : {&server, static_cast<const QelPeer::StoreServer*>(secureServer.get())})
            for (const auto& document : store->Documents())
                if (document.function == "download") orders.push_back(QelPeer::StoreServer::Param(document.body, "orderID"));
        return orders;
    }
};

TEST_P(MirelBoughtWithoutOrderTest, GetGoesByTheOrderThePurchasedListHolds)
{
    const Case& c = GetParam();
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        MirelProductDetailFormBase* page = OpenProduct("D-2");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->DownloadButton()->GetText().ToUtf8(), Text("IDS_DELMA_BUTTON_GET"));
        EXPECT_TRUE(page->OrderId().IsEmpty());
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        if (c.downloadOrder) {
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return SentToStore("download") == 1; }));
            EXPECT_EQ(DownloadOrders(), std::vector<std::string>{c.downloadOrder});
            EXPECT_EQ(page->OrderId().ToUtf8(), c.downloadOrder);
            EXPECT_TRUE(qeltest::RunLoopUntil(
                [&] { return page->DownloadButton()->GetText().ToUtf8() == Text("IDS_DELMA_SK_LAUNCH"); },
                std::chrono::seconds(20)));
        } else if (c.purchases) {
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return SentToStore("EasybuyPurchase") == 1; }));
        } else {
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return CurrentPopupId() == MIREL_POPUP_ERROR; }));
            EXPECT_TRUE(Shows("(0xff1f)"));
            EXPECT_EQ(PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str()), MIREL_RETURN_DEFAULT);
            EXPECT_EQ(TopFormId(), 1009);
            EXPECT_EQ(SentToStore("download"), 0);
        }
        EXPECT_EQ(SentToStore("purchaseListEx"), c.listRequests);
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("EasybuyPurchase"), c.purchases);
    EXPECT_EQ(SentToStore("purchaseListEx"), c.listRequests);
}

INSTANTIATE_TEST_SUITE_P(PurchasedLists, MirelBoughtWithoutOrderTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                             return name;
                         });

}  // namespace
