// A purchase the store took and charged whose answer never came whole: the
// fault proxy, ending the client's TLS, resets the link, cuts the answer or
// holds it once the store has the purchase. Per payment (card, a rental for
// a week and for a month, card with a voucher, cyber cash, prepaid card,
// phone bill, premium SMS): charged once (the demo store's ledger, the
// documents and SMS the store and the phone saw), nothing sent again by
// itself, what the user reads and the next step: the purchase found by its
// order goes on to the download, the purchased list shows it and a restart
// finds it bought; one the store cannot confirm says it may have been done,
// and the page read again then offers Get, which downloads without buying
// again.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "form/MirelProductDetailFormBase.h"
#include "forms/MirelCyberCashPurchaseForm.h"
#include "forms/MirelIntegratedBillingForm.h"
#include "forms/MirelPurchasedListForm.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "QelPeer/DemoLedger.h"
#include "QelPeer/OperatorBillingServer.h"
#include "qeltest/FaultProxy.h"

#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"

using Qel::Base::String;

namespace {

namespace fs = std::filesystem;

const std::string kDemoReplies = std::string(MIREL_UI_RESOURCES) + "/../../testing/peers/store-server/demo/replies";

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

// The faults, each after the store has the whole purchase.
const char* const kFaults[] = {"reset", "cut 0", "cut 150", "hold"};

struct Payment {
    const char* name;
    const char* product;
    const char* productName;
    int term;        // the rental row chosen, or -1
    bool voucher;    // the first voucher taken off
    const char* rentalTerm;
};

const Payment kDemoPayments[] = {
    {"card", "D-2", "Paper Orchard", -1, false, ""},
    {"rental week", "D-4", "Stone Garden", 0, false, "w@00010000"},
    {"rental month", "D-4", "Stone Garden", 1, false, "m@01000000"},
    {"voucher", "D-2", "Paper Orchard", -1, true, ""},
};

std::string Name(const std::string& text)
{
    std::string out;
    for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

bool AgentGot(const QelPeer::DownloadAgentPeer& agent, const std::string& text)
{
    std::u16string wide(text.begin(), text.end());
    std::string bytes(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    for (const std::string& datagram : agent.Received())
        if (datagram.find(bytes) != std::string::npos) return true;
    return false;
}

}  // namespace

// The store reached by name: plain requests straight at `server`, secure
// ones (purchases) through the fault proxy, which ends their TLS with the
// store's certificate and hands them on to the same server.
class MirelLostPurchaseBase : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        KeepSim();
        UseSecureStore();
        SetProfile("account.login_id", "demo@example.com");
        SetProfile("account.password", "demo");
        SetProfile("storage.internal_free", std::to_string(500LL * 1048576));
        SetProfile("storage.external_free", "0");
        WriteFile("downloadui.txt", "icons=40\nwidgets=10\n");
        proxy = SecureStoreThroughFaultProxy();
        ASSERT_NE(proxy, nullptr);
        CMirelEngInterface::SetStoreRequestBound(kBound);
    }
    void TearDown() override
    {
        CMirelEngInterface::SetStoreRequestBound(0);
        proxy.reset();
        MirelShellTest::TearDown();
    }
    std::string LastDocument(const std::string& function) const
    {
        std::string body;
        for (const auto& document : server.Documents())
            if (document.function == function) body = document.body;
        return body;
    }
    int SmsSent() const
    {
        int n = 0;
        const fs::path outbox = HostPath("Messaging/Outbox");
        if (fs::exists(outbox))
            for (const auto& entry : fs::directory_iterator(outbox))
                n += entry.path().filename().string().rfind("sms-", 0) == 0;
        return n;
    }
    static std::string ButtonText(MirelProductDetailFormBase& page)
    {
        return page.DownloadButton() ? page.DownloadButton()->GetText().ToUtf8() : "";
    }
    static void Choose(MirelIntegratedBillingForm& screen, int group, int item)
    {
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*screen.List(), group, item), E_SUCCESS);
    }
    static MirelIntegratedBillingForm* PurchaseScreen()
    {
        if (!WaitForTopForm(1043)) return nullptr;
        auto* screen = dynamic_cast<MirelIntegratedBillingForm*>(Manager().CurrentForm());
        if (screen == nullptr || !qeltest::RunLoopUntil([&] { return screen->List() != nullptr; })) return nullptr;
        return screen;
    }
    // Turns the loop, the clock driven for the verifier's waits, until done;
    // false when a box said the network was unavailable meanwhile.
    static bool DriveUntil(const std::function<bool()>& done, bool& networkBox)
    {
        qeltest::ManualClock clock;
        const std::string unavailable = Text("IDS_DELMA_POP_NETWORK_UNAVAILABLE");
        return qeltest::RunLoopUntil([&] {
            clock.Advance(std::chrono::milliseconds(250));
            networkBox = networkBox || Shows(unavailable);
            return done();
        }, std::chrono::seconds(40));
    }

    static constexpr long kBound = 3000;
    std::unique_ptr<qeltest::FaultProxy> proxy;
};

// ---- the demo store's payments: card, rental week and month, voucher ----

class MirelLostDemoPurchaseTest : public MirelLostPurchaseBase,
                                  public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void SetUp() override
    {
        MirelLostPurchaseBase::SetUp();
        UseDemoStore();
        ledger = std::make_unique<QelPeer::DemoLedger>(kDemoReplies, "http://store.example", HostPath("demo-store.txt"));
        ledger->Attach({&server, secureServer.get()});
    }
    const Payment& Pay() const { return kDemoPayments[std::get<0>(GetParam())]; }
    const char* Fault() const { return kFaults[std::get<1>(GetParam())]; }
    // From the product page to the purchase going out under the fault; with
    // pagesFail the store's product pages fail from then on.
    void BuyUnderTheFault(MirelProductDetailFormBase*& page, bool pagesFail = false)
    {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        page = OpenProduct(Pay().product);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(ButtonText(*page), Text("IDS_DELMA_BUTTON_BUY"));
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        MirelIntegratedBillingForm* screen = PurchaseScreen();
        ASSERT_NE(screen, nullptr);
        if (Pay().term >= 0) Choose(*screen, screen->RentalGroup(), Pay().term);
        Choose(*screen, screen->PaymentGroup(), 0);
        if (Pay().voucher) Choose(*screen, screen->VoucherGroup(), 0);
        ASSERT_TRUE(screen->PurchaseEnabled());
        ASSERT_TRUE(proxy->Next(1, Fault()));
        if (pagesFail) server.SetMode("productDetail", QelPeer::StoreServer::Mode::ServerError);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        if (Pay().term >= 0) {
            ASSERT_TRUE(WaitForPopup(2014));
            EXPECT_NE(PressPopupButton(2014, Text("IDS_DELMA_SK_YES_ABB").c_str()), -2);
        }
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return proxy->Stats().requestsTotal >= 1; }));
    }
    void ExpectChargedOnce()
    {
        EXPECT_EQ(SentToStore("EasybuyPurchase"), 1);
        const std::string term = Pay().rentalTerm;
        if (!term.empty()) EXPECT_NE(LastDocument("EasybuyPurchase").find(term), std::string::npos);
        EXPECT_EQ(proxy->Stats().Requests(std::string(Fault()).substr(0, std::string(Fault()).find(' '))), 1);
    }
    // OK on the box reads the product page again, which offers Get by the
    // charge's order; Get downloads it without buying it again.
    void GetDownloadsTheCharge()
    {
        EXPECT_EQ(PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str()), MIREL_RETURN_DEFAULT);
        ASSERT_TRUE(WaitForTopForm(1009));
        auto* page = dynamic_cast<MirelProductDetailFormBase*>(Manager().CurrentForm());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return page->DownloadButton() != nullptr && page->OrderId().GetLength() > 1; }))
            << Qel::Ui::UiDriver().DumpTree();
        EXPECT_EQ(ButtonText(*page), Text("IDS_DELMA_BUTTON_GET"));
        ExpectChargedOnce();
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        const std::string package = std::string("/packages/") + Pay().product + ".pkg";
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return AgentGot(*agent, package); }));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return ButtonText(*page) == Text("IDS_DELMA_SK_LAUNCH"); },
                                          std::chrono::seconds(20)));
        EXPECT_EQ(SentToStore("EasybuyPurchase"), 1);
    }
    // The purchased list shows the product; a restart finds it bought.
    void ExpectBoughtAfterwards()
    {
        ASSERT_EQ(Manager().StackForm(1017), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1017));
        auto* list = dynamic_cast<MirelPurchasedListForm*>(Manager().CurrentForm());
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return Shows(Pay().productName); })) << Qel::Ui::UiDriver().DumpTree();
    }
    void ExpectBoughtAfterARestart()
    {
        ASSERT_EQ(RunStore([&] {
            ASSERT_TRUE(WaitForTopForm(1003));
            SignedInWithACard();
            MirelProductDetailFormBase* page = OpenProduct(Pay().product);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(ButtonText(*page), Text("IDS_DELMA_SK_LAUNCH"));
        }), E_SUCCESS);
        EXPECT_EQ(SentToStore("EasybuyPurchase"), 1);
    }

    std::unique_ptr<QelPeer::DemoLedger> ledger;
};

// The store has the purchase: the client finds its order and downloads it,
// with no box on the way.
TEST_P(MirelLostDemoPurchaseTest, IsFoundByItsOrderAndDownloaded)
{
    SCOPED_TRACE(std::string(Pay().name) + ", " + Fault());
    ASSERT_EQ(RunStore([&] {
        MirelProductDetailFormBase* page = nullptr;
        ASSERT_NO_FATAL_FAILURE(BuyUnderTheFault(page));
        bool networkBox = false;
        const std::string package = std::string("/packages/") + Pay().product + ".pkg";
        ASSERT_TRUE(DriveUntil([&] { return TopFormId() == 1009 && AgentGot(*agent, package); }, networkBox))
            << Qel::Ui::UiDriver().DumpTree();
        EXPECT_FALSE(networkBox);
        EXPECT_EQ(page->OrderId().ToUtf8(), std::string("O-") + Pay().product);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return ButtonText(*page) == Text("IDS_DELMA_SK_LAUNCH"); },
                                          std::chrono::seconds(20)));
        ExpectChargedOnce();
        ExpectBoughtAfterwards();
    }), E_SUCCESS);
    ExpectBoughtAfterARestart();
}

// The store cannot be asked about it (its product pages fail meanwhile): the
// user reads that it may have been done; the page read again offers Get,
// which downloads it without buying it again.
TEST_P(MirelLostDemoPurchaseTest, UnconfirmedSaysItMayHaveBeenDoneAndGetDownloadsIt)
{
    SCOPED_TRACE(std::string(Pay().name) + ", " + Fault());
    ASSERT_EQ(RunStore([&] {
        MirelProductDetailFormBase* page = nullptr;
        ASSERT_NO_FATAL_FAILURE(BuyUnderTheFault(page, true));
        bool networkBox = false;
        const std::string unconfirmed = Text("IDS_DELMA_POP_STORE_DID_NOT_CONFIRM");
        ASSERT_TRUE(DriveUntil([&] { return Shows(unconfirmed); }, networkBox)) << Qel::Ui::UiDriver().DumpTree();
        EXPECT_FALSE(networkBox);
        EXPECT_TRUE(Shows("(0xff2c)"));
        server.SetMode("productDetail", QelPeer::StoreServer::Mode::Reply);
        ASSERT_NO_FATAL_FAILURE(GetDownloadsTheCharge());
        ExpectBoughtAfterwards();
    }), E_SUCCESS);
    ExpectBoughtAfterARestart();
}

INSTANTIATE_TEST_SUITE_P(PaymentsAndFaults, MirelLostDemoPurchaseTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kDemoPayments))),
                                            ::testing::Range(0, static_cast<int>(std::size(kFaults)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return Name(std::string(kDemoPayments[std::get<0>(info.param)].name) + " " +
                                         kFaults[std::get<1>(info.param)]);
                         });

// ---- Back on the wait of a purchase the store holds the answer of ----

// The purchase goes out and the store charges it; its answer is held. Back
// ends the wait at once, nothing is sent again, and the user reads that it
// may have been done; the page read again offers Get, which downloads it by
// its order.
class MirelStoppedDemoPurchaseTest : public MirelLostDemoPurchaseTest {
protected:
    void SetUp() override
    {
        MirelLostDemoPurchaseTest::SetUp();
        // Far past the test: only Back ends the wait.
        CMirelEngInterface::SetStoreRequestBound(120000);
    }
};

TEST_P(MirelStoppedDemoPurchaseTest, BackEndsTheWaitAndGetDownloadsTheCharge)
{
    SCOPED_TRACE(Pay().name);
    ASSERT_EQ(RunStore([&] {
        MirelProductDetailFormBase* page = nullptr;
        ASSERT_NO_FATAL_FAILURE(BuyUnderTheFault(page));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return SentToStore("EasybuyPurchase") == 1; }));
        ASSERT_EQ(CurrentPopupId(), MIREL_POPUP_WAIT);
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        EXPECT_NE(CurrentPopupId(), MIREL_POPUP_WAIT);
        const std::string stopped = Text("IDS_DELMA_POP_STOPPED_WAITING_MAY_HAVE_BEEN_DONE");
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Shows(stopped); }, std::chrono::seconds(3)))
            << Qel::Ui::UiDriver().DumpTree();
        EXPECT_TRUE(Shows("(0xff30)"));
        EXPECT_EQ(TopFormId(), 1043);
        ASSERT_NO_FATAL_FAILURE(GetDownloadsTheCharge());
        EXPECT_EQ(SentToStore("download"), 1);
        ExpectBoughtAfterwards();
    }), E_SUCCESS);
    ExpectBoughtAfterARestart();
}

INSTANTIATE_TEST_SUITE_P(Payments, MirelStoppedDemoPurchaseTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kDemoPayments))),
                                            ::testing::Values(3)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return Name(kDemoPayments[std::get<0>(info.param)].name);
                         });

// ---- the network switched off ----

// The card purchase and the network switched off on the phone: once the
// store holds it (the fault proxy holding its answer) the purchase may have
// been done, and so it is told, charged once, whatever the store is asked
// meanwhile while the network stays off (the verification's questions fail
// as never sent); switched off before it goes out, it was not sent and the
// box says the network is unavailable, nothing charged. Either way, with
// the network back, the next steps work: the page offers Get by the
// charge's order, or the purchase is made once; another product is bought
// once.
class MirelNetworkOffPurchaseTest : public MirelLostDemoPurchaseTest {
protected:
    void TearDown() override
    {
        Qel::Net::NetConnectionHost::SetAvailable(true);
        MirelLostDemoPurchaseTest::TearDown();
    }
    int Charged(const std::string& product) const
    {
        int n = 0;
        for (const auto& document : server.Documents())
            n += document.function == "EasybuyPurchase" && QelPeer::StoreServer::Param(document.body, "productID") == product;
        return n;
    }
    // From the product page to the purchase screen's Purchase, with the card.
    MirelIntegratedBillingForm* ToPurchase(const char* product)
    {
        MirelProductDetailFormBase* page = OpenProduct(product);
        if (page == nullptr || IsFailed(Qel::Ui::UiDriver().Tap(*page->DownloadButton()))) return nullptr;
        MirelIntegratedBillingForm* screen = PurchaseScreen();
        if (screen != nullptr) Choose(*screen, screen->PaymentGroup(), 0);
        return screen;
    }
    // Another product bought with the network on: charged once and installed.
    void BuysAnotherOnce()
    {
        ASSERT_TRUE(proxy->Mode("pass"));
        ASSERT_NE(ToPurchase("D-5"), nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1009));
        auto* page = dynamic_cast<MirelProductDetailFormBase*>(Manager().CurrentForm());
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return ButtonText(*page) == Text("IDS_DELMA_SK_LAUNCH"); },
                                          std::chrono::seconds(20)))
            << Qel::Ui::UiDriver().DumpTree();
        EXPECT_EQ(Charged("D-5"), 1);
    }
};

TEST_P(MirelNetworkOffPurchaseTest, OffOnceTheStoreHasItSaysItMayHaveBeenDoneAndGetDownloadsIt)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        ASSERT_NE(ToPurchase("D-2"), nullptr);
        ASSERT_TRUE(proxy->Mode("hold"));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil(
            [&] { return proxy->Stats().Requests("hold") >= 1 && SentToStore("EasybuyPurchase") == 1; }));
        Qel::Net::NetConnectionHost::SetAvailable(false);
        bool networkBox = false;
        const std::string unconfirmed = Text("IDS_DELMA_POP_STORE_DID_NOT_CONFIRM");
        ASSERT_TRUE(DriveUntil([&] { return Shows(unconfirmed); }, networkBox)) << Qel::Ui::UiDriver().DumpTree();
        EXPECT_FALSE(networkBox);
        EXPECT_TRUE(Shows("(0xff2c)"));
        EXPECT_EQ(Charged("D-2"), 1);
        Qel::Net::NetConnectionHost::SetAvailable(true);
        ASSERT_TRUE(proxy->Mode("pass"));
        ASSERT_NO_FATAL_FAILURE(GetDownloadsTheCharge());
        ExpectBoughtAfterwards();
        ASSERT_EQ(Manager().RemoveForm(false), E_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(BuysAnotherOnce());
    }), E_SUCCESS);
    EXPECT_EQ(Charged("D-2"), 1);
    EXPECT_EQ(Charged("D-5"), 1);
}

TEST_P(MirelNetworkOffPurchaseTest, OffBeforeItGoesOutSaysTheNetworkIsUnavailableAndChargesNothing)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        MirelIntegratedBillingForm* screen = ToPurchase("D-2");
        ASSERT_NE(screen, nullptr);
        Qel::Net::NetConnectionHost::SetAvailable(false);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        bool networkBox = false;
        DriveUntil([&] { return networkBox; }, networkBox);
        ASSERT_TRUE(networkBox) << Qel::Ui::UiDriver().DumpTree();
        EXPECT_TRUE(Shows("(0xff02)"));
        EXPECT_FALSE(Shows(Text("IDS_DELMA_POP_STORE_DID_NOT_CONFIRM")));
        EXPECT_EQ(SentToStore("EasybuyPurchase"), 0);
        EXPECT_EQ(proxy->Stats().requestsTotal, 0);
        // Nothing was bought: OK leaves the product page offering Buy, and
        // with the network back the purchase is made, once.
        Qel::Net::NetConnectionHost::SetAvailable(true);
        EXPECT_EQ(PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str()), MIREL_RETURN_DEFAULT);
        ASSERT_TRUE(WaitForTopForm(1009));
        auto* page = dynamic_cast<MirelProductDetailFormBase*>(Manager().CurrentForm());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ButtonText(*page) == Text("IDS_DELMA_BUTTON_BUY"); }));
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        screen = PurchaseScreen();
        ASSERT_NE(screen, nullptr);
        Choose(*screen, screen->PaymentGroup(), 0);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1009));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return ButtonText(*page) == Text("IDS_DELMA_SK_LAUNCH"); },
                                          std::chrono::seconds(20)));
        EXPECT_EQ(Charged("D-2"), 1);
        ASSERT_EQ(Manager().RemoveForm(false), E_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(BuysAnotherOnce());
    }), E_SUCCESS);
    EXPECT_EQ(Charged("D-2"), 1);
}

INSTANTIATE_TEST_SUITE_P(Card, MirelNetworkOffPurchaseTest, ::testing::Values(std::make_tuple(0, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>&) { return std::string("card"); });

// ---- cyber cash, prepaid card, phone bill and premium SMS, against the store's own replies ----

class MirelLostPaymentTest : public MirelLostPurchaseBase, public ::testing::WithParamInterface<int> {
protected:
    const char* Fault() const { return kFaults[GetParam()]; }
    void Answer(const std::string& function, const std::string& document) { server.SetReply(function, document); }
    // The purchase screen over the featured tab with the product page's keys.
    static MirelIntegratedBillingForm* OpenScreen(const std::vector<std::pair<int, std::string>>& text, int method)
    {
        MirelViewParam params;
        std::vector<std::pair<int, std::string>> values = {
            {100004, "Lantern Keeper"}, {100006, "http://img.example/p1.png"}, {100008, "Quiet Hill Games"},
            {100010, "10.00"}, {100045, "10.00"}, {100011, "EUR"}, {100003, "P-1"}, {100066, "g.lantern"},
            {100039, "12.00"}, {100048, "12.00"}, {100052, ""}, {100055, ""}, {100072, ""}};
        values.insert(values.end(), text.begin(), text.end());
        for (const auto& v : values) params.AddParam(v.first, String(v.second.c_str()));
        params.AddParam(100063, 2);
        params.AddParam(100012, 0);
        params.AddParam(100064, 6);
        for (int key : {100033, 100034, 100035, 100036, 100037, 100047, 100073}) params.AddParam(key, key == method);
        params.AddParam(100044, true);
        if (IsFailed(Manager().StackForm(1043, &params))) return nullptr;
        MirelIntegratedBillingForm* screen = PurchaseScreen();
        if (screen != nullptr) Choose(*screen, screen->PaymentGroup(), 0);
        return screen;
    }
    static std::string HandedOrder()
    {
        String order;
        MirelFormBase* below = Manager().CurrentForm();
        if (below == nullptr || IsFailed(below->ViewParam().GetParam(100018, order))) return "(none)";
        return order.ToUtf8();
    }
    void AnswerPremiumSms()
    {
        for (const auto& [function, document] : PremiumSmsPurchaseReplies()) Answer(function, document);
    }
    // A premium-SMS purchase from its screen (`faults` set before Purchase)
    // to the box saying the payment is not confirmed yet, and its OK.
    void PaidByPremiumSmsAndToldUnconfirmed(const std::function<void()>& faults)
    {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("DEU"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({}, 100034);
        ASSERT_NE(screen, nullptr);
        faults();
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2010));
        PressPopupButton(2010, Text("IDS_DELMA_SK_YES_ABB").c_str());
        bool networkBox = false;
        const std::string unconfirmed = Text("IDS_DELMA_POP_PAYMENT_NOT_CONFIRMED_YET_MSG");
        ASSERT_TRUE(DriveUntil([&] { return Shows(unconfirmed); }, networkBox)) << Qel::Ui::UiDriver().DumpTree();
        EXPECT_FALSE(networkBox);
        EXPECT_EQ(PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str()), MIREL_RETURN_DEFAULT);
        ASSERT_TRUE(WaitForTopForm(1003));
    }
};

// Cyber cash: found by its order, handed over as bought.
TEST_P(MirelLostPaymentTest, ACyberCashPurchaseIsFoundByItsOrder)
{
    SCOPED_TRACE(Fault());
    Answer("CyberCashPurchase", Reply("CyberCashPurchase", {{"productID", "P-1"}, {"orderID", "O-C"},
                                                            {"downLoadURI", "http://dl.example/p1"}}));
    Answer("productDetail", MirelProductDetailFixtures::Detail({{"orderID", "O-C"}}));
    Answer("download", Reply("download", {{"productID", "P-1"}, {"downLoadURI", "http://dl.example/p1"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("CHN"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({{100052, "Sunpay@10@https://sunpay.example/join"}}, 100035);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1039));
        auto* form = dynamic_cast<MirelCyberCashPurchaseForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*form->IdField(), String("lee")), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*form->PasswordField(), String("s3cret")), E_SUCCESS);
        ASSERT_TRUE(proxy->Next(1, Fault()));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        bool networkBox = false;
        ASSERT_TRUE(DriveUntil([&] { return TopFormId() == 1003; }, networkBox)) << Qel::Ui::UiDriver().DumpTree();
        EXPECT_FALSE(networkBox);
        EXPECT_EQ(HandedOrder(), "O-C");
        EXPECT_EQ(CurrentPopupId(), -1);
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("CyberCashPurchase"), 1);
    EXPECT_EQ(SentToStore("productDetail"), 1);
}

// A product whose page names an order from before (a rental bought
// earlier) is bought again and the answer is lost; the store did not take
// it, so its page names that order still: the old order is not taken for
// the purchase, nothing is downloaded, and the user reads that it may have
// been done.
TEST_P(MirelLostPaymentTest, AnOrderFromBeforeIsNotTakenForTheLostPurchase)
{
    SCOPED_TRACE(Fault());
    Answer("productDetail",
           MirelProductDetailFixtures::Detail({{"orderID", "O-OLD"}, {"sellingPrice", "1.99"}, {"reducePrice", "1.99"}}));
    Answer("EasybuyPurchase", Reply("EasybuyPurchase", {{"productID", "P-1"}, {"orderID", "O-NEW"},
                                                        {"downLoadURI", "http://dl.example/p1"}}));
    Answer("download", Reply("download", {{"productID", "P-1"}, {"downLoadURI", "http://dl.example/p1"}}));
    Answer("purchaseCouponList", MirelProductDetailFixtures::ListReply("purchaseCouponList", {}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        MirelProductDetailFormBase* page = OpenProduct("P-1");
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(ButtonText(*page), Text("IDS_DELMA_BUTTON_BUY"));
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        MirelIntegratedBillingForm* screen = PurchaseScreen();
        ASSERT_NE(screen, nullptr);
        Choose(*screen, screen->PaymentGroup(), 0);
        ASSERT_TRUE(proxy->Next(1, Fault()));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        bool networkBox = false;
        const std::string unconfirmed = Text("IDS_DELMA_POP_STORE_DID_NOT_CONFIRM");
        ASSERT_TRUE(DriveUntil([&] { return Shows(unconfirmed) || TopFormId() != 1043; }, networkBox))
            << Qel::Ui::UiDriver().DumpTree();
        EXPECT_FALSE(networkBox);
        EXPECT_TRUE(Shows(unconfirmed));
        EXPECT_EQ(TopFormId(), 1043);
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("EasybuyPurchase"), 1);
    EXPECT_EQ(SentToStore("download"), 0);
}

// Prepaid card: its purchase (after the balance check) gets no whole
// answer; the store's page of the product names a new order, which is
// handed over as bought, with no box on the way.
TEST_P(MirelLostPaymentTest, APrepaidCardPurchaseIsFoundByItsOrder)
{
    SCOPED_TRACE(Fault());
    Answer("checkPrepaidCard", Reply("checkPrepaidCard", {{"balanceInfo", "5678@50.00"}}));
    Answer("PrepaidCardPurchase", Reply("PrepaidCardPurchase", {{"productID", "P-1"}, {"orderID", "O-5"},
                                                                {"downLoadURI", "http://dl.example/p1"}}));
    Answer("productDetail", MirelProductDetailFixtures::Detail({{"orderID", "O-5"}}));
    Answer("download", Reply("download", {{"productID", "P-1"}, {"downLoadURI", "http://dl.example/p1"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("DEU"), false);
        MirelIntegratedBillingForm* screen = OpenScreen(
            {{100055, "Lantern Cards@PM-7@http://terms.example@3"}, {100005, "http://img.example/p1.png"}}, 100036);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1041));
        ASSERT_TRUE(proxy->Next(1, Fault()));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        bool networkBox = false;
        ASSERT_TRUE(DriveUntil([&] { return TopFormId() == 1003; }, networkBox)) << Qel::Ui::UiDriver().DumpTree();
        EXPECT_FALSE(networkBox);
        EXPECT_EQ(HandedOrder(), "O-5");
        EXPECT_EQ(CurrentPopupId(), -1);
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("PrepaidCardPurchase"), 1);
    EXPECT_EQ(SentToStore("download"), 1);
}

// The phone bill of the Korean store (a micro purchase) gets no whole
// answer: found by its order the same way.
TEST_P(MirelLostPaymentTest, APhoneBillPurchaseIsFoundByItsOrder)
{
    SCOPED_TRACE(Fault());
    Answer("MicroPurchase", Reply("MicroPurchase", {{"orderID", "O-7"}}));
    Answer("productDetail", MirelProductDetailFixtures::Detail({{"orderID", "O-7"}}));
    Answer("download", Reply("download", {{"productID", "P-1"}, {"downLoadURI", "http://dl.example/p1"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("KOR"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({}, 100034);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1056));
        screen->ViewParam().AddParam(100102, String("01012345678"));
        screen->ViewParam().AddParam(100103, String("8001011234567"));
        screen->ViewParam().AddParam(100107, false);
        Manager().CurrentForm()->SetReturnValue(static_cast<MirelReturnValueId>(7070));
        ASSERT_TRUE(proxy->Next(1, Fault()));
        ASSERT_EQ(Manager().RemoveForm(false), E_SUCCESS);
        bool networkBox = false;
        ASSERT_TRUE(DriveUntil([&] { return TopFormId() == 1003; }, networkBox)) << Qel::Ui::UiDriver().DumpTree();
        EXPECT_FALSE(networkBox);
        EXPECT_EQ(HandedOrder(), "O-7");
        EXPECT_EQ(CurrentPopupId(), -1);
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("MicroPurchase"), 1);
    EXPECT_EQ(SentToStore("download"), 1);
}

// Premium SMS: the payment SMS went and the confirmation gets no whole
// answer, however often it is asked: the payment is told unconfirmed, never
// failed, and no second SMS goes.
TEST_P(MirelLostPaymentTest, APremiumSmsPaymentWhoseConfirmationIsLostIsToldUnconfirmed)
{
    SCOPED_TRACE(Fault());
    AnswerPremiumSms();
    ASSERT_EQ(RunStore([&] {
        // The order opens; every confirmation after the SMS meets the fault.
        PaidByPremiumSmsAndToldUnconfirmed([&] { ASSERT_TRUE(proxy->Mode(Fault()) && proxy->Next(1, "pass")); });
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
    }), E_SUCCESS);
    EXPECT_EQ(SmsSent(), 1);
    EXPECT_EQ(SentToStore("InitiatePSMSPurchaseNS"), 1);
    // Sent, and once more after its answer was lost: never by the engine too.
    EXPECT_EQ(SentToStore("ConfirmSMSPurchaseNS"), 2);
}

// Premium SMS: the delivery result reported once the SMS went (over the
// plain port, through a proxy of its own failing that request only) gets no
// whole answer: it is sent once more, and then the payment is told
// unconfirmed, no second SMS.
TEST_P(MirelLostPaymentTest, APremiumSmsDeliveryResultWhoseAnswerIsLostIsSentOnceMore)
{
    SCOPED_TRACE(Fault());
    AnswerPremiumSms();
    qeltest::FaultProxyOptions http;
    http.http = true;
    qeltest::FaultProxy plain(server.Port(), http);
    ASSERT_TRUE(plain.Started());
    std::string function;
    for (unsigned char c : std::string("MODeliveryResult")) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", c);
        function += hex;
    }
    ASSERT_TRUE(plain.Match(function) && plain.Mode(Fault()));
    Qel::Net::NetConnectionHost::MapEndpoint("store.example", 80, plain.Port());
    ASSERT_EQ(RunStore([&] { PaidByPremiumSmsAndToldUnconfirmed([] {}); }), E_SUCCESS);
    EXPECT_EQ(SmsSent(), 1);
    EXPECT_EQ(SentToStore("MODeliveryResult"), 2);
    EXPECT_EQ(SentToStore("ConfirmSMSPurchaseNS"), 0);
}

// Premium SMS: the order's opening gets no whole answer: no SMS goes, and
// the user reads that it may have been done.
TEST_P(MirelLostPaymentTest, APremiumSmsOrderWhoseAnswerIsLostSendsNoSms)
{
    SCOPED_TRACE(Fault());
    Answer("InitiatePSMSPurchaseNS",
           Reply("InitiatePSMSPurchaseNS", {{"productID", "P-1"}, {"orderID", "O-9"}, {"paymentID", "PAY-3"},
                                            {"shortCode", "7100"}, {"message", "PAY 10"}, {"responseTime", "0"},
                                            {"sendSMS", "1"}, {"retryCount", "1"}, {"confirmMsg", "Pay 12.00?"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("DEU"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({}, 100034);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(proxy->Next(1, Fault()));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        bool networkBox = false;
        const std::string unconfirmed = Text("IDS_DELMA_POP_STORE_DID_NOT_CONFIRM");
        ASSERT_TRUE(DriveUntil([&] { return Shows(unconfirmed); }, networkBox)) << Qel::Ui::UiDriver().DumpTree();
        EXPECT_FALSE(networkBox);
    }), E_SUCCESS);
    EXPECT_EQ(SmsSent(), 0);
    EXPECT_EQ(SentToStore("InitiatePSMSPurchaseNS"), 1);
}

// ---- Back on the wait of the other payments, the store holding the answer ----

// Each payment's request is held once the store has it; Back ends the wait
// at once, nothing is sent again or verified, and the box says what may
// have happened; its OK leaves the purchase screen for the tab below.
class MirelStoppedPaymentTest : public MirelLostPaymentTest {
protected:
    void SetUp() override
    {
        MirelLostPaymentTest::SetUp();
        CMirelEngInterface::SetStoreRequestBound(120000);
    }
    // The proxy holds the answer of `function`, which the store has (its
    // `count`-th); Back closes the wait at once and the box with `text` (and
    // nothing else) follows.
    void BackOnTheWait(const std::string& function, int count, const char* text, const char* code)
    {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return proxy->Stats().Requests("hold") >= 1 && SentToStore(function) == count;
        }));
        BackOnTheWait(text, code);
    }
    static void BackOnTheWait(const char* text, const char* code)
    {
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return CurrentPopupId() == MIREL_POPUP_WAIT; }));
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        EXPECT_NE(CurrentPopupId(), MIREL_POPUP_WAIT);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Shows(Text(text)); }, std::chrono::seconds(3)))
            << Qel::Ui::UiDriver().DumpTree();
        EXPECT_TRUE(Shows(code));
        // Nothing more comes by itself, the verifications' waits included.
        qeltest::ManualClock clock;
        for (int i = 0; i < 60; ++i) {
            clock.Advance(std::chrono::milliseconds(500));
            qeltest::RunLoopFor(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(Shows(Text(text)));
        EXPECT_EQ(TopFormId(), 1043);
        EXPECT_EQ(PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str()), MIREL_RETURN_DEFAULT);
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(HandedOrder(), "(none)");
    }
};

TEST_P(MirelStoppedPaymentTest, CyberCashIsToldItMayHaveBeenDone)
{
    Answer("CyberCashPurchase", Reply("CyberCashPurchase", {{"productID", "P-1"}, {"orderID", "O-C"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("CHN"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({{100052, "Sunpay@10@https://sunpay.example/join"}}, 100035);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1039));
        auto* form = dynamic_cast<MirelCyberCashPurchaseForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*form->IdField(), String("lee")), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*form->PasswordField(), String("s3cret")), E_SUCCESS);
        ASSERT_TRUE(proxy->Next(1, "hold"));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        BackOnTheWait("CyberCashPurchase", 1, "IDS_DELMA_POP_STOPPED_WAITING_MAY_HAVE_BEEN_DONE", "(0xff30)");
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("CyberCashPurchase"), 1);
    EXPECT_EQ(SentToStore("productDetail"), 0);
}

// The answer was lost (reset) and the store is being asked for the order:
// Back ends that wait too, and nothing more is asked.
TEST_P(MirelStoppedPaymentTest, TheVerificationOfALostPurchaseEndsOnBack)
{
    Answer("CyberCashPurchase", Reply("CyberCashPurchase", {{"productID", "P-1"}, {"orderID", "O-C"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("CHN"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({{100052, "Sunpay@10@https://sunpay.example/join"}}, 100035);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1039));
        auto* form = dynamic_cast<MirelCyberCashPurchaseForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*form->IdField(), String("lee")), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().Type(*form->PasswordField(), String("s3cret")), E_SUCCESS);
        ASSERT_TRUE(proxy->Next(1, "reset"));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1043));
        screen = dynamic_cast<MirelIntegratedBillingForm*>(Manager().CurrentForm());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return screen->VerifyingPurchase(); }));
        BackOnTheWait("IDS_DELMA_POP_STOPPED_WAITING_MAY_HAVE_BEEN_DONE", "(0xff30)");
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("CyberCashPurchase"), 1);
    EXPECT_EQ(SentToStore("productDetail"), 0);
}

// Premium SMS: Back while the order is opened sends no SMS; Back once the
// payment SMS went says the payment is not confirmed yet, and no second SMS
// or confirmation goes.
TEST_P(MirelStoppedPaymentTest, APremiumSmsOrderStoppedSendsNoSms)
{
    AnswerPremiumSms();
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("DEU"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({}, 100034);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(proxy->Next(1, "hold"));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        BackOnTheWait("InitiatePSMSPurchaseNS", 1, "IDS_DELMA_POP_STOPPED_WAITING_MAY_HAVE_BEEN_DONE", "(0xff30)");
    }), E_SUCCESS);
    EXPECT_EQ(SmsSent(), 0);
    EXPECT_EQ(SentToStore("InitiatePSMSPurchaseNS"), 1);
}

TEST_P(MirelStoppedPaymentTest, APremiumSmsPaymentStoppedAfterItsSmsIsToldUnconfirmed)
{
    AnswerPremiumSms();
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("DEU"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({}, 100034);
        ASSERT_NE(screen, nullptr);
        // The order opens; what follows the SMS is held.
        ASSERT_TRUE(proxy->Mode("hold") && proxy->Next(1, "pass"));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2010));
        PressPopupButton(2010, Text("IDS_DELMA_SK_YES_ABB").c_str());
        BackOnTheWait("MODeliveryResult", 1, "IDS_DELMA_POP_PAYMENT_NOT_CONFIRMED_YET_MSG", "(0xff1b)");
    }), E_SUCCESS);
    EXPECT_EQ(SmsSent(), 1);
    EXPECT_EQ(SentToStore("InitiatePSMSPurchaseNS"), 1);
    EXPECT_EQ(proxy->Stats().Requests("hold"), 1);
}

// Prepaid card: Back on the balance check (a read) leaves the screen as it
// was, and Purchase then goes on; Back on the purchase says the payment is
// not confirmed yet.
TEST_P(MirelStoppedPaymentTest, APrepaidCardCheckStoppedIsAskedAgainAndItsPurchaseToldUnconfirmed)
{
    Answer("checkPrepaidCard", Reply("checkPrepaidCard", {{"balanceInfo", "5678@50.00"}}));
    Answer("PrepaidCardPurchase", Reply("PrepaidCardPurchase", {{"productID", "P-1"}, {"orderID", "O-5"},
                                                                {"downLoadURI", "http://dl.example/p1"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("DEU"), false);
        MirelIntegratedBillingForm* screen = OpenScreen(
            {{100055, "Lantern Cards@PM-7@http://terms.example@3"}, {100005, "http://img.example/p1.png"}}, 100036);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(proxy->Next(1, "hold"));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return proxy->Stats().Requests("hold") == 1 && SentToStore("checkPrepaidCard") == 1;
        }));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return CurrentPopupId() == MIREL_POPUP_WAIT; }));
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), -1);
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(CurrentPopupId(), -1);
        EXPECT_EQ(TopFormId(), 1043);
        EXPECT_TRUE(screen->PurchaseEnabled());
        // The next Purchase checks again and goes on to the cards.
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1041));
        ASSERT_TRUE(proxy->Next(1, "hold"));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1043));
        BackOnTheWait("PrepaidCardPurchase", 1, "IDS_DELMA_POP_PAYMENT_NOT_CONFIRMED_YET_MSG", "(0xff1b)");
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("checkPrepaidCard"), 2);
    EXPECT_EQ(SentToStore("PrepaidCardPurchase"), 1);
    EXPECT_EQ(SentToStore("productDetail"), 0);
}

// The phone bill of the Korean store (a micro purchase).
TEST_P(MirelStoppedPaymentTest, APhoneBillPurchaseStoppedIsToldUnconfirmed)
{
    Answer("MicroPurchase", Reply("MicroPurchase", {{"orderID", "O-7"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("KOR"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({}, 100034);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1056));
        screen->ViewParam().AddParam(100102, String("01012345678"));
        screen->ViewParam().AddParam(100103, String("8001011234567"));
        screen->ViewParam().AddParam(100107, false);
        Manager().CurrentForm()->SetReturnValue(static_cast<MirelReturnValueId>(7070));
        ASSERT_TRUE(proxy->Next(1, "hold"));
        ASSERT_EQ(Manager().RemoveForm(false), E_SUCCESS);
        BackOnTheWait("MicroPurchase", 1, "IDS_DELMA_POP_PAYMENT_NOT_CONFIRMED_YET_MSG", "(0xff1b)");
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("MicroPurchase"), 1);
    EXPECT_EQ(SentToStore("productDetail"), 0);
}

// The operator's bill: the operator charged; the store's confirmation is held.
TEST_P(MirelStoppedPaymentTest, AnOperatorBillStoppedIsToldUnconfirmedAndChargedOnce)
{
    QelPeer::OperatorBillingServer billing;
    billing.Start();
    Qel::Net::NetConnectionHost::MapEndpoint("billing.operator.example", 80, billing.Port());
    Answer("InitiateOptBillingPurchase",
           Reply("InitiateOptBillingPurchase", {{"orderID", "O-6"}, {"paymentID", "PAY-6"}, {"retryCount", "1"},
                                                {"optUrl", "http://billing.operator.example/bill"}}));
    Answer("ConfirmOptBillingPurchase", Reply("ConfirmOptBillingPurchase", {{"productID", "P-1"}, {"orderID", "O-6"},
                                                                            {"successYn", "Y"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Config().SetLastCountryCode(String("DEU"), false);
        MirelIntegratedBillingForm* screen = OpenScreen({}, 100037);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2002));
        ASSERT_TRUE(proxy->Mode("hold"));
        PressPopupButton(2002, Text("IDS_DELMA_SK_YES_ABB").c_str());
        BackOnTheWait("ConfirmOptBillingPurchase", 1, "IDS_DELMA_POP_PAYMENT_NOT_CONFIRMED_YET_MSG", "(0xff1b)");
    }), E_SUCCESS);
    EXPECT_EQ(billing.Charges(), 1);
    EXPECT_EQ(SentToStore("InitiateOptBillingPurchase"), 1);
    EXPECT_EQ(SentToStore("ConfirmOptBillingPurchase"), 1);
}

INSTANTIATE_TEST_SUITE_P(Held, MirelStoppedPaymentTest, ::testing::Values(3),
                         [](const ::testing::TestParamInfo<int>&) { return std::string("hold"); });

INSTANTIATE_TEST_SUITE_P(Faults, MirelLostPaymentTest, ::testing::Range(0, static_cast<int>(std::size(kFaults))),
                         [](const ::testing::TestParamInfo<int>& info) { return Name(kFaults[info.param]); });
