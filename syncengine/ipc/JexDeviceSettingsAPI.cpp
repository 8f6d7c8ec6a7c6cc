#include "JexDeviceSettingsAPI.h"

#include "JexClientAccount.h"
#include "JexClientCalendarService.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientInstantMessagingService.h"
#include "JexClientMailService.h"
#include "JexClientSettings.h"
#include "JexCommonClientCommonResources.h"
#include "JexDeviceConnectionAPI.h"
#include "JexDeviceInformation.h"
#include "JexEndpointInfo.h"
#include "JexInstantMessaging.h"
#include "JexLogger.h"
#include "JexMutex.h"
#include "JexNumbers.h"

namespace {
constexpr uint32_t kMailMaxAge = 1;
constexpr int64_t kMailMaxAgeLimit = 120;
constexpr uint32_t kCalendarMaxAge = 1;
constexpr int64_t kCalendarMaxAgeLimit = 180;
constexpr uint32_t kCalendarSyncWindowEnd = 3;
constexpr uint32_t kPruneDelayMs = 20000;
constexpr int32_t kEndpointConnectorName = 8;

struct Secret {
  uint16_t service;
  uint32_t property;
};
// The IM password the IM service keeps (sealed) as client info of its
// account's service.
constexpr Secret kSecrets[] = {{JEX_IM_CONTENT_ID, JEX_IM_CLIENT_INFO_PASSWORD}};

JexLogger* settingsLog() { return JexLogger::getLogger("settings"); }

bool isPushProperty(uint16_t service, uint32_t property) {
  return service == 0 && property >= JEX_SETTING_PUSH_ROAMING && property <= JEX_SETTING_WEEKENDS_STOP;
}

// Short, Int or Long as a number; false for anything else.
bool numberOf(const JexObject& value, int64_t& number) {
  switch (value.getType()) {
    case JEX_TYPE_SHORT: number = JexShort(value).getValue(); return true;
    case JEX_TYPE_INT: number = JexInteger(value).getValue(); return true;
    case JEX_TYPE_LONG: number = JexLong(value).getValue(); return true;
    default: return false;
  }
}

bool isTrue(const JexObject& value) { return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue(); }

JexDateTime timeOfDay(int64_t minutes) {
  return JexDateTime(2002, 1, 1, static_cast<int32_t>(minutes / 60), static_cast<int32_t>(minutes % 60), 0, 0);
}

JexSettingsMediator* mediatorOf(JexClientContext* context, uint8_t accountId, uint16_t service) {
  JexClientAccount* account = context->getAccountById(accountId, false);
  if (!account || !account->getAccountSettingsMediator()) return nullptr;
  return service == 0 ? account->getGlobalSettingsMediator() : account->getSettingsMediator(service);
}

JexObject defaultValue(JexClientContext* context, uint8_t accountId, uint16_t service, uint32_t property) {
  JexCommonClientCommonResources* resources = context->getCommonResources();
  return resources ? resources->getDefaultSettingValue(accountId, service, property) : JexObject();
}

// Property 2 answers whether the engine stays off the link while roaming;
// 3 to 6 the push window's times in minutes after midnight.
JexObject getPushProperty(JexClientContext* context, uint8_t accountId, uint32_t property) {
  if (property == JEX_SETTING_PUSH_ROAMING) {
    const JexConnectionProfile roaming = JexLoadConnectionProfile(context, accountId, true);
    if (roaming.isNull()) return JexObject();
    const bool push = roaming.getMode(true, false) == JEX_CONNECTION_MODE_ALWAYS_ON ||
                      roaming.getMode(false, false) == JEX_CONNECTION_MODE_ALWAYS_ON;
    return JexBoolean(!push);
  }
  const JexConnectionProfile home = JexLoadConnectionProfile(context, accountId, false);
  if (home.isNull()) return JexObject();
  const bool weekday = property == JEX_SETTING_WEEKDAYS_START || property == JEX_SETTING_WEEKDAYS_STOP;
  const bool start = property == JEX_SETTING_WEEKDAYS_START || property == JEX_SETTING_WEEKENDS_START;
  const JexDateTime time = start ? home.getDayStartTime(weekday) : home.getDayStopTime(weekday);
  if (time.isNull()) return JexObject();
  return JexInteger(time.getHour() * 60 + time.getMinute());
}

JexObject readAccountZero(JexClientContext* context, uint16_t service, uint32_t property) {
  JexClientConfig* config = context->getConfig();
  switch (property) {
    case JEX_SETTING_LOW_POWER_PUSH_OFF:
      return config ? config->getValue(JEX_CFG_SMART_POWER_MGMT) : JexObject();
    case JEX_SETTING_WORKING_DAYS: {
      const JexObject days = config ? config->getValue(JEX_CFG_WEEKDAYS_ARRAY) : JexObject();
      return days.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(days).get(0) : JexObject();
    }
    case JEX_SETTING_TRIGGER_SYNC_DELAY_SECS:
      return JexInteger(static_cast<int32_t>(JexConnectionGetTriggerSyncDelay(context)));
    case JEX_SETTING_SMS_TRIGGERS_ENABLED:
      return JexBoolean(JexConnectionTriggersEnabled(context));
    default: {
      bool forced = false, isDefault = false;
      return context->getGlobalSettingValue(property, service, forced, isDefault);
    }
  }
}

// A copy of the home profile as the roaming one, every mode manual when
// the engine must not push while roaming.
JexConnectionProfile roamingFrom(const JexConnectionProfile& home, bool noPush) {
  JexConnectionProfile roaming = home.isNull() ? JexConnectionProfile() : JexConnectionProfile(home.deepClone());
  if (noPush)
    for (bool weekday : {true, false})
      for (bool outside : {false, true}) roaming.setMode(weekday, outside, JEX_CONNECTION_MODE_ON_DEMAND, false);
  return roaming;
}

void logRoaming(const char* verb, const JexConnectionProfile& roaming) {
  JexLogger* log = settingsLog();
  if (!log) return;
  const JexString text = roaming.isNull() ? JexString(u"null") : roaming.toString();
  log->info("JEX_CLIENT_SETTING_PUSH_ROAMING %s: %ws", verb, text.c_str());
}

// The roaming profile of every account follows the value: a copy of its
// home profile, all manual when the engine must not push while roaming.
void applyRoamingToAccounts(JexClientContext* context, bool noPush, bool onlyDiffering, bool reschedule) {
  for (uint32_t i = 0; i < context->getNumAccounts(true); ++i) {
    JexClientAccount* account = context->getAccountByIndex(i, false, false);
    if (!account) continue;
    if (onlyDiffering && isTrue(getPushProperty(context, account->getAccountId(), JEX_SETTING_PUSH_ROAMING)) == noPush)
      continue;
    const JexConnectionProfile roaming = roamingFrom(account->getConnectionProfile(JEX_PROFILE_HOME), noPush);
    JexAccountSetConnectionProfile(account, JEX_PROFILE_ROAMING, roaming, true, reschedule);
  }
}

void writePushRoaming(JexClientContext* context, uint8_t accountId, bool noPush) {
  const JexConnectionProfile current = JexLoadConnectionProfile(context, accountId, true);
  logRoaming("was", current);
  bool forced = false;
  if (!current.isNull()) current.getMode(true, false, &forced);
  if (forced) return;
  if (JexLogger* log = settingsLog()) log->info("bNoPush: %d  globalAccount? %d", noPush ? 1 : 0, accountId == 0 ? 1 : 0);
  const JexConnectionProfile roaming = roamingFrom(JexLoadConnectionProfile(context, accountId, false), noPush);
  JexStoreConnectionProfile(context, accountId, roaming, true, true);
  logRoaming("is", roaming);
  if (accountId == 0) applyRoamingToAccounts(context, noPush, false, true);
}

// Sets one window time in both profiles unless the home profile's value is
// forced.
void applyWindowTime(JexConnectionProfile& home, JexConnectionProfile& roaming, uint32_t property, int64_t minutes) {
  const bool weekday = property == JEX_SETTING_WEEKDAYS_START || property == JEX_SETTING_WEEKDAYS_STOP;
  const bool start = property == JEX_SETTING_WEEKDAYS_START || property == JEX_SETTING_WEEKENDS_START;
  bool forced = false;
  if (start) home.getDayStartTime(weekday, &forced);
  else home.getDayStopTime(weekday, &forced);
  if (forced) return;
  const JexDateTime time = timeOfDay(minutes);
  for (JexConnectionProfile* profile : {&home, &roaming}) {
    if (start) profile->setDayStartTime(weekday, time, false);
    else profile->setDayStopTime(weekday, time, false);
  }
}

// Account 0 stores the home profile first, an account its roaming one.
void storeProfiles(JexClientContext* context, uint8_t accountId, const JexConnectionProfile& home,
                   const JexConnectionProfile& roaming, bool rescheduleFirst) {
  if (accountId == 0) {
    JexStoreConnectionProfile(context, 0, home, false, rescheduleFirst);
    JexStoreConnectionProfile(context, 0, roaming, true, true);
  } else {
    JexStoreConnectionProfile(context, accountId, roaming, true, rescheduleFirst);
    JexStoreConnectionProfile(context, accountId, home, false, true);
  }
}

JexResult writeWindowTime(JexClientContext* context, uint8_t accountId, uint32_t property, const JexObject& value) {
  int64_t minutes = 0;
  if (!numberOf(value, minutes) || minutes < 0 || minutes >= 24 * 60) return JEX_E_INVALID_PARAMETER;
  JexConnectionProfile home = JexLoadConnectionProfile(context, accountId, false);
  JexConnectionProfile roaming = JexLoadConnectionProfile(context, accountId, true);
  if (home.isNull() || roaming.isNull()) return JEX_E_NOT_FOUND;
  applyWindowTime(home, roaming, property, minutes);
  storeProfiles(context, accountId, home, roaming, true);
  // The accounts learn at once whether they are in the window now.
  context->refreshAccountPushWindowTracking();
  return JEX_S_OK;
}

JexResult writeLowPowerPushOff(JexClientContext* context, const JexObject& value) {
  JexClientConfig* config = context->getConfig();
  if (!config) return JEX_E_FAILED;
  const JexObject old = config->getValue(JEX_CFG_SMART_POWER_MGMT);
  config->setValue(JEX_CFG_SMART_POWER_MGMT, value);
  config->commit();
  JexClientConnectionManager* manager = context->getConnectionManager();
  if (old.getType() == JEX_TYPE_BOOLEAN && !JexBoolean(old).getValue() && isTrue(value) && manager &&
      manager->getDeviceInformation())
    manager->getDeviceInformation()->onBatteryLevelChanged(0);
  return JEX_S_OK;
}

// The first account whose endpoint names the connector that imposes the
// working days.
JexClientAccount* workingDaysAccount(JexClientContext* context) {
  for (uint32_t i = 0; i < context->getNumAccounts(true); ++i) {
    JexClientAccount* account = context->getAccountByIndex(i, false, false);
    const JexEndpointInfo* info = account ? account->getEndpointInfo() : nullptr;
    if (info && !info->getProfile().isNull() &&
        info->getProfile().getString(kEndpointConnectorName, JexString(u"")).equals(JexString(u"VARIX")))
      return account;
  }
  return nullptr;
}

JexResult setWorkingDays(JexClientContext* context, const JexObject& value) {
  JexLock lock(context->getGlobalLockPtr());
  JexClientConfig* config = context->getConfig();
  if (!config) return JEX_E_FAILED;
  int64_t mask = 0;
  if (!numberOf(value, mask)) return JEX_E_INVALID_PARAMETER;
  JexClientAccount* imposing = workingDaysAccount(context);
  JexSettingsMediator* mediator = imposing ? imposing->getGlobalSettingsMediator() : nullptr;
  if (mediator) {
    bool flag01 = false;
    mediator->getLatestValue(0, JEX_SETTING_WORKING_DAYS, nullptr, &flag01);
    if (flag01) return JEX_E_SETTING_IMPOSED;
  }
  const JexShort days(static_cast<int16_t>(mask));
  if (config->getWeekDays().getValue() == days.getValue()) return JEX_S_OK;
  config->setWeekDays(days, false);
  context->refreshAccountPushWindowTracking();
  if (!mediator) return JEX_S_OK;
  const JexResult r = mediator->setValue(0, JEX_SETTING_WORKING_DAYS, days, config->isWeekDaysDefault(), false, false);
  return JexFailed(r) ? r : mediator->commit();
}

JexResult writeAccountZero(JexClientContext* context, uint16_t service, uint32_t property, const JexObject& value) {
  switch (property) {
    case JEX_SETTING_LOW_POWER_PUSH_OFF:
      return writeLowPowerPushOff(context, value);
    case JEX_SETTING_TRIGGER_SYNC_DELAY_SECS: {
      int64_t delay = 0;
      if (!numberOf(value, delay) || delay < 0) return JEX_E_INVALID_PARAMETER;
      return JexConnectionSetTriggerSyncDelay(context, static_cast<unsigned long>(delay));
    }
    case JEX_SETTING_WORKING_DAYS:
      return setWorkingDays(context, value);
    default:
      context->setGlobalSettingValue(property, service, value, false, false, true, 0);
      return JEX_S_OK;
  }
}

// A maximum age above the limit is refused; a shorter one than stored
// prunes soon.
JexResult checkAgeLimit(JexSettingsMediator* mediator, uint32_t property, const JexObject& value, int64_t limit,
                        bool& shorter) {
  int64_t days = 0;
  if (limit > 0 && numberOf(value, days) && days > limit) return JEX_E_INVALID_PARAMETER;
  int64_t stored = 0;
  const JexObject current = mediator->getLatestValue(0, property, nullptr, nullptr);
  shorter = current.isNull() || (numberOf(current, stored) && numberOf(value, days) && stored > days);
  return JEX_S_OK;
}

JexResult checkServiceLimits(JexClientAccount* account, JexSettingsMediator* mediator, uint16_t service,
                             uint32_t property, const JexObject& value) {
  bool shorter = false;
  if (service == JEX_CONTENT_ID_MAIL && property == kMailMaxAge) {
    const JexResult r = checkAgeLimit(mediator, property, value, kMailMaxAgeLimit, shorter);
    if (JexFailed(r)) return r;
    if (shorter)
      if (auto* mail = dynamic_cast<JexClientMailService*>(account->getActiveServiceById(service)))
        mail->restartPruneTask(kPruneDelayMs);
  } else if (service == JEX_CONTENT_ID_CALENDAR && (property == kCalendarMaxAge || property == kCalendarSyncWindowEnd)) {
    const JexResult r =
        checkAgeLimit(mediator, property, value, property == kCalendarMaxAge ? kCalendarMaxAgeLimit : 0, shorter);
    if (JexFailed(r)) return r;
    if (shorter)
      if (auto* calendar = dynamic_cast<JexClientCalendarService*>(account->getActiveServiceById(service)))
        calendar->startPruneTask(kPruneDelayMs);
  }
  return JEX_S_OK;
}

JexResult writeAccountSetting(JexClientContext* context, uint8_t accountId, const JexSetting& setting,
                              const JexObject& value, bool send) {
  JexSettingsMediator* mediator = mediatorOf(context, accountId, setting.service);
  if (!mediator) return JEX_E_NOT_FOUND;
  JexResult r = checkServiceLimits(context->getAccountById(accountId, false), mediator, setting.service,
                                   setting.property, value);
  if (JexFailed(r)) return r;
  r = mediator->setValue(setting.context, setting.property, value, false, false, false);
  if (r != JEX_S_OK) return r;
  if (send) mediator->commit();
  return JEX_S_OK;
}

JexClientSettings* storeOf(JexClientContext* context) { return context ? context->getSettings() : nullptr; }
}  // namespace

bool JexIsSecretSetting(uint16_t service, uint32_t property) {
  for (const Secret& secret : kSecrets)
    if (secret.service == service && secret.property == property) return true;
  return false;
}

JexResult JexSettingsGetValue2(JexClientContext* context, uint8_t accountId, const JexSetting& setting, JexObject& value) {
  value = JexObject();
  if (!context || JexIsSecretSetting(setting.service, setting.property)) return JEX_S_OK;
  if (isPushProperty(setting.service, setting.property)) {
    value = getPushProperty(context, accountId, setting.property);
    return JEX_S_OK;
  }
  if (setting.property < JEX_SETTING_CLIENT_INFO_BASE && accountId != 0) {
    JexSettingsMediator* mediator = mediatorOf(context, accountId, setting.service);
    if (mediator) value = mediator->getLatestValue(setting.context, setting.property, nullptr, nullptr);
    return JEX_S_OK;
  }
  if (setting.property < JEX_SETTING_CLIENT_INFO_BASE) {
    value = readAccountZero(context, setting.service, setting.property);
  } else {
    const JexInteger key(static_cast<int32_t>(setting.property));
    value = accountId == 0 ? JexSettingsGetClientInfo(context, key)
                           : JexSettingsGetClientInfo(context, accountId, setting.service, key);
  }
  if (value.isNull()) value = defaultValue(context, accountId, setting.service, setting.property);
  return JEX_S_OK;
}

JexResult JexSettingsGetValue(JexClientContext* context, uint8_t accountId, uint16_t service, uint32_t property,
                              JexObject& value) {
  return JexSettingsGetValue2(context, accountId, JexSetting(service, 0, property), value);
}

JexResult JexSettingsGet(JexClientContext* context, uint8_t accountId, uint16_t service, uint32_t property,
                         JexIntArrayMap& record) {
  JexObject value;
  const JexResult result = JexSettingsGetValue(context, accountId, service, property, value);
  if (record.isNull()) record = JexIntArrayMap();
  record.putInt(JEX_SETTINGS_OBJECT_PROPERTY, static_cast<int32_t>(property));
  if (!context || JexIsSecretSetting(service, property)) {
    record.putInt(JEX_SETTINGS_OBJECT_FLAGS, 0);
    return result;
  }
  int32_t flags = 0;
  if (property < JEX_SETTING_CLIENT_INFO_BASE && accountId == 0) {
    bool forced = false, isDefault = false;
    context->getGlobalSettingValue(property, service, forced, isDefault);
    flags = (forced ? JEX_SETTING_FLAG_FORCED : 0) | (isDefault ? JEX_SETTING_FLAG_DEFAULT : 0);
  } else if (property < JEX_SETTING_CLIENT_INFO_BASE) {
    JexSettingsMediator* mediator = mediatorOf(context, accountId, service);
    bool flag01 = false;
    value = mediator ? mediator->getLatestValue(0, property, nullptr, &flag01) : JexObject();
    flags = flag01 ? 1 : 0;
  }
  JexObject fallback = defaultValue(context, accountId, service, property);
  if (isPushProperty(service, property) && property != JEX_SETTING_PUSH_ROAMING && fallback.getType() == JEX_TYPE_DATE_TIME)
    fallback = JexInteger(JexDateTime(fallback).getHour());
  record.putIfNotNull(JEX_SETTINGS_OBJECT_VALUE, value);
  record.putInt(JEX_SETTINGS_OBJECT_FLAGS, flags);
  record.putIfNotNull(JEX_SETTINGS_OBJECT_DEFAULT, fallback);
  return result;
}

JexResult JexSettingsSetValue2(JexClientContext* context, uint8_t accountId, const JexSetting& setting,
                               const JexObject& value, bool send) {
  if (!context) return JEX_E_INVALID_PARAMETER;
  const uint32_t property = setting.property;
  if (property >= JEX_SETTING_CLIENT_INFO_BASE) {
    const JexInteger key(static_cast<int32_t>(property));
    return accountId == 0 ? JexSettingsSetClientInfo(context, key, value, send)
                          : JexSettingsSetClientInfo(context, accountId, setting.service, key, value, send);
  }
  if (isPushProperty(setting.service, property)) {
    if (accountId != 0 && !context->getAccountById(accountId, false)) return JEX_E_NOT_FOUND;
    if (property == JEX_SETTING_PUSH_ROAMING) {
      if (value.getType() != JEX_TYPE_BOOLEAN) return JEX_E_INVALID_PARAMETER;
      writePushRoaming(context, accountId, JexBoolean(value).getValue());
    } else {
      const JexResult r = writeWindowTime(context, accountId, property, value);
      if (JexFailed(r)) return r;
    }
    return accountId == 0 ? JexSettingsSetClientInfo(context, JexInteger(static_cast<int32_t>(property)), value, send)
                          : JEX_S_OK;
  }
  if (accountId == 0) return writeAccountZero(context, setting.service, property, value);
  return writeAccountSetting(context, accountId, setting, value, send);
}

JexResult JexSettingsSetValue(JexClientContext* context, uint8_t accountId, uint16_t service, uint32_t property,
                              const JexObject& value, bool send) {
  return JexSettingsSetValue2(context, accountId, JexSetting(service, 0, property), value, send);
}

JexResult JexSettingsSetAllValues(JexClientContext* context, uint8_t accountId, uint16_t service,
                                  const JexIntArrayMap& values, bool send) {
  if (values.isNull()) return JEX_S_OK;
  for (int32_t i = 0; i < values.getSize(); ++i) {
    const bool last = i + 1 == values.getSize();
    const JexResult r = JexSettingsSetValue(context, accountId, service, static_cast<uint32_t>(values.getKeyAt(i)),
                                            values.getAt(i), last && send);
    if (r != JEX_S_OK) return r;
  }
  return JEX_S_OK;
}

JexResult JexSettingsSetPushProperties(JexClientContext* context, uint8_t accountId, const JexIntArrayMap& properties) {
  if (!context || properties.isNull() || properties.getSize() == 0) return JEX_S_OK;
  if (accountId != 0 && !context->getAccountById(accountId, false)) return JEX_E_NOT_FOUND;
  JexConnectionProfile home = JexLoadConnectionProfile(context, accountId, false);
  JexConnectionProfile roaming = JexLoadConnectionProfile(context, accountId, true);
  if (home.isNull() || roaming.isNull()) return JEX_E_NOT_FOUND;
  for (int32_t i = 0; i < properties.getSize(); ++i) {
    const uint32_t key = static_cast<uint32_t>(properties.getKeyAt(i));
    int64_t minutes = 0;
    if (key < JEX_SETTING_WEEKDAYS_START || key > JEX_SETTING_WEEKENDS_STOP) continue;
    if (!numberOf(properties.getAt(i), minutes) || minutes < 0 || minutes >= 24 * 60) return JEX_E_INVALID_PARAMETER;
    applyWindowTime(home, roaming, key, minutes);
  }
  if (properties.containsKey(JEX_SETTING_PUSH_ROAMING)) {
    const bool noPush = isTrue(properties.get(JEX_SETTING_PUSH_ROAMING));
    logRoaming("was", roaming);
    bool forced = false;
    roaming.getMode(true, false, &forced);
    if (!forced) {
      if (JexLogger* log = settingsLog())
        log->info("bNoPush: %d  globalAccount? %d", noPush ? 1 : 0, accountId == 0 ? 1 : 0);
      roaming = roamingFrom(home, noPush);
      if (accountId == 0) {
        logRoaming("is", roaming);
        applyRoamingToAccounts(context, noPush, true, false);
      } else {
        logRoaming("is", roaming);
      }
    }
  }
  storeProfiles(context, accountId, home, roaming, false);
  return JEX_S_OK;
}

JexObject JexSettingsGetClientInfo(JexClientContext* context, const JexObject& key) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientSettings* settings = storeOf(context);
  return settings ? settings->getInfo(0, key, nullptr, JEX_SETTINGS_EXTERNAL) : JexObject();
}

JexObject JexSettingsGetClientInfo(JexClientContext* context, uint8_t accountId, const JexObject& key) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientSettings* settings = storeOf(context);
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  if (!settings || !config || !config->hasAccount(accountId)) return JexObject();
  return settings->getInfo(accountId, key, nullptr, JEX_SETTINGS_EXTERNAL);
}

JexObject JexSettingsGetClientInfo(JexClientContext* context, uint8_t accountId, uint16_t service, const JexObject& key) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientSettings* settings = storeOf(context);
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  if (!settings || !config || !config->hasService(accountId, service)) return JexObject();
  if (key.getType() == JEX_TYPE_INT && JexIsSecretSetting(service, static_cast<uint32_t>(JexInteger(key).getValue())))
    return JexObject();
  return settings->getServiceInfo(accountId, service, key, nullptr, JEX_SETTINGS_EXTERNAL);
}

JexResult JexSettingsSetClientInfo(JexClientContext* context, const JexObject& key, const JexObject& value, bool commit) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientSettings* settings = storeOf(context);
  if (!settings) return JEX_E_FAILED;
  return settings->setInfo(0, key, value, 0, JEX_SETTINGS_EXTERNAL, commit);
}

JexResult JexSettingsSetClientInfo(JexClientContext* context, uint8_t accountId, const JexObject& key,
                                   const JexObject& value, bool commit) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  if (!config || !config->hasAccount(accountId)) return JEX_E_NOT_FOUND;
  JexClientSettings* settings = storeOf(context);
  if (!settings) return JEX_E_FAILED;
  return settings->setInfo(accountId, key, value, 0, JEX_SETTINGS_EXTERNAL, commit);
}

JexResult JexSettingsSetClientInfo(JexClientContext* context, uint8_t accountId, uint16_t service, const JexObject& key,
                                   const JexObject& value, bool commit) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  if (!config || !config->hasService(accountId, service)) return JEX_E_NOT_FOUND;
  JexClientSettings* settings = storeOf(context);
  if (!settings) return JEX_E_FAILED;
  return settings->setServiceInfo(accountId, service, key, value, 0, JEX_SETTINGS_EXTERNAL, commit);
}

JexResult JexSettingsCommitClientInfo(JexClientContext* context) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientSettings* settings = storeOf(context);
  return settings ? settings->commit() : JEX_E_FAILED;
}
