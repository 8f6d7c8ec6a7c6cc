#pragma once
// The bar at the top of a form with the header style: a title (and a
// description line), left and right buttons and optional centre or tab
// items. Owned by its form. Main thread only.

#include "Qel/Ui/Controls/ActionBarBase.h"

namespace Qel { namespace Ui { namespace Controls {

enum HeaderStyle {
    HEADER_STYLE_TITLE = 0,
    HEADER_STYLE_TITLE_BUTTON = 1,
    HEADER_STYLE_SEGMENTED = 2,
    HEADER_STYLE_SEGMENTED_WITH_TITLE = 3,
    HEADER_STYLE_TAB = 4,
    HEADER_STYLE_TAB_WITH_TITLE = 5,
    HEADER_STYLE_TAB_LARGE = 25,
};

class Header : public ActionBarBase {
public:
    Header();

    result SetTitleText(const Base::String& text);
    Base::String GetTitleText() const { return title_; }
    result SetDescriptionText(const Base::String& text);
    Base::String GetDescriptionText() const { return description_; }
    result SetTitleTextColor(const Graphics::Color& color) { titleColor_ = color; return E_SUCCESS; }

    result AddItem(const HeaderItem& item) { return AddBarItem(item); }
    result InsertItemAt(int index, const HeaderItem& item) { return InsertBarItemAt(index, item); }
    result SetItemAt(int index, const HeaderItem& item) { return SetBarItemAt(index, item); }

    const char* GetTypeName() const override { return "Header"; }
    Base::String GetDisplayText() const override { return title_; }

protected:
    bool IsTabStyle() const override;
    Graphics::Rectangle ItemsArea() const override;
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;

private:
    Base::String title_;
    Base::String description_;
    Graphics::Color titleColor_ = Graphics::Color::COLOR_WHITE;
};

}}}  // namespace Qel::Ui::Controls
