#pragma once
// Default values of settings nobody has set yet, by service (0 global,
// 0x100 mail, 0x101 calendar, 0x102 contacts) and property. Tunable ones
// come from the resource strings (section "common_strings"), read at every
// call; the platform subclass answers some properties itself. A null value
// means no default. Owned by the client context; main thread only.

#include <cstdint>

#include "JexObject.h"
#include "JexString.h"

class JexClientContext;

class JexCommonClientCommonResources {
 public:
  explicit JexCommonClientCommonResources(JexClientContext* context) : m_context(context) {}
  virtual ~JexCommonClientCommonResources() {}
  // The platform's resources for the context.
  static JexCommonClientCommonResources* newClientCommonResources(JexClientContext* context);

  virtual JexObject getDefaultSettingValue(uint8_t accountId, uint16_t service, uint32_t property);
  virtual JexObject getGlobalDefaultSettingValue(const uint8_t& accountId, uint32_t property);
  virtual JexObject getMailDefaultSettingValue(const uint8_t& accountId, uint32_t property);
  virtual JexObject getCalendarDefaultSettingValue(const uint8_t& accountId, uint32_t property);
  virtual JexObject getContactsDefaultSettingValue(const uint8_t& accountId, uint32_t property);

 protected:
  JexClientContext* m_context;

 private:
  bool resourceBoolean(const char* key, bool fallback) const;
  int32_t resourceInt(const char* key, int32_t fallback) const;
  JexString resourceString(const char* key, const char16_t* fallback) const;
  // 2002-01-01 at the resource's hour.
  JexObject pushTime(const char* key, int32_t hour) const;
};
