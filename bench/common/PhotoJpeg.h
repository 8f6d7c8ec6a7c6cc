/*
 * Fills an RGB buffer in memory and hands it row by row to libjpeg, which compresses it into a
 * stdio stream. The noise starts from a fixed seed, so the same size gives the same pixels on each
 * call.
 */
#pragma once
// A photo-like JPEG for the picture benchmarks: horizontal and vertical
// gradients with some noise in blue, written once at quality 90 with libjpeg.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

inline bool WritePhotoJpeg(const std::string& path, int width, int height) {
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    unsigned seed = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // Integer division keeps the ramp below 255: at width 100 the last column, x = 99,
            // gets 99 * 255 / 100 = 252.
            p[0] = static_cast<unsigned char>(x * 255 / width);
            p[1] = static_cast<unsigned char>(y * 255 / height);
            p[2] = static_cast<unsigned char>((seed >> 24) & 0x3F);
        }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults are derived from the input colour space, so that is set first; the quality
    // follows, since the defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(c.next_scanline) * width * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(out) == 0;
}
