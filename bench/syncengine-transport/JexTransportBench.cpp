// Data packets through the relay link: the multiplexer encodes a packet,
// it crosses loopback TCP to the relay emulator, which decodes it, encodes
// it again and sends it back, and the multiplexer decodes it. Payloads of
// 100 B, 4 KB and 64 KB with no codec, zlib only and the full chain. The
// anchor does the same work with zlib and OpenSSL: the same packet framed
// and encoded, echoed by the same emulator in the same mode (decoded and
// encoded again), the answer checked, decoded and read. Kept beside it, the
// first anchor: raw loopback TCP with the same 25-byte framing and no
// codecs, echoed by the emulator without decoding.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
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

// The anchor's side of the link in plain C with the libraries: a data
// packet of the multiplexer's framing (header, packet id, priority, codec
// list) whose payload (content and command ids, then the object) goes
// through zlib, AES-128-CBC after a random first block, and the two
// 16-byte HMAC trailers (SHA-1, then MD5), as the endpoint's chain orders
// them; and the answer's codecs undone in the order its list gives. The
// zlib states and the cipher context are kept from packet to packet.
class PlainLink {
 public:
  PlainLink(Relay* relay, const JexBlob& key, int64_t codecs) : m_relay(relay), m_key(key.getData(), key.getData() + 16) {
    if (codecs == 1) m_codecs = {0x20};
    if (codecs == 2) m_codecs = {0x20, 0x40, 0x61, 0x60};
  }
  ~PlainLink() {
    EVP_CIPHER_CTX_free(m_cipher);
    if (m_deflating) deflateEnd(&m_deflate);
    if (m_inflating) inflateEnd(&m_inflate);
  }

  bool send(uint16_t packetId, const std::vector<uint8_t>& object) {
    m_plain.resize(4 + object.size());
    m_plain[0] = 0x01;  // content 0x100
    m_plain[1] = 0x00;
    m_plain[2] = 0x00;  // command 2
    m_plain[3] = 0x02;
    std::memcpy(m_plain.data() + 4, object.data(), object.size());
    std::vector<uint8_t>* data = &m_plain;
    for (uint16_t codec : m_codecs) {
      if (!encode(codec, *data, m_scratch)) return false;
      m_scratch.swap(m_work);
      data = &m_work;
    }
    m_packet.resize(25);
    appendShort(packetId);
    appendShort(1);  // priority 1, no flags
    m_packet.push_back(static_cast<uint8_t>(m_codecs.size()));
    for (auto it = m_codecs.rbegin(); it != m_codecs.rend(); ++it) m_packet.push_back(static_cast<uint8_t>(*it));
    m_packet.insert(m_packet.end(), data->begin(), data->end());
    const uint32_t size = static_cast<uint32_t>(m_packet.size());
    const uint8_t head[25] = {0x6B, 0x76, 1, 0, static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                              static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size), 0x00, 0x12, 0x34, 0x56,
                              0x9A, 0xBC, 0xDE, 0xF0, 0x00, 0xC0, 0x00, 0x01, 0x40, 0x00, 0x00, 0x01, 0};
    std::memcpy(m_packet.data(), head, sizeof head);
    return m_relay->sendAll(m_packet.data(), m_packet.size());
  }

  // The answer's object bytes handed to read (the same reading as the
  // multiplexer's content handler).
  template <typename Read>
  bool receive(Read read) {
    if (!receiveExactly(25)) return false;
    const uint32_t size = static_cast<uint32_t>(m_in[4]) << 24 | static_cast<uint32_t>(m_in[5]) << 16 |
                          static_cast<uint32_t>(m_in[6]) << 8 | m_in[7];
    if (m_in[0] != 0x6B || m_in[1] != 0x76 || m_in[3] != 0 || size < 30 || !receiveExactly(size)) return false;
    size_t at = 25 + 4;
    const uint8_t listBytes = m_in[at++];
    if (at + listBytes > size) return false;
    std::vector<uint8_t> wire(m_in.begin() + static_cast<long>(at), m_in.begin() + static_cast<long>(at + listBytes));
    m_work.assign(m_in.begin() + static_cast<long>(at + listBytes), m_in.begin() + size);
    for (uint8_t codec : wire) {
      if (!decode(codec, m_work, m_scratch)) return false;
      m_scratch.swap(m_work);
    }
    if (m_work.size() < 4) return false;
    read(m_work.data() + 4, m_work.size() - 4);
    return true;
  }

 private:
  void appendShort(uint16_t v) {
    m_packet.push_back(static_cast<uint8_t>(v >> 8));
    m_packet.push_back(static_cast<uint8_t>(v));
  }

  bool receiveExactly(size_t count) {
    m_in.resize(count);
    size_t got = count == 25 ? 0 : 25;
    while (got < count) {
      ssize_t n = recv(m_relay->fd, m_in.data() + got, count - got, 0);
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    return true;
  }

  unsigned trailer(uint16_t codec, const uint8_t* data, size_t count, uint8_t* mac) {
    unsigned length = 0;
    HMAC(codec == 0x61 ? EVP_sha1() : EVP_md5(), m_key.data(), 16, data, count, mac, &length);
    return length;
  }

  bool encode(uint16_t codec, const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    if (codec == 0x20) {
      if (!m_deflating) {
        if (deflateInit(&m_deflate, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
        m_deflating = true;
      } else if (deflateReset(&m_deflate) != Z_OK) {
        return false;
      }
      out.resize(deflateBound(&m_deflate, in.size()));
      m_deflate.next_in = const_cast<Bytef*>(in.data());
      m_deflate.avail_in = static_cast<uInt>(in.size());
      m_deflate.next_out = out.data();
      m_deflate.avail_out = static_cast<uInt>(out.size());
      if (deflate(&m_deflate, Z_FINISH) != Z_STREAM_END) return false;
      out.resize(m_deflate.total_out);
      return true;
    }
    if (codec == 0x40) {
      uint8_t first[16], zero[16] = {};
      if (RAND_bytes(first, 16) != 1) return false;
      if (!m_cipher) m_cipher = EVP_CIPHER_CTX_new();
      out.resize(in.size() + 48);
      int a = 0, b = 0, c = 0;
      if (EVP_EncryptInit_ex(m_cipher, EVP_aes_128_cbc(), nullptr, m_key.data(), zero) != 1 ||
          EVP_EncryptUpdate(m_cipher, out.data(), &a, first, 16) != 1 ||
          EVP_EncryptUpdate(m_cipher, out.data() + a, &b, in.data(), static_cast<int>(in.size())) != 1 ||
          EVP_EncryptFinal_ex(m_cipher, out.data() + a + b, &c) != 1)
        return false;
      out.resize(static_cast<size_t>(a + b + c));
      return true;
    }
    uint8_t mac[EVP_MAX_MD_SIZE];
    if (trailer(codec, in.data(), in.size(), mac) < 16) return false;
    out.assign(in.begin(), in.end());
    out.insert(out.end(), mac, mac + 16);
    return true;
  }

  bool decode(uint16_t codec, const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    if (codec == 0x20) {
      if (!m_inflating) {
        if (inflateInit(&m_inflate) != Z_OK) return false;
        m_inflating = true;
      } else if (inflateReset(&m_inflate) != Z_OK) {
        return false;
      }
      z_stream& z = m_inflate;
      out.resize(std::max<size_t>(in.size() * 4, 4096));
      z.next_in = const_cast<Bytef*>(in.data());
      z.avail_in = static_cast<uInt>(in.size());
      int r = Z_OK;
      while (r == Z_OK) {
        if (z.total_out == out.size()) out.resize(out.size() * 2);
        z.next_out = out.data() + z.total_out;
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        r = inflate(&z, Z_NO_FLUSH);
      }
      out.resize(z.total_out);
      return r == Z_STREAM_END;
    }
    if (codec == 0x40) {
      if (in.size() < 32 || in.size() % 16) return false;
      uint8_t zero[16] = {};
      if (!m_cipher) m_cipher = EVP_CIPHER_CTX_new();
      out.resize(in.size() + 16);
      int a = 0, b = 0;
      if (EVP_DecryptInit_ex(m_cipher, EVP_aes_128_cbc(), nullptr, m_key.data(), zero) != 1 ||
          EVP_DecryptUpdate(m_cipher, out.data(), &a, in.data(), static_cast<int>(in.size())) != 1 ||
          EVP_DecryptFinal_ex(m_cipher, out.data() + a, &b) != 1 || a + b < 16)
        return false;
      out.erase(out.begin(), out.begin() + 16);  // the random first block
      out.resize(static_cast<size_t>(a + b - 16));
      return true;
    }
    if (in.size() < 16) return false;
    uint8_t mac[EVP_MAX_MD_SIZE];
    if (trailer(codec, in.data(), in.size() - 16, mac) < 16 || CRYPTO_memcmp(mac, in.data() + in.size() - 16, 16) != 0)
      return false;
    out.assign(in.begin(), in.end() - 16);
    return true;
  }

  Relay* m_relay;
  std::vector<uint8_t> m_key;
  std::vector<uint16_t> m_codecs;
  std::vector<uint8_t> m_plain, m_work, m_scratch, m_packet, m_in;
  // Kept from packet to packet, as the engine keeps them per thread.
  EVP_CIPHER_CTX* m_cipher = nullptr;
  z_stream m_deflate{}, m_inflate{};
  bool m_deflating = false, m_inflating = false;
};

// state.range(0): payload bytes; state.range(1): codecs as the multiplexer's.
void BM_CodecLoopbackAnchor(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  const JexBlob key = benchKey();
  Relay relay("echo", key);
  if (relay.fd < 0) {
    state.SkipWithError("relay emulator did not start");
    return;
  }
  PlainLink link(&relay, key, state.range(1));
  Payload payload(size);
  uint16_t packetId = 0;
  uint64_t bytes = 0;
  // What the multiplexer's content handler does with a packet's object.
  auto read = [&](const uint8_t* data, size_t count) {
    uint8_t buffer[4096];
    for (size_t at = 0; at < count; at += sizeof buffer) {
      const size_t n = std::min(sizeof buffer, count - at);
      std::memcpy(buffer, data + at, n);
      benchmark::DoNotOptimize(buffer);
      bytes += n;
    }
  };
  auto roundTrip = [&]() { return link.send(++packetId, payload.bytes()) && link.receive(read); };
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
  if (bytes != (state.iterations() + 1) * size) state.SkipWithError("the answers did not carry the payload");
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
BENCHMARK(BM_CodecLoopbackAnchor)
    ->ArgsProduct({{100, 4096, 65536}, {0, 1, 2}})
    ->ArgNames({"bytes", "codecs"})
    ->UseRealTime();
BENCHMARK(BM_RawLoopbackAnchor)->Arg(100)->Arg(4096)->Arg(65536)->ArgName("bytes")->UseRealTime();
