#pragma once
// A window for choosing a date: the year, the month and the day side by
// side, each with a step up (+) above it and a step down (-) below it, and
// Done and Cancel. A tap on a step changes its part; a tap on a part chooses
// it for the side keys (up steps it up, down down; enter chooses the next
// part). The year keeps within SetYearRange; the month and the day go round
// (December up is January), and a day past the end of a month becomes its
// last. Done reports the date shown to date-change listeners, Cancel and the
// back key report the cancel; either hides the picker. The caller owns it.
// Main thread.

#include <vector>

#include "Qel/Ui/Control.h"

namespace Qel { namespace Ui { namespace Controls {

enum DatePickerPart { DATE_PICKER_PART_YEAR = 0, DATE_PICKER_PART_MONTH = 1, DATE_PICKER_PART_DAY = 2 };

class DatePicker : public Control {
public:
    DatePicker();
    ~DatePicker() override;

    result Construct(const Base::String& title = Base::String());
    result SetDate(int year, int month, int day);
    result SetYear(int year) { return SetDate(year, month_, day_); }
    result SetMonth(int month) { return SetDate(year_, month, day_); }
    result SetDay(int day) { return SetDate(year_, month_, day); }
    void SetCurrentDate();
    int GetYear() const { return year_; }
    int GetMonth() const { return month_; }
    int GetDay() const { return day_; }
    // The date shown is brought within the years.
    result SetYearRange(int minYear, int maxYear);
    int GetMinYear() const { return minYear_; }
    int GetMaxYear() const { return maxYear_; }
    void AddDateChangeEventListener(IDateChangeEventListener& l) { AddListenerTo(listeners_, l); }
    void RemoveDateChangeEventListener(IDateChangeEventListener& l) { RemoveListenerFrom(listeners_, l); }

    // One step of a part, up (+1) or down (-1), as its step buttons do.
    void Step(DatePickerPart part, int delta);
    DatePickerPart GetChosenPart() const { return chosen_; }

    result SetShowState(bool state) override;
    result Show();

    const char* GetTypeName() const override { return "DatePicker"; }
    Base::String GetDisplayText() const override;
    void DescribeState(std::string& out) const override;

    // Where a part's steps and value are, in the picker's coordinates.
    Graphics::Rectangle GetStepBounds(DatePickerPart part, bool up) const;
    Graphics::Rectangle GetPartBounds(DatePickerPart part) const;
    Graphics::Rectangle GetButtonBounds(bool done) const;

    // Host side: chooses the date and presses Done, or presses Cancel.
    result ChooseDate(int year, int month, int day);
    result Cancel();

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;
    void OnTapped(const Graphics::Point& local) override;
    bool OnKeyInput(KeyCode keyCode, bool pressed) override;

private:
    void Finish(bool done);
    // Centred on the screen as it is now.
    void Layout();
    Graphics::Rectangle Column(DatePickerPart part) const;

    Base::String title_;
    int year_ = 2000;
    int month_ = 1;
    int day_ = 1;
    int minYear_ = 1900;
    int maxYear_ = 2100;
    DatePickerPart chosen_ = DATE_PICKER_PART_DAY;
    std::vector<IDateChangeEventListener*> listeners_;
};

}}}  // namespace Qel::Ui::Controls
