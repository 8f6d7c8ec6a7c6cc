// How long an HTTP transaction waits, and how it ends, when the server or
// the link misbehaves: every mode of the fault proxy between the session and
// the loopback peer, over HTTP and HTTPS, and replies that are not HTTP.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "HttpTestSupport.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/QelTest.h"

using namespace Qel::Net::Http;
using NetTest::Recorder;

namespace {

using std::chrono::milliseconds;
constexpr long kIdleMs = 1500;
const std::string kBody = QelPeer::PatternBody(5000);

struct Ask {
    NetHttpMethod method = NET_HTTP_METHOD_GET;
    std::string body;
    long idleMs = kIdleMs;
    long stallMs = 0;   // none
    // When set, the outcome tells whether the transaction ended after a
    // timer of this length started just before the submit (a TimerMark).
    milliseconds mark{0};
};

class HttpBoundsTest : public NetTest::HttpTest {
protected:
    struct Outcome {
        std::vector<std::string> events;
        result abort = E_SUCCESS;
        bool waitedPastMark = false;
    };

    // One transaction to url. The wait for its end (the fixture's 20 s)
    // lies between the bounds the tests give and the host's default idle
    // minute, so an end within it is an end by the session's own bound.
    Outcome Run(const std::string& url, const Ask& ask = {}) {
        std::string origin = url.substr(0, url.find('/', url.find("://") + 3));
        auto session = NewSession(origin);
        EXPECT_EQ(session->SetIdleTimeout(ask.idleMs), E_SUCCESS);
        EXPECT_EQ(session->SetAnswerStallTimeout(ask.stallMs), E_SUCCESS);
        Recorder recorder;
        Outcome out;
        std::optional<qeltest::TimerMark> mark;
        if (ask.mark.count() > 0) mark.emplace(ask.mark, qeltest::TimerMark::Clock::MACHINE);
        recorder.hook = [&](HttpSession&, HttpTransaction&, const std::string& event) {
            if (event == "aborted" || event == "completed") out.waitedPastMark = mark && mark->Passed();
        };
        Submit(*session, url, recorder, ask.method, ask.body);
        EXPECT_TRUE(RunUntil([&] { return recorder.Ended(); }));
        out.events = recorder.events;
        out.events.erase(std::unique(out.events.begin(), out.events.end()), out.events.end());
        out.abort = recorder.abortResult;
        return out;
    }
};

using Events = std::vector<std::string>;
const Events kAborted{"aborted"};
const Events kAbortedMidBody{"header", "read", "aborted"};
const Events kCompleted{"header", "read", "completed"};

// Every mode of the proxy, for a GET and a POST: what the transaction ends
// with, and that a wait with nothing moving (a held POST, a body that stops,
// a silent link) ends by the idle time: still waiting when a timer of the
// idle time started before it fires, and ended within the wait.
TEST_F(HttpBoundsTest, EachFaultOfTheLinkEndsTheTransactionVisiblyAndOnTime) {
    server_.Route("/item", QelPeer::Text(200, kBody));
    struct Case {
        std::string mode;
        Events events;
        result abort;
        bool idles;  // ends through the idle time
        // A link reset as it opens: a reset, or a failed connection when the
        // reset came before curl saw the connection made (a loaded machine).
        result orAbort = E_SUCCESS;
    };
    const std::vector<Case> cases{
        {"pass", kCompleted, E_SUCCESS, false},
        {"refuse", kAborted, E_CONNECTION_RESET, false, E_CONNECTION_FAILED},
        {"hold", kAborted, E_SYSTEM, true},
        {"reset", kAborted, E_CONNECTION_RESET, false},
        {"cut 30", kAborted, E_CONNECTION_RESET, false},
        {"cut 2000", kAbortedMidBody, E_CONNECTION_RESET, false},
        {"stall 2000", kAbortedMidBody, E_SYSTEM, true},
        {"silent", kAborted, E_SYSTEM, true},
    };
    qeltest::FaultProxy proxy(server_.Port(), {.http = true});
    ASSERT_TRUE(proxy.Started());
    std::string url = "http://127.0.0.1:" + std::to_string(proxy.Port()) + "/item";
    for (NetHttpMethod method : {NET_HTTP_METHOD_GET, NET_HTTP_METHOD_POST}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.mode + (method == NET_HTTP_METHOD_POST ? " POST" : " GET"));
            ASSERT_TRUE(proxy.Mode(c.mode));
            Ask ask{.method = method, .body = method == NET_HTTP_METHOD_POST ? "order=7" : ""};
            if (c.idles) ask.mark = milliseconds(kIdleMs);
            Outcome out = Run(url, ask);
            EXPECT_EQ(out.events, c.events);
            if (out.abort != c.orAbort || c.orAbort == E_SUCCESS) EXPECT_EQ(out.abort, c.abort);
            if (c.idles) EXPECT_TRUE(out.waitedPastMark) << "ended before the idle time";
        }
    }
    qeltest::FaultProxyStats stats = proxy.Stats();
    EXPECT_EQ(stats.Requests("hold"), 2);
    EXPECT_EQ(stats.Requests("silent"), 2);
}

// With a stall bound shorter than the idle time, an answer that began (its
// status line alone, or part of its body) and then stands still ends at the
// stall bound, long before an idle time beyond the wait; one that never
// begins waits the idle time: still waiting when a timer of it fires.
TEST_F(HttpBoundsTest, AnAnswerThatBeganAndStandsStillEndsAtTheStallBound) {
    constexpr long kStallMs = 500;
    server_.Route("/item", QelPeer::Text(200, kBody));
    struct Case {
        std::string mode;
        Events events;
        bool stalls;  // ends at the stall bound, else at the idle time
    };
    qeltest::FaultProxy proxy(server_.Port(), {.http = true});
    ASSERT_TRUE(proxy.Started());
    std::string origin = "http://127.0.0.1:" + std::to_string(proxy.Port());
    for (const Case& c : {Case{"stall 17", kAborted, true}, Case{"stall 2000", kAbortedMidBody, true},
                          Case{"hold", kAborted, false}, Case{"pass", kCompleted, false}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(proxy.Mode(c.mode));
        // A stalled answer's idle time lies past the wait (which it must end
        // within), a held one's within it.
        Ask ask{.idleMs = c.stalls ? 120000 : kIdleMs * 2, .stallMs = kStallMs};
        if (c.events != kCompleted) ask.mark = milliseconds(c.stalls ? kStallMs : kIdleMs * 2);
        Outcome out = Run(origin + "/item", ask);
        EXPECT_EQ(out.events, c.events);
        if (c.events == kCompleted) continue;
        EXPECT_EQ(out.abort, E_SYSTEM);
        EXPECT_TRUE(out.waitedPastMark) << "ended before its bound";
    }
    auto session = NewSession(origin);
    EXPECT_EQ(session->SetAnswerStallTimeout(-1), E_INVALID_ARG);
}

// A TLS server that takes the connection and never answers the hello holds
// the transaction no longer than the idle time when that is shorter than the
// connect time (ended within the wait, which is shorter than the host's
// 30 s); it ends as a connect time-out (the request never left).
TEST_F(HttpBoundsTest, TheTlsHandshakeIsBoundedByTheIdleTime) {
    QelPeer::HttpServer secure(NetTest::Ca());
    secure.Route("/item", QelPeer::Text(200, kBody));
    secure.Start();
    struct Case {
        std::string mode;
        Events events;
        result abort;
    };
    qeltest::FaultProxy proxy(secure.Port(), {.perConnection = true});
    std::string url = "https://localhost:" + std::to_string(proxy.Port()) + "/item";
    for (const Case& c : {Case{"pass", kCompleted, E_SUCCESS}, Case{"silent", kAborted, E_TIMEOUT},
                          Case{"hold", kAborted, E_TIMEOUT}, Case{"refuse", kAborted, E_CONNECTION_FAILED}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(proxy.Mode(c.mode));
        Outcome out = Run(url);
        EXPECT_EQ(out.events, c.events);
        EXPECT_EQ(out.abort, c.abort);
    }
    EXPECT_EQ(secure.Requests().size(), 1u);
}

// A reply that is not HTTP, or whose header no client should hold, is a
// malformed reply: never shown as an answer.
TEST_F(HttpBoundsTest, AMalformedReplyEndsAsInvalidFormat) {
    auto raw = [](std::string bytes) {
        return [bytes](QelPeer::Exchange& ex) {
            ex.WriteRaw(bytes);
            ex.CloseConnection();
        };
    };
    std::string manyFields = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; manyFields.size() < 20u * 1024 * 1024; ++i)
        manyFields += "X-Field-" + std::to_string(i) + ": " + std::string(1000, 'v') + "\r\n";
    server_.Route("/not-http", raw("SSH-2.0-Peer\r\nwelcome\r\n"));
    server_.Route("/bad-status", raw("HTTP/1.1 abc OK\r\nContent-Length: 2\r\n\r\nok"));
    server_.Route("/bad-length", raw("HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\nok"));
    server_.Route("/huge-field", raw("HTTP/1.1 200 OK\r\nX-Big: " + std::string(20u * 1024 * 1024, 'a') + "\r\n\r\n"));
    server_.Route("/huge-header", raw(manyFields + "\r\n"));
    for (const char* path : {"/not-http", "/bad-status", "/bad-length", "/huge-field", "/huge-header"}) {
        SCOPED_TRACE(path);
        Outcome out = Run(server_.Url(path));
        EXPECT_EQ(out.events, kAborted);
        EXPECT_EQ(out.abort, E_INVALID_FORMAT);
    }
}

// Zero time-outs return to the host's defaults (rather than no wait at all).
TEST_F(HttpBoundsTest, ZeroTimeOutsReturnToTheDefaults) {
    Qel::Net::NetConnectionHost::SetHttpTimeouts(0, 0);
    EXPECT_EQ(Qel::Net::NetConnectionHost::GetHttpConnectTimeout(), 30000);
    EXPECT_EQ(Qel::Net::NetConnectionHost::GetHttpIdleTimeout(), 60000);
    server_.Route("/item", QelPeer::Text(200, kBody));
    auto session = NewSession(server_.BaseUrl());
    Recorder recorder;
    Submit(*session, server_.Url("/item"), recorder);
    ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
    EXPECT_EQ(recorder.events.back(), "completed");
    EXPECT_EQ(recorder.body, kBody);
}

}  // namespace
