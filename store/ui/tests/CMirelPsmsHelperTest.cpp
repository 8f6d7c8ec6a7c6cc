// The premium-SMS helper against the store server peer and the platform's
// SMS stand-in, on a stopped clock: scripted server answers and SMS outcomes
// → the user stops reported, the SMS sent, the requests with their
// parameters and the one final report; the observer deletes the helper in
// that report, as the purchase screen does.

#include "forms/CMirelPsmsHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "CMirelEngInterface.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "tests/MirelPaymentTestSupport.h"

#include "Qel/Messaging/SmsManager.h"

using Qel::Base::String;
using Mode = QelPeer::StoreServer::Mode;

namespace {

std::string Hex(unsigned v)
{
    std::ostringstream out;
    out << "0x" << std::hex << v;
    return out.str();
}

struct PsmsRecorder : IMirelPsmsHelperObserver {
    CMirelPsmsHelper* helper = nullptr;
    std::vector<std::string> events;
    int stop = -1;  // the user stop waiting for its resume call
    std::string final;
    bool paymentHandedOver = false;

    void NotifyPsmsHelperStatus(EMirelPsmsHelperState state, CMirelRespBase* response) override
    {
        if (auto* error = dynamic_cast<CMirelRespErrorBase*>(response)) {
            final = std::to_string(state) + " " + Hex(error->GetErrCode());
        } else if (auto* purchase = dynamic_cast<CMirelRespXmlPurchase*>(response)) {
            final = std::to_string(state) + (purchase->GetErrorCode() ? " server " + std::to_string(purchase->GetErrorCode())
                                                                       : purchase->GetSuccessYn() ? " paid" : " pending");
        } else if (auto* answer = dynamic_cast<CMirelRespXmlBase*>(response)) {
            final = std::to_string(state) + " server " + std::to_string(answer->GetErrorCode());
        }
        events.push_back("final " + final);
        paymentHandedOver = helper->PaymentSmsHandedOver();
        delete helper;
        helper = nullptr;
    }
    void NotifyPsmsHelperWaitRandomKey(MIString& key) override { Wait(PSMS_STATE_WAIT_RANDOM_KEY, "key ", key); }
    void NotifyPsmsHelperWaitUserConfirm(MIString& text) override { Wait(PSMS_STATE_WAIT_USER_CONFIRM, "confirm ", text); }
    void NotifyPsmsHelperWaitUserAgree(MIString& text) override { Wait(PSMS_STATE_WAIT_USER_AGREE, "agree ", text); }
    void Wait(int state, const char* what, MIString& text)
    {
        stop = state;
        events.push_back(what + text.ToUtf8());
    }
};

MirelValues Init(const std::string& tnc, const std::string& confirm, const std::string& key, int retries,
                 const std::string& codes = "7001;7002", const std::string& texts = "TNC OK;PAY 42",
                 const std::string& sendSms = "1")
{
    return {{"productID", "P-1"}, {"orderID", "O-9"},         {"paymentID", "PAY-3"},   {"shortCode", codes},
            {"message", texts},   {"responseTime", "2"},      {"sendSMS", sendSms},     {"randomKey", key},
            {"retryCount", std::to_string(retries)},           {"confirmMsg", confirm}, {"tncMsg", tnc}};
}

std::string Confirm(bool paid)
{
    return MirelPaymentTest::Reply("ConfirmSMSPurchaseNS",
                                   {{"productID", "P-1"}, {"orderID", "O-9"}, {"successYn", paid ? "Y" : "N"}});
}

class PsmsHelperTest : public MirelPaymentTest {
protected:
    void SetUp() override
    {
        MirelPaymentTest::SetUp();
        Answer("MODeliveryResult", Reply("MODeliveryResult", {}));
        Answer("ConfirmSMSPurchaseNS", Confirm(true));
    }
    void TearDown() override
    {
        Qel::Messaging::SmsManager::SetSentOutcome("ok");
        MirelPaymentTest::TearDown();
    }

    // Starts a purchase and drives it to its final report: server answers in
    // real time, the helper's waits on the stopped clock, a user stop
    // answered with `typedKey` (or accepted).
    void Run(const std::string& typedKey = "")
    {
        WithEngine([&](CMirelEngInterface& engine) {
            qeltest::ManualClock clock;
            recorder.helper = new CMirelPsmsHelper();
            ASSERT_EQ(recorder.helper->Construct(&engine, &recorder), E_SUCCESS);
            String product("P-1"), guid("g.lantern"), price("2.00"), term;
            ASSERT_EQ(recorder.helper->PsmsPurchase(product, guid, price, term), E_SUCCESS);
            for (int turn = 0; turn < 400 && recorder.final.empty(); ++turn) {
                if (engine.GetPendingCount() > 0) {
                    qeltest::RunLoopUntil([&] { return engine.GetPendingCount() == 0; });
                    qeltest::RunLoopFor(std::chrono::milliseconds(5));
                    continue;
                }
                if (recorder.stop >= 0) {
                    int stop = recorder.stop;
                    recorder.stop = -1;
                    CMirelPsmsHelper* helper = recorder.helper;
                    if (stop == PSMS_STATE_WAIT_USER_AGREE) EXPECT_EQ(helper->ResumeAfterTnc(), E_SUCCESS);
                    if (stop == PSMS_STATE_WAIT_USER_CONFIRM) EXPECT_EQ(helper->ResumeAfterUserConfirm(), E_SUCCESS);
                    if (stop == PSMS_STATE_WAIT_RANDOM_KEY) {
                        String key = String::FromUtf8(typedKey);
                        if (IsFailed(helper->ResumeAfterRandomKey(key))) {
                            recorder.events.push_back("key refused");
                            break;
                        }
                    }
                    continue;
                }
                clock.Advance(std::chrono::milliseconds(500));
                qeltest::RunLoopFor(std::chrono::milliseconds(2));
            }
            delete recorder.helper;
            recorder.helper = nullptr;
        });
    }
    std::vector<std::string> LastRequestFlags() const
    {
        std::vector<std::string> flags;
        for (const auto& sent : SentDocuments())
            if (sent.function == "ConfirmSMSPurchaseNS") flags.push_back(sent.Param("lastReqYn"));
        return flags;
    }

    PsmsRecorder recorder;
};

}  // namespace

TEST_F(PsmsHelperTest, ScriptedPurchasesGiveTheirStopsSmsRequestsAndOneFinalReport)
{
    struct Case {
        const char* name;
        MirelValues init;
        int initError;
        std::vector<bool> confirms;  // successYn of the confirmation answers in turn
        const char* smsOutcome;
        std::vector<std::string> events;
        std::vector<std::string> sms;
        std::vector<std::string> functions;
        std::vector<std::string> lastRequest;
        bool paymentHandedOver;
    };
    const std::vector<Case> cases = {
        {"terms, information and code; two pending answers",
         Init("Terms of Quill", "Pay 2.00?", "K7Q", 3), 0, {false, false, true}, "ok",
         {"agree Terms of Quill", "confirm Pay 2.00?", "key K7Q", "final 10 paid"},
         {"7001|TNC OK", "7002|PAY 42"},
         {"InitiatePSMSPurchaseNS", "MODeliveryResult", "ConfirmSMSPurchaseNS", "ConfirmSMSPurchaseNS",
          "ConfirmSMSPurchaseNS"},
         {"N", "N", "Y"}, true},
        {"no terms: one SMS, the first", Init("", "", "", 0, "7100", "PAY ONLY"), 0, {true}, "ok",
         {"final 10 paid"}, {"7100|PAY ONLY"}, {"InitiatePSMSPurchaseNS", "MODeliveryResult", "ConfirmSMSPurchaseNS"},
         {"Y"}, true},
        {"still pending after the last retry is unconfirmed", Init("", "", "", 2, "7100", "PAY"), 0,
         {false, false}, "ok", {"final 11 0xff1b"}, {"7100|PAY"},
         {"InitiatePSMSPurchaseNS", "MODeliveryResult", "ConfirmSMSPurchaseNS", "ConfirmSMSPurchaseNS"}, {"N", "Y"},
         true},
        {"server refuses the start: nothing sent", Init("", "", "", 1), 5300, {true}, "ok", {"final 10 server 5300"},
         {}, {"InitiatePSMSPurchaseNS"}, {}, false},
        {"the SMS manager reports failure", Init("", "", "", 1, "7100", "PAY"), 0, {true}, "fail 1",
         {"final 11 0xff04"}, {"7100|PAY"}, {"InitiatePSMSPurchaseNS"}, {}, true},
        {"no sent callback: the server decides", Init("", "", "", 1, "7100", "PAY"), 0, {true}, "never",
         {"final 10 paid"}, {"7100|PAY"}, {"InitiatePSMSPurchaseNS", "MODeliveryResult", "ConfirmSMSPurchaseNS"},
         {"Y"}, true},
        {"the server needs no SMS", Init("", "", "", 1, "7100", "PAY", "0"), 0, {true}, "ok", {"final 10 paid"}, {},
         {"InitiatePSMSPurchaseNS", "MODeliveryResult", "ConfirmSMSPurchaseNS"}, {"Y"}, false},
        {"no short code: no paid SMS", Init("", "", "", 1, "", "PAY"), 0, {true}, "ok", {"final 11 0xff04"}, {},
         {"InitiatePSMSPurchaseNS"}, {}, false},
        {"terms SMS without its payment SMS text", Init("T", "", "", 1, "7001;7002", "TNC OK"), 0, {true}, "ok",
         {"agree T", "final 11 0xff04"}, {"7001|TNC OK"}, {"InitiatePSMSPurchaseNS"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plain.ClearDocuments();
        secure->ClearDocuments();
        std::filesystem::remove_all(HostPath("Messaging/Outbox"));
        recorder = PsmsRecorder();
        Answer("InitiatePSMSPurchaseNS", Reply("InitiatePSMSPurchaseNS", c.init, c.initError));
        std::vector<std::string> confirms;
        for (bool paid : c.confirms) confirms.push_back(Confirm(paid));
        AnswerInTurn("ConfirmSMSPurchaseNS", confirms);
        ASSERT_EQ(Qel::Messaging::SmsManager::SetSentOutcome(c.smsOutcome), E_SUCCESS);
        Run("K7Q");
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(SentSms(), c.sms);
        std::vector<std::string> functions = SentFunctions();
        std::sort(functions.begin(), functions.end());
        std::vector<std::string> expected = c.functions;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(functions, expected);
        EXPECT_EQ(LastRequestFlags(), c.lastRequest);
        EXPECT_EQ(recorder.paymentHandedOver, c.paymentHandedOver);
    }
}

TEST_F(PsmsHelperTest, StartAndConfirmationGoOverHttpsWithTheirParameters)
{
    Answer("InitiatePSMSPurchaseNS", Reply("InitiatePSMSPurchaseNS", Init("", "", "", 1, "7100", "PAY")));
    Run();
    std::vector<Sent> sent = SentDocuments();
    ASSERT_EQ(recorder.final, "10 paid");
    for (const Sent& s : sent) {
        if (s.function == "InitiatePSMSPurchaseNS") {
            EXPECT_TRUE(s.secure);
            EXPECT_EQ(s.Param("productID"), "P-1");
            EXPECT_EQ(s.Param("guid"), "g.lantern");
            EXPECT_EQ(s.Param("mcc"), "450");
            for (const char* reserved : {"reserved03", "reserved04", "reserved05"}) EXPECT_EQ(s.Param(reserved), " ");
        }
        if (s.function == "ConfirmSMSPurchaseNS") {
            EXPECT_TRUE(s.secure);
            EXPECT_EQ(s.Param("orderID"), "O-9");
            EXPECT_EQ(s.Param("paymentID"), "PAY-3");
        }
        if (s.function == "MODeliveryResult") {
            EXPECT_EQ(s.Param("paymentID"), "PAY-3");
            EXPECT_EQ(s.Param("result"), "1");
        }
    }
}

// A confirmation that reached the store and lost its answer is sent once
// more, by the helper only (it was sent five times by the helper and each
// once more by the engine, as a read: ten), then reported with the payment
// handed over and its outcome unknown.
TEST_F(PsmsHelperTest, ALostConfirmationIsSentOnceMoreThenReportedWithThePaymentHandedOver)
{
    Answer("InitiatePSMSPurchaseNS", Reply("InitiatePSMSPurchaseNS", Init("", "", "", 1, "7100", "PAY")));
    Misbehave("ConfirmSMSPurchaseNS", Mode::Lost);
    Run();
    EXPECT_EQ(recorder.final, "11 0xff2c");
    EXPECT_TRUE(recorder.paymentHandedOver);
    std::size_t confirms = 0;
    for (const auto& f : SentFunctions()) confirms += f == "ConfirmSMSPurchaseNS";
    EXPECT_EQ(confirms, 2u);
}

TEST_F(PsmsHelperTest, TheTypedCodeMustMatchOnceTrimmedAndInTheSameCase)
{
    for (const auto& typed : std::vector<std::pair<std::string, bool>>{{"  K7Q ", true}, {"k7q", false}, {"K7", false}}) {
        SCOPED_TRACE(typed.first);
        recorder = PsmsRecorder();
        Answer("InitiatePSMSPurchaseNS", Reply("InitiatePSMSPurchaseNS", Init("", "", " K7Q", 1, "7100", "PAY")));
        Run(typed.first);
        if (typed.second) {
            EXPECT_EQ(recorder.events, (std::vector<std::string>{"key K7Q", "final 10 paid"}));
        } else {
            EXPECT_EQ(recorder.events, (std::vector<std::string>{"key K7Q", "key refused"}));
        }
    }
}
