// What becomes of a chat post when the network misbehaves: a post the
// service may have taken (reset after it was read, never answered, answer
// cut) fails once and is never posted again by itself; a post that never
// reached the service (connection refused) is tried again at the request
// pace, with its stored row's id through every attempt, up to its bail-out;
// a message to a second buddy sent meanwhile is delivered, and posts to one
// buddy keep their order; a post renewed after an expired session goes at
// once.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "YahooServiceFixture.h"
#include "Qel/Net/NetConnectionHost.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/Loopback.h"
#include "qeltest/QelTest.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "threads/RequestProcessor.h"
#include "transport/YahooSettings.h"
#include "transport/YahooTransportProperties.h"

using yahootest::YahooServiceTest;

namespace {

const char* kPat = R"({"op":"user","id":"pat","password":"secret",
  "contacts":[{"id":"bob","groups":["Friends"],"presenceState":0},
              {"id":"carol","groups":["Friends"],"presenceState":0}]})";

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
    // The texts the service got posted to the buddy, in the order it got them.
    std::vector<std::string> PostedTexts(const std::string& to, const std::vector<std::string>& texts)
    {
        std::vector<std::string> got;
        for (const std::string& line : Requests(true)) {
            if (line.rfind("rest POST /v1/message/yahoo/" + to + "?", 0) != 0) continue;
            for (const std::string& text : texts)
                if (line.find("\"" + text + "\"") != std::string::npos) got.push_back(text);
        }
        return got;
    }
    // The stored row's state of the message with that text.
    std::string StoredType(const std::string& text)
    {
        return Sql("/Home/yahoomessage.db", "SELECT messagetype FROM messagetable WHERE message='" + text + "'");
    }
    // Done holds, or the request thread waits for a turn still ahead on the
    // stopped clock: it did all that fell due. False after the wait bound.
    bool Settled(qeltest::ManualClock& clock, const std::function<bool()>& done)
    {
        RequestProcessor* requests = controller_->getRequestProcessor();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && requests->NextTurnTicks() <= clock.Ticks()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // Moves the stopped clock a second at a time, each once the request
    // thread settled, until done holds; the seconds it took, or -1.
    int AdvanceUntil(qeltest::ManualClock& clock, int seconds, const std::function<bool()>& done,
                     const std::function<void(int)>& each = nullptr)
    {
        for (int second = 0;; ++second) {
            if (!Settled(clock, done)) {
                ADD_FAILURE() << "the request thread neither ended the post nor set it aside after " << second
                              << " s (its next turn at " << controller_->getRequestProcessor()->NextTurnTicks()
                              << " ms, the clock at " << clock.Ticks() << " ms)";
                return -1;
            }
            if (done()) return second;
            if (second == seconds) return -1;
            clock.Advance(std::chrono::seconds(1));
            if (each) each(second + 1);
        }
    }
    IMString ClosedServer() const { return IMString(("127.0.0.1:" + std::to_string(closed_.Port())).c_str()); }

    qeltest::ClosedPort closed_;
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
        Send("bob", lost);
        Send("carol", other);
        // Failed by the command's bound (3 s here): within the wait, which
        // ends before the default 20 s.
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChatFailed " + lost + " 6", 15)) << testing::PrintToString(reports_.All());
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat " + other, 20)) << testing::PrintToString(reports_.All());
        // Nothing repeats it by itself: the next post to bob, which goes
        // after whatever waits for him, is his second; one report, in the
        // store failed.
        std::string next = std::string("next to bob, ") + c.mode;
        Send("bob", next);
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat " + next, 20)) << testing::PrintToString(reports_.All());
        EXPECT_EQ(PostedTexts("bob", {lost, next}), (std::vector<std::string>{lost, next}));
        EXPECT_EQ(Posts("carol"), 1);
        EXPECT_EQ(reports_.Count("OnMessageSentToChatFailed " + lost), 1);
        EXPECT_EQ(reports_.Count("OnMessageSentToChat " + lost), 0);
    }
}

TEST_F(ChatFaultsTest, APostThatNeverReachedTheServiceIsTriedAgainAtThePace)
{
    qeltest::ManualClock clock;
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());
    YahooTransportProperties* props = controller_->getTransportProperties();
    IMString server = props->getYahooServer();
    props->setYahooServer(ClosedServer());
    Control(R"({"op":"clear"})");
    const std::string sent = "OnMessageSentToChat while refused";
    Send("bob", "while refused");
    // The first attempt is refused and the post waits for its turn; the
    // service is back before it.
    ASSERT_TRUE(Settled(clock, [] { return false; })) << "the first attempt never ended";
    ASSERT_GT(controller_->getRequestProcessor()->NextTurnTicks(), clock.Ticks()) << "not set aside for its turn";
    props->setYahooServer(server);
    Send("carol", "after the refusal");
    ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat after the refusal", 10)) << "not held behind the waiting retry";
    // Tried again ten seconds after the first attempt, on the driven clock.
    int at = AdvanceUntil(clock, 30, [&] { return reports_.Count(sent) > 0; });
    EXPECT_GE(at, 10) << testing::PrintToString(reports_.All());
    EXPECT_LE(at, 11);
    EXPECT_EQ(Posts("bob"), 1);
    EXPECT_EQ(reports_.Count("OnMessageSentToChatFailed"), 0);
}

TEST_F(ChatFaultsTest, ThroughTheFaultProxyEachPostEndsWithinItsBoundAndIsNeverRepeated)
{
    YahooSettings::Get().commandIdleTimeoutMs = 3000;
    YahooSettings::Get().answerStallTimeoutMs = 1000;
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
        int posts;        // what the service got of the failed post
        bool mayBeRetried;
    };
    // A link reset as it opens may be reset before the connection stood:
    // then nothing went, and the post is tried again at the pace (through
    // the proxy passing it) and delivered once. Reset after the request
    // went out, it may have been taken and fails.
    // "stall 17": the status line alone, then nothing: begun, it fails as one that may have arrived.
    const Case cases[] = {{"reset", 1, false}, {"hold", 1, false}, {"refuse", 0, true}, {"cut 20", 1, false},
                          {"stall 17", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Control(R"({"op":"clear"})");
        reports_.Clear();
        ASSERT_TRUE(proxy.Next(1, c.mode));
        std::string lost = std::string("to bob through ") + c.mode;
        std::string other = std::string("to carol after ") + c.mode;
        Send("bob", lost);
        Send("carol", other);
        std::string failed = "OnMessageSentToChatFailed " + lost, sent = "OnMessageSentToChat " + lost;
        std::string outcome = reports_.WaitForAnyAfter(0, {failed, sent}, 30);
        ASSERT_FALSE(outcome.empty()) << testing::PrintToString(reports_.All());
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat " + other, 20)) << testing::PrintToString(reports_.All());
        // Nothing repeats it by itself: the next post to bob goes after
        // whatever waits for him.
        std::string next = std::string("next to bob after ") + c.mode;
        Send("bob", next);
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat " + next, 20)) << testing::PrintToString(reports_.All());
        bool retried = outcome == sent;
        if (retried) EXPECT_TRUE(c.mayBeRetried) << "a post the service may have taken was posted again";
        else EXPECT_EQ(outcome, failed + " 6");
        std::vector<std::string> posted(retried ? 1 : c.posts, lost);
        posted.push_back(next);
        EXPECT_EQ(PostedTexts("bob", {lost, next}), posted);
        EXPECT_EQ(reports_.Count(failed), retried ? 0 : 1);
        EXPECT_EQ(reports_.Count(sent), retried ? 1 : 0);
    }
}

TEST_F(ChatFaultsTest, APostRefusedForAWhileKeepsItsStoredRowUntilSentOrGivenUp)
{
    // The clock is driven: the pace and the bail-out are reckoned on it.
    qeltest::ManualClock clock;
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());
    YahooTransportProperties* props = controller_->getTransportProperties();
    IMString server = props->getYahooServer();
    struct Case {
        int refusedFor;   // seconds nothing listens at the service's address
        bool sent;        // else given up
        int from, to;     // when the stored row changes, on the driven clock
    };
    // Attempts 10 s apart in the first minute, 20 s in the second, none
    // after 120 s; the driven clock moves a second at a time.
    const Case cases[] = {{15, true, 20, 25}, {25, true, 30, 36}, {130, false, 118, 126}};
    for (const Case& c : cases) {
        std::string text = "refused for " + std::to_string(c.refusedFor) + " s";
        SCOPED_TRACE(text);
        Control(R"({"op":"clear"})");
        props->setYahooServer(ClosedServer());
        Send("bob", text);
        std::string outcome = std::string("OnMessageSentToChat") + (c.sent ? " " : "Failed ") + text;
        int at = AdvanceUntil(clock, 150, [&] { return reports_.Count(outcome) > 0; },
                              [&](int second) {
                                  // Refused past its bail-out: the service stays away until the end.
                                  if (c.sent && second == c.refusedFor) props->setYahooServer(server);
                              });
        std::printf("%s: the stored row changed at %d s\n", text.c_str(), at);
        props->setYahooServer(server);
        EXPECT_GE(at, c.from) << testing::PrintToString(reports_.All());
        EXPECT_LE(at, c.to);
        // The outcome updated the row the message was stored as: no other
        // row, and nothing left being sent.
        EXPECT_EQ(StoredType(text), c.sent ? "2" : "4");
        EXPECT_EQ(Sql("/Home/yahoomessage.db", "SELECT count(*) FROM messagetable WHERE messagetype=1"), "0");
        EXPECT_EQ(Posts("bob"), c.sent ? 1 : 0);
        EXPECT_EQ(reports_.Count("OnMessageSentToChat "), c.sent ? 1 : 0) << "one outcome, once";
        EXPECT_EQ(reports_.Count("OnMessageSentToChatFailed "), c.sent ? 0 : 1);
        reports_.Clear();
    }
}

// The service killed: nothing listens at its address any more. The post
// never left, so it is tried at the pace and ends "not sent" at its
// bail-out, never as one that may have arrived.
TEST_F(ChatFaultsTest, APostToAKilledServiceEndsNotSentAtItsBailOut)
{
    qeltest::ManualClock clock;
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());
    service_.reset();
    const std::string text = "to a killed service", failed = "OnMessageSentToChatFailed " + text;
    Send("bob", text);
    int at = AdvanceUntil(clock, 150, [&] { return reports_.Count(failed) > 0; });
    EXPECT_GE(at, 118) << testing::PrintToString(reports_.All());
    EXPECT_LE(at, 126);
    EXPECT_EQ(reports_.Count(failed + " " + std::to_string(kMayHaveArrived)), 0) << testing::PrintToString(reports_.All());
    EXPECT_EQ(reports_.Count(failed), 1);
    EXPECT_EQ(reports_.Count("OnMessageSentToChat "), 0);
}

// The network switched off (as "net down" on the control channel does)
// while the service holds the answer to a post it took: the post may have
// arrived and fails so, posted once; one sent while the network is off
// never left and goes once it is back, at the pace, once.
TEST_F(ChatFaultsTest, APostHeldWhenTheNetworkIsSwitchedOffMayHaveArrivedAndOneSentWhileOffGoesOnceItIsBack)
{
    YahooSettings::Get().commandIdleTimeoutMs = 60000;   // the switch, not the bound, ends the wait
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());
    Control(R"({"op":"mode","name":"message_hold","value":1})");
    Send("bob", "held when switched off");
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20); Posts("bob") == 0;) {
        ASSERT_LT(std::chrono::steady_clock::now(), until);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Qel::Net::NetConnectionHost::SetAvailable(false);
    struct On {
        ~On() { Qel::Net::NetConnectionHost::SetAvailable(true); }
    } backOn;   // whatever ends the test
    EXPECT_TRUE(reports_.WaitFor("OnMessageSentToChatFailed held when switched off", 30))
        << testing::PrintToString(reports_.All());
    EXPECT_EQ(1, reports_.Count("OnMessageSentToChatFailed held when switched off " + std::to_string(kMayHaveArrived)));
    Send("carol", "sent while switched off");
    // Its first attempt never left: it waits for its turn, by when the
    // network is back.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         controller_->getRequestProcessor()->NextTurnTicks() < 0;) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << testing::PrintToString(reports_.All());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Qel::Net::NetConnectionHost::SetAvailable(true);
    EXPECT_TRUE(reports_.WaitFor("OnMessageSentToChat sent while switched off", 30)) << testing::PrintToString(reports_.All());
    EXPECT_EQ(1, Posts("bob"));
    EXPECT_EQ(1, Posts("carol"));
    EXPECT_EQ(0, reports_.Count("OnMessageSentToChatFailed sent while switched off"));
}

TEST_F(ChatFaultsTest, ARenewedPostGoesAtOnceAndPostsToOneBuddyKeepTheirOrder)
{
    // A stopped clock: nothing paced goes until the test moves it.
    qeltest::ManualClock clock;
    StartService();
    AddUser(kPat);
    StartController();
    ASSERT_TRUE(SignIn());

    // The session expired under the first post: renewed, it goes again at
    // once, before the next one.
    SendToBobAsTheMessagePathExpires("first");
    ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat first")) << "the renewed post was paced";
    clock.Advance(std::chrono::seconds(3));
    Send("bob", "second");
    ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat second"));
    EXPECT_EQ(PostedTexts("bob", {"first", "second"}), (std::vector<std::string>{"first", "first", "second"}));

    // The link refused for 4 s: the first post waits for its turn, and the
    // second, sent at 6 s, waits behind it.
    Control(R"({"op":"clear"})");
    YahooTransportProperties* props = controller_->getTransportProperties();
    IMString server = props->getYahooServer();
    props->setYahooServer(ClosedServer());
    Send("bob", "third");
    AdvanceUntil(clock, 6, [] { return false; }, [&](int second) {
        if (second == 4) props->setYahooServer(server);
    });
    Send("bob", "fourth");
    Send("carol", "to carol meanwhile");
    ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat to carol meanwhile")) << "another buddy is not held";
    EXPECT_EQ(Posts("bob"), 0) << "the later post overtook the one waiting for its turn";
    ASSERT_GT(AdvanceUntil(clock, 10, [&] { return reports_.Count("OnMessageSentToChat fourth") > 0; }), 0);
    EXPECT_EQ(PostedTexts("bob", {"third", "fourth"}), (std::vector<std::string>{"third", "fourth"}));
    EXPECT_EQ(reports_.Count("OnMessageSentToChatFailed"), 0);
}
