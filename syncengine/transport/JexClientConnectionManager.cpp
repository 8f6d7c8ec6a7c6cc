// Relay address and connection state.

#include "JexClientConnectionManager.h"

#include <cstring>

#include "JexAsyncSocketSynchronizer.h"
#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"
#include "JexClientUpgradeHandler.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
constexpr int32_t kRelayHostKey = 0x102C01;
constexpr int32_t kRelayPortKey = 0x102C02;
// The client setting that keeps the link down while roaming.
constexpr uint32_t kRoamingRestrictionProperty = 2;
// "The access point is invalid", as the network link reports it.
constexpr JexResult kInvalidApn = 0xC0040010u;
// The task processor's answer for a task it could not add.
constexpr uint32_t kTaskNotAdded = 2;
// How long the connect and disconnect tasks wait for the link.
constexpr uint32_t kTaskWaitMs = 45000;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

// The reason a connect or disconnect task carries as an Integer.
uint8_t reasonOf(const JexObject& value, uint8_t fallback) {
  return !value.isNull() && value.getType() == JEX_TYPE_INT ? static_cast<uint8_t>(JexInteger(value).getValue())
                                                            : fallback;
}
}  // namespace

JexClientConnectionManager::JexClientConnectionManager(JexClientContext* context, JexDeviceInformation* deviceInformation)
    : m_context(context), m_deviceInformation(deviceInformation), m_state(JEX_CONN_STATE_DISCONNECTED),
      m_dataSocket(nullptr), m_keepAlivePercent(-1), m_lastLinkResult(JEX_S_OK), m_coverageLosses(0) {
  m_ticks = []() { return static_cast<uint32_t>(JexDateTime::getTicks()); };
  m_synchronizer.reset(new JexAsyncSocketSynchronizer(4096, 2, 64, 120000));
  m_connectionSettings.reset(new JexConnectionSettings(this));
  if (m_deviceInformation) m_deviceInformation->initializeDeviceInformation(this, m_connectionSettings.get());
}

JexClientConnectionManager::~JexClientConnectionManager() {
  if (m_resolver) m_resolver->setHostResolverListener(nullptr);
  m_resolver.reset();
  // The context owns the network manager; it may have been replaced.
  if (m_netManager && m_context && m_context->getNetManager() == m_netManager) m_netManager->setNetManagerListener(nullptr);
  m_synchronizer->setSocket(nullptr);
  releaseDataSocket();
}

JexString JexClientConnectionManager::getConnectionHost() const {
  JexClientConfig* config = m_context->getConfig();
  if (!config) return JexString();
  JexIntArrayMap info(config->getValue(JEX_CFG_RELAY_ADDRESS_INFO));
  return info.isNull() ? JexString() : info.getString(kRelayHostKey, JexString());
}

uint16_t JexClientConnectionManager::getConnectionPort() const {
  JexClientConfig* config = m_context->getConfig();
  if (!config) return 0;
  JexIntArrayMap info(config->getValue(JEX_CFG_RELAY_ADDRESS_INFO));
  return info.isNull() ? 0 : static_cast<uint16_t>(info.getShort(kRelayPortKey, 0));
}

JexResult JexClientConnectionManager::setConnectionInfo(const char* host, uint16_t port) {
  JexClientConfig* config = m_context->getConfig();
  if (!config) return JEX_E_INVALID_STATE;
  JexString newHost(host ? host : "", host ? static_cast<int32_t>(std::strlen(host)) : 0, JexStringEncoding::ISO88591);
  updateReconnectWaitTime(true);
  JexString oldHost = getConnectionHost();
  bool changed = (!oldHost.isEmpty() && !oldHost.equals(newHost)) || getConnectionPort() != port ||
                 (oldHost.isEmpty() && !newHost.isEmpty());
  if (!changed) return JEX_S_OK;
  JexIntArrayMap info(2);
  info.put(kRelayHostKey, newHost);
  info.putShort(kRelayPortKey, static_cast<int16_t>(port));
  config->setValue(JEX_CFG_RELAY_ADDRESS_INFO, info);
  if (JexLogger* l = log()) l->info("relay set to %ws:%d", newHost.c_str(), port);
  return config->commit();
}

void JexClientConnectionManager::updateConnectionState(JexClientConnectionState state, uint8_t reason) {
  if (JexLogger* l = log()) l->trace("updateConnectionState, state=%ld reason=%ld", (long)state, (long)reason);
  JexConnectionSettings* settings = m_connectionSettings.get();
  if (state == JEX_CONN_STATE_CONNECTED) {
    settings->setLowBatteryDisconnect(false);
    settings->setRoamingDisconnect(false);
    settings->setIdleDisconnect(false);
  }
  if (settings->getCurrentProfileType() == JEX_PROFILE_ROAMING &&
      settings->getCurrentConnectionMode() == JEX_CONNECTION_MODE_ON_DEMAND && state != JEX_CONN_STATE_CONNECTED)
    settings->setRoamingDisconnect(roamingRestricted());
  else
    settings->setRoamingDisconnect(false);
  if (state != m_state) {
    updateReconnectWaitTimeForConnectionReason(state, reason);
    JexClientTransportManager* transport = m_context ? m_context->getTransportManager() : nullptr;
    if (state == JEX_CONN_STATE_DISCONNECTED) {
      if (transport) transport->keepaliveSendSucceeded(false);
      if (!(reason == JEX_CONN_REASON_NONE && m_state == JEX_CONN_STATE_DISCONNECTING)) m_lastDisconnectReason = reason;
      if (transport) transport->setConnectionAvailableToDataProvider(false);
      if (m_context) m_context->setAllAccountConnectionUp(false, false);
      m_lastDisconnected = JexDateTime::now(true);
      if (m_state == JEX_CONN_STATE_CONNECTED) m_lastConnected = m_lastDisconnected;
    } else if (state == JEX_CONN_STATE_CONNECTED) {
      if (transport) transport->setConnectionAvailableToDataProvider(true);
      m_lastConnected = JexDateTime::now(true);
      settings->setIdleDisconnect(false);
      if (m_context) m_context->setAllAccountConnectionUp(true, false);
    } else if (state == JEX_CONN_STATE_DISCONNECTING) {
      if (m_state == JEX_CONN_STATE_CONNECTED) m_lastConnected = JexDateTime::now(true);
      if (settings->smsTriggersEnabled() && (reason == JEX_CONN_REASON_IDLE || m_inactivityReached) &&
          anyAccountInPushWindow())
        settings->setIdleDisconnect(true);
      m_lastDisconnectReason = reason;
    }
    m_state = state;
    // A waiting profile type applies once the link is down (the settings
    // read the stored state).
    if (state == JEX_CONN_STATE_DISCONNECTED) settings->checkCurrentProfileType();
    if (JexClientObserver* observer = m_context ? m_context->getObserver() : nullptr)
      observer->handleConnectionEvent(state, reason);
    applyPendingTransition(state);
  }
}

void JexClientConnectionManager::applyPendingTransition(JexClientConnectionState state) {
  const JexPendingTransition pending = m_pending;
  const uint8_t reason = m_pendingReason;
  const bool carryOut = (pending == JEX_PENDING_CONNECT && state == JEX_CONN_STATE_DISCONNECTED) ||
                        (pending == JEX_PENDING_DISCONNECT && state == JEX_CONN_STATE_CONNECTED);
  const bool drop = (pending == JEX_PENDING_CONNECT && state == JEX_CONN_STATE_CONNECTED) ||
                    (pending == JEX_PENDING_DISCONNECT && state == JEX_CONN_STATE_DISCONNECTED);
  if (carryOut) {
    m_pending = JEX_PENDING_NONE;
    if (pending == JEX_PENDING_CONNECT) establishConnection(reason);
    else terminateConnection(reason);
  } else if (drop || pending == JEX_PENDING_NONE) {
    m_pending = JEX_PENDING_NONE;
    scheduleNextConnectionTransition();
  }
}

bool JexClientConnectionManager::anyAccountInPushWindow() const {
  // The push windows of the accounts are followed by the keep-alive and
  // inactivity work; until then the current mode of the schedule decides.
  return m_connectionSettings->isCurrentTimeInPushWindow();
}

bool JexClientConnectionManager::roamingRestricted() const {
  if (!m_context) return false;
  JexObject value = m_context->getGlobalSettingValue(kRoamingRestrictionProperty);
  return !value.isNull() && value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue();
}

JexClientTaskProcessor* JexClientConnectionManager::taskProcessor() const {
  return m_context ? m_context->getTaskProcessor() : nullptr;
}

JexClientTask* JexClientConnectionManager::unfinishedTask(uint32_t id) const {
  JexClientTaskProcessor* tasks = taskProcessor();
  JexClientTask* task = (tasks && id != 0) ? tasks->getTask(id) : nullptr;
  return task && !task->isDone() ? task : nullptr;
}

void JexClientConnectionManager::cancelUnfinishedTask(uint32_t id) {
  if (JexClientTask* task = unfinishedTask(id)) taskProcessor()->cancelTask(task);
}

uint32_t JexClientConnectionManager::startTask(uint32_t type, uint8_t reason) {
  JexClientTaskProcessor* tasks = taskProcessor();
  if (!tasks) return 0;
  // The link's own tasks never queue behind a blocking task: such a task
  // may be waiting for the relay, and a link lost under it would go
  // unnoticed (and unmade) until it gave up.
  const uint32_t id = tasks->addLocalAsyncTask(type, JexInteger(reason), 0, false);
  return id == kTaskNotAdded ? 0 : id;
}

void JexClientConnectionManager::makePending(JexPendingTransition transition, uint8_t reason) {
  m_pending = transition;
  m_pendingReason = reason;
}

void JexClientConnectionManager::establishConnection(uint8_t reason) {
  JexLogger* l = log();
  if (l) l->info("establishConnection, reason: %ld, connection state: %d", (long)reason, m_state);
  if (m_state >= JEX_CONN_STATE_LINK_PENDING && m_state <= JEX_CONN_STATE_CONNECTED) {
    if (l) l->info("establishConnection, not attempting new connection because of connection state: %d", m_state);
    if (!unfinishedTask(m_disconnectTaskId)) return;
    // A disconnect of a link that still works is called off; one of a link
    // that a socket error ended, or that no connect task is bringing up any
    // more, runs to the end (cancelled, it would leave the state where it is
    // for good), and the connect follows once the link is down.
    if (isLinkLive()) {
      cancelUnfinishedTask(m_disconnectTaskId);
    } else {
      if (l) l->info("establishConnection, the link is going down: connecting once it is down");
      makePending(JEX_PENDING_CONNECT, reason);
    }
    return;
  }
  JexClientTask* connectTask = unfinishedTask(m_connectTaskId);
  if (m_state == JEX_CONN_STATE_DISCONNECTED && !connectTask) {
    JexDeviceInformation* device = m_deviceInformation.get();
    if (device && device->hasNetworkCoverage() && !device->isEmergencyCallbackMode()) {
      cancelUnfinishedTask(m_disconnectTaskId);
      m_connectTaskId = startTask(JEX_TASK_CONNECT, reason);
      if (l) l->info("establishConnection, starting blocking connection task of id: %d", m_connectTaskId);
      m_pending = JEX_PENDING_NONE;
    } else {
      if (l)
        l->info("establishConnection, not attempting new connection because of network coverage or emergency call "
                "back mode");
      makePending(JEX_PENDING_CONNECT, reason);
      updateReconnectWaitTime(false);
      scheduleNextConnectionTransition();
    }
    return;
  }
  if (l)
    l->info("establishConnection, not attempting new connection because of connection state: %d, or connect task: %d, "
            "task is done: %d",
            m_state, connectTask ? connectTask->getTaskId() : 0, connectTask ? connectTask->isDone() : 1);
  makePending(JEX_PENDING_CONNECT, reason);
}

void JexClientConnectionManager::terminateConnection(uint8_t reason) {
  JexLogger* l = log();
  if (l) l->info("terminateConnection, reason: %ld, connection state: %d", (long)reason, m_state);
  m_lastTerminationReason = reason;
  if (reason == JEX_CONN_REASON_COVERAGE_LOST) ++m_coverageLosses;
  JexClientTaskProcessor* tasks = taskProcessor();
  if (m_state == JEX_CONN_STATE_DISCONNECTING || m_state == JEX_CONN_STATE_DISCONNECTED) {
    if (l) l->info("terminateConnection, not attempting disconnection because of connection state: %d", m_state);
    cancelUnfinishedTask(m_connectTaskId);
    if (reason == JEX_CONN_REASON_INVALID_APN && tasks) tasks->cancelAllTasks();
    if (m_state == JEX_CONN_STATE_DISCONNECTED)
      if (JexClientObserver* observer = m_context ? m_context->getObserver() : nullptr) observer->handleConnectionEvent(m_state, reason);
    return;
  }
  if (JexClientTask* disconnectTask = unfinishedTask(m_disconnectTaskId)) {
    if (l)
      l->info("terminateConnection, not attempting immediate disconnection because of disconnect task Id: %d, task is "
              "done: %d",
              disconnectTask->getTaskId(), disconnectTask->isDone());
    makePending(JEX_PENDING_DISCONNECT, reason);
    return;
  }
  cancelUnfinishedTask(m_connectTaskId);
  if ((reason == JEX_CONN_REASON_INVALID_APN || reason == JEX_CONN_REASON_LOW_BATTERY) && tasks) tasks->cancelAllTasks();
  if (!tasks) {
    // Without the client core's tasks the disconnect runs at once.
    m_pending = JEX_PENDING_NONE;
    disconnect(reason);
    return;
  }
  m_disconnectTaskId = startTask(JEX_TASK_DISCONNECT, reason);
  if (l) l->info("terminateConnection, starting blocking disconnection task of id: %d", m_disconnectTaskId);
  m_pending = JEX_PENDING_NONE;
}

void JexClientConnectionManager::reestablishConnection(uint8_t reason) {
  if (JexLogger* l = log()) l->info("reestablishConnection, reason: %ld", (long)reason);
  if (m_state >= JEX_CONN_STATE_LINK_PENDING && m_state <= JEX_CONN_STATE_CONNECTED) {
    terminateConnection(reason);
    makePending(JEX_PENDING_CONNECT, reason);
  } else {
    establishConnection(reason);
  }
}

uint8_t JexClientConnectionManager::getConnectionFailureFailureReason(JexResult result) {
  return result == JEX_E_HOSTNAME_RESOLUTION_FAILED ? JEX_CONN_REASON_HOST_NOT_RESOLVED : JEX_CONN_REASON_SOCKET_ERROR;
}

bool JexClientConnectionManager::forcedUpgradeDownloaded() const {
  JexClientTransportManager* transport = m_context ? m_context->getTransportManager() : nullptr;
  JexClientUpgradeHandler* upgrades = transport ? transport->getUpgradeHandler() : nullptr;
  return upgrades && upgrades->isForcedUpgradeDownloaded();
}

void JexClientConnectionManager::processConnectTask(JexClientTask* task) {
  if (task->getTaskState() != JEX_TASK_STATE_NEW) {
    // The wait for the link ran out.
    m_context->getTaskProcessor()->finishTask(task, JEX_TASK_STATE_TIMED_OUT, JexObject(), 0);
    return;
  }
  // A downloaded forced upgrade keeps the client off the relay until it is
  // installed, whatever the manual send/receive says.
  if (((m_context->isPaused() || profileHasRestrictedConnection()) && !m_context->isManualSendReceive()) ||
      forcedUpgradeDownloaded()) {
    m_context->getTaskProcessor()->finishTask(task, JEX_TASK_STATE_ERROR, JexObject(), 0);
    terminateConnection(JEX_CONN_REASON_PAUSED);
    return;
  }
  if (m_state == JEX_CONN_STATE_CONNECTED) {
    m_context->getTaskProcessor()->finishTask(task, JEX_TASK_STATE_DONE, JexObject(), 0);
    return;
  }
  task->updateTaskState(JEX_TASK_STATE_IN_PROGRESS);
  m_context->getTaskProcessor()->waitFor(task, kTaskWaitMs);
  establishNetworkLink();
}

void JexClientConnectionManager::processDisconnectTask(JexClientTask* task) {
  if (task->getTaskState() != JEX_TASK_STATE_NEW) {
    m_context->getTaskProcessor()->finishTask(task, JEX_TASK_STATE_TIMED_OUT, JexObject(), 0);
    return;
  }
  if (m_state == JEX_CONN_STATE_DISCONNECTED) {
    // A manual send/receive does not outlive a pause.
    if (m_context->isManualSendReceive() && m_context->isPaused()) m_context->setManualSendReceive(false);
    m_context->getTaskProcessor()->finishTask(task, JEX_TASK_STATE_DONE, JexObject(), 0);
    return;
  }
  task->updateTaskState(JEX_TASK_STATE_IN_PROGRESS);
  m_context->getTaskProcessor()->waitFor(task, kTaskWaitMs);
  disconnect(reasonOf(task->getTaskRequestData(), JEX_CONN_REASON_NONE));
}

void JexClientConnectionManager::onConnectTaskEnded(JexClientTask* task) {
  if (task->getTaskId() == m_connectTaskId) m_connectTaskId = 0;
  if (task->getTaskState() == JEX_TASK_STATE_DONE) {
    updateConnectionState(JEX_CONN_STATE_CONNECTED, JEX_CONN_REASON_NONE);
    // Paused or restricted, the context's reaction to the connect has
    // already ended the link; a second end would only queue behind it.
    if ((m_context->isPaused() || profileHasRestrictedConnection()) && !m_context->isManualSendReceive()) return;
    if (m_state == JEX_CONN_STATE_CONNECTED) onConnectionEstablished();
    return;
  }
  // Only terminateConnection cancels a connect task, and it takes the link
  // down itself.
  if (task->getTaskState() == JEX_TASK_STATE_CANCELLED) return;
  const uint8_t reason = reasonOf(task->getTaskResponseData(), JEX_CONN_REASON_SOCKET_ERROR);
  // A refused registration has paused the client already, with the
  // relay's reason (the context's reaction to the failed connect).
  terminateConnection(reason);
}

bool JexClientConnectionManager::isLinkLive() const {
  if (m_linkLost) return false;
  return m_state == JEX_CONN_STATE_CONNECTED || unfinishedTask(m_connectTaskId) != nullptr;
}

void JexClientConnectionManager::onDisconnectTaskEnded(JexClientTask* task) {
  if (task->getTaskId() == m_disconnectTaskId) m_disconnectTaskId = 0;
  const uint8_t reason = reasonOf(task->getTaskRequestData(), JEX_CONN_REASON_NONE);
  if (task->getTaskState() == JEX_TASK_STATE_DONE) {
    updateConnectionState(JEX_CONN_STATE_DISCONNECTED, reason);
  } else if (m_state != JEX_CONN_STATE_DISCONNECTED && !isLinkLive()) {
    // The close never reported (or the task went before it ran) on a link
    // that is gone: the link is taken down here, whatever state the socket
    // was left in, so that the next connect can start.
    if (JexLogger* l = log())
      l->info("disconnect task %d ended in task state %d with the link in state %d: closing it here", task->getTaskId(),
              task->getTaskState(), m_state);
    m_synchronizer->setSocket(nullptr);
    releaseDataSocket();
    updateConnectionState(JEX_CONN_STATE_DISCONNECTED, reason == JEX_CONN_REASON_NONE ? JEX_CONN_REASON_SOCKET_ERROR : reason);
  }
  // A link taken down without a socket ends its task with an error; the
  // link is down all the same.
  if (m_state == JEX_CONN_STATE_DISCONNECTED) onConnectionTerminated();
}

void JexClientConnectionManager::finishConnectTask(JexClientTaskState state, uint8_t reason) {
  if (JexClientTask* task = unfinishedTask(m_connectTaskId))
    m_context->getTaskProcessor()->finishTask(task, state, JexInteger(reason), 0);
}

void JexClientConnectionManager::finishDisconnectTask(JexResult result) {
  if (JexClientTask* task = unfinishedTask(m_disconnectTaskId))
    m_context->getTaskProcessor()->finishTask(task, JexSucceeded(result) ? JEX_TASK_STATE_DONE : JEX_TASK_STATE_ERROR,
                                              JexObject(), 0);
}

void JexClientConnectionManager::establishNetworkLink() {
  m_lastSocketActivityTick = 0;
  updateConnectionState(JEX_CONN_STATE_LINK_PENDING, JEX_CONN_REASON_NONE);
  // The platform answers with onEstablishNetworkLinkComplete, a failure
  // to start included.
  if (m_context) m_context->establishNetworkLinkPlat();
}

void JexClientConnectionManager::onEstablishNetworkLinkComplete(JexResult result) {
  m_lastLinkResult = result;
  if (JexLogger* l = log()) l->info("network link established (result=0x%x)", result);
  if (JexSucceeded(result)) {
    result = connect(JEX_CONN_REASON_NONE);
    if (JexSucceeded(result)) return;
    result = JEX_E_OUT_OF_MEMORY;
  }
  const uint8_t reason = result == kInvalidApn            ? JEX_CONN_REASON_INVALID_APN
                         : result != JEX_E_OUT_OF_MEMORY ? JEX_CONN_REASON_LINK_FAILED
                                                         : JEX_CONN_REASON_NO_RESOURCES;
  updateConnectionState(JEX_CONN_STATE_DISCONNECTED, reason);
  finishConnectTask(JEX_TASK_STATE_ERROR, reason);
}

void JexClientConnectionManager::onCancelNetworkLinkComplete() {
  if (JexLogger* l = log()) l->info("network link request cancelled");
  disconnectCleanup(JEX_S_OK, JEX_CONN_REASON_NONE);
}

JexResult JexClientConnectionManager::connect(uint8_t reason) {
  JexNetManager* net = m_context ? m_context->getNetManager() : nullptr;
  if (net != m_netManager) {
    m_netManager = net;
    if (net) net->setNetManagerListener(this);
  }
  if (!m_netManager) return JEX_E_OUT_OF_MEMORY;
  if (reason == JEX_CONN_REASON_NONE) reason = m_connectionSettings->getTransitionReason();
  updateConnectionState(JEX_CONN_STATE_CONNECTING, reason);
  // The platform answers with netManagerResumed.
  m_netManager->resume();
  return JEX_S_OK;
}

JexResult JexClientConnectionManager::disconnect(uint8_t reason) {
  if (m_resolver) m_resolver->cancelGetByName();
  if (!m_dataSocket) {
    if (m_state == JEX_CONN_STATE_LINK_PENDING && m_context) m_context->cancelEstablishNetworkLinkPlat();
    else disconnectCleanup(JEX_E_SOCKET_ERROR, reason);
    return JEX_E_SOCKET_ERROR;
  }
  if (reason == JEX_CONN_REASON_NONE) reason = m_connectionSettings->getTransitionReason();
  updateConnectionState(JEX_CONN_STATE_DISCONNECTING, reason);
  // The socket answers with closeCompleted (the platform's close reports
  // before it returns).
  JexAsyncSocket* socket = m_dataSocket;
  JexResult closed = socket->close(true);
  if (JexFailed(closed) && isDataSocket(socket)) closeCompleted(socket, closed);
  return closed;
}

void JexClientConnectionManager::disconnectCleanup(JexResult result, uint8_t reason) {
  m_synchronizer->setSocket(nullptr);
  // A closed socket is not connected again: the next link makes its own.
  releaseDataSocket();
  updateConnectionState(JEX_CONN_STATE_DISCONNECTED, reason);
  finishDisconnectTask(result);
}

bool JexClientConnectionManager::profileHasRestrictedConnection() const {
  const bool restricted = m_connectionSettings->getCurrentProfileType() == JEX_PROFILE_ROAMING && roamingRestricted();
  if (JexLogger* l = log())
    l->debug("profileHasRestrictedConnection=%d: currentProfileType=%d", restricted,
             m_connectionSettings->getCurrentProfileType());
  return restricted;
}

void JexClientConnectionManager::addConnectionRequirement() {
  ++m_connectionRequirements;
  if (JexLogger* l = log()) l->trace("addConnectionRequirement - current connection requirements %d", m_connectionRequirements);
}

void JexClientConnectionManager::removeConnectionRequirement(bool all) {
  if (all) m_connectionRequirements = 0;
  else if (m_connectionRequirements > 0) --m_connectionRequirements;
  if (JexLogger* l = log())
    l->trace("removeConnectionRequirement - current connection requirements %d", m_connectionRequirements);
}
