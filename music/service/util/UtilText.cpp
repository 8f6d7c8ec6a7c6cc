/*
 * Measures, wraps, shortens and draws text with the platform's fonts. One GetTextLineCount adds up
 * word widths itself, working on the tokens from Tokens; the other lets EnrichedText do the layout
 * and asks it for the count, and the type of the fourth argument chooses between them. DrawText
 * gets its element from CreateTextElement, and the functions that need a font build it with
 * MakeFont for that one call. Elements added to an EnrichedText stay owned by the function that
 * made them and are taken out again with RemoveAll(false).
 */
#include "util/UtilText.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Qel/Base/Float.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/Rectangle.h"

using Qel::Base::String;
using namespace Qel::Graphics;

namespace Util {

namespace {

// A style of 0 (none named) is the plain one.
std::unique_ptr<Font> MakeFont(int style, int size) {
    // Returns null when the font cannot be built, so callers test the pointer before use.
    if (style == 0) style = Qel::Graphics::FONT_STYLE_PLAIN;
    auto font = std::make_unique<Font>();
    if (font->Construct(style, size) != E_SUCCESS) return nullptr;
    return font;
}

// A failed measurement counts as width 0, so the line count goes on as if the text took no room.
int WidthOf(const Font& font, const String& text) {
    Dimension d;
    if (font.GetTextExtent(text, text.GetLength(), d) != E_SUCCESS) return 0;
    return d.width;
}

// Words and line breaks (an empty text is one empty word).
struct Token {
    bool lineBreak;
    String word;
};

// Blanks separate words and are dropped, also when several follow each other, while each line feed
// becomes a token of its own. "ab  cd\nef" gives "ab", "cd", a break and "ef". A text of blanks
// alone gives no token at all.
std::vector<Token> Tokens(const String& text) {
    const std::u16string& t = text.ToStdString();
    std::vector<Token> tokens;
    size_t p = 0;
    if (t.empty()) tokens.push_back({false, String()});
    while (p < t.size()) {
        size_t blank = t.find(u' ', p), feed = t.find(u'\n', p);
        // The nearer separator is handled first; otherwise a word could swallow a line feed that
        // stands before the next blank.
        if (feed != std::u16string::npos && (blank == std::u16string::npos || blank > feed)) {
            if (feed > p) tokens.push_back({false, String(t.substr(p, feed - p).c_str())});
            tokens.push_back({true, String()});
            p = feed + 1;
        } else if (blank != std::u16string::npos) {
            if (blank > p) tokens.push_back({false, String(t.substr(p, blank - p).c_str())});
            p = blank + 1;
        } else {
            tokens.push_back({false, String(t.substr(p).c_str())});
            break;
        }
    }
    return tokens;
}

}  // namespace

bool GetTextExtent(int fontSize, const String& text, Dimension& size, int fontStyle) {
    // Cleared first, so the caller has a defined size even when no font could be made.
    size.width = size.height = 0;
    std::unique_ptr<Font> font = MakeFont(fontStyle, fontSize);
    return font && font->GetTextExtent(text, text.GetLength(), size) == E_SUCCESS;
}

int GetTextLineCount(int fontSize, int width, String text, int fontStyle, int* widest) {
    // The pair has to be replaced before the single "\r", or each "\r\n" would turn into two line
    // breaks.
    text.Replace(String(u"\r\n"), String(u"\n"));
    text.Replace(u'\r', u'\n');
    std::unique_ptr<Font> font = MakeFont(fontStyle, fontSize);
    if (!font) {
        if (widest) *widest = 0;
        return 1;
    }
    const int s = WidthOf(*font, String(u" "));
    std::vector<Token> tokens = Tokens(text);
    // x is the width used on the open line, including the blank after its last word, and wide is
    // the largest width of the closed lines.
    int lines = 1, x = 0, wide = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const bool last = i + 1 == tokens.size();
        if (tokens[i].lineBreak) {
            wide = std::max(wide, x);
            ++lines;
            x = 0;
            continue;
        }
        const int w = WidthOf(*font, tokens[i].word);
        if (x + w < width) {
            if (last) {
                x += w;
            } else if (x + w + s < width) {
                x += w + s;
            } else {
                // The word fits but the blank after it does not, so the line closes behind the
                // word. With width 100, x 50, a word of 45 and a blank of 10, 95 is recorded and
                // the next token starts at 0.
                wide = std::max(wide, x + w);
                ++lines;
                x = 0;
            }
            continue;
        }
        ++lines;
        if (w < width) {
            wide = std::max(wide, x);
            if (last) {
                x = w;
            } else if (w + s < width) {
                x = w + s;
            } else {
                wide = std::max(wide, w);
                ++lines;
                x = 0;
            }
        } else {
            // The tests for a positive width keep a width of 0 from dividing by zero.
            const int r = width > 0 ? w % width : 0;
            lines += width > 0 ? w / width + (r != 0 ? 1 : 0) : 0;
            wide = width;
            if (last) {
                x = r;
            } else if (r + s < width) {
                x = r + s;
            } else {
                ++lines;
                x = 0;
            }
        }
    }
    // The open last line has not been compared with the closed ones yet.
    if (widest) *widest = std::max(x, wide);
    return lines;
}

// The caller owns the returned element, and size receives the measured extent of the text. On a
// failure the result is null and the unique_ptr frees a half-prepared element.
TextElement* CreateTextElement(const String& text, int fontSize, const Color& color, Dimension& size) {
    std::unique_ptr<Font> font = MakeFont(FONT_STYLE_PLAIN, fontSize);
    if (!font || font->GetTextExtent(text, text.GetLength(), size) != E_SUCCESS) return nullptr;
    auto element = std::make_unique<TextElement>();
    if (element->Construct(text) != E_SUCCESS || element->SetTextColor(color) != E_SUCCESS ||
        element->SetFont(*font) != E_SUCCESS)
        return nullptr;
    return element.release();
}

// Takes over the array as well as its elements: both must come from new, and the caller's pointer
// is invalid afterwards. Null entries are allowed.
void DeleteTextElements(TextElement** elements, int count) {
    if (!elements) return;
    for (int i = 0; i < count; ++i) {
        delete elements[i];
        elements[i] = nullptr;
    }
    delete[] elements;
}

bool DrawText(Canvas* canvas, int x, int y, const String& text, int fontSize, const Color& color, int width,
              int height, TextHorizontalAlignment horizontal, TextVerticalAlignment vertical, TextWrap wrap,
              bool abbreviate) {
    if (!canvas || text.IsEmpty()) return false;
    Dimension measured;
    std::unique_ptr<TextElement> element(CreateTextElement(text, fontSize, color, measured));
    if (!element) return false;
    // A width or height of 0 means the measured size of the text.
    if (width == 0) width = measured.width;
    if (height == 0) height = measured.height;
    EnrichedText enriched;
    if (enriched.Construct(Dimension(width, height)) != E_SUCCESS) return false;
    enriched.SetHorizontalAlignment(horizontal);
    enriched.SetVerticalAlignment(vertical);
    enriched.SetTextWrapStyle(wrap);
    enriched.SetTextAbbreviationEnabled(abbreviate);
    if (enriched.Add(*element) != E_SUCCESS) return false;
    bool drawn = enriched.Draw(*canvas, Point(x, y)) == E_SUCCESS;
    // The element still belongs to the unique_ptr, so it is taken out without being deleted.
    enriched.RemoveAll(false);
    return drawn;
}

int GetTextLineCount(int fontSize, int width, String text, TextWrap wrap, int fontStyle, int height) {
    std::unique_ptr<Font> font = MakeFont(fontStyle, fontSize);
    EnrichedText enriched;
    TextElement element;
    Canvas scratch;
    if (!font || enriched.Construct(Dimension(width, height)) != E_SUCCESS || element.Construct(text) != E_SUCCESS ||
        element.SetFont(*font) != E_SUCCESS || scratch.Construct(Rectangle(0, 0, 1, 1)) != E_SUCCESS)
        return 1;
    enriched.SetTextWrapStyle(wrap);
    enriched.SetHorizontalAlignment(TEXT_ALIGNMENT_LEFT);
    enriched.SetVerticalAlignment(TEXT_ALIGNMENT_TOP);
    enriched.SetTextAbbreviationEnabled(false);
    enriched.Add(element);
    // The count is read after a draw; the local canvas of one pixel takes that draw, so no visible
    // canvas is touched.
    enriched.Draw(scratch, Point(0, 0));
    int lines = enriched.GetDisplayLineCount();
    enriched.RemoveAll(false);
    // The result is at least 1, as on the failure path above, so callers can multiply it by a line
    // height.
    return lines == 0 ? 1 : lines;
}

// Measures a growing prefix of the text until its extent is wider than width, then cuts there. The
// measuring font is bold and 4 larger than fontSize. If a font, layout or element cannot be set
// up, the text comes back uncut.
String CutString(const String& text, int width, int fontSize) {
    if (text.GetLength() < 2) return text;
    std::unique_ptr<Font> font = MakeFont(FONT_STYLE_BOLD, fontSize + 4);
    EnrichedText enriched;
    if (!font || enriched.Construct(Dimension(width, 200)) != E_SUCCESS) return text;
    enriched.SetHorizontalAlignment(TEXT_ALIGNMENT_LEFT);
    enriched.SetVerticalAlignment(TEXT_ALIGNMENT_TOP);
    enriched.SetTextWrapStyle(TEXT_WRAP_CHARACTER_WRAP);
    for (int n = 2; n < text.GetLength(); ++n) {
        String prefix;
        text.SubString(0, n - 1, prefix);
        TextElement element;
        if (element.Construct(prefix) != E_SUCCESS || element.SetFont(*font) != E_SUCCESS) return text;
        // The element lives for one pass of the loop, so it is taken out again before the pass
        // ends.
        enriched.RemoveAll(false);
        enriched.Add(element);
        Dimension extent;
        int taken = 0;
        enriched.GetTextExtent(0, prefix.GetLength(), extent, taken);
        enriched.RemoveAll(false);
        if (extent.width > width) {
            String cut;
            // One character fewer than "taken" is kept: a value of 7 gives the first 6 characters
            // and "...". The lower bound of 0 keeps the length from going negative.
            text.SubString(0, std::max(taken - 1, 0), cut);
            return cut + String(u"...");
        }
    }
    return text;
}

String GetMemSizeString(unsigned int bytes) {
    if (bytes == 0) return String(u"0 byte");
    String text;
    text.Append(bytes);
    text.Append(u" bytes");
    // The comparisons are strict: 1024 stays "1024 bytes", 1536 adds 1.5 as KB, and 3145728 is
    // 3072 KB and so adds 3 as MB. Exactly 1048576 is still given as 1024 KB.
    if (bytes > 1024) {
        float k = bytes / 1024.0f;
        text.Append(u" (");
        if (k > 1024) {
            text.Append(Qel::Base::Float::ToString(k / 1024));
            text.Append(u" MB)");
        } else {
            text.Append(Qel::Base::Float::ToString(k));
            text.Append(u" KB)");
        }
    }
    return text;
}

}  // namespace Util
