// HTTP sessions and transactions against the loopback HTTP/HTTPS peer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HttpTestSupport.h"
#include "qeltest/Loopback.h"

using namespace Qel::Net::Http;
using Qel::Base::String;
using Qel::Net::NetConnectionHost;
using NetTest::Buffer;

namespace {

using NetTest::Recorder;

// Runs HTTP sessions against a loopback peer and compares three views of each exchange: the events
// the listener heard, the response the caller can read and the requests the peer logged. A typical
// test registers a route, opens a session, attaches a Recorder to a transaction, submits, and then
// runs the event loop until the recorder has ended. Route handlers may block on a gate that the
// test opens, so they run beside the loop and not on it. A gate therefore has to be opened on
// every path that leaves a handler waiting. Timeouts, session limit and availability are set
// through NetConnectionHost, not on a session.
class HttpSessionTest : public NetTest::HttpTest {};

TEST_F(HttpSessionTest, GetDeliversHeaderBodyAndCompletionWithCommonAndRequestFields) {
    server_.Route("/hello", QelPeer::Text(200, "hello world", {{"X-Answer", "42"}}));
    HttpHeader common;
    ASSERT_EQ(common.AddField(String("X-Common"), String("c1")), E_SUCCESS);
    // X-Common is given to the session at construction and X-Own to the single request; the server
    // has to see both on the one request it gets.
    auto session = NewSession(server_.BaseUrl(), NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL, NET_HTTP_SESSION_MODE_NORMAL, &common);
    Recorder recorder;
    HttpTransaction* tx = session->OpenTransactionN();
    tx->AddHttpTransactionListener(recorder);
    // The route is registered as /hello, so the query plays no part in choosing it and is seen
    // again only in the logged target.
    tx->GetRequest()->SetUri(String(server_.Url("/hello?q=1").c_str()));
    tx->GetRequest()->GetHeader()->AddField(String("X-Own"), String("mine"));
    // There is no response object until an answer has come, so callers get null here.
    ASSERT_EQ(tx->GetResponse(), nullptr);
    ASSERT_EQ(tx->Submit(), E_SUCCESS);
    // A transaction can be submitted once. The refused second call must not send anything either,
    // which the count of one logged request confirms below.
    EXPECT_EQ(tx->Submit(), E_INVALID_STATE);

    ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
    EXPECT_EQ(recorder.events.front(), "header");
    EXPECT_EQ(recorder.events.back(), "completed");
    EXPECT_EQ(recorder.status, 200);
    EXPECT_EQ(recorder.body, "hello world");
    HttpHeader* header = tx->GetResponse()->GetHeader();
    // The field was sent as X-Answer and is looked up in lower case, so field names match without
    // regard to case. The enumerator belongs to the caller, who deletes it, and it stands before
    // the first value until MoveNext is called.
    Qel::Base::Collection::IEnumerator* values = header->GetFieldValuesN(String("x-answer"));
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->MoveNext(), E_SUCCESS);
    EXPECT_EQ(static_cast<String*>(values->GetCurrent())->ToUtf8(), "42");
    delete values;

    std::vector<QelPeer::Request> requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/hello?q=1");
    EXPECT_EQ(requests[0].Header("X-Common"), "c1");
    EXPECT_EQ(requests[0].Header("X-Own"), "mine");
}

TEST_F(HttpSessionTest, ResponseArrivesAndIsReadInParts) {
    auto gate = std::make_shared<NetTest::Gate>();
    server_.Route("/parts", [gate](QelPeer::Exchange& ex) {
        // 12 is the 6 bytes of "first." plus the 6 of "second", so the client can't take the
        // answer for complete after the first part.
        ex.SendHead(200, {{"Content-Length", "12"}});
        ex.WriteRaw("first.");
        gate->Wait();  // until the client has read the first part
        ex.WriteRaw("second");
    });
    auto session = NewSession(server_.BaseUrl());
    Recorder recorder;
    // The handler sends the second part only after a read event, so a platform that held data back
    // until the whole body was there would never open the gate, and RunUntil below would fail. The
    // hook runs for the later reads too and opens the gate again.
    recorder.hook = [gate](HttpSession&, HttpTransaction&, const std::string& event) {
        if (event == "read") gate->Open();
    };
    Submit(*session, server_.Url("/parts"), recorder);
    ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
    // A lower bound, because the transport is free to split the twelve bytes further; two is the
    // least the gate allows.
    EXPECT_GE(recorder.parts, 2);
    EXPECT_EQ(recorder.body, "first.second");
    EXPECT_EQ(recorder.events.back(), "completed");
}

TEST_F(HttpSessionTest, UnreadPartsWaitForTheCompletion) {
    server_.Route("/chunked", QelPeer::Chunked({"ab", "cd", "ef"}, std::chrono::milliseconds(0)));
    auto session = NewSession(server_.BaseUrl());
    Recorder recorder;
    // The listener leaves the data alone as it arrives, so the session has to hold it and not drop
    // it: "ab", "cd" and "ef" come out joined and in order.
    recorder.readInParts = false;
    Submit(*session, server_.Url("/chunked"), recorder);
    ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
    EXPECT_EQ(recorder.body, "abcdef");
}

TEST_F(HttpSessionTest, PostSendsBodyWrittenInSeveralPartsWithItsRealLength) {
    server_.Route("/echo", QelPeer::Echo());
    auto session = NewSession(server_.BaseUrl());
    Recorder recorder;
    HttpTransaction* tx = session->OpenTransactionN();
    tx->AddHttpTransactionListener(recorder);
    HttpRequest* request = tx->GetRequest();
    request->SetUri(String(server_.Url("/echo").c_str()));
    request->SetMethod(NET_HTTP_METHOD_POST);
    // A deliberately wrong length. The platform has to replace it with the count of what was
    // written: 4 for "one,", 4 for "two," and 5 for "three" make 13. The header count of 1 below
    // shows that the caller's value is not sent beside the real one.
    request->GetHeader()->AddField(String("Content-Length"), String("999"));
    request->GetHeader()->AddField(String("Content-Type"), String("text/plain"));
    for (const char* part : {"one,", "two,", "three"}) ASSERT_EQ(request->WriteBody(*Buffer(part)), E_SUCCESS);
    ASSERT_EQ(tx->Submit(), E_SUCCESS);
    // Submit fixes the body. A later write is refused, and the echoed text below shows that "late"
    // did not slip in.
    EXPECT_EQ(request->WriteBody(*Buffer("late")), E_INVALID_STATE);
    ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
    EXPECT_EQ(recorder.body, "one,two,three");
    std::vector<QelPeer::Request> requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].Header("Content-Length"), "13");
    EXPECT_EQ(requests[0].HeaderCount("Content-Length"), 1);
    EXPECT_EQ(requests[0].Header("Content-Type"), "text/plain");
}

TEST_F(HttpSessionTest, ChunkedPostAsksForEachPartUntilNothingIsWritten) {
    server_.Route("/echo", QelPeer::Echo());
    auto session = NewSession(server_.BaseUrl());
    Recorder recorder;
    std::vector<std::string> parts{"alpha-", "beta-", "gamma"};
    // Each call writes at most one part. Once the list is empty the callback returns without
    // writing, and that is the signal that the body is finished.
    recorder.onWrite = [&](HttpTransaction& t) {
        if (!parts.empty()) {
            t.GetRequest()->WriteBody(*Buffer(parts.front()));
            parts.erase(parts.begin());
        }
    };
    HttpTransaction* tx = session->OpenTransactionN();
    tx->AddHttpTransactionListener(recorder);
    tx->GetRequest()->SetUri(String(server_.Url("/echo").c_str()));
    tx->GetRequest()->SetMethod(NET_HTTP_METHOD_POST);
    // The total length is not known when the request starts, so the body goes out in chunks; the
    // write callbacks supply what follows "start-".
    tx->GetRequest()->GetHeader()->AddField(String("Transfer-Encoding"), String("chunked"));
    tx->GetRequest()->WriteBody(*Buffer("start-"));
    // Called before Submit, so that the listener is asked for more body after "start-", which was
    // written up front.
    ASSERT_EQ(tx->EnableTransactionReadyToWrite(), E_SUCCESS);
    ASSERT_EQ(tx->Submit(), E_SUCCESS);
    ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
    // Three callbacks write "alpha-", "beta-" and "gamma", and a fourth writes nothing and so ends
    // the body: 3 + 1 = 4.
    EXPECT_EQ(recorder.Count("write"), 4);
    EXPECT_EQ(recorder.body, "start-alpha-beta-gamma");
    ASSERT_EQ(server_.Requests().size(), 1u);
    EXPECT_TRUE(server_.Requests()[0].chunked);
}

TEST_F(HttpSessionTest, RedirectsReachTheCallerUnlessAutomaticRedirectionIsOn) {
    std::string target = server_.Url("/target");
    server_.Route("/moved", QelPeer::Redirect(302, &target));
    server_.Route("/nowhere", QelPeer::Redirect(302, nullptr));
    server_.Route("/target", QelPeer::Text(200, "arrived"));
    struct Case {
        const char* path;
        bool automatic;
        int status;
        const char* location;
    };
    // The second case is a 302 that carries no Location at all; it still has to complete as an
    // ordinary answer. The null location in the third case means that nothing is compared, since
    // the response is then the one from /target.
    for (const Case& c : {Case{"/moved", false, 302, target.c_str()}, Case{"/nowhere", false, 302, nullptr},
                          Case{"/moved", true, 200, nullptr}}) {
        SCOPED_TRACE(c.path);
        auto session = NewSession(server_.BaseUrl());
        session->SetAutoRedirectionEnabled(c.automatic);
        Recorder recorder;
        HttpTransaction* tx = Submit(*session, server_.Url(c.path), recorder);
        ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
        EXPECT_EQ(recorder.events.back(), "completed");
        EXPECT_EQ(recorder.status, c.status);
        // A field that is absent gives a null enumerator, not an empty one, which is why the
        // result is checked before it is used. Deleting it at the end of the loop is fine in
        // either case.
        Qel::Base::Collection::IEnumerator* location = tx->GetResponse()->GetHeader()->GetFieldValuesN(String("Location"));
        if (c.location) {
            ASSERT_NE(location, nullptr);
            location->MoveNext();
            EXPECT_EQ(static_cast<String*>(location->GetCurrent())->ToUtf8(), c.location);
            String* raw = tx->GetResponse()->GetHeader()->GetRawHeaderN();
            // The raw header keeps the line as name, colon, space, value and CR LF, so the search
            // also proves that nothing follows the address on that line.
            EXPECT_NE(raw->ToUtf8().find("Location: " + std::string(c.location) + "\r\n"), std::string::npos);
            delete raw;
        } else if (!c.automatic) {
            EXPECT_EQ(location, nullptr);
        }
        delete location;
        if (c.automatic) EXPECT_EQ(recorder.body, "arrived");
    }
}

TEST_F(HttpSessionTest, FailuresEndAsAbortedNeverAsSuccess) {
    qeltest::ClosedPort closed;
    // The port comes from ClosedPort, so connecting to it is refused and the failure happens
    // before any request could be sent.
    std::string refused = "http://127.0.0.1:" + std::to_string(closed.Port()) + "/";
    server_.Route("/cut", QelPeer::CloseMidBody(1000, "only a little"));
    server_.Route("/silent", [](QelPeer::Exchange& ex) { ex.CloseConnection(); });

    struct Case {
        std::string url;
        result expected;
    };
    // Each stage of failure has its own result: no connection, a link lost within the body or
    // before any answer, and a name that can't be resolved. The .invalid domain is reserved and
    // never resolves, so the last case needs no outside server.
    for (const Case& c : {Case{refused, E_CONNECTION_FAILED}, Case{server_.Url("/cut"), E_CONNECTION_RESET},
                          Case{server_.Url("/silent"), E_CONNECTION_RESET},
                          Case{"http://no-such-host.invalid/", E_DNS}}) {
        SCOPED_TRACE(c.url);
        // The session is constructed for the peer's address although some of the URLs name another
        // host; the transaction's own URL decides where it connects.
        auto session = NewSession(server_.BaseUrl());
        Recorder recorder;
        Submit(*session, c.url, recorder);
        ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
        // Only the last event is compared, since a body that is cut short may well have produced
        // header and read events before the abort. The next check makes sure that no completion
        // was reported along the way.
        EXPECT_EQ(recorder.events.back(), "aborted");
        EXPECT_EQ(recorder.Count("completed"), 0);
        EXPECT_EQ(recorder.abortResult, c.expected);
    }
}

TEST_F(HttpSessionTest, AnIdleServerEndsTheTransactionWithTheSystemError) {
    // These have to run out well before the 30 seconds of the /slow route; otherwise "late" would
    // arrive and the transaction would end as completed.
    NetConnectionHost::SetHttpTimeouts(5000, 1000);
    server_.Route("/slow", QelPeer::Slow(std::chrono::seconds(30), QelPeer::Text(200, "late")));
    auto session = NewSession(server_.BaseUrl());
    Recorder recorder;
    Submit(*session, server_.Url("/slow"), recorder);
    ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"aborted"});
    EXPECT_EQ(recorder.abortResult, E_SYSTEM);
    server_.Stop();
}

TEST_F(HttpSessionTest, TwoTransactionsRunAtOnceOnOneSession) {
    // The first answer waits until the second request has arrived.
    server_.Route("/first", [this](QelPeer::Exchange& ex) {
        // The wait is bounded, so the handler returns even when the second request does not come.
        server_.WaitForRequests(2, std::chrono::seconds(10));
        ex.Respond(200, "1");
    });
    server_.Route("/second", QelPeer::Text(200, "2"));
    auto session = NewSession(server_.BaseUrl());
    Recorder first, second;
    Submit(*session, server_.Url("/first"), first);
    Submit(*session, server_.Url("/second"), second);
    // Checked before the loop has run, so a transaction counts as active from Submit on and not
    // only once it is connected.
    EXPECT_EQ(session->GetActiveTransactionCount(), 2);
    ASSERT_TRUE(RunUntil([&] { return first.Ended() && second.Ended(); }));
    EXPECT_EQ(first.body, "1");
    EXPECT_EQ(second.body, "2");
    EXPECT_EQ(first.events.back(), "completed");
    EXPECT_EQ(second.events.back(), "completed");
}

TEST_F(HttpSessionTest, PipeliningRunsTransactionsOneAfterTheOther) {
    server_.Route("/a", QelPeer::Text(200, "A"));
    server_.Route("/b", QelPeer::Text(200, "B"));
    auto session = NewSession(server_.BaseUrl(), NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL, NET_HTTP_SESSION_MODE_PIPELINING);
    std::vector<std::string> order;
    Recorder a, b;
    // Both hooks append to one list, so it holds the order of completion across the two
    // transactions, which the separate event lists could not show.
    a.hook = [&](HttpSession&, HttpTransaction&, const std::string& e) { if (e == "completed") order.push_back("a"); };
    b.hook = [&](HttpSession&, HttpTransaction&, const std::string& e) { if (e == "completed") order.push_back("b"); };
    Submit(*session, server_.Url("/a"), a);
    Submit(*session, server_.Url("/b"), b);
    ASSERT_TRUE(RunUntil([&] { return a.Ended() && b.Ended(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    std::vector<QelPeer::Request> requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Completion order alone would not tell in which order the requests went out; the peer's log
    // does.
    EXPECT_EQ(requests[0].path, "/a");
}

TEST_F(HttpSessionTest, ClosedOrDeletedTransactionsAndSessionsGetNoMoreCallbacks) {
    // The pause between the two parts leaves more of the answer to come when the hook acts on the
    // header or the first read, so there really are later callbacks to suppress.
    server_.Route("/body", QelPeer::InParts({"x", "y"}, std::chrono::milliseconds(20)));
    struct Case {
        const char* when;
        const char* action;
    };
    // Between them the cases end things from within a callback at three moments: early, in the
    // middle of the body and in the last callback. The code that calls the listener must not touch
    // the session or transaction after the listener returns unless they still exist.
    for (const Case& c : {Case{"header", "delete-session"}, Case{"read", "delete-transaction"},
                          Case{"header", "close"}, Case{"completed", "delete-session"}}) {
        SCOPED_TRACE(std::string(c.when) + " " + c.action);
        // Taken out of its smart pointer because the hook may delete the session itself; the
        // pointer would then delete it a second time.
        auto* session = NewSession(server_.BaseUrl()).release();
        bool sessionDeleted = false;
        Recorder recorder;
        recorder.hook = [&](HttpSession& s, HttpTransaction& t, const std::string& event) {
            if (event != c.when) return;
            std::string action = c.action;
            if (action == "delete-session") {
                delete &s;
                sessionDeleted = true;
            } else if (action == "delete-transaction") {
                // The session is deleted after this case as well, and it deletes the transactions
                // it still owns, so deleting one has to take it off the session's list first.
                delete &t;
            } else {
                EXPECT_EQ(s.CloseTransaction(t), E_SUCCESS);
            }
        };
        Submit(*session, server_.Url("/body"), recorder);
        // Waits for the chosen event and not for Ended, because after a delete or close at
        // "header" or "read" no final event follows and Ended would not be a usable condition.
        ASSERT_TRUE(RunUntil([&] { return !recorder.events.empty() && recorder.events.back() == c.when; }));
        // Let any stray callback arrive.
        loop_.RunUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(recorder.events.back(), c.when);
        // After deleting or closing only the transaction the session is still alive and has to be
        // freed here; after "delete-session" the pointer is dangling.
        if (!sessionDeleted) delete session;
    }
}

TEST_F(HttpSessionTest, ClosingBeforeTheAnswerStopsWithoutACallback) {
    auto gate = std::make_shared<NetTest::Gate>();
    server_.Route("/wait", [gate](QelPeer::Exchange& ex) {
        gate->Wait();
        ex.Respond(200, "too late");
    });
    auto session = NewSession(server_.BaseUrl());
    Recorder recorder;
    HttpTransaction* tx = Submit(*session, server_.Url("/wait"), recorder);
    // Closing only after the request has arrived makes sure that a transaction in flight is
    // closed, not one that is still waiting to connect.
    ASSERT_TRUE(RunUntil([&] { return server_.Requests().size() >= 1; }));
    EXPECT_EQ(session->CloseAllTransactions(), E_SUCCESS);
    EXPECT_TRUE(tx->IsClosed());
    // Opened after the close, so that the answer can't win the race, but opened all the same: the
    // handler is still waiting and would otherwise not return.
    gate->Open();
    // The condition is never true, so the loop simply runs for the full 200 ms and gives a late
    // answer the chance to show up as a callback.
    loop_.RunUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(recorder.events.empty());
    delete tx;  // the caller may delete a closed transaction before the session
}

TEST_F(HttpSessionTest, HttpsVerifiesTheServerAgainstTheConfiguredCa) {
    QelPeer::HttpServer trusted(NetTest::Ca());
    trusted.Route("/secure", QelPeer::Text(200, "secret"));
    trusted.Start();
    // This server's certificate comes from another CA than the configured one, so the platform has
    // to ask the listener with a "cert" event before anything else is reported.
    QelPeer::HttpServer untrusted(NetTest::OtherCa());
    untrusted.Route("/secure", QelPeer::Text(200, "unchecked"));
    untrusted.Start();

    struct Case {
        QelPeer::HttpServer* server;
        bool resume;
        std::vector<std::string> events;
        result abort;
    };
    // The event lists are compared whole: a server that verifies raises no "cert" event, and a
    // resumed one raises it once and does not ask again. E_SUCCESS as abort result stands for no
    // abort having been reported.
    for (const Case& c : {Case{&trusted, false, {"header", "read", "completed"}, E_SUCCESS},
                          Case{&untrusted, false, {"cert", "aborted"}, E_USER_CANCELED},
                          Case{&untrusted, true, {"cert", "header", "read", "completed"}, E_SUCCESS}}) {
        SCOPED_TRACE(c.server->BaseUrl() + (c.resume ? " resume" : ""));
        auto session = NewSession(c.server->BaseUrl());
        Recorder recorder;
        recorder.hook = [&](HttpSession& s, HttpTransaction& t, const std::string& event) {
            if (event != "cert") return;
            if (c.resume)
                EXPECT_EQ(t.Resume(), E_SUCCESS);
            else
                s.CloseTransaction(t);  // declining: ends as aborted
        };
        Submit(*session, c.server->Url("/secure"), recorder);
        ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(recorder.abortResult, c.abort);
        if (recorder.Count("cert")) {
            // rfind with position 0 can match only at the start, so this checks that the
            // certificate text given to the listener begins with the PEM header line.
            EXPECT_EQ(recorder.cert.rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
        }
    }
}

// Resuming after the listener saw a certificate accepts that certificate
// only: a server that shows another one on the resumed connection is refused.
TEST_F(HttpSessionTest, ResumedTransferAcceptsOnlyTheCertificateTheListenerSaw) {
    // Static, so it is created once and outlives the server that switches to its certificate.
    static QelPeer::TestCa switched(NetTest::TempFolder(), "switched-ca");
    QelPeer::HttpServer server(NetTest::OtherCa());
    server.Route("/secure", QelPeer::Text(200, "should not arrive"));
    server.Start();
    auto session = NewSession(server.BaseUrl());
    Recorder recorder;
    recorder.hook = [&](HttpSession&, HttpTransaction& t, const std::string& event) {
        if (event != "cert") return;
        // Has to come before Resume, because the resumed transfer opens a new connection and that
        // one must already meet the other certificate.
        server.UseCertificateOf(switched);   // the next connection shows another one
        EXPECT_EQ(t.Resume(), E_SUCCESS);
    };
    Submit(*session, server.Url("/secure"), recorder);
    ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
    // The second certificate leads straight to the abort; the listener is not asked about it, so
    // there is one "cert" event and not two.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"cert", "aborted"}));
    EXPECT_EQ(recorder.abortResult, E_CONNECTION_FAILED);
    EXPECT_TRUE(recorder.body.empty());
    // One connection that showed the first certificate and one made by Resume. A count of 1 would
    // mean that the switched certificate was never met.
    EXPECT_EQ(server.ConnectionCount(), 2);
}

TEST_F(HttpSessionTest, CookiesAreKeptOnlyWhenThePlatformHandlesThem) {
    server_.Route("/set", QelPeer::Text(200, "set", {{"Set-Cookie", "sid=abc; Path=/"}}));
    server_.Route("/get", QelPeer::Text(200, "get"));
    // Automatic runs first, so the manual session that follows also shows that it does not pick up
    // the cookie the earlier session stored.
    for (NetHttpCookieFlag flag : {NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC, NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL}) {
        auto session = NewSession(server_.BaseUrl(), flag);
        Recorder first, second;
        Submit(*session, server_.Url("/set"), first);
        ASSERT_TRUE(RunUntil([&] { return first.Ended(); }));
        // Submitted only after the first transaction has ended, since the cookie has to be stored
        // before the request that should carry it is built.
        Submit(*session, server_.Url("/get"), second);
        ASSERT_TRUE(RunUntil([&] { return second.Ended(); }));
        // The log is not cleared between rounds, so the request of interest is the last one and
        // not one at a fixed index.
        QelPeer::Request last = server_.Requests().back();
        EXPECT_EQ(last.Header("Cookie"), flag == NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL ? "" : "sid=abc");
    }
}

TEST_F(HttpSessionTest, NoContentAnswerSkipsTheHeaderCallback) {
    server_.SetFallback([](QelPeer::Exchange& ex) { ex.SendHead(204, {}); });
    // The scheme is written in capitals on purpose: Construct has to accept it without regard to
    // case.
    auto session = NewSession("HTTP://127.0.0.1:" + std::to_string(server_.Port()));
    Recorder recorder;
    Submit(*session, server_.Url("/empty"), recorder);
    ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
    // A 204 has no body, and the listener hears only of the completion. The status must be
    // readable all the same.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"completed"});
    EXPECT_EQ(recorder.status, 204);
}

TEST_F(HttpSessionTest, ProgressListenerHearsTheDownload) {
    server_.Route("/big", QelPeer::Text(200, std::string(100000, 'z')));
    auto session = NewSession(server_.BaseUrl());
    Recorder recorder;
    HttpTransaction* tx = session->OpenTransactionN();
    tx->AddHttpTransactionListener(recorder);
    // The same recorder serves as transaction listener and as progress listener, two separate
    // registrations.
    tx->SetHttpProgressListener(recorder);
    tx->GetRequest()->SetUri(String(server_.Url("/big").c_str()));
    tx->Submit();
    ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
    EXPECT_EQ(recorder.body.size(), 100000u);
    EXPECT_GT(recorder.downloaded, 0);
    EXPECT_EQ(recorder.downloadTotal, 100000);
}

// The network switched off under a transaction: one any byte of whose
// request went out may have reached the server and ends as reset after the
// request went out; one that wrote nothing of it (here still in its TLS
// handshake), and one submitted while the network is off, end as network
// unavailable.
TEST_F(HttpSessionTest, SwitchedOffNetworkTellsARequestThatWentOutFromOneThatDidNot) {
    // Keeps /held unanswered, so the first case's transaction is still open when the network goes
    // off.
    auto gate = std::make_shared<NetTest::Gate>();
    server_.Route("/held", [gate](QelPeer::Exchange& ex) {
        gate->Wait();
        ex.Respond(200, "x");
    });
    qeltest::SilentListener silent;
    ASSERT_GT(silent.Port(), 0);
    const std::string silentPort = std::to_string(silent.Port());
    // The large body is 32 << 20, or 33,554,432 bytes, more than the socket buffers take in while
    // the peer is not reading, so its upload gets stuck part way. The small one goes out in full.
    const std::string small(1000, 'b'), large(32u << 20, 'b');
    struct Case {
        std::string name;
        std::string url;
        // A reference, so that the 32 MiB body is not copied into the case; the strings have to
        // outlive the table.
        const std::string& body;
        std::function<bool()> reached;   // as far as it goes before the network goes off
        result expected;
    };
    const Case cases[] = {
        {"written whole, the server has it", server_.Url("/held"), small,
         [&] { return server_.Requests().size() == 1 && server_.Requests()[0].body == small; }, E_CONNECTION_RESET},
        {"written in part, the server holding its reads", "http://127.0.0.1:" + silentPort + "/upload", large,
         [&] { return silent.BytesWaiting() > 0; }, E_CONNECTION_RESET},
        {"not yet sent, the TLS handshake unanswered", "https://localhost:" + silentPort + "/upload", small,
         [&] { return silent.BytesWaiting() > 0; }, E_NETWORK_UNAVAILABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round ends with the network off, so it has to be on again before the next one can
        // connect.
        NetConnectionHost::SetAvailable(true);
        auto session = NewSession(c.url);
        Recorder recorder;
        Submit(*session, c.url, recorder, NET_HTTP_METHOD_POST, c.body);
        // Switching off only once the case's stage is reached is what separates the results. In
        // the TLS case the waiting bytes belong to the handshake and not to the request, so the
        // result there is network unavailable and not reset.
        ASSERT_TRUE(RunUntil(c.reached));
        NetConnectionHost::SetAvailable(false);
        ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
        EXPECT_EQ(recorder.events, std::vector<std::string>{"aborted"});
        EXPECT_EQ(recorder.abortResult, c.expected);
    }
    // Confirms that the large upload really was caught part way: had all of it gone out, the
    // second case would only have repeated the first.
    EXPECT_LT(silent.BytesWaiting(), large.size());
    // The network is still off from the last round, so this request fails without reaching the
    // server: the log still holds only the one request of the first case.
    auto session = NewSession(server_.BaseUrl());
    Recorder later;
    Submit(*session, server_.Url("/held"), later);
    ASSERT_TRUE(RunUntil([&] { return later.Ended(); }));
    EXPECT_EQ(later.events, std::vector<std::string>{"aborted"});
    EXPECT_EQ(later.abortResult, E_NETWORK_UNAVAILABLE);
    EXPECT_EQ(server_.Requests().size(), 1u);
    // Releases the handler that has been waiting since the first case.
    gate->Open();
}

TEST_F(HttpSessionTest, ConstructionAndRequestSetupRefuseBadInput) {
    // With room for two sessions, a and b fill the limit and c is refused. The failed first try on
    // a must not take up a place, or b would already be refused.
    NetConnectionHost::SetHttpSessionLimit(2);
    HttpSession a, b, c, d;
    EXPECT_EQ(a.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String("ftp://x"), nullptr), E_INVALID_ARG);
    EXPECT_EQ(a.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(server_.BaseUrl().c_str()), nullptr), E_SUCCESS);
    // A failed Construct can be tried again on the same object, as the two lines above show; after
    // a successful one it is refused.
    EXPECT_EQ(a.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(server_.BaseUrl().c_str()), nullptr), E_INVALID_STATE);
    EXPECT_EQ(b.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(server_.BaseUrl().c_str()), nullptr), E_SUCCESS);
    EXPECT_EQ(c.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(server_.BaseUrl().c_str()), nullptr), E_MAX_EXCEEDED);
    EXPECT_EQ(d.OpenTransactionN(), nullptr);
    // The N methods report failure by returning null, and the reason is in the last result, which
    // is read before any other call can replace it.
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);

    HttpTransaction* tx = a.OpenTransactionN();
    ASSERT_NE(tx, nullptr);
    HttpRequest* request = tx->GetRequest();
    for (const char* bad : {"", "ftp://host/x", "http://", "http://host/a b", "not a url"})
        EXPECT_EQ(request->SetUri(String(bad)), E_INVALID_ARG) << bad;
    // None of the refused addresses may have been stored, so the request still has no URI and
    // can't be submitted.
    EXPECT_EQ(tx->Submit(), E_INVALID_ARG);
    HttpHeader* header = request->GetHeader();
    // A CR LF within the value would end the line and turn the rest into a header field of its
    // own, so the value is refused as a whole.
    EXPECT_EQ(header->AddField(String("X-Bad"), String("a\r\nInjected: yes")), E_INVALID_ARG);
    EXPECT_EQ(header->AddField(String("Bad Name"), String("v")), E_INVALID_ARG);
    EXPECT_EQ(header->AddField(String(""), String("v")), E_INVALID_ARG);
    EXPECT_EQ(header->AddField(String("X-Rep"), String("1")), E_SUCCESS);
    EXPECT_EQ(header->AddField(String("x-rep"), String("2")), E_SUCCESS);
    Qel::Base::Collection::IList* names = header->GetFieldNamesN();
    // X-Rep and x-rep are one field with two values, so there is one name while the enumerator
    // below yields "1" and then "2", joined to "12".
    EXPECT_EQ(names->GetCount(), 1);
    delete names;
    Qel::Base::Collection::IEnumerator* values = header->GetFieldValuesN(String("X-REP"));
    ASSERT_NE(values, nullptr);
    std::string joined;
    while (values->MoveNext() == E_SUCCESS) joined += static_cast<String*>(values->GetCurrent())->ToUtf8();
    EXPECT_EQ(joined, "12");
    delete values;
    EXPECT_EQ(header->RemoveField(String("X-REP")), E_SUCCESS);
    // Removing the name drops both of its values. A count of zero also shows that the three
    // refused fields left nothing behind.
    EXPECT_EQ(header->GetFieldCount(), 0);

    // Open transactions are capped; a closed one frees its place. All are
    // deleted with their session.
    for (int i = 1; i < a.GetMaxTransactionCount(); ++i) ASSERT_NE(a.OpenTransactionN(), nullptr);
    // The loop above starts at 1 because tx already holds a place, so it opens one fewer than the
    // maximum and this call is the first beyond it.
    EXPECT_EQ(a.OpenTransactionN(), nullptr);
    EXPECT_EQ(GetLastResult(), E_MAX_EXCEEDED);
    EXPECT_EQ(a.CloseTransaction(*tx), E_SUCCESS);
    EXPECT_NE(a.OpenTransactionN(), nullptr);
    // The cap is counted per session: b can still open one while a is full. A session closes only
    // its own transactions and reports another's as not found.
    HttpTransaction* foreign = b.OpenTransactionN();
    EXPECT_EQ(a.CloseTransaction(*foreign), E_OBJ_NOT_FOUND);
}

}  // namespace

namespace {

TEST_F(HttpSessionTest, ProxyAddressSendsRequestsThroughTheProxy) {
    QelPeer::HttpServer proxy;
    proxy.SetFallback(QelPeer::Text(200, "via proxy"));
    proxy.Start();
    auto session = std::make_unique<HttpSession>();
    // The proxy is given as host and port without a scheme, unlike the session's own address.
    String proxyAddress(("127.0.0.1:" + std::to_string(proxy.Port())).c_str());
    ASSERT_EQ(session->Construct(NET_HTTP_SESSION_MODE_NORMAL, &proxyAddress, String(server_.BaseUrl().c_str()), nullptr,
                                 NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL),
              E_SUCCESS);
    Recorder recorder;
    Submit(*session, server_.Url("/direct"), recorder);
    ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
    EXPECT_EQ(recorder.body, "via proxy");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    // A request sent to a proxy names the full URL in its request line, since the proxy has to
    // know where to forward it; a direct request carries only path and query.
    EXPECT_EQ(proxy.Requests()[0].target, server_.Url("/direct"));
    EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace

namespace {

TEST_F(HttpSessionTest, SeveralSessionsDownloadLargeBodiesAtOnce) {
    std::string big;
    // The repeating alphabet makes lost or misplaced data visible, which a body of one letter
    // would hide. 50000 leaves a remainder of 2 when divided by 26, so each block ends in "b" and
    // the next starts again at "a".
    for (int i = 0; i < 50000; ++i) big += static_cast<char>('a' + i % 26);
    server_.Route("/big", QelPeer::Chunked({big, big, big, big}, std::chrono::milliseconds(0)));
    std::vector<std::unique_ptr<HttpSession>> sessions;
    // Held through pointers because each recorder is registered by reference while the vector is
    // still growing; stored by value, they would move and leave the earlier transactions with
    // stale references.
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (int i = 0; i < 6; ++i) {
        sessions.push_back(NewSession(server_.BaseUrl()));
        recorders.push_back(std::make_unique<Recorder>());
        Submit(*sessions.back(), server_.Url("/big"), *recorders.back());
    }
    ASSERT_TRUE(RunUntil([&] {
        return std::all_of(recorders.begin(), recorders.end(), [](const auto& r) { return r->Ended(); });
    }));
    for (const auto& r : recorders) {
        EXPECT_EQ(r->events.back(), "completed");
        // Each session has to deliver its own 200,000 bytes unmixed, although six transfers share
        // the loop.
        EXPECT_EQ(r->body, big + big + big + big);
    }
}

}  // namespace
