// Default settings by service.

#include "JexCommonClientCommonResources.h"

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
