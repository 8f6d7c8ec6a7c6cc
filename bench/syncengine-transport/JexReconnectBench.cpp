// Reconnection over the challenge path: the relay emulator (as directory
// service) closes the link at a keep-alive, and the engine's connection
// manager, with the reconnect wait forced to 0, connects again: network
// link, name lookup, socket connect, the relay's challenge answered with
// the agreed key, state 5. The anchor is a plain client doing one TCP
// connect to the same emulator, reading its challenge and making one round
// trip (a link keep-alive and its echo), after looking the host up the
// same way. Each side's first connection (the emulator loading its modules,
// the engine registering) is made before the timing.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JexAbstractFile.h"
#include "JexBenchContext.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"
#include "JexDwmNetManager.h"
#include "JexSecurityUtils.h"
#include "JexTimer.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "qeltest/PythonPeerProcess.h"

namespace {

constexpr char kMasterHex[] = "8f1e2d3c4b5a69788796a5b4c3d2e1f0";

// A fresh host root for each run: what a run registered with its emulator
// (which ends with the run) must not be offered to the next run's. It goes
// when the run ends (declared first, it outlives the run's engine).
struct FreshRoot {
  FreshRoot() {
    char pattern[] = "/tmp/jex-reconnect-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    path = pattern;
    Qel::Host::SetHostRoot(path);
    ::mkdir((path + "/Home").c_str(), 0700);
    ::mkdir((path + "/Home/data").c_str(), 0700);
    JexSecurityUtils::setMasterKeySetting(kMasterHex);
  }
  ~FreshRoot() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
  std::string path;
};

// The emulator as directory service (it ends with this object).
struct Directory {
  explicit Directory(const std::vector<std::string>& extra) {
    std::vector<std::string> args{JEX_RELAY_EMULATOR, "serve", "--peer", "--mode", "provision", "--connections",
                                  "100000", "--master", kMasterHex};
    args.insert(args.end(), extra.begin(), extra.end());
    peer = std::make_unique<qeltest::PythonPeerProcess>(args);
    port = peer->IntField("port");
  }
  std::unique_ptr<qeltest::PythonPeerProcess> peer;
  int port = 0;
};

class ManualTimer : public JexTimer {
 public:
  JexResult startTimer(uint32_t) override { return JEX_S_OK; }
  void cancelTimer() override {}
};

class BenchDevice : public JexDeviceInformation {
 public:
  void initializeDeviceObservers() override {}
  JexString getSerialNumber() override { return JexString(u"356938035643809"); }
  uint8_t getDeviceInformationMode(JexInformationKey) override { return 0; }
  uint32_t getDeviceInformation(JexInformationKey key) override { return key == JEX_INFO_BATTERY_LEVEL ? 80 : 1; }
};

// A client context on the host's network manager whose link is up at once.
class BenchContext : public jexbench::BenchContextBase {
 public:
  BenchContext() {
    m_timer = new ManualTimer();
    initialize();
    m_netManager = new JexDwmNetManager(nullptr);
    // A fresh configuration holds no pause state, which counts as paused
    // and refuses every connection: this engine's connectivity is enabled.
    setPaused(false, 0, -1);
  }
  ~BenchContext() override { uninitialize(); }
  JexDeviceInformation* createDeviceInformation() override { return new BenchDevice(); }
  int getTaskMaxDelayCount(JexClientTask*) override { return 0; }
  JexResult establishNetworkLinkPlat() override {
    linkPending = true;
    return JEX_S_OK;
  }
  bool linkPending = false;
};

// Runs the loop, the due timers and the link answer until done() holds;
// after a loss the wait is forced to 0 and the next transition planned at
// once. done() is asked before the timers run too: a loss seen by the loop
// is not stepped past unseen.
bool pumpUntil(Qel::Host::EventLoop& loop, BenchContext& context, const std::function<bool()>& done) {
  JexClientConnectionManager* connection = context.getConnectionManager();
  return loop.RunUntil(
      [&] {
        if (done()) return true;
        for (int i = 0; i < 8; ++i) context.getTimer()->onTimer();
        if (context.linkPending && connection->getState() == JEX_CONN_STATE_LINK_PENDING) {
          context.linkPending = false;
          connection->onEstablishNetworkLinkComplete(JEX_S_OK);
        }
        if (connection->getState() == JEX_CONN_STATE_DISCONNECTED && connection->getReconnectWait() != 0) {
          connection->updateReconnectWaitTime(true);
          connection->scheduleNextConnectionTransition();
        }
        return done();
      },
      std::chrono::seconds(20));
}

bool pumpUntilConnected(Qel::Host::EventLoop& loop, BenchContext& context) {
  JexClientConnectionManager* connection = context.getConnectionManager();
  return pumpUntil(loop, context, [connection] { return connection->getState() == JEX_CONN_STATE_CONNECTED; });
}

// Until the link is lost: the state has left connected (whatever state the
// loss leads to, and however soon the next attempt starts).
bool pumpUntilLost(Qel::Host::EventLoop& loop, BenchContext& context) {
  JexClientConnectionManager* connection = context.getConnectionManager();
  return pumpUntil(loop, context, [connection] { return connection->getState() != JEX_CONN_STATE_CONNECTED; });
}

void BM_ReconnectOverChallenge(benchmark::State& state) {
  FreshRoot root;
  if (root.path.empty()) {
    state.SkipWithError("no host root");
    return;
  }
  Qel::Host::EventLoop loop;
  loop.BindToCurrentThread();
  Directory relay({"--drop-every"});
  BenchContext context;
  JexClientConnectionManager* connection = context.getConnectionManager();
  JexObjectList codecs = JexTransportProfile::getAllCodecs();
  JexIntArrayMap profile(4);
  profile.putShort(1, 1);
  profile.put(200, codecs);
  context.getConfig()->setValue(JEX_CFG_DEVICE_PROFILE, profile);
  context.getTransportManager()->getTransportSettings()->ensureKeys();
  connection->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ALWAYS_ON);
  connection->setConnectionInfo("127.0.0.1", static_cast<uint16_t>(relay.port));
  connection->scheduleNextConnectionTransition();
  // The first connection registers; every later one answers the challenge.
  if (!relay.port || !pumpUntilConnected(loop, context)) {
    state.SkipWithError("no first connection");
    return;
  }
  for (auto _ : state) {
    context.getTransportManager()->getMultiplexer()->sendLinkKeepalive();
    if (!pumpUntilLost(loop, context) || !pumpUntilConnected(loop, context)) {
      state.SkipWithError("no reconnection");
      break;
    }
  }
}
BENCHMARK(BM_ReconnectOverChallenge)->Unit(benchmark::kMillisecond)->Iterations(30);

bool readExact(int fd, uint8_t* buffer, size_t count) {
  while (count) {
    ssize_t n = ::read(fd, buffer, count);
    if (n <= 0) return false;
    buffer += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// One plain client's visit: the relay host looked up as given (a numeric
// address, as the engine's is), one TCP connect, the challenge read, one
// link keep-alive and its echo.
bool plainRoundTrip(int port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo("127.0.0.1", nullptr, &hints, &found) != 0 || found == nullptr) return false;
  sockaddr_in address = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
  freeaddrinfo(found);
  address.sin_port = htons(static_cast<uint16_t>(port));
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  uint8_t header[25];
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && readExact(fd, header, 25);
  const uint32_t size = ok ? (uint32_t(header[4]) << 24 | uint32_t(header[5]) << 16 | uint32_t(header[6]) << 8 | header[7]) : 0;
  std::string body(size > 25 ? size - 25 : 0, '\0');
  ok = ok && readExact(fd, reinterpret_cast<uint8_t*>(body.data()), body.size());
  const uint8_t keepalive[2] = {0xDA, 0xDA};
  uint8_t echo[2];
  ok = ok && ::write(fd, keepalive, 2) == 2 && readExact(fd, echo, 2) && echo[0] == 0xDA && echo[1] == 0xDA;
  close(fd);
  return ok;
}

void BM_PlainConnectAndChallengeRoundTrip(benchmark::State& state) {
  Directory relay({});
  // The emulator loads its protocol modules at its first connection: that
  // visit stays out of the timing, as the reconnect's first connection does.
  if (!relay.port || !plainRoundTrip(relay.port)) {
    state.SkipWithError("no first round trip");
    return;
  }
  for (auto _ : state) {
    if (!plainRoundTrip(relay.port)) {
      state.SkipWithError("round trip failed");
      break;
    }
  }
}
BENCHMARK(BM_PlainConnectAndChallengeRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
