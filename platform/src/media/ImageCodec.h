#pragma once
// The image codecs behind Image and GifDecoder: sniffing, decoding to
// straight-alpha ARGB words (0xAARRGGBB) and encoding. Stateless; any thread.
// Sizes are limited so that a hostile file cannot ask for unbounded memory.

#include <cstdint>
#include <string>
#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Media/ImageTypes.h"
#include "graphics/PixelSurface.h"

namespace Qel { namespace Media {

using Graphics::SizeAllowed;
constexpr long long kMaxImagePixels = Graphics::kMaxPixels;

struct DecodedImage {
    int width = 0;
    int height = 0;
    Graphics::PixelWords argb;   // straight alpha, row after row (made uncleared: see PixelWords)
};

struct GifFrame {
    DecodedImage image;   // the whole logical screen as shown after this frame
    long durationMs = 0;
};

ImageFormat SniffImageFormat(const std::uint8_t* data, std::size_t size);

// Decodes by the sniffed format (GIF: the first frame). With a fit size
// (both above 0) a JPEG may come out smaller, down to 1/8, but never below
// what fitting into that size needs; the size limit then applies to that.
result DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage& out, int fitWidth = 0,
                   int fitHeight = 0);

result DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage& out);
result DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out, int fitWidth = 0,
                  int fitHeight = 0);
result DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage& out);
result DecodeWbmp(const std::uint8_t* data, std::size_t size, DecodedImage& out);
// The first image of a TIFF file.
result DecodeTiff(const std::uint8_t* data, std::size_t size, DecodedImage& out);
bool LooksLikeTiff(const std::uint8_t* data, std::size_t size);
// Every frame composed as a viewer shows it; maxFrames 0 means all.
result DecodeGif(const std::uint8_t* data, std::size_t size, std::vector<GifFrame>& frames, int maxFrames);

result EncodePng(const DecodedImage& image, std::vector<std::uint8_t>& out);
// Alpha is dropped (colours as composed over black).
result EncodeJpeg(const DecodedImage& image, int quality, std::vector<std::uint8_t>& out);
// The same from straight-alpha words held elsewhere (width * height of them).
result EncodeJpeg(const std::uint32_t* argb, int width, int height, int quality, std::vector<std::uint8_t>& out);
result EncodeBmp(const DecodedImage& image, std::vector<std::uint8_t>& out);

// Reads a whole host file; E_FILE_NOT_FOUND, E_IO, E_MAX_EXCEEDED (over 256 MiB).
result ReadHostFile(const std::string& hostPath, std::vector<std::uint8_t>& out);

}}  // namespace Qel::Media
