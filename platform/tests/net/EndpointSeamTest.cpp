// Test endpoints and socket seams: HTTPS to a mapped name reaches a
// loopback server with the original Host header and is verified against
// that name (and refused for a certificate of another name); Dns answers a
// mapped name with its alias, which sockets follow to the loopback port;
// SecureSocket checks the name it is given; "net close" closes the sockets
// of a peer with the reason asked; a session's own idle time-out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Net/Dns.h"
#include "Qel/Net/IDnsEventListener.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/IpHostEntry.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Net/Sockets/ISecureSocketEventListener.h"
#include "Qel/Net/Sockets/ISocketEventListener.h"
#include "Qel/Net/Sockets/SecureSocket.h"
#include "Qel/Net/Sockets/Socket.h"

using namespace Qel::Net;
using namespace Qel::Net::Http;
using namespace Qel::Net::Sockets;
using Qel::Base::ByteBuffer;
using Qel::Base::String;

namespace {

QelPeer::TestCa& NamedCa() {
    static QelPeer::TestCa ca(NetTest::TempFolder(), "named-ca", "store.example");
    return ca;
}

class Outcome : public IHttpTransactionEventListener {
public:
    int status = 0;
    result aborted = E_SUCCESS;
    bool done = false;
    bool certAsked = false;
    void OnTransactionReadyToRead(HttpSession&, HttpTransaction& t, int) override { delete t.GetResponse()->ReadBodyN(); }
    void OnTransactionAborted(HttpSession&, HttpTransaction&, result r) override {
        aborted = r;
        done = true;
    }
    void OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& t, int, bool) override {
        status = t.GetResponse()->GetHttpStatusCode();
    }
    void OnTransactionCompleted(HttpSession&, HttpTransaction& t) override {
        status = t.GetResponse()->GetHttpStatusCode();
        done = true;
    }
    void OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, String* cert) override {
        certAsked = true;   // not resumed: the transaction must end refused
        delete cert;
    }
};

class EndpointSeamTest : public NetTest::LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        NetConnectionHost::SetCaFile(NamedCa().CaFile());
    }
    // GET url on a new session; the outcome once it ended.
    Outcome Get(const std::string& url, long idleMs = 0) {
        Outcome outcome;
        HttpSession session;
        EXPECT_EQ(session.Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(url.c_str()), nullptr,
                                    NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL),
                  E_SUCCESS);
        if (idleMs > 0) EXPECT_EQ(session.SetIdleTimeout(idleMs), E_SUCCESS);
        HttpTransaction* tx = session.OpenTransactionN();
        EXPECT_NE(tx, nullptr);
        tx->AddHttpTransactionListener(outcome);
        tx->GetRequest()->SetUri(String(url.c_str()));
        tx->GetRequest()->SetMethod(NET_HTTP_METHOD_GET);
        EXPECT_EQ(tx->Submit(), E_SUCCESS);
        EXPECT_TRUE(RunUntil([&] { return outcome.done; }));
        delete tx;
        return outcome;
    }
};

TEST_F(EndpointSeamTest, HttpsToAMappedNameIsVerifiedAgainstThatName) {
    QelPeer::HttpServer server(NamedCa());
    server.Route("/hello", QelPeer::Text(200, "hello"));
    server.Start();
    ASSERT_EQ(NetConnectionHost::MapEndpoint("store.example", 443, server.Port()), E_SUCCESS);
    ASSERT_EQ(NetConnectionHost::MapEndpoint("wrong.example", 443, server.Port()), E_SUCCESS);

    Outcome good = Get("https://store.example/hello");
    EXPECT_EQ(good.status, 200);
    EXPECT_FALSE(good.certAsked);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("Host"), "store.example");

    // The same loopback server under a name its certificate does not carry.
    Outcome refused = Get("https://wrong.example/hello");
    EXPECT_TRUE(refused.certAsked);
    EXPECT_EQ(refused.aborted, E_USER_CANCELED);
    EXPECT_EQ(server.Requests().size(), 1u);

    NetConnectionHost::ClearEndpointMaps();
    Outcome unmapped = Get("https://store.example/hello");
    EXPECT_NE(unmapped.aborted, E_SUCCESS);
}

TEST_F(EndpointSeamTest, BadMappingsAreRefused) {
    EXPECT_EQ(NetConnectionHost::MapEndpoint("", 80, 8080), E_INVALID_ARG);
    EXPECT_EQ(NetConnectionHost::MapEndpoint("a:b", 80, 8080), E_INVALID_ARG);
    EXPECT_EQ(NetConnectionHost::MapEndpoint("host", 0, 8080), E_INVALID_ARG);
    EXPECT_EQ(NetConnectionHost::MapEndpoint("host", 80, 70000), E_INVALID_ARG);
    using Qel::Host::ControlChannel;
    EXPECT_EQ(ControlChannel::Dispatch("net map chat.example 5222 40000"), "ok");
    EXPECT_EQ(ControlChannel::Dispatch("net map chat.example x 1").rfind("error usage", 0), 0u);
    EXPECT_EQ(ControlChannel::Dispatch("net close chat.example 9").rfind("error usage", 0), 0u);
    EXPECT_EQ(ControlChannel::Dispatch("net unmap"), "ok");
}

class Lookup : public IDnsEventListener {
public:
    std::string address;
    result r = E_FAILURE;
    bool done = false;
    void OnDnsResolutionCompletedN(IpHostEntry* entry, result res) override {
        r = res;
        if (entry != nullptr && entry->GetAddressList() != nullptr && entry->GetAddressList()->GetCount() > 0)
            address = static_cast<const IpAddress*>(entry->GetAddressList()->GetAt(0))->ToString().ToUtf8();
        delete entry;
        done = true;
    }
};

class Closes : public ISocketEventListener {
public:
    std::vector<std::string> events;
    NetSocketClosedReason reason = NET_SOCKET_CLOSED_REASON_NONE;
    void OnSocketConnected(Socket&) override { events.push_back("connected"); }
    void OnSocketClosed(Socket&, NetSocketClosedReason r) override {
        events.push_back("closed");
        reason = r;
    }
    void OnSocketReadyToReceive(Socket&) override {}
    void OnSocketReadyToSend(Socket&) override {}
    void OnSocketAccept(Socket&) override {}
};

TEST_F(EndpointSeamTest, DnsAndSocketsFollowAMappedNameAndNetCloseGivesTheReason) {
    QelPeer::TcpEchoServer echo;
    ASSERT_EQ(NetConnectionHost::MapEndpoint("chat.example", 5222, echo.Port()), E_SUCCESS);
    Dns dns;
    Lookup lookup;
    ASSERT_EQ(dns.Construct(lookup), E_SUCCESS);
    ASSERT_EQ(dns.GetHostByName("chat.example"), E_SUCCESS);
    ASSERT_TRUE(RunUntil([&] { return lookup.done; }));
    ASSERT_EQ(lookup.r, E_SUCCESS);
    EXPECT_EQ(lookup.address.rfind("127.77.", 0), 0u) << lookup.address;

    struct Case {
        std::string peer;
        NetSocketClosedReason reason;
    };
    const Case cases[] = {{"chat.example", NET_SOCKET_CLOSED_REASON_NETWORK_UNAVAILABLE},
                          {lookup.address + ":5222", NET_SOCKET_CLOSED_REASON_SYSTEM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peer);
        Socket socket;
        Closes closes;
        ASSERT_EQ(socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_SUCCESS);
        socket.AddSocketListener(closes);
        ASSERT_EQ(socket.AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_CLOSE), E_SUCCESS);
        result r = socket.Connect(NetEndPoint(Ip4Address(String(lookup.address.c_str())), 5222));
        ASSERT_TRUE(r == E_SUCCESS || r == E_WOULD_BLOCK);
        ASSERT_TRUE(RunUntil([&] { return !closes.events.empty(); }));
        ASSERT_EQ(closes.events[0], "connected");
        // Another peer's close leaves this socket alone.
        ASSERT_EQ(Qel::Host::ControlChannel::Dispatch("net close 10.1.1.1 3"), "ok");
        ASSERT_EQ(Qel::Host::ControlChannel::Dispatch("net close " + c.peer + " " + std::to_string(c.reason)), "ok");
        ASSERT_TRUE(RunUntil([&] { return closes.events.size() == 2; }));
        EXPECT_EQ(closes.events[1], "closed");
        EXPECT_EQ(closes.reason, c.reason);
    }
}

class TlsEvents : public ISecureSocketEventListener {
public:
    std::vector<std::string> events;
    NetSocketClosedReason reason = NET_SOCKET_CLOSED_REASON_NONE;
    void OnSocketConnected(SecureSocket&) override { events.push_back("connected"); }
    void OnSocketClosed(SecureSocket&, NetSocketClosedReason r) override {
        events.push_back("closed");
        reason = r;
    }
    void OnSocketReadyToReceive(SecureSocket&) override {}
    void OnSocketReadyToSend(SecureSocket&) override {}
};

TEST_F(EndpointSeamTest, SecureSocketChecksTheHostNameItIsGiven) {
    QelPeer::HttpServer server(NamedCa());
    server.Start();
    ASSERT_EQ(NetConnectionHost::MapEndpoint("store.example", 443, server.Port()), E_SUCCESS);
    ASSERT_EQ(NetConnectionHost::MapEndpoint("wrong.example", 443, server.Port()), E_SUCCESS);
    struct Case {
        const char* name;
        std::vector<std::string> events;
    };
    const Case cases[] = {{"store.example", {"connected"}}, {"wrong.example", {"closed"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SecureSocket socket;
        TlsEvents events;
        ASSERT_EQ(socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_SSL), E_SUCCESS);
        EXPECT_EQ(socket.SetHostName(""), E_INVALID_ARG);
        ASSERT_EQ(socket.SetHostName(c.name), E_SUCCESS);
        socket.AddSecureSocketListener(events);
        ASSERT_EQ(socket.AsyncSelectByListener(0x17), E_SUCCESS);
        // Any address: the mapped name takes the connection to the loopback server.
        EXPECT_EQ(socket.Connect(NetEndPoint(Ip4Address(String("192.0.2.10")), 443)), E_WOULD_BLOCK);
        ASSERT_TRUE(RunUntil([&] { return !events.events.empty(); }));
        EXPECT_EQ(events.events, c.events);
        if (c.events[0] == "closed") EXPECT_EQ(events.reason, NET_SOCKET_CLOSED_REASON_SYSTEM);
        else EXPECT_EQ(socket.SetHostName("late.example"), E_INVALID_STATE);
    }
}

TEST_F(EndpointSeamTest, ASessionsOwnIdleTimeOutEndsASilentAnswer) {
    QelPeer::HttpServer server;
    server.Route("/poll", [](QelPeer::Exchange& exchange) {
        exchange.SendHead(200, {{"Content-Length", "10"}});
        exchange.Pause(std::chrono::seconds(20));   // nothing more until the server stops
    });
    server.Start();
    Outcome outcome = Get(server.Url("/poll"), 1000);
    EXPECT_EQ(outcome.aborted, E_SYSTEM);
    server.Stop();
}

}  // namespace
