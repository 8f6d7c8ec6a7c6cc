// What becomes of a chat message when its post misbehaves: reset without an
// answer, never answered, or answered 200 without the gateway's echo on the
// long poll. Each ends failed within its bound, is posted once, and the next
// message (to another contact) is delivered. A post that never left (no
// connection stood) ends "not sent" at once. Picture fetches the gateway
// does not answer hold no message.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "MsnGatewayFixture.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/Loopback.h"
#include "session/MsnIm.h"
#include "threads/CmdProcessor.h"
#include "threads/PictureProcessor.h"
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
    // The gateway with short command and echo bounds, the command posts
    // through the proxy, pat signed in with the lists.
    qeltest::FaultProxy& SignedInThroughAProxy()
    {
        StartGateway();
        MsnSettings::Get().commandIdleTimeoutMs = 3000;
        MsnSettings::Get().echoTimeoutMs = 3000;
        qeltest::FaultProxy& proxy = CommandsThroughAProxy();
        EXPECT_TRUE(proxy.Started());
        StartController();
        EXPECT_TRUE(SignInWithLists()) << ::testing::PrintToString(reports_.All());
        return proxy;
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
    qeltest::FaultProxy& proxy = SignedInThroughAProxy();
    if (HasFailure()) return;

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

// The sign-in lock released once more from another thread while the
// sign-out's post waits for its answer, as the long poll's word of the
// sign-in does when it comes after the answer to the notification
// enabling released the lock and the sign-out went out: the sign-out is
// not ended by it (ended unanswered, it was never told) and still ends.
TEST_F(ChatFaultsTest, ASignInLockReleasedLateEndsNoLaterCommand)
{
    qeltest::FaultProxy& proxy = SignedInThroughAProxy();
    if (HasFailure()) return;
    ASSERT_TRUE(proxy.Mode("hold"));
    controller_->SignOut();
    ASSERT_TRUE(WaitPosted("2004 dn=true|"));
    controller_->GetClient()->GetCmdProcessor()->ReleaseSignInLock();
    EXPECT_TRUE(reports_.WaitFor("OnSignOutSuccess", 1, 20)) << ::testing::PrintToString(reports_.All());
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

// A post the gateway took and told of on the long poll (its echo, or its
// failure report) while its reply is held back by the fault proxy: the
// gateway's word ends the post's wait, so the next message goes at once
// rather than after the whole command bound (a minute here, never reached).
TEST_F(ChatFaultsTest, APostWhoseReplyIsHeldEndsWithTheGatewaysWordAndHoldsNoMessage)
{
    StartGateway();
    MsnSettings::Get().commandIdleTimeoutMs = 60000;
    MsnSettings::Get().echoTimeoutMs = 3000;
    qeltest::FaultProxy& proxy = CommandsThroughAProxy();
    ASSERT_TRUE(proxy.Started());
    // The header of a chat message: marker 'Y', version 4, channel 121, type 4011.
    ASSERT_TRUE(proxy.Match("59040000007900000fab"));
    StartController();
    ASSERT_TRUE(SignInWithLists()) << ::testing::PrintToString(reports_.All());

    struct Case {
        const char* what;
        const char* gatewayMode;   // "" : echoed
        bool sent;
    };
    const Case cases[] = {
        {"echoed", "", true},
        {"the gateway reports it failed", "fail-4011", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports_.Clear();
        if (*c.gatewayMode != '\0') Control(std::string(R"({"op":"mode","mode":")") + c.gatewayMode + "\"}");
        ASSERT_TRUE(proxy.Next(1, "hold"));
        std::string text = std::string("reply held, ") + c.what;
        int id = 0, nextId = 0;
        controller_->SendMessage(StoredMessage("alice@lumora.example", text, id));
        controller_->SendMessage(StoredMessage("bob@lumora.example", std::string("after ") + c.what, nextId));
        const std::string sent = "OnMessageSentToChat " + std::to_string(id) + " ";
        const std::string failed = "OnMessageSentToChatFailed " + text + " ";
        ASSERT_TRUE(reports_.WaitFor(c.sent ? sent : failed, 1, 20)) << ::testing::PrintToString(reports_.All());
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat " + std::to_string(nextId) + " ", 1, 20))
            << "held behind the unanswered post: " << ::testing::PrintToString(reports_.All());
        // Past the echo bound: nothing more is said of it, and it went once.
        std::this_thread::sleep_for(std::chrono::milliseconds(MsnSettings::Get().echoTimeoutMs + 1500));
        EXPECT_EQ(reports_.Count(sent), c.sent ? 1 : 0) << ::testing::PrintToString(reports_.All());
        EXPECT_EQ(reports_.Count(failed), c.sent ? 0 : 1) << ::testing::PrintToString(reports_.All());
        int posts = 0;
        for (const std::string& line : Posted())
            posts += line.rfind("4011 to=alice@lumora.example|mi=" + std::to_string(id) + "|", 0) == 0;
        EXPECT_EQ(posts, 1);
    }
    EXPECT_EQ(proxy.Stats().Requests("hold"), 2);
}

// How a post ends by what became of it: one that never left ends "not sent"
// at once (its failure code is not the one of a post that may have arrived,
// which only the echo's bound gives), one the gateway may have taken ends
// "may have arrived" when its echo does not come; neither is posted again.
TEST_F(ChatFaultsTest, APostThatNeverLeftEndsNotSentAtOnceAndOneTheGatewayMayHaveTakenMaybeSent)
{
    qeltest::FaultProxy& proxy = SignedInThroughAProxy();
    if (HasFailure()) return;
    MsnIm* client = controller_->GetClient();
    const std::string through = "127.0.0.1:" + std::to_string(proxy.Port());
    qeltest::ClosedPort closed;

    enum End { kNotSent, kMaybeSent, kEither };
    struct Case {
        const char* what;
        End end;
        int posts;   // what the gateway got of it
        std::function<void()> fault, mend;
    };
    const Case cases[] = {
        {"refused (nothing listens)", kNotSent, 0,
         [&] { client->SetCmdServer(Qel::Base::String(("127.0.0.1:" + std::to_string(closed.Port())).c_str())); },
         [&] { client->SetCmdServer(Qel::Base::String(through.c_str())); }},
        // A reset as the link opens: "not sent" when it beat the connection,
        // else "may have arrived": the request was written whole into a link
        // that then died, and the client cannot tell whether the far end read it.
        {"reset before the request went", kEither, 0, [&] { ASSERT_TRUE(proxy.Next(1, "refuse")); }, [] {}},
        {"reset after the gateway took it", kMaybeSent, 1,
         [&] { Control(R"({"op":"mode","mode":"message","value":"reset"})"); }, [] {}},
        {"held by the gateway", kMaybeSent, 1, [&] { Control(R"({"op":"mode","mode":"message","value":"hold"})"); },
         [] {}},
        // Last: the gateway, reached without the proxy, goes for good.
        {"the gateway killed", kNotSent, -1,
         [&] {
             client->SetCmdServer(Qel::Base::String(("127.0.0.1:" + std::to_string(gateway_->IntField("command"))).c_str()));
             gateway_.reset();
         },
         [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports_.Clear();
        c.fault();
        std::string text = std::string("when ") + c.what;
        int id = 0;
        controller_->SendMessage(StoredMessage("alice@lumora.example", text, id));
        const std::string failed = "OnMessageSentToChatFailed " + text + " ";
        ASSERT_TRUE(reports_.WaitFor(failed, 1, 20)) << ::testing::PrintToString(reports_.All());
        std::string line;
        for (const std::string& l : reports_.All())
            if (l.rfind(failed, 0) == 0) line = l;
        const std::string maybe = failed + std::to_string(kMayHaveArrived) + " ";
        bool mayHaveArrived = line.rfind(maybe, 0) == 0;
        if (c.end == kEither) std::printf("%s: %s\n", c.what, mayHaveArrived ? "may have arrived" : "not sent");
        if (c.end == kNotSent) EXPECT_FALSE(mayHaveArrived) << line;
        if (c.end == kMaybeSent) EXPECT_TRUE(mayHaveArrived) << line;
        c.mend();
        if (c.posts < 0) continue;
        // The next message goes, and the failed one was not posted again.
        int nextId = 0;
        controller_->SendMessage(StoredMessage("bob@lumora.example", std::string("after ") + c.what, nextId));
        ASSERT_TRUE(reports_.WaitFor("OnMessageSentToChat " + std::to_string(nextId) + " ", 1, 20))
            << ::testing::PrintToString(reports_.All());
        int posts = 0;
        for (const std::string& posted : Posted())
            posts += posted.rfind("4011 to=alice@lumora.example|mi=" + std::to_string(id) + "|", 0) == 0;
        EXPECT_EQ(posts, c.posts);
        EXPECT_EQ(reports_.Count(failed), 1);
        EXPECT_EQ(reports_.Count("OnMessageSentToChat " + std::to_string(id) + " "), 0);
    }
}

// The gateway takes every picture fetch and answers none (the fault proxy
// holds only those, by their message type): no chat message waits behind
// them, the fetches after the first are dropped for the picture bound, and
// the pictures that missed are fetched at the next sign-in.
TEST_F(ChatFaultsTest, PictureFetchesTheGatewayNeverAnswersHoldNoMessageAndComeAtTheNextSignIn)
{
    StartGateway(R"({"op":"user","name":"pat@lumora.example","password":"secret","groups":["Friends"],"contacts":[)"
                 R"({"id":"alice@lumora.example","nick":"Alice","groups":["Friends"],"presence":0,"picture":true,"answers":true},)"
                 R"({"id":"bob@lumora.example","nick":"Bob","groups":["Friends"],"presence":0,"picture":true},)"
                 R"({"id":"cy@lumora.example","nick":"Cy","groups":["Friends"],"presence":0,"picture":true},)"
                 R"({"id":"dee@lumora.example","nick":"Dee","groups":["Friends"],"presence":0,"picture":true}]})");
    MsnSettings::Get().pictureIdleTimeoutMs = 2000;
    qeltest::FaultProxy& proxy = CommandsThroughAProxy();
    ASSERT_TRUE(proxy.Started());
    // The header of a picture fetch: marker 'Y', version 4, channel 121, type 4049.
    ASSERT_TRUE(proxy.Match("59040000007900000fd1"));
    ASSERT_TRUE(proxy.Mode("hold"));
    StartController();
    ASSERT_TRUE(SignInWithLists()) << ::testing::PrintToString(reports_.All());
    ASSERT_TRUE(proxy.WaitRequests(1, 20));
    for (int i = 0; i < 60 && proxy.Stats().Requests("hold") < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(proxy.Stats().Requests("hold"), 1) << "no picture fetch reached the gateway";
    // While a fetch waits for its answer, each message is sent (echoed) at once.
    for (int i = 0; i < 3; ++i) {
        int id = 0;
        controller_->SendMessage(StoredMessage("alice@lumora.example", "while a picture waits " + std::to_string(i), id));
        EXPECT_TRUE(reports_.WaitFor("OnMessageSentToChat " + std::to_string(id) + " ", 1, 5))
            << "held behind a picture: " << ::testing::PrintToString(reports_.All());
    }
    // The first fetch got no answer: the others were not posted.
    std::this_thread::sleep_for(std::chrono::milliseconds(MsnSettings::Get().pictureIdleTimeoutMs + 1500));
    EXPECT_EQ(proxy.Stats().Requests("hold"), 1) << ::testing::PrintToString(proxy.Stats().requests);
    EXPECT_EQ(controller_->GetClient()->GetPictureProcessor()->GetQueuedCount(), 0);
    auto pictures = [&] {
        return Sql("/Home/msnicons.db", "SELECT count(*) FROM icontable1 WHERE length(image) > 0");
    };
    std::string before = pictures();
    EXPECT_NE(before, "4") << "every picture came although the fetches were dropped";

    // The gateway answers again: the next sign-in fetches the pictures that missed.
    ASSERT_TRUE(proxy.Match(""));
    ASSERT_TRUE(proxy.Mode("pass"));
    reports_.Clear();
    controller_->SignOut();
    ASSERT_TRUE(reports_.WaitFor("OnSignOutSuccess", 1, 20));
    ASSERT_TRUE(SignInWithLists()) << ::testing::PrintToString(reports_.All());
    for (int i = 0; i < 100 && pictures() != "4"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(pictures(), "4") << "before: " << before;
    for (const char* who : {"alice", "bob", "cy", "dee"})
        EXPECT_EQ(Sql("/Home/msnicons.db", std::string("SELECT count(*) FROM icontable1 WHERE emailid='") + who +
                                             "@lumora.example' AND iconvalidity='pic-" + who + "@lumora.example'"),
                  "1")
            << who;
}

// A quiet session, with no other picture fetch: the fetches the gateway did
// not answer at the sign-in (the proxy holding only those, for 10 s) are
// posted once its minute of silence ends, the one that met the silence
// first and, on its answer, the others; a gateway still quiet then gets one fetch and another
// minute. The clock is driven; each picture is stored with its stamp and told.
TEST_F(ChatFaultsTest, PicturesMissedAtASignInComeInTheSameSessionOnceTheSilenceEnds)
{
    qeltest::ManualClock clock;
    StartGateway();
    MsnSettings::Get().pictureIdleTimeoutMs = 2000;
    qeltest::FaultProxy& proxy = CommandsThroughAProxy();
    ASSERT_TRUE(proxy.Started());
    // The header of a picture fetch: marker 'Y', version 4, channel 121, type 4049.
    ASSERT_TRUE(proxy.Match("59040000007900000fd1"));
    struct Case {
        const char* how;
        std::vector<std::string> buddies;
        int quietMinutes;   // how many ends of silence the gateway is still quiet at
    };
    const Case cases[] = {{"answering from the end of the first minute", {"alice", "bob", "cy"}, 0},
                          {"still quiet at the end of the first minute", {"dee", "eli", "flo"}, 1}};
    auto stored = [&](const std::string& who) {
        return Sql("/Home/msnicons.db", "SELECT count(*) FROM icontable1 WHERE emailid='" + who +
                                            "@lumora.example' AND length(image) > 0 AND iconvalidity='pic-" + who +
                                            "@lumora.example'");
    };
    StartController();
    PictureProcessor* pictures = controller_->GetClient()->GetPictureProcessor();
    ASSERT_NE(nullptr, pictures);
    // Waits (on the picture thread's own time) until the fetches are set
    // aside for a silence's end later than `after`; that turn.
    auto nextTurnAfter = [&](long long after) {
        for (int i = 0; i < 1500 && pictures->NextTurnTicks() <= after; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return pictures->NextTurnTicks();
    };
    auto held = [&] { return proxy.Stats().Requests("hold"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::string contacts;
        for (const std::string& who : c.buddies)
            contacts += std::string(contacts.empty() ? "" : ",") + R"({"id":")" + who +
                        R"(@lumora.example","groups":["Friends"],"presence":0,"picture":true})";
        Control(R"({"op":"user","name":"pat@lumora.example","password":"secret","groups":["Friends"],"contacts":[)" +
                contacts + "]}");
        ASSERT_TRUE(proxy.Mode("hold"));
        proxy.ResetStats();
        reports_.Clear();
        ASSERT_TRUE(SignInWithLists()) << ::testing::PrintToString(reports_.All());
        // The first fetch gets no answer within its bound: the others are set aside.
        long long turn = nextTurnAfter(0);
        ASSERT_GT(turn, 0) << "nothing set aside for the end of the silence";
        clock.Advance(std::chrono::seconds(10));
        EXPECT_EQ(held(), 1) << ::testing::PrintToString(proxy.Stats().requests);
        EXPECT_EQ(pictures->GetSetAsideCount(), static_cast<int>(c.buddies.size()));
        for (int quiet = 0; quiet < c.quietMinutes; ++quiet) {
            // The minute ends on a gateway still quiet: one fetch, then another minute.
            clock.Advance(std::chrono::milliseconds(std::max(0LL, turn - clock.Ticks())));
            long long next = nextTurnAfter(turn);
            ASSERT_GT(next, turn) << "the gateway still quiet left nothing set aside";
            EXPECT_EQ(held(), 2 + quiet) << ::testing::PrintToString(proxy.Stats().requests);
            turn = next;
        }
        // The held fetch reached the gateway, whose picture may come on the
        // long poll; the others were never posted.
        int before = 0;
        for (const std::string& who : c.buddies) before += stored(who) == "1";
        EXPECT_LE(before, 1);

        // The gateway answers; the silence's end brings every picture,
        // stored with its round a quarter of a second (on the client's
        // clock) after the round's last fetch.
        ASSERT_TRUE(proxy.Mode("pass"));
        clock.Advance(std::chrono::milliseconds(std::max(0LL, turn - clock.Ticks())));
        for (const std::string& who : c.buddies) {
            const std::string shownReport = "OnContactImageUpdated " + who + "@lumora.example";
            bool shown = false;
            for (int step = 0; step < 80 && !shown; ++step) {
                shown = reports_.Count(shownReport) >= 1;
                if (shown) break;
                clock.Advance(std::chrono::milliseconds(300));
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
            EXPECT_TRUE(shown) << who;
            EXPECT_EQ(stored(who), "1") << who;
        }
        controller_->SignOut();
        ASSERT_TRUE(reports_.WaitFor("OnSignOutSuccess", 1, 20));
    }
}
