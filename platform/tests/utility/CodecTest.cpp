/*
 * Checks UTF-8 conversion, URL coding and Base64 in both directions. Table-driven tests encode a
 * known text, compare the result and decode it back, while separate tests feed malformed input and
 * look at the result code and at what was left untouched. Byte results travel through BufferOf and
 * BytesOf. Buffers returned as raw pointers are held in unique_ptr, so they are freed even when an
 * assertion ends the test early.
 */
#include <gtest/gtest.h>

#include "BufferBytesSupport.h"

#include <memory>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Utility/Base64.h"
#include "Qel/Base/Utility/StringUtil.h"
#include "Qel/Base/Utility/UrlDecoder.h"
#include "Qel/Base/Utility/UrlEncoder.h"

using namespace Qel::Base;
using namespace Qel::Base::Utility;

namespace {

TEST(StringUtil, Utf8BothWaysWithTerminatingZero) {
    String text;
    EXPECT_EQ(StringUtil::Utf8ToString("h\xC3\xA9\xF0\x9F\x98\x80", text), E_SUCCESS);
    EXPECT_EQ(text.ToStdString(), u"h\u00E9\U0001F600");
    EXPECT_EQ(StringUtil::Utf8ToString(static_cast<const char*>(nullptr), text), E_INVALID_ARG);
    std::unique_ptr<ByteBuffer> utf8(StringUtil::StringToUtf8N(text));
    ASSERT_NE(utf8, nullptr);
    EXPECT_EQ(utf8->GetPosition(), 0);
    EXPECT_EQ(utf8->GetLimit(), 8);   // seven bytes and the zero
    EXPECT_EQ(utf8->GetPointer()[7], 0);
    // BytesOf reads up to the limit, so the limit is pulled back over the zero to compare the
    // seven text bytes alone.
    utf8->SetLimit(utf8->GetLimit() - 1);
    EXPECT_EQ(BytesOf(*utf8), "h\xC3\xA9\xF0\x9F\x98\x80");
    String back;
    EXPECT_EQ(StringUtil::Utf8ToString(*utf8, back), E_SUCCESS);
    EXPECT_EQ(back, text);
    std::unique_ptr<ByteBuffer> empty(StringUtil::StringToUtf8N(String()));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetLimit(), 1);
    // The explicit length keeps the zero inside the string. Conversion stops at it, so the c is
    // dropped although it lies before the limit.
    auto withZero = BufferOf(std::string("ab\0c", 4));
    EXPECT_EQ(StringUtil::Utf8ToString(*withZero, back), E_SUCCESS);
    EXPECT_EQ(back.ToUtf8(), "ab");
}

struct UrlCase {
    const char* text;
    const char* encoded;
};

TEST(UrlCodec, EncodesEveryReservedByteAndRoundTrips) {
    // A space is written as a plus, so a real plus has to become %2B or decoding would turn it
    // into a space.
    const UrlCase cases[] = {
        {"abc-._~XYZ09", "abc-._~XYZ09"},
        {"a b", "a+b"},
        {"&=?#%+", "%26%3D%3F%23%25%2B"},
        {"/:@!*'()", "%2F%3A%40%21%2A%27%28%29"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},
        {"color:blue|label:S|", "color%3Ablue%7Clabel%3AS%7C"},
        {"", ""},
    };
    for (const UrlCase& c : cases) {
        String encoded;
        ASSERT_EQ(UrlEncoder::Encode(String(c.text), String(u"UTF-8"), encoded), E_SUCCESS);
        EXPECT_EQ(encoded.ToUtf8(), c.encoded) << c.text;
        String decoded;
        ASSERT_EQ(UrlDecoder::Decode(encoded, String(u"utf-8"), decoded), E_SUCCESS);
        EXPECT_EQ(decoded.ToUtf8(), c.text);
    }
}

TEST(UrlCodec, DecoderErrorsAndLenientText) {
    String out(u"keep");
    EXPECT_EQ(UrlDecoder::Decode(String(u"a%2"), String(u"UTF-8"), out), E_INVALID_ARG);
    EXPECT_EQ(UrlDecoder::Decode(String(u"%zz"), String(u"UTF-8"), out), E_INVALID_ARG);
    // Neither failed call above touched the caller's string.
    EXPECT_EQ(out.ToUtf8(), "keep");
    EXPECT_EQ(UrlDecoder::Decode(String(u"x"), String(u"EUC-KR"), out), E_UNSUPPORTED_OPERATION);
    EXPECT_EQ(UrlEncoder::Encode(String(u"x"), String(u"EUC-KR"), out), E_UNSUPPORTED_OPERATION);
    EXPECT_EQ(UrlDecoder::Decode(String(u"%e9%zz"), String(u"UTF-8"), out), E_INVALID_ARG);
    // Well-formed escapes succeed even when their bytes are not UTF-8; the unescaped U+00E9 passes
    // through and the plus becomes a space.
    EXPECT_EQ(UrlDecoder::Decode(String(u"%E9t\u00E9+1"), String(u"UTF-8"), out), E_SUCCESS);
    EXPECT_EQ(out.ToStdString(), u"\uFFFDt\u00E9 1");   // a stray byte is not valid UTF-8
}

struct Base64Case {
    const char* bytes;
    const char* text;
};

TEST(Base64, KnownVectors) {
    // The last vector reaches the digits + and /: FB FF BF splits into the six-bit values 62, 63,
    // 62, 63.
    const Base64Case cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xBF", "+/+/"},
    };
    for (const Base64Case& c : cases) {
        auto buffer = BufferOf(c.bytes);
        String text;
        ASSERT_EQ(Base64::Encode(*buffer, text), E_SUCCESS);
        EXPECT_EQ(text.ToUtf8(), c.text);
        EXPECT_EQ(buffer->GetPosition(), 0);
        std::unique_ptr<ByteBuffer> decoded(Base64::DecodeN(String(c.text)));
        ASSERT_NE(decoded, nullptr) << c.text;
        EXPECT_EQ(BytesOf(*decoded), c.bytes);
    }
}

TEST(Base64, RejectsBadInput) {
    // Wrong length, misplaced padding, data after padding and foreign characters each fail the
    // whole text. A space is refused too, unlike the line break below.
    for (const char* bad : {"Zg", "Zg=", "Z===", "=Zg=", "Zg==Zg==", "Zm9v!", "Zm 9v", "Zm9v\xC3\xA9", "Zm=v"}) {
        std::unique_ptr<ByteBuffer> decoded(Base64::DecodeN(String(bad)));
        EXPECT_EQ(decoded, nullptr) << bad;
        EXPECT_EQ(GetLastResult(), E_INVALID_ARG) << bad;
    }
    std::unique_ptr<ByteBuffer> wrapped(Base64::DecodeN(String(u"Zm9v\r\nYmFy")));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(BytesOf(*wrapped), "foobar");
}

TEST(Base64, DecodeIntoBufferChecksRoom) {
    ByteBuffer small;
    ASSERT_EQ(small.Construct(5), E_SUCCESS);
    // Eight digits decode to six bytes, one more than the buffer holds.
    EXPECT_EQ(Base64::Decode(String(u"Zm9vYmFy"), small), E_OUT_OF_RANGE);
    EXPECT_EQ(small.GetPosition(), 0);
    EXPECT_EQ(Base64::Decode(String(u"Zm9v"), small), E_SUCCESS);
    EXPECT_EQ(small.GetPosition(), 3);
    // Only two bytes of room are left by now, yet the bad characters are what gets reported.
    EXPECT_EQ(Base64::Decode(String(u"!!!!"), small), E_INVALID_ARG);
    EXPECT_EQ(Base64::GetEncodedSize(4), 8);
    EXPECT_EQ(Base64::GetDecodedSize(8), 6);
}

}  // namespace
