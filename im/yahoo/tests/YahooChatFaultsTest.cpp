// What becomes of a chat post when the network misbehaves: a post the
// service may have taken (reset after it was read, never answered, answer
// cut) fails once and is never posted again by itself; a post that never
// reached the service (connection refused) is tried again at the request
// pace; a message to a second buddy sent meanwhile is delivered.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "YahooServiceFixture.h"
#include "qeltest/FaultProxy.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "transport/YahooSettings.h"
#include "transport/YahooTransportProperties.h"

using yahootest::YahooServiceTest;

namespace {

const char* kPat = R"({"op":"user","id":"pat","password":"secret",
  "contacts":[{"id":"bob","groups":["Friends"],"presenceState":0},
              {"id":"carol","groups":["Friends"],"presenceState":0}]})";

// A loopback port that nothing listens on.
int ClosedPort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

class ChatFaultsTest : public YahooServiceTest {
protected:
    void Send(const char* to, const std::string& text)
    {
        Message* out = MessageModel::GetInstance()->CreateMessage();
        out->SetOtherUserId(IMString(to));
        out->SetMessage(IMString(text.c_str()));
        out->SetMessageType(1);
        MessageModel::GetInstance()->SaveOrUpdate(out);
        controller_->SendMessage(out);
    }
    int Posts(const std::string& to)
    {
        int n = 0;
        for (const std::string& line : Requests()) n += line.rfind("rest POST /v1/message/yahoo/" + to + "?", 0) == 0;
        return n;
    }
};

}  // namespace

TEST_F(ChatFaultsTest, APostTheServiceMayHaveTakenFailsOnceAndTheNextBuddyIsServed)
{
    YahooSettings::Get().commandIdleTimeoutMs = 3000;
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());

    struct Case {
        const char* mode;
        const char* what;
    };
    const Case cases[] = {
        {"message_reset", "reset after the post was read"},
        {"message_hold", "taken and never answered"},
        {"message_cut", "answer cut after 5 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Control(R"({"op":"clear"})");
        reports_.Clear();
        Control(std::string(R"({"op":"mode","name":")") + c.mode + R"(","value":1})");
        std::string lost = std::string("to bob, ") + c.mode;
        std::string other = std::string("to carol, ") + c.mode;
        auto start = std::chrono::steady_clock::now();
        Send("bob", lost);
        Send("carol", other);
        // Failed within the command's bound (3 s here) and a generous margin.
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChatFailed " + lost + " 1", 20)) << testing::PrintToString(reports_.All());
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat " + other, 20)) << testing::PrintToString(reports_.All());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        // Nothing repeats it by itself: one post, one report, in the store failed.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(Posts("bob"), 1);
        EXPECT_EQ(Posts("carol"), 1);
        EXPECT_EQ(reports_.Count("OnMessageSentToChatFailed " + lost), 1);
        EXPECT_EQ(reports_.Count("OnMessageSentToChat " + lost), 0);
    }
}

TEST_F(ChatFaultsTest, APostThatNeverReachedTheServiceIsTriedAgainAtThePace)
{
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());
    YahooTransportProperties* props = controller_->getTransportProperties();
    IMString server = props->getYahooServer();
    props->setYahooServer(IMString(("127.0.0.1:" + std::to_string(ClosedPort())).c_str()));
    Control(R"({"op":"clear"})");
    auto start = std::chrono::steady_clock::now();
    Send("bob", "while refused");
    // The first attempt is refused; the service is back before the next.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    props->setYahooServer(server);
    Send("carol", "after the refusal");
    ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat after the refusal", 10)) << "not held behind the waiting retry";
    ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat while refused", 30)) << testing::PrintToString(reports_.All());
    // Tried again no sooner than ten seconds after the first attempt.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9500));
    EXPECT_EQ(Posts("bob"), 1);
    EXPECT_EQ(reports_.Count("OnMessageSentToChatFailed"), 0);
}

TEST_F(ChatFaultsTest, ThroughTheFaultProxyEachPostEndsWithinItsBoundAndIsNeverRepeated)
{
    YahooSettings::Get().commandIdleTimeoutMs = 3000;
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());
    // The REST host named at sign-in, behind the proxy.
    qeltest::FaultProxy proxy(service_->IntField("rest"), {.http = true});
    ASSERT_TRUE(proxy.Started());
    controller_->getTransportProperties()->setYahooServer(IMString(("127.0.0.1:" + std::to_string(proxy.Port())).c_str()));

    struct Case {
        const char* mode;
        int posts;   // what the service got of the post
    };
    const Case cases[] = {{"reset", 1}, {"hold", 1}, {"refuse", 0}, {"cut 20", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Control(R"({"op":"clear"})");
        reports_.Clear();
        ASSERT_TRUE(proxy.Next(1, c.mode));
        std::string lost = std::string("to bob through ") + c.mode;
        std::string other = std::string("to carol after ") + c.mode;
        Send("bob", lost);
        Send("carol", other);
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChatFailed " + lost + " 1", 20)) << testing::PrintToString(reports_.All());
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat " + other, 20)) << testing::PrintToString(reports_.All());
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(Posts("bob"), c.posts);
        EXPECT_EQ(reports_.Count("OnMessageSentToChatFailed " + lost), 1);
        EXPECT_EQ(reports_.Count("OnMessageSentToChat " + lost), 0);
    }
}
