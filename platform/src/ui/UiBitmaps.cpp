/*
 * Duplicates a bitmap's whole area into a new one that the caller owns.
 */
#include "ui/UiBitmaps.h"

namespace Qel { namespace Ui {

std::unique_ptr<Graphics::Bitmap> CopyBitmap(const Graphics::Bitmap* bitmap) {
    if (!bitmap || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) return nullptr;
    auto copy = std::make_unique<Graphics::Bitmap>();
    // A failed copy gives null too, just like a missing picture.
    if (IsFailed(copy->Construct(*bitmap, Graphics::Rectangle(0, 0, bitmap->GetWidth(), bitmap->GetHeight()))))
        return nullptr;
    return copy;
}

}}  // namespace Qel::Ui
