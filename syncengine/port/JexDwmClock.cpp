// The platform port's clock: current date-time, tick counter and epoch
// offset from the platform's system time, and the device's current time
// zone from the platform's locale manager.

#include "JexDateTime.h"
#include "JexDwmValueConversions.h"
#include "JexTimeZone.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/System/SystemTime.h"

namespace {
constexpr int64_t kSecondMillis = 1000;

// The current UTC time: the tick counter moved by an offset that keeps it
// inside the platform's current second.
struct TickedClock {
  bool anchored = false;
  int64_t offset = 0;
  int64_t last = INT64_MIN;
};
TickedClock gUtc;

int64_t tickMillis() {
  long long ticks = 0;
  Qel::System::SystemTime::GetTicks(ticks);
  return ticks;
}

// The platform clock is read in whole seconds; the tick counter supplies
// the milliseconds. Whenever the counter leaves the platform's second its
// offset is taken again, at the start of that second: it settles on the
// moment the second turns, an interval measured never comes out shorter
// than it was, and a clock set back or on is followed as it stands.
int64_t tickedMillis(int64_t ticks, int64_t second) {
  TickedClock& clock = gUtc;
  int64_t value = ticks + clock.offset;
  // A counter less than a second ahead has drifted: the time holds until
  // the clock reaches it instead of running back.
  bool drifted = true;
  if (!clock.anchored || value < second || value >= second + kSecondMillis) {
    drifted = clock.anchored && value >= second + kSecondMillis && value < second + 2 * kSecondMillis;
    clock.anchored = true;
    clock.offset = second - ticks;
    value = second;
  }
  if (drifted && value < clock.last && clock.last - value < kSecondMillis) value = clock.last;
  clock.last = value;
  return value;
}
}  // namespace

JexDateTimeData::JexDateTimeData(bool wallClock) : m_millis(JexDateTime::nowMillis(wallClock)) {}

int64_t JexDateTime::nowMillis(bool wallClock) {
  const int64_t ticks = tickMillis();
  Qel::Base::DateTime utc;
  Qel::System::SystemTime::GetCurrentTime(Qel::System::UTC_TIME, utc);
  const int64_t value = tickedMillis(ticks, (utc.GetTicks() / 1000) * 1000 - kJexQelEpochDifferenceMillis);
  if (!wallClock) return value;
  // The wall clock is the same instant moved by the zone's offset at that
  // second, so the two differ by exactly the offset.
  Qel::Locales::LocaleManager manager;
  manager.Construct();
  const Qel::Base::DateTime wall = manager.GetSystemTimeZone().UtcTimeToWallTime(utc);
  return value + (wall.GetTicks() - utc.GetTicks());
}

int64_t JexDateTime::getTicks() { return tickMillis(); }

int64_t JexDateTime::getEpochOffset() { return now(false).getValue(); }

JexTimeZone JexTimeZone::getCurrentTimeZone() {
  Qel::Locales::LocaleManager manager;
  if (manager.Construct() != E_SUCCESS) return JexTimeZone(60);
  return qelTimeZoneToJexTimeZone(manager.GetSystemTimeZone());
}
