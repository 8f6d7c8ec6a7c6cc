/*
 * Lets a caller build up a row from text, bitmap, custom or enriched-text pieces. Each AddElement
 * overload pairs a rectangle with an id, and the alignment setter refers to a piece by that id.
 */
#pragma once
// A list row made of numbered elements placed by the caller.

#include "Qel/Ui/Controls/ListItemBase.h"

namespace Qel { namespace Ui { namespace Controls {

class CustomItem : public ListItemBase {
public:
    result Construct(const Graphics::Dimension& itemSize, ListAnnexStyle style);

    // A text size has to come with the three colours: a call that passes just 20 after the text
    // matches this overload, where 20 converts to true for textSliding.
    result AddElement(const Graphics::Rectangle& rect, int elementId, const Base::String& text, bool textSliding = true);
    result AddElement(const Graphics::Rectangle& rect, int elementId, const Base::String& text, int textSize,
                      const Graphics::Color& normalTextColor, const Graphics::Color& pressedTextColor,
                      const Graphics::Color& highlightedTextColor, bool textSliding = true);
    result AddElement(const Graphics::Rectangle& rect, int elementId, const Graphics::Bitmap& normalBitmap,
                      const Graphics::Bitmap* pPressedBitmap = nullptr, const Graphics::Bitmap* pHighlightedBitmap = nullptr);
    result AddElement(const Graphics::Rectangle& rect, int elementId, const ICustomElement& element);
    result AddElement(const Graphics::Rectangle& rect, int elementId, const Graphics::EnrichedText& text);
    result SetElementTextHorizontalAlignment(int elementId, HorizontalAlignment alignment);
};

}}}  // namespace Qel::Ui::Controls
