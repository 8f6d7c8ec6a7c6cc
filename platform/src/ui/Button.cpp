/*
 * Draws a push button and turns taps into action events. Touch input maintains pressed_, GetStatus
 * folds it together with the enabled and focus state into one status, and PaintSelf uses that
 * status to pick colours and bitmaps from arrays indexed by it. A tap goes through PerformAction,
 * which fires the given action id at the registered listeners.
 */
#include "Qel/Ui/Controls/Button.h"

#include "ui/UiBitmaps.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

Button::Button() {
    colors_[BUTTON_STATUS_NORMAL] = Color(0xE0, 0xE4, 0xEA);
    colors_[BUTTON_STATUS_DISABLED] = Color(0xC8, 0xC8, 0xC8);
    colors_[BUTTON_STATUS_PRESSED] = Color(0x4A, 0x7F, 0xB5);
    colors_[BUTTON_STATUS_HIGHLIGHTED] = Color(0x9C, 0xC0, 0xE6);
    textColors_[BUTTON_STATUS_NORMAL] = Color::COLOR_BLACK;
    textColors_[BUTTON_STATUS_DISABLED] = Color(0x80, 0x80, 0x80);
    textColors_[BUTTON_STATUS_PRESSED] = Color::COLOR_WHITE;
    textColors_[BUTTON_STATUS_HIGHLIGHTED] = Color::COLOR_BLACK;
}

Button::~Button() = default;

result Button::Construct(const Rectangle& rect, const Base::String& text) {
    result r = SetBounds(rect);
    if (IsFailed(r)) return r;
    text_ = text;
    return E_SUCCESS;
}

result Button::SetTextSize(int size) {
    if (size <= 0) return E_INVALID_ARG;
    textSize_ = size;
    return E_SUCCESS;
}

result Button::SetColor(ButtonStatus status, const Color& color) {
    // The status is used as an array index, so a value cast from outside the enum has to be
    // stopped here.
    if (static_cast<int>(status) < 0 || static_cast<int>(status) >= STATUS_COUNT) return E_INVALID_ARG;
    colors_[status] = color;
    return E_SUCCESS;
}

Color Button::GetColor(ButtonStatus status) const {
    int i = static_cast<int>(status);
    return i >= 0 && i < STATUS_COUNT ? colors_[i] : Color();
}

void Button::SetNormalBackgroundBitmap(const Graphics::Bitmap& b) { backgrounds_[BUTTON_STATUS_NORMAL] = CopyBitmap(&b); }
void Button::SetPressedBackgroundBitmap(const Graphics::Bitmap& b) { backgrounds_[BUTTON_STATUS_PRESSED] = CopyBitmap(&b); }
void Button::SetHighlightedBackgroundBitmap(const Graphics::Bitmap& b) { backgrounds_[BUTTON_STATUS_HIGHLIGHTED] = CopyBitmap(&b); }
void Button::SetDisabledBackgroundBitmap(const Graphics::Bitmap& b) { backgrounds_[BUTTON_STATUS_DISABLED] = CopyBitmap(&b); }

// The position is shared with the pressed bitmap: whichever of the two setters runs last decides
// where both are drawn.
void Button::SetNormalBitmap(const Point& position, const Graphics::Bitmap& bitmap) {
    bitmapPosition_ = position;
    normalBitmap_ = CopyBitmap(&bitmap);
}

void Button::SetPressedBitmap(const Point& position, const Graphics::Bitmap& bitmap) {
    bitmapPosition_ = position;
    pressedBitmap_ = CopyBitmap(&bitmap);
}

// The order of the tests is the priority: a disabled button never shows as pressed, and a pressed
// one shows as pressed even when it has the focus.
ButtonStatus Button::GetStatus() const {
    if (!IsEnabled()) return BUTTON_STATUS_DISABLED;
    if (pressed_) return BUTTON_STATUS_PRESSED;
    if (HasFocus()) return BUTTON_STATUS_HIGHLIGHTED;
    return BUTTON_STATUS_NORMAL;
}

void Button::OnTouchInput(TouchStatus status, const Point& local, bool inside) {
    bool was = pressed_;
    // A press arms the button only when it lands inside. Sliding out clears pressed_, and sliding
    // back in does not set it again, because a move can only keep a state that is still true.
    if (status == TOUCH_PRESSED) pressed_ = inside;
    else if (status == TOUCH_MOVED) pressed_ = inside && pressed_;
    else if (status == TOUCH_RELEASED || status == TOUCH_CANCELED) pressed_ = false;
    // Moves that leave the state as it was cost no repaint.
    if (was != pressed_) RequestRedraw();
}

void Button::PerformAction(int actionId) { FireAction(*this, actionListeners_, actionId); }

void Button::OnTapped(const Point&) { PerformAction(actionId_); }

void Button::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    ButtonStatus status = GetStatus();
    // A status without a background of its own borrows the normal one; the plain fill and outline
    // appear only when neither exists.
    const Graphics::Bitmap* bg = backgrounds_[status] ? backgrounds_[status].get() : backgrounds_[BUTTON_STATUS_NORMAL].get();
    if (bg) {
        painter.Image(screen, *bg);
    } else {
        painter.Fill(screen, colors_[status]);
        painter.Outline(screen, Color(0x90, 0x98, 0xA4));
    }
    const Graphics::Bitmap* fg = (status == BUTTON_STATUS_PRESSED && pressedBitmap_) ? pressedBitmap_.get() : normalBitmap_.get();
    if (fg) painter.Image(Rectangle(screen.x + bitmapPosition_.x, screen.y + bitmapPosition_.y, fg->GetWidth(), fg->GetHeight()), *fg);
    Color text = textColors_[status];
    // Dimming is worked out against the fill colour, so it is skipped over a background bitmap and
    // when disabledTextSet_ is set.
    if (status == BUTTON_STATUS_DISABLED && !disabledTextSet_ && !bg) text = DimmedTextColor(text, colors_[status]);
    // The text keeps 6 pixels free on either side: a button 100 wide leaves 88 for it.
    painter.Lines(Rectangle(screen.x + 6, screen.y, screen.width - 12, screen.height), text_, textSize_, text, hAlign_,
                  vAlign_);
}

void Button::DescribeState(std::string& out) const { out += " action=" + std::to_string(actionId_); }

}}}  // namespace Qel::Ui::Controls
