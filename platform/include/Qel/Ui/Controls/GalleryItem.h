#pragma once
// One picture of a gallery, with its rotation and optional file path.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"

namespace Qel { namespace Ui { namespace Controls {

enum GalleryImageRotation {
    GALLERY_IMAGE_ROTATION_0 = 0,
    GALLERY_IMAGE_ROTATION_90 = 90,
    GALLERY_IMAGE_ROTATION_180 = 180,
    GALLERY_IMAGE_ROTATION_270 = 270,
};

// One picture of a gallery; the item keeps its own copy.
class GalleryItem : public Base::Object {
public:
    GalleryItem();
    ~GalleryItem() override;
    result Construct(const Graphics::Bitmap& bitmap, GalleryImageRotation rotation = GALLERY_IMAGE_ROTATION_0);
    result Construct(const Graphics::Bitmap& bitmap, GalleryImageRotation rotation, const Base::String& filePath);
    const Graphics::Bitmap* GetBitmap() const { return bitmap_.get(); }
    GalleryImageRotation GetRotation() const { return rotation_; }
    Base::String GetFilePath() const { return path_; }

private:
    std::unique_ptr<Graphics::Bitmap> bitmap_;
    GalleryImageRotation rotation_ = GALLERY_IMAGE_ROTATION_0;
    Base::String path_;
};

}}}  // namespace Qel::Ui::Controls
