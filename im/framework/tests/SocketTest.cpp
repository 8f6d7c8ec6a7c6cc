// The blocking sockets against the TCP echo and the TLS echo peers: every
// byte value and chunk comes through, the host name is checked, a fast
// sender is not outrun, and closing ends a blocked read.

#include <gtest/gtest.h>

#include <thread>

#include "Qel/Net/NetConnectionHost.h"
#include "QelPeer/HttpPeer.h"
#include "QelPeer/TlsEchoServer.h"
#include "net/IMSocket.h"
#include "qeltest/QelTest.h"

namespace {

Qel::Base::ByteBuffer* Bytes(const std::string& bytes)
{
    auto* buffer = new Qel::Base::ByteBuffer();
    buffer->Construct(static_cast<int>(bytes.size()));
    buffer->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    return buffer;
}

std::string ReadN(IMSocketInputStream& in, std::size_t count)
{
    std::string out;
    while (out.size() < count) {
        int b = in.read();
        if (b < 0) break;
        out.push_back(static_cast<char>(b));
    }
    return out;
}

// Waits (without a loop of its own) until the condition holds.
template <class F>
bool WaitFor(F condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

class SocketTest : public qeltest::HostRootTest {
protected:
    void TearDown() override
    {
        Qel::Net::NetConnectionHost::SetCaFile("");
        HostRootTest::TearDown();
    }
};

}  // namespace

TEST_F(SocketTest, PlainEchoCarriesEveryByteValue)
{
    QelPeer::TcpEchoServer echo;
    IMSocket socket;
    ASSERT_EQ(E_SUCCESS, socket.Connect(IMString("127.0.0.1"), echo.Port()));
    // A four-byte chunk holding 999 is data like any other.
    std::string marker("\xE7\x03\x00\x00", 4);
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    unsigned long r = 1;
    socket.getSocketOutputStream()->write(Bytes(marker), &r);
    EXPECT_EQ(0u, r);
    EXPECT_EQ(marker, ReadN(*socket.getSocketInputStream(), 4));
    socket.getSocketOutputStream()->write(Bytes(all), &r);
    EXPECT_EQ(0u, r);
    EXPECT_EQ(all, ReadN(*socket.getSocketInputStream(), all.size()));
    socket.Close();
    EXPECT_EQ(-1, socket.getSocketInputStream()->read());
}

TEST_F(SocketTest, SecureEchoChecksTheHostName)
{
    QelPeer::TestCa ca(Root(), "socket-ca", "localhost");
    Qel::Net::NetConnectionHost::SetCaFile(ca.CaFile());
    QelPeer::TlsEchoServer echo(ca);
    echo.Start();
    IMSecureSocket socket;
    ASSERT_EQ(E_SUCCESS, socket.Connect(IMString("localhost"), echo.Port()));
    unsigned long r = 1;
    socket.getSocketOutputStream()->write(Bytes("hello over tls"), &r);
    EXPECT_EQ(0u, r);
    EXPECT_EQ("hello over tls", ReadN(*socket.getSocketInputStream(), 14));
    socket.Close();

    // A certificate for another name is refused.
    QelPeer::TestCa other(Root(), "other-ca", "wrong.example");
    Qel::Net::NetConnectionHost::SetCaFile(other.CaFile());
    QelPeer::TlsEchoServer wrong(other);
    wrong.Start();
    IMSecureSocket refused;
    EXPECT_NE(E_SUCCESS, refused.Connect(IMString("localhost"), wrong.Port()));
    refused.Close();
}

TEST_F(SocketTest, FastSenderIsNotOutrunBySlowReader)
{
    QelPeer::TestCa ca(Root(), "flood-ca", "localhost");
    Qel::Net::NetConnectionHost::SetCaFile(ca.CaFile());
    const std::size_t size = 3 * 1024 * 1024;   // far beyond 150 waiting chunks
    QelPeer::TlsEchoServer flood(ca, QelPeer::TlsEchoServer::Mode::Flood, size);
    flood.Start();
    IMSecureSocket socket;
    ASSERT_EQ(E_SUCCESS, socket.Connect(IMString("localhost"), flood.Port()));
    // The reader starts only once the queue has filled up.
    IMSocketInputStream& in = *socket.getSocketInputStream();
    ASSERT_TRUE(WaitFor([&] { return in.Full(); }));
    std::string got = ReadN(in, size);
    EXPECT_EQ(size, got.size());
    EXPECT_TRUE(got == QelPeer::PatternBody(size));
    EXPECT_EQ(-1, in.read());   // the peer closed after the last byte
    socket.Close();
}

TEST_F(SocketTest, CloseEndsABlockedReadAndNeedsNoConnection)
{
    QelPeer::TcpEchoServer echo;
    IMSocket socket;
    ASSERT_EQ(E_SUCCESS, socket.Connect(IMString("127.0.0.1"), echo.Port()));
    int result = 0;
    std::thread reader([&] { result = socket.getSocketInputStream()->read(); });
    ASSERT_TRUE(WaitFor([&] { return socket.getSocketInputStream()->isWaitingToRead(); }));
    socket.Close();
    reader.join();
    EXPECT_EQ(-1, result);

    IMSocket never;
    never.Close();
    IMSecureSocket neverSecure;
    neverSecure.Close();
}
