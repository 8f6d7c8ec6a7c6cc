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

// Each channel (ca * (256 - t) + cb * t + 128) >> 8, t in 0..255: two
// channels a multiply, a lane never above 255 * 256 + 128, so no carry
// crosses into the next.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t t) {
    const std::uint32_t u = 256 - t;
    std::uint32_t rb = (a & 0x00FF00FFu) * u + (b & 0x00FF00FFu) * t + 0x00800080u;
    std::uint32_t ag = ((a >> 8) & 0x00FF00FFu) * u + ((b >> 8) & 0x00FF00FFu) * t + 0x00800080u;
    return ((rb >> 8) & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

// The clamped source cell of a 16.16 position along one axis of `length`
// pixels: its first index, the next one (or the same at the edge) and the
// weight of the next, 0..255.
struct Cell {
    int first;
    int next;
    std::uint32_t weight;
};

Cell CellAt(std::int64_t f, int length) {
    std::int64_t p = std::clamp<std::int64_t>(f - 32768, 0, static_cast<std::int64_t>(length - 1) << 16);
    int first = static_cast<int>(p >> 16);
    return {first, std::min(first + 1, length - 1), static_cast<std::uint32_t>((p & 0xFFFF) >> 8)};
}

// The 16.16 source position of destination pixel i's centre.
std::int64_t CentreOf(int i, int sourceLength, int destLength) {
    return ((2 * static_cast<std::int64_t>(i) + 1) * sourceLength << 16) / (2 * destLength);
}

}  // namespace

BilinearRows::BilinearRows(const std::uint32_t* src, int stride, const Rectangle& srcRect, int destWidth,
                           int destHeight, int firstColumn, int columnCount)
    : src_(src), stride_(stride), rect_(srcRect), destHeight_(destHeight) {
    const std::size_t n = static_cast<std::size_t>(std::max(columnCount, 0));
    x0_.resize(n);
    x1_.resize(n);
    tx_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Cell c = CellAt(CentreOf(firstColumn + static_cast<int>(i), srcRect.width, destWidth), srcRect.width);
        x0_[i] = c.first;
        x1_[i] = c.next;
        tx_[i] = c.weight;
    }
    across_[0].resize(n);
    across_[1].resize(n);
    out_.resize(n);
}

const std::uint32_t* BilinearRows::Across(int sourceRow, int slot) {
    for (int s = 0; s < 2; ++s)
        if (acrossRow_[s] == sourceRow) return across_[s].data();
    const std::uint32_t* row = src_ + static_cast<std::ptrdiff_t>(rect_.y + sourceRow) * stride_ + rect_.x;
    std::uint32_t* out = across_[slot].data();
    for (std::size_t i = 0; i < out_.size(); ++i) out[i] = Lerp(row[x0_[i]], row[x1_[i]], tx_[i]);
    acrossRow_[slot] = sourceRow;
    return out;
}

const std::uint32_t* BilinearRows::Row(int y) {
    Cell c = CellAt(CentreOf(y, rect_.height, destHeight_), rect_.height);
    // The upper row keeps a slot the lower one does not take: rows go down
    // the picture, so the lower row is usually the next one's upper row.
    const int upperSlot = acrossRow_[1] == c.first ? 1 : 0;
    const std::uint32_t* top = Across(c.first, upperSlot);
    const std::uint32_t* bottom = Across(c.next, 1 - upperSlot);
    for (std::size_t i = 0; i < out_.size(); ++i) out_[i] = Lerp(top[i], bottom[i], c.weight);
    return out_.data();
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
    BilinearRows rows(src, sw, Rectangle(0, 0, sw, sh), dw, dh, 0, dw);
    for (int y = 0; y < dh; ++y) {
        const std::uint32_t* row = rows.Row(y);
        std::copy(row, row + dw, dst + static_cast<std::ptrdiff_t>(y) * dw);
    }
}

}}}  // namespace Qel::Graphics::Pixels
