// The blocking HTTP connection against the loopback peer: methods, the
// Content-Length fix-up, misuse per state, bodies in many parts, the body
// cap, cancelling and a server the client must not trust.

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "Qel/Net/NetConnectionHost.h"
#include "QelPeer/HttpPeer.h"
#include "net/HttpConnection.h"
#include "qeltest/QelTest.h"
#include "runtime/IMThread.h"

namespace {

class HttpConnectionTest : public qeltest::HostRootTest {
protected:
    void SetUp() override
    {
        HostRootTest::SetUp();
        server_.Route("/echo", QelPeer::Echo());
        // The body is five characters but six bytes, and the header is sent twice, so the tests
        // can check decoding as well as repeated fields.
        server_.Route("/text", QelPeer::Text(200, "h\xC3\xA9llo", {{"X-Test", "one"}, {"X-Test", "two"}}));
        server_.Route("/empty", QelPeer::Text(200, ""));
        server_.Start();
    }
    void TearDown() override
    {
        // The cap is static and outlives the fixture, so it is put back here for the tests that
        // follow the one lowering it.
        HttpConnection::SetMaxBodySize(HttpConnection::kDefaultMaxBodySize);
        server_.Stop();
        HostRootTest::TearDown();
    }

    // A constructed connection with its method set.
    std::unique_ptr<HttpConnection> Open(const std::string& path, const char* method = "get")
    {
        auto connection = std::make_unique<HttpConnection>(IMString(server_.Url(path).c_str()));
        // Starts at a non-zero value, so the check below passes only if construct itself writes 0.
        unsigned long r = 1;
        connection->construct(&r);
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot be used
        // in a function that returns the connection.
        EXPECT_EQ(0u, r);
        connection->setRequestMethod(IMString(method), &r);
        EXPECT_EQ(0u, r);
        return connection;
    }

    QelPeer::HttpServer server_;
};

TEST_F(HttpConnectionTest, MethodsByName)
{
    struct Case { const char* name; const char* sent; bool accepted; };
    // Case is not simply ignored: "POST" and "Put" are accepted, yet "GET" is refused while "get"
    // works. Accepted names go out in upper case.
    const Case cases[] = {{"get", "GET", true},       {"POST", "POST", true},   {"Put", "PUT", true},
                          {"delete", "DELETE", true}, {"options", "OPTIONS", true}, {"GET", nullptr, false},
                          {"fetch", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpConnection connection(IMString(server_.Url("/echo").c_str()));
        unsigned long r = 0;
        connection.construct(&r);
        ASSERT_EQ(0u, r);
        connection.setRequestMethod(IMString(c.name), &r);
        EXPECT_EQ(c.accepted ? 0u : IM_FAILURE, r);
        // Refused rows have a null sent name, so they must leave before the comparison with the
        // X-Method header.
        if (!c.accepted) continue;
        connection.submitRequest(&r);
        ASSERT_EQ(0u, r);
        EXPECT_EQ(200, connection.getResponseCode(&r));
        EXPECT_EQ(c.sent, connection.getHeaderField(IMString("X-Method"), &r).ToUtf8());
        connection.close();
    }
}

TEST_F(HttpConnectionTest, BodyLengthIsCountedInBytes)
{
    auto connection = Open("/echo", "post");
    unsigned long r = 1;
    connection->setRequestBody(IMString("h\xC3\xA9llo"), &r);   // five characters, six bytes
    ASSERT_EQ(0u, r);
    // Both properties hold 5, the body's character count. The one set first goes out as the byte
    // count, 6, and the one set second keeps its 5, so the order of these two calls matters.
    connection->setRequestProperty(IMString("X-Declared"), IMString("5"), &r);
    connection->setRequestProperty(IMString("X-After"), IMString("5"), &r);
    connection->submitRequest(&r);
    EXPECT_EQ(200, connection->getResponseCode(&r));
    EXPECT_EQ("h\xC3\xA9llo", connection->getResponseMessage(&r).ToUtf8());
    connection->close();
    ASSERT_EQ(1u, server_.Requests().size());
    QelPeer::Request sent = server_.Requests()[0];
    EXPECT_EQ("6", sent.Header("X-Declared"));
    EXPECT_EQ("5", sent.Header("X-After"));
    EXPECT_EQ("6", sent.Header("Content-Length"));

    // ASCII bodies leave the value alone.
    auto ascii = Open("/echo", "post");
    ascii->setRequestBody(IMString("hello"), &r);
    ascii->setRequestProperty(IMString("X-Declared"), IMString("5"), &r);
    ascii->submitRequest(&r);
    // The code itself is not needed, but the call waits for the answer, by which time the server
    // has recorded the request read below as number 1.
    ascii->getResponseCode(&r);
    ascii->close();
    EXPECT_EQ("5", server_.Requests()[1].Header("X-Declared"));
}

TEST_F(HttpConnectionTest, MisuseByState)
{
    unsigned long r = 0;
    // Never constructed, so setting the method fails and the response code is -1, with the failure
    // also reported through r.
    HttpConnection early(IMString(server_.Url("/text").c_str()));
    early.setRequestMethod(IMString("post"), &r);
    EXPECT_EQ(IM_FAILURE, r);
    EXPECT_EQ(-1, early.getResponseCode(&r));
    EXPECT_EQ(IM_FAILURE, r);

    auto connection = Open("/text");
    connection->setRequestProperty(IMString("X-Empty"), IMString(""), &r);
    EXPECT_EQ(IM_FAILURE, r);
    connection->setRequestProperty(IMString(""), IMString("v"), &r);
    EXPECT_EQ(IM_FAILURE, r);
    // The comma makes the call run first and then yields r, so the value compared is the one the
    // call has just written. Before submitting there are no response headers to index.
    EXPECT_EQ(IM_FAILURE, (connection->getHeaderFieldKey(0, &r), r));
    connection->submitRequest(&r);
    ASSERT_EQ(0u, r);
    EXPECT_EQ(200, connection->getResponseCode(&r));
    EXPECT_EQ(0u, r);
    EXPECT_TRUE(connection->getHeaderFieldKey(-1, &r).IsEmpty());
    EXPECT_EQ(IM_FAILURE, r);
    // The lookup ignores case, and of the two X-Test values it gives the first; getHeaderFields
    // below gives both in the order sent.
    EXPECT_EQ("one", connection->getHeaderField(IMString("x-test"), &r).ToUtf8());
    HttpHeaderFieldValues values;
    int count = 0;
    connection->getHeaderFields(IMString("X-Test"), count, values, &r);
    ASSERT_EQ(0u, r);
    std::vector<std::string> seen;
    while (values.MoveNext() == 0) seen.push_back(values.GetCurrentString(&r).ToUtf8());
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), seen);
    connection->getHeaderFields(IMString("X-Absent"), count, values, &r);
    EXPECT_EQ(IM_FAILURE, r);

    // Reading the message uses the body up: the second call gives an empty string and a failure,
    // and read then reports the end with -1.
    EXPECT_EQ("h\xC3\xA9llo", connection->getResponseMessage(&r).ToUtf8());
    EXPECT_EQ(0u, r);
    EXPECT_TRUE(connection->getResponseMessage(&r).IsEmpty());   // consumed
    EXPECT_EQ(IM_FAILURE, r);
    EXPECT_EQ(-1, connection->read(&r));
    connection->close();

    auto empty = Open("/empty");
    empty->submitRequest(&r);
    EXPECT_EQ(200, empty->getResponseCode(&r));
    // A 200 with no body still counts as a failure here, so callers cannot take this result alone
    // as a failed request.
    empty->getResponseMessage(&r);
    EXPECT_EQ(IM_FAILURE, r);
}

TEST_F(HttpConnectionTest, HeldAnswerIsNotReadBeforeItCompletes)
{
    auto gate = std::make_shared<QelPeer::Gate>();
    server_.Route("/held", QelPeer::Held(gate, QelPeer::Text(200, "late")));
    auto connection = Open("/held");
    unsigned long r = 0;
    connection->submitRequest(&r);
    // Waits until the handler is holding the request, so the next call surely meets an answer that
    // has not completed.
    ASSERT_TRUE(gate->WaitForWaiting(1, std::chrono::seconds(30)));
    // Unlike getResponseCode, this call does not wait. It fails at once and uses nothing up, as
    // the full "late" read after the gate opens shows.
    EXPECT_TRUE(connection->getResponseMessage(&r).IsEmpty());
    EXPECT_EQ(IM_FAILURE, r);
    gate->Open();
    EXPECT_EQ(200, connection->getResponseCode(&r));
    EXPECT_EQ("late", connection->getResponseMessage(&r).ToUtf8());
}

TEST_F(HttpConnectionTest, ManyPartsAreKeptWholeAndReadByteByByte)
{
    const std::size_t size = 300000;
    server_.Route("/parts", QelPeer::ManyParts(size, 997));
    auto connection = Open("/parts");
    unsigned long r = 0;
    connection->submitRequest(&r);
    ASSERT_EQ(200, connection->getResponseCode(&r));
    // The caller owns the returned buffer, so it goes straight into a unique_ptr.
    std::unique_ptr<IMByteBuffer> body(connection->getResponseBuffer(&r));
    ASSERT_TRUE(body);
    ASSERT_EQ(static_cast<int>(size), body->GetLimit());
    EXPECT_EQ(QelPeer::PatternBody(size), std::string(reinterpret_cast<const char*>(body->GetPointer()), size));

    // A second connection is used because the first one's body has already been taken as a buffer.
    auto reader = Open("/parts");
    reader->submitRequest(&r);
    ASSERT_EQ(200, reader->getResponseCode(&r));
    std::string bytes;
    // Only a negative result ends the loop, so read has to return each byte as a non-negative int;
    // a sign-extended byte would cut the body short.
    for (int b = reader->read(&r); b >= 0; b = reader->read(&r)) bytes.push_back(static_cast<char>(b));
    EXPECT_EQ(QelPeer::PatternBody(size), bytes);
}

TEST_F(HttpConnectionTest, BodyOverTheCapFails)
{
    // The limit is inclusive: 65536 bytes pass under a cap of 64 * 1024, while 200000 bytes fail
    // with -1 and no buffer.
    HttpConnection::SetMaxBodySize(64 * 1024);
    server_.Route("/big", QelPeer::ManyParts(200000, 4096));
    server_.Route("/fits", QelPeer::ManyParts(64 * 1024, 4096));
    auto big = Open("/big");
    unsigned long r = 0;
    big->submitRequest(&r);
    EXPECT_EQ(-1, big->getResponseCode(&r));
    EXPECT_EQ(IM_FAILURE, r);
    EXPECT_EQ(nullptr, big->getResponseBuffer(&r));

    auto fits = Open("/fits");
    fits->submitRequest(&r);
    EXPECT_EQ(200, fits->getResponseCode(&r));
    std::unique_ptr<IMByteBuffer> body(fits->getResponseBuffer(&r));
    ASSERT_TRUE(body);
    EXPECT_EQ(64 * 1024, body->GetLimit());
}

TEST_F(HttpConnectionTest, CancelWakesTheWaitingCaller)
{
    auto gate = std::make_shared<QelPeer::Gate>();
    server_.Route("/never", QelPeer::Held(gate, QelPeer::Text(200, "x")));
    auto connection = Open("/never");
    unsigned long r = 0;
    connection->submitRequest(&r);
    ASSERT_TRUE(gate->WaitForWaiting(1, std::chrono::seconds(30)));
    // Cancelling may land before or during the wait below, and both must end in -1. Only this
    // thread touches r, and the join keeps the connection alive until the canceller has finished
    // with it.
    std::thread canceller([&] { connection->CancelRequest(); });
    EXPECT_EQ(-1, connection->getResponseCode(&r));
    EXPECT_EQ(IM_FAILURE, r);
    canceller.join();
    connection->close();
    // Lets the held handler finish before TearDown stops the server.
    gate->Open();
}

TEST_F(HttpConnectionTest, ServerWithAnUntrustedCertificateAborts)
{
    QelPeer::TestCa trusted(Root(), "trusted");
    QelPeer::TestCa other(Root(), "other");
    QelPeer::HttpServer tls(other);
    tls.Route("/x", QelPeer::Text(200, "secret"));
    tls.Start();
    // The CA file is a static setting shared by all connections, so it is set before the
    // connection is made. The server's certificate comes from the other authority, so this first
    // request must fail.
    Qel::Net::NetConnectionHost::SetCaFile(trusted.CaFile());
    HttpConnection connection(IMString(tls.Url("/x").c_str()));
    unsigned long r = 0;
    connection.construct(&r);
    connection.setRequestMethod(IMString("get"), &r);
    connection.submitRequest(&r);
    EXPECT_EQ(-1, connection.getResponseCode(&r));
    EXPECT_EQ(IM_FAILURE, r);
    connection.close();

    // Same server and same route, with only the CA file changed: the success here shows that the
    // first failure came from the trust check and not from the peer.
    Qel::Net::NetConnectionHost::SetCaFile(other.CaFile());
    HttpConnection good(IMString(tls.Url("/x").c_str()));
    good.construct(&r);
    good.setRequestMethod(IMString("get"), &r);
    good.submitRequest(&r);
    EXPECT_EQ(200, good.getResponseCode(&r));
    EXPECT_EQ("secret", good.getResponseMessage(&r).ToUtf8());
    good.close();
    Qel::Net::NetConnectionHost::SetCaFile("");
    // TearDown stops only the fixture's own server, so this local one is stopped here.
    tls.Stop();
}

}  // namespace
