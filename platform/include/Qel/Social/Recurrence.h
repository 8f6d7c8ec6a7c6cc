#pragma once
// The repeat rule of an event: frequency, interval, a count or an end
// (until), and the day of month, month of year, day-of-week mask (bit 0
// Sunday ... bit 6 Saturday), week of month (1-4, LAST_WEEK_OF_MONTH for
// the last) and week start (one day bit). A count and an until exclude each
// other: setting one clears the other. An until equal to
// DateTime::GetMaxValue() means no end. Setters refuse values out of range
// with E_INVALID_ARG. Stored as an RFC 5545 RRULE text.

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Social/PimTypes.h"

namespace Qel { namespace Social {

class Recurrence : public Base::Object {
public:
    Recurrence() = default;
    RecurFrequency GetFrequency() const { return frequency_; }
    int GetInterval() const { return interval_; }
    // 0 when the rule has no count.
    int GetCounts() const { return counts_; }
    // Null when the rule has no until.
    const Base::DateTime* GetUntil() const { return hasUntil_ ? &until_ : nullptr; }
    int GetDayOfMonth() const { return dayOfMonth_; }
    int GetMonthOfYear() const { return monthOfYear_; }
    int GetDayOfWeek() const { return dayOfWeek_; }
    int GetWeekOfMonth() const { return weekOfMonth_; }
    int GetWeekStart() const { return weekStart_; }

    result SetFrequency(RecurFrequency frequency);
    result SetInterval(int interval);          // 1-999
    result SetCounts(int counts);              // 0 (none) to 10000
    result SetUntil(const Base::DateTime* pUntil);   // null: none
    result SetUntil(const Base::DateTime& until) { return SetUntil(&until); }
    result SetDayOfMonth(int day);             // 0 (none) to 31
    result SetMonthOfYear(int month);          // 0 (none) to 12
    result SetDayOfWeek(int dayOfWeekMask);    // 0 to 127
    result SetWeekOfMonth(int week);           // 0 (none) to 5
    result SetWeekStart(int dayBit);           // one CalDayOfWeek bit

    // The RRULE value ("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE") and back; an
    // until is written in UTC. Parsing a rule the class cannot hold is
    // E_INVALID_FORMAT.
    Base::String ToRuleText() const;
    static result FromRuleText(const Base::String& rule, Recurrence& out);

    bool Equals(const Base::Object& other) const override;

private:
    RecurFrequency frequency_ = FREQ_DAILY;
    int interval_ = 1;
    int counts_ = 0;
    bool hasUntil_ = false;
    Base::DateTime until_;
    int dayOfMonth_ = 0;
    int monthOfYear_ = 0;
    int dayOfWeek_ = 0;
    int weekOfMonth_ = 0;
    int weekStart_ = CAL_MONDAY;
};

// A reminder some minutes before an event starts (0 to MAX_REMINDER_MINUTES).
class Reminder : public Base::Object {
public:
    Reminder() = default;
    explicit Reminder(int minutesBefore);
    int GetMinutesBefore() const { return minutes_; }
    result SetMinutesBefore(int minutes);

private:
    int minutes_ = 0;
};

}}  // namespace Qel::Social
