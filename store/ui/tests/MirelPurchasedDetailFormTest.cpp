// The purchased detail against the demo store: the page of a bought
// product from its order's purchaseDetail, the paid and normal prices, the
// purchase block, the main button by install state, and an update's
// download lowering the store's badge once.

#include <string>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelPurchasedDetailForm.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/App/NotificationManager.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/TextBox.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

class MirelPurchasedDetailFormTest : public MirelShellTest {
protected:
    // Runs before each test body, so the stores and files are in place by the time RunStore
    // starts. A test that wants its own reply sets it afterwards, over the demo store's.
    void SetUp() override
    {
        MirelShellTest::SetUp();
        KeepSim();
        UseSecureStore();
        UseDemoStore();
        // The bought D-3 is installed at 1.0.0 (the server has a newer one), D-6 at its own version.
        WriteFile("packages.txt", "demo.d-3|1|1.0.0|0\nq4mz7rk2wd|1|2.1.0|0\n");
        WriteFile("downloadui.txt", "icons=40\nwidgets=10\n");
    }
    // Opens the page as a logged-in user with an order id made from the product id: D-3 gets
    // O-D-3. Null stands for any step that failed, so tests assert on it first.
    static MirelPurchasedDetailForm* Open(const char* productId)
    {
        if (!WaitForTopForm(1003)) return nullptr;
        CMirelUtil::GetInstance()->Config()->SetLoggedIn(true);
        MirelViewParam params;
        params.AddParam(100003, productId);
        params.AddParam(100018, (std::string("O-") + productId).c_str());
        if (IsFailed(Manager().StackForm(1018, &params)) || !WaitForTopForm(1018)) return nullptr;
        auto* form = dynamic_cast<MirelPurchasedDetailForm*>(Manager().CurrentForm());
        // The form is on top before its purchaseDetail answer has been shown. Waiting for the
        // purchase box keeps the tests from reading a page that is not filled yet.
        if (form == nullptr || !qeltest::RunLoopUntil([&] { return form->PurchaseInfoBox() != nullptr; }))
            return nullptr;
        return form;
    }
    // Returns the body of the last request for the function, or an empty string if there was none.
    // Both servers are searched, the secure one second, so its request wins if both have one.
    // Needs the secure server that SetUp creates.
    std::string Document(const std::string& function) const
    {
        std::string body;
        for (const auto& d : server.Documents())
            if (d.function == function) body = d.body;
        for (const auto& d : secureServer->Documents())
            if (d.function == function) body = d.body;
        return body;
    }
};

}  // namespace

TEST_F(MirelPurchasedDetailFormTest, ABoughtProductShowsWhatWasPaidAndOffersItsUpdate)
{
    ASSERT_EQ(RunStore([&] {
        MirelPurchasedDetailForm* form = Open("D-3");
        ASSERT_NE(form, nullptr);
        MirelProductDetailFixtures::SaveScreen("purchased-detail.png");
        const std::string text = form->PurchaseInfoText().ToUtf8();
        EXPECT_NE(text.find("Credit card"), std::string::npos) << text;
        EXPECT_NE(text.find(": lumora 2.0\n"), std::string::npos) << text;
        // The voucher is the last entry of the block, so its value is read from the end of the
        // text.
        EXPECT_EQ(text.substr(text.size() - 3), ": -");   // no voucher
        EXPECT_EQ(form->PurchaseInfoBox()->GetText().ToUtf8(), text);
        String struck, price;
        ASSERT_EQ(form->GetPriceString(struck, price), E_SUCCESS);
        // GetPriceString fills the struck price first and the price to pay second. Without a
        // discount the first is a single space, not an empty string.
        EXPECT_EQ(struck, String(" "));   // paid the normal price: nothing struck
        // Installed at an older version: Update.
        ASSERT_NE(form->DownloadButton(), nullptr);
        EXPECT_EQ(form->DownloadButton()->GetText(), MirelViewUtil::LocalizedString("IDS_DELMA_SK_UPDATE"));
        EXPECT_TRUE(form->IsUpdatedOnServer());
        // Starting the update lowers the store's badge once.
        Qel::App::NotificationManager notifications;
        ASSERT_EQ(notifications.Construct(), E_SUCCESS);
        // The featured tab below counts the one update into the badge first.
        const Qel::App::AppId store("q4mz7rk2wd");
        // The badge must be seen at 1 before the update starts. Otherwise the 0 expected at the
        // end could simply be a badge that was never counted up.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return notifications.GetBadgeNumber(store) == 1; }));
        CMirelUtil::GetInstance()->Config()->SetUsingWifi(true);
        // Calls the button's action directly by its id. The update mark is cleared while the loop
        // runs, so the test waits for that and then expects the badge at 1 - 1 = 0.
        form->HandleButtonAction(4001);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !form->IsUpdatedOnServer(); }));
        EXPECT_EQ(notifications.GetBadgeNumber(store), 0);
    }), E_SUCCESS);
    // The product and order ids are those Open passed in. It passes no ordItemSeq, so the 1 is
    // supplied by the store itself.
    MirelProductDetailFixtures::ExpectRequestValues(Document("purchaseDetail"),
                                                    {{"productID", "D-3"}, {"orderID", "O-D-3"}, {"ordItemSeq", "1"}});
}

TEST_F(MirelPurchasedDetailFormTest, ADiscountIsStruckAndAMissingSystemReadsOnePointZero)
{
    // Replaces the demo store's answer with a sale: 1.99 normally, 0.99 paid. The empty
    // compatibleOS is what must read as 1.0 below, and demo.p-9 is not in packages.txt, so the
    // product counts as not installed.
    SetReplyText("purchaseDetail", Reply("purchaseDetail", {{"productID", "P-9"},
                                                            {"productName", "Sale item"},
                                                            {"version", "1.0.0"},
                                                            {"compatibleOS", ""},
                                                            {"GUID", "demo.p-9"},
                                                            {"loadType", "2"},
                                                            {"currencyUnit", "$"},
                                                            {"normalPrice", "1.99"},
                                                            {"paymentAmount", "0.99"},
                                                            {"couponName", "Winter"},
                                                            {"settlementType", "Phone bill"},
                                                            {"purchaseDate", "20261201"}}));
    ASSERT_EQ(RunStore([&] {
        MirelPurchasedDetailForm* form = Open("P-9");
        ASSERT_NE(form, nullptr);
        String struck, price;
        ASSERT_EQ(form->GetPriceString(struck, price), E_SUCCESS);
        EXPECT_NE(struck.ToUtf8().find("1.99"), std::string::npos) << struck.ToUtf8();
        EXPECT_NE(price.ToUtf8().find("0.99"), std::string::npos) << price.ToUtf8();
        const std::string text = form->PurchaseInfoText().ToUtf8();
        // The line break belongs to the search text: without it, a longer version that merely
        // starts with 1.0 would match too.
        EXPECT_NE(text.find(": lumora 1.0\n"), std::string::npos) << text;
        EXPECT_NE(text.find(": Winter"), std::string::npos) << text;
        // Not installed: Get.
        EXPECT_EQ(form->DownloadButton()->GetText(), MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_GET"));
        // A product that is not installed has nothing to update, so the mark stays off although
        // the server offers a version.
        EXPECT_FALSE(form->IsUpdatedOnServer());
    }), E_SUCCESS);
}
