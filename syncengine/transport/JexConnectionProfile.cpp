// The connection profile record.

#include "JexConnectionProfile.h"

#include <initializer_list>

#include "JexNumbers.h"

namespace {
int32_t dayKey(bool weekday) { return weekday ? JEX_PROFILE_WEEKDAY : JEX_PROFILE_WEEKEND; }
int32_t periodKey(bool outside) { return outside ? JEX_PROFILE_OUTSIDE : JEX_PROFILE_INSIDE; }

// The map under key, made (with the capacity hint) when missing.
JexIntArrayMap childMap(const JexIntArrayMap& parent, int32_t key, int32_t capacity) {
  JexIntArrayMap child = parent.getIntArrayMap(key);
  return child.isNull() ? JexIntArrayMap(capacity) : child;
}

void putPath(JexIntArrayMap& root, int32_t day, int32_t period, int32_t key, const JexObject& value) {
  JexIntArrayMap dayEntry = childMap(root, day, 3);
  if (period < 0) {
    dayEntry.put(key, value);
  } else {
    JexIntArrayMap periodMap = childMap(dayEntry, period, 2);
    periodMap.put(key, value);
    dayEntry.put(period, periodMap);
  }
  root.put(day, dayEntry);
}

JexObject getPath(const JexIntArrayMap& root, int32_t day, int32_t period, int32_t key) {
  if (root.isNull()) return JexObject();
  JexIntArrayMap dayEntry = root.getIntArrayMap(day);
  if (dayEntry.isNull()) return JexObject();
  if (period < 0) return dayEntry.get(key);
  JexIntArrayMap periodMap = dayEntry.getIntArrayMap(period);
  return periodMap.isNull() ? JexObject() : periodMap.get(key);
}

bool sameTimeOfDay(const JexDateTime& a, const JexDateTime& b) {
  if (a.isNull() || b.isNull()) return false;
  return a.getHour() == b.getHour() && a.getMinute() == b.getMinute() && a.getSecond() == b.getSecond() &&
         a.data()->getMillis() == b.data()->getMillis();
}
}  // namespace

JexConnectionProfile::JexConnectionProfile() : JexIntArrayMap(3) {}

void JexConnectionProfile::setValue(bool weekday, int32_t period, int32_t key, const JexObject& value, bool forced) {
  putPath(*this, dayKey(weekday), period, key, value);
  JexIntArrayMap marks = childMap(*this, JEX_PROFILE_FORCED, 3);
  putPath(marks, dayKey(weekday), period, key, JexBoolean(forced));
  put(JEX_PROFILE_FORCED, marks);
}

JexObject JexConnectionProfile::getValue(bool weekday, int32_t period, int32_t key, bool* forced) const {
  if (forced) {
    JexObject mark = isNull() ? JexObject() : getPath(getIntArrayMap(JEX_PROFILE_FORCED), dayKey(weekday), period, key);
    *forced = !mark.isNull() && mark.getType() == JEX_TYPE_BOOLEAN && JexBoolean(mark).getValue();
  }
  return isNull() ? JexObject() : getPath(*this, dayKey(weekday), period, key);
}

void JexConnectionProfile::setDayStartTime(bool weekday, const JexDateTime& time, bool forced) {
  setValue(weekday, -1, JEX_PROFILE_START, time, forced);
}

void JexConnectionProfile::setDayStopTime(bool weekday, const JexDateTime& time, bool forced) {
  setValue(weekday, -1, JEX_PROFILE_STOP, time, forced);
}

JexDateTime JexConnectionProfile::getDayStartTime(bool weekday, bool* forced) const {
  JexObject value = getValue(weekday, -1, JEX_PROFILE_START, forced);
  return value.getType() == JEX_TYPE_DATE_TIME ? JexDateTime(value) : JexDateTime();
}

JexDateTime JexConnectionProfile::getDayStopTime(bool weekday, bool* forced) const {
  JexObject value = getValue(weekday, -1, JEX_PROFILE_STOP, forced);
  return value.getType() == JEX_TYPE_DATE_TIME ? JexDateTime(value) : JexDateTime();
}

void JexConnectionProfile::setMode(bool weekday, bool outside, JexConnectionMode mode, bool forced) {
  setValue(weekday, periodKey(outside), JEX_PROFILE_MODE, JexInteger(mode), forced);
}

JexConnectionMode JexConnectionProfile::getMode(bool weekday, bool outside, bool* forced) const {
  JexObject value = getValue(weekday, periodKey(outside), JEX_PROFILE_MODE, forced);
  return value.getType() == JEX_TYPE_INT ? JexInteger(value).getValue() : JEX_CONNECTION_MODE_ON_DEMAND;
}

void JexConnectionProfile::setFrequencySecs(bool weekday, bool outside, long seconds, bool forced) {
  setValue(weekday, periodKey(outside), JEX_PROFILE_FREQUENCY, JexInteger(static_cast<int32_t>(seconds)), forced);
}

long JexConnectionProfile::getFrequencySecs(bool weekday, bool outside, bool* forced) const {
  JexObject value = getValue(weekday, periodKey(outside), JEX_PROFILE_FREQUENCY, forced);
  return value.getType() == JEX_TYPE_INT ? JexInteger(value).getValue() : -1;
}

void JexConnectionProfile::clearForcedFlags() {
  if (!isNull()) remove(JEX_PROFILE_FORCED);
}

bool JexConnectionProfile::equals(const JexConnectionProfile& other) const {
  if (isNull() || other.isNull()) return isNull() && other.isNull();
  const bool order[4][2] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& o : order)
    if (getMode(o[0], o[1]) != other.getMode(o[0], o[1])) return false;
  for (const auto& o : order)
    if (getFrequencySecs(o[0], o[1]) != other.getFrequencySecs(o[0], o[1])) return false;
  for (bool weekday : {true, false}) {
    if (!sameTimeOfDay(getDayStartTime(weekday), other.getDayStartTime(weekday))) return false;
    if (!sameTimeOfDay(getDayStopTime(weekday), other.getDayStopTime(weekday))) return false;
  }
  return true;
}
