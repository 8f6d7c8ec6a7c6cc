#pragma once
// How much of a text fits a width in a font, for the toolkit's painter: one
// walk over the advances from the start that stops at the first character
// past the width, so that shortening or wrapping a long text costs what can
// show, not its length times its length. Widths are those of
// Font::GetTextExtent (whole-pixel advances, control characters 0, a tab a
// blank).

#include "Qel/Graphics/Font.h"

namespace Qel { namespace Graphics {

struct TextFit {
    int length = 0;      // UTF-16 units of the longest prefix no wider than the width
    int width = 0;       // its width
    bool whole = false;  // it is the whole text
};

// Never splits a surrogate pair. A negative width fits nothing.
TextFit FitText(const Font& font, const char16_t* text, int length, int maxWidth);
// The advance of the character at index (units: 1, or 2 for a pair).
int AdvanceAt(const Font& font, const char16_t* text, int length, int index, int& units);

}}  // namespace Qel::Graphics
