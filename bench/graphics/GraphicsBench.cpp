// Each platform figure runs next to its anchor, the plain approach on the
// same work: text width next to FreeType advances with a small cache of its
// own, a translucent full-screen fill next to a plain premultiplied
// source-over loop.

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Media/Image.h"

using namespace Qel::Graphics;
using Qel::Base::String;

namespace {

const String kParagraph(
    "A list row shows a title, a line of details and a price; the details wrap at the row width and end in an "
    "ellipsis when they need more than two lines, as they do here, because this text is long enough for that.");

void BM_TextExtent(benchmark::State& state) {
    Font font;
    font.Construct(FONT_STYLE_PLAIN, 30);
    Dimension d;
    for (auto _ : state) {
        font.GetTextExtent(kParagraph, kParagraph.GetLength(), d);
        benchmark::DoNotOptimize(d.width);
    }
}
BENCHMARK(BM_TextExtent);

// The anchor: the same face scaled the same way, advances from FreeType kept
// in an unordered_map by character.
void BM_TextExtent_FreeTypeAnchor(benchmark::State& state) {
    FT_Library library;
    FT_Face face;
    // The face is opened only if the library initialised, as the second call needs the handle from
    // the first.
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, QEL_FONT_FILE, 0, &face) != 0) {
        state.SkipWithError("no font");
        return;
    }
    // The 30 is the height from ascender to descender, not the em size, so the em is scaled by
    // units_per_EM / span. With 1000 units an em and a span of 1200, the size is 30 * 64 * 1000 /
    // 1200 = 1600 in 26.6 fixed point, or 25 pixels, since at 72 dpi a point is a pixel.
    long span = face->ascender - face->descender;
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(30LL * 64 * face->units_per_EM / span), 72, 72);
    // Kept across iterations: the first pass fills it, and later passes cost one lookup a
    // character.
    std::unordered_map<char32_t, int> advances;
    const char16_t* text = kParagraph.GetPointer();
    const int length = kParagraph.GetLength();
    for (auto _ : state) {
        int width = 0;
        for (int i = 0; i < length; ++i) {
            // Each UTF-16 unit is taken as a whole character, which holds for this paragraph
            // because it is plain ASCII.
            char32_t ch = text[i];
            auto it = advances.find(ch);
            if (it == advances.end()) {
                FT_Fixed advance = 0;
                FT_Get_Advance(face, FT_Get_Char_Index(face, ch), FT_LOAD_NO_HINTING, &advance);
                // The advance is in 16.16 fixed point; adding 0x8000, one half, before the shift
                // rounds it to the nearest pixel, so 12.5 becomes 13. A failed lookup leaves the
                // advance at 0, and that is cached as well.
                it = advances.emplace(ch, static_cast<int>((advance + 0x8000) >> 16)).first;
            }
            width += it->second;
        }
        benchmark::DoNotOptimize(width);
    }
    // The face goes first, because closing the library also frees the faces still open in it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_TextExtent_FreeTypeAnchor);

void BM_EnrichedTextLayoutAndDraw(benchmark::State& state) {
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, 480, 100));
    EnrichedText text;
    text.Construct(Dimension(440, 64));
    text.SetTextWrapStyle(TEXT_WRAP_WORD_WRAP);
    text.SetTextAbbreviationEnabled(true);
    TextElement element;
    element.Construct(kParagraph, LINK_TYPE_MAX);
    Font font;
    font.Construct(FONT_STYLE_PLAIN, 30);
    element.SetFont(font);
    text.Add(element);
    for (auto _ : state) {
        canvas.DrawText(Point(20, 18), text);
    }
    // The element is declared after the text and so is destroyed before it; emptying the text
    // first leaves it no reference to a dead element.
    text.RemoveAll(false);
}
BENCHMARK(BM_EnrichedTextLayoutAndDraw);

void BM_FillScreenTranslucent(benchmark::State& state) {
    Canvas screen;
    screen.Construct();
    for (auto _ : state) {
        screen.FillRectangle(Color(10, 20, 30, 128), Rectangle(0, 0, 480, 800));
    }
}
BENCHMARK(BM_FillScreenTranslucent);

// The anchor: a plain premultiplied source-over loop over a 480 x 800 buffer.
void BM_FillScreenTranslucent_PlainLoopAnchor(benchmark::State& state) {
    std::vector<std::uint32_t> screen(480 * 800, 0xFF204060u);
    // Color(10, 20, 30, 128) premultiplied.
    const std::uint32_t a = 128, r = 10 * a / 255, g = 20 * a / 255, b = 30 * a / 255, inv = 255 - a;
    for (auto _ : state) {
        for (std::uint32_t& d : screen) {
            std::uint32_t da = d >> 24, dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
            // The source is already premultiplied, so only the destination is scaled. The first
            // pass turns 0xFF204060 into 0xFF14293E: red, for one, is 5 + 32 * 127 / 255 = 20. No
            // channel can carry into the next, as even alpha peaks at 128 + 127 = 255. The buffer
            // isn't reset, so later passes blend over the earlier result at the same cost.
            d = ((a + da * inv / 255) << 24) | ((r + dr * inv / 255) << 16) | ((g + dg * inv / 255) << 8) |
                (b + db * inv / 255);
        }
        benchmark::DoNotOptimize(screen.data());
    }
}
BENCHMARK(BM_FillScreenTranslucent_PlainLoopAnchor);

void BM_DrawScaledBitmap(benchmark::State& state) {
    Canvas screen;
    screen.Construct();
    Bitmap bitmap;
    // The source is a quarter of the target in both directions, so each of its pixels covers 4 x 4
    // on the screen.
    bitmap.Construct(Dimension(120, 200), BITMAP_PIXEL_FORMAT_ARGB8888);
    for (auto _ : state) {
        screen.DrawBitmap(Rectangle(0, 0, 480, 800), bitmap);
    }
}
BENCHMARK(BM_DrawScaledBitmap);

void BM_PngEncodeDecode(benchmark::State& state) {
    Bitmap bitmap;
    bitmap.Construct(Dimension(240, 400), BITMAP_PIXEL_FORMAT_ARGB8888);
    Qel::Media::Image image;
    image.Construct();
    for (auto _ : state) {
        // Both results are owned inside the loop, so freeing the encoded buffer and the decoded
        // bitmap is part of each iteration's time.
        std::unique_ptr<Qel::Base::ByteBuffer> png(image.EncodeToBufferN(bitmap, Qel::Media::IMG_FORMAT_PNG));
        std::unique_ptr<Bitmap> back(image.DecodeN(*png, Qel::Media::IMG_FORMAT_PNG, BITMAP_PIXEL_FORMAT_ARGB8888));
        benchmark::DoNotOptimize(back.get());
    }
}
BENCHMARK(BM_PngEncodeDecode);

}  // namespace
