#include <benchmark/benchmark.h>

#include <memory>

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

void BM_DrawScaledBitmap(benchmark::State& state) {
    Canvas screen;
    screen.Construct();
    Bitmap bitmap;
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
        std::unique_ptr<Qel::Base::ByteBuffer> png(image.EncodeToBufferN(bitmap, Qel::Media::IMG_FORMAT_PNG));
        std::unique_ptr<Bitmap> back(image.DecodeN(*png, Qel::Media::IMG_FORMAT_PNG, BITMAP_PIXEL_FORMAT_ARGB8888));
        benchmark::DoNotOptimize(back.get());
    }
}
BENCHMARK(BM_PngEncodeDecode);

}  // namespace
