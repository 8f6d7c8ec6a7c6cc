// Default settings by service, from the resource strings where they are
// tunable and built-in values otherwise. Every answer is a new value.

#include "JexCommonClientCommonResources.h"

#include "JexClientContext.h"
#include "JexDateTime.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexResourceManager.h"
#include "JexString.h"

namespace {
const char kSection[] = "common_strings";
// The directory and ISP look-ups go over HTTPS; deployments set their own
// addresses through the resource strings.
const char16_t kGsdUrl[] = u"https://gsd.norwend.com/gsd/gsdService/getPos";
const char16_t kIlsUrl[] = u"https://ils.norwend.com/ils/isp_lookup";
}  // namespace

JexObject JexCommonClientCommonResources::getDefaultSettingValue(uint8_t accountId, uint16_t service,
                                                                 uint32_t property) {
  switch (service) {
    case 0: return getGlobalDefaultSettingValue(accountId, property);
    case 0x100: return getMailDefaultSettingValue(accountId, property);
    case 0x101: return getCalendarDefaultSettingValue(accountId, property);
    case 0x102: return getContactsDefaultSettingValue(accountId, property);
    default: return JexObject();
  }
}

bool JexCommonClientCommonResources::resourceBoolean(const char* key, bool fallback) const {
  JexResourceManager* resources = m_context ? m_context->getResourceManager() : nullptr;
  return resources ? resources->getBoolean(kSection, key, fallback) : fallback;
}

int32_t JexCommonClientCommonResources::resourceInt(const char* key, int32_t fallback) const {
  JexResourceManager* resources = m_context ? m_context->getResourceManager() : nullptr;
  return resources ? resources->getInt(kSection, key, fallback) : fallback;
}

JexString JexCommonClientCommonResources::resourceString(const char* key, const char16_t* fallback) const {
  JexResourceManager* resources = m_context ? m_context->getResourceManager() : nullptr;
  return resources ? resources->getString(kSection, key, fallback) : JexString(fallback);
}

JexObject JexCommonClientCommonResources::pushTime(const char* key, int32_t hour) const {
  return JexDateTime(2002, 1, 1, resourceInt(key, hour), 0, 0, 0);
}

JexObject JexCommonClientCommonResources::getGlobalDefaultSettingValue(const uint8_t&, uint32_t property) {
  switch (property) {
    case 0: return JexBoolean(false);
    case 1: return JexBoolean(resourceBoolean("push.default.always_on_home", true));
    case 2: return JexBoolean(!resourceBoolean("push.default.always_on_roam", false));
    case 3: return pushTime("push.default.weekday_start", 7);
    case 4: return pushTime("push.default.weekday_stop", 21);
    case 5: return pushTime("push.default.weekend_start", 7);
    case 6: return pushTime("push.default.weekend_stop", 21);
    case 7: return JexShort(static_cast<int16_t>(resourceInt("settings.push_working_days", 62)));
    case 8: return JexBoolean(resourceBoolean("settings.allow_log_transfer", true));
    case 14: return JexShort(static_cast<int16_t>(resourceInt("settings.default_log_level", 4)));
    case 18: return JexBoolean(resourceBoolean("push.default.turn_off_at_low_power", true));
    case 20: return JexInteger(60);
    case 25: return JexBoolean(resourceBoolean("settings.enable_global_service_discovery_lookup", false));
    case 26: return resourceString("settings.global_service_discovery_lookup_url", kGsdUrl);
    case 27: return resourceString("settings.ils_lookup_url", kIlsUrl);
    case 0x10000001: return JexBoolean(true);
    case 0x1000001E: return JexInteger(60);
    case 0x10000028: return JexBoolean(resourceBoolean("settings.contacts.merge_duplicates_on_client", true));
    case 0x10000029: return JexBoolean(resourceBoolean("settings.contacts.merge_duplicates_on_server", false));
    case 0x1000002A: return JexBoolean(resourceBoolean("settings.contacts.sync_adds_from_client", false));
    default: return JexObject();
  }
}

JexObject JexCommonClientCommonResources::getMailDefaultSettingValue(const uint8_t&, uint32_t property) {
  switch (property) {
    case 1: return JexInteger(resourceInt("settings.emails_from_past_days", 7));
    case 2: return JexInteger(resourceInt("settings.email_truncation_kb", 5));
    case 4: return JexInteger(0);
    case 6: return resourceString("settings.mail.signature", u"");
    case 7: return JexBoolean(resourceBoolean("settings.email_add_signature", false));
    case 11: return JexBoolean(false);
    case 12: return JexObjectList();
    case 0x10000001: return JexBoolean(false);
    default: return JexObject();
  }
}

JexObject JexCommonClientCommonResources::getCalendarDefaultSettingValue(const uint8_t&, uint32_t property) {
  switch (property) {
    case 1: return JexInteger(14);
    case 2: return JexInteger(20);
    case 4: return JexBoolean(false);
    case 6: return JexInteger(0);
    case 7: return JexBoolean(false);
    case 9: return JexObjectList();
    default: return JexObject();
  }
}

JexObject JexCommonClientCommonResources::getContactsDefaultSettingValue(const uint8_t&, uint32_t property) {
  switch (property) {
    case 1: return JexInteger(20);
    case 2: return JexBoolean(false);
    case 6: return JexObjectList();
    case 8: return JexBoolean(false);
    case 10: return JexObjectList();
    default: return JexObject();
  }
}
