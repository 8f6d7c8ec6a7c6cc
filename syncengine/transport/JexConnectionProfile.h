#pragma once
// When the engine keeps the relay link open on one kind of network: for
// weekdays and weekend days a push window (start and stop times of day) and,
// inside and outside it, a connection mode and frequency; each value with a
// forced mark (set by an authority that user settings must not override).
// A typed view of a JexIntArrayMap record; copies share the record.

#include <cstdint>

#include "JexDateTime.h"
#include "JexIntArrayMap.h"

typedef int32_t JexConnectionMode;
constexpr JexConnectionMode JEX_CONNECTION_MODE_ON_DEMAND = 1;
constexpr JexConnectionMode JEX_CONNECTION_MODE_PERIODIC = 2;
constexpr JexConnectionMode JEX_CONNECTION_MODE_ALWAYS_ON = 3;

// Profile kinds (account configuration keys).
typedef uint8_t JexCfgAccountKey;
constexpr JexCfgAccountKey JEX_PROFILE_HOME = 0x10;
constexpr JexCfgAccountKey JEX_PROFILE_ROAMING = 0x11;
constexpr JexCfgAccountKey JEX_PROFILE_WIFI = 0x12;
constexpr JexCfgAccountKey JEX_PROFILE_OTHER = 0x13;

// Record keys.
constexpr int32_t JEX_PROFILE_WEEKDAY = 0x102C14;
constexpr int32_t JEX_PROFILE_WEEKEND = 0x102C15;
constexpr int32_t JEX_PROFILE_INSIDE = 0x102C16;
constexpr int32_t JEX_PROFILE_OUTSIDE = 0x102C17;
constexpr int32_t JEX_PROFILE_START = 0x102C18;
constexpr int32_t JEX_PROFILE_STOP = 0x102C19;
constexpr int32_t JEX_PROFILE_FORCED = 0x102C1A;
constexpr int32_t JEX_PROFILE_DEFAULT = 0x102C1B;
constexpr int32_t JEX_PROFILE_GLOBAL_OVERRIDE = 0x102C1C;
constexpr int32_t JEX_PROFILE_FREQUENCY = 0x102C24;
constexpr int32_t JEX_PROFILE_MODE = 0x102C25;

class JexConnectionProfile : public JexIntArrayMap {
 public:
  // A new, empty record.
  JexConnectionProfile();
  // A view of the given record (no copy); may be null.
  explicit JexConnectionProfile(const JexObject& record) : JexIntArrayMap(record) {}
  ~JexConnectionProfile() override {}

  // weekday selects the weekday entry (else the weekend one); outside the
  // period outside the window (else inside). forced, when given, receives
  // the value's mark (false when missing).
  void setDayStartTime(bool weekday, const JexDateTime& time, bool forced);
  void setDayStopTime(bool weekday, const JexDateTime& time, bool forced);
  JexDateTime getDayStartTime(bool weekday, bool* forced = nullptr) const;
  JexDateTime getDayStopTime(bool weekday, bool* forced = nullptr) const;
  void setMode(bool weekday, bool outside, JexConnectionMode mode, bool forced);
  // 1 when missing.
  JexConnectionMode getMode(bool weekday, bool outside, bool* forced = nullptr) const;
  void setFrequencySecs(bool weekday, bool outside, long seconds, bool forced);
  // -1 when missing.
  long getFrequencySecs(bool weekday, bool outside, bool* forced = nullptr) const;
  void setDefaultValue(bool value) { putBoolean(JEX_PROFILE_DEFAULT, value); }
  bool isDefaultValue() const { return !isNull() && getBoolean(JEX_PROFILE_DEFAULT, false); }
  void setAllowGlobalOverride(bool value) { putBoolean(JEX_PROFILE_GLOBAL_OVERRIDE, value); }
  bool getAllowGlobalOverride() const { return isNull() || getBoolean(JEX_PROFILE_GLOBAL_OVERRIDE, true); }
  // Drops every forced mark; the values stay.
  void clearForcedFlags();
  // Same modes, frequencies and window times of day (every time present on
  // both sides); null equals only null. Marks and flags are not compared.
  using JexIntArrayMap::equals;
  bool equals(const JexConnectionProfile& other) const;

 private:
  // Stores value under key in the day entry (period < 0) or in its period
  // map, in the record and, as a Boolean of forced, in the forced tree.
  void setValue(bool weekday, int32_t period, int32_t key, const JexObject& value, bool forced);
  JexObject getValue(bool weekday, int32_t period, int32_t key, bool* forced) const;
};
