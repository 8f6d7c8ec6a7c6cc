/*
 * Rotates and resizes raw pixel buffers in the three supported formats. Each operation checks its
 * arguments, builds the whole result in a vector of its own and only then hands it to Store, which
 * copies it into the caller's buffer. The source is therefore read in full before dst changes, and
 * the same buffer can serve as both. Failures go through Fail, which records the code as the last
 * result and returns it.
 */
#include "Qel/Media/ImageUtil.h"

#include <cstring>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "graphics/PixelSurface.h"

namespace Qel { namespace Media {

namespace {

result Fail(result r) {
    SetLastResult(r);
    return r;
}

// Writes bytes into dst from position 0 and leaves position 0, limit = size.
result Store(Base::ByteBuffer& dst, const std::vector<std::uint8_t>& bytes) {
    // A dst that is too small is refused before it is cleared, so its contents survive; it is not
    // enlarged.
    if (dst.GetCapacity() < static_cast<int>(bytes.size())) return Fail(E_INVALID_ARG);
    dst.Clear();
    result r = dst.SetArray(bytes.data(), 0, static_cast<int>(bytes.size()));
    if (r != E_SUCCESS) return Fail(r);
    dst.Flip();
    return E_SUCCESS;
}

// A bpp of 0 is how an unsupported format arrives here. The source is measured by its capacity,
// not its limit, and the product is taken in 64 bits so that it cannot overflow an int.
bool CheckSource(const Base::ByteBuffer& src, const Graphics::Dimension& size, int bpp) {
    if (bpp == 0 || !Graphics::SizeAllowed(size.width, size.height)) return false;
    return static_cast<long long>(src.GetCapacity()) >= static_cast<long long>(size.width) * size.height * bpp;
}

}  // namespace

int ImageUtil::GetBytesPerPixel(MediaPixelFormat format) {
    switch (format) {
        case MEDIA_PIXEL_FORMAT_RGB565LE: return 2;
        case MEDIA_PIXEL_FORMAT_BGRA8888:
        case MEDIA_PIXEL_FORMAT_RGBA8888: return 4;
        default: return 0;
    }
}

result ImageUtil::Rotate(const Base::ByteBuffer& src, Base::ByteBuffer& dst, const Graphics::Dimension& size,
                         ImageRotationType rotation, MediaPixelFormat format) {
    int bpp = GetBytesPerPixel(format);
    if (!CheckSource(src, size, bpp)) return Fail(E_INVALID_ARG);
    if (rotation < IMAGE_ROTATION_0 || rotation > IMAGE_ROTATION_270) return Fail(E_INVALID_ARG);
    const int w = size.width, h = size.height;
    const std::uint8_t* in = src.GetPointer();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * bpp);
    // Clockwise: a quarter turn sends (x, y) to (h - 1 - y, x) in an h-wide picture.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int nx, ny, nw;
            // In a 3x2 picture turned by 90, pixel (2, 0) goes to nx = 2 - 1 - 0 = 1, ny = 2 with
            // nw = 2, which is index 2 * 2 + 1 = 5, the last of the six.
            switch (rotation) {
                case IMAGE_ROTATION_90: nx = h - 1 - y; ny = x; nw = h; break;
                case IMAGE_ROTATION_180: nx = w - 1 - x; ny = h - 1 - y; nw = w; break;
                case IMAGE_ROTATION_270: nx = y; ny = w - 1 - x; nw = h; break;
                default: nx = x; ny = y; nw = w; break;
            }
            std::memcpy(&out[(static_cast<std::size_t>(ny) * nw + nx) * bpp],
                        in + (static_cast<std::size_t>(y) * w + x) * bpp, static_cast<std::size_t>(bpp));
        }
    }
    return Store(dst, out);
}

result ImageUtil::Resize(const Base::ByteBuffer& src, Base::ByteBuffer& dst, const Graphics::Dimension& srcSize,
                         const Graphics::Dimension& dstSize, MediaPixelFormat format) {
    int bpp = GetBytesPerPixel(format);
    if (!CheckSource(src, srcSize, bpp)) return Fail(E_INVALID_ARG);
    if (!Graphics::SizeAllowed(dstSize.width, dstSize.height)) return Fail(E_INVALID_ARG);
    // The last branch can only mean RGBA8888, since CheckSource has already refused formats
    // without a pixel size.
    Graphics::BitmapPixelFormat layout = format == MEDIA_PIXEL_FORMAT_RGB565LE ? Graphics::BITMAP_PIXEL_FORMAT_RGB565
                                         : format == MEDIA_PIXEL_FORMAT_BGRA8888 ? Graphics::BITMAP_PIXEL_FORMAT_ARGB8888
                                                                                 : Graphics::BITMAP_PIXEL_FORMAT_R8G8B8A8;
    std::size_t inCount = static_cast<std::size_t>(srcSize.width) * srcSize.height;
    std::size_t outCount = static_cast<std::size_t>(dstSize.width) * dstSize.height;
    std::vector<std::uint32_t> pixels(inCount), scaled(outCount);
    // The scaler works on 32-bit words, so every format is widened to them first and packed back
    // into its own layout afterwards.
    Graphics::Pixels::ImportPixels(src.GetPointer(), layout, pixels.data(), inCount);
    Graphics::Pixels::Resize(pixels.data(), srcSize.width, srcSize.height, scaled.data(), dstSize.width, dstSize.height);
    std::vector<std::uint8_t> out(outCount * bpp);
    Graphics::Pixels::ExportPixels(scaled.data(), layout, out.data(), outCount);
    return Store(dst, out);
}

}}  // namespace Qel::Media
