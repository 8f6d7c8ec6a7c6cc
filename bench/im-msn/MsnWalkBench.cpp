// 10 MB of back-to-back 300-byte presence messages (a 25-byte header and a
// 275-byte body of key=value fields), walked two ways on the same bytes:
// BM_LongPollWalk: the long poll's walk, each message parsed into a
// QuarnMessage with its UTF-8 body (dispatch only counts);
// BM_PlainWalkDecode_Anchor: the same work in plain C++, each message's
// header fields read, its lengths checked and its body decoded from UTF-8
// into a std::u16string of its own;
// BM_MemchrSplit_Anchor (the first anchor, kept): memchr over the buffer
// cutting it at every 0x01 field separator, which neither reads a header
// nor decodes a body;
// BM_LongPollWalkTakingTurns: the first two taking turns in one thread, one
// walk of each a turn. Each side is one out-of-line function that its
// benchmark apart calls too, so the pair apart and the turns time the same
// code; every walk must have taken every message.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "message/QuarnMessage.h"
#include "threads/AsyncProcessor.h"
#include "TakingTurns.h"

namespace {

constexpr size_t kTotal = 10 * 1024 * 1024;
constexpr int kMessage = 300;

void Put(std::string& out, long long v, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

const std::string& Deliveries()
{
    static const std::string bytes = [] {
        std::string out;
        for (int seq = 1; out.size() + kMessage <= kTotal; ++seq) {
            std::string body = "id=buddy" + std::to_string(seq) + "@lumora.example\x01ps=0\x01pm=";
            body += std::string(kMessage - 25 - body.size() - 11, 'x');
            body += "\x01" "dnd=false\x01";
            body.resize(kMessage - 25, 'y');
            Put(out, seq, 4);
            Put(out, kMessage, 4);
            out += static_cast<char>(0x59);
            out += static_cast<char>(4);
            Put(out, 121, 4);
            Put(out, 4002, 4);
            out += std::string(3, '\0');
            Put(out, 0, 2);
            Put(out, static_cast<long long>(body.size()), 2);
            out += body;
        }
        return out;
    }();
    return bytes;
}

class CountingWalker : public AsyncProcessor {
public:
    long long messages = 0;

protected:
    void Dispatch(QuarnMessage* message) override { messages += message->GetBodyLength() > 0 ? 1 : 0; }
};

// Every 300-byte message of the deliveries.
long long MessageCount() { return static_cast<long long>(Deliveries().size() / kMessage); }

// The deliveries in a buffer as the long poll hands an answer to its walk
// (which moves only its position).
Qel::Base::ByteBuffer& DeliveryBuffer()
{
    static const std::unique_ptr<Qel::Base::ByteBuffer> buffer = [] {
        const std::string& bytes = Deliveries();
        auto made = std::make_unique<Qel::Base::ByteBuffer>();
        made->Construct(static_cast<int>(bytes.size()));
        made->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
        made->Flip();
        return made;
    }();
    return *buffer;
}

// One walk of the deliveries through the long poll: the messages it took.
[[gnu::noinline]] long long LongPollWalkOnce()
{
    CountingWalker walker;
    walker.WalkBody(&DeliveryBuffer());
    return walker.messages;
}

unsigned BigEndianAt(const unsigned char* at, int width)
{
    unsigned value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | at[i];
    return value;
}

// UTF-8 into UTF-16, a malformed byte as U+FFFD: the units are written
// into room for one a byte, then cut to those written. The ASCII case is
// marked likely so that the byte loop is laid out the same wherever this is
// compiled in (out of line it was given a jump more for every byte).
void DecodeUtf8(const unsigned char* at, const unsigned char* end, std::u16string& out)
{
    out.resize(static_cast<size_t>(end - at));
    char16_t* units = out.data();
    while (at < end) {
        const unsigned char lead = *at++;
        if (lead < 0x80) [[likely]] {
            *units++ = lead;
            continue;
        }
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (extra < 0 || end - at < extra) {
            *units++ = u'\uFFFD';
            continue;
        }
        char32_t code = lead & (0x3F >> extra);
        for (int i = 0; i < extra; ++i) code = (code << 6) | (*at++ & 0x3F);
        if (code >= 0x10000) {
            code -= 0x10000;
            *units++ = static_cast<char16_t>(0xD800 + (code >> 10));
            *units++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            *units++ = static_cast<char16_t>(code);
        }
    }
    out.resize(static_cast<size_t>(units - out.data()));
}

struct PlainMessage {
    int sequence = 0;
    int channel = 0;
    int type = 0;
    std::u16string body;
};

// One walk of the deliveries in plain C++: the messages it took.
[[gnu::noinline]] long long PlainWalkDecodeOnce()
{
    const std::string& bytes = Deliveries();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const int limit = static_cast<int>(bytes.size());
    long long messages = 0;
    int b = 0;
    while (limit - b >= 25) {
        const int extension = static_cast<short>(BigEndianAt(data + b + 21, 2));
        if (extension < 0 || b + 25 + extension > limit) break;
        const int length = static_cast<short>(BigEndianAt(data + b + 23 + extension, 2));
        if (length < 0 || b + 25 + extension + length > limit || data[b + 8] != 0x59) break;
        PlainMessage message;
        message.sequence = static_cast<int>(BigEndianAt(data + b, 4));
        message.channel = static_cast<int>(BigEndianAt(data + b + 10, 4));
        message.type = static_cast<int>(BigEndianAt(data + b + 14, 4));
        const unsigned char* body = data + b + 25 + extension;
        DecodeUtf8(body, body + length, message.body);
        messages += message.body.empty() ? 0 : 1;
        benchmark::DoNotOptimize(message);
        b += 25 + extension + length;
    }
    return messages;
}

// Times one side apart, each walk checked.
template <class Walk>
void WalkApart(benchmark::State& state, Walk&& walk)
{
    const long long expected = MessageCount();
    for (auto _ : state) {
        if (walk() != expected) {
            state.SkipWithError("a walk did not take every message");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Deliveries().size()));
}

void BM_LongPollWalk(benchmark::State& state) { WalkApart(state, LongPollWalkOnce); }

void BM_PlainWalkDecode_Anchor(benchmark::State& state) { WalkApart(state, PlainWalkDecodeOnce); }

void BM_LongPollWalkTakingTurns(benchmark::State& state)
{
    const long long expected = MessageCount();
    qelbench::TakingTurns(
        state, 1, [&] { return LongPollWalkOnce() == expected; }, [&] { return PlainWalkDecodeOnce() == expected; });
}

void BM_MemchrSplit_Anchor(benchmark::State& state)
{
    const std::string& bytes = Deliveries();
    for (auto _ : state) {
        long long fields = 0;
        const char* at = bytes.data();
        const char* end = at + bytes.size();
        while (at < end) {
            const char* next = static_cast<const char*>(std::memchr(at, 0x01, static_cast<size_t>(end - at)));
            if (next == nullptr) break;
            ++fields;
            at = next + 1;
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

}  // namespace

BENCHMARK(BM_LongPollWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWalkDecode_Anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrSplit_Anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongPollWalkTakingTurns)->Unit(benchmark::kMillisecond);
