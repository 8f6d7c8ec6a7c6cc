// The operator direct-billing helper and its web call against the store
// server peer and the operator billing peer (reached under the operator's
// host name), on a stopped clock: init answers, the operator page's
// redirects, loops, errors and cuts, and the confirmation answers → the
// reports, the operator paths fetched and the store requests sent.

#include "forms/CMirelDirectBillHelper.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "CMirelEngInterface.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "tests/MirelPaymentTestSupport.h"

#include "QelPeer/OperatorBillingServer.h"

#include "Qel/Net/NetConnectionHost.h"

using Qel::Base::String;
using Mode = QelPeer::StoreServer::Mode;

namespace {

const char kOperator[] = "http://billing.operator.example";

struct DirectBillRecorder : IMirelDirectBillHelperObserver {
    CMirelDirectBillHelper* helper = nullptr;
    std::vector<std::string> reports;
    bool agreed = false;     // state 1 seen, Resume still to call
    bool decline = false;    // the user declines instead
    bool operatorCalled = false;
    int redirects = 0;

    void NotifyDirectBillHelperStatus(EMirelDirectBillHelperState state, CMirelRespBase* response) override
    {
        std::ostringstream out;
        out << static_cast<int>(state);
        if (auto* error = dynamic_cast<CMirelRespErrorBase*>(response)) {
            out << " 0x" << std::hex << error->GetErrCode();
        } else if (auto* confirm = dynamic_cast<CMirelRespXmlPurchase*>(response)) {
            out << (confirm->GetErrorCode() ? " server " + std::to_string(confirm->GetErrorCode())
                                            : confirm->GetSuccessYn() ? " paid" : " open");
        } else if (auto* answer = dynamic_cast<CMirelRespXmlBase*>(response)) {
            out << (answer->GetErrorCode() ? " server " + std::to_string(answer->GetErrorCode()) : " address");
        }
        reports.push_back(out.str());
        if (state == DIRECT_BILL_STATE_WAIT_USER) {
            agreed = true;
            return;
        }
        operatorCalled = helper->OperatorCallSubmitted();
        redirects = helper->Connection().RedirectsFollowed();
        delete helper;
        helper = nullptr;
    }
};

std::string Init(const std::string& path, int retries, int error = 0)
{
    MirelValues values = {{"productID", "P-1"}, {"orderID", "O-4"}, {"paymentID", "PAY-8"},
                          {"retryCount", std::to_string(retries)}};
    if (!path.empty()) values.push_back({"optUrl", kOperator + path});
    return MirelPaymentTest::Reply("InitiateOptBillingPurchase", values, error);
}

std::string Confirm(const char* success, int error = 0)
{
    return MirelPaymentTest::Reply("ConfirmOptBillingPurchase", {{"orderID", "O-4"}, {"successYn", success}}, error);
}

class DirectBillHelperTest : public MirelPaymentTest {
protected:
    void SetUp() override
    {
        MirelPaymentTest::SetUp();
        billing.Start();
        Qel::Net::NetConnectionHost::MapEndpoint("billing.operator.example", 80, billing.Port());
    }
    void TearDown() override
    {
        billing.Stop();
        MirelPaymentTest::TearDown();
    }
    void Run()
    {
        WithEngine([&](CMirelEngInterface& engine) {
            qeltest::ManualClock clock;
            if (debugCapture) Config().SetMirelDebugMode(1, false);
            recorder.helper = new CMirelDirectBillHelper();
            ASSERT_EQ(recorder.helper->Construct(&engine, &recorder), E_SUCCESS);
            String product("P-1"), guid("g.lantern"), price("4.00"), extra("x"), term;
            ASSERT_EQ(recorder.helper->DirectBillPurchase(product, guid, price, extra, term), E_SUCCESS);
            for (int turn = 0; turn < 300 && recorder.helper != nullptr; ++turn) {
                if (recorder.agreed) {
                    recorder.agreed = false;
                    if (recorder.decline) {
                        delete recorder.helper;
                        recorder.helper = nullptr;
                        break;
                    }
                    EXPECT_EQ(recorder.helper->Resume(), E_SUCCESS);
                    continue;
                }
                if (engine.GetPendingCount() > 0) {
                    qeltest::RunLoopUntil([&] { return engine.GetPendingCount() == 0; });
                    qeltest::RunLoopFor(std::chrono::milliseconds(5));
                    continue;
                }
                // The operator call runs on the real clock.
                qeltest::RunLoopFor(std::chrono::milliseconds(20));
                clock.Advance(std::chrono::seconds(1));
            }
            delete recorder.helper;
            recorder.helper = nullptr;
        });
    }
    int Count(const std::string& function) const
    {
        int n = 0;
        for (const auto& f : SentFunctions()) n += f == function;
        return n;
    }

    QelPeer::OperatorBillingServer billing;
    DirectBillRecorder recorder;
    bool debugCapture = false;
};

}  // namespace

TEST_F(DirectBillHelperTest, OperatorPagesAndConfirmationsGiveTheirReports)
{
    struct Case {
        const char* name;
        std::string init;
        std::vector<std::string> confirms;
        std::vector<std::string> reports;
        std::vector<std::string> paths;
        int confirmRequests;
    };
    const std::vector<Case> cases = {
        {"through two redirects", Init("/hop/2", 1), {Confirm("Y")}, {"1 address", "4 paid"},
         {"/hop/2", "/hop/1", "/hop/0", "/bill"}, 1},
        {"page not found: the server still decides", Init("/gone", 0), {Confirm("N", 5500)},
         {"1 address", "4 server 5500"}, {"/gone"}, 1},
        {"connection cut: the server says paid", Init("/cut", 0), {Confirm("Y")}, {"1 address", "4 paid"}, {"/cut"}, 1},
        {"open twice, then paid", Init("/bill", 2), {Confirm("N"), Confirm("N"), Confirm("Y")},
         {"1 address", "4 paid"}, {"/bill"}, 3},
        {"open after the last retry", Init("/bill", 0), {Confirm("N")}, {"1 address", "5 0xff1b"}, {"/bill"}, 1},
        {"no billing address", Init("", 1), {}, {"5 0xff1a"}, {}, 0},
        {"the store refuses", Init("", 1, 7018), {}, {"4 server 7018"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plain.ClearDocuments();
        secure->ClearDocuments();
        recorder = DirectBillRecorder();
        std::size_t before = billing.Paths().size();
        Answer("InitiateOptBillingPurchase", c.init);
        AnswerInTurn("ConfirmOptBillingPurchase", c.confirms.empty() ? std::vector<std::string>{Confirm("Y")} : c.confirms);
        Run();
        EXPECT_EQ(recorder.reports, c.reports);
        std::vector<std::string> paths = billing.Paths();
        EXPECT_EQ(std::vector<std::string>(paths.begin() + before, paths.end()), c.paths);
        EXPECT_EQ(Count("ConfirmOptBillingPurchase"), c.confirmRequests);
        for (const Sent& s : SentDocuments())
            if (s.function == "ConfirmOptBillingPurchase") {
                EXPECT_TRUE(s.secure);
                EXPECT_EQ(s.Param("orderID"), "O-4");
                EXPECT_EQ(s.Param("paymentID"), "PAY-8");
            }
    }
}

TEST_F(DirectBillHelperTest, RedirectLoopEndsAfterTenAndTheConfirmationStillRuns)
{
    Answer("InitiateOptBillingPurchase", Init("/loop", 0));
    Answer("ConfirmOptBillingPurchase", Confirm("N", 5300));
    Run();
    EXPECT_EQ(recorder.reports, (std::vector<std::string>{"1 address", "4 server 5300"}));
    EXPECT_EQ(billing.Paths().size(), 11u);
    EXPECT_EQ(recorder.redirects, 10);
    EXPECT_TRUE(recorder.operatorCalled);
}

TEST_F(DirectBillHelperTest, LostConfirmationIsAskedAgainWithinTheRetries)
{
    Answer("InitiateOptBillingPurchase", Init("/bill", 1));
    Answer("ConfirmOptBillingPurchase", Confirm("Y"));
    Misbehave("ConfirmOptBillingPurchase", Mode::Lost, 2);  // the engine's own second try is lost too
    Run();
    EXPECT_EQ(recorder.reports, (std::vector<std::string>{"1 address", "4 paid"}));
    EXPECT_EQ(Count("ConfirmOptBillingPurchase"), 3);
    EXPECT_EQ(billing.Charges(), 1);
}

TEST_F(DirectBillHelperTest, DecliningEndsThePurchaseWithoutCallingTheOperator)
{
    Answer("InitiateOptBillingPurchase", Init("/bill", 1));
    recorder.decline = true;
    Run();
    EXPECT_EQ(recorder.reports, (std::vector<std::string>{"1 address"}));
    EXPECT_EQ(billing.Paths().size(), 0u);
    EXPECT_EQ(Count("ConfirmOptBillingPurchase"), 0);
}

TEST_F(DirectBillHelperTest, DebugCaptureIsOwnerOnlyAndHoldsNoCredentials)
{
    debugCapture = true;
    Answer("InitiateOptBillingPurchase", Init("/hop/1", 0));
    Answer("ConfirmOptBillingPurchase", Confirm("Y"));
    Run();
    ASSERT_EQ(recorder.reports, (std::vector<std::string>{"1 address", "4 paid"}));
    std::string path = HostPath("Home/Doc/DirectbillResponse.dat");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string capture = text.str();
    EXPECT_NE(capture.find("302"), std::string::npos);
    EXPECT_NE(capture.find("Charged to your bill"), std::string::npos);
    EXPECT_EQ(capture.find("S3CR3T"), std::string::npos);
    EXPECT_EQ(capture.find("OPERATOR-TOKEN"), std::string::npos);
}
