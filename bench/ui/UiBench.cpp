// Drawing a full 480 x 800 screen: a form with header and footer and a list
// view of 20 custom rows (two texts and a check mark each), redrawn as a
// still screen and while scrolling (rows are made and handed back as they
// enter and leave the view).

#include <benchmark/benchmark.h>

#include <string>

#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;

namespace {

class Rows : public IListViewItemProvider {
public:
    int GetItemCount() override { return 20; }
    ListItemBase* CreateItem(int index, int width) override {
        auto* item = new CustomItem();
        item->Construct(Dimension(width, 100), LIST_ANNEX_STYLE_MARK);
        std::string title = "Conversation " + std::to_string(index);
        item->AddElement(Rectangle(16, 8, 360, 50), 1, Qel::Base::String(title.c_str()), 32, Color::COLOR_BLACK,
                         Color::COLOR_WHITE, Color::COLOR_BLACK);
        item->AddElement(Rectangle(16, 58, 360, 34), 2, Qel::Base::String("Last message preview text"), 22,
                         Color(0x70, 0x70, 0x70), Color::COLOR_WHITE, Color::COLOR_BLACK);
        return item;
    }
    bool DeleteItem(int, ListItemBase* item, int) override {
        delete item;
        return true;
    }
};

struct Screen {
    Screen() {
        frame.Construct();
        auto* form = new Form();
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
        form->GetHeader()->SetTitleText("Chats");
        frame.AddControl(*form);
        list = new ListView();
        list->Construct(Rectangle(0, 0, 480, form->GetClientAreaBounds().height));
        list->SetItemProvider(rows);
        form->AddControl(*list);
    }
    Rows rows;
    Frame frame;
    ListView* list = nullptr;
};

void BM_DrawListScreen(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) benchmark::DoNotOptimize(screen.frame.Redraw());
}
BENCHMARK(BM_DrawListScreen)->Unit(benchmark::kMillisecond);

void BM_DrawListScreenWhileScrolling(benchmark::State& state) {
    Screen screen;
    int position = 0;
    for (auto _ : state) {
        position = (position + 37) % 1400;
        screen.list->SetScrollPosition(position);
        benchmark::DoNotOptimize(screen.frame.Redraw());
    }
}
BENCHMARK(BM_DrawListScreenWhileScrolling)->Unit(benchmark::kMillisecond);

}  // namespace
