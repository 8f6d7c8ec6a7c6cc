// The socket time-out check on a driven clock over a link to the relay
// emulator (keep-alives sent when due, inactive links dropped or kept), and
// the decision of the next connection transition.

#include "JexClientConnectionManager.h"

#include <algorithm>
#include <iterator>

#include "JexClientFixture.h"
#include "JexRelayLinkFixture.h"

namespace {

using clienttest::ClientTest;
using clienttest::TestContext;
using namespace relaylink;

uint32_t g_now = 1000;
uint32_t drivenTicks() { return g_now; }

int disconnectReason(JexClientContext& context) {
  JexClientTask* task = context.getTaskProcessor()->getTaskByType(JEX_TASK_DISCONNECT, 0);
  return task ? JexInteger(task->getTaskRequestData()).getValue() : -1;
}

class ConnectionInactivityTest : public ClientTest {};

TEST_F(ConnectionInactivityTest, SocketTimeoutCheckSendsKeepalivesAndDropsIdleLinks) {
  struct Row {
    const char* name;
    JexConnectionMode mode;
    bool keepalives;
    bool triggers;
    bool inactivityDisconnect;
    uint32_t idleMs;
    uint32_t nextCheck;
    bool keepaliveSent;
    int disconnectReason;  // -1: the link stays
    bool inactivityMark;
  };
  const Row rows[] = {
      {"always on, keep-alive not due", JEX_CONNECTION_MODE_ALWAYS_ON, true, false, true, 100000, 190000, false, -1,
       false},
      {"always on, keep-alive due", JEX_CONNECTION_MODE_ALWAYS_ON, true, false, true, 289000, 290000, true, -1, true},
      {"on demand, no keep-alives", JEX_CONNECTION_MODE_ON_DEMAND, false, false, true, 100000, 81000, false, -1, false},
      {"on demand, inactive", JEX_CONNECTION_MODE_ON_DEMAND, false, false, true, 181000, 181000, false,
       JEX_CONN_REASON_SCHEDULE, false},
      {"triggers kept, inactive", JEX_CONNECTION_MODE_ALWAYS_ON, false, true, false, 181000, 0, false,
       JEX_CONN_REASON_SCHEDULE, false},
      {"triggers, inactive, dropped idle", JEX_CONNECTION_MODE_ON_DEMAND, false, true, true, 181000, 181000, false,
       JEX_CONN_REASON_IDLE, false},
  };
  auto peer = relay("normal", static_cast<int>(std::size(rows)));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                g_now = 1000;
                SocketContext context;
                JexClientConnectionManager* connection = context.getConnectionManager();
                JexConnectionSettings* settings = connection->getConnectionSettings();
                connection->setTickSource(drivenTicks);
                settings->setShouldSendKeepAlive(row.keepalives);
                settings->setSmsTriggersEnabled(row.triggers);
                settings->setModeOverride(row.mode);
                connection->setSocketInactivityDisconnect(row.inactivityDisconnect);
                connection->setConnectionInfo("127.0.0.1", static_cast<uint16_t>(peer->IntField("port")));
                connectUpToSocket(context);
                finishConnectTask(context);
                ASSERT_TRUE(settleAfterConnect(context));
                ASSERT_EQ(connection->getState(), JEX_CONN_STATE_CONNECTED);
                ASSERT_EQ(settings->getCurrentConnectionMode(), row.mode);
                // The first check was planned when the link came up.
                EXPECT_EQ(context.tasksOfType(JEX_TASK_NET_SOCKET_TIMEOUT_CHECK), 1);
                EXPECT_EQ(context.tasksOfType(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK), 0);

                g_now += row.idleMs;
                EXPECT_EQ(connection->checkSocketInactivity(), row.nextCheck);
                EXPECT_EQ(context.tasksOfType(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK), row.keepaliveSent ? 1 : 0);
                EXPECT_EQ(disconnectReason(context), row.disconnectReason);
                EXPECT_EQ(connection->isInactivityReached(), row.inactivityMark);
                if (row.keepaliveSent) {
                  // The emulator echoes the keep-alive: the check is answered.
                  EXPECT_TRUE(pumpUntil(context,
                      [&] { return context.tasksOfType(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK) == 0; }));
                  EXPECT_EQ(connection->getKeepalivesAnswered(), 1);
                }
                // On demand, nothing brings the link back once it is down.
                settings->setModeOverride(JEX_CONNECTION_MODE_ON_DEMAND);
                connection->terminateConnection(JEX_CONN_REASON_USER);
                runDue(context);
                EXPECT_EQ(connection->getState(), JEX_CONN_STATE_DISCONNECTED);
                EXPECT_EQ(context.tasksOfType(JEX_TASK_NET_SOCKET_TIMEOUT_CHECK), 0);
              }),
              E_SUCCESS);
  }
}

// A relay that goes silent: the keep-alive goes unanswered, its time-out
// drops the link as a socket error, and the schedule makes it again after
// the reconnect wait, all on the driven clock.
TEST_F(ConnectionInactivityTest, AnUnansweredKeepaliveDropsTheLinkAndTheScheduleMakesItAgain) {
  auto peer = relay("silent", 2);
  g_now = 1000;
  clienttest::g_timerNowMs = 1'000'000;
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              JexClientConnectionManager* connection = context.getConnectionManager();
              JexConnectionSettings* settings = connection->getConnectionSettings();
              connection->setTickSource(drivenTicks);
              settings->setShouldSendKeepAlive(true);
              settings->setModeOverride(JEX_CONNECTION_MODE_ALWAYS_ON);
              // Brand settings current and no profile pending: the connect
              // starts no fetch that the silent relay would hold up.
              context.getConfig()->setValue(JEX_CFG_BRAND_UPDATE_REQUIRED, JexBoolean(false));
              context.getConfig()->setValue(JEX_CFG_PENDING_PROFILE_UPDATE, JexBoolean(false));
              connection->setConnectionInfo("127.0.0.1", static_cast<uint16_t>(peer->IntField("port")));
              connectUpToSocket(context);
              finishConnectTask(context);
              ASSERT_EQ(connection->getState(), JEX_CONN_STATE_CONNECTED);

              g_now += 289000;
              connection->checkSocketInactivity();
              ASSERT_EQ(context.tasksOfType(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK), 1);
              // Nothing comes back; the check's time comes.
              runDue(context);
              EXPECT_EQ(connection->getState(), JEX_CONN_STATE_CONNECTED);
              const size_t before = context.observer->connectionEvents.size();
              clienttest::g_timerNowMs += context.mux()->m_keepaliveTimeout + 1;
              ASSERT_TRUE(pumpUntil(context, [&] { return wentDownSince(context, before); }));
              EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_SOCKET_ERROR);
              // Not before the wait (one of 0 makes the next attempt at once);
              // then the connect task starts again.
              const uint32_t wait = connection->getReconnectWait();
              if (wait > 0) {
                runDue(context);
                EXPECT_EQ(context.tasksOfType(JEX_TASK_CONNECT), 0);
              }
              clienttest::g_timerNowMs += wait + 1;
              g_now += wait + 1;
              ASSERT_TRUE(pumpUntil(context, [&] { return context.tasksOfType(JEX_TASK_CONNECT) == 1; }));
              settings->setModeOverride(JEX_CONNECTION_MODE_ON_DEMAND);
              connection->terminateConnection(JEX_CONN_REASON_USER);
              runDue(context);
            }),
            E_SUCCESS);
  clienttest::g_timerNowMs = 0;
}

TEST_F(ConnectionInactivityTest, OutsideActivityIsFollowedOnlyWhileReassessing) {
  g_now = 1000;
  TestContext context;
  JexClientConnectionManager* connection = context.getConnectionManager();
  connection->setTickSource(drivenTicks);
  const int checks = connection->getSocketTimeoutChecks();
  connection->notifyNetworkActivity();
  EXPECT_EQ(connection->getSocketTimeoutChecks(), checks);
  // A failed period falls back and reassesses: activity now counts, at
  // most every 15 s.
  g_now += 100000;
  connection->updateKeepaliveSendTime(true);
  connection->updateKeepaliveSendTime(true);
  g_now += 100000;
  connection->updateKeepaliveSendTime(false);
  connection->updateKeepaliveSendTime(false);
  ASSERT_EQ(connection->getKeepaliveAssessmentState(), 2);
  connection->notifyNetworkActivity();
  EXPECT_EQ(connection->getSocketTimeoutChecks(), checks + 1);
  g_now += 14999;
  connection->notifyNetworkActivity();
  EXPECT_EQ(connection->getSocketTimeoutChecks(), checks + 1);
  g_now += 1;
  connection->notifyNetworkActivity();
  EXPECT_EQ(connection->getSocketTimeoutChecks(), checks + 2);
}

class TransitionTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    context = std::make_unique<TestContext>();
    connection = context->getConnectionManager();
    settings = connection->getConnectionSettings();
    now = JexDateTime::now(true);
  }
  void TearDown() override {
    context.reset();
    ClientTest::TearDown();
  }
  void battery(uint8_t level) { context->device->processBatteryLevelChanged(level); }
  bool decide() { return settings->updateNextConnectionTransitionInfo(now); }
  int64_t inMs() const { return settings->getNextTransitionTime().getValue() - now.getValue(); }

  std::unique_ptr<TestContext> context;
  JexClientConnectionManager* connection = nullptr;
  JexConnectionSettings* settings = nullptr;
  JexDateTime now;
};

TEST_F(TransitionTest, NothingIsPlannedWhileTheLinkIsChanging) {
  for (JexClientConnectionState state : {JEX_CONN_STATE_LINK_PENDING, JEX_CONN_STATE_CONNECTING,
                                         JEX_CONN_STATE_SOCKET_CONNECTED, JEX_CONN_STATE_DISCONNECTING}) {
    connection->setState(state);
    EXPECT_FALSE(decide());
    EXPECT_TRUE(settings->getNextTransitionTime().isNull());
    EXPECT_EQ(settings->getTransitionAction(), 0);
  }
}

TEST_F(TransitionTest, DisconnectedAlwaysOnReconnectsAfterTheWait) {
  settings->setModeOverride(JEX_CONNECTION_MODE_ALWAYS_ON);
  connection->updateReconnectWaitTime(false);
  const uint32_t wait = connection->getReconnectWait();
  EXPECT_TRUE(decide());
  EXPECT_EQ(settings->getTransitionAction(), 1);
  EXPECT_EQ(settings->getTransitionReason(), JEX_CONN_REASON_SCHEDULE);
  EXPECT_EQ(inMs(), wait);
  // The same answer again leaves the armed timer alone.
  EXPECT_FALSE(decide());

  // A bad battery keeps the link down and says so, unless a requirement
  // is held.
  battery(10);
  context->observer->connectionEvents.clear();
  decide();
  EXPECT_EQ(settings->getTransitionAction(), 0);
  EXPECT_TRUE(settings->getLowBatteryDisconnect());
  EXPECT_EQ(context->observer->connectionEvents, (std::vector<std::pair<int, int>>{{1, 1}}));
  connection->addConnectionRequirement();
  decide();
  EXPECT_EQ(settings->getTransitionAction(), 1);
}

TEST_F(TransitionTest, ConnectedWithABadBatteryDisconnectsUnlessForcedManually) {
  // Past the start's five minutes of forced connection.
  qeltest::ManualClock clock;
  clock.Advance(std::chrono::milliseconds(context->getMinForcedConnectAliveTimeMs() + 1));
  now = JexDateTime::now(true);
  settings->setModeOverride(JEX_CONNECTION_MODE_ALWAYS_ON);
  connection->setState(JEX_CONN_STATE_CONNECTED);
  battery(10);
  decide();
  EXPECT_EQ(settings->getTransitionAction(), 2);
  EXPECT_EQ(settings->getTransitionReason(), JEX_CONN_REASON_LOW_BATTERY);
  EXPECT_EQ(inMs(), 0);
  // The battery disconnection is announced once.
  decide();
  EXPECT_EQ(std::count(context->observer->notifications.begin(), context->observer->notifications.end(), 18u), 1);

  // A manual connection forced just now keeps the link for its minimum
  // alive time; the transition only decides again then.
  context->setManualSendReceive(true);
  context->setManualSendReceive(false);
  now = JexDateTime::now(true);
  decide();
  EXPECT_EQ(settings->getTransitionAction(), 0);
  EXPECT_EQ(settings->getTransitionReason(), JEX_CONN_REASON_SCHEDULE);
  EXPECT_EQ(settings->getNextTransitionTime().getValue(),
            context->getLastForcedManualConnection().getValue() + context->getMinForcedConnectAliveTimeMs());
}

TEST_F(TransitionTest, TheManagerArmsOneTimerAndCarriesTheTransitionOut) {
  settings->setModeOverride(JEX_CONNECTION_MODE_ALWAYS_ON);
  connection->scheduleNextConnectionTransition();
  connection->scheduleNextConnectionTransition();
  EXPECT_EQ(context->tasksOfType(JEX_TASK_CONN_MAN_TRANSITION_TIMER), 1);
  EXPECT_NE(connection->getTransitionTimerId(), 0u);
  EXPECT_EQ(context->observer->notifications.front(), 4u);
  // The timer is due at once (no wait): it starts the connect task.
  runDue(*context);
  EXPECT_EQ(context->tasksOfType(JEX_TASK_CONNECT), 1);
  EXPECT_EQ(connection->getState(), JEX_CONN_STATE_LINK_PENDING);
  // While the link comes up nothing is planned.
  EXPECT_EQ(context->tasksOfType(JEX_TASK_CONN_MAN_TRANSITION_TIMER), 0);
  context->getTaskProcessor()->cancelAllTasks();
}

}  // namespace
