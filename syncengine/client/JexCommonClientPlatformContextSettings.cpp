// The handset context's connection, relay and MSISDN-validation settings,
// read from the resources' "common_strings" (built-in values overridden by
// the brand), and the outcome of a phone-number validation. Identities are
// logged by their last four digits only.

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientTransportManager.h"
#include "JexCommonClientCommonResources.h"
#include "JexCommonClientPlatformContext.h"
#include "JexConnectionSettings.h"
#include "JexDeviceAccountAPI.h"
#include "JexDeviceClientSettingsAPI.h"
#include "JexDeviceConnectionAPI.h"
#include "JexDeviceInformation.h"
#include "JexDeviceStatusAPI.h"
#include "JexEngineApi.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexResourceManager.h"
#include "JexTransportMultiplexer.h"

namespace {
constexpr char16_t kSection[] = u"common_strings";
const char16_t kDefaultRelayHost[] = u"relay.example.net";
constexpr uint32_t kSettingSubscriberId = 0x10000014;
constexpr uint32_t kSettingSmartPowerDefault = 18;
constexpr int32_t kProfileMsisdn = 105;
constexpr int32_t kProfileTriggers = 109;
constexpr JexClientAccountStatus kStatusRequiresAttention = 8;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

bool hasText(const JexString& text) { return !text.isNull() && text.getLength() > 0; }

JexDateTime atHour(int hour) { return JexDateTime(2002, 1, 1, hour, 0, 0, 0); }

void logProfile(const char* title, const JexConnectionProfile& profile) {
  JexLogger* l = log();
  if (!l) return;
  l->info("%s", title);
  l->info("WkDay(%d-%d), WkEnd(%d-%d) %s mode (On-demand mode otherwise)", profile.getDayStartTime(true).getHour(),
          profile.getDayStopTime(true).getHour(), profile.getDayStartTime(false).getHour(),
          profile.getDayStopTime(false).getHour(),
          profile.getMode(true, false) == JEX_CONNECTION_MODE_ALWAYS_ON ? "Always-on" : "On-demand");
}
}  // namespace

JexResult JexCommonClientPlatformContext::initRelayInfo() {
  JexString host = JexConnectionGetRelayHost(this);
  int port = JexConnectionGetRelayPort(this);
  if (!hasText(host)) {
    host = m_resourceManager->getString(kSection, u"general.relay_host", kDefaultRelayHost);
    port = m_resourceManager->getInt(kSection, u"general.relay_port", 7735);
  }
  const JexNarrowString narrow = host.getNonUnicodeChars(JexStringEncoding::UTF8, nullptr);
  JexConnectionSetRelayInfo(this, narrow.c_str(), static_cast<uint16_t>(port));
  return JEX_S_OK;
}

void JexCommonClientPlatformContext::initConnectionSettings() {
  JexResourceManager* r = m_resourceManager;
  auto seconds = [&](const char16_t* key, int fallback) {
    return static_cast<unsigned long>(r->getInt(kSection, key, fallback)) * 1000ul;
  };
  JexConnectionSetSocketTimeoutWithTriggers(this, seconds(u"settings.inactivity_timeout", 180));
  JexConnectionSetSocketInactivityDisconnect(this, r->getBoolean(kSection, u"settings.inactivity_disconnect", true));
  if (JexConnectionSettings* settings = m_connectionManager ? m_connectionManager->getConnectionSettings() : nullptr)
    settings->setShouldSendKeepAlive(r->getBoolean(kSection, u"settings.keepalive_default", true));
  JexConnectionSetKeepaliveParameters(this, seconds(u"settings.keepalive_interval", 300),
                                      seconds(u"settings.keepalive_interval_min", 60),
                                      seconds(u"settings.keepalive_interval_max", 900),
                                      seconds(u"settings.keepalive_interval_step", 120));
  if (JexTransportMultiplexer* mux = m_transportManager ? m_transportManager->getMultiplexer() : nullptr) {
    mux->m_keepaliveTimeout = static_cast<uint32_t>(seconds(u"settings.keepalive_timeout", 120));
    mux->m_keepaliveTimeoutArmed = false;
  }
  if (const int minutes = r->getInt(kSection, u"settings.upgrade_check_interval_min", 0))
    JexSetUpgradeCheckInterval(this, static_cast<unsigned long>(minutes));
  if (const int idle = r->getInt(kSection, u"settings.inactivity_low_priority_operation_sec", 0))
    JexClientSetInactiveLowPrioritySyncOperation(this, static_cast<unsigned long>(idle));

  const JexTransportProfile device = JexGetDeviceProfileInfo(this);
  const bool triggers = !device.isNull() && device.getInt(kProfileTriggers, 0) != 0;
  if (triggers) JexConnectionEnableTriggers(this);
  else JexConnectionDisableTriggers(this);
  if (JexLogger* l = log()) l->info("SMS trigger enabled: %s", triggers ? "true" : "false");

  JexConnectionProfile home{JexObject()}, roaming{JexObject()};
  JexAccountGetGlobalConnectionProfile(this, home, false);
  JexAccountGetGlobalConnectionProfile(this, roaming, true);
  if (home.isNull()) {
    home = JexConnectionProfile();
    const struct {
      bool weekday;
      const char16_t* start;
      const char16_t* stop;
    } days[] = {{true, u"push.default.weekday_start", u"push.default.weekday_stop"},
                {false, u"push.default.weekend_start", u"push.default.weekend_stop"}};
    const bool alwaysOn = r->getBoolean(kSection, u"push.default.always_on_home", true);
    for (const auto& day : days) {
      home.setDayStartTime(day.weekday, atHour(r->getInt(kSection, day.start, 7)), false);
      home.setDayStopTime(day.weekday, atHour(r->getInt(kSection, day.stop, 21)), false);
      home.setFrequencySecs(day.weekday, false, 900, false);
      home.setFrequencySecs(day.weekday, true, 1800, false);
      home.setMode(day.weekday, false,
                   day.weekday && alwaysOn ? JEX_CONNECTION_MODE_ALWAYS_ON : JEX_CONNECTION_MODE_ON_DEMAND, false);
      home.setMode(day.weekday, true, JEX_CONNECTION_MODE_ON_DEMAND, false);
    }
    JexAccountSetGlobalConnectionProfile(this, home, false, true, true);
    logProfile("Global Home Connection Profile:", home);
  }
  if (roaming.isNull()) {
    roaming = JexConnectionProfile(home.deepClone());
    const JexConnectionMode mode = r->getBoolean(kSection, u"push.default.always_on_roam", true)
                                       ? JEX_CONNECTION_MODE_ALWAYS_ON
                                       : JEX_CONNECTION_MODE_ON_DEMAND;
    roaming.setMode(true, false, mode, false);
    roaming.setMode(false, false, mode, false);
    JexAccountSetGlobalConnectionProfile(this, roaming, true, true, true);
    logProfile("Global Roaming Connection Profile:", roaming);
  }
  if (m_config && m_config->getValue(JEX_CFG_SMART_POWER_MGMT).isNull() && m_commonResources) {
    m_config->setValue(JEX_CFG_SMART_POWER_MGMT,
                       m_commonResources->getDefaultSettingValue(0, 0, kSettingSmartPowerDefault));
    m_config->commit();
  }
}

JexResult JexCommonClientPlatformContext::initMsisdnParameters() {
  JexResourceManager* r = m_resourceManager;
  const JexString protocol = r->getString(kSection, u"general.msisdn_validation_protocol", u"");
  const uint8_t method = protocol.equalsIgnoreCase(JexString(u"http"))  ? 2
                         : protocol.equalsIgnoreCase(JexString(u"sms")) ? 1
                                                                       : 0;
  JexSetMSISDNValidationParameters(this, r->getBoolean(kSection, u"general.msisdn_validation_blocks_usage", false),
                                   r->getBoolean(kSection, u"general.msisdn_validation_at_startup", false), method,
                                   r->getInt(kSection, u"general.msisdn_validation_periodic_hours", 0),
                                   r->getInt(kSection, u"general.msisdn_validation_wait_time_minutes", 0),
                                   r->getString(kSection, u"general.validation_phonenumber", u""),
                                   r->getString(kSection, u"general.msisdn_validation_url", u""),
                                   r->getString(kSection, u"general.validation_keyword", u""));
  return JEX_S_OK;
}

JexResult JexCommonClientPlatformContext::runMsisdnValidation() {
  const bool provisioned = JexIsProvisioned(this);
  const bool revalidateSim =
      m_resourceManager->getBoolean(kSection, u"general.msisdn_validation_revalidation_sim", false);
  JexDeviceInformation* device = m_connectionManager ? m_connectionManager->getDeviceInformation() : nullptr;
  const JexString current = device ? device->getSubscriberId() : JexString(u"");
  const JexObject storedValue = getGlobalSettingValue(kSettingSubscriberId);
  const bool isStored = storedValue.getType() == JEX_TYPE_STRING;
  const JexString stored = isStored ? JexString(storedValue) : JexString(u"");
  const bool differs = isStored && !stored.equalsIgnoreCase(current);
  const bool simSwapped = revalidateSim && hasText(current) && differs;
  const bool validateNow = isMSISDNValidationRequiredAtStartup() || (revalidateSim && (!hasText(current) || !isStored || differs));
  JexLogger* l = log();
  if (l)
    l->info("MSISDN check at startup: bValidationAtStartup=%d, bValidateSim=%d, bSimSwapDetected=%d, bValidateNow=%d",
            isMSISDNValidationRequiredAtStartup() ? 1 : 0, revalidateSim ? 1 : 0, simSwapped ? 1 : 0,
            validateNow ? 1 : 0);
  if (provisioned) {
    if (getMSISDNValidationMethod() != 0 && validateNow) {
      sendMSISDNValidation(15000);
      return JEX_S_OK;
    }
    JexNotifyMSISDNValidationNotNeeded(this);
    for (uint32_t i = 0; JexClientAccount* account = getAccountByIndex(i, false, false); ++i)
      if (account->getAccountStatus() == kStatusRequiresAttention) account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
  }
  if (!isStored && hasText(current)) setGlobalSettingValue(kSettingSubscriberId, 0, current);
  if (simSwapped) {
    if (l) l->info("sim swap detected but validation is not enabled - updating device profile");
    const JexString number = device ? device->getMobileNumber() : JexString(u"");
    if (hasText(number)) onMSISDNValidationCompletePlat(JexError(), number);
    else if (l) l->info("failed to obtain new phone number");
  }
  return JEX_S_OK;
}

void JexCommonClientPlatformContext::onMSISDNValidationCompletePlat(const JexError& error, const JexString& msisdn) {
  JexLogger* l = log();
  const bool failed = (!error.isNull() && error.getCode() != 0) || msisdn.isNull() || msisdn.getLength() < 4;
  if (failed) {
    if (l) l->info("context processing of msisdn validation failure");
    if (!getMSISDNValidationBlocksUsage()) return;
    setConnectionToConnectorsAllowed(false);
    if (l) l->info("numAccounts=%d", static_cast<int>(getNumAccounts(false)));
    for (uint32_t i = 0; JexClientAccount* account = getAccountByIndex(i, false, false); ++i) {
      if (account->getAccountStatus() != JEX_ACCOUNT_STATUS_ACTIVE) continue;
      account->setAccountStatus(kStatusRequiresAttention, 0);
      if (l) l->info("account %d is set to JEX_ACCOUNT_REQUIRES_ATTENTION due to usage blocked", static_cast<int>(i));
    }
    return;
  }
  JexDeviceInformation* device = m_connectionManager ? m_connectionManager->getDeviceInformation() : nullptr;
  const JexString subscriber = device ? device->getSubscriberId() : JexString(u"");
  if (hasText(subscriber)) setGlobalSettingValue(kSettingSubscriberId, 0, subscriber);
  if (l)
    l->info("msisdn validation successful. msisdn='%ws' subscriberId='%ws'", maskIdentity(msisdn).c_str(),
            maskIdentity(subscriber).c_str());
  if (m_config) {
    m_config->setValue(JEX_CFG_PHONE_NUMBER, JexString(msisdn.c_str()));
    m_config->commit();
  }
  JexTransportProfile profile = JexGetDeviceProfileInfo(this);
  if (!profile.isNull()) {
    const JexObject known = profile.get(kProfileMsisdn);
    if (known.getType() != JEX_TYPE_STRING || !JexString(known).equalsIgnoreCase(msisdn)) {
      profile.put(kProfileMsisdn, JexString(msisdn.c_str()));
      JexSetDeviceProfileInfo(this, profile);
    }
  }
  for (uint32_t i = 0; JexClientAccount* account = getAccountByIndex(i, false, false); ++i)
    if (account->getAccountStatus() == kStatusRequiresAttention) account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
}

void JexCommonClientPlatformContext::onMsisdnValidationOverSmsComplete(const JexObject& error,
                                                                      const JexString& phoneNumber) {
  JexClientTask* task = getTaskByType(JEX_TASK_SEND_MSISDN_VALIDATION, JEX_TASK_STATE_ANY);
  if (!task || task->isDone()) {
    if (JexLogger* l = log()) l->warning("MSISDNValidationOverSMSComplete called but MSISDN validation task not found");
  } else {
    JexIntArrayMap outcome(2);
    outcome.put(0, phoneNumber.isNull() ? JexString(u"") : JexString(phoneNumber.c_str()));
    outcome.put(1, error);
    task->setTaskResponseData(outcome);
    task->updateTaskState(JEX_TASK_STATE_SUCCEEDED);
    scheduleCallback(task, 0);
  }
  const bool ok = error.isNull() || (error.getType() == JEX_TYPE_ERROR && JexError(error).getCode() == 0);
  if (!ok || phoneNumber.isNull() || phoneNumber.getLength() <= 3) return;
  JexDeviceInformation* device = m_connectionManager ? m_connectionManager->getDeviceInformation() : nullptr;
  const JexString subscriber = device ? device->getSubscriberId() : JexString(u"");
  if (hasText(subscriber)) setGlobalSettingValue(kSettingSubscriberId, 0, subscriber);
}
