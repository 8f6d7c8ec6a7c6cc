// The platform port's clock: current date-time, tick counter and epoch
// offset from the platform's system time, and the device's current time
// zone. The host platform has no locale manager to describe its zone yet,
// so the zone's rules are read from the host C library's zone data.

#include <ctime>

#include "JexDateTime.h"
#include "JexDwmValueConversions.h"
#include "JexTimeZone.h"
#include "Qel/System/SystemTime.h"

namespace {
// The last values produced, per kind, so that times taken within one second
// never run backwards when the millisecond part wraps.
int64_t gLastWallClock = INT64_MIN;
int64_t gLastUtc = INT64_MIN;

int64_t tickMillis() {
  long long ticks = 0;
  Qel::System::SystemTime::GetTicks(ticks);
  return ticks;
}

// UTC offset (seconds east) of the host zone at a UTC instant.
long offsetAt(time_t t) {
  tm local;
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

// The first instant in (from, to] whose offset differs from the one at from.
time_t findTransition(time_t from, time_t to) {
  long start = offsetAt(from);
  while (to - from > 1) {
    time_t mid = from + (to - from) / 2;
    if (offsetAt(mid) == start) from = mid;
    else to = mid;
  }
  return to;
}

// A yearly rule (month, week 1-5 with 5 = last, weekday, hour, minute) from a
// transition instant, read in the local time that applies before it.
void ruleOf(time_t transition, long offsetBefore, int16_t* rule) {
  JexDateTime local(static_cast<int64_t>(transition + offsetBefore) * 1000);
  int32_t year, month, day, hour, minute, dayOfWeek;
  local.getDateComponents(&year, &month, &day, &hour, &minute, nullptr, nullptr, &dayOfWeek);
  int32_t week = (day - 1) / 7 + 1;
  if (day + 7 > JexDateTimeData::daysInMonth(month, year)) week = 5;
  rule[0] = static_cast<int16_t>(month);
  rule[1] = static_cast<int16_t>(week);
  rule[2] = static_cast<int16_t>(dayOfWeek);
  rule[3] = static_cast<int16_t>(hour);
  rule[4] = static_cast<int16_t>(minute);
}
}  // namespace

JexDateTimeData::JexDateTimeData(bool wallClock) : m_millis(0) {
  int64_t ticks = tickMillis();
  Qel::Base::DateTime current;
  Qel::System::SystemTime::GetCurrentTime(wallClock ? Qel::System::WALL_TIME : Qel::System::UTC_TIME, current);
  // The platform clock is read in whole seconds; the tick counter supplies
  // the milliseconds.
  int64_t value = (current.GetTicks() / 1000) * 1000 - kJexQelEpochDifferenceMillis + ticks % 1000;
  int64_t& last = wallClock ? gLastWallClock : gLastUtc;
  if (value < last) value += 1000;
  last = value;
  m_millis = value;
}

int64_t JexDateTime::getTicks() { return tickMillis(); }

int64_t JexDateTime::getEpochOffset() { return now(false).getValue(); }

JexTimeZone JexTimeZone::getCurrentTimeZone() {
  time_t now = time(nullptr);
  tm utc;
  gmtime_r(&now, &utc);
  tm jan = {};
  jan.tm_year = utc.tm_year;
  jan.tm_mday = 1;
  time_t yearStart = timegm(&jan);
  time_t yearEnd = yearStart + 366 * 86400;
  // Offsets at monthly points find both transitions of the year.
  constexpr int kProbes = 13;
  time_t probes[kProbes];
  for (int i = 0; i < kProbes; ++i) probes[i] = yearStart + (yearEnd - yearStart) * i / (kProbes - 1);
  long minOffset = offsetAt(probes[0]), maxOffset = minOffset;
  for (time_t p : probes) {
    long o = offsetAt(p);
    if (o < minOffset) minOffset = o;
    if (o > maxOffset) maxOffset = o;
  }
  int16_t sb = static_cast<int16_t>(-minOffset / 60);
  if (minOffset == maxOffset) return JexTimeZone(sb, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  int16_t standardRule[5] = {0}, daylightRule[5] = {0};
  for (int i = 0; i + 1 < kProbes; ++i) {
    if (offsetAt(probes[i]) == offsetAt(probes[i + 1])) continue;
    time_t t = findTransition(probes[i], probes[i + 1]);
    long before = offsetAt(t - 1);
    ruleOf(t, before, before == minOffset ? daylightRule : standardRule);
  }
  int16_t db = static_cast<int16_t>(-maxOffset / 60);
  return JexTimeZone(sb, static_cast<uint16_t>(standardRule[0]), static_cast<uint16_t>(standardRule[1]), standardRule[2],
                     standardRule[3], standardRule[4], db, static_cast<uint16_t>(daylightRule[0]),
                     static_cast<uint16_t>(daylightRule[1]), daylightRule[2], daylightRule[3], daylightRule[4]);
}
