// Reconnection over the challenge path: the relay emulator (as directory
// service) closes the link at a keep-alive, and the engine's connection
// manager, with the reconnect wait forced to 0, connects again: network
// link, name lookup, socket connect, the relay's challenge answered with
// the agreed key, state 5. The anchor is a plain client completing the same
// exchange with the same emulator: the host looked up the same way, one TCP
// connect, the challenge read and acknowledged, answered with the link key
// it shares with the emulator (HMAC-SHA-256 of the label and the challenge,
// in a packet encrypted as the link's are) and the emulator's verdict
// awaited (the acknowledgement of the answer, which comes once the answer
// was checked), then one round trip (a link keep-alive and its echo). Each
// side's first connection (the emulator loading its modules, the engine
// registering) is made before the timing.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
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
#include "TempRoot.h"
#include "qeltest/PythonPeerProcess.h"

namespace {

constexpr char kMasterHex[] = "8f1e2d3c4b5a69788796a5b4c3d2e1f0";

// A fresh host root for each run: what a run registered with its emulator
// (which ends with the run) must not be offered to the next run's. It goes
// when the run ends (declared first, it outlives the run's engine).
struct FreshRoot {
  FreshRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jex-reconnect-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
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
BENCHMARK(BM_ReconnectOverChallenge)->Unit(benchmark::kMillisecond)->Iterations(200);

bool readExact(int fd, uint8_t* buffer, size_t count) {
  while (count) {
    ssize_t n = ::read(fd, buffer, count);
    if (n <= 0) return false;
    buffer += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// The link key the anchor's emulator holds for its device (relay.py's
// --state), its addresses, and the protocol's constants, from the link
// format's description.
constexpr uint8_t kLinkKey[16] = {0x21, 0x43, 0x65, 0x87, 0xa9, 0xcb, 0xed, 0x0f,
                                  0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0};
constexpr uint32_t kNoc = 15u << 8;
constexpr uint32_t kDeviceHost = 0x00ABCDEF, kDirectoryHost = 1;
constexpr uint16_t kMagic = 0x6B76, kKeepalive = 0xDADA;
constexpr uint8_t kDataOp = 0, kAckOp = 1, kAesCodec = 0x40;
constexpr uint16_t kAckWanted = 0x001, kOrdered = 0x008;
constexpr uint16_t kUnauthenticated = 1, kChallenge = 1, kChallengeAnswer = 2;
constexpr size_t kHeader = 25;

void put16(std::string& out, uint32_t v) {
  out += char(v >> 8);
  out += char(v);
}
void put32(std::string& out, uint32_t v) {
  put16(out, v >> 16);
  put16(out, v);
}
uint32_t get16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t get32(const uint8_t* p) { return get16(p) << 16 | get16(p + 2); }

// A packet of opcode `op` from the device to the directory with `body`.
std::string packet(uint8_t op, const std::string& body) {
  std::string out;
  put16(out, kMagic);
  out += char(1);
  out += char(op);
  put32(out, uint32_t(kHeader + body.size()));
  put32(out, kNoc);
  put32(out, kDeviceHost);
  put32(out, kNoc);
  put32(out, kDirectoryHost);
  out += char(0);
  return out + body;
}

// Content 1, command 2 carrying {3: answer}, encrypted with the link key
// (AES-128-CBC, zero IV, a random first block, padded), acknowledgement asked.
std::string answerPacket(uint16_t id, const uint8_t answer[32]) {
  std::string plain(16, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(plain.data()), 16);
  put16(plain, kUnauthenticated);
  put16(plain, kChallengeAnswer);
  plain += char(11);   // an integer-keyed map of one entry: key 3, a blob of 32
  put32(plain, 1);
  put32(plain, 3);
  plain += char(8);
  put32(plain, 32);
  plain.append(reinterpret_cast<const char*>(answer), 32);
  const size_t pad = 16 - plain.size() % 16;
  plain.append(pad, char(pad));
  std::string sealed(plain.size() + 16, '\0');
  const unsigned char iv[16] = {};
  int n = 0, tail = 0;
  EVP_CIPHER_CTX* aes = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(aes, EVP_aes_128_cbc(), nullptr, kLinkKey, iv);
  EVP_CIPHER_CTX_set_padding(aes, 0);
  EVP_EncryptUpdate(aes, reinterpret_cast<unsigned char*>(sealed.data()), &n,
                    reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size()));
  EVP_EncryptFinal_ex(aes, reinterpret_cast<unsigned char*>(sealed.data()) + n, &tail);
  EVP_CIPHER_CTX_free(aes);
  sealed.resize(size_t(n + tail));
  std::string body;
  put16(body, id);
  put16(body, 1 | (kAckWanted << 2));
  body += char(1);
  body += char(kAesCodec);
  return packet(kDataOp, body + sealed);
}

std::string ackPacket(uint16_t id) {
  std::string body;
  put16(body, id);
  return packet(kAckOp, body);
}

// One packet off the link: its header and body.
bool readPacket(int fd, uint8_t header[kHeader], std::string& body) {
  if (!readExact(fd, header, kHeader) || get16(header) != kMagic) return false;
  const uint32_t size = get32(header + 4);
  if (size < kHeader) return false;
  body.assign(size - kHeader, '\0');
  return readExact(fd, reinterpret_cast<uint8_t*>(body.data()), body.size());
}

// The challenge's 16 bytes from a plain data packet of content 1, command 1
// ({2: challenge}); its id too.
bool readChallenge(const std::string& body, uint16_t& id, uint8_t challenge[16]) {
  const auto* b = reinterpret_cast<const uint8_t*>(body.data());
  if (body.size() < 5) return false;
  id = uint16_t(get16(b));
  size_t pos = 4 + ((get16(b + 2) >> 2) & kOrdered ? 2 : 0);
  if (pos >= body.size() || b[pos] != 0) return false;   // no codec: a plain payload
  pos += 1;
  // content, command, then the map: type 11, count, key 2, blob of 16.
  if (body.size() < pos + 4 + 9 + 5 + 16 || get16(b + pos) != kUnauthenticated || get16(b + pos + 2) != kChallenge)
    return false;
  const uint8_t* map = b + pos + 4;
  if (map[0] != 11 || get32(map + 5) != 2 || map[9] != 8 || get32(map + 10) != 16) return false;
  std::memcpy(challenge, map + 14, 16);
  return true;
}

// One plain client's visit: the relay host looked up as given (a numeric
// address, as the engine's is), one TCP connect, the challenge read and
// acknowledged, the answer sent and its acknowledgement (the emulator's
// verdict) awaited, one link keep-alive and its echo.
bool plainExchange(int port) {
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
  uint8_t header[kHeader];
  std::string body;
  uint16_t challengeId = 0;
  uint8_t challenge[16];
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && readPacket(fd, header, body) &&
            header[3] == kDataOp && readChallenge(body, challengeId, challenge);
  if (ok) {
    static const char kLabel[] = "JEXAUTHv1";
    std::string signedText = std::string(kLabel) + std::string(reinterpret_cast<char*>(challenge), 16);
    uint8_t answer[32];
    unsigned int length = 0;
    HMAC(EVP_sha256(), kLinkKey, sizeof kLinkKey, reinterpret_cast<const unsigned char*>(signedText.data()),
         signedText.size(), answer, &length);
    const uint16_t answerId = 7;
    const std::string out = ackPacket(challengeId) + answerPacket(answerId, answer);
    ok = ::write(fd, out.data(), out.size()) == ssize_t(out.size());
    // The verdict: the answer's acknowledgement (a refusal, command 10,
    // comes before it and fails the visit).
    bool acknowledged = false;
    while (ok && !acknowledged) {
      ok = readPacket(fd, header, body);
      if (ok && header[3] == kDataOp) ok = false;
      if (ok && header[3] == kAckOp)
        for (size_t i = 0; i + 1 < body.size(); i += 2)
          acknowledged = acknowledged || get16(reinterpret_cast<const uint8_t*>(body.data()) + i) == answerId;
    }
  }
  const uint8_t keepalive[2] = {kKeepalive >> 8, kKeepalive & 0xFF};
  uint8_t echo[2];
  ok = ok && ::write(fd, keepalive, 2) == 2 && readExact(fd, echo, 2) && echo[0] == keepalive[0] &&
       echo[1] == keepalive[1];
  close(fd);
  return ok;
}

// The emulator as the directory service of a device registered before: its
// state holds the device's link key and address.
struct RegisteredDirectory {
  RegisteredDirectory() {
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", kLinkKey[i]);
    const std::string state = root.Path() + "/relay-state.json";
    std::ofstream(state) << "{\"directory\": {\"device_address\": [" << kNoc << ", " << kDeviceHost
                         << "], \"device_key\": \"" << hex << "\", \"private\": \"" << std::string(64, '5') << "\"}}";
    directory = std::make_unique<Directory>(std::vector<std::string>{"--state", state});
  }
  qelbench::TempRoot root{"jex-reconnect-anchor"};
  std::unique_ptr<Directory> directory;
};

void BM_PlainConnectAndChallengeAnswered(benchmark::State& state) {
  RegisteredDirectory relay;
  const int port = relay.directory->port;
  // The emulator loads its protocol modules at its first connection: that
  // visit stays out of the timing, as the reconnect's first connection does.
  if (!port || !plainExchange(port)) {
    state.SkipWithError("no first exchange");
    return;
  }
  for (auto _ : state) {
    if (!plainExchange(port)) {
      state.SkipWithError("the exchange failed");
      break;
    }
  }
}
BENCHMARK(BM_PlainConnectAndChallengeAnswered)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
