// What the platform does when a link dies after the server had the request:
// a read met by a dead kept-alive link is sent once more on a fresh one, a
// request that changes something (a GET marked so, every POST, PUT and
// DELETE) never is, and its caller hears of the reset. The link dies through
// the fault proxy's reset and at a server that resets it by itself, over
// HTTP and HTTPS; each time the next request after the failure goes through.

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HttpTestSupport.h"
#include "qeltest/FaultProxy.h"

using namespace Qel::Net::Http;
using NetTest::Recorder;
using Qel::Base::String;

namespace {

struct Case {
    const char* name;
    NetHttpMethod method;
    bool marked;
    bool read;  // sent again and answered; else reaches the server once and ends reset
};

const std::vector<Case> kCases{
    {"read", NET_HTTP_METHOD_GET, false, true},
    {"marked GET", NET_HTTP_METHOD_GET, true, false},
    {"POST", NET_HTTP_METHOD_POST, false, false},
    {"PUT", NET_HTTP_METHOD_PUT, false, false},
    {"DELETE", NET_HTTP_METHOD_DELETE, false, false},
};

// Answers /bill, or resets the link once it read it whole while armed.
std::string Bills(QelPeer::HttpServer& server, const std::shared_ptr<std::atomic<int>>& resets) {
    const std::string welcome = "/welcome", bill = "/bill";
    server.Route("/menu", QelPeer::Redirect(302, &welcome));
    server.Route("/pay", QelPeer::Redirect(302, &bill));
    server.Route("/bill", [resets](QelPeer::Exchange& ex) {
        if (resets->fetch_sub(1) > 0) return ex.ResetConnection();
        ex.Respond(200, "charged");
    });
    return server.BaseUrl();
}

int Count(const QelPeer::HttpServer& server, const std::string& path) {
    int count = 0;
    for (const QelPeer::Request& request : server.Requests()) count += request.path == path;
    return count;
}

class HttpRepeatTest : public NetTest::HttpTest {
protected:
    // The store's direct-bill pattern: a GET answered 302 on one session
    // leaves a kept-alive link in the loop's pool; the case's request to
    // /bill then goes on another session, after arm() made its link fail.
    // Then the next request, a marked GET on that session, goes through.
    void RunCase(const Case& c, const std::string& base, QelPeer::HttpServer& server,
                 const std::function<void()>& arm) {
        SCOPED_TRACE(c.name);
        auto menuSession = NewSession(base);
        Recorder menu;
        Submit(*menuSession, base + "/menu", menu);
        ASSERT_TRUE(RunUntil([&] { return menu.Ended(); }));
        ASSERT_EQ(menu.status, 302);

        int before = Count(server, "/bill");
        arm();
        auto billSession = NewSession(base);
        Recorder bill;
        Send(*billSession, base + "/bill", c.method, c.marked, bill);
        ASSERT_TRUE(RunUntil([&] { return bill.Ended(); }));
        if (c.read) {
            EXPECT_EQ(bill.events.back(), "completed");
            EXPECT_EQ(bill.body, "charged");
            EXPECT_EQ(Count(server, "/bill") - before, 2);
        } else {
            EXPECT_EQ(bill.events, std::vector<std::string>{"aborted"});
            EXPECT_EQ(bill.abortResult, E_CONNECTION_RESET);
            EXPECT_EQ(Count(server, "/bill") - before, 1);
        }

        Recorder next;
        Send(*billSession, base + "/bill", NET_HTTP_METHOD_GET, true, next);
        ASSERT_TRUE(RunUntil([&] { return next.Ended(); }));
        EXPECT_EQ(next.events.back(), "completed");
        EXPECT_EQ(next.body, "charged");
        EXPECT_EQ(Count(server, "/bill") - before, c.read ? 3 : 2);
    }

    // Starts the server and leaves `kept` kept-alive links to it in the
    // loop's pool: as many requests to /warm, answered together.
    std::unique_ptr<HttpSession> KeepLinks(QelPeer::HttpServer& server, int kept) {
        auto gate = std::make_shared<QelPeer::Gate>();
        server.Route("/warm", QelPeer::Held(gate, QelPeer::Text(200, "warm")));
        server.Start();
        auto session = NewSession(server.BaseUrl());
        std::vector<Recorder> warm(kept);
        for (Recorder& r : warm) Submit(*session, server.Url("/warm"), r);
        EXPECT_TRUE(RunUntil([&] { return gate->Waiting() >= kept; }));
        gate->Open();
        EXPECT_TRUE(RunUntil([&] {
            return std::all_of(warm.begin(), warm.end(), [](const Recorder& r) { return r.Ended(); });
        }));
        for (const Recorder& r : warm) EXPECT_EQ(r.body, "warm");
        return session;
    }

    void Send(HttpSession& session, const std::string& url, NetHttpMethod method, bool marked, Recorder& recorder) {
        HttpTransaction* tx = session.OpenTransactionN();
        ASSERT_NE(tx, nullptr);
        tx->AddHttpTransactionListener(recorder);
        HttpRequest* request = tx->GetRequest();
        ASSERT_EQ(request->SetUri(Qel::Base::String(url.c_str())), E_SUCCESS);
        ASSERT_EQ(request->SetMethod(method), E_SUCCESS);
        if (marked) ASSERT_EQ(request->MarkChanging(), E_SUCCESS);
        if (method == NET_HTTP_METHOD_POST || method == NET_HTTP_METHOD_PUT)
            ASSERT_EQ(request->WriteBody(*NetTest::Buffer("amount=3")), E_SUCCESS);
        ASSERT_EQ(tx->Submit(), E_SUCCESS);
        EXPECT_EQ(request->MarkChanging(), E_INVALID_STATE);
    }
};

// A changing request goes on a link of its own, never on one a request
// before it left (which the server may be dropping as it arrives); a read
// takes the kept-alive one.
TEST_F(HttpRepeatTest, AChangingRequestTakesALinkOfItsOwn) {
    std::string base = Bills(server_, std::make_shared<std::atomic<int>>(0));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto menuSession = NewSession(base);
        Recorder menu;
        Submit(*menuSession, base + "/menu", menu);
        ASSERT_TRUE(RunUntil([&] { return menu.Ended(); }));
        int links = server_.ConnectionCount();
        auto billSession = NewSession(base);
        Recorder bill;
        Send(*billSession, base + "/bill", c.method, c.marked, bill);
        ASSERT_TRUE(RunUntil([&] { return bill.Ended(); }));
        EXPECT_EQ(bill.events.back(), "completed");
        EXPECT_EQ(server_.ConnectionCount() - links, c.read ? 0 : 1);
    }
}

// The fault proxy resets the link after the server answered the request.
TEST_F(HttpRepeatTest, AResetThroughTheProxyRepeatsOnlyReads) {
    auto resets = std::make_shared<std::atomic<int>>(0);
    Bills(server_, resets);
    qeltest::FaultProxy proxy(server_.Port(), {.http = true});
    ASSERT_TRUE(proxy.Started());
    std::string base = "http://127.0.0.1:" + std::to_string(proxy.Port());
    for (const Case& c : kCases) RunCase(c, base, server_, [&] { ASSERT_TRUE(proxy.Next(1, "reset")); });
    EXPECT_EQ(proxy.Stats().Requests("reset"), static_cast<int>(kCases.size()));
}

// The server resets the link itself once it read the request, no proxy.
TEST_F(HttpRepeatTest, AResetByTheServerRepeatsOnlyReadsOverHttpAndHttps) {
    QelPeer::HttpServer secure(NetTest::Ca());
    secure.Start();
    for (QelPeer::HttpServer* server : {&server_, &secure}) {
        SCOPED_TRACE(server == &secure ? "https" : "http");
        auto resets = std::make_shared<std::atomic<int>>(0);
        std::string base = Bills(*server, resets);
        for (const Case& c : kCases) RunCase(c, base, *server, [&] { *resets = 1; });
    }
}

// A marked GET followed through a redirect: the hop to /bill goes on the
// link the 302 came on, which the server resets after reading it; the hop
// is not sent again either.
TEST_F(HttpRepeatTest, AMarkedRequestFollowedThroughARedirectIsNotSentAgain) {
    QelPeer::HttpServer secure(NetTest::Ca());
    secure.Start();
    for (QelPeer::HttpServer* server : {&server_, &secure}) {
        SCOPED_TRACE(server == &secure ? "https" : "http");
        auto resets = std::make_shared<std::atomic<int>>(0);
        Bills(*server, resets);
        for (bool marked : {false, true}) {
            SCOPED_TRACE(marked ? "marked" : "read");
            auto session = NewSession(server->BaseUrl());
            ASSERT_EQ(session->SetAutoRedirectionEnabled(true), E_SUCCESS);
            int before = Count(*server, "/bill");
            *resets = 1;
            Recorder pay;
            Send(*session, server->Url("/pay"), NET_HTTP_METHOD_GET, marked, pay);
            ASSERT_TRUE(RunUntil([&] { return pay.Ended(); }));
            EXPECT_EQ(pay.events.back(), marked ? "aborted" : "completed");
            EXPECT_EQ(pay.abortResult, marked ? E_CONNECTION_RESET : E_SUCCESS);
            EXPECT_EQ(Count(*server, "/bill") - before, marked ? 1 : 2);
        }
    }
}

// A server that drops each kept-alive link as it is reused (it reads the
// request, then closes): with N such links in the pool, a read is sent once
// more, on a fresh link, and answered; a read whose repeat is forbidden
// reaches the server once and ends reset; a changing one takes a fresh link
// at once. The next read after each goes through.
TEST_F(HttpRepeatTest, ADeadKeptLinkIsFollowedByOneRepeatOnAFreshLink) {
    enum Flag { kNone, kForbidden, kChanging };
    struct Expect {
        const char* name;
        Flag flag;
        int arrivals;
        bool completes;   // on one new link; else on a kept one, and reset
    };
    const Expect expects[] = {
        {"read", kNone, 2, true},
        {"repeat forbidden", kForbidden, 1, false},
        {"changing", kChanging, 1, true},
    };
    for (bool tls : {false, true}) {
        for (int kept : {1, 2, 4, 8}) {
            for (const Expect& e : expects) {
                SCOPED_TRACE(std::string(tls ? "https, " : "http, ") + std::to_string(kept) + " kept, " + e.name);
                auto server = tls ? std::make_unique<QelPeer::HttpServer>(NetTest::Ca())
                                  : std::make_unique<QelPeer::HttpServer>();
                server->Route("/read", QelPeer::ClosesReusedLinks(QelPeer::Text(200, "answer")));
                auto session = KeepLinks(*server, kept);
                ASSERT_EQ(server->ConnectionCount(), kept);

                Recorder read;
                HttpTransaction* tx = session->OpenTransactionN();
                ASSERT_NE(tx, nullptr);
                tx->AddHttpTransactionListener(read);
                HttpRequest* request = tx->GetRequest();
                ASSERT_EQ(request->SetUri(String(server->Url("/read").c_str())), E_SUCCESS);
                if (e.flag == kForbidden) ASSERT_EQ(request->ForbidRepeat(), E_SUCCESS);
                if (e.flag == kChanging) ASSERT_EQ(request->MarkChanging(), E_SUCCESS);
                ASSERT_EQ(tx->Submit(), E_SUCCESS);
                EXPECT_EQ(request->ForbidRepeat(), E_INVALID_STATE);
                ASSERT_TRUE(RunUntil([&] { return read.Ended(); }));
                std::vector<QelPeer::Request> arrived;
                for (const QelPeer::Request& r : server->Requests())
                    if (r.path == "/read") arrived.push_back(r);
                EXPECT_EQ(static_cast<int>(arrived.size()), e.arrivals);
                ASSERT_FALSE(arrived.empty());
                EXPECT_EQ(arrived.front().onLink, e.flag == kChanging ? 1 : 2);
                EXPECT_EQ(arrived.back().onLink, e.completes ? 1 : 2);
                if (e.completes) {
                    EXPECT_EQ(server->ConnectionCount() - kept, 1);
                    EXPECT_EQ(read.events.back(), "completed");
                    EXPECT_EQ(read.body, "answer");
                } else {
                    EXPECT_EQ(read.events, std::vector<std::string>{"aborted"});
                    EXPECT_EQ(read.abortResult, E_CONNECTION_RESET);
                }

                Recorder next;
                Submit(*session, server->Url("/read"), next);
                ASSERT_TRUE(RunUntil([&] { return next.Ended(); }));
                EXPECT_EQ(next.events.back(), "completed");
                EXPECT_EQ(next.body, "answer");
            }
        }
    }
}

// A redirect hop that meets dead kept links: /hop is answered 302 on a kept
// link, its hop to /read goes on that same link, which the server closes
// after reading it, and curl's retry takes the next kept link. The hop, and
// only the hop, is sent once more on a fresh link.
TEST_F(HttpRepeatTest, AHopThatMeetsDeadKeptLinksIsSentOnceMoreOnAFreshLink) {
    for (bool tls : {false, true}) {
        for (int kept : {2, 4}) {
            SCOPED_TRACE(std::string(tls ? "https, " : "http, ") + std::to_string(kept) + " kept");
            auto server = tls ? std::make_unique<QelPeer::HttpServer>(NetTest::Ca())
                              : std::make_unique<QelPeer::HttpServer>();
            const std::string read = "/read";
            server->Route("/hop", QelPeer::Redirect(302, &read));
            server->Route("/read", QelPeer::ClosesReusedLinks(QelPeer::Text(200, "answer")));
            auto session = KeepLinks(*server, kept);
            ASSERT_EQ(session->SetAutoRedirectionEnabled(true), E_SUCCESS);
            Recorder hop;
            Submit(*session, server->Url("/hop"), hop);
            ASSERT_TRUE(RunUntil([&] { return hop.Ended(); }));
            EXPECT_EQ(hop.events.back(), "completed");
            EXPECT_EQ(hop.body, "answer");
            std::vector<int> hops, reads;
            for (const QelPeer::Request& r : server->Requests()) {
                if (r.path == "/hop") hops.push_back(r.onLink);
                if (r.path == "/read") reads.push_back(r.onLink);
            }
            EXPECT_EQ(hops, std::vector<int>{2});
            EXPECT_EQ(reads, (std::vector<int>{3, 1}));
            EXPECT_EQ(server->ConnectionCount(), kept + 1);
        }
    }
}

}  // namespace
