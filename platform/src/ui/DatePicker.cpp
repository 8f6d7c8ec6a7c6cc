/*
 * A modal-style date chooser with a column each for year, month and day, and Done and Cancel
 * buttons below. Showing it centres it and hands it to the active frame as a window. Taps and keys
 * change the date through Step or end the dialog through Finish, which hides it before telling the
 * listeners. The rectangle methods serve both painting and hit testing, so what is drawn is what
 * can be tapped.
 */
#include "Qel/Ui/Controls/DatePicker.h"

#include <algorithm>
#include <cstdio>

#include "Qel/Ui/Controls/Frame.h"
#include "Qel/System/SystemTime.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

namespace {
constexpr int kWidth = 440;
constexpr int kHeight = 360;
constexpr int kButtonHeight = 80;
// The parts' columns: year, month, day, between the title and the buttons.
constexpr int kColumnWidths[] = {150, 120, 120};
// With a margin of 10 on both sides the columns fill the width exactly: 10 + 150 + 15 + 120 + 15 +
// 120 + 10 = 440.
constexpr int kGap = 15;
// A column ends at 66 + 60 + 70 + 60 = 256, which leaves 14 pixels above the buttons at 270.
constexpr int kStepsTop = 66;
constexpr int kStepHeight = 60;
constexpr int kValueHeight = 70;

// The month must be from 1 to 12, since it indexes the table. February has 29 days in 2000, which
// divides by 400, but 28 in 1900, which divides only by 100.
int DaysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Round from 1 to n.
int Around(int value, int delta, int n) { return ((value - 1 + delta) % n + n) % n + 1; }
}  // namespace

// The picker starts hidden. The base method sets just the flag and does not involve the frame, as
// this class's own version would.
DatePicker::DatePicker() { Control::SetShowState(false); }

// Takes the window out of the frame before the object goes away.
DatePicker::~DatePicker() {
    if (Frame* frame = Frame::GetActiveFrame()) frame->HideWindow(*this);
}

result DatePicker::Construct(const Base::String& title) {
    title_ = title;
    SetCurrentDate();
    Layout();
    return E_SUCCESS;
}

void DatePicker::Layout() {
    Frame* frame = Frame::GetActiveFrame();
    Graphics::Dimension screen = frame ? frame->GetScreenSize() : Graphics::Dimension(SCREEN_WIDTH, SCREEN_HEIGHT);
    // Centres the picker. On a screen of 480 by 800 it lands at (20, 220).
    SetBounds(Rectangle((screen.width - kWidth) / 2, (screen.height - kHeight) / 2, kWidth, kHeight));
}

result DatePicker::SetDate(int year, int month, int day) {
    // The month is tested before DaysIn is called, so a bad month never indexes the table. A
    // refused date changes nothing.
    if (year < minYear_ || year > maxYear_ || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month))
        return E_INVALID_ARG;
    year_ = year;
    month_ = month;
    day_ = day;
    RequestRedraw();
    return E_SUCCESS;
}

void DatePicker::SetCurrentDate() {
    // The device's date in its time zone, from the host clock.
    Base::DateTime now;
    System::SystemTime::GetCurrentTime(System::WALL_TIME, now);
    year_ = now.GetYear();
    month_ = now.GetMonth();
    day_ = now.GetDay();
}

result DatePicker::SetYearRange(int minYear, int maxYear) {
    if (minYear > maxYear) return E_INVALID_ARG;
    minYear_ = minYear;
    maxYear_ = maxYear;
    year_ = std::clamp(year_, minYear_, maxYear_);
    // Moving the year can shorten February. With 29 February 2012 and a new maximum of 2011, the
    // date becomes 28 February 2011.
    day_ = std::min(day_, DaysIn(year_, month_));
    RequestRedraw();
    return E_SUCCESS;
}

// The year stops at its limits, while month and day wrap without carrying over. For a month step
// up from 12, (11 + 1) % 12 + 1 gives 1. For a step down from 1, the remainder is -1, and adding
// 12 before the second remainder leads to 12. The part stepped also becomes the chosen one for the
// side keys.
void DatePicker::Step(DatePickerPart part, int delta) {
    chosen_ = part;
    if (part == DATE_PICKER_PART_YEAR) year_ = std::clamp(year_ + delta, minYear_, maxYear_);
    else if (part == DATE_PICKER_PART_MONTH) month_ = Around(month_, delta, 12);
    else day_ = Around(day_, delta, DaysIn(year_, month_));
    // The day must fit the new month or year: stepping from 31 January to February gives 28, or 29
    // in a leap year.
    day_ = std::min(day_, DaysIn(year_, month_));
    RequestRedraw();
}

result DatePicker::SetShowState(bool state) {
    // The position is worked out on each showing, so it fits the screen size of the moment.
    if (state) Layout();
    Control::SetShowState(state);
    Frame* frame = Frame::GetActiveFrame();
    // Hiding without a frame is a success, as there is no window to remove.
    if (!frame) return state ? E_INVALID_STATE : E_SUCCESS;
    if (state) frame->ShowWindow(*this);
    else frame->HideWindow(*this);
    return E_SUCCESS;
}

// Only redraws. The picker must have been made visible with SetShowState first.
result DatePicker::Show() {
    if (!GetShowState()) return E_INVALID_OPERATION;
    Frame* frame = Frame::GetActiveFrame();
    return frame ? frame->Redraw() : E_INVALID_STATE;
}

Base::String DatePicker::GetDisplayText() const {
    char text[16];
    snprintf(text, sizeof text, "%04d-%02d-%02d", year_, month_, day_);
    return Base::String(text);
}

void DatePicker::DescribeState(std::string& out) const {
    static const char* parts[] = {"year", "month", "day"};
    // The part's value is used as an index here and in PaintSelf, so the enum order has to stay
    // year, month, day.
    out += " years=" + std::to_string(minYear_) + "-" + std::to_string(maxYear_) + " chosen=" + parts[chosen_];
}

// Covers both step buttons and the value between them. For the day, x is 10 + 165 + 135 = 310, and
// the height is 2 * 60 + 70 = 190.
Rectangle DatePicker::Column(DatePickerPart part) const {
    int x = 10;
    for (int i = 0; i < part; ++i) x += kColumnWidths[i] + kGap;
    return Rectangle(x, kStepsTop, kColumnWidths[part], 2 * kStepHeight + kValueHeight);
}

Rectangle DatePicker::GetStepBounds(DatePickerPart part, bool up) const {
    Rectangle c = Column(part);
    return Rectangle(c.x, up ? c.y : c.y + kStepHeight + kValueHeight, c.width, kStepHeight);
}

Rectangle DatePicker::GetPartBounds(DatePickerPart part) const {
    Rectangle c = Column(part);
    return Rectangle(c.x, c.y + kStepHeight, c.width, kValueHeight);
}

Rectangle DatePicker::GetButtonBounds(bool done) const {
    // Two margins and one gap of 10 each take 30. At width 440 each button is 205 wide, with Done
    // at x 10 and Cancel at x 225.
    int w = (GetWidth() - 30) / 2;
    return Rectangle(10 + (done ? 0 : w + 10), GetHeight() - kButtonHeight - 10, w, kButtonHeight);
}

void DatePicker::Finish(bool done) {
    auto token = GetLifeToken();
    // Hidden before the listeners run, so one of them can show the picker again or delete it. The
    // token is taken earlier for the second case.
    SetShowState(false);
    DispatchScope scope;
    std::vector<IDateChangeEventListener*> listeners = listeners_;
    for (auto* l : listeners) {
        if (!*token) return;
        if (done) l->OnDateChanged(*this, year_, month_, day_);
        else l->OnDateChangeCanceled(*this);
    }
}

result DatePicker::ChooseDate(int year, int month, int day) {
    result r = SetDate(year, month, day);
    // An invalid date leaves the picker as it is and no listener is called.
    if (IsFailed(r)) return r;
    Finish(true);
    return E_SUCCESS;
}

result DatePicker::Cancel() {
    Finish(false);
    return E_SUCCESS;
}

// Tapping a value only chooses it, while tapping above or below it steps that part by one.
void DatePicker::OnTapped(const Point& local) {
    for (bool done : {true, false})
        if (GetButtonBounds(done).Contains(local)) {
            Finish(done);
            return;
        }
    for (DatePickerPart part : {DATE_PICKER_PART_YEAR, DATE_PICKER_PART_MONTH, DATE_PICKER_PART_DAY}) {
        for (bool up : {true, false})
            if (GetStepBounds(part, up).Contains(local)) return Step(part, up ? 1 : -1);
        if (GetPartBounds(part).Contains(local)) {
            chosen_ = part;
            RequestRedraw();
            return;
        }
    }
}

// Acts on the press but consumes the release too, so neither half of a handled key goes further.
// Enter moves the choice along and wraps: from day, (2 + 1) % 3 is 0, the year.
bool DatePicker::OnKeyInput(KeyCode keyCode, bool pressed) {
    switch (keyCode) {
    case KEY_BACK:
        if (pressed) Finish(false);
        return true;
    case KEY_SIDE_UP:
    case KEY_SIDE_DOWN:
        if (pressed) Step(chosen_, keyCode == KEY_SIDE_UP ? 1 : -1);
        return true;
    case KEY_ENTER:
        if (pressed) {
            chosen_ = static_cast<DatePickerPart>((chosen_ + 1) % 3);
            RequestRedraw();
        }
        return true;
    default:
        return false;
    }
}

void DatePicker::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    painter.Fill(screen, Color(0xF8, 0xF8, 0xF8));
    painter.Outline(screen, Color(0x50, 0x50, 0x50), 2);
    {
        UiPainter::PartScope part(painter, "title");
        painter.Text(Rectangle(screen.x, screen.y + 10, screen.width, 50), title_, 30, Color(0x2C, 0x4A, 0x6E),
                     ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, true);
    }
    // Layout rectangles are relative to the picker, while the painter works in screen coordinates.
    auto onScreen = [&](const Rectangle& r) { return Rectangle(screen.x + r.x, screen.y + r.y, r.width, r.height); };
    static const char* names[] = {"year", "month", "day"};
    const int values[] = {year_, month_, day_};
    for (DatePickerPart p : {DATE_PICKER_PART_YEAR, DATE_PICKER_PART_MONTH, DATE_PICKER_PART_DAY}) {
        const std::string name = names[p];
        for (bool up : {true, false}) {
            // A year step at the end of the range does nothing: drawn dimmed.
            const bool idle = p == DATE_PICKER_PART_YEAR && (up ? year_ >= maxYear_ : year_ <= minYear_);
            UiPainter::PartScope part(painter, name + (up ? ":up" : ":down"), idle);
            Rectangle s = onScreen(GetStepBounds(p, up));
            painter.Fill(s, Color(0xE0, 0xE4, 0xEA));
            painter.Outline(s, Color(0x90, 0x98, 0xA4));
            painter.Text(s, Base::String(up ? "+" : "-"), 36, idle ? Color(0x80, 0x84, 0x8C) : Color::COLOR_BLACK,
                         ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, true);
        }
        UiPainter::PartScope part(painter, name);
        Rectangle v = onScreen(GetPartBounds(p));
        // Marks the part that the side keys will step.
        if (p == chosen_) painter.Fill(v, Color(0xC8, 0xDA, 0xF0));
        char text[8];
        snprintf(text, sizeof text, p == DATE_PICKER_PART_YEAR ? "%04d" : "%02d", values[p]);
        painter.Text(v, Base::String(text), 44, Color::COLOR_BLACK, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, true);
    }
    for (bool done : {true, false}) {
        UiPainter::PartScope part(painter, done ? "button:done" : "button:cancel");
        Rectangle b = onScreen(GetButtonBounds(done));
        painter.Fill(b, Color(0xE0, 0xE4, 0xEA));
        painter.Outline(b, Color(0x90, 0x98, 0xA4));
        painter.Text(b, Base::String(done ? "Done" : "Cancel"), 28, Color::COLOR_BLACK, ALIGNMENT_CENTER,
                     ALIGNMENT_MIDDLE);
    }
}

}}}  // namespace Qel::Ui::Controls
