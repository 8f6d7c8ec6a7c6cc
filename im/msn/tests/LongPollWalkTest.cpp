// The long poll's walk over a delivered body: whole messages back to back,
// chunked bodies in one or two deliveries, whole messages that cannot be
// used (acknowledged and skipped, the next one delivered), cut ones (the
// rest of the delivery abandoned), messages that come again after their
// acknowledgement (skipped) and the back-off of a delivery of which nothing
// new could be taken.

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
    std::vector<int> acknowledged;
    std::vector<long> polls;   // the wait before each next poll

protected:
    void Dispatch(QuarnMessage* message) override
    {
        std::string text = std::to_string(message->GetType()) + ":" + message->GetBody().ToUtf8();
        if (message->GetBinaryPart() != nullptr) text += "|" + std::to_string(message->GetBinaryPart()->GetLimit());
        seen.push_back(text);
    }
    void Acknowledge(int sequence) override { acknowledged.push_back(sequence); }
    int LastAcknowledged() const override { return acknowledged.empty() ? 0 : acknowledged.back(); }
    void PollAfter(long waitMs) override { polls.push_back(waitMs); }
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

// Walks the bytes as a delivered answer and asks for the next poll.
void Deliver(RecordingWalker& walker, const std::string& bytes)
{
    Qel::Base::ByteBuffer buffer;
    buffer.Construct(static_cast<int>(bytes.size()) + 1);
    buffer.SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer.Flip();
    walker.HandleAsyncBody(&buffer);
}

TEST(LongPollWalk, WholeMessagesAreDispatchedInOrder)
{
    RecordingWalker walker;
    // Each message is read on its own: nothing of the one before (its body,
    // a picture's bytes) stays with the next.
    EXPECT_TRUE(Walk(walker, Message(1, 4002, "id=a\x01") + Message(2, 4014, "fr=b\x01") + Message(3, 4012, "") +
                                 Message(4, 4050, "iid=p\x01\x02png") + Message(5, 4014, "fr=\xc3\xa9\x01") +
                                 Message(6, 4012, "")));
    EXPECT_EQ(walker.seen, (std::vector<std::string>{"4002:id=a\x01", "4014:fr=b\x01", "4012:", "4050:iid=p\x01|3",
                                                     "4014:fr=\xc3\xa9\x01", "4012:"}));
}

TEST(LongPollWalk, WholeMessagesThatCannotBeUsedAreAcknowledgedAndSkipped)
{
    struct Case {
        const char* name;
        std::string bad;   // sequence 2, between two good messages
    };
    std::string avatarWithoutSeparator = Message(2, 4050, "iid=p\x01" "cid=a\x01" "png-bytes");
    Case cases[] = {
        {"avatar without its 0x02", avatarWithoutSeparator},
        {"negative body length", Message(2, 4014, "fr=x\x01", "", 0x59, -5)},
        {"wrong marker", Message(2, 4021, "z", "", 0x58)},
        {"negative total", Chunk(2, 7, -1, 0, "ab")},
        {"total above 32767", Chunk(2, 7, 40000, 0, "ab")},
        {"negative offset", Chunk(2, 7, 4, -2, "ab")},
        {"negative chunk length", Chunk(2, 7, 4, 0, "ab", -1 & 0xffff)},
        {"offset and length past the total", Chunk(2, 7, 3, 2, "ab")},
        {"offset not what was received", Chunk(2, 7, 4, 2, "cd")},
        {"extension too short for a chunk", Message(2, 4022, "ab", "xyz")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWalker walker;
        EXPECT_TRUE(Walk(walker, Message(1, 4014, "fr=a\x01") + c.bad + Message(3, 4014, "fr=b\x01")));
        EXPECT_EQ(walker.seen, (std::vector<std::string>{"4014:fr=a\x01", "4014:fr=b\x01"}));
        EXPECT_EQ(walker.acknowledged, (std::vector<int>{1, 2, 3}));
        EXPECT_FALSE(walker.IsCollecting());
    }
    // A chunk that does not continue the body being collected drops that body too.
    for (const std::string& second : {Chunk(3, 7, 4, 0, "ab"), Chunk(3, 8, 4, 0, "xy")}) {
        RecordingWalker walker;
        EXPECT_TRUE(Walk(walker, Chunk(2, 7, 4, 0, "ab") + second + Message(4, 4002, "id=a\x01")));
        EXPECT_EQ(walker.seen, (std::vector<std::string>{"4002:id=a\x01"}));
        EXPECT_EQ(walker.acknowledged, (std::vector<int>{2, 3, 4}));
        EXPECT_FALSE(walker.IsCollecting());
    }
}

TEST(LongPollWalk, CutDeliveriesStopAtTheFault)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string good = Message(1, 4002, "id=a\x01");
    std::string negativeExtension = Message(2, 4002, "x");
    negativeExtension[21] = static_cast<char>(0xff);
    negativeExtension[22] = static_cast<char>(0xf0);
    std::string negativeLengthCut = Message(2, 4014, "fr=x\x01", "", 0x59, -5);
    negativeLengthCut.resize(negativeLengthCut.size() - 2);   // its total length passes the delivery
    Case cases[] = {
        {"cut", good + Message(2, 4014, "fr=b\x01").substr(0, 27)},
        {"short tail", good + std::string(10, '\0')},
        {"negative extension length", good + negativeExtension},
        {"negative body length, cut", good + negativeLengthCut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWalker walker;
        EXPECT_FALSE(Walk(walker, c.bytes));
        EXPECT_EQ(walker.seen, (std::vector<std::string>{"4002:id=a\x01"}));
        EXPECT_EQ(walker.acknowledged, (std::vector<int>{1}));
        EXPECT_FALSE(walker.IsCollecting());
    }
}

TEST(LongPollWalk, ADeliveryThatStaysUnusableIsPolledOnTheBackOff)
{
    RecordingWalker walker;
    const std::string cut = Message(5, 4014, "fr=b\x01").substr(0, 27);
    auto deliver = [&](const std::string& bytes) { Deliver(walker, bytes); };
    // The same cut message again and again: each next poll waits longer.
    for (int i = 0; i < 4; ++i) deliver(cut);
    EXPECT_EQ(walker.polls, (std::vector<long>{0, 1000, 2000, 4000}));
    EXPECT_TRUE(walker.acknowledged.empty());
    // Something taken (even before a cut) polls at once and starts over.
    walker.polls.clear();
    deliver(Message(5, 4014, "fr=b\x01") + cut);
    deliver(cut);
    deliver(Message(6, 4014, "fr=c\x01"));
    EXPECT_EQ(walker.polls, (std::vector<long>{0, 0, 0}));
    EXPECT_EQ(walker.acknowledged, (std::vector<int>{5, 6}));
}

TEST(LongPollWalk, MessagesThatComeAgainAreSkippedAndBackOff)
{
    RecordingWalker walker;
    const std::string answer = Message(1, 4014, "fr=a\x01") + Message(2, 4014, "fr=b\x01");
    Deliver(walker, answer);
    // The gateway did not take the acknowledgement: the same answer again
    // and again is not delivered twice, and each next poll waits longer.
    for (int i = 0; i < 3; ++i) Deliver(walker, answer);
    EXPECT_EQ(walker.seen, (std::vector<std::string>{"4014:fr=a\x01", "4014:fr=b\x01"}));
    EXPECT_EQ(walker.acknowledged, (std::vector<int>{1, 2}));
    EXPECT_EQ(walker.polls, (std::vector<long>{0, 0, 1000, 2000}));
    // A repeat before a new message: the new one is delivered, the poll at once.
    walker.polls.clear();
    Deliver(walker, Message(2, 4014, "fr=b\x01") + Message(3, 4014, "fr=c\x01"));
    EXPECT_EQ(walker.seen.back(), "4014:fr=c\x01");
    EXPECT_EQ(walker.acknowledged, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(walker.polls, (std::vector<long>{0}));
    // A chunk sent again is skipped: the body being collected goes on.
    const std::string body = "cc=1\x01gl=Friends\x01";
    Deliver(walker, Chunk(4, 6, body.size(), 0, body.substr(0, 5)));
    Deliver(walker, Chunk(4, 6, body.size(), 0, body.substr(0, 5)) + Chunk(5, 6, body.size(), 5, body.substr(5)));
    EXPECT_EQ(walker.seen.back(), "4022:" + body);
    EXPECT_FALSE(walker.IsCollecting());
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
