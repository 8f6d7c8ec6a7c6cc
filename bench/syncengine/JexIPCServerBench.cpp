// Calls per second and p50/p99 latency of a small request (Event.GetFilter,
// and Settings.GetValue of a client setting stored in a client context's
// settings) on the binary and the XML IPC server, with 1, 10, 50 and 200
// clients each calling in turn, next to a single-threaded loopback echo
// server that admits its connections as the server does (no delay on its
// sends, the peers' users looked up together) and answers the same request bytes with
// the same response bytes (the server's own answer, taken from it once). And a 10 MB request to
// the binary server written in 1 KB pieces or at once, next to the same
// request written the same way to a plain single-threaded reader that takes
// the frame's header and body whole and answers with the server's own
// answer (the server's framing must stay linear in the pieces); the one-client
// pair also with the process on one processor beside a busy thread. The servers
// run on this thread's event loop; the clients are sockets polled by
// threads of their own.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "JexDeviceIPCBinaryPacketSerializer.h"
#include "JexDeviceIPCEventAdapter.h"
#include "JexDeviceIPCServer.h"
#include "JexDeviceIPCServerManager.h"
#include "JexDeviceIPCSettingsAdapter.h"
#include "JexDeviceSettingsAPI.h"
#include "JexDeviceIPCXMLPacketSerializer.h"
#include "JexDwmNetManager.h"
#include "JexIPCPeerCredentials.h"
#include "JexMemoryStreams.h"
#include "JexObjectList.h"
#include "JexBenchContext.h"
#include "JexBlob.h"
#include "JexDeviceInformation.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "BusyProcessor.h"
#include "TakingTurns.h"
#include "TempRoot.h"
#include "qeltest/Loopback.h"

namespace {
constexpr int kCallsPerClient = 50;
// The echo servers answer the binary and the XML server's bytes.
enum Kind { kBinary = 0, kXml = 1, kEcho = 2, kXmlEcho = 3 };
enum Request { kGetFilter = 0, kSettingsValue = 1 };
// The client setting Settings.GetValue reads, stored before the first call.
constexpr uint32_t kClientSetting = JEX_SETTING_CLIENT_INFO_BASE + 1;

class QuietDevice : public JexDeviceInformation {
 public:
  void initializeDeviceObservers() override {}
  uint8_t getDeviceInformationMode(JexInformationKey) override { return 0; }
  uint32_t getDeviceInformation(JexInformationKey) override { return 0; }
};

// The client context the Settings adapter reads: configuration and
// settings files in a data folder of its own, one client setting stored.
class SettingsContext : public jexbench::BenchContextBase {
 public:
  SettingsContext() {
    Qel::Host::SetHostRoot(m_root.Path());
    m_timer = new jexbench::StillTimer();
    initialize();
    JexSettingsSetClientInfo(this, JexInteger(static_cast<int32_t>(kClientSetting)), JexString(u"bench handset"), true);
  }
  ~SettingsContext() override { uninitialize(); }
  JexDeviceInformation* createDeviceInformation() override { return new QuietDevice(); }

 private:
  qelbench::TempRoot m_root{"jex-ipc-bench"};   // removed after the context's end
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

// The small request: Event.GetFilter without arguments, or
// Settings.GetValue of the stored client setting.
JexDeviceIPCPacket smallPacket(Request request = kGetFilter) {
  JexDeviceIPCPacket packet;
  packet.put(JEX_IPC_KEY_CMD, JexString(request == kGetFilter ? u"Event.GetFilter" : u"Settings.GetValue"));
  packet.putInt(JEX_IPC_KEY_TYPE, 0);
  packet.putInt(JEX_IPC_KEY_ID, 1);
  JexObjectList data;
  if (request == kSettingsValue) {
    data.addShort(0);
    data.addShort(0);
    data.addInt(static_cast<int32_t>(kClientSetting));
  }
  packet.setPacketData(data);
  return packet;
}

int connectTo(uint16_t port) {
  const int fd = qeltest::ConnectLoopback(port);
  int one = 1;
  if (fd >= 0) setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// A socket listening on a free loopback port (type's flags as socket's),
// the port it got.
int listenOnLoopback(int type, int backlog, uint16_t& port) {
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&in), sizeof in);
  listen(fd, backlog);
  socklen_t length = sizeof in;
  getsockname(fd, reinterpret_cast<sockaddr*>(&in), &length);
  port = ntohs(in.sin_port);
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

// The clients of a run, driven from a few threads (at most kDriverThreads,
// each polling its share of the connections), so that a call's latency is
// the server's and not the scheduling of one thread per client: each
// connection calls in turn, its next request out once its answer is whole.
constexpr int kDriverThreads = 4;

struct Connection {
  int fd = -1;
  int made = 0;
  std::string buffer;
  std::chrono::steady_clock::time_point sent;
};

bool sendCall(Connection& c, const std::string& request) {
  c.buffer.clear();
  c.sent = std::chrono::steady_clock::now();
  return write(c.fd, request.data(), request.size()) == static_cast<ssize_t>(request.size());
}

// Connects `count` clients and drives them through kCallsPerClient calls
// each; the latencies in microseconds, of every call and of each
// connection's first (which waits for the server to take the connection).
// False when a connection or a call failed.
bool driveClients(uint16_t port, int count, const std::string& request, bool xml, std::vector<double>& latencies,
                  std::vector<double>& firsts) {
  std::vector<Connection> connections(static_cast<size_t>(count));
  bool ok = true;
  for (Connection& c : connections) {
    c.fd = connectTo(port);
    ok = ok && c.fd >= 0 && sendCall(c, request);
  }
  int open = ok ? count : 0;
  std::vector<pollfd> fds;
  std::vector<Connection*> polled;
  char chunk[4096];
  while (open > 0) {
    fds.clear();
    polled.clear();
    for (Connection& c : connections)
      if (c.made < kCallsPerClient) {
        fds.push_back({c.fd, POLLIN, 0});
        polled.push_back(&c);
      }
    if (poll(fds.data(), fds.size(), 10000) <= 0) {
      ok = false;
      break;
    }
    for (size_t i = 0; i < fds.size() && ok; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Connection& c = *polled[i];
      const ssize_t n = read(c.fd, chunk, sizeof chunk);
      if (n <= 0) {
        ok = false;
        break;
      }
      c.buffer.append(chunk, static_cast<size_t>(n));
      if (!(xml ? c.buffer.find('\0') != std::string::npos : frameWhole(c.buffer))) continue;
      const double latency = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - c.sent).count();
      latencies.push_back(latency);
      if (c.made == 0) firsts.push_back(latency);
      if (++c.made < kCallsPerClient) ok = sendCall(c, request);
      else --open;
    }
    if (!ok) break;
  }
  for (Connection& c : connections)
    if (c.fd >= 0) close(c.fd);
  return ok;
}

// The anchor: one thread, poll, every whole request frame answered with
// the prepared response bytes.
class EchoServer {
 public:
  EchoServer(std::string request, std::string response) : m_request(std::move(request)), m_response(std::move(response)) {
    m_fd = listenOnLoopback(SOCK_STREAM | SOCK_NONBLOCK, SOMAXCONN, m_port);
  }
  ~EchoServer() {
    for (auto& c : m_clients) close(c.first);
    close(m_fd);
    close(m_wake);
  }
  uint16_t port() const { return m_port; }
  // Ends the wait of serveUntil, from any thread, so that it asks its done
  // again at once (as a post wakes the server's loop): else a round whose
  // clients ended just after the echo last asked waited out a poll of 10 ms,
  // which at one client was four times the round's calls.
  void wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
  }
  // The accepted sockets set to send without delay, and whether each peer
  // runs as this user (the kernel's socket table asked by the connections'
  // addresses, the sockets taken together asked together, as the engine's
  // server asks).
  static std::vector<bool> admitted(const std::vector<int>& fds) {
    std::vector<bool> verdicts(fds.size(), false);
    std::vector<JexIPCConnectionEnds> ends;
    std::vector<size_t> asked;
    for (size_t i = 0; i < fds.size(); ++i) {
      int one = 1;
      setsockopt(fds[i], IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      sockaddr_in own{}, peer{};
      socklen_t length = sizeof own;
      if (getsockname(fds[i], reinterpret_cast<sockaddr*>(&own), &length) != 0) continue;
      length = sizeof peer;
      if (getpeername(fds[i], reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
      ends.push_back({ntohl(peer.sin_addr.s_addr), ntohs(peer.sin_port), ntohl(own.sin_addr.s_addr), ntohs(own.sin_port)});
      asked.push_back(i);
    }
    std::vector<int64_t> uids(ends.size());
    JexIPCLookupPeerUids(ends.data(), ends.size(), uids.data());
    const int64_t user = JexIPCOwnUid();
    for (size_t k = 0; k < asked.size(); ++k) verdicts[asked[k]] = uids[k] == user;
    return verdicts;
  }
  static bool admitted(int fd) { return admitted(std::vector<int>{fd})[0]; }
  // Serves until done says so.
  template <typename Done>
  void serveUntil(Done done) {
    while (!done()) {
      std::vector<pollfd> fds{{m_fd, POLLIN, 0}, {m_wake, POLLIN, 0}};
      for (auto& c : m_clients) fds.push_back({c.first, POLLIN, 0});
      if (poll(fds.data(), fds.size(), 10) <= 0) continue;
      if (fds[1].revents & POLLIN) {
        uint64_t woken = 0;
        [[maybe_unused]] const ssize_t taken = read(m_wake, &woken, sizeof woken);
      }
      // Every connection waiting is taken and admitted as the engine's
      // server does: no delay on its sends, its peer's user looked up with
      // those of the others taken in the same turn; what it sent already is
      // read at the next poll.
      if (fds[0].revents & POLLIN) {
        std::vector<int> taken;
        for (int fd; (fd = accept4(m_fd, nullptr, nullptr, 0)) >= 0;) taken.push_back(fd);
        const std::vector<bool> verdicts = admitted(taken);
        for (size_t i = 0; i < taken.size(); ++i) {
          if (verdicts[i]) m_clients[taken[i]];
          else close(taken[i]);
        }
      }
      for (size_t i = 2; i < fds.size(); ++i)
        if (fds[i].revents & (POLLIN | POLLHUP)) serve(fds[i].fd);
    }
  }

 private:
  // One read of a connection, each whole request in it answered; the
  // connection closed at its end or a failure.
  void serve(int fd) {
    char chunk[4096];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) {
      close(fd);
      m_clients.erase(fd);
      return;
    }
    std::string& pending = m_clients[fd];
    pending.append(chunk, static_cast<size_t>(n));
    while (pending.size() >= m_request.size()) {
      pending.erase(0, m_request.size());
      if (write(fd, m_response.data(), m_response.size()) < 0) break;
    }
  }

  std::string m_request, m_response;
  int m_fd;
  int m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  uint16_t m_port = 0;
  std::map<int, std::string> m_clients;
};

double percentile(std::vector<double>& values, size_t percent) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * percent / 100)];
}

// A binary or XML IPC server on this thread's loop, listening on a port of
// its own; the Settings adapter answers from the shared client context.
// A frame limit other than 0 replaces the server's own.
class IpcServer {
 public:
  IpcServer(bool xml, Request what, Qel::Host::EventLoop& loop, uint32_t frameLimit = 0) {
    if (frameLimit != 0) m_manager.getPolicy().maxPacketBytes = frameLimit;
    m_dispatcher.addAdapter(new JexDeviceIPCEventAdapter(nullptr));
    if (what == kSettingsValue) m_dispatcher.addAdapter(new JexDeviceIPCSettingsAdapter(&settingsContext()));
    m_server = xml ? static_cast<JexDeviceIPCServer*>(new JexDeviceIPCXMLObjectServer(nullptr, &m_dispatcher, 0))
                   : new JexDeviceIPCBinaryObjectServer(nullptr, &m_dispatcher, 0);
    m_server->setNetManager(&m_net);
    m_manager.addServer(m_server);
    // Every client runs as the engine's own user.
    m_manager.startServers(JexString(u"127.0.0.1"), 0, JexString());
    loop.RunUntil([&] { return m_server->isRunning(); });
  }
  ~IpcServer() { m_manager.stopServers(); }
  uint16_t port() const { return m_server->getListeningPort(); }

 private:
  JexDwmNetManager m_net{nullptr};
  JexDeviceIPCServerManager m_manager{nullptr};
  JexDeviceIPCDispatcher m_dispatcher{nullptr, false};
  JexDeviceIPCServer* m_server = nullptr;
};

// The server's answer to one request, its bytes as they came (empty when
// it did not answer): what the echo answers in its place.
std::string serverAnswer(bool xml, Request what, const std::string& request, Qel::Host::EventLoop& loop) {
  IpcServer server(xml, what, loop);
  std::string answer;
  std::atomic<bool> done(false);
  bool answered = false;
  std::thread client([&] {
    const int fd = connectTo(server.port());
    answered = fd >= 0 && call(fd, request, xml, answer);
    if (fd >= 0) close(fd);
    done = true;
    loop.Post([] {});
  });
  loop.RunUntil([&] { return done.load(); });
  client.join();
  return answered ? answer : std::string();
}

std::string smallRequest(bool xml, Request what) {
  return xml ? encoded(new JexDeviceIPCXMLPacketSerializer(false), smallPacket(what))
             : encoded(new JexDeviceIPCBinaryPacketSerializer(), smallPacket(what));
}

// One server of the small request on this thread: the binary or XML IPC
// server on the thread's loop, or an echo answering the same request with
// that server's own answer (taken from it once, on a server of its own).
class SmallRequestServer {
 public:
  SmallRequestServer(Kind kind, Request what, Qel::Host::EventLoop& loop)
      : m_xml(kind == kXml || kind == kXmlEcho), m_request(smallRequest(m_xml, what)), m_loop(loop) {
    if (kind == kEcho || kind == kXmlEcho) {
      const std::string response = serverAnswer(m_xml, what, m_request, loop);
      if (!response.empty()) m_echo.reset(new EchoServer(m_request, response));
    } else {
      m_server.reset(new IpcServer(m_xml, what, loop));
    }
  }
  // False when the echo has no answer to give (the server did not answer).
  bool ready() const { return m_echo || m_server; }

  // One round: `clients` connections made and driven through their calls
  // from the driver threads while this thread serves them; each call's
  // latency and each connection's first appended. False when a connection
  // or a call failed.
  bool round(int clients, std::vector<double>& latencies, std::vector<double>& firsts) {
    const int drivers = std::min(clients, kDriverThreads);
    const uint16_t port = m_echo ? m_echo->port() : m_server->port();
    std::atomic<int> finished(0), failed(0);
    std::vector<std::vector<double>> perDriver(static_cast<size_t>(drivers)), firstPerDriver(perDriver.size());
    std::vector<std::thread> threads;
    for (int d = 0; d < drivers; ++d) {
      const int share = clients / drivers + (d < clients % drivers ? 1 : 0);
      threads.emplace_back([&, d, share] {
        if (!driveClients(port, share, m_request, m_xml, perDriver[static_cast<size_t>(d)],
                          firstPerDriver[static_cast<size_t>(d)]))
          ++failed;
        // Counted after the closes, and the serving side woken to see it
        // (else it sleeps out its poll, 10 to 20 ms, before it looks
        // again: the closes' ends of file may have woken it before).
        ++finished;
        if (m_echo) m_echo->wake();
        else m_loop.Post([] {});
      });
    }
    if (m_echo) m_echo->serveUntil([&] { return finished.load() == drivers; });
    else m_loop.RunUntil([&] { return finished.load() == drivers; });
    for (auto& t : threads) t.join();
    for (auto& v : perDriver) latencies.insert(latencies.end(), v.begin(), v.end());
    for (auto& v : firstPerDriver) firsts.insert(firsts.end(), v.begin(), v.end());
    return failed.load() == 0;
  }

 private:
  bool m_xml;
  std::string m_request;
  Qel::Host::EventLoop& m_loop;
  std::unique_ptr<EchoServer> m_echo;
  std::unique_ptr<IpcServer> m_server;
};

// A small-request benchmark's arguments (server, clients, request).
struct SmallRequestArgs {
  Kind kind;
  int clients;
  Request what;
};

// The arguments, or none when Settings.GetValue's client setting is not
// stored (the run then stops with an error).
std::optional<SmallRequestArgs> smallRequestArgs(benchmark::State& state) {
  const SmallRequestArgs args{static_cast<Kind>(state.range(0)), static_cast<int>(state.range(1)),
                              static_cast<Request>(state.range(2))};
  if (args.what == kSettingsValue) {
    JexObject stored;
    JexSettingsGetValue(&settingsContext(), 0, 0, kClientSetting, stored);
    if (stored.getType() != JEX_TYPE_STRING) {
      state.SkipWithError("the client setting is not stored");
      return std::nullopt;
    }
  }
  return args;
}

void BM_IPCSmallRequest(benchmark::State& state) {
  const auto args = smallRequestArgs(state);
  if (!args) return;
  Qel::Host::EventLoop loop;
  loop.BindToCurrentThread();
  SmallRequestServer server(args->kind, args->what, loop);
  if (!server.ready()) {
    state.SkipWithError("the server did not answer the request");
    return;
  }
  std::vector<double> latencies, firsts;
  for (auto _ : state) {
    if (!server.round(args->clients, latencies, firsts)) {
      state.SkipWithError("a client's connection or call failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(latencies.size()));
  if (!latencies.empty()) {
    state.counters["p50_us"] = percentile(latencies, 50);
    state.counters["p99_us"] = percentile(latencies, 99);
    state.counters["first_p99_us"] = percentile(firsts, 99);
  }
}
BENCHMARK(BM_IPCSmallRequest)
    ->ArgNames({"server", "clients", "request"})
    ->ArgsProduct({{kBinary, kXml, kEcho, kXmlEcho}, {1, 10, 50, 200}, {kGetFilter, kSettingsValue}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// What the calling thread used: its user and system time in seconds, and
// how often it slept (waited for its descriptors) and was switched out while
// it could run (another thread took its processor).
struct ThreadUse {
  double user = 0, system = 0, slept = 0, preempted = 0;
  static ThreadUse now() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime), static_cast<double>(usage.ru_nvcsw),
            static_cast<double>(usage.ru_nivcsw)};
  }
  ThreadUse operator-(const ThreadUse& o) const { return {user - o.user, system - o.system, slept - o.slept, preempted - o.preempted}; }
  ThreadUse& operator+=(const ThreadUse& o) { return *this = {user + o.user, system + o.system, slept + o.slept, preempted + o.preempted}; }
};

// A side's serving thread a call: user_us and sys_us, and slept_k and
// preempted_k (times in 1,000 calls); first_share, the share of its calls at
// or over its p99 that were connections' first calls.
void reportSide(benchmark::State& state, const std::string& side, const ThreadUse& use,
                const std::vector<double>& latencies, const std::vector<double>& firsts, double p99) {
  const double calls = static_cast<double>(latencies.size());
  state.counters[side + "_user_us"] = use.user / calls * 1e6;
  state.counters[side + "_sys_us"] = use.system / calls * 1e6;
  state.counters[side + "_slept_k"] = use.slept / calls * 1e3;
  state.counters[side + "_preempted_k"] = use.preempted / calls * 1e3;
  const double slow = static_cast<double>(std::count_if(latencies.begin(), latencies.end(), [&](double v) { return v >= p99; }));
  const double slowFirsts = static_cast<double>(std::count_if(firsts.begin(), firsts.end(), [&](double v) { return v >= p99; }));
  state.counters[side + "_first_share"] = slow > 0 ? slowFirsts / slow : 0;
}

// The IPC server and its echo taking turns in one run (qelbench::TakingTurns
// in wall time, as the other pairs), at one client and at 200: one round of
// each an iteration, the side that goes first changing,
// each side's latencies kept apart, so that a phase of the machine falls on
// both (measured apart, one client's rates moved with whichever side a slow
// phase fell on). Counters: each side's p50, p99 and p99 of its
// connections' first calls, p99_over_anchor (the server's p99 over the
// echo's), own_us, anchor_us and own_over_anchor
// (each side's wall time a call), and what each side's serving thread used
// a call (reportSide).
void smallRequestTurns(benchmark::State& state) {
  const auto args = smallRequestArgs(state);
  if (!args) return;
  Qel::Host::EventLoop loop;
  loop.BindToCurrentThread();
  SmallRequestServer own(args->kind, args->what, loop),
      echo(args->kind == kBinary ? kEcho : kXmlEcho, args->what, loop);
  if (!echo.ready()) {
    state.SkipWithError("the server did not answer the request");
    return;
  }
  std::vector<double> ownLatencies, echoLatencies, ownFirsts, echoFirsts;
  ThreadUse ownUse, echoUse;
  // One round a turn; what the serving thread used is read around it (two
  // getrusage calls a round on either side, inside its wall time).
  auto round = [&](SmallRequestServer& side, std::vector<double>& latencies, std::vector<double>& firsts,
                   ThreadUse& use) {
    const ThreadUse before = ThreadUse::now();
    const bool ok = side.round(args->clients, latencies, firsts);
    use += ThreadUse::now() - before;
    return ok;
  };
  qelbench::TakingTurns(
      state, 1, [&] { return round(own, ownLatencies, ownFirsts, ownUse); },
      [&] { return round(echo, echoLatencies, echoFirsts, echoUse); }, qelbench::TurnClock::Wall);
  state.SetItemsProcessed(static_cast<int64_t>(ownLatencies.size() + echoLatencies.size()));
  if (ownLatencies.empty() || echoLatencies.empty()) return;
  // A call's time: the helper's own_us and anchor_us are a round's.
  const double calls = static_cast<double>(ownLatencies.size()) / static_cast<double>(state.iterations());
  state.counters["own_us"] = state.counters["own_us"] / calls;
  state.counters["anchor_us"] = state.counters["anchor_us"] / calls;
  state.counters["own_p50_us"] = percentile(ownLatencies, 50);
  state.counters["anchor_p50_us"] = percentile(echoLatencies, 50);
  const double ownP99 = percentile(ownLatencies, 99), echoP99 = percentile(echoLatencies, 99);
  state.counters["own_p99_us"] = ownP99;
  state.counters["anchor_p99_us"] = echoP99;
  state.counters["p99_over_anchor"] = echoP99 > 0 ? ownP99 / echoP99 : 0;
  // The connections' first calls, which wait for their admission.
  state.counters["own_first_p99_us"] = percentile(ownFirsts, 99);
  state.counters["anchor_first_p99_us"] = percentile(echoFirsts, 99);
  reportSide(state, "own", ownUse, ownLatencies, ownFirsts, ownP99);
  reportSide(state, "anchor", echoUse, echoLatencies, echoFirsts, echoP99);
}
void BM_IPCSmallRequestTakingTurns(benchmark::State& state) { smallRequestTurns(state); }

// At least six seconds of rounds, so that one stall of the machine weighs on
// a few of each side's rounds (the short pass of tools/bench-pass only
// checks that the pair runs through).
double turnsMinSeconds() { return std::getenv("QEL_BENCH_SHORT_PASS") != nullptr ? 0.5 : 6.0; }

BENCHMARK(BM_IPCSmallRequestTakingTurns)
    ->ArgNames({"server", "clients", "request"})
    ->ArgsProduct({{kBinary, kXml}, {1, 200}, {kGetFilter, kSettingsValue}})
    ->MinTime(turnsMinSeconds())
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same pair at one client with every thread of the process (the
// server's loop, the client's driver) and a thread that only spins on one
// processor, as on a handset's single core beside a busy application.
void BM_IPCSmallRequestOnBusyProcessorTakingTurns(benchmark::State& state) {
  qelbench::BusyProcessor busy;
  smallRequestTurns(state);
}
BENCHMARK(BM_IPCSmallRequestOnBusyProcessorTakingTurns)
    ->ArgNames({"server", "clients", "request"})
    ->ArgsProduct({{kBinary, kXml}, {1}, {kGetFilter, kSettingsValue}})
    ->MinTime(turnsMinSeconds())
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

constexpr size_t kLargeBytes = 10u << 20;
// The largest frame the large request's server and its plain reader take.
constexpr uint32_t kLargeFrameLimit = 16u << 20;

// The large request: Event.GetFilter with one 10 MB blob, its bytes.
std::string largeRequest() {
  JexDeviceIPCPacket packet = smallPacket();
  JexObjectList data;
  data.add(JexBlob(static_cast<uint32_t>(kLargeBytes)));
  packet.setPacketData(data);
  return encoded(new JexDeviceIPCBinaryPacketSerializer(), packet);
}

// The large request's client: the request written in pieces of the given
// size (0: at once), then the answer read until its frame is whole. False
// when a write or a read failed.
bool writeInPieces(int fd, const std::string& request, size_t piece, std::string& answer) {
  for (size_t at = 0; at < request.size();) {
    const size_t n = piece ? std::min(piece, request.size() - at) : request.size() - at;
    const ssize_t written = write(fd, request.data() + at, n);
    if (written <= 0) return false;
    at += static_cast<size_t>(written);
  }
  answer.clear();
  char chunk[4096];
  while (!frameWhole(answer)) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    answer.append(chunk, static_cast<size_t>(n));
  }
  return true;
}

// One call of the large request from a client thread, written in pieces,
// while `serve` runs this thread's side until the answer is in (`answered`
// says when). False when the client's call failed.
template <typename Serve>
bool largeCall(int fd, const std::string& request, size_t piece, Serve serve, std::string* answer = nullptr) {
  std::atomic<bool> answered(false);
  bool ok = false;
  std::string buffer;
  std::thread client([&] {
    ok = writeInPieces(fd, request, piece, buffer);
    answered = true;
  });
  serve(answered);
  client.join();
  if (answer) *answer = buffer;
  return ok;
}

// The server's answer to the large request, its bytes as they came (empty
// when it did not answer): what the plain reader answers in its place.
std::string largeAnswer(const std::string& request, Qel::Host::EventLoop& loop) {
  IpcServer server(false, kGetFilter, loop, kLargeFrameLimit);
  const int fd = connectTo(server.port());
  if (fd < 0) return std::string();
  std::string answer;
  const bool ok = largeCall(fd, request, 0, [&](std::atomic<bool>& answered) {
    loop.RunUntil([&] { return answered.load(); });
  }, &answer);
  close(fd);
  return ok ? answer : std::string();
}

// The large request's anchor: one thread reading one connection as the
// server's framing must, with none of its code. Each time the connection
// is ready, one read into a block on the stack (and when that fills the
// block, one more read of what else waits), the bytes appended to a
// buffer of the frame's own (room for the whole frame made once its header
// is in), the 8-byte header read once, the body taken out whole when all
// of it is there; then the server's own answer sent.
class PlainFrameReader {
 public:
  explicit PlainFrameReader(std::string answer) : m_answer(std::move(answer)) {
    m_listening = listenOnLoopback(SOCK_STREAM, 1, m_port);
  }
  ~PlainFrameReader() {
    if (m_fd >= 0) close(m_fd);
    close(m_listening);
  }
  uint16_t port() const { return m_port; }
  // Takes the connection a client made and admits it as the server does.
  bool accept() {
    m_fd = accept4(m_listening, nullptr, nullptr, SOCK_NONBLOCK);
    return m_fd >= 0 && EchoServer::admitted(m_fd);
  }
  void drop() { shutdown(m_fd, SHUT_RDWR); }
  // Reads one whole request and answers it; false when the connection
  // failed or the frame is over the limit.
  bool serveOne() {
    // Each frame's bytes in room of their own, given back once the body is
    // taken, as the server's buffer gives back its consumed chunks.
    std::vector<uint8_t>().swap(m_buffer);
    m_frame = 0;
    while (m_frame == 0 || m_buffer.size() < m_frame) {
      pollfd ready{m_fd, POLLIN, 0};
      if (poll(&ready, 1, 10000) <= 0 || !readReady()) return false;
    }
    const std::vector<uint8_t> body(m_buffer.begin() + 8, m_buffer.begin() + static_cast<std::ptrdiff_t>(m_frame));
    benchmark::DoNotOptimize(body.data());
    return write(m_fd, m_answer.data(), m_answer.size()) == static_cast<ssize_t>(m_answer.size());
  }

 private:
  // What one ready report of the connection brings, appended to the buffer.
  bool readReady() {
    uint8_t block[16384];
    const ssize_t n = recv(m_fd, block, sizeof block, 0);
    if (n < 0 && errno == EAGAIN) return true;
    if (n <= 0) return false;
    m_buffer.insert(m_buffer.end(), block, block + n);
    if (!takeHeader()) return false;
    int more = 0;
    if (static_cast<size_t>(n) < sizeof block || ioctl(m_fd, FIONREAD, &more) != 0 || more <= 0) return true;
    const size_t at = m_buffer.size();
    m_buffer.resize(at + static_cast<size_t>(more));
    const ssize_t got = recv(m_fd, m_buffer.data() + at, static_cast<size_t>(more), 0);
    m_buffer.resize(at + static_cast<size_t>(std::max<ssize_t>(got, 0)));
    return got >= 0 || errno == EAGAIN;
  }
  // The frame's length from its header, once the header is in, and room
  // made for the whole frame; false when it is over the limit.
  bool takeHeader() {
    if (m_frame != 0 || m_buffer.size() < 8) return true;
    const uint32_t body = static_cast<uint32_t>(m_buffer[4]) | static_cast<uint32_t>(m_buffer[5]) << 8 |
                          static_cast<uint32_t>(m_buffer[6]) << 16 | static_cast<uint32_t>(m_buffer[7]) << 24;
    if (body > kLargeFrameLimit) return false;
    m_frame = 8u + body;
    m_buffer.reserve(m_frame);
    return true;
  }

  std::string m_answer;
  std::vector<uint8_t> m_buffer;
  size_t m_frame = 0;   // the whole frame's length, once its header is in
  int m_listening = -1, m_fd = -1;
  uint16_t m_port = 0;
};

// A 10 MB request to the binary server, written in pieces of the given
// size (0: at once); time from the first byte out to the whole answer in.
void BM_IPCLargeRequest(benchmark::State& state) {
  const size_t piece = static_cast<size_t>(state.range(0));
  const std::string request = largeRequest();
  Qel::Host::EventLoop loop;
  loop.BindToCurrentThread();
  IpcServer server(false, kGetFilter, loop, kLargeFrameLimit);
  const int fd = connectTo(server.port());
  for (auto _ : state) {
    const bool ok = fd >= 0 && largeCall(fd, request, piece, [&](std::atomic<bool>& answered) {
      loop.RunUntil([&] { return answered.load(); });
    });
    if (!ok) {
      state.SkipWithError("the server closed or refused the request");
      break;
    }
  }
  if (fd >= 0) close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * request.size()));
}
BENCHMARK(BM_IPCLargeRequest)->ArgName("piece")->Arg(1024)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same request written the same way by the same client to the plain
// reader, which answers it with the server's own answer.
void BM_IPCLargeRequestPlainReader(benchmark::State& state) {
  const size_t piece = static_cast<size_t>(state.range(0));
  const std::string request = largeRequest();
  std::string answer;
  {
    Qel::Host::EventLoop loop;
    loop.BindToCurrentThread();
    answer = largeAnswer(request, loop);
  }
  if (answer.empty()) {
    state.SkipWithError("the server did not answer the request");
    return;
  }
  PlainFrameReader reader(answer);
  const int fd = connectTo(reader.port());
  if (fd < 0 || !reader.accept()) {
    if (fd >= 0) close(fd);
    state.SkipWithError("the plain reader did not take the connection");
    return;
  }
  for (auto _ : state) {
    bool served = true;
    const bool ok = largeCall(fd, request, piece, [&](std::atomic<bool>&) {
      // A failed read ends the connection, so that the client's wait ends.
      if (!(served = reader.serveOne())) reader.drop();
    });
    if (!ok || !served) {
      state.SkipWithError("the plain reader's call failed");
      break;
    }
  }
  close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * request.size()));
}
BENCHMARK(BM_IPCLargeRequestPlainReader)->ArgName("piece")->Arg(1024)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
}  // namespace
