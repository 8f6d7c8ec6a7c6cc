// The chat connection's frames: 10,000 ChatRequest messages serialised,
// encrypted and framed by the client's frame codec, next to the anchor,
// SerializeToArray with OpenSSL's EVP AES-128-CBC, on the same messages;
// once in memory (encrypt and decrypt again; apart and taking turns in one
// thread) and once through the chat-server emulator, which answers each
// frame with a ChatReply that is deciphered and parsed.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChatFrame.h"
#include "QMRGPB.pb.h"
#include "Qel/Host/HostEnvironment.h"
#include "SMSConst.h"
#include "TakingTurns.h"
#include "TempRoot.h"
#include "qeltest/PythonPeerProcess.h"

namespace pb = com::nrw::qmr::common;

namespace {

constexpr int kMessages = 10000;
constexpr const char* kKey = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";

std::vector<pb::ChatRequest> Messages() {
    std::vector<pb::ChatRequest> out(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        pb::ChatRequest& m = out[i];
        m.set_msgid(1400000000000LL + i);
        m.set_msgtype(pb::MSG_TEXT);
        m.set_chattype(pb::CHAT_GROUP);
        m.set_sessionid("S" + std::to_string(i % 50));
        m.set_sender("491700000001");
        m.add_receiver("491700000002");
        m.add_receiver("491700000003");
        m.set_uid("user-0001");
        m.set_imei("356938035643809");
        m.set_chatmsg("Message number " + std::to_string(i) + " with a few more words in it");
    }
    return out;
}

std::vector<uint8_t> Bytes(const char* hex, int offset) {
    std::vector<uint8_t> out(16);
    for (int i = 0; i < 16; ++i) out[i] = static_cast<uint8_t>(std::stoi(std::string(hex + offset + 2 * i, 2), nullptr, 16));
    return out;
}

// The anchor: plain serialisation and one EVP context per direction.
class EvpCodec {
public:
    EvpCodec() : key_(Bytes(kKey, 0)), iv_(Bytes(kKey, 32)) {}
    std::vector<uint8_t> Frame(int type, const pb::ChatRequest& message) const {
        std::string plain(message.ByteSizeLong(), '\0');
        message.SerializeToArray(plain.data(), static_cast<int>(plain.size()));
        std::vector<uint8_t> frame(40 + plain.size() + 16, 0);
        int length = Run(true, reinterpret_cast<const uint8_t*>(plain.data()), static_cast<int>(plain.size()),
                         frame.data() + 40);
        frame.resize(40 + length);
        std::memcpy(frame.data(), "user-0001", 9);
        frame[37] = static_cast<uint8_t>(type);
        frame[38] = static_cast<uint8_t>(length >> 8);
        frame[39] = static_cast<uint8_t>(length & 0xFF);
        return frame;
    }
    std::string Plain(const uint8_t* cipher, int length) const {
        std::string plain(length + 16, '\0');
        int n = Run(false, cipher, length, reinterpret_cast<uint8_t*>(plain.data()));
        plain.resize(n < 0 ? 0 : n);
        return plain;
    }

private:
    int Run(bool encrypt, const uint8_t* in, int length, uint8_t* out) const {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0, tail = 0;
        EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key_.data(), iv_.data(), encrypt ? 1 : 0);
        EVP_CipherUpdate(ctx, out, &n, in, length);
        int ok = EVP_CipherFinal_ex(ctx, out + n, &tail);
        EVP_CIPHER_CTX_free(ctx);
        return ok == 1 ? n + tail : -1;
    }
    std::vector<uint8_t> key_, iv_;
};

// The program's host root, removed when it ends.
void Setup() {
    static bool done = [] {
        Qel::Host::SetHostRoot(qelbench::ProcessTempRoot("parlo-chat-bench"));
        SMSConst::VM_KEY = kKey;
        return true;
    }();
    (void)done;
}

bool ReadExactly(int fd, uint8_t* out, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        ssize_t n = recv(fd, out + got, count - got, 0);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The emulator and one connection to it.
class Emulator {
public:
    Emulator() {
        peer_ = std::make_unique<qeltest::PythonPeerProcess>(std::vector<std::string>{
            PARLO_CHAT_SERVER, "--session-key", kKey, "--records", "/dev/null"});
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(peer_->IntField("port")));
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Emulator() { close(fd_); }
    bool Connected() const { return connected_; }
    // Sends a frame and returns the answer's payload.
    bool RoundTrip(const std::vector<uint8_t>& frame, std::vector<uint8_t>& payload) {
        if (send(fd_, frame.data(), frame.size(), 0) != static_cast<ssize_t>(frame.size())) return false;
        uint8_t header[40];
        if (!ReadExactly(fd_, header, 40)) return false;
        payload.resize(ChatFrame::PayloadLength(header));
        return ReadExactly(fd_, payload.data(), payload.size());
    }

private:
    std::unique_ptr<qeltest::PythonPeerProcess> peer_;
    int fd_ = -1;
    bool connected_ = false;
};

// One message through the client's frame codec in memory: framed,
// deciphered and parsed again; the payload's length, or -1 when a step
// failed or the message did not come back.
long CodecInMemory(const pb::ChatRequest& m) {
    ChatFrame::Built built = ChatFrame::Build(4, m, "user-0001");
    if (built.status != ChatFrame::BUILT) return -1;
    std::string plain;
    if (!ChatFrame::Decrypt(built.bytes.data() + 40, built.payloadLength, plain)) return -1;
    pb::ChatRequest back;
    if (!back.ParseFromString(plain) || back.msgid() != m.msgid()) return -1;
    return built.payloadLength;
}

// The same message through the anchor's codec; the frame's length, or -1.
long EvpInMemory(const EvpCodec& codec, const pb::ChatRequest& m) {
    std::vector<uint8_t> frame = codec.Frame(4, m);
    if (frame.size() <= 40) return -1;
    std::string plain = codec.Plain(frame.data() + 40, static_cast<int>(frame.size() - 40));
    pb::ChatRequest back;
    if (!back.ParseFromArray(plain.data(), static_cast<int>(plain.size())) || back.msgid() != m.msgid()) return -1;
    return static_cast<long>(frame.size());
}

// One pass of a side over every message; false when one failed.
template <class Side>
bool Pass(const std::vector<pb::ChatRequest>& messages, Side&& side) {
    long bytes = 0;
    for (const pb::ChatRequest& m : messages) {
        const long n = side(m);
        if (n < 0) return false;
        bytes += n;
    }
    benchmark::DoNotOptimize(bytes);
    return true;
}

void BM_FrameCodecInMemory(benchmark::State& state) {
    Setup();
    std::vector<pb::ChatRequest> messages = Messages();
    for (auto _ : state)
        if (!Pass(messages, CodecInMemory)) return state.SkipWithError("a frame failed");
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_AnchorEvpInMemory(benchmark::State& state) {
    std::vector<pb::ChatRequest> messages = Messages();
    EvpCodec codec;
    auto evp = [&](const pb::ChatRequest& m) { return EvpInMemory(codec, m); };
    for (auto _ : state)
        if (!Pass(messages, evp)) return state.SkipWithError("a frame failed");
    state.SetItemsProcessed(state.iterations() * kMessages);
}

// The two in memory taking turns in one thread, one pass a turn.
void BM_FrameCodecInMemoryTakingTurns(benchmark::State& state) {
    Setup();
    std::vector<pb::ChatRequest> messages = Messages();
    EvpCodec codec;
    auto evp = [&](const pb::ChatRequest& m) { return EvpInMemory(codec, m); };
    qelbench::TakingTurns(
        state, 1, [&] { return Pass(messages, CodecInMemory); }, [&] { return Pass(messages, evp); });
    state.SetItemsProcessed(state.iterations() * 2 * kMessages);
}

void BM_FrameCodecThroughEmulator(benchmark::State& state) {
    Setup();
    std::vector<pb::ChatRequest> messages = Messages();
    Emulator emulator;
    std::vector<uint8_t> first;
    // The emulator's first answer (its modules loaded, its session set up)
    // stays out of the single timed pass, on both sides.
    if (!emulator.Connected() || !emulator.RoundTrip(ChatFrame::Build(4, messages[0], "user-0001").bytes, first))
        return state.SkipWithError("no emulator");
    for (auto _ : state) {
        std::vector<uint8_t> payload;
        for (const pb::ChatRequest& m : messages) {
            ChatFrame::Built built = ChatFrame::Build(4, m, "user-0001");
            if (!emulator.RoundTrip(built.bytes, payload)) return state.SkipWithError("round trip failed");
            std::string plain;
            ChatFrame::Decrypt(payload.data(), payload.size(), plain);
            pb::ChatReply reply;
            reply.ParseFromString(plain);
            benchmark::DoNotOptimize(reply.msgid());
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_AnchorEvpThroughEmulator(benchmark::State& state) {
    std::vector<pb::ChatRequest> messages = Messages();
    EvpCodec codec;
    Emulator emulator;
    std::vector<uint8_t> first;
    if (!emulator.Connected() || !emulator.RoundTrip(codec.Frame(4, messages[0]), first))
        return state.SkipWithError("no emulator");
    for (auto _ : state) {
        std::vector<uint8_t> payload;
        for (const pb::ChatRequest& m : messages) {
            if (!emulator.RoundTrip(codec.Frame(4, m), payload)) return state.SkipWithError("round trip failed");
            std::string plain = codec.Plain(payload.data(), static_cast<int>(payload.size()));
            pb::ChatReply reply;
            reply.ParseFromArray(plain.data(), static_cast<int>(plain.size()));
            benchmark::DoNotOptimize(reply.msgid());
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

}  // namespace

// Ten passes a repetition (about a quarter of a second): with three, one
// pause of the loaded build machine moved a repetition's ratio by half.
BENCHMARK(BM_FrameCodecInMemory)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AnchorEvpInMemory)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FrameCodecInMemoryTakingTurns)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FrameCodecThroughEmulator)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AnchorEvpThroughEmulator)->Unit(benchmark::kMillisecond)->Iterations(1);

