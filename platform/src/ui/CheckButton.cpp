/*
 * Implements a two-state button drawn as a box with a mark or as a sliding switch. A tap flips
 * selected_ and fires the matching action id, except that a selected radio button stays as it is.
 * Painting first reduces the control to one status, then resolves colours for it from the caller's
 * settings or the defaults, and finally lays out the indicator on the right and the text in the
 * space left of it.
 */
#include "Qel/Ui/Controls/CheckButton.h"

#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

namespace {
// The toolkit's grey for the texts of a disabled control.
const Color kDisabledText(0x80, 0x80, 0x80);
}  // namespace

result CheckButton::Construct(const Rectangle& rect, CheckButtonStyle style, BackgroundStyle backgroundStyle,
                              bool showTitle, const Base::String& text, GroupStyle) {
    // A range test is enough as long as the styles from mark to sliding switch are consecutive in
    // the enum.
    if (style < CHECK_BUTTON_STYLE_MARK || style > CHECK_BUTTON_STYLE_ONOFF_SLIDING) return E_INVALID_ARG;
    result r = SetBounds(rect);
    if (IsFailed(r)) return r;
    style_ = style;
    backgroundStyle_ = backgroundStyle;
    showTitle_ = showTitle;
    text_ = text;
    return E_SUCCESS;
}

void CheckButton::SetActionId(int checkedActionId, int uncheckedActionId, int selectedActionId) {
    checkedId_ = checkedActionId;
    uncheckedId_ = uncheckedActionId;
    selectedId_ = selectedActionId;
}

void CheckButton::GetActionId(int& checkedActionId, int& uncheckedActionId, int& selectedActionId) const {
    checkedActionId = checkedId_;
    uncheckedActionId = uncheckedId_;
    selectedActionId = selectedId_;
}

void CheckButton::OnTapped(const Point&) {
    // Tapping a radio button that is already selected neither clears it nor fires an action.
    if (IsRadio() && selected_) return;
    selected_ = !selected_;
    RequestRedraw();
    // selected_ has already been flipped, so the id describes the new state. selectedId_ is not
    // sent from here.
    FireAction(*this, actionListeners_, selected_ ? checkedId_ : uncheckedId_);
}

result CheckButton::SetColor(CheckButtonStatus status, const Color& color) {
    if (status < CHECK_BUTTON_STATUS_NORMAL || status > CHECK_BUTTON_STATUS_SELECTED) return E_INVALID_ARG;
    // The flag marks the colour as set by the caller, which lets painting tell it from an
    // untouched slot.
    backgrounds_[status] = StatusColor{true, color};
    RequestRedraw();
    return E_SUCCESS;
}

result CheckButton::SetTextColor(CheckButtonStatus status, const Color& color) {
    if (status < CHECK_BUTTON_STATUS_NORMAL || status > CHECK_BUTTON_STATUS_SELECTED) return E_INVALID_ARG;
    texts_[status] = StatusColor{true, color};
    RequestRedraw();
    return E_SUCCESS;
}

CheckButtonStatus CheckButton::CurrentStatus() const {
    if (!IsEnabled()) return CHECK_BUTTON_STATUS_DISABLED;
    // Selection ranks above focus, so a selected button with the focus uses the selected colours.
    if (selected_) return CHECK_BUTTON_STATUS_SELECTED;
    if (HasFocus()) return CHECK_BUTTON_STATUS_HIGHLIGHTED;
    return CHECK_BUTTON_STATUS_NORMAL;
}

void CheckButton::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    const CheckButtonStatus status = CurrentStatus();
    Color background = HasBackground() ? GetBackgroundColor() : Color::COLOR_WHITE;
    // Colours resolve from the slot of the current status, then slot 0, then the control's general
    // background, and white last.
    if (backgrounds_[status].set) background = backgrounds_[status].color;
    else if (backgrounds_[0].set) background = backgrounds_[0].color;
    // A disabled button is greyed, text and mark, unless its caller gave it
    // a disabled text colour of its own.
    const bool dimmed = status == CHECK_BUTTON_STATUS_DISABLED;
    Color textColor = texts_[status].set ? texts_[status].color : texts_[0].set ? texts_[0].color : textColor_;
    if (dimmed && !texts_[status].set) textColor = DimmedTextColor(kDisabledText, background);
    // The title ignores the text colours set by the caller and has just these two shades.
    const Color titleColor = dimmed ? DimmedTextColor(kDisabledText, background) : Color(0x60, 0x60, 0x60);
    if (backgroundStyle_ != BACKGROUND_STYLE_NONE) painter.Fill(screen, background);
    const Color mark = dimmed ? Color(0xA8, 0xA8, 0xA8) : Color(0x2C, 0x6E, 0xC8);
    int side = 40;
    Rectangle textBox(screen.x + 12, screen.y, screen.width - 24, screen.height);
    if (IsSwitch()) {
        // In a control 480 wide at x 0 the track runs from 380 to 464, which leaves 16 at the
        // right edge.
        Rectangle track(screen.x + screen.width - 100, screen.y + (screen.height - 40) / 2, 84, 40);
        painter.Fill(track, selected_ ? mark : Color(0xB0, 0xB0, 0xB0));
        // The knob is 36 wide on a track of 84, so offsets 2 and 46 leave the same 2 pixel margin
        // at either end.
        Rectangle knob(selected_ ? track.x + 46 : track.x + 2, track.y + 2, 36, 36);
        painter.Fill(knob, Color::COLOR_WHITE);
        // For the same 480 pixels the text box shrinks from 456 to 346 and ends at 358, clear of
        // the track.
        textBox.width -= 110;
    } else {
        Rectangle box(screen.x + screen.width - side - 16, screen.y + (screen.height - side) / 2, side, side);
        painter.Outline(box, mark, 3);
        // The mark is inset by 9 on each side, a square of 22 inside the box of 40.
        if (selected_) painter.Fill(Rectangle(box.x + 9, box.y + 9, side - 18, side - 18), mark);
        textBox.width -= side + 24;
    }
    if (showTitle_ && !title_.IsEmpty()) {
        painter.Text(Rectangle(textBox.x, textBox.y + 4, textBox.width, 28), title_, 22, titleColor);
        // The title takes the top 32 pixels and the text the rest, less 4 at the bottom: in a
        // height of 100 it gets 64.
        painter.Text(Rectangle(textBox.x, textBox.y + 32, textBox.width, textBox.height - 36), text_, 30, textColor, hAlign_);
    } else if (!painter.Fits(text_, 30, false, textBox.width) && textBox.height >= 2 * painter.LineHeight(30)) {
        // Too wide for one line in a button of two or more: it wraps.
        painter.WrappedText(textBox, text_, 30, textColor, hAlign_);
    } else {
        painter.Text(textBox, text_, 30, textColor, hAlign_);
    }
}

void CheckButton::DescribeState(std::string& out) const {
    out += selected_ ? " selected" : " unselected";
    out += " style=" + std::to_string(style_);
}

}}}  // namespace Qel::Ui::Controls
