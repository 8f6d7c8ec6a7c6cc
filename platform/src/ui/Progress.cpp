#include "Qel/Ui/Controls/Progress.h"

#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Rectangle;

result Progress::Construct(const Rectangle& rect, int minValue, int maxValue) {
    result r = SetRange(minValue, maxValue);
    if (IsFailed(r)) return r;
    SetFocusable(false);
    return SetBounds(rect);
}

result Progress::SetRange(int minValue, int maxValue) {
    if (minValue >= maxValue) return E_INVALID_ARG;
    min_ = minValue;
    max_ = maxValue;
    if (value_ < min_) value_ = min_;
    if (value_ > max_) value_ = max_;
    return E_SUCCESS;
}

result Progress::SetValue(int value) {
    if (value < min_ || value > max_) return E_OUT_OF_RANGE;
    value_ = value;
    RequestRedraw();
    return E_SUCCESS;
}

int Progress::GetPercentComplete() const { return static_cast<int>((value_ - min_) * 100LL / (max_ - min_)); }

void Progress::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    Rectangle track(screen.x, screen.y + screen.height / 2 - 8, screen.width, 16);
    painter.Fill(track, Color(0xD0, 0xD0, 0xD0));
    int filled = static_cast<int>(static_cast<long long>(track.width) * (value_ - min_) / (max_ - min_));
    painter.Fill(Rectangle(track.x, track.y, filled, track.height), bar_);
}

void Progress::DescribeState(std::string& out) const {
    out += " value=" + std::to_string(value_) + " range=" + std::to_string(min_) + ".." + std::to_string(max_);
}

}}}  // namespace Qel::Ui::Controls
