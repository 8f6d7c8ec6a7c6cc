#include "JexRecurrenceRule.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "JexLogger.h"
#include "JexSchemaCheck.h"

namespace {
const char* const kLogger = "appcommon.appointment";

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
void civilFromDays(int64_t z, int32_t* y, int32_t* m, int32_t* d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int32_t>(yoe + era * 400 + (*m <= 2));
}
// 0 Sunday ... 6 Saturday (1970-01-01 was a Thursday).
int32_t weekdayOf(int64_t days) { return static_cast<int32_t>(((days % 7) + 11) % 7); }
bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int32_t monthLength(int64_t y, int32_t m) {
  static const int32_t kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && isLeap(y) ? 29 : kLengths[m - 1];
}

// A day number that no date has (days before 1970 are below zero).
constexpr int64_t kNoDay = INT64_MIN;

// The day of month (y, m) that a weekday-set rule picks: the instance-th
// day of the set in the month (1 the first), or the last when instance is 0
// or below; kNoDay when the month has no such day. Each week of the month
// holds every day of the set once, so whole weeks are counted off at once.
int64_t pickInMonth(int64_t y, int32_t m, uint8_t set, int32_t instance) {
  const int64_t first = daysFromCivil(y, m, 1);
  const int32_t length = monthLength(y, m);
  if (instance < 1) {
    for (int32_t d = length - 1; d >= 0; --d)
      if (set & (1 << weekdayOf(first + d))) return first + d;
    return kNoDay;
  }
  const int32_t perWeek = std::popcount(set);
  if (perWeek == 0) return kNoDay;
  int32_t offset = (instance - 1) / perWeek * 7;
  for (int32_t d = 0, left = (instance - 1) % perWeek; d < 7; ++d)
    if ((set & (1 << weekdayOf(first + d))) && left-- == 0) {
      offset += d;
      break;
    }
  return offset < length ? first + offset : kNoDay;
}

constexpr int32_t kLastYear = 9999;
// Counts occurrences down from n over the days that the periods produce,
// days before the start skipped. A series is followed up to the end of the
// year 9999 at most, so a rule that never hits ends.
class Countdown {
 public:
  Countdown(int64_t start, uint32_t n) : m_start(start), m_left(n) {}
  // False once the count is done.
  bool take(int64_t day) {
    if (day < m_start) return true;
    if (--m_left == 0) m_result = day;
    return m_left != 0;
  }
  // Whether a period starting on that day can still hold an occurrence.
  bool open(int64_t periodStart) const { return m_left != 0 && periodStart <= kLastDay; }
  bool found() const { return m_left == 0 && m_result <= kLastDay; }
  // Passes the periods that follow while the n-th lies beyond them, each
  // holding perPeriod days on or after the start; returns how many.
  int64_t skipPeriods(int64_t perPeriod) {
    if (m_left == 0 || perPeriod < 1) return 0;
    const int64_t periods = (m_left - 1) / perPeriod;
    m_left -= static_cast<uint32_t>(periods * perPeriod);
    return periods;
  }
  int64_t result() const { return m_result; }

  static constexpr int64_t kLastDay = 2932896;  // 9999-12-31

 private:
  int64_t m_start;
  uint32_t m_left;
  int64_t m_result = 0;
};
}  // namespace

JexResult JexRecurrenceRule::setFrequency(uint8_t frequency) {
  putInt(JEX_KEY_CALENDAR_RRULE_FREQUENCY, frequency);
  return JEX_S_OK;
}
JexResult JexRecurrenceRule::setDayOfWeekMask(uint8_t mask) {
  putShort(JEX_KEY_CALENDAR_RRULE_DOW_MASK, mask);
  return JEX_S_OK;
}
JexResult JexRecurrenceRule::setByMonthDay(uint8_t day) {
  putShort(JEX_KEY_CALENDAR_RRULE_BY_MONTH_DAY, day);
  return JEX_S_OK;
}
JexResult JexRecurrenceRule::setByMonth(uint8_t month) {
  putShort(JEX_KEY_CALENDAR_RRULE_BY_MONTH, month);
  return JEX_S_OK;
}
JexResult JexRecurrenceRule::setDayInstanceNumber(int8_t instance) {
  putShort(JEX_KEY_CALENDAR_RRULE_DAY_INSTANCE, instance);
  return JEX_S_OK;
}
JexResult JexRecurrenceRule::setInterval(uint32_t interval) {
  putInt(JEX_KEY_CALENDAR_RRULE_INTERVAL, static_cast<int32_t>(interval));
  return JEX_S_OK;
}
JexResult JexRecurrenceRule::setFirstDayOfWeek(int8_t day) {
  putShort(JEX_KEY_CALENDAR_RRULE_FIRST_DAY_OF_WEEK, day);
  return JEX_S_OK;
}
JexResult JexRecurrenceRule::setCount(uint32_t count) {
  putInt(JEX_KEY_CALENDAR_RRULE_COUNT, static_cast<int32_t>(count));
  return JEX_S_OK;
}
JexResult JexRecurrenceRule::setUntil(const JexDateTime& until) {
  put(JEX_KEY_CALENDAR_RRULE_UNTIL, until);
  return JEX_S_OK;
}

bool JexRecurrenceRule::isValidObject() const {
  JexSchemaCheck check(*this, kLogger);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_RRULE_FREQUENCY, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_RRULE_DOW_MASK, JEX_TYPE_SHORT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_RRULE_BY_MONTH_DAY, JEX_TYPE_SHORT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_RRULE_BY_MONTH, JEX_TYPE_SHORT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_RRULE_DAY_INSTANCE, JEX_TYPE_SHORT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_RRULE_INTERVAL, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_RRULE_FIRST_DAY_OF_WEEK, JEX_TYPE_SHORT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_RRULE_COUNT, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_RRULE_UNTIL, JEX_TYPE_DATE_TIME);
  return check.ok();
}

JexDateTime JexRecurrenceRule::getNthOccurrence(const JexDateTime& start, uint32_t n, bool* notFound) const {
  if (start.isNull()) return JexDateTime();
  if (notFound) *notFound = false;
  auto none = [&]() {
    if (notFound) *notFound = true;
    return start;
  };
  if (hasCount() && n > getCount()) return none();
  int32_t y = 0, m = 0, d = 0, hour = 0, minute = 0, second = 0, millis = 0, weekday = 0;
  start.getDateComponents(&y, &m, &d, &hour, &minute, &second, &millis, &weekday);
  const uint8_t frequency = getFrequency();
  int64_t interval = static_cast<int32_t>(getInterval());
  if (interval < 1) interval = 1;
  if (frequency > JEX_RECUR_YEARLY) {
    if (JexLogger* logger = JexLogger::getLogger(kLogger)) logger->warning("Unknown recurrence frequency %d", frequency);
    return none();
  }
  const int64_t first = daysFromCivil(y, m, d);
  int64_t result = first;
  if (n > kMaxOccurrenceIndex) return none();
  if (n > 0) {
    Countdown count(first, n);
    const uint8_t set = hasByMonthDay() ? 0x7F : (getDayOfWeekMask() & 0x7F);
    const int32_t monthDay = hasByMonthDay() ? getByMonthDay() : d;
    const int32_t byMonth = hasByMonth() ? getByMonth() : m;
    const int32_t instance = getDayInstanceNumber();
    const bool byDay = hasByMonthDay();
    // Whether every month holds the day picked: a month day falls back to the
    // month's last, and each weekday comes at least four times in a month.
    const bool everyPeriod = byDay || instance < 1 || instance <= 4 * std::popcount(set);
    if (frequency == JEX_RECUR_DAILY) {
      // Every interval-th day from the start: the n-th lies within the bound.
      result = first + (int64_t{n} - 1) * interval;
      if (result > Countdown::kLastDay) return none();
    } else if (frequency == JEX_RECUR_WEEKLY) {
      // Weeks start on the rule's first weekday; one outside 0-6 never
      // starts a week, so every week counts.
      int32_t weekStart = getFirstDayOfWeek();
      if (weekStart < 0 || weekStart > 6) interval = 1, weekStart = 0;
      if (!set) return none();
      // After the start's week each week holds the whole set.
      bool skipped = false;
      for (int64_t week = first - (weekday - weekStart + 7) % 7; count.open(week); week += 7 * interval) {
        for (int32_t i = 0; i < 7; ++i)
          if ((set & (1 << weekdayOf(week + i))) && !count.take(week + i)) break;
        if (!std::exchange(skipped, true)) week += 7 * interval * count.skipPeriods(std::popcount(set));
      }
    } else if (frequency == JEX_RECUR_MONTHLY) {
      if ((byDay && monthDay < 1) || !set) return none();
      bool skipped = !everyPeriod;
      for (int64_t index = int64_t{y} * 12 + (m - 1);; index += interval) {
        int64_t year = index / 12;
        int32_t month = static_cast<int32_t>(index % 12) + 1;
        if (year > kLastYear || !count.open(daysFromCivil(year, month, 1))) break;
        int64_t day = byDay ? daysFromCivil(year, month, std::min(monthDay, monthLength(year, month)))
                            : pickInMonth(year, month, set, instance);
        if (day != kNoDay && !count.take(day)) break;
        if (!std::exchange(skipped, true)) index += interval * count.skipPeriods(1);
      }
    } else {
      if (byMonth < 1 || byMonth > 12 || (byDay && monthDay < 1) || !set) return none();
      bool skipped = !everyPeriod;
      for (int64_t year = y; year <= kLastYear && count.open(daysFromCivil(year, byMonth, 1)); year += interval) {
        int64_t day = byDay ? daysFromCivil(year, byMonth, std::min(monthDay, monthLength(year, byMonth)))
                            : pickInMonth(year, byMonth, set, instance);
        if (day != kNoDay && !count.take(day)) break;
        if (!std::exchange(skipped, true)) year += interval * count.skipPeriods(1);
      }
    }
    if (frequency != JEX_RECUR_DAILY) {
      if (!count.found()) return none();
      result = count.result();
    }
  }
  int32_t ry = 0, rm = 0, rd = 0;
  civilFromDays(result, &ry, &rm, &rd);
  JexDateTime until = getUntil();
  if (hasUntil() && !until.isNull() &&
      result > daysFromCivil(until.getYear(), until.getMonth(), until.getDay()))
    return none();
  return JexDateTime(ry, rm, rd, hour, minute, second, millis);
}

int32_t JexRecurrenceRule::getNumOccurencesBetween(const JexDateTime& from, const JexDateTime& to) const {
  if (from.isNull() || to.isNull() || from.getValue() > to.getValue()) return 0;
  int64_t interval = static_cast<int32_t>(getInterval());
  if (interval < 1) interval = 1;
  const uint8_t frequency = getFrequency();
  const int64_t y1 = from.getYear(), m1 = from.getMonth(), d1 = from.getDay();
  const int64_t y2 = to.getYear(), m2 = to.getMonth(), d2 = to.getDay();
  const int64_t days = (d2 - d1) + 365 * (y2 - y1) + 30 * (m2 - m1);
  const uint8_t set = hasByMonthDay() ? 0x7F : (getDayOfWeekMask() & 0x7F);
  const bool everyDay = set == 0x7F;
  int64_t bits = 0;
  for (int32_t i = 0; i < 7; ++i) bits += (set >> i) & 1;
  if (everyDay) bits = 0;
  const bool hasMonth = hasByMonth();
  const int32_t byMonth = getByMonth();
  int64_t years = (y2 - y1) + (hasMonth && m1 < byMonth ? -1 : 1) + (hasMonth && m2 < byMonth ? -1 : 1);
  if (years < 0) years = 0;
  const int64_t monthDays = hasMonth ? monthLength(y1, byMonth) : 0;
  int64_t estimate = 0;
  if (frequency == JEX_RECUR_MONTHLY) {
    estimate = days / (interval * 30);
    if (!everyDay) estimate *= bits;
  } else if (frequency == JEX_RECUR_WEEKLY) {
    estimate = hasMonth ? years * (monthDays / (interval * 7)) : days / (interval * 7);
    if (!everyDay) estimate *= bits;
  } else if (frequency == JEX_RECUR_DAILY) {
    estimate = hasMonth ? years * (monthDays / interval) : days / interval;
  } else {
    estimate = years;
  }
  int64_t result = estimate <= 10 ? estimate / 2 : estimate * 95 / 100;
  return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

bool JexRecurrenceRule::equalsIgnoreWeekStartAndLength(const JexRecurrenceRule& other) const {
  return getFrequency() == other.getFrequency() && getInterval() == other.getInterval() &&
         getDayOfWeekMask() == other.getDayOfWeekMask() && getByMonthDay() == other.getByMonthDay() &&
         getByMonth() == other.getByMonth() && getDayInstanceNumber() == other.getDayInstanceNumber();
}

uint32_t JexRecurrenceRule::getMaxValidReminderMinutes() const {
  switch (getFrequency()) {
    case JEX_RECUR_WEEKLY: return 10079;
    case JEX_RECUR_MONTHLY: return 40319;
    case JEX_RECUR_YEARLY: return 524159;
    default: return 1439;
  }
}
