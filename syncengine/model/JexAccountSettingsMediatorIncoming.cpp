// What the account settings mediator does with the messages of the server:
// reading them off the transport (only from the account's peer), and
// processing requests (applied setting by setting against pending local
// changes, answered with flags that say how) and responses (the server's
// final word; the answered request leaves the queue).

#include <algorithm>
#include <set>

#include "JexAccountSettingsMediator.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexTransportPacketHeader.h"

namespace {
JexLogger* logger() { return JexLogger::getLogger("settings"); }

// Stands in for a missing setup handler: every change fails, no state known.
class NoSetupHandler : public JexServiceSetupHandler {
 public:
  JexResult processServiceAdvertisement(const std::vector<JexServiceState>&) override { return JEX_E_INVALID_STATE; }
  JexResult buildServiceAdvertisement(std::vector<JexServiceState>&) override { return JEX_E_INVALID_STATE; }
  JexResult processServiceStateChange(uint16_t, uint8_t) override { return JEX_E_INVALID_STATE; }
  JexResult setServiceState(uint16_t, uint8_t) override { return JEX_E_INVALID_STATE; }
  uint8_t getServiceState(uint16_t) override { return JEX_SERVICE_INVALID; }
  void settingsPacketReceived() override {}
};

// A server's requested state against a queued local one.
uint8_t resolveState(uint8_t pending, uint8_t requested) {
  if (pending == JEX_SERVICE_DISABLED || requested == JEX_SERVICE_DISABLED) return JEX_SERVICE_DISABLED;
  if (requested == JEX_SERVICE_ERROR) return JEX_SERVICE_ERROR;
  if (pending == JEX_SERVICE_ERROR || pending == JEX_SERVICE_SEMI_ENABLED || requested == JEX_SERVICE_SEMI_ENABLED)
    return JEX_SERVICE_SEMI_ENABLED;
  if (pending == JEX_SERVICE_PAUSED || requested == JEX_SERVICE_PAUSED) return JEX_SERVICE_PAUSED;
  if (pending == JEX_SERVICE_ENABLED || requested == JEX_SERVICE_ENABLED) return JEX_SERVICE_ENABLED;
  return requested;
}

// A value's text for logs, masked by its flags.
JexString valueText(const JexSetting& setting, const JexObject& value, uint16_t flags) {
  return JexSettingValue(setting, value, flags).getValueString();
}

void commitOnce(std::vector<JexServiceSettingsStorageHandler*>& handlers) {
  std::vector<JexServiceSettingsStorageHandler*> done;
  for (JexServiceSettingsStorageHandler* handler : handlers) {
    if (std::find(done.begin(), done.end(), handler) != done.end()) continue;
    done.push_back(handler);
    handler->commit();
  }
}

uint16_t refusalFlag(JexResult r) {
  switch (r) {
    case JEX_E_VALUE_TOO_LOW: return JEX_SETTING_TOO_LOW;
    case JEX_E_VALUE_TOO_HIGH: return JEX_SETTING_TOO_HIGH;
    case JEX_E_VALUE_REJECTED: return JEX_SETTING_REJECTED;
    default: return 0;
  }
}

bool isRefusal(JexResult r) {
  return r == JEX_E_VALUE_TOO_LOW || r == JEX_E_VALUE_TOO_HIGH || r == JEX_E_VALUE_REJECTED ||
         r == JEX_E_VALUE_DEFAULT_OVERRIDDEN;
}
}  // namespace

JexServiceSetupHandler& JexAccountSettingsMediator::setup() {
  static NoSetupHandler none;
  return m_setup ? *m_setup : none;
}

// --- receiving ---

JexResult JexAccountSettingsMediator::dataReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t,
                                                   JexInputStream*) {
  return JEX_E_UNSUPPORTED;
}

JexResult JexAccountSettingsMediator::requestReceived(void* token, const JexTransportPacketHeader* header, uint16_t,
                                                      uint16_t, JexInputStream* body) {
  return receive(token, header, body, false);
}

JexResult JexAccountSettingsMediator::responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t,
                                                       uint16_t, JexInputStream* body) {
  return receive(token, header, body, true);
}

bool JexAccountSettingsMediator::fromPeer(const JexTransportPacketHeader* header, const char* kind) const {
  if (header && header->m_source.equalsBase(&m_peer)) return true;
  logger()->warning("Settings %s from an address other than the account's peer refused", kind);
  return false;
}

JexResult JexAccountSettingsMediator::receive(void* token, const JexTransportPacketHeader* header,
                                              JexInputStream* body, bool response) {
  // Settings decide what the account syncs and where: only the server of
  // the account may change them.
  if (!fromPeer(header, response ? "response" : "request")) return JEX_E_ACCESS_DENIED;
  if (response) m_retryDelay = kInitialRetryDelay;
  auto message = std::make_unique<JexAccountServiceMessage>(response);
  message->setContext(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(token)));
  message->setDeliveryToken(token);
  JexResult r = body ? message->deserialize(body) : JEX_E_INVALID_PARAMETER;
  if (JexFailed(r)) {
    logger()->error(response ? "Failed to deserialize settings response message, error %s"
                             : "Failed to deserialize settings request message, error %s",
                    getJexErrorString(r).c_str());
    if (response) {
      m_requestPending = false;
      scheduleResumeSendingIfNecessary(0);
    }
    return r;
  }
  logger()->debug(response ? "Settings response received, scheduling for later processing"
                           : "Settings request received, scheduling for later processing");
  m_incoming.push_back(std::move(message));
  return scheduleProcessIncomingMessages();
}

JexResult JexAccountSettingsMediator::processIncomingMessages() {
  JexResult r = JEX_S_OK;
  while (!m_incoming.empty()) {
    std::unique_ptr<JexAccountServiceMessage> message = std::move(m_incoming.front());
    m_incoming.pop_front();
    r = message->isResponse() ? processResponse(message.get()) : processRequest(message.get());
  }
  return r;
}

// --- shared steps ---

void JexAccountSettingsMediator::processAdvertisement(JexAccountServiceMessage* in, JexAccountServiceMessage* out) {
  uint32_t count = in->getAdvertisedServiceCount();
  if (count == 0) return;
  logger()->debug("Service advertisement with %d services received", static_cast<int>(count));
  std::vector<JexServiceState> services;
  for (uint32_t i = 0; i < count; ++i) {
    const JexServiceState* s = in->getAdvertisedService(static_cast<uint16_t>(i));
    logger()->debug("    service %s (0x%04x) found on peer in state 0x%02x", GetServiceName(s->service), s->service,
                    s->state);
    services.push_back(*s);
  }
  setup().processServiceAdvertisement(services);
  if (!out) return;
  std::vector<JexServiceState> own;
  setup().buildServiceAdvertisement(own);
  for (const JexServiceState& s : own) out->addAdvertisedService(s.service, s.state);
}

void JexAccountSettingsMediator::processLimits(JexAccountServiceMessage* message,
                                               std::vector<JexServiceSettingsStorageHandler*>& asked) {
  for (uint32_t i = 0; i < message->getSettingLimitsCount(); ++i) {
    const JexSettingLimits* limits = message->getSettingLimits(static_cast<uint16_t>(i));
    logger()->info("Received limits for property %s (0x%08x) in context 0x%08x (service 0x%04x): low limit '%lls', "
                   "high limit '%lls'",
                   GetSettingName(limits->service, limits->property).c_str(), limits->property, limits->context,
                   limits->service, valueText(*limits, limits->lowLimit, 0).c_str(),
                   valueText(*limits, limits->highLimit, 0).c_str());
    SettingsMediator* mediator = existingMediator(limits->service);
    if (!mediator) continue;
    for (JexServiceSettingsStorageHandler* handler : mediator->handlersToAsk()) {
      asked.push_back(handler);
      if (handler->setRemoteLimits(*limits, limits->lowLimit, limits->highLimit) != JEX_S_NOTHING_TO_DO) break;
    }
  }
}

JexAccountServiceMessage* JexAccountSettingsMediator::queuedRequest(void* token) const {
  for (const auto& message : m_outgoing) {
    if (message.get() == token) return message.get();
  }
  return nullptr;
}

// --- requests ---

void JexAccountSettingsMediator::answerValue(const JexSettingValue& request, JexAccountServiceMessage* response,
                                             std::vector<JexServiceSettingsStorageHandler*>& asked) {
  const JexSetting& setting = request;
  const uint16_t confidential = request.flags & JEX_SETTING_CONFIDENTIAL;
  logger()->info("Received value request for property %s (0x%08x) in context 0x%08x (service 0x%04x) with flags "
                 "0x%04x: '%lls'",
                 GetSettingName(setting.service, setting.property).c_str(), setting.property, setting.context,
                 setting.service, request.flags, request.getValueString().c_str());
  SettingsMediator* mediator = getSettingsMediator(setting.service);
  auto answer = [&](const JexObject& value, uint16_t flags) {
    response->addSettingValue(setting, value, flags);
    logger()->info("Responding with flags 0x%04x and value '%lls'", flags, valueText(setting, value, flags).c_str());
  };
  if (hasPendingValue(setting)) {
    JexObject local = mediator->getLocalValue(setting.context, setting.property, nullptr);
    uint16_t flags = JEX_SETTING_CONFLICT | confidential;
    response->addSettingValue(setting, local, flags);
    logger()->info("Conflict detected, responding with flags 0x%04x and value '%lls'", flags,
                   valueText(setting, local, flags).c_str());
    return;
  }
  for (JexServiceSettingsStorageHandler* handler : mediator->handlersToAsk()) {
    asked.push_back(handler);
    JexResult r = handler->setValue(setting, request.value, request.flags);
    if (r == JEX_S_NOTHING_TO_DO) continue;
    if (!JexFailed(r)) return answer(request.value, JEX_SETTING_ACCEPTED | confidential);
    if (isRefusal(r)) {
      JexObject held;
      uint16_t flags = 0;
      if (handler->getValue(setting, held, flags) == JEX_S_NOTHING_TO_DO) {
        held = request.value;
        flags = JEX_SETTING_ACCEPTED;
      }
      return answer(held, flags | refusalFlag(r) | confidential);
    }
    JexObject local =
        r == JEX_E_NOT_FOUND ? request.value : mediator->getLocalValue(setting.context, setting.property, nullptr);
    uint16_t flags = JEX_SETTING_NOT_HANDLED | confidential;
    response->addSettingValue(setting, local, flags);
    logger()->warning("Failed to set value (error 0x%08x), responding with flags 0x%04x and value '%lls'", r, flags,
                      valueText(setting, local, flags).c_str());
    return;
  }
  answer(request.value, JEX_SETTING_NOT_HANDLED | confidential);
}

JexResult JexAccountSettingsMediator::processRequest(JexAccountServiceMessage* request) {
  if (!request) return JEX_E_INVALID_PARAMETER;
  logger()->debug("Processing settings request 0x%08x", request->getContext());
  auto response = std::make_unique<JexAccountServiceMessage>(true);
  response->setContext(request->getContext());
  response->setDeliveryToken(request->getDeliveryToken());
  processAdvertisement(request, response.get());

  std::vector<JexServiceState> states;
  std::set<uint16_t> newlyEnabled;
  for (uint32_t i = 0; i < request->getServiceStateCount(); ++i) {
    JexServiceState s = *request->getServiceState(static_cast<uint16_t>(i));
    logger()->info("Processing request to set service %s (0x%04x) to state: %lls", GetServiceName(s.service),
                   s.service, s.toString().c_str());
    uint8_t pending = getPendingServiceStateChange(s.service);
    if (pending != JEX_SERVICE_INVALID && s.state != JEX_SERVICE_INVALID && pending != s.state) {
      uint8_t resolved = resolveState(pending, s.state);
      logger()->warning("Conflicting state change pending for service %s (0x%04x) to state: pending state 0x%x, "
                        "requested state 0x%x, resolved state 0x%x",
                        GetServiceName(s.service), s.service, pending, s.state, resolved);
      s.state = resolved;
    }
    if (s.state == JEX_SERVICE_ENABLED) {
      uint8_t current = setup().getServiceState(s.service);
      if (current == JEX_SERVICE_DISABLED || current == JEX_SERVICE_INVALID) newlyEnabled.insert(s.service);
    }
    JexResult r = setup().processServiceStateChange(s.service, s.state);
    if (JexFailed(r))
      logger()->warning("Request to set service %s (0x%04x) to state %lls failed, error 0x%08x",
                        GetServiceName(s.service), s.service, s.toString().c_str(), r);
    states.push_back(s);
  }

  std::vector<JexServiceSettingsStorageHandler*> asked;
  processLimits(request, asked);
  for (uint32_t i = 0; i < request->getSettingValueCount(); ++i)
    answerValue(*request->getSettingValue(static_cast<uint16_t>(i)), response.get(), asked);
  commitOnce(asked);

  for (const JexServiceState& s : states) {
    logger()->info("Setting service %s (0x%04x) to state %lls", GetServiceName(s.service), s.service,
                   s.toString().c_str());
    JexResult r = setup().setServiceState(s.service, s.state);
    if (JexFailed(r)) {
      logger()->warning("Failed to set service %s (0x%04x) to state %d, error 0x%08x", GetServiceName(s.service),
                        s.service, s.state, r);
      response->addServiceState(s.service, setup().getServiceState(s.service));
      continue;
    }
    response->addServiceState(s.service, s.state == JEX_SERVICE_ERROR ? JEX_SERVICE_SEMI_ENABLED : s.state);
    if (newlyEnabled.count(s.service)) addConfiguration(response.get(), s.service, true);
  }

  requestProcessed(request);
  JexResult r = commitMessage(std::move(response));
  setup().settingsPacketReceived();
  return r;
}

// --- responses ---

void JexAccountSettingsMediator::applyResponseValue(JexSettingValue value, JexAccountServiceMessage* request,
                                                    std::vector<JexServiceSettingsStorageHandler*>& asked) {
  const JexSetting setting = value;
  logger()->info("Received value response for property %s (0x%08x) in context 0x%08x (service 0x%04x) with flags "
                 "0x%04x: '%lls'",
                 GetSettingName(setting.service, setting.property).c_str(), setting.property, setting.context,
                 setting.service, value.flags, value.getValueString().c_str());
  if (!(value.flags & (JEX_SETTING_ACCEPTED | JEX_SETTING_REJECTED)) && value.value.isNull() && request) {
    if (const JexSettingValue* sent = request->getSettingValue(setting)) {
      value.value = sent->value;
      value.flags = sent->flags | JEX_SETTING_ACCEPTED;
      logger()->info("Reverting to the sent value %s (0x%08x) in context 0x%08x (service 0x%04x) with flags 0x%04x: "
                     "'%lls'",
                     GetSettingName(setting.service, setting.property).c_str(), setting.property, setting.context,
                     setting.service, value.flags, value.getValueString().c_str());
    }
  }
  SettingsMediator* mediator = existingMediator(setting.service);
  if (!mediator) return;
  for (JexServiceSettingsStorageHandler* handler : mediator->handlersToAsk()) {
    asked.push_back(handler);
    JexResult r = handler->setValue(setting, value.value, value.flags);
    if (r == JEX_S_NOTHING_TO_DO) continue;
    bool ignored = r == JEX_E_NOT_FOUND || (r == JEX_E_VALUE_REJECTED && (value.flags & JEX_SETTING_ACCEPTED));
    if (JexFailed(r) && !ignored)
      logger()->error("Failed to set response value '%lls' for property 0x%08x in context 0x%08x (service 0x%04x), "
                      "error %s",
                      value.getValueString().c_str(), setting.property, setting.context, setting.service,
                      getJexErrorString(r).c_str());
    return;
  }
}

JexResult JexAccountSettingsMediator::processResponse(JexAccountServiceMessage* response) {
  if (!response) return JEX_E_INVALID_PARAMETER;
  logger()->debug("Processing settings response for request 0x%08x", response->getContext());
  JexAccountServiceMessage* request = queuedRequest(response->getDeliveryToken());
  processAdvertisement(response, nullptr);
  for (uint32_t i = 0; i < response->getServiceStateCount(); ++i) {
    const JexServiceState* s = response->getServiceState(static_cast<uint16_t>(i));
    logger()->info("Processing response for service %s (0x%04x) state change, new state: %lls",
                   GetServiceName(s->service), s->service, s->toString().c_str());
    JexResult r = setup().processServiceStateChange(s->service, s->state);
    if (JexFailed(r))
      logger()->warning("Request to set service %s (0x%04x) to state %d failed, error 0x%08x",
                        GetServiceName(s->service), s->service, s->state, r);
  }
  std::vector<JexServiceSettingsStorageHandler*> asked;
  processLimits(response, asked);
  for (uint32_t i = 0; i < response->getSettingValueCount(); ++i)
    applyResponseValue(*response->getSettingValue(static_cast<uint16_t>(i)), request, asked);
  commitOnce(asked);
  for (uint32_t i = 0; i < response->getServiceStateCount(); ++i) {
    const JexServiceState* s = response->getServiceState(static_cast<uint16_t>(i));
    logger()->info("Setting service %s (0x%04x) to state: %lls", GetServiceName(s->service), s->service,
                   s->toString().c_str());
    JexResult r = setup().setServiceState(s->service, s->state);
    if (JexFailed(r))
      logger()->warning("Failed to set service %s (0x%04x) to state %lls, error 0x%08x", GetServiceName(s->service),
                        s->service, s->toString().c_str(), r);
  }
  responseProcessed(response);
  if (request) {
    m_outgoing.erase(std::find_if(m_outgoing.begin(), m_outgoing.end(),
                                  [&](const auto& queued) { return queued.get() == request; }));
  }
  JexResult r = store();
  m_requestPending = false;
  scheduleResumeSendingIfNecessary(0);
  return r;
}
