/*
 * Lays out a list row as an optional square bitmap followed by one text that takes the remaining
 * width.
 */
#include "Qel/Ui/Controls/SimpleItem.h"

#include "ui/UiBitmaps.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Rectangle;

namespace {
// Ids of the two elements a simple row holds.
constexpr int kTextElement = -1;
constexpr int kBitmapElement = -2;
}  // namespace

result SimpleItem::Construct(const Graphics::Dimension& itemSize, ListAnnexStyle style) {
    return ConstructItem(itemSize, style);
}

result SimpleItem::SetElement(const Base::String& text, const Graphics::Bitmap* pBitmap) {
    int h = GetHeight();
    int x = 16;
    // Removed first, so a row that had a bitmap and is now set without one does not keep the old
    // picture.
    RemoveElement(kBitmapElement);
    if (pBitmap && pBitmap->GetWidth() > 0) {
        int side = h - 16;
        Element& b = PutElement(kBitmapElement, Rectangle(x, 8, side, side), LIST_ITEM_ELEMENT_TYPE_BITMAP);
        b.bitmaps[0] = CopyBitmap(pBitmap);
        // With a row 112 high the bitmap is 96 square and the text starts at 16 + 96 + 12 = 124.
        x += side + 12;
    }
    Element& t = PutElement(kTextElement, Rectangle(x, 0, GetSize().width - x - AnnexWidth() - 8, h), LIST_ITEM_ELEMENT_TYPE_TEXT);
    t.text = text;
    t.textSize = 30;
    return E_SUCCESS;
}

}}}  // namespace Qel::Ui::Controls
