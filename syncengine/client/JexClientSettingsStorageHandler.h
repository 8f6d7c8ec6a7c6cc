#pragma once
// The values of one service of one account (service 0: the account's own
// settings) as the account's settings mediator reads and writes them: kept
// in the client settings, external name space, keyed by (context,
// property). A setting nobody stored reads as the platform's default,
// flagged as a default, and a default never overwrites a stored value.
// Writes are committed only by commit(). Owned by the client settings
// mediator; main thread only.

#include <cstdint>
#include <vector>

#include "JexSettingsMediator.h"

class JexClientContext;
class JexClientSettings;

class JexClientSettingsStorageHandler : public JexServiceSettingsStorageHandler {
 public:
  JexClientSettingsStorageHandler(uint8_t account, uint16_t service, JexClientSettings* settings,
                                  JexClientContext* context);

  // 0 with the value and its flags; 0xC0010005 when neither a stored value
  // nor a default exists.
  JexResult getValue(const JexSetting& setting, JexObject& value, uint16_t& flags) override;
  // 0xC0090004 for a default (flag 0x40) over a stored non-default value.
  JexResult setValue(const JexSetting& setting, const JexObject& value, uint16_t flags) override;
  // Limits are not kept locally.
  JexResult getLocalLimits(const JexSetting&, JexObject&, JexObject&) override { return JEX_E_UNSUPPORTED; }
  JexResult setRemoteLimits(const JexSetting&, const JexObject&, const JexObject&) override {
    return JEX_S_NOTHING_TO_DO;
  }
  // The stored settings of the handler's service (the account's own for
  // service 0).
  std::vector<JexSetting> enumerateSettings() override;
  std::vector<JexSetting> enumerateGlobalSettings();
  // 0, or 0xC0010004 when the settings could not be committed.
  JexResult commit() override;

  uint8_t getAccount() const { return m_account; }
  uint16_t getService() const { return m_service; }

 private:
  std::vector<JexSetting> settingsOf(uint16_t service);

  uint8_t m_account;
  uint16_t m_service;
  JexClientSettings* m_settings;
  JexClientContext* m_context;
};
