#pragma once
// Operations on raw pixel buffers (as Image::DecodeToBufferN gives them).
// Stateless; any thread.

#include "Qel/Base/Result.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Media/ImageTypes.h"

namespace Qel { namespace Base { class ByteBuffer; } }

namespace Qel { namespace Media {

class ImageUtil {
public:
    // Rotates the width x height pixels of src clockwise into dst, written
    // from position 0; dst needs the capacity of the pixels (its limit is set
    // to their size). For 90 and 270 the result is height x width.
    static result Rotate(const Base::ByteBuffer& src, Base::ByteBuffer& dst, const Graphics::Dimension& size,
                         ImageRotationType rotation, MediaPixelFormat format);
    // Resizes (bilinear) srcSize pixels into dst at dstSize.
    static result Resize(const Base::ByteBuffer& src, Base::ByteBuffer& dst, const Graphics::Dimension& srcSize,
                         const Graphics::Dimension& dstSize, MediaPixelFormat format);
    // Bytes per pixel of a format (0 when unknown).
    static int GetBytesPerPixel(MediaPixelFormat format);
};

}}  // namespace Qel::Media
