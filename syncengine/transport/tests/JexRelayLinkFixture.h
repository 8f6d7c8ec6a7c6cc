#pragma once
// A client context whose connection manager reaches the relay emulator over
// loopback through the host's network manager, and the steps that bring
// its link up: the connect task, the network link, the socket stage.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "JexClientFixture.h"
#include "JexDwmNetManager.h"
#include "qeltest/PythonPeerProcess.h"

namespace relaylink {

using clienttest::TestContext;

// The host's network manager: name lookups and sockets of the platform.
class SocketContext : public TestContext {
 public:
  SocketContext() { m_netManager = new JexDwmNetManager(nullptr); }
  // The platform's answer comes from pump().
  JexResult establishNetworkLinkPlat() override {
    ++linkRequests;
    linkPending = true;
    return JEX_S_OK;
  }
  int linkRequests = 0;
  bool linkPending = false;
};

// The emulator as a peer process for the given number of connections.
inline std::unique_ptr<qeltest::PythonPeerProcess> relay(const std::string& mode, int connections = 1) {
  return std::make_unique<qeltest::PythonPeerProcess>(std::vector<std::string>{
      JEX_RELAY_EMULATOR, "serve", "--peer", "--mode", mode, "--connections", std::to_string(connections), "--key",
      "00112233445566778899aabbccddeeff"});
}

inline void runDue(JexClientContext& context) {
  for (int i = 0; i < 8; ++i) context.getTimer()->onTimer();
}

// Runs the event loop, the due timers and the platform's answer to a link
// request until done() holds.
template <class Done>
bool pumpUntil(SocketContext& context, Done done) {
  return qeltest::RunLoopUntil([&] {
    runDue(context);
    if (context.linkPending && context.getConnectionManager()->getState() == JEX_CONN_STATE_LINK_PENDING) {
      context.linkPending = false;
      context.getConnectionManager()->onEstablishNetworkLinkComplete(JEX_S_OK);
    }
    return done();
  });
}

// A link that was up, or on its way up, has gone down since the observer's
// connection event `from`. It may be on its way back already: the first
// wait after a good link is anything from 0 to 3 s, and a wait of 0 starts
// the next attempt at once (so its down state may never be seen between
// two turns of the loop).
inline bool wentDownSince(SocketContext& context, size_t from) {
  const std::vector<std::pair<int, int>>& events = context.observer->connectionEvents;
  bool live = from > 0 && from <= events.size() && events[from - 1].first != JEX_CONN_STATE_DISCONNECTED;
  for (size_t i = from; i < events.size(); ++i) {
    if (events[i].first != JEX_CONN_STATE_DISCONNECTED) live = true;
    else if (live) return context.tasksOfType(JEX_TASK_DISCONNECT) == 0;
  }
  return false;
}

// Runs the connect task up to the socket stage and waits for it to settle
// (socket connected, or the connect task gone).
inline void connectUpToSocket(SocketContext& context) {
  JexClientConnectionManager* connection = context.getConnectionManager();
  connection->establishConnection(JEX_CONN_REASON_USER);
  runDue(context);
  context.linkPending = false;
  connection->onEstablishNetworkLinkComplete(JEX_S_OK);
  EXPECT_TRUE(qeltest::RunLoopUntil([&] {
    runDue(context);
    return connection->getState() == JEX_CONN_STATE_SOCKET_CONNECTED || context.tasksOfType(JEX_TASK_CONNECT) == 0;
  }));
}

inline int requestReasonOfConnectTask(SocketContext& context) {
  JexClientTask* task = context.getTaskProcessor()->getTaskByType(JEX_TASK_CONNECT, 0);
  return task ? JexInteger(task->getTaskRequestData()).getValue() : -1;
}

inline void finishConnectTask(SocketContext& context) {
  context.getTaskProcessor()->finishTask(context.getTaskProcessor()->getTaskByType(JEX_TASK_CONNECT, 0),
                                         JEX_TASK_STATE_DONE, JexObject(), 0);
  runDue(context);
}

// After a connect the engine asks the relay for its brand settings and for
// upgrades: waits until the relay has answered what it answers.
inline bool settleAfterConnect(SocketContext& context) {
  return pumpUntil(context, [&] { return !context.mux()->hasPendingData(); });
}

}  // namespace relaylink
