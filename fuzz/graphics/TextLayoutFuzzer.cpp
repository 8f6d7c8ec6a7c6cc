// Lays out and draws arbitrary UTF-16 text with link detection: the first
// bytes choose the box, wrap style, sizes and alignment, the rest is text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"

using namespace Qel::Graphics;

// Builds one rich text from the input, holding the same string twice: first with the chosen font
// and link detection, then with neither set. It is drawn, then queried for a link at a point and
// for its line lengths, and emptied. No result is compared; the run only has to finish.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6 || size > 4096) return 0;
    int width = data[0] * 2, height = data[1] * 2;
    TextWrap wrap = static_cast<TextWrap>(1 + data[2] % 3);
    int fontSize = 1 + data[3] % 60;
    std::u16string units;
    // Two bytes make one unit, low byte first, and an odd last byte is dropped. Surrogates may
    // come out unpaired.
    for (std::size_t i = 6; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    Qel::Base::String text;
    for (char16_t c : units) text.Append(static_cast<mchar>(c));

    EnrichedText enriched;
    if (enriched.Construct(Dimension(width, height)) != E_SUCCESS) return 0;
    enriched.SetTextWrapStyle(wrap);
    enriched.SetTextAbbreviationEnabled(data[4] & 1);
    // Bit 0 already switches abbreviation, so it is divided away: a byte of 5 turns abbreviation
    // on and gives 1 + 2 % 3 = 3.
    enriched.SetHorizontalAlignment(static_cast<TextHorizontalAlignment>(1 + data[4] / 2 % 3));
    enriched.SetVerticalAlignment(static_cast<TextVerticalAlignment>(1 + data[5] % 3));
    enriched.SetLineSpace(data[5] / 3 % 8);
    TextElement first, second;
    first.Construct(text, 7);
    Font font;
    font.Construct(FONT_STYLE_PLAIN, fontSize);
    first.SetFont(font);
    second.Construct(text);
    enriched.Add(first);
    enriched.Add(second);

    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, 64, 64));
    canvas.DrawText(Point(-3, -3), enriched);
    LinkInfo info;
    enriched.GetLinkInfoFromPosition(Point(data[0] % 64, data[1] % 64), info);
    for (int line = 0; line < enriched.GetTotalLineCount(); ++line) enriched.GetLineLength(line);
    enriched.GetDisplayTextLength();
    enriched.RemoveAll(false);
    return 0;
}
