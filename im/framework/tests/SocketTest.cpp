// The blocking sockets against the TCP echo and the TLS echo peers: every
// byte value and chunk comes through, the host name is checked, a fast
// sender is not outrun, and closing ends a blocked read.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <type_traits>

#include "Qel/Net/NetConnectionHost.h"
#include "QelPeer/HttpPeer.h"
#include "QelPeer/TlsEchoServer.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/NetEndPoint.h"
#include "Qel/Net/Sockets/SecureSocket.h"
#include "Qel/Net/Sockets/Socket.h"
#include "net/IMSocket.h"
#include "net/IMSocketListener.h"
#include "qeltest/QelTest.h"

namespace {

// The caller owns the returned buffer. Flip turns it from filling to reading, so whoever takes it
// starts at the first byte and stops after the last one.
Qel::Base::ByteBuffer* Bytes(const std::string& bytes)
{
    auto* buffer = new Qel::Base::ByteBuffer();
    buffer->Construct(static_cast<int>(bytes.size()));
    buffer->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    return buffer;
}

// Takes one byte per read and stops early at a negative result, so a connection that ends too soon
// gives a short string and a failed comparison. A peer that stays open but sends fewer bytes
// leaves it blocked in read.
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
    // The condition is tested before the clock, so one that already holds does not fail on time.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

Qel::Net::NetEndPoint Loopback(int port)
{
    return Qel::Net::NetEndPoint(Qel::Net::Ip4Address(Qel::Base::String("127.0.0.1")), static_cast<unsigned short>(port));
}

// Connects the platform socket (blocking), sends the text, then hands the
// socket's reading to the listener and turns the loop until it took it all.
template <class SocketT, class ListenerT>
void ExpectListenerTakes(SocketT& socket, ListenerT& listener, int port, const std::string& text)
{
    using namespace Qel::Net::Sockets;
    // Being a compile-time constant, it leaves the discarded branches below uninstantiated, so a
    // plain socket type needs no SetHostName or AddSecureSocketListener.
    constexpr bool secure = std::is_same<SocketT, SecureSocket>::value;
    Qel::Host::EventLoop loop;
    loop.BindToCurrentThread();
    ASSERT_EQ(E_SUCCESS, socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM,
                                          secure ? NET_SOCKET_PROTOCOL_SSL : NET_SOCKET_PROTOCOL_TCP));
    if constexpr (secure) ASSERT_EQ(E_SUCCESS, socket.SetHostName(Qel::Base::String("localhost")));
    ASSERT_EQ(E_SUCCESS, socket.Connect(Loopback(port)));
    std::unique_ptr<Qel::Base::ByteBuffer> bytes(Bytes(text));
    ASSERT_EQ(E_SUCCESS, socket.Send(*bytes));
    if constexpr (secure) socket.AddSecureSocketListener(listener);
    else socket.AddSocketListener(listener);
    ASSERT_EQ(E_SUCCESS, socket.AsyncSelectByListener(NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE));
    // Waiting for at least the sent size lets surplus bytes end the wait too; the exact comparison
    // after it then catches them.
    EXPECT_TRUE(loop.RunUntil([&] { return listener.ReceivedBytes() >= static_cast<long>(text.size()); },
                              std::chrono::seconds(60)));
    EXPECT_EQ(static_cast<long>(text.size()), listener.ReceivedBytes());
    socket.Close();
}

class SocketTest : public qeltest::HostRootTest {
protected:
    void TearDown() override
    {
        // The CA file is set through a static call and not on a socket, so a test's choice would
        // otherwise carry over into the next one.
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
    // The marker's bytes E7 03 00 00 are 999 as a little-endian number, 231 + 3 * 256. Its length
    // was given explicitly because it contains zero bytes.
    socket.getSocketOutputStream()->write(Bytes(marker), &r);
    EXPECT_EQ(0u, r);
    EXPECT_EQ(marker, ReadN(*socket.getSocketInputStream(), 4));
    socket.getSocketOutputStream()->write(Bytes(all), &r);
    EXPECT_EQ(0u, r);
    // Byte FF has to come back from read as 255: as -1 it would look like the end, and ReadN would
    // stop after 255 bytes.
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
    // This test's CA file now belongs to the second server, which leaves the name as the reason to
    // refuse: the certificate is for wrong.example while the client asks for localhost.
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
    // Even at 16384 bytes a chunk, the most plain data one TLS record carries, 150 chunks hold
    // 2,457,600 bytes, less than the 3,145,728 sent here.
    const std::size_t size = 3 * 1024 * 1024;   // far beyond 150 waiting chunks
    QelPeer::TlsEchoServer flood(ca, QelPeer::TlsEchoServer::Mode::Flood, size);
    flood.Start();
    IMSecureSocket socket;
    ASSERT_EQ(E_SUCCESS, socket.Connect(IMString("localhost"), flood.Port()));
    // The reader starts only once the queue has filled up.
    IMSocketInputStream& in = *socket.getSocketInputStream();
    // Without this wait a quick reader could keep the queue short, and the case of a sender held
    // back by a full queue would go untested.
    ASSERT_TRUE(WaitFor([&] { return in.Full(); }));
    std::string got = ReadN(in, size);
    EXPECT_EQ(size, got.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of three
    // megabytes.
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
    // Close must come while the read is blocked; closing earlier would only test a read on a
    // closed socket.
    ASSERT_TRUE(WaitFor([&] { return socket.getSocketInputStream()->isWaitingToRead(); }));
    socket.Close();
    reader.join();
    EXPECT_EQ(-1, result);

    IMSocket never;
    never.Close();
    IMSecureSocket neverSecure;
    neverSecure.Close();
}

TEST_F(SocketTest, ListenersTakeWhatArrives)
{
    QelPeer::TcpEchoServer echo;
    Qel::Net::Sockets::Socket plain;
    IMSocketListener plainListener;
    ExpectListenerTakes(plain, plainListener, echo.Port(), std::string(20000, 'p'));

    QelPeer::TestCa ca(Root(), "listener-ca", "localhost");
    Qel::Net::NetConnectionHost::SetCaFile(ca.CaFile());
    QelPeer::TlsEchoServer tls(ca);
    tls.Start();
    Qel::Net::Sockets::SecureSocket secure;
    IMSecureSocketListener secureListener;
    ExpectListenerTakes(secure, secureListener, tls.Port(), "over tls");
}
