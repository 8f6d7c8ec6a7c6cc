// The client's settings mediator of an account.

#include "JexClientSettingsMediator.h"

#include "JexClientAccount.h"
#include "JexClientTask.h"
#include "JexNumbers.h"

namespace {
// The account's endpoint, or an empty address while it has none.
JexTransportAddress peerOf(const JexClientAccount* account) {
  const JexTransportAddress* address = account ? account->getEndpointAddress() : nullptr;
  return address ? *address : JexTransportAddress();
}

// Settings a recovery always sends with a fixed value: mail's property 5
// off, contacts' property 4 (hold server updates) on.
bool recoveryOverride(const JexSetting& setting, JexObject& value) {
  if (setting.service == 256 && setting.property == 5) {
    value = JexBoolean(false);
    return true;
  }
  if (setting.service == 258 && setting.property == 4) {
    value = JexBoolean(true);
    return true;
  }
  return false;
}
}  // namespace

JexClientSettingsMediator::JexClientSettingsMediator(JexClientAccount* account, JexClientSettings* settings)
    : JexAccountSettingsMediator(account ? account->getAccountId() : 0, peerOf(account)), m_account(account),
      m_settings(settings) {}

JexClientSettingsMediator::~JexClientSettingsMediator() {
  // The base's handlers are detached before the table goes.
  uninitialize();
  m_storageHandlers.clear();
}

JexClientSettingsStorageHandler* JexClientSettingsMediator::getStorageHandler(uint16_t service) const {
  auto found = m_storageHandlers.find(service);
  return found == m_storageHandlers.end() ? nullptr : found->second.get();
}

void JexClientSettingsMediator::prepareSettingsMediator(uint16_t service, SettingsMediator* mediator) {
  auto& handler = m_storageHandlers[service];
  if (!handler)
    handler = std::make_unique<JexClientSettingsStorageHandler>(m_account ? m_account->getAccountId() : 0, service,
                                                                m_settings,
                                                                m_account ? m_account->getContext() : nullptr);
  if (mediator) mediator->addStorageHandler(handler.get());
}

void JexClientSettingsMediator::unprepareSettingsMediator(uint16_t service, SettingsMediator* mediator) {
  auto found = m_storageHandlers.find(service);
  if (found == m_storageHandlers.end()) return;
  if (mediator) mediator->removeStorageHandler(found->second.get());
  m_storageHandlers.erase(found);
}

JexResult JexClientSettingsMediator::scheduleResumeSending(uint32_t delay) {
  if (!m_account) return JEX_E_FAILED;
  const JexClientTask* waiting = m_account->getTaskByType(JEX_TASK_SETTINGS_RESUME_SENDING, 0);
  if (waiting && !waiting->isDone()) return JEX_S_NOTHING_TO_DO;
  const uint32_t id = m_account->addLocalAsyncTask(JEX_TASK_SETTINGS_RESUME_SENDING, JexObject(), delay, true);
  return id == 2 ? JEX_E_FAILED : JEX_S_OK;
}

void JexClientSettingsMediator::setConnectorAvailable(bool available) {
  if (available && !m_connectorAvailable) scheduleResumeSendingIfNecessary(0);
  m_connectorAvailable = available;
}

void JexClientSettingsMediator::setConnectionAvailable(bool available) {
  if (available && !m_connectionAvailable) scheduleResumeSendingIfNecessary(0);
  m_connectionAvailable = available;
}

void JexClientSettingsMediator::addStoredSettings(JexAccountServiceMessage* message, SettingsMediator* mediator,
                                                  bool global) {
  for (JexServiceSettingsStorageHandler* base : mediator->handlersToAsk()) {
    auto* handler = static_cast<JexClientSettingsStorageHandler*>(base);
    for (const JexSetting& setting : global ? handler->enumerateGlobalSettings() : handler->enumerateSettings()) {
      JexObject value;
      uint16_t flags = 0;
      if (handler->getValue(setting, value, flags) == JEX_S_OK) {
        if (!global) recoveryOverride(setting, value);
        message->addSettingValue(setting, value, flags);
      }
      JexObject low, high;
      if (handler->getLocalLimits(setting, low, high) == JEX_S_OK) message->addSettingLimits(setting, low, high);
    }
  }
}

JexResult JexClientSettingsMediator::sendAllSettingsForFullDataRecovery() {
  JexAccountServiceMessage* message = pendingMessage();
  if (!message) return JEX_E_OUT_OF_MEMORY;
  message->addSettingValue(JexSetting(0, 0, 16), JexBoolean(true), 0);
  addStoredSettings(message, getGlobalSettingsMediator(), true);
  for (SettingsMediator* mediator : getServiceMediators()) addStoredSettings(message, mediator, false);
  return JEX_S_OK;
}
