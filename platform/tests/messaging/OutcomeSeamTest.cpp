// Scripted answers of the push service and the SMS centre: success, a
// failure with its result, error code and message, no answer at all, or
// (SMS) an answer that comes late; set through the test API and the
// control channel, kept in the device profile.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Messaging/IPushEventListener.h"
#include "Qel/Messaging/IPushManagerListener.h"
#include "Qel/Messaging/ISmsListener.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Messaging/RecipientList.h"
#include "Qel/Messaging/SmsManager.h"
#include "Qel/Messaging/SmsMessage.h"
#include "qeltest/QelTest.h"

using Qel::Base::RequestId;
using Qel::Base::String;
using Qel::Host::ControlChannel;
using Qel::Host::DeviceProfile;
using namespace Qel::Messaging;

namespace {

struct Answer {
    std::string kind;
    std::string token;
    result r;
    std::string code, message;
};

struct PushAnswers : IPushManagerListener, IPushEventListener {
    std::vector<Answer> answers;
    void OnPushServiceRegistered(RequestId, const String& token, result r, const String& code,
                                 const String& message) override {
        answers.push_back({"registered", token.ToUtf8(), r, code.ToUtf8(), message.ToUtf8()});
    }
    void OnPushServiceUnregistered(RequestId, result r, const String& code, const String& message) override {
        answers.push_back({"unregistered", "", r, code.ToUtf8(), message.ToUtf8()});
    }
    void OnPushMessageReceived(const PushMessage&) override {}
};

struct SentAnswers : ISmsListener {
    std::vector<result> sent;
    void OnSmsMessageSent(result r) override { sent.push_back(r); }
};

class OutcomeSeamTest : public qeltest::HostRootTest {};

TEST_F(OutcomeSeamTest, PushRegistrationAnswersAsScripted) {
    EXPECT_EQ(PushManager::SetRegistrationOutcome("maybe"), E_INVALID_ARG);
    EXPECT_EQ(PushManager::SetRegistrationOutcome("fail 0"), E_INVALID_ARG);
    EXPECT_EQ(PushManager::SetRegistrationOutcome("fail E_SUCCESS"), E_INVALID_ARG);
    EXPECT_EQ(PushManager::SetRegistrationOutcome("fail E_NO_SUCH_RESULT"), E_INVALID_ARG);
    struct Case {
        std::string outcome;   // as a test sets it, or a control-channel line
        bool command;
        std::vector<Answer> answers;
    };
    const std::vector<Case> cases = {
        {"fail 0xA0000B56 SRV-17 server busy today", false,
         {{"registered", "", E_SERVER, "SRV-17", "server busy today"}}},
        {"push register fail 0xA0000516", true, {{"registered", "", E_CONNECTION_FAILED, "0xA0000516", "E_CONNECTION_FAILED"}}},
        // A result by its name, as the device profile's documentation writes it.
        {"push register fail E_SYSTEM", true, {{"registered", "", E_SYSTEM, "0xA0000B61", "E_SYSTEM"}}},
        {"fail E_SERVER SRV-9 busy", false, {{"registered", "", E_SERVER, "SRV-9", "busy"}}},
        {"push register silent", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        if (c.command) ASSERT_EQ(ControlChannel::Dispatch(c.outcome), "ok");
        else ASSERT_EQ(PushManager::SetRegistrationOutcome(c.outcome), E_SUCCESS);
        PushAnswers answers;
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
            PushManager push;
            ASSERT_EQ(push.Construct(answers, answers), E_SUCCESS);
            RequestId id = 0;
            ASSERT_EQ(push.RegisterPushService(id), E_SUCCESS);
            EXPECT_NE(id, 0);
            if (c.answers.empty()) qeltest::RunLoopFor(std::chrono::milliseconds(100));
            else ASSERT_TRUE(qeltest::RunLoopUntil([&] { return answers.answers.size() == c.answers.size(); }));
        }), E_SUCCESS);
        ASSERT_EQ(answers.answers.size(), c.answers.size());
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            EXPECT_EQ(answers.answers[i].token, "");
            EXPECT_EQ(answers.answers[i].r, c.answers[i].r);
            EXPECT_EQ(answers.answers[i].code, c.answers[i].code);
            EXPECT_EQ(answers.answers[i].message, c.answers[i].message);
        }
    }
    EXPECT_EQ(DeviceProfile::Get("push.register"), "silent");
}

TEST_F(OutcomeSeamTest, AFailedUnregistrationKeepsTheRegistration) {
    PushAnswers answers;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        PushManager push;
        ASSERT_EQ(push.Construct(answers, answers), E_SUCCESS);
        RequestId id = 0;
        ASSERT_EQ(push.RegisterPushService(id), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return answers.answers.size() == 1; }));
        ASSERT_EQ(ControlChannel::Dispatch("push unregister fail 0xA0000B56 X1 no"), "ok");
        ASSERT_EQ(push.UnregisterPushService(id), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return answers.answers.size() == 2; }));
        ASSERT_EQ(PushManager::SetUnregistrationOutcome("ok"), E_SUCCESS);
        ASSERT_EQ(push.RegisterPushService(id), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return answers.answers.size() == 3; }));
    }), E_SUCCESS);
    EXPECT_EQ(answers.answers[1].kind, "unregistered");
    EXPECT_EQ(answers.answers[1].r, E_SERVER);
    EXPECT_EQ(answers.answers[1].code, "X1");
    EXPECT_EQ(answers.answers[2].token, answers.answers[0].token);   // the same registration id
}

TEST_F(OutcomeSeamTest, SmsSentCallbackAnswersAsScripted) {
    EXPECT_EQ(SmsManager::SetSentOutcome("late -5"), E_INVALID_ARG);
    EXPECT_EQ(SmsManager::SetSentOutcome("fail 0xA0000516 CODE"), E_INVALID_ARG);
    struct Case {
        std::string command;
        std::vector<result> sent;
        bool loopedBack;
    };
    const std::vector<Case> cases = {
        {"sms sent fail 0xA0000960", {E_NETWORK_FAILED}, false},
        {"sms sent fail E_NETWORK_FAILED", {E_NETWORK_FAILED}, false},
        {"sms sent never", {}, false},
        {"sms sent late 300", {E_SUCCESS}, true},
        {"sms sent ok", {E_SUCCESS}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(ControlChannel::Dispatch(c.command), "ok");
        SentAnswers answers;
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
            SmsManager sms;
            ASSERT_EQ(sms.Construct(answers), E_SUCCESS);
            SmsMessage message;
            message.SetText(String("hello"));
            RecipientList to;
            to.Add(RECIPIENT_TYPE_TO, String("+15550199"));
            ASSERT_EQ(sms.Send(message, to, false), E_SUCCESS);
            if (c.sent.empty()) {
                qeltest::RunLoopFor(std::chrono::milliseconds(100));
            } else {
                // A late answer has not come after the usual moment.
                if (c.command.find("late") != std::string::npos) {
                    qeltest::RunLoopFor(std::chrono::milliseconds(60));
                    EXPECT_TRUE(answers.sent.empty());
                }
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !answers.sent.empty(); }));
            }
        }), E_SUCCESS);
        EXPECT_EQ(answers.sent, c.sent);
    }
}

}  // namespace
