// Battery, coverage and registered network, and what they mean for the
// relay link.

#include "JexDeviceInformation.h"

#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientTaskProcessor.h"
#include "JexConnectionSettings.h"
#include "JexEngineApi.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
JexLogger* deviceLog() { return JexLogger::getLogger("qxapi.device"); }

template <typename... Args>
void logInfo(const char* format, Args... args) {
  if (JexLogger* l = deviceLog()) l->info(format, args...);
}

constexpr JexCfgAccountKey kProfileOfNetwork[] = {JEX_PROFILE_HOME, JEX_PROFILE_HOME, JEX_PROFILE_ROAMING,
                                                  JEX_PROFILE_WIFI, JEX_PROFILE_OTHER};
}  // namespace

void JexDeviceInformation::initializeDeviceInformation(JexClientConnectionManager* manager,
                                                       JexConnectionSettings* settings) {
  m_connectionManager = manager;
  m_connectionSettings = settings;
}

void JexDeviceInformation::startObservers() {
  if (m_observersStarted) return;
  m_observersStarted = true;
  initializeDeviceObservers();
  for (JexInformationKey key : {JEX_INFO_BATTERY_LEVEL, JEX_INFO_NETWORK_COVERAGE, JEX_INFO_REGISTERED_NETWORK}) {
    const uint8_t mode = getDeviceInformationMode(key);
    if (mode == JEX_INFO_MODE_POLLED) {
      if (key == JEX_INFO_BATTERY_LEVEL) pollBattery();
      else if (key == JEX_INFO_NETWORK_COVERAGE) pollNetworkCoverage();
      else pollRegisteredNetwork();
    } else if (mode == JEX_INFO_MODE_EVENTS) {
      const uint32_t value = getDeviceInformation(key);
      if (key == JEX_INFO_BATTERY_LEVEL) onBatteryLevelChanged(static_cast<uint8_t>(value));
      else if (key == JEX_INFO_NETWORK_COVERAGE) onNetworkCoverageChanged(value != 0, 0);
      else onRegisteredNetworkChanged(static_cast<JexRegisteredNetwork>(value));
    }
  }
}

bool JexDeviceInformation::isSmartPowerMgmtEnabled() const {
  JexClientContext* context = m_connectionManager ? m_connectionManager->getContext() : nullptr;
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  JexObject value = config ? config->getValue(JEX_CFG_SMART_POWER_MGMT) : JexObject();
  return value.getType() != JEX_TYPE_BOOLEAN || JexBoolean(value).getValue();
}

bool JexDeviceInformation::isBatteryBad() const {
  return m_batteryLevel <= getMinBatteryLevelDisconnect() && isSmartPowerMgmtEnabled();
}

bool JexDeviceInformation::isBatteryGood() const {
  return !isSmartPowerMgmtEnabled() || m_batteryLevel >= getMinBatteryLevelReconnect();
}

bool JexDeviceInformation::wasOldBatteryBad() const {
  return m_previousBatteryLevel <= getMinBatteryLevelDisconnect() && isSmartPowerMgmtEnabled();
}

bool JexDeviceInformation::isProvisioned() const {
  return m_connectionManager && JexIsProvisioned(m_connectionManager->getContext());
}

void JexDeviceInformation::reschedule() {
  if (!m_connectionManager) return;
  m_connectionManager->updateReconnectWaitTime(true);
  m_connectionManager->scheduleNextConnectionTransition();
}

// The platform reports under the engine's global lock; on this engine's
// single thread the lock only marks the section, so the processing runs
// directly.
void JexDeviceInformation::onBatteryLevelChanged(uint8_t level) {
  if (level == 0) level = static_cast<uint8_t>(getDeviceInformation(JEX_INFO_BATTERY_LEVEL));
  processBatteryLevelChanged(level);
}

void JexDeviceInformation::onNetworkCoverageChanged(bool hasCoverage, unsigned long detail) {
  if (JexLogger* l = deviceLog()) l->fineTrace("onNetworkCoverageChanged");
  processNetworkCoverageChanged(hasCoverage, detail);
}

void JexDeviceInformation::onRegisteredNetworkChanged(JexRegisteredNetwork network) {
  processRegisteredNetworkChanged(network);
}

void JexDeviceInformation::processBatteryLevelChanged(uint8_t level) {
  logInfo("processBatteryLevelChanged: %d (previous level %d)", level, m_batteryLevel);
  m_previousBatteryLevel = m_batteryLevel;
  m_batteryLevel = level;
  if (!isSmartPowerMgmtEnabled() ||
      (m_connectionManager && m_connectionManager->getConnectionRequirementCount() != 0)) {
    logInfo("processBatteryLevelChanged, smart power management is disabled, setting to minimum reconnect level: %d",
            getMinBatteryLevelReconnect());
    m_batteryLevel = getMinBatteryLevelReconnect();
    return;
  }
  const uint8_t previous = m_previousBatteryLevel;
  const bool crossed =
      level != previous && ((previous < getMinBatteryLevelReconnect() && level >= getMinBatteryLevelReconnect()) ||
                            (previous > getMinBatteryLevelDisconnect() && level <= getMinBatteryLevelDisconnect()));
  if (!crossed) {
    logInfo("processBatteryLevelChanged, no threshold change level reached, ignoring power change");
    return;
  }
  if (isProvisioned()) {
    logInfo("Reschedule a connection due to BatteryLevelChanged. nNewLevelPercentage = %d", level);
    reschedule();
  } else {
    logInfo("NOT Reschedule a connection due to client not provisioned. nNewLevelPercentage = %d", level);
  }
}

void JexDeviceInformation::processNetworkCoverageChanged(bool hasCoverage, unsigned long detail) {
  logInfo("processNetworkCoverageChanged: hadCoverage=%d, hasCoverage=%d", m_hasNetworkCoverage, hasCoverage);
  const bool hadCoverage = m_hasNetworkCoverage;
  const unsigned long oldDetail = m_coverageDetail;
  m_hasNetworkCoverage = hasCoverage;
  m_coverageDetail = detail;
  if (hasCoverage) {
    if (hadCoverage && oldDetail == detail) return;
    // The next link after a pause for a full storage: room is looked for
    // first (the engine makes no link while paused).
    JexClientContext* context = m_connectionManager ? m_connectionManager->getContext() : nullptr;
    if (!hadCoverage && context && context->isPausedForStorage()) context->checkStorageNow();
    if (!isBatteryGood()) {
      logInfo("Network coverage changed but battery is not at a decent level to reschedule a connection");
      return;
    }
    if (isProvisioned()) {
      logInfo("Reschedule a connection due to network coverage changing");
      reschedule();
    } else {
      logInfo("NOT Reschedule a connection due to client not provisioned");
    }
    return;
  }
  if (m_connectionManager && m_connectionManager->getState() == JEX_CONN_STATE_CONNECTED) {
    logInfo("Still have TCP connection but detected network link loss, disconnecting TCP connection");
    m_connectionManager->terminateConnection(JEX_CONN_REASON_COVERAGE_LOST);
  }
}

void JexDeviceInformation::processRegisteredNetworkChanged(JexRegisteredNetwork network) {
  if (network == m_registeredNetwork) return;
  m_registeredNetwork = network;
  if (network < sizeof kProfileOfNetwork) {
    if (m_connectionSettings) m_connectionSettings->setCurrentProfileType(kProfileOfNetwork[network]);
  } else if (JexLogger* l = deviceLog()) {
    l->error("Invalid registered network type: %ld", static_cast<long>(network));
  }
  reschedule();
}

void JexDeviceInformation::queuePoll(uint32_t taskType, uint32_t delayMs) {
  JexClientContext* context = m_connectionManager ? m_connectionManager->getContext() : nullptr;
  if (context && context->getTaskProcessor()) context->getTaskProcessor()->addLocalAsyncTask(taskType, JexObject(), delayMs, true);
}

void JexDeviceInformation::pollBattery() {
  processBatteryLevelChanged(static_cast<uint8_t>(getDeviceInformation(JEX_INFO_BATTERY_LEVEL)));
  queuePoll(JEX_TASK_CONN_MAN_BATTERY_POLL, 600000);
}

void JexDeviceInformation::pollNetworkCoverage() {
  processNetworkCoverageChanged(getDeviceInformation(JEX_INFO_NETWORK_COVERAGE) != 0, 0);
  queuePoll(JEX_TASK_CONN_MAN_NETWORK_COVERAGE_POLL, 30000);
}

void JexDeviceInformation::pollRegisteredNetwork() {
  processRegisteredNetworkChanged(static_cast<JexRegisteredNetwork>(getDeviceInformation(JEX_INFO_REGISTERED_NETWORK)));
  queuePoll(JEX_TASK_CONN_MAN_REGISTERED_NETWORK_POLL, 30000);
}
