#include "ui/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace Qel { namespace Ui {

result WriteCanvasPng(Graphics::Canvas& canvas, const std::string& hostPath) {
    const int w = canvas.GetWidth();
    const int h = canvas.GetHeight();
    if (w <= 0 || h <= 0) return E_INVALID_STATE;
    // Premultiplied words become straight RGBA bytes.
    std::vector<png_byte> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = canvas.GetRawPixel(x, y);
            unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (a > 0 && a < 255) {
                r = r * 255 / a;
                g = g * 255 / a;
                b = b * 255 / a;
            }
            png_byte* out = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            out[0] = static_cast<png_byte>(r);
            out[1] = static_cast<png_byte>(g);
            out[2] = static_cast<png_byte>(b);
            out[3] = static_cast<png_byte>(a);
        }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(hostPath.c_str(), "wb"), std::fclose);
    if (!file) return E_IO;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return E_OUT_OF_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return E_OUT_OF_MEMORY;
    }
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; ++y) rows[y] = &rgba[static_cast<size_t>(y) * w * 4];
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return E_IO;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file.get()) == 0 ? E_SUCCESS : E_IO;
}

}}  // namespace Qel::Ui
