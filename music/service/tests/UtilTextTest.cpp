/*
 * Checks the text helpers of Util: line counting, memory sizes, drawing and cutting to a width.
 * Expected line counts come from widths measured with the same font size and style, so they hold
 * for whatever font the host has.
 */
#include <gtest/gtest.h>

#include "Qel/Base/Float.h"
#include "Qel/Graphics/Rectangle.h"
#include "qeltest/QelTest.h"
#include "util/UtilText.h"

using Qel::Base::String;
using namespace Qel::Graphics;

namespace {

// Size and style must match those in Lines, or the computed limits mean nothing.
int Width(const char* text) {
    Dimension d;
    EXPECT_TRUE(Util::GetTextExtent(20, String(text), d, FONT_STYLE_PLAIN));
    return d.width;
}

int Lines(const char* text, int width, int* widest = nullptr) {
    return Util::GetTextLineCount(20, width, String(text), FONT_STYLE_PLAIN, widest);
}

}  // namespace

TEST(UtilTextTest, WordLayoutCountsLines) {
    const int space = Width(" ");
    ASSERT_GT(space, 0);
    // The pair \r\n is one break, not two. A break at the very end still opens another line, and
    // an empty text counts as one line.
    EXPECT_EQ(Lines("alpha\r\nbeta", 1000), 2);
    EXPECT_EQ(Lines("alpha\nbeta", 1000), 2);
    EXPECT_EQ(Lines("alpha\rbeta", 1000), 2);
    EXPECT_EQ(Lines("alpha beta\n", 1000), Lines("alpha beta", 1000) + 1);
    EXPECT_EQ(Lines("", 1000), 1);
    EXPECT_EQ(Lines("alpha   beta", 1000), 1);
    // Each word is laid out with a space after it, the last one too. The line therefore needs
    // exact + space, and as the test is strictly less than, one more pixel makes it fit.
    int exact = Width("alpha") + space + Width("beta");
    EXPECT_EQ(Lines("alpha beta", exact), 2) << "the fit test is strictly less than the width";
    EXPECT_EQ(Lines("alpha beta", exact + space + 1), 1);
    int word = Width("abcdefghijkl");
    EXPECT_EQ(Lines("abcdefghijkl", word * 2 / 3), 4) << "a word one and a half lines wide";
    int widest = -1;
    Lines("alpha\nbe", 1000, &widest);
    EXPECT_EQ(widest, Width("alpha") + space);
}

// Zero takes the singular, and 1024 still has no bracket; at 2048 the size in KB is added.
TEST(UtilTextTest, MemorySizes) {
    EXPECT_EQ(Util::GetMemSizeString(0).ToUtf8(), "0 byte");
    EXPECT_EQ(Util::GetMemSizeString(1024).ToUtf8(), "1024 bytes");
    EXPECT_EQ(Util::GetMemSizeString(2048).ToUtf8(), "2048 bytes (" + Qel::Base::Float::ToString(2).ToUtf8() + " KB)");
    EXPECT_EQ(Util::GetMemSizeString(3u * 1024 * 1024 + 1).ToUtf8().find(" MB)") != std::string::npos, true);
    // 4000000000 is above the signed 32-bit limit of 2147483647 and would turn negative there.
    // Searching backwards from position 0 tests how the text begins.
    EXPECT_EQ(Util::GetMemSizeString(4000000000u).ToUtf8().rfind("4000000000 bytes (", 0), 0u) << "unsigned counts";
}

TEST(UtilTextTest, DrawAndCut) {
    Canvas canvas;
    ASSERT_EQ(canvas.Construct(Rectangle(0, 0, 200, 100)), E_SUCCESS);
    Color black(0, 0, 0);
    // A null canvas and an empty text are refused with false. The zero width and height in the
    // third call are accepted.
    EXPECT_FALSE(Util::DrawText(nullptr, 0, 0, String("x"), 20, black, 0, 0, TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_TOP,
                                TEXT_WRAP_NONE, false));
    EXPECT_FALSE(Util::DrawText(&canvas, 0, 0, String(""), 20, black, 0, 0, TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_TOP,
                                TEXT_WRAP_NONE, false));
    EXPECT_TRUE(Util::DrawText(&canvas, 5, 5, String("Title"), 20, black, 0, 0, TEXT_ALIGNMENT_LEFT,
                               TEXT_ALIGNMENT_TOP, TEXT_WRAP_NONE, true));
    EXPECT_GE(Util::GetTextLineCount(20, 60, String("one two three four five"), TEXT_WRAP_WORD_WRAP, FONT_STYLE_PLAIN,
                                     800),
              2);
    EXPECT_EQ(Util::CutString(String("a"), 10, 20).ToUtf8(), "a");
    EXPECT_EQ(Util::CutString(String("Short"), 1000, 20).ToUtf8(), "Short");
    // The title has 34 characters. A result under 30, dots included, has lost at least eight of
    // them.
    std::string cut = Util::CutString(String("A rather long title for the player"), 120, 20).ToUtf8();
    EXPECT_TRUE(cut.ends_with("...")) << cut;
    EXPECT_LT(cut.size(), 30u);
}
