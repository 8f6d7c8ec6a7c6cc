/*
 * Exercises Canvas by drawing and then reading pixels back: fills, lines, text, shapes, bitmaps,
 * nine-patches, clips, region views and canvases over locked memory. At reads one pixel as a
 * colour and Near compares it with a tolerance, while InkBounds gives the box of what was drawn,
 * which shows that nothing strayed outside. The last tests go down to the stored premultiplied
 * words: Cell and Mix work out the bilinear scaling result independently, and a row blended in one
 * pass is compared with the same row blended column by column. A change of rounding in the drawing
 * code shows up there first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "TestCanvas.h"

using namespace Qel::Graphics;
using namespace GraphicsTest;
using Qel::Base::String;

namespace {

// What a pixel reads as when nothing has been drawn on it.
const Color kClear(0, 0, 0, 0);

class CanvasTest : public ::testing::Test {
protected:
    // Every test of the fixture starts with its own clear canvas of 100 by 60. If Construct fails,
    // the fatal assertion keeps the test body from running.
    void SetUp() override { ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 100, 60))); }
    Canvas canvas;
};

}  // namespace

TEST_F(CanvasTest, StartsTransparentAndClearUsesBackground) {
    EXPECT_TRUE(Near(At(canvas, 5, 5), kClear, 0));
    canvas.SetBackgroundColor(Color(10, 20, 30, 255));
    // The cleared part ends before column 50, so 49 takes the background and 50 stays clear.
    ASSERT_EQ(E_SUCCESS, canvas.Clear(Rectangle(0, 0, 50, 60)));
    EXPECT_TRUE(Near(At(canvas, 49, 59), Color(10, 20, 30, 255), 0));
    EXPECT_TRUE(Near(At(canvas, 50, 0), kClear, 0));
}

TEST_F(CanvasTest, NothingIsDrawnOutsideTheClip) {
    ASSERT_EQ(E_SUCCESS, canvas.SetClipBounds(Rectangle(10, 10, 20, 15)));
    // This fill alone already inks the whole clip, columns 10 to 29 and rows 10 to 24. The lines
    // and the text that follow can therefore only leave the box unchanged or, if clipping fails,
    // enlarge it.
    ASSERT_EQ(E_SUCCESS, canvas.FillRectangle(Color::COLOR_RED, Rectangle(0, 0, 100, 60)));
    canvas.SetForegroundColor(Color::COLOR_BLUE);
    canvas.SetLineWidth(3);
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(0, 0), Point(99, 59)));
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(-90000, 12), Point(90000, 12)));   // far ends cost no memory
    ASSERT_EQ(E_SUCCESS, canvas.DrawText(Point(0, 0), String("Clipped text")));
    EXPECT_EQ(Rectangle(10, 10, 20, 15), InkBounds(canvas));
    EXPECT_EQ(Rectangle(10, 10, 20, 15), canvas.GetClipBounds());
    // The clip never reaches past the canvas.
    ASSERT_EQ(E_SUCCESS, canvas.SetClipBounds(Rectangle(-5, -5, 500, 500)));
    EXPECT_EQ(Rectangle(0, 0, 100, 60), canvas.GetClipBounds());
}

TEST_F(CanvasTest, RegionViewDrawsOnlyIntoItsParentRegion) {
    Canvas view;
    ASSERT_EQ(E_SUCCESS, view.Construct(canvas, Rectangle(30, 20, 40, 30)));
    EXPECT_EQ(40, view.GetWidth());
    // The rectangle is in the view's own coordinates and reaches past it on each side, so the ink
    // must stop at the region 30,20 to 69,49 of the parent.
    ASSERT_EQ(E_SUCCESS, view.FillRectangle(Color::COLOR_GREEN, Rectangle(-10, -10, 200, 200)));
    EXPECT_EQ(Rectangle(30, 20, 40, 30), InkBounds(canvas));
    EXPECT_TRUE(Near(At(view, 0, 0), Color::COLOR_GREEN, 0));
    // A view reaching past its parent is cut at the parent's edge.
    Canvas edge;
    ASSERT_EQ(E_SUCCESS, edge.Construct(canvas, Rectangle(90, 50, 40, 40)));
    ASSERT_EQ(E_SUCCESS, edge.FillRectangle(Color::COLOR_RED, Rectangle(0, 0, 40, 40)));
    EXPECT_TRUE(Near(At(canvas, 99, 59), Color::COLOR_RED, 0));
    // The view starts at 90,50 in a parent of 100 by 60, so 10 columns and 10 rows have pixels
    // behind them, although the view is 40 by 40.
    EXPECT_EQ(Rectangle(0, 0, 10, 10), edge.GetClipBounds());
    // A bitmap of such a view keeps its size; what lies past the parent is transparent.
    Bitmap copy;
    ASSERT_EQ(E_SUCCESS, copy.Construct(edge, Rectangle(0, 0, 40, 40)));
    EXPECT_EQ(40, copy.GetWidth());
    EXPECT_TRUE(Near(At(copy, 9, 9), Color::COLOR_RED, 0));
    EXPECT_TRUE(Near(At(copy, 10, 10), kClear, 0));
    BufferInfo info;
    EXPECT_EQ(E_INVALID_OPERATION, edge.Lock(info));
}

TEST_F(CanvasTest, FillBlendsSourceOver) {
    canvas.FillRectangle(Color::COLOR_WHITE, Rectangle(0, 0, 10, 10));
    canvas.FillRectangle(Color(255, 0, 0, 128), Rectangle(0, 0, 10, 10));
    // Half-transparent red leaves 255 * 127 / 255 = 127 of the white in green and blue. Red is
    // full in both layers and stays 255.
    EXPECT_TRUE(Near(At(canvas, 5, 5), Color(255, 127, 127, 255), 1));
    // Over nothing, the colour keeps its own alpha.
    canvas.FillRectangle(Color(255, 0, 0, 128), Rectangle(20, 0, 10, 10));
    EXPECT_TRUE(Near(At(canvas, 25, 5), Color(255, 0, 0, 128), 1));
}

// Wide fills take the row loop: every channel of every backdrop blends as
// straight-alpha source-over says, for faint to nearly opaque colours.
TEST_F(CanvasTest, TranslucentFillsOverVariedBackdropsBlendEveryChannel) {
    // One column per backdrop: red rises from 0 to 252, green falls from 255 to 3 and blue jumps
    // about, so the three channels meet different values.
    for (int x = 0; x < 64; ++x) {
        Color backdrop(static_cast<byte>(x * 4), static_cast<byte>(255 - x * 4), static_cast<byte>((x * 37) & 0xFF), 255);
        canvas.FillRectangle(backdrop, Rectangle(x, 0, 1, 4));
    }
    for (int alpha : {1, 77, 128, 200, 254}) {
        SCOPED_TRACE(alpha);
        Canvas target;
        ASSERT_EQ(E_SUCCESS, target.Construct(Rectangle(0, 0, 64, 4)));
        // Filling changes the target in place, so each alpha starts from a fresh copy and the
        // canvas keeps the backdrop for working out the expected colour.
        ASSERT_EQ(E_SUCCESS, target.Copy(Point(0, 0), canvas, Rectangle(0, 0, 64, 4)));
        const Color paint(40, 200, 90, static_cast<byte>(alpha));
        target.FillRectangle(paint, Rectangle(0, 0, 64, 4));
        for (int x = 0; x < 64; ++x) {
            Color below = At(canvas, x, 1);
            // Adding 127 before dividing by 255 rounds to the nearest. For paint 200 at alpha 128
            // over 3 this is (25600 + 381 + 127) / 255, which gives 102.
            auto mix = [&](int s, int d) { return static_cast<byte>((s * alpha + d * (255 - alpha) + 127) / 255); };
            Color expected(mix(40, below.GetRed()), mix(200, below.GetGreen()), mix(90, below.GetBlue()), 255);
            ASSERT_TRUE(Near(At(target, x, 1), expected, 1)) << "x " << x;
        }
    }
}

TEST_F(CanvasTest, OutlineKeepsTheInsideAndUsesLineWidth) {
    canvas.SetForegroundColor(Color::COLOR_BLACK);
    canvas.SetLineWidth(2);
    // The outline grows inwards from the box: at width 2 it takes columns 10 and 11 on the left
    // and ends at 29 on the right, so 12 and 30 stay clear.
    ASSERT_EQ(E_SUCCESS, canvas.DrawRectangle(Rectangle(10, 10, 20, 20)));
    EXPECT_TRUE(Near(At(canvas, 10, 10), Color::COLOR_BLACK, 0));
    EXPECT_TRUE(Near(At(canvas, 11, 20), Color::COLOR_BLACK, 0));
    EXPECT_TRUE(Near(At(canvas, 12, 20), kClear, 0));
    EXPECT_TRUE(Near(At(canvas, 29, 29), Color::COLOR_BLACK, 0));
    EXPECT_TRUE(Near(At(canvas, 30, 30), kClear, 0));
    EXPECT_EQ(E_OUT_OF_RANGE, canvas.SetLineWidth(0));
}

TEST_F(CanvasTest, EllipseAndRoundRectangleStayInsideTheirBox) {
    ASSERT_EQ(E_SUCCESS, canvas.FillEllipse(Color::COLOR_BLUE, Rectangle(10, 10, 20, 10)));
    // The shape has to touch all four sides of its box and go no further, as the ink box equals it
    // exactly.
    EXPECT_EQ(Rectangle(10, 10, 20, 10), InkBounds(canvas));
    EXPECT_TRUE(Near(At(canvas, 10, 10), kClear, 0));   // corner outside the ellipse
    EXPECT_TRUE(Near(At(canvas, 20, 15), Color::COLOR_BLUE, 0));
    ASSERT_EQ(E_SUCCESS, canvas.FillRoundRectangle(Color::COLOR_RED, Rectangle(50, 10, 30, 30), Dimension(12, 12)));
    EXPECT_TRUE(Near(At(canvas, 50, 10), kClear, 0));
    // The corner arcs are 12 pixels wide and high, so 65, the middle of the top edge, lies on its
    // straight part and is filled right up to the first row.
    EXPECT_TRUE(Near(At(canvas, 65, 10), Color::COLOR_RED, 0));
}

TEST_F(CanvasTest, BitmapsAreDrawnPlainScaledAndByPart) {
    Bitmap bitmap;
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(Dimension(2, 2), BITMAP_PIXEL_FORMAT_ARGB8888));
    bitmap.SetPixel(0, 0, Color::COLOR_RED);
    bitmap.SetPixel(1, 0, Color::COLOR_GREEN);
    bitmap.SetPixel(0, 1, Color::COLOR_BLUE);
    bitmap.SetPixel(1, 1, Color::COLOR_WHITE);
    ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Point(1, 1), bitmap));
    EXPECT_TRUE(Near(At(canvas, 2, 2), Color::COLOR_WHITE, 0));
    ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Rectangle(20, 0, 20, 20), bitmap));
    // The small drawing begins at column 1 and the scaled one ends at column 39, which makes a box
    // 39 wide. Its top row comes from the scaled one, as the small one starts at row 1.
    EXPECT_EQ(Rectangle(1, 0, 39, 20), InkBounds(canvas));
    EXPECT_TRUE(Near(At(canvas, 20, 0), Color::COLOR_RED, 0));
    EXPECT_TRUE(Near(At(canvas, 39, 19), Color::COLOR_WHITE, 0));
    // The part is the single green pixel, so the whole 6 by 6 area is green and its neighbours in
    // the bitmap must not bleed in.
    ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Rectangle(50, 0, 6, 6), bitmap, Rectangle(1, 0, 1, 1)));
    EXPECT_TRUE(Near(At(canvas, 55, 5), Color::COLOR_GREEN, 0));
    // A part starting at 1,1 and 2 wide ends at 3 in a bitmap of 2, and is refused rather than
    // cut.
    EXPECT_EQ(E_OUT_OF_RANGE, canvas.DrawBitmap(Rectangle(0, 0, 4, 4), bitmap, Rectangle(1, 1, 2, 2)));
    // The constant alpha applies when drawing.
    bitmap.SetAlphaConstant(0);
    Canvas other;
    other.Construct(Rectangle(0, 0, 4, 4));
    other.DrawBitmap(Point(0, 0), bitmap);
    EXPECT_TRUE(InkBounds(other).IsEmpty());
}

TEST_F(CanvasTest, AScaledBitmapBlendsNeighboursAndAClipCutsWithoutMovingIt) {
    // Red then blue, twice as wide: the middle columns mix them a quarter
    // and three quarters of the way, the outer ones keep their pixel.
    Bitmap pair;
    ASSERT_EQ(E_SUCCESS, pair.Construct(Dimension(2, 1), BITMAP_PIXEL_FORMAT_ARGB8888));
    pair.SetPixel(0, 0, Color::COLOR_RED);
    pair.SetPixel(1, 0, Color::COLOR_BLUE);
    ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Rectangle(0, 0, 4, 1), pair));
    EXPECT_TRUE(Near(At(canvas, 0, 0), Color::COLOR_RED, 0));
    // The centre of column 1 falls at 1.5 * 2 / 4 - 0.5 = 0.25 in the source, a weight of 64 in
    // 256. Red is (255 * 192 + 128) >> 8 = 191 and blue (255 * 64 + 128) >> 8 = 64.
    EXPECT_TRUE(Near(At(canvas, 1, 0), Color(191, 0, 64, 255), 0));
    EXPECT_TRUE(Near(At(canvas, 2, 0), Color(64, 0, 191, 255), 0));
    EXPECT_TRUE(Near(At(canvas, 3, 0), Color::COLOR_BLUE, 0));

    // A patterned picture scaled up: drawn through a clip, the pixels inside
    // are those of the whole drawing, and nothing lies outside.
    Bitmap picture;
    ASSERT_EQ(E_SUCCESS, picture.Construct(Dimension(5, 4), BITMAP_PIXEL_FORMAT_ARGB8888));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) picture.SetPixel(x, y, Color(x * 60, y * 80, (x + y) * 30, 255));
    Canvas whole, clipped;
    ASSERT_EQ(E_SUCCESS, whole.Construct(Rectangle(0, 0, 50, 40)));
    ASSERT_EQ(E_SUCCESS, clipped.Construct(Rectangle(0, 0, 50, 40)));
    // The clip lies well inside the drawn area, which spans columns 3 to 39 and rows 2 to 30. If
    // sampling started at the clip's edge instead of the picture's, the pixels would differ from
    // the whole drawing.
    const Rectangle clip(10, 8, 13, 9);
    ASSERT_EQ(E_SUCCESS, clipped.SetClipBounds(clip));
    ASSERT_EQ(E_SUCCESS, whole.DrawBitmap(Rectangle(3, 2, 37, 29), picture));
    ASSERT_EQ(E_SUCCESS, clipped.DrawBitmap(Rectangle(3, 2, 37, 29), picture));
    // The picture is opaque throughout, so the ink must fill the clip completely and not just stay
    // within it.
    EXPECT_EQ(clip, InkBounds(clipped));
    for (int y = clip.y; y < clip.y + clip.height; ++y)
        for (int x = clip.x; x < clip.x + clip.width; ++x)
            ASSERT_TRUE(Near(At(clipped, x, y), At(whole, x, y), 0)) << x << "," << y;
}

TEST_F(CanvasTest, NinePatchStretchesOnlyTheMarkedMiddle) {
    // 6 x 6 with a one-pixel marker frame; columns and rows 2-3 stretch.
    Bitmap patch;
    ASSERT_EQ(E_SUCCESS, patch.Construct(Dimension(6, 6), BITMAP_PIXEL_FORMAT_ARGB8888));
    const Color edge(200, 200, 200, 255), middle(40, 90, 160, 255);
    for (int y = 1; y <= 4; ++y) {
        for (int x = 1; x <= 4; ++x) {
            patch.SetPixel(x, y, (x >= 2 && x <= 3 && y >= 2 && y <= 3) ? middle : edge);
        }
    }
    // The marks sit in the frame, at the top for columns and at the left for rows. With columns 2
    // and 3 marked, columns 1 and 4 of the content keep their size of one pixel.
    for (int i = 2; i <= 3; ++i) {
        patch.SetPixel(i, 0, Color::COLOR_BLACK);
        patch.SetPixel(0, i, Color::COLOR_BLACK);
    }
    ASSERT_TRUE(patch.IsNinePatchedBitmap());
    ASSERT_EQ(E_SUCCESS, canvas.DrawNinePatchedBitmap(Rectangle(10, 10, 40, 20), patch));
    EXPECT_EQ(Rectangle(10, 10, 40, 20), InkBounds(canvas));
    EXPECT_TRUE(Near(At(canvas, 10, 10), edge, 0));   // fixed one-pixel corner
    EXPECT_TRUE(Near(At(canvas, 49, 29), edge, 0));
    EXPECT_TRUE(Near(At(canvas, 11, 11), middle, 0));  // the middle begins right after it
    EXPECT_TRUE(Near(At(canvas, 30, 20), middle, 0));
    // Of 40 columns, one at each end is fixed and the 38 between them stretch, so the middle runs
    // from column 11 to 48. By the same count it runs from row 11 to 28.
    EXPECT_TRUE(Near(At(canvas, 48, 28), middle, 0));
    // The marker frame itself is never drawn: no black pixel anywhere.
    for (int y = 0; y < 60; ++y) {
        // The marks are the only black in the patch, so an opaque black word here could come only
        // from them.
        for (int x = 0; x < 100; ++x) ASSERT_NE(0xFF000000u, canvas.GetRawPixel(x, y));
    }
}

TEST_F(CanvasTest, TextInkStartsAtThePointAndKeepsToTheLine) {
    Font font;
    ASSERT_EQ(E_SUCCESS, font.Construct(FONT_STYLE_PLAIN, 20));
    ASSERT_EQ(E_SUCCESS, canvas.SetFont(font));
    canvas.SetForegroundColor(Color::COLOR_BLACK);
    ASSERT_EQ(E_SUCCESS, canvas.DrawText(Point(5, 10), String("Hg")));
    Rectangle ink = InkBounds(canvas);
    Dimension extent;
    font.GetTextExtent(String("Hg"), 2, extent);
    EXPECT_GE(ink.x, 5);
    EXPECT_LE(ink.x + ink.width, 5 + extent.width + 1);
    // The point is the top left of the line of text, not its baseline: ink lies below y 10 and
    // within the 20 pixels of the font size.
    EXPECT_GE(ink.y, 10);
    EXPECT_LE(ink.y + ink.height, 10 + 20);
    EXPECT_GT(ink.height, 12);   // cap height plus descender
    // The font is handed over as a new object that the caller must delete.
    Font* copy = canvas.GetFontN();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(20, copy->GetSize());
    delete copy;
}

TEST_F(CanvasTest, CopyAndBitmapOfCanvasKeepPixels) {
    canvas.FillRectangle(Color(0, 0, 255, 128), Rectangle(0, 0, 10, 10));
    Bitmap bitmap;
    // The area starts halfway into the blue square, so bitmap pixel 0,0 is canvas 5,5 and still
    // blue, while 9,9 is canvas 14,14 and clear.
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(canvas, Rectangle(5, 5, 10, 10)));
    EXPECT_EQ(10, bitmap.GetWidth());
    EXPECT_TRUE(Near(At(bitmap, 0, 0), Color(0, 0, 255, 128), 1));
    EXPECT_TRUE(Near(At(bitmap, 9, 9), kClear, 0));
    // Source and destination are the same canvas, in areas that do not overlap. The copy over
    // clear pixels keeps alpha 128.
    ASSERT_EQ(E_SUCCESS, canvas.Copy(Point(50, 0), canvas, Rectangle(0, 0, 10, 10)));
    EXPECT_TRUE(Near(At(canvas, 55, 5), Color(0, 0, 255, 128), 1));
}

TEST(CanvasConstructTest, RejectsBadSizesAndWrapsLockedBuffers) {
    Canvas bad;
    EXPECT_EQ(E_INVALID_ARG, bad.Construct(Rectangle(0, 0, 0, 10)));
    // A failed Construct leaves the canvas unconstructed, and drawing on it reports that state.
    EXPECT_EQ(E_INVALID_STATE, bad.FillRectangle(Color::COLOR_RED, Rectangle(0, 0, 1, 1)));
    Canvas screen;
    ASSERT_EQ(E_SUCCESS, screen.Construct());
    EXPECT_EQ(Rectangle(0, 0, 480, 800), screen.GetBounds());

    Bitmap bitmap;
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(Dimension(8, 8), BITMAP_PIXEL_FORMAT_ARGB8888));
    BufferInfo info;
    ASSERT_EQ(E_SUCCESS, bitmap.Lock(info));
    Canvas onBitmap;
    // This canvas has no pixels of its own: it draws into the memory that Lock gave out, so the
    // drawing has to come before Unlock. The bitmap then shows it without any copying back.
    ASSERT_EQ(E_SUCCESS, onBitmap.Construct(info));
    onBitmap.FillRectangle(Color::COLOR_RED, Rectangle(0, 0, 4, 4));
    ASSERT_EQ(E_SUCCESS, bitmap.Unlock());
    EXPECT_TRUE(Near(At(bitmap, 3, 3), Color::COLOR_RED, 0));
    EXPECT_TRUE(Near(At(bitmap, 4, 4), Color(0, 0, 0, 0), 0));
}

TEST_F(CanvasTest, LinesFollowTheirPathAtTheirWidth) {
    canvas.SetForegroundColor(Color::COLOR_BLACK);
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(0, 0), Point(9, 9)));
    EXPECT_TRUE(Near(At(canvas, 5, 5), Color::COLOR_BLACK, 0));
    EXPECT_TRUE(Near(At(canvas, 5, 6), kClear, 0));
    canvas.SetLineWidth(3);
    ASSERT_EQ(E_SUCCESS, canvas.DrawLine(Point(20, 30), Point(60, 30)));
    // The ink box also takes in the diagonal line and so starts at 0,0, which is why it is tested
    // for containing the rectangle instead of being equal to it. At width 3 the line reaches one
    // pixel past each end, to columns 19 and 61, and one row to each side.
    EXPECT_EQ(Rectangle(19, 29, 43, 3), Rectangle(19, 29, 43, 3).GetIntersection(InkBounds(canvas)));
    EXPECT_TRUE(Near(At(canvas, 40, 31), Color::COLOR_BLACK, 0));
    EXPECT_TRUE(Near(At(canvas, 40, 32), kClear, 0));
}

TEST(CanvasPixelsTest, LockedPixelsArePremultiplied) {
    // Callers that correct drawn nine-patches divide the colours by alpha
    // themselves, so a half-transparent red must read red 128 at alpha 128.
    Bitmap red;
    ASSERT_EQ(E_SUCCESS, red.Construct(Dimension(6, 6), BITMAP_PIXEL_FORMAT_ARGB8888));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) red.SetPixel(x, y, Color(255, 0, 0, 128));
    }
    Canvas canvas;
    ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 30, 20)));
    // The bitmap has no marks in its frame, and the call must still succeed and paint the area.
    ASSERT_EQ(E_SUCCESS, canvas.DrawNinePatchedBitmap(Rectangle(0, 0, 30, 20), red));
    Bitmap drawn;
    ASSERT_EQ(E_SUCCESS, drawn.Construct(canvas, Rectangle(0, 0, 30, 20)));
    BufferInfo info;
    ASSERT_EQ(E_SUCCESS, drawn.Lock(info));
    ASSERT_EQ(32, info.bitsPerPixel);
    const std::uint32_t* pixels = static_cast<const std::uint32_t*>(info.pPixels);
    // The pixel in row 10, column 15. Full red at alpha 128 is stored as 255 * 128 / 255 = 128, so
    // the word reads 0x80800000.
    std::uint32_t p = pixels[10 * (info.pitch / 4) + 15];
    EXPECT_EQ(128u, p >> 24);
    EXPECT_EQ(128u, (p >> 16) & 0xFF);
    EXPECT_EQ(0u, p & 0xFFFF);
    drawn.Unlock();
    // Read back as a colour, it is the straight red again.
    EXPECT_TRUE(Near(At(drawn, 15, 10), Color(255, 0, 0, 128), 1));
}

namespace {

// Each channel (a * (256 - t) + b * t + 128) >> 8 of premultiplied words.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t t) {
    // The two weights add up to 256, so a channel cannot exceed 255 or carry into the next one:
    // 255 * 256 + 128 shifted by 8 is 255 again. A quarter of the way from opaque red to opaque
    // blue, at t 64, the result is 0xFFBF0040.
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * (256 - t) + cb * t + 128) >> 8) << shift;
    }
    return out;
}

// Destination pixel i's centre in a source of `length` pixels, in 16.16,
// clamped: the first source index, the next and the next's weight (0..255).
void Cell(int i, int length, int destLength, int& first, int& next, std::uint32_t& weight) {
    // The centre is (i + 0.5) * length / destLength - 0.5, scaled by 65536. From 2 pixels to 4, i
    // = 1 gives 6 * 65536 / 8 - 32768 = 16384, so first is 0, next is 1 and the weight is 64. The
    // 64-bit type leaves room for the shift.
    long long p = ((2LL * i + 1) * length << 16) / (2LL * destLength) - 32768;
    // The outermost centres can fall outside the source: from 2 to 4, i = 0 gives -16384 and
    // becomes 0. At the far end first and next are both the last pixel and the weight is 0. A
    // source of one pixel always gives 0.
    p = std::clamp<long long>(p, 0, static_cast<long long>(length - 1) << 16);
    first = static_cast<int>(p >> 16);
    next = std::min(first + 1, length - 1);
    weight = static_cast<std::uint32_t>((p & 0xFFFF) >> 8);
}

}  // namespace

TEST(CanvasScalingTest, ScaledPicturesFollowTheBilinearRuleToTheirEdges) {
    // Opaque and translucent pictures of awkward sizes (one and two pixels
    // wide, odd widths), grown and shrunk, some in bands of equal rows (with
    // rows that differ from their band in the first or the last pixel only):
    // every pixel is the blend across, then down, of its four source neighbours.
    struct Case {
        int sw, sh, dw, dh;
        bool translucent;
        bool banded;
    } cases[] = {
        {1, 1, 7, 3, false, false}, {2, 3, 9, 8, false, false}, {2, 2, 1, 5, true, false},
        {37, 23, 101, 67, false, false}, {37, 23, 101, 67, true, false}, {20, 17, 13, 11, false, false},
        {200, 200, 480, 80, false, false}, {31, 40, 70, 160, false, true}, {31, 40, 70, 160, true, true},
        {1, 9, 3, 30, true, true},
    };
    // A fixed start makes the pictures the same on each run, so a failure can be repeated. The
    // unsigned multiplication below wraps around by design.
    std::uint32_t seed = 12345;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh
                                          << (c.banded ? " banded" : ""));
        Bitmap picture;
        ASSERT_EQ(E_SUCCESS, picture.Construct(Dimension(c.sw, c.sh), BITMAP_PIXEL_FORMAT_ARGB8888));
        // Holds the latest colour of each column. It lives outside the row loop so that banded
        // rows can repeat what the row above had.
        std::vector<Color> above(static_cast<std::size_t>(c.sw));
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x) {
                seed = seed * 1103515245u + 12345u;
                // Setting the lowest bit keeps alpha at 1 or more, so no pixel is clear and the
                // ink box checked at the end is the full drawing.
                int alpha = c.translucent ? static_cast<int>((seed >> 24) | 1) : 255;
                // In each eight rows, row 3 differs from its band in the last pixel and row 6 in
                // the first. Row 7 repeats the changed pixel of row 6, and row 8 starts a new
                // band.
                const bool odd = (y % 8 == 3 && x == c.sw - 1) || (y % 8 == 6 && x == 0);
                if (!c.banded || y % 4 == 0 || odd)
                    above[x] = Color((seed >> 16) & 0xFF, (seed >> 8) & 0xFF, seed & 0xFF, alpha);
                picture.SetPixel(x, y, above[x]);
            }
        const std::uint32_t* words = static_cast<const Bitmap&>(picture).GetPixelData();
        Canvas canvas;
        // The drawing is placed at 1,1 with one clear pixel left around it, so that anything drawn
        // past its edges shows in the ink box.
        ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, c.dw + 2, c.dh + 2)));
        ASSERT_EQ(E_SUCCESS, canvas.DrawBitmap(Rectangle(1, 1, c.dw, c.dh), picture));
        for (int y = 0; y < c.dh; ++y) {
            int y0, y1, x0, x1;
            std::uint32_t ty, tx;
            Cell(y, c.sh, c.dh, y0, y1, ty);
            for (int x = 0; x < c.dw; ++x) {
                Cell(x, c.sw, c.dw, x0, x1, tx);
                const std::uint32_t* top = words + y0 * c.sw;
                const std::uint32_t* bottom = words + y1 * c.sw;
                // Across comes first, then down. Each Mix rounds, so the other order could differ
                // in the last bit, and the comparison with the raw word is exact. Over a clear
                // canvas the drawn word is the scaled word itself.
                std::uint32_t expected = Mix(Mix(top[x0], top[x1], tx), Mix(bottom[x0], bottom[x1], tx), ty);
                ASSERT_EQ(expected, canvas.GetRawPixel(x + 1, y + 1)) << x << "," << y;
            }
        }
        EXPECT_EQ(Rectangle(1, 1, c.dw, c.dh), InkBounds(canvas));
    }
}

TEST(CanvasBlendTest, ATranslucentRowDrawnAtOnceGivesThePixelsOfItDrawnAColumnAtATime) {
    // Rows of every width up to 40 (past a vector's eight pixels and its
    // tail), their pixels of every kind of opacity, over a varied backdrop:
    // the whole row blended in one pass and each column blended alone agree
    // to the last bit, and a clear pixel keeps what was below.
    const int alphas[] = {0, 1, 64, 128, 200, 254, 255};
    for (int width = 1; width <= 40; ++width) {
        SCOPED_TRACE(width);
        Bitmap row;
        ASSERT_EQ(E_SUCCESS, row.Construct(Dimension(width, 1), BITMAP_PIXEL_FORMAT_ARGB8888));
        for (int x = 0; x < width; ++x)
            row.SetPixel(x, 0, Color(static_cast<byte>(x * 53), static_cast<byte>(255 - x * 7), static_cast<byte>(x * 29),
                                     static_cast<byte>(alphas[(x * 3 + width) % 7])));
        // The row begins at column 3 and is at most 40 wide, so it ends before column 43 and
        // untouched backdrop remains on both sides of it.
        Canvas whole, columns;
        ASSERT_EQ(E_SUCCESS, whole.Construct(Rectangle(0, 0, 48, 1)));
        ASSERT_EQ(E_SUCCESS, columns.Construct(Rectangle(0, 0, 48, 1)));
        for (int x = 0; x < 48; ++x) {
            const Color backdrop(static_cast<byte>(x * 5), static_cast<byte>(x * 11), static_cast<byte>(250 - x * 3), 255);
            whole.FillRectangle(backdrop, Rectangle(x, 0, 1, 1));
            columns.FillRectangle(backdrop, Rectangle(x, 0, 1, 1));
        }
        ASSERT_EQ(E_SUCCESS, whole.DrawBitmap(Point(3, 0), row));
        // Each column is drawn from a one-pixel part of the row into a one-pixel area, so nothing
        // is scaled and no neighbours are blended.
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(E_SUCCESS, columns.DrawBitmap(Rectangle(3 + x, 0, 1, 1), row, Rectangle(x, 0, 1, 1)));
        for (int x = 0; x < 48; ++x) {
            ASSERT_TRUE(Near(At(whole, x, 0), At(columns, x, 0), 0)) << "x " << x;
            // Source column x - 3 had alpha 0, so the canvas must still show exactly the backdrop
            // it was filled with.
            if (x >= 3 && x < 3 + width && alphas[((x - 3) * 3 + width) % 7] == 0)
                ASSERT_TRUE(Near(At(whole, x, 0), Color(static_cast<byte>(x * 5), static_cast<byte>(x * 11),
                                                        static_cast<byte>(250 - x * 3), 255), 0));
        }
    }
}
