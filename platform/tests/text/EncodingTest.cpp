// Encodings: round trips, pinned bytes and strict refusal of bad input.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Text/AsciiEncoding.h"
#include "Qel/Text/Encoding.h"
#include "Qel/Text/Latin1Encoding.h"
#include "Qel/Text/UcsEncoding.h"
#include "Qel/Text/Utf8Encoding.h"

using namespace Qel::Base;
using namespace Qel::Text;

namespace {

// Drives the encodings from two tables, one of texts with their exact bytes, run in both
// directions, and one of byte strings a decoder must refuse; plain tests add characters an
// encoding can't hold, lookup by name and buffers given by the caller. Buffer makes a readable
// buffer of a byte string and Bytes makes a string of a buffer's unread part, so the expectations
// compare plain strings.
std::unique_ptr<ByteBuffer> Buffer(const std::string& bytes) {
    auto buffer = std::make_unique<ByteBuffer>();
    buffer->Construct(static_cast<int>(bytes.size()));
    if (!bytes.empty()) buffer->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    // Makes the bytes just written the readable part; without it a decoder would start behind
    // them.
    buffer->Flip();
    return buffer;
}

// Copies from the position on without moving it, so the same buffer can still be decoded
// afterwards. The explicit length keeps zero bytes.
std::string Bytes(const ByteBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetPointer()) + buffer.GetPosition(), buffer.GetRemaining());
}

struct RoundTrip {
    const char* encoding;
    const char* textUtf8;
    std::string bytes;
};

// UCS-2 is pinned as little-endian: U+D55C becomes 5C D5, low byte first.
const RoundTrip kRoundTrips[] = {
    {"UTF-8", "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9D\x84\x9E", "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9D\x84\x9E"},
    {"US-ASCII", "plain text", "plain text"},
    {"ISO-8859-1", "caf\xC3\xA9", "caf\xE9"},
    {"UCS-2", "\xED\x95\x9C", std::string("\x5C\xD5", 2)},
    {"ISO-8859-2", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "Za\xBF\xF3\xB3\xE6"},
    {"EUC-KR", "\xED\x95\x9C\xEA\xB8\x80", "\xC7\xD1\xB1\xDB"},
};

class EncodingRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(EncodingRoundTripTest, EncodesToTheBytesAndBack) {
    const RoundTrip& c = GetParam();
    std::unique_ptr<Encoding> encoding(Encoding::GetEncodingN(String(c.encoding)));
    ASSERT_NE(encoding, nullptr);
    String text(c.textUtf8);
    std::unique_ptr<ByteBuffer> bytes(encoding->GetBytesN(text));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(Bytes(*bytes), c.bytes);
    String back;
    ASSERT_EQ(encoding->GetString(*bytes, back), E_SUCCESS);
    EXPECT_EQ(back, text);
    int count = 0;
    EXPECT_EQ(encoding->GetByteCount(text, count), E_SUCCESS);
    EXPECT_EQ(count, static_cast<int>(c.bytes.size()));
    // Reads the buffer GetString has already decoded, so this also needs GetString to leave the
    // position where it was. The EUC-KR row counts two characters in its four bytes.
    EXPECT_EQ(encoding->GetCharCount(*bytes, count), E_SUCCESS);
    EXPECT_EQ(count, text.GetLength());
}

INSTANTIATE_TEST_SUITE_P(Charsets, EncodingRoundTripTest, ::testing::ValuesIn(kRoundTrips));

struct BadBytes {
    const char* encoding;
    std::string bytes;
};

// The UCS-2 rows give their length because a plain literal would end at its first zero byte: 41 00
// 42 would shrink to 41.
const BadBytes kBadBytes[] = {
    {"UTF-8", "\xC0\xAF"},             // overlong "/"
    {"UTF-8", "\xED\xA0\x80"},         // a surrogate code point
    {"UTF-8", "ab\xE2\x82"},           // cut short
    {"UTF-8", "\xF5\x80\x80\x80"},     // above U+10FFFF
    {"UTF-8", "\x80"},                 // a lone continuation byte
    {"US-ASCII", "caf\xE9"},
    {"UCS-2", std::string("\x41\x00\x42", 3)},   // odd length
    {"UCS-2", std::string("\xFE\xFF\x00\x41", 4)},   // big-endian mark
    {"EUC-KR", "\xC7"},                // incomplete pair
};

class EncodingRejectTest : public ::testing::TestWithParam<BadBytes> {};

TEST_P(EncodingRejectTest, RefusesInvalidBytes) {
    std::unique_ptr<Encoding> encoding(Encoding::GetEncodingN(String(GetParam().encoding)));
    ASSERT_NE(encoding, nullptr);
    // Filled beforehand to catch partial output: the row "ab" plus a cut-short character must not
    // leave "ab" here.
    String text("unchanged");
    EXPECT_EQ(encoding->GetString(*Buffer(GetParam().bytes), text), E_INVALID_ARG);
    EXPECT_EQ(text, String("unchanged"));
}

INSTANTIATE_TEST_SUITE_P(Charsets, EncodingRejectTest, ::testing::ValuesIn(kBadBytes));

TEST(EncodingTest, RefusesCharactersTheEncodingCannotHold) {
    String euro("\xE2\x82\xAC");
    String loneSurrogate;
    // Appended as a unit, since its UTF-8 form, ED A0 80, is itself among the refused bytes.
    loneSurrogate.Append(static_cast<mchar>(0xD800));
    // A plain array, as a vector's initializer list would have to copy the unique_ptrs.
    const std::pair<std::unique_ptr<Encoding>, String> cases[] = {
        {std::make_unique<AsciiEncoding>(), String("\xC3\xA9")},
        {std::make_unique<Latin1Encoding>(), euro},
        {std::make_unique<Utf8Encoding>(), loneSurrogate},
    };
    for (const auto& [encoding, text] : cases) {
        std::unique_ptr<ByteBuffer> bytes(encoding->GetBytesN(text));
        EXPECT_EQ(bytes, nullptr) << encoding->GetEncodingType().ToUtf8();
        // GetBytesN returns only a pointer, so the reason for a null has to come from the last
        // result.
        EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
    }
    std::unique_ptr<Encoding> latin2(Encoding::GetEncodingN(String("ISO-8859-2")));
    std::unique_ptr<ByteBuffer> none(latin2->GetBytesN(euro));
    EXPECT_EQ(none, nullptr);
}

TEST(EncodingTest, UnknownNamesAreRefused) {
    for (const char* name : {"NO-SUCH-CHARSET", "", "../UTF-8"}) {
        std::unique_ptr<Encoding> encoding(Encoding::GetEncodingN(String(name)));
        EXPECT_EQ(encoding, nullptr) << name;
        EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
    }
    std::unique_ptr<Encoding> ascii(Encoding::GetEncodingN(String("ascii")));
    ASSERT_NE(ascii, nullptr);
    // The name reported is the encoding's own, not the spelling asked for.
    EXPECT_EQ(ascii->GetEncodingType(), String("US-ASCII"));
}

TEST(EncodingTest, GetBytesFillsAGivenBufferOrMakesOne) {
    AsciiEncoding ascii;
    // Left without Construct, so GetBytes allocates exactly the three bytes and stops behind the
    // last one; a reader would have to flip it first.
    ByteBuffer fresh;
    ASSERT_EQ(ascii.GetBytes(String("abc"), fresh), E_SUCCESS);
    EXPECT_EQ(fresh.GetCapacity(), 3);
    EXPECT_EQ(fresh.GetPosition(), 3);

    ByteBuffer small;
    small.Construct(2);
    // Three bytes don't fit in two, and the position still at 0 shows that GetBytes did not
    // advance through the part that would fit.
    EXPECT_EQ(ascii.GetBytes(String("abc"), small), E_OUT_OF_RANGE);
    EXPECT_EQ(small.GetPosition(), 0);

    UcsEncoding ucs;
    String text;
    // The little-endian mark FF FE is consumed, not decoded: only 41 00 remains, giving "A".
    ASSERT_EQ(ucs.GetString(*Buffer(std::string("\xFF\xFE\x41\x00", 4)), text), E_SUCCESS);
    EXPECT_EQ(text, String("A"));
}

}  // namespace
