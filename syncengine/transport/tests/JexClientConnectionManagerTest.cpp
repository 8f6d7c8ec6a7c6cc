// The connection manager's states: every (state, event) pair with the next
// state and the actions it takes, then the pending transitions and the
// network-link stage of the connect task.

#include "JexClientConnectionManager.h"

#include "JexClientFixture.h"
#include "JexNumbers.h"
#include "JexSocket.h"

namespace {

using clienttest::ClientTest;
using clienttest::TestContext;

// The host's network manager stands in for the handset's data link here:
// it counts resumes and answers nothing (the socket stage is not reached).
class CountingNetManager : public JexNetManager {
 public:
  JexResult resume() override {
    ++resumes;
    return JEX_S_OK;
  }
  void cancelResume() override {}
  JexHostResolver* newResolver() override { return nullptr; }
  JexAsyncSocket* newSocket(JexSocketType) override { return nullptr; }
  int resumes = 0;
};

class ConnectionContext : public TestContext {
 public:
  void useNetManager(JexNetManager* net) { m_netManager = net; }
  JexResult establishNetworkLinkPlat() override {
    ++linkRequests;
    return JEX_S_OK;
  }
  int linkRequests = 0;
};

// Runs the timer entries that are due (each expiry runs one).
void runDue(JexClientContext& context) {
  for (int i = 0; i < 8; ++i) context.getTimer()->onTimer();
}

int requestReason(ConnectionContext& context, uint32_t type) {
  JexClientTask* task = context.getTaskProcessor()->getTaskByType(type, 0);
  return task ? JexInteger(task->getTaskRequestData()).getValue() : -1;
}

enum class Event { Establish, Terminate, Reestablish };
enum class Running { None, Connect, Disconnect };

class ConnectionManagerTest : public ClientTest {};

TEST_F(ConnectionManagerTest, StateEventTable) {
  struct Row {
    const char* name;
    JexClientConnectionState from;
    Running running;
    Event event;
    uint8_t reason;
    JexClientConnectionState to;
    JexPendingTransition pending;
    int connectTasks, disconnectTasks;
  };
  const Row rows[] = {
      {"establish when down starts the connect task", 1, Running::None, Event::Establish, 13, 1, JEX_PENDING_NONE, 1, 0},
      {"establish while a connect task runs waits", 1, Running::Connect, Event::Establish, 14, 1, JEX_PENDING_CONNECT, 1, 0},
      {"establish while disconnecting waits", 6, Running::None, Event::Establish, 14, 6, JEX_PENDING_CONNECT, 0, 0},
      {"establish while connecting does nothing", 3, Running::None, Event::Establish, 13, 3, JEX_PENDING_NONE, 0, 0},
      {"establish when up cancels a disconnect", 5, Running::Disconnect, Event::Establish, 13, 5, JEX_PENDING_NONE, 0, 0},
      // No connect task brings the link up any more: the disconnect goes
      // on, and the connect follows it.
      {"establish on the way up without a connect task waits for the disconnect", 3, Running::Disconnect,
       Event::Establish, 18, 3, JEX_PENDING_CONNECT, 0, 1},
      {"terminate when up starts the disconnect task", 5, Running::None, Event::Terminate, 9, 5, JEX_PENDING_NONE, 0, 1},
      {"terminate while a disconnect task runs waits", 5, Running::Disconnect, Event::Terminate, 8, 5,
       JEX_PENDING_DISCONNECT, 0, 1},
      {"terminate when down cancels the connect task", 1, Running::Connect, Event::Terminate, 9, 1, JEX_PENDING_NONE, 0,
       0},
      {"terminate while disconnecting does nothing", 6, Running::None, Event::Terminate, 9, 6, JEX_PENDING_NONE, 0, 0},
      {"terminate on the way up cancels the connect", 2, Running::Connect, Event::Terminate, 13, 2, JEX_PENDING_NONE, 0,
       1},
      {"reestablish when up goes down and waits", 4, Running::None, Event::Reestablish, 14, 4, JEX_PENDING_CONNECT, 0, 1},
      {"reestablish when down connects", 1, Running::None, Event::Reestablish, 14, 1, JEX_PENDING_NONE, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ConnectionContext context;
    JexClientConnectionManager* connection = context.getConnectionManager();
    if (row.running == Running::Connect) connection->establishConnection(13);
    if (row.running == Running::Disconnect) {
      connection->setState(JEX_CONN_STATE_CONNECTED);
      connection->terminateConnection(9);
    }
    connection->setState(row.from);
    context.observer->connectionEvents.clear();
    switch (row.event) {
      case Event::Establish: connection->establishConnection(row.reason); break;
      case Event::Terminate: connection->terminateConnection(row.reason); break;
      case Event::Reestablish: connection->reestablishConnection(row.reason); break;
    }
    EXPECT_EQ(connection->getState(), row.to);
    EXPECT_EQ(connection->getPendingTransition(), row.pending);
    if (row.pending != JEX_PENDING_NONE) EXPECT_EQ(connection->getPendingTransitionReason(), row.reason);
    EXPECT_EQ(context.tasksOfType(JEX_TASK_CONNECT), row.connectTasks);
    EXPECT_EQ(context.tasksOfType(JEX_TASK_DISCONNECT), row.disconnectTasks);
    // A task started for this event carries its reason.
    if (row.connectTasks && row.running == Running::None) EXPECT_EQ(requestReason(context, JEX_TASK_CONNECT), row.reason);
    if (row.disconnectTasks && row.running == Running::None)
      EXPECT_EQ(requestReason(context, JEX_TASK_DISCONNECT), row.reason);
    // Only a terminate in state 1 reports without a change of state.
    const bool reported = row.event == Event::Terminate && row.from == JEX_CONN_STATE_DISCONNECTED;
    EXPECT_EQ(context.observer->connectionEvents.size(), reported ? 1u : 0u);
  }
}

TEST_F(ConnectionManagerTest, PendingTransitionsAreCarriedOutOrDropped) {
  ConnectionContext context;
  JexClientConnectionManager* connection = context.getConnectionManager();
  // A connect asked for while disconnecting starts once the link is down.
  connection->setState(JEX_CONN_STATE_DISCONNECTING);
  connection->establishConnection(JEX_CONN_REASON_TRIGGER);
  connection->updateConnectionState(JEX_CONN_STATE_DISCONNECTED, JEX_CONN_REASON_NONE);
  EXPECT_EQ(connection->getPendingTransition(), JEX_PENDING_NONE);
  EXPECT_EQ(requestReason(context, JEX_TASK_CONNECT), JEX_CONN_REASON_TRIGGER);
  context.getTaskProcessor()->cancelAllTasks();

  // A disconnect waiting behind a disconnect task tears the link down as
  // soon as it comes up.
  connection->setState(JEX_CONN_STATE_CONNECTED);
  connection->terminateConnection(JEX_CONN_REASON_SCHEDULE);
  connection->terminateConnection(JEX_CONN_REASON_IDLE);
  EXPECT_EQ(connection->getPendingTransition(), JEX_PENDING_DISCONNECT);
  context.getTaskProcessor()->cancelAllTasks();
  connection->setState(JEX_CONN_STATE_SOCKET_CONNECTED);
  connection->updateConnectionState(JEX_CONN_STATE_CONNECTED, JEX_CONN_REASON_NONE);
  EXPECT_EQ(connection->getPendingTransition(), JEX_PENDING_NONE);
  EXPECT_EQ(requestReason(context, JEX_TASK_DISCONNECT), JEX_CONN_REASON_IDLE);
  context.getTaskProcessor()->cancelAllTasks();

  // A pending connect is dropped when the link comes up by another path,
  // a pending disconnect when it goes down; the next transition is planned.
  const int schedules = connection->getTransitionSchedules();
  connection->setState(JEX_CONN_STATE_DISCONNECTING);
  connection->establishConnection(JEX_CONN_REASON_USER);
  connection->setState(JEX_CONN_STATE_SOCKET_CONNECTED);
  connection->updateConnectionState(JEX_CONN_STATE_CONNECTED, JEX_CONN_REASON_NONE);
  EXPECT_EQ(connection->getPendingTransition(), JEX_PENDING_NONE);
  EXPECT_EQ(context.tasksOfType(JEX_TASK_CONNECT), 0);
  EXPECT_EQ(connection->getTransitionSchedules(), schedules + 1);

  // Entering state 1 with reason 0 from 6 keeps the reason of state 6.
  connection->updateConnectionState(JEX_CONN_STATE_DISCONNECTING, JEX_CONN_REASON_SCHEDULE);
  connection->updateConnectionState(JEX_CONN_STATE_DISCONNECTED, JEX_CONN_REASON_NONE);
  EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_SCHEDULE);
  EXPECT_FALSE(connection->getLastDisconnectedTime().isNull());

  // An invalid access point cancels the tasks that need the link and is
  // reported without a disconnect task.
  context.getTaskProcessor()->addLocalAsyncTask(JEX_TASK_CONNECT, JexInteger(13), 0, true);
  context.observer->connectionEvents.clear();
  connection->terminateConnection(JEX_CONN_REASON_INVALID_APN);
  EXPECT_EQ(context.getTaskProcessor()->getTaskCount(), 0);
  ASSERT_EQ(context.observer->connectionEvents.size(), 1u);
  EXPECT_EQ(context.observer->connectionEvents[0], std::make_pair(1, 21));
}

TEST_F(ConnectionManagerTest, ADisconnectTaskEndedBeforeItsCloseStillTakesTheLinkDown) {
  for (JexClientTaskState end : {JEX_TASK_STATE_TIMED_OUT, JEX_TASK_STATE_CANCELLED}) {
    SCOPED_TRACE(static_cast<int>(end));
    ConnectionContext context;
    JexClientConnectionManager* connection = context.getConnectionManager();
    connection->setState(JEX_CONN_STATE_CONNECTED);
    connection->terminateConnection(JEX_CONN_REASON_SCHEDULE);
    // The close was asked for and never reported.
    connection->setState(JEX_CONN_STATE_DISCONNECTING);
    JexClientTaskProcessor* tasks = context.getTaskProcessor();
    JexClientTask* task = tasks->getTaskByType(JEX_TASK_DISCONNECT, 0);
    ASSERT_NE(task, nullptr);
    if (end == JEX_TASK_STATE_CANCELLED) tasks->cancelTask(task);
    else tasks->finishTask(task, end, JexObject(), 0);
    runDue(context);
    EXPECT_EQ(connection->getState(), JEX_CONN_STATE_DISCONNECTED);
    EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_SCHEDULE);
    EXPECT_EQ(context.observer->connectionEvents.back(), std::make_pair(1, 9));
  }
}

TEST_F(ConnectionManagerTest, NoCoverageLeavesTheConnectPending) {
  ConnectionContext context;
  JexClientConnectionManager* connection = context.getConnectionManager();
  connection->getDeviceInformation()->processNetworkCoverageChanged(false, 0);
  connection->establishConnection(JEX_CONN_REASON_USER);
  EXPECT_EQ(context.tasksOfType(JEX_TASK_CONNECT), 0);
  EXPECT_EQ(connection->getPendingTransition(), JEX_PENDING_CONNECT);
  EXPECT_GT(connection->getReconnectWaitUpdates(), 0);
}

TEST_F(ConnectionManagerTest, NetworkLinkResultsEndTheConnectTask) {
  struct Case {
    JexResult result;
    uint8_t reason;
  };
  const Case cases[] = {{0xC0040010u, JEX_CONN_REASON_INVALID_APN},
                        {JEX_E_OUT_OF_MEMORY, JEX_CONN_REASON_NO_RESOURCES},
                        {JEX_E_FAILED, JEX_CONN_REASON_LINK_FAILED},
                        // The link is up but there is no network manager.
                        {JEX_S_OK, JEX_CONN_REASON_NO_RESOURCES}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    ConnectionContext context;
    JexClientConnectionManager* connection = context.getConnectionManager();
    connection->establishConnection(JEX_CONN_REASON_USER);
    runDue(context);
    EXPECT_EQ(connection->getState(), JEX_CONN_STATE_LINK_PENDING);
    EXPECT_EQ(context.linkRequests, 1);
    connection->onEstablishNetworkLinkComplete(c.result);
    runDue(context);
    EXPECT_EQ(connection->getState(), JEX_CONN_STATE_DISCONNECTED);
    EXPECT_EQ(connection->getLastDisconnectReason(), c.reason);
    EXPECT_EQ(context.tasksOfType(JEX_TASK_CONNECT), 0);
    // The failed connect task terminates with its reason, reported in state 1.
    const std::vector<std::pair<int, int>> events = {{2, 0}, {1, c.reason}, {1, c.reason}};
    EXPECT_EQ(context.observer->connectionEvents, events);
  }
}

TEST_F(ConnectionManagerTest, ConnectTaskUpAndDisconnectTaskDown) {
  ConnectionContext context;
  CountingNetManager net;
  context.useNetManager(&net);
  JexClientConnectionManager* connection = context.getConnectionManager();
  JexClientAccount* account = context.addTestAccount(2);
  // The link's state reaches the local account too.
  JexClientAccount* local = context.addTestAccount(JEX_ACCOUNT_ID_LOCAL);
  connection->establishConnection(JEX_CONN_REASON_USER);
  runDue(context);
  connection->onEstablishNetworkLinkComplete(JEX_S_OK);
  EXPECT_EQ(connection->getState(), JEX_CONN_STATE_CONNECTING);
  EXPECT_EQ(net.resumes, 1);
  // The relay registration finishes the connect task; the core then enters 5.
  connection->setState(JEX_CONN_STATE_SOCKET_CONNECTED);
  context.getTaskProcessor()->finishTask(context.getTaskProcessor()->getTaskByType(JEX_TASK_CONNECT, 0),
                                         JEX_TASK_STATE_DONE, JexObject(), 0);
  runDue(context);
  EXPECT_EQ(connection->getState(), JEX_CONN_STATE_CONNECTED);
  EXPECT_TRUE(account->isAccountConnectionUp());
  EXPECT_EQ(account->getConnectionCode(), 240);
  EXPECT_TRUE(local->isAccountConnectionUp());
  EXPECT_FALSE(connection->getLastConnectedTime().isNull());
  EXPECT_EQ(context.observer->connectionEvents.back(), std::make_pair(5, 0));

  // Without a data socket the disconnect task cleans up at once.
  connection->terminateConnection(JEX_CONN_REASON_SCHEDULE);
  runDue(context);
  EXPECT_EQ(connection->getState(), JEX_CONN_STATE_DISCONNECTED);
  EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_SCHEDULE);
  EXPECT_FALSE(account->isAccountConnectionUp());
  EXPECT_EQ(account->getConnectionCode(), 240);
  EXPECT_FALSE(local->isAccountConnectionUp());
  // Of the link's tasks only the timer of the next transition is left.
  clienttest::expectOnlyTheNextTransitionLeft(context);
  context.useNetManager(nullptr);
}

TEST_F(ConnectionManagerTest, RequirementsAndFailureReasons) {
  ConnectionContext context;
  JexClientConnectionManager* connection = context.getConnectionManager();
  connection->addConnectionRequirement();
  connection->addConnectionRequirement();
  connection->removeConnectionRequirement(false);
  EXPECT_EQ(connection->getConnectionRequirementCount(), 1u);
  connection->removeConnectionRequirement(true);
  connection->removeConnectionRequirement(false);
  EXPECT_EQ(connection->getConnectionRequirementCount(), 0u);
  EXPECT_EQ(JexClientConnectionManager::getConnectionFailureFailureReason(JEX_E_HOSTNAME_RESOLUTION_FAILED), 5);
  EXPECT_EQ(JexClientConnectionManager::getConnectionFailureFailureReason(JEX_E_SOCKET_CONNECT_FAILED), 7);
}

}  // namespace
