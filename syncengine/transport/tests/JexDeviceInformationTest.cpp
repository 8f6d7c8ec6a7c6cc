// Battery, coverage and registered-network reports and the decisions they
// lead to: rescheduling, the profile kind, and a dropped link.

#include <gtest/gtest.h>

#include "JexClientFixture.h"
#include "JexNumbers.h"

using clienttest::TestContext;
using clienttest::TestDevice;
using JexDeviceInformationTest = clienttest::ClientTest;

TEST_F(JexDeviceInformationTest, BatteryThresholds) {
  TestContext context;
  // Provisioned: an account with its configuration record.
  context.createAccount(JexString(u"conn"), 1, JexString(u"user"), JexString(u""), -1);
  TestDevice& device = *context.device;
  JexClientConnectionManager* connection = context.getConnectionManager();
  // With smart power management on, 21 to 29 is neither bad nor good.
  for (int level : {20, 21, 29, 30}) {
    SCOPED_TRACE(level);
    device.processBatteryLevelChanged(static_cast<uint8_t>(level));
    EXPECT_EQ(device.isBatteryBad(), level <= 20);
    EXPECT_EQ(device.isBatteryGood(), level >= 30);
  }
  struct Step {
    uint8_t from, to;
    bool reschedules;
  } steps[] = {{25, 20, true}, {20, 10, false}, {29, 30, true}, {30, 30, false}, {31, 21, false}, {21, 19, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.from) + " -> " + std::to_string(s.to));
    device.processBatteryLevelChanged(s.from);
    const int before = connection->getTransitionSchedules();
    device.processBatteryLevelChanged(s.to);
    EXPECT_EQ(connection->getTransitionSchedules() - before, s.reschedules ? 1 : 0);
    EXPECT_EQ(device.getBatteryLevel(), s.to);
  }
  // A report of 0 is read again from the platform.
  device.battery = 55;
  device.onBatteryLevelChanged(0);
  EXPECT_EQ(device.getBatteryLevel(), 55);
  // Without smart power management (or while work needs the link) the
  // battery always counts as good.
  context.getConfig()->setValue(JEX_CFG_SMART_POWER_MGMT, JexBoolean(false));
  device.processBatteryLevelChanged(5);
  EXPECT_EQ(device.getBatteryLevel(), 30);
  EXPECT_TRUE(device.isBatteryGood());
  EXPECT_FALSE(device.isBatteryBad());
  context.getConfig()->setValue(JEX_CFG_SMART_POWER_MGMT, JexObject());
  connection->setConnectionRequirementCount(1);
  device.processBatteryLevelChanged(5);
  EXPECT_EQ(device.getBatteryLevel(), 30);
}

TEST_F(JexDeviceInformationTest, NotProvisionedRecordsOnly) {
  TestContext context;
  TestDevice& device = *context.device;
  device.processBatteryLevelChanged(25);
  device.processBatteryLevelChanged(20);
  device.processNetworkCoverageChanged(true, 7);
  EXPECT_EQ(context.getConnectionManager()->getTransitionSchedules(), 0);
  EXPECT_EQ(device.getBatteryLevel(), 20);
  EXPECT_EQ(device.getCoverageDetail(), 7u);
}

TEST_F(JexDeviceInformationTest, CoverageAndRegisteredNetwork) {
  TestContext context;
  context.createAccount(JexString(u"conn"), 1, JexString(u"user"), JexString(u""), -1);
  TestDevice& device = *context.device;
  JexClientConnectionManager* connection = context.getConnectionManager();
  JexConnectionSettings* settings = connection->getConnectionSettings();
  device.processNetworkCoverageChanged(true, 0);
  EXPECT_EQ(connection->getTransitionSchedules(), 0);  // same as before
  device.processNetworkCoverageChanged(true, 2);
  EXPECT_EQ(connection->getTransitionSchedules(), 1);
  device.processBatteryLevelChanged(25);  // not good enough to reconnect
  device.processNetworkCoverageChanged(true, 3);
  EXPECT_EQ(connection->getTransitionSchedules(), 1);
  // Losing coverage while disconnected is only recorded; while connected
  // the link goes down.
  device.processNetworkCoverageChanged(false, 0);
  EXPECT_FALSE(device.hasNetworkCoverage());
  EXPECT_EQ(connection->getLastTerminationReason(), 0);
  connection->setState(JEX_CONN_STATE_CONNECTED);
  device.processNetworkCoverageChanged(false, 0);
  EXPECT_EQ(connection->getLastTerminationReason(), JEX_CONN_REASON_COVERAGE_LOST);
  context.getTimer()->onTimer();  // the disconnect task
  EXPECT_EQ(connection->getState(), JEX_CONN_STATE_DISCONNECTED);

  struct Step {
    JexRegisteredNetwork network;
    JexCfgAccountKey kind;
    int schedules;
  } steps[] = {{1, 0x10, 0}, {2, 0x11, 1}, {3, 0x12, 1}, {4, 0x13, 1}, {0, 0x10, 1}, {1, 0x10, 1}, {9, 0x10, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.network);
    const int before = connection->getTransitionSchedules();
    device.processRegisteredNetworkChanged(s.network);
    EXPECT_EQ(settings->getCurrentProfileType(), s.kind);
    EXPECT_EQ(connection->getTransitionSchedules() - before, s.schedules);
    EXPECT_EQ(connection->getReconnectWaitUpdates() > 0, true);
  }
}

TEST_F(JexDeviceInformationTest, ObservationStarts) {
  {
    // Reported by events: each fact read once.
    TestContext context;
    context.device->mode = JEX_INFO_MODE_EVENTS;
    context.device->battery = 42;
    context.device->network = 2;
    context.device->startObservers();
    context.device->startObservers();
    EXPECT_EQ(context.device->observersStarted, 1);
    EXPECT_EQ(context.device->readings, 3);
    EXPECT_EQ(context.device->getBatteryLevel(), 42);
    EXPECT_EQ(context.device->getRegisteredNetwork(), 2);
    EXPECT_EQ(context.tasksOfType(JEX_TASK_CONN_MAN_BATTERY_POLL), 0);
  }
  // Polled: read, then a poll task per fact.
  TestContext context;
  context.device->mode = JEX_INFO_MODE_POLLED;
  context.device->startObservers();
  EXPECT_EQ(context.tasksOfType(JEX_TASK_CONN_MAN_BATTERY_POLL), 1);
  EXPECT_EQ(context.tasksOfType(JEX_TASK_CONN_MAN_NETWORK_COVERAGE_POLL), 1);
  EXPECT_EQ(context.tasksOfType(JEX_TASK_CONN_MAN_REGISTERED_NETWORK_POLL), 1);
  // The poll task reads the fact again and queues the next poll.
  const int readings = context.device->readings;
  JexClientTaskProcessor* tasks = context.getTaskProcessor();
  tasks->processTask(tasks->getTaskByType(JEX_TASK_CONN_MAN_BATTERY_POLL, 0));
  EXPECT_EQ(context.device->readings, readings + 1);
  EXPECT_EQ(context.tasksOfType(JEX_TASK_CONN_MAN_BATTERY_POLL), 1);
  // Neutral answers of the hooks the handset does not implement.
  bool have = true;
  EXPECT_EQ(context.device->haveTimeZone(have), JEX_E_UNSUPPORTED);
  EXPECT_TRUE(have);
  EXPECT_EQ(context.device->makeVoiceCall(JexString(u"1")), JEX_E_UNSUPPORTED);
  EXPECT_EQ(context.device->getMinBatteryLevelDisconnect(), 20);
  EXPECT_EQ(context.device->getMinBatteryLevelReconnect(), 30);
}
