// Paging 10,000 stored contents with FetchContentItem (asked one at a time,
// newest first) beside one SQLite query stepped over the same rows; and the
// thumbnail pipeline (decode, thumbnail and large-image JPEG files) over
// 100 JPEGs beside libjpeg doing the same two decodes and two encodes, its
// files written in place and, as the pipeline writes them, aside and
// renamed after a sync.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <vector>

#include <unistd.h>

#include "ContentRows.h"
#include "TakingTurns.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Host/HostEnvironment.h"
#include "content/PelagoContent.h"
#include "content/PelagoContentManager.h"
#include "TempRoot.h"

namespace {

constexpr int kRows = 10000;
constexpr int kPictures = 100;

std::vector<unsigned char> EncodeJpeg(const std::vector<unsigned char>& rgb, int width, int height)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(&rgb[c.next_scanline * width * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<unsigned char> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    free(out);
    return bytes;
}

std::vector<unsigned char> DecodeJpeg(const std::vector<unsigned char>& bytes, int& width, int& height)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), bytes.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    width = d.output_width;
    height = d.output_height;
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = &rgb[d.output_scanline * width * 3];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return rgb;
}

struct Fixture {
    std::string root;
    std::vector<std::vector<unsigned char>> pictures;

    Fixture()
    {
        root = qelbench::NewTempFolder("pelago-bench");
        Qel::Host::SetHostRoot(root);
        std::system(("mkdir -p '" + root + "/Home/C/000000'").c_str());
        pelagobench::SeedContents(root + "/Home/ambrel_cnts.db3", kRows, [](int i) { return i % 6 + 1; });
        PelagoContentManager::Create();
        for (int p = 0; p < kPictures; ++p) {
            int width = 320, height = 240;
            std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
            for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>((i * (p + 3)) % 251);
            pictures.push_back(EncodeJpeg(rgb, width, height));
        }
        ::sync();
    }
    ~Fixture()
    {
        PelagoContentManager::Destroy();
        std::system(("rm -rf '" + root + "'").c_str());
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// One pass of the paging: every stored content asked for as a list item,
// newest first; false when one is missing.
bool PageContentItems(PelagoContentManager& m)
{
    bool all = true;
    for (int i = 0; i < kRows; ++i) {
        std::unique_ptr<PelagoContent> item(m.FetchContentItem(i, true, false));
        benchmark::DoNotOptimize(item.get());
        all = all && item != nullptr;
    }
    return all;
}

void BM_PageContentItems(benchmark::State& state)
{
    PelagoContentManager& m = *(Shared(), PelagoContentManager::GetInstance());
    for (auto _ : state) {
        if (!PageContentItems(m)) state.SkipWithError("a content item was missing");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PageContentItems)->Unit(benchmark::kMillisecond);

// The rows the content manager reads for its items: the same query (newest
// first, rows of the same time in rowid order), its columns read as the
// items read them (texts as text, numbers as numbers, the extra text of map
// contents only, the rowid the next page goes on from), stepped once over
// all rows; false when it did not read them all.
bool StepContentRows(sqlite3* db)
{
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT *, rowid FROM contents ORDER BY timestamp DESC, rowid DESC", -1, &query, nullptr);
    int rows = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
        for (int c : {0, 3, 4, 5, 6, 8}) {
            benchmark::DoNotOptimize(sqlite3_column_text(query, c));
            benchmark::DoNotOptimize(sqlite3_column_bytes(query, c));
        }
        const int type = sqlite3_column_int(query, 1);
        for (int c : {2, 7, 9}) benchmark::DoNotOptimize(sqlite3_column_int64(query, c));
        if (type == 5) {
            benchmark::DoNotOptimize(sqlite3_column_text(query, 11));
            benchmark::DoNotOptimize(sqlite3_column_bytes(query, 11));
        }
        benchmark::DoNotOptimize(sqlite3_column_int64(query, 12));
        ++rows;
    }
    sqlite3_finalize(query);
    return rows == kRows;
}

void BM_PlainSqliteStepAnchor(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open((Shared().root + "/Home/ambrel_cnts.db3").c_str(), &db);
    for (auto _ : state) {
        if (!StepContentRows(db)) state.SkipWithError("the query did not read every row");
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainSqliteStepAnchor)->Unit(benchmark::kMillisecond);

// The paging and the query stepped over the same rows taking turns in one
// thread, one pass of each a turn.
void BM_PageContentTakingTurns(benchmark::State& state)
{
    PelagoContentManager& m = *(Shared(), PelagoContentManager::GetInstance());
    sqlite3* db = nullptr;
    sqlite3_open((Shared().root + "/Home/ambrel_cnts.db3").c_str(), &db);
    qelbench::TakingTurns(
        state, 1, [&] { return PageContentItems(m); }, [&] { return StepContentRows(db); });
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PageContentTakingTurns)->Unit(benchmark::kMillisecond);

// The first anchor, kept for comparison: every column of the table read as
// text (numbers turned into text), in timestamp order only.
void BM_PlainSqliteStepTextAnchor(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open((Shared().root + "/Home/ambrel_cnts.db3").c_str(), &db);
    for (auto _ : state) {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM contents ORDER BY timestamp DESC", -1, &query, nullptr);
        while (sqlite3_step(query) == SQLITE_ROW) {
            for (int c = 0; c < 12; ++c) benchmark::DoNotOptimize(sqlite3_column_text(query, c));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainSqliteStepTextAnchor)->Unit(benchmark::kMillisecond);

void BM_ThumbnailPipeline(benchmark::State& state)
{
    Fixture& f = Shared();
    PelagoContentManager& m = *PelagoContentManager::GetInstance();
    std::vector<Qel::Base::ByteBuffer> buffers(f.pictures.size());
    for (size_t i = 0; i < f.pictures.size(); ++i) {
        buffers[i].Construct(static_cast<int>(f.pictures[i].size()));
        buffers[i].SetArray(f.pictures[i].data(), 0, static_cast<int>(f.pictures[i].size()));
        buffers[i].Flip();
    }
    // What the run before left to write back is written first, untimed.
    ::sync();
    for (auto _ : state) {
        for (size_t i = 0; i < buffers.size(); ++i) {
            Qel::Graphics::Bitmap* bitmap = nullptr;
            std::string base = "/Home/C/000000/p" + std::to_string(i);
            m.DecodeThumbnail(&buffers[i], bitmap, Qel::Base::String::FromUtf8(base), true);
            delete bitmap;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_ThumbnailPipeline)->Unit(benchmark::kMillisecond);

void BM_LibjpegDirectAnchor(benchmark::State& state)
{
    Fixture& f = Shared();
    // What the run before left to write back is written first, untimed.
    ::sync();
    for (auto _ : state) {
        for (size_t i = 0; i < f.pictures.size(); ++i) {
            // The same work: decode twice, encode the thumbnail and the large image.
            for (const char* suffix : {".thumb", ".jpg"}) {
                int width = 0, height = 0;
                std::vector<unsigned char> rgb = DecodeJpeg(f.pictures[i], width, height);
                std::vector<unsigned char> out = EncodeJpeg(rgb, width, height);
                std::string path = f.root + "/Home/C/000000/a" + std::to_string(i) + suffix;
                FILE* file = fopen(path.c_str(), "wb");
                if (file) {
                    fwrite(out.data(), 1, out.size(), file);
                    fclose(file);
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_LibjpegDirectAnchor)->Unit(benchmark::kMillisecond);

// Writes the bytes aside in the same folder, syncs them and renames them
// over the file: a write that a power loss cannot leave half done.
void WriteAsideAndRename(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::string aside = path + ".tmpXXXXXX";
    int fd = mkstemp(aside.data());
    if (fd < 0) return;
    bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || rename(aside.c_str(), path.c_str()) != 0) unlink(aside.c_str());
}

void BM_LibjpegDurableAnchor(benchmark::State& state)
{
    Fixture& f = Shared();
    // What the run before left to write back is written first, untimed.
    ::sync();
    for (auto _ : state) {
        for (size_t i = 0; i < f.pictures.size(); ++i) {
            // The same decodes and encodes, each file written as the pipeline writes it.
            for (const char* suffix : {".thumb", ".jpg"}) {
                int width = 0, height = 0;
                std::vector<unsigned char> rgb = DecodeJpeg(f.pictures[i], width, height);
                WriteAsideAndRename(f.root + "/Home/C/000000/d" + std::to_string(i) + suffix,
                                    EncodeJpeg(rgb, width, height));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_LibjpegDurableAnchor)->Unit(benchmark::kMillisecond);

}  // namespace
