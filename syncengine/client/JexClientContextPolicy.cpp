// The device policy an account's server side can impose through global
// settings (account 0 of the client settings, external name space): the
// rule deciding whether a new value replaces the stored one, and the typed
// accessors of the policy's settings.

#include "JexClientContext.h"

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexConnectionProfile.h"
#include "JexClientSettings.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexObjectList.h"

namespace {
constexpr uint16_t kForcedFlag = 0x0001;
constexpr uint16_t kDefaultFlag = 0x0040;
constexpr uint32_t kAllowLogTransfer = 8;
constexpr uint32_t kPasswordProtection = 9;
constexpr uint32_t kPasswordType = 10;
constexpr uint32_t kPasswordLockDelay = 11;
constexpr uint32_t kBarSenderList = 12;
constexpr uint32_t kMailContext = 256;
constexpr uint32_t kPasswordMinLength = 13;
constexpr uint32_t kLogLevel = 14;

JexLong keyOf(uint32_t id, uint32_t context) {
  return JexLong(static_cast<int32_t>(context), static_cast<int32_t>(id));
}

template <class Value, class Number>
JexResult readNumber(const JexClientContext* context, uint32_t id, Value& value, bool& forced, bool& isDefault) {
  const JexObject stored = context->getGlobalSettingValue(id, 0, forced, isDefault);
  if (stored.isNull()) return JEX_E_NOT_FOUND;
  value = Number(stored).getValue();
  return JEX_S_OK;
}
}  // namespace

JexObject JexClientContext::getGlobalSettingValue(uint32_t id, uint32_t context, bool& forced, bool& isDefault) const {
  uint16_t flags = 0;
  const JexObject value = m_settings ? m_settings->getInfo(0, keyOf(id, context), &flags, JEX_SETTINGS_EXTERNAL) : JexObject();
  forced = !value.isNull() && (flags & kForcedFlag);
  isDefault = !value.isNull() && (flags & kDefaultFlag);
  return value;
}

void JexClientContext::setGlobalSettingValue(uint32_t id, uint32_t context, const JexObject& value, bool forced,
                                             bool isDefault, bool commit, uint8_t account) {
  if (!m_settings) return;
  bool currentForced = false;
  bool currentDefault = false;
  const JexObject current = getGlobalSettingValue(id, context, currentForced, currentDefault);
  JexLogger* log = JexLogger::getLogger("qxapi");
  if (isDefault && !current.isNull() && !currentDefault) return;
  if (!current.isNull() && !value.isNull() && current.equals(value) && currentForced == forced) {
    if (log) log->debug("Not setting the key %d because it has already the same value", id);
    return;
  }
  JexClientAccount* sender = account ? getAccountById(account, false) : nullptr;
  if (getNumAccounts(true) >= 2 && sender && sender->getScope() != 1) {
    if (log) log->debug("Global setting %d from account %d refused: only a scope-1 account sets it", id, account);
    return;
  }
  m_settings->setInfo(0, keyOf(id, context), value,
                      static_cast<uint16_t>((forced ? kForcedFlag : 0) | (isDefault ? kDefaultFlag : 0)),
                      JEX_SETTINGS_EXTERNAL, false);
  if (commit) m_settings->commit();
  globalSettingChanged(id, context, value, forced, isDefault);
}

void JexClientContext::globalSettingChanged(uint32_t id, uint32_t context, const JexObject& value, bool forced,
                                            bool isDefault) {
  for (uint32_t i = 0; i < getNumAccounts(false); ++i)
    if (JexClientAccount* account = getAccountByIndex(i, false, false))
      account->globalSettingChanged(id, context, value, forced, isDefault);
}

JexResult JexClientContext::getAllowLogTransfer(bool& value, bool& forced, bool& isDefault) const {
  return readNumber<bool, JexBoolean>(this, kAllowLogTransfer, value, forced, isDefault);
}
JexResult JexClientContext::getPasswordProtection(bool& value, bool& forced, bool& isDefault) const {
  return readNumber<bool, JexBoolean>(this, kPasswordProtection, value, forced, isDefault);
}
JexResult JexClientContext::getPasswordType(int16_t& value, bool& forced, bool& isDefault) const {
  return readNumber<int16_t, JexShort>(this, kPasswordType, value, forced, isDefault);
}
JexResult JexClientContext::getPasswordLockDelay(int16_t& value, bool& forced, bool& isDefault) const {
  return readNumber<int16_t, JexShort>(this, kPasswordLockDelay, value, forced, isDefault);
}
JexResult JexClientContext::getPasswordMinLength(int16_t& value, bool& forced, bool& isDefault) const {
  return readNumber<int16_t, JexShort>(this, kPasswordMinLength, value, forced, isDefault);
}

JexResult JexClientContext::getBarSenderList(JexObject& list, bool& forced, bool& isDefault) const {
  const JexObject stored = getGlobalSettingValue(kBarSenderList, kMailContext, forced, isDefault);
  if (stored.isNull()) return JEX_E_NOT_FOUND;
  list = stored.getType() == JEX_TYPE_LIST ? JexObject(JexObjectList(stored).deepClone()) : stored;
  return JEX_S_OK;
}

void JexClientContext::setAllowLogTransfer(bool value, bool forced, bool isDefault, uint8_t account) {
  setGlobalSettingValue(kAllowLogTransfer, 0, JexBoolean(value), forced, isDefault, true, account);
}
void JexClientContext::setPasswordProtection(bool value, bool forced, bool isDefault, uint8_t account) {
  setGlobalSettingValue(kPasswordProtection, 0, JexBoolean(value), forced, isDefault, true, account);
}
void JexClientContext::setPasswordType(int16_t value, bool forced, bool isDefault, uint8_t account) {
  setGlobalSettingValue(kPasswordType, 0, JexShort(value), forced, isDefault, true, account);
}
void JexClientContext::setPasswordLockDelay(int16_t value, bool forced, bool isDefault, uint8_t account) {
  setGlobalSettingValue(kPasswordLockDelay, 0, JexShort(value), forced, isDefault, true, account);
}
void JexClientContext::setPasswordMinLength(int16_t value, bool forced, bool isDefault, uint8_t account) {
  setGlobalSettingValue(kPasswordMinLength, 0, JexShort(value), forced, isDefault, true, account);
}
void JexClientContext::setBarSenderList(const JexObject& list, bool forced, bool isDefault) {
  setGlobalSettingValue(kBarSenderList, kMailContext, list, forced, isDefault, true, 0);
}

JexResult JexClientContext::getLogLevel(int& level, bool& forced, bool& isDefault) {
  const JexObject stored = getGlobalSettingValue(kLogLevel, 0, forced, isDefault);
  if (stored.getType() == JEX_TYPE_SHORT || stored.getType() == JEX_TYPE_INT) {
    level = stored.getType() == JEX_TYPE_SHORT ? JexShort(stored).getValue() : JexInteger(stored).getValue();
    return JEX_S_OK;
  }
  // An older store keeps the level under its own name; it becomes the
  // setting, as a default.
  const JexObject legacy = m_settings ? m_settings->getInfo(0, JexString(u"log_level"), nullptr, JEX_SETTINGS_INTERNAL)
                                      : JexObject();
  if (legacy.getType() != JEX_TYPE_SHORT && legacy.getType() != JEX_TYPE_INT) return JEX_E_NOT_FOUND;
  const int16_t value = legacy.getType() == JEX_TYPE_SHORT ? JexShort(legacy).getValue()
                                                           : static_cast<int16_t>(JexInteger(legacy).getValue());
  setGlobalSettingValue(kLogLevel, 0, JexShort(value), false, true, true, 0);
  level = value;
  forced = false;
  isDefault = true;
  return JEX_S_OK;
}

void JexClientContext::setLogLevel(int16_t level, bool forced, bool isDefault, uint8_t account) {
  setGlobalSettingValue(kLogLevel, 0, JexShort(level), forced, isDefault, true, account);
  if (JexLogger* root = JexLogger::getRootLogger()) root->setLevel(static_cast<JexLogLevel>(level));
}

void JexClientContext::clearForceFlags() {
  if (m_config) {
    for (JexCfgGlobalKey key : {JEX_CFG_GLOBAL_PROFILE, JEX_CFG_GLOBAL_ROAMING_PROFILE}) {
      const JexObject stored = m_config->getValue(key);
      if (stored.isNull()) continue;
      JexConnectionProfile profile(stored);
      profile.clearForcedFlags();
      m_config->setValue(key, profile);
    }
    m_config->commit();
  }
  for (uint32_t id = 0; id <= 30; ++id) {
    bool forced = false;
    bool isDefault = false;
    const JexObject value = getGlobalSettingValue(id, 0, forced, isDefault);
    if (!value.isNull()) setGlobalSettingValue(id, 0, value, false, isDefault, true, 0);
  }
}

void JexClientContext::setSupportedProperties(bool p8, bool p9, bool p10, bool p11, bool p13, bool p14) {
  if (!m_config) return;
  const JexObject stored = m_config->getValue(JEX_CFG_SUPPORTED_PROPERTIES);
  const JexObject previous = stored.isNull() ? JexObject() : stored.clone();
  const bool flags[15] = {true, true, true, true, true, true, true, true, p8, p9, p10, p11, true, p13, p14};
  JexIntArrayMap properties;
  for (int32_t key = 0; key < 15; ++key) properties.put(key, JexBoolean(flags[key]));
  m_config->setValue(JEX_CFG_SUPPORTED_PROPERTIES, properties);
  m_config->commit();
  if (!previous.isNull() && previous.equals(properties)) return;
  if (JexLogger* log = JexLogger::getLogger("qxapi"))
    log->debug("JexClientContext::setSupportedProperties: Setting new supported properties");
  globalSettingChanged(12, 0, properties, false, false);
}

JexIntArrayMap JexClientContext::getSupportedProperties() {
  if (!m_config) return JexIntArrayMap(JexObject());
  if (m_config->getValue(JEX_CFG_SUPPORTED_PROPERTIES).isNull())
    setSupportedProperties(false, false, false, false, false, false);
  return JexIntArrayMap(m_config->getValue(JEX_CFG_SUPPORTED_PROPERTIES));
}
