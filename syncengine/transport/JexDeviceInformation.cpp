// The last reported device facts.

#include "JexDeviceInformation.h"

#include "JexClientConnectionManager.h"
#include "JexLogger.h"

namespace {
JexLogger* deviceLog() { return JexLogger::getLogger("qxapi.device"); }
}  // namespace

void JexDeviceInformation::startObservers() {
  if (m_observersStarted) return;
  m_observersStarted = true;
  initializeDeviceObservers();
}

void JexDeviceInformation::onBatteryLevelChanged(uint8_t percent) {
  m_battery = percent;
  if (JexLogger* log = deviceLog()) log->info("battery level changed to %d", percent);
}

void JexDeviceInformation::onNetworkCoverageChanged(bool covered, uint32_t flags) {
  m_coverage = covered;
  m_coverageFlags = flags;
  if (JexLogger* log = deviceLog()) log->info("network coverage changed: covered=%d flags=%d", covered ? 1 : 0, flags);
  if (!covered && m_connectionManager) m_connectionManager->onCoverageLost();
}

void JexDeviceInformation::onRegisteredNetworkChanged(uint32_t network) {
  m_registeredNetwork = network;
  if (JexLogger* log = deviceLog()) log->info("registered network changed to %d", network);
}
