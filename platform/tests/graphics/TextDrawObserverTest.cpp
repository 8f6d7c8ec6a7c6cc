// The text observer sees what the canvas draws: each run's line and glyph
// box where the pixels changed, how much of its ink a clip lets through,
// runs drawn through a view of the canvas, and an enriched text's box and
// how much of it shows.

#include <gtest/gtest.h>

#include <vector>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextDrawObserver.h"
#include "Qel/Graphics/TextElement.h"
#include "TestCanvas.h"

using namespace Qel::Graphics;
using namespace GraphicsTest;
using Qel::Base::String;

namespace {

// Keeps a copy of each run and block in the order reported, so that a test can look at them after
// drawing. The open count is back at 0 when every block begun has also ended.
struct Seen : TextDrawObserver {
    std::vector<TextRunInfo> runs;
    std::vector<TextBlockInfo> blocks;
    int open = 0;
    void OnTextBlockBegin(const TextBlockInfo& block) override {
        blocks.push_back(block);
        ++open;
    }
    void OnTextBlockEnd() override { --open; }
    void OnTextRunBegin(const TextRunInfo& run) override { runs.push_back(run); }
    // The end of a run must name the text of the latest begin, so a run has to end before the next
    // one starts.
    void OnTextRunEnd(const TextRunInfo& run) override { EXPECT_EQ(runs.back().text, run.text); }
};

class TextDrawObserverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 200, 100)));
        font.Construct(FONT_STYLE_PLAIN, 30);
        canvas.SetFont(font);
        canvas.SetTextDrawObserver(&seen);
    }
    Canvas canvas;
    Font font;
    Seen seen;
};

}  // namespace

TEST_F(TextDrawObserverTest, ARunTellsWhereItsInkWentAndHowMuchOfItTheClipLetThrough) {
    ASSERT_EQ(E_SUCCESS, canvas.DrawText(Point(10, 20), String("Hello")));
    ASSERT_EQ(1u, seen.runs.size());
    // This reference holds only until the next run is recorded, since push_back may move the
    // vector's elements. The later checks index seen.runs afresh for that reason.
    const TextRunInfo& whole = seen.runs[0];
    EXPECT_EQ(String("Hello"), whole.text);
    EXPECT_EQ(Rectangle(10, 20, 65, 30), whole.line);
    // InkBounds scans the whole canvas, so this comparison works only while nothing else has been
    // drawn.
    EXPECT_EQ(InkBounds(canvas), whole.ink);   // the glyph boxes are where the pixels changed
    EXPECT_GT(whole.inkPixels, 50);
    EXPECT_EQ(whole.inkPixels, whole.inkShown);

    // The same text half outside the clip, and wholly outside it.
    canvas.SetClipBounds(Rectangle(0, 0, 40, 100));
    // The line spans x 10 to 75, so the clip's right edge at 40 cuts through it and some ink
    // shows, but not all.
    canvas.DrawText(Point(10, 60), String("Hello"));
    EXPECT_GT(seen.runs[1].inkShown, 0);
    EXPECT_LT(seen.runs[1].inkShown, seen.runs[1].inkPixels);
    EXPECT_EQ(Rectangle(0, 0, 40, 100), seen.runs[1].clip);
    // Starting at x 120, the text lies wholly right of the clip. The run is still reported, with
    // no ink shown.
    canvas.DrawText(Point(120, 60), String("Hello"));
    EXPECT_EQ(0, seen.runs[2].inkShown);
    EXPECT_EQ(0, seen.open);
    EXPECT_TRUE(seen.blocks.empty());
}

TEST_F(TextDrawObserverTest, AViewsRunsAreSeenInTheSurfacesPixels) {
    Canvas view;
    // The view is given no observer of its own; its runs reach the one set on the canvas.
    ASSERT_EQ(E_SUCCESS, view.Construct(canvas, Rectangle(50, 40, 60, 40)));
    view.SetFont(font);
    view.DrawText(Point(5, 5), String("Hi"));
    ASSERT_EQ(1u, seen.runs.size());
    // The view's origin is added to the drawing point: 50 + 5 here and 40 + 5 below.
    EXPECT_EQ(55, seen.runs[0].line.x);
    EXPECT_EQ(45, seen.runs[0].line.y);
    EXPECT_EQ(Rectangle(50, 40, 60, 40), seen.runs[0].clip);
    // Clearing the observer on the canvas also silences a view made earlier, so the count stays at
    // 1.
    canvas.SetTextDrawObserver(nullptr);
    view.DrawText(Point(5, 5), String("Hi"));
    EXPECT_EQ(1u, seen.runs.size());
}

TEST_F(TextDrawObserverTest, AnEnrichedTextTellsItsBoxAndHowMuchOfItShows) {
    struct Case {
        bool abbreviate;
        bool ellipsis;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        // Assigning a fresh value clears the records but keeps the object's address, which the
        // canvas was given in SetUp.
        seen = Seen();
        EnrichedText text;
        // A height of 40 has room for one full line of the 30 pixel font, so the seven words
        // cannot all show, with or without abbreviation.
        text.Construct(Dimension(100, 40));
        text.SetTextWrapStyle(TEXT_WRAP_WORD_WRAP);
        text.SetTextAbbreviationEnabled(c.abbreviate);
        TextElement element;
        element.Construct(String("one two three four five six seven"));
        element.SetFont(font);
        text.Add(element);
        ASSERT_EQ(E_SUCCESS, canvas.DrawText(Point(20, 30), text));
        ASSERT_EQ(1u, seen.blocks.size());
        const TextBlockInfo& block = seen.blocks[0];
        EXPECT_EQ(Rectangle(20, 30, 100, 40), block.box);
        EXPECT_EQ(String("one two three four five six seven"), block.text);
        EXPECT_LT(block.shownLength, block.text.GetLength());
        EXPECT_EQ(c.ellipsis, block.ellipsis);
        EXPECT_EQ(c.abbreviate, block.abbreviationAsked);
        EXPECT_FALSE(seen.runs.empty());
        EXPECT_EQ(0, seen.open);
    }
}
