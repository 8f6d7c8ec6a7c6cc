#pragma once
// Text measuring, line counting, drawing and shortening for the music
// application's forms and renderers, over the platform's fonts and
// enriched texts, and the readable text of a byte count. Everything is
// built per call and released before return; failures are results, never
// log lines. UI thread only.

#include "Qel/Base/String.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/TextElement.h"

namespace Util {

bool GetTextExtent(int fontSize, const Qel::Base::String& text, Qel::Graphics::Dimension& size, int fontStyle);
// Lines of a text laid out word by word at a width; the widest line through widest.
int GetTextLineCount(int fontSize, int width, Qel::Base::String text, int fontStyle, int* widest = nullptr);
// Display lines of an enriched text of width x height with the wrap style.
int GetTextLineCount(int fontSize, int width, Qel::Base::String text, Qel::Graphics::TextWrap wrap, int fontStyle,
                     int height);
Qel::Graphics::TextElement* CreateTextElement(const Qel::Base::String& text, int fontSize,
                                              const Qel::Graphics::Color& color, Qel::Graphics::Dimension& size);
void DeleteTextElements(Qel::Graphics::TextElement** elements, int count);
bool DrawText(Qel::Graphics::Canvas* canvas, int x, int y, const Qel::Base::String& text, int fontSize,
              const Qel::Graphics::Color& color, int width, int height,
              Qel::Graphics::TextHorizontalAlignment horizontal, Qel::Graphics::TextVerticalAlignment vertical,
              Qel::Graphics::TextWrap wrap, bool abbreviate);
// The text, or its beginning that fits the width followed by "...".
Qel::Base::String CutString(const Qel::Base::String& text, int width, int fontSize);
Qel::Base::String GetMemSizeString(unsigned int bytes);

}  // namespace Util
