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
constexpr int64_t kSecondMillis = 1000;
int64_t gLastWallClock = INT64_MIN;
int64_t gLastUtc = INT64_MIN;

int64_t tickMillis() {
  long long ticks = 0;
  Qel::System::SystemTime::GetTicks(ticks);
  return ticks;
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
  // Only a step back of less than a second is the millisecond part wrapping
  // before the platform's second turns; a clock set back further (by the
  // user, the network or a change of zone or summer time) is taken as it
  // stands instead of leaving every later time a second ahead.
  if (value < last && last - value < kSecondMillis) value += kSecondMillis;
  last = value;
  m_millis = value;
}

int64_t JexDateTime::getTicks() { return tickMillis(); }

int64_t JexDateTime::getEpochOffset() { return now(false).getValue(); }

JexTimeZone JexTimeZone::getCurrentTimeZone() {
  Qel::Locales::LocaleManager manager;
  if (manager.Construct() != E_SUCCESS) return JexTimeZone(60);
  return qelTimeZoneToJexTimeZone(manager.GetSystemTimeZone());
}
