#pragma once
// An account's settings mediator: the settings exchange with the relay for
// one account, its values kept in the client settings through one storage
// handler per service. Delayed sending runs as a task of the account (type
// 309); sending resumes when the connector or the connection comes back;
// for a full data recovery every stored setting goes into one message.
// Owned by its account; main thread only.

#include <cstdint>
#include <map>
#include <memory>

#include "JexAccountSettingsMediator.h"
#include "JexClientSettingsStorageHandler.h"

class JexClientAccount;
class JexClientSettings;

constexpr uint32_t JEX_TASK_SETTINGS_RESUME_SENDING = 309;

class JexClientSettingsMediator : public JexAccountSettingsMediator {
 public:
  JexClientSettingsMediator(JexClientAccount* account, JexClientSettings* settings);
  ~JexClientSettingsMediator() override;
  JexClientSettingsMediator(const JexClientSettingsMediator&) = delete;
  JexClientSettingsMediator& operator=(const JexClientSettingsMediator&) = delete;

  // Queues task 309 on the account after delay ms: 0; 0x10001 when one is
  // still waiting; 0xC0010004 when it could not be queued.
  JexResult scheduleResumeSending(uint32_t delay) override;
  void prepareSettingsMediator(uint16_t service, SettingsMediator* mediator) override;
  void unprepareSettingsMediator(uint16_t service, SettingsMediator* mediator) override;

  // Coming back (false to true) resumes sending at once.
  void setConnectorAvailable(bool available);
  void setConnectionAvailable(bool available);
  bool isConnectorAvailable() const { return m_connectorAvailable; }
  bool isConnectionAvailable() const { return m_connectionAvailable; }

  // Puts the recovery marker and every stored setting of the account and
  // its services into the pending message; the normal sending sends it.
  JexResult sendAllSettingsForFullDataRecovery();

  JexClientSettingsStorageHandler* getStorageHandler(uint16_t service) const;

 private:
  void addStoredSettings(JexAccountServiceMessage* message, SettingsMediator* mediator, bool global);

  JexClientAccount* m_account;
  JexClientSettings* m_settings;
  std::map<uint16_t, std::unique_ptr<JexClientSettingsStorageHandler>> m_storageHandlers;
  bool m_connectorAvailable = true;
  bool m_connectionAvailable = true;
};
