// A request with a body followed through a redirect, automatic redirection
// on: a POST or PUT answered 307 or 308 goes to the new place once, with its
// whole body and method, over HTTP and HTTPS; a POST answered 301, 302 or
// 303 goes on as a GET without its body. A hop whose reused link the server
// drops after reading it is not sent again: the caller hears of the reset.

#include <string>
#include <vector>

#include "HttpTestSupport.h"

using namespace Qel::Net::Http;
using NetTest::Recorder;
using Qel::Base::String;

namespace {

class HttpRedirectBodyTest : public NetTest::HttpTest {
protected:
    struct Sent {
        std::vector<QelPeer::Request> asked;    // to /submit
        std::vector<QelPeer::Request> arrived;  // to /accept
    };

    // Submits the request to /submit of the server and runs it to its end.
    Sent Run(QelPeer::HttpServer& server, NetHttpMethod method, const std::string& body, Recorder& recorder) {
        auto session = NewSession(server.BaseUrl());
        EXPECT_EQ(session->SetAutoRedirectionEnabled(true), E_SUCCESS);
        Submit(*session, server.Url("/submit"), recorder, method, body);
        EXPECT_TRUE(RunUntil([&] { return recorder.Ended(); }));
        Sent sent;
        for (const QelPeer::Request& r : server.Requests()) {
            if (r.path == "/submit") sent.asked.push_back(r);
            if (r.path == "/accept") sent.arrived.push_back(r);
        }
        return sent;
    }
};

TEST_F(HttpRedirectBodyTest, APostOrPutAnswered307Or308IsFollowedWithItsWholeBody) {
    for (bool tls : {false, true}) {
        for (NetHttpMethod method : {NET_HTTP_METHOD_POST, NET_HTTP_METHOD_PUT}) {
            for (int status : {307, 308}) {
                for (std::size_t size : {std::size_t{1024}, std::size_t{64 * 1024}}) {
                    const char* name = method == NET_HTTP_METHOD_POST ? "POST" : "PUT";
                    SCOPED_TRACE(std::string(tls ? "https " : "http ") + name + " " + std::to_string(status) + " " +
                                 std::to_string(size));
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
                    EXPECT_EQ(recorder.body == body, true) << recorder.body.size() << " bytes came back";
                    ASSERT_EQ(sent.asked.size(), 1u);
                    EXPECT_EQ(sent.asked[0].body == body, true);
                    ASSERT_EQ(sent.arrived.size(), 1u);
                    EXPECT_EQ(sent.arrived[0].method, name);
                    EXPECT_EQ(sent.arrived[0].Header("Content-Length"), std::to_string(size));
                    EXPECT_EQ(sent.arrived[0].body == body, true) << sent.arrived[0].body.size() << " bytes arrived";
                }
            }
        }
    }
}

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

// The hop goes on the link the 307 came on; the server reads it and closes
// that link without an answer. A changing request is never sent twice.
TEST_F(HttpRedirectBodyTest, AHopWhoseLinkDiesAfterReadingItIsNotSentAgain) {
    for (bool tls : {false, true}) {
        for (int status : {307, 308}) {
            SCOPED_TRACE(std::string(tls ? "https " : "http ") + std::to_string(status));
            QelPeer::HttpServer server = tls ? QelPeer::HttpServer(NetTest::Ca()) : QelPeer::HttpServer();
            const std::string accept = "/accept";
            server.Route("/submit", QelPeer::Redirect(status, &accept));
            server.Route("/accept", QelPeer::ClosesReusedLinks(QelPeer::Echo()));
            server.Start();
            const std::string body = QelPeer::PatternBody(64 * 1024);
            Recorder recorder;
            Sent sent = Run(server, NET_HTTP_METHOD_POST, body, recorder);
            EXPECT_EQ(recorder.events, std::vector<std::string>{"aborted"});
            EXPECT_EQ(recorder.abortResult, E_CONNECTION_RESET);
            ASSERT_EQ(sent.arrived.size(), 1u);
            EXPECT_EQ(sent.arrived[0].onLink, 2);
            EXPECT_EQ(sent.arrived[0].body == body, true);

            // The next request goes through (on a link of its own).
            Recorder next;
            auto session = NewSession(server.BaseUrl());
            Submit(*session, server.Url("/accept"), next, NET_HTTP_METHOD_POST, "again");
            ASSERT_TRUE(RunUntil([&] { return next.Ended(); }));
            EXPECT_EQ(next.events.back(), "completed");
            EXPECT_EQ(next.body, "again");
        }
    }
}

}  // namespace
