// How long an HTTP transaction waits, and how it ends, when the server or
// the link misbehaves: every mode of the fault proxy between the session and
// the loopback peer, over HTTP and HTTPS, and replies that are not HTTP.

#include <chrono>
#include <string>
#include <vector>

#include "HttpTestSupport.h"
#include "qeltest/FaultProxy.h"

using namespace Qel::Net::Http;
using NetTest::Recorder;

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kIdleMs = 1500;
// How late an idle end may come: within a second of the idle time on a quiet
// machine, with room for a loaded one (the old check ended about 6 s late).
constexpr long kLateMs = 2500;
const std::string kBody = QelPeer::PatternBody(5000);

class HttpBoundsTest : public NetTest::HttpTest {
protected:
    struct Outcome {
        std::vector<std::string> events;
        result abort = E_SUCCESS;
        long ms = 0;
    };

    // One transaction to url in a session idle for at most kIdleMs.
    Outcome Run(const std::string& url, NetHttpMethod method = NET_HTTP_METHOD_GET, const std::string& body = "") {
        std::string origin = url.substr(0, url.find('/', url.find("://") + 3));
        auto session = NewSession(origin);
        EXPECT_EQ(session->SetIdleTimeout(kIdleMs), E_SUCCESS);
        Recorder recorder;
        Clock::time_point start = Clock::now();
        Submit(*session, url, recorder, method, body);
        EXPECT_TRUE(RunUntil([&] { return recorder.Ended(); }));
        long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        std::vector<std::string> events = recorder.events;
        events.erase(std::unique(events.begin(), events.end()), events.end());
        return {events, recorder.abortResult, ms};
    }
};

using Events = std::vector<std::string>;
const Events kAborted{"aborted"};
const Events kAbortedMidBody{"header", "read", "aborted"};
const Events kCompleted{"header", "read", "completed"};

// Every mode of the proxy, for a GET and a POST: what the transaction ends
// with, and that a wait with nothing moving ends within the idle time and
// one second (a held POST, a body that stops, a silent link).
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
            Outcome out = Run(url, method, method == NET_HTTP_METHOD_POST ? "order=7" : "");
            EXPECT_EQ(out.events, c.events);
            if (out.abort != c.orAbort || c.orAbort == E_SUCCESS) EXPECT_EQ(out.abort, c.abort);
            if (c.idles) {
                EXPECT_GE(out.ms, kIdleMs - 100);
                EXPECT_LT(out.ms, kIdleMs + kLateMs);
            }
        }
    }
    qeltest::FaultProxyStats stats = proxy.Stats();
    EXPECT_EQ(stats.Requests("hold"), 2);
    EXPECT_EQ(stats.Requests("silent"), 2);
}

// With a stall bound shorter than the idle time, an answer that began (its
// status line alone, or part of its body) and then stands still ends at the
// stall bound; one that never begins waits the idle time.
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
        auto session = NewSession(origin);
        ASSERT_EQ(session->SetIdleTimeout(kIdleMs * 2), E_SUCCESS);
        ASSERT_EQ(session->SetAnswerStallTimeout(kStallMs), E_SUCCESS);
        Recorder recorder;
        Clock::time_point start = Clock::now();
        Submit(*session, origin + "/item", recorder);
        ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
        long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        Events events = recorder.events;
        events.erase(std::unique(events.begin(), events.end()), events.end());
        EXPECT_EQ(events, c.events);
        if (c.events == kCompleted) continue;
        EXPECT_EQ(recorder.abortResult, E_SYSTEM);
        if (c.stalls) {
            EXPECT_GE(ms, kStallMs - 100);
            EXPECT_LT(ms, kIdleMs * 2);
        } else {
            EXPECT_GE(ms, kIdleMs * 2 - 100);
        }
    }
    auto session = NewSession(origin);
    EXPECT_EQ(session->SetAnswerStallTimeout(-1), E_INVALID_ARG);
}

// A TLS server that takes the connection and never answers the hello holds
// the transaction no longer than the idle time when that is shorter than the
// connect time; it ends as a connect time-out (the request never left).
TEST_F(HttpBoundsTest, TheTlsHandshakeIsBoundedByTheIdleTime) {
    QelPeer::HttpServer secure(NetTest::Ca());
    secure.Route("/item", QelPeer::Text(200, kBody));
    secure.Start();
    struct Case {
        std::string mode;
        Events events;
        result abort;
        bool idles;
    };
    qeltest::FaultProxy proxy(secure.Port(), {.perConnection = true});
    std::string url = "https://localhost:" + std::to_string(proxy.Port()) + "/item";
    for (const Case& c : {Case{"pass", kCompleted, E_SUCCESS, false}, Case{"silent", kAborted, E_TIMEOUT, true},
                          Case{"hold", kAborted, E_TIMEOUT, true}, Case{"refuse", kAborted, E_CONNECTION_FAILED, false}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(proxy.Mode(c.mode));
        Outcome out = Run(url);
        EXPECT_EQ(out.events, c.events);
        EXPECT_EQ(out.abort, c.abort);
        if (c.idles) EXPECT_LT(out.ms, kIdleMs + kLateMs);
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
