#include "JexAsyncDeviceServer.h"

#include "JexClientContext.h"
#include "JexClientObserverManager.h"
#include "JexLogger.h"

namespace {
JexLogger* serverLog() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("qxapi.ipcserver", slot);
}
}  // namespace

JexAsyncDeviceServer::JexAsyncDeviceServer(uint16_t port, JexClientContext* context, const JexString& host)
    : m_port(port), m_context(context), m_host(host) {}

JexAsyncDeviceServer::~JexAsyncDeviceServer() { stop(); }

JexResult JexAsyncDeviceServer::start(uint32_t address) {
  if (!m_socket) {
    if (!m_netManager && m_context) m_netManager = m_context->getNetManager();
    if (!m_netManager) return JEX_E_INVALID_STATE;
    m_socket = m_netManager->newSocket(JEX_SOCKET_STREAM);
    if (!m_socket) return JEX_E_SOCKET_CREATION_FAILED;
    m_socket->setAsyncSocketListener(this);
  }
  if (m_listening) return JEX_S_NOTHING_TO_DO;
  return m_socket->listen(JexSockAddrIN(address, m_port), -1);
}

JexResult JexAsyncDeviceServer::stop() {
  delete m_socket;
  m_socket = nullptr;
  m_listening = false;
  std::vector<JexAsyncDeviceConnection*> connections;
  connections.swap(m_connections);
  for (JexAsyncDeviceConnection* connection : connections) delete connection;
  return JEX_S_OK;
}

uint32_t JexAsyncDeviceServer::getNumConnections() const {
  uint32_t count = 0;
  for (JexAsyncDeviceConnection* connection : m_connections)
    if (connection->isConnected()) ++count;
  return count;
}

uint16_t JexAsyncDeviceServer::getListeningPort() const {
  if (!isRunning()) return 0;
  JexSockAddrIN local;
  if (JexFailed(m_socket->getSocketAddress(local))) return 0;
  return local.getPort();
}

void JexAsyncDeviceServer::cleanupDeadConnections() {
  // One pass keeps the live in their order; the dead are deleted after it,
  // in theirs, while the list holds only the live.
  std::vector<JexAsyncDeviceConnection*> dead;
  size_t kept = 0;
  for (JexAsyncDeviceConnection* connection : m_connections) {
    if (connection->isConnected()) m_connections[kept++] = connection;
    else dead.push_back(connection);
  }
  if (dead.empty()) return;
  m_connections.resize(kept);
  for (JexAsyncDeviceConnection* connection : dead) {
    if (JexLogger* log = serverLog())
      log->debug("removing dead client connection object %08x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(connection)));
    delete connection;
  }
}

void JexAsyncDeviceServer::listenCompleted(JexAsyncSocket* socket, JexResult result) {
  if (JexFailed(result)) {
    if (JexLogger* log = serverLog()) log->error("async server listen failed: %d", static_cast<int>(result));
    // The restart listens on a new socket.
    if (socket == m_socket) {
      delete m_socket;
      m_socket = nullptr;
    }
    handleSocketError(result);
    return;
  }
  m_listening = true;
  // A server asked for any port keeps the one it took for its restarts.
  if (m_port == 0) m_port = getListeningPort();
  if (JexLogger* log = serverLog()) log->info("async server now accepting connections on port %d", static_cast<int>(m_port));
  socket->accept();
  notify(JEX_NOTIFICATION_IPC_SERVER_LISTENING);
}

void JexAsyncDeviceServer::acceptCompleted(JexAsyncSocket* socket, JexResult result, JexAsyncSocket* accepted) {
  if (accepted) return acceptsCompleted(socket, &accepted, 1);
  cleanupDeadConnections();
  if (JexLogger* log = serverLog()) log->error("async server accept failed: %d", static_cast<int>(result));
  handleSocketError(result);
  // A failed accept costs only that client: the server accepts again.
  if (m_socket == socket && m_listening) socket->accept();
}

void JexAsyncDeviceServer::acceptsCompleted(JexAsyncSocket* socket, JexAsyncSocket* const* accepted, uint32_t count) {
  cleanupDeadConnections();
  std::vector<uint8_t> verdicts(count);
  admitPeers(accepted, count, verdicts.data());
  uint32_t made = 0;
  uint32_t serving = getNumConnections();
  for (uint32_t i = 0; i < count; ++i) {
    if (verdicts[i] && serving >= kMaxClients) {
      // Told once until a client is taken again, not for each one refused.
      if (!m_refusing)
        if (JexLogger* log = serverLog()) log->warning("refusing clients: %u clients are served already", serving);
      m_refusing = true;
      verdicts[i] = 0;
    }
    if (verdicts[i]) m_refusing = false;
    if (takeAccepted(accepted[i], verdicts[i])) {
      ++made;
      ++serving;
    }
  }
  if (m_socket == socket) socket->accept();
  for (uint32_t i = 0; i < made; ++i) notify(JEX_NOTIFICATION_IPC_CLIENT_ACCEPTED);
}

JexAsyncDeviceConnection* JexAsyncDeviceServer::takeAccepted(JexAsyncSocket* accepted, uint8_t verdict) {
  m_admission = verdict;
  JexAsyncDeviceConnection* connection = verdict ? CreateConnectionContext(accepted) : nullptr;
  m_admission = 0;
  if (!connection) {
    accepted->close(false);
    delete accepted;
    return nullptr;
  }
  connection->setInputBudget(&m_inputBudget);
  m_connections.push_back(connection);
  if (JexLogger* log = serverLog())
    log->info("acceptCompleted for async socket object %08x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(accepted)));
  return connection;
}

void JexAsyncDeviceServer::admitPeers(JexAsyncSocket* const* sockets, uint32_t count, uint8_t* verdicts) {
  for (uint32_t i = 0; i < count; ++i) verdicts[i] = admitPeer(sockets[i]) ? 1 : 0;
}

bool JexAsyncDeviceServer::admitPeer(JexAsyncSocket* socket) {
  JexSockAddrIN peer;
  return !JexFailed(socket->getSocketPeerAddress(peer)) && admitPeerAddress(peer);
}

bool JexAsyncDeviceServer::admitPeerAddress(const JexSockAddrIN& peer) {
  const uint32_t address = peer.getIPAddr();
  if ((address >> 24) == 127) return true;
  JexHostAddress current;
  if (m_netManager && !JexFailed(m_netManager->getCurrentAddress(current))) {
    JexSockAddrIN own(current, 0);
    if (own.getIPAddr() == address && address != 0) return true;
  }
  if (JexLogger* log = serverLog()) log->warning("refusing ipc client from %ws", peer.ntoa().c_str());
  return false;
}

void JexAsyncDeviceServer::notify(uint32_t id) {
  if (!m_context) return;
  if (JexClientObserver* observer = m_context->getObserver()) observer->handleClientNotification(id, JexObject());
}
