#include <gtest/gtest.h>

#include "Qel/Graphics/Font.h"

using namespace Qel::Graphics;
using Qel::Base::String;

namespace {

Font Make(int style, int size) {
    Font font;
    EXPECT_EQ(E_SUCCESS, font.Construct(style, size));
    return font;
}

int Width(const Font& font, const String& text) {
    Dimension d;
    EXPECT_EQ(E_SUCCESS, font.GetTextExtent(text, text.GetLength(), d));
    return d.width;
}

}  // namespace

TEST(FontTest, ExtentOfKnownTextInShippedFace) {
    // DejaVu Sans advances (units of 2048): H 1540, e 1260, l 569, o 1253.
    // Size 30 scales the 2384-unit line to 30 px, i.e. 25.77 px per em, so
    // "Hello" is about 5191 * 25.77 / 2048 = 65.3 px (whole-pixel advances).
    Font font = Make(FONT_STYLE_PLAIN, 30);
    Dimension d;
    ASSERT_EQ(E_SUCCESS, font.GetTextExtent(String("Hello"), 5, d));
    EXPECT_EQ(65, d.width);
    EXPECT_EQ(30, d.height);
    EXPECT_GE(d.width, 60);
    EXPECT_LE(d.width, 70);
}

TEST(FontTest, BoldIsWiderThanPlain) {
    String text("Hello World");
    EXPECT_GT(Width(Make(FONT_STYLE_BOLD, 30), text), Width(Make(FONT_STYLE_PLAIN, 30), text));
}

TEST(FontTest, WidthIsSumOfParts) {
    Font font = Make(FONT_STYLE_PLAIN, 26);
    EXPECT_EQ(Width(font, String("Hello world")), Width(font, String("Hello")) + Width(font, String(" world")));
}

TEST(FontTest, PrefixLengthAndLineHeight) {
    Font font = Make(FONT_STYLE_PLAIN, 40);
    Dimension d;
    ASSERT_EQ(E_SUCCESS, font.GetTextExtent(String("Hello"), 0, d));
    EXPECT_EQ(0, d.width);
    EXPECT_EQ(40, d.height);
    EXPECT_EQ(40, font.GetAscender() + font.GetDescender());
    EXPECT_GT(font.GetAscender(), font.GetDescender());
    EXPECT_EQ(40, font.GetMaxHeight());
    EXPECT_EQ(8, font.GetLeading());
}

TEST(FontTest, InvalidArgumentsAndState) {
    Font font;
    Dimension d;
    EXPECT_EQ(E_INVALID_STATE, font.GetTextExtent(String("a"), 1, d));
    EXPECT_EQ(E_INVALID_ARG, font.Construct(3, 20));
    EXPECT_EQ(E_INVALID_ARG, font.Construct(FONT_STYLE_PLAIN, 0));
    ASSERT_EQ(E_SUCCESS, font.Construct(FONT_STYLE_PLAIN, 20));
    EXPECT_EQ(E_OUT_OF_RANGE, font.GetTextExtent(String("ab"), 3, d));
    EXPECT_EQ(E_OUT_OF_RANGE, font.GetTextExtent(String("ab"), -1, d));
}

TEST(FontTest, ControlCharactersTakeNoRoomAndOtherScriptsDo) {
    Font font = Make(FONT_STYLE_PLAIN, 30);
    EXPECT_EQ(Width(font, String("ab")), Width(font, String("a\nb")));
    EXPECT_GT(Width(font, String(u"\u00e9\u0416")), 0);   // accented Latin, Cyrillic
    EXPECT_GT(Width(font, String(u"\U0001F600")), 0);      // outside the face: its box glyph
}
