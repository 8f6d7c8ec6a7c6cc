/*
 * Fills a list item with elements of four kinds: plain text, bitmaps, custom-drawn objects and
 * enriched text. Each overload has PutElement supply the element for an id, rectangle and type,
 * then stores the content in it. Text and colours are stored by value and bitmaps go through
 * CopyBitmap, but custom and enriched objects are kept by address and must outlive their use by
 * the item.
 */
#include "Qel/Ui/Controls/CustomItem.h"

#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/TextElement.h"

#include "ui/UiBitmaps.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Rectangle;

result CustomItem::Construct(const Graphics::Dimension& itemSize, ListAnnexStyle style) {
    return ConstructItem(itemSize, style);
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const Base::String& text, bool textSliding) {
    // The short form is black text of size 30 in all three states.
    return AddElement(rect, elementId, text, 30, Color::COLOR_BLACK, Color::COLOR_BLACK, Color::COLOR_BLACK, textSliding);
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const Base::String& text, int textSize,
                              const Color& normalTextColor, const Color& pressedTextColor,
                              const Color& highlightedTextColor, bool textSliding) {
    // Arguments are checked before PutElement, so a refused call leaves the item as it was.
    if (textSize <= 0 || rect.width < 0 || rect.height < 0) return E_INVALID_ARG;
    Element& e = PutElement(elementId, rect, LIST_ITEM_ELEMENT_TYPE_TEXT);
    e.text = text;
    e.textSize = textSize;
    // Index 0 is normal, 1 pressed and 2 highlighted. The bitmaps below use the same order.
    e.colors[0] = normalTextColor;
    e.colors[1] = pressedTextColor;
    e.colors[2] = highlightedTextColor;
    e.sliding = textSliding;
    return E_SUCCESS;
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const Graphics::Bitmap& normalBitmap,
                              const Graphics::Bitmap* pPressedBitmap, const Graphics::Bitmap* pHighlightedBitmap) {
    if (normalBitmap.GetWidth() <= 0) return E_INVALID_ARG;
    Element& e = PutElement(elementId, rect, LIST_ITEM_ELEMENT_TYPE_BITMAP);
    e.bitmaps[0] = CopyBitmap(&normalBitmap);
    e.bitmaps[1] = CopyBitmap(pPressedBitmap);
    e.bitmaps[2] = CopyBitmap(pHighlightedBitmap);
    return E_SUCCESS;
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const ICustomElement& element) {
    Element& e = PutElement(elementId, rect, LIST_ITEM_ELEMENT_TYPE_CUSTOM);
    e.custom = &element;
    return E_SUCCESS;
}

result CustomItem::AddElement(const Rectangle& rect, int elementId, const Graphics::EnrichedText& text) {
    Element& e = PutElement(elementId, rect, LIST_ITEM_ELEMENT_TYPE_ENRICHED_TEXT);
    e.enriched = &text;
    // Its texts, for readers and the driver; pictures in it add nothing.
    e.text = Base::String();
    for (int i = 0; i < text.GetTextElementCount(); ++i)
        if (const Graphics::TextElement* run = text.GetTextElementAt(i)) e.text.Append(run->GetText());
    return E_SUCCESS;
}

result CustomItem::SetElementTextHorizontalAlignment(int elementId, HorizontalAlignment alignment) {
    Element* e = FindElement(elementId);
    if (!e) return E_OBJ_NOT_FOUND;
    e->align = alignment;
    return E_SUCCESS;
}

}}}  // namespace Qel::Ui::Controls
