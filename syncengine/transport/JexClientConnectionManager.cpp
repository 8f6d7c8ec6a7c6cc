// Relay address and connection state.

#include "JexClientConnectionManager.h"

#include <cstring>

#include "JexClientConfig.h"
#include "JexClientContext.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
constexpr int32_t kRelayHostKey = 0x102C01;
constexpr int32_t kRelayPortKey = 0x102C02;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }
}  // namespace

JexClientConnectionManager::JexClientConnectionManager(JexClientContext* context, JexDeviceInformation* deviceInformation)
    : m_context(context), m_deviceInformation(deviceInformation), m_state(JEX_CONN_STATE_DISCONNECTED),
      m_dataSocket(nullptr), m_keepAlivePercent(-1), m_lastLinkResult(JEX_S_OK), m_coverageLosses(0) {
  m_connectionSettings.reset(new JexConnectionSettings(this));
  if (m_deviceInformation) m_deviceInformation->initializeDeviceInformation(this, m_connectionSettings.get());
}

JexClientConnectionManager::~JexClientConnectionManager() {}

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

void JexClientConnectionManager::scheduleNextConnectionTransition() {
  ++m_transitionSchedules;
  if (JexLogger* l = log()) l->info("next connection transition: the relay link stays down (no relay transport)");
}

void JexClientConnectionManager::onEstablishNetworkLinkComplete(JexResult result) {
  m_lastLinkResult = result;
  if (JexLogger* l = log()) l->info("network link established (result=0x%x)", result);
}

void JexClientConnectionManager::onCancelNetworkLinkComplete() {
  if (JexLogger* l = log()) l->info("network link request cancelled");
}

void JexClientConnectionManager::terminateConnection(uint8_t reason) {
  m_lastTerminationReason = reason;
  if (reason == JEX_CONN_REASON_NETWORK_LINK_LOST) ++m_coverageLosses;
  if (m_state == JEX_CONN_STATE_DISCONNECTED) return;
  if (JexLogger* l = log()) l->info("taking the relay link down (reason %d)", reason);
  m_dataSocket = nullptr;
  m_state = JEX_CONN_STATE_DISCONNECTED;
  if (m_connectionSettings) m_connectionSettings->checkCurrentProfileType();
}

JexResult JexClientConnectionManager::processTrigger(const JexString& text) {
  m_lastTrigger = JexString(text.c_str());
  if (JexLogger* l = log()) l->info("trigger received (%d characters); acted on once the relay link exists", text.getLength());
  return JEX_S_OK;
}
