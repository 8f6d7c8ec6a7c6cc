// The socket stage of the relay link: the network manager resumed, the
// relay host resolved, the data socket bound and connected, its traffic
// handed to the multiplexer, and its close; with the connectivity switches
// and the test of whether the link may go down.

#include "JexAsyncSocketSynchronizer.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientTaskProcessor.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexTransportProfile.h"

namespace {
// The client application status of an application in the background.
constexpr uint8_t kClientAppInBackground = 14;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }
}  // namespace

void JexClientConnectionManager::setDataSocket(JexAsyncSocket* socket) {
  releaseDataSocket();
  m_dataSocket = socket;
  m_ownsDataSocket = false;
  if (socket) socket->setAsyncSocketListener(this);
}

void JexClientConnectionManager::releaseDataSocket() {
  JexAsyncSocket* socket = m_dataSocket;
  m_dataSocket = nullptr;
  if (!socket) return;
  socket->setAsyncSocketListener(nullptr);
  if (m_ownsDataSocket) delete socket;
  m_ownsDataSocket = false;
}

void JexClientConnectionManager::netManagerResumed(JexNetManager* manager, JexResult result) {
  if (JexFailed(result)) {
    if (JexLogger* l = log()) l->warning("Connection manager resume failed");
    finishConnectTask(JEX_TASK_STATE_ERROR, getConnectionFailureFailureReason(result));
    return;
  }
  if (!m_resolver && manager) {
    m_resolver.reset(manager->newResolver());
    if (m_resolver) m_resolver->setHostResolverListener(this);
  }
  if (!m_resolver) {
    hostNameResolved(nullptr, JEX_E_SOCKET_CREATION_FAILED);
    return;
  }
  m_resolvedAddress = JexHostAddress();
  JexString host = getConnectionHost();
  JexResult started = host.isEmpty() ? JEX_E_HOSTNAME_RESOLUTION_FAILED : m_resolver->getByName(host, &m_resolvedAddress);
  if (JexFailed(started)) hostNameResolved(m_resolver.get(), started);
}

void JexClientConnectionManager::hostNameResolved(JexHostResolver*, JexResult result) {
  if (JexSucceeded(result) && !m_dataSocket) {
    JexAsyncSocket* socket = m_netManager ? m_netManager->newSocket(JEX_SOCKET_STREAM) : nullptr;
    if (!socket) {
      connectCompleted(nullptr, JEX_E_SOCKET_CREATION_FAILED);
      return;
    }
    m_dataSocket = socket;
    m_ownsDataSocket = true;
    socket->setAsyncSocketListener(this);
  }
  if (JexSucceeded(result)) {
    JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
    JexObject bindAddress = config ? config->getValue(JEX_CFG_LOCAL_BIND_ADDR) : JexObject();
    const uint32_t local =
        !bindAddress.isNull() && bindAddress.getType() == JEX_TYPE_INT ? static_cast<uint32_t>(JexInteger(bindAddress).getValue()) : 0;
    // With a local address the connect follows in bindCompleted.
    result = local != 0 ? m_dataSocket->bind(JexSockAddrIN(local, 0)) : connectDataSocket();
  }
  if (JexFailed(result)) {
    if (JexLogger* l = log()) l->info("DNS name resolution failed");
    connectCompleted(m_dataSocket, result);
  }
}

JexResult JexClientConnectionManager::connectDataSocket() {
  return m_dataSocket->connect(JexSockAddrIN(m_resolvedAddress, getConnectionPort()));
}

void JexClientConnectionManager::bindCompleted(JexAsyncSocket* socket, JexResult result) {
  if (!isDataSocket(socket)) return;
  if (JexFailed(result)) {
    if (JexLogger* l = log()) l->warning("Binding the data socket failed");
    finishConnectTask(JEX_TASK_STATE_ERROR, getConnectionFailureFailureReason(result));
    return;
  }
  JexResult started = connectDataSocket();
  if (JexFailed(started)) connectCompleted(socket, started);
}

void JexClientConnectionManager::connectCompleted(JexAsyncSocket* socket, JexResult result) {
  JexLogger* l = log();
  if (!socket || JexFailed(result)) {
    if (l) l->info("Could Not Connect to Socket: keep on connecting");
    finishConnectTask(JEX_TASK_STATE_ERROR, getConnectionFailureFailureReason(result));
    return;
  }
  if (!isDataSocket(socket)) return;
  m_linkLost = false;
  m_inactivityReached = false;
  // The connect is the link's first traffic.
  m_lastSocketActivityTick = m_ticks();
  m_lastKeepaliveTick = 0;
  m_probing = false;
  m_foundSlow = false;
  updateConnectionState(JEX_CONN_STATE_SOCKET_CONNECTED, JEX_CONN_REASON_NONE);
  if (l) l->info("Socket is connected");
  updateProfileAddress();
  // From here the multiplexer's traffic runs over the socket.
  m_synchronizer->setSocket(socket);
}

void JexClientConnectionManager::updateProfileAddress() {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  JexObject stored = config ? config->getValue(JEX_CFG_DEVICE_PROFILE) : JexObject();
  if (stored.isNull() || stored.getType() != JEX_TYPE_INT_MAP) return;
  JexSockAddrIN local;
  if (JexFailed(m_dataSocket->getSocketAddress(local))) return;
  JexString address = local.ntoa();
  JexTransportProfile profile(stored);
  JexString current = profile.getString(JEX_PROFILE_IP_ADDRESS, JexString());
  if (!current.isNull() && current.equals(address)) return;
  profile.put(JEX_PROFILE_IP_ADDRESS, address);
  profile.putInt(JEX_PROFILE_TRIGGER_PORT, getTriggerPort());
  if (JexLogger* l = log()) l->info("New client IP address is %ws", address.c_str());
  config->setValue(JEX_CFG_DEVICE_PROFILE, profile);
  config->commit();
}

void JexClientConnectionManager::dataReceived(JexAsyncSocket* socket, JexResult result, const uint8_t*,
                                              uint32_t length) {
  JexLogger* l = log();
  if (!isDataSocket(socket)) {
    if (l) l->info("Received other data");
    if (m_context) m_context->reduceNetworkPowerIfPossible();
    return;
  }
  if (JexSucceeded(result)) {
    m_bytesReceived += length;
    if (!m_receiving && m_context) {
      m_receiving = true;
      m_context->networkCallback(false);
      m_receiving = false;
    }
    return;
  }
  if (result == JEX_E_BUFFER_FULL && !m_receiving) {
    if (l) l->info("Receive buffer overflow, processing buffer contents before disconnecting");
    m_receiving = true;
    if (m_context) m_context->networkCallback(true);
    m_receiving = false;
    // The input handling may have taken the link down meanwhile.
    if (isDataSocket(socket)) socket->closeInput();
  }
  if (l) l->info("Socket error 0x%x, disconnecting", result);
  m_linkLost = true;
  terminateConnection(JEX_CONN_REASON_SOCKET_ERROR);
}

void JexClientConnectionManager::dataSent(JexAsyncSocket* socket, JexResult result) {
  if (!isDataSocket(socket)) return;
  if (JexFailed(result)) {
    m_linkLost = true;
    terminateConnection(JEX_CONN_REASON_SOCKET_ERROR);
    return;
  }
  if (JexLogger* l = log()) l->debug("Pending data was sent out.");
  if (m_context) m_context->reduceNetworkPowerIfPossible();
}

void JexClientConnectionManager::closeIssued(JexAsyncSocket* socket, JexResult result) {
  if (!isDataSocket(socket)) return;
  // The peer closed a link that nobody was taking down: the link is lost.
  if (JexFailed(result) && m_state != JEX_CONN_STATE_DISCONNECTING) {
    if (JexLogger* l = log()) l->info("Socket error 0x%x, disconnecting", result);
    m_linkLost = true;
    terminateConnection(JEX_CONN_REASON_SOCKET_ERROR);
    return;
  }
  m_synchronizer->setSocket(nullptr);
  finishDisconnectTask(result);
}

void JexClientConnectionManager::closeCompleted(JexAsyncSocket* socket, JexResult result) {
  if (!isDataSocket(socket)) return;
  disconnectCleanup(result, JexSucceeded(result) ? JEX_CONN_REASON_NONE : JEX_CONN_REASON_SOCKET_ERROR);
}

void JexClientConnectionManager::enableConnectivity(bool forceManual, bool unpause) {
  if (JexLogger* l = log()) l->info("enableConnectivity. forceManual=%d, unPause=%d", forceManual, unpause);
  if (m_context) {
    if (unpause) m_context->setPaused(false, 1, -1);
    m_context->setManualSendReceive(forceManual || profileHasRestrictedConnection());
  }
  establishConnection(JEX_CONN_REASON_CONNECTIVITY_ENABLED);
}

void JexClientConnectionManager::disableConnectivity(uint8_t pauseReason, int32_t duration) {
  if (JexLogger* l = log()) l->info("disableConnectivity (pause reason %d, duration %d)", pauseReason, duration);
  if (m_context) m_context->setPaused(true, pauseReason, duration);
}

bool JexClientConnectionManager::canTerminateConnection() const {
  if (m_canTerminateOverride) return *m_canTerminateOverride;
  const bool transactions = m_context && m_context->hasAnyTransactionRequiresConnect();
  const bool manual = m_context && m_context->forcedManualConnectionRecently();
  const bool background = m_context && m_context->getClientAppStatus() == kClientAppInBackground;
  const bool idle = m_connectionSettings->getIdleDisconnect();
  if (JexLogger* l = log())
    l->debug("canTerminateConnection: %d, %d, %d, %d, %d", transactions, manual, m_connectionRequirements, background,
             idle);
  return !transactions && !manual && m_connectionRequirements == 0 && (background || idle);
}
