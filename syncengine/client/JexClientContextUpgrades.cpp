// The client context's upgrade entry points: the check for upgrades and its
// timer, the download and its cancel through the upgrade handler, and the
// install of a downloaded package.

#include <algorithm>

#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserverManager.h"
#include "JexClientTransportManager.h"
#include "JexClientUpgradeHandler.h"
#include "JexConnectionSettings.h"
#include "JexDateTime.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSecurityUtils.h"

namespace {
constexpr uint32_t kUpgradeAnswerWaitMs = 60000;
constexpr uint32_t kNotificationUpgradeInfo = 8;

JexClientUpgradeHandler* upgradeHandlerOf(JexClientTransportManager* transport) {
  return transport ? transport->getUpgradeHandler() : nullptr;
}
}  // namespace

uint32_t JexClientContext::pendingOrNewTask(uint32_t type, const JexObject& request) {
  if (JexClientTask* pending = getTaskByType(type, JEX_TASK_STATE_ANY))
    if (!pending->isDone()) return pending->getTaskId();
  return addLocalAsyncTask(type, request, 0, true);
}

uint32_t JexClientContext::checkForUpgrades(bool forced) {
  // A scheduled check on a restricted profile may still connect for it.
  if (!forced && m_connectionManager && m_connectionManager->getState() == JEX_CONN_STATE_DISCONNECTED &&
      isConnectionRestricted())
    setManualSendReceive(true);
  return pendingOrNewTask(JEX_TASK_CHECK_FOR_UPGRADES, JexBoolean(forced));
}

uint32_t JexClientContext::installDownloadedUpgrade() {
  return pendingOrNewTask(JEX_TASK_INSTALL_DOWNLOADED_UPGRADE, JexObject());
}

uint32_t JexClientContext::startUpgradeCheckTimer() {
  if (JexClientTask* pending = getTaskByType(JEX_TASK_CHECK_FOR_UPGRADES_TIMER, JEX_TASK_STATE_ANY))
    if (!pending->isDone()) return pending->getTaskId();
  uint32_t delay = 0;
  JexConnectionSettings* settings = m_connectionManager ? m_connectionManager->getConnectionSettings() : nullptr;
  if (settings && settings->isCurrentTimeInPushWindow() && getNumAccounts(false) > 0) {
    const JexDateTime& end = settings->getNextTransitionTime();
    const JexDateTime now = JexDateTime::now(true);
    if (!end.isNull() && !now.isNull() && end.getValue() > now.getValue()) {
      // A random moment in the first half of the push window, so that
      // devices do not all ask at once.
      const uint64_t half = static_cast<uint64_t>(end.getValue() - now.getValue()) / 1000 / 2;
      const uint64_t bound = std::min<uint64_t>(half, m_upgradeCheckIntervalMs / 1000);
      uint32_t random = 0;
      JexSecurityUtils::getRandomBytes(reinterpret_cast<uint8_t*>(&random), sizeof random);
      delay = bound ? static_cast<uint32_t>(random % bound) * 1000 : 0;
    }
  }
  return addLocalAsyncTask(JEX_TASK_CHECK_FOR_UPGRADES_TIMER, JexObject(), delay, true);
}

JexResult JexClientContext::downloadUpgrade() {
  JexClientUpgradeHandler* upgrades = upgradeHandlerOf(m_transportManager);
  if (!upgrades) return JEX_E_FAILED;
  if (m_connectionManager && m_connectionManager->getState() != JEX_CONN_STATE_CONNECTED)
    m_connectionManager->establishConnection(0);
  return upgrades->downloadUpgrade();
}

JexResult JexClientContext::cancelDownloadUpgrade() {
  JexClientUpgradeHandler* upgrades = upgradeHandlerOf(m_transportManager);
  return upgrades ? upgrades->cancelDownloadUpgrade() : JEX_E_FAILED;
}

void JexClientContext::processUpgradeCheckTimer(JexClientTask* task) {
  JexConnectionSettings* settings = m_connectionManager ? m_connectionManager->getConnectionSettings() : nullptr;
  const bool connected = m_connectionManager && m_connectionManager->getState() != JEX_CONN_STATE_DISCONNECTED;
  if (connected || (settings && settings->isCurrentTimeInPushWindow())) {
    checkForUpgrades(false);
    scheduleCallback(task, m_upgradeCheckIntervalMs);
    return;
  }
  // The periodic check stops until the timer is started again.
  sysTaskFinished(task, JEX_S_OK, false);
}

void JexClientContext::processUpgradeCheck(JexClientTask* task) {
  JexClientUpgradeHandler* upgrades = upgradeHandlerOf(m_transportManager);
  const JexObject request = task->getTaskRequestData();
  const bool forced = request.getType() == JEX_TYPE_BOOLEAN && JexBoolean(request).getValue();
  if (upgrades) upgrades->updateLastAvailableUpgradeCheckTime();
  const JexResult sent =
      upgrades ? upgrades->sendCheckUpdateAvailability(0, forced, task->getDeliveryToken()) : JEX_E_INVALID_STATE;
  if (JexFailed(sent)) {
    task->setError(JexError(100, sent));
    task->updateTaskState(JEX_TASK_STATE_FAILED);
    taskFinished(task, true);
    return;
  }
  taskInProgress(task, kUpgradeAnswerWaitMs, false);
}

void JexClientContext::completeUpgradeCheck(JexClientTask* task) {
  JexClientUpgradeHandler* upgrades = upgradeHandlerOf(m_transportManager);
  if (task->getTaskState() == JEX_TASK_STATE_SUCCEEDED) {
    const JexObject response = task->getTaskResponseData();
    if (!upgrades || response.getType() != JEX_TYPE_INT_MAP) return;
    const JexCheckUpdateAvailabilityResponse answer{JexIntArrayMap(response)};
    // An update to a version not above the running one is never offered:
    // what was available before is forgotten with it.
    if (answer.getUpdateType() >= 0 && !upgrades->offersNewerBinary(answer)) {
      if (JexLogger* log = JexLogger::getLogger("qxapi"))
        log->warning("The upgrade check answered a version that is not newer than the running one - ignoring it");
      upgrades->clearAvailableUpgradeInfo();
      return;
    }
    upgrades->setAvailableUpgradeInfo(answer);
    return;
  }
  if (m_observerManager) m_observerManager->handleClientNotification(kNotificationUpgradeInfo, JexObject());
}
