// The start of the context's own task types: a table from task type to the
// handler that runs a new task of that type. A type the table lacks is a
// brand or directory request, or stays unprocessed.

#include <algorithm>
#include <unordered_map>

#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexClientTaskLog.h"
#include "JexClientTransportManager.h"
#include "JexClientUpgradeHandler.h"
#include "JexDeviceInformation.h"
#include "JexLogger.h"
#include "JexTransportMultiplexer.h"

namespace {
constexpr uint32_t kTransportTimeoutCheckMs = 45000;
constexpr uint32_t kMaxPauseCheckMs = 3600000;
constexpr uint8_t kReasonDelayedTrigger = 14;
constexpr uint32_t kNotificationMsisdnPeriodic = 25;
}  // namespace

void JexClientContext::startTask(JexClientTask* task) {
  using Handler = void (JexClientContext::*)(JexClientTask*);
  static const std::unordered_map<uint32_t, Handler> handlers = {
      {JEX_TASK_PROCESS_BILLING, &JexClientContext::processBilling},
      {JEX_TASK_CHECK_FOR_UPGRADES, &JexClientContext::processUpgradeCheck},
      {JEX_TASK_GSD_LOOKUP, &JexClientContext::processDirectoryLookup},
      {JEX_TASK_LOOKUP_ISP_CONFIGURATION, &JexClientContext::processIspLookup},
      {JEX_TASK_CONNECT, &JexClientContext::processConnectTask},
      {JEX_TASK_DISCONNECT, &JexClientContext::processDisconnectTask},
      {JEX_TASK_ENABLE_TRIGGERS, &JexClientContext::refuseTriggerTask},
      {JEX_TASK_DISABLE_TRIGGERS, &JexClientContext::refuseTriggerTask},
      {JEX_TASK_CONN_MAN_BATTERY_POLL, &JexClientContext::processDevicePoll},
      {JEX_TASK_CONN_MAN_NETWORK_COVERAGE_POLL, &JexClientContext::processDevicePoll},
      {JEX_TASK_CONN_MAN_REGISTERED_NETWORK_POLL, &JexClientContext::processDevicePoll},
      {JEX_TASK_CONN_MAN_TRANSITION_TIMER, &JexClientContext::processTransitionTimer},
      {JEX_TASK_NET_SOCKET_TIMEOUT_CHECK, &JexClientContext::processSocketTimeoutCheck},
      {JEX_TASK_NET_ANSWER_CHECK, &JexClientContext::processAnswerCheck},
      {JEX_TASK_NET_TRANSPORT_TIMEOUT_CHECK, &JexClientContext::processTransportTimeoutCheck},
      {JEX_TASK_NET_KEEPALIVE_TIMEOUT_CHECK, &JexClientContext::processKeepaliveTimeoutCheck},
      {JEX_TASK_PAUSE_STATE_TIMEOUT_CHECK, &JexClientContext::processPauseStateCheck},
      {JEX_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK, &JexClientContext::processMsisdnPeriodicCheck},
      {JEX_TASK_PROCESS_TRANSPORT_INPUT, &JexClientContext::processTransportInput},
      {JEX_TASK_TYPE_TIMEOUT_MONITOR, &JexClientContext::processTimeoutMonitor},
      {JEX_TASK_STORAGE_FREE_MONITOR, &JexClientContext::processStorageFreeMonitor},
      {JEX_TASK_CHECK_FOR_UPGRADES_TIMER, &JexClientContext::processUpgradeCheckTimer},
      {JEX_TASK_INSTALL_DOWNLOADED_UPGRADE, &JexClientContext::processInstallUpgrade},
      {JEX_TASK_DELAYED_TRIGGER_SYNC, &JexClientContext::processDelayedTriggerSync},
      {JEX_TASK_START_ASYNC_SERVER, &JexClientContext::processStartAsyncServer},
      {JEX_TASK_PROCESS_QUEUED_IPC_PACKETS, &JexClientContext::processQueuedIpcPackets},
      {JEX_TASK_PING_REGISTER_REQUEST, &JexClientContext::finishAtOnce},
      {JEX_TASK_WAIT, &JexClientContext::finishAtOnce},
      {JEX_TASK_PING_DIRECTORY_SERVICE, &JexClientContext::processPingDirectory},
      {JEX_TASK_SEND_PROFILE_UPDATE, &JexClientContext::processProfileUpdate},
      {JEX_TASK_ACCOUNT_REMOVE, &JexClientContext::processRemovalTask},
      {JEX_TASK_ACCOUNT_REMOVE_ALL, &JexClientContext::processRemovalTask},
      {JEX_TASK_REMOTE_ACCOUNT_REMOVAL, &JexClientContext::processDeferredRemoval},
      {JEX_TASK_SEND_MSISDN_VALIDATION, &JexClientContext::processMSISDNValidation},
  };
  const auto handler = handlers.find(task->getTaskType());
  if (handler != handlers.end()) {
    (this->*handler->second)(task);
    return;
  }
  // Not the context's (nor a relay request): the task stays unprocessed in
  // state 1.
  if (!startBrandSettingsTask(task)) startDirectoryRequest(task);
}

// The connection manager runs its link steps and finishes the task. The
// next link after a pause for a full storage looks for room first (the
// link goes on when there is).
void JexClientContext::processConnectTask(JexClientTask* task) {
  if (!m_connectionManager) {
    sysTaskFinished(task, JEX_E_UTILITY_ERROR, true);
    return;
  }
  if (isPausedForStorage()) resumeIfStorageFreed();
  updateTransportInactivityTaskStateIfNeeded();
  m_connectionManager->processConnectTask(task);
}

void JexClientContext::processDisconnectTask(JexClientTask* task) {
  if (!m_connectionManager) {
    sysTaskFinished(task, JEX_E_UTILITY_ERROR, true);
    return;
  }
  m_connectionManager->processDisconnectTask(task);
}

// Wake-up triggers are not offered by this connection manager.
void JexClientContext::refuseTriggerTask(JexClientTask* task) { sysTaskFinished(task, JEX_E_UTILITY_ERROR, true); }

void JexClientContext::processDevicePoll(JexClientTask* task) {
  const uint32_t type = task->getTaskType();
  sysTaskFinished(task, JEX_S_OK, true);
  JexDeviceInformation* device = m_connectionManager ? m_connectionManager->getDeviceInformation() : nullptr;
  if (!device) return;
  if (type == JEX_TASK_CONN_MAN_BATTERY_POLL)
    device->pollBattery();
  else if (type == JEX_TASK_CONN_MAN_NETWORK_COVERAGE_POLL)
    device->pollNetworkCoverage();
  else
    device->pollRegisteredNetwork();
}

void JexClientContext::processTransitionTimer(JexClientTask* task) {
  if (JexLogger* log = jexClientTaskLog()) log->fineTrace("Processing connection transition from timer");
  // Finished first: the transition arms the next timer.
  sysTaskFinished(task, JEX_S_OK, true);
  if (m_connectionManager) m_connectionManager->processConnectionTransition();
}

// The check may send a keep-alive or drop an idle link, so it runs once; its
// answer is the wait until the next check.
void JexClientContext::processSocketTimeoutCheck(JexClientTask* task) {
  JexClientConnectionManager* connection = m_connectionManager;
  const uint32_t next =
      connection && connection->getState() == JEX_CONN_STATE_CONNECTED ? connection->checkSocketInactivity() : 0;
  if (next > 0)
    scheduleCallback(task, next);
  else
    sysTaskFinished(task, JEX_S_OK, false);
}

void JexClientContext::processAnswerCheck(JexClientTask* task) {
  const uint32_t next = m_connectionManager ? m_connectionManager->checkForAnswers() : 0;
  if (next > 0)
    scheduleCallback(task, next);
  else
    sysTaskFinished(task, JEX_S_OK, false);
}

void JexClientContext::processTransportTimeoutCheck(JexClientTask* task) {
  JexClientConnectionManager* connection = m_connectionManager;
  JexTransportMultiplexer* mux = m_transportManager ? m_transportManager->getMultiplexer() : nullptr;
  if (connection && connection->getState() != JEX_CONN_STATE_DISCONNECTED && mux) {
    const uint32_t timedOut = mux->getTimedOutDeliveries();
    mux->processTimeouts();
    // A packet whose delivery timed out on an open link: is the link still
    // there?
    if (mux->getTimedOutDeliveries() != timedOut) connection->probeLink("a packet's delivery timed out");
    if (mux->hasPendingData()) {
      scheduleCallback(task, kTransportTimeoutCheckMs);
      return;
    }
  }
  sysTaskFinished(task, JEX_S_OK, false);
}

void JexClientContext::processKeepaliveTimeoutCheck(JexClientTask* task) {
  // A probe whose link brought bytes meanwhile found it slow, not gone.
  if (!(m_connectionManager && m_connectionManager->probeTimedOut())) {
    if (JexLogger* log = jexClientTaskLog()) log->warning("Keepalive timed out");
    if (m_transportManager) m_transportManager->keepaliveTimedOut();
  }
  taskFinished(task, false);
}

void JexClientContext::processPauseStateCheck(JexClientTask* task) {
  if (isPaused() && !isPauseIntervalOver()) {
    // Under a second left: a second's wait, not a rerun at once.
    const int64_t ms = std::max<int64_t>(m_pauseSecondsLeft, 1) * 1000;
    scheduleCallback(task, static_cast<uint32_t>(std::min<int64_t>(ms, kMaxPauseCheckMs)));
    return;
  }
  sysTaskFinished(task, JEX_S_OK, false);
}

void JexClientContext::processMsisdnPeriodicCheck(JexClientTask* task) {
  if (JexLogger* log = jexClientTaskLog()) log->info("MSISDN validation required due to periodic check");
  if (JexClientObserver* observer = getObserver())
    observer->handleClientNotification(kNotificationMsisdnPeriodic, JexObject());
  sysTaskFinished(task, JEX_S_OK, true);
  startMSISDNValidationPeriodicCheckTask();
}

void JexClientContext::processInstallUpgrade(JexClientTask* task) {
  sysTaskFinished(task, JEX_S_OK, true);
  if (m_transportManager && m_transportManager->getUpgradeHandler())
    m_transportManager->getUpgradeHandler()->launchPendingUpgrade();
}

void JexClientContext::processDelayedTriggerSync(JexClientTask* task) {
  if (JexLogger* log = jexClientTaskLog()) log->info("Connecting - delayed trigger sync task is ready to execute");
  if (m_connectionManager) m_connectionManager->establishConnection(kReasonDelayedTrigger);
  sysTaskFinished(task, JEX_S_OK, true);
}

void JexClientContext::processQueuedIpcPackets(JexClientTask* task) {
  JexMutex* lock = getGlobalLockPtr();
  if (lock) lock->lock();
  sysTaskFinished(task, JEX_S_OK, true);
  if (lock) lock->unlock();
}

// The task only carries its completion to whoever queued it.
void JexClientContext::finishAtOnce(JexClientTask* task) { sysTaskFinished(task, JEX_S_OK, true); }
