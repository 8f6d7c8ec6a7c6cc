#pragma once
// How many lines a text takes when wrapped at a width: the text is cut into
// parts, each run of characters up to a separator and each separator alone;
// a part that no longer fits on the line starts the next one. A part wider
// than the width on a line of its own still takes that one line.

#include "Qel/Base/String.h"
#include "Qel/Graphics/Font.h"

namespace Screens {

int WrappedLineCount(const Qel::Graphics::Font& font, const Qel::Base::String& text, int width,
                     const wchar_t* separators);

}  // namespace Screens
