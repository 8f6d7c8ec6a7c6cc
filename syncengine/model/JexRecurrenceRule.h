#pragma once
// The rule of a recurring appointment, a typed view of an int-map: daily,
// weekly, monthly or yearly, on a weekday set, a month day, a month and a
// weekday instance, every n-th period, ending after a count or on an until
// date. Occurrences are computed period by period from the rule (no day
// walk; after the start's period, periods that each hold a known number of
// occurrences are passed at once), up to the end of the year 9999; dates are
// taken by their calendar components, without time zone.

#include <cstdint>

#include "JexDateTime.h"
#include "JexIntArrayMap.h"

constexpr int32_t JEX_KEY_CALENDAR_RRULE_FREQUENCY = 0x101C64;
constexpr int32_t JEX_KEY_CALENDAR_RRULE_DOW_MASK = 0x101C65;
constexpr int32_t JEX_KEY_CALENDAR_RRULE_BY_MONTH_DAY = 0x101C66;
constexpr int32_t JEX_KEY_CALENDAR_RRULE_BY_MONTH = 0x101C67;
constexpr int32_t JEX_KEY_CALENDAR_RRULE_DAY_INSTANCE = 0x101C68;
constexpr int32_t JEX_KEY_CALENDAR_RRULE_INTERVAL = 0x101C69;
constexpr int32_t JEX_KEY_CALENDAR_RRULE_FIRST_DAY_OF_WEEK = 0x101C6A;
constexpr int32_t JEX_KEY_CALENDAR_RRULE_COUNT = 0x101C6B;
constexpr int32_t JEX_KEY_CALENDAR_RRULE_UNTIL = 0x101C6C;

enum JexRecurrenceRuleFrequency : uint8_t {
  JEX_RECUR_DAILY = 0,
  JEX_RECUR_WEEKLY = 1,
  JEX_RECUR_MONTHLY = 2,
  JEX_RECUR_YEARLY = 3,
};

class JexRecurrenceRule : public JexIntArrayMap {
 public:
  // The largest occurrence index looked for; a larger one is not found.
  static constexpr uint32_t kMaxOccurrenceIndex = 1000000;

  JexRecurrenceRule() {}
  explicit JexRecurrenceRule(const JexObject& other) : JexIntArrayMap(other) {}

  JexResult setFrequency(uint8_t frequency);
  uint8_t getFrequency() const { return static_cast<uint8_t>(getInt(JEX_KEY_CALENDAR_RRULE_FREQUENCY, 0)); }
  bool hasFrequency() const { return containsKey(JEX_KEY_CALENDAR_RRULE_FREQUENCY); }
  // Bit 0 Sunday ... bit 6 Saturday.
  JexResult setDayOfWeekMask(uint8_t mask);
  uint8_t getDayOfWeekMask() const { return static_cast<uint8_t>(getShort(JEX_KEY_CALENDAR_RRULE_DOW_MASK, 0)); }
  bool hasDayOfWeekMask() const { return containsKey(JEX_KEY_CALENDAR_RRULE_DOW_MASK); }
  JexResult setByMonthDay(uint8_t day);
  uint8_t getByMonthDay() const { return static_cast<uint8_t>(getShort(JEX_KEY_CALENDAR_RRULE_BY_MONTH_DAY, 0)); }
  bool hasByMonthDay() const { return containsKey(JEX_KEY_CALENDAR_RRULE_BY_MONTH_DAY); }
  JexResult setByMonth(uint8_t month);
  uint8_t getByMonth() const { return static_cast<uint8_t>(getShort(JEX_KEY_CALENDAR_RRULE_BY_MONTH, 0)); }
  bool hasByMonth() const { return containsKey(JEX_KEY_CALENDAR_RRULE_BY_MONTH); }
  // 1 the first matching weekday of the month, 2 the second ...; 0 or
  // below: the last.
  JexResult setDayInstanceNumber(int8_t instance);
  int8_t getDayInstanceNumber() const {
    return static_cast<int8_t>(getShort(JEX_KEY_CALENDAR_RRULE_DAY_INSTANCE, 1));
  }
  bool hasDayInstanceNumber() const { return containsKey(JEX_KEY_CALENDAR_RRULE_DAY_INSTANCE); }
  JexResult setInterval(uint32_t interval);
  uint32_t getInterval() const { return static_cast<uint32_t>(getInt(JEX_KEY_CALENDAR_RRULE_INTERVAL, 1)); }
  bool hasInterval() const { return containsKey(JEX_KEY_CALENDAR_RRULE_INTERVAL); }
  JexResult setFirstDayOfWeek(int8_t day);
  int8_t getFirstDayOfWeek() const {
    return static_cast<int8_t>(getShort(JEX_KEY_CALENDAR_RRULE_FIRST_DAY_OF_WEEK, 0));
  }
  JexResult setCount(uint32_t count);
  uint32_t getCount() const { return static_cast<uint32_t>(getInt(JEX_KEY_CALENDAR_RRULE_COUNT, 0)); }
  bool hasCount() const { return containsKey(JEX_KEY_CALENDAR_RRULE_COUNT); }
  JexResult setUntil(const JexDateTime& until);
  JexDateTime getUntil() const { return JexDateTime(get(JEX_KEY_CALENDAR_RRULE_UNTIL)); }
  bool hasUntil() const { return containsKey(JEX_KEY_CALENDAR_RRULE_UNTIL); }

  // Logs the first failing key on "appcommon.appointment".
  bool isValidObject() const;
  // The n-th occurrence of the series that begins at start (start itself is
  // the first when the rule produces it), with start's time of day. When
  // there is none: start itself, and *notFound true. A null start gives a
  // null date and leaves the flag alone.
  JexDateTime getNthOccurrence(const JexDateTime& start, uint32_t n, bool* notFound) const;
  // A rough estimate of the occurrences between the dates; 0 when either is
  // null or from is after to.
  int32_t getNumOccurencesBetween(const JexDateTime& from, const JexDateTime& to) const;
  // Frequency, interval, weekday mask, month day, month and day instance
  // (each with its default when absent) are equal.
  bool equalsIgnoreWeekStartAndLength(const JexRecurrenceRule& other) const;
  // One period of the frequency in minutes, less one.
  uint32_t getMaxValidReminderMinutes() const;
};
