/*
 * Draws a title bar with optional description, icon, background and waiting rings, on top of the
 * buttons and items handled by ActionBarBase. Setters only store state and ask for a redraw;
 * PaintSelf works out the layout afresh each time. It paints the background first, then the title
 * block, the items and last the waiting rings, so later parts cover earlier ones. The bar's height
 * also sets the width reserved at either end for a button.
 */
#include "Qel/Ui/Controls/Header.h"

#include <cmath>

#include "Qel/Graphics/Font.h"
#include "ui/UiBitmaps.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

namespace {
constexpr int kMinTitleSize = 26;   // the smallest a fitted title is drawn
}  // namespace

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

result Header::SetTitleIcon(const Graphics::Bitmap* icon) {
    titleIcon_ = CopyBitmap(icon);
    RequestRedraw();
    return E_SUCCESS;
}

result Header::SetBackgroundBitmap(const Graphics::Bitmap* bitmap) {
    backgroundBitmap_ = CopyBitmap(bitmap);
    RequestRedraw();
    return E_SUCCESS;
}

result Header::PlayWaitingAnimation(HeaderAnimationPosition position) {
    // The position is used directly as an index into waiting_, so it must be checked before the
    // array is touched.
    if (position < HEADER_ANIMATION_POSITION_TITLE || position > HEADER_ANIMATION_POSITION_BUTTON_RIGHT) {
        return E_INVALID_ARG;
    }
    waiting_[position] = true;
    RequestRedraw();
    return E_SUCCESS;
}

result Header::StopWaitingAnimation(HeaderAnimationPosition position) {
    if (position < HEADER_ANIMATION_POSITION_TITLE || position > HEADER_ANIMATION_POSITION_BUTTON_RIGHT) {
        return E_INVALID_ARG;
    }
    waiting_[position] = false;
    RequestRedraw();
    return E_SUCCESS;
}

HeaderAnimationStatus Header::GetWaitingAnimationStatus(HeaderAnimationPosition position) const {
    if (position < HEADER_ANIMATION_POSITION_TITLE || position > HEADER_ANIMATION_POSITION_BUTTON_RIGHT) {
        // There is no error to return here, so an unknown position reads as stopped.
        return HEADER_ANIMATION_STATUS_STOPPED;
    }
    return waiting_[position] ? HEADER_ANIMATION_STATUS_PLAYING : HEADER_ANIMATION_STATUS_STOPPED;
}

void Header::DescribeState(std::string& out) const {
    ActionBarBase::DescribeState(out);
    if (titleIcon_) out += " icon";
    if (backgroundBitmap_) out += " background";
    // The names follow the order of the position values, which index waiting_ as well.
    static const char* const kPlaces[] = {"title", "left", "right"};
    for (int p = 0; p < 3; ++p)
        if (waiting_[p]) out += std::string(" waiting=") + kPlaces[p];
}

// A square at the right end of the title, or over a button.
Rectangle Header::AnimationArea(HeaderAnimationPosition position, const Rectangle& screen) const {
    // In a bar 96 high the ring's square is min(96, 72) - 24 = 48 wide. Bars taller than 72 do not
    // make it any larger.
    int side = std::min(screen.height, 72) - 24;
    if (position == HEADER_ANIMATION_POSITION_TITLE) {
        // The square keeps clear of the right button. In a bar 480 wide and 96 high it starts at
        // 480 - 16 - 48 = 416 without that button, and at 336 with it.
        int right = IsButtonSet(BUTTON_POSITION_RIGHT) ? screen.height : 16;
        return Rectangle(screen.x + screen.width - right - side, screen.y + 12, side, side);
    }
    int x = position == HEADER_ANIMATION_POSITION_BUTTON_LEFT ? screen.x : screen.x + screen.width - screen.height;
    return Rectangle(x + (screen.height - side) / 2, screen.y + (screen.height - side) / 2, side, side);
}

bool Header::IsTabStyle() const {
    int s = GetStyle();
    return s == HEADER_STYLE_SEGMENTED || s == HEADER_STYLE_SEGMENTED_WITH_TITLE || s == HEADER_STYLE_TAB ||
           s == HEADER_STYLE_TAB_WITH_TITLE || s == HEADER_STYLE_TAB_LARGE;
}

// Items share the lower half when there is a title, the whole bar otherwise;
// the left and right buttons keep their squares.
Rectangle Header::ItemsArea() const {
    // The result is relative to the header, not the screen. In a bar 480 by 96 with a title and
    // only a left button, the items get x 96, y 48, width 384 and height 48.
    int left = IsButtonSet(BUTTON_POSITION_LEFT) ? GetHeight() : 0;
    int right = IsButtonSet(BUTTON_POSITION_RIGHT) ? GetHeight() : 0;
    int top = title_.IsEmpty() ? 0 : GetHeight() / 2;
    return Rectangle(left, top, GetWidth() - left - right, GetHeight() - top);
}

void Header::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    PaintBackground(painter, screen);
    // A nine-patch bitmap needs the canvas's own call for stretching; other bitmaps are drawn over
    // the whole bar.
    if (backgroundBitmap_ && backgroundBitmap_->IsNinePatchedBitmap())
        painter.GetCanvas().DrawNinePatchedBitmap(screen, *backgroundBitmap_);
    else if (backgroundBitmap_)
        painter.Image(screen, *backgroundBitmap_);
    int left = IsButtonSet(BUTTON_POSITION_LEFT) ? screen.height : 16;
    int right = IsButtonSet(BUTTON_POSITION_RIGHT) ? screen.height : 16;
    // The title gives up the lower half only when there are items to put there.
    int titleHeight = GetItemCount() > 0 ? screen.height / 2 : screen.height;
    Rectangle titleBox(screen.x + left, screen.y, screen.width - left - right, titleHeight);
    if (titleIcon_) {
        // With a title area 96 high the icon is 48 square and 12 from the top. The title box moves
        // right by 56 and narrows by the same amount, which keeps its right edge in place.
        int side = std::min(titleHeight, 72) - 24;
        painter.Image(Rectangle(titleBox.x, titleBox.y + (std::min(titleHeight, 72) - side) / 2, side, side), *titleIcon_);
        titleBox.x += side + 8;
        titleBox.width -= side + 8;
    }
    // A title wider than its room between the buttons is drawn smaller, down
    // to a size that still reads, before it is shortened.
    auto fitted = [&](int size, int width) {
        while (size > kMinTitleSize && !painter.Fits(title_, size, true, width)) size -= 2;
        // The result may still be too wide: the steps of 2 stop at the smallest size whether the
        // title fits or not, so the caller has to test again.
        return size;
    };
    if (description_.IsEmpty()) {
        UiPainter::PartScope part(painter, "title");
        int size = fitted(36, titleBox.width);
        Graphics::Font font;
        // If the font cannot be made, the line height is estimated as the size plus a fifth, such
        // as 26 + 5 = 31.
        int line = IsFailed(font.Construct(Graphics::FONT_STYLE_BOLD, size)) ? size + size / 5
                                                                               : font.GetMaxHeight() + font.GetLeading();
        if (!painter.Fits(title_, size, true, titleBox.width) && titleBox.height >= 2 * line) {
            // Still too wide: on two lines, centred in the bar.
            int height = line + size;
            painter.WrappedText(Rectangle(titleBox.x, titleBox.y + (titleBox.height - height) / 2, titleBox.width, height),
                                title_, size, titleColor_, ALIGNMENT_CENTER, true);
        } else {
            painter.Text(titleBox, title_, size, titleColor_, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, true);
        }
    } else {
        // For a title area 96 high, the title gets 49 from y 8 and the description 39 from y 57,
        // ending at the bottom edge.
        Rectangle upper(titleBox.x, titleBox.y + 8, titleBox.width, titleBox.height * 3 / 5 - 8);
        Rectangle lower(titleBox.x, upper.y + upper.height, titleBox.width, titleBox.height - upper.height - 8);
        {
            // The inner braces end this scope before the description's scope opens, so the two
            // parts do not nest.
            UiPainter::PartScope part(painter, "title");
            painter.Text(upper, title_, fitted(34, upper.width), titleColor_, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, true);
        }
        UiPainter::PartScope part(painter, "description");
        painter.Text(lower, description_, 24, Color(0xD0, 0xD8, 0xE0), ALIGNMENT_CENTER, ALIGNMENT_MIDDLE);
    }
    PaintItems(painter, screen);
    // Eight dots on a ring, from dim to bright (drawn still: the host
    // screen shows no animations).
    for (int p = 0; p < 3; ++p) {
        if (!waiting_[p]) continue;
        Rectangle area = AnimationArea(static_cast<HeaderAnimationPosition>(p), screen);
        // The 4 taken off keeps the dots, which reach 3 out from their centres, inside the square.
        // A square of 48 gives a radius of 20.
        int cx = area.x + area.width / 2, cy = area.y + area.height / 2, radius = area.width / 2 - 4;
        for (int i = 0; i < 8; ++i) {
            double angle = i * 3.14159265358979 / 4;
            int x = cx + static_cast<int>(std::lround(radius * std::cos(angle)));
            int y = cy + static_cast<int>(std::lround(radius * std::sin(angle)));
            int level = 0x60 + i * 0x18;
            painter.Fill(Rectangle(x - 3, y - 3, 6, 6), Color(level, level, level));
        }
    }
}

}}}  // namespace Qel::Ui::Controls
