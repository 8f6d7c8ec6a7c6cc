#pragma once
// What an account service sees of the settings exchange: a per-service
// settings mediator collects changes into a pending request and reads values
// through the storage handlers attached to it; a storage handler holds the
// values of one service; the setup handler is the account's side of the
// service states.

#include <cstdint>
#include <vector>

#include "JexObject.h"
#include "JexResult.h"
#include "JexSettingValues.h"

// The values of one service. Every call answers JEX_S_NOTHING_TO_DO when the
// handler does not hold the setting, so that the next handler is asked.
class JexServiceSettingsStorageHandler {
 public:
  virtual ~JexServiceSettingsStorageHandler() {}
  virtual JexResult getValue(const JexSetting& setting, JexObject& value, uint16_t& flags) = 0;
  virtual JexResult setValue(const JexSetting& setting, const JexObject& value, uint16_t flags) = 0;
  virtual JexResult getLocalLimits(const JexSetting& setting, JexObject& low, JexObject& high) = 0;
  virtual JexResult setRemoteLimits(const JexSetting& setting, const JexObject& low, const JexObject& high) = 0;
  // The settings the handler holds.
  virtual std::vector<JexSetting> enumerateSettings() = 0;
  virtual JexResult commit() { return JEX_S_NOTHING_TO_DO; }
  virtual void settingsMediatorUninitialized() {}
};

class JexSettingsMediator {
 public:
  virtual ~JexSettingsMediator() {}
  // Adds the value to the pending request; nothing is sent until commit.
  virtual JexResult setValue(uint32_t context, uint32_t property, const JexObject& value, bool flag01, bool flag40,
                             bool confidential) = 0;
  virtual JexResult commit() = 0;
  virtual JexResult rollBack() = 0;
  // The queued value when one waits to be sent, else the stored one.
  virtual JexObject getLatestValue(uint32_t context, uint32_t property, bool* fromStore, bool* flag01) = 0;
  virtual JexObject getLocalValue(uint32_t context, uint32_t property, bool* flag01) = 0;
  // Stores a value without telling the server.
  virtual JexResult setLocalValue(uint32_t context, uint32_t property, const JexObject& value, bool flag40) = 0;
  virtual void addStorageHandler(JexServiceSettingsStorageHandler* handler) = 0;
  virtual void removeStorageHandler(JexServiceSettingsStorageHandler* handler) = 0;
};

// The account's side of the service states.
class JexServiceSetupHandler {
 public:
  virtual ~JexServiceSetupHandler() {}
  virtual JexResult processServiceAdvertisement(const std::vector<JexServiceState>& services) = 0;
  virtual JexResult buildServiceAdvertisement(std::vector<JexServiceState>& services) = 0;
  virtual JexResult processServiceStateChange(uint16_t service, uint8_t state) = 0;
  virtual JexResult setServiceState(uint16_t service, uint8_t state) = 0;
  virtual uint8_t getServiceState(uint16_t service) = 0;
  virtual void settingsPacketReceived() = 0;
};
