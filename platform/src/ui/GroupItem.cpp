/*
 * Builds a group's header row from a text and an optional picture to its left, each under a fixed
 * negative id. Text colour and size are kept in members as well as on the element, so they may be
 * set before or after SetElement.
 */
#include "Qel/Ui/Controls/GroupItem.h"

#include "ui/UiBitmaps.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Rectangle;

namespace {
// Ids of the two elements a group header holds.
constexpr int kTextElement = -1;
constexpr int kBitmapElement = -2;
}  // namespace

result GroupItem::Construct(const Graphics::Dimension& itemSize) {
    result r = ConstructItem(itemSize, LIST_ANNEX_STYLE_NORMAL);
    if (IsFailed(r)) return r;
    return ListItemBase::SetBackgroundColor(Graphics::Color(0xDC, 0xE0, 0xE6));
}

result GroupItem::SetElement(const Base::String& text, const Graphics::Bitmap* pBitmap) {
    int h = GetHeight();
    int x = 16;
    // Removed first, so a call without a bitmap also clears an earlier picture.
    RemoveElement(kBitmapElement);
    if (pBitmap && pBitmap->GetWidth() > 0) {
        // In a row 60 high the picture is 52 square, 4 from the top, and the text starts at 16 +
        // 52 + 8 = 76.
        int side = h - 8;
        Element& b = PutElement(kBitmapElement, Rectangle(x, 4, side, side), LIST_ITEM_ELEMENT_TYPE_BITMAP);
        b.bitmaps[0] = CopyBitmap(pBitmap);
        x += side + 8;
    }
    Element& t = PutElement(kTextElement, Rectangle(x, 0, GetSize().width - x - 8, h), LIST_ITEM_ELEMENT_TYPE_TEXT);
    t.text = text;
    t.textSize = textSize_;
    t.colors[0] = t.colors[1] = t.colors[2] = textColor_;
    t.selectable = false;
    return E_SUCCESS;
}

result GroupItem::SetTextColor(const Graphics::Color& color) {
    textColor_ = color;
    // There is no text element until SetElement has run; it then picks up the stored colour.
    if (Element* t = FindElement(kTextElement)) t->colors[0] = t->colors[1] = t->colors[2] = color;
    return E_SUCCESS;
}

result GroupItem::SetTextSize(int size) {
    if (size <= 0) return E_INVALID_ARG;
    textSize_ = size;
    if (Element* t = FindElement(kTextElement)) t->textSize = size;
    return E_SUCCESS;
}

}}}  // namespace Qel::Ui::Controls
