#pragma once
// The engine's persistent configuration: device-wide values under named
// global keys, and one record per account under the store entry
// "accounts". It works on a transactional store that the platform context
// opens on "cfg.bin" and "cfg.tmp" in the engine-wide data folder. Global
// values go straight into the store's open transaction; account values
// collect in memory until commit(). Owned by the client context; main
// thread only.

#include <cstdint>
#include <memory>

#include "JexArrayMap.h"
#include "JexConnectionProfile.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexObject.h"
#include "JexObjectList.h"
#include "JexResult.h"
#include "JexStore.h"
#include "JexString.h"

class JexClientContext;

typedef int32_t JexCfgGlobalKey;
constexpr JexCfgGlobalKey JEX_CFG_DEVICE_PROFILE = 0;
constexpr JexCfgGlobalKey JEX_CFG_PUBLIC_KEY = 1;
constexpr JexCfgGlobalKey JEX_CFG_PRIVATE_KEY = 2;
constexpr JexCfgGlobalKey JEX_CFG_LOCAL_ADDRESS = 3;
constexpr JexCfgGlobalKey JEX_CFG_RELAY_ENDPOINT_INFO = 4;
constexpr JexCfgGlobalKey JEX_CFG_RELAY_ADDRESS_INFO = 5;
constexpr JexCfgGlobalKey JEX_CFG_PHONE_NUMBER = 6;
constexpr JexCfgGlobalKey JEX_CFG_GLOBAL_PROFILE = 9;
constexpr JexCfgGlobalKey JEX_CFG_PENDING_PROFILE_UPDATE = 10;
constexpr JexCfgGlobalKey JEX_CFG_SMART_POWER_MGMT = 11;
constexpr JexCfgGlobalKey JEX_CFG_AVAILABLE_UPGRADES = 12;
constexpr JexCfgGlobalKey JEX_CFG_WEEKDAYS = 13;
constexpr JexCfgGlobalKey JEX_CFG_PAUSE_REASON = 14;
constexpr JexCfgGlobalKey JEX_CFG_SMS_TRIGGER_RECEIVED = 16;
constexpr JexCfgGlobalKey JEX_CFG_GLOBAL_ROAMING_PROFILE = 17;
constexpr JexCfgGlobalKey JEX_CFG_SMS_TRIGGER_PORT = 18;
constexpr JexCfgGlobalKey JEX_CFG_WEEKDAYS_ARRAY = 19;
constexpr JexCfgGlobalKey JEX_CFG_PAUSE_STATE_INFO = 20;
constexpr JexCfgGlobalKey JEX_CFG_SUPPORTED_PROPERTIES = 21;
constexpr JexCfgGlobalKey JEX_CFG_PRIVATE_KEY_ENCRYPTED = 22;
constexpr JexCfgGlobalKey JEX_CFG_RELAY_ENDPOINT_INFO_ENCRYPTED = 23;
constexpr JexCfgGlobalKey JEX_CFG_TRIGGER_SYNC_DELAY = 26;
constexpr JexCfgGlobalKey JEX_CFG_IPC_SERVER_HOST_ADDR = 28;
constexpr JexCfgGlobalKey JEX_CFG_BRAND_UPDATE_REQUIRED = 30;
constexpr JexCfgGlobalKey JEX_CFG_LAST_BRAND_UPDATE = 33;
constexpr JexCfgGlobalKey JEX_CFG_LOCAL_BIND_ADDR = 34;
// The relay's long-term public key pinned at the first registration, and an
// optional configured fingerprint of it (hex of its SHA-256).
constexpr JexCfgGlobalKey JEX_CFG_RELAY_PINNED_KEY = 35;
constexpr JexCfgGlobalKey JEX_CFG_RELAY_KEY_FINGERPRINT = 36;
constexpr JexCfgGlobalKey JEX_CFG_GLOBAL_KEY_COUNT = 37;

// Keys inside an account record (the connection profiles, 0x10 and 0x11,
// come with the connection profile).
constexpr JexCfgAccountKey JEX_CFG_ACC_ENDPOINT_ADDRESS = 1;
constexpr JexCfgAccountKey JEX_CFG_ACC_ENDPOINT_INFO = 2;
constexpr JexCfgAccountKey JEX_CFG_ACC_DISPLAY_NAME = 3;
constexpr JexCfgAccountKey JEX_CFG_ACC_ENTERPRISE = 4;
constexpr JexCfgAccountKey JEX_CFG_ACC_USERNAME = 5;
constexpr JexCfgAccountKey JEX_CFG_ACC_EMAIL = 6;
constexpr JexCfgAccountKey JEX_CFG_ACC_SERVER_ID = 7;
constexpr JexCfgAccountKey JEX_CFG_ACC_AVAILABLE_SERVICES = 10;
constexpr JexCfgAccountKey JEX_CFG_ACC_ACTIVE_SERVICES = 11;
constexpr JexCfgAccountKey JEX_CFG_ACC_STATUS = 12;
constexpr JexCfgAccountKey JEX_CFG_ACC_PROFILE_UPDATE_PENDING = 13;
constexpr JexCfgAccountKey JEX_CFG_ACC_REMOTE_SERVICES = 14;
constexpr JexCfgAccountKey JEX_CFG_ACC_SCOPE = 20;
constexpr JexCfgAccountKey JEX_CFG_ACC_SERVICE_STATES = 24;
constexpr JexCfgAccountKey JEX_CFG_ACC_CONTENT_PARAMETERS = 30;
constexpr JexCfgAccountKey JEX_CFG_ACC_PASSWORD = 31;
constexpr JexCfgAccountKey JEX_CFG_ACC_STATUS_DETAIL = 32;
constexpr JexCfgAccountKey JEX_CFG_ACC_SERVICE_RESULTS = 34;
constexpr JexCfgAccountKey JEX_CFG_ACC_PING_REGISTER_LIST = 51;
constexpr JexCfgAccountKey JEX_CFG_ACC_PAUSED = 52;
constexpr JexCfgAccountKey JEX_CFG_ACC_DATA_PENDING = 53;
// True from an account add's first step until its last one (the login
// answered, the password kept): a start that finds it removes the account.
constexpr JexCfgAccountKey JEX_CFG_ACC_ADD_PENDING = 54;

// Reserved account ids.
constexpr uint8_t JEX_ACCOUNT_ID_NONE = 0;
constexpr uint8_t JEX_ACCOUNT_ID_PING = 252;
constexpr uint8_t JEX_ACCOUNT_ID_LOCAL = 254;
constexpr uint16_t JEX_ACCOUNT_SCOPE_PING = 6;
constexpr uint32_t JEX_MAX_ACCOUNTS = 126;

class JexClientConfig {
 public:
  // Works on the store (not owned); result is initFromStore's.
  JexClientConfig(IJexTransactionalStore* store, JexResult& result, JexClientContext* context);
  // A reader of the configuration under an engine root data folder, for
  // tools and tests: opens its own store on the files there ("a0/cfg.bin");
  // load() reads them again.
  explicit JexClientConfig(const JexString& rootFolder);
  ~JexClientConfig();
  JexClientConfig(const JexClientConfig&) = delete;
  JexClientConfig& operator=(const JexClientConfig&) = delete;

  JexResult load();
  JexResult initFromStore();
  JexResult commit();
  JexResult rollback();
  void obliterate();
  // The entry name of a global key ("" for a key outside the table).
  static const char* getGlobalKeyName(JexCfgGlobalKey key);

  JexObject getValue(JexCfgGlobalKey key) const;
  void setValue(JexCfgGlobalKey key, const JexObject& value);
  JexObject getValue(uint8_t account, JexCfgAccountKey key) const;
  void setValue(uint8_t account, JexCfgAccountKey key, const JexObject& value);

  uint8_t getNewAccountId();
  uint8_t createAccount(const JexString& enterprise, uint16_t scope, const JexString& username, const JexString& email,
                        int32_t serverId);
  JexResult deleteAccount(uint8_t account);
  bool hasAccount(uint8_t account) const;
  JexArrayMap getAccounts() const { return m_accounts; }
  JexArrayMap getAccount(uint8_t account) const;

  JexObjectList getActiveServices(uint8_t account) const;
  JexObjectList getActiveLocalServices() const { return getActiveServices(JEX_ACCOUNT_ID_LOCAL); }
  bool activateService(uint8_t account, uint16_t service);
  bool activateLocalService(uint16_t service) { return activateService(JEX_ACCOUNT_ID_LOCAL, service); }
  bool deactivateService(uint8_t account, uint16_t service);
  bool deactivateLocalService(uint16_t service) { return deactivateService(JEX_ACCOUNT_ID_LOCAL, service); }
  bool isServiceActive(uint8_t account, uint16_t service) const;
  JexResult setServiceState(uint8_t account, uint16_t service, uint8_t state, JexResult result);
  uint8_t getServiceState(uint8_t account, uint16_t service) const;
  JexResult getServiceLastError(uint8_t account, uint16_t service) const;
  JexIntArrayMap getAvailableServices(uint8_t account) const;
  JexIntArrayMap getAvailableLocalServices() const { return getAvailableServices(JEX_ACCOUNT_ID_LOCAL); }
  bool setAvailableServices(uint8_t account, const JexIntArrayMap& services);
  JexObjectList getAvailableRemoteServices(uint8_t account) const;
  bool setAvailableRemoteServices(uint8_t account, const JexObjectList& services);
  bool setAvailableLocalServices(const JexIntArrayMap& services);
  bool isServiceAvailable(uint8_t account, uint16_t service) const;
  JexIntArrayMap getService(uint8_t account, uint16_t service) const;
  bool hasService(uint8_t account, uint16_t service) const;
  JexIntArrayMap getContentParameters(uint8_t account) const;
  bool setContentParameters(uint8_t account, const JexObject& parameters);
  bool isPwdRequiredByService(uint8_t account, uint16_t service) const;

  JexShort getWeekDays();
  void setWeekDays(const JexShort& mask, bool isDefault);
  bool isWeekDaysDefault() const;
  JexObjectList getPingRegisterInfoList() const;
  bool setPingRegisterInfoList(const JexObjectList& list);
  uint32_t getLocalBindAddr() const;
  void setLocalBindAddr(uint32_t address);
  void clearLocalBindAddr();
  JexString getIPCServerHostAddr() const;
  void setIPCServerHostAddr(const JexString& address);
  void clearIPCServerHostAddr();

  // Global settings, kept by the client settings (account 0, context 0);
  // a configuration commit commits those written through here too.
  JexObject getSetting(uint32_t property) const;
  void setSetting(uint32_t property, const JexObject& value);

 private:
  bool committed() { return JexSucceeded(commit()); }
  JexResult openOwnStore();
  JexArrayMap record(uint8_t account) const;

  JexClientContext* m_context;
  IJexTransactionalStore* m_store;
  // The store this object opened itself (the reader form).
  IJexTransactionalStore* m_ownStore = nullptr;
  JexString m_rootFolder;
  JexArrayMap m_accounts;
  bool m_accountsDirty = false;
  bool m_settingsWritten = false;
};
