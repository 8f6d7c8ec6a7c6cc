/*
 * Checks compression, decompression and the small Math helpers. Bodies are packed by Deflator and
 * unpacked by Inflator, through buffers and through plain arrays, and compared with the original.
 * Other tests cut or replace the packed bytes, cap the output size, or offer gzip and raw deflate
 * framing. Failure shows as a null result, with the reason in GetLastResult, which has to be read
 * before another call replaces it.
 */
#include <gtest/gtest.h>

#include "BufferBytesSupport.h"

#include <memory>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Utility/Deflator.h"
#include "Qel/Base/Utility/Inflator.h"
#include "Qel/Base/Utility/Math.h"

using namespace Qel::Base;
using namespace Qel::Base::Utility;

namespace {

// Builds 82890 bytes of near-identical records, repetitive enough for the size check in the
// round-trip test to hold.
std::string SampleBody() {
    std::string body;
    for (int i = 0; i < 2000; ++i) body += "<contact id=\"" + std::to_string(i) + "\">010-1234-5678</contact>";
    return body;
}

TEST(Zlib, RoundTripAtEveryLevel) {
    std::string body = SampleBody();
    auto input = BufferOf(body);
    for (int level : {-1, 0, 1, 2, 9}) {
        // The same input buffer serves each level, so a call must not use it up for the next.
        std::unique_ptr<ByteBuffer> packed(Deflator::DeflateN(*input, level));
        ASSERT_NE(packed, nullptr) << level;
        EXPECT_EQ(packed->GetPosition(), 0);
        // Level 0 stores without compressing, so its output cannot be smaller than the body.
        if (level != 0) EXPECT_LT(packed->GetLimit(), static_cast<int>(body.size()) / 4);
        EXPECT_EQ(packed->GetPointer()[0], 0x78);   // zlib header, as a deflate body carries
        std::unique_ptr<ByteBuffer> unpacked(Inflator::InflateN(*packed));
        ASSERT_NE(unpacked, nullptr) << level;
        EXPECT_EQ(BytesOf(*unpacked), body);
    }
    // Levels end at 9.
    EXPECT_EQ(Deflator::DeflateN(*input, 10), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
}

TEST(Zlib, EmptyInputAndPlainArrays) {
    ByteBuffer empty;
    ASSERT_EQ(empty.Construct(0), E_SUCCESS);
    // No input still gives a valid stream, which unpacks to a buffer with limit 0 and not to null.
    std::unique_ptr<ByteBuffer> packed(Deflator::DeflateN(empty, 2));
    ASSERT_NE(packed, nullptr);
    std::unique_ptr<ByteBuffer> unpacked(Inflator::InflateN(*packed));
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(unpacked->GetLimit(), 0);

    const std::string text = "hello hello hello hello";
    int packedLength = 0;
    // The array form reports its size through the last argument; the array itself carries no
    // length, so that value must accompany it to InflateN.
    std::unique_ptr<byte[]> array(Deflator::DeflateN(reinterpret_cast<const byte*>(text.data()), static_cast<int>(text.size()), 2, packedLength));
    ASSERT_NE(array, nullptr);
    int length = 0;
    std::unique_ptr<byte[]> back(Inflator::InflateN(array.get(), packedLength, length));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.get()), static_cast<std::size_t>(length)), text);
}

TEST(Zlib, TruncatedOrCorruptInputFails) {
    auto input = BufferOf(SampleBody());
    std::unique_ptr<ByteBuffer> packed(Deflator::DeflateN(*input, 6));
    ASSERT_NE(packed, nullptr);
    std::string bytes = BytesOf(*packed);
    // The cuts fall inside the two-byte header, right after it, in the middle, and one byte before
    // the end. The last one loses only part of the closing checksum, and even that must fail.
    for (std::size_t cut : {std::size_t{1}, std::size_t{2}, bytes.size() / 2, bytes.size() - 1}) {
        auto truncated = BufferOf(bytes.substr(0, cut));
        EXPECT_EQ(Inflator::InflateN(*truncated), nullptr) << cut;
        EXPECT_TRUE(IsFailed(GetLastResult()));
    }
    auto garbage = BufferOf("this is not compressed at all");
    EXPECT_EQ(Inflator::InflateN(*garbage), nullptr);
    // Construct was not called on this buffer, which is reported as a bad argument.
    ByteBuffer none;
    EXPECT_EQ(Inflator::InflateN(none), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
}

TEST(Zlib, OutputIsBounded) {
    std::string zeros(1 << 20, '\0');   // a megabyte of zeros packs into about a kilobyte
    auto input = BufferOf(zeros);
    std::unique_ptr<ByteBuffer> packed(Deflator::DeflateN(*input, 9));
    ASSERT_NE(packed, nullptr);
    // The second argument caps the unpacked size. Exceeding it gives no partial output, while a
    // cap equal to the exact size, as below, is enough.
    EXPECT_EQ(Inflator::InflateN(*packed, 100000), nullptr);
    EXPECT_EQ(GetLastResult(), E_MAX_EXCEEDED);
    std::unique_ptr<ByteBuffer> whole(Inflator::InflateN(*packed, 1 << 20));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetLimit(), 1 << 20);
}

TEST(Zlib, GzipAndRawDeflateAreRecognised) {
    // "gzip body gzip body" as a gzip member and as a raw deflate stream.
    const std::string gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x4b\xaf\xca\x2c\x50\x48\xca\x4f\xa9\x54"
                           "\x48\x87\xb1\x00\xdd\x35\x42\xeb\x13\x00\x00\x00", 32);
    // Explicit lengths are needed in both strings because they contain zero bytes, where
    // construction from a plain literal would stop.
    const std::string raw("\x4b\xaf\xca\x2c\x50\x48\xca\x4f\xa9\x54\x48\x87\xb1\x00", 14);
    for (const std::string& packed : {gzip, raw}) {
        auto input = BufferOf(packed);
        std::unique_ptr<ByteBuffer> unpacked(Inflator::InflateN(*input));
        ASSERT_NE(unpacked, nullptr) << packed.size();
        EXPECT_EQ(BytesOf(*unpacked), "gzip body gzip body");
    }
}

TEST(MathRand, ReproducibleAfterSeedAndInRange) {
    Math::Srand(42);
    int first[5];
    for (int& value : first) value = Math::Rand();
    Math::Srand(42);
    // Seeding again with the same number must replay the same five values.
    for (int value : first) EXPECT_EQ(Math::Rand(), value);
    for (int i = 0; i < 1000; ++i) {
        int value = Math::Rand();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, Math::RAND_VALUE_MAX);
    }
    EXPECT_EQ(Math::Abs(-3), 3);
    EXPECT_EQ(Math::Max(2, 7), 7);
    EXPECT_EQ(Math::Min(2.5, -1.0), -1.0);
}

}  // namespace
