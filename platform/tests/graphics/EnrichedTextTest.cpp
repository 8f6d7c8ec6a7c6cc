#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "../../src/graphics/WrappedText.h"
#include "TestCanvas.h"

using namespace Qel::Graphics;
using namespace GraphicsTest;
using Qel::Base::String;

namespace {

const String kPangram("The quick brown fox jumps over the lazy dog");

int Width(const String& text, int size = 30) {
    Font font;
    font.Construct(FONT_STYLE_PLAIN, size);
    Dimension d;
    font.GetTextExtent(text, text.GetLength(), d);
    return d.width;
}

// An enriched text holding one element of text; the elements are owned here.
class TextBox {
public:
    TextBox(const String& text, Dimension size, TextWrap wrap, int fontSize = 30, unsigned long linkMask = 0) {
        EXPECT_EQ(E_SUCCESS, enriched.Construct(size));
        enriched.SetTextWrapStyle(wrap);
        Add(text, fontSize, linkMask);
    }
    TextElement& Add(const String& text, int fontSize, unsigned long linkMask = 0) {
        auto element = std::make_unique<TextElement>();
        EXPECT_EQ(E_SUCCESS, linkMask != 0 ? element->Construct(text, linkMask) : element->Construct(text));
        Font font;
        font.Construct(FONT_STYLE_PLAIN, fontSize);
        element->SetFont(font);
        element->SetTextColor(Color::COLOR_BLACK);
        EXPECT_EQ(E_SUCCESS, enriched.Add(*element));
        elements.push_back(std::move(element));
        return *elements.back();
    }
    // The text of a line as laid out.
    String Line(int index) const {
        String all, line;
        for (const auto& e : elements) all.Append(e->GetText());
        all.SubString(enriched.GetFirstTextIndex(index), enriched.GetLineLength(index), line);
        return line;
    }

    EnrichedText enriched;
    std::vector<std::unique_ptr<TextElement>> elements;
};

}  // namespace

TEST(EnrichedTextTest, WordWrapBreaksAtBlanksWithinTheWidth) {
    TextBox box(kPangram, Dimension(200, 400), TEXT_WRAP_WORD_WRAP);
    int lines = box.enriched.GetTotalLineCount();
    ASSERT_GT(lines, 1);
    int joined = 0;
    for (int i = 0; i < lines; ++i) {
        String line = box.Line(i);
        joined += line.GetLength();
        String trimmed(line);
        trimmed.Trim();
        EXPECT_LE(Width(trimmed), 200) << "line " << i;
        // Every line but the last ends with the blank it broke at; no word is cut.
        if (i + 1 < lines) EXPECT_TRUE(line.EndsWith(String(" "))) << "line " << i;
    }
    EXPECT_EQ(kPangram.GetLength(), joined);
    EXPECT_EQ(lines * 30, box.enriched.GetTotalLineHeight());
    // The first line is the longest run of words that fits: "The quick brown"
    // is about 16958 font units, 213 px at this size.
    EXPECT_EQ("The quick ", box.Line(0).ToUtf8());
    EXPECT_GT(Width(String("The quick brown")), 200);
}

TEST(EnrichedTextTest, CharacterWrapFillsEachLine) {
    String letters("abcdefghijklmnopqrstuvwxyzabcdefghij");
    TextBox box(letters, Dimension(100, 400), TEXT_WRAP_CHARACTER_WRAP);
    int lines = box.enriched.GetTotalLineCount();
    ASSERT_GT(lines, 2);
    for (int i = 0; i + 1 < lines; ++i) {
        String line = box.Line(i), longer;
        EXPECT_LE(Width(line), 100);
        letters.SubString(box.enriched.GetFirstTextIndex(i), line.GetLength() + 1, longer);
        EXPECT_GT(Width(longer), 100) << "line " << i << " could take one more character";
    }
    EXPECT_EQ(1, box.enriched.GetLineIndex(box.enriched.GetFirstTextIndex(1)));
    // A character wider than the box takes a line of its own, a surrogate pair staying whole.
    TextBox narrow(String(u"a\U0001F600b"), Dimension(5, 400), TEXT_WRAP_CHARACTER_WRAP);
    ASSERT_EQ(3, narrow.enriched.GetTotalLineCount());
    EXPECT_EQ(2, narrow.enriched.GetLineLength(1));
}

TEST(EnrichedTextTest, LineBreaksAndNoWrap) {
    struct Case {
        const char* text;
        TextWrap wrap;
        int lines;
    } cases[] = {
        {"one line that is far wider than the box", TEXT_WRAP_NONE, 1},
        {"first\nsecond", TEXT_WRAP_NONE, 2},
        {"ends with a break\n", TEXT_WRAP_NONE, 2},
        {"a\n\nb", TEXT_WRAP_WORD_WRAP, 3},
        {"", TEXT_WRAP_WORD_WRAP, 0},
    };
    for (const Case& c : cases) {
        TextBox box(String(c.text), Dimension(60, 400), c.wrap);
        EXPECT_EQ(c.lines, box.enriched.GetTotalLineCount()) << c.text;
    }
}

TEST(EnrichedTextTest, AbbreviationEndsTheLastShownLineWithAnEllipsis) {
    TextBox box(kPangram, Dimension(200, 30), TEXT_WRAP_WORD_WRAP);
    EXPECT_EQ(1, box.enriched.GetDisplayLineCount());
    Dimension plain = box.enriched.GetTextExtent();
    EXPECT_EQ(30, plain.height);
    box.enriched.SetTextAbbreviationEnabled(true);
    Dimension shortened = box.enriched.GetTextExtent();
    EXPECT_LE(shortened.width, 200);
    const int ellipsis = Width(String(u"\u2026"));
    // The line keeps as many characters as fit before the ellipsis.
    int shown = box.enriched.GetDisplayTextLength();
    String kept;
    kPangram.SubString(0, shown, kept);
    EXPECT_EQ(Width(kept) + ellipsis, shortened.width);
    String oneMore;
    kPangram.SubString(0, shown + 1, oneMore);
    EXPECT_GT(Width(oneMore) + ellipsis, 200);
    EXPECT_LT(shown, kPangram.GetLength());

    // Without wrapping, a line wider than the box is shortened the same way.
    TextBox single(kPangram, Dimension(150, 100), TEXT_WRAP_NONE);
    single.enriched.SetTextAbbreviationEnabled(true);
    EXPECT_LE(single.enriched.GetTextExtent().width, 150);
    EXPECT_EQ(1, single.enriched.GetTotalLineCount());

    // A text that fits is left alone.
    TextBox fits(String("Fox"), Dimension(150, 30), TEXT_WRAP_WORD_WRAP);
    fits.enriched.SetTextAbbreviationEnabled(true);
    EXPECT_EQ(Width(String("Fox")), fits.enriched.GetTextExtent().width);
    EXPECT_EQ(3, fits.enriched.GetDisplayTextLength());
}

TEST(EnrichedTextTest, LineSpaceAndTallestElementSetTheHeight) {
    TextBox box(String("small "), Dimension(1000, 400), TEXT_WRAP_WORD_WRAP, 20);
    box.Add(String("big\nnext"), 40);
    box.enriched.SetLineSpace(5);
    EXPECT_EQ(2, box.enriched.GetTotalLineCount());
    EXPECT_EQ(40 + 5 + 40, box.enriched.GetTotalLineHeight());
    EXPECT_EQ(E_INVALID_ARG, box.enriched.SetLineSpace(-1));
}

TEST(EnrichedTextTest, AlignmentPlacesTheInk) {
    struct Case {
        TextHorizontalAlignment align;
        int expectedLeft;   // -1: centred
    } cases[] = {{TEXT_ALIGNMENT_LEFT, 0}, {TEXT_ALIGNMENT_CENTER, -1}, {TEXT_ALIGNMENT_RIGHT, 300 - Width(String("Fox"))}};
    for (const Case& c : cases) {
        Canvas canvas;
        ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 300, 100)));
        TextBox box(String("Fox"), Dimension(300, 100), TEXT_WRAP_WORD_WRAP);
        box.enriched.SetHorizontalAlignment(c.align);
        box.enriched.SetVerticalAlignment(TEXT_ALIGNMENT_MIDDLE);
        ASSERT_EQ(E_SUCCESS, canvas.DrawText(Point(0, 0), box.enriched));
        Rectangle ink = InkBounds(canvas);
        ASSERT_FALSE(ink.IsEmpty());
        int expected = c.expectedLeft >= 0 ? c.expectedLeft : (300 - Width(String("Fox"))) / 2;
        EXPECT_NEAR(expected, ink.x, 3) << c.align;
        // Middle: the 30-pixel line sits at 35..65.
        EXPECT_GE(ink.y, 35);
        EXPECT_LE(ink.y + ink.height, 65);
    }
}

TEST(EnrichedTextTest, DrawingStaysInsideTheBox) {
    Canvas canvas;
    ASSERT_EQ(E_SUCCESS, canvas.Construct(Rectangle(0, 0, 300, 200)));
    TextBox box(kPangram, Dimension(120, 45), TEXT_WRAP_WORD_WRAP);
    ASSERT_EQ(E_SUCCESS, canvas.DrawText(Point(20, 30), box.enriched));
    Rectangle ink = InkBounds(canvas);
    EXPECT_TRUE(Rectangle(20, 30, 120, 45).Contains(ink)) << ink.x << "," << ink.y << " " << ink.width << "x" << ink.height;
}

TEST(EnrichedTextTest, DetectsLinksOfEachKind) {
    const String text("Go www.example.com, write to me@example.org or ring 010-1234-5678 now");
    TextBox box(text, Dimension(2000, 40), TEXT_WRAP_NONE, 30, LINK_TYPE_URL | LINK_TYPE_EMAIL | LINK_TYPE_TEL);
    struct Case {
        const char* inside;
        LinkType type;
        const char* link;
        const char* shown;
    } cases[] = {
        {"example.com", LINK_TYPE_URL, "http://www.example.com", "www.example.com"},
        {"me@exa", LINK_TYPE_EMAIL, "me@example.org", "me@example.org"},
        {"1234", LINK_TYPE_TEL, "010-1234-5678", "010-1234-5678"},
    };
    for (const Case& c : cases) {
        int index = -1;
        ASSERT_EQ(E_SUCCESS, text.IndexOf(String(c.inside), 0, index));
        String before;
        text.SubString(0, index, before);
        LinkInfo info;
        ASSERT_EQ(E_SUCCESS, box.enriched.GetLinkInfoFromPosition(Point(Width(before) + 2, 10), info)) << c.inside;
        EXPECT_EQ(c.type, info.type);
        EXPECT_EQ(String(c.link), info.link);
        EXPECT_EQ(String(c.shown), info.text);
    }
    LinkInfo none;
    EXPECT_EQ(E_OBJ_NOT_FOUND, box.enriched.GetLinkInfoFromPosition(Point(2, 10), none));
    // Without the mask no link is found.
    TextBox plain(text, Dimension(2000, 40), TEXT_WRAP_NONE);
    EXPECT_EQ(E_OBJ_NOT_FOUND, plain.enriched.GetLinkInfoFromPosition(Point(Width(String("Go ")) + 2, 10), none));
}

TEST(EnrichedTextTest, ShortNumbersAndWordsAreNotLinks) {
    const String text("Room 12345 at noon, a@b and version1.2.3");
    TextBox box(text, Dimension(2000, 40), TEXT_WRAP_NONE, 30, 7);
    for (int x = 0; x < Width(text); x += 3) {
        LinkInfo info;
        EXPECT_EQ(E_OBJ_NOT_FOUND, box.enriched.GetLinkInfoFromPosition(Point(x, 10), info)) << x;
    }
}

TEST(EnrichedTextTest, ElementsStayTheCallersUnlessDeleted) {
    EnrichedText text;
    TextElement element;
    EXPECT_EQ(E_INVALID_STATE, text.Add(element));
    ASSERT_EQ(E_SUCCESS, text.Construct(Dimension(100, 100)));
    element.Construct(String("abc"));
    ASSERT_EQ(E_SUCCESS, text.Add(element));
    EXPECT_EQ(E_OBJ_ALREADY_EXIST, text.Add(element));
    EXPECT_EQ(3, text.GetTextLength());
    ASSERT_EQ(E_SUCCESS, text.Remove(element));
    EXPECT_EQ(E_OBJ_NOT_FOUND, text.Remove(element));
    TextElement* owned = new TextElement();
    owned->Construct(String("x"));
    text.Add(*owned);
    EXPECT_EQ(E_SUCCESS, text.RemoveAll(true));   // deletes it (the leak checker would tell)
    EXPECT_EQ(0, text.GetTextElementCount());
    EXPECT_EQ(E_INVALID_ARG, text.Construct(Dimension(-1, 5)));
    EXPECT_EQ(E_INVALID_ARG, element.Construct(String("x"), 8));
}

TEST(TextElementTest, AutomaticDetectionTellsTheFirstLink) {
    struct Case {
        const char* text;
        LinkType type;
        const char* link;
    } cases[] = {
        {"www.example.com", LINK_TYPE_URL, "www.example.com"},
        {"call 010-1234-5678 or me@example.org", LINK_TYPE_TEL, "010-1234-5678"},
        {"write to me@example.org.", LINK_TYPE_EMAIL, "me@example.org"},
        {"nothing to see", LINK_TYPE_NONE, ""},
        {"(see HTTP://Example.com/a_b?c=1).", LINK_TYPE_URL, "HTTP://Example.com/a_b?c=1"},
        {"www.example.com입니다", LINK_TYPE_URL, "www.example.com"},   // Hangul ends it
        {"http:// alone", LINK_TYPE_NONE, ""},
    };
    for (const Case& c : cases) {
        TextElement element;
        ASSERT_EQ(E_SUCCESS, element.Construct(String(c.text), 7));
        EXPECT_EQ(c.type, element.GetLinkType()) << c.text;
        EXPECT_EQ(String(c.link), element.GetLink()) << c.text;
    }
    // A text that is one link has a link as long as itself.
    TextElement whole;
    whole.Construct(String("https://example.com/a?b=c"), 7);
    EXPECT_EQ(whole.GetText().GetLength(), whole.GetLink().GetLength());
    // Only the kinds asked for are found.
    TextElement mailOnly;
    mailOnly.Construct(String("www.example.com me@example.org"), LINK_TYPE_EMAIL);
    EXPECT_EQ(LINK_TYPE_EMAIL, mailOnly.GetLinkType());
    mailOnly.SetLink(false);
    EXPECT_FALSE(mailOnly.IsLink());
}

TEST(EnrichedTextTest, ChangesToElementsAndBoxShowAtOnce) {
    TextBox box(String("short"), Dimension(200, 400), TEXT_WRAP_WORD_WRAP);
    EXPECT_EQ(1, box.enriched.GetTotalLineCount());
    box.elements[0]->SetText(kPangram);
    EXPECT_GT(box.enriched.GetTotalLineCount(), 1);
    int lines = box.enriched.GetTotalLineCount();
    Font bigger;
    bigger.Construct(FONT_STYLE_PLAIN, 40);
    box.elements[0]->SetFont(bigger);
    EXPECT_GE(box.enriched.GetTotalLineCount(), lines);
    EXPECT_EQ(box.enriched.GetTotalLineCount() * 40, box.enriched.GetTotalLineHeight());
    box.enriched.SetSize(Dimension(2000, 400));
    EXPECT_EQ(1, box.enriched.GetTotalLineCount());
    box.enriched.SetLineSpace(3);
    box.Add(String("\nmore"), 20);
    EXPECT_EQ(40 + 3 + 20, box.enriched.GetTotalLineHeight());
    box.enriched.RemoveAll(false);
    EXPECT_EQ(0, box.enriched.GetTotalLineCount());
}

TEST(EnrichedTextTest, MeasuresARangeAsOneLine) {
    TextBox box(kPangram, Dimension(100, 30), TEXT_WRAP_CHARACTER_WRAP);
    Dimension extent;
    int fitting = 0;
    ASSERT_EQ(E_SUCCESS, box.enriched.GetTextExtent(4, 11, extent, fitting));   // "quick brown"
    EXPECT_EQ(Width(String("quick brown")), extent.width);
    EXPECT_EQ(30, extent.height);
    String fits, oneMore;
    kPangram.SubString(4, fitting, fits);
    kPangram.SubString(4, fitting + 1, oneMore);
    EXPECT_LE(Width(fits), 100);
    EXPECT_GT(Width(oneMore), 100);
    EXPECT_EQ(E_OUT_OF_RANGE, box.enriched.GetTextExtent(40, 10, extent, fitting));
    EXPECT_EQ(E_OUT_OF_RANGE, box.enriched.GetTextExtent(-1, 2, extent, fitting));
}

// The measure of a text in one font (what a web page's blocks are laid out
// with) gives the height an enriched text of that text gives, whatever the
// text holds and however it is split into elements.
TEST(EnrichedTextTest, AMeasuredTextIsAsHighAsItsEnrichedText) {
    const std::u16string texts[] = {
        u"",
        u"   ",
        u"word",
        u"The quick brown fox jumps over the lazy dog, and then the lazy dog jumps over the quick brown fox again.",
        u"Averyveryverylongwordthatisfarwiderthanthenarrowestboxandmustbebrokenwhereitoverflows then more",
        u"tabs\tbetween\twords\tand  two  blanks  between  words,  and  trailing  blanks      ",
        u"ideographic\u3000spaces\u3000between\u3000words\u3000\u3000too",
        u"a line\nanother line\n\nafter an empty line\n",
        u"pairs \U0001F600\U0001F600\U0001F600 beside words \U0001F600 and a lone \xD83D high half",
        u"control \x01\x02 characters \x7F and accents \u00E9\u00E8\u00FC\u0301 and \u4E2D\u6587",
    };
    const TextWrap wraps[] = {TEXT_WRAP_WORD_WRAP, TEXT_WRAP_CHARACTER_WRAP, TEXT_WRAP_NONE};
    for (const std::u16string& text : texts) {
        for (int style : {FONT_STYLE_PLAIN, FONT_STYLE_BOLD}) {
            for (int size : {12, 26, 34}) {
                Font font;
                ASSERT_EQ(E_SUCCESS, font.Construct(style, size));
                for (TextWrap wrap : wraps) {
                    for (int width : {1, 60, 456}) {
                        for (int lineSpace : {0, 4}) {
                            for (int parts : {1, 3}) {
                                EnrichedText enriched;
                                ASSERT_EQ(E_SUCCESS, enriched.Construct(Dimension(width, 1 << 20)));
                                enriched.SetTextWrapStyle(wrap);
                                enriched.SetLineSpace(lineSpace);
                                std::vector<std::unique_ptr<TextElement>> elements;
                                // Cuts at a third of the text each, never inside a pair.
                                const std::size_t step = text.size() / parts + 1;
                                for (std::size_t at = 0, end = 0; at < text.size() || elements.empty(); at = end) {
                                    end = std::min(text.size(), at + step);
                                    if (end < text.size() && text[end] >= 0xDC00 && text[end] <= 0xDFFF) ++end;
                                    String part;
                                    for (std::size_t i = at; i < end; ++i) part.Append(static_cast<mchar>(text[i]));
                                    elements.push_back(std::make_unique<TextElement>());
                                    elements.back()->Construct(part);
                                    elements.back()->SetFont(font);
                                    enriched.Add(*elements.back());
                                }
                                EXPECT_EQ(enriched.GetTotalLineHeight(),
                                          WrappedTextHeight(text.data(), static_cast<int>(text.size()), font, wrap,
                                                            width, lineSpace))
                                    << String(text.c_str()).ToUtf8() << " style " << style << " size " << size
                                    << " wrap " << wrap << " width " << width << " space " << lineSpace
                                    << " parts " << parts;
                            }
                        }
                    }
                }
            }
        }
    }
}
