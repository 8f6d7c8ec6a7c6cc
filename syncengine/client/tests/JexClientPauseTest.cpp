// The pause state on a driven clock: what is stored and read back from the
// configuration (and from an older configuration's single reason), the
// graceful pause that waits for the accounts, the interval that runs out,
// manual send/receive and the client application status.

#include <gtest/gtest.h>

#include <algorithm>

#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientSyncServiceFixture.h"
#include "JexNumbers.h"

namespace {
using clientcore::SyncContext;
using clientcore::SyncServiceTest;
using clientcore::TestContext;
using clientcore::TestSyncService;

constexpr int32_t kKeyReason = 0x102C06;
constexpr int32_t kKeyDays = 0x102C07;
constexpr int32_t kKeyDaysLeft = 0x102C09;

class JexClientPauseTest : public SyncServiceTest {
 protected:
  static int pausesChecks(TestContext& context) {
    int n = 0;
    for (int32_t i = 0; i < context.getTaskCount(); ++i)
      if (context.getTaskAt(i)->getTaskType() == JEX_TASK_PAUSE_STATE_TIMEOUT_CHECK && !context.getTaskAt(i)->isDone()) ++n;
    return n;
  }
  static int told(TestContext& context, uint32_t id) {
    const std::vector<uint32_t>& all = context.observer->notifications;
    return static_cast<int>(std::count(all.begin(), all.end(), id));
  }
};
}  // namespace

TEST_F(JexClientPauseTest, EachReasonIsStoredReadBackAndReported) {
  // Reason given, days → reason stored, interval, permanent, status.
  struct Row {
    bool paused;
    uint8_t reason;
    long days;
    uint8_t stored;
    int32_t interval;
    bool permanent;
    uint8_t status;
  } rows[] = {
      {true, 0, 0, 1, -1, true, 3},   {true, 1, 3, 1, 3, true, 3},    {true, 2, -1, 2, -1, false, 3},
      {true, 3, -1, 3, -1, true, 3},  {true, 4, -1, 4, -1, true, 1},  {true, 5, -1, 5, -1, true, 2},
      {true, 6, -1, 6, -1, true, 15}, {true, 7, -1, 7, -1, true, 3},  {true, 8, 1, 8, 1, true, 3},
      {false, 7, -1, 0, -1, false, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.reason));
    TestContext context;
    context.setPaused(row.paused, row.reason, row.days);
    EXPECT_EQ(context.getPauseReason(), row.stored);
    EXPECT_EQ(context.isPaused(), row.stored != 0);
    EXPECT_EQ(context.isPermanentlyPaused(), row.permanent);
    EXPECT_EQ(context.getPauseIntervalDays(), row.interval);
    EXPECT_EQ(context.getClientAppStatus(), row.status);
    // Only a pause with days queues the hourly check.
    EXPECT_EQ(pausesChecks(context), row.days > 0 ? 1 : 0);
    const JexIntArrayMap stored(context.getConfig()->getValue(JEX_CFG_PAUSE_STATE_INFO));
    EXPECT_EQ(stored.getInt(kKeyReason, -9), row.stored);
    EXPECT_EQ(stored.getInt(kKeyDays, -9), row.interval);
  }
}

TEST_F(JexClientPauseTest, ThePauseSurvivesARestartAndItsChecksStartAgain) {
  {
    TestContext context;
    context.setPaused(true, 6, 2);
  }
  // The configuration is read again from its file: paused for storage,
  // the interval check and the storage monitor start at the resume.
  TestContext context;
  EXPECT_TRUE(context.isPaused());
  EXPECT_EQ(context.getPauseReason(), 6);
  EXPECT_EQ(context.getPauseIntervalDays(), 2);
  context.resume();
  EXPECT_EQ(pausesChecks(context), 1);
  EXPECT_NE(context.getTaskByType(JEX_TASK_STORAGE_FREE_MONITOR, JEX_TASK_STATE_ANY), nullptr);
}

TEST_F(JexClientPauseTest, NoPauseStateCountsAsPausedAndAnOlderReasonMovesInOneCommit) {
  TestContext context;
  // Nothing stored at all: reason 2, paused but not for good.
  context.getConfig()->setValue(JEX_CFG_PAUSE_STATE_INFO, JexObject());
  context.getConfig()->commit();
  EXPECT_EQ(context.getPauseReason(), 2);
  EXPECT_TRUE(context.isPaused());
  EXPECT_FALSE(context.isPermanentlyPaused());
  // An older configuration with its single reason 3.
  context.getConfig()->setValue(JEX_CFG_PAUSE_REASON, JexInteger(3));
  context.getConfig()->commit();
  EXPECT_EQ(context.getPauseReason(), 3);
  // The old key is gone and the map holds the reason, in the file too.
  EXPECT_TRUE(context.getConfig()->getValue(JEX_CFG_PAUSE_REASON).isNull());
  EXPECT_EQ(JexIntArrayMap(context.getConfig()->getValue(JEX_CFG_PAUSE_STATE_INFO)).getInt(kKeyReason, 0), 3);
  // What was committed is what a later start reads.
  EXPECT_EQ(context.getConfig()->rollback(), JEX_S_OK);
  EXPECT_TRUE(context.getConfig()->getValue(JEX_CFG_PAUSE_REASON).isNull());
  EXPECT_EQ(context.getPauseReason(), 3);
}

TEST_F(JexClientPauseTest, AGracefulPauseWaitsForTheAccountsAndAResumeReachesThem) {
  SyncContext context;
  TestSyncService* service = startService(context, 256);
  ASSERT_NE(service, nullptr);
  // Reason 3 with an account in the push window: its services prepare
  // first, and the client counts as paused only once they have.
  context.setPaused(true, 3, 2);
  EXPECT_TRUE(context.isPreparingForPause());
  EXPECT_FALSE(context.isPaused());
  EXPECT_TRUE(service->isPreparingForPause());
  advance(context, 0);
  EXPECT_FALSE(service->isPreparingForPause());
  EXPECT_FALSE(context.isPreparingForPause());
  EXPECT_TRUE(context.isPaused());
  // A resume reaches the services.
  context.setPaused(false, 7, -1);
  EXPECT_EQ(context.getPauseReason(), 0);
  EXPECT_FALSE(context.isPaused());
  EXPECT_NE(service->getTaskByType(JEX_TASK_SERVICE_PREPARE_FOR_RESUME, JEX_TASK_STATE_ANY), nullptr);
  // Any other reason ends the link at once, without preparations.
  context.setPaused(true, 5, -1);
  EXPECT_FALSE(context.isPreparingForPause());
  EXPECT_TRUE(context.isPaused());
}

TEST_F(JexClientPauseTest, TheIntervalRecordsTheDaysLeftAndResumesWhenItRunsOut) {
  TestContext context;
  context.setPaused(true, 1, 3);
  // Two days and five hours left: three days recorded, once.
  clock->Advance(std::chrono::hours(19));
  EXPECT_FALSE(context.isPauseIntervalOver());
  EXPECT_EQ(JexIntArrayMap(context.getConfig()->getValue(JEX_CFG_PAUSE_STATE_INFO)).getInt(kKeyDaysLeft, 0), 3);
  EXPECT_EQ(context.getPauseSecondsLeft(), (2 * 24 + 5) * 3600);
  // The hourly check follows the clock until the pause is over.
  advance(context, 53LL * 3600000 + 2000);
  EXPECT_FALSE(context.isPaused());
  EXPECT_EQ(context.getPauseReason(), 0);
  EXPECT_EQ(told(context, 19), 1);
  EXPECT_EQ(pausesChecks(context), 0);
}

TEST_F(JexClientPauseTest, ManualSendReceiveCountsForFiveMinutesAndEndsWithAPause) {
  TestContext context;
  // The start counts as a forced connection.
  EXPECT_TRUE(context.forcedManualConnectionRecently());
  advance(context, 300001);
  EXPECT_FALSE(context.forcedManualConnectionRecently());
  context.setManualSendReceive(true);
  context.setManualSendReceive(false);
  EXPECT_TRUE(context.forcedManualConnectionRecently());
  advance(context, 299000);
  EXPECT_TRUE(context.forcedManualConnectionRecently());
  advance(context, 2000);
  EXPECT_FALSE(context.forcedManualConnectionRecently());
  // A pause switches manual send/receive off.
  context.setManualSendReceive(true);
  context.setPaused(true, 1, -1);
  EXPECT_FALSE(context.isManualSendReceive());
}

TEST_F(JexClientPauseTest, TheInputTaskTakesTheOverflowMarkAndTheTransportCheckFollowsTraffic) {
  TestContext context;
  ASSERT_EQ(context.networkCallback(false), JEX_S_OK);
  JexClientTask* input = context.getTaskByType(JEX_TASK_PROCESS_TRANSPORT_INPUT, JEX_TASK_STATE_ANY);
  ASSERT_NE(input, nullptr);
  EXPECT_FALSE(JexBoolean(input->getTaskRequestData()).getValue());
  // A second call marks the pending task instead of queuing another.
  ASSERT_EQ(context.networkCallback(true), JEX_S_OK);
  EXPECT_EQ(context.getTaskByType(JEX_TASK_PROCESS_TRANSPORT_INPUT, JEX_TASK_STATE_ANY), input);
  EXPECT_TRUE(JexBoolean(input->getTaskRequestData()).getValue());
  // Nothing waits in the multiplexer: no transport check.
  context.updateTransportInactivityTaskStateIfNeeded();
  EXPECT_EQ(context.getTaskByType(JEX_TASK_NET_TRANSPORT_TIMEOUT_CHECK, JEX_TASK_STATE_ANY), nullptr);
  context.refuseScheduling = true;
  context.cancelAllTasks();
  advance(context, 0);
  EXPECT_EQ(context.networkCallback(false), JEX_E_UTILITY_ERROR);
}
