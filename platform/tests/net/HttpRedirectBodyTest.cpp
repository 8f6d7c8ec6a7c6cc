// A request with a body followed through a redirect, automatic redirection
// on: a POST or PUT answered 307 or 308 goes to the new place once, with its
// whole body and method, over HTTP and HTTPS; a POST answered 301, 302 or
// 303 goes on as a GET without its body. A hop whose reused link the server
// drops after reading it is not sent again: the caller hears of the reset.
// Every method against every redirect: a 303 makes a GET without body of
// all but a HEAD, a PUT or DELETE answered 301 or 302 is not followed (never
// a PUT without its body), a request marked ForbidRepeat is not sent on at
// all, and credentials stay with their origin.

#include <algorithm>
#include <string>
#include <vector>

#include "HttpTestSupport.h"

using namespace Qel::Net::Http;
using NetTest::Recorder;
using Qel::Base::String;

namespace {

// Run serves the tests that need only a method and a body. Those that add fields, mark the request
// ForbidRepeat or stream a body build the transaction by hand, because all of that has to be done
// between OpenTransactionN and Submit.
class HttpRedirectBodyTest : public NetTest::HttpTest {
protected:
    // What the server saw, split by path and kept in order of arrival. A request to some other
    // path lands in neither list, so a test that fears a stray hop must also check the status the
    // caller got.
    struct Sent {
        std::vector<QelPeer::Request> asked;    // to /submit
        std::vector<QelPeer::Request> arrived;  // to /accept
    };

    // Submits the request to /submit of the server and runs it to its end.
    Sent Run(QelPeer::HttpServer& server, NetHttpMethod method, const std::string& body, Recorder& recorder) {
        auto session = NewSession(server.BaseUrl());
        // Redirection is switched on for the session, ahead of the submit, so the 30x and the hop
        // after it are handled inside the one transaction the recorder listens to.
        EXPECT_EQ(session->SetAutoRedirectionEnabled(true), E_SUCCESS);
        Submit(*session, server.Url("/submit"), recorder, method, body);
        // A wait that runs out marks the test failed but does not leave the function: the caller
        // still gets what the server saw, and its own checks still run.
        EXPECT_TRUE(RunUntil([&] { return recorder.Ended(); }));
        Sent sent;
        for (const QelPeer::Request& r : server.Requests()) {
            if (r.path == "/submit") sent.asked.push_back(r);
            if (r.path == "/accept") sent.arrived.push_back(r);
        }
        return sent;
    }
};

// Sixteen rounds: two schemes, two methods, two statuses, two sizes. The body is checked at three
// points: as /submit received it, as /accept received it, and as the echo brought it back, so a
// failure shows on which leg bytes were lost.
TEST_F(HttpRedirectBodyTest, APostOrPutAnswered307Or308IsFollowedWithItsWholeBody) {
    for (bool tls : {false, true}) {
        for (NetHttpMethod method : {NET_HTTP_METHOD_POST, NET_HTTP_METHOD_PUT}) {
            for (int status : {307, 308}) {
                for (std::size_t size : {std::size_t{1024}, std::size_t{64 * 1024}}) {
                    const char* name = method == NET_HTTP_METHOD_POST ? "POST" : "PUT";
                    SCOPED_TRACE(std::string(tls ? "https " : "http ") + name + " " + std::to_string(status) + " " +
                                 std::to_string(size));
                    // Each round has a server of its own, so its request list starts empty and the
                    // counts of one below speak of this round alone.
                    QelPeer::HttpServer server = tls ? QelPeer::HttpServer(NetTest::Ca()) : QelPeer::HttpServer();
                    const std::string accept = "/accept";
                    server.Route("/submit", QelPeer::Redirect(status, &accept));
                    server.Route("/accept", QelPeer::Echo());
                    server.Start();
                    const std::string body = QelPeer::PatternBody(size);
                    Recorder recorder;
                    Sent sent = Run(server, method, body, recorder);

                    EXPECT_EQ(recorder.events.back(), "completed");
                    EXPECT_EQ(recorder.status, 200);
                    // Comparing to a bool keeps a mismatch from printing two bodies of up to 64
                    // KB; the message gives the size that came back instead. The other body checks
                    // do the same.
                    EXPECT_EQ(recorder.body == body, true) << recorder.body.size() << " bytes came back";
                    ASSERT_EQ(sent.asked.size(), 1u);
                    EXPECT_EQ(sent.asked[0].body == body, true);
                    ASSERT_EQ(sent.arrived.size(), 1u);
                    // 307 and 308 leave the method as it was, so a PUT must not arrive as a POST
                    // or a GET.
                    EXPECT_EQ(sent.arrived[0].method, name);
                    // The hop states the full length again, "65536" for the larger body. A hop
                    // sent with a length of zero, or chunked, would fail here even if the rest
                    // looked right.
                    EXPECT_EQ(sent.arrived[0].Header("Content-Length"), std::to_string(size));
                    EXPECT_EQ(sent.arrived[0].body == body, true) << sent.arrived[0].body.size() << " bytes arrived";
                }
            }
        }
    }
}

// The echo answers with what it was sent, so an empty body at the caller and an empty body at
// /accept both show that "amount=3" stayed behind with the first request.
TEST_F(HttpRedirectBodyTest, APostAnswered301To303GoesOnAsAGetWithoutItsBody) {
    for (int status : {301, 302, 303}) {
        SCOPED_TRACE(status);
        QelPeer::HttpServer server;
        const std::string accept = "/accept";
        server.Route("/submit", QelPeer::Redirect(status, &accept));
        server.Route("/accept", QelPeer::Echo());
        server.Start();
        Recorder recorder;
        Sent sent = Run(server, NET_HTTP_METHOD_POST, "amount=3", recorder);
        EXPECT_EQ(recorder.events.back(), "completed");
        EXPECT_EQ(recorder.status, 200);
        EXPECT_EQ(recorder.body, "");
        ASSERT_EQ(sent.arrived.size(), 1u);
        EXPECT_EQ(sent.arrived[0].method, "GET");
        EXPECT_EQ(sent.arrived[0].body, "");
    }
}

// One row of the table: the request as submitted and what the new place should see of it. The row
// holds the method twice, as the text the server reports and as the value given to SetMethod, and
// the two must agree.
struct HopCase {
    const char* method;
    NetHttpMethod value;
    int status;
    // The mark outweighs the status: a POST answered 303 goes on as a GET without it, and is not
    // followed with it.
    bool once;             // marked ForbidRepeat
    const char* arrives;   // the method the new place sees, or "" when not followed
    // False for a DELETE or OPTIONS that keeps its method through a 307, since the test gives a
    // body to POST and PUT only.
    bool withBody;         // and with the whole body and its Content-Type
};

// What each method answered with each redirect becomes; a request with a
// one-time signature is never sent on, whatever the redirect.
const std::vector<HopCase> kHops{
    {"GET", NET_HTTP_METHOD_GET, 301, false, "GET", false},
    {"GET", NET_HTTP_METHOD_GET, 302, false, "GET", false},
    {"GET", NET_HTTP_METHOD_GET, 303, false, "GET", false},
    {"GET", NET_HTTP_METHOD_GET, 307, false, "GET", false},
    {"GET", NET_HTTP_METHOD_GET, 308, false, "GET", false},
    {"HEAD", NET_HTTP_METHOD_HEAD, 301, false, "HEAD", false},
    {"HEAD", NET_HTTP_METHOD_HEAD, 302, false, "HEAD", false},
    {"HEAD", NET_HTTP_METHOD_HEAD, 303, false, "HEAD", false},
    {"HEAD", NET_HTTP_METHOD_HEAD, 307, false, "HEAD", false},
    {"HEAD", NET_HTTP_METHOD_HEAD, 308, false, "HEAD", false},
    {"POST", NET_HTTP_METHOD_POST, 301, false, "GET", false},
    {"POST", NET_HTTP_METHOD_POST, 302, false, "GET", false},
    {"POST", NET_HTTP_METHOD_POST, 303, false, "GET", false},
    {"POST", NET_HTTP_METHOD_POST, 307, false, "POST", true},
    {"POST", NET_HTTP_METHOD_POST, 308, false, "POST", true},
    {"PUT", NET_HTTP_METHOD_PUT, 301, false, "", false},
    {"PUT", NET_HTTP_METHOD_PUT, 302, false, "", false},
    {"PUT", NET_HTTP_METHOD_PUT, 303, false, "GET", false},
    {"PUT", NET_HTTP_METHOD_PUT, 307, false, "PUT", true},
    {"PUT", NET_HTTP_METHOD_PUT, 308, false, "PUT", true},
    {"DELETE", NET_HTTP_METHOD_DELETE, 301, false, "", false},
    {"DELETE", NET_HTTP_METHOD_DELETE, 302, false, "", false},
    {"DELETE", NET_HTTP_METHOD_DELETE, 303, false, "GET", false},
    {"DELETE", NET_HTTP_METHOD_DELETE, 307, false, "DELETE", false},
    {"DELETE", NET_HTTP_METHOD_DELETE, 308, false, "DELETE", false},
    {"OPTIONS", NET_HTTP_METHOD_OPTIONS, 301, false, "", false},
    {"OPTIONS", NET_HTTP_METHOD_OPTIONS, 302, false, "", false},
    {"OPTIONS", NET_HTTP_METHOD_OPTIONS, 303, false, "GET", false},
    {"OPTIONS", NET_HTTP_METHOD_OPTIONS, 307, false, "OPTIONS", false},
    {"OPTIONS", NET_HTTP_METHOD_OPTIONS, 308, false, "OPTIONS", false},
    {"GET", NET_HTTP_METHOD_GET, 302, true, "", false},
    {"GET", NET_HTTP_METHOD_GET, 307, true, "", false},
    {"POST", NET_HTTP_METHOD_POST, 302, true, "", false},
    {"POST", NET_HTTP_METHOD_POST, 303, true, "", false},
    {"POST", NET_HTTP_METHOD_POST, 307, true, "", false},
    {"PUT", NET_HTTP_METHOD_PUT, 303, true, "", false},
    {"PUT", NET_HTTP_METHOD_PUT, 308, true, "", false},
    {"DELETE", NET_HTTP_METHOD_DELETE, 307, true, "", false},
};

// Each of the 38 rows runs over HTTP and over HTTPS, 76 transactions in all. The steps of Run are
// written out here because the Content-Type field and the ForbidRepeat mark must be on the request
// before it is submitted.
TEST_F(HttpRedirectBodyTest, EachMethodGoesOnThroughEachRedirectAsHttpSays) {
    for (bool tls : {false, true}) {
        for (const HopCase& c : kHops) {
            SCOPED_TRACE(std::string(tls ? "https " : "http ") + c.method + " " + std::to_string(c.status) +
                         (c.once ? " one-time" : ""));
            QelPeer::HttpServer server = tls ? QelPeer::HttpServer(NetTest::Ca()) : QelPeer::HttpServer();
            const std::string accept = "/accept";
            server.Route("/submit", QelPeer::Redirect(c.status, &accept));
            server.Route("/accept", QelPeer::Echo());
            server.Start();
            // The other methods get an empty sentBody, so the same comparison of what /submit
            // received holds for every row.
            const bool body = c.value == NET_HTTP_METHOD_POST || c.value == NET_HTTP_METHOD_PUT;
            const std::string sentBody = body ? QelPeer::PatternBody(1024) : "";
            Recorder recorder;
            std::string location;
            // Reads the Location of the answer shown to the caller. It matters for the rows that
            // are not followed; after a hop the header shown is that of /accept, and the value is
            // not checked.
            recorder.hook = [&](HttpSession&, HttpTransaction& tx, const std::string& event) {
                if (event != "header") return;
                for (const auto& [name, value] : tx.GetResponse()->GetHeader()->Fields())
                    if (name == "Location") location = value;
            };
            auto session = NewSession(server.BaseUrl());
            ASSERT_EQ(session->SetAutoRedirectionEnabled(true), E_SUCCESS);
            HttpTransaction* tx = session->OpenTransactionN();
            ASSERT_NE(tx, nullptr);
            tx->AddHttpTransactionListener(recorder);
            HttpRequest* request = tx->GetRequest();
            ASSERT_EQ(request->SetUri(String(server.Url("/submit").c_str())), E_SUCCESS);
            ASSERT_EQ(request->SetMethod(c.value), E_SUCCESS);
            if (body) {
                // The field describes the body, so it serves as a marker: it must reach the new
                // place with the body and vanish when the body is dropped.
                ASSERT_EQ(request->GetHeader()->AddField(String("Content-Type"), String("text/plain")), E_SUCCESS);
                ASSERT_EQ(request->WriteBody(*NetTest::Buffer(sentBody)), E_SUCCESS);
            }
            if (c.once) ASSERT_EQ(request->ForbidRepeat(), E_SUCCESS);
            ASSERT_EQ(tx->Submit(), E_SUCCESS);
            ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
            std::vector<QelPeer::Request> asked, arrived;
            // Whatever did not go to /accept counts as asked, so a second try of /submit, or a hop
            // to some unexpected path, breaks the count of one below.
            for (const QelPeer::Request& r : server.Requests()) (r.path == "/accept" ? arrived : asked).push_back(r);

            EXPECT_EQ(recorder.events.back(), "completed");
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].method, c.method);
            EXPECT_EQ(asked[0].body == sentBody, true);
            // A redirect that is not followed is a normal end, "completed" and not "aborted". A
            // PUT answered 302, for example, ends with status 302, Location "/accept" and no
            // request at the new place.
            if (*c.arrives == '\0') {
                // The answer ends the request; the caller reads where it moved.
                EXPECT_EQ(recorder.status, c.status);
                EXPECT_EQ(location, "/accept");
                EXPECT_TRUE(arrived.empty());
                continue;
            }
            EXPECT_EQ(recorder.status, 200);
            ASSERT_EQ(arrived.size(), 1u);
            EXPECT_EQ(arrived[0].method, c.arrives);
            // Two rows traced: a PUT answered 303 arrives as a GET with no body and no
            // Content-Type; a PUT answered 308 arrives as a PUT with its 1024 bytes and
            // "text/plain".
            EXPECT_EQ(arrived[0].body == (c.withBody ? sentBody : ""), true) << arrived[0].body.size() << " bytes arrived";
            EXPECT_EQ(arrived[0].Header("Content-Type"), c.withBody ? "text/plain" : "");
        }
    }
}

// A hop to another origin goes without the request's Authorization and
// Cookie fields (which stay with the host they were written for); one to
// the same origin keeps them. Also the hops the platform follows itself.
TEST_F(HttpRedirectBodyTest, CredentialsStayWithTheirOrigin) {
    const std::pair<const char*, NetHttpMethod> methods[] = {
        {"POST", NET_HTTP_METHOD_POST}, {"PUT", NET_HTTP_METHOD_PUT}, {"DELETE", NET_HTTP_METHOD_DELETE}};
    for (const auto& [name, method] : methods) {
        // Both directions are needed: the other origin alone would also pass if the fields were
        // dropped on every hop, and the same origin alone if they were never dropped.
        for (bool sameOrigin : {true, false}) {
            SCOPED_TRACE(std::string(name) + (sameOrigin ? " same origin" : " other origin"));
            // An origin is scheme, host and port together, so a second server running beside the
            // first is another origin even on the same machine.
            QelPeer::HttpServer other;
            other.Route("/accept", QelPeer::Echo());
            other.Start();
            QelPeer::HttpServer server;
            // A bare path stays on the server that sent it, while the full URL of the other server
            // leaves it. Both servers route /accept, so the hop completes either way and only the
            // fields differ.
            const std::string accept = sameOrigin ? "/accept" : other.Url("/accept");
            // 307 keeps the method and the body, so a missing field cannot be put down to the
            // request having turned into a GET.
            server.Route("/submit", QelPeer::Redirect(307, &accept));
            server.Route("/accept", QelPeer::Echo());
            server.Start();

            auto session = NewSession(server.BaseUrl());
            ASSERT_EQ(session->SetAutoRedirectionEnabled(true), E_SUCCESS);
            Recorder recorder;
            HttpTransaction* tx = session->OpenTransactionN();
            ASSERT_NE(tx, nullptr);
            tx->AddHttpTransactionListener(recorder);
            HttpRequest* request = tx->GetRequest();
            ASSERT_EQ(request->SetUri(String(server.Url("/submit").c_str())), E_SUCCESS);
            ASSERT_EQ(request->SetMethod(method), E_SUCCESS);
            ASSERT_EQ(request->GetHeader()->AddField(String("Authorization"), String("Bearer secret")), E_SUCCESS);
            ASSERT_EQ(request->GetHeader()->AddField(String("Cookie"), String("sid=secret")), E_SUCCESS);
            if (method != NET_HTTP_METHOD_DELETE) ASSERT_EQ(request->WriteBody(*NetTest::Buffer("amount=3")), E_SUCCESS);
            ASSERT_EQ(tx->Submit(), E_SUCCESS);
            ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
            EXPECT_EQ(recorder.events.back(), "completed");

            std::vector<QelPeer::Request> arrived = (sameOrigin ? server : other).Requests();
            // With the same origin the list also holds the first request to /submit, which carries
            // the credentials by right; only the hop is to be judged.
            arrived.erase(std::remove_if(arrived.begin(), arrived.end(),
                                         [](const QelPeer::Request& r) { return r.path != "/accept"; }),
                          arrived.end());
            ASSERT_EQ(arrived.size(), 1u);
            EXPECT_EQ(arrived[0].Header("Authorization"), sameOrigin ? "Bearer secret" : "");
            EXPECT_EQ(arrived[0].Header("Cookie"), sameOrigin ? "sid=secret" : "");
        }
    }
}

// A body streamed chunked: a 303 sends the GET without it (nor its chunked
// framing), a 307 sends it whole again, chunked.
TEST_F(HttpRedirectBodyTest, AChunkedBodyIsDroppedBy303AndSentWholeBy307) {
    // The body is "start-", written before the submit, followed by three parts handed over one at
    // a time as the transaction asks for more: 22 bytes in all, with no length announced
    // beforehand.
    for (NetHttpMethod method : {NET_HTTP_METHOD_POST, NET_HTTP_METHOD_PUT}) {
        for (int status : {303, 307}) {
            SCOPED_TRACE(std::string(method == NET_HTTP_METHOD_POST ? "POST " : "PUT ") + std::to_string(status));
            QelPeer::HttpServer server;
            const std::string accept = "/accept";
            server.Route("/submit", QelPeer::Redirect(status, &accept));
            server.Route("/accept", QelPeer::Echo());
            server.Start();
            auto session = NewSession(server.BaseUrl());
            ASSERT_EQ(session->SetAutoRedirectionEnabled(true), E_SUCCESS);
            Recorder recorder;
            std::vector<std::string> parts{"alpha-", "beta-", "gamma"};
            // Each call gives one part and removes it; once the parts are used up a call writes
            // nothing. A part is therefore supplied only once, whatever number of times the
            // request goes out.
            recorder.onWrite = [&](HttpTransaction& t) {
                if (parts.empty()) return;
                t.GetRequest()->WriteBody(*NetTest::Buffer(parts.front()));
                parts.erase(parts.begin());
            };
            HttpTransaction* tx = session->OpenTransactionN();
            ASSERT_NE(tx, nullptr);
            tx->AddHttpTransactionListener(recorder);
            HttpRequest* request = tx->GetRequest();
            request->SetUri(String(server.Url("/submit").c_str()));
            request->SetMethod(method);
            // The framing is chosen before the first WriteBody, while the total length is still
            // open.
            request->GetHeader()->AddField(String("Transfer-Encoding"), String("chunked"));
            request->GetHeader()->AddField(String("Content-Type"), String("text/plain"));
            request->WriteBody(*NetTest::Buffer("start-"));
            // Switched on before the submit, since the parts are written from the onWrite calls
            // and nowhere else.
            ASSERT_EQ(tx->EnableTransactionReadyToWrite(), E_SUCCESS);
            ASSERT_EQ(tx->Submit(), E_SUCCESS);
            ASSERT_TRUE(RunUntil([&] { return recorder.Ended(); }));
            EXPECT_EQ(recorder.events.back(), "completed");
            EXPECT_EQ(recorder.status, 200);

            std::vector<QelPeer::Request> seen = server.Requests();
            // Exactly two requests, in order: the first to /submit, the second the hop to /accept.
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_EQ(seen[0].body, "start-alpha-beta-gamma");
            EXPECT_EQ(seen[1].path, "/accept");
            if (status == 303) {
                EXPECT_EQ(seen[1].method, "GET");
                EXPECT_EQ(seen[1].body, "");
                // A GET that kept the chunked framing would announce a body it does not have.
                EXPECT_FALSE(seen[1].chunked);
            } else {
                EXPECT_EQ(seen[1].method, method == NET_HTTP_METHOD_POST ? "POST" : "PUT");
                // The parts were used up by the first request and onWrite has nothing left to
                // give, so these bytes can only come from what was kept of the body when it was
                // first written.
                EXPECT_EQ(seen[1].body, "start-alpha-beta-gamma");
                EXPECT_TRUE(seen[1].chunked);
            }
        }
    }
}

// A redirect that sends the request nowhere a redirect goes (no Location,
// an empty or unreadable one, a scheme other than http and https, two that
// name different places) is the answer, for every method alike: the caller
// gets the 30x whole, its Location fields and its body (none for a HEAD),
// and nothing is sent on. Two fields naming one place send it there.
TEST_F(HttpRedirectBodyTest, ARedirectToNoPlaceARedirectGoesIsTheAnswer) {
    struct Case {
        // One Location field is sent for each entry, in this order, and an answer that is not
        // followed must show the caller the same list.
        std::vector<std::string> locations;   // none: no Location field
        int status;
        NetHttpMethod method;
        bool followed;
    };
    // The ftp and file URLs are well formed, so their scheme alone stops the hop. The third opens
    // a bracketed host and never closes it, so no host can be read from it.
    const std::string ftp = "ftp://127.0.0.1/accept", file = "file:///etc/passwd", unreadable = "http://[127.0.0.1/";
    // Where two fields disagree neither wins, even when one of them could be followed: an ftp
    // address beside "/accept" sends nothing on. Only the last two rows, whose fields repeat one
    // place, are followed.
    const Case cases[] = {
        {{}, 302, NET_HTTP_METHOD_GET, false},
        {{""}, 301, NET_HTTP_METHOD_GET, false},
        {{""}, 302, NET_HTTP_METHOD_GET, false},
        {{""}, 303, NET_HTTP_METHOD_HEAD, false},
        {{""}, 307, NET_HTTP_METHOD_GET, false},
        {{""}, 302, NET_HTTP_METHOD_POST, false},
        {{""}, 308, NET_HTTP_METHOD_PUT, false},
        {{ftp}, 302, NET_HTTP_METHOD_GET, false},
        {{ftp}, 307, NET_HTTP_METHOD_GET, false},
        {{ftp}, 302, NET_HTTP_METHOD_HEAD, false},
        {{ftp}, 307, NET_HTTP_METHOD_POST, false},
        {{file}, 302, NET_HTTP_METHOD_GET, false},
        {{file}, 307, NET_HTTP_METHOD_GET, false},
        {{file}, 307, NET_HTTP_METHOD_PUT, false},
        {{unreadable}, 302, NET_HTTP_METHOD_GET, false},
        {{unreadable}, 307, NET_HTTP_METHOD_GET, false},
        {{unreadable}, 307, NET_HTTP_METHOD_POST, false},
        {{"/accept", "/elsewhere"}, 302, NET_HTTP_METHOD_GET, false},
        {{"/accept", "/elsewhere"}, 307, NET_HTTP_METHOD_GET, false},
        {{"/accept", "/elsewhere"}, 301, NET_HTTP_METHOD_HEAD, false},
        {{"/accept", "/elsewhere"}, 307, NET_HTTP_METHOD_POST, false},
        {{"/accept", "/elsewhere"}, 307, NET_HTTP_METHOD_PUT, false},
        {{ftp, "/accept"}, 302, NET_HTTP_METHOD_GET, false},
        {{"/accept", "/accept"}, 302, NET_HTTP_METHOD_GET, true},
        {{"/accept", "/accept"}, 307, NET_HTTP_METHOD_POST, true},
    };
    for (const Case& c : cases) {
        std::string named = c.locations.empty() ? "no Location" : "Location";
        for (const std::string& l : c.locations) named += " \"" + l + "\"";
        SCOPED_TRACE(named + ", " + std::to_string(c.status) + ", method " + std::to_string(c.method));
        QelPeer::HttpServer server;
        QelPeer::Headers fields;
        for (const std::string& l : c.locations) fields.emplace_back("Location", l);
        // Text is used here in place of Redirect because it takes any number of Location fields,
        // none included, and a body whose delivery can be checked.
        server.Route("/submit", QelPeer::Text(c.status, "moved", fields));
        server.Route("/accept", QelPeer::Echo());
        server.Start();
        Recorder recorder;
        std::vector<std::string> locations;
        // Collects every Location value, not just the last, so that a field lost or merged on the
        // way to the caller shows up in the comparison.
        recorder.hook = [&](HttpSession&, HttpTransaction& tx, const std::string& event) {
            if (event != "header") return;
            for (const auto& [name, value] : tx.GetResponse()->GetHeader()->Fields())
                if (name == "Location") locations.push_back(value);
        };
        const bool sendsBody = c.method == NET_HTTP_METHOD_POST || c.method == NET_HTTP_METHOD_PUT;
        Sent sent = Run(server, c.method, sendsBody ? "amount=3" : "", recorder);
        EXPECT_EQ(recorder.events.back(), "completed");
        EXPECT_EQ(sent.asked.size(), 1u);
        if (c.followed) {
            EXPECT_EQ(recorder.status, 200);
            EXPECT_EQ(sent.arrived.size(), 1u);
            continue;
        }
        EXPECT_EQ(recorder.status, c.status);
        // An answer to a HEAD carries no body, so "moved" is expected for the other methods only.
        EXPECT_EQ(recorder.body, c.method == NET_HTTP_METHOD_HEAD ? "" : "moved");
        EXPECT_EQ(locations, c.locations);
        EXPECT_TRUE(sent.arrived.empty());
    }
}

// A PUT sent round a loop of redirects ends after ten hops, as a POST does.
TEST_F(HttpRedirectBodyTest, ALoopOfRedirectsEndsAfterTenHops) {
    // /submit redirects to itself with a 307, so method and body stay the same each time round and
    // only the limit on hops can end the transaction.
    for (NetHttpMethod method : {NET_HTTP_METHOD_POST, NET_HTTP_METHOD_PUT}) {
        SCOPED_TRACE(method == NET_HTTP_METHOD_POST ? "POST" : "PUT");
        QelPeer::HttpServer server;
        const std::string submit = "/submit";
        server.Route("/submit", QelPeer::Redirect(307, &submit));
        server.Start();
        Recorder recorder;
        Sent sent = Run(server, method, "amount=3", recorder);
        // The list is compared whole: the caller sees no header event, so none of the redirects on
        // the way is shown as an answer.
        EXPECT_EQ(recorder.events, std::vector<std::string>{"aborted"});
        EXPECT_EQ(recorder.abortResult, E_SYSTEM);
        // The first request and ten hops make eleven; the eleventh 307 asks for a hop too many and
        // ends the transaction.
        EXPECT_EQ(sent.asked.size(), 11u);
    }
}

// The hop goes on the link the 307 came on; the server reads it and closes
// that link without an answer. A changing request is never sent twice.
TEST_F(HttpRedirectBodyTest, AHopWhoseLinkDiesAfterReadingItIsNotSentAgain) {
    for (bool tls : {false, true}) {
        for (int status : {307, 308}) {
            SCOPED_TRACE(std::string(tls ? "https " : "http ") + std::to_string(status));
            QelPeer::HttpServer server = tls ? QelPeer::HttpServer(NetTest::Ca()) : QelPeer::HttpServer();
            const std::string accept = "/accept";
            server.Route("/submit", QelPeer::Redirect(status, &accept));
            // The handler lets the first request on a link through to the echo and closes the link
            // on a later one. It is set on /accept alone, so the 307 or 308 itself is always
            // delivered.
            server.Route("/accept", QelPeer::ClosesReusedLinks(QelPeer::Echo()));
            server.Start();
            const std::string body = QelPeer::PatternBody(64 * 1024);
            Recorder recorder;
            Sent sent = Run(server, NET_HTTP_METHOD_POST, body, recorder);
            EXPECT_EQ(recorder.events, std::vector<std::string>{"aborted"});
            EXPECT_EQ(recorder.abortResult, E_CONNECTION_RESET);
            // One arrival is the heart of the test: the server has read the whole request and may
            // have acted on it, so sending it again could carry out the change twice. The caller
            // gets E_CONNECTION_RESET and decides for itself.
            ASSERT_EQ(sent.arrived.size(), 1u);
            // Second on its link, after /submit. Had the hop opened a new link it would have been
            // the first there, and the case would not have been exercised.
            EXPECT_EQ(sent.arrived[0].onLink, 2);
            EXPECT_EQ(sent.arrived[0].body == body, true);

            // The next request goes through (on a link of its own).
            Recorder next;
            auto session = NewSession(server.BaseUrl());
            // Goes straight to /accept with no redirect before it, so it is the first request on
            // its link and the same handler answers it.
            Submit(*session, server.Url("/accept"), next, NET_HTTP_METHOD_POST, "again");
            ASSERT_TRUE(RunUntil([&] { return next.Ended(); }));
            EXPECT_EQ(next.events.back(), "completed");
            EXPECT_EQ(next.body, "again");
        }
    }
}

}  // namespace
