// Laying out an enriched text of 50 words each followed by a 24 x 24
// picture, next to the same 50 words without pictures (the anchor).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/TextElement.h"

using namespace Qel::Graphics;

namespace {

// Everything up to the loop is set-up outside the timing. Both benchmarks share it, so their texts
// differ only in the pictures added.
void LayOut(benchmark::State& state, bool pictures) {
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, 24, 24));
    canvas.FillRectangle(Color(0xE0, 0x40, 0x40), Rectangle(0, 0, 24, 24));
    Bitmap picture;
    picture.Construct(canvas, Rectangle(0, 0, 24, 24));
    EnrichedText text;
    text.Construct(Dimension(440, 65535));
    text.SetTextWrapStyle(TEXT_WRAP_WORD_WRAP);
    // Each element is allocated by itself, so its address stays the same when the vector grows;
    // the text is given references to them.
    std::vector<std::unique_ptr<TextElement>> words;
    for (int i = 0; i < 50; ++i) {
        words.push_back(std::make_unique<TextElement>());
        words.back()->Construct(Qel::Base::String(("word" + std::to_string(i) + " ").c_str()));
        text.Add(*words.back());
        // The same bitmap is added 50 times, so no further pictures are built.
        if (pictures) text.Add(picture);
    }
    for (auto _ : state) {
        // Refreshing on each pass, ahead of the height query, keeps the passes alike; the time
        // covers both calls.
        text.Refresh();
        benchmark::DoNotOptimize(text.GetTotalLineHeight());
    }
}

void BM_EnrichedTextWith50Pictures(benchmark::State& state) { LayOut(state, true); }
void BM_EnrichedTextWithoutPictures(benchmark::State& state) { LayOut(state, false); }

}  // namespace

BENCHMARK(BM_EnrichedTextWith50Pictures);
BENCHMARK(BM_EnrichedTextWithoutPictures);
