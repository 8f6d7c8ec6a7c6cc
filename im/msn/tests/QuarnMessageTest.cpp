// The gateway message: the bytes it is posted as, reading messages back
// (bodies, avatar images, reassembled chunks, cut and broken input) and the
// body helpers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "message/QuarnMessage.h"
#include "message/Util.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;

namespace {

std::unique_ptr<ByteBuffer> BufferOf(const std::vector<unsigned char>& bytes)
{
    auto buffer = std::make_unique<ByteBuffer>();
    buffer->Construct(bytes.empty() ? 1 : static_cast<int>(bytes.size()));
    buffer->SetArray(bytes.data(), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    return buffer;
}

std::vector<unsigned char> BytesOf(ByteBuffer& buffer)
{
    std::vector<unsigned char> out(static_cast<size_t>(buffer.GetLimit()));
    for (int i = 0; i < buffer.GetLimit(); ++i) buffer.GetByte(i, out[static_cast<size_t>(i)]);
    return out;
}

std::vector<unsigned char> Serialised(int channel, int type, int sequence, const std::string& utf8Body)
{
    QuarnMessage message;
    message.Construct();
    message.CreateExtSvcHeader(channel, type, true);
    message.SetSequence(sequence);
    String body = String::FromUtf8(utf8Body);
    if (!utf8Body.empty()) message.SetCommands(body);
    int length = -1;
    std::unique_ptr<ByteBuffer> bytes(message.ToBytesN(length));
    EXPECT_TRUE(bytes);
    if (!bytes) return {};
    EXPECT_EQ(length, bytes->GetLimit());
    EXPECT_EQ(message.GetTotalLength(), length);
    return BytesOf(*bytes);
}

// A received message: the 23-byte header, then body length and body.
std::vector<unsigned char> Received(int type, unsigned char flags, const std::string& body, int bodyLengthField = -1)
{
    std::vector<unsigned char> m = {0, 0, 0, 9, 0, 0, 0, 0, 0x59, 4, 0, 0, 0, 121};
    for (int shift = 24; shift >= 0; shift -= 8) m.push_back(static_cast<unsigned char>(type >> shift));
    m.insert(m.end(), {0, 0, flags, 0, 0});
    const int length = bodyLengthField >= 0 ? bodyLengthField : static_cast<int>(body.size());
    m.push_back(static_cast<unsigned char>(length >> 8));
    m.push_back(static_cast<unsigned char>(length));
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

}  // namespace

TEST(QuarnMessageTest, PostedBytes)
{
    // The sign-out message with sequence 5, byte for byte (its length field
    // is patched in by the sender, so it reads 0 here).
    std::vector<unsigned char> signOut = Serialised(10, 2004, 5, std::string("dn=true\x01"));
    const std::vector<unsigned char> expected = {0, 0, 0, 5, 0, 0, 0, 0, 0x59, 4, 0, 0, 0, 0x0A, 0, 0, 0x07, 0xD4, 0, 0, 0, 0, 0,
                                                 0, 8, 0x64, 0x6E, 0x3D, 0x74, 0x72, 0x75, 0x65, 0x01};
    EXPECT_EQ(signOut, expected);

    // No body: 25 bytes ending in two zero bytes.
    std::vector<unsigned char> refresh = Serialised(121, 4021, 1, "");
    ASSERT_EQ(refresh.size(), 25u);
    EXPECT_EQ(refresh[23], 0);
    EXPECT_EQ(refresh[24], 0);

    // The body length counts UTF-8 bytes, not characters.
    std::vector<unsigned char> chat = Serialised(121, 4011, 2, "to=b\x01mi=1\x01\x02" "caf\xC3\xA9 \xE2\x82\xAC");
    ASSERT_EQ(chat.size(), 25u + 20u);
    EXPECT_EQ(chat[23] * 256 + chat[24], 20);  // 17 characters

    // A body beyond the 16-bit length field is refused, not cut.
    QuarnMessage big;
    big.Construct();
    big.CreateExtSvcHeader(121, 4011, true);
    String text = String::FromUtf8(std::string(40000, 'x'));
    big.SetCommands(text);
    int length = -1;
    EXPECT_EQ(big.ToBytesN(length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST(QuarnMessageTest, ReadsMessagesBack)
{
    // Two messages back to back in one body, the second at the end of the first.
    std::vector<unsigned char> both = Serialised(121, 4014, 7, "fr=bob\x01mi=3\x01\x02hi \xC3\xA9");
    std::vector<unsigned char> second = Serialised(10, 2001, 8, "cs=1\x01" "esk=AB\x01");
    both.insert(both.end(), second.begin(), second.end());
    std::unique_ptr<ByteBuffer> bytes = BufferOf(both);

    QuarnMessage first;
    first.Construct();
    ASSERT_EQ(first.InternalizeExtSvcHeader(bytes.get(), 0, nullptr), E_SUCCESS);
    EXPECT_EQ(first.GetSequence(), 7);
    EXPECT_EQ(first.GetMarker(), 0x59);
    EXPECT_EQ(first.GetVersion(), 4);
    EXPECT_EQ(first.GetChannel(), 121);
    EXPECT_EQ(first.GetType(), 4014);
    EXPECT_EQ(first.GetBody().ToUtf8(), "fr=bob\x01mi=3\x01\x02hi \xC3\xA9");
    QuarnMessage next;
    next.Construct();
    ASSERT_EQ(next.InternalizeExtSvcHeader(bytes.get(), first.GetTotalLength(), nullptr), E_SUCCESS);
    EXPECT_EQ(next.GetType(), 2001);
    EXPECT_EQ(next.GetChannel(), 10);
    EXPECT_EQ(first.GetTotalLength() + next.GetTotalLength(), static_cast<int>(both.size()));

    // Avatar data: the text up to 0x02, the image bytes after it.
    std::string image(100, '\0');
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7);
    std::unique_ptr<ByteBuffer> avatar = BufferOf(Received(4050, 0, "iid=42\x01\x02" + image));
    QuarnMessage picture;
    picture.Construct();
    ASSERT_EQ(picture.InternalizeExtSvcHeader(avatar.get(), 0, nullptr), E_SUCCESS);
    EXPECT_EQ(picture.GetBody().ToUtf8(), "iid=42\x01");
    ASSERT_NE(picture.GetBinaryPart(), nullptr);
    EXPECT_EQ(picture.GetBinaryPart()->GetLimit(), 100);
    EXPECT_EQ(BytesOf(*picture.GetBinaryPart()), std::vector<unsigned char>(image.begin(), image.end()));

    // A chunk takes its body from the reassembly buffer.
    std::unique_ptr<ByteBuffer> chunk = BufferOf(Received(4022, QuarnMessage::kFlagChunked, "cc=2"));
    std::unique_ptr<ByteBuffer> whole = BufferOf({'c', 'c', '=', '2', 0x01, 'g', 'l', '=', 'x', 0x01});
    whole->SetPosition(6);
    QuarnMessage list;
    list.Construct();
    ASSERT_EQ(list.InternalizeExtSvcHeader(chunk.get(), 0, whole.get()), E_SUCCESS);
    EXPECT_EQ(list.GetBody().ToUtf8(), "cc=2\x01gl=x\x01");
    EXPECT_EQ(list.GetTotalLength(), 25 + 4);
}

TEST(QuarnMessageTest, RefusesCutAndBrokenMessages)
{
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool failed;
    };
    std::vector<unsigned char> cutBody = Received(4014, 0, "fr=bob\x01");
    cutBody.pop_back();
    std::vector<unsigned char> cutHeader = Received(4014, 0, "");
    cutHeader.resize(20);
    const Case cases[] = {
        {"body cut short", cutBody, true},
        {"header cut short", cutHeader, true},
        {"avatar data without 0x02", Received(4050, 0, "iid=1\x01"), true},
        {"invalid UTF-8", Received(4014, 0, "fr=\xC3\x28\x01"), true},
        {"no body", Received(4021, 0, ""), false},
        {"negative body length reads as none", Received(4021, 0, "", 0x8001), false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ByteBuffer> bytes = BufferOf(c.bytes);
        QuarnMessage message;
        message.Construct();
        result r = message.InternalizeExtSvcHeader(bytes.get(), 0, nullptr);
        EXPECT_EQ(IsFailed(r), c.failed) << c.what;
        if (!c.failed) EXPECT_EQ(message.GetBody().GetLength(), 0) << c.what;
    }
}

TEST(QuarnUtilTest, ValuesOfABody)
{
    String body = String::FromUtf8("cid=9\x01id=alice\x01ok=TRUE\x01n=x7\x02" "fr=bob\x01last=end");
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"id=", "alice"},  // not the "id=" inside "cid="
        {"cid=", "9"},    {"fr=", "bob"},  // right after a record separator
        {"last=", "end"},  // at the very end, no trailing 0x01
        {"gone=", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Util::ParseValue(body, 0, String(c.key)).ToUtf8(), c.value) << c.key;
    EXPECT_EQ(Util::ParseValue(body, 6, String("cid=")).ToUtf8(), "");
    EXPECT_TRUE(Util::ParseBoolValue(body, 0, String("ok="), false));
    EXPECT_TRUE(Util::ParseBoolValue(body, 0, String("gone="), true));
    EXPECT_FALSE(Util::ParseBoolValue(body, 0, String("id="), true));
    EXPECT_EQ(Util::ParseIntValue(body, 0, String("cid="), -1), 9);
    EXPECT_EQ(Util::ParseIntValue(body, 0, String("n="), -1), -1);
    EXPECT_EQ(Util::ParseIntValue(body, 0, String("gone="), 4), 4);

    // Integers big-endian at the position, which advances.
    ByteBuffer buffer;
    buffer.Construct(7);
    Util::Write(&buffer, 0x01020304);
    Util::Write(&buffer, static_cast<short>(-2));
    Util::Write(&buffer, static_cast<unsigned char>(0xAB));
    EXPECT_EQ(Util::Write(&buffer, static_cast<unsigned char>(1)), E_OUT_OF_RANGE);
    EXPECT_EQ(BytesOf(buffer), (std::vector<unsigned char>{1, 2, 3, 4, 0xFF, 0xFE, 0xAB}));
    buffer.Rewind();
    int i = 0;
    short s = 0;
    unsigned char b = 0;
    Util::Read(&buffer, i);
    Util::Read(&buffer, s);
    Util::Read(&buffer, b);
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(b, 0xAB);

    std::unique_ptr<ByteBuffer> utf8(Util::StringToByteBuffer(String::FromUtf8("\xC3\xA9t\xC3\xA9")));
    ASSERT_TRUE(utf8);
    EXPECT_EQ(utf8->GetLimit(), 5);
    EXPECT_EQ(Util::UrlEncode(String::FromUtf8("a b&c\xC3\xA9")).ToUtf8(), "a%20b%26c%C3%A9");
}
