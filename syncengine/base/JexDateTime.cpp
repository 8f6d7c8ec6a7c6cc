// Points in time: decomposition into calendar fields and back.

#include "JexDateTime.h"

#include <new>

#include "JexCollectionUtils.h"
#include "JexInputStream.h"
#include "JexOutputStream.h"
#include "JexString.h"
#include "JexTimeZone.h"
#include "JexWriter.h"

namespace {
// Used where a count is cut to whole days; 24 * 60 * 60 * 1000.
constexpr int64_t kMillisPerDay = 86400000;

// Division rounded toward minus infinity, where C++ truncates toward zero: for -1 / 60 the
// quotient is 0, the remainder is not zero and the signs differ, so the result is -1. Instants
// before 1970 depend on it, since for a positive b it keeps a - q * b within 0 to b - 1.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// A year divisible by both 16 and 100 is also divisible by 400, so the cheaper 16 does the work of
// 400: 2000 % 16 is 0, a leap year, while 1900 % 16 is 12 and 1900 is not.
bool isLeap(int64_t year) { return (year % 4 == 0) && (year % 16 == 0 || year % 100 != 0); }

// Days from 1970-01-01 to the first of March of the era-shifted year, after
// the well-known civil-from-days construction (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years run from March here, so January and February count with the year before and a leap day
  // falls at the very end, where it shifts no other month.
  y -= m <= 2;
  int64_t era = floorDiv(y, 400);
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int32_t* year, int32_t* month, int32_t* day) {
  z += 719468;
  int64_t era = floorDiv(z, 146097);
  int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last term matters only on the final day of
  // an era: doe = 146096 gives 146096 - 100 + 4 - 1 = 145999, so yoe stays 399 instead of reaching
  // 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // For 1970-01-01 doy is 306, so mp is 1532 / 153 = 10, d is 306 - 306 + 1 = 1 and m is 1;
  // because m <= 2, the March-based year 1969 is then raised to 1970.
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int32_t>(y + (m <= 2));
  *month = static_cast<int32_t>(m);
  *day = static_cast<int32_t>(d);
}

struct Fields {
  int32_t year, month, day, hour, minute, second, millis, dayOfWeek;
};

// A 64-bit millisecond count reaches about 292 million years either side of 1970, so the int32_t
// fields can hold the result for every input.
Fields decompose(int64_t m) {
  Fields f;
  // Split off the milliseconds by division and remainder: multiplying the
  // floored seconds back would overflow at the ends of the 64-bit range.
  int64_t s = m / 1000;
  int64_t ms = m % 1000;
  // The remainder takes the sign of m, so it is moved into 0 to 999 and a second is borrowed. For
  // m = -1 this gives ms = 999 and s = -1, and the floored steps below yield 23:59:59 on day -1,
  // 1969-12-31.
  if (ms < 0) {
    ms += 1000;
    --s;
  }
  f.millis = static_cast<int32_t>(ms);
  int64_t minutes = floorDiv(s, 60);
  f.second = static_cast<int32_t>(s - minutes * 60);
  int64_t hours = floorDiv(minutes, 60);
  f.minute = static_cast<int32_t>(minutes - hours * 60);
  int64_t days = floorDiv(hours, 24);
  f.hour = static_cast<int32_t>(hours - days * 24);
  // Day 0 was a Thursday, hence the 4 when Sunday is 0. Earlier days can leave w negative: day -5
  // gives -1, which the next line turns into 6, Saturday.
  int64_t w = (days + 4) % 7;
  f.dayOfWeek = static_cast<int32_t>(w < 0 ? w + 7 : w);
  civilFromDays(days, &f.year, &f.month, &f.day);
  return f;
}
}  // namespace

JexObjectData* JexDateTimeData::clone() const { return new (std::nothrow) JexDateTimeData(m_millis); }

uint32_t JexDateTimeData::getHash() const {
  uint8_t bytes[8];
  // The bytes are taken lowest first by shifting, so the hash does not depend on the byte order of
  // the machine.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(m_millis) >> (8 * i));
  return JexsuperFastHash(bytes, 8);
}

// Compares instead of subtracting, because the difference of two 64-bit counts can overflow. The
// cast is unchecked: other must be date-time data.
int32_t JexDateTimeData::compare(const JexObjectData* other) const {
  int64_t o = static_cast<const JexDateTimeData*>(other)->m_millis;
  return m_millis < o ? -1 : (m_millis > o ? 1 : 0);
}

JexResult JexDateTimeData::serializeData(JexOutputStream* out) const { return out->writeLong(m_millis); }

JexResult JexDateTimeData::appendDataToString(JexString& text) const {
  Fields f = decompose(m_millis);
  text.formatAppend(u"%d/%d/%d %d:%02d:%02d.%03d", f.year, f.month, f.day, f.hour, f.minute, f.second, f.millis);
  return JEX_S_OK;
}

void JexDateTimeData::dump(JexWriter& writer) const {
  writer.openElement(u"date_time", nullptr, true);
  JexString text;
  appendDataToString(text);
  writer.writeString(text);
  writer.closeElement(false);
}

// Each getter decomposes the whole count again; for several fields getDateComponents() does it
// once.
int32_t JexDateTimeData::getYear() const { return decompose(m_millis).year; }
int32_t JexDateTimeData::getMonth() const { return decompose(m_millis).month; }
int32_t JexDateTimeData::getDay() const { return decompose(m_millis).day; }
int32_t JexDateTimeData::getHour() const { return decompose(m_millis).hour; }
int32_t JexDateTimeData::getMinute() const { return decompose(m_millis).minute; }
int32_t JexDateTimeData::getSecond() const { return decompose(m_millis).second; }
int32_t JexDateTimeData::getMillis() const { return decompose(m_millis).millis; }
int32_t JexDateTimeData::getDayOfWeek() const { return decompose(m_millis).dayOfWeek; }

// A setter replaces one field and recomposes the instant, so an out-of-range result rolls over and
// is not clamped: setMonth(2) on 31 January 2023 makes 31 February, which becomes 3 March.
// addMonths() clamps instead.
#define JEX_SET_FIELD(name, field)                                                     \
  JexResult JexDateTimeData::name(int32_t value) {                                     \
    Fields f = decompose(m_millis);                                                    \
    f.field = value;                                                                   \
    return setDate(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millis);      \
  }
JEX_SET_FIELD(setYear, year)
JEX_SET_FIELD(setMonth, month)
JEX_SET_FIELD(setDay, day)
JEX_SET_FIELD(setHour, hour)
JEX_SET_FIELD(setMinute, minute)
JEX_SET_FIELD(setSecond, second)
JEX_SET_FIELD(setMillis, millis)
#undef JEX_SET_FIELD

JexResult JexDateTimeData::roundDownToDateBounder() {
  m_millis = (m_millis / kMillisPerDay) * kMillisPerDay;
  return JEX_S_OK;
}

JexResult JexDateTimeData::getDateComponents(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,
                                             int32_t* second, int32_t* millis, int32_t* dayOfWeek) const {
  Fields f = decompose(m_millis);
  if (year) *year = f.year;
  if (month) *month = f.month;
  if (day) *day = f.day;
  if (hour) *hour = f.hour;
  if (minute) *minute = f.minute;
  if (second) *second = f.second;
  if (millis) *millis = f.millis;
  if (dayOfWeek) *dayOfWeek = f.dayOfWeek;
  return JEX_S_OK;
}

JexResult JexDateTimeData::setDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                                   int32_t millis) {
  // Works on this method's own parameters, so the caller's values stay as they were;
  // composeMillis() needs the fields in range.
  validateDateComponents(&year, &month, &day, &hour, &minute, &second, &millis);
  m_millis = composeMillis(year, month, day, hour, minute, second, millis);
  return JEX_S_OK;
}

int64_t JexDateTimeData::composeMillis(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                                       int32_t millis) {
  // The day is added outside daysFromCivil(), which is asked for the first of the month.
  // 1970-01-02 1:00 gives days = 0 + 2 - 1 = 1, then (24 + 1) * 3600 * 1000 = 90000000. days is
  // 64-bit, which keeps the whole product 64-bit.
  int64_t days = daysFromCivil(year, month, 1) + day - 1;
  return (((days * 24 + hour) * 60 + minute) * 60 + second) * 1000 + millis;
}

void JexDateTimeData::addDays(int32_t n) {
  Fields f = decompose(m_millis);
  // The day may leave its month here; setDate() carries it over, so 31 January plus 1 is passed as
  // 32 and becomes 1 February.
  setDate(f.year, f.month, f.day + n, f.hour, f.minute, f.second, f.millis);
}

void JexDateTimeData::addMonths(int32_t n) {
  Fields f = decompose(m_millis);
  int64_t month = static_cast<int64_t>(f.month) + n;
  // Months are made zero-based for the division: November 2023 plus 3 is month 14, floorDiv(13,
  // 12) is 1, giving February 2024. January minus 1 is month 0, floorDiv(-1, 12) is -1, giving
  // December of the year before.
  int64_t year = f.year + floorDiv(month - 1, 12);
  month = month - 12 * floorDiv(month - 1, 12);
  // The day is cut to the length of the target month before setDate() could roll it over: 31
  // January 2023 plus one month is 28 February. Adding -1 afterwards gives 28 January, not the
  // 31st.
  int32_t length = daysInMonth(static_cast<int32_t>(month), static_cast<int32_t>(year));
  setDate(static_cast<int32_t>(year), static_cast<int32_t>(month), f.day > length ? length : f.day, f.hour, f.minute,
          f.second, f.millis);
}

void JexDateTimeData::addYears(int32_t n) {
  Fields f = decompose(m_millis);
  int32_t year = f.year + n;
  // Only 29 February can be cut here, as the other months keep their length: 29 February 2024 plus
  // one year is 28 February 2025.
  int32_t length = daysInMonth(f.month, year);
  setDate(year, f.month, f.day > length ? length : f.day, f.hour, f.minute, f.second, f.millis);
}

int32_t JexDateTimeData::timeOfDayCompare(const JexDateTimeData* other) const {
  Fields a = decompose(m_millis), b = decompose(other->m_millis);
  int64_t x = ((a.hour * 60 + a.minute) * 60 + a.second) * 1000 + a.millis;
  int64_t y = ((b.hour * 60 + b.minute) * 60 + b.second) * 1000 + b.millis;
  return x < y ? -1 : (x > y ? 1 : 0);
}

int32_t JexDateTimeData::daysInMonth(int32_t month, int32_t year) {
  static const int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1 to 12 would index past the table, so it gets a fixed answer.
  if (month < 1 || month > 12) return 31;
  if (month == 2 && isLeap(year)) return 29;
  return kLengths[month - 1];
}

JexResult JexDateTimeData::validateDateComponents(int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,
                                                  int32_t* second, int32_t* millis) {
  // Carries are taken by division rather than by repeated steps, with the
  // same outcome, so that wild fields cannot make the loops run long.
  auto carry = [](int32_t* low, int32_t* high, int32_t base) {
    // Leaves low in 0 to base - 1 for negative values too: -1 millisecond becomes 999 and takes
    // one from the seconds.
    int64_t q = floorDiv(*low, base);
    *low = static_cast<int32_t>(*low - q * base);
    *high = static_cast<int32_t>(*high + q);
  };
  // The smallest unit goes first, since each carry can push the next one out of range: 23:59:59
  // with 1000 millis runs through all four and ends at 0:00:00.000 with the day raised by one.
  carry(millis, second, 1000);
  carry(second, minute, 60);
  carry(minute, hour, 60);
  carry(hour, day, 24);
  // The month must be in 1 to 12 before the day is handled, because the loops below look up month
  // lengths.
  int64_t m0 = static_cast<int64_t>(*month) - 1;
  int64_t q = floorDiv(m0, 12);
  *month = static_cast<int32_t>(m0 - q * 12 + 1);
  *year = static_cast<int32_t>(*year + q);
  // Whole 400-year cycles (146097 days) first, then month by month.
  if (*day > 146097 || *day < -146097) {
    // The Gregorian calendar repeats after 400 years, so dropping whole cycles changes no month
    // length. The day is then 0 to 146096, and a remaining 0 is settled by the second loop.
    int64_t cycles = floorDiv(*day, 146097);
    *day = static_cast<int32_t>(*day - cycles * 146097);
    *year = static_cast<int32_t>(*year + cycles * 400);
  }
  // The length of the current month is subtracted before the month advances.
  while (*day > daysInMonth(*month, *year)) {
    *day -= daysInMonth(*month, *year);
    if (++*month > 12) {
      *month = 1;
      ++*year;
    }
  }
  // Here the month steps back first, since it is the previous month's length that is added: day 0
  // of March 2024 becomes 0 + 29, 29 February.
  while (*day < 1) {
    if (--*month < 1) {
      *month = 12;
      --*year;
    }
    *day += daysInMonth(*month, *year);
  }
  return JEX_S_OK;
}

JexDateTime::JexDateTime(int64_t millis) : JexObject(new (std::nothrow) JexDateTimeData(millis)) {}

// The cast picks the constructor taking milliseconds; a plain 0 would be ambiguous between int64_t
// and bool. The allocation may give null, hence the test before data() is used.
JexDateTime::JexDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, int32_t millis)
    : JexObject(new (std::nothrow) JexDateTimeData(static_cast<int64_t>(0))) {
  if (m_data) data()->setDate(year, month, day, hour, minute, second, millis);
}

JexDateTime::JexDateTime(uint32_t seconds, bool isUTC) : JexObject(new (std::nothrow) JexDateTimeData(static_cast<int64_t>(seconds) * 1000)) {
  if (!isUTC && m_data) *this = JexTimeZone::convertCurrentTimeZoneToUTC(*this);
}

// Hands over the data pointer, not a copy of the value, so both handles then refer to one
// date-time.
JexDateTime& JexDateTime::operator=(const JexDateTime& other) {
  addObjectReference(other.m_data);
  return *this;
}

// The type of the other object is not checked, and data() later casts without a check, so other
// should hold date-time data or nothing.
JexObject& JexDateTime::operator=(const JexObject& other) {
  addObjectReference(other.getData());
  return *this;
}

JexDateTime JexDateTime::now(bool wallClock) { return JexDateTime(new (std::nothrow) JexDateTimeData(wallClock)); }

int32_t JexDateTime::CompareDateTo(const JexDateTime& other) const {
  int32_t y1, m1, d1, y2, m2, d2;
  getDateComponents(&y1, &m1, &d1, nullptr, nullptr, nullptr, nullptr, nullptr);
  other.getDateComponents(&y2, &m2, &d2, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Packs the date into one ordered number: months stay below 13 and days below 32, so neither
  // spills into the next part. 2024-02-29 gives 842077 and 2024-03-01 gives 842081. Both handles
  // must hold data.
  int64_t a = (static_cast<int64_t>(y1) * 13 + m1) * 32 + d1;
  int64_t b = (static_cast<int64_t>(y2) * 13 + m2) * 32 + d2;
  return a > b ? 1 : (a < b ? -1 : 0);
}

JexDateTime JexDateTime::createFromDataStream(JexInputStream* in, JexResult* result) {
  int64_t millis = 0;
  *result = in->readLong(&millis);
  // Reads the count that serializeData() writes; a failed read gives the null date-time, with the
  // reason in result.
  return JexFailed(*result) ? JexDateTime() : JexDateTime(millis);
}
