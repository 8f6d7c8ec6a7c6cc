// Whether the engine may use the relay: the pause state kept in the
// configuration, the graceful pause while accounts finish their work, the
// pause interval, manual send/receive, the transport's inactivity check,
// the pending-data test that keeps the link up and the client application
// status.

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexClientTransportManager.h"
#include "JexClientUpgradeHandler.h"
#include "JexAsyncSocketSynchronizer.h"
#include "JexAutomatedDataTransferService.h"
#include "JexConnectionSettings.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexTransportMultiplexer.h"

namespace {
JexLogger* pauseLog() { return JexLogger::getLogger("qxapi"); }

constexpr int32_t kKeyReason = 0x102C06;
constexpr int32_t kKeyIntervalDays = 0x102C07;
constexpr int32_t kKeyStart = 0x102C08;
constexpr int32_t kKeyDaysLeft = 0x102C09;
constexpr uint8_t kReasonDefault = 1;
constexpr uint8_t kReasonNoState = 2;
constexpr uint8_t kReasonRelayMaintenance = 4;
constexpr uint8_t kReasonRelayRefused = 5;
constexpr uint8_t kReasonStorageFull = 6;
constexpr uint8_t kConnectionReasonPaused = 16;
constexpr uint32_t kPauseCheckMs = 3600000;
constexpr uint32_t kTransportCheckMs = 45000;
constexpr uint32_t kGetUpdates = 505;
constexpr uint32_t kNotificationPauseOver = 19;
constexpr int64_t kDayMs = 86400000;

bool isGraceful(uint8_t reason) { return reason == 1 || reason == 3 || reason == 6 || reason == 8; }

bool running(const JexClientTask* task) { return task && !task->isDone(); }
}  // namespace

JexIntArrayMap JexClientContext::getPauseInfoMap() const {
  const JexObject stored = m_config ? m_config->getValue(JEX_CFG_PAUSE_STATE_INFO) : JexObject();
  return JexIntArrayMap(stored.getType() == JEX_TYPE_INT_MAP ? stored : JexObject());
}

uint8_t JexClientContext::getPauseReason() const {
  const JexIntArrayMap info = getPauseInfoMap();
  if (!info.isNull()) return static_cast<uint8_t>(info.getInt(kKeyReason, kReasonNoState));
  if (m_config && m_config->getValue(JEX_CFG_PAUSE_REASON).getType() == JEX_TYPE_INT)
    return const_cast<JexClientContext*>(this)->migrateLegacyPauseReason();
  return kReasonNoState;
}

uint8_t JexClientContext::migrateLegacyPauseReason() {
  const uint8_t reason = static_cast<uint8_t>(JexInteger(m_config->getValue(JEX_CFG_PAUSE_REASON)).getValue());
  if (JexLogger* log = pauseLog()) log->info("setPaused(%d, %d, %d)", reason != 0, reason, -1);
  // The new map and the removal of the old key go in one commit: a stop in
  // between leaves either state whole.
  storePauseState(reason, -1);
  m_config->setValue(JEX_CFG_PAUSE_REASON, JexObject());
  m_config->commit();
  // Without the old key and before the map, nothing was stored.
  pauseStateChanged(kReasonNoState, reason);
  return reason;
}

bool JexClientContext::isPaused() const { return !m_preparingForPause && getPauseReason() != 0; }

bool JexClientContext::isPermanentlyPaused() const {
  const uint8_t reason = getPauseReason();
  return reason != 0 && reason != kReasonNoState;
}

int32_t JexClientContext::getPauseIntervalDays() const {
  if (!isPaused()) return -1;
  const JexIntArrayMap info = getPauseInfoMap();
  return info.isNull() ? -1 : info.getInt(kKeyIntervalDays, -1);
}

JexDateTime JexClientContext::getPauseStartTime() const {
  const JexIntArrayMap info = getPauseInfoMap();
  const JexObject start = info.isNull() ? JexObject() : info.get(kKeyStart);
  if (isPaused() && start.getType() == JEX_TYPE_DATE_TIME) return JexDateTime(start);
  return JexDateTime::now(true);
}

void JexClientContext::storePauseState(uint8_t reason, long days) {
  JexIntArrayMap info(4);
  info.putInt(kKeyReason, reason);
  info.putInt(kKeyIntervalDays, days > 0 ? static_cast<int32_t>(days) : -1);
  info.put(kKeyStart, JexDateTime::now(true));
  info.putInt(kKeyDaysLeft, static_cast<int32_t>(days));
  if (m_config) m_config->setValue(JEX_CFG_PAUSE_STATE_INFO, info);
}

void JexClientContext::setPaused(bool paused, uint8_t reason, long days) {
  if (JexLogger* log = pauseLog()) log->info("setPaused(%d, %d, %d)", paused, reason, static_cast<int>(days));
  if (!paused) reason = 0;
  else if (reason == 0) reason = kReasonDefault;
  const uint8_t previous = getPauseReason();
  storePauseState(reason, days);
  if (m_config) m_config->commit();
  if (days > 0 && !getTaskByType(JEX_TASK_PAUSE_STATE_TIMEOUT_CHECK, JEX_TASK_STATE_ANY))
    addLocalAsyncTask(JEX_TASK_PAUSE_STATE_TIMEOUT_CHECK, JexObject(), kPauseCheckMs, true);
  if (paused && m_manualSendReceive) setManualSendReceive(false);
  pauseStateChanged(previous, reason);
}

void JexClientContext::pauseStateChanged(uint8_t previous, uint8_t reason) {
  if (previous != 0) {
    m_preparingForPause = false;
    if (reason == 0) {
      for (const auto& account : m_accounts)
        if (account->getAccountStatus() != JEX_ACCOUNT_STATUS_BEING_REMOVED) account->prepareForResume();
    } else if (m_connectionManager) {
      m_connectionManager->terminateConnection(kConnectionReasonPaused);
    }
    return;
  }
  if (reason == 0) return;
  m_preparingForPause = false;
  if (isGraceful(reason)) {
    for (const auto& account : m_accounts) {
      if (account->getAccountStatus() == JEX_ACCOUNT_STATUS_BEING_REMOVED) continue;
      account->prepareForPause();
      if (account->isPreparingForPause()) m_preparingForPause = true;
    }
    // Otherwise the connection ends when the last preparation finishes.
    if (!m_preparingForPause && m_connectionManager) m_connectionManager->terminateConnection(kConnectionReasonPaused);
    return;
  }
  if (m_connectionManager) m_connectionManager->terminateConnection(kConnectionReasonPaused);
}

bool JexClientContext::isPauseIntervalOver() {
  if (!isPaused() || getPauseIntervalDays() < 1) return true;
  JexLogger* log = pauseLog();
  const JexDateTime now = JexDateTime::now(true);
  const JexDateTime expiry(getPauseStartTime().getValue() + static_cast<int64_t>(getPauseIntervalDays()) * kDayMs);
  JexConnectionSettings* settings = m_connectionManager ? m_connectionManager->getConnectionSettings() : nullptr;
  if (settings) {
    settings->logTime("Pause Interval - Current date is", now);
    settings->logTime("Pause Interval - Expiration date is", expiry);
  }
  if (now.getValue() > expiry.getValue()) {
    if (log) log->info("Pause interval is over - resuming");
    setPaused(false, kReasonDefault, -1);
    if (m_connectionManager) {
      m_connectionManager->updateReconnectWaitTime(true);
      m_connectionManager->scheduleNextConnectionTransition();
    }
    if (JexClientObserver* observer = getObserver()) observer->handleClientNotification(kNotificationPauseOver, JexInteger(0));
    return true;
  }
  m_pauseSecondsLeft = (expiry.getValue() - now.getValue()) / 1000;
  const int32_t daysLeft = static_cast<int32_t>(m_pauseSecondsLeft / 86400 + 1);
  JexIntArrayMap info = getPauseInfoMap();
  const int32_t recorded = info.getInt(kKeyDaysLeft, 0);
  if (log) {
    log->debug("Pause interval is NOT over yet. Approximate %d ms are left", static_cast<int>(m_pauseSecondsLeft * 1000));
    log->info("Pause interval is NOT over yet. There are %d days left (Last notified %d)", daysLeft, recorded);
  }
  if (daysLeft != recorded && daysLeft != 0 && m_config) {
    info.putInt(kKeyDaysLeft, daysLeft);
    m_config->setValue(JEX_CFG_PAUSE_STATE_INFO, info);
    m_config->commit();
  }
  return false;
}

void JexClientContext::pauseIfPreparationHasFinished() {
  for (const auto& account : m_accounts)
    if (account->getAccountStatus() != JEX_ACCOUNT_STATUS_BEING_REMOVED && account->isPreparingForPause()) return;
  m_preparingForPause = false;
  if (m_connectionManager) m_connectionManager->terminateConnection(kConnectionReasonPaused);
}

void JexClientContext::setManualSendReceive(bool on) {
  JexLogger* log = pauseLog();
  if (log) log->debug("setManualSendReceive(%d)", on);
  m_manualSendReceive = on;
  if (on) {
    m_lastForcedManualConnection = JexDateTime::now(true);
    return;
  }
  if (log) log->trace("Reschedule a connection due send/receive ending");
  if (m_connectionManager) {
    m_connectionManager->updateReconnectWaitTime(true);
    m_connectionManager->scheduleNextConnectionTransition();
  }
}

bool JexClientContext::isManualSendReceive() const {
  if (JexLogger* log = pauseLog()) log->trace("isManualSendReceive: %d", m_manualSendReceive);
  return m_manualSendReceive;
}

bool JexClientContext::forcedManualConnectionRecently() const {
  if (m_manualSendReceive || running(getTaskByType(kGetUpdates, JEX_TASK_STATE_ANY))) return true;
  return !m_lastForcedManualConnection.isNull() &&
         JexDateTime::now(true).getValue() <= m_lastForcedManualConnection.getValue() + getMinForcedConnectAliveTimeMs();
}

bool JexClientContext::isConnectionRestricted() const {
  return m_connectionManager && m_connectionManager->profileHasRestrictedConnection();
}

JexResult JexClientContext::networkCallback(bool overflow) {
  // The input task reads one packet per run and runs again while packets
  // are waiting, so that several packets of one read are all taken.
  JexClientTask* pending = getTaskByType(JEX_TASK_PROCESS_TRANSPORT_INPUT, JEX_TASK_STATE_ANY);
  if (running(pending)) {
    if (overflow) pending->setTaskRequestData(JexBoolean(true));
    return JEX_S_OK;
  }
  if (addLocalAsyncTask(JEX_TASK_PROCESS_TRANSPORT_INPUT, JexBoolean(overflow), 0, false) >= JEX_TASK_FIRST_ID)
    return JEX_S_OK;
  if (JexLogger* log = pauseLog()) log->error("Failed to queue the transport input task");
  return JEX_E_UTILITY_ERROR;
}

void JexClientContext::updateTransportInactivityTaskStateIfNeeded() {
  JexTransportMultiplexer* mux = m_transportManager ? m_transportManager->getMultiplexer() : nullptr;
  // One live check at a time: a cancelled one still waiting for its
  // callback does not count, nor does it hide a live one behind it.
  JexClientTask* check = getLiveTaskByType(JEX_TASK_NET_TRANSPORT_TIMEOUT_CHECK);
  JexLogger* log = pauseLog();
  if (mux && mux->hasPendingData()) {
    if (check) return;
    if (log) log->debug("In updateTransportInactivityTaskStateIfNeeded(), scheduling new JEX_TASK_NET_TRANSPORT_TIMEOUT_CHECK");
    addLocalAsyncTask(JEX_TASK_NET_TRANSPORT_TIMEOUT_CHECK, JexObject(), kTransportCheckMs, false);
  } else if (check) {
    if (log) log->debug("In updateTransportInactivityTaskStateIfNeeded(), cancelling JEX_TASK_NET_TRANSPORT_TIMEOUT_CHECK");
    cancelTask(check->getTaskId());
  }
}

void JexClientContext::cancelTransportInactivityTaskIfPossible() {
  JexTransportMultiplexer* mux = m_transportManager ? m_transportManager->getMultiplexer() : nullptr;
  JexClientTask* check = getLiveTaskByType(JEX_TASK_NET_TRANSPORT_TIMEOUT_CHECK);
  if ((mux && mux->hasPendingData()) || !check) return;
  if (JexLogger* log = pauseLog())
    log->debug("In cancelTransportInactivityTaskIfPossible, cancelling JEX_TASK_NET_TRANSPORT_TIMEOUT_CHECK");
  cancelTask(check->getTaskId());
}

bool JexClientContext::hasPendingData(bool highPriorityOnly) const {
  if (m_transportManager && m_transportManager->getMultiplexer() &&
      m_transportManager->getMultiplexer()->hasPendingData())
    return true;
  JexMutex* lock = const_cast<JexClientContext*>(this)->getGlobalLockPtr();
  if (lock) lock->lock();
  bool pending = false;
  for (const auto& account : m_accounts) pending = pending || account->hasPendingData(highPriorityOnly);
  if (!pending && m_transportManager) {
    if (JexClientUpgradeHandler* upgrades = m_transportManager->getUpgradeHandler())
      pending = upgrades->isDownloadingUpgrade();
    if (JexAutomatedDataTransferService* resources = m_transportManager->getResourceDataTransferService())
      pending = pending || resources->hasPendingUploads() || resources->hasPendingDownloads();
  }
  if (lock) lock->unlock();
  return pending;
}

bool JexClientContext::hasAnyTransactionRequiresConnect() const {
  const bool needed = hasTaskRequiringConnection() || hasPendingData(false);
  if (needed)
    if (JexLogger* log = pauseLog())
      log->debug("In hasAnyTransactionRequiresConnect(), either there are pending datas or tasks require connection, "
                 "so we will not force disconnectioin");
  return needed;
}

JexResult JexClientContext::reduceNetworkPowerIfPossible() {
  JexAsyncSocketSynchronizer* socket = m_connectionManager ? m_connectionManager->getSocketSynchronizer() : nullptr;
  if (socket && socket->isSending()) return JEX_S_OK;
  JexClientTask* keepalive = getTaskByType(JEX_TASK_NET_KEEPALIVE_TIMEOUT_CHECK, JEX_TASK_STATE_NEW);
  if (keepalive || hasPendingData(false)) return JEX_S_OK;
  return reducePlatformNetworkPowerIfPossible();
}

uint8_t JexClientContext::getClientAppStatus() const {
  if (isPaused()) {
    switch (getPauseReason()) {
      case kReasonRelayMaintenance: return 1;
      case kReasonRelayRefused: return 2;
      case kReasonStorageFull: return 15;
      default: return 3;
    }
  }
  if (JexClientUpgradeHandler* upgrades = m_transportManager ? m_transportManager->getUpgradeHandler() : nullptr) {
    if (upgrades->isDownloadingUpgrade()) return 4;
    if (upgrades->isUpgradeDownloaded()) return 5;
    if (upgrades->isForcedUpgradeAvailable()) return 6;
    if (upgrades->isUpgradeAvailable()) return 7;
  }
  static const uint8_t kByState[] = {0, 10, 11, 12, 13, 14, 9};
  const uint8_t state = m_connectionManager ? m_connectionManager->getState() : 0;
  return state < sizeof kByState ? kByState[state] : 0;
}
