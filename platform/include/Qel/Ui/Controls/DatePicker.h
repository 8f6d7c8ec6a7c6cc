#pragma once
// A window for choosing a date: year, month and day with Done and Cancel.
// Done reports the date to date-change listeners, Cancel reports the
// cancel; either hides the picker. The caller owns it. Main thread.

#include <vector>

#include "Qel/Ui/Control.h"

namespace Qel { namespace Ui { namespace Controls {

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
    result SetYearRange(int minYear, int maxYear);
    void AddDateChangeEventListener(IDateChangeEventListener& l) { AddListenerTo(listeners_, l); }
    void RemoveDateChangeEventListener(IDateChangeEventListener& l) { RemoveListenerFrom(listeners_, l); }

    result SetShowState(bool state) override;
    result Show();

    const char* GetTypeName() const override { return "DatePicker"; }
    Base::String GetDisplayText() const override;

    // Host side: chooses the date and presses Done, or presses Cancel.
    result ChooseDate(int year, int month, int day);
    result Cancel();

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;
    void OnTapped(const Graphics::Point& local) override;
    bool OnKeyInput(KeyCode keyCode, bool pressed) override;

private:
    void Finish(bool done);

    Base::String title_;
    int year_ = 2000;
    int month_ = 1;
    int day_ = 1;
    int minYear_ = 1900;
    int maxYear_ = 2100;
    std::vector<IDateChangeEventListener*> listeners_;
};

}}}  // namespace Qel::Ui::Controls
