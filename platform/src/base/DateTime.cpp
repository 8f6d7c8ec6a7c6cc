#include "Qel/Base/DateTime.h"

#include <algorithm>
#include <cstdio>

namespace Qel { namespace Base {

namespace {

constexpr long long kDay = TimeSpan::NUM_OF_TICKS_IN_DAY;

struct Civil {
    int year;
    int month;
    int day;
};

// Days from 0001-01-01 to the date (proleptic Gregorian, eras of 400 years).
constexpr long long DaysFromCivil(int year, int month, int day) {
    long long y = year - (month <= 2 ? 1 : 0);
    long long era = y / 400;
    long long yearOfEra = y - era * 400;
    long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 306;   // day 0 of era 0 is 0000-03-01
}

Civil CivilFromDays(long long days) {
    days += 306;
    long long era = days / 146097;
    long long dayOfEra = days - era * 146097;
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long mp = (5 * dayOfYear + 2) / 153;
    int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return Civil{year, month, day};
}

constexpr long long kMaxTicks = DaysFromCivil(9999, 12, 31) * kDay + 86399 * 1000LL;

int DaysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (month == 2 && DateTime::IsLeapYear(year)) ? 29 : kDays[month - 1];
}

// Reads 1..maxDigits decimal digits at text[pos].
bool ReadField(const String& text, int& pos, int maxDigits, int& value) {
    int digits = 0;
    value = 0;
    while (pos < text.GetLength() && digits < maxDigits && text[pos] >= u'0' && text[pos] <= u'9') {
        value = value * 10 + (text[pos] - u'0');
        ++pos;
        ++digits;
    }
    return digits > 0;
}

bool Expect(const String& text, int& pos, mchar separator) {
    if (pos >= text.GetLength() || text[pos] != separator) return false;
    ++pos;
    return true;
}

void SkipSpaces(const String& text, int& pos) {
    while (pos < text.GetLength() && (text[pos] == u' ' || text[pos] == u'\t')) ++pos;
}

}  // namespace

result DateTime::SetTicks(long long ticks) {
    if (ticks < 0 || ticks > kMaxTicks) return E_OUT_OF_RANGE;
    ticks_ = ticks;
    return E_SUCCESS;
}

result DateTime::SetValue(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) return E_OUT_OF_RANGE;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return E_OUT_OF_RANGE;
    long long ticks = DaysFromCivil(year, month, day) * kDay + TimeSpan(hour, minute, second).GetTicks();
    return SetTicks(ticks);
}

result DateTime::SetValue(const DateTime& value) { return SetTicks(value.ticks_); }

result DateTime::SetValue(const TimeSpan& sinceMinValue) { return SetTicks(sinceMinValue.GetTicks()); }

result DateTime::AddYears(int years) {
    if (years > 10000 || years < -10000) return E_OUT_OF_RANGE;
    return AddMonths(years * 12);
}

result DateTime::AddMonths(int months) {
    Civil date = CivilFromDays(ticks_ / kDay);
    long long index = date.year * 12LL + (date.month - 1) + months;
    long long year = index / 12;
    int month = static_cast<int>(index % 12) + 1;
    if (year < 1 || year > 9999) return E_OUT_OF_RANGE;
    int day = std::min(date.day, DaysIn(static_cast<int>(year), month));
    return SetTicks(DaysFromCivil(static_cast<int>(year), month, day) * kDay + ticks_ % kDay);
}

result DateTime::AddDays(int days) { return AddMilliseconds(days * kDay); }
result DateTime::AddHours(int hours) { return AddMilliseconds(hours * TimeSpan::NUM_OF_TICKS_IN_HOUR); }
result DateTime::AddMinutes(int minutes) { return AddMilliseconds(minutes * TimeSpan::NUM_OF_TICKS_IN_MINUTE); }
result DateTime::AddSeconds(int seconds) { return AddMilliseconds(seconds * TimeSpan::NUM_OF_TICKS_IN_SECOND); }

result DateTime::AddMilliseconds(long long milliseconds) {
    if (milliseconds > kMaxTicks || milliseconds < -kMaxTicks) return E_OUT_OF_RANGE;
    return SetTicks(ticks_ + milliseconds);
}

int DateTime::GetYear() const { return CivilFromDays(ticks_ / kDay).year; }
int DateTime::GetMonth() const { return CivilFromDays(ticks_ / kDay).month; }
int DateTime::GetDay() const { return CivilFromDays(ticks_ / kDay).day; }
int DateTime::GetHour() const { return GetTimeOfDay().GetHours(); }
int DateTime::GetMinute() const { return GetTimeOfDay().GetMinutes(); }
int DateTime::GetSecond() const { return GetTimeOfDay().GetSeconds(); }
int DateTime::GetMillisecond() const { return GetTimeOfDay().GetMilliseconds(); }
TimeSpan DateTime::GetTimeOfDay() const { return TimeSpan(ticks_ % kDay); }

String DateTime::ToString() const {
    Civil date = CivilFromDays(ticks_ / kDay);
    char text[32];
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d", date.month, date.day, date.year, GetHour(),
                  GetMinute(), GetSecond());
    return String(text);
}

result DateTime::Parse(const String& text, DateTime& out) {
    int pos = 0;
    int month, day, year, hour = 0, minute = 0, second = 0;
    SkipSpaces(text, pos);
    if (!ReadField(text, pos, 2, month) || !Expect(text, pos, u'/') || !ReadField(text, pos, 2, day) ||
        !Expect(text, pos, u'/') || !ReadField(text, pos, 4, year)) {
        return E_INVALID_ARG;
    }
    int afterDate = pos;
    SkipSpaces(text, pos);
    if (pos < text.GetLength()) {
        if (pos == afterDate || !ReadField(text, pos, 2, hour) || !Expect(text, pos, u':') ||
            !ReadField(text, pos, 2, minute) || !Expect(text, pos, u':') || !ReadField(text, pos, 2, second)) {
            return E_INVALID_ARG;
        }
        SkipSpaces(text, pos);
        if (pos != text.GetLength()) return E_INVALID_ARG;
    }
    DateTime value;
    result r = value.SetValue(year, month, day, hour, minute, second);
    if (!IsFailed(r)) out = value;
    return r;
}

const DateTime& DateTime::GetMinValue() {
    static const DateTime minValue;
    return minValue;
}

const DateTime& DateTime::GetMaxValue() {
    static const DateTime maxValue = [] {
        DateTime value;
        value.SetTicks(kMaxTicks);
        return value;
    }();
    return maxValue;
}

result DateTime::GetDaysInMonth(int year, int month, int& days) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return E_OUT_OF_RANGE;
    days = DaysIn(year, month);
    return E_SUCCESS;
}

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::CompareTo(const DateTime& other) const { return ticks_ < other.ticks_ ? -1 : (ticks_ > other.ticks_ ? 1 : 0); }

bool DateTime::Equals(const Object& other) const {
    const auto* value = dynamic_cast<const DateTime*>(&other);
    return value != nullptr && value->ticks_ == ticks_;
}

int DateTime::GetHashCode() const {
    auto bits = static_cast<unsigned long long>(ticks_);
    return static_cast<int>(static_cast<std::uint32_t>(bits ^ (bits >> 32)));
}

}}  // namespace Qel::Base
