// The prepaid-card helper against the store server peer on a stopped clock:
// registrations and purchases answered, refused or lost, and what the
// helper then asks to find out whether the lost one went through → the one
// report, the requests sent and their parameters.

#include "forms/CMirelPrepaidCardHelper.h"

#include <gtest/gtest.h>

#include <sstream>

#include "CMirelEngInterface.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "response/CMirelRespXmlRegisterPrepaidCard.h"
#include "tests/MirelPaymentTestSupport.h"

using Qel::Base::String;
using Mode = QelPeer::StoreServer::Mode;

namespace {

struct PrepaidRecorder : IMirelPrepaidCardHelperObserver {
    CMirelPrepaidCardHelper* helper = nullptr;
    std::string report;
    int reports = 0;
    int transactionId = -1;

    void NotifyPrepaidCardHelperStatus(EMirelPrepaidCardHelperState state, CMirelRespBase* response) override
    {
        ++reports;
        std::ostringstream out;
        out << static_cast<int>(state);
        transactionId = response ? response->GetTransactionId() : -1;
        if (auto* error = dynamic_cast<CMirelRespErrorBase*>(response)) {
            out << " 0x" << std::hex << error->GetErrCode() << (error->GetTransactionId() == 0 ? " gave up" : "");
        } else if (auto* card = dynamic_cast<CMirelRespXmlRegisterPrepaidCard*>(response)) {
            out << (card->GetErrorCode() ? " server " + std::to_string(card->GetErrorCode()) : " registered")
                << (card->GetBalance().IsEmpty() ? "" : " balance " + card->GetBalance().ToUtf8());
        } else if (auto* purchase = dynamic_cast<CMirelRespXmlPurchase*>(response)) {
            out << (purchase->GetErrorCode() ? " server " + std::to_string(purchase->GetErrorCode()) : " bought")
                << " " << purchase->GetOrderId().ToUtf8() << " " << purchase->GetDownloadUri().ToUtf8();
        }
        report = out.str();
        delete helper;  // as its owners do, inside the report
        helper = nullptr;
    }
};

std::string Count(const std::vector<std::string>& functions)
{
    std::map<std::string, int> counts;
    for (const auto& f : functions) ++counts[f];
    std::string out;
    for (const auto& c : counts) out += (out.empty() ? "" : " ") + c.first + "×" + std::to_string(c.second);
    return out;
}

class PrepaidHelperTest : public MirelPaymentTest {
protected:
    // Runs one operation to its report with the clock stopped between answers.
    void Run(const std::function<void(CMirelPrepaidCardHelper&)>& start, const std::string& knownOrder = "")
    {
        WithEngine([&](CMirelEngInterface& engine) {
            qeltest::ManualClock clock;
            recorder.helper = new CMirelPrepaidCardHelper();
            ASSERT_EQ(recorder.helper->Construct(&engine, &recorder), E_SUCCESS);
            if (!knownOrder.empty()) recorder.helper->SetKnownOrderId(String::FromUtf8(knownOrder));
            start(*recorder.helper);
            DriveUntil(engine, clock, [&] { return recorder.reports != 0; });
            delete recorder.helper;
            recorder.helper = nullptr;
        });
    }
    void Register(const char* number)
    {
        Run([&](CMirelPrepaidCardHelper& helper) {
            String corp("3"), card(number), password("4321"), value("5000");
            EXPECT_EQ(helper.RegisterPrepaidCard(corp, card, password, value), E_SUCCESS);
        });
    }
    void Purchase(const std::string& knownOrder = "", const char* coupon = "")
    {
        Run([&](CMirelPrepaidCardHelper& helper) {
            String product("P-1"), guid("g.lantern"), price("3.00"), method("PM-7"), seq(coupon), term;
            EXPECT_EQ(helper.PrepaidCardPurchase(product, guid, price, method, seq, term), E_SUCCESS);
        }, knownOrder);
    }
    void Reset()
    {
        plain.ClearDocuments();
        secure->ClearDocuments();
        recorder = PrepaidRecorder();
        for (const char* f : {"registerPrepaidCard", "PrepaidCardPurchase", "checkPrepaidCard", "productDetail", "download"})
            Misbehave(f, Mode::Reply);
    }
    static std::string Balance(const char* info) { return Reply("checkPrepaidCard", {{"balanceInfo", info}}); }
    static std::string Detail(const char* order)
    {
        return MirelProductDetailFixtures::Detail({{"orderID", order}, {"orderItemSeq", "S-2"}});
    }

    PrepaidRecorder recorder;
};

}  // namespace

TEST_F(PrepaidHelperTest, RegistrationAnsweredRefusedOrLostAndVerifiedByTheBalance)
{
    struct Case {
        const char* name;
        Mode mode;
        int error;
        std::vector<std::string> balances;
        const char* card;
        std::string report;
        std::string requests;
    };
    const std::vector<Case> cases = {
        {"answered", Mode::Reply, 0, {}, "5678", "3 registered", "registerPrepaidCard×1"},
        {"refused", Mode::Reply, 5515, {}, "5678", "3 server 5515", "registerPrepaidCard×1"},
        {"lost, listed in the second balance", Mode::Lost, 0, {Balance("9999@100"), Balance("1234@900;5678@5000")},
         "5678", "3 registered balance 5000", "checkPrepaidCard×2 registerPrepaidCard×1"},
        {"lost, first entry counts", Mode::Lost, 0, {Balance("5678@5000")}, "5678", "3 registered balance 5000",
         "checkPrepaidCard×1 registerPrepaidCard×1"},
        {"lost, only a longer number holds it", Mode::Lost, 0, {Balance("15678@100;56789@3")}, "5678", "8 0xff02 gave up",
         "checkPrepaidCard×5 registerPrepaidCard×1"},
        {"server fault is no lost answer", Mode::ServerError, 0, {}, "5678", "8 0xff00",
         "registerPrepaidCard×1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Answer("registerPrepaidCard", Reply("registerPrepaidCard", {{"balance", ""}}, c.error));
        Misbehave("registerPrepaidCard", c.mode);
        if (!c.balances.empty()) AnswerInTurn("checkPrepaidCard", c.balances);
        Register(c.card);
        EXPECT_EQ(recorder.report, c.report);
        EXPECT_EQ(recorder.reports, 1);
        EXPECT_EQ(Count(SentFunctions()), c.requests);
    }
    // The registration carries the card and goes over HTTPS.
    for (const Sent& s : SentDocuments())
        if (s.function == "registerPrepaidCard") {
            EXPECT_TRUE(s.secure);
            EXPECT_EQ(s.Param("cardNumber"), "5678");
            EXPECT_EQ(s.Param("cardCorpSEQ"), "3");
            EXPECT_EQ(s.Param("cardValue"), "5000");
        }
}

TEST_F(PrepaidHelperTest, PurchaseAnsweredOrLostAndVerifiedByANewOrderId)
{
    struct Case {
        const char* name;
        Mode purchaseMode;
        std::vector<std::string> details;
        Mode detailMode;
        const char* knownOrder;
        std::string downloadUri;
        std::string report;
        std::string requests;
    };
    const std::vector<Case> cases = {
        {"answered", Mode::Reply, {}, Mode::Reply, "", "", "7 bought O-1 http://dl.example/p1", "PrepaidCardPurchase×1"},
        {"lost, order found on the second detail", Mode::Lost, {Detail(""), Detail("O-NEW")}, Mode::Reply, "",
         "http://dl.example/p1", "7 bought O-NEW http://dl.example/p1",
         "PrepaidCardPurchase×1 download×1 productDetail×2"},
        {"lost, only the earlier order", Mode::Lost, {Detail("O-OLD")}, Mode::Reply, "O-OLD", "", "8 0xff02 gave up",
         "PrepaidCardPurchase×1 productDetail×3"},
        {"lost, one-character order ids", Mode::Lost, {Detail("7")}, Mode::Reply, "", "", "8 0xff02 gave up",
         "PrepaidCardPurchase×1 productDetail×3"},
        {"lost, download without address", Mode::Lost, {Detail("O-NEW")}, Mode::Reply, "", "", "8 0xff02 gave up",
         "PrepaidCardPurchase×1 download×1 productDetail×1"},
        {"lost, detail request fails", Mode::Lost, {Detail("O-NEW")}, Mode::ServerError, "", "", "8 0xff02",
         "PrepaidCardPurchase×1 productDetail×1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Answer("PrepaidCardPurchase", Reply("PrepaidCardPurchase", {{"downLoadURI", "http://dl.example/p1"},
                                                                    {"productID", "P-1"}, {"orderID", "O-1"},
                                                                    {"successYn", "Y"}}));
        Misbehave("PrepaidCardPurchase", c.purchaseMode);
        if (!c.details.empty()) AnswerInTurn("productDetail", c.details);
        Misbehave("productDetail", c.detailMode);
        Answer("download", Reply("download", {{"downLoadURI", c.downloadUri}, {"productID", "P-1"}}));
        Purchase(c.knownOrder);
        EXPECT_EQ(recorder.report, c.report);
        EXPECT_EQ(recorder.reports, 1);
        EXPECT_EQ(Count(SentFunctions()), c.requests);
        for (const Sent& s : SentDocuments())
            if (s.function == "download") {
                EXPECT_EQ(s.Param("orderID"), "O-NEW");
                EXPECT_EQ(s.Param("orderItemSEQ"), "S-2");
            }
    }
}

TEST_F(PrepaidHelperTest, PurchaseParametersAndTheVoucherOnlyInTheChineseStore)
{
    Answer("PrepaidCardPurchase", Reply("PrepaidCardPurchase", {{"orderID", "O-1"}}));
    Purchase("", "C-5");
    std::vector<Sent> sent = SentDocuments();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].secure);
    EXPECT_EQ(sent[0].Param("paymentMethodID"), "PM-7");
    EXPECT_EQ(sent[0].Param("paymentAmountPrice"), "3.00");
    EXPECT_EQ(sent[0].Param("couponIssuedSEQ"), "(none)");
}
