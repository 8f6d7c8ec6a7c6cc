// PNG decoding against libpng's own simplified reading of the same bytes:
// pictures of each kind (written here, every row filter used) decode to the
// same pixels, and damaged files are refused.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Image.h"

using namespace Qel::Graphics;
using namespace Qel::Media;
using Qel::Base::ByteBuffer;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

int Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The scanlines, row y filtered with filter y % 5 (none, sub, up, average, Paeth).
Bytes Filtered(const std::vector<Bytes>& rows, int bpp) {
    Bytes out;
    Bytes prior(rows[0].size(), 0);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const Bytes& row = rows[y];
        const int filter = static_cast<int>(y % 5);
        out.push_back(static_cast<std::uint8_t>(filter));
        for (std::size_t x = 0; x < row.size(); ++x) {
            int a = x >= static_cast<std::size_t>(bpp) ? row[x - bpp] : 0;
            int b = prior[x];
            int c = x >= static_cast<std::size_t>(bpp) ? prior[x - bpp] : 0;
            int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? Paeth(a, b, c) : 0;
            out.push_back(static_cast<std::uint8_t>(row[x] - predicted));
        }
        prior = row;
    }
    return out;
}

struct Picture {
    int colorType;   // 0 gray, 2 RGB, 4 gray + alpha, 6 RGBA
    int depth;       // 8 or 16
    std::vector<std::pair<std::string, Bytes>> extra;   // chunks before the image data
};

int Channels(int colorType) { return colorType == 0 ? 1 : colorType == 2 ? 3 : colorType == 4 ? 2 : 4; }

// A 7 x 6 picture of varied colours and alphas.
Bytes Write(const Picture& p, Bytes* rawOut = nullptr) {
    const int w = 7, h = 6, bpp = Channels(p.colorType) * p.depth / 8;
    std::vector<Bytes> rows;
    for (int y = 0; y < h; ++y) {
        Bytes row;
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < bpp; ++ch) row.push_back(static_cast<std::uint8_t>(x * 37 + y * 53 + ch * 71 + (x ^ y) * 11));
        rows.push_back(row);
    }
    Bytes raw = Filtered(rows, bpp);
    if (rawOut) *rawOut = raw;
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32(header, w);
    Put32(header, h);
    header.insert(header.end(), {static_cast<std::uint8_t>(p.depth), static_cast<std::uint8_t>(p.colorType), 0, 0, 0});
    Chunk(png, "IHDR", header);
    for (const auto& [type, data] : p.extra) Chunk(png, type.c_str(), data);
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    return png;
}

// What libpng's simplified reading makes of the bytes, as a bitmap (null when it refuses them).
std::unique_ptr<Bitmap> Reference(const Bytes& png) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return nullptr;
    image.format = PNG_FORMAT_BGRA;
    Bytes bgra(PNG_IMAGE_SIZE(image));
    bool read = png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr);
    png_image_free(&image);
    if (!read) return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    Dimension size(static_cast<int>(image.width), static_cast<int>(image.height));
    if (IsFailed(bitmap->Construct(bgra.data(), static_cast<int>(bgra.size()), size, BITMAP_PIXEL_FORMAT_ARGB8888)))
        return nullptr;
    return bitmap;
}

std::unique_ptr<Bitmap> Decode(const Bytes& png) {
    ByteBuffer buffer;
    buffer.Construct(static_cast<int>(png.size()));
    buffer.SetArray(png.data(), 0, static_cast<int>(png.size()));
    buffer.Flip();
    Image image;
    image.Construct();
    return std::unique_ptr<Bitmap>(image.DecodeN(buffer, IMG_FORMAT_PNG, BITMAP_PIXEL_FORMAT_ARGB8888));
}

::testing::AssertionResult SamePixels(const Bitmap& a, const Bitmap& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return ::testing::AssertionFailure() << "sizes";
    const std::uint32_t* pa = a.GetPixelData();
    const std::uint32_t* pb = b.GetPixelData();
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
        if (pa[i] != pb[i]) return ::testing::AssertionFailure() << "pixel " << i << ": " << pa[i] << " vs " << pb[i];
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(PngDecodeTest, EachKindDecodesAsLibpngReadsIt) {
    const Bytes linear = {0, 1, 0x86, 0xA0};   // gAMA 1.0: colours converted to sRGB
    const Bytes red = {0, 0x53, 0, 0x58, 0, 0x5D};   // tRNS of an RGB colour
    struct Case {
        const char* name;
        Picture picture;
    } cases[] = {
        {"RGBA", {6, 8, {}}},
        {"RGB", {2, 8, {}}},
        {"RGBA with gamma", {6, 8, {{"gAMA", linear}}}},
        {"RGB with a transparent colour", {2, 8, {{"tRNS", red}}}},
        {"RGBA with sRGB", {6, 8, {{"sRGB", {0}}}}},
        {"gray", {0, 8, {}}},
        {"gray with alpha", {4, 8, {}}},
        {"16-bit RGBA", {6, 16, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes png = Write(c.picture);
        std::unique_ptr<Bitmap> expected = Reference(png);
        ASSERT_NE(nullptr, expected);
        std::unique_ptr<Bitmap> decoded = Decode(png);
        ASSERT_NE(nullptr, decoded);
        EXPECT_TRUE(SamePixels(*decoded, *expected));
    }
}

TEST(PngDecodeTest, DamagedDataIsRefusedAndTheRowsChecksumIsLeftToTheChunkChecks) {
    for (int colorType : {6, 2}) {
        SCOPED_TRACE(colorType);
        Bytes png = Write({colorType, 8, {}});
        const std::size_t idat = std::string(png.begin(), png.end()).find("IDAT");
        ASSERT_NE(std::string::npos, idat);
        const std::size_t length = (std::size_t{png[idat - 4]} << 24) | (png[idat - 3] << 16) | (png[idat - 2] << 8) | png[idat - 1];

        Bytes badCrc = png;
        badCrc[idat + 4 + length / 2] ^= 0x40;   // a byte of the compressed rows, its CRC now wrong
        EXPECT_EQ(nullptr, Decode(badCrc));
        EXPECT_EQ(E_INVALID_FORMAT, GetLastResult());

        Bytes cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(idat + 4 + length / 2));
        EXPECT_EQ(nullptr, Decode(cut));
        EXPECT_EQ(E_INVALID_FORMAT, GetLastResult());

        // A wrong Adler-32 under a right CRC: the rows are whole (the CRC
        // covers every byte they are inflated from) and are shown.
        Bytes badAdler = png;
        badAdler[idat + 4 + length - 1] ^= 0x01;
        Bytes body(badAdler.begin() + static_cast<std::ptrdiff_t>(idat), badAdler.begin() + static_cast<std::ptrdiff_t>(idat + 4 + length));
        std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
        for (int i = 0; i < 4; ++i) badAdler[idat + 4 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        std::unique_ptr<Bitmap> decoded = Decode(badAdler);
        ASSERT_NE(nullptr, decoded);
        EXPECT_TRUE(SamePixels(*decoded, *Reference(png)));
    }
}
