// The push-window schedule as tables of (profile, now) -> mode, period and
// connection times, on a Monday (2 March 2026) and a Saturday (7 March).

#include <gtest/gtest.h>

#include <cstdio>

#include "JexClientFixture.h"
#include "JexNumbers.h"

using clienttest::TestContext;
using JexConnectionScheduleTest = clienttest::ClientTest;

namespace {
JexDateTime at(int day, int hour, int minute = 0, int second = 0) {
  return JexDateTime(2026, 3, day, hour, minute, second, 0);
}
std::string text(const JexDateTime& t) {
  if (t.isNull()) return "null";
  char out[40];
  snprintf(out, sizeof out, "%d %02d:%02d:%02d.%03d", t.getDay(), t.getHour(), t.getMinute(), t.getSecond(),
           t.data()->getMillis());
  return out;
}
JexConnectionProfile window(bool weekday, int startHour, int stopHour, int inside, int outside) {
  JexConnectionProfile p;
  p.setDayStartTime(weekday, at(1, startHour), false);
  p.setDayStopTime(weekday, at(1, stopHour), false);
  p.setMode(weekday, false, inside, false);
  p.setMode(weekday, true, outside, false);
  return p;
}
}  // namespace

TEST_F(JexConnectionScheduleTest, ModeAndPeriodOfAMoment) {
  TestContext context;
  JexConnectionSettings* settings = context.getConnectionManager()->getConnectionSettings();
  JexConnectionProfile weekend = window(true, 7, 21, 2, 1);
  weekend.setDayStartTime(false, at(1, 10), false);
  weekend.setDayStopTime(false, at(1, 12), false);
  weekend.setMode(false, false, 3, false);
  JexConnectionProfile allDay = window(true, 7, 21, 2, 3);
  struct Case {
    const char* name;
    JexConnectionProfile profile;
    JexDateTime now;
    int mode;
    bool outside;
    std::string start, end;
  } cases[] = {
      {"before the window", window(true, 7, 21, 3, 1), at(2, 6, 59, 59), 1, true, "2 00:00:00.000", "2 07:00:00.000"},
      {"window start", window(true, 7, 21, 3, 1), at(2, 7), 3, false, "2 07:00:00.000", "2 21:00:00.000"},
      {"window stop", window(true, 7, 21, 3, 1), at(2, 21), 3, false, "2 07:00:00.000", "2 21:00:00.000"},
      {"after the window", window(true, 7, 21, 3, 1), at(2, 21, 0, 1), 1, true, "2 21:00:00.000", "2 23:59:59.999"},
      {"across midnight, late", window(true, 22, 6, 3, 1), at(2, 23), 3, false, "2 22:00:00.000", "2 23:59:59.999"},
      {"across midnight, early", window(true, 22, 6, 3, 1), at(2, 3), 3, false, "2 00:00:00.000", "2 06:00:00.000"},
      {"across midnight, midday", window(true, 22, 6, 3, 1), at(2, 12), 1, true, "2 06:00:00.000", "2 22:00:00.000"},
      {"the whole day", window(true, 8, 8, 3, 1), at(2, 3), 3, false, "2 00:00:00.000", "2 23:59:59.999"},
      {"weekday always on outside: inside entry all day", allDay, at(2, 22), 2, true, "2 21:00:00.000",
       "2 23:59:59.999"},
      {"weekend like weekday, inside", weekend, at(7, 11), 2, false, "7 10:00:00.000", "7 12:00:00.000"},
      {"weekend like weekday, outside", weekend, at(7, 13), 1, true, "7 12:00:00.000", "7 23:59:59.999"},
      {"no weekend window", window(true, 7, 21, 3, 1), at(7, 11), 0, false, "null", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JexDateTime start, end;
    bool outside = false;
    const bool weekday = settings->isWeekday(nullptr, c.now);
    EXPECT_EQ(settings->getConnectionModeAndPeriod(c.profile, c.now, weekday, start, end, outside), c.mode);
    EXPECT_EQ(outside, c.outside);
    EXPECT_EQ(text(start), c.start);
    EXPECT_EQ(text(end), c.end);
  }
  // A stored global profile on demand overrides, unless the profile says no.
  JexConnectionProfile global = window(true, 7, 21, 1, 1);
  context.getConfig()->setValue(JEX_CFG_GLOBAL_PROFILE, global);
  JexConnectionProfile account = window(true, 7, 21, 3, 1);
  JexDateTime start, end, period;
  bool outside = false;
  EXPECT_EQ(settings->getConnectionModeAndPeriod(account, at(2, 10), true, start, end, outside), 1);
  EXPECT_FALSE(settings->isTimeInProfilePushWindow(account, at(2, 10), period));
  account.setAllowGlobalOverride(false);
  EXPECT_EQ(settings->getConnectionModeAndPeriod(account, at(2, 10), true, start, end, outside), 3);
  EXPECT_TRUE(settings->isTimeInProfilePushWindow(account, at(2, 10), period));
  EXPECT_EQ(text(period), "2 21:00:00.000");
}

TEST_F(JexConnectionScheduleTest, WeekDays) {
  TestContext context;
  JexConnectionSettings* settings = context.getConnectionManager()->getConnectionSettings();
  EXPECT_TRUE(settings->isWeekday(nullptr, at(2, 12)));   // Monday
  EXPECT_FALSE(settings->isWeekday(nullptr, at(7, 12)));  // Saturday
  EXPECT_FALSE(settings->isWeekday(nullptr, at(8, 12)));  // Sunday
  context.getConfig()->setValue(JEX_CFG_WEEKDAYS, JexShort(1 << 6 | 1 << 2));
  EXPECT_TRUE(settings->isWeekday(nullptr, at(7, 12)));
  EXPECT_FALSE(settings->isWeekday(nullptr, at(2, 12)));
  EXPECT_TRUE(settings->isWeekday(nullptr, at(3, 12)));
  JexConnectionSettings unbound(nullptr);
  EXPECT_TRUE(unbound.isWeekday(nullptr, at(8, 12)));
}

TEST_F(JexConnectionScheduleTest, NextConnectionTimes) {
  struct Case {
    const char* name;
    JexConnectionProfile profile;
    long frequency;  // of the weekday period now lies in, -2 = leave
    JexDateTime now;
    bool triggers, connectedBefore, accountReady, canTerminate;
    std::string transition, connect, disconnect;
  } cases[] = {
      {"periodic, between two connections", window(true, 7, 21, 2, 1), 900, at(2, 7, 20), false, true, false, false,
       "2 21:00:01.000", "2 07:30:00.000", "null"},
      {"periodic, on a multiple", window(true, 7, 21, 2, 1), 900, at(2, 7, 30), false, true, false, false,
       "2 21:00:01.000", "2 07:30:00.000", "null"},
      {"periodic at the window start", window(true, 7, 21, 2, 1), 900, at(2, 7), false, true, false, false,
       "2 21:00:01.000", "2 07:00:00.000", "null"},
      {"periodic without a frequency is on demand", window(true, 7, 21, 2, 1), 0, at(2, 7, 20), false, true, true,
       true, "2 07:20:00.000", "null", "2 07:20:00.000"},
      {"always on, no triggers: connect now", window(true, 7, 21, 3, 1), -2, at(2, 10), false, true, false, false,
       "2 21:00:01.000", "2 10:00:00.000", "null"},
      {"always on, triggers wake the link", window(true, 7, 21, 3, 1), -2, at(2, 10), true, true, false, false,
       "2 21:00:01.000", "null", "null"},
      {"always on, never connected", window(true, 7, 21, 3, 1), -2, at(2, 10), true, false, false, false,
       "2 21:00:01.000", "2 10:00:00.000", "null"},
      {"on demand, the link may go", window(true, 7, 21, 3, 1), -2, at(2, 22), false, true, true, true,
       "2 22:00:00.000", "null", "2 22:00:00.000"},
      {"on demand, nothing waiting: the disconnect time stays", window(true, 7, 21, 3, 1), -2, at(2, 22), false,
       true, true, false, "3 00:00:01.000", "null", "1 01:00:00.000"},
      {"window across midnight, up to the end of the day", window(true, 22, 6, 3, 1), -2, at(2, 23), false, true,
       false, false, "3 00:00:01.000", "2 23:00:00.000", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestContext context;
    JexClientConnectionManager* connection = context.getConnectionManager();
    JexConnectionSettings* settings = connection->getConnectionSettings();
    settings->setSmsTriggersEnabled(c.triggers);
    settings->setCurrentConnectionMode(3);
    settings->setPreviousConnectionMode(3);
    if (c.connectedBefore) connection->setLastConnectedTime(at(1, 9));
    connection->setCanTerminateConnection(c.canTerminate);
    if (c.accountReady) context.addTestAccount(3)->addService(new JexClientService(nullptr, 258));
    JexConnectionProfile profile = c.profile;
    if (c.frequency != -2) profile.setFrequencySecs(true, false, c.frequency, false);
    JexDateTime transition, connect, disconnect = at(1, 1);
    settings->updateConnectionInfoFromProfile(profile, c.now, true, transition, connect, disconnect);
    EXPECT_EQ(text(transition), c.transition);
    EXPECT_EQ(text(connect), c.connect);
    EXPECT_EQ(text(disconnect), c.disconnect);
  }
}

TEST_F(JexConnectionScheduleTest, TheMostConnectedAccountChoosesAndRoaming) {
  TestContext context;
  JexClientConnectionManager* connection = context.getConnectionManager();
  JexConnectionSettings* settings = connection->getConnectionSettings();
  JexClientAccount* first = context.addTestAccount(3);
  JexClientAccount* second = context.addTestAccount(4);
  first->setConnectionProfile(JEX_PROFILE_HOME, window(true, 7, 21, 3, 1));
  second->setConnectionProfile(JEX_PROFILE_HOME, window(true, 8, 20, 3, 1));
  JexDateTime transition, connect, disconnect;
  settings->getAggressiveConnectionProfile(at(2, 10), transition, connect, disconnect);
  EXPECT_EQ(text(transition), "2 21:00:01.000");  // ties keep the first
  EXPECT_EQ(settings->getCurrentConnectionMode(), 3);
  // Every account paused: the empty profile; the mode stays as set.
  first->setPauseState(1);
  second->setPauseState(2);
  settings->setCurrentConnectionMode(1);
  transition = connect = disconnect = JexDateTime();
  settings->getAggressiveConnectionProfile(at(2, 10), transition, connect, disconnect);
  EXPECT_EQ(settings->getCurrentConnectionMode(), 1);
  EXPECT_EQ(text(transition), "3 00:00:01.000");
  first->setPauseState(0);
  second->setPauseState(0);

  // Roaming while connected: the kind waits for the link to go down; with
  // no account that wants the link roaming, it goes down at once.
  connection->setState(JEX_CONN_STATE_CONNECTED);
  second->setConnectionProfile(JEX_PROFILE_ROAMING, window(true, 7, 21, 2, 1));
  settings->setCurrentProfileType(JEX_PROFILE_ROAMING);
  EXPECT_EQ(settings->getCurrentProfileType(), JEX_PROFILE_HOME);
  EXPECT_EQ(settings->getPendingProfileType(), JEX_PROFILE_ROAMING);
  EXPECT_EQ(connection->getState(), JEX_CONN_STATE_CONNECTED);
  second->setConnectionProfile(JEX_PROFILE_ROAMING, window(true, 7, 21, 1, 1));
  settings->setCurrentProfileType(JEX_PROFILE_ROAMING);
  EXPECT_EQ(connection->getLastTerminationReason(), JEX_CONN_REASON_PROFILE_CHANGED);
  context.getTimer()->onTimer();  // the disconnect task
  EXPECT_EQ(connection->getState(), JEX_CONN_STATE_DISCONNECTED);
  EXPECT_EQ(settings->getCurrentProfileType(), JEX_PROFILE_ROAMING);
  EXPECT_EQ(settings->getPendingProfileType(), 0);
  // Disconnected, a kind applies at once.
  settings->setCurrentProfileType(JEX_PROFILE_WIFI);
  EXPECT_EQ(settings->getCurrentProfileType(), JEX_PROFILE_WIFI);
}
