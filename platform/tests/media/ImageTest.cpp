/*
 * Decodes pictures from files and from memory, encodes them again, and compares sizes, pixels and
 * result codes with known values. The input comes from fixture images under /Home/images, from
 * files written below the host root, from bitmaps painted in the test, or from headers put
 * together byte by byte. Decoding and encoding to a buffer hand out new objects that the test
 * owns, or null with the reason in the last result, which has to be read before another call
 * replaces it. Pixels are compared with a tolerance: 0 where nothing is lost on the way, more
 * where JPEG or partial alpha rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Image.h"
#include "../graphics/TestCanvas.h"
#include "MediaTestRoot.h"

using namespace Qel::Graphics;
using namespace Qel::Media;
using GraphicsTest::At;
using GraphicsTest::Near;
using Qel::Base::ByteBuffer;
using Qel::Base::String;

namespace {

// Adds a constructed Image to the host root. The decoding and encoding calls go through it;
// GetImageFormat is static and does without it.
class ImageTest : public MediaTest::HostRoot {
protected:
    void SetUp() override {
        HostRoot::SetUp();
        ASSERT_EQ(E_SUCCESS, image.Construct());
    }
    // Loads a fixture image into a buffer that is ready to be read. Flip has to come last: it sets
    // the limit to the end of the bytes just written and the position back to the start, where a
    // reader begins.
    std::unique_ptr<ByteBuffer> ReadFixture(const char* name) {
        // Binary mode and istreambuf_iterator hand over the bytes unchanged; an istream_iterator
        // would skip those that look like white space.
        std::ifstream in(MediaTest::FixtureDir() / name, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto buffer = std::make_unique<ByteBuffer>();
        buffer->Construct(static_cast<int>(bytes.size()));
        buffer->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
        buffer->Flip();
        return buffer;
    }
    Image image;
};

// Colours the fixture images are painted with, shared by the expectations below.
const Color kRed(220, 40, 30, 255);
const Color kBlue(20, 60, 200, 255);
const Color kGreen(30, 180, 60, 255);

}  // namespace

// A row of the table looks at a single pixel. A file is listed again where another pixel shows
// another property, such as transparency, a different palette entry or the second row.
TEST_F(ImageTest, DecodesEachFormatFromFile) {
    struct Case {
        const char* path;
        int width, height;
        int x, y;
        Color expected;
        int tolerance;
    } cases[] = {
        {"/Home/images/rgba-4x3.png", 4, 3, 0, 0, kRed, 0},
        {"/Home/images/rgba-4x3.png", 4, 3, 1, 1, Color(255, 0, 0, 128), 1},
        {"/Home/images/rgba-4x3.png", 4, 3, 0, 2, kGreen, 0},
        {"/Home/images/two-blocks-16x8.jpg", 16, 8, 3, 3, kRed, 3},
        {"/Home/images/two-blocks-16x8.jpg", 16, 8, 12, 4, kBlue, 3},
        {"/Home/images/two-frames-4x4.gif", 4, 4, 2, 2, kRed, 0},
        {"/Home/images/two-frames-4x4.gif", 4, 4, 0, 0, Color(0, 0, 0, 0), 0},   // transparent index
        {"/Home/images/interlaced-2x8.gif", 2, 8, 1, 5, kRed, 0},   // row 5: index 1
        {"/Home/images/interlaced-2x8.gif", 2, 8, 0, 6, kBlue, 0},
        {"/Home/images/interlaced-2x8.gif", 2, 8, 0, 3, Color::COLOR_WHITE, 0},
        {"/Home/images/local-palette-2x2.gif", 2, 2, 0, 0, kGreen, 0},   // the frame's own table
        {"/Home/images/palette8-5x2.bmp", 5, 2, 1, 0, kRed, 0},
        {"/Home/images/palette8-5x2.bmp", 5, 2, 4, 1, Color::COLOR_BLACK, 0},
        {"/Home/images/palette4-5x2.bmp", 5, 2, 3, 0, kBlue, 0},
        {"/Home/images/palette4-5x2.bmp", 5, 2, 0, 1, Color::COLOR_WHITE, 0},
        {"/Home/images/rgb-3x2.bmp", 3, 2, 0, 0, kRed, 0},
        {"/Home/images/rgb-3x2.bmp", 3, 2, 2, 0, kBlue, 0},
        {"/Home/images/rgb-3x2.bmp", 3, 2, 2, 1, Color(128, 128, 128, 255), 0},
        {"/Home/images/rgba-3x2.tif", 3, 2, 0, 0, kRed, 0},
        {"/Home/images/rgba-3x2.tif", 3, 2, 2, 0, Color(20, 60, 200, 128), 2},   // straight alpha again
        {"/Home/images/rgba-3x2.tif", 3, 2, 2, 1, Color(0, 0, 0, 0), 0},
        {"/Home/images/grey-4x2-packbits.tif", 4, 2, 1, 0, Color(85, 85, 85, 255), 0},
        {"/Home/images/grey-4x2-packbits.tif", 4, 2, 0, 1, Color::COLOR_WHITE, 0},
    };
    // An interlaced GIF of 8 rows stores them in the order 0, 4, 2, 6, 1, 3, 5, 7. Row 5 is thus
    // the seventh in the file, and the pixels in rows 3, 5 and 6 come out right when the rows are
    // put back in their places.
    for (const Case& c : cases) {
        std::unique_ptr<Bitmap> bitmap(image.DecodeN(String(c.path), BITMAP_PIXEL_FORMAT_ARGB8888));
        // Fatal, because the lines below use the bitmap; the message adds the decoder's reason.
        ASSERT_NE(nullptr, bitmap) << c.path << " " << GetErrorMessage(GetLastResult());
        EXPECT_EQ(c.width, bitmap->GetWidth()) << c.path;
        EXPECT_EQ(c.height, bitmap->GetHeight()) << c.path;
        EXPECT_TRUE(Near(At(*bitmap, c.x, c.y), c.expected, c.tolerance)) << c.path << " at " << c.x << "," << c.y;
    }
}

TEST_F(ImageTest, DecodesBuffersAndTellsTheirFormat) {
    struct Case {
        const char* name;
        ImageFormat format;
    } cases[] = {{"rgba-4x3.png", IMG_FORMAT_PNG},
                 {"two-blocks-16x8.jpg", IMG_FORMAT_JPG},
                 {"two-frames-4x4.gif", IMG_FORMAT_GIF},
                 {"rgb-3x2.bmp", IMG_FORMAT_BMP}};
    for (const Case& c : cases) {
        auto buffer = ReadFixture(c.name);
        // The same buffer is read three times in this loop with no rewind between, so neither
        // telling the format nor decoding may leave it used up.
        EXPECT_EQ(c.format, Image::GetImageFormat(*buffer)) << c.name;
        std::unique_ptr<Bitmap> bitmap(image.DecodeN(*buffer, c.format, BITMAP_PIXEL_FORMAT_RGB565));
        ASSERT_NE(nullptr, bitmap) << c.name;
        EXPECT_EQ(BITMAP_PIXEL_FORMAT_RGB565, bitmap->GetPixelColorFormat());
        // Format 0 (JPEG) is what callers pass when they do not know: any picture decodes.
        std::unique_ptr<Bitmap> any(image.DecodeN(*buffer, IMG_FORMAT_JPG, BITMAP_PIXEL_FORMAT_ARGB8888));
        EXPECT_NE(nullptr, any) << c.name;
    }
    // A format other than JPEG is binding: PNG bytes offered as GIF are refused, though the loop
    // above decodes the same bytes when they are offered as JPEG.
    auto png = ReadFixture("rgba-4x3.png");
    EXPECT_EQ(nullptr, image.DecodeN(*png, IMG_FORMAT_GIF, BITMAP_PIXEL_FORMAT_ARGB8888));
    EXPECT_EQ(E_INVALID_FORMAT, GetLastResult());
    EXPECT_EQ(IMG_FORMAT_PNG, Image::GetImageFormat(String("/Home/images/rgba-4x3.png")));
    EXPECT_EQ(IMG_FORMAT_NONE, Image::GetImageFormat(String("/Home/images/missing.png")));
}

TEST_F(ImageTest, TiffIsFormatFourAndBrokenTiffIsRefused) {
    // Pins the numbers themselves, so that an enumerator inserted or moved in front of these fails
    // here.
    EXPECT_EQ(4, static_cast<int>(IMG_FORMAT_TIFF));
    EXPECT_EQ(5, static_cast<int>(IMG_FORMAT_WBMP));
    auto tiff = ReadFixture("grey-4x2-packbits.tif");
    EXPECT_EQ(IMG_FORMAT_TIFF, Image::GetImageFormat(*tiff));
    EXPECT_EQ(IMG_FORMAT_TIFF, Image::GetImageFormat(String("/Home/images/rgba-3x2.tif")));
    std::unique_ptr<Bitmap> decoded(image.DecodeN(*tiff, IMG_FORMAT_TIFF, BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, decoded);
    // The grey levels rise in steps of 85: the table of files finds 85 at x = 1, so x = 2 has 170.
    EXPECT_TRUE(Near(At(*decoded, 2, 0), Color(170, 170, 170, 255), 0));
    // Cut inside the strip, and cut inside the directory.
    for (int keep : {tiff->GetLimit() - 3, 20}) {
        ByteBuffer cut;
        cut.Construct(keep);
        // Takes over the first keep bytes and nothing more, so the limit after Flip is where the
        // file seems to end.
        cut.SetArray(tiff->GetPointer(), 0, keep);
        cut.Flip();
        std::unique_ptr<Bitmap> none(image.DecodeN(cut, IMG_FORMAT_TIFF, BITMAP_PIXEL_FORMAT_ARGB8888));
        EXPECT_EQ(nullptr, none) << keep;
        EXPECT_EQ(E_INVALID_FORMAT, GetLastResult()) << keep;
    }
}

TEST_F(ImageTest, WbmpAndThirtyTwoBitBmpFromBytes) {
    // WBMP type 0, 10 x 2: first row white from x = 8, second row all black.
    const byte wbmp[] = {0x00, 0x00, 0x0A, 0x02, 0x00, 0xC0, 0x00, 0x00};
    ByteBuffer w;
    w.Construct(sizeof wbmp);
    w.SetArray(wbmp, 0, sizeof wbmp);
    w.Flip();
    EXPECT_EQ(IMG_FORMAT_WBMP, Image::GetImageFormat(w));
    std::unique_ptr<Bitmap> bw(image.DecodeN(w, IMG_FORMAT_WBMP, BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, bw);
    // A row is padded to whole bytes, so 10 pixels take 2. The pixels at x = 7 and x = 8 lie on
    // either side of the byte boundary and show that the bits are counted from the right end.
    EXPECT_TRUE(Near(At(*bw, 8, 0), Color::COLOR_WHITE, 0));
    EXPECT_TRUE(Near(At(*bw, 7, 0), Color::COLOR_BLACK, 0));

    // A 1 x 1 top-down 32-bit BMP with an alpha mask (BITMAPV4 header).
    std::vector<byte> bmp(14 + 108 + 4, 0);
    // Writes a number with its lowest byte first, as BMP stores them, whatever the byte order of
    // the host: 0x80102030 becomes 30 20 10 80.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<byte>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bmp.size()));
    // Where the pixels begin: 14 + 108 = 122, right after both headers. The last put32 writes the
    // one pixel there, and its 4 bytes end the file at 126.
    put32(10, 14 + 108);
    put32(14, 108);
    put32(18, 1);
    // A height of -1, kept as its unsigned bits: a negative height means that the rows run from
    // the top down.
    put32(22, static_cast<std::uint32_t>(-1));
    bmp[26] = 1;
    bmp[28] = 32;
    put32(30, 3);   // bit fields
    // The masks for red, green, blue and alpha, in this order. They split the pixel 0x80102030
    // into red 0x10, green 0x20, blue 0x30 and alpha 0x80, the colour expected below.
    put32(54, 0x00FF0000);
    put32(58, 0x0000FF00);
    put32(62, 0x000000FF);
    put32(66, 0xFF000000);
    put32(122, 0x80102030);
    ByteBuffer b;
    b.Construct(static_cast<int>(bmp.size()));
    b.SetArray(bmp.data(), 0, static_cast<int>(bmp.size()));
    b.Flip();
    std::unique_ptr<Bitmap> withAlpha(image.DecodeN(b, IMG_FORMAT_BMP, BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, withAlpha);
    EXPECT_TRUE(Near(At(*withAlpha, 0, 0), Color(0x10, 0x20, 0x30, 0x80), 1));
}

TEST_F(ImageTest, PngRoundTripKeepsEveryPixel) {
    Bitmap original;
    ASSERT_EQ(E_SUCCESS, original.Construct(Dimension(5, 4), BITMAP_PIXEL_FORMAT_ARGB8888));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Alpha grows with the row: 64, 128, 192 and then 255. The last row is a case of its
            // own because 64 x 4 = 256 does not fit a channel. The other channels stay in range
            // too: at most 200 and 180, and at least 95 for blue.
            original.SetPixel(x, y, Color(x * 50, y * 60, 255 - x * 40, y == 3 ? 255 : 64 * (y + 1)));
        }
    }
    std::unique_ptr<ByteBuffer> encoded(image.EncodeToBufferN(original, IMG_FORMAT_PNG));
    ASSERT_NE(nullptr, encoded);
    EXPECT_EQ(IMG_FORMAT_PNG, Image::GetImageFormat(*encoded));
    std::unique_ptr<Bitmap> decoded(image.DecodeN(*encoded, IMG_FORMAT_PNG, BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, decoded);
    ASSERT_EQ(5, decoded->GetWidth());
    ASSERT_EQ(4, decoded->GetHeight());
    // The expected colour is read back from the original bitmap instead of being computed again,
    // so that what SetPixel rounds under partial alpha counts on both sides.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Colours under partial alpha are kept to the precision of their alpha.
            EXPECT_TRUE(Near(At(*decoded, x, y), At(original, x, y), 0)) << x << "," << y;
        }
    }
}

TEST_F(ImageTest, JpegEncodeToFileAndOverwriteRule) {
    std::unique_ptr<Bitmap> source(image.DecodeN(String("/Home/images/rgb-3x2.bmp"), BITMAP_PIXEL_FORMAT_RGB565));
    ASSERT_NE(nullptr, source);
    // Enlarged ten times, so that a source pixel covers about 10 x 10 and the sample at (2, 2)
    // lies in the red corner, away from the neighbouring colours that JPEG would mix in.
    ASSERT_EQ(E_SUCCESS, source->Scale(Dimension(30, 20)));
    ASSERT_EQ(E_SUCCESS, image.EncodeToFile(*source, IMG_FORMAT_JPG, String("/Home/out.jpg"), false));
    // The file now exists, and the last argument decides: false refuses to replace it, true on the
    // next line does so.
    EXPECT_EQ(E_FILE_ALREADY_EXIST, image.EncodeToFile(*source, IMG_FORMAT_JPG, String("/Home/out.jpg"), false));
    EXPECT_EQ(E_SUCCESS, image.EncodeToFile(*source, IMG_FORMAT_JPG, String("/Home/out.jpg"), true));
    // After a first write, a refusal and an overwrite, no partial file stays beside the finished
    // one.
    EXPECT_FALSE(std::filesystem::exists(HostPath("Home/out.jpg.part")));
    std::unique_ptr<Bitmap> back(image.DecodeN(String("/Home/out.jpg"), BITMAP_PIXEL_FORMAT_ARGB8888));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(30, back->GetWidth());
    // A wide tolerance, since the red loses its low bits in RGB565 before JPEG adds its own loss.
    EXPECT_TRUE(Near(At(*back, 2, 2), kRed, 24));
    EXPECT_EQ(E_UNSUPPORTED_OPERATION, image.EncodeToFile(*source, IMG_FORMAT_GIF, String("/Home/out.gif"), true));
    // BMP keeps the colours exactly (of an opaque picture).
    std::unique_ptr<ByteBuffer> bmp(image.EncodeToBufferN(*source, IMG_FORMAT_BMP));
    ASSERT_NE(nullptr, bmp);
    std::unique_ptr<Bitmap> fromBmp(image.DecodeN(*bmp, IMG_FORMAT_BMP, BITMAP_PIXEL_FORMAT_RGB565));
    ASSERT_NE(nullptr, fromBmp);
    EXPECT_EQ(20, fromBmp->GetHeight());
    // Source and result are both RGB565 and BMP does not compress with loss, so the far corner has
    // to match exactly.
    EXPECT_TRUE(Near(At(*fromBmp, 29, 19), At(*source, 29, 19), 0));
    // Overwriting is allowed in both calls, so the refusals come from the place: /Res takes no
    // output, and missing directories are not created on the way.
    EXPECT_EQ(E_ILLEGAL_ACCESS, image.EncodeToFile(*source, IMG_FORMAT_PNG, String("/Res/out.png"), true));
    EXPECT_EQ(E_FILE_NOT_FOUND, image.EncodeToFile(*source, IMG_FORMAT_PNG, String("/Home/no/such/out.png"), true));
}

// The smaller of the two factors decides. For 16 x 8 in a box of 8 x 8 it is min(8/16, 8/8) = 1/2,
// giving 8 x 4; in 32 x 2 it is min(2, 1/4), giving 4 x 2. A box of 0 x 0 keeps the picture's own
// size, and 160 x 80 enlarges it. A strict fit would turn 9 x 4 into 8 x 4 and 33 x 16 into 32 x
// 16; being one pixel off, they are kept.
TEST_F(ImageTest, ScaledDecodingFitsAndKeepsProportions) {
    struct Case {
        int w, h;
        int expectedW, expectedH;
    } cases[] = {{8, 8, 8, 4}, {32, 2, 4, 2}, {0, 0, 16, 8}, {160, 80, 160, 80},
                 // sizes a caller rounded from the proportions: taken as they are
                 {9, 4, 9, 4}, {33, 16, 33, 16}};
    for (const Case& c : cases) {
        std::unique_ptr<Bitmap> bitmap(
            image.DecodeN(String("/Home/images/two-blocks-16x8.jpg"), BITMAP_PIXEL_FORMAT_ARGB8888, c.w, c.h));
        ASSERT_NE(nullptr, bitmap);
        EXPECT_EQ(c.expectedW, bitmap->GetWidth()) << c.w << "x" << c.h;
        EXPECT_EQ(c.expectedH, bitmap->GetHeight()) << c.w << "x" << c.h;
        EXPECT_TRUE(Near(At(*bitmap, 0, 0), kRed, 8));
    }
}

TEST_F(ImageTest, ScaledDecodingAveragesTheAreaEachPixelCovers) {
    // Grey levels 0, 90, 180 and 240 in a row, shrunk to fewer pixels: each
    // is the mean of what it covers, a cut pixel counted by its share.
    Bitmap row;
    ASSERT_EQ(E_SUCCESS, row.Construct(Dimension(4, 1), BITMAP_PIXEL_FORMAT_ARGB8888));
    const int levels[] = {0, 90, 180, 240};
    for (int x = 0; x < 4; ++x) row.SetPixel(x, 0, Color(levels[x], levels[x], levels[x], 255));
    std::unique_ptr<ByteBuffer> png(image.EncodeToBufferN(row, IMG_FORMAT_PNG));
    ASSERT_NE(nullptr, png);
    struct Case {
        int w;
        std::vector<int> expected;
    } cases[] = {{3, {23, 135, 225}}, {2, {45, 210}}, {1, {128}}};
    // For width 3 a result pixel covers 4/3 source pixels. The first is (0 + 90/3) / (4/3) = 22.5,
    // rounded up to 23; the second (90 x 2/3 + 180 x 2/3) / (4/3) = 135; the third (180/3 + 240) /
    // (4/3) = 225. Width 1 gives 510 / 4 = 127.5, again rounded up, to 128.
    for (const Case& c : cases) {
        std::unique_ptr<Bitmap> small(image.DecodeN(*png, IMG_FORMAT_PNG, BITMAP_PIXEL_FORMAT_ARGB8888, c.w, 1));
        ASSERT_NE(nullptr, small);
        ASSERT_EQ(c.w, small->GetWidth());
        for (int x = 0; x < c.w; ++x) EXPECT_EQ(c.expected[x], At(*small, x, 0).GetRed()) << c.w << " at " << x;
    }
}

TEST_F(ImageTest, ScaledDecodingAveragesEachChannelOverRowsAndColumns) {
    // A picture of 7 x 5 whose channels each follow their own pattern,
    // shrunk into sizes whose pixels cut source rows and columns: every
    // channel of every pixel is the mean of the area it covers, a cut source
    // pixel counted by its share (to within one level of rounding).
    const int sw = 7, sh = 5;
    // The source is a formula, so the expected means can be computed without reading a bitmap. The
    // channels weigh x and y differently, so that mixing up channels, or rows with columns, shows
    // in the numbers.
    auto level = [](int x, int y, int channel) {
        switch (channel) {
            case 0: return (x * 37 + y * 11) % 256;
            case 1: return (x * 5 + y * 53) % 256;
            default: return ((x + 1) * (y + 3) * 19) % 256;
        }
    };
    Bitmap source;
    ASSERT_EQ(E_SUCCESS, source.Construct(Dimension(sw, sh), BITMAP_PIXEL_FORMAT_ARGB8888));
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) source.SetPixel(x, y, Color(level(x, y, 0), level(x, y, 1), level(x, y, 2), 255));
    // PNG loses nothing and the picture is opaque, so the decoder starts from exactly the values
    // of level.
    std::unique_ptr<ByteBuffer> png(image.EncodeToBufferN(source, IMG_FORMAT_PNG));
    ASSERT_NE(nullptr, png);
    // The share of source pixel s (of `from`) inside destination pixel d (of `to`).
    auto share = [](int s, int d, int from, int to) {
        // Pixel d covers the source from lo to hi, and its overlap with s to s + 1 is the share,
        // cut off at 0 where the two do not meet. From 7 to 3, pixel 0 covers 0 to 2.33: source
        // pixels 0 and 1 count 1, pixel 2 counts 0.33 and pixel 3 nothing.
        const double lo = double(d) * from / to, hi = double(d + 1) * from / to;
        return std::max(0.0, std::min(hi, s + 1.0) - std::max(lo, double(s)));
    };
    const Dimension sizes[] = {{3, 2}, {4, 3}, {6, 4}, {5, 5}, {2, 1}};
    for (const Dimension& size : sizes) {
        std::unique_ptr<Bitmap> small(
            image.DecodeN(*png, IMG_FORMAT_PNG, BITMAP_PIXEL_FORMAT_ARGB8888, size.width, size.height));
        ASSERT_NE(nullptr, small);
        ASSERT_EQ(size.width, small->GetWidth());
        ASSERT_EQ(size.height, small->GetHeight());
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                double mean[3] = {0, 0, 0}, area = 0;
                for (int sy = 0; sy < sh; ++sy)
                    for (int sx = 0; sx < sw; ++sx) {
                        // The covered area is a rectangle, so the shares of column and row
                        // multiply: a column counted 0.33 and a row counted 0.5 give 0.17.
                        const double part = share(sx, x, sw, size.width) * share(sy, y, sh, size.height);
                        area += part;
                        for (int c = 0; c < 3; ++c) mean[c] += part * level(sx, sy, c);
                    }
                const Color got = At(*small, x, y);
                const int channels[3] = {got.GetRed(), got.GetGreen(), got.GetBlue()};
                // Dividing by the summed shares turns the weighted sum into a mean. For 3 x 2 the
                // area is 7/3 x 5/2, about 5.83 source pixels.
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(mean[c] / area, channels[c], 1.0)
                        << size.width << "x" << size.height << " at " << x << "," << y << " channel " << c;
                // An opaque source stays opaque: averaging must not let in transparency at the
                // borders.
                EXPECT_EQ(255, got.GetAlpha());
            }
    }
}

TEST_F(ImageTest, DecodesToPixelBuffers) {
    int width = 0, height = 0;
    std::unique_ptr<ByteBuffer> argb(
        image.DecodeToBufferN(String("/Home/images/rgba-4x3.png"), BITMAP_PIXEL_FORMAT_ARGB8888, width, height));
    ASSERT_NE(nullptr, argb);
    EXPECT_EQ(4, width);
    EXPECT_EQ(3, height);
    EXPECT_EQ(4 * 3 * 4, argb->GetLimit());
    // Row 1, column 1 in rows of 4 pixels: (4 + 1) x 4 = 20 bytes in. The bytes run blue, green,
    // red, alpha. Red is still 255 beside an alpha of 128; multiplied by its alpha it would be
    // about 128.
    const byte* p = argb->GetPointer() + (1 * 4 + 1) * 4;   // the half-transparent red, straight alpha
    EXPECT_EQ(0, p[0]);
    EXPECT_EQ(255, p[2]);
    EXPECT_EQ(128, p[3]);
    std::unique_ptr<ByteBuffer> rgb565(
        image.DecodeToBufferN(String("/Home/images/rgb-3x2.bmp"), MEDIA_PIXEL_FORMAT_RGB565LE, width, height));
    ASSERT_NE(nullptr, rgb565);
    // 6 pixels of 2 bytes make 12, so the rows of 6 bytes are not padded as they are in the BMP
    // file.
    EXPECT_EQ(3 * 2 * 2, rgb565->GetCapacity());
    EXPECT_EQ(nullptr, image.DecodeToBufferN(String("/Home/images/rgb-3x2.bmp"), MEDIA_PIXEL_FORMAT_NONE, width, height));
    EXPECT_EQ(E_INVALID_ARG, GetLastResult());
}

// A directory gives the same result as a missing file, while a path that climbs out with .. is
// told apart as E_ILLEGAL_ACCESS. Damaged content and content of another kind both end as
// E_INVALID_FORMAT.
TEST_F(ImageTest, MissingDamagedAndRefusedFiles) {
    struct Case {
        const char* path;
        result expected;
    } cases[] = {
        {"/Home/images/none.png", E_FILE_NOT_FOUND},
        {"/Home/images", E_FILE_NOT_FOUND},
        {"/Home/../../etc/passwd", E_ILLEGAL_ACCESS},
        {"/Home/truncated.png", E_INVALID_FORMAT},
        {"/Home/text.jpg", E_INVALID_FORMAT},
        {"/Home/truncated.jpg", E_INVALID_FORMAT},
    };
    {
        std::ifstream in(MediaTest::FixtureDir() / "rgba-4x3.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The cut files keep their beginning, and with it the signature of their format, so it is
        // the missing rest that has to be noticed: a half-filled bitmap is not an accepted answer.
        std::ofstream(HostPath("Home/truncated.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        std::ifstream jin(MediaTest::FixtureDir() / "two-blocks-16x8.jpg", std::ios::binary);
        std::string jbytes((std::istreambuf_iterator<char>(jin)), std::istreambuf_iterator<char>());
        std::ofstream(HostPath("Home/truncated.jpg"), std::ios::binary) << jbytes.substr(0, 200);
        // The suffix promises a JPEG, but the content decides.
        std::ofstream(HostPath("Home/text.jpg")) << "not a picture at all";
    }
    for (const Case& c : cases) {
        // Without this, the code of the case before could satisfy the check, as three cases in a
        // row expect the same one.
        SetLastResult(E_SUCCESS);
        EXPECT_EQ(nullptr, image.DecodeN(String(c.path), BITMAP_PIXEL_FORMAT_ARGB8888)) << c.path;
        EXPECT_EQ(c.expected, GetLastResult()) << c.path << " " << GetErrorMessage(GetLastResult());
    }
}

TEST_F(ImageTest, HugeDeclaredSizesAreRefusedBeforeAnyAllocation) {
    // A GIF screen of 65535 x 65535 and a BMP of 30000 x 30000, each a few bytes long.
    const byte gif[] = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x3B};
    std::vector<byte> bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The pixels would begin at 14 + 40 = 54, which is just where the buffer ends: it holds the
    // headers and no pixel at all.
    bmp[10] = 54;
    bmp[14] = 40;
    bmp[18] = 0x30;   // 30000 = 0x7530
    bmp[19] = 0x75;
    bmp[22] = 0x30;
    bmp[23] = 0x75;
    bmp[26] = 1;
    bmp[28] = 24;
    // At 4 bytes a pixel the BMP would need 3.6 GB and the GIF screen about 17 GB.
    for (const std::vector<byte>& bytes : {std::vector<byte>(gif, gif + sizeof gif), bmp}) {
        ByteBuffer buffer;
        buffer.Construct(static_cast<int>(bytes.size()));
        buffer.SetArray(bytes.data(), 0, static_cast<int>(bytes.size()));
        buffer.Flip();
        // JPEG stands for an unknown format here, so one call serves both the GIF and the BMP. The
        // result is E_OUT_OF_MEMORY although the pixels are missing as well, which shows that the
        // declared size is judged before the data is read.
        EXPECT_EQ(nullptr, image.DecodeN(buffer, IMG_FORMAT_JPG, BITMAP_PIXEL_FORMAT_ARGB8888));
        EXPECT_EQ(E_OUT_OF_MEMORY, GetLastResult());
    }
}

TEST_F(ImageTest, LargeJpegDecodesReducedForASmallBox) {
    Bitmap big;
    ASSERT_EQ(E_SUCCESS, big.Construct(Dimension(800, 400), BITMAP_PIXEL_FORMAT_RGB565));
    for (int y = 0; y < 400; ++y) {
        // Red on the left half and blue on the right, so that a sample from either side also shows
        // that the picture was not cut or mirrored.
        for (int x = 0; x < 800; ++x) big.SetPixel(x, y, x < 400 ? kRed : kBlue);
    }
    std::unique_ptr<ByteBuffer> jpeg(image.EncodeToBufferN(big, IMG_FORMAT_JPG));
    ASSERT_NE(nullptr, jpeg);
    struct Case {
        int w, h, expectedW, expectedH;
    } cases[] = {{50, 50, 50, 25}, {300, 300, 300, 150}, {1600, 1600, 1600, 800}};
    // The picture is twice as wide as high, so the width decides: 50 / 800 = 1/16 gives 50 x 25,
    // 300 / 800 = 3/8 gives 300 x 150, and a box of 1600 doubles it to 1600 x 800.
    for (const Case& c : cases) {
        std::unique_ptr<Bitmap> small(image.DecodeN(*jpeg, IMG_FORMAT_JPG, BITMAP_PIXEL_FORMAT_ARGB8888, c.w, c.h));
        ASSERT_NE(nullptr, small);
        EXPECT_EQ(c.expectedW, small->GetWidth());
        EXPECT_EQ(c.expectedH, small->GetHeight());
        // The samples lie near opposite corners, far from the edge between the colours: at 50 x 25
        // they are at x = 2 and x = 47, with the edge at 25.
        EXPECT_TRUE(Near(At(*small, 2, 2), kRed, 12));
        EXPECT_TRUE(Near(At(*small, c.expectedW - 3, c.expectedH - 3), kBlue, 12));
    }
}
