/*
 * Lays out and draws the six texts of the empty search result. Lines builds them afresh for each
 * caller, LineCount says how many rows a text wraps to, and GetHeight and OnDraw add up the same
 * rows, so a change to the spacing in one has to be made in the other.
 */
#include "Form/Search/NoSearchStringPanel.h"

#include <memory>

#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using FormText::Text;

namespace {
constexpr int kFontSize = 40;
constexpr int kMargin = 12;

String WithColon(const char16_t* key) {
    String text = Text(key);
    text.Append(u":");
    return text;
}

String Suggestion(const char16_t* key) {
    String text(u" - ");
    text.Append(Text(key));
    return text;
}
}  // namespace

void NoSearchStringPanel::Lines(Line (&lines)[6]) const {
    const Color plain = Qel::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    lines[0] = {WithColon(u"STR_NO_MATCHES_FOR_SEARCH"), plain, 0};
    lines[1] = {m_strSearchText, TextColours::kCaption, 0};
    lines[2] = {WithColon(u"STR_SUGGESTIONS"), plain, 40};
    lines[3] = {Suggestion(u"STR_SUGGESTIONS_MSG_1"), plain, 0};
    lines[4] = {Suggestion(u"STR_SUGGESTIONS_MSG_2"), plain, 0};
    lines[5] = {Suggestion(u"STR_SUGGESTIONS_MSG_3"), plain, 0};
}

int NoSearchStringPanel::LineCount(const String& text) const {
    int width = GetBounds().width - 2 * kMargin;
    int lines = Util::GetTextLineCount(kFontSize, width, text, Qel::Graphics::TEXT_WRAP_CHARACTER_WRAP, 1, 800);
    // A text takes at least one row, so a count below 1 still keeps its 40 pixels.
    return lines < 1 ? 1 : lines;
}

int NoSearchStringPanel::GetHeight() const {
    Line lines[6];
    Lines(lines);
    int count = 0;
    for (const Line& l : lines) count += LineCount(l.text);
    // 52 is the top margin of 12 plus the single gap of 40 above the suggestions; six one-row
    // texts give 52 + 240 = 292.
    return 52 + kFontSize * count;
}

result NoSearchStringPanel::OnDraw() {
    if (m_strSearchText.IsEmpty()) return E_FAILURE;
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) return E_SUCCESS;
    Line lines[6];
    Lines(lines);
    int width = GetBounds().width - 2 * kMargin;
    int y = kMargin;
    for (const Line& l : lines) {
        y += l.gapBefore;
        int count = LineCount(l.text);
        // The box is as high as the rows counted, so a wrapped text ends where the next one
        // begins.
        Util::DrawText(canvas.get(), kMargin, y, l.text, kFontSize, l.colour, width, kFontSize * count,
                       Qel::Graphics::TEXT_ALIGNMENT_LEFT, Qel::Graphics::TEXT_ALIGNMENT_MIDDLE,
                       Qel::Graphics::TEXT_WRAP_CHARACTER_WRAP, true);
        y += kFontSize * count;
    }
    return E_SUCCESS;
}
