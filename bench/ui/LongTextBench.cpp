// A screen showing one long text (1 KB, 64 KB, 1 MB of a product name):
// in a one-line label, and as the title element of a list row. Laying it
// out, measuring and shortening it for its box must cost time linear in the
// text (or bounded by what can show), so that each redraw stays near the
// 1 KB one plus one measure of the text. The anchor measures the same
// glyphs once (the font's advance sum over the whole text), the least a
// paint that looks at the whole text does.

#include <benchmark/benchmark.h>

#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "qeltest/LongTextRow.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using qeltest::LongProductName;

namespace {

struct Screen {
    Screen() {
        frame.Construct();
        form = new Form();
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
        frame.AddControl(*form);
    }
    Frame frame;
    Form* form = nullptr;
};

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20); }

void BM_LongTextLabel(benchmark::State& state) {
    Screen screen;
    auto* label = new Label();
    label->Construct(Rectangle(0, 20, 480, 60), LongProductName(static_cast<int>(state.range(0))));
    screen.form->AddControl(*label);
    for (auto _ : state) benchmark::DoNotOptimize(screen.frame.Redraw());
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_LongTextLabel)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_LongTextListRow(benchmark::State& state) {
    Screen screen;
    qeltest::LongTextRow row(LongProductName(static_cast<int>(state.range(0))));
    auto* list = new ListView();
    list->Construct(Rectangle(0, 0, 480, screen.form->GetClientAreaBounds().height));
    list->SetItemProvider(row);
    screen.form->AddControl(*list);
    for (auto _ : state) benchmark::DoNotOptimize(screen.frame.Redraw());
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_LongTextListRow)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The anchor: the advance sum of the same text in the same font, once.
void BM_LongTextMeasureOnce_Anchor(benchmark::State& state) {
    const String text = LongProductName(static_cast<int>(state.range(0)));
    Qel::Graphics::Font font;
    if (IsFailed(font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 30))) {
        state.SkipWithError("no font");
        return;
    }
    for (auto _ : state) {
        Dimension extent;
        font.GetTextExtent(text, text.GetLength(), extent);
        benchmark::DoNotOptimize(extent);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_LongTextMeasureOnce_Anchor)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace
