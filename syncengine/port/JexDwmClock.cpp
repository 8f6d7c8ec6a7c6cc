// The platform port's clock: current date-time, tick counter and epoch
// offset from the platform's system time, and the device's current time
// zone from the platform's locale manager.

#include "JexDateTime.h"
#include "JexDwmValueConversions.h"
#include "JexTimeZone.h"
#include "Qel/Locales/LocaleManager.h"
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
}  // namespace

JexDateTimeData::JexDateTimeData(bool wallClock) : m_millis(JexDateTime::nowMillis(wallClock)) {}

int64_t JexDateTime::nowMillis(bool wallClock) {
  int64_t ticks = tickMillis();
  Qel::Base::DateTime current;
  Qel::System::SystemTime::GetCurrentTime(wallClock ? Qel::System::WALL_TIME : Qel::System::UTC_TIME, current);
  // The platform clock is read in whole seconds; the tick counter supplies
  // the milliseconds.
  int64_t value = (current.GetTicks() / 1000) * 1000 - kJexQelEpochDifferenceMillis + ticks % 1000;
  int64_t& last = wallClock ? gLastWallClock : gLastUtc;
  if (value < last) value += 1000;
  last = value;
  return value;
}

int64_t JexDateTime::getTicks() { return tickMillis(); }

int64_t JexDateTime::getEpochOffset() { return now(false).getValue(); }

JexTimeZone JexTimeZone::getCurrentTimeZone() {
  Qel::Locales::LocaleManager manager;
  if (manager.Construct() != E_SUCCESS) return JexTimeZone(60);
  return qelTimeZoneToJexTimeZone(manager.GetSystemTimeZone());
}
