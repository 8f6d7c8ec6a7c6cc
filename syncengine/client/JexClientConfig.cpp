// The client configuration on its transactional store.

#include "JexClientConfig.h"

#include "JexAbstractFile.h"
#include "JexClientContext.h"
#include "JexClientSettings.h"
#include "JexCommonClientCommonResources.h"
#include "JexLogger.h"
#include "JexTransactionalStore.h"

namespace {
JexLogger* configLog() { return JexLogger::getLogger("client.config"); }

// The entry names of the global keys, by key number. Unused names keep
// their places so that the numbers stay fixed.
const char* const kGlobalKeyNames[JEX_CFG_GLOBAL_KEY_COUNT] = {
    "dev_prof",         "pub_key",          "prv_key",          "loc_addr",
    "rel_end_info",     "rel_addr_info",    "phone_num",        "iap_id",
    "brand_name",       "glb_conn_prof",    "glb_prof_pend",    "smart_power_mgmt",
    "available_upgrades", "weekdays",       "pause_reason",     "prev_pause_state",
    "sms_trigger_received", "glb_conn_prof_roaming", "sms_trigger_port", "weekedays_array",
    "pause_state_info", "supported_properties", "prv_key_encrypted", "rel_end_info_encrypted",
    "iap_wlan",         "iap_wlan_ssid",    "trigger_sync_delay", "iap_name",
    "ipc_server_host_addr", "mail_charset", "brand_update_required", "iap_group",
    "imsi_code",        "last_brand_update", "local_bind_addr", "rel_pinned_key",
    "rel_key_fingerprint",
};

const char kEntryVersion[] = "cfg_ver";
const char kEntryNextId[] = "next_id";
const char kEntryAccounts[] = "accounts";
constexpr int32_t kKeyPwdRequired = 0x101401;
constexpr int16_t kDefaultWeekDays = 0x3E;
constexpr uint32_t kSettingWeekDays = 7;
const char16_t kDefaultIpcHost[] = u"127.0.0.1";

JexInteger accountKey(uint8_t account) { return JexInteger(account); }

// The list's index of the short service id, or -1.
int32_t indexOfService(const JexObjectList& list, uint16_t service) {
  if (list.isNull()) return -1;
  for (uint32_t i = 0; i < list.getSize(); ++i)
    if (static_cast<uint16_t>(list.getShortAt(i, -1)) == service) return static_cast<int32_t>(i);
  return -1;
}
}  // namespace

JexClientConfig::JexClientConfig(IJexTransactionalStore* store, JexResult& result, JexClientContext* context)
    : m_context(context), m_store(store), m_accounts(4) {
  result = initFromStore();
}

JexClientConfig::JexClientConfig(const JexString& rootFolder)
    : m_context(nullptr), m_store(nullptr), m_rootFolder(rootFolder), m_accounts(4) {
  if (JexSucceeded(openOwnStore())) initFromStore();
}

JexClientConfig::~JexClientConfig() {
  if (m_ownStore) destroyJexTransactionalStore(m_ownStore);
}

JexResult JexClientConfig::openOwnStore() {
  JexString folder(m_rootFolder.c_str());
  folder.append(u"/a0/");
  JexString primary(folder.c_str()), scratch(folder.c_str());
  primary.append(u"cfg.bin");
  scratch.append(u"cfg.tmp");
  JexResult r = createJexTransactionalStore(JexAbstractFile::instantiate(primary.c_str()),
                                            JexAbstractFile::instantiate(scratch.c_str()), &m_ownStore);
  if (JexSucceeded(r)) m_store = m_ownStore;
  return r;
}

JexResult JexClientConfig::load() {
  if (!m_store) {
    JexResult r = openOwnStore();
    if (JexFailed(r)) return r;
  }
  return initFromStore();
}

const char* JexClientConfig::getGlobalKeyName(JexCfgGlobalKey key) {
  return key >= 0 && key < JEX_CFG_GLOBAL_KEY_COUNT ? kGlobalKeyNames[key] : "";
}

JexResult JexClientConfig::initFromStore() {
  if (!m_store) return JEX_E_INVALID_STATE;
  JexResult result = JEX_S_OK;
  JexObject stored = m_store->get(kEntryAccounts);
  if (stored.isNull()) {
    m_store->put(kEntryVersion, JexInteger(1));
    m_store->put(kEntryAccounts, m_accounts);
    m_store->put(kEntryNextId, JexInteger(1));
  } else if (stored.getType() != JEX_TYPE_MAP) {
    result = JEX_E_PERSISTENCE_CORRUPTED;
  } else {
    m_accounts = JexArrayMap(stored);
  }
  m_accountsDirty = false;
  if (!m_accounts.containsKey(accountKey(JEX_ACCOUNT_ID_LOCAL))) {
    m_accounts.put(accountKey(JEX_ACCOUNT_ID_LOCAL), JexArrayMap());
    m_accountsDirty = true;
  }
  return result;
}

JexResult JexClientConfig::commit() {
  if (!m_store) return JEX_E_INVALID_STATE;
  if (m_accountsDirty) m_store->put(kEntryAccounts, m_accounts);
  JexResult result = m_store->commit();
  m_accountsDirty = result != JEX_S_OK;
  if (m_settingsWritten && m_context && m_context->getSettings()) {
    JexResult settings = m_context->getSettings()->commit();
    if (JexSucceeded(settings)) m_settingsWritten = false;
    if (JexSucceeded(result)) result = settings;
  }
  if (JexFailed(result))
    if (JexLogger* log = configLog()) log->error("configuration commit failed (0x%x)", result);
  return result;
}

JexResult JexClientConfig::rollback() {
  if (!m_store) return JEX_E_INVALID_STATE;
  JexResult result = m_store->rollback();
  if (result != JEX_S_OK) return result;
  m_accounts = JexArrayMap(4);
  return initFromStore();
}

void JexClientConfig::obliterate() {
  m_accounts.clear();
  m_accountsDirty = true;
  commit();
}

JexObject JexClientConfig::getValue(JexCfgGlobalKey key) const {
  const char* name = getGlobalKeyName(key);
  return (m_store && *name) ? m_store->get(name) : JexObject();
}

void JexClientConfig::setValue(JexCfgGlobalKey key, const JexObject& value) {
  const char* name = getGlobalKeyName(key);
  if (!m_store || !*name) return;
  if (value.isNull())
    m_store->remove(name);
  else
    m_store->put(name, value);
}

JexArrayMap JexClientConfig::record(uint8_t account) const {
  JexObject found = m_accounts.get(accountKey(account));
  return found.getType() == JEX_TYPE_MAP ? JexArrayMap(found) : JexArrayMap(JexObject());
}

JexObject JexClientConfig::getValue(uint8_t account, JexCfgAccountKey key) const {
  JexArrayMap found = record(account);
  return found.isNull() ? JexObject() : found.get(JexInteger(key));
}

void JexClientConfig::setValue(uint8_t account, JexCfgAccountKey key, const JexObject& value) {
  JexArrayMap found = record(account);
  if (found.isNull()) return;
  if (value.isNull())
    found.remove(JexInteger(key));
  else
    found.put(JexInteger(key), value);
  m_accountsDirty = true;
}

uint8_t JexClientConfig::getNewAccountId() {
  if (static_cast<uint32_t>(m_accounts.getSize()) >= JEX_MAX_ACCOUNTS) {
    if (JexLogger* log = configLog())
      log->error("Trying to create new account when all %d accounts are already used", (int)JEX_MAX_ACCOUNTS);
    return 0;
  }
  JexObject next = m_store ? m_store->get(kEntryNextId) : JexObject();
  uint32_t candidate = next.isNull() ? 1 : static_cast<uint8_t>(JexInteger(next).getValue());
  // The reserved and taken ids are skipped; the search wraps at 256.
  while (m_accounts.containsKey(accountKey(static_cast<uint8_t>(candidate)))) candidate = (candidate + 1) % 256;
  uint32_t following = (candidate + 1) % 127;
  if (following == 0) following = 1;
  if (m_store) m_store->put(kEntryNextId, JexInteger(static_cast<int32_t>(following)));
  return static_cast<uint8_t>(candidate);
}

uint8_t JexClientConfig::createAccount(const JexString& enterprise, uint16_t scope, const JexString& username,
                                       const JexString& email, int32_t serverId) {
  if (scope == JEX_ACCOUNT_SCOPE_PING) {
    if (hasAccount(JEX_ACCOUNT_ID_PING)) return JEX_ACCOUNT_ID_PING;
    m_accounts.put(accountKey(JEX_ACCOUNT_ID_PING), JexArrayMap());
    m_accountsDirty = true;
    return committed() ? JEX_ACCOUNT_ID_PING : 0;
  }
  JexArrayMap account(8);
  if (!enterprise.isNull()) account.put(JexInteger(JEX_CFG_ACC_ENTERPRISE), enterprise);
  account.put(JexInteger(JEX_CFG_ACC_SCOPE), JexInteger(scope));
  if (!username.isNull()) account.put(JexInteger(JEX_CFG_ACC_USERNAME), username);
  if (!email.isNull()) account.put(JexInteger(JEX_CFG_ACC_EMAIL), email);
  if (serverId >= 0) account.put(JexInteger(JEX_CFG_ACC_SERVER_ID), JexInteger(serverId));
  const uint8_t id = getNewAccountId();
  if (id == 0) return 0;
  m_accounts.put(accountKey(id), account);
  m_accountsDirty = true;
  return committed() ? id : 0;
}

JexResult JexClientConfig::deleteAccount(uint8_t account) {
  m_accounts.remove(accountKey(account));
  m_accountsDirty = true;
  return commit();
}

bool JexClientConfig::hasAccount(uint8_t account) const { return m_accounts.containsKey(accountKey(account)); }

JexArrayMap JexClientConfig::getAccount(uint8_t account) const { return record(account); }

JexObjectList JexClientConfig::getActiveServices(uint8_t account) const {
  JexObject list = getValue(account, JEX_CFG_ACC_ACTIVE_SERVICES);
  return list.getType() == JEX_TYPE_LIST ? JexObjectList(list) : JexObjectList(JexObject());
}

bool JexClientConfig::activateService(uint8_t account, uint16_t service) {
  if (isServiceActive(account, service)) return true;
  JexObjectList list = getActiveServices(account);
  if (list.isNull()) list = JexObjectList(4);
  if (JexFailed(list.add(JexShort(static_cast<int16_t>(service))))) return false;
  setValue(account, JEX_CFG_ACC_ACTIVE_SERVICES, list);
  return committed();
}

bool JexClientConfig::deactivateService(uint8_t account, uint16_t service) {
  JexObjectList list = getActiveServices(account);
  const int32_t at = indexOfService(list, service);
  if (at < 0) return false;
  list.removeAt(static_cast<uint32_t>(at));
  m_accountsDirty = true;
  return committed();
}

bool JexClientConfig::isServiceActive(uint8_t account, uint16_t service) const {
  return indexOfService(getActiveServices(account), service) >= 0;
}

JexResult JexClientConfig::setServiceState(uint8_t account, uint16_t service, uint8_t state,
                                           JexResult result) {
  for (JexCfgAccountKey key : {JEX_CFG_ACC_SERVICE_STATES, JEX_CFG_ACC_SERVICE_RESULTS}) {
    JexObject stored = getValue(account, key);
    JexIntArrayMap map = stored.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(stored) : JexIntArrayMap(4);
    map.put(service, JexInteger(key == JEX_CFG_ACC_SERVICE_STATES ? static_cast<int32_t>(state)
                                                                   : static_cast<int32_t>(result)));
    setValue(account, key, map);
  }
  return commit();
}

uint8_t JexClientConfig::getServiceState(uint8_t account, uint16_t service) const {
  if (!isServiceActive(account, service)) return 0;
  JexObject stored = getValue(account, JEX_CFG_ACC_SERVICE_STATES);
  if (stored.getType() != JEX_TYPE_INT_MAP) return 255;
  JexObject state = JexIntArrayMap(stored).get(service);
  return state.isNull() ? 255 : static_cast<uint8_t>(JexInteger(state).getValue());
}

JexResult JexClientConfig::getServiceLastError(uint8_t account, uint16_t service) const {
  if (!isServiceActive(account, service)) return JEX_E_NOT_FOUND;
  JexObject stored = getValue(account, JEX_CFG_ACC_SERVICE_RESULTS);
  if (stored.getType() != JEX_TYPE_INT_MAP) return JEX_S_OK;
  JexObject result = JexIntArrayMap(stored).get(service);
  return result.isNull() ? JEX_S_OK : static_cast<JexResult>(JexInteger(result).getValue());
}

JexIntArrayMap JexClientConfig::getAvailableServices(uint8_t account) const {
  JexObject map = getValue(account, JEX_CFG_ACC_AVAILABLE_SERVICES);
  return map.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(map) : JexIntArrayMap(JexObject());
}

bool JexClientConfig::setAvailableServices(uint8_t account, const JexIntArrayMap& services) {
  setValue(account, JEX_CFG_ACC_AVAILABLE_SERVICES, services);
  return committed();
}

JexObjectList JexClientConfig::getAvailableRemoteServices(uint8_t account) const {
  JexObject stored = getValue(account, JEX_CFG_ACC_REMOTE_SERVICES);
  if (stored.getType() == JEX_TYPE_LIST) return JexObjectList(stored);
  if (stored.getType() != JEX_TYPE_INT_MAP) return JexObjectList(JexObject());
  JexIntArrayMap map(stored);
  JexObjectList list(static_cast<uint32_t>(map.getSize()));
  for (int32_t i = 0; i < map.getSize(); ++i) list.add(JexShort(static_cast<int16_t>(map.getKeyAt(i))));
  return list;
}

bool JexClientConfig::setAvailableRemoteServices(uint8_t account, const JexObjectList& services) {
  setValue(account, JEX_CFG_ACC_REMOTE_SERVICES, services);
  return committed();
}

bool JexClientConfig::setAvailableLocalServices(const JexIntArrayMap& services) {
  if (!setAvailableServices(JEX_ACCOUNT_ID_LOCAL, services)) return false;
  JexObjectList ids(static_cast<uint32_t>(services.isNull() ? 0 : services.getSize()));
  for (int32_t i = 0; !services.isNull() && i < services.getSize(); ++i)
    ids.add(JexShort(static_cast<int16_t>(services.getKeyAt(i))));
  return setAvailableRemoteServices(JEX_ACCOUNT_ID_LOCAL, ids);
}

bool JexClientConfig::isServiceAvailable(uint8_t account, uint16_t service) const {
  return indexOfService(getAvailableRemoteServices(account), service) >= 0 && hasService(account, service);
}

JexIntArrayMap JexClientConfig::getService(uint8_t account, uint16_t service) const {
  JexIntArrayMap services = getAvailableServices(account);
  JexObject description = services.isNull() ? JexObject() : services.get(service);
  return description.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(description) : JexIntArrayMap(JexObject());
}

bool JexClientConfig::hasService(uint8_t account, uint16_t service) const {
  JexIntArrayMap services = getAvailableServices(account);
  return !services.isNull() && services.containsKey(service);
}

JexIntArrayMap JexClientConfig::getContentParameters(uint8_t account) const {
  JexObject map = getValue(account, JEX_CFG_ACC_CONTENT_PARAMETERS);
  return map.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(map) : JexIntArrayMap(JexObject());
}

bool JexClientConfig::setContentParameters(uint8_t account, const JexObject& parameters) {
  setValue(account, JEX_CFG_ACC_CONTENT_PARAMETERS, parameters);
  return committed();
}

bool JexClientConfig::isPwdRequiredByService(uint8_t account, uint16_t service) const {
  JexIntArrayMap parameters = getContentParameters(account);
  JexObject forService = parameters.isNull() ? JexObject() : parameters.get(service);
  if (forService.getType() != JEX_TYPE_INT_MAP) return false;
  return JexIntArrayMap(forService).getBoolean(kKeyPwdRequired, false);
}

JexShort JexClientConfig::getWeekDays() {
  JexObject legacy = getValue(JEX_CFG_WEEKDAYS);
  if (!legacy.isNull()) {
    JexShort mask(static_cast<int16_t>(JexShort(legacy).getValue()));
    setWeekDays(mask, false);
    // The removal is committed with the next commit.
    setValue(JEX_CFG_WEEKDAYS, JexObject());
    return mask;
  }
  JexObject stored = getValue(JEX_CFG_WEEKDAYS_ARRAY);
  if (stored.getType() == JEX_TYPE_INT_MAP && !JexIntArrayMap(stored).get(0).isNull())
    return JexShort(JexIntArrayMap(stored).get(0));
  int16_t mask = kDefaultWeekDays;
  JexCommonClientCommonResources* resources = m_context ? m_context->getCommonResources() : nullptr;
  if (resources) {
    JexObject fallback = resources->getDefaultSettingValue(0, 0, kSettingWeekDays);
    if (!fallback.isNull()) mask = static_cast<int16_t>(JexShort(fallback).getValue());
  }
  setWeekDays(JexShort(mask), true);
  return JexShort(mask);
}

void JexClientConfig::setWeekDays(const JexShort& mask, bool isDefault) {
  JexIntArrayMap days(2);
  days.put(0, mask);
  days.put(1, JexBoolean(isDefault));
  setValue(JEX_CFG_WEEKDAYS_ARRAY, days);
  commit();
}

bool JexClientConfig::isWeekDaysDefault() const {
  JexObject stored = getValue(JEX_CFG_WEEKDAYS_ARRAY);
  return stored.getType() == JEX_TYPE_INT_MAP && JexIntArrayMap(stored).getBoolean(1, false);
}

JexObjectList JexClientConfig::getPingRegisterInfoList() const {
  JexObject list = getValue(JEX_ACCOUNT_ID_PING, JEX_CFG_ACC_PING_REGISTER_LIST);
  return list.getType() == JEX_TYPE_LIST ? JexObjectList(list) : JexObjectList(JexObject());
}

bool JexClientConfig::setPingRegisterInfoList(const JexObjectList& list) {
  setValue(JEX_ACCOUNT_ID_PING, JEX_CFG_ACC_PING_REGISTER_LIST, list);
  return committed();
}

uint32_t JexClientConfig::getLocalBindAddr() const {
  JexObject stored = getValue(JEX_CFG_LOCAL_BIND_ADDR);
  if (stored.isNull()) return 0;
  const uint32_t address = static_cast<uint32_t>(JexInteger(stored).getValue());
  if (JexLogger* log = configLog()) log->info("local bind address: %#x", address);
  return address;
}

void JexClientConfig::setLocalBindAddr(uint32_t address) {
  if (JexLogger* log = configLog()) log->info("setting local bind address: %#x", address);
  setValue(JEX_CFG_LOCAL_BIND_ADDR, JexInteger(static_cast<int32_t>(address)));
  commit();
}

void JexClientConfig::clearLocalBindAddr() {
  setValue(JEX_CFG_LOCAL_BIND_ADDR, JexObject());
  commit();
}

JexString JexClientConfig::getIPCServerHostAddr() const {
  JexObject stored = getValue(JEX_CFG_IPC_SERVER_HOST_ADDR);
  if (stored.getType() != JEX_TYPE_STRING) return JexString(kDefaultIpcHost);
  JexString address(stored);
  if (JexLogger* log = configLog()) log->info("IPC server bind address: %ws", address.c_str());
  return address;
}

void JexClientConfig::setIPCServerHostAddr(const JexString& address) {
  if (JexLogger* log = configLog()) log->info("setting IPC server bind address: %ws", address.c_str());
  setValue(JEX_CFG_IPC_SERVER_HOST_ADDR, address);
  commit();
}

void JexClientConfig::clearIPCServerHostAddr() {
  setValue(JEX_CFG_IPC_SERVER_HOST_ADDR, JexObject());
  commit();
}

JexObject JexClientConfig::getSetting(uint32_t property) const {
  JexClientSettings* settings = m_context ? m_context->getSettings() : nullptr;
  return settings ? settings->getInfo(0, JexLong(0, static_cast<int32_t>(property)), nullptr, JEX_SETTINGS_EXTERNAL)
                  : JexObject();
}

void JexClientConfig::setSetting(uint32_t property, const JexObject& value) {
  JexClientSettings* settings = m_context ? m_context->getSettings() : nullptr;
  if (!settings) return;
  settings->setInfo(0, JexLong(0, static_cast<int32_t>(property)), value, 0, JEX_SETTINGS_EXTERNAL, false);
  m_settingsWritten = true;
}
