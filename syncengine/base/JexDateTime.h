#pragma once
// JexDateTime is the engine's point in time: milliseconds since 1970-01-01
// 00:00:00 (signed 64-bit, proleptic Gregorian, no leap seconds). The value
// carries no zone: by convention UTC, or local wall-clock time for values
// from now(true); JexTimeZone converts. Fields are computed from the count
// alone. A handle over shared data; the setters change the shared value.
// One thread.

#include "JexObject.h"
#include "JexObjectData.h"

class JexInputStream;

class JexDateTimeData : public JexObjectData {
 public:
  explicit JexDateTimeData(int64_t millis) : m_millis(millis) {}
  // The current time from the platform: local wall-clock time when
  // wallClock is true, UTC otherwise; never runs backwards within its kind.
  explicit JexDateTimeData(bool wallClock);

  JexObjectData* clone() const override;
  JexObjectType getType() const override { return JEX_TYPE_DATE_TIME; }
  uint8_t getSerialType() const override { return 7; }
  uint32_t getHash() const override;
  int32_t compare(const JexObjectData* other) const override;
  JexResult serializeData(JexOutputStream* out) const override;
  // "%d/%d/%d %d:%02d:%02d.%03d"
  JexResult appendDataToString(JexString& text) const override;
  void dump(JexWriter& writer) const override;

  virtual int32_t getYear() const;
  virtual int32_t getMonth() const;
  virtual int32_t getDay() const;
  virtual int32_t getHour() const;
  virtual int32_t getMinute() const;
  virtual int32_t getSecond() const;
  virtual int32_t getMillis() const;
  // 0 = Sunday.
  virtual int32_t getDayOfWeek() const;
  virtual JexResult setYear(int32_t value);
  virtual JexResult setMonth(int32_t value);
  virtual JexResult setDay(int32_t value);
  virtual JexResult setHour(int32_t value);
  virtual JexResult setMinute(int32_t value);
  virtual JexResult setSecond(int32_t value);
  virtual JexResult setMillis(int32_t value);
  // Millis truncated to a multiple of a day (toward zero).
  virtual JexResult roundDownToDateBounder();

  // Each pointer may be null; only the fields asked for are stored.
  JexResult getDateComponents(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,
                              int32_t* second, int32_t* millis, int32_t* dayOfWeek) const;
  // Normalises the fields, then sets the instant.
  JexResult setDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                    int32_t millis);
  void addMillis(int64_t n) { m_millis += n; }
  void addSeconds(int64_t n) { m_millis += n * 1000; }
  void addMinutes(int64_t n) { m_millis += n * 60000; }
  void addHours(int64_t n) { m_millis += n * 3600000; }
  void addDays(int32_t n);
  void addMonths(int32_t n);
  void addYears(int32_t n);
  bool isBefore(const JexDateTimeData* other) const { return compare(other) < 0; }
  bool isAfter(const JexDateTimeData* other) const { return compare(other) > 0; }
  // Time of day only.
  bool isTimeEqual(const JexDateTimeData* other) const { return timeOfDayCompare(other) == 0; }
  bool isTimeBefore(const JexDateTimeData* other) const { return timeOfDayCompare(other) < 0; }
  bool isTimeAfter(const JexDateTimeData* other) const { return timeOfDayCompare(other) > 0; }

  static int32_t daysInMonth(int32_t month, int32_t year);
  static JexResult validateDateComponents(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,
                                          int32_t* second, int32_t* millis);
  // The instant of already normalised fields.
  static int64_t composeMillis(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                               int32_t millis);

  int64_t m_millis;

 private:
  int32_t timeOfDayCompare(const JexDateTimeData* other) const;
};

class JexDateTime : public JexObject {
 public:
  // The null date-time.
  JexDateTime() {}
  explicit JexDateTime(int64_t millis);
  JexDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, int32_t millis);
  // seconds * 1000; local seconds of the current zone are converted to UTC.
  JexDateTime(uint32_t seconds, bool isUTC);
  explicit JexDateTime(JexDateTimeData* data) : JexObject(data) {}
  explicit JexDateTime(const JexObject& other) : JexObject(&other) {}
  JexDateTime(const JexDateTime& other) : JexObject(other) {}
  virtual JexDateTime& operator=(const JexDateTime& other);
  JexObject& operator=(const JexObject& other) override;

  static JexDateTime now(bool wallClock);
  // now(wallClock)'s milliseconds, without a date-time object.
  static int64_t nowMillis(bool wallClock);
  // The platform's millisecond tick counter.
  static int64_t getTicks();
  // The current UTC millis.
  static int64_t getEpochOffset();

  int64_t getValue() const { return data()->m_millis; }
  int32_t getYear() const { return data()->getYear(); }
  int32_t getMonth() const { return data()->getMonth(); }
  int32_t getDay() const { return data()->getDay(); }
  int32_t getHour() const { return data()->getHour(); }
  int32_t getMinute() const { return data()->getMinute(); }
  int32_t getSecond() const { return data()->getSecond(); }
  int32_t getDayOfWeek() const { return data()->getDayOfWeek(); }
  JexResult getDateComponents(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,
                              int32_t* second, int32_t* millis, int32_t* dayOfWeek) const {
    return data()->getDateComponents(year, month, day, hour, minute, second, millis, dayOfWeek);
  }
  JexResult setDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                    int32_t millis) {
    return data()->setDate(year, month, day, hour, minute, second, millis);
  }
  // Calendar dates only: 1 later, -1 earlier, 0 the same day.
  int32_t CompareDateTo(const JexDateTime& other) const;

  JexDateTimeData* data() const { return static_cast<JexDateTimeData*>(m_data); }

  static JexDateTime createFromDataStream(JexInputStream* in, JexResult* result);
};
