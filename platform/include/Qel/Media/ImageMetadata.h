#pragma once
// What a picture file says about itself without being decoded: its size and
// its EXIF orientation (1-8; 3 means turn by 180 degrees, 6 by 90 and 8 by
// 270 clockwise to show it upright). Read from JPEG files that carry an EXIF
// block; the content manager hands these out (ContentManagerUtil::
// GetImageMetaN), so the class is also known as Qel::Content::ImageMetadata.
// A plain value; any thread.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { class ByteBuffer; } }

namespace Qel { namespace Media {

class ImageMetadata : public Base::Object {
public:
    ImageMetadata() = default;
    ImageMetadata(int width, int height, int orientation)
        : width_(width), height_(height), orientation_(orientation) {}

    // The metadata of the picture at a virtual path; null with the last
    // result E_FILE_NOT_FOUND, E_INVALID_FORMAT (not a picture) or
    // E_OBJ_NOT_FOUND (a picture without EXIF metadata).
    static ImageMetadata* ReadN(const Base::String& path);
    static ImageMetadata* ReadN(const Base::ByteBuffer& buffer);

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // 1 (upright) when the EXIF block has no orientation tag.
    int GetOrientation() const { return orientation_; }

private:
    int width_ = 0;
    int height_ = 0;
    int orientation_ = 1;
};

}}  // namespace Qel::Media

namespace Qel { namespace Content {
using Media::ImageMetadata;
}}  // namespace Qel::Content
