#pragma once
// A product name as long as a server may send it, and a list that shows it
// as the title of its one row (a custom item of two lines, as the store's
// product rows are), for the tests and the benchmark of long texts.

#include <string>

#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"

namespace qeltest {

// Words of a product name repeated to the length (UTF-16 units), no line break.
inline Qel::Base::String LongProductName(int length) {
    static const std::string words = "Ultimate Collector's Deluxe Edition Remastered ";
    std::string text;
    text.reserve(static_cast<std::size_t>(length));
    while (static_cast<int>(text.size()) < length) text += words;
    text.resize(static_cast<std::size_t>(length));
    return Qel::Base::String(text.c_str());
}

class LongTextRow : public Qel::Ui::Controls::IListViewItemProvider {
public:
    explicit LongTextRow(const Qel::Base::String& name) : name_(name) {}
    int GetItemCount() override { return 1; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int, int width) override {
        using namespace Qel::Ui::Controls;
        using Qel::Graphics::Color;
        using Qel::Graphics::Rectangle;
        auto* item = new CustomItem();
        item->Construct(Qel::Graphics::Dimension(width, 100), LIST_ANNEX_STYLE_NORMAL);
        item->AddElement(Rectangle(104, 10, width - 116, 44), 1, name_, 30, Color::COLOR_BLACK, Color::COLOR_WHITE,
                         Color::COLOR_BLACK);
        item->AddElement(Rectangle(104, 54, width - 116, 36), 2, Qel::Base::String("12.99 EUR"), 24,
                         Color(0x50, 0x50, 0x50), Color::COLOR_WHITE, Color::COLOR_BLACK);
        return item;
    }
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override {
        delete item;
        return true;
    }

private:
    Qel::Base::String name_;
};

}  // namespace qeltest
