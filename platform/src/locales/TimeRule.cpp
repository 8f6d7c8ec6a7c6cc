// Daylight-saving rule moments.

#include "Qel/Locales/TimeRule.h"

#include "Qel/Base/DateTime.h"

namespace Qel { namespace Locales {

namespace {

// 1 = Sunday .. 7 = Saturday of a date (0001-01-01 was a Monday).
int DayOfWeek(int year, int month, int day) {
    Base::DateTime date;
    date.SetValue(year, month, day);
    // Whole days since 0001-01-01. Day 0 gives (0 + 1) % 7 + 1 = 2, Monday; day 6 gives 1, Sunday.
    long long days = date.GetTicks() / 86400000LL;
    return static_cast<int>((days + 1) % 7) + 1;
}

int DaysIn(int year, int month) {
    int days = 31;
    Base::DateTime::GetDaysInMonth(year, month, days);
    return days;
}

}  // namespace

TimeRule::TimeRule(int month, int day, int hour, int minute, System::TimeMode timeMode)
    : month_(month), day_(day), hour_(hour), minute_(minute), timeMode_(timeMode) {}

TimeRule::TimeRule(int month, int week, int dayOfWeek, int hour, int minute, System::TimeMode timeMode)
    : month_(month), day_(0), week_(week), dayOfWeek_(dayOfWeek), hour_(hour), minute_(minute), timeMode_(timeMode) {}

// dayBased_ is what sends this form to the anchor branch of GetDayOfMonthIn.
TimeRule::TimeRule(int month, int day, int dayOfWeek, bool onOrAfterDay, int hour, int minute,
                   System::TimeMode timeMode)
    : month_(month), day_(day), dayOfWeek_(dayOfWeek), hour_(hour), minute_(minute), dayBased_(true),
      onOrAfter_(onOrAfterDay), timeMode_(timeMode) {}

int TimeRule::GetDayOfMonthIn(int year) const {
    int last = DaysIn(year, month_);
    if (IsFixedDate()) return day_ < 1 ? 1 : (day_ > last ? last : day_);
    if (dayBased_) {
        int anchor = day_ < 1 ? 1 : (day_ > last ? last : day_);
        // Days forward to the wanted weekday; adding 7 keeps the remainder from going negative.
        // Sunday on or after 8 March 2024, a Friday: (1 - 6 + 7) % 7 = 2, so the 10th.
        int shift = (dayOfWeek_ - DayOfWeek(year, month_, anchor) + 7) % 7;
        // A step past the end of the month goes back one week, so the day still belongs to month_.
        if (onOrAfter_) return anchor + shift <= last ? anchor + shift : anchor + shift - 7;
        int back = (DayOfWeek(year, month_, anchor) - dayOfWeek_ + 7) % 7;
        return anchor - back >= 1 ? anchor - back : anchor - back + 7;
    }
    if (week_ == WEEK_LAST || week_ >= 5) {
        // Counts back from the last day: 31 October 2024 is a Thursday, (5 - 1 + 7) % 7 = 4, so
        // the last Sunday is the 27th.
        int back = (DayOfWeek(year, month_, last) - dayOfWeek_ + 7) % 7;
        return last - back;
    }
    int first = 1 + (dayOfWeek_ - DayOfWeek(year, month_, 1) + 7) % 7;
    int day = first + 7 * ((week_ < 1 ? 1 : week_) - 1);
    return day > last ? day - 7 : day;
}

// Compares how the rules are stated, not the dates they give: "second Sunday" and "Sunday on or
// after the 8th" always coincide but are not equal.
bool TimeRule::Equals(const Base::Object& other) const {
    const TimeRule* rule = dynamic_cast<const TimeRule*>(&other);
    return rule != nullptr && rule->month_ == month_ && rule->day_ == day_ && rule->week_ == week_ &&
           rule->dayOfWeek_ == dayOfWeek_ && rule->hour_ == hour_ && rule->minute_ == minute_ &&
           rule->dayBased_ == dayBased_ && rule->onOrAfter_ == onOrAfter_ && rule->timeMode_ == timeMode_;
}

}}  // namespace Qel::Locales
