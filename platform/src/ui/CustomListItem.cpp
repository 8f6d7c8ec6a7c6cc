/*
 * A list item whose layout comes from a separate format object. SetItemFormat has to come first:
 * each SetElement looks up its id there for the rectangle, and for text also the size and colours,
 * then stores the content in the element.
 */
#include "Qel/Ui/Controls/CustomListItem.h"

#include "ui/UiBitmaps.h"

namespace Qel { namespace Ui { namespace Controls {

result CustomListItem::Construct(int itemHeight) {
    return ConstructItem(Graphics::Dimension(SCREEN_WIDTH, itemHeight), LIST_ANNEX_STYLE_NORMAL);
}

result CustomListItem::SetItemFormat(const CustomListItemFormat& itemFormat) {
    // Only the address is kept, so the format must live as long as elements are still being set.
    format_ = &itemFormat;
    return E_SUCCESS;
}

const CustomListItemFormat::ElementFormat* CustomListItem::Slot(int elementId) const {
    // Null covers both a missing format and an unknown id, and callers report either as
    // E_OBJ_NOT_FOUND.
    return format_ ? format_->Find(elementId) : nullptr;
}

result CustomListItem::SetElement(int elementId, const Base::String& text) {
    const auto* slot = Slot(elementId);
    if (!slot) return E_OBJ_NOT_FOUND;
    Element& e = PutElement(elementId, slot->rect, LIST_ITEM_ELEMENT_TYPE_TEXT);
    e.text = text;
    e.textSize = slot->textSize;
    e.colors[0] = slot->normal;
    // The format has one focused colour, which serves both the pressed and the highlighted state.
    e.colors[1] = e.colors[2] = slot->focused;
    return E_SUCCESS;
}

result CustomListItem::SetElement(int elementId, const Graphics::Bitmap& normalBitmap, const Graphics::Bitmap* pFocusedBitmap) {
    const auto* slot = Slot(elementId);
    if (!slot) return E_OBJ_NOT_FOUND;
    Element& e = PutElement(elementId, slot->rect, LIST_ITEM_ELEMENT_TYPE_BITMAP);
    e.bitmaps[0] = CopyBitmap(&normalBitmap);
    e.bitmaps[1] = CopyBitmap(pFocusedBitmap);
    return E_SUCCESS;
}

result CustomListItem::SetElement(int elementId, const ICustomListElement& element) {
    const auto* slot = Slot(elementId);
    if (!slot) return E_OBJ_NOT_FOUND;
    Element& e = PutElement(elementId, slot->rect, LIST_ITEM_ELEMENT_TYPE_CUSTOM);
    e.customList = &element;
    return E_SUCCESS;
}

}}}  // namespace Qel::Ui::Controls
