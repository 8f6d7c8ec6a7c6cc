/*
 * Moves pictures between DecodedImage, which holds straight-alpha 0xAARRGGBB words, and the
 * platform's bitmaps and byte buffers. Scaling works in place on a DecodedImage, which can then be
 * handed on as a bitmap or as packed bytes. The copying bitmap overload feeds the moving one, and
 * the buffer route goes through ToBytes and then BufferFromBytesN. The functions that return a
 * pointer give the caller a new object, or null with the reason in the last result.
 */
#include "media/ImageConvert.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "graphics/PixelSurface.h"

namespace Qel { namespace Media {

using Graphics::BitmapPixelFormat;
namespace Pixels = Graphics::Pixels;

static_assert(std::endian::native == std::endian::little, "ARGB8888 words are read as B, G, R, A bytes");

bool ValidBitmapFormat(BitmapPixelFormat format) {
    return format == Graphics::BITMAP_PIXEL_FORMAT_RGB565 || format == Graphics::BITMAP_PIXEL_FORMAT_ARGB8888 ||
           format == Graphics::BITMAP_PIXEL_FORMAT_R8G8B8A8;
}

// ARGB8888 names a word and BGRA8888 names bytes: on a little-endian machine the word 0xAARRGGBB
// lies in memory as B, G, R, A, so the two are one layout.
BitmapPixelFormat BitmapFormatOf(MediaPixelFormat format) {
    switch (format) {
        case MEDIA_PIXEL_FORMAT_RGB565LE: return Graphics::BITMAP_PIXEL_FORMAT_RGB565;
        case MEDIA_PIXEL_FORMAT_BGRA8888: return Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
        case MEDIA_PIXEL_FORMAT_RGBA8888: return Graphics::BITMAP_PIXEL_FORMAT_R8G8B8A8;
        default: return Graphics::BITMAP_PIXEL_FORMAT_MIN;
    }
}

void ScaleToFit(DecodedImage& image, int width, int height) {
    if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) return;
    // The smaller ratio wins so that both sides fit: 400x300 into 100x100 gives min(0.25, 0.333) =
    // 0.25, hence 100x75.
    double scale = std::min(static_cast<double>(width) / image.width, static_cast<double>(height) / image.height);
    // The lower bound keeps a very thin picture from vanishing: 1000x1 into 10x10 has scale 0.01,
    // and its height would round to 0.
    int w = std::clamp(static_cast<int>(std::lround(image.width * scale)), 1, width);
    int h = std::clamp(static_cast<int>(std::lround(image.height * scale)), 1, height);
    // A size the picture's proportions give to within a pixel (a caller's
    // own rounding of them) is taken as it is, so that it is scaled once.
    const double low = std::max((width - 1.0) / image.width, (height - 1.0) / image.height);
    // A single scale bringing both sides within a pixel of the box exists only if low < high. For
    // 400x300 into 100x100 low is 0.33 and high 0.2525, so 100x75 stands.
    const double high = std::min((width + 1.0) / image.width, (height + 1.0) / image.height);
    if (low < high) {
        w = width;
        h = height;
    }
    // Leaving before the premultiply step keeps the pixels of an unscaled picture exactly as they
    // were.
    if (w == image.width && h == image.height) return;
    // Opaque words are the same premultiplied; others are premultiplied
    // where they lie, since the scaled words replace them.
    const bool opaque = Pixels::AllOpaque(image.argb.data(), image.argb.size());
    if (!opaque) std::transform(image.argb.begin(), image.argb.end(), image.argb.begin(), Pixels::Premultiply);
    // A shrink averages the area each pixel covers (a picture decoded
    // reduced is shrunk again by less than half, where bilinear steps alias).
    Graphics::PixelWords scaled(static_cast<std::size_t>(w) * h);   // every word scaled into
    if (w <= image.width && h <= image.height)
        Pixels::AreaShrink(image.argb.data(), image.width, image.height, scaled.data(), w, h);
    else
        Pixels::Resize(image.argb.data(), image.width, image.height, scaled.data(), w, h);
    // DecodedImage holds straight alpha, so the premultiplying done for the scaler is undone here.
    if (!opaque) std::transform(scaled.begin(), scaled.end(), scaled.begin(), Pixels::Unpremultiply);
    image.width = w;
    image.height = h;
    image.argb = std::move(scaled);
}

namespace {

// Any format other than RGB565 and ARGB8888 is written as R, G, B, A, so the caller has to check
// the format first. The word 0x80112233 becomes 33 22 11 80 for ARGB8888 and 11 22 33 80
// otherwise.
std::vector<std::uint8_t> ToBytes(const DecodedImage& image, BitmapPixelFormat format) {
    std::size_t count = image.argb.size();
    std::vector<std::uint8_t> bytes(count * static_cast<std::size_t>(Pixels::BytesPerPixel(format)));
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p = image.argb[i];
        if (format == Graphics::BITMAP_PIXEL_FORMAT_RGB565) {
            std::uint16_t v = Pixels::ToRgb565(p);
            // Low byte first: 0xF800 is stored as 00 F8.
            bytes[2 * i] = static_cast<std::uint8_t>(v);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
        } else if (format == Graphics::BITMAP_PIXEL_FORMAT_ARGB8888) {
            bytes[4 * i] = p & 0xFF;
            bytes[4 * i + 1] = (p >> 8) & 0xFF;
            bytes[4 * i + 2] = (p >> 16) & 0xFF;
            bytes[4 * i + 3] = p >> 24;
        } else {
            bytes[4 * i] = (p >> 16) & 0xFF;
            bytes[4 * i + 1] = (p >> 8) & 0xFF;
            bytes[4 * i + 2] = p & 0xFF;
            bytes[4 * i + 3] = p >> 24;
        }
    }
    return bytes;
}

}  // namespace

Graphics::Bitmap* BitmapFromDecodedN(const DecodedImage& image, BitmapPixelFormat format,
                                     Graphics::BufferScaling scaling) {
    DecodedImage copy;
    try {
        // The other overload empties its argument, so it is given a copy; running out of memory
        // here becomes a last result instead of an exception.
        copy = image;
    } catch (const std::bad_alloc&) {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    return BitmapFromDecodedN(std::move(copy), format, scaling);
}

Graphics::Bitmap* BitmapFromDecodedN(DecodedImage&& image, BitmapPixelFormat format, Graphics::BufferScaling scaling) {
    Graphics::Bitmap* bitmap = new (std::nothrow) Graphics::Bitmap();
    if (bitmap == nullptr) {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    result r = Graphics::BitmapAdoption::Take(*bitmap, std::move(image.argb), image.width, image.height, format, scaling);
    // The words have been offered to the bitmap, so the sizes are reset with them, on failure as
    // well as on success.
    image = DecodedImage();
    if (r != E_SUCCESS) {
        delete bitmap;
        SetLastResult(r);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return bitmap;
}

Base::ByteBuffer* BufferFromBytesN(const std::vector<std::uint8_t>& bytes) {
    // The buffer takes its sizes as int, and this is the largest one; the casts below rely on it.
    if (bytes.size() > 0x7FFFFFFF) {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    Base::ByteBuffer* buffer = new (std::nothrow) Base::ByteBuffer();
    if (buffer == nullptr || buffer->Construct(static_cast<int>(bytes.size())) != E_SUCCESS) {
        // Reached with null too when the allocation itself failed, which delete accepts.
        delete buffer;
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    if (!bytes.empty()) buffer->SetArray(bytes.data(), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    SetLastResult(E_SUCCESS);
    return buffer;
}

Base::ByteBuffer* BufferFromDecodedN(const DecodedImage& image, BitmapPixelFormat format) {
    if (!ValidBitmapFormat(format)) {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    return BufferFromBytesN(ToBytes(image, format));
}

DecodedImage DecodedFromBitmap(const Graphics::Bitmap& bitmap) {
    DecodedImage image;
    const std::uint32_t* pixels = bitmap.GetPixelData();
    if (pixels == nullptr) return image;
    image.width = bitmap.GetWidth();
    image.height = bitmap.GetHeight();
    // Rows are taken as lying end to end, width words each, with no padding between them.
    image.argb.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height);
    std::transform(image.argb.begin(), image.argb.end(), image.argb.begin(), Pixels::Unpremultiply);
    return image;
}

}}  // namespace Qel::Media
