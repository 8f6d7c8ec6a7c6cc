// The long poll's walk over a delivered body: whole messages back to back,
// a cut message, chunked bodies in one or two deliveries, a wrong marker and
// every bad length (each abandons the rest of the delivery).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/QuarnMessage.h"
#include "threads/AsyncProcessor.h"

namespace {

// Records what would be dispatched; never started as a thread.
class RecordingWalker : public AsyncProcessor {
public:
    std::vector<std::string> seen;

protected:
    void Dispatch(QuarnMessage* message) override
    {
        seen.push_back(std::to_string(message->GetType()) + ":" + message->GetBody().ToUtf8());
    }
};

void Put16(std::string& out, int v)
{
    out += static_cast<char>((v >> 8) & 0xff);
    out += static_cast<char>(v & 0xff);
}

void Put32(std::string& out, long long v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// One message as the gateway writes it; marker and lengths may be forced.
std::string Message(int seq, int type, const std::string& body, std::string ext = "", int marker = 0x59,
                    int bodyLength = -1000)
{
    std::string out;
    Put32(out, seq);
    Put32(out, 25 + ext.size() + body.size());
    out += static_cast<char>(marker);
    out += static_cast<char>(4);
    Put32(out, 121);
    Put32(out, type);
    out += '\0';
    out += '\0';
    out += static_cast<char>(ext.empty() ? 0 : 1);
    Put16(out, static_cast<int>(ext.size()));
    out += ext;
    Put16(out, bodyLength == -1000 ? static_cast<int>(body.size()) : bodyLength);
    return out + body;
}

std::string Chunk(int seq, int id, long long total, long long offset, const std::string& part, int count = -1)
{
    std::string ext;
    Put16(ext, id);
    Put32(ext, total);
    Put32(ext, offset);
    Put16(ext, count < 0 ? static_cast<int>(part.size()) : count);
    return Message(seq, 4022, part, ext);
}

bool Walk(RecordingWalker& walker, const std::string& bytes)
{
    Qel::Base::ByteBuffer buffer;
    buffer.Construct(static_cast<int>(bytes.size()) + 1);
    buffer.SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer.Flip();
    return walker.WalkBody(&buffer);
}

TEST(LongPollWalk, WholeMessagesAreDispatchedInOrder)
{
    RecordingWalker walker;
    EXPECT_TRUE(Walk(walker, Message(1, 4002, "id=a\x01") + Message(2, 4014, "fr=b\x01") + Message(3, 4012, "")));
    EXPECT_EQ(walker.seen, (std::vector<std::string>{"4002:id=a\x01", "4014:fr=b\x01", "4012:"}));
}

TEST(LongPollWalk, BrokenDeliveriesStopAtTheFault)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> dispatched;
    };
    const std::string good = Message(1, 4002, "id=a\x01");
    std::string negativeExtension = Message(2, 4002, "x");
    negativeExtension[21] = static_cast<char>(0xff);
    negativeExtension[22] = static_cast<char>(0xf0);
    Case cases[] = {
        {"cut", good + Message(2, 4014, "fr=b\x01").substr(0, 27), {"4002:id=a\x01"}},
        {"short tail", good + std::string(10, '\0'), {"4002:id=a\x01"}},
        {"wrong marker skipped", Message(2, 4021, "z", "", 0x58) + good, {"4002:id=a\x01"}},
        {"negative body length", good + Message(2, 4002, "x", "", 0x59, -3), {"4002:id=a\x01"}},
        {"negative extension length", good + negativeExtension, {"4002:id=a\x01"}},
        {"negative total", good + Chunk(2, 7, -1, 0, "ab"), {"4002:id=a\x01"}},
        {"total above 32767", good + Chunk(2, 7, 40000, 0, "ab"), {"4002:id=a\x01"}},
        {"negative offset", good + Chunk(2, 7, 4, -2, "ab"), {"4002:id=a\x01"}},
        {"negative chunk length", good + Chunk(2, 7, 4, 0, "ab", -1 & 0xffff), {"4002:id=a\x01"}},
        {"offset and length past the total", good + Chunk(2, 7, 3, 2, "ab"), {"4002:id=a\x01"}},
        {"offset not what was received", good + Chunk(2, 7, 4, 2, "cd"), {"4002:id=a\x01"}},
        {"repeated chunk", Chunk(2, 7, 4, 0, "ab") + Chunk(3, 7, 4, 0, "ab") + good, {}},
        {"another body while collecting", Chunk(2, 7, 4, 0, "ab") + Chunk(3, 8, 4, 0, "xy") + good, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWalker walker;
        bool whole = Walk(walker, c.bytes);
        EXPECT_EQ(walker.seen, c.dispatched);
        EXPECT_EQ(whole, std::string(c.name) == "wrong marker skipped");
        EXPECT_FALSE(walker.IsCollecting());
    }
}

TEST(LongPollWalk, ChunkedBodiesAreDeliveredOnceWhole)
{
    const std::string body = "cc=1\x01gl=Friends\x01\x02id=a\x01";
    const std::string a = body.substr(0, 7), b = body.substr(7, 9), c = body.substr(16);
    {
        RecordingWalker walker;   // three chunks in one delivery
        EXPECT_TRUE(Walk(walker, Chunk(1, 5, body.size(), 0, a) + Chunk(2, 5, body.size(), 7, b) +
                                     Chunk(3, 5, body.size(), 16, c) + Message(4, 4002, "id=z\x01")));
        EXPECT_EQ(walker.seen, (std::vector<std::string>{"4022:" + body, "4002:id=z\x01"}));
    }
    {
        RecordingWalker walker;   // over two deliveries
        EXPECT_TRUE(Walk(walker, Chunk(1, 5, body.size(), 0, a)));
        EXPECT_TRUE(walker.seen.empty());
        EXPECT_TRUE(walker.IsCollecting());
        EXPECT_TRUE(Walk(walker, Chunk(2, 5, body.size(), 7, b) + Chunk(3, 5, body.size(), 16, c)));
        EXPECT_EQ(walker.seen, (std::vector<std::string>{"4022:" + body}));
        EXPECT_FALSE(walker.IsCollecting());
    }
}

TEST(LongPollWalk, FailedPollsBackOff)
{
    RecordingWalker walker;
    std::vector<long> waits;
    for (int i = 0; i < 8; ++i) waits.push_back(walker.NextBackOff());
    EXPECT_EQ(waits, (std::vector<long>{0, 1000, 2000, 4000, 8000, 16000, 30000, 30000}));
}

}  // namespace
