// The connection manager's socket stage against the relay emulator over
// loopback: the relay host resolved, the data socket (bound first when a
// local address is set) connected, the device profile's address entry, a
// link keep-alive through the multiplexer and its answer, an orderly
// disconnect, the link dropped by the relay, a link that ends while the
// relay registration waits, and failed connects.

#include "JexClientConnectionManager.h"

#include <algorithm>
#include <chrono>
#include <csignal>

#include "JexAsyncSocketSynchronizer.h"
#include "JexClientFixture.h"
#include "JexNumbers.h"
#include "JexTransportProfile.h"
#include "JexRelayLinkFixture.h"
#include "qeltest/Loopback.h"

namespace {

using clienttest::ClientTest;

constexpr uint32_t kLoopback = 0x7F000001u;
using namespace relaylink;

class ConnectionSocketTest : public ClientTest {};

TEST_F(ConnectionSocketTest, ConnectKeepAliveAndDisconnectThroughTheEmulator) {
  auto peer = relay("normal");
  // Connected directly, and bound to the loopback address first.
  for (uint32_t bindAddress : {0u, kLoopback}) {
    SCOPED_TRACE(bindAddress);
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                SocketContext context;
                JexClientConnectionManager* connection = context.getConnectionManager();
                connection->setConnectionInfo("127.0.0.1", static_cast<uint16_t>(peer->IntField("port")));
                JexIntArrayMap profile(4);
                profile.putShort(1, 1);
                context.getConfig()->setValue(JEX_CFG_DEVICE_PROFILE, profile);
                if (bindAddress) context.getConfig()->setValue(JEX_CFG_LOCAL_BIND_ADDR, JexInteger(bindAddress));
                connectUpToSocket(context);
                ASSERT_EQ(connection->getState(), JEX_CONN_STATE_SOCKET_CONNECTED);
                // The profile learns the link's address and the trigger port.
                JexIntArrayMap written(stored(JEX_CFG_DEVICE_PROFILE));
                ASSERT_FALSE(written.isNull());
                EXPECT_EQ(std::u16string(written.getString(JEX_PROFILE_IP_ADDRESS, JexString()).c_str()), u"127.0.0.1");
                EXPECT_EQ(written.getInt(JEX_PROFILE_TRIGGER_PORT, 0), 4010);
                finishConnectTask(context);
                ASSERT_TRUE(settleAfterConnect(context));
                ASSERT_EQ(connection->getState(), JEX_CONN_STATE_CONNECTED);

                // A link keep-alive goes out through the synchronizer and its
                // echo completes the outstanding check.
                context.getTaskProcessor()->addLocalAsyncTask(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK, JexObject(), 60000, false);
                const uint32_t period = connection->getKeepalivePeriod();
                EXPECT_EQ(context.mux()->sendLinkKeepalive(), JEX_S_OK);
                EXPECT_TRUE(pumpUntil(context,
                    [&] { return context.tasksOfType(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK) == 0; }));
                EXPECT_GT(connection->getKeepalivePeriod(), period);

                // An orderly disconnect closes the socket: 6, then 1.
                connection->terminateConnection(JEX_CONN_REASON_SCHEDULE);
                runDue(context);
                EXPECT_EQ(connection->getState(), JEX_CONN_STATE_DISCONNECTED);
                EXPECT_EQ(connection->getDataSocket(), nullptr);
                EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_SCHEDULE);
                const std::vector<std::pair<int, int>> events = {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 9}, {1, 0}};
                EXPECT_EQ(context.observer->connectionEvents, events);
                // Of the link's tasks only the timer of the next transition
                // is left; the upgrade checks wait for their next time.
                expectOnlyTheNextTransitionLeft(context);
              }),
              E_SUCCESS);
    // The emulator serves one connection; the second round gets its own.
    if (bindAddress == 0) peer = relay("normal");
  }
}

TEST_F(ConnectionSocketTest, RelayDroppingTheLinkTerminatesWithSocketError) {
  auto peer = relay("drop");
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              JexClientConnectionManager* connection = context.getConnectionManager();
              connection->setConnectionInfo("127.0.0.1", static_cast<uint16_t>(peer->IntField("port")));
              connectUpToSocket(context);
              finishConnectTask(context);
              ASSERT_EQ(connection->getState(), JEX_CONN_STATE_CONNECTED);
              EXPECT_EQ(connection->getReconnectWait(), 0u);
              EXPECT_EQ(context.mux()->sendLinkKeepalive(), JEX_S_OK);
              EXPECT_TRUE(qeltest::RunLoopUntil([&] {
                runDue(context);
                return connection->getState() == JEX_CONN_STATE_DISCONNECTED;
              }));
              EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_SOCKET_ERROR);
              EXPECT_EQ(connection->getDataSocket(), nullptr);
              // A lost link lengthens the wait before the next connect.
              EXPECT_GT(connection->getReconnectWaitUpdates(), 0);
            }),
            E_SUCCESS);
}

TEST_F(ConnectionSocketTest, ALinkEndedWhileTheRegistrationWaitsGoesDownAndConnectsAgain) {
  // A relay that takes the link and never speaks ends it, by an orderly
  // close and by a reset, before the disconnect its error starts has run;
  // a task then asks for the link. The disconnect runs to the end and the
  // connect follows it, instead of the state staying "socket connected".
  for (int signal : {SIGUSR1, SIGUSR2}) {
    SCOPED_TRACE(signal);
    auto peer = relay("silent");
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                SocketContext context;
                JexClientConnectionManager* connection = context.getConnectionManager();
                connection->setConnectionInfo("127.0.0.1", static_cast<uint16_t>(peer->IntField("port")));
                connectUpToSocket(context);
                ASSERT_EQ(connection->getState(), JEX_CONN_STATE_SOCKET_CONNECTED);
                // Only the socket's events run: the disconnect task waits.
                // The relay may not have taken the link from its queue yet
                // when first told: it is told again until the link ends.
                auto told = std::chrono::steady_clock::now() - std::chrono::seconds(1);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                  if (std::chrono::steady_clock::now() - told > std::chrono::milliseconds(200)) {
                    peer->Signal(signal);
                    told = std::chrono::steady_clock::now();
                  }
                  return context.tasksOfType(JEX_TASK_DISCONNECT) == 1;
                }));
                connection->establishConnection(JEX_CONN_REASON_TASK_REQUIRES_LINK);
                EXPECT_EQ(context.tasksOfType(JEX_TASK_DISCONNECT), 1);
                EXPECT_EQ(connection->getPendingTransition(), JEX_PENDING_CONNECT);
                EXPECT_TRUE(pumpUntil(context, [&] { return context.tasksOfType(JEX_TASK_CONNECT) == 1; }));
                EXPECT_EQ(requestReasonOfConnectTask(context), JEX_CONN_REASON_TASK_REQUIRES_LINK);
                EXPECT_EQ(connection->getDataSocket(), nullptr);
                // Down through 6 with the socket error, then up again.
                const std::vector<std::pair<int, int>> down = {{6, 7}, {1, 0}, {2, 0}};
                const std::vector<std::pair<int, int>>& events = context.observer->connectionEvents;
                EXPECT_NE(std::search(events.begin(), events.end(), down.begin(), down.end()), events.end());
                EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_SOCKET_ERROR);
                context.getTaskProcessor()->cancelAllTasks();
              }),
              E_SUCCESS);
  }
}

TEST_F(ConnectionSocketTest, FailedConnectsEndTheConnectTaskWithTheirReason) {
  struct Case {
    const char* name;
    bool hostSet;  // on a port nothing listens on
    uint8_t reason;
  };
  const Case cases[] = {{"nothing listens", true, JEX_CONN_REASON_SOCKET_ERROR},
                        {"no relay host", false, JEX_CONN_REASON_HOST_NOT_RESOLVED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qeltest::ClosedPort closed;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                SocketContext context;
                JexClientConnectionManager* connection = context.getConnectionManager();
                if (c.hostSet) {
                  connection->setConnectionInfo("127.0.0.1", static_cast<uint16_t>(closed.Port()));
                } else {
                  connection->setConnectionInfo("", 0);
                }
                connectUpToSocket(context);
                EXPECT_TRUE(qeltest::RunLoopUntil([&] {
                  runDue(context);
                  return connection->getState() == JEX_CONN_STATE_DISCONNECTED;
                }));
                EXPECT_EQ(connection->getLastDisconnectReason(), c.reason);
                EXPECT_EQ(connection->getDataSocket(), nullptr);
                EXPECT_EQ(context.tasksOfType(JEX_TASK_CONNECT), 0);
              }),
              E_SUCCESS);
  }
}

TEST_F(ConnectionSocketTest, ConnectivitySwitchesAndWhetherTheLinkMayGoDown) {
  qeltest::ManualClock clock;
  SocketContext context;
  JexClientConnectionManager* connection = context.getConnectionManager();
  // The start counts as a forced connection for its first five minutes.
  EXPECT_TRUE(context.forcedManualConnectionRecently());
  clock.Advance(std::chrono::milliseconds(context.getMinForcedConnectAliveTimeMs() + 1));
  // The link may go down only when nothing needs it and the client is
  // connected (status 14) or the link went idle.
  struct Case {
    bool manual;
    uint32_t requirements;
    uint8_t appStatus;
    bool idle;
    bool can;
  };
  // A manual connection counts for a while after it was forced: last.
  const Case cases[] = {{false, 0, 14, false, true}, {false, 0, 0, true, true}, {false, 0, 0, false, false},
                        {false, 1, 14, true, false}, {true, 0, 14, true, false}};
  for (const Case& c : cases) {
    context.setManualSendReceive(c.manual);
    connection->setConnectionRequirementCount(c.requirements);
    connection->setState(c.appStatus == 14 ? JEX_CONN_STATE_CONNECTED : JEX_CONN_STATE_DISCONNECTED);
    EXPECT_EQ(context.getClientAppStatus(), c.appStatus == 14 ? 14 : 10);
    connection->getConnectionSettings()->setIdleDisconnect(c.idle);
    EXPECT_EQ(connection->canTerminateConnection(), c.can) << c.manual << c.requirements << int(c.appStatus) << c.idle;
  }

  connection->setState(JEX_CONN_STATE_DISCONNECTED);
  connection->disableConnectivity(1, -1);
  EXPECT_TRUE(context.isPaused());
  EXPECT_EQ(context.getPauseReason(), 1);
  connection->enableConnectivity(true, true);
  EXPECT_FALSE(context.isPaused());
  EXPECT_TRUE(context.isManualSendReceive());
  EXPECT_EQ(requestReasonOfConnectTask(context), JEX_CONN_REASON_CONNECTIVITY_ENABLED);
  context.getTaskProcessor()->cancelAllTasks();
}

}  // namespace
