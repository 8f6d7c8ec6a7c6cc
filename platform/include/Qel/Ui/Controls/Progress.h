/*
 * Keeps an integer value, the two ends of its range and a bar colour as private state, which
 * callers read as copies and change through the setters.
 */
#pragma once
// A progress bar over a range of values. Belongs to its container.

#include "Qel/Ui/Control.h"

namespace Qel { namespace Ui { namespace Controls {

class Progress : public Control {
public:
    result Construct(const Graphics::Rectangle& rect, int minValue, int maxValue);
    result SetValue(int value);
    int GetValue() const { return value_; }
    result SetRange(int minValue, int maxValue);
    // Overwrites both arguments with the current ends; writing to them afterwards leaves the bar's
    // range as it was.
    void GetRange(int& minValue, int& maxValue) const { minValue = min_; maxValue = max_; }
    int GetPercentComplete() const;
    void SetBarColor(const Graphics::Color& color) { bar_ = color; }

    const char* GetTypeName() const override { return "Progress"; }
    void DescribeState(std::string& out) const override;

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;

private:
    // Starting range: with ends 0 and 100, a value of 25 lies a quarter of the way along.
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    Graphics::Color bar_ = Graphics::Color(0x2C, 0x6E, 0xC8);
};

}}}  // namespace Qel::Ui::Controls
