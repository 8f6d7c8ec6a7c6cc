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

// The lines of a text as the toolkit wraps it in a box of that width (a
// label's box is its width less 4 pixels on each side): as many characters
// as fit, broken at the last blank when there is one; "\n" breaks.
int ToolkitLineCount(const Qel::Graphics::Font& font, const Qel::Base::String& text, int width);

// The height those lines take: each GetMaxHeight() + GetLeading() of the font.
int ToolkitTextHeight(const Qel::Base::String& text, int size, bool bold, int width);

}  // namespace Screens
