// The engine's deflate, AES-128-CBC and HMAC filters against zlib's and
// OpenSSL's own throughput on the same payloads, and the whole chain
// (deflate, then AES, then HMAC-SHA-1) on compressible and on random data
// against zlib and OpenSSL doing the same steps, apart and taking turns in
// one thread; the XML parser against libxml2 on the same document; the
// timer queue with 10,000 entries beside a std::multimap of the same
// entries (due times as the same date-time objects).

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "JexCodecStreams.h"
#include "JexMemoryStreams.h"
#include "JexSecurityUtils.h"
#include "JexStringEncoding.h"
#include "JexTimer.h"
#include "JexXMLParser.h"
#include "TakingTurns.h"

namespace {

const uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

// A payload like a record list: repetitive text with varying numbers.
const std::vector<uint8_t>& payload() {
  static std::vector<uint8_t> bytes = [] {
    std::string text;
    for (int i = 0; text.size() < 64 * 1024; ++i) text += "subject=Meeting " + std::to_string(i * 7919 % 100000) + ";from=user" + std::to_string(i) + "@example.org;";
    return std::vector<uint8_t>(text.begin(), text.begin() + 64 * 1024);
  }();
  return bytes;
}

// As many bytes that do not compress.
const std::vector<uint8_t>& randomPayload() {
  static std::vector<uint8_t> bytes = [] {
    std::mt19937 generator(62);
    std::vector<uint8_t> out(64 * 1024);
    for (auto& b : out) b = static_cast<uint8_t>(generator());
    return out;
  }();
  return bytes;
}

const std::vector<uint8_t>& chainPayload(int64_t kind) { return kind == 0 ? payload() : randomPayload(); }

// Discards what it is given, counting the bytes.
class NullStream : public JexOutputStream {
 public:
  uint64_t count = 0;
  JexResult write(const uint8_t*, uint32_t n) override {
    count += n;
    return JEX_S_OK;
  }
};

// The engine's deflate stream over the data; the compressed bytes' count.
uint64_t engineDeflate(const std::vector<uint8_t>& data) {
  NullStream sink;
  JexZLIBCompressionStream zlib(&sink, Z_DEFAULT_COMPRESSION);
  zlib.write(data.data(), static_cast<uint32_t>(data.size()));
  zlib.finish();
  return sink.count;
}

void BM_JexDeflate(benchmark::State& state) {
  const auto& data = payload();
  for (auto _ : state) benchmark::DoNotOptimize(engineDeflate(data));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_JexDeflate);

// zlib's deflate state made once and reset for every payload, as the
// engine keeps its thread's state from one payload to the next: neither
// side sets up (and allocates) a state per payload. The same level, window
// and memory level as the engine's.
class KeptDeflate {
 public:
  KeptDeflate() { deflateInit(&m_z, Z_DEFAULT_COMPRESSION); }
  ~KeptDeflate() { deflateEnd(&m_z); }
  KeptDeflate(const KeptDeflate&) = delete;
  KeptDeflate& operator=(const KeptDeflate&) = delete;
  // Compresses the data whole into out (room for compressBound bytes); 0
  // when zlib did not end the stream.
  size_t compress(const std::vector<uint8_t>& data, std::vector<uint8_t>& out) {
    deflateReset(&m_z);
    m_z.next_in = const_cast<Bytef*>(data.data());
    m_z.avail_in = static_cast<uInt>(data.size());
    m_z.next_out = out.data();
    m_z.avail_out = static_cast<uInt>(out.size());
    return deflate(&m_z, Z_FINISH) == Z_STREAM_END ? m_z.total_out : 0;
  }

 private:
  z_stream m_z{};
};

void BM_ZlibDeflate(benchmark::State& state) {
  const auto& data = payload();
  std::vector<uint8_t> out(compressBound(data.size()));
  KeptDeflate zlib;
  for (auto _ : state) {
    size_t length = zlib.compress(data, out);
    if (length == 0) state.SkipWithError("deflate failed");
    benchmark::DoNotOptimize(length);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_ZlibDeflate);

// The two deflates above taking turns in one thread, ten payloads a turn.
void BM_DeflateTakingTurns(benchmark::State& state) {
  const auto& data = payload();
  std::vector<uint8_t> out(compressBound(data.size()));
  KeptDeflate zlib;
  qelbench::TakingTurns(
      state, 10, [&] { return engineDeflate(data) > 0; }, [&] { return zlib.compress(data, out) > 0; });
  state.SetBytesProcessed(int64_t(state.iterations()) * 20 * int64_t(data.size()));
}
BENCHMARK(BM_DeflateTakingTurns);

void BM_JexAesCbc(benchmark::State& state) {
  const auto& data = payload();
  JexSecurityUtils utils;
  JexBlob key(kKey, 16);
  for (auto _ : state) {
    NullStream sink;
    JexAESEncryptionStream aes(&utils, key, &sink);
    aes.write(data.data(), static_cast<uint32_t>(data.size()));
    aes.finish();
    benchmark::DoNotOptimize(sink.count);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_JexAesCbc);

void BM_OpenSslAesCbc(benchmark::State& state) {
  const auto& data = payload();
  std::vector<uint8_t> out(data.size() + 32);
  uint8_t iv[16] = {};
  for (auto _ : state) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, kKey, iv);
    int n = 0, m = 0;
    EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_OpenSslAesCbc);

void BM_JexHmacSha1(benchmark::State& state) {
  const auto& data = payload();
  JexSecurityUtils utils;
  JexBlob key(kKey, 16);
  for (auto _ : state) {
    NullStream sink;
    JexHMACSignatureStream hmac(&utils, key, &sink, JEX_HASH_SHA1);
    hmac.write(data.data(), static_cast<uint32_t>(data.size()));
    hmac.finish();
    benchmark::DoNotOptimize(sink.count);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_JexHmacSha1);

void BM_OpenSslHmacSha1(benchmark::State& state) {
  const auto& data = payload();
  uint8_t mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  for (auto _ : state) {
    HMAC(EVP_sha1(), kKey, 16, data.data(), data.size(), mac, &length);
    benchmark::DoNotOptimize(mac);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_OpenSslHmacSha1);

// The engine's chain: deflate, then AES-128-CBC, then HMAC-SHA-1, into a
// sink that counts the bytes; the streams made anew for each payload.
class EngineChain {
 public:
  uint64_t run(const std::vector<uint8_t>& data) {
    NullStream sink;
    JexHMACSignatureStream hmac(&m_utils, m_key, &sink, JEX_HASH_SHA1);
    JexAESEncryptionStream aes(&m_utils, m_key, &hmac);
    JexZLIBCompressionStream zlib(&aes, Z_DEFAULT_COMPRESSION);
    zlib.write(data.data(), static_cast<uint32_t>(data.size()));
    zlib.finish();
    return sink.count;
  }

 private:
  JexSecurityUtils m_utils;
  JexBlob m_key{kKey, 16};
};

// The same three steps with the libraries: deflate into a buffer (a kept
// state, as above), AES-128-CBC of a random first block, the compressed
// bytes and their padding, then HMAC-SHA-1 over the cipher text.
class LibraryChain {
 public:
  explicit LibraryChain(size_t payloadSize) : m_compressed(compressBound(payloadSize)), m_cipher(m_compressed.size() + 48) {}

  // False when deflate did not end the stream.
  bool run(const std::vector<uint8_t>& data) {
    size_t length = m_zlib.compress(data, m_compressed);
    if (length == 0) return false;
    ++m_first[0];
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, kKey, m_zero);
    int a = 0, b = 0, c = 0;
    EVP_EncryptUpdate(ctx, m_cipher.data(), &a, m_first, 16);
    EVP_EncryptUpdate(ctx, m_cipher.data() + a, &b, m_compressed.data(), static_cast<int>(length));
    EVP_EncryptFinal_ex(ctx, m_cipher.data() + a + b, &c);
    EVP_CIPHER_CTX_free(ctx);
    HMAC(EVP_sha1(), kKey, 16, m_cipher.data(), static_cast<size_t>(a + b + c), m_mac, &m_macLength);
    benchmark::DoNotOptimize(m_mac);
    return true;
  }

 private:
  std::vector<uint8_t> m_compressed;
  std::vector<uint8_t> m_cipher;
  uint8_t m_zero[16] = {};
  uint8_t m_first[16] = {};
  uint8_t m_mac[EVP_MAX_MD_SIZE] = {};
  unsigned int m_macLength = 0;
  KeptDeflate m_zlib;
};

// data:0 the record-like payload, data:1 random bytes.
void BM_JexCodecChain(benchmark::State& state) {
  const auto& data = chainPayload(state.range(0));
  EngineChain chain;
  for (auto _ : state) benchmark::DoNotOptimize(chain.run(data));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_JexCodecChain)->ArgName("data")->Arg(0)->Arg(1);

void BM_ZlibOpenSslChain_Anchor(benchmark::State& state) {
  const auto& data = chainPayload(state.range(0));
  LibraryChain chain(data.size());
  for (auto _ : state)
    if (!chain.run(data)) state.SkipWithError("deflate failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_ZlibOpenSslChain_Anchor)->ArgName("data")->Arg(0)->Arg(1);

// The two chains above taking turns in one thread, ten payloads a turn.
void BM_CodecChainTakingTurns(benchmark::State& state) {
  const auto& data = chainPayload(state.range(0));
  EngineChain engine;
  LibraryChain library(data.size());
  qelbench::TakingTurns(
      state, 10, [&] { return engine.run(data) > 0; }, [&] { return library.run(data); });
  state.SetBytesProcessed(int64_t(state.iterations()) * 20 * int64_t(data.size()));
}
BENCHMARK(BM_CodecChainTakingTurns)->ArgName("data")->Arg(0)->Arg(1);

const std::string& document() {
  static std::string xml = [] {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><packet adapter=\"mail\" function=\"list\">";
    for (int i = 0; i < 500; ++i)
      text += "<item id=\"" + std::to_string(i) + "\" read=\"true\"><subject>Meeting &amp; notes " + std::to_string(i) +
              "</subject><from>user" + std::to_string(i) + "@example.org</from></item>";
    return text + "</packet>";
  }();
  return xml;
}

void BM_JexXmlParse(benchmark::State& state) {
  const std::string& xml = document();
  std::unique_ptr<JexStringEncoding> utf8(JexStringEncoding::getStringEncoding(1));
  for (auto _ : state) {
    JexMemoryBufferInputStream in(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<uint32_t>(xml.size()));
    JexXMLParser parser(&in, utf8.get(), false, false, false);
    benchmark::DoNotOptimize(parser.getRootElement());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_JexXmlParse);

void BM_LibXml2Parse(benchmark::State& state) {
  const std::string& xml = document();
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "packet.xml", "UTF-8", XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_LibXml2Parse);

class BenchTimer : public JexTimer {
 public:
  int64_t now = 0;
  JexResult startTimer(uint32_t) override { return JEX_S_OK; }
  void cancelTimer() override {}

 protected:
  int64_t nowMillis() override { return now; }
};

class CountingListener : public JexTimerListener {
 public:
  uint64_t runs = 0;
  void onTimer(void*) override { ++runs; }
};

// 10,000 entries scheduled at scattered times, then run to the end.
void BM_JexTimerQueue10000(benchmark::State& state) {
  JexString comment(u"task");
  for (auto _ : state) {
    BenchTimer timer;
    CountingListener listener;
    for (int i = 0; i < 10000; ++i)
      timer.add(JexDateTime(int64_t(i * 7919 % 10000)), &listener, reinterpret_cast<void*>(intptr_t(i + 1)), comment);
    timer.now = 10000;
    while (timer.getSize() > 0) timer.onTimer();
    benchmark::DoNotOptimize(listener.runs);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(BM_JexTimerQueue10000)->Unit(benchmark::kMillisecond);

// The same entries (due time, listener, cookie, comment) in a plain
// std::multimap, each run and taken out from the front. The due times are
// the same date-time objects the queue is given, kept with their entries.
struct PlainEntry {
  JexDateTime when;
  JexTimerListener* listener;
  void* cookie;
  JexString comment;
};

void BM_StdMultimapTimerQueue10000(benchmark::State& state) {
  JexString comment(u"task");
  for (auto _ : state) {
    std::multimap<int64_t, PlainEntry> queue;
    CountingListener listener;
    for (int i = 0; i < 10000; ++i) {
      JexDateTime when(int64_t(i * 7919 % 10000));
      queue.emplace(when.getValue(), PlainEntry{when, &listener, reinterpret_cast<void*>(intptr_t(i + 1)), comment});
    }
    const int64_t now = 10000;
    while (!queue.empty() && queue.begin()->first <= now) {
      auto node = queue.extract(queue.begin());
      node.mapped().listener->onTimer(node.mapped().cookie);
    }
    benchmark::DoNotOptimize(listener.runs);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(BM_StdMultimapTimerQueue10000)->Unit(benchmark::kMillisecond);

}  // namespace
