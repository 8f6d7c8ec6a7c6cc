#pragma once
// Describes a locked pixel buffer (Bitmap::Lock, Canvas::Lock). The memory
// belongs to the locked object and is valid until Unlock. 32-bit ARGB8888
// pixels are premultiplied by their alpha, as the canvas composes them.

#include "Qel/Graphics/GraphicsTypes.h"

namespace Qel { namespace Graphics {

struct BufferInfo {
    int width = 0;
    int height = 0;
    int pitch = 0;          // bytes from one row to the next
    int bitsPerPixel = 0;   // 16 or 32
    BitmapPixelFormat pixelFormat = BITMAP_PIXEL_FORMAT_ARGB8888;
    void* pPixels = nullptr;
};

}}  // namespace Qel::Graphics
