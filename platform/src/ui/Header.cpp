#include "Qel/Ui/Controls/Header.h"

#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Rectangle;

Header::Header() { SetBackgroundColor(Color(0x2C, 0x4A, 0x6E)); }

result Header::SetTitleText(const Base::String& text) {
    title_ = text;
    RequestRedraw();
    return E_SUCCESS;
}

result Header::SetDescriptionText(const Base::String& text) {
    description_ = text;
    RequestRedraw();
    return E_SUCCESS;
}

bool Header::IsTabStyle() const {
    int s = GetStyle();
    return s == HEADER_STYLE_SEGMENTED || s == HEADER_STYLE_SEGMENTED_WITH_TITLE || s == HEADER_STYLE_TAB ||
           s == HEADER_STYLE_TAB_WITH_TITLE || s == HEADER_STYLE_TAB_LARGE;
}

// Items share the lower half when there is a title, the whole bar otherwise;
// the left and right buttons keep their squares.
Rectangle Header::ItemsArea() const {
    int left = IsButtonSet(BUTTON_POSITION_LEFT) ? GetHeight() : 0;
    int right = IsButtonSet(BUTTON_POSITION_RIGHT) ? GetHeight() : 0;
    int top = title_.IsEmpty() ? 0 : GetHeight() / 2;
    return Rectangle(left, top, GetWidth() - left - right, GetHeight() - top);
}

void Header::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    PaintBackground(painter, screen);
    int left = IsButtonSet(BUTTON_POSITION_LEFT) ? screen.height : 16;
    int right = IsButtonSet(BUTTON_POSITION_RIGHT) ? screen.height : 16;
    int titleHeight = GetItemCount() > 0 ? screen.height / 2 : screen.height;
    Rectangle titleBox(screen.x + left, screen.y, screen.width - left - right, titleHeight);
    if (description_.IsEmpty()) {
        painter.Text(titleBox, title_, 36, titleColor_, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, true);
    } else {
        Rectangle upper(titleBox.x, titleBox.y + 8, titleBox.width, titleBox.height * 3 / 5 - 8);
        Rectangle lower(titleBox.x, upper.y + upper.height, titleBox.width, titleBox.height - upper.height - 8);
        painter.Text(upper, title_, 34, titleColor_, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, true);
        painter.Text(lower, description_, 24, Color(0xD0, 0xD8, 0xE0), ALIGNMENT_CENTER, ALIGNMENT_MIDDLE);
    }
    PaintItems(painter, screen);
}

}}}  // namespace Qel::Ui::Controls
