// The client context's own task types on a driven clock: connect outcomes,
// the self-rearming checks, transport input on a full disk and the storage
// monitor, and the types that need the relay.

#include <gtest/gtest.h>

#include "JexClientConnectionManager.h"
#include "JexClientTestContext.h"
#include "JexNumbers.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
class JexClientContextTasksTest : public ClientCoreTest {
 protected:
  // Finishes a new task of the type before its first callback and runs it.
  const clientcore::FinishedTask* answered(TestContext& context, uint32_t type, JexClientTaskState state,
                                           const JexObject& response, const JexError& error) {
    const uint32_t id = context.addLocalAsyncTask(type, JexObject(), 0, true);
    context.finishTask(context.getTask(id), state, response, error);
    advance(context, 0);
    return context.observer->find(id);
  }
  int pending(TestContext& context, uint32_t type) {
    int n = 0;
    for (int32_t i = 0; i < context.getTaskCount(); ++i)
      if (context.getTaskAt(i)->getTaskType() == type && !context.getTaskAt(i)->isDone()) ++n;
    return n;
  }
};
}  // namespace

TEST_F(JexClientContextTasksTest, AConnectWhilePausedFailsAndTerminates) {
  TestContext context;
  context.setPaused(true, 1, -1);
  const uint32_t id = context.addLocalAsyncTask(JEX_TASK_CONNECT, JexInteger(0), 0, true);
  advance(context, 0);
  ASSERT_NE(context.observer->find(id), nullptr);
  EXPECT_EQ(context.observer->find(id)->state, JEX_TASK_STATE_FAILED);
  EXPECT_FALSE(context.hasConnectedOnce());
  EXPECT_NE(context.getConnectionManager()->getState(), JEX_CONN_STATE_CONNECTED);
}

TEST_F(JexClientContextTasksTest, AConnectThatSucceedsWhilePausedEndsTheLinkOnce) {
  TestContext context;
  JexClientConnectionManager* connection = context.getConnectionManager();
  context.setPaused(true, 1, -1);
  ASSERT_EQ(pending(context, JEX_TASK_DISCONNECT), 0);
  // The registration completes after the pause began.
  connection->setState(JEX_CONN_STATE_SOCKET_CONNECTED);
  const clientcore::FinishedTask* connect =
      answered(context, JEX_TASK_CONNECT, JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError());
  ASSERT_NE(connect, nullptr);
  EXPECT_EQ(connect->state, JEX_TASK_STATE_SUCCEEDED);
  // One disconnect, nothing left waiting behind it.
  EXPECT_EQ(connection->getPendingTransition(), JEX_PENDING_NONE);
  EXPECT_EQ(connection->getLastTerminationReason(), 16);
  advance(context, 0);
  EXPECT_EQ(connection->getState(), JEX_CONN_STATE_DISCONNECTED);
  EXPECT_EQ(connection->getLastDisconnectReason(), 16);
  EXPECT_EQ(connection->getPendingTransition(), JEX_PENDING_NONE);
  EXPECT_EQ(pending(context, JEX_TASK_DISCONNECT), 0);
  EXPECT_EQ(pending(context, JEX_TASK_NET_SOCKET_TIMEOUT_CHECK), 0);
}

TEST_F(JexClientContextTasksTest, AConnectWhileConnectedSucceedsAndQueuesItsFollowUpsOnce) {
  TestContext context;
  context.getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
  for (int round = 0; round < 2; ++round) {
    const uint32_t id = context.addLocalAsyncTask(JEX_TASK_CONNECT, JexInteger(0), 0, true);
    runDue(context);
    ASSERT_NE(context.observer->find(id), nullptr);
    EXPECT_EQ(context.observer->find(id)->state, JEX_TASK_STATE_SUCCEEDED);
  }
  EXPECT_TRUE(context.hasConnectedOnce());
  EXPECT_EQ(context.getConnectionManager()->getState(), JEX_CONN_STATE_CONNECTED);
  // One socket time-out check runs while connected.
  EXPECT_EQ(pending(context, JEX_TASK_NET_SOCKET_TIMEOUT_CHECK), 1);
  EXPECT_EQ(pending(context, JEX_TASK_ACCOUNT_REMOVE_ALL), 0);  // ran at once: nothing was marked
}

TEST_F(JexClientContextTasksTest, FailedConnectsPauseByTheirCodes) {
  struct Row {
    JexObject response;
    int32_t error;
    bool paused;
    uint8_t reason;
  };
  const Row rows[] = {
      {JexInteger(11), 508, true, 4},
      {JexInteger(11), 600, true, 5},
      {JexInteger(11), 0, true, 5},
      {JexInteger(12), 508, false, 0},
      {JexObject(), 0, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    TestContext context;
    // The rows share one configuration file: each starts running.
    context.setPaused(false, 0, -1);
    const clientcore::FinishedTask* finished =
        answered(context, JEX_TASK_CONNECT, JEX_TASK_STATE_FAILED, row.response, row.error ? JexError(row.error) : JexError());
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->state, JEX_TASK_STATE_FAILED);
    EXPECT_FALSE(context.hasConnectedOnce());
    EXPECT_EQ(context.isPaused(), row.paused);
    if (row.paused) EXPECT_EQ(context.getPauseReason(), row.reason);
  }
}

TEST_F(JexClientContextTasksTest, ThePauseCheckRerunsAtMostHourly) {
  for (int64_t seconds : {7200, 10}) {
    SCOPED_TRACE(seconds);
    TestContext context;
    // A pause of one day; its check is queued an hour on.
    context.setPaused(true, 5, 1);
    JexClientTask* check = context.getTaskByType(JEX_TASK_PAUSE_STATE_TIMEOUT_CHECK, JEX_TASK_STATE_ANY);
    ASSERT_NE(check, nullptr);
    const uint32_t id = check->getTaskId();
    EXPECT_EQ(context.timer->dueIn(), 3600000);
    // The day has run but for the seconds: the check reruns after them, at
    // most an hour on.
    clock->Advance(std::chrono::milliseconds(86400000 - seconds * 1000));
    context.runTaskNow(check);
    runDue(context);
    const int64_t wait = seconds > 3600 ? 3600000 : seconds * 1000;
    EXPECT_EQ(context.timer->dueIn(), wait);
    EXPECT_TRUE(context.isPaused());
    // The interval runs out: the client resumes, tells the observers and
    // the check ends.
    advance(context, seconds * 1000 + 1000);
    EXPECT_FALSE(context.isPaused());
    EXPECT_EQ(context.getTask(id), nullptr);
    const std::vector<uint32_t>& told = context.observer->notifications;
    EXPECT_EQ(std::count(told.begin(), told.end(), 19u), 1);
  }
}

TEST_F(JexClientContextTasksTest, AFullDiskPausesAndStartsOneStorageMonitor) {
  TestContext context;
  context.storageShort = true;
  const uint32_t first = context.addLocalAsyncTask(JEX_TASK_PROCESS_TRANSPORT_INPUT, JexObject(), 0, true);
  advance(context, 0);
  EXPECT_TRUE(context.isPaused());
  EXPECT_EQ(context.getPauseReason(), JEX_PAUSE_REASON_STORAGE_FULL);
  EXPECT_EQ(context.observer->notifications, std::vector<uint32_t>{33});
  // The input task failed without its completion handler.
  EXPECT_EQ(context.observer->find(first), nullptr);
  EXPECT_EQ(context.getTask(first), nullptr);
  // A second failure while paused starts no second monitor.
  context.addLocalAsyncTask(JEX_TASK_PROCESS_TRANSPORT_INPUT, JexObject(), 0, true);
  advance(context, 0);
  EXPECT_EQ(pending(context, JEX_TASK_STORAGE_FREE_MONITOR), 1);
  EXPECT_EQ(context.timer->dueIn(), 1800000);
  // Still short at the check: the monitor waits again.
  advance(context, 1800000);
  EXPECT_EQ(pending(context, JEX_TASK_STORAGE_FREE_MONITOR), 1);
  context.storageShort = false;
  advance(context, 1800000);
  EXPECT_FALSE(context.isPaused());
  EXPECT_EQ(pending(context, JEX_TASK_STORAGE_FREE_MONITOR), 0);
}

// A store refused for a full storage while free space shows room: the
// pause, its status and its monitor last while the stores cannot grow,
// whoever looks (the monitor's back-off, the network coming back, a link
// asked for), and end at the first look once they can: the back-off's, or
// the network's or the next link's before the back-off ran out.
TEST_F(JexClientContextTasksTest, APauseForAStoreThatCannotGrowLastsUntilItCan) {
  for (const char* looker : {"back-off", "network back", "link asked for"}) {
    SCOPED_TRACE(looker);
    TestContext context;
    context.storesFull = true;
    context.pauseForStorage();
    advance(context, 0);
    EXPECT_TRUE(context.isPausedForStorage());
    EXPECT_EQ(context.getClientAppStatus(), 15);
    EXPECT_EQ(context.observer->notifications, std::vector<uint32_t>{33});
    EXPECT_EQ(pending(context, JEX_TASK_STORAGE_FREE_MONITOR), 1);
    JexDeviceInformation* device = context.getConnectionManager()->getDeviceInformation();
    const auto networkComesBack = [&] {
      device->processNetworkCoverageChanged(false, 0);
      device->processNetworkCoverageChanged(true, 0);
      advance(context, 0);
    };
    const auto linkAskedFor = [&] {
      context.getConnectionManager()->establishConnection(JEX_CONN_REASON_USER);
      advance(context, 0);
    };
    // Looked at on its back-off, as the network comes back and for a link:
    // still full.
    advance(context, 1800000);
    networkComesBack();
    linkAskedFor();
    EXPECT_TRUE(context.isPausedForStorage());
    EXPECT_EQ(context.getClientAppStatus(), 15);
    EXPECT_EQ(pending(context, JEX_TASK_STORAGE_FREE_MONITOR), 1);
    context.storesFull = false;
    const std::string by(looker);
    if (by == "back-off")
      advance(context, 1800000);
    else if (by == "network back")
      networkComesBack();
    else
      linkAskedFor();
    EXPECT_FALSE(context.isPausedForStorage());
    EXPECT_NE(context.getClientAppStatus(), 15);
    // A monitor left waiting ends at its next look.
    advance(context, 1800000);
    EXPECT_EQ(pending(context, JEX_TASK_STORAGE_FREE_MONITOR), 0);
    EXPECT_FALSE(context.isPausedForStorage());
  }
}

TEST_F(JexClientContextTasksTest, SimpleTypesFinishAsTheyShould) {
  TestContext context;
  const uint32_t msisdn = context.addLocalAsyncTask(JEX_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK, JexObject(), 0, true);
  const uint32_t ping = context.addLocalAsyncTask(JEX_TASK_PING_REGISTER_REQUEST, JexObject(), 0, true);
  const uint32_t triggers = context.addLocalAsyncTask(JEX_TASK_ENABLE_TRIGGERS, JexObject(), 0, true);
  const uint32_t servers = context.addLocalAsyncTask(JEX_TASK_START_ASYNC_SERVER, JexObject(), 0, false);
  const uint32_t transport = context.addLocalAsyncTask(JEX_TASK_NET_TRANSPORT_TIMEOUT_CHECK, JexObject(), 0, true);
  const uint32_t unknown = context.addLocalAsyncTask(600, JexObject(), 0, true);
  advance(context, 0);
  EXPECT_EQ(context.observer->notifications, std::vector<uint32_t>{25});
  EXPECT_EQ(context.observer->find(msisdn)->state, JEX_TASK_STATE_SUCCEEDED);
  EXPECT_EQ(context.observer->find(ping)->state, JEX_TASK_STATE_SUCCEEDED);
  EXPECT_EQ(context.observer->find(triggers)->state, JEX_TASK_STATE_FAILED);
  EXPECT_EQ(context.observer->find(servers)->state, JEX_TASK_STATE_FAILED);
  // Disconnected: the transport check ends without its handler.
  EXPECT_EQ(context.getTask(transport), nullptr);
  EXPECT_EQ(context.observer->find(transport), nullptr);
  // A type the context does not handle stays new.
  ASSERT_NE(context.getTask(unknown), nullptr);
  EXPECT_EQ(context.getTask(unknown)->getTaskState(), JEX_TASK_STATE_NEW);
}

TEST_F(JexClientContextTasksTest, ACancelledTaskEndsWithoutItsReaction) {
  TestContext context;
  context.setPaused(true, 5, 3);
  const uint32_t id = context.getTaskByType(JEX_TASK_PAUSE_STATE_TIMEOUT_CHECK, JEX_TASK_STATE_ANY)->getTaskId();
  advance(context, 0);
  context.cancelTask(id);
  advance(context, 0);
  ASSERT_NE(context.observer->find(id), nullptr);
  EXPECT_EQ(context.observer->find(id)->state, JEX_TASK_STATE_CANCELLED);
  EXPECT_EQ(context.timer->getSize(), 0);
}

TEST_F(JexClientContextTasksTest, TypesThatNeedTheRelay) {
  TestContext context;
  for (uint32_t type : {14u, 15u, 18u, 26u, 28u, 35u, 525u}) EXPECT_TRUE(context.taskTypeRequiresConnection(type)) << type;
  for (uint32_t type : {1u, 2u, 16u, 17u, 31u, 524u, 800u}) EXPECT_FALSE(context.taskTypeRequiresConnection(type)) << type;
  EXPECT_FALSE(context.taskTypeRequiresConnection(JEX_TASK_SEND_MSISDN_VALIDATION));
  context.setMSISDNValidationMethod(1);
  EXPECT_TRUE(context.taskTypeRequiresConnection(JEX_TASK_SEND_MSISDN_VALIDATION));
  context.setMSISDNValidationMethod(3);
  EXPECT_FALSE(context.taskTypeRequiresConnection(JEX_TASK_SEND_MSISDN_VALIDATION));
}
