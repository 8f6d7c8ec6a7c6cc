#include "graphics/PixelSurface.h"

#include <algorithm>

namespace Qel { namespace Graphics { namespace Pixels {

int BytesPerPixel(BitmapPixelFormat format) {
    switch (format) {
        case BITMAP_PIXEL_FORMAT_RGB565: return 2;
        case BITMAP_PIXEL_FORMAT_ARGB8888:
        case BITMAP_PIXEL_FORMAT_R8G8B8A8: return 4;
        default: return 0;
    }
}

void ImportPixels(const std::uint8_t* src, BitmapPixelFormat format, std::uint32_t* dst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        switch (format) {
            case BITMAP_PIXEL_FORMAT_RGB565:
                dst[i] = FromRgb565(static_cast<std::uint16_t>(src[2 * i] | (src[2 * i + 1] << 8)));
                break;
            case BITMAP_PIXEL_FORMAT_ARGB8888: {
                const std::uint8_t* p = src + 4 * i;   // little-endian word: B, G, R, A
                dst[i] = Premultiply(Pack(p[3], p[2], p[1], p[0]));
                break;
            }
            default: {
                const std::uint8_t* p = src + 4 * i;   // R, G, B, A
                dst[i] = Premultiply(Pack(p[3], p[0], p[1], p[2]));
                break;
            }
        }
    }
}

void ExportPixels(const std::uint32_t* src, BitmapPixelFormat format, std::uint8_t* dst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t argb = Unpremultiply(src[i]);
        switch (format) {
            case BITMAP_PIXEL_FORMAT_RGB565: {
                std::uint16_t v = ToRgb565(argb);
                dst[2 * i] = static_cast<std::uint8_t>(v);
                dst[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
                break;
            }
            case BITMAP_PIXEL_FORMAT_ARGB8888: {
                std::uint8_t* p = dst + 4 * i;
                p[0] = argb & 0xFF;
                p[1] = (argb >> 8) & 0xFF;
                p[2] = (argb >> 16) & 0xFF;
                p[3] = argb >> 24;
                break;
            }
            default: {
                std::uint8_t* p = dst + 4 * i;
                p[0] = (argb >> 16) & 0xFF;
                p[1] = (argb >> 8) & 0xFF;
                p[2] = argb & 0xFF;
                p[3] = argb >> 24;
                break;
            }
        }
    }
}

namespace {

std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t t /* 0..256 */) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t ca = (a >> shift) & 0xFF;
        std::uint32_t cb = (b >> shift) & 0xFF;
        std::uint32_t c = (ca * (256 - t) + cb * t + 128) >> 8;
        out |= std::min<std::uint32_t>(c, 255) << shift;
    }
    return out;
}

}  // namespace

std::uint32_t SampleBilinear(const std::uint32_t* src, int stride, const Rectangle& r, std::int64_t fx,
                             std::int64_t fy) {
    // Pixel centres sit at +0.5; clamp to the source rectangle.
    std::int64_t px = fx - 32768;
    std::int64_t py = fy - 32768;
    std::int64_t maxX = static_cast<std::int64_t>(r.width - 1) << 16;
    std::int64_t maxY = static_cast<std::int64_t>(r.height - 1) << 16;
    px = std::clamp<std::int64_t>(px, 0, maxX);
    py = std::clamp<std::int64_t>(py, 0, maxY);
    int x0 = static_cast<int>(px >> 16);
    int y0 = static_cast<int>(py >> 16);
    int x1 = std::min(x0 + 1, r.width - 1);
    int y1 = std::min(y0 + 1, r.height - 1);
    std::uint32_t tx = static_cast<std::uint32_t>((px & 0xFFFF) >> 8);
    std::uint32_t ty = static_cast<std::uint32_t>((py & 0xFFFF) >> 8);
    const std::uint32_t* row0 = src + static_cast<std::ptrdiff_t>(r.y + y0) * stride + r.x;
    const std::uint32_t* row1 = src + static_cast<std::ptrdiff_t>(r.y + y1) * stride + r.x;
    std::uint32_t top = Lerp(row0[x0], row0[x1], tx);
    std::uint32_t bottom = Lerp(row1[x0], row1[x1], tx);
    return Lerp(top, bottom, ty);
}

void Resize(const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh) {
    if (dw * 2 < sw || dh * 2 < sh) {
        // Box filter: every destination pixel averages the source pixels it covers.
        for (int y = 0; y < dh; ++y) {
            int y0 = static_cast<int>(static_cast<std::int64_t>(y) * sh / dh);
            int y1 = std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(y + 1) * sh / dh));
            for (int x = 0; x < dw; ++x) {
                int x0 = static_cast<int>(static_cast<std::int64_t>(x) * sw / dw);
                int x1 = std::max(x0 + 1, static_cast<int>(static_cast<std::int64_t>(x + 1) * sw / dw));
                std::uint64_t sum[4] = {0, 0, 0, 0};
                for (int sy = y0; sy < y1; ++sy) {
                    const std::uint32_t* row = src + static_cast<std::ptrdiff_t>(sy) * sw;
                    for (int sx = x0; sx < x1; ++sx) {
                        std::uint32_t p = row[sx];
                        sum[0] += p >> 24;
                        sum[1] += (p >> 16) & 0xFF;
                        sum[2] += (p >> 8) & 0xFF;
                        sum[3] += p & 0xFF;
                    }
                }
                std::uint64_t n = static_cast<std::uint64_t>(y1 - y0) * (x1 - x0);
                dst[static_cast<std::ptrdiff_t>(y) * dw + x] =
                    Pack(static_cast<std::uint32_t>((sum[0] + n / 2) / n), static_cast<std::uint32_t>((sum[1] + n / 2) / n),
                         static_cast<std::uint32_t>((sum[2] + n / 2) / n), static_cast<std::uint32_t>((sum[3] + n / 2) / n));
            }
        }
        return;
    }
    Rectangle whole(0, 0, sw, sh);
    for (int y = 0; y < dh; ++y) {
        std::int64_t fy = ((2 * static_cast<std::int64_t>(y) + 1) * sh << 16) / (2 * dh);
        for (int x = 0; x < dw; ++x) {
            std::int64_t fx = ((2 * static_cast<std::int64_t>(x) + 1) * sw << 16) / (2 * dw);
            dst[static_cast<std::ptrdiff_t>(y) * dw + x] = SampleBilinear(src, sw, whole, fx, fy);
        }
    }
}

}}}  // namespace Qel::Graphics::Pixels
