// The device API's status, upgrade and billing calls over a real client
// context.

#include <gtest/gtest.h>

#include "JexClientConnectionManager.h"
#include "JexClientTask.h"
#include "JexClientTestContext.h"
#include "JexDeviceStatusAPI.h"
#include "JexNumbers.h"

namespace {
using clientcore::ClientCoreTest;
using clientcore::TestContext;

class JexDeviceStatusAPITest : public ClientCoreTest {};

TEST_F(JexDeviceStatusAPITest, PauseReasonsStatusAndUpgradeInterval) {
  TestContext context;
  struct Row {
    uint8_t reason;
    bool lasting;
  } rows[] = {{0, false}, {2, false}, {1, true}, {6, true}};
  for (const Row& row : rows) {
    context.setPaused(row.reason != 0, row.reason, -1);
    EXPECT_EQ(JexIsClientPermanentlyPaused(&context), row.lasting) << int(row.reason);
    EXPECT_EQ(JexGetClientPauseReason(&context), row.reason);
    EXPECT_EQ(JexIsClientPaused(&context), row.reason != 0);
  }
  // Paused for a full disk; then running and connected.
  EXPECT_EQ(JexGetClientAppStatus(&context), 15);
  context.setPaused(false, 0, -1);
  EXPECT_EQ(JexGetClientAppStatus(&context), 10);
  context.getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
  EXPECT_EQ(JexGetClientAppStatus(&context), 14);
  JexSetUpgradeCheckInterval(&context, 30);
  EXPECT_EQ(context.getUpgradeCheckIntervalMs(), 1800000u);
  // No upgrade handler on this platform.
  EXPECT_EQ(JexDownloadUpgrade(&context), JEX_E_FAILED);
  EXPECT_EQ(JexCancelDownloadUpgrade(&context), JEX_E_FAILED);
}

TEST_F(JexDeviceStatusAPITest, PendingTasksAreReusedUntilTheyEnd) {
  TestContext context;
  const uint32_t billing = JexProcessBilling(&context, 3, 7, JexString(u"item"));
  ASSERT_GE(billing, 100u);
  EXPECT_EQ(JexProcessBilling(&context, 5, 0, JexString(u"other")), billing);
  JexClientTask* task = context.getTask(billing);
  ASSERT_NE(task, nullptr);
  const JexIntArrayMap request(task->getTaskRequestData());
  EXPECT_EQ(request.getInt(1, 0), 3);
  EXPECT_EQ(request.getShort(2, 0), 7);
  EXPECT_TRUE(request.getString(3).equals(JexString(u"item")));
  const uint32_t check = JexCheckForUpgrades(&context, true);
  ASSERT_GE(check, 100u);
  EXPECT_EQ(JexCheckForUpgrades(&context, true), check);
  const uint32_t install = JexInstallDownloadedUpgrade(&context);
  ASSERT_GE(install, 100u);
  EXPECT_EQ(JexInstallDownloadedUpgrade(&context), install);
  // Every relay ping is a task of its own, carrying its reconnect flag.
  const uint32_t ping = JexPingRelay(&context, true);
  ASSERT_GE(ping, 100u);
  EXPECT_NE(JexPingRelay(&context, false), ping);
  ASSERT_NE(context.getTask(ping), nullptr);
  EXPECT_EQ(context.getTask(ping)->getTaskType(), JEX_TASK_PING_DIRECTORY_SERVICE);
  EXPECT_TRUE(JexBoolean(context.getTask(ping)->getTaskRequestData()).getValue());
  // Once the billing task has ended, a new one is queued.
  context.cancelTask(billing);
  advance(context, 1000);
  EXPECT_NE(JexProcessBilling(&context, 3, 7, JexString(u"item")), billing);
}
}  // namespace
