// PNG through libpng's simplified interface, which handles every colour
// type, bit depth, interlacing and colour space; the common kind (8-bit RGB
// or RGBA, nothing that changes colours) is read row by row.

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "media/ImageCodec.h"

namespace Qel { namespace Media {

namespace {

struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

void ReadMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (length > in->size - in->at) png_error(png, "truncated");
    std::memcpy(out, in->data + in->at, length);
    in->at += length;
}

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

enum class Read { Done, NotCommon, Failed };

// An 8-bit RGB or RGBA picture, not interlaced, without transparency or
// colour-space chunks, read row by row as BGRA (what the simplified
// interface makes of it, without its per-row transforms). Every chunk's
// CRC is checked; the Adler-32 of the inflated rows is not, as the IDAT
// CRCs already cover the bytes they come from. Any other kind is left
// untouched (NotCommon).
Read ReadCommonPng(const std::uint8_t* data, std::size_t size, DecodedImage& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png == nullptr) return Read::Failed;
    png_infop info = png_create_info_struct(png);
    MemoryInput in{data, size, 0};
    // Nothing with a destructor lives in this frame past setjmp: a failure longjmps here.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Read::Failed;
    }
#if defined(PNG_IGNORE_ADLER32)
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_read_fn(png, &in, ReadMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    const bool common = png_get_bit_depth(png, info) == 8 &&
                        (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA) &&
                        png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
                        png_get_valid(png, info, PNG_INFO_tRNS | PNG_INFO_gAMA | PNG_INFO_cHRM | PNG_INFO_sRGB |
                                                     PNG_INFO_iCCP | PNG_INFO_sBIT) == 0;
    if (!common || !SizeAllowed(width, height)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Read::NotCommon;
    }
    png_set_bgr(png);
    if (type == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    out.argb.resize(static_cast<std::size_t>(width) * height);   // every row read into
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, reinterpret_cast<png_bytep>(out.argb.data() + static_cast<std::size_t>(y) * width), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return Read::Done;
}

}  // namespace

result DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage& out) {
    // A failure there is judged again below, so the verdict on a damaged
    // file stays the simplified interface's.
    if (ReadCommonPng(data, size, out) == Read::Done) return E_SUCCESS;
    out = DecodedImage();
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
    Graphics::PixelWords pixels(static_cast<std::size_t>(image.width) * image.height);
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
