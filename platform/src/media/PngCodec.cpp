// PNG through libpng's simplified interface, which handles every colour
// type, bit depth and interlacing.

#include <png.h>

#include <cstring>

#include "media/ImageCodec.h"

namespace Qel { namespace Media {

result DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        png_image_free(&image);
        return E_INVALID_FORMAT;
    }
    if (!SizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return E_OUT_OF_MEMORY;
    }
    // BGRA bytes are one little-endian 0xAARRGGBB word per pixel.
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return E_INVALID_FORMAT;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.argb = std::move(pixels);
    return E_SUCCESS;
}

result EncodePng(const DecodedImage& in, std::vector<std::uint8_t>& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(in.width);
    image.height = static_cast<png_uint_32>(in.height);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, in.argb.data(), 0, nullptr)) {
        png_image_free(&image);
        return E_SYSTEM;
    }
    out.resize(bytes);
    if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, in.argb.data(), 0, nullptr)) {
        png_image_free(&image);
        return E_SYSTEM;
    }
    out.resize(bytes);
    return E_SUCCESS;
}

}}  // namespace Qel::Media
