// Setting defaults of the handset.

#include "JexDwmClientCommonResources.h"

#include <initializer_list>
#include <new>

#include "JexDwmDebugConfig.h"
#include "JexDwmQuillonConfig.h"
#include "JexNumbers.h"
#include "JexObjectList.h"

JexCommonClientCommonResources* JexCommonClientCommonResources::newClientCommonResources(JexClientContext* context) {
  return new (std::nothrow) JexDwmClientCommonResources(context);
}

namespace {
JexObjectList stringList(std::initializer_list<const char16_t*> texts) {
  JexObjectList list;
  for (const char16_t* text : texts) list.add(JexString(text));
  return list;
}
}  // namespace

JexObject JexDwmClientCommonResources::getGlobalDefaultSettingValue(const uint8_t& accountId, uint32_t property) {
  JexDwmQuillonConfig relaySettings;
  JexString url;
  if (property == 25) {
    bool enabled = false;
    if (JexDwmDebugConfig::getBool(u"relay", u"gsd_enabled", enabled)) return JexBoolean(enabled);
    if (relaySettings.getGsdUrl(url)) return JexBoolean(true);
  } else if (property == 26) {
    if (JexDwmDebugConfig::getString(u"relay", u"gsd_url", url)) return url;
    if (relaySettings.getGsdUrl(url)) return url;
    JexString relay;
    if (relaySettings.getRelayHostname(relay)) return JexString(u"");
  }
  return JexCommonClientCommonResources::getGlobalDefaultSettingValue(accountId, property);
}

JexObject JexDwmClientCommonResources::getCalendarDefaultSettingValue(const uint8_t& accountId, uint32_t property) {
  switch (property) {
    case 6: return JexInteger(2);
    case 7: return JexBoolean(true);
    case 9: return stringList({u"folders"});
    default: return JexCommonClientCommonResources::getCalendarDefaultSettingValue(accountId, property);
  }
}

JexObject JexDwmClientCommonResources::getContactsDefaultSettingValue(const uint8_t& accountId, uint32_t property) {
  switch (property) {
    case 6: return stringList({u"image/jpeg", u"image/gif", u"image/png", u"image/bmp", u"image/vnd.wap.wbmp"});
    case 8: return JexBoolean(true);
    case 10: return stringList({u"sync_categories"});
    default: return JexCommonClientCommonResources::getContactsDefaultSettingValue(accountId, property);
  }
}
