// What becomes of a chat message when its post misbehaves: reset without an
// answer, never answered, or answered 200 without the gateway's echo on the
// long poll. Each ends failed within its bound, is posted once, and the next
// message (to another contact) is delivered.

#include <chrono>
#include <thread>

#include "MsnGatewayFixture.h"
#include "qeltest/FaultProxy.h"
#include "session/MsnSettings.h"
#include "store/Message.h"
#include "store/MessageModel.h"

using namespace msntest;

namespace {

class ChatFaultsTest : public MsnGatewayTest {
protected:
    // Every command post through the fault proxy: the first one and those to
    // the command server the gateway names.
    qeltest::FaultProxy& CommandsThroughAProxy()
    {
        proxy_ = std::make_unique<qeltest::FaultProxy>(gateway_->IntField("command"), qeltest::FaultProxyOptions{.http = true});
        std::string through = "127.0.0.1:" + std::to_string(proxy_->Port());
        Control(R"({"op":"announce","command":")" + through + "\"}");
        MsnSettings::Get().commandHost = through;
        return *proxy_;
    }
    void TearDown() override
    {
        proxy_.reset();
        MsnGatewayTest::TearDown();
    }
    std::unique_ptr<qeltest::FaultProxy> proxy_;
};

}  // namespace


TEST_F(MsnGatewayTest, AChatPostResetUnansweredOrNeverEchoedFailsOnceAndTheNextIsDelivered)
{
    StartGateway();
    MsnSettings::Get().commandIdleTimeoutMs = 3000;
    MsnSettings::Get().echoTimeoutMs = 3000;
    StartController();
    ASSERT_TRUE(SignInWithLists()) << ::testing::PrintToString(reports_.All());

    struct Case {
        const char* mode;
        const char* what;
    };
    const Case cases[] = {
        {"reset", "taken, the post reset without an answer"},
        {"hold", "taken, never answered"},
        {"no-echo", "answered 200, no echo on the long poll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports_.Clear();
        Control(std::string(R"({"op":"mode","mode":"message","value":")") + c.mode + R"("})");
        std::string lost = std::string("lost ") + c.mode;
        int lostId = 0, nextId = 0;
        controller_->SendMessage(StoredMessage("alice@lumora.example", lost, lostId));
        controller_->SendMessage(StoredMessage("bob@lumora.example", std::string("next ") + c.mode, nextId));
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChatFailed " + lost + " ", 1, 20))
            << ::testing::PrintToString(reports_.All());
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat " + std::to_string(nextId) + " ", 1, 20))
            << ::testing::PrintToString(reports_.All());
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        int posts = 0;
        for (const std::string& line : Posted())
            posts += line.rfind("4011 to=alice@lumora.example|mi=" + std::to_string(lostId) + "|", 0) == 0;
        EXPECT_EQ(posts, 1);
        int failed = 0;
        for (const std::string& line : reports_.All()) failed += line.rfind("OnMessageSentToChatFailed " + lost, 0) == 0;
        EXPECT_EQ(failed, 1);
    }
}

TEST_F(ChatFaultsTest, ThroughTheFaultProxyEachMessageEndsAsItsEchoSaysAndIsNeverRepeated)
{
    StartGateway();
    MsnSettings::Get().commandIdleTimeoutMs = 3000;
    MsnSettings::Get().echoTimeoutMs = 3000;
    qeltest::FaultProxy& proxy = CommandsThroughAProxy();
    ASSERT_TRUE(proxy.Started());
    StartController();
    ASSERT_TRUE(SignInWithLists()) << ::testing::PrintToString(reports_.All());

    // A link the proxy resets before it passes the post on ("refuse") ends the
    // post failed when it was a new connection; on a kept-alive one the HTTP
    // client may make a fresh connection and send it there, once, as nothing
    // of its body had gone: either end is sound, so long as it is posted at
    // most once and its end agrees with what the gateway got.
    struct Case {
        const char* mode;
        bool delivered;   // the gateway took it: its echo comes on the long poll
        int posts;
        bool eitherEnd = false;
    };
    const Case cases[] = {{"reset", true, 1}, {"hold", true, 1}, {"refuse", false, 0, true}, {"cut 5", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        reports_.Clear();
        ASSERT_TRUE(proxy.Next(1, c.mode));
        std::string text = std::string("through ") + c.mode;
        int id = 0, nextId = 0;
        controller_->SendMessage(StoredMessage("alice@lumora.example", text, id));
        controller_->SendMessage(StoredMessage("bob@lumora.example", std::string("after ") + c.mode, nextId));
        const std::string sent = "OnMessageSentToChat " + std::to_string(id) + " ";
        const std::string failedEnd = "OnMessageSentToChatFailed " + text + " ";
        bool delivered = c.delivered;
        if (c.eitherEnd) {
            bool ended = false;
            for (int second = 0; second < 20 && !ended; ++second) {
                if (reports_.WaitFor(sent, 1, 1)) ended = delivered = true;
                else if (reports_.WaitFor(failedEnd, 1, 0)) ended = true, delivered = false;
            }
            ASSERT_TRUE(ended) << ::testing::PrintToString(reports_.All());
        } else {
            ASSERT_TRUE(reports_.WaitFor(delivered ? sent : failedEnd, 1, 20)) << ::testing::PrintToString(reports_.All());
        }
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat " + std::to_string(nextId) + " ", 1, 20))
            << ::testing::PrintToString(reports_.All());
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        int posts = 0, failed = 0;
        for (const std::string& line : Posted())
            posts += line.rfind("4011 to=alice@lumora.example|mi=" + std::to_string(id) + "|", 0) == 0;
        for (const std::string& line : reports_.All()) failed += line.rfind("OnMessageSentToChatFailed " + text, 0) == 0;
        EXPECT_EQ(posts, c.eitherEnd ? (delivered ? 1 : 0) : c.posts);
        EXPECT_EQ(failed, delivered ? 0 : 1);
    }
}

TEST_F(ChatFaultsTest, ASignOutTheGatewayHoldsResetsOrRefusesStillEnds)
{
    StartGateway();
    MsnSettings::Get().commandIdleTimeoutMs = 3000;
    qeltest::FaultProxy& proxy = CommandsThroughAProxy();
    ASSERT_TRUE(proxy.Started());
    StartController();
    for (const char* mode : {"hold", "reset", "status 500"}) {
        SCOPED_TRACE(mode);
        reports_.Clear();
        ASSERT_TRUE(SignIn()) << ::testing::PrintToString(reports_.All());
        if (std::string(mode) == "status 500") Control(R"({"op":"mode","mode":"status","value":500})");
        else ASSERT_TRUE(proxy.Next(1, mode));
        controller_->SignOut();
        ASSERT_TRUE(reports_.WaitFor("OnSignOutSuccess", 1, 20)) << ::testing::PrintToString(reports_.All());
    }
    // Each fault met the sign-out's post.
    qeltest::FaultProxyStats stats = proxy.Stats();
    EXPECT_EQ(1, stats.Requests("hold"));
    EXPECT_EQ(1, stats.Requests("reset"));
}

TEST_F(ChatFaultsTest, AHandshakeAndASubscriptionReplyTheLinkFailsAreNotRepeated)
{
    StartGateway();
    MsnSettings::Get().commandIdleTimeoutMs = 3000;
    qeltest::FaultProxy& proxy = CommandsThroughAProxy();
    StartController();
    auto count = [&](const std::string& prefix) {
        int n = 0;
        for (const std::string& line : Posted()) n += line.rfind(prefix, 0) == 0;
        return n;
    };
    // The secure-session request reset after the gateway read it: the
    // sign-in fails once, nothing is posted again, the next one signs in.
    ASSERT_TRUE(proxy.Next(1, "reset"));
    EXPECT_FALSE(SignIn());
    EXPECT_TRUE(reports_.WaitFor("OnSignInError 0 ")) << ::testing::PrintToString(reports_.All());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(count("2000 "), 1) << ::testing::PrintToString(Posted());
    reports_.Clear();
    ASSERT_TRUE(SignInWithLists()) << ::testing::PrintToString(reports_.All()) << Errors();
    EXPECT_EQ(count("2000 "), 2);

    // An answer to a buddy request reset after the gateway read it: posted
    // once; a message sent after it is delivered.
    ASSERT_TRUE(proxy.Next(1, "reset"));
    IMString id("pen@lumora.example");
    controller_->AllowPresenceSubscription(&id, nullptr);
    int sentId = 0;
    controller_->SendMessage(StoredMessage("alice@lumora.example", "after the reset reply", sentId));
    ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat " + std::to_string(sentId) + " ", 1, 20))
        << ::testing::PrintToString(reports_.All());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(count("4036 id=pen@lumora.example"), 1) << ::testing::PrintToString(Posted());
}
