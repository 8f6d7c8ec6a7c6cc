// One service's settings of an account in the client settings.

#include "JexClientSettingsStorageHandler.h"

#include "JexArrayMap.h"
#include "JexClientContext.h"
#include "JexClientSettings.h"
#include "JexCommonClientCommonResources.h"
#include "JexNumbers.h"

namespace {
JexLong keyOf(const JexSetting& setting) {
  return JexLong(static_cast<int32_t>(setting.context), static_cast<int32_t>(setting.property));
}
}  // namespace

JexClientSettingsStorageHandler::JexClientSettingsStorageHandler(uint8_t account, uint16_t service,
                                                                 JexClientSettings* settings,
                                                                 JexClientContext* context)
    : m_account(account), m_service(service), m_settings(settings), m_context(context) {}

JexResult JexClientSettingsStorageHandler::getValue(const JexSetting& setting, JexObject& value, uint16_t& flags) {
  const JexLong key = keyOf(setting);
  uint16_t stored = 0;
  if (m_settings)
    value = m_service == 0 ? m_settings->getInfo(m_account, key, &stored, JEX_SETTINGS_EXTERNAL)
                           : m_settings->getServiceInfo(m_account, m_service, key, &stored, JEX_SETTINGS_EXTERNAL);
  flags = stored;
  if (!value.isNull()) return JEX_S_OK;
  JexCommonClientCommonResources* resources = m_context ? m_context->getCommonResources() : nullptr;
  if (resources) value = resources->getDefaultSettingValue(m_account, m_service, setting.property);
  if (value.isNull()) return JEX_E_NOT_FOUND;
  flags = static_cast<uint16_t>(flags | JEX_SETTING_FLAG_DEFAULT);
  return JEX_S_OK;
}

JexResult JexClientSettingsStorageHandler::setValue(const JexSetting& setting, const JexObject& value,
                                                    uint16_t flags) {
  if (!m_settings) return JEX_E_INVALID_STATE;
  if (flags & JEX_SETTING_FLAG_DEFAULT) {
    JexObject current;
    uint16_t currentFlags = 0;
    if (getValue(setting, current, currentFlags) == JEX_S_OK && !(currentFlags & JEX_SETTING_FLAG_DEFAULT))
      return JEX_E_VALUE_DEFAULT_OVERRIDDEN;
  }
  const JexLong key = keyOf(setting);
  return m_service == 0 ? m_settings->setInfo(m_account, key, value, flags, JEX_SETTINGS_EXTERNAL, false)
                        : m_settings->setServiceInfo(m_account, m_service, key, value, flags, JEX_SETTINGS_EXTERNAL,
                                                     false);
}

std::vector<JexSetting> JexClientSettingsStorageHandler::settingsOf(uint16_t service) {
  std::vector<JexSetting> list;
  if (!m_settings) return list;
  JexArrayMap entries = service == 0 ? m_settings->getGlobalInfo(m_account, nullptr, JEX_SETTINGS_EXTERNAL)
                                     : m_settings->getServiceSettings(m_account, service, JEX_SETTINGS_EXTERNAL);
  for (int32_t i = 0; !entries.isNull() && i < entries.getSize(); ++i) {
    const JexObject key = entries.getKeyAt(i);
    if (key.getType() != JEX_TYPE_LONG) continue;
    const uint64_t both = static_cast<uint64_t>(JexLong(key).getValue());
    list.emplace_back(service, static_cast<uint32_t>(both >> 32), static_cast<uint32_t>(both));
  }
  return list;
}

std::vector<JexSetting> JexClientSettingsStorageHandler::enumerateGlobalSettings() { return settingsOf(0); }

std::vector<JexSetting> JexClientSettingsStorageHandler::enumerateSettings() { return settingsOf(m_service); }

JexResult JexClientSettingsStorageHandler::commit() {
  return m_settings && m_settings->commit() == JEX_S_OK ? JEX_S_OK : JEX_E_FAILED;
}
