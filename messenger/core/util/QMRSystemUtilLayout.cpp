// Text layout and measuring, and the index letter of a name.
#include <algorithm>
#include <memory>

#include "QMRSystemUtil.h"
#include "Qel/Base/Character.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"

using Qel::Base::String;
using namespace Qel::Graphics;

namespace {
// A laid-out text of one plain element; null when it cannot be built.
std::unique_ptr<EnrichedText> Layout(const String& text, const Dimension& box, int fontSize,
                                     TextHorizontalAlignment align, TextWrap wrap, const Color& color) {
    auto layout = std::make_unique<EnrichedText>();
    if (layout->Construct(box) != E_SUCCESS) return nullptr;
    layout->SetHorizontalAlignment(align);
    layout->SetVerticalAlignment(TEXT_ALIGNMENT_MIDDLE);
    layout->SetTextWrapStyle(wrap);
    layout->SetLineSpace(1);
    layout->SetTextAbbreviationEnabled(true);
    auto* element = new TextElement();
    Font font;
    if (element->Construct(text.IsEmpty() ? String(" ") : text) != E_SUCCESS ||
        font.Construct(FONT_STYLE_PLAIN, fontSize) != E_SUCCESS) {
        delete element;
        return nullptr;
    }
    element->SetFont(font);
    element->SetTextColor(color);
    if (layout->Add(*element) != E_SUCCESS) {
        delete element;
        return nullptr;
    }
    return layout;
}

// Deletes a layout made by Layout with its element.
void Dispose(std::unique_ptr<EnrichedText>& layout) {
    if (layout) layout->RemoveAll(true);
    layout.reset();
}
}  // namespace

EnrichedText* QMRSystemUtil::CreateText(const String& text, const Dimension& box, TextHorizontalAlignment align,
                                        const Color& color, int fontSize) {
    return Layout(text, box, fontSize, align, TEXT_WRAP_CHARACTER_WRAP, color).release();
}

Dimension QMRSystemUtil::GetTextWidth(const EnrichedText& text, const Dimension& box) {
    int widest = 0, start = 0;
    for (int line = 0; line < text.GetTotalLineCount(); ++line) {
        int length = text.GetLineLength(line);
        Dimension extent;
        int fitted = 0;
        if (length > 0 && text.GetTextExtent(start, length, extent, fitted) == E_SUCCESS) {
            widest = std::max(widest, extent.width);
        }
        start += length;
    }
    return Dimension(std::min(widest, box.width) + 2, std::min(text.GetTotalLineHeight(), box.height));
}

int QMRSystemUtil::GetStringWidth(const String& text, const Dimension& box, int fontSize) {
    auto layout = Layout(text, box, fontSize, TEXT_ALIGNMENT_CENTER, TEXT_WRAP_CHARACTER_WRAP, Color());
    if (!layout) return 0;
    int width = layout->GetTextExtent().width;
    Dispose(layout);
    return width;
}

int QMRSystemUtil::TextLineCount(const String& text, const Dimension& box, int fontSize,
                                 TextHorizontalAlignment align) {
    mchar first = 0;
    if (text.GetCharAt(0, first) != E_SUCCESS) return 0;
    // Scripts without word spaces wrap at any character.
    TextWrap wrap = Qel::Base::Character::GetUnicodeCategory(first) == Qel::Base::UNICODE_CATEGORY_OTHER_LETTER
                        ? TEXT_WRAP_CHARACTER_WRAP
                        : TEXT_WRAP_WORD_WRAP;
    auto layout = Layout(text, box, fontSize, align, wrap, Color());
    if (!layout) return 0;
    int lines = layout->GetTotalLineCount();
    Dispose(layout);
    return lines;
}

int QMRSystemUtil::LabelTextHeight(const String& text, int width, int fontSize) {
    Font font;
    if (text.IsEmpty() || font.Construct(FONT_STYLE_PLAIN, fontSize) != E_SUCCESS) return 0;
    const int inner = width - 8;   // a label keeps 4 pixels clear on either side
    const int length = text.GetLength();
    int lines = 0;
    for (int start = 0; start < length; ++lines) {
        int end = start, lastBlank = -1, used = 0;
        while (end < length && text[end] != u'\n') {
            const int advance = font.GetCharWidth(text[end]);
            if (used + advance > inner && end > start) break;
            used += advance;
            if (text[end] == u' ') lastBlank = end;
            ++end;
        }
        if (end < length && text[end] != u'\n' && lastBlank > start) end = lastBlank;
        start = end;
        // The blanks at the break, and one line break, start no line.
        while (start < length && (text[start] == u' ' || text[start] == u'\n'))
            if (text[start++] == u'\n') break;
    }
    return lines * (font.GetMaxHeight() + font.GetLeading());
}

String QMRSystemUtil::GetInitialConsonant(const String& text) {
    mchar first = 0;
    if (text.GetCharAt(0, first) != E_SUCCESS || first < 0xAC00 || first > 0xD7A3) return text;
    int initial = (first - 0xAC00) / 588;   // 21 vowels x 28 finals per initial
    // Doubled consonants are indexed under their plain consonant.
    if (initial == 1 || initial == 4 || initial == 8 || initial == 10 || initial == 13) --initial;
    return String(static_cast<mchar>(0x1100 + initial));
}
