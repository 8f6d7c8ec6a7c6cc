/*
 * Holds the bitmap, rotation and optional file path of one gallery picture; Construct fails when
 * the bitmap copy comes back empty.
 */
#include "Qel/Ui/Controls/GalleryItem.h"

#include "ui/UiBitmaps.h"

namespace Qel { namespace Ui { namespace Controls {

GalleryItem::GalleryItem() = default;
GalleryItem::~GalleryItem() = default;

result GalleryItem::Construct(const Graphics::Bitmap& bitmap, GalleryImageRotation rotation) {
    bitmap_ = CopyBitmap(&bitmap);
    if (!bitmap_) return E_INVALID_ARG;
    rotation_ = rotation;
    return E_SUCCESS;
}

// The path is stored first and stays set even if the bitmap is refused.
result GalleryItem::Construct(const Graphics::Bitmap& bitmap, GalleryImageRotation rotation, const Base::String& filePath) {
    path_ = filePath;
    return Construct(bitmap, rotation);
}

}}}  // namespace Qel::Ui::Controls
