#pragma once
// A point in time on the proleptic Gregorian calendar, kept as milliseconds
// since 0001-01-01 00:00:00 (the default value, also GetMinValue()); the
// latest value is 9999-12-31 23:59:59. The value carries no time zone.
// Text form (ToString, read back by Parse): "MM/DD/YYYY HH:MM:SS", 24-hour.
// Operations that would leave the range fail with E_OUT_OF_RANGE and change
// nothing. A plain value, copied freely.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/TimeSpan.h"

namespace Qel { namespace Base {

class DateTime : public Object {
public:
    DateTime() = default;
    DateTime(const DateTime& other) = default;
    DateTime& operator=(const DateTime& other) = default;

    result SetValue(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    result SetValue(const DateTime& value);
    // The span since 0001-01-01 00:00:00.
    result SetValue(const TimeSpan& sinceMinValue);

    result AddYears(int years);     // Feb 29 becomes Feb 28 in a common year
    result AddMonths(int months);   // the day is cut to the end of a shorter month
    result AddDays(int days);
    result AddHours(int hours);
    result AddMinutes(int minutes);
    result AddSeconds(int seconds);
    result AddMilliseconds(long long milliseconds);

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetMillisecond() const;
    // The value as a span since 0001-01-01 00:00:00.
    TimeSpan GetTime() const { return TimeSpan(ticks_); }
    TimeSpan GetTimeOfDay() const;
    long long GetTicks() const { return ticks_; }

    String ToString() const;
    // Reads "M/D/YYYY" optionally followed by white space and "H:M:S"
    // (fields of one or two digits, the year of one to four); anything else
    // is E_INVALID_ARG, an impossible date E_OUT_OF_RANGE. out is unchanged on failure.
    static result Parse(const String& text, DateTime& out);

    static const DateTime& GetMinValue();
    static const DateTime& GetMaxValue();
    static result GetDaysInMonth(int year, int month, int& days);
    static bool IsLeapYear(int year);

    bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
    bool operator!=(const DateTime& other) const { return ticks_ != other.ticks_; }
    bool operator<(const DateTime& other) const { return ticks_ < other.ticks_; }
    bool operator<=(const DateTime& other) const { return ticks_ <= other.ticks_; }
    bool operator>(const DateTime& other) const { return ticks_ > other.ticks_; }
    bool operator>=(const DateTime& other) const { return ticks_ >= other.ticks_; }
    int CompareTo(const DateTime& other) const;
    static int Compare(const DateTime& a, const DateTime& b) { return a.CompareTo(b); }
    bool Equals(const Object& other) const override;
    int GetHashCode() const override;

private:
    result SetTicks(long long ticks);

    long long ticks_ = 0;
};

}}  // namespace Qel::Base
