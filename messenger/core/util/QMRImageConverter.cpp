/*
 * Makes bitmaps from picture files, application resources and nine-patch drawings. File loaders
 * pick the pixel format from the path's ending, then either let the decoder build the bitmap or
 * decode into a raw buffer and wrap that at the picture's own size. Nine-patches are drawn on a
 * temporary canvas and copied into a new bitmap; the public drawing methods then also turn
 * premultiplied colours back into plain ones.
 */
#include "QMRImageConverter.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "Qel/App/AppResource.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/BufferInfo.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Media/Image.h"

using Qel::Base::String;
using namespace Qel::Graphics;

namespace {
// The endings are compared as written and without a dot, so a mixed spelling such as "Jpg" matches
// none of them.
bool EndsWithAny(const String& path, std::initializer_list<const char*> extensions) {
    for (const char* extension : extensions) {
        if (path.EndsWith(String(extension))) return true;
    }
    return false;
}

// The pixel format of a file's extension group; false for other names.
bool GroupFormat(const String& path, BitmapPixelFormat& format) {
    if (EndsWithAny(path, {"jpg", "JPG", "jpeg", "JPEG", "bmp", "BMP", "gif", "GIF"})) {
        format = BITMAP_PIXEL_FORMAT_RGB565;
        return true;
    }
    if (EndsWithAny(path, {"png", "PNG", "wbmp", "WBMP"})) {
        format = BITMAP_PIXEL_FORMAT_ARGB8888;
        return true;
    }
    return false;
}

Bitmap* DecodeFile(const String& path, const Dimension* size) {
    BitmapPixelFormat format = BITMAP_PIXEL_FORMAT_RGB565;
    if (!GroupFormat(path, format)) return nullptr;
    Qel::Media::Image image;
    if (image.Construct() != E_SUCCESS) return nullptr;
    return size ? image.DecodeN(path, format, size->width, size->height) : image.DecodeN(path, format);
}

Bitmap* NonScaled(const String& path, BitmapPixelFormat format) {
    Qel::Media::Image image;
    if (image.Construct() != E_SUCCESS) return nullptr;
    int width = 0, height = 0;
    std::unique_ptr<Qel::Base::ByteBuffer> pixels(image.DecodeToBufferN(path, format, width, height));
    if (!pixels) return nullptr;
    // The decode above fills in width and height, and the buffer is read in the format it was
    // decoded to, so both calls must name the same one.
    return Bitmap::GetNonScaledBitmapN(*pixels, Dimension(width, height), format);
}

// Lowercasing first lets "Png" count here, though GroupFormat does not know that spelling.
bool IsPngName(const String& path) {
    String lower;
    path.ToLower(lower);
    return lower.EndsWith(String("png"));
}
}  // namespace

Bitmap* QMRImageConverter::GetBitmapHomeN(const String& path) { return DecodeFile(path, nullptr); }

Bitmap* QMRImageConverter::GetBitmapHomeScareN(const String& path, const Dimension& size) {
    return DecodeFile(path, &size);
}

Bitmap* QMRImageConverter::GetNonScaleBitmapHomeN(const String& path) { return GetNonScaleBitmapN(path); }

Bitmap* QMRImageConverter::GetNonScaleBitmapN(const String& path) {
    return NonScaled(path, IsPngName(path) ? BITMAP_PIXEL_FORMAT_ARGB8888 : BITMAP_PIXEL_FORMAT_RGB565);
}

Bitmap* QMRImageConverter::GetBitmapChangeSkinN(const String& path) {
    BitmapPixelFormat format = BITMAP_PIXEL_FORMAT_RGB565;
    // The result is not needed: an unknown ending leaves format at RGB565 and the decode is still
    // tried.
    GroupFormat(path, format);
    Bitmap* bitmap = NonScaled(path, format);
    // The last result is read straight after the load, before another call can replace it.
    if (bitmap && GetLastResult() != E_SUCCESS) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

Bitmap* QMRImageConverter::GetResourceBitmapN(const String& name) {
    Qel::App::AppResource* resources = Qel::App::AppResource::GetInstance();
    return resources ? resources->GetBitmapN(name) : nullptr;
}

Bitmap* QMRImageConverter::GetResourceNinePatchedBitmapN(const Dimension& size, const String& name) {
    std::unique_ptr<Bitmap> patch(GetResourceBitmapN(name));
    if (!patch) return nullptr;
    // Goes past ApplyNinePatchedBitmap, so the colours stay as the canvas produced them.
    return NinePatched(size, patch.get(), nullptr);
}

Bitmap* QMRImageConverter::ApplyNinePatchedBitmap(const Dimension& size, Bitmap* image) {
    return ApplyNinePatchedBitmap(size, image, nullptr);
}

Bitmap* QMRImageConverter::ApplyNinePatchedBitmap(const Dimension& size, Bitmap* first, Bitmap* second) {
    Bitmap* result = NinePatched(size, first, second);
    // Unpremultiply walks the pixels as 32-bit words with alpha on top, which a 16-bit bitmap does
    // not have.
    if (result && result->GetBitsPerPixel() == 32) Unpremultiply(*result);
    return result;
}

Bitmap* QMRImageConverter::NinePatched(const Dimension& size, Bitmap* first, Bitmap* second) {
    if (!first) return nullptr;
    Rectangle area(0, 0, size.width, size.height);
    Canvas canvas;
    if (canvas.Construct(area) != E_SUCCESS) return nullptr;
    // The order matters: second is painted over first in the same area, and a null second is
    // skipped.
    for (Bitmap* image : {first, second}) {
        if (image && canvas.DrawNinePatchedBitmap(area, *image) != E_SUCCESS) return nullptr;
    }
    auto bitmap = std::make_unique<Bitmap>();
    if (bitmap->Construct(canvas, area) != E_SUCCESS) return nullptr;
    return bitmap.release();
}

void QMRImageConverter::Unpremultiply(Bitmap& bitmap) {
    BufferInfo info;
    if (bitmap.Lock(info) != E_SUCCESS) return;
    auto* pixels = static_cast<std::uint32_t*>(info.pPixels);
    // The pitch is a row's length in bytes and can exceed width * 4, so rows are stepped by it and
    // not by the width.
    const int stride = info.pitch / 4;
    for (int y = 0; y < info.height; ++y) {
        for (int x = 0; x < info.width; ++x) {
            std::uint32_t& pixel = pixels[y * stride + x];
            const std::uint32_t alpha = pixel >> 24;
            // Nearly opaque pixels stay; fully transparent ones have nothing to divide.
            if (alpha > 253 || alpha == 0) continue;
            // With alpha 128 and a channel of 64, 64 * 256 / 129 gives 127. With alpha 64 the same
            // channel gives 256, which the cap below brings to 255 so that it cannot spill into
            // the neighbouring channel.
            const std::uint32_t divisor = alpha >= 128 ? alpha + 1 : alpha;
            auto channel = [&](int shift) {
                std::uint32_t c = (pixel >> shift) & 0xFF;
                return std::min<std::uint32_t>(255, (c * 256) / divisor) << shift;
            };
            // The channels are all computed from the old pixel before it is overwritten; alpha
            // itself is unchanged.
            pixel = (alpha << 24) | channel(16) | channel(8) | channel(0);
        }
    }
    bitmap.Unlock();
}
