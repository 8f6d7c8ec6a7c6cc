// Preparing a 4000 x 3000 JPEG photo for upload: the media store's picture
// preparation (decode, shrink into 1024 x 768, encode as JPEG) next to the
// anchor, libjpeg called directly for the same decode (reduced in the
// JPEG's transform, as the store decodes a photo it shrinks to a quarter),
// a plain resize of the same size and the JPEG encode at quality 90, on the
// same file; beside it the first anchor, decoding the whole picture.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FileManager.h"
#include "PhotoJpeg.h"
#include "Qel/Host/HostEnvironment.h"
#include "TempRoot.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// The photo, written once.
std::string MakeRoot() {
    static std::string root;
    if (!root.empty()) return root;
    root = qelbench::ProcessTempRoot("parlo-picture-bench");
    std::filesystem::create_directories(root + "/Home");
    Qel::Host::SetHostRoot(root);
    WritePhotoJpeg(root + "/Home/photo.jpg", kWidth, kHeight);
    return root;
}

void BM_PrepareThroughMediaStore(benchmark::State& state) {
    std::string root = MakeRoot();
    long long size = static_cast<long long>(std::filesystem::file_size(root + "/Home/photo.jpg"));
    for (auto _ : state) {
        Qel::Base::ByteBuffer out;
        bool changed = false;
        FileManager::PrepareForUpload(size, Qel::Base::String("/Home/photo.jpg"), out, changed);
        if (!changed) state.SkipWithError("not prepared");
        benchmark::DoNotOptimize(out.GetLimit());
    }
}

// libjpeg's decode, a plain resize into 1024 x 768 and the encode at
// quality 90. With `reduce`, the decode is reduced in the JPEG's own
// transform (1/8, 1/4 or 1/2: the largest that leaves at least 1024 x 768),
// as the media store decodes a photo it shrinks; without, the whole picture
// is decoded (the first anchor, kept for reference).
void PrepareWithLibjpeg(benchmark::State& state, bool reduce) {
    std::string root = MakeRoot();
    std::string path = root + "/Home/photo.jpg";
    const int tw = 1024, th = 768;
    for (auto _ : state) {
        jpeg_decompress_struct d{};
        jpeg_error_mgr err{};
        d.err = jpeg_std_error(&err);
        jpeg_create_decompress(&d);
        FILE* in = std::fopen(path.c_str(), "rb");
        jpeg_stdio_src(&d, in);
        jpeg_read_header(&d, TRUE);
        d.out_color_space = JCS_RGB;
        if (reduce) {
            const double scale = std::min(static_cast<double>(tw) / d.image_width, static_cast<double>(th) / d.image_height);
            for (unsigned denom : {8u, 4u, 2u})
                if (scale * denom <= 1.0) {
                    d.scale_num = 1;
                    d.scale_denom = denom;
                    break;
                }
        }
        jpeg_start_decompress(&d);
        const int w = static_cast<int>(d.output_width), h = static_cast<int>(d.output_height);
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = &pixels[static_cast<size_t>(d.output_scanline) * w * 3];
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        std::fclose(in);
        // The same target size, by averaging the covered source pixels.
        std::vector<unsigned char> small(static_cast<size_t>(tw) * th * 3);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                int x0 = x * w / tw, x1 = std::max(x0 + 1, (x + 1) * w / tw);
                int y0 = y * h / th, y1 = std::max(y0 + 1, (y + 1) * h / th);
                unsigned sum[3] = {0, 0, 0}, n = 0;
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx, ++n)
                        for (int k = 0; k < 3; ++k) sum[k] += pixels[(static_cast<size_t>(sy) * w + sx) * 3 + k];
                for (int k = 0; k < 3; ++k)
                    small[(static_cast<size_t>(y) * tw + x) * 3 + k] = static_cast<unsigned char>(n ? sum[k] / n : 0);
            }
        jpeg_compress_struct c{};
        jpeg_error_mgr cerr{};
        c.err = jpeg_std_error(&cerr);
        jpeg_create_compress(&c);
        unsigned char* buffer = nullptr;
        unsigned long length = 0;
        jpeg_mem_dest(&c, &buffer, &length);
        c.image_width = tw;
        c.image_height = th;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 90, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            JSAMPROW row = &small[static_cast<size_t>(c.next_scanline) * tw * 3];
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        benchmark::DoNotOptimize(length);
        std::free(buffer);
    }
}

void BM_PrepareWithLibjpeg(benchmark::State& state) { PrepareWithLibjpeg(state, false); }
void BM_PrepareWithLibjpegReduced(benchmark::State& state) { PrepareWithLibjpeg(state, true); }

}  // namespace

BENCHMARK(BM_PrepareThroughMediaStore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrepareWithLibjpeg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrepareWithLibjpegReduced)->Unit(benchmark::kMillisecond)->Iterations(3);
