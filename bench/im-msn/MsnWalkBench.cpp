// 10 MB of back-to-back 300-byte presence messages (a 25-byte header and a
// 275-byte body of key=value fields), walked two ways on the same bytes:
// BM_LongPollWalk: the long poll's walk, each message parsed into a
// QuarnMessage with its UTF-8 body (dispatch only counts);
// BM_MemchrSplit_Anchor: memchr over the buffer cutting it at every 0x01
// field separator.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "message/QuarnMessage.h"
#include "threads/AsyncProcessor.h"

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

void BM_LongPollWalk(benchmark::State& state)
{
    const std::string& bytes = Deliveries();
    Qel::Base::ByteBuffer buffer;
    buffer.Construct(static_cast<int>(bytes.size()));
    buffer.SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer.Flip();
    for (auto _ : state) {
        CountingWalker walker;
        walker.WalkBody(&buffer);
        benchmark::DoNotOptimize(walker.messages);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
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
BENCHMARK(BM_MemchrSplit_Anchor)->Unit(benchmark::kMillisecond);
