// The connection profile record: defaults, values with their marks, the
// forced tree, comparison; and the sequence counters per instance.

#include <gtest/gtest.h>

#include "JexClientTransportPacketInfoManager.h"
#include "JexConnectionProfile.h"
#include "JexNumbers.h"

namespace {
JexDateTime at(int day, int hour, int minute = 0) { return JexDateTime(2026, 3, day, hour, minute, 0, 0); }

JexConnectionProfile withAllTimes() {
  JexConnectionProfile p;
  for (bool weekday : {true, false}) {
    p.setDayStartTime(weekday, at(2, 7), false);
    p.setDayStopTime(weekday, at(2, 21), false);
  }
  return p;
}
}  // namespace

TEST(JexConnectionProfile, DefaultsValuesAndMarks) {
  JexConnectionProfile empty;
  bool forced = true;
  for (bool weekday : {true, false})
    for (bool outside : {true, false}) {
      EXPECT_EQ(empty.getMode(weekday, outside, &forced), 1);
      EXPECT_FALSE(forced);
      EXPECT_EQ(empty.getFrequencySecs(weekday, outside), -1);
    }
  EXPECT_TRUE(empty.getDayStartTime(true).isNull());
  EXPECT_TRUE(empty.getDayStopTime(false).isNull());
  EXPECT_FALSE(empty.isDefaultValue());
  EXPECT_TRUE(empty.getAllowGlobalOverride());

  JexConnectionProfile p;
  p.setMode(true, false, 3, false);
  p.setFrequencySecs(false, true, 900, true);
  p.setDayStartTime(false, at(4, 8, 30), true);
  EXPECT_EQ(p.getMode(true, false, &forced), 3);
  EXPECT_FALSE(forced);
  EXPECT_EQ(p.getMode(true, true), 1);
  EXPECT_EQ(p.getFrequencySecs(false, true, &forced), 900);
  EXPECT_TRUE(forced);
  EXPECT_EQ(p.getDayStartTime(false, &forced).getMinute(), 30);
  EXPECT_TRUE(forced);
  // The record holds the forced tree, with a false mark for the mode.
  JexIntArrayMap marks = p.getIntArrayMap(JEX_PROFILE_FORCED);
  ASSERT_FALSE(marks.isNull());
  JexIntArrayMap inside = marks.getIntArrayMap(JEX_PROFILE_WEEKDAY).getIntArrayMap(JEX_PROFILE_INSIDE);
  ASSERT_FALSE(inside.isNull());
  EXPECT_FALSE(inside.getBoolean(JEX_PROFILE_MODE, true));
  p.clearForcedFlags();
  EXPECT_EQ(p.getFrequencySecs(false, true, &forced), 900);
  EXPECT_FALSE(forced);
  EXPECT_FALSE(p.containsKey(JEX_PROFILE_FORCED));
  p.setDefaultValue(true);
  p.setAllowGlobalOverride(false);
  EXPECT_TRUE(p.isDefaultValue());
  EXPECT_FALSE(p.getAllowGlobalOverride());
  // A view shares the record.
  JexConnectionProfile view(static_cast<const JexObject&>(p));
  view.setMode(false, false, 2, false);
  EXPECT_EQ(p.getMode(false, false), 2);
}

TEST(JexConnectionProfile, Comparison) {
  JexConnectionProfile a, b;
  EXPECT_FALSE(a.equals(b));  // window times missing on both sides
  EXPECT_FALSE(a.equals(a));
  EXPECT_TRUE(JexConnectionProfile(JexObject()).equals(JexConnectionProfile(JexObject())));
  EXPECT_FALSE(a.equals(JexConnectionProfile(JexObject())));
  JexConnectionProfile x = withAllTimes(), y = withAllTimes();
  EXPECT_TRUE(x.equals(x));
  // 07:00 on another date is the same time of day; marks do not count.
  y.setDayStartTime(true, at(20, 7), true);
  EXPECT_TRUE(x.equals(y));
  y.setDayStopTime(false, at(2, 21, 1), false);
  EXPECT_FALSE(x.equals(y));
  JexConnectionProfile z = withAllTimes();
  z.setMode(false, true, 1, true);  // the default value, written
  EXPECT_TRUE(x.equals(z));
  z.setFrequencySecs(true, true, 60, false);
  EXPECT_FALSE(x.equals(z));
}

TEST(JexClientTransportPacketInfoManager, CountersPerInstanceAndContent) {
  JexClientTransportPacketInfoManager info;
  uint16_t receive = 9, send = 9;
  info.getCurSequenceData(3, 0x100, &receive, &send);
  EXPECT_EQ(receive, 0);
  EXPECT_EQ(send, 0);
  EXPECT_EQ(info.getNextSendSequenceNumber(3, 0x100), 1);
  EXPECT_EQ(info.getNextSendSequenceNumber(3, 0x100), 2);
  EXPECT_EQ(info.getNextReceiveSequenceNumber(3, 0x100), 1);
  EXPECT_EQ(info.getNextSendSequenceNumber(4, 0x100), 1);
  EXPECT_EQ(info.getNextSendSequenceNumber(3, 0x101), 1);
  info.resetSendSequenceNumbers(3, 0x100, 65535);
  EXPECT_EQ(info.getNextSendSequenceNumber(3, 0x100), 0);
  info.getCurSequenceData(3, 0x100, &receive, &send);
  EXPECT_EQ(receive, 1);
  EXPECT_EQ(send, 0);
  info.resetReceiveSequenceNumbers(3, 0x100, 40);
  info.getCurSequenceData(3, 0x100, &receive, &send);
  EXPECT_EQ(receive, 40);
  EXPECT_EQ(send, 0);
  info.setCurSequenceData(9, 1, 65535, 7);
  EXPECT_EQ(info.getNextReceiveSequenceNumber(9, 1), 0);
  EXPECT_EQ(info.getNextSendSequenceNumber(9, 1), 8);
}
