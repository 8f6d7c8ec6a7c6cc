/*
 * A bar at the bottom of a form that adds an optional back button to the items of its base class.
 * The button takes a square at the right end, ItemsArea shrinks to make room for it, and a tap is
 * passed to the form as a back request.
 */
#include "Qel/Ui/Controls/Footer.h"

#include "Qel/Ui/Controls/Form.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

Footer::Footer(Form& form) : form_(form) { SetBackgroundColor(Color(0x30, 0x30, 0x30)); }

result Footer::SetBackButton() {
    back_ = true;
    RequestRedraw();
    return E_SUCCESS;
}

result Footer::RemoveBackButton() {
    back_ = false;
    return E_SUCCESS;
}

bool Footer::IsTabStyle() const {
    return GetStyle() == FOOTER_STYLE_SEGMENTED_TEXT || GetStyle() == FOOTER_STYLE_TAB;
}

Rectangle Footer::ExtraButtonArea() const {
    // An empty rectangle means there is no button.
    if (!back_) return Rectangle();
    // A square as wide as the bar is high. In a bar of 480 by 100 it starts at x 380.
    return Rectangle(GetWidth() - GetHeight(), 0, GetHeight(), GetHeight());
}

void Footer::OnExtraButtonTapped() {
    // A disabled button is still drawn, in grey, but a tap on it does nothing.
    if (backEnabled_) form_.RequestBack();
}

Rectangle Footer::ItemsArea() const {
    int left = IsButtonSet(BUTTON_POSITION_LEFT) ? GetHeight() : 0;
    // A right button and the back button reserve one square together, not two.
    int right = (IsButtonSet(BUTTON_POSITION_RIGHT) || back_) ? GetHeight() : 0;
    return Rectangle(left, 0, GetWidth() - left - right, GetHeight());
}

void Footer::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    PaintBackground(painter, screen);
    PaintItems(painter, screen);
    if (back_) {
        Rectangle r = ExtraButtonArea();
        Rectangle s(screen.x + r.x, screen.y + r.y, r.width, r.height);
        Color c = backEnabled_ ? Color::COLOR_WHITE : Color(0x80, 0x80, 0x80);
        // A left-pointing arrow.
        int cx = s.x + s.width / 2, cy = s.y + s.height / 2;
        // The head is built from 18 columns that grow from 1 pixel high at the tip to 2 * 17 + 1 =
        // 35. The shaft follows from the centre.
        for (int i = 0; i < 18; ++i) painter.Fill(Rectangle(cx - 18 + i, cy - i, 2, 2 * i + 1), c);
        painter.Fill(Rectangle(cx, cy - 5, 20, 10), c);
    }
}

void Footer::DescribeState(std::string& out) const {
    ActionBarBase::DescribeState(out);
    if (back_) out += " back";
}

}}}  // namespace Qel::Ui::Controls
