// Data packets through the relay link: the multiplexer encodes a packet,
// it crosses loopback TCP to the relay emulator, which decodes it, encodes
// it again and sends it back, and the multiplexer decodes it. Payloads of
// 100 B, 4 KB and 64 KB with no codec, zlib only and the full chain. The
// anchor is raw loopback TCP with the same 25-byte framing and no codecs,
// echoed by the same emulator without decoding.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "JexEndpointInfo.h"
#include "JexSecurityUtils.h"
#include "JexTransportMultiplexer.h"

namespace {

const JexTransportAddress kLocal(0x123456, 0x9ABCDEF0, 0);
const JexTransportAddress kRelay(0xC00001, 0x40000001, 0);

std::string hexOf(const JexBlob& key) {
  std::string out;
  char two[3];
  for (uint32_t i = 0; i < key.getSize(); ++i) {
    snprintf(two, sizeof two, "%02x", key.getData()[i]);
    out += two;
  }
  return out;
}

// The emulator in one mode and a connected socket to it.
struct Relay {
  Relay(const std::string& mode, const JexBlob& key) {
    std::string cmd = std::string("/usr/bin/python3 ") + JEX_RELAY_EMULATOR + " serve --mode " + mode + " --key " +
                      hexOf(key);
    pipe = popen(cmd.c_str(), "r");
    int port = 0;
    if (!pipe || fscanf(pipe, "PORT %d", &port) != 1) return;
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      fd = -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~Relay() {
    if (fd >= 0) close(fd);
    if (pipe) pclose(pipe);
  }
  bool sendAll(const uint8_t* data, size_t count) {
    while (count) {
      ssize_t n = ::send(fd, data, count, 0);
      if (n <= 0) return false;
      data += n;
      count -= static_cast<size_t>(n);
    }
    return true;
  }
  FILE* pipe = nullptr;
  int fd = -1;
};

class SocketOutput : public JexOutputStream {
 public:
  explicit SocketOutput(Relay* relay) : m_relay(relay) {}
  using JexOutputStream::write;
  JexResult write(const uint8_t* data, uint32_t count) override {
    m_pending.insert(m_pending.end(), data, data + count);
    return JEX_S_OK;
  }
  JexResult flush() override {
    bool ok = m_relay->sendAll(m_pending.data(), m_pending.size());
    m_pending.clear();
    return ok ? JEX_S_OK : JEX_E_SOCKET_SEND_FAILED;
  }

 private:
  Relay* m_relay;
  std::vector<uint8_t> m_pending;
};

class SocketInput : public JexInputStream {
 public:
  explicit SocketInput(Relay* relay) : m_relay(relay) {}
  bool receive() {
    uint8_t buffer[65536];
    ssize_t n = recv(m_relay->fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    if (m_position == m_bytes.size()) {
      m_bytes.clear();
      m_position = 0;
    }
    m_bytes.insert(m_bytes.end(), buffer, buffer + n);
    return true;
  }
  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override {
    *got = std::min<uint32_t>(count, getAvailableBytes());
    std::copy(m_bytes.begin() + m_position, m_bytes.begin() + m_position + *got, buffer);
    m_position += *got;
    return JEX_S_OK;
  }
  JexResult skip(uint32_t count, uint32_t* skipped) override {
    *skipped = std::min<uint32_t>(count, getAvailableBytes());
    m_position += *skipped;
    return JEX_S_OK;
  }
  uint32_t getAvailableBytes() override { return static_cast<uint32_t>(m_bytes.size() - m_position); }
  bool supportsAccurateAvailableBytes() override { return true; }

 private:
  Relay* m_relay;
  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;
};

class Settings : public JexTransportSettings {
 public:
  explicit Settings(JexEndpointInfo* relay) : m_relay(relay) {}
  JexTransportAddress getLocalAddress() override { return kLocal; }
  void setRelayInfo(const JexTransportAddress*, const JexEndpointInfo*) override {}
  bool ensureKeys() override { return true; }
  void resetKeys() override {}
  JexBlob getPublicKey() override { return JexBlob(); }
  JexBlob getPrivateKey() override { return JexBlob(); }
  JexEndpointInfo* getEndpointInfo(uint8_t, const JexTransportAddress*, JexResult* result) override {
    *result = JEX_S_OK;
    return m_relay->clone();
  }
  JexResult setEndpointInfo(uint8_t, const JexTransportAddress*, bool, JexEndpointInfo*) override { return JEX_S_OK; }
  uint8_t getRelayIdHint(const JexTransportAddress*) override { return 0; }
  void setRelayIdHint(const JexTransportAddress*, uint8_t) override {}
  JexSecurityUtils* getSecurityUtils() override { return &m_security; }
  uint16_t getNextPacketId() override { return ++m_packetId; }
  uint16_t getNextSendSequenceNumber(uint8_t, const JexTransportAddress*, uint16_t) override { return 0; }
  void resetSendSequenceNumbers(uint8_t, const JexTransportAddress*, uint16_t, uint16_t) override {}
  uint16_t getNextReceiveSequenceNumber(uint8_t, const JexTransportAddress*, uint16_t) override { return 0; }
  void resetReceiveSequenceNumbers(uint8_t, const JexTransportAddress*, uint16_t, uint16_t) override {}
  JexTransportProfile getProfile() override { return JexTransportProfile(); }

 private:
  JexEndpointInfo* m_relay;
  JexSecurityUtils m_security;
  uint16_t m_packetId = 0;
};

class Counter : public JexTransportContentHandler {
 public:
  JexResult dataReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream* body) override {
    uint8_t buffer[4096];
    uint32_t got = 0;
    while (JexSucceeded(body->read(buffer, sizeof buffer, &got)) && got) bytes += got;
    ++packets;
    return JEX_S_OK;
  }
  JexResult requestReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream*) override {
    return JEX_S_OK;
  }
  JexResult responseReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream*) override {
    return JEX_S_OK;
  }
  uint64_t packets = 0, bytes = 0;
};

class Payload : public JexSerializable {
 public:
  explicit Payload(size_t size) : m_bytes(size) {
    // Text-like bytes, so that compression has something to find.
    for (size_t i = 0; i < size; ++i) m_bytes[i] = static_cast<uint8_t>("relay payload "[i % 14] + (i / 977) % 3);
  }
  JexResult serialize(JexOutputStream* out) const override {
    return out->write(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
  }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

JexBlob benchKey() {
  JexBlob key(16);
  JexSecurityUtils::getRandomBytes(key.getData(), 16);
  return key;
}

// state.range(0): payload bytes; state.range(1): 0 no codec, 1 zlib, 2 full.
void BM_MultiplexerThroughEmulator(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  JexObjectList codecs(4);
  if (state.range(1) == 1) codecs.addShort(0x20);
  if (state.range(1) == 2) codecs = JexTransportProfile::getAllCodecs();
  const JexBlob key = benchKey();
  JexEndpointInfo relayInfo(JexTransportProfile::createRelayProfile(JexString(u"1")), codecs, key, JexBlob(), JexBlob());
  Relay relay("echo", key);
  if (relay.fd < 0) {
    state.SkipWithError("relay emulator did not start");
    return;
  }
  SocketOutput output(&relay);
  SocketInput input(&relay);
  Settings settings(&relayInfo);
  JexTransportMultiplexer mux(&output, &input, &settings);
  Counter counter;
  mux.setDefaultContentHandler(&counter);
  // Chains without encryption still carry the key; let the content through.
  mux.allowUnencryptedContent(0x100, -1);
  Payload payload(size);
  auto roundTrip = [&]() {
    const uint64_t before = counter.packets;
    if (JexFailed(mux.sendData(0, &kRelay, 0x100, 2, &payload, nullptr, nullptr, false, false, 1, false, false,
                               nullptr)))
      return false;
    while (counter.packets == before) {
      JexResult r = mux.processInput(false);
      if (JexFailed(r) || (r == JEX_S_NOTHING_TO_DO && !input.receive())) return false;
    }
    return true;
  };
  // The first packet pays for the emulator's start-up (imports, key set-up).
  if (!roundTrip()) {
    state.SkipWithError("no answer from the relay emulator");
    return;
  }
  for (auto _ : state) {
    if (!roundTrip()) {
      state.SkipWithError("no answer from the relay emulator");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_RawLoopbackAnchor(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  Relay relay("raw", benchKey());
  if (relay.fd < 0) {
    state.SkipWithError("relay emulator did not start");
    return;
  }
  Payload payload(size);
  std::vector<uint8_t> packet(25);
  const uint32_t total = static_cast<uint32_t>(25 + size);
  packet[0] = 0x6B;
  packet[1] = 0x76;
  packet[2] = 1;
  packet[4] = static_cast<uint8_t>(total >> 24);
  packet[5] = static_cast<uint8_t>(total >> 16);
  packet[6] = static_cast<uint8_t>(total >> 8);
  packet[7] = static_cast<uint8_t>(total);
  packet.insert(packet.end(), payload.bytes().begin(), payload.bytes().end());
  std::vector<uint8_t> back(packet.size());
  for (auto _ : state) {
    relay.sendAll(packet.data(), packet.size());
    size_t got = 0;
    while (got < back.size()) {
      ssize_t n = recv(relay.fd, back.data() + got, back.size() - got, 0);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    benchmark::DoNotOptimize(back.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

}  // namespace

BENCHMARK(BM_MultiplexerThroughEmulator)
    ->ArgsProduct({{100, 4096, 65536}, {0, 1, 2}})
    ->ArgNames({"bytes", "codecs"})
    ->UseRealTime();
BENCHMARK(BM_RawLoopbackAnchor)->Arg(100)->Arg(4096)->Arg(65536)->ArgName("bytes")->UseRealTime();
