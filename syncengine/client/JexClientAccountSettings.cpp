// The account's settings side: connection profiles built from the relay's
// push settings and stored in the account's record, push settings sent to
// the relay, and the reactions to changed account and global settings.

#include "JexClientAccount.h"

#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserverManager.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexObjectList.h"

namespace {
// Global push settings (service 0, context 0).
constexpr uint32_t kPushHome = 1;
constexpr uint32_t kPushRoaming = 2;
constexpr uint32_t kWeekdayStart = 3;
constexpr uint32_t kWeekdayStop = 4;
constexpr uint32_t kWeekendStart = 5;
constexpr uint32_t kWeekendStop = 6;
constexpr uint32_t kWeekDays = 7;
constexpr uint32_t kPushWeekends = 23;
constexpr uint32_t kPushOutsideWindow = 24;
constexpr uint32_t kExclusive = 0;
constexpr uint16_t kMailService = 256;
constexpr uint16_t kSettingsOnlyService = 285;

constexpr uint32_t kNotificationExclusivity = 15;
constexpr uint32_t kNotificationMailSetting6 = 16;
constexpr uint32_t kNotificationSpecialFolders = 26;
constexpr uint32_t kNotificationMailSetting16 = 31;
constexpr uint32_t kNotificationPasswordPolicy = 20;
constexpr uint32_t kNotificationLogLevel = 23;
constexpr uint32_t kNotificationLogTransfer = 27;
// The device policy the relay can set for the account.
constexpr uint32_t kAllowLogTransfer = 8;
constexpr uint32_t kPasswordProtection = 9;
constexpr uint32_t kPasswordType = 10;
constexpr uint32_t kPasswordLockDelay = 11;
constexpr uint32_t kPasswordMinLength = 13;
constexpr uint32_t kLogLevel = 14;
constexpr uint32_t kMailBarSenders = 12;
constexpr uint32_t kMailBarSendersToo = 16;

// The latest value of the property and whether it is forced.
JexObject latestWithMark(JexSettingsMediator* mediator, uint32_t property, bool& forced) {
  forced = false;
  return mediator ? mediator->getLatestValue(0, property, nullptr, &forced) : JexObject();
}

int16_t shortOf(const JexObject& value) { return value.getType() == JEX_TYPE_SHORT ? JexShort(value).getValue() : 0; }
bool boolOf(const JexObject& value) { return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue(); }

JexLogger* settingsLog() { return JexLogger::getLogger("qxapi"); }

struct Flag {
  bool present = false;
  bool value = false;
  bool forced = false;
};

Flag readFlag(JexSettingsMediator* mediator, uint32_t property) {
  Flag flag;
  const JexObject value = mediator->getLatestValue(0, property, nullptr, &flag.forced);
  if (value.getType() == JEX_TYPE_BOOLEAN) {
    flag.present = true;
    flag.value = JexBoolean(value).getValue();
  }
  return flag;
}

JexConnectionMode modeOf(bool on) { return on ? JEX_CONNECTION_MODE_ALWAYS_ON : JEX_CONNECTION_MODE_ON_DEMAND; }

const char* profileName(JexCfgAccountKey key) { return key == JEX_PROFILE_ROAMING ? "roaming" : "home"; }

bool sameTimeOfDay(const JexDateTime& a, const JexDateTime& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return a.getHour() == b.getHour() && a.getMinute() == b.getMinute() && a.getSecond() == b.getSecond();
}
}  // namespace

JexConnectionProfile JexClientAccount::storedConnectionProfile(JexCfgAccountKey kind) const {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  if (config && config->hasAccount(m_id)) {
    const JexObject stored = config->getValue(m_id, kind);
    return JexConnectionProfile(stored.getType() == JEX_TYPE_INT_MAP ? stored : JexObject());
  }
  auto own = m_profiles.find(kind);
  return own == m_profiles.end() ? JexConnectionProfile(JexObject()) : own->second;
}

JexConnectionProfile JexClientAccount::getConnectionProfile(JexCfgAccountKey kind) const {
  JexConnectionProfile global = m_context ? m_context->getGlobalConnectionProfile(kind == JEX_PROFILE_ROAMING)
                                          : JexConnectionProfile(JexObject());
  JexConnectionProfile profile = global.isNull() ? JexConnectionProfile()
                                                 : JexConnectionProfile(global.deepClone());
  const JexConnectionProfile own = storedConnectionProfile(kind);
  if (!own.isNull()) profile.putAll(own.intMapData());
  return profile;
}

void JexClientAccount::setConnectionProfile(JexCfgAccountKey kind, const JexConnectionProfile& profile) {
  setConnectionProfile(kind, profile, false);
}

JexConnectionProfile JexClientAccount::createConnectionProfileFromSettings(JexCfgAccountKey kind) const {
  JexConnectionProfile base = getConnectionProfile(kind);
  JexSettingsMediator* mediator = getGlobalSettingsMediator();
  if (base.isNull() || base.getSize() == 0 || !mediator) return base;
  JexConnectionProfile profile(base.deepClone());
  Flag push;
  if (kind == JEX_PROFILE_HOME) push = readFlag(mediator, kPushHome);
  if (kind == JEX_PROFILE_ROAMING) push = readFlag(mediator, kPushRoaming);
  if (push.present) {
    const Flag outside = readFlag(mediator, kPushOutsideWindow);
    const Flag weekends = readFlag(mediator, kPushWeekends);
    profile.setMode(true, false, modeOf(push.value), push.forced);
    if (kind == JEX_PROFILE_ROAMING) {
      profile.setMode(true, true, JEX_CONNECTION_MODE_ON_DEMAND, false);
      profile.setMode(false, true, JEX_CONNECTION_MODE_ON_DEMAND, false);
      profile.setMode(false, false, modeOf(push.value), push.forced);
    } else {
      profile.setMode(true, true, modeOf(outside.value), outside.forced);
      profile.setMode(false, true, modeOf(weekends.value && outside.value), false);
      profile.setMode(false, false, modeOf(weekends.value), weekends.forced);
    }
  }
  const uint32_t times[] = {kWeekdayStart, kWeekdayStop, kWeekendStart, kWeekendStop};
  for (uint32_t property : times) {
    const JexObject value = mediator->getLatestValue(0, property, nullptr, nullptr);
    if (value.getType() != JEX_TYPE_DATE_TIME) continue;
    const JexDateTime time(value);
    const bool weekday = property == kWeekdayStart || property == kWeekdayStop;
    if (property == kWeekdayStart || property == kWeekendStart) {
      profile.setDayStartTime(weekday, time, push.forced);
    } else {
      profile.setDayStopTime(weekday, time, push.forced);
    }
  }
  return profile;
}

void JexClientAccount::setConnectionProfile(JexCfgAccountKey kind, const JexConnectionProfile& profile,
                                            bool sendToRelay) {
  const JexConnectionProfile previous = getConnectionProfile(kind);
  const bool hadPrevious = !previous.isNull() && previous.getSize() > 0;
  JexConnectionProfile copy = profile.isNull() ? JexConnectionProfile() : JexConnectionProfile(profile.deepClone());
  copy.clearForcedFlags();
  if (copy.getAllowGlobalOverride()) {
    JexConnectionProfile global = m_context ? m_context->getGlobalConnectionProfile(kind == JEX_PROFILE_ROAMING)
                                            : JexConnectionProfile(JexObject());
    if (global.isNull()) global = JexConnectionProfile();
    JexIntArrayMap reduced = copy.diff(global);
    reduced.compact();
    copy = JexConnectionProfile(reduced);
  }
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  if (config && config->hasAccount(m_id)) {
    storeValue(kind, copy);
  } else {
    m_profiles[kind] = copy;
  }
  JexSettingsMediator* mediator = getGlobalSettingsMediator();
  if (!mediator || !sendToRelay || getScope() != 1) return;
  if (kind != JEX_PROFILE_HOME && kind != JEX_PROFILE_ROAMING) return;
  const bool push = profile.getMode(true, false) == JEX_CONNECTION_MODE_ALWAYS_ON;
  const bool isDefault = profile.isDefaultValue();
  auto send = [&](uint32_t property, const JexObject& value) {
    mediator->setValue(0, property, value, false, isDefault, false);
  };
  const bool pushChanged = !hadPrevious || (previous.getMode(true, false) == JEX_CONNECTION_MODE_ALWAYS_ON) != push;
  if (kind == JEX_PROFILE_HOME) {
    if (pushChanged) send(kPushHome, JexBoolean(push));
    struct Time {
      uint32_t property;
      bool weekday, start;
    } times[] = {{kWeekdayStart, true, true}, {kWeekdayStop, true, false}, {kWeekendStart, false, true},
                 {kWeekendStop, false, false}};
    for (const Time& t : times) {
      const JexDateTime now = t.start ? profile.getDayStartTime(t.weekday) : profile.getDayStopTime(t.weekday);
      const JexDateTime was = t.start ? previous.getDayStartTime(t.weekday) : previous.getDayStopTime(t.weekday);
      if (!hadPrevious || !sameTimeOfDay(now, was)) send(t.property, now);
    }
    const JexConnectionMode outside = profile.getMode(true, true);
    if (!hadPrevious || outside != previous.getMode(true, true))
      send(kPushOutsideWindow, JexBoolean(outside == JEX_CONNECTION_MODE_ALWAYS_ON));
    const JexConnectionMode weekend = profile.getMode(false, false);
    if (!hadPrevious || weekend != previous.getMode(false, false))
      send(kPushWeekends, JexBoolean(weekend == JEX_CONNECTION_MODE_ALWAYS_ON));
  } else if (pushChanged) {
    send(kPushRoaming, JexBoolean(push));
  }
  const JexResult r = mediator->commit();
  if (JexFailed(r))
    if (JexLogger* log = settingsLog())
      log->warning("Failed to commit the push settings for %s profile. Error %s", profileName(kind),
                   getJexErrorString(r).c_str());
}

void JexClientAccount::accountSettingChanged(uint32_t property, const JexObject& value) {
  JexLogger* log = settingsLog();
  JexSettingsMediator* mediator = getGlobalSettingsMediator();
  switch (property) {
    case kExclusive: {
      Flag exclusive;
      exclusive.present = value.getType() == JEX_TYPE_BOOLEAN;
      exclusive.value = exclusive.present && JexBoolean(value).getValue();
      if (!exclusive.present || exclusive.value == isAccountExclusive()) break;
      if (log)
        log->info("Account %d has changed its exclusivity setting to %s", m_id,
                  exclusive.value ? "exclusive" : "non-exclusive");
      setAccountIsExclusive(exclusive.value);
      JexIntArrayMap data(2);
      data.put(0, JexInteger(m_id));
      data.put(1, JexBoolean(exclusive.value));
      notifyClients(kNotificationExclusivity, data);
      break;
    }
    case kPushHome:
    case kPushRoaming:
    case kWeekdayStart:
    case kWeekdayStop:
    case kWeekendStart:
    case kWeekendStop:
    case kPushWeekends:
    case kPushOutsideWindow: {
      if (getScope() != 1) break;
      if (log)
        log->debug("Setting property %d changed: re-create connection profiles and schedule the next connection "
                   "transition.",
                   property);
      const JexConnectionProfile home = createConnectionProfileFromSettings(JEX_PROFILE_HOME);
      const JexConnectionProfile roaming = createConnectionProfileFromSettings(JEX_PROFILE_ROAMING);
      if (log) {
        log->trace("homeProfile: %ls", home.toString().c_str());
        log->trace("roamingProfile: %ls", roaming.toString().c_str());
      }
      const JexConnectionProfile* profiles[] = {&home, &roaming};
      for (const JexConnectionProfile* p : profiles) {
        if (p->isNull() || p->getSize() == 0) continue;
        const bool isRoaming = p == &roaming;
        if (m_context) m_context->setGlobalConnectionProfile(*p, isRoaming);
        setConnectionProfile(isRoaming ? JEX_PROFILE_ROAMING : JEX_PROFILE_HOME, *p, false);
      }
      break;
    }
    case kWeekDays: {
      JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
      const JexObject mask = mediator ? mediator->getLatestValue(0, kWeekDays, nullptr, nullptr) : JexObject();
      if (config && mask.getType() == JEX_TYPE_SHORT) config->setWeekDays(JexShort(mask), false);
      if (JexClientConnectionManager* manager = m_context ? m_context->getConnectionManager() : nullptr)
        manager->scheduleNextConnectionTransition();
      break;
    }
    case kAllowLogTransfer:
    case kPasswordProtection:
    case kPasswordType:
    case kPasswordLockDelay:
    case kPasswordMinLength:
    case kLogLevel:
      policySettingChanged(property);
      break;
    default:
      break;
  }
}

void JexClientAccount::policySettingChanged(uint32_t property) {
  if (!m_context) return;
  bool forced = false;
  bool flag = false;
  bool isDefault = false;
  // A value of another type than the policy's is not taken.
  const JexObject latest = latestWithMark(getGlobalSettingsMediator(), property, forced);
  const bool flagType = property == kAllowLogTransfer || property == kPasswordProtection;
  if (latest.getType() != (flagType ? JEX_TYPE_BOOLEAN : JEX_TYPE_SHORT)) {
    if (JexLogger* log = settingsLog())
      log->warning("Setting %d changed for account %d with a value of another type; ignored", property, m_id);
    return;
  }
  if (property == kAllowLogTransfer) {
    const JexObject value = latestWithMark(getGlobalSettingsMediator(), property, forced);
    m_context->setAllowLogTransfer(boolOf(value), forced, false, m_id);
    notifyClients(kNotificationLogTransfer, value);
    return;
  }
  if (property == kLogLevel) {
    const JexObject value = latestWithMark(getGlobalSettingsMediator(), property, forced);
    m_context->setLogLevel(shortOf(value), forced, false, m_id);
    notifyClients(kNotificationLogLevel, value);
    return;
  }
  // The password policy: clients hear of the value as it was before.
  JexIntArrayMap data(3);
  data.put(0, JexInteger(static_cast<int32_t>(property)));
  if (property == kPasswordProtection) {
    bool before = false;
    m_context->getPasswordProtection(before, flag, isDefault);
    const JexObject value = latestWithMark(getGlobalSettingsMediator(), property, forced);
    m_context->setPasswordProtection(boolOf(value), forced, false, m_id);
    data.put(1, JexBoolean(before));
  } else {
    int16_t before = 0;
    if (property == kPasswordType) m_context->getPasswordType(before, flag, isDefault);
    if (property == kPasswordLockDelay) m_context->getPasswordLockDelay(before, flag, isDefault);
    if (property == kPasswordMinLength) m_context->getPasswordMinLength(before, flag, isDefault);
    const int16_t value = shortOf(latestWithMark(getGlobalSettingsMediator(), property, forced));
    if (property == kPasswordType) m_context->setPasswordType(value, forced, false, m_id);
    if (property == kPasswordLockDelay) m_context->setPasswordLockDelay(value, forced, false, m_id);
    if (property == kPasswordMinLength) m_context->setPasswordMinLength(value, forced, false, m_id);
    data.put(1, JexShort(before));
  }
  data.put(2, JexShort(m_id));
  notifyClients(kNotificationPasswordPolicy, data);
}

void JexClientAccount::barSendersChanged() {
  bool forced = false;
  const JexObject list = latestWithMark(getSettingsMediator(kMailService), kMailBarSenders, forced);
  if (m_context) m_context->setBarSenderList(list, forced, false);
}

void JexClientAccount::mailSettingChanged(uint32_t property) {
  JexSettingsMediator* mail = getSettingsMediator(kMailService);
  switch (property) {
    case 6: {
      JexIntArrayMap data(1);
      data.put(0, JexInteger(m_id));
      notifyClients(kNotificationMailSetting6, data);
      break;
    }
    case 13: {
      const JexObject folders = mail ? mail->getLatestValue(0, 13, nullptr, nullptr) : JexObject();
      if (folders.getType() == JEX_TYPE_LIST && JexObjectList(folders).getSize() > 0) {
        notifyClients(kNotificationSpecialFolders, JexInteger(m_id));
      } else if (JexLogger* log = settingsLog()) {
        log->warning("Setting: JEX_MAIL_SETTING_CONNECTOR_SUPPORTED_SPECIAL_FOLDER_IDS changed for account %d, but "
                     "there was no content",
                     m_id);
      }
      break;
    }
    case kMailBarSenders:
      barSendersChanged();
      break;
    case kMailBarSendersToo:
      if (mail && !mail->getLatestValue(0, kMailBarSendersToo, nullptr, nullptr).isNull())
        notifyClients(kNotificationMailSetting16, JexInteger(m_id));
      barSendersChanged();
      break;
    default:
      break;
  }
}

void JexClientAccount::settingsChanged(uint8_t, const JexObject& key, const JexObject& value) {
  if (key.getType() != JEX_TYPE_LONG) return;
  const uint64_t bits = static_cast<uint64_t>(JexLong(key).getValue());
  const uint32_t property = static_cast<uint32_t>(bits & 0xFFFFFFFFu);
  const uint32_t service = static_cast<uint32_t>(bits >> 32);
  if (service == 0) {
    accountSettingChanged(property, value);
  } else if (service == kMailService) {
    mailSettingChanged(property);
  } else if (service == kSettingsOnlyService) {
    uint32_t code = 0;
    if (property >= 17 && property <= 22) code = 37;
    if (property == 25 || property == 26) code = 38;
    if (property == 28 || property == 29) code = 39;
    if (property == 27) code = 40;
    if (code) notifyClients(code, JexObject());
  }
}

void JexClientAccount::globalSettingChanged(uint32_t property, uint32_t service, const JexObject& value, bool forced,
                                            bool isDefault) {
  JexSettingsMediator* mediator = service == 0 ? getGlobalSettingsMediator()
                                               : getSettingsMediator(static_cast<uint16_t>(service));
  if (!mediator) return;
  bool latestForced = false;
  const JexObject latest = mediator->getLatestValue(service, property, nullptr, &latestForced);
  if (!latest.isNull() && !value.isNull() && latest.equals(value) && latestForced == forced) return;
  mediator->setValue(0, property, value, forced, isDefault, false);
  const JexResult r = mediator->commit();
  if (JexFailed(r))
    if (JexLogger* log = settingsLog())
      log->warning("Failed to commit the setting %d for account %d. Error %s", property, m_id,
                   getJexErrorString(r).c_str());
}
