// The purchased list against the demo store: the bought applications with
// their update state (an installed older version has the update button and
// the footer's update-all), update-all sending the download by order and
// handing the answer to the agent, paging by 25 rows, and a row opening the
// purchase detail.

#include <string>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelPurchasedListForm.h"
#include "response/CMirelRespXmlPurchaseProductElement.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/MessageBox.h"

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// A purchaseListEx reply of `count` rows P-1.. (load type 2, order O-n).
std::string PurchasePage(int first, int count)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
                      "<request id=\"2304\" name=\"purchaseListEx\" numParam=\"0\"/>\n"
                      "<response id=\"2304\" name=\"purchaseListEx\" returnCode=\"0\" transactionId=\"1\">\n";
    for (int i = first; i < first + count; ++i) {
        const std::string n = std::to_string(i);
        out += "<list numValue=\"5\"><value name=\"productID\">P-" + n + "</value><value name=\"productName\">Item " +
               n + "</value><value name=\"orderID\">O-" + n + "</value><value name=\"loadType\">2</value>" +
               "<value name=\"GUID\">g.p" + n + "</value></list>\n";
    }
    return out + "</response>\n</NorwendProtocol>\n";
}

class MirelPurchasedListFormTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        KeepSim();
        UseSecureStore();
        UseDemoStore();
        // The bought applications are installed at 1.0.0; the server has 1.1.0 of D-3.
        WriteFile("packages.txt", "demo.d-1|1|1.0.0|0\ndemo.d-3|1|1.0.0|0\ndemo.d-6|1|1.0.0|0\n");
        WriteFile("downloadui.txt", "icons=40\nwidgets=10\n");
    }
    static MirelPurchasedListForm* OpenList()
    {
        EXPECT_TRUE(WaitForTopForm(1003));
        CMirelUtil::GetInstance()->Config()->SetLoggedIn(true);
        EXPECT_EQ(Manager().StackForm(1017), E_SUCCESS);
        EXPECT_TRUE(WaitForTopForm(1017));
        auto* form = dynamic_cast<MirelPurchasedListForm*>(Manager().CurrentForm());
        if (form != nullptr) EXPECT_TRUE(qeltest::RunLoopUntil([&] { return form->PurchasedCount() > 0; }));
        return form;
    }
    int SecureCount(const std::string& function) const
    {
        int n = 0;
        for (const auto& document : secureServer->Documents()) n += document.function == function;
        for (const auto& document : server.Documents()) n += document.function == function;
        return n;
    }
};

}  // namespace

TEST_F(MirelPurchasedListFormTest, AnOlderInstalledVersionOffersTheUpdateAndUpdateAllDownloadsIt)
{
    ASSERT_EQ(RunStore([&] {
        MirelPurchasedListForm* list = OpenList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->PurchasedCount(), 3);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return list->UpdateAllButtonMade(); }));
        ASSERT_EQ(list->GetFooter()->GetItemCount(), 1);
        EXPECT_TRUE(Shows("Update all"));
        MirelProductDetailFixtures::SaveScreen("purchased-list.png");
        // Confirmed: only D-3 is updatable; it is downloaded again by its order.
        Qel::Ui::UiDriver::ScriptMessageBoxAnswer(Qel::Ui::Controls::MSGBOX_RESULT_YES);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            for (const std::string& datagram : agent->Received())
                if (QelPeer::DownloadAgentPeer::DownloadProductId(datagram) == u"D-3") return true;
            return false;
        }));
        EXPECT_EQ(SecureCount("download"), 1);
        EXPECT_FALSE(list->GetPurchasedProductElement(1)->GetUpdateClsF());
    }), E_SUCCESS);
}

TEST_F(MirelPurchasedListFormTest, PagesByTwentyFiveRowsAndARowOpensThePurchaseDetail)
{
    server.SetReplies("purchaseListEx", {PurchasePage(1, 25), PurchasePage(26, 0)});
    ASSERT_EQ(RunStore([&] {
        MirelPurchasedListForm* list = OpenList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->PurchasedCount(), 25);
        EXPECT_TRUE(list->MoreRowShown());
        EXPECT_EQ(list->GetListView()->GetItemCount(), 26);
        EXPECT_FALSE(list->UpdateAllButtonMade());
        // The more row asks for rows 26-50; an empty page removes the paging row.
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list->GetListView(), 25), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->GetListView()->GetItemCount() == 25; }));
        EXPECT_EQ(list->PurchasedCount(), 25);
        const auto documents = server.Documents();
        std::string last;
        for (const auto& document : documents)
            if (document.function == "purchaseListEx") last = document.body;
        EXPECT_NE(last.find("<param name=\"startNum\">26</param>"), std::string::npos) << last;
        EXPECT_NE(last.find("<param name=\"endNum\">50</param>"), std::string::npos) << last;
        // Load type 2 with an order: the purchase detail with the order id.
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list->GetListView(), 0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1018));
    }), E_SUCCESS);
}
