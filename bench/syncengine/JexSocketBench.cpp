// Loopback throughput of the engine's asynchronous socket (sending through
// the event loop, with its send bursts) next to a plain blocking socket
// sending the same bytes. Both send to the same kind of reader: a thread
// that drains a plain socket.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "JexDwmAsyncSocket.h"
#include "JexDwmNetManager.h"
#include "Qel/Host/EventLoop.h"

namespace {
constexpr uint32_t kLocalhost = 0x7F000001u;

// Accepts one connection and counts what arrives until the peer closes.
class DrainingPeer {
 public:
  DrainingPeer() {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(kLocalhost);
    bind(m_fd, reinterpret_cast<sockaddr*>(&in), sizeof in);
    listen(m_fd, 1);
    socklen_t length = sizeof in;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&in), &length);
    m_port = ntohs(in.sin_port);
    m_thread = std::thread([this] {
      int client = accept(m_fd, nullptr, nullptr);
      std::vector<char> buffer(65536);
      for (ssize_t n; (n = read(client, buffer.data(), buffer.size())) > 0;) received += n;
      close(client);
    });
  }
  ~DrainingPeer() {
    m_thread.join();
    close(m_fd);
  }
  uint16_t port() const { return m_port; }
  std::atomic<long long> received{0};

 private:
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

void BM_AsyncSocketLoopback(benchmark::State& state) {
  const std::string block(static_cast<size_t>(state.range(0)), 'x');
  Qel::Host::EventLoop loop;
  loop.BindToCurrentThread();
  DrainingPeer peer;
  JexDwmNetManager manager(nullptr);
  std::unique_ptr<JexAsyncSocket> socket(manager.newSocket(JEX_SOCKET_STREAM));
  Sender sender;
  socket->setAsyncSocketListener(&sender);
  socket->connect(JexSockAddrIN(kLocalhost, peer.port()));
  loop.RunUntil([&] { return sender.connected; });
  long long total = 0;
  for (auto _ : state) {
    sender.sent = false;
    socket->send(reinterpret_cast<const uint8_t*>(block.data()), static_cast<uint32_t>(block.size()));
    loop.RunUntil([&] { return sender.sent; });
    total += static_cast<long long>(block.size());
  }
  socket->close(true);
  socket.reset();
  while (peer.received.load() < total) std::this_thread::yield();
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_AsyncSocketLoopback)->Arg(4096)->Arg(65536)->Arg(1 << 20);

void BM_BlockingSocketLoopback(benchmark::State& state) {
  const std::string block(static_cast<size_t>(state.range(0)), 'x');
  DrainingPeer peer;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_addr.s_addr = htonl(kLocalhost);
  in.sin_port = htons(peer.port());
  connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, 1 /* TCP_NODELAY */, &one, sizeof one);
  long long total = 0;
  for (auto _ : state) {
    for (size_t done = 0; done < block.size();) {
      ssize_t n = write(fd, block.data() + done, block.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    total += static_cast<long long>(block.size());
  }
  close(fd);
  while (peer.received.load() < total) std::this_thread::yield();
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_BlockingSocketLoopback)->Arg(4096)->Arg(65536)->Arg(1 << 20);
}  // namespace
