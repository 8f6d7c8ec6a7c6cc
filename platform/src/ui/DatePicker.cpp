#include "Qel/Ui/Controls/DatePicker.h"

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

int DaysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}
}  // namespace

DatePicker::DatePicker() { Control::SetShowState(false); }

DatePicker::~DatePicker() {
    if (Frame* frame = Frame::GetActiveFrame()) frame->HideWindow(*this);
}

result DatePicker::Construct(const Base::String& title) {
    title_ = title;
    SetCurrentDate();
    return SetBounds(Rectangle((SCREEN_WIDTH - kWidth) / 2, (SCREEN_HEIGHT - kHeight) / 2, kWidth, kHeight));
}

result DatePicker::SetDate(int year, int month, int day) {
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
    return E_SUCCESS;
}

result DatePicker::SetShowState(bool state) {
    Control::SetShowState(state);
    Frame* frame = Frame::GetActiveFrame();
    if (!frame) return state ? E_INVALID_STATE : E_SUCCESS;
    if (state) frame->ShowWindow(*this);
    else frame->HideWindow(*this);
    return E_SUCCESS;
}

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

void DatePicker::Finish(bool done) {
    auto token = GetLifeToken();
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
    if (IsFailed(r)) return r;
    Finish(true);
    return E_SUCCESS;
}

result DatePicker::Cancel() {
    Finish(false);
    return E_SUCCESS;
}

void DatePicker::OnTapped(const Point& local) {
    if (local.y < GetHeight() - kButtonHeight - 10) return;
    Finish(local.x < GetWidth() / 2);
}

bool DatePicker::OnKeyInput(KeyCode keyCode, bool pressed) {
    if (keyCode != KEY_BACK) return false;
    if (pressed) Finish(false);
    return true;
}

void DatePicker::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    painter.Fill(screen, Color(0xF8, 0xF8, 0xF8));
    painter.Outline(screen, Color(0x50, 0x50, 0x50), 2);
    painter.Text(Rectangle(screen.x, screen.y + 10, screen.width, 50), title_, 30, Color(0x2C, 0x4A, 0x6E),
                 ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, true);
    painter.Text(Rectangle(screen.x, screen.y + 90, screen.width, 120), GetDisplayText(), 56, Color::COLOR_BLACK,
                 ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, true);
    const char* labels[] = {"Done", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        int w = (screen.width - 30) / 2;
        Rectangle b(screen.x + 10 + i * (w + 10), screen.y + screen.height - kButtonHeight - 10, w, kButtonHeight);
        painter.Fill(b, Color(0xE0, 0xE4, 0xEA));
        painter.Outline(b, Color(0x90, 0x98, 0xA4));
        painter.Text(b, Base::String(labels[i]), 28, Color::COLOR_BLACK, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE);
    }
}

}}}  // namespace Qel::Ui::Controls
