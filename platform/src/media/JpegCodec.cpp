// JPEG through libjpeg(-turbo). Errors longjmp back to the caller's frame;
// nothing with a destructor lives between setjmp and the library calls.

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "media/ImageCodec.h"

namespace Qel { namespace Media {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void OnError(j_common_ptr info) {
    ErrorManager* err = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(err->jump, 1);
}

void Silent(j_common_ptr, int) {}
void SilentOutput(j_common_ptr) {}

void InstallErrors(ErrorManager& err) {
    jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    err.base.emit_message = Silent;
    err.base.output_message = SilentOutput;
}

// Reads the header and scan lines into pixels; false on any error.
bool DecodeInto(jpeg_decompress_struct& info, ErrorManager& err, const std::uint8_t* data, std::size_t size,
                int fitWidth, int fitHeight, Graphics::PixelWords& pixels, std::vector<std::uint8_t>& row,
                int& width, int& height, bool& tooLarge) {
    if (setjmp(err.jump)) return false;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    if (fitWidth > 0 && fitHeight > 0 && info.image_width > 0 && info.image_height > 0) {
        // The largest reduction (1/8, 1/4, 1/2) that still leaves enough pixels.
        double scale = std::min(static_cast<double>(fitWidth) / info.image_width,
                                static_cast<double>(fitHeight) / info.image_height);
        for (unsigned denom : {8u, 4u, 2u}) {
            if (scale * denom <= 1.0) {
                info.scale_num = 1;
                info.scale_denom = denom;
                break;
            }
        }
    }
    jpeg_calc_output_dimensions(&info);
    if (!SizeAllowed(info.output_width, info.output_height)) {
        tooLarge = true;
        return false;
    }
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    pixels.resize(static_cast<std::size_t>(width) * height);
    row.resize(cmyk ? static_cast<std::size_t>(width) * 4 : 0);
    while (info.output_scanline < info.output_height) {
        int y = static_cast<int>(info.output_scanline);
        std::uint32_t* dst = pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
        if (!cmyk) {
            // Blue, green, red and an opaque alpha byte are, read as one
            // little-endian word, the ARGB pixel: the lines go straight in.
            JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(dst)};
            if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
            continue;
        }
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &row[static_cast<std::size_t>(x) * 4];
            // Adobe files store CMYK inverted; others are taken the same way.
            unsigned k = p[3];
            unsigned r = p[0] * k / 255, g = p[1] * k / 255, b = p[2] * k / 255;
            dst[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

bool EncodeFrom(jpeg_compress_struct& info, ErrorManager& err, const std::uint32_t* argb, int width, int height,
                int quality, std::vector<std::uint8_t>& row, unsigned char** buffer, unsigned long* length) {
    if (setjmp(err.jump)) return false;
    jpeg_mem_dest(&info, buffer, length);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // An opaque picture (every decoded JPEG) is read by the encoder as it
    // is held: blue, green, red and an unused byte per pixel.
    const bool opaque = std::all_of(argb, argb + static_cast<std::ptrdiff_t>(width) * height,
                                    [](std::uint32_t p) { return (p >> 24) == 0xFF; });
    info.input_components = opaque ? 4 : 3;
    info.in_color_space = opaque ? JCS_EXT_BGRX : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    row.resize(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        const std::uint32_t* src = argb + static_cast<std::ptrdiff_t>(info.next_scanline) * width;
        if (opaque) {
            JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(src))};
            jpeg_write_scanlines(&info, rows, 1);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = src[x];
            std::uint32_t a = p >> 24;
            // Composed over black, as the pixels show on a dark screen.
            row[3 * x] = static_cast<std::uint8_t>(((p >> 16) & 0xFF) * a / 255);
            row[3 * x + 1] = static_cast<std::uint8_t>(((p >> 8) & 0xFF) * a / 255);
            row[3 * x + 2] = static_cast<std::uint8_t>((p & 0xFF) * a / 255);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

}  // namespace

result DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out, int fitWidth, int fitHeight) {
    jpeg_decompress_struct info;
    ErrorManager err;
    InstallErrors(err);
    info.err = &err.base;
    jpeg_create_decompress(&info);
    // Everything with a destructor lives out here, where a longjmp cannot skip it.
    Graphics::PixelWords pixels;
    std::vector<std::uint8_t> row;
    int width = 0, height = 0;
    bool tooLarge = false;
    bool ok = DecodeInto(info, err, data, size, fitWidth, fitHeight, pixels, row, width, height, tooLarge);
    jpeg_destroy_decompress(&info);
    if (!ok) return tooLarge ? E_OUT_OF_MEMORY : E_INVALID_FORMAT;
    out.width = width;
    out.height = height;
    out.argb = std::move(pixels);
    return E_SUCCESS;
}

result EncodeJpeg(const DecodedImage& in, int quality, std::vector<std::uint8_t>& out) {
    return EncodeJpeg(in.argb.data(), in.width, in.height, quality, out);
}

result EncodeJpeg(const std::uint32_t* argb, int width, int height, int quality, std::vector<std::uint8_t>& out) {
    jpeg_compress_struct info;
    ErrorManager err;
    InstallErrors(err);
    info.err = &err.base;
    jpeg_create_compress(&info);
    std::vector<std::uint8_t> row;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    bool ok = EncodeFrom(info, err, argb, width, height, quality, row, &buffer, &length);
    jpeg_destroy_compress(&info);
    if (ok && buffer != nullptr) out.assign(buffer, buffer + length);
    std::free(buffer);
    return ok ? E_SUCCESS : E_SYSTEM;
}

}}  // namespace Qel::Media
