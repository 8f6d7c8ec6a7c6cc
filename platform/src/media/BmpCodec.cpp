// Windows BMP (uncompressed 1, 4, 8, 16, 24 and 32 bits, with or without
// bit-field masks, bottom-up or top-down) and WBMP type 0. Every field is
// checked against the bytes that are really there.

#include <cstring>

#include "media/ImageCodec.h"

namespace Qel { namespace Media {

namespace {

// Decodes BMP and WBMP bytes into ARGB pixels with the top row first, and encodes such pixels as a
// 24-bit BMP. The decoders read the header, apply the size limit and compare the pixel data with
// the bytes present before they allocate, so the pixel loops can run without a bounds check for
// each row. The small readers assemble little-endian values byte by byte, which works at any
// alignment and on any host byte order.
std::uint32_t U16(const std::uint8_t* p) { return p[0] | (std::uint32_t(p[1]) << 8); }
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | (U16(p + 2) << 16); }
std::int32_t S32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

// A channel read through its bit mask, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Finds the lowest set bit and the length of the run above it: 0x03E0 gives shift 5 and 5
    // bits. A zero mask must return early, as the search for a set bit would never find one.
    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (m == 0) return;
        while (((m >> shift) & 1) == 0) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1) != 0) ++bits;
    }
    std::uint32_t Get(std::uint32_t v) const {
        if (bits == 0) return 0;
        std::uint32_t raw = (v & mask) >> shift;
        // Shifting a 32-bit value by 32 is undefined, so a full mask is handled apart.
        std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
        // Scales with rounding: of 5 bits, 31 becomes 255 and 16 becomes (4080 + 15) / 31 = 132.
        // The product needs 64 bits when the channel is wide.
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(raw) * 255 + max / 2) / max);
    }
};

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

}  // namespace

result DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage& out) {
    // 26 bytes are the file header of 14 and the smallest info header of 12, so both size fields
    // below can be read.
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return E_INVALID_FORMAT;
    std::uint32_t pixelOffset = U32(data + 10);
    std::uint32_t headerSize = U32(data + 14);
    // The ULL constant makes the sum 64 bits wide, so a header size near the 32-bit limit cannot
    // wrap round and pass.
    if (headerSize < 12 || 14ULL + headerSize > size) return E_INVALID_FORMAT;
    const std::uint8_t* h = data + 14;
    long long width = 0, height = 0;
    int bpp = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colorsUsed = 0;
    int paletteEntry = 4;
    if (headerSize == 12) {   // OS/2 core header
        width = U16(h + 4);
        height = static_cast<std::int16_t>(U16(h + 6));
        bpp = static_cast<int>(U16(h + 10));
        paletteEntry = 3;
    } else {
        // The fields read below reach into the header's 36th byte, so sizes between 12 and 40 are
        // refused.
        if (headerSize < 40) return E_INVALID_FORMAT;
        width = S32(h + 4);
        height = S32(h + 8);
        bpp = static_cast<int>(U16(h + 14));
        compression = U32(h + 16);
        colorsUsed = U32(h + 32);
    }
    bool topDown = height < 0;
    // The value is held in a long long, so even the lowest 32-bit height can be negated.
    if (topDown) height = -height;
    if (width <= 0 || height <= 0) return E_INVALID_FORMAT;
    // Comes before any pixel memory is allocated, so a tiny file cannot claim an enormous picture.
    if (!SizeAllowed(width, height)) return E_OUT_OF_MEMORY;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return E_INVALID_FORMAT;
    if (compression != kBiRgb && compression != kBiBitfields && compression != kBiAlphaBitfields) {
        return E_INVALID_FORMAT;   // RLE and embedded JPEG/PNG are not read
    }

    // Masks of 16- and 32-bit pixels.
    Channel red, green, blue, alpha;
    if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
        // The masks start at byte 54 either way: inside a longer header, or directly behind a
        // 40-byte one, where their presence has to be checked separately.
        std::size_t at = 14 + 40;
        bool inHeader = headerSize >= 52;
        if (!inHeader && at + 12 > size) return E_INVALID_FORMAT;
        const std::uint8_t* m = data + (inHeader ? 14 + 40 : at);
        red = Channel(U32(m));
        green = Channel(U32(m + 4));
        blue = Channel(U32(m + 8));
        if (headerSize >= 56 || compression == kBiAlphaBitfields) {
            if (!inHeader && at + 16 > size) return E_INVALID_FORMAT;
            alpha = Channel(U32(m + 12));
        }
    } else if (bpp == 16) {
        // Without masks, 16-bit pixels hold 5 bits per channel and the top bit is ignored.
        red = Channel(0x7C00);
        green = Channel(0x03E0);
        blue = Channel(0x001F);
    } else if (bpp == 32) {
        // No alpha mask is set here, so the fourth byte is ignored and the pixels come out opaque.
        red = Channel(0x00FF0000);
        green = Channel(0x0000FF00);
        blue = Channel(0x000000FF);
    }

    std::vector<std::uint32_t> palette;
    if (bpp <= 8) {
        // Zero colours used stands for the full palette, 16 entries at 4 bits.
        std::size_t count = colorsUsed != 0 ? colorsUsed : (1u << bpp);
        if (count > 256) return E_INVALID_FORMAT;
        std::size_t at = 14 + headerSize;
        if (compression == kBiBitfields) at += 12;
        if (at + count * paletteEntry > size) return E_INVALID_FORMAT;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = data + at + i * paletteEntry;
            // Entries are stored blue, green, red; a fourth byte, if there is one, is skipped and
            // the colour made opaque.
            palette.push_back(0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0]);
        }
    }

    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, which take 16
    // bytes.
    std::size_t rowBytes = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    // The offset is tested first because the subtraction is unsigned and would wrap.
    if (pixelOffset > size || rowBytes * static_cast<std::size_t>(height) > size - pixelOffset) return E_INVALID_FORMAT;

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.argb.assign(static_cast<std::size_t>(width) * height, 0);
    bool anyAlpha = false;
    for (long long y = 0; y < height; ++y) {
        // Rows are stored bottom first unless the height was negative; the output is top first in
        // both cases.
        const std::uint8_t* row = data + pixelOffset + rowBytes * static_cast<std::size_t>(topDown ? y : height - 1 - y);
        std::uint32_t* dst = out.argb.data() + static_cast<std::ptrdiff_t>(y) * width;
        for (long long x = 0; x < width; ++x) {
            std::uint32_t p = 0xFF000000u;
            switch (bpp) {
                case 1:
                case 4:
                case 8: {
                    std::size_t bit = static_cast<std::size_t>(x) * bpp;
                    // The leftmost pixel sits in the highest bits. At 4 bits, pixel 0 is shifted
                    // down by 4 and pixel 1 by 0, both from byte 0.
                    std::uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                    // A palette may be shorter than the index range; indexes beyond it become
                    // opaque black.
                    p = index < palette.size() ? palette[index] : 0xFF000000u;
                    break;
                }
                case 24: {
                    const std::uint8_t* q = row + x * 3;
                    p = 0xFF000000u | (std::uint32_t(q[2]) << 16) | (std::uint32_t(q[1]) << 8) | q[0];
                    break;
                }
                default: {
                    std::uint32_t v = bpp == 16 ? U16(row + x * 2) : U32(row + x * 4);
                    std::uint32_t a = alpha.mask != 0 ? alpha.Get(v) : 255;
                    if (alpha.mask != 0 && a != 0) anyAlpha = true;
                    p = (a << 24) | (red.Get(v) << 16) | (green.Get(v) << 8) | blue.Get(v);
                    break;
                }
            }
            dst[x] = p;
        }
    }
    // An alpha mask that is zero everywhere means the writer never filled it.
    if (alpha.mask != 0 && !anyAlpha) {
        for (std::uint32_t& p : out.argb) p |= 0xFF000000u;
    }
    return E_SUCCESS;
}

// Expects in.argb to hold width times height pixels.
result EncodeBmp(const DecodedImage& in, std::vector<std::uint8_t>& out) {
    // 24 bits, bottom-up, rows padded to 4 bytes; colours as composed over black.
    std::size_t rowBytes = (static_cast<std::size_t>(in.width) * 3 + 3) / 4 * 4;
    std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(in.height);
    // Keeps the whole file, header included, within a signed 32-bit size.
    if (pixelBytes > 0x7FFFFFFF - 54) return E_OUT_OF_MEMORY;
    // The zero fill also supplies the row padding and the header fields that are not set below,
    // among them the compression.
    out.assign(54 + pixelBytes, 0);
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        out[at] = static_cast<std::uint8_t>(v);
        out[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<std::uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(in.width));
    // A positive height declares bottom-up rows, which must match the row order used in the loop
    // below.
    put32(22, static_cast<std::uint32_t>(in.height));
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<std::uint32_t>(pixelBytes));
    put32(38, 2835);   // 72 dpi
    put32(42, 2835);
    for (int y = 0; y < in.height; ++y) {
        std::uint8_t* row = out.data() + 54 + rowBytes * static_cast<std::size_t>(in.height - 1 - y);
        const std::uint32_t* src = in.argb.data() + static_cast<std::ptrdiff_t>(y) * in.width;
        for (int x = 0; x < in.width; ++x) {
            std::uint32_t p = src[x], a = p >> 24;
            // The format has no alpha here, so each channel is weighted by it: 200 at alpha 128
            // becomes 100.
            row[3 * x] = static_cast<std::uint8_t>((p & 0xFF) * a / 255);
            row[3 * x + 1] = static_cast<std::uint8_t>(((p >> 8) & 0xFF) * a / 255);
            row[3 * x + 2] = static_cast<std::uint8_t>(((p >> 16) & 0xFF) * a / 255);
        }
    }
    return E_SUCCESS;
}

namespace {

// WBMP multi-byte integer: 7 bits per byte, high bit set on all but the last.
bool ReadMultiByte(const std::uint8_t* data, std::size_t size, std::size_t& at, long long& value) {
    value = 0;
    // At most four bytes are taken, so the value stays within 28 bits. The bytes 0x81 0x00 give
    // 128; a fourth byte that still has its high bit set is a failure.
    for (int i = 0; i < 4; ++i) {
        if (at >= size) return false;
        std::uint8_t b = data[at++];
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) return true;
    }
    return false;
}

}  // namespace

result DecodeWbmp(const std::uint8_t* data, std::size_t size, DecodedImage& out) {
    if (size < 4 || data[0] != 0 || data[1] != 0) return E_INVALID_FORMAT;
    std::size_t at = 2;
    long long width = 0, height = 0;
    if (!ReadMultiByte(data, size, at, width) || !ReadMultiByte(data, size, at, height)) return E_INVALID_FORMAT;
    if (width <= 0 || height <= 0) return E_INVALID_FORMAT;
    if (!SizeAllowed(width, height)) return E_OUT_OF_MEMORY;
    std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    // The length must match exactly, so trailing bytes are refused as well as missing ones.
    if (size - at != rowBytes * static_cast<std::size_t>(height)) return E_INVALID_FORMAT;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.argb.resize(static_cast<std::size_t>(width) * height);
    for (long long y = 0; y < height; ++y) {
        const std::uint8_t* row = data + at + rowBytes * static_cast<std::size_t>(y);
        for (long long x = 0; x < width; ++x) {
            // The highest bit is the leftmost pixel, and 1 is white. At width 10 a row takes 2
            // bytes and the low 6 bits of the second are ignored.
            bool white = (row[x / 8] >> (7 - x % 8)) & 1;
            out.argb[static_cast<std::size_t>(y * width + x)] = white ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    return E_SUCCESS;
}

}}  // namespace Qel::Media
