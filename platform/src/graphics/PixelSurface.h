#pragma once
// Pixel storage shared by canvases (and the views of a canvas region) and
// the pixel arithmetic of the software renderer. Pixels are premultiplied
// ARGB8888 words 0xAARRGGBB; stride counts pixels.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/GraphicsTypes.h"
#include "Qel/Graphics/PixelWords.h"
#include "Qel/Graphics/Rectangle.h"
#include "graphics/BakedText.h"

namespace Qel { namespace Graphics {

class TextDrawObserver;

// Pixel words shared copy-on-write: a bitmap made of a whole canvas, and the
// copies of a bitmap, hold the same words until one of them writes.
using SharedPixels = std::shared_ptr<PixelWords>;

class Bitmap;

// For the platform's decoders: a bitmap not yet constructed takes a
// picture's straight-alpha words as its pixels, without a copy (they are
// premultiplied, or reduced to 5-6-5 colours, where they lie).
struct BitmapAdoption {
    static result Take(Bitmap& bitmap, PixelWords&& words, int width, int height, BitmapPixelFormat format,
                       BufferScaling scaling);
    // For controls that draw a picture of their own at one size, frame after
    // frame: a copy of the bitmap at the size with the pixels a canvas scales
    // it to there, which a canvas then draws unscaled with the same result.
    // Null for a bitmap drawn otherwise than plainly (a constant opacity, a
    // masking colour, texts baked in, words locked or handed out).
    static std::unique_ptr<Bitmap> ScaledAsDrawn(const Bitmap& bitmap, int width, int height);
};

// Makes `pixels` the only holder of its words, copying them when another
// holds them too; false when there is no memory for the copy.
bool OwnPixels(SharedPixels& pixels);

struct PixelSurface {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::uint32_t* pixels = nullptr;   // the owned words or a locked external buffer
    SharedPixels owned;                // null over an external buffer
    // The surface's own words while it shows a bitmap's (Show): the room the
    // next write takes, so showing a picture costs no copy and no allocation.
    SharedPixels spare;
    // The words last shown, held while a bitmap holds them too (so they stay
    // as they were: any other holder copies them before it writes).
    SharedPixels shown;
    int locks = 0;                     // canvases of the surface handing out its pixels: none shared meanwhile
    TextDrawObserver* textObserver = nullptr;   // the UI toolkit's text report, while it records
    bool bakes = true;                 // texts drawn while nobody observes are kept (off for the screen)
    BakedRuns baked;                   // those texts, for the bitmaps made of these pixels

    // Before a write: the words become the surface's own (false: no memory).
    bool Own() {
        if (!owned) return true;
        ForgetShown();
        if (owned.use_count() > 1 && spare) {
            std::copy(owned->begin(), owned->end(), spare->begin());
            return TakeSpare();
        }
        if (!OwnPixels(owned)) return false;
        spare.reset();   // the words are the surface's alone again: no second room kept
        pixels = owned->data();
        return true;
    }
    // Before a write that sets every word (what is there is not kept): as
    // Own, without copying words shared with others.
    bool OwnToReplace() {
        if (!owned) return true;
        ForgetShown();
        if (owned.use_count() > 1 && spare) return TakeSpare();
        return Own();
    }
    // Whether the surface can show words of its size in place of its own.
    bool CanShow() const { return owned && locks == 0 && stride == width; }
    // Whether `words` are the ones last shown (found opaque then, unchanged since).
    bool ShownBefore(const SharedPixels& words) const { return shown && shown == words; }
    // Shows another holder's opaque words (CanShow, as many as its own) until
    // the next write; the own words are kept as the spare.
    void Show(const SharedPixels& words) {
        if (owned.use_count() == 1) spare = std::move(owned);
        owned = words;
        shown = words;
        pixels = owned->data();
    }
    // The words may be handed to a bitmap instead of copied.
    bool Shareable() const { return owned && locks == 0 && stride == width; }
    const std::uint32_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
    // A row to write, once Own() has succeeded.
    std::uint32_t* WriteRow(int y) const {
        assert(!owned || owned.use_count() == 1);
        return pixels + static_cast<std::ptrdiff_t>(y) * stride;
    }
    Rectangle Bounds() const { return Rectangle(0, 0, width, height); }

private:
    // Lets go of the shown words once no bitmap holds them.
    void ForgetShown() {
        if (shown && shown.use_count() == (owned == shown ? 2 : 1)) shown.reset();
    }
    bool TakeSpare() {
        owned = std::move(spare);
        pixels = owned->data();
        return true;
    }
};

// Largest picture any bitmap, canvas or decoder makes: 16384 pixels a side
// and 40 megapixels, so no input can ask for unbounded memory.
constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 40LL * 1000 * 1000;

inline bool SizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

namespace Pixels {

// a * b / 255, rounded.
inline std::uint32_t Mul255(std::uint32_t a, std::uint32_t b) {
    std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

inline std::uint32_t Premultiply(std::uint32_t argb) {
    std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    return Pack(a, Mul255((argb >> 16) & 0xFF, a), Mul255((argb >> 8) & 0xFF, a), Mul255(argb & 0xFF, a));
}

inline std::uint32_t Unpremultiply(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto un = [a](std::uint32_t c) {
        std::uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return Pack(a, un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF));
}

// Every channel of a premultiplied pixel times alpha / 255.
inline std::uint32_t Fade(std::uint32_t p, std::uint32_t alpha) {
    if (alpha >= 255) return p;
    if (alpha == 0) return 0;
    return Pack(Mul255(p >> 24, alpha), Mul255((p >> 16) & 0xFF, alpha), Mul255((p >> 8) & 0xFF, alpha),
                Mul255(p & 0xFF, alpha));
}

// Source-over of premultiplied pixels.
inline std::uint32_t Over(std::uint32_t dst, std::uint32_t src) {
    std::uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    std::uint32_t inv = 255 - sa;
    return Pack(sa + Mul255(dst >> 24, inv), ((src >> 16) & 0xFF) + Mul255((dst >> 16) & 0xFF, inv),
                ((src >> 8) & 0xFF) + Mul255((dst >> 8) & 0xFF, inv), (src & 0xFF) + Mul255(dst & 0xFF, inv));
}

// Over without branches, two channels a multiply: the same result.
inline std::uint32_t BlendOver(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t inv = 255 - (src >> 24);
    std::uint32_t rb = (dst & 0x00FF00FFu) * inv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((dst >> 8) & 0x00FF00FFu) * inv + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return src + (rb | ag);
}

// Blends one premultiplied colour over count pixels of a row: the same
// result as Over on each, in a loop without branches that the compiler
// vectorises (two channels per multiply, rounded as Mul255).
inline void FillRowOver(std::uint32_t* row, int count, std::uint32_t src) {
    const std::uint32_t sa = src >> 24;
    if (sa == 0 || count <= 0) return;
    if (sa == 255) {
        std::fill(row, row + count, src);
        return;
    }
    for (int i = 0; i < count; ++i) row[i] = BlendOver(row[i], src);
}

// Blends a row of premultiplied pixels that are not all opaque over
// another: BlendOver on each pair but where the source is clear, in a loop
// without branches that the compiler vectorises (eight pixels at a time
// where the processor has AVX2).
void BlendTranslucentRow(std::uint32_t* row, const std::uint32_t* src, int count);

// Blends a row of premultiplied pixels over another: the same result as
// Over on each pair (an opaque pixel replaces, a clear one keeps), in loops
// without branches that the compiler vectorises.
inline void BlendRowOver(std::uint32_t* row, const std::uint32_t* src, int count) {
    std::uint32_t alphas = 0xFF000000u;
    for (int i = 0; i < count; ++i) alphas &= src[i];
    if (alphas == 0xFF000000u) {   // opaque throughout (a picture, mostly): a copy
        std::copy(src, src + count, row);
        return;
    }
    BlendTranslucentRow(row, src, count);
}

// Whether every one of count premultiplied pixels is opaque.
bool AllOpaque(const std::uint32_t* pixels, std::size_t count);

inline std::uint32_t FromColor(const Color& c) { return Premultiply(c.GetRGB32()); }
inline Color ToColor(std::uint32_t p) { return Color(Unpremultiply(p)); }

// Straight ARGB reduced to opaque 5-6-5 precision (and back to 8 bits).
inline std::uint32_t QuantizeRgb565(std::uint32_t argb) {
    std::uint32_t r = (((argb >> 16) & 0xFF) * 31 + 127) / 255;
    std::uint32_t g = (((argb >> 8) & 0xFF) * 63 + 127) / 255;
    std::uint32_t b = ((argb & 0xFF) * 31 + 127) / 255;
    return Pack(255, (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

inline std::uint16_t ToRgb565(std::uint32_t argb) {
    std::uint32_t r = (((argb >> 16) & 0xFF) * 31 + 127) / 255;
    std::uint32_t g = (((argb >> 8) & 0xFF) * 63 + 127) / 255;
    std::uint32_t b = ((argb & 0xFF) * 31 + 127) / 255;
    return static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
}

inline std::uint32_t FromRgb565(std::uint16_t v) {
    std::uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
    return Pack(255, (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

int BytesPerPixel(BitmapPixelFormat format);

// Raw straight-alpha bytes of a format <-> premultiplied words.
// The byte buffers hold width * height pixels, row after row, no padding.
void ImportPixels(const std::uint8_t* src, BitmapPixelFormat format, std::uint32_t* dst, std::size_t count);
void ExportPixels(const std::uint32_t* src, BitmapPixelFormat format, std::uint8_t* dst, std::size_t count);

// Bilinear scaling of srcRect to a destination of destWidth x destHeight,
// one destination row at a time: each destination pixel's centre is mapped
// into the source (16.16 fixed point, clamped to srcRect) and blended from
// its four neighbours, across first, then down. Every source row is scaled
// across once and kept while the rows that need it are made, so a row costs
// one blend a pixel. Only the columns [firstColumn, firstColumn + columnCount) of the
// destination are made (the part a clip lets through).
class BilinearRows {
public:
    BilinearRows(const std::uint32_t* src, int stride, const Rectangle& srcRect, int destWidth, int destHeight,
                 int firstColumn, int columnCount);
    // The made columns of destination row y (0 <= y < destHeight); valid
    // until the next call. An opaque row is made straight into
    // `opaqueTarget` when one is given (and that is returned).
    const std::uint32_t* Row(int y, std::uint32_t* opaqueTarget = nullptr);

private:
    const std::uint32_t* Across(int sourceRow, int slot);
    bool Opaque(int sourceRow) const;   // the source pixels the row reads
    bool SameSource(int rowA, int rowB) const;   // equal where a row is read

    const std::uint32_t* src_;
    int stride_;
    Rectangle rect_;
    int destHeight_;
    std::vector<int> x0_, x1_;
    std::vector<std::uint32_t> tx_;
    // For the vector path: where each pixel's pair of source pixels starts,
    // and the pair's weights as 16-bit lanes (four of the first, four of the second).
    std::vector<int> pair_;
    std::vector<std::uint16_t> pairWeights_;
    std::vector<std::uint32_t> across_[2];
    int acrossRow_[2] = {-1, -1};
    bool acrossOpaque_[2] = {false, false};
    // Equal numbers: the kept rows were made from equal source pixels.
    unsigned acrossContent_[2] = {0, 0};
    unsigned contents_ = 0;
    std::vector<std::uint32_t> out_;
};

// Resizes a whole premultiplied image (bilinear; box-averaged when shrinking
// by more than half, so thumbnails do not alias).
void Resize(const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh);

// Shrinks a whole premultiplied image (dw <= sw, dh <= sh) by area: each
// destination pixel is the mean of the source area it covers, a source
// pixel its edge cuts counted by the share inside, so a shrink by any
// factor (not only by more than half) averages what it drops.
void AreaShrink(const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh);

}  // namespace Pixels
}}  // namespace Qel::Graphics
