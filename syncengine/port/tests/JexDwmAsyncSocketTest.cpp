// The engine's asynchronous socket against loopback peers: a TCP echo peer,
// and a raw peer of the test's own that closes or takes connections on
// purpose. Sockets to 127.0.0.1 are local (IPC) sockets; those to another
// loopback address run on the network manager's link, as relay sockets do.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "JexDwmAsyncSocket.h"
#include "JexDwmClientPlatformContext.h"
#include "JexDwmLogging.h"
#include "JexDwmNetManager.h"
#include "JexDwmValueConversions.h"
#include "Qel/Base/Result.h"
#include "Qel/Host/DeviceProfile.h"
#include "JexLoopbackPeer.h"
#include "QelPeer/HttpPeer.h"
#include "qeltest/Loopback.h"
#include "qeltest/QelTest.h"

namespace {

// Records every callback of a socket (and of the sockets it accepts).
struct Recorder : public JexAsyncSocketListener {
  std::vector<std::string> events;
  std::string received;
  std::vector<JexResult> connectResults, sentResults, closeIssuedResults, receiveResults;
  std::vector<std::unique_ptr<JexAsyncSocket>> accepted;
  int dataSentCalls = 0;

  void bindCompleted(JexAsyncSocket*, JexResult r) override { events.push_back("bind"); }
  void connectCompleted(JexAsyncSocket*, JexResult r) override { connectResults.push_back(r); }
  void dataReceived(JexAsyncSocket*, JexResult r, const uint8_t* data, uint32_t length) override {
    receiveResults.push_back(r);
    if (r == JEX_S_OK) received.append(reinterpret_cast<const char*>(data), length);
  }
  void dataSent(JexAsyncSocket*, JexResult r) override {
    ++dataSentCalls;
    sentResults.push_back(r);
  }
  void closeIssued(JexAsyncSocket*, JexResult r) override { closeIssuedResults.push_back(r); }
  void closeCompleted(JexAsyncSocket*, JexResult r) override { events.push_back("closeCompleted"); }
  void listenCompleted(JexAsyncSocket*, JexResult r) override { events.push_back(r == 0 ? "listen" : "listen failed"); }
  void acceptCompleted(JexAsyncSocket*, JexResult r, JexAsyncSocket* socket) override {
    socket->setAsyncSocketListener(this);
    accepted.emplace_back(socket);
  }
};

class JexDwmAsyncSocketTest : public JexNetworkTest {};

// A local socket connected to the port, reporting to the recorder.
std::unique_ptr<JexAsyncSocket> connected(JexDwmNetManager& manager, Recorder& recorder, int port) {
  std::unique_ptr<JexAsyncSocket> socket(manager.newSocket(JEX_SOCKET_STREAM));
  socket->setAsyncSocketListener(&recorder);
  EXPECT_EQ(socket->connect(JexSockAddrIN(kLocalhost, static_cast<uint16_t>(port))), JEX_S_OK);
  EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.connectResults.empty(); }));
  return socket;
}

std::string pattern(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>('a' + i * 7 % 26);
  return data;
}
}  // namespace

TEST_F(JexDwmAsyncSocketTest, ConnectSendReceiveAndCloseAgainstTheEchoPeer) {
  QelPeer::TcpEchoServer echo;
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              Recorder recorder;
              JexDwmNetManager manager(nullptr);
              std::unique_ptr<JexAsyncSocket> socket = connected(manager, recorder, echo.Port());
              ASSERT_FALSE(recorder.connectResults.empty());
              EXPECT_EQ(recorder.connectResults[0], JEX_S_OK);
              EXPECT_TRUE(socket->isConnected());
              EXPECT_EQ(static_cast<JexDwmAsyncSocket*>(socket.get())->getBearerType(), 0);
              JexSockAddrIN peer;
              EXPECT_EQ(socket->getSocketPeerAddress(peer), JEX_S_OK);
              EXPECT_EQ(peer.getPort(), echo.Port());
              EXPECT_TRUE(peer.isLoopback());
              // A small send is reported before send returns.
              const std::string hello = "hello, relay";
              EXPECT_EQ(socket->send(reinterpret_cast<const uint8_t*>(hello.data()), hello.size()), JEX_S_OK);
              EXPECT_EQ(recorder.dataSentCalls, 1);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.received.size() >= hello.size(); }));
              EXPECT_EQ(recorder.received, hello);
              EXPECT_EQ(socket->close(true), JEX_S_OK);
              EXPECT_FALSE(socket->isConnected());
              EXPECT_EQ(recorder.events, std::vector<std::string>({"closeCompleted"}));
              // A closed socket sends nothing.
              EXPECT_EQ(socket->send(reinterpret_cast<const uint8_t*>("x"), 1), JEX_E_INVALID_STATE);
            }),
            E_SUCCESS);
}

// With the engine's log written, every send leaves its line with the
// platform's result text and the length sent.
TEST_F(JexDwmAsyncSocketTest, EachSendIsLoggedWhileTheLogIsWritten) {
  QelPeer::TcpEchoServer echo;
  Qel::Host::DeviceProfile::Set("runtime.debug_level", "3");
  ASSERT_EQ(JexDwmLogging::createLogger(10240, false), JEX_S_OK);
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              Recorder recorder;
              JexDwmNetManager manager(nullptr);
              std::unique_ptr<JexAsyncSocket> socket = connected(manager, recorder, echo.Port());
              const std::string hello = "hello, log";
              EXPECT_EQ(socket->send(reinterpret_cast<const uint8_t*>(hello.data()), hello.size()), JEX_S_OK);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.received.size() >= hello.size(); }));
              EXPECT_EQ(socket->close(true), JEX_S_OK);
            }),
            E_SUCCESS);
  const std::string log = ReadFile("Home/logs/jex.log");
  JexDwmLogging::destroyLogger();
  EXPECT_NE(log.find(", 0x0, 10) returns result(0, " + std::string(GetErrorMessage(E_SUCCESS)) + "), lengthSent = 10"),
            std::string::npos)
      << log;
}

TEST_F(JexDwmAsyncSocketTest, LargeSendYieldsAfterEachBurstAndKeepsTheData) {
  QelPeer::TcpEchoServer echo;
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              Recorder recorder;
              JexDwmNetManager manager(nullptr);
              std::unique_ptr<JexAsyncSocket> socket = connected(manager, recorder, echo.Port());
              ASSERT_FALSE(recorder.connectResults.empty());
              const std::string data = pattern(200000);
              ASSERT_EQ(socket->send(reinterpret_cast<const uint8_t*>(data.data()), data.size()), JEX_S_OK);
              // The send yields to the loop; a second one meanwhile is refused
              // and leaves the first intact.
              EXPECT_EQ(recorder.dataSentCalls, 0);
              EXPECT_EQ(socket->send(reinterpret_cast<const uint8_t*>("x"), 1), JEX_E_INVALID_STATE);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.received.size() >= data.size(); },
                                                std::chrono::seconds(20)));
              EXPECT_EQ(recorder.dataSentCalls, 1);
              EXPECT_EQ(recorder.sentResults, std::vector<JexResult>({JEX_S_OK}));
              EXPECT_TRUE(recorder.received == data);
              // A single send of the burst size is reported only after the
              // next write event.
              const std::string burst = pattern(JexDwmAsyncSocket::kSendBurstLimit);
              recorder.received.clear();
              ASSERT_EQ(socket->send(reinterpret_cast<const uint8_t*>(burst.data()), burst.size()), JEX_S_OK);
              EXPECT_EQ(recorder.dataSentCalls, 1);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.dataSentCalls == 2; }));
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.received.size() >= burst.size(); }));
              EXPECT_TRUE(recorder.received == burst);
            }),
            E_SUCCESS);
}

TEST_F(JexDwmAsyncSocketTest, RefusedConnectAndPeerCloseOfALocalSocket) {
  RawPeer closer(kLocalhost, true);
  qeltest::ClosedPort closed;
  const uint16_t refused = static_cast<uint16_t>(closed.Port());
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              JexDwmNetManager manager(nullptr);
              Recorder refusedRecorder, closedRecorder;
              std::unique_ptr<JexAsyncSocket> a(manager.newSocket(JEX_SOCKET_STREAM));
              a->setAsyncSocketListener(&refusedRecorder);
              ASSERT_EQ(a->connect(JexSockAddrIN(kLocalhost, refused)), JEX_S_OK);
              std::unique_ptr<JexAsyncSocket> b(manager.newSocket(JEX_SOCKET_STREAM));
              b->setAsyncSocketListener(&closedRecorder);
              ASSERT_EQ(b->connect(JexSockAddrIN(kLocalhost, closer.port())), JEX_S_OK);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                return !refusedRecorder.connectResults.empty() && !closedRecorder.closeIssuedResults.empty();
              }));
              EXPECT_EQ(refusedRecorder.connectResults, std::vector<JexResult>({JEX_E_SOCKET_CONNECT_FAILED}));
              EXPECT_FALSE(a->isConnected());
              EXPECT_EQ(closedRecorder.connectResults, std::vector<JexResult>({JEX_S_OK}));
              EXPECT_EQ(closedRecorder.closeIssuedResults, std::vector<JexResult>({JEX_E_SOCKET_ERROR}));
              EXPECT_TRUE(closedRecorder.receiveResults.empty());
            }),
            E_SUCCESS);
}

TEST_F(JexDwmAsyncSocketTest, RelaySocketRunsOnTheLinkAndClosingItEndsTheLink) {
  RawPeer closer(kOtherLoopback, true);
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              LinkRecorder link;
              JexDwmNetManager manager(nullptr);
              manager.initialize(&link);
              Recorder recorder;
              std::unique_ptr<JexAsyncSocket> socket(manager.newSocket(JEX_SOCKET_STREAM));
              socket->setAsyncSocketListener(&recorder);
              // Without a link a relay socket cannot be made.
              EXPECT_EQ(socket->connect(JexSockAddrIN(kOtherLoopback, closer.port())), JEX_E_INVALID_STATE);
              ASSERT_EQ(manager.establishNetworkLink(true), JEX_S_OK);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !link.established.empty(); }));
              EXPECT_EQ(link.established[0], JEX_S_OK);
              ASSERT_EQ(socket->connect(JexSockAddrIN(kOtherLoopback, closer.port())), JEX_S_OK);
              EXPECT_NE(static_cast<JexDwmAsyncSocket*>(socket.get())->getBearerType(), 0);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.receiveResults.empty(); }));
              EXPECT_EQ(recorder.connectResults, std::vector<JexResult>({JEX_S_OK}));
              // A relay socket closed by its peer reports a socket error with
              // one byte.
              EXPECT_EQ(recorder.receiveResults, std::vector<JexResult>({JEX_E_SOCKET_ERROR}));
              EXPECT_EQ(manager.getPreviousFailedConnectBearer(), Qel::Net::NET_BEARER_NONE);
              EXPECT_EQ(socket->close(true), JEX_S_OK);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return manager.getNetConnection() == nullptr; }));
              EXPECT_EQ(link.lost, 0);
            }),
            E_SUCCESS);
}

TEST_F(JexDwmAsyncSocketTest, ALocalSocketMadeForALinkEndsTheLinkWhenClosedSoTheNextLinkStartsAfresh) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              LinkRecorder link;
              JexDwmNetManager manager(nullptr);
              manager.initialize(&link);
              for (int round = 1; round <= 2; ++round) {
                SCOPED_TRACE(round);
                RawPeer closer(kLocalhost, true);
                link.established.clear();
                ASSERT_EQ(manager.establishNetworkLink(true), JEX_S_OK);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !link.established.empty(); }));
                EXPECT_EQ(link.established, std::vector<JexResult>({JEX_S_OK}));
                // A relay at 127.0.0.1 (the demo's) is reached by a local socket.
                Recorder recorder;
                std::unique_ptr<JexAsyncSocket> socket(manager.newSocket(JEX_SOCKET_STREAM));
                socket->setAsyncSocketListener(&recorder);
                ASSERT_EQ(socket->connect(JexSockAddrIN(kLocalhost, closer.port())), JEX_S_OK);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.closeIssuedResults.empty(); }));
                EXPECT_EQ(socket->close(true), JEX_S_OK);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return manager.getNetConnection() == nullptr; }));
              }
              EXPECT_EQ(link.lost, 0);
            }),
            E_SUCCESS);
}

TEST_F(JexDwmAsyncSocketTest, ListeningSocketAcceptsConnectionsThatEcho) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              JexDwmNetManager manager(nullptr);
              Recorder recorder;
              std::unique_ptr<JexAsyncSocket> server(manager.newSocket(JEX_SOCKET_STREAM));
              server->setAsyncSocketListener(&recorder);
              EXPECT_EQ(server->accept(), JEX_E_INVALID_STATE);
              ASSERT_EQ(server->listen(JexSockAddrIN(kLocalhost, 0), 4), JEX_S_OK);
              EXPECT_EQ(recorder.events, std::vector<std::string>({"listen"}));
              EXPECT_EQ(server->accept(), JEX_S_OK);
              JexSockAddrIN local;
              ASSERT_EQ(server->getSocketAddress(local), JEX_S_OK);
              ASSERT_NE(local.getPort(), 0);
              // A plain blocking client on another thread.
              std::string reply;
              std::thread client([&] {
                int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in in{};
                in.sin_family = AF_INET;
                in.sin_addr.s_addr = htonl(kLocalhost);
                in.sin_port = htons(local.getPort());
                if (::connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0) {
                  ::write(fd, "ping", 4);
                  char buffer[16];
                  ssize_t n = ::read(fd, buffer, sizeof buffer);
                  if (n > 0) reply.assign(buffer, static_cast<size_t>(n));
                }
                ::close(fd);
              });
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.received == "ping"; }));
              ASSERT_EQ(recorder.accepted.size(), 1u);
              EXPECT_TRUE(recorder.accepted[0]->isConnected());
              EXPECT_EQ(recorder.accepted[0]->send(reinterpret_cast<const uint8_t*>("pong"), 4), JEX_S_OK);
              client.join();
              EXPECT_EQ(reply, "pong");
              // Closing a listening socket leaves the link alone.
              EXPECT_EQ(server->close(true), JEX_S_OK);
            }),
            E_SUCCESS);
}

namespace {
// A loopback client of the port (a plain socket), connected.
int plainClient(uint16_t port) {
  const int fd = qeltest::ConnectLoopback(port);
  EXPECT_GE(fd, 0);
  return fd;
}

// Waits until the server's end has every byte the client wrote.
void waitAcknowledged(int fd) {
  int unacknowledged = 1;
  for (int tries = 0; tries < 2000 && ioctl(fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0; ++tries) usleep(1000);
  EXPECT_EQ(unacknowledged, 0);
}

// A socket listening on a free loopback port, reporting to `listener`;
// null when it cannot listen.
std::unique_ptr<JexAsyncSocket> listeningOnLoopback(JexDwmNetManager& manager, JexAsyncSocketListener& listener,
                                                    uint16_t& port) {
  std::unique_ptr<JexAsyncSocket> server(manager.newSocket(JEX_SOCKET_STREAM));
  server->setAsyncSocketListener(&listener);
  JexSockAddrIN local;
  if (server->listen(JexSockAddrIN(kLocalhost, 0), -1) != JEX_S_OK || server->getSocketAddress(local) != JEX_S_OK)
    return nullptr;
  port = local.getPort();
  return server;
}

// Runs body(recorder, port) on the main loop with a socket listening on a
// free loopback port that reports to a fresh R, and closes the socket after.
template <class R, class Body>
void withLoopbackListener(Body body) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              JexDwmNetManager manager(nullptr);
              R recorder;
              uint16_t port = 0;
              std::unique_ptr<JexAsyncSocket> server = listeningOnLoopback(manager, recorder, port);
              ASSERT_TRUE(server);
              body(recorder, port);
              EXPECT_EQ(server->close(true), JEX_S_OK);
            }),
            E_SUCCESS);
}

// Counts the hand-overs of a listening socket and their sizes.
struct Bursts : Recorder {
  std::vector<uint32_t> sizes;
  void acceptsCompleted(JexAsyncSocket* socket, JexAsyncSocket* const* taken, uint32_t count) override {
    sizes.push_back(count);
    JexAsyncSocketListener::acceptsCompleted(socket, taken, count);
  }
};
}  // namespace

// Clients that connect together (many IPC clients at once) are all taken
// when the listener is first ready, not one per turn of the loop: each
// first call would wait behind every turn before it.
TEST_F(JexDwmAsyncSocketTest, ConnectionsWaitingTogetherAreTakenInOneTurn) {
  withLoopbackListener<Recorder>([&](Recorder& recorder, uint16_t port) {
    // The system completes these connects before the loop turns.
    std::vector<int> clients;
    for (int i = 0; i < 20; ++i) clients.push_back(plainClient(port));
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.accepted.empty(); }));
    EXPECT_EQ(recorder.accepted.size(), clients.size());
    for (auto& socket : recorder.accepted) EXPECT_TRUE(socket->isConnected());
    // Each is served: a byte from every client arrives.
    for (int fd : clients) ::write(fd, "x", 1);
    EXPECT_TRUE(qeltest::RunLoopUntil([&] { return recorder.received.size() == clients.size(); }));
    for (int fd : clients) ::close(fd);
  });
}

// The connections waiting together come to the listener in one hand-over,
// and what their clients sent already is read after it.
TEST_F(JexDwmAsyncSocketTest, ConnectionsWaitingTogetherComeInOneHandOverAndTheirBytesAfter) {
  withLoopbackListener<Bursts>([&](Bursts& recorder, uint16_t port) {
    // Every second client writes a byte before the loop turns.
    std::vector<int> clients;
    for (int i = 0; i < 12; ++i) {
      clients.push_back(plainClient(port));
      if (i % 2 == 0) ASSERT_EQ(::write(clients.back(), "x", 1), 1);
    }
    for (int fd : clients) waitAcknowledged(fd);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.received.size() == 6; }));
    EXPECT_EQ(recorder.sizes, std::vector<uint32_t>{12});
    EXPECT_EQ(recorder.received, std::string(6, 'x'));
    for (int fd : clients) ::close(fd);
  });
}

// A request that waits on a connection taken before is read ahead of what
// a client taken in the same turn sent with its connection: one client's
// request cannot overtake another's sent before it (a release ahead of
// the hold it releases).
TEST_F(JexDwmAsyncSocketTest, AConnectionTakenInATurnIsReadAfterTheRequestsWaitingBeforeIt) {
  withLoopbackListener<Recorder>([&](Recorder& recorder, uint16_t port) {
    const int first = plainClient(port);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.accepted.size() == 1; }));
    // The first client's request, then a second client with its
    // own: both wait before the loop turns again.
    ASSERT_EQ(::write(first, "a", 1), 1);
    waitAcknowledged(first);
    const int second = plainClient(port);
    ASSERT_EQ(::write(second, "b", 1), 1);
    waitAcknowledged(second);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.received.size() == 2; }));
    EXPECT_EQ(recorder.received, "ab");
    ::close(first);
    ::close(second);
  });
}

// What a peer wrote at once is handed over in pieces no larger than the
// receiver's limit, small writes whole and in one piece, a large one in
// order and complete; a limit of 0 holds the data until it is raised.
TEST_F(JexDwmAsyncSocketTest, ReceivedDataKeepsToTheLimitWholeAndInOrder) {
  struct Limited : Recorder {
    std::vector<uint32_t> lengths;
    void dataReceived(JexAsyncSocket* s, JexResult r, const uint8_t* data, uint32_t length) override {
      lengths.push_back(length);
      Recorder::dataReceived(s, r, data, length);
    }
  };
  const struct {
    size_t bytes;
    uint32_t limit;
  } cases[] = {{100, UINT32_MAX}, {16 * 1024, UINT32_MAX}, {300000, UINT32_MAX}, {300000, 40000}, {5000, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, limit " + std::to_string(c.limit));
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                JexDwmNetManager manager(nullptr);
                Limited recorder;
                std::unique_ptr<JexAsyncSocket> server(manager.newSocket(JEX_SOCKET_STREAM));
                server->setAsyncSocketListener(&recorder);
                ASSERT_EQ(server->listen(JexSockAddrIN(kLocalhost, 0), -1), JEX_S_OK);
                JexSockAddrIN local;
                ASSERT_EQ(server->getSocketAddress(local), JEX_S_OK);
                int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in in{};
                in.sin_family = AF_INET;
                in.sin_addr.s_addr = htonl(kLocalhost);
                in.sin_port = htons(local.getPort());
                ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in), 0);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.accepted.empty(); }));
                JexAsyncSocket* accepted = recorder.accepted.front().get();
                accepted->setReceiveLimit(0);
                const std::string data = pattern(c.bytes);
                std::thread writer([&] {
                  for (size_t at = 0; at < data.size();) {
                    ssize_t n = ::write(fd, data.data() + at, data.size() - at);
                    if (n <= 0) break;
                    at += static_cast<size_t>(n);
                  }
                });
                qeltest::RunLoopUntil([] { return false; }, std::chrono::milliseconds(50));
                EXPECT_TRUE(recorder.received.empty());
                accepted->setReceiveLimit(c.limit);
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return recorder.received.size() >= data.size(); },
                                                  std::chrono::seconds(20)));
                writer.join();
                EXPECT_TRUE(recorder.received == data);
                for (uint32_t length : recorder.lengths) EXPECT_LE(length, c.limit);
                if (c.bytes <= 16 * 1024 && c.limit == UINT32_MAX) EXPECT_EQ(recorder.lengths.size(), 1u);
                ::close(fd);
                EXPECT_EQ(server->close(true), JEX_S_OK);
              }),
              E_SUCCESS);
  }
}

TEST(JexDwmSocketResults, PlatformResultsAsTheSocketReportsThem) {
  const struct {
    result platform;
    JexResult engine;
  } cases[] = {
      {E_SUCCESS, JEX_S_OK},
      {E_INVALID_STATE, JEX_E_SOCKET_ERROR},          // 0xA0000786: no IPv4 address, closed socket
      {static_cast<result>(0xA0000964), JEX_E_SOCKET_ERROR},
      {static_cast<result>(0xA000044E), JEX_E_SOCKET_CALL_ALREADY_PENDING},
      {static_cast<result>(0xA0000581), JEX_E_HOSTNAME_RESOLUTION_FAILED},
      {static_cast<result>(0xA0000961), JEX_E_NET_LINK_ESTABLISHED_ERROR},
      {E_INVALID_ARG, JEX_E_INVALID_PARAMETER},
      {E_WOULD_BLOCK, JEX_E_FAILED},                  // never passed on: the socket waits instead
      {E_CONNECTION_FAILED, JEX_E_FAILED},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qelResultToJexResult(c.platform), c.engine) << std::hex << static_cast<uint32_t>(c.platform);
}
