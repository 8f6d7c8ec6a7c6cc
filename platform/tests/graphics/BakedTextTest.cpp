// Texts drawn into an off-screen canvas go with the bitmaps made of it: an
// observed canvas that draws such a bitmap hears of them where they land
// (stretched, nested in another bitmap, seen over what lies under a
// transparent background, covering the whole canvas), a bitmap of part of
// a canvas carries only that part's texts, and an opaque picture over a text
// or a clear wipes it.

#include <gtest/gtest.h>

#include <vector>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextDrawObserver.h"

using namespace Qel::Graphics;
using Qel::Base::String;

namespace {

// Follows texts from an off-screen canvas through a Bitmap to the observed screen canvas, and
// checks what its observer is told. This observer gathers the runs of baked texts and fails the
// test on a directly drawn one, as only bitmaps are drawn on the screen here. Runs add up over
// successive draws, so a test indexes them in drawing order or empties the list between cases. The
// open count returns to 0 when each begin has had its end.
struct Baked : TextDrawObserver {
    std::vector<TextRunInfo> runs;
    int open = 0;
    void OnTextRunBegin(const TextRunInfo&) override { ADD_FAILURE() << "not a baked run"; }
    void OnTextRunEnd(const TextRunInfo&) override {}
    void OnBakedTextBegin(const std::vector<TextRunInfo>& r) override {
        runs.insert(runs.end(), r.begin(), r.end());
        ++open;
    }
    void OnBakedTextEnd() override { --open; }
};

class BakedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(E_SUCCESS, screen.Construct(Rectangle(0, 0, 400, 300)));
        // The canvas is given the address of the member. Tests reset it by assigning a new Baked
        // to it, which leaves that address valid.
        screen.SetTextDrawObserver(&seen);
        font.Construct(FONT_STYLE_PLAIN, 30);
    }
    // "Hello" (65 x 30) at (10, 20) of a 200 x 100 canvas of the background.
    void Bake(Canvas& canvas, const Color& background, const Color& text) {
        ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 200, 100)));
        // The background is set before Clear(), which fills the canvas with it. The font and text
        // colour likewise have to be in place before DrawText.
        canvas.SetBackgroundColor(background);
        canvas.Clear();
        canvas.SetFont(font);
        canvas.SetForegroundColor(text);
        ASSERT_EQ(E_SUCCESS, canvas.DrawText(Point(10, 20), String("Hello")));
    }
    Canvas screen;
    Font font;
    Baked seen;
};

}  // namespace

// Each case bakes the same text and varies its colours, the place it is drawn and the way it gets
// there. The last two members hold what the observer should then report.
TEST_F(BakedTextTest, ADrawnBitmapTellsOfItsTextsWhereTheyLandAndHowTheyContrast) {
    const Color clear(0, 0, 0, 0);
    struct Case {
        const char* what;
        // The screen colour matters where the background is transparent: black text then contrasts
        // with the white or black screen under it, not with its own canvas.
        Color background, text, screen;
        Rectangle dest;        // where the bitmap is drawn
        bool nested;           // drawn at (5, 5) of another canvas first
        // The text's line in screen coordinates: (10, 20) in a bitmap drawn at (50, 40) lands at
        // (60, 60), and nesting at (5, 5) moves it to (65, 65). Stretching 200x100 to 400x200
        // doubles place and size, so 65x30 at (10, 20) becomes 130x60 at (20, 40).
        Rectangle line;
        // Bounds of the contrast ratio, which runs from 1 for equal colours to 21 for black on
        // white. The small margins leave room for float rounding.
        float low, high;
    } cases[] = {
        {"white on white", Color::COLOR_WHITE, Color::COLOR_WHITE, Color::COLOR_BLACK, Rectangle(50, 40, 200, 100),
         false, Rectangle(60, 60, 65, 30), 1.0f, 1.01f},
        {"black on white", Color::COLOR_WHITE, Color::COLOR_BLACK, Color::COLOR_BLACK, Rectangle(50, 40, 200, 100),
         false, Rectangle(60, 60, 65, 30), 20.9f, 21.01f},
        {"stretched twice", Color::COLOR_WHITE, Color::COLOR_BLACK, Color::COLOR_BLACK, Rectangle(0, 0, 400, 200),
         false, Rectangle(20, 40, 130, 60), 20.9f, 21.01f},
        {"transparent over white", clear, Color::COLOR_BLACK, Color::COLOR_WHITE, Rectangle(50, 40, 200, 100), false,
         Rectangle(60, 60, 65, 30), 20.9f, 21.01f},
        {"transparent over black", clear, Color::COLOR_BLACK, Color::COLOR_BLACK, Rectangle(50, 40, 200, 100), false,
         Rectangle(60, 60, 65, 30), 1.0f, 1.01f},
        {"nested", Color::COLOR_WHITE, Color::COLOR_WHITE, Color::COLOR_BLACK, Rectangle(50, 40, 200, 100), true,
         Rectangle(65, 65, 65, 30), 1.0f, 1.01f},
    };
    for (const Case& c : cases) {
        // Drops the runs of the case before, so that exactly one is expected below.
        seen = Baked();
        screen.SetBackgroundColor(c.screen);
        screen.Clear();
        Canvas canvas;
        Bake(canvas, c.background, c.text);
        Bitmap bitmap;
        ASSERT_EQ(E_SUCCESS, bitmap.Construct(canvas, Rectangle(0, 0, 200, 100)));
        Bitmap outer;
        Canvas middle;
        if (c.nested) {
            ASSERT_EQ(E_SUCCESS, middle.Construct(Rectangle(0, 0, 200, 100)));
            // The middle canvas has no observer, so nothing is heard yet. The text has to travel
            // on with the bitmap made of this canvas.
            ASSERT_EQ(E_SUCCESS, middle.DrawBitmap(Point(5, 5), bitmap));
            ASSERT_EQ(E_SUCCESS, outer.Construct(middle, Rectangle(0, 0, 200, 100)));
        }
        ASSERT_EQ(E_SUCCESS, screen.DrawBitmap(c.dest, c.nested ? outer : bitmap)) << c.what;
        // Exactly one run, also when nested: passing through two bitmaps must neither lose the
        // text nor report it twice.
        ASSERT_EQ(1u, seen.runs.size()) << c.what;
        const TextRunInfo& run = seen.runs[0];
        EXPECT_EQ(0, seen.open);
        EXPECT_EQ(String("Hello"), run.text);
        EXPECT_EQ(c.line, run.line) << c.what;
        EXPECT_TRUE(run.line.Contains(run.ink)) << c.what;
        // Makes sure there is real ink, since the next comparison would also hold for 0 and 0.
        EXPECT_GT(run.inkPixels, 50);
        // Nothing is clipped in these cases, so all of the ink shows, even white on white: shown
        // ink is a matter of clipping, not of contrast.
        EXPECT_EQ(run.inkPixels, run.inkShown) << c.what;
        EXPECT_GE(run.contrast, c.low) << c.what;
        EXPECT_LE(run.contrast, c.high) << c.what;
    }
}

// The runs of all steps gather in one list, so the expected counts and indexes depend on the order
// of the draws below.
TEST_F(BakedTextTest, APartCarriesItsOwnTextsAndAClippedOneShowsLessInk) {
    Canvas canvas;
    Bake(canvas, Color::COLOR_WHITE, Color::COLOR_BLACK);
    canvas.DrawText(Point(10, 60), String("Below"));
    Bitmap top, bottom;
    // The cut at y 50 falls between the texts: the line of "Hello" spans 20 to 50 and belongs to
    // the top, that of "Below" starts at 60 and belongs to the bottom.
    ASSERT_EQ(E_SUCCESS, top.Construct(canvas, Rectangle(0, 0, 200, 50)));
    ASSERT_EQ(E_SUCCESS, bottom.Construct(canvas, Rectangle(0, 50, 200, 50)));
    screen.DrawBitmap(Point(0, 0), top);
    ASSERT_EQ(1u, seen.runs.size());
    EXPECT_EQ(String("Hello"), seen.runs[0].text);
    screen.DrawBitmap(Point(0, 100), bottom);
    ASSERT_EQ(2u, seen.runs.size());
    EXPECT_EQ(String("Below"), seen.runs[1].text);
    // y 60 on the canvas is 10 in the lower part, which is drawn at y 100, hence 110.
    EXPECT_EQ(Rectangle(10, 110, 78, 30), seen.runs[1].line);

    // Drawn half outside the clip: part of its ink shows.
    screen.SetClipBounds(Rectangle(0, 0, 40, 300));
    // "Hello" spans x 10 to 75 and the clip ends at 40. The run is still reported, with inkPixels
    // for the whole text and inkShown for the visible part.
    screen.DrawBitmap(Point(0, 0), top);
    ASSERT_EQ(3u, seen.runs.size());
    EXPECT_GT(seen.runs[2].inkShown, 0);
    EXPECT_LT(seen.runs[2].inkShown, seen.runs[2].inkPixels);

    // An opaque picture of the screen's size drawn over all of it.
    Canvas full;
    ASSERT_EQ(E_SUCCESS, full.Construct(Rectangle(0, 0, 400, 300)));
    full.SetBackgroundColor(Color::COLOR_WHITE);
    full.Clear();
    full.SetFont(font);
    full.DrawText(Point(10, 20), String("Whole"));
    Bitmap whole;
    ASSERT_EQ(E_SUCCESS, whole.Construct(full, Rectangle(0, 0, 400, 300)));
    // Opens the clip to the whole screen again, as the 40 pixel strip from the step before would
    // still be in force.
    screen.SetClipBounds(Rectangle(0, 0, 400, 300));
    screen.DrawBitmap(Point(0, 0), whole);
    ASSERT_EQ(4u, seen.runs.size());
    EXPECT_EQ(String("Whole"), seen.runs[3].text);
    // Takes the list back to three runs, so that the next draw is again checked at index 3.
    seen.runs.pop_back();

    // An opaque picture drawn over a text wipes it; a cleared canvas keeps no texts.
    Bitmap black;
    // RGB565 has no alpha channel, so the picture is opaque. At 200x100 it covers the whole canvas
    // and with it both earlier texts.
    ASSERT_EQ(E_SUCCESS, black.Construct(Dimension(200, 100), BITMAP_PIXEL_FORMAT_RGB565));
    canvas.DrawBitmap(Point(0, 0), black);
    canvas.SetForegroundColor(Color::COLOR_WHITE);
    // Drawn after the picture and at the old place of "Below", so this text alone should be
    // carried by the next bitmap.
    canvas.DrawText(Point(10, 60), String("Again"));
    Bitmap again;
    ASSERT_EQ(E_SUCCESS, again.Construct(canvas, Rectangle(0, 0, 200, 100)));
    screen.DrawBitmap(Point(0, 0), again);
    ASSERT_EQ(4u, seen.runs.size());
    EXPECT_EQ(String("Again"), seen.runs[3].text);
    seen.runs.pop_back();
    canvas.Clear();
    Bitmap none;
    ASSERT_EQ(E_SUCCESS, none.Construct(canvas, Rectangle(0, 0, 200, 100)));
    screen.DrawBitmap(Point(0, 0), none);
    // Still the three runs from before: a bitmap made after Clear() brings no text with it.
    EXPECT_EQ(3u, seen.runs.size());
}

// Cuts the text from one side at a time, so that a mistake in scaling or clipping one edge is not
// hidden by the others.
TEST_F(BakedTextTest, AStretchedTextCutOnAnySideByTheClipShowsLessInk) {
    Canvas canvas;
    Bake(canvas, Color::COLOR_WHITE, Color::COLOR_BLACK);
    Bitmap bitmap;
    ASSERT_EQ(E_SUCCESS, bitmap.Construct(canvas, Rectangle(0, 0, 200, 100)));
    const Rectangle dest(0, 0, 400, 200);
    // A first draw without a cut supplies the ink box and pixel count that the cases are built
    // from, so the test does not depend on the exact shapes of the letters.
    screen.DrawBitmap(dest, bitmap);
    ASSERT_EQ(1u, seen.runs.size());
    const Rectangle ink = seen.runs[0].ink;
    const int all = seen.runs[0].inkPixels;
    ASSERT_EQ(all, seen.runs[0].inkShown);
    // A quarter of the ink is cut off: for ink from x 24 with width 120, dx is 30, the left clip
    // starts at 54 and the right one ends at 114.
    const int dx = ink.width / 4, dy = ink.height / 4;
    struct Case {
        const char* what;
        // Each cutting clip reaches past the ink on its other three sides. The first case is the
        // ink box itself and must lose nothing, which catches an edge that is off by one.
        Rectangle clip;
        bool cut;
    } cases[] = {
        {"the ink box", ink, false},
        {"left", Rectangle(ink.x + dx, 0, 400, 300), true},
        {"right", Rectangle(0, 0, ink.x + ink.width - dx, 300), true},
        {"top", Rectangle(0, ink.y + dy, 400, 300), true},
        {"bottom", Rectangle(0, 0, 400, ink.y + ink.height - dy), true},
    };
    for (const Case& c : cases) {
        seen = Baked();
        screen.SetClipBounds(c.clip);
        screen.DrawBitmap(dest, bitmap);
        ASSERT_EQ(1u, seen.runs.size()) << c.what;
        // The total describes the whole stretched text and must stay the same whatever the clip;
        // only the shown part may shrink.
        EXPECT_EQ(all, seen.runs[0].inkPixels) << c.what;
        if (c.cut) {
            EXPECT_GT(seen.runs[0].inkShown, 0) << c.what;
            EXPECT_LT(seen.runs[0].inkShown, all) << c.what;
        } else {
            EXPECT_EQ(all, seen.runs[0].inkShown) << c.what;
        }
    }
}
