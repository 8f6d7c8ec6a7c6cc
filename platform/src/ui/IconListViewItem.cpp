/*
 * Keeps copies of up to three bitmaps, indexed by status 0 to 2, and an optional text for one
 * item.
 */
#include "Qel/Ui/Controls/IconListViewItem.h"

#include "ui/UiBitmaps.h"

namespace Qel { namespace Ui { namespace Controls {

IconListViewItem::IconListViewItem() = default;
IconListViewItem::~IconListViewItem() = default;

result IconListViewItem::Construct(const Graphics::Bitmap& bitmap, const Base::String* pText,
                                   const Graphics::Bitmap* pSelectedBitmap, const Graphics::Bitmap* pHighlightedBitmap) {
    bitmaps_[0] = CopyBitmap(&bitmap);
    // The first bitmap is the one GetBitmap falls back on, so Construct fails without it, while
    // the other two slots may stay empty.
    if (!bitmaps_[0]) return E_INVALID_ARG;
    bitmaps_[1] = CopyBitmap(pSelectedBitmap);
    bitmaps_[2] = CopyBitmap(pHighlightedBitmap);
    if (pText) text_ = *pText;
    return E_SUCCESS;
}

const Graphics::Bitmap* IconListViewItem::GetBitmap(int status) const {
    if (status < 0 || status > 2) return nullptr;
    return bitmaps_[status] ? bitmaps_[status].get() : bitmaps_[0].get();
}

}}}  // namespace Qel::Ui::Controls
