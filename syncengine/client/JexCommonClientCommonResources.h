#pragma once
// Default values of settings nobody has set yet, by service (0 global,
// 0x100 mail, 0x101 calendar, 0x102 contacts) and property. The common
// answers are null (no default); the platform subclass supplies its own.
// Owned by the client context; main thread only.

#include <cstdint>

#include "JexObject.h"

class JexClientContext;

class JexCommonClientCommonResources {
 public:
  explicit JexCommonClientCommonResources(JexClientContext* context) : m_context(context) {}
  virtual ~JexCommonClientCommonResources() {}
  // The platform's resources for the context.
  static JexCommonClientCommonResources* newClientCommonResources(JexClientContext* context);

  virtual JexObject getDefaultSettingValue(uint8_t accountId, uint16_t service, uint32_t property);
  virtual JexObject getGlobalDefaultSettingValue(const uint8_t& accountId, uint32_t property) { return JexObject(); }
  virtual JexObject getMailDefaultSettingValue(const uint8_t& accountId, uint32_t property) { return JexObject(); }
  virtual JexObject getCalendarDefaultSettingValue(const uint8_t& accountId, uint32_t property) { return JexObject(); }
  virtual JexObject getContactsDefaultSettingValue(const uint8_t& accountId, uint32_t property) { return JexObject(); }

 protected:
  JexClientContext* m_context;
};
