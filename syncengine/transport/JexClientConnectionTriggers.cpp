// Wake-up triggers: a short text from the relay ("//SV" Base64 "//VS", or
// "SV" ... "VS"), sent by SMS while the link is down, that carries a command
// encrypted with the relay's key: connect (sync) or become reachable at any
// cost (wipe). Texts are read strictly (Base64 alphabet only, exactly one
// record and nothing after it) and at most a few are acted on per minute,
// so that a flood of texts cannot keep the radio busy.

#include <memory>

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"
#include "JexCodecStreams.h"
#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"

namespace {
constexpr uint16_t kDefaultTriggerPort = 4010;
constexpr int32_t kCommandSync = 0;
constexpr int32_t kCommandWipe = 1;
constexpr uint32_t kDatagramLimit = 255;
// Triggers acted on within one window; the rest are dropped.
constexpr uint32_t kTriggerWindowMs = 60000;
constexpr uint32_t kTriggersPerWindow = 4;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

bool isBase64Char(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
}

// Whole groups of four, the alphabet only, "=" only as the last one or two.
bool isStrictBase64(const char16_t* text, uint32_t length) {
  if (length == 0 || length % 4 != 0) return false;
  uint32_t padding = 0;
  if (text[length - 1] == u'=') padding = text[length - 2] == u'=' ? 2 : 1;
  for (uint32_t i = 0; i < length - padding; ++i)
    if (!isBase64Char(text[i])) return false;
  return true;
}

bool startsWith(const JexString& text, const char16_t* marker, uint32_t length) {
  if (text.getLength() < length) return false;
  for (uint32_t i = 0; i < length; ++i)
    if (text.c_str()[i] != marker[i]) return false;
  return true;
}

bool endsWith(const JexString& text, const char16_t* marker, uint32_t length) {
  const uint32_t total = text.getLength();
  if (total < length) return false;
  for (uint32_t i = 0; i < length; ++i)
    if (text.c_str()[total - length + i] != marker[i]) return false;
  return true;
}

JexObject configValue(JexClientContext* context, int32_t key) {
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  return config ? config->getValue(key) : JexObject();
}

void storeConfigValue(JexClientContext* context, int32_t key, const JexObject& value) {
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  if (!config) return;
  config->setValue(key, value);
  JexResult r = config->commit();
  if (JexFailed(r))
    if (JexLogger* l = log()) l->error("failed to store trigger setting %d (0x%x)", key, r);
}
}  // namespace

JexResult JexClientConnectionManager::processTrigger(const JexString& text) {
  JexLogger* l = log();
  m_lastTrigger = JexString(text.c_str());
  if (!m_connectionSettings->smsTriggersEnabled()) {
    if (l) l->warning("Received a trigger, but client is not supposed to handle it");
    return JEX_E_FAILED;
  }
  uint32_t from = 0, length = 0;
  const uint32_t total = text.isNull() ? 0 : text.getLength();
  if (total >= 8 && startsWith(text, u"//SV", 4) && endsWith(text, u"//VS", 4)) {
    from = 4;
    length = total - 8;
  } else if (total >= 4 && startsWith(text, u"SV", 2) && endsWith(text, u"VS", 2)) {
    from = 2;
    length = total - 4;
  } else {
    if (l) l->warning("Trigger missing delimiters");
    return JEX_E_FAILED;
  }
  if (!isStrictBase64(text.c_str() + from, length)) {
    if (l) l->warning("Trigger payload is not Base64, ignoring");
    return JEX_E_DESERIALIZE_FAILURE;
  }
  return processTrigger(JexBlob::createFromBase64(JexString(text.c_str() + from, static_cast<int32_t>(length))));
}

JexResult JexClientConnectionManager::processTrigger(const JexBlob& payload) { return processTriggerPayload(payload); }

bool JexClientConnectionManager::admitTrigger() {
  const uint32_t now = m_ticks();
  if (m_triggerWindowCount == 0 || now - m_triggerWindowStart >= kTriggerWindowMs) {
    m_triggerWindowStart = now;
    m_triggerWindowCount = 0;
  }
  if (m_triggerWindowCount >= kTriggersPerWindow) return false;
  ++m_triggerWindowCount;
  return true;
}

JexResult JexClientConnectionManager::processTriggerPayload(const JexBlob& payload) {
  JexLogger* l = log();
  JexClientTransportManager* transport = m_context ? m_context->getTransportManager() : nullptr;
  JexClientTransportSettings* settings = transport ? transport->getTransportSettings() : nullptr;
  std::unique_ptr<JexEndpointInfo> relay(settings ? settings->getEndpointInfo(0, nullptr, nullptr) : nullptr);
  const JexBlob key = relay ? relay->getKey() : JexBlob();
  if (key.isNull() || key.getSize() == 0) {
    if (l) l->error("JexClientConnectionManager::processTriggerPayload: relay key is null.");
    return JEX_E_FAILED;
  }
  // Exactly one record, a map, and nothing after it.
  JexMemoryBufferInputStream source(payload.getData(), payload.getSize());
  JexAESDecryptionStream decrypted(transport->getSecurityUtils(), key, &source, true);
  JexResult result = JEX_S_OK;
  JexObject object = JexObject::createFromStream(&decrypted, &result);
  uint8_t extra = 0;
  uint32_t got = 0;
  if (JexSucceeded(result) && (object.isNull() || object.getType() != JEX_TYPE_INT_MAP)) result = JEX_E_DESERIALIZE_FAILURE;
  if (JexSucceeded(result) && JexSucceeded(decrypted.read(&extra, 1, &got)) && got != 0) result = JEX_E_DESERIALIZE_FAILURE;
  if (JexFailed(result)) {
    if (l) l->error("Failed to decode trigger payload (error %d, key length %d), ignoring", result, key.getSize());
    return JEX_E_DESERIALIZE_FAILURE;
  }
  if (!admitTrigger()) {
    if (l) l->warning("Too many triggers in a short time, ignoring this one");
    return JEX_E_FAILED;
  }
  JexIntArrayMap trigger(object);
  const int32_t command = trigger.getInt(0, kCommandSync);
  if (command == kCommandSync) processSyncTrigger(trigger);
  else if (command == kCommandWipe) processWipeTrigger();
  return JEX_S_OK;
}

void JexClientConnectionManager::processSyncTrigger(const JexIntArrayMap& trigger) {
  JexLogger* l = log();
  const JexString shown = trigger.toString();
  setTriggerReceived(true);
  if (m_state == JEX_CONN_STATE_CONNECTED) {
    if (l)
      l->info("Trigger received=%ws, but the client is already connected so just updating the last acivity timestamp",
              shown.c_str());
    if (m_context) m_context->pingRelay(true);
    updateSocketActivityTime(0);
    return;
  }
  const bool paused = m_context && m_context->isPaused();
  const bool batteryGood = !m_deviceInformation || m_deviceInformation->isBatteryGood();
  const bool inPushWindow = m_connectionSettings->isCurrentTimeInPushWindow();
  if (!paused && inPushWindow && batteryGood && m_lastDisconnectReason != JEX_CONN_REASON_INVALID_APN) {
    JexDateTime soonest;
    if (!m_lastDisconnected.isNull())
      soonest = JexDateTime(m_lastDisconnected.getValue() + static_cast<int64_t>(getTriggerSyncDelay()) * 1000);
    JexClientTaskProcessor* tasks = taskProcessor();
    const int64_t now = JexDateTime::now(true).getValue();
    if (!soonest.isNull() && now < soonest.getValue() && tasks) {
      if (tasks->getTaskByType(JEX_TASK_DELAYED_TRIGGER_SYNC, 0)) {
        if (l) l->info("Task is already created to schedule a delayed triggered sync");
        return;
      }
      if (l) l->info("Trigger received=%ws, soonest reconnect is %ws", shown.c_str(), soonest.toString().c_str());
      tasks->addLocalAsyncTask(JEX_TASK_DELAYED_TRIGGER_SYNC, JexObject(), static_cast<uint32_t>(soonest.getValue() - now),
                               false);
      return;
    }
    if (l)
      l->info("Trigger received=%ws, attempting connection (soonest reconnect was %ws - should be before timestamp on "
              "log line)",
              shown.c_str(), soonest.isNull() ? u"none" : soonest.toString().c_str());
    establishConnection(JEX_CONN_REASON_TRIGGER);
    return;
  }
  if (!l) return;
  if (paused) {
    l->info("Trigger received=%ws, client is paused", shown.c_str());
  } else if (!batteryGood) {
    l->info("Trigger received=%ws, client has low battery", shown.c_str());
    if (JexClientObserver* observer = m_context ? m_context->getObserver() : nullptr)
      observer->handleConnectionEvent(JEX_CONN_STATE_DISCONNECTED, JEX_CONN_REASON_LOW_BATTERY);
  } else if (m_lastDisconnectReason == JEX_CONN_REASON_INVALID_APN) {
    l->info("Trigger received=%ws, accesspoint is invalid", shown.c_str());
  } else {
    l->info("Trigger received=%ws, client is out of the push window", shown.c_str());
  }
}

void JexClientConnectionManager::processWipeTrigger() {
  JexLogger* l = log();
  storeConfigValue(m_context, JEX_CFG_SMART_POWER_MGMT, JexBoolean(false));
  if (l) l->info("Trigger command for wiping data received ");
  if (m_context && m_context->isPaused()) {
    if (l) l->trace("Client is unpaused so that it can reconnect");
    m_context->setPaused(false, 1, -1);
  }
  if (m_state == JEX_CONN_STATE_CONNECTED) {
    if (m_context) m_context->pingRelay(true);
  } else {
    establishConnection(JEX_CONN_REASON_TRIGGER);
  }
}

void JexClientConnectionManager::enableTriggers() {
  if (JexLogger* l = log()) l->info("enableTriggers");
  m_connectionSettings->setSmsTriggersEnabled(true);
}

void JexClientConnectionManager::disableTriggers() {
  if (JexLogger* l = log()) l->info("disableTriggers");
  m_connectionSettings->setSmsTriggersEnabled(false);
}

JexResult JexClientConnectionManager::listenForTriggers(bool listen) {
  return m_context ? m_context->enablePlatformTriggers(listen) : JEX_E_FAILED;
}

JexResult JexClientConnectionManager::enableUDPTriggers(bool on) {
  // The host's network manager makes stream sockets only: the datagram
  // listener cannot start here, and nothing asks for it.
  m_udpTriggersListening = false;
  if (JexLogger* l = log())
    l->info(on ? "JexClientConnectionManager::enableUDPTriggers - starting listener"
               : "JexClientConnectionManager::enableUDPTriggers - stopping listener");
  return on ? JEX_E_UNSUPPORTED : JEX_S_OK;
}

JexResult JexClientConnectionManager::readTrigger(const uint8_t* data, uint32_t length, JexString& text) {
  const uint32_t kept = length < kDatagramLimit ? length : kDatagramLimit;
  text = JexString(reinterpret_cast<const char*>(data), static_cast<int32_t>(kept), JexStringEncoding::ISO88591);
  return JEX_S_OK;
}

void JexClientConnectionManager::setTriggerReceived(bool received) {
  storeConfigValue(m_context, JEX_CFG_SMS_TRIGGER_RECEIVED, JexBoolean(received));
  if (!received) return;
  m_inactivityReached = false;
  const uint32_t count = m_context ? m_context->getNumAccounts(false) : 0;
  for (uint32_t i = 0; i < count; ++i)
    if (JexClientAccount* account = m_context->getAccountByIndex(i, false)) account->setDataPendingOnConnector(true);
}

bool JexClientConnectionManager::getTriggerReceived() const {
  JexObject value = configValue(m_context, JEX_CFG_SMS_TRIGGER_RECEIVED);
  return !value.isNull() && value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue();
}

void JexClientConnectionManager::setTriggerPort(uint16_t port) {
  storeConfigValue(m_context, JEX_CFG_SMS_TRIGGER_PORT, JexShort(static_cast<int16_t>(port)));
}

uint16_t JexClientConnectionManager::getTriggerPort() const {
  JexObject value = configValue(m_context, JEX_CFG_SMS_TRIGGER_PORT);
  return !value.isNull() && value.getType() == JEX_TYPE_SHORT ? static_cast<uint16_t>(JexShort(value).getValue())
                                                              : kDefaultTriggerPort;
}

void JexClientConnectionManager::setTriggerSyncDelay(int32_t seconds) {
  storeConfigValue(m_context, JEX_CFG_TRIGGER_SYNC_DELAY, JexInteger(seconds));
}

int32_t JexClientConnectionManager::getTriggerSyncDelay() const {
  JexObject value = configValue(m_context, JEX_CFG_TRIGGER_SYNC_DELAY);
  return !value.isNull() && value.getType() == JEX_TYPE_INT ? JexInteger(value).getValue() : 0;
}
