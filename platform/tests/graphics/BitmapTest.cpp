/*
 * Exercises Bitmap through its pixels: building it from byte buffers, canvases and other bitmaps,
 * then locking, scaling, merging and drawing it. Many checks read one pixel back with At and
 * compare it through Near, whose last argument is the tolerance. The later tests are about
 * isolation: a bitmap, its copies and a canvas showing it must not see each other's writes. For
 * these, CanvasWrites and BitmapWrites list ways of writing, and a test runs each entry after a
 * copy or drawing was made, then looks at both sides. A new way of writing pixels belongs in those
 * lists so that the isolation tests cover it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/BufferInfo.h"
#include "Qel/Graphics/Canvas.h"
#include "TestCanvas.h"

using namespace Qel::Graphics;
using namespace GraphicsTest;
using Qel::Base::ByteBuffer;

namespace {

// An ASSERT in a helper returns from the helper alone, so after a failure here the calling test
// still goes on with whatever the buffer holds. Flip comes last because it turns the buffer from
// being filled to being read.
void Fill(ByteBuffer& buffer, const std::vector<byte>& bytes) {
    ASSERT_EQ(E_SUCCESS, buffer.Construct(static_cast<int>(bytes.size())));
    ASSERT_EQ(E_SUCCESS, buffer.SetArray(bytes.data(), 0, static_cast<int>(bytes.size())));
    buffer.Flip();
}

}  // namespace

TEST(BitmapTest, ConstructsFromBuffersOfEachFormat) {
    // Each case repeats one pixel six times for a 3 by 2 picture, which takes 12 bytes at 16 bits
    // per pixel and 24 bytes at 32. The two 32-bit cases use unequal channels, so reading them in
    // the wrong byte order gives a different colour.
    struct Case {
        BitmapPixelFormat format;
        std::vector<byte> pixel;   // one pixel, straight colours
        Color expected;
        int bits;
    } cases[] = {
        {BITMAP_PIXEL_FORMAT_RGB565, {0x00, 0xF8}, Color(255, 0, 0, 255), 16},                // red 5-6-5, little-endian
        {BITMAP_PIXEL_FORMAT_ARGB8888, {0x30, 0x20, 0x10, 0x80}, Color(0x10, 0x20, 0x30, 0x80), 32},  // B, G, R, A
        {BITMAP_PIXEL_FORMAT_R8G8B8A8, {0x10, 0x20, 0x30, 0xFF}, Color(0x10, 0x20, 0x30, 0xFF), 32},
    };
    for (const Case& c : cases) {
        std::vector<byte> bytes;
        for (int i = 0; i < 6; ++i) bytes.insert(bytes.end(), c.pixel.begin(), c.pixel.end());
        ByteBuffer buffer;
        Fill(buffer, bytes);
        Bitmap bitmap;
        ASSERT_EQ(E_SUCCESS, bitmap.Construct(buffer, Dimension(3, 2), c.format, BUFFER_SCALING_NONE)) << c.format;
        EXPECT_EQ(3, bitmap.GetWidth());
        EXPECT_EQ(2, bitmap.GetHeight());
        EXPECT_EQ(c.bits, bitmap.GetBitsPerPixel());
        EXPECT_EQ(c.format, bitmap.GetPixelColorFormat());
        // Pixel 2,1 is the last of the six. The tolerance of 1 is for the half-transparent case:
        // its channels are kept multiplied by alpha, and dividing them out again may round.
        EXPECT_TRUE(Near(At(bitmap, 2, 1), c.expected, 1)) << c.format;
        // A too short buffer is refused.
        Bitmap small;
        // Eight pixels are asked for but the buffer holds six, so it is short in each format: 12
        // bytes against 16, or 24 against 32.
        EXPECT_EQ(E_INVALID_ARG, small.Construct(buffer, Dimension(4, 2), c.format));
    }
}

TEST(BitmapTest, OpaqueStretchesAndTranslucentPixelsOfARowKeepTheirColours) {
    // 19 pixels: opaque runs broken by translucent and clear ones at places
    // that do and do not fall on groups of four, and a short tail.
    const std::string alphas = "OOOOOOOOhOOOOcOOOOO";   // O opaque, h half, c clear
    for (BitmapPixelFormat format : {BITMAP_PIXEL_FORMAT_ARGB8888, BITMAP_PIXEL_FORMAT_R8G8B8A8}) {
        std::vector<byte> bytes;
        std::vector<Color> expected;
        for (std::size_t i = 0; i < alphas.size(); ++i) {
            // For i from 0 to 18 the values stay within a byte, and r, g and b differ from one
            // another in each pixel, so swapped channels cannot pass. The last pixel, for example,
            // has r 180, g 74 and b 55.
            const byte r = static_cast<byte>(10 * i), g = static_cast<byte>(200 - 7 * i), b = static_cast<byte>(3 * i + 1);
            const byte a = alphas[i] == 'O' ? 255 : alphas[i] == 'h' ? 0x80 : 0;
            if (format == BITMAP_PIXEL_FORMAT_ARGB8888)
                bytes.insert(bytes.end(), {b, g, r, a});
            else
                bytes.insert(bytes.end(), {r, g, b, a});
            // With alpha 0 a premultiplied pixel has no colour left, so a clear pixel reads back
            // as all zeros whatever r, g and b went in.
            expected.push_back(a == 0 ? Color(0, 0, 0, 0) : Color(r, g, b, a));
        }
        ByteBuffer buffer;
        Fill(buffer, bytes);
        Bitmap bitmap;
        ASSERT_EQ(E_SUCCESS, bitmap.Construct(buffer, Dimension(static_cast<int>(alphas.size()), 1), format,
                                              BUFFER_SCALING_NONE));
        // Opaque pixels must come back exactly, since multiplying by full alpha loses nothing. The
        // others get a tolerance of 2 for the rounding on the way in and out.
        for (std::size_t i = 0; i < alphas.size(); ++i)
            EXPECT_TRUE(Near(At(bitmap, static_cast<int>(i), 0), expected[i], alphas[i] == 'O' ? 0 : 2))
                << format << " pixel " << i;
    }
}

TEST(BitmapTest, LockHandsOutTheOwnFormatAndKeepsChanges) {
    Bitmap bitmap;
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(Dimension(2, 2), BITMAP_PIXEL_FORMAT_RGB565));
    BufferInfo info;
    ASSERT_EQ(E_SUCCESS, bitmap.Lock(info));
    EXPECT_EQ(16, info.bitsPerPixel);
    // Two pixels of two bytes make a row of 4 bytes with no padding. The write below relies on
    // this: byte 6 is one row of 4 plus one pixel of 2, which is pixel 1,1.
    EXPECT_EQ(4, info.pitch);
    std::uint16_t blue = 0x001F;
    std::memcpy(static_cast<byte*>(info.pPixels) + 6, &blue, 2);
    // Locks do not nest: a second Lock fails while the first is held, and one Unlock is enough to
    // end it. A further Unlock then fails as well.
    EXPECT_EQ(E_INVALID_STATE, bitmap.Lock(info));
    ASSERT_EQ(E_SUCCESS, bitmap.Unlock());
    EXPECT_TRUE(Near(At(bitmap, 1, 1), Color(0, 0, 255, 255), 0));
    // The pixel that was not written holds zero bits, yet reads as opaque black rather than clear,
    // because this format has no alpha.
    EXPECT_TRUE(Near(At(bitmap, 0, 0), Color(0, 0, 0, 255), 0));
    EXPECT_EQ(E_INVALID_STATE, bitmap.Unlock());
}

TEST(BitmapTest, ScaleGrowsAndShrinks) {
    Bitmap bitmap;
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(Dimension(100, 100), BITMAP_PIXEL_FORMAT_ARGB8888));
    for (int y = 0; y < 100; ++y) {
        // The seam between red and blue is at column 50, far from the corners read below. Blending
        // of neighbours near the seam therefore cannot disturb the exact comparisons.
        for (int x = 0; x < 100; ++x) bitmap.SetPixel(x, y, x < 50 ? Color::COLOR_RED : Color::COLOR_BLUE);
    }
    ASSERT_EQ(E_SUCCESS, bitmap.Scale(Dimension(10, 5)));
    EXPECT_EQ(10, bitmap.GetWidth());
    EXPECT_EQ(5, bitmap.GetHeight());
    EXPECT_TRUE(Near(At(bitmap, 0, 0), Color::COLOR_RED, 0));
    EXPECT_TRUE(Near(At(bitmap, 9, 4), Color::COLOR_BLUE, 0));
    // Scale works in place, so this grows the 10 by 5 result of the first call and not the 100 by
    // 100 picture.
    ASSERT_EQ(E_SUCCESS, bitmap.Scale(Dimension(40, 20)));
    EXPECT_TRUE(Near(At(bitmap, 0, 0), Color::COLOR_RED, 0));
    EXPECT_TRUE(Near(At(bitmap, 39, 19), Color::COLOR_BLUE, 0));
    EXPECT_EQ(E_INVALID_ARG, bitmap.Scale(Dimension(0, 5)));
    Bitmap empty;
    EXPECT_EQ(E_INVALID_STATE, empty.Scale(Dimension(5, 5)));
    // An unconstructed bitmap reports a width of -1, so a loop up to its width runs zero times.
    EXPECT_EQ(-1, empty.GetWidth());
}

TEST(BitmapTest, MergeCopiesWithTransparency) {
    Bitmap target;
    ASSERT_EQ(E_SUCCESS, target.Construct(Dimension(4, 1), BITMAP_PIXEL_FORMAT_ARGB8888));
    for (int x = 0; x < 4; ++x) target.SetPixel(x, 0, Color::COLOR_WHITE);
    Bitmap source;
    ASSERT_EQ(E_SUCCESS, source.Construct(Dimension(3, 1), BITMAP_PIXEL_FORMAT_ARGB8888));
    source.SetPixel(0, 0, Color(255, 0, 0, 255));
    source.SetPixel(1, 0, Color(255, 0, 0, 128));
    source.SetPixel(2, 0, Color(0, 0, 0, 0));
    ASSERT_EQ(E_SUCCESS, target.Merge(Point(0, 0), source, Rectangle(0, 0, 3, 1)));
    EXPECT_TRUE(Near(At(target, 0, 0), Color(255, 0, 0, 255), 0));
    // Red at alpha 128 over white keeps 127 of 255 parts of the white: red stays 255, while green
    // and blue become 255 * 127 / 255 = 127.
    EXPECT_TRUE(Near(At(target, 1, 0), Color(255, 127, 127, 255), 1));
    EXPECT_TRUE(Near(At(target, 2, 0), Color::COLOR_WHITE, 0));   // transparent leaves it
    // Constant alpha of the source and a destination partly outside.
    source.SetAlphaConstant(128);
    // Of the three source columns just the first falls on the target, at its last column 3. That
    // column is still white, since the first merge covered columns 0 to 2. The source pixel is
    // opaque, so the constant alpha of 128 alone makes the blend.
    ASSERT_EQ(E_SUCCESS, target.Merge(Point(3, 0), source, Rectangle(0, 0, 3, 1)));
    EXPECT_TRUE(Near(At(target, 3, 0), Color(255, 127, 127, 255), 1));
    EXPECT_EQ(E_OUT_OF_RANGE, source.SetAlphaConstant(256));
}

TEST(BitmapTest, RgbFiveSixFiveKeepsItsPrecision) {
    Bitmap bitmap;
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(Dimension(1, 1), BITMAP_PIXEL_FORMAT_RGB565));
    bitmap.SetPixel(0, 0, Color(0x12, 0x34, 0x56, 0x80));
    Color c = At(bitmap, 0, 0);
    EXPECT_EQ(255, c.GetAlpha());   // no alpha in this format
    // The alpha is dropped, not multiplied into the colour. The tolerance of 4 is what five bits
    // cost: blue 0x56 is 86, which becomes step 10 of 31 and reads back as about 82.
    EXPECT_TRUE(Near(c, Color(0x12, 0x34, 0x56, 255), 4));
}

TEST(BitmapTest, PartsNinePatchMarkersAndBadInput) {
    Bitmap bitmap;
    EXPECT_EQ(E_INVALID_ARG, bitmap.Construct(Dimension(0, 3), BITMAP_PIXEL_FORMAT_ARGB8888));
    EXPECT_EQ(E_INVALID_ARG, bitmap.Construct(Dimension(3, 3), BITMAP_PIXEL_FORMAT_MIN));
    // This is only 40000 pixels, far fewer than the 64 million of the next line, so the refusal
    // must come from the length of the side.
    EXPECT_EQ(E_INVALID_ARG, bitmap.Construct(Dimension(20000, 2), BITMAP_PIXEL_FORMAT_ARGB8888));
    EXPECT_EQ(E_INVALID_ARG, bitmap.Construct(Dimension(8000, 8000), BITMAP_PIXEL_FORMAT_ARGB8888));   // 64 megapixels
    // The refused calls above leave the bitmap unconstructed, so this one still succeeds. After a
    // success, constructing again is an error even with the same arguments.
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(Dimension(5, 5), BITMAP_PIXEL_FORMAT_ARGB8888));
    EXPECT_EQ(E_INVALID_STATE, bitmap.Construct(Dimension(5, 5), BITMAP_PIXEL_FORMAT_ARGB8888));
    EXPECT_FALSE(bitmap.IsNinePatchedBitmap());
    // One black pixel in the top row and one in the left column are enough to make it a
    // nine-patch. The red pixel at 2,2 marks the spot where the part below has to begin.
    bitmap.SetPixel(2, 0, Color::COLOR_BLACK);
    bitmap.SetPixel(0, 2, Color::COLOR_BLACK);
    bitmap.SetPixel(2, 2, Color::COLOR_RED);
    EXPECT_TRUE(bitmap.IsNinePatchedBitmap());
    Bitmap part;
    // The bitmap ends at 5, so a part starting at 2 is 5 - 2 = 3 pixels wide instead of 10.
    ASSERT_EQ(E_SUCCESS, part.Construct(bitmap, Rectangle(2, 2, 10, 10)));   // cut to the bitmap
    EXPECT_EQ(3, part.GetWidth());
    EXPECT_TRUE(Near(At(part, 0, 0), Color::COLOR_RED, 0));
    Color c;
    EXPECT_EQ(E_OUT_OF_RANGE, bitmap.GetPixel(5, 0, c));

    ByteBuffer buffer;
    // Sixteen bytes are exactly 2 * 2 pixels of 4 bytes. The 3 by 2 request further down needs 24,
    // and since that function returns a pointer, the reason for the null is read from
    // GetLastResult. A returned bitmap belongs to the caller, who deletes it.
    Fill(buffer, std::vector<byte>(16, 0xFF));
    Bitmap* plain = Bitmap::GetNonScaledBitmapN(buffer, Dimension(2, 2), BITMAP_PIXEL_FORMAT_ARGB8888);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(BUFFER_SCALING_NONE, plain->GetBufferScaling());
    delete plain;
    EXPECT_EQ(nullptr, Bitmap::GetNonScaledBitmapN(buffer, Dimension(3, 2), BITMAP_PIXEL_FORMAT_ARGB8888));
    EXPECT_EQ(E_INVALID_ARG, GetLastResult());
}

namespace {

// Every pixel of the bitmap is the colour.
::testing::AssertionResult AllOf(const Bitmap& bitmap, const Color& color) {
    // Stops at the first pixel that differs and adds its position to the message. A bitmap with a
    // width of -1 has no pixels to visit and would pass, so callers first assert that Construct
    // succeeded.
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x) {
            ::testing::AssertionResult near = Near(At(bitmap, x, y), color, 0);
            if (!near) return near << " at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

void Paint(Bitmap& bitmap, const Color& color) {
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x) bitmap.SetPixel(x, y, color);
}

// Each kind of canvas write, each changing some pixel of a 6x6 canvas (blue: a 2x2 blue bitmap).
struct CanvasWrite {
    const char* name;
    // Must leave at least one pixel of an all-red canvas not red, or the check that the write
    // happened fails. It is also run on two canvases in turn, so its outcome must depend on
    // nothing but the canvas.
    std::function<void(Canvas&)> draw;
};

// The entries hold a reference to the blue bitmap, not a copy, so it has to outlive the returned
// list.
std::vector<CanvasWrite> CanvasWrites(const Bitmap& blue) {
    return {
        {"clear", [](Canvas& c) { c.SetBackgroundColor(Color::COLOR_GREEN); c.Clear(); }},
        {"fill", [](Canvas& c) { c.FillRectangle(Color::COLOR_GREEN, Rectangle(0, 0, 4, 4)); }},
        {"bitmap", [&blue](Canvas& c) { c.DrawBitmap(Point(1, 1), blue); }},
        {"scaled bitmap", [&blue](Canvas& c) { c.DrawBitmap(Rectangle(0, 0, 5, 5), blue); }},
        {"line", [](Canvas& c) { c.SetForegroundColor(Color::COLOR_GREEN); c.DrawLine(Point(0, 0), Point(5, 5)); }},
        {"pixel", [](Canvas& c) { c.SetForegroundColor(Color::COLOR_GREEN); c.SetPixel(Point(1, 1)); }},
        {"text", [](Canvas& c) { c.SetForegroundColor(Color::COLOR_GREEN); c.DrawText(Point(0, -4), Qel::Base::String("WWW")); }},
        {"copy", [](Canvas& c) {
             Canvas other;
             other.Construct(Rectangle(0, 0, 4, 4));
             other.FillRectangle(Color::COLOR_GREEN, Rectangle(0, 0, 4, 4));
             c.Copy(Point(0, 0), other, Rectangle(0, 0, 4, 4));
         }},
        {"view", [](Canvas& c) {
             Canvas view;
             // The view covers canvas pixels 1,1 to 2,2 but counts its own from 0,0, so the fill
             // below turns those four canvas pixels green.
             view.Construct(c, Rectangle(1, 1, 2, 2));
             view.FillRectangle(Color::COLOR_GREEN, Rectangle(0, 0, 2, 2));
         }},
        {"lock", [](Canvas& c) {
             BufferInfo info;
             ASSERT_EQ(E_SUCCESS, c.Lock(info));
             // The pitch is in bytes and the index in 32-bit words: pitch / 4 skips one row and 1
             // more reaches pixel 1,1. The word is alpha, red, green, blue from the top byte down,
             // so this is opaque green.
             static_cast<std::uint32_t*>(info.pPixels)[info.pitch / 4 + 1] = 0xFF00FF00u;
             c.Unlock();
         }},
    };
}

// Each kind of bitmap write, each making the pixel at 1,1 green (green: a green bitmap at least 2x2).
struct BitmapWrite {
    const char* name;
    // May change the size too: the scale entry leaves a 2 by 2 bitmap. After any entry, pixel 1,1
    // is the one a test can count on.
    std::function<void(Bitmap&)> write;
};

// The merge entry refers to the green bitmap, which must live as long as the list. The data entry
// finds pixel 1,1 at width + 1, as GetPixelData has rows without gaps: index 5 in a bitmap 4 wide.
// Word access like this needs a 32-bit format.
std::vector<BitmapWrite> BitmapWrites(const Bitmap& green) {
    return {
        {"pixel", [](Bitmap& b) { b.SetPixel(1, 1, Color::COLOR_GREEN); }},
        {"merge", [&green](Bitmap& b) { b.Merge(Point(0, 0), green, Rectangle(0, 0, 2, 2)); }},
        {"scale", [](Bitmap& b) { b.Scale(Dimension(2, 2)); b.SetPixel(1, 1, Color::COLOR_GREEN); }},
        {"data", [](Bitmap& b) { b.GetPixelData()[b.GetWidth() + 1] = 0xFF00FF00u; }},
        {"lock", [](Bitmap& b) {
             BufferInfo info;
             ASSERT_EQ(E_SUCCESS, b.Lock(info));
             static_cast<std::uint32_t*>(info.pPixels)[info.pitch / 4 + 1] = 0xFF00FF00u;
             b.Unlock();
         }},
    };
}

}  // namespace

TEST(BitmapTest, ABitmapOfAWholeCanvasKeepsItsPixelsWhateverTheCanvasDrawsNext) {
    Bitmap blue;
    ASSERT_EQ(E_SUCCESS, blue.Construct(Dimension(2, 2), BITMAP_PIXEL_FORMAT_ARGB8888));
    Paint(blue, Color::COLOR_BLUE);
    for (const CanvasWrite& c : CanvasWrites(blue)) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 6, 6)));
        canvas.FillRectangle(Color::COLOR_RED, Rectangle(0, 0, 6, 6));
        Bitmap bitmap;
        // The bitmap is taken before the write and must keep the red of this moment, whether its
        // pixels are copied here or later.
        ASSERT_EQ(E_SUCCESS, bitmap.Construct(canvas, Rectangle(0, 0, 6, 6)));
        c.draw(canvas);
        Bitmap after;
        ASSERT_EQ(E_SUCCESS, after.Construct(canvas, Rectangle(0, 0, 6, 6)));
        // Proves that the write reached the canvas. Without it, an entry that drew nothing would
        // let the next check pass for no reason.
        EXPECT_FALSE(AllOf(after, Color::COLOR_RED));
        EXPECT_TRUE(AllOf(bitmap, Color::COLOR_RED));
    }
    // Nor does the canvas see what is drawn into the bitmap.
    Canvas canvas;
    ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 3, 3)));
    Bitmap bitmap;
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(canvas, Rectangle(0, 0, 3, 3)));
    bitmap.SetPixel(0, 0, Color::COLOR_RED);
    EXPECT_TRUE(Near(At(canvas, 0, 0), Color(0, 0, 0, 0), 0));
}

TEST(BitmapTest, ACanvasShowingAWholeOpaqueBitmapAndTheBitmapDoNotSeeEachOthersWrites) {
    Bitmap blue;
    ASSERT_EQ(E_SUCCESS, blue.Construct(Dimension(2, 2), BITMAP_PIXEL_FORMAT_ARGB8888));
    Paint(blue, Color::COLOR_BLUE);
    Bitmap red;
    ASSERT_EQ(E_SUCCESS, red.Construct(Dimension(6, 6), BITMAP_PIXEL_FORMAT_ARGB8888));
    Paint(red, Color::COLOR_RED);
    // Compares the stored words rather than colours, so even a rounding difference of one shows.
    // The size is fixed at 6 by 6, which both canvases must have.
    auto same = [](const Canvas& a, const Canvas& b) {
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                if (a.GetRawPixel(x, y) != b.GetRawPixel(x, y)) return ::testing::AssertionFailure() << "at " << x << "," << y;
        return ::testing::AssertionSuccess();
    };
    for (const CanvasWrite& c : CanvasWrites(blue)) {
        SCOPED_TRACE(c.name);
        // The same write over a canvas showing the picture and over one painted red.
        Canvas canvas, painted;
        ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 6, 6)));
        ASSERT_EQ(E_SUCCESS, painted.Construct(Rectangle(0, 0, 6, 6)));
        // Green goes down first so that the red seen afterwards can only come from the picture.
        canvas.FillRectangle(Color::COLOR_GREEN, Rectangle(0, 0, 6, 6));
        ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(0, 0), red));
        painted.FillRectangle(Color::COLOR_RED, Rectangle(0, 0, 6, 6));
        EXPECT_TRUE(same(canvas, painted));
        c.draw(canvas);
        // The painted canvas is the reference: it became red by a fill, without the picture, so
        // equal results mean that showing a bitmap does not change how later writes come out.
        c.draw(painted);
        EXPECT_TRUE(same(canvas, painted));
        EXPECT_TRUE(AllOf(red, Color::COLOR_RED));
        // Shown again after the write, then cleared.
        ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(0, 0), red));
        Bitmap shown;
        ASSERT_EQ(E_SUCCESS, shown.Construct(canvas, Rectangle(0, 0, 6, 6)));
        EXPECT_TRUE(AllOf(shown, Color::COLOR_RED));
        canvas.SetBackgroundColor(Color::COLOR_BLUE);
        canvas.Clear();
        Bitmap cleared;
        ASSERT_EQ(E_SUCCESS, cleared.Construct(canvas, Rectangle(0, 0, 6, 6)));
        EXPECT_TRUE(AllOf(cleared, Color::COLOR_BLUE));
        // The bitmap taken from the canvas and the picture itself must both survive the clearing,
        // which replaced every pixel of the canvas.
        EXPECT_TRUE(AllOf(shown, Color::COLOR_RED));
        EXPECT_TRUE(AllOf(red, Color::COLOR_RED));
    }
    // Nor does the canvas see what is written into the bitmap it shows.
    Bitmap green;
    ASSERT_EQ(E_SUCCESS, green.Construct(Dimension(6, 6), BITMAP_PIXEL_FORMAT_ARGB8888));
    Paint(green, Color::COLOR_GREEN);
    for (const BitmapWrite& w : BitmapWrites(green)) {
        SCOPED_TRACE(w.name);
        Bitmap picture;
        // Each round writes to a fresh copy of the red bitmap, which itself has to stay red to
        // serve the next round.
        ASSERT_EQ(E_SUCCESS, picture.Construct(red, Rectangle(0, 0, 6, 6)));
        Canvas canvas;
        ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 6, 6)));
        ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(0, 0), picture));
        w.write(picture);
        EXPECT_FALSE(AllOf(picture, Color::COLOR_RED));
        Bitmap seen;
        ASSERT_EQ(E_SUCCESS, seen.Construct(canvas, Rectangle(0, 0, 6, 6)));
        EXPECT_TRUE(AllOf(seen, Color::COLOR_RED));
        // Drawn again, the changed picture is what the canvas shows.
        ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(0, 0), picture));
        // Only pixel 1,1 is compared because the scale entry shrinks the picture to 2 by 2, and
        // drawing that no longer covers the whole canvas.
        EXPECT_TRUE(Near(At(canvas, 1, 1), At(picture, 1, 1), 0));
        EXPECT_TRUE(AllOf(red, Color::COLOR_RED));
    }
}

TEST(BitmapTest, APictureThatDoesNotCoverTheCanvasOpaquelyIsBlendedAsBefore) {
    struct Case {
        const char* name;
        // Runs after the picture is painted and the canvas is filled. Earlier, the paint would
        // overwrite the translucent pixel, and the clip would keep the green fill away from pixel
        // 1,1.
        std::function<void(Bitmap&, Canvas&)> prepare;
        bool keepsGreenAtOneOne;   // else blended: red and green both in the pixel
    } cases[] = {
        {"translucent pixel", [](Bitmap& b, Canvas&) { b.SetPixel(1, 1, Color(255, 0, 0, 128)); }, false},
        {"alpha constant", [](Bitmap& b, Canvas&) { b.SetAlphaConstant(128); }, false},
        {"masking colour", [](Bitmap& b, Canvas&) {
             Color red = Color::COLOR_RED;
             b.SetMaskingColor(&red);
         }, true},
        {"clipped", [](Bitmap&, Canvas& c) { c.SetClipBounds(Rectangle(2, 2, 4, 4)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap picture;
        ASSERT_EQ(E_SUCCESS, picture.Construct(Dimension(6, 6), BITMAP_PIXEL_FORMAT_ARGB8888));
        Paint(picture, Color::COLOR_RED);
        Canvas canvas;
        ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 6, 6)));
        canvas.FillRectangle(Color::COLOR_GREEN, Rectangle(0, 0, 6, 6));
        c.prepare(picture, canvas);
        ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(0, 0), picture));
        Color at = At(canvas, 1, 1);
        // Blending over an opaque backdrop stays opaque. Had the translucent picture simply
        // replaced the canvas, the alpha here would be 128 and no green would be left.
        EXPECT_EQ(255, at.GetAlpha());
        if (c.keepsGreenAtOneOne) {
            EXPECT_TRUE(Near(at, Color::COLOR_GREEN, 0));
        } else {
            EXPECT_GT(at.GetRed(), 0);
            EXPECT_GT(at.GetGreen(), 0);
        }
    }
}

TEST(BitmapTest, ACopyAndItsOriginalDoNotSeeEachOthersWrites) {
    Bitmap green;
    ASSERT_EQ(E_SUCCESS, green.Construct(Dimension(4, 4), BITMAP_PIXEL_FORMAT_ARGB8888));
    Paint(green, Color::COLOR_GREEN);
    for (bool writeOriginal : {true, false}) {
        for (const BitmapWrite& c : BitmapWrites(green)) {
            SCOPED_TRACE(std::string(c.name) + (writeOriginal ? " on the original" : " on the copy"));
            Bitmap original, copy;
            ASSERT_EQ(E_SUCCESS, original.Construct(Dimension(4, 4), BITMAP_PIXEL_FORMAT_ARGB8888));
            Paint(original, Color::COLOR_RED);
            ASSERT_EQ(E_SUCCESS, copy.Construct(original, Rectangle(0, 0, 4, 4)));
            // Both directions are needed: a write to the copy could reach the original even if the
            // reverse is prevented.
            Bitmap& written = writeOriginal ? original : copy;
            c.write(written);
            EXPECT_TRUE(Near(At(written, 1, 1), Color::COLOR_GREEN, 0));
            EXPECT_TRUE(AllOf(writeOriginal ? copy : original, Color::COLOR_RED));
        }
    }
}

// Whether a bitmap is opaque is remembered until it is written: each way of
// writing a translucent pixel makes it not opaque, also for a canvas drawing
// it over the whole of itself (blended, not shown), and a copy made before
// the write stays opaque.
TEST(BitmapTest, OpacityIsLookedAtAgainAfterEveryKindOfWrite) {
    // Alpha and blue are both 128, which as a straight colour is full blue at alpha 128.
    constexpr std::uint32_t kTranslucent = 0x80000080u;   // premultiplied half blue
    struct Case {
        const char* name;
        std::function<void(Bitmap&, std::uint32_t*)> write;   // with words handed out earlier (or null)
        // Set when the pointer must be fetched before the first IsOpaque. The write through it
        // then happens with no call to the bitmap, so an answer remembered in between would be
        // stale.
        bool handOutFirst;
    } cases[] = {
        {"pixel", [](Bitmap& b, std::uint32_t*) { b.SetPixel(1, 1, Color(0, 0, 255, 128)); }, false},
        {"data", [=](Bitmap& b, std::uint32_t*) { b.GetPixelData()[b.GetWidth() + 1] = kTranslucent; }, false},
        {"data handed out before", [=](Bitmap& b, std::uint32_t* words) { words[b.GetWidth() + 1] = kTranslucent; },
         true},
        {"lock", [=](Bitmap& b, std::uint32_t*) {
             BufferInfo info;
             ASSERT_EQ(E_SUCCESS, b.Lock(info));
             static_cast<std::uint32_t*>(info.pPixels)[info.pitch / 4 + 1] = kTranslucent;
             b.Unlock();
         }, false},
        {"asked while locked", [=](Bitmap& b, std::uint32_t*) {
             BufferInfo info;
             ASSERT_EQ(E_SUCCESS, b.Lock(info));
             // The answer has to change between two calls while the lock is held, with nothing but
             // a write to memory in between.
             EXPECT_TRUE(b.IsOpaque());
             static_cast<std::uint32_t*>(info.pPixels)[info.pitch / 4 + 1] = kTranslucent;
             EXPECT_FALSE(b.IsOpaque());
             b.Unlock();
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap picture;
        ASSERT_EQ(E_SUCCESS, picture.Construct(Dimension(4, 4), BITMAP_PIXEL_FORMAT_ARGB8888));
        Paint(picture, Color::COLOR_RED);
        std::uint32_t* words = c.handOutFirst ? picture.GetPixelData() : nullptr;
        EXPECT_TRUE(picture.IsOpaque());
        Canvas canvas;
        ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 4, 4)));
        ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(0, 0), picture));
        Bitmap copy;
        ASSERT_EQ(E_SUCCESS, copy.Construct(picture, Rectangle(0, 0, 4, 4)));
        EXPECT_TRUE(copy.IsOpaque());
        c.write(picture, words);
        EXPECT_FALSE(picture.IsOpaque());
        EXPECT_TRUE(copy.IsOpaque());
        Canvas green;
        ASSERT_EQ(E_SUCCESS, green.Construct(Rectangle(0, 0, 4, 4)));
        green.FillRectangle(Color::COLOR_GREEN, Rectangle(0, 0, 4, 4));
        ASSERT_EQ(E_SUCCESS, green.DrawBitmap(Point(0, 0), picture));
        Color at = At(green, 1, 1);
        EXPECT_GT(at.GetGreen(), 0);
        EXPECT_GT(at.GetBlue(), 0);
        EXPECT_EQ(255, at.GetAlpha());
    }
    // Asked before Construct, nothing is remembered for the picture it then shares.
    Bitmap none;
    // An unconstructed bitmap is not opaque, and that answer must not outlive the Construct below.
    EXPECT_FALSE(none.IsOpaque());
    Bitmap red;
    ASSERT_EQ(E_SUCCESS, red.Construct(Dimension(4, 4), BITMAP_PIXEL_FORMAT_ARGB8888));
    Paint(red, Color::COLOR_RED);
    ASSERT_EQ(E_SUCCESS, none.Construct(red, Rectangle(0, 0, 4, 4)));
    EXPECT_TRUE(none.IsOpaque());
}

TEST(BitmapTest, CopiesMadeWhilePixelsAreHandedOutDoNotSeeLaterWritesThroughThem) {
    Bitmap locked;
    ASSERT_EQ(E_SUCCESS, locked.Construct(Dimension(2, 2), BITMAP_PIXEL_FORMAT_ARGB8888));
    BufferInfo info;
    ASSERT_EQ(E_SUCCESS, locked.Lock(info));
    // The copy is made between Lock and the write, so it must hold the clear pixels of this moment
    // even though the writer already has its pointer.
    Bitmap lockedCopy;
    ASSERT_EQ(E_SUCCESS, lockedCopy.Construct(locked, Rectangle(0, 0, 2, 2)));
    static_cast<std::uint32_t*>(info.pPixels)[0] = 0xFFFF0000u;
    ASSERT_EQ(E_SUCCESS, locked.Unlock());
    EXPECT_TRUE(Near(At(locked, 0, 0), Color::COLOR_RED, 0));
    EXPECT_TRUE(AllOf(lockedCopy, Color(0, 0, 0, 0)));

    Bitmap pointed;
    ASSERT_EQ(E_SUCCESS, pointed.Construct(Dimension(2, 2), BITMAP_PIXEL_FORMAT_ARGB8888));
    // Unlike a lock, this pointer has no call that ends its use, so a copy made at any later time
    // has to be independent of it.
    std::uint32_t* words = pointed.GetPixelData();
    Bitmap pointedCopy;
    ASSERT_EQ(E_SUCCESS, pointedCopy.Construct(pointed, Rectangle(0, 0, 2, 2)));
    words[0] = 0xFFFF0000u;
    EXPECT_TRUE(AllOf(pointedCopy, Color(0, 0, 0, 0)));

    Canvas canvas;
    ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 2, 2)));
    ASSERT_EQ(E_SUCCESS, canvas.Lock(info));
    Bitmap ofLocked;
    ASSERT_EQ(E_SUCCESS, ofLocked.Construct(canvas, Rectangle(0, 0, 2, 2)));
    // The same rule for a canvas: the bitmap was taken under the lock and must not show this later
    // red word.
    static_cast<std::uint32_t*>(info.pPixels)[0] = 0xFFFF0000u;
    ASSERT_EQ(E_SUCCESS, canvas.Unlock());
    EXPECT_TRUE(AllOf(ofLocked, Color(0, 0, 0, 0)));
}
