// Calls per second and p50/p99 latency of a small request (Event.GetFilter,
// and Settings.GetValue answered from a client context's settings) on the
// binary and the XML IPC server, with 1, 10 and 50 clients each calling in
// turn, next to a single-threaded loopback echo server that answers the
// same framed request with the same response bytes. And a 10 MB request to
// the binary server written in 1 KB pieces next to the same request written
// at once (the server's framing must stay linear in the bytes). The servers
// run on this thread's event loop; the clients are blocking sockets on
// threads of their own.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "JexDeviceIPCBinaryPacketSerializer.h"
#include "JexDeviceIPCEventAdapter.h"
#include "JexDeviceIPCServer.h"
#include "JexDeviceIPCServerManager.h"
#include "JexDeviceIPCSettingsAdapter.h"
#include "JexDeviceIPCXMLPacketSerializer.h"
#include "JexDwmNetManager.h"
#include "JexMemoryStreams.h"
#include "JexObjectList.h"
#include "JexBenchContext.h"
#include "JexBlob.h"
#include "JexDeviceInformation.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"

namespace {
constexpr int kCallsPerClient = 50;
enum Kind { kBinary = 0, kXml = 1, kEcho = 2 };
enum Request { kGetFilter = 0, kSettingsValue = 1 };

class QuietDevice : public JexDeviceInformation {
 public:
  void initializeDeviceObservers() override {}
  uint8_t getDeviceInformationMode(JexInformationKey) override { return 0; }
  uint32_t getDeviceInformation(JexInformationKey) override { return 0; }
};

// The client context the Settings adapter reads: configuration and
// settings files in a data folder of its own.
class SettingsContext : public jexbench::BenchContextBase {
 public:
  SettingsContext() {
    char pattern[] = "/tmp/jex-ipc-bench-XXXXXX";
    Qel::Host::SetHostRoot(::mkdtemp(pattern) != nullptr ? pattern : "/tmp");
    m_timer = new jexbench::StillTimer();
    initialize();
  }
  ~SettingsContext() override { uninitialize(); }
  JexDeviceInformation* createDeviceInformation() override { return new QuietDevice(); }
};

SettingsContext& settingsContext() {
  static SettingsContext shared;
  return shared;
}

std::string encoded(JexDeviceIPCPacketSerializer* serializer, const JexDeviceIPCPacket& packet) {
  JexDynamicBufferOutputStream out;
  serializer->writePacketToStream(packet, out);
  serializer->release();
  return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getCount());
}

// The small request (or its response): Event.GetFilter without
// arguments, or Settings.GetValue of a client setting.
JexDeviceIPCPacket smallPacket(uint8_t type, Request request = kGetFilter) {
  JexDeviceIPCPacket packet;
  packet.put(JEX_IPC_KEY_CMD, JexString(request == kGetFilter ? u"Event.GetFilter" : u"Settings.GetValue"));
  packet.putInt(JEX_IPC_KEY_TYPE, type);
  packet.putInt(JEX_IPC_KEY_ID, 1);
  JexObjectList data;
  if (request == kSettingsValue && type != JEX_IPC_PACKET_RESPONSE) {
    data.addShort(0);
    data.addShort(0);
    data.addInt(1);
  }
  packet.setPacketData(data);
  if (type == JEX_IPC_PACKET_RESPONSE) packet.setPacketResult(JexError::ok());
  return packet;
}

int connectTo(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  in.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0) {
    close(fd);
    return -1;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Whether a binary frame (8 header bytes, the body's length in bytes 4-5,
// low byte first) has arrived whole.
bool frameWhole(const std::string& buffer) {
  return buffer.size() >= 8 &&
         buffer.size() >= 8u + (static_cast<uint8_t>(buffer[4]) | static_cast<uint8_t>(buffer[5]) << 8);
}

// One call: the request out, bytes in until the answer is whole (a frame's
// length, or the NUL of a document).
bool call(int fd, const std::string& request, bool xml, std::string& buffer) {
  if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return false;
  buffer.clear();
  char chunk[4096];
  for (;;) {
    if (xml ? buffer.find('\0') != std::string::npos : frameWhole(buffer)) return true;
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(n));
  }
}

// The anchor: one thread, poll, every whole request frame answered with
// the prepared response bytes.
class EchoServer {
 public:
  EchoServer(std::string request, std::string response) : m_request(std::move(request)), m_response(std::move(response)) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_fd, reinterpret_cast<sockaddr*>(&in), sizeof in);
    listen(m_fd, 128);
    socklen_t length = sizeof in;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&in), &length);
    m_port = ntohs(in.sin_port);
  }
  ~EchoServer() {
    for (auto& c : m_clients) close(c.first);
    close(m_fd);
  }
  uint16_t port() const { return m_port; }
  // Serves until done says so.
  template <typename Done>
  void serveUntil(Done done) {
    while (!done()) {
      std::vector<pollfd> fds{{m_fd, POLLIN, 0}};
      for (auto& c : m_clients) fds.push_back({c.first, POLLIN, 0});
      if (poll(fds.data(), fds.size(), 10) <= 0) continue;
      if (fds[0].revents & POLLIN) m_clients[accept(m_fd, nullptr, nullptr)];
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
        char chunk[4096];
        const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
        if (n <= 0) {
          close(fds[i].fd);
          m_clients.erase(fds[i].fd);
          continue;
        }
        std::string& pending = m_clients[fds[i].fd];
        pending.append(chunk, static_cast<size_t>(n));
        while (pending.size() >= m_request.size()) {
          pending.erase(0, m_request.size());
          if (write(fds[i].fd, m_response.data(), m_response.size()) < 0) break;
        }
      }
    }
  }

 private:
  std::string m_request, m_response;
  int m_fd;
  uint16_t m_port = 0;
  std::map<int, std::string> m_clients;
};

void BM_IPCSmallRequest(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  const int clients = static_cast<int>(state.range(1));
  const Request what = static_cast<Request>(state.range(2));
  const bool xml = kind == kXml;
  const std::string request = xml ? encoded(new JexDeviceIPCXMLPacketSerializer(false), smallPacket(0, what))
                                  : encoded(new JexDeviceIPCBinaryPacketSerializer(), smallPacket(0, what));
  const std::string response = encoded(new JexDeviceIPCBinaryPacketSerializer(), smallPacket(1, what));

  Qel::Host::EventLoop loop;
  loop.BindToCurrentThread();
  JexDwmNetManager net(nullptr);
  JexDeviceIPCServerManager manager(nullptr);
  JexDeviceIPCDispatcher dispatcher(nullptr, false);
  dispatcher.addAdapter(new JexDeviceIPCEventAdapter(nullptr));
  if (what == kSettingsValue) dispatcher.addAdapter(new JexDeviceIPCSettingsAdapter(&settingsContext()));
  std::unique_ptr<EchoServer> echo;
  JexDeviceIPCServer* server = nullptr;
  uint16_t port = 0;
  if (kind == kEcho) {
    echo.reset(new EchoServer(request, response));
    port = echo->port();
  } else {
    server = xml ? static_cast<JexDeviceIPCServer*>(new JexDeviceIPCXMLObjectServer(nullptr, &dispatcher, 0))
                 : new JexDeviceIPCBinaryObjectServer(nullptr, &dispatcher, 0);
    server->setNetManager(&net);
    manager.addServer(server);
    // Every client runs as the engine's own user.
    manager.startServers(JexString(u"127.0.0.1"), 0, JexString());
    loop.RunUntil([&] { return server->isRunning(); });
    port = server->getListeningPort();
  }

  std::vector<double> latencies;
  long long calls = 0;
  for (auto _ : state) {
    std::atomic<int> finished(0);
    std::vector<std::vector<double>> perClient(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&, c] {
        const int fd = connectTo(port);
        std::string buffer;
        for (int i = 0; fd >= 0 && i < kCallsPerClient; ++i) {
          const auto start = std::chrono::steady_clock::now();
          if (!call(fd, request, xml, buffer)) break;
          perClient[static_cast<size_t>(c)].push_back(
              std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        // Counted before the close, whose end of file wakes the server's
        // loop to see it (else the loop sleeps out its poll slice, 10 to
        // 20 ms, before it looks again).
        ++finished;
        if (fd >= 0) close(fd);
        if (!echo) loop.Post([] {});
      });
    }
    if (echo) echo->serveUntil([&] { return finished.load() == clients; });
    else loop.RunUntil([&] { return finished.load() == clients; });
    for (auto& t : threads) t.join();
    for (auto& v : perClient) {
      latencies.insert(latencies.end(), v.begin(), v.end());
      calls += static_cast<long long>(v.size());
    }
  }
  state.SetItemsProcessed(calls);
  if (!latencies.empty()) {
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  }
  manager.stopServers();
}
BENCHMARK(BM_IPCSmallRequest)
    ->ArgNames({"server", "clients", "request"})
    ->ArgsProduct({{kBinary, kXml, kEcho}, {1, 10, 50}, {kGetFilter, kSettingsValue}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

constexpr size_t kLargeBytes = 10u << 20;

// A 10 MB request to the binary server: Event.GetFilter with one 10 MB
// blob, written in pieces of the given size (0: at once); time from the
// first byte out to the whole answer in.
void BM_IPCLargeRequest(benchmark::State& state) {
  const size_t piece = static_cast<size_t>(state.range(0));
  JexDeviceIPCPacket packet = smallPacket(0);
  JexObjectList data;
  data.add(JexBlob(static_cast<uint32_t>(kLargeBytes)));
  packet.setPacketData(data);
  const std::string request = encoded(new JexDeviceIPCBinaryPacketSerializer(), packet);

  Qel::Host::EventLoop loop;
  loop.BindToCurrentThread();
  JexDwmNetManager net(nullptr);
  JexDeviceIPCServerManager manager(nullptr);
  manager.getPolicy().maxPacketBytes = 16u << 20;
  JexDeviceIPCDispatcher dispatcher(nullptr, false);
  dispatcher.addAdapter(new JexDeviceIPCEventAdapter(nullptr));
  JexDeviceIPCServer* server = new JexDeviceIPCBinaryObjectServer(nullptr, &dispatcher, 0);
  server->setNetManager(&net);
  manager.addServer(server);
  manager.startServers(JexString(u"127.0.0.1"), 0, JexString());
  loop.RunUntil([&] { return server->isRunning(); });
  const int fd = connectTo(server->getListeningPort());
  for (auto _ : state) {
    std::atomic<bool> answered(false), failed(false);
    std::thread client([&] {
      for (size_t at = 0; at < request.size();) {
        const size_t n = piece ? std::min(piece, request.size() - at) : request.size() - at;
        const ssize_t written = write(fd, request.data() + at, n);
        if (written <= 0) {
          failed = true;
          break;
        }
        at += static_cast<size_t>(written);
      }
      std::string buffer;
      char chunk[4096];
      while (!failed && !frameWhole(buffer)) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) failed = true;
        else buffer.append(chunk, static_cast<size_t>(n));
      }
      answered = true;
    });
    loop.RunUntil([&] { return answered.load(); });
    client.join();
    if (failed) state.SkipWithError("the server closed or refused the request");
  }
  if (fd >= 0) close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * request.size()));
  manager.stopServers();
}
BENCHMARK(BM_IPCLargeRequest)->ArgName("piece")->Arg(1024)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
}  // namespace
