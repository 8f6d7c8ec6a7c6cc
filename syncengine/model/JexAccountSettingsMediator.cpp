#include "JexAccountSettingsMediator.h"

#include <algorithm>

#include "JexAbstractFileStreams.h"
#include "JexBufferedStreams.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexTransportPacketHeader.h"

namespace {
JexLogger* logger() { return JexLogger::getLogger("settings"); }

// NACK reasons after which the request waits for the next trigger: the
// peer or the route is away, retrying on a timer would not help.
bool waitsForTrigger(uint8_t reason) {
  switch (reason) {
    case 16: case 18: case 19: case 24: case 25: case 67: case 68: case 71:
      return true;
    default:
      return false;
  }
}
constexpr uint8_t kPacketTooLarge = 22;
constexpr uint32_t kReadBufferSize = 8192;

uint32_t elementCount(const JexAccountServiceMessage& m) {
  return m.getAdvertisedServiceCount() + m.getServiceStateCount() + m.getSettingLimitsCount() +
         m.getSettingValueCount();
}
}  // namespace

// --- per-service mediator ---

JexAccountSettingsMediator::SettingsMediator::~SettingsMediator() {
  for (JexServiceSettingsStorageHandler* handler : m_handlers) handler->settingsMediatorUninitialized();
}

JexResult JexAccountSettingsMediator::SettingsMediator::setValue(uint32_t context, uint32_t property,
                                                                 const JexObject& value, bool flag01, bool flag40,
                                                                 bool confidential) {
  if (!m_pending) m_pending = std::make_unique<JexAccountServiceMessage>(false);
  uint16_t flags = (flag01 ? JEX_SETTING_REJECTED : 0) | (flag40 ? JEX_SETTING_PASSED : 0) |
                   (confidential ? JEX_SETTING_CONFIDENTIAL : 0);
  m_pending->addSettingValue(JexSetting(m_service, context, property), value, flags);
  return JEX_S_OK;
}

JexResult JexAccountSettingsMediator::SettingsMediator::commit() {
  if (!m_pending) return JEX_S_NOTHING_TO_DO;
  if (!m_owner) return JEX_E_INVALID_STATE;
  return m_owner->commitMessage(std::move(m_pending));
}

JexResult JexAccountSettingsMediator::SettingsMediator::rollBack() {
  if (!m_pending) return JEX_S_NOTHING_TO_DO;
  m_pending.reset();
  return JEX_S_OK;
}

JexObject JexAccountSettingsMediator::SettingsMediator::getLocalValue(uint32_t context, uint32_t property,
                                                                      bool* flag01) {
  JexSetting setting(m_service, context, property);
  if (flag01) *flag01 = false;
  for (JexServiceSettingsStorageHandler* handler : handlersToAsk()) {
    JexObject value;
    uint16_t flags = 0;
    JexResult r = handler->getValue(setting, value, flags);
    if (r == JEX_S_NOTHING_TO_DO) continue;
    if (JexFailed(r)) return JexObject();
    if (flag01) *flag01 = (flags & JEX_SETTING_REJECTED) != 0;
    return value;
  }
  return JexObject();
}

JexResult JexAccountSettingsMediator::SettingsMediator::setLocalValue(uint32_t context, uint32_t property,
                                                                      const JexObject& value, bool flag40) {
  JexSetting setting(m_service, context, property);
  for (JexServiceSettingsStorageHandler* handler : handlersToAsk()) {
    JexResult r = handler->setValue(setting, value, flag40 ? JEX_SETTING_PASSED : 0);
    if (r == JEX_S_NOTHING_TO_DO) continue;
    if (r == JEX_S_OK) handler->commit();
    return r;
  }
  return JEX_S_NOTHING_TO_DO;
}

JexObject JexAccountSettingsMediator::SettingsMediator::getLatestValue(uint32_t context, uint32_t property,
                                                                       bool* fromStore, bool* flag01) {
  JexSetting setting(m_service, context, property);
  if (m_owner && m_owner->hasPendingValue(setting)) {
    uint16_t flags = 0;
    JexObject value = m_owner->getPendingValue(setting, flags);
    if (fromStore) *fromStore = false;
    if (flag01) *flag01 = (flags & JEX_SETTING_REJECTED) != 0;
    return value;
  }
  if (fromStore) *fromStore = true;
  return getLocalValue(context, property, flag01);
}

void JexAccountSettingsMediator::SettingsMediator::addStorageHandler(JexServiceSettingsStorageHandler* handler) {
  if (handler) m_handlers.push_back(handler);
}

void JexAccountSettingsMediator::SettingsMediator::removeStorageHandler(JexServiceSettingsStorageHandler* handler) {
  m_handlers.erase(std::remove(m_handlers.begin(), m_handlers.end(), handler), m_handlers.end());
}

// --- account mediator: lifecycle ---

JexAccountSettingsMediator::JexAccountSettingsMediator(uint8_t instance, const JexTransportAddress& peerAddress)
    : m_instance(instance), m_peer(peerAddress), m_global(this, 0) {}

JexAccountSettingsMediator::~JexAccountSettingsMediator() { uninitialize(); }

JexResult JexAccountSettingsMediator::initialize(const JexString& fileName, JexTransport* transport) {
  m_settingsFile.reset(createFile(fileName));
  if (!m_settingsFile) return JEX_E_FAILED;
  JexString tempName(fileName.c_str(), static_cast<int32_t>(fileName.getLength()));
  tempName.append(u"_");
  m_tempFile.reset(createFile(tempName));
  if (!m_tempFile) return JEX_E_OUT_OF_MEMORY;
  m_transport = transport;
  JexResult r = restore();
  if (JexFailed(r)) {
    logger()->warning("Failed to restore settings mediator files (%s), removing files", getJexErrorString(r).c_str());
    m_settingsFile->deleteFile(false);
    m_tempFile->deleteFile(false);
  }
  m_global.setOwner(this);
  prepareSettingsMediator(0, &m_global);
  m_requestPending = false;
  return scheduleResumeSendingIfNecessary(0);
}

void JexAccountSettingsMediator::uninitialize() {
  m_settingsFile.reset();
  m_tempFile.reset();
  if (m_transport) m_transport->abandonDeliveries(this);
  m_transport = nullptr;
  m_outgoing.clear();
  for (auto& entry : m_mediators) unprepareSettingsMediator(entry.first, entry.second.get());
  m_mediators.clear();
  unprepareSettingsMediator(0, &m_global);
  m_pending.reset();
}

JexAccountSettingsMediator::SettingsMediator* JexAccountSettingsMediator::getSettingsMediator(uint16_t service) {
  if (service == 0) return &m_global;
  if (SettingsMediator* existing = existingMediator(service)) return existing;
  auto mediator = std::make_unique<SettingsMediator>(this, service);
  prepareSettingsMediator(service, mediator.get());
  return (m_mediators[service] = std::move(mediator)).get();
}

std::vector<JexAccountSettingsMediator::SettingsMediator*> JexAccountSettingsMediator::getServiceMediators() const {
  std::vector<SettingsMediator*> list;
  for (const auto& entry : m_mediators) list.push_back(entry.second.get());
  return list;
}

JexAccountSettingsMediator::SettingsMediator* JexAccountSettingsMediator::existingMediator(uint16_t service) {
  if (service == 0) return &m_global;
  auto found = m_mediators.find(service);
  return found == m_mediators.end() ? nullptr : found->second.get();
}

// --- own request: service states and advertisement ---

JexAccountServiceMessage* JexAccountSettingsMediator::ownPending() {
  if (!m_pending) m_pending = std::make_unique<JexAccountServiceMessage>(false);
  return m_pending.get();
}

JexResult JexAccountSettingsMediator::commit() {
  if (!m_pending) return JEX_S_NOTHING_TO_DO;
  return commitMessage(std::move(m_pending));
}

JexResult JexAccountSettingsMediator::rollBack() {
  if (!m_pending) return JEX_S_NOTHING_TO_DO;
  m_pending.reset();
  return JEX_S_OK;
}

JexResult JexAccountSettingsMediator::advertiseServices() {
  if (!m_setup) return JEX_E_INVALID_STATE;
  std::vector<JexServiceState> services;
  JexResult r = m_setup->buildServiceAdvertisement(services);
  JexAccountServiceMessage* message = ownPending();
  for (const JexServiceState& s : services) message->addAdvertisedService(s.service, s.state);
  return r;
}

JexResult JexAccountSettingsMediator::requestServiceStateChange(uint16_t service, uint8_t state) {
  JexAccountServiceMessage* message = ownPending();
  message->addServiceState(service, state);
  if (state == JEX_SERVICE_ENABLED && m_setup) {
    uint8_t current = m_setup->getServiceState(service);
    if (current == JEX_SERVICE_DISABLED || current == JEX_SERVICE_ENABLED || current == JEX_SERVICE_INVALID)
      addConfiguration(message, service, false);
  }
  return JEX_S_OK;
}

JexResult JexAccountSettingsMediator::sendGlobalSettings() {
  addConfiguration(ownPending(), 0, false);
  return JEX_S_OK;
}

void JexAccountSettingsMediator::addConfiguration(JexAccountServiceMessage* message, uint16_t service,
                                                  bool skipCarried) {
  SettingsMediator* mediator = getSettingsMediator(service);
  for (JexServiceSettingsStorageHandler* handler : mediator->handlersToAsk()) {
    for (const JexSetting& setting : handler->enumerateSettings()) {
      if (setting.service != service) continue;
      if (skipCarried && message->getSettingValue(setting)) continue;
      uint16_t flags = 0;
      JexObject value;
      if (hasPendingValue(setting)) {
        value = getPendingValue(setting, flags);
      } else {
        JexResult r = handler->getValue(setting, value, flags);
        if (JexFailed(r) || r == JEX_S_NOTHING_TO_DO) continue;
      }
      message->addSettingValue(setting, value, flags);
      JexObject low, high;
      JexResult r = handler->getLocalLimits(setting, low, high);
      if (!JexFailed(r) && r != JEX_S_NOTHING_TO_DO) message->addSettingLimits(setting, low, high);
    }
  }
}

// --- the outgoing queue ---

uint8_t JexAccountSettingsMediator::getPendingServiceStateChange(uint16_t service) const {
  for (auto message = m_outgoing.rbegin(); message != m_outgoing.rend(); ++message) {
    for (uint32_t i = (*message)->getServiceStateCount(); i-- > 0;) {
      const JexServiceState* s = (*message)->getServiceState(static_cast<uint16_t>(i));
      if (s->service == service) return s->state;
    }
  }
  return JEX_SERVICE_INVALID;
}

uint8_t JexAccountSettingsMediator::getLatestServiceState(uint16_t service) {
  uint8_t queued = getPendingServiceStateChange(service);
  if (queued != JEX_SERVICE_INVALID) return queued;
  return m_setup ? m_setup->getServiceState(service) : JEX_SERVICE_INVALID;
}

bool JexAccountSettingsMediator::hasPendingValue(const JexSetting& setting) const {
  for (const auto& message : m_outgoing) {
    if (message->getSettingValue(setting)) return true;
  }
  return false;
}

JexObject JexAccountSettingsMediator::getPendingValue(const JexSetting& setting, uint16_t& flags) const {
  for (auto message = m_outgoing.rbegin(); message != m_outgoing.rend(); ++message) {
    if (const JexSettingValue* value = (*message)->getSettingValue(setting)) {
      flags = value->flags;
      return value->value;
    }
  }
  return JexObject();
}

JexResult JexAccountSettingsMediator::commitMessage(std::unique_ptr<JexAccountServiceMessage> message) {
  if (!message) return JEX_E_INVALID_PARAMETER;
  if (message->isResponse()) {
    logger()->info("Sending settings response 0x%08x", message->getContext());
    if (!m_transport) return JEX_E_INVALID_STATE;
    return m_transport->sendResponse(m_instance, &m_peer, kContentId, 0, message.get(), message->getDeliveryToken(),
                                     false, 1, false, nullptr);
  }
  bool merged = false;
  // The request in flight is never changed: it may be answered already.
  if (!m_outgoing.empty() && (!m_requestPending || m_outgoing.size() > 1)) {
    merged = m_outgoing.back()->merge(*message);
    logger()->info(merged ? "Merged settings request with an existing request message"
                          : "Adding settings request into the message queue");
  }
  if (!merged) m_outgoing.push_back(std::move(message));
  JexResult r = store();
  if (JexFailed(r)) logger()->error("Failed to store settings message queue, error %s", getJexErrorString(r).c_str());
  r = scheduleResumeSendingIfNecessary(0);
  if (JexFailed(r)) logger()->error("Failed to resume sending message queue, error %s", getJexErrorString(r).c_str());
  return r;
}

JexResult JexAccountSettingsMediator::scheduleResumeSendingIfNecessary(uint32_t delay) {
  if (m_requestPending) {
    logger()->info("Request already pending, postponing new settings request until response is received");
    return JEX_S_NOTHING_TO_DO;
  }
  if (m_outgoing.empty()) return JEX_S_NOTHING_TO_DO;
  return scheduleResumeSending(delay);
}

void JexAccountSettingsMediator::logRequest(const JexAccountServiceMessage* message) {
  JexLogger* log = logger();
  log->debug("Sending settings request 0x%08x", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(message)));
  if (!log->isDebugEnabled()) return;
  for (uint32_t i = 0; i < message->getServiceStateCount(); ++i) {
    const JexServiceState* s = message->getServiceState(static_cast<uint16_t>(i));
    log->info("Requesting state change for service %s (0x%04x), new state: %lls", GetServiceName(s->service),
              s->service, s->toString().c_str());
  }
  for (uint32_t i = 0; i < message->getSettingValueCount(); ++i) {
    const JexSettingValue* v = message->getSettingValue(static_cast<uint16_t>(i));
    log->info("Requesting value change for property %s (0x%08x) in context 0x%08x (service 0x%04x) with flags "
              "0x%04x: '%lls'",
              GetSettingName(v->service, v->property).c_str(), v->property, v->context, v->service, v->flags,
              v->getValueString().c_str());
  }
}

JexResult JexAccountSettingsMediator::resumeSending() {
  if (m_requestPending || m_outgoing.empty()) return JEX_S_NOTHING_TO_DO;
  if (!m_transport) return JEX_E_INVALID_STATE;
  JexAccountServiceMessage* message = m_outgoing.front().get();
  logRequest(message);
  m_requestPending = true;
  JexResult r = m_transport->sendRequest(m_instance, &m_peer, kContentId, 0, message, this, message, false, 1,
                                         shouldEnableTriggerForSettingsRequest(), nullptr);
  if (JexFailed(r)) {
    logger()->error("Failed to send settings request message, error %s", getJexErrorString(r).c_str());
    m_requestPending = false;
  }
  return r;
}

void JexAccountSettingsMediator::sendTimedOut(const JexTransportAddress*, void*) {
  m_requestPending = false;
  scheduleResumeSendingIfNecessary(0);
}

void JexAccountSettingsMediator::sendFailed(const JexTransportAddress*, void*, uint8_t reason) {
  m_requestPending = false;
  if (waitsForTrigger(reason) || m_outgoing.empty()) return;
  if (reason == kPacketTooLarge) {
    // A message of one element cannot be halved; sent again it would only be
    // refused again, so it goes.
    if (elementCount(*m_outgoing.front()) <= 1) {
      logger()->error("Settings request too large to send, dropping it");
      m_outgoing.pop_front();
    } else {
      m_outgoing.insert(m_outgoing.begin() + 1, m_outgoing.front()->split());
    }
    store();
    scheduleResumeSendingIfNecessary(0);
    return;
  }
  scheduleResumeSendingIfNecessary(m_retryDelay);
  m_retryDelay = std::min(m_retryDelay * 2, kMaxRetryDelay);
}

// --- the settings file ---

JexResult JexAccountSettingsMediator::store() {
  if (!m_tempFile || !m_settingsFile) return JEX_E_INVALID_STATE;
  if (!m_tempFile->create(1, JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite, 0)) {
    logger()->error("Opening file failed. File: %lls Error: %s Platform Error: %d",
                    m_tempFile->getFullFileName().c_str(), getJexErrorString(m_tempFile->getLastErrorCode()).c_str(),
                    m_tempFile->getPlatformLastErrorCode());
    return m_tempFile->getLastErrorCode();
  }
  JexResult r;
  {
    JexAbstractFileOutputStream out(m_tempFile.get(), false);
    r = out.writeShort(static_cast<uint16_t>(m_outgoing.size()));
    for (size_t i = 0; i < m_outgoing.size() && !JexFailed(r); ++i) r = m_outgoing[i]->serialize(&out);
  }
  // The new queue is written whole beside the stored one and synced, then
  // renamed over it in one step and the folder synced: a kill, a power loss
  // or a full disk at any point leaves the stored queue or the new one,
  // whole, under the settings file's name. A cut write never replaces it.
  if (!JexFailed(r)) r = m_tempFile->sync();
  m_tempFile->close();
  if (JexFailed(r)) {
    m_tempFile->deleteFile(false);
    return r;
  }
  JexResult renamed =
      m_settingsFile->renameOver(m_tempFile->getFullFileName().c_str(), m_settingsFile->getFullFileName().c_str());
  if (JexFailed(renamed)) return renamed;
  m_settingsFile->syncFolder();
  return r;
}

JexResult JexAccountSettingsMediator::restore() {
  if (!m_settingsFile || !m_tempFile) return JEX_E_INVALID_STATE;
  // The settings file is always whole (a temporary file beside it is a
  // store that was cut before its rename).
  if (m_settingsFile->exists()) return restoreFromFile(m_settingsFile.get());
  JexResult r = restoreFromFile(m_tempFile.get());
  // No settings file: the first store was cut before its rename, or a
  // store of an earlier version between deleting the settings file and
  // renaming; a whole temporary file is then the only copy, and the next
  // store would truncate it.
  if (r == JEX_S_OK && m_tempFile->exists())
    r = m_tempFile->rename(m_tempFile->getFullFileName().c_str(), m_settingsFile->getFullFileName().c_str());
  return r;
}

JexResult JexAccountSettingsMediator::restoreFromFile(JexAbstractFile* file) {
  if (!file || !file->exists()) return JEX_S_OK;
  if (!file->open(0, JexAbstractFile::kAccessRead, 0)) {
    JexResult error = file->getLastErrorCode();
    if (error != JEX_E_FILE_OR_DIRECTORY_NOT_FOUND)
      logger()->error("Opening file failed. File: %lls Error: %s Platform Error: %d", file->getFullFileName().c_str(),
                      getJexErrorString(error).c_str(), file->getPlatformLastErrorCode());
    return error;
  }
  JexResult r;
  {
    JexBufferedInputStream in(new JexAbstractFileInputStream(file, false), true, kReadBufferSize);
    uint16_t count = 0;
    r = in.readShort(&count);
    for (uint16_t i = 0; i < count && !JexFailed(r); ++i) {
      auto message = std::make_unique<JexAccountServiceMessage>(false);
      r = message->deserialize(&in);
      if (JexFailed(r)) break;
      if (m_outgoing.empty() || !m_outgoing.back()->merge(*message)) m_outgoing.push_back(std::move(message));
    }
  }
  file->close();
  return r;
}
