// Loopback throughput of the engine's asynchronous socket (sending through
// the event loop, with its send bursts) next to a plain blocking socket
// sending the same bytes, apart and taking turns in one thread. Both send
// to the same kind of reader: a thread that drains plain sockets, one for
// each side apart, one for both taking turns (so that where it runs falls
// on both sides alike).

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "JexDwmAsyncSocket.h"
#include "JexDwmNetManager.h"
#include "Qel/Host/EventLoop.h"
#include "TakingTurns.h"

namespace {
constexpr uint32_t kLocalhost = 0x7F000001u;

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_addr.s_addr = htonl(kLocalhost);
  in.sin_port = htons(port);
  return in;
}

// Accepts `connections` connections on one thread and counts what arrives
// until every peer has closed (one connection read blocking, more polled).
class DrainingPeer {
 public:
  explicit DrainingPeer(int connections = 1) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in in = Loopback(0);
    bind(m_fd, reinterpret_cast<sockaddr*>(&in), sizeof in);
    listen(m_fd, connections);
    socklen_t length = sizeof in;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&in), &length);
    m_port = ntohs(in.sin_port);
    m_thread = std::thread([this, connections] {
      std::vector<pollfd> clients;
      for (int i = 0; i < connections; ++i) clients.push_back({accept(m_fd, nullptr, nullptr), POLLIN, 0});
      if (connections == 1) drain(clients[0].fd);
      else drainPolled(clients);
    });
  }
  ~DrainingPeer() {
    m_thread.join();
    close(m_fd);
  }
  uint16_t port() const { return m_port; }
  std::atomic<long long> received{0};

 private:
  // Reads one connection blocking until its peer closes.
  void drain(int client) {
    std::vector<char> buffer(65536);
    for (ssize_t n; (n = read(client, buffer.data(), buffer.size())) > 0;) received += n;
    close(client);
  }
  // Reads whichever connection has bytes until every peer has closed.
  void drainPolled(std::vector<pollfd>& clients) {
    std::vector<char> buffer(65536);
    for (size_t open = clients.size(); open > 0 && poll(clients.data(), clients.size(), -1) > 0;)
      for (pollfd& c : clients) {
        if (c.fd < 0 || !(c.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = read(c.fd, buffer.data(), buffer.size());
        if (n > 0) {
          received += n;
          continue;
        }
        close(c.fd);
        c.fd = -1;
        --open;
      }
    for (pollfd& c : clients)
      if (c.fd >= 0) close(c.fd);
  }

  int m_fd;
  uint16_t m_port = 0;
  std::thread m_thread;
};

struct Sender : public JexAsyncSocketListener {
  bool connected = false;
  bool sent = false;
  void bindCompleted(JexAsyncSocket*, JexResult) override {}
  void connectCompleted(JexAsyncSocket*, JexResult r) override { connected = r == JEX_S_OK; }
  void dataReceived(JexAsyncSocket*, JexResult, const uint8_t*, uint32_t) override {}
  void dataSent(JexAsyncSocket*, JexResult) override { sent = true; }
  void closeIssued(JexAsyncSocket*, JexResult) override {}
  void closeCompleted(JexAsyncSocket*, JexResult) override {}
  void listenCompleted(JexAsyncSocket*, JexResult) override {}
  void acceptCompleted(JexAsyncSocket*, JexResult, JexAsyncSocket*) override {}
};

// The engine's socket connected to a draining peer, sending through the
// event loop of this thread.
class AsyncSide {
 public:
  explicit AsyncSide(DrainingPeer* shared = nullptr)
      : m_peer(shared ? shared : &m_own.emplace()), m_manager(nullptr), m_socket(m_manager.newSocket(JEX_SOCKET_STREAM)) {
    m_socket->setAsyncSocketListener(&m_sender);
    m_socket->connect(JexSockAddrIN(kLocalhost, m_peer->port()));
    m_loop.loop.RunUntil([&] { return m_sender.connected; });
  }
  ~AsyncSide() {
    m_socket->close(true);
    m_socket.reset();
    if (m_own) while (m_own->received.load() < m_total) std::this_thread::yield();
  }
  // One block handed to the socket, returning once it reported it sent.
  bool send(const std::string& block) {
    m_sender.sent = false;
    m_socket->send(reinterpret_cast<const uint8_t*>(block.data()), static_cast<uint32_t>(block.size()));
    m_loop.loop.RunUntil([&] { return m_sender.sent; });
    m_total += static_cast<long long>(block.size());
    return true;
  }
  long long total() const { return m_total; }

 private:
  // Bound before the socket is made.
  struct BoundLoop {
    BoundLoop() { loop.BindToCurrentThread(); }
    Qel::Host::EventLoop loop;
  };
  BoundLoop m_loop;
  std::optional<DrainingPeer> m_own;
  DrainingPeer* m_peer;
  JexDwmNetManager m_manager;
  std::unique_ptr<JexAsyncSocket> m_socket;
  Sender m_sender;
  long long m_total = 0;
};

// A plain blocking socket (no delay) connected to a draining peer.
class BlockingSide {
 public:
  explicit BlockingSide(DrainingPeer* shared = nullptr) : m_peer(shared ? shared : &m_own.emplace()) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in in = Loopback(m_peer->port());
    connect(m_fd, reinterpret_cast<sockaddr*>(&in), sizeof in);
    int one = 1;
    setsockopt(m_fd, IPPROTO_TCP, 1 /* TCP_NODELAY */, &one, sizeof one);
  }
  ~BlockingSide() {
    close(m_fd);
    if (m_own) while (m_own->received.load() < m_total) std::this_thread::yield();
  }
  // One block written whole; false when the socket refused it.
  bool send(const std::string& block) {
    for (size_t done = 0; done < block.size();) {
      ssize_t n = write(m_fd, block.data() + done, block.size() - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    m_total += static_cast<long long>(block.size());
    return true;
  }
  long long total() const { return m_total; }

 private:
  std::optional<DrainingPeer> m_own;
  DrainingPeer* m_peer;
  int m_fd = -1;
  long long m_total = 0;
};

void BM_AsyncSocketLoopback(benchmark::State& state) {
  const std::string block(static_cast<size_t>(state.range(0)), 'x');
  long long total = 0;
  {
    AsyncSide side;
    for (auto _ : state) side.send(block);
    total = side.total();
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_AsyncSocketLoopback)->Arg(4096)->Arg(65536)->Arg(1 << 20);

void BM_BlockingSocketLoopback(benchmark::State& state) {
  const std::string block(static_cast<size_t>(state.range(0)), 'x');
  long long total = 0;
  {
    BlockingSide side;
    for (auto _ : state)
      if (!side.send(block)) {
        state.SkipWithError("the socket refused a write");
        break;
      }
    total = side.total();
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_BlockingSocketLoopback)->Arg(4096)->Arg(65536)->Arg(1 << 20);

// The two sides above taking turns in one thread, 8 MB a turn, in wall
// time (the sends wait on the kernel and the draining threads).
void BM_SocketLoopbackTakingTurns(benchmark::State& state) {
  const std::string block(static_cast<size_t>(state.range(0)), 'x');
  const int turn = static_cast<int>((8 << 20) / block.size());
  long long total = 0;
  {
    DrainingPeer peer(2);
    AsyncSide async(&peer);
    BlockingSide blocking(&peer);
    qelbench::TakingTurns(
        state, turn, [&] { return async.send(block); }, [&] { return blocking.send(block); },
        qelbench::TurnClock::Wall);
    total = async.total() + blocking.total();
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_SocketLoopbackTakingTurns)->Arg(4096)->Arg(65536)->Arg(1 << 20)->UseRealTime();
}  // namespace
