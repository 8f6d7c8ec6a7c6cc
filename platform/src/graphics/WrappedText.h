#pragma once
// The height of a text in one font as an EnrichedText lays it out
// (GetTotalLineHeight of its elements, all in that font, at the width with
// the wrap style and line space), measured by the same line breaking
// without the enriched text's objects: for a caller that needs the heights
// of many texts and draws few of them.

#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/GraphicsTypes.h"

namespace Qel { namespace Graphics {

int WrappedTextHeight(const char16_t* text, int length, const Font& font, TextWrap wrap, int width, int lineSpace);

}}  // namespace Qel::Graphics
