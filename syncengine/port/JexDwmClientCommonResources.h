#pragma once
// The handset's setting defaults: the service directory lookup from the
// debug settings and the relay settings file, and the calendar and contacts
// capabilities of the native stores. Owned by the client context.

#include "JexCommonClientCommonResources.h"

class JexDwmClientCommonResources : public JexCommonClientCommonResources {
 public:
  explicit JexDwmClientCommonResources(JexClientContext* context) : JexCommonClientCommonResources(context) {}
  JexObject getGlobalDefaultSettingValue(const uint8_t& accountId, uint32_t property) override;
  JexObject getCalendarDefaultSettingValue(const uint8_t& accountId, uint32_t property) override;
  JexObject getContactsDefaultSettingValue(const uint8_t& accountId, uint32_t property) override;
};
