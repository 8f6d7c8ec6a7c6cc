#include "graphics/PixelSurface.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#include <immintrin.h>
#define QEL_PIXELS_AVX2 1
#endif

namespace Qel { namespace Graphics {

bool OwnPixels(SharedPixels& pixels) {
    if (!pixels) return true;
    if (pixels.use_count() == 1) {
        // The last other holder let go: its reads happen before our writes.
        std::atomic_thread_fence(std::memory_order_acquire);
        return true;
    }
    try {
        pixels = std::make_shared<PixelWords>(*pixels);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

namespace Pixels {

bool AllOpaque(const std::uint32_t* pixels, std::size_t count) {
    // A row at a time, without a branch inside, so the loop vectorises.
    constexpr std::size_t kChunk = 512;
    for (std::size_t at = 0; at < count; at += kChunk) {
        const std::size_t end = std::min(count, at + kChunk);
        std::uint32_t alphas = 0xFF000000u;
        for (std::size_t i = at; i < end; ++i) alphas &= pixels[i];
        if (alphas != 0xFF000000u) return false;
    }
    return true;
}

int BytesPerPixel(BitmapPixelFormat format) {
    switch (format) {
        case BITMAP_PIXEL_FORMAT_RGB565: return 2;
        case BITMAP_PIXEL_FORMAT_ARGB8888:
        case BITMAP_PIXEL_FORMAT_R8G8B8A8: return 4;
        default: return 0;
    }
}

namespace {

// Four pixels at a time while all four are opaque (premultiplying leaves
// them as they are), R and B swapped for R8G8B8A8; returns how many pixels
// it took, stopping at the first group holding a translucent one.
std::size_t ImportOpaqueRun(const std::uint8_t* src, bool swapRedBlue, std::uint32_t* dst, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i greens = _mm_set1_epi32(0x0000FF00);
    const __m128i low = _mm_set1_epi32(0x000000FF);
    for (; i + 4 <= count; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alpha), alpha)) != 0xFFFF) break;
        if (swapRedBlue)
            v = _mm_or_si128(_mm_or_si128(_mm_and_si128(v, _mm_or_si128(alpha, greens)),
                                          _mm_and_si128(_mm_srli_epi32(v, 16), low)),
                             _mm_slli_epi32(_mm_and_si128(v, low), 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
    }
#else
    (void)src, (void)swapRedBlue, (void)dst, (void)count;
#endif
    return i;
}

}  // namespace

void ImportPixels(const std::uint8_t* src, BitmapPixelFormat format, std::uint32_t* dst, std::size_t count) {
    if (format == BITMAP_PIXEL_FORMAT_RGB565) {
        for (std::size_t i = 0; i < count; ++i)
            dst[i] = FromRgb565(static_cast<std::uint16_t>(src[2 * i] | (src[2 * i + 1] << 8)));
        return;
    }
    // ARGB8888: a little-endian word, bytes B, G, R, A; else R, G, B, A.
    // Opaque stretches go four at a time, the rest a pixel at a time.
    const bool swap = format != BITMAP_PIXEL_FORMAT_ARGB8888;
    std::size_t i = 0;
    while (i < count) {
        i += ImportOpaqueRun(src + 4 * i, swap, dst + i, count - i);
        for (const std::size_t end = std::min(count, i + 4); i < end; ++i) {
            const std::uint8_t* p = src + 4 * i;
            dst[i] = Premultiply(swap ? Pack(p[3], p[0], p[1], p[2]) : Pack(p[3], p[2], p[1], p[0]));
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

#if defined(QEL_PIXELS_AVX2)
// The same blend, thirty-two channels at a time; the bytes it leaves are
// the caller's. Only called where the processor has AVX2.
__attribute__((target("avx2"))) std::size_t LerpBytesAvx2(const std::uint8_t* pa, const std::uint8_t* pb,
                                                         std::uint16_t wa, std::uint16_t wb, std::uint8_t* po,
                                                         std::size_t bytes) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i va = _mm256_set1_epi16(static_cast<short>(wa));
    const __m256i vb = _mm256_set1_epi16(static_cast<short>(wb));
    std::size_t k = 0;
    for (; k + 32 <= bytes; k += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pa + k));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pb + k));
        // Unpacking and packing work within each 128-bit half, so the bytes keep their places.
        const __m256i lo = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(x, zero), va),
                                              _mm256_mullo_epi16(_mm256_unpacklo_epi8(y, zero), vb)),
                             half),
            8);
        const __m256i hi = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(x, zero), va),
                                              _mm256_mullo_epi16(_mm256_unpackhi_epi8(y, zero), vb)),
                             half),
            8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(po + k), _mm256_packus_epi16(lo, hi));
    }
    return k;
}

// A row scaled across, four pixels at a time, each from its pair of source
// pixels and the pair's weights (BilinearRows' vector layout), the same
// sums as Lerp; returns how many pixels it made.
__attribute__((target("avx2"))) std::size_t AcrossAvx2(const std::uint32_t* row, const int* pair,
                                                      const std::uint16_t* weights, std::uint32_t* out,
                                                      std::size_t n) {
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    auto pairs = [row](int first, int second) {
        const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + first));
        return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(row + second)));
    };
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        // Pixels i and i + 1 in the halves of one register, i + 2 and i + 3 in the other's.
        const __m256i a = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(pairs(pair[i], pair[i + 1])),
                                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 8 * i)));
        const __m256i b = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(pairs(pair[i + 2], pair[i + 3])),
                                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 8 * i + 16)));
        const __m256i sum = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b)), half), 8);
        // The halves hold pixels i, i + 2 and i + 1, i + 3: put back in order.
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(sum, sum), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
    }
    return i;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

inline void BlendTranslucentRowPlain(std::uint32_t* row, const std::uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) row[i] = (src[i] >> 24) == 0 ? row[i] : BlendOver(row[i], src[i]);
}

#if defined(QEL_PIXELS_AVX2)
// The same loop built for AVX2. Only called where the processor has it.
__attribute__((target("avx2"))) void BlendTranslucentRowAvx2(std::uint32_t* row, const std::uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) row[i] = (src[i] >> 24) == 0 ? row[i] : BlendOver(row[i], src[i]);
}
#endif

// Lerp with one weight over whole rows, a byte (channel) at a time: the
// same sums in 16-bit lanes (the largest, 255 * 256 + 128, fits), sixteen
// or thirty-two channels at a time where the processor has the vector
// instructions.
void LerpRows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t t, std::uint32_t* out, std::size_t count) {
    const auto* pa = reinterpret_cast<const std::uint8_t*>(a);
    const auto* pb = reinterpret_cast<const std::uint8_t*>(b);
    auto* po = reinterpret_cast<std::uint8_t*>(out);
    const auto wb = static_cast<std::uint16_t>(t);
    const auto wa = static_cast<std::uint16_t>(256 - t);
    std::size_t k = 0;
#if defined(QEL_PIXELS_AVX2)
    if (HasAvx2()) k = LerpBytesAvx2(pa, pb, wa, wb, po, count * 4);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const __m128i va = _mm_set1_epi16(static_cast<short>(wa));
    const __m128i vb = _mm_set1_epi16(static_cast<short>(wb));
    auto blend = [&](__m128i x, __m128i y) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, va), _mm_mullo_epi16(y, vb)), half), 8);
    };
    for (; k + 16 <= count * 4; k += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + k));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + k));
        const __m128i lo = blend(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(po + k), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < count * 4; ++k) {
        const auto sum = static_cast<std::uint16_t>(static_cast<std::uint16_t>(pa[k] * wa) +
                                                    static_cast<std::uint16_t>(pb[k] * wb) + 128);
        po[k] = static_cast<std::uint8_t>(sum >> 8);
    }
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
#if defined(__SSE2__)
    // Each pixel from two neighbours read together: at the right edge (no
    // next pixel) the pair before it, all the weight on its second.
    if (srcRect.width >= 2) {
        pair_.resize(n);
        pairWeights_.resize(8 * n);
        for (std::size_t i = 0; i < n; ++i) {
            const bool edge = x1_[i] == x0_[i];
            pair_[i] = edge ? x0_[i] - 1 : x0_[i];
            const auto second = static_cast<std::uint16_t>(edge ? 256 : tx_[i]);
            std::fill_n(pairWeights_.begin() + 8 * i, 4, static_cast<std::uint16_t>(256 - second));
            std::fill_n(pairWeights_.begin() + 8 * i + 4, 4, second);
        }
    }
#endif
    across_[0].resize(n);
    across_[1].resize(n);
    out_.resize(n);
}

bool BilinearRows::Opaque(int sourceRow) const {
    if (x0_.empty()) return false;
    const std::uint32_t* row = src_ + static_cast<std::ptrdiff_t>(rect_.y + sourceRow) * stride_ + rect_.x;
    std::uint32_t alphas = 0xFF000000u;
    for (int x = x0_.front(); x <= x1_.back(); ++x) alphas &= row[x];
    return alphas == 0xFF000000u;
}

bool BilinearRows::SameSource(int rowA, int rowB) const {
    if (x0_.empty()) return false;
    const std::uint32_t* a = src_ + static_cast<std::ptrdiff_t>(rect_.y + rowA) * stride_ + rect_.x;
    const std::uint32_t* b = src_ + static_cast<std::ptrdiff_t>(rect_.y + rowB) * stride_ + rect_.x;
    const int first = x0_.front();
    return std::memcmp(a + first, b + first, static_cast<std::size_t>(x1_.back() - first + 1) * 4) == 0;
}

const std::uint32_t* BilinearRows::Across(int sourceRow, int slot) {
    for (int s = 0; s < 2; ++s)
        if (acrossRow_[s] == sourceRow) return across_[s].data();
    std::uint32_t* out = across_[slot].data();
    const std::size_t n = out_.size();
    // A row the same as the other one kept (flat parts of a picture) is
    // the same across.
    const int other = 1 - slot;
    if (acrossRow_[other] >= 0 && SameSource(acrossRow_[other], sourceRow)) {
        std::copy_n(across_[other].data(), n, out);
        acrossOpaque_[slot] = acrossOpaque_[other];
        acrossContent_[slot] = acrossContent_[other];
        acrossRow_[slot] = sourceRow;
        return out;
    }
    acrossOpaque_[slot] = Opaque(sourceRow);
    acrossContent_[slot] = ++contents_;
    const std::uint32_t* row = src_ + static_cast<std::ptrdiff_t>(rect_.y + sourceRow) * stride_ + rect_.x;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Two pixels at a time, the same sums as Lerp in 16-bit lanes.
    if (!pair_.empty()) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i half = _mm_set1_epi16(128);
        const auto* weights = reinterpret_cast<const __m128i*>(pairWeights_.data());
#if defined(QEL_PIXELS_AVX2)
        if (HasAvx2()) i = AcrossAvx2(row, pair_.data(), pairWeights_.data(), out, n);
#endif
        for (; i + 2 <= n; i += 2) {
            __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + pair_[i]));
            __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + pair_[i + 1]));
            a = _mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_loadu_si128(weights + i));
            b = _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), _mm_loadu_si128(weights + i + 1));
            __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), half);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero));
        }
    }
#endif
    for (; i < n; ++i) out[i] = Lerp(row[x0_[i]], row[x1_[i]], tx_[i]);
    acrossRow_[slot] = sourceRow;
    return out;
}

const std::uint32_t* BilinearRows::Row(int y, std::uint32_t* opaqueTarget) {
    Cell c = CellAt(CentreOf(y, rect_.height, destHeight_), rect_.height);
    // The upper row keeps a slot the lower one does not take: rows go down
    // the picture, so the lower row is usually the next one's upper row.
    const int upperSlot = acrossRow_[1] == c.first ? 1 : 0;
    const std::uint32_t* top = Across(c.first, upperSlot);
    const std::uint32_t* bottom = Across(c.next, 1 - upperSlot);
    // Blends of opaque pixels are opaque.
    const int lowerSlot = acrossRow_[0] == c.next ? 0 : 1;
    const bool opaque = acrossOpaque_[lowerSlot] && acrossOpaque_[acrossRow_[0] == c.first ? 0 : 1];
    std::uint32_t* out = opaque && opaqueTarget ? opaqueTarget : out_.data();
    // Between two equal rows every blend is the row itself.
    if (top == bottom || acrossContent_[0] == acrossContent_[1]) {
        if (out != opaqueTarget) return top;
        std::copy_n(top, out_.size(), out);
        return out;
    }
    LerpRows(top, bottom, c.weight, out, out_.size());
    return out;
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

namespace {

// Along one axis of a shrink from `from` to `to` pixels: destination pixel
// d takes the source pixels at[d * taps + j] by shares[d * taps + j] (in
// 1/to of a source pixel, `from` in all for each d). Every d has the same
// number of taps (the unused ones a share of 0), so that the loops over
// them run alike for every pixel.
struct AreaSpans {
    int taps = 1;
    std::vector<int> at, shares;
    AreaSpans(int from, int to) {
        for (int d = 0; d < to; ++d) {
            const long long lo = static_cast<long long>(d) * from, hi = lo + from;
            const int count = static_cast<int>((hi + to - 1) / to - lo / to);
            taps = std::max(taps, count);
        }
        at.resize(static_cast<std::size_t>(to) * taps);
        shares.assign(static_cast<std::size_t>(to) * taps, 0);
        for (int d = 0; d < to; ++d) {
            const long long lo = static_cast<long long>(d) * from, hi = lo + from;
            const long long first = lo / to;
            for (int j = 0; j < taps; ++j) {
                const long long s = first + j;
                const std::size_t k = static_cast<std::size_t>(d) * taps + j;
                at[k] = static_cast<int>(std::min<long long>(s, from - 1));
                if (s * to < hi) shares[k] = static_cast<int>(std::min(hi, (s + 1) * to) - std::max(lo, s * to));
            }
        }
    }
};

}  // namespace

void AreaShrink(const std::uint32_t* src, int sw, int sh, std::uint32_t* dst, int dw, int dh) {
    const AreaSpans across(sw, dw), down(sh, dh);
    const std::size_t channels = static_cast<std::size_t>(sw) * 4;
    // Down first: the source rows of a destination row summed by their
    // shares, channel by channel (a sum stays below 255 * sh < 2^22) ...
    std::vector<std::uint32_t> sums(channels);
    // ... and made means in 1/256 steps (below 2^16), so that a sum across
    // them (below 2^16 * sw < 2^32) takes two channels a 64-bit word.
    std::vector<std::uint32_t> means(channels);
    // A destination row's sums across, four a pixel.
    std::vector<std::uint32_t> acrossSums(static_cast<std::size_t>(dw) * 4);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(src);
    // Means by multiplications (a float is exact to far below the 1/256 step).
    const float toMean = 256.0f / static_cast<float>(sh);
    const double perWhole = 1.0 / (static_cast<double>(sw) * 256);
    // A share is below 2^16 when dh is: its products with a byte then are
    // made of 16-bit halves (eight lanes a step, where 32-bit products take
    // four), the same numbers.
    const bool narrow = dh < 0x10000;
    for (int y = 0; y < dh; ++y) {
        bool first = true;   // the first source row sets the sums, the others add
        for (int k = y * down.taps; k < (y + 1) * down.taps; ++k) {
            const auto share = static_cast<std::uint32_t>(down.shares[k]);
            if (share == 0) continue;
            const std::uint8_t* __restrict line = bytes + static_cast<std::size_t>(down.at[k]) * channels;
            std::uint32_t* __restrict sum = sums.data();
            if (narrow) {
                const auto factor = static_cast<std::uint16_t>(share);
                auto product = [factor](std::uint8_t byte) {
                    const std::uint32_t p = std::uint32_t{factor} * byte;
                    return std::uint32_t{static_cast<std::uint16_t>(p)} |
                           (std::uint32_t{static_cast<std::uint16_t>(p >> 16)} << 16);
                };
                if (first)
                    for (std::size_t i = 0; i < channels; ++i) sum[i] = product(line[i]);
                else
                    for (std::size_t i = 0; i < channels; ++i) sum[i] += product(line[i]);
            } else if (first) {
                for (std::size_t i = 0; i < channels; ++i) sum[i] = share * line[i];
            } else {
                for (std::size_t i = 0; i < channels; ++i) sum[i] += share * line[i];
            }
            first = false;
        }
        if (first) std::fill(sums.begin(), sums.end(), 0u);
        const std::uint32_t* __restrict sum = sums.data();
        std::uint32_t* __restrict mean = means.data();
        // Signed conversions, exact for a sum below 2^22 and a mean below 2^16.
        for (std::size_t i = 0; i < channels; ++i)
            mean[i] = static_cast<std::uint32_t>(
                static_cast<std::int32_t>(static_cast<float>(static_cast<std::int32_t>(sum[i])) * toMean + 0.5f));
        const int* at = across.at.data();
        const int* shares = across.shares.data();
        std::uint32_t* across4 = acrossSums.data();
        for (int x = 0; x < dw; ++x, across4 += 4) {
            // Bytes B, G, R, A of a little-endian word: B and R in one sum, G and A in the other.
            std::uint64_t br = 0, ga = 0;
            for (int j = 0; j < across.taps; ++j, ++at, ++shares) {
                const std::uint32_t* m = &means[static_cast<std::size_t>(*at) * 4];
                const auto part = static_cast<std::uint64_t>(*shares);
                br += (m[0] | (static_cast<std::uint64_t>(m[2]) << 32)) * part;
                ga += (m[1] | (static_cast<std::uint64_t>(m[3]) << 32)) * part;
            }
            across4[0] = static_cast<std::uint32_t>(br);
            across4[1] = static_cast<std::uint32_t>(ga);
            across4[2] = static_cast<std::uint32_t>(br >> 32);
            across4[3] = static_cast<std::uint32_t>(ga >> 32);
        }
        // The row's sums made bytes B, G, R, A in place of its words, all
        // at once (a sum below 2^31 when sw is below 2^15: signed
        // conversions, exact).
        auto* out = reinterpret_cast<std::uint8_t*>(dst + static_cast<std::ptrdiff_t>(y) * dw);
        const std::uint32_t* __restrict sumAcross = acrossSums.data();
        if (sw < 0x8000)
            for (std::size_t i = 0; i < acrossSums.size(); ++i)
                out[i] = static_cast<std::uint8_t>(static_cast<std::int32_t>(
                    static_cast<double>(static_cast<std::int32_t>(sumAcross[i])) * perWhole + 0.5));
        else
            for (std::size_t i = 0; i < acrossSums.size(); ++i)
                out[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(static_cast<double>(sumAcross[i]) * perWhole + 0.5));
    }
}

void BlendTranslucentRow(std::uint32_t* row, const std::uint32_t* src, int count) {
#if defined(QEL_PIXELS_AVX2)
    if (HasAvx2()) {
        BlendTranslucentRowAvx2(row, src, count);
        return;
    }
#endif
    BlendTranslucentRowPlain(row, src, count);
}

}  // namespace Pixels
}}  // namespace Qel::Graphics
