// The phone-bill micro-purchase helper against the store server peer on a
// stopped clock: verified and unverified purchases with their parameters,
// server refusals, faults and lost answers (checked through the product's
// detail before anything is reported) → the one report.

#include "forms/MirelKoreanPsmsHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "CMirelEngInterface.h"
#include "response/CMirelRespXmlMicroPurchase.h"
#include "tests/MirelPaymentTestSupport.h"

using Qel::Base::String;
using Mode = QelPeer::StoreServer::Mode;

namespace {

struct KoreanRecorder : IMirelKoreanPsmsHelperObserver {
    MirelKoreanPsmsHelper* helper = nullptr;
    std::vector<std::string> reports;

    void NotifyKoreanPsmsHelperStatus(EMirelKoreanPsmsHelperState state, CMirelRespBase* response) override
    {
        std::ostringstream out;
        out << static_cast<int>(state);
        if (auto* error = dynamic_cast<CMirelRespErrorBase*>(response)) {
            out << " 0x" << std::hex << error->GetErrCode();
        } else if (auto* purchase = dynamic_cast<CMirelRespXmlMicroPurchase*>(response)) {
            if (purchase->GetErrorCode())
                out << " server " << purchase->GetErrorCode();
            else
                out << " bought " << purchase->GetOrderId().ToUtf8() << " " << purchase->GetDownloadUri().ToUtf8();
        }
        reports.push_back(out.str());
        delete helper;
        helper = nullptr;
    }
};

class KoreanPsmsHelperTest : public MirelPaymentTest {
protected:
    void Run(bool verified)
    {
        WithEngine([&](CMirelEngInterface& engine) {
            qeltest::ManualClock clock;
            recorder.helper = new MirelKoreanPsmsHelper();
            ASSERT_EQ(recorder.helper->Construct(&engine, &recorder), E_SUCCESS);
            ASSERT_EQ(recorder.helper->PsmsPurchase(String("P-1"), String("g.lantern"), String("8001011234567"),
                                                    String("01012345678"), verified, String("482913"), String("KT"),
                                                    String()),
                      E_SUCCESS);
            DriveUntil(engine, clock, [&] { return recorder.helper == nullptr; });
            delete recorder.helper;
            recorder.helper = nullptr;
        });
    }
    KoreanRecorder recorder;
};

std::string Micro(int error = 0)
{
    return MirelPaymentTest::Reply("MicroPurchase",
                                   {{"productID", "P-1"}, {"orderID", "O-7"}, {"downloadUri", "http://dl.example/p1"}},
                                   error);
}

}  // namespace

TEST_F(KoreanPsmsHelperTest, AnswersRefusalsAndLostAnswersGiveOneReport)
{
    struct Case {
        const char* name;
        int error;
        Mode mode;
        std::vector<std::string> details;
        std::string report;
        std::vector<std::string> functions;
    };
    const std::vector<Case> cases = {
        {"bought", 0, Mode::Reply, {}, "2 bought O-7 http://dl.example/p1", {"MicroPurchase"}},
        {"refused", 5601, Mode::Reply, {}, "2 server 5601", {"MicroPurchase"}},
        {"server fault", 0, Mode::ServerError, {}, "3 0xff00", {"MicroPurchase"}},
        {"lost, the order shows up", 0, Mode::Lost, {MirelProductDetailFixtures::Detail({{"orderID", "O-NEW"}})},
         "2 bought O-NEW http://dl.example/p9", {"MicroPurchase", "productDetail", "download"}},
        {"lost, no order: unconfirmed", 0, Mode::Lost, {MirelProductDetailFixtures::Detail({{"orderID", ""}})},
         "3 0xff1b", {"MicroPurchase", "productDetail", "productDetail", "productDetail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plain.ClearDocuments();
        secure->ClearDocuments();
        recorder = KoreanRecorder();
        Answer("MicroPurchase", Micro(c.error));
        Misbehave("MicroPurchase", c.mode);
        if (!c.details.empty()) AnswerInTurn("productDetail", c.details);
        Answer("download", Reply("download", {{"downLoadURI", "http://dl.example/p9"}, {"productID", "P-1"}}));
        Run(false);
        EXPECT_EQ(recorder.reports, std::vector<std::string>{c.report});
        std::vector<std::string> functions = SentFunctions(), expected = c.functions;
        std::sort(functions.begin(), functions.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(functions, expected);
    }
}

TEST_F(KoreanPsmsHelperTest, VerifiedAndUnverifiedPurchasesCarryTheirOperatorAndCode)
{
    Answer("MicroPurchase", Micro());
    for (bool verified : {true, false}) {
        SCOPED_TRACE(verified ? "verified" : "unverified");
        plain.ClearDocuments();
        secure->ClearDocuments();
        std::string configured = Config().GetOperatorName().ToUtf8();
        Run(verified);
        std::vector<Sent> sent = SentDocuments();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(sent[0].secure);
        EXPECT_EQ(sent[0].Param("authNID"), "8001011234567");
        EXPECT_EQ(sent[0].Param("authPNum"), "01012345678");
        EXPECT_EQ(sent[0].Param("agreeCD"), "01");
        EXPECT_EQ(sent[0].Param("usimCD"), verified ? "K" : "U");
        EXPECT_EQ(sent[0].Param("typeCD"), verified ? "K" : "U");
        EXPECT_EQ(sent[0].Param("carrier"), verified ? "KT" : configured.empty() ? "(none)" : configured);
        EXPECT_EQ(sent[0].Param("otp"), verified ? "482913" : "(none)");
    }
}
