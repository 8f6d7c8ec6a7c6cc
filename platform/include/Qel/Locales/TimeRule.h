#pragma once
// One yearly moment of a daylight-saving rule (TimeZone): a fixed date
// (day of week -1), the n-th or last (week -2) weekday of a month, or the
// first weekday on or after (or last on or before) a day. Day of week runs
// 1 = Sunday .. 7 = Saturday; months 1..12. The hour and minute are read in
// the rule's time mode (wall time, standard time or UTC). A plain value.

#include "Qel/Base/Object.h"
#include "Qel/System/SystemTime.h"

namespace Qel { namespace Locales {

class TimeRule : public Base::Object {
public:
    static constexpr int WEEK_LAST = -2;
    static constexpr int DAY_OF_WEEK_NONE = -1;

    TimeRule() = default;
    // Fixed date.
    TimeRule(int month, int day, int hour, int minute, System::TimeMode timeMode = System::WALL_TIME);
    // The week-th (1..4, or WEEK_LAST) dayOfWeek of the month.
    TimeRule(int month, int week, int dayOfWeek, int hour, int minute, System::TimeMode timeMode);
    // The first dayOfWeek on or after day (onOrAfterDay), or the last on or before it.
    TimeRule(int month, int day, int dayOfWeek, bool onOrAfterDay, int hour, int minute,
             System::TimeMode timeMode = System::WALL_TIME);
    TimeRule(const TimeRule& other) = default;
    TimeRule& operator=(const TimeRule& other) = default;
    ~TimeRule() override = default;

    int GetMonth() const { return month_; }
    int GetDay() const { return day_; }
    int GetWeek() const { return week_; }
    int GetDayOfWeek() const { return dayOfWeek_; }
    int GetHour() const { return hour_; }
    int GetMinute() const { return minute_; }
    System::TimeMode GetTimeMode() const { return timeMode_; }
    bool IsFixedDate() const { return dayOfWeek_ == DAY_OF_WEEK_NONE; }
    // True for the on-or-after and on-or-before forms.
    bool IsDayBased() const { return dayBased_; }
    bool IsOnOrAfterDay() const { return onOrAfter_; }

    // The day of the month the rule falls on in year (1..31).
    int GetDayOfMonthIn(int year) const;
    bool Equals(const Base::Object& other) const override;

private:
    int month_ = 1;
    int day_ = 1;
    int week_ = 0;
    int dayOfWeek_ = DAY_OF_WEEK_NONE;
    int hour_ = 0;
    int minute_ = 0;
    bool dayBased_ = false;
    bool onOrAfter_ = false;
    System::TimeMode timeMode_ = System::WALL_TIME;
};

}}  // namespace Qel::Locales
