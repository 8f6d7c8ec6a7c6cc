#pragma once
// The client configuration: the global record of the engine's persistent
// values (device profile under key 0, relay address under key 5, ...) and
// the global settings, kept together in "<data folder>/config.bin". A
// commit writes "config.tmp" completely before it replaces the old file, so
// a kill at any moment leaves either the old or the new values (load falls
// back to the new file when the old one is already gone). The file is
// owner-only. Owned by
// the client context; main thread only.

#include "JexIntArrayMap.h"
#include "JexObject.h"
#include "JexResult.h"
#include "JexString.h"

// Global configuration keys used by the port.
constexpr int32_t JEX_CFG_DEVICE_PROFILE = 0;
constexpr int32_t JEX_CFG_PUBLIC_KEY = 1;
constexpr int32_t JEX_CFG_PRIVATE_KEY = 2;
constexpr int32_t JEX_CFG_LOCAL_ADDRESS = 3;
constexpr int32_t JEX_CFG_RELAY_ENDPOINT_INFO = 4;
constexpr int32_t JEX_CFG_RELAY_ADDRESS_INFO = 5;
constexpr int32_t JEX_CFG_GLOBAL_PROFILE = 9;
constexpr int32_t JEX_CFG_SMART_POWER_MGMT = 11;
constexpr int32_t JEX_CFG_WEEKDAYS = 13;
constexpr int32_t JEX_CFG_GLOBAL_ROAMING_PROFILE = 17;
constexpr int32_t JEX_CFG_PRIVATE_KEY_ENCRYPTED = 22;
constexpr int32_t JEX_CFG_RELAY_ENDPOINT_INFO_ENCRYPTED = 23;
constexpr int32_t JEX_CFG_PENDING_PROFILE_UPDATE = 0x7F01;

class JexClientConfig {
 public:
  // folder: the engine's root data folder.
  explicit JexClientConfig(const JexString& folder);

  // Reads the stored values; a missing file is an empty configuration, a
  // damaged one is reported and left untouched until the next commit.
  JexResult load();
  JexObject getValue(int32_t key) const { return m_values.get(key); }
  void setValue(int32_t key, const JexObject& value);
  JexObject getSetting(uint32_t property) const { return m_settings.get(static_cast<int32_t>(property)); }
  void setSetting(uint32_t property, const JexObject& value);
  JexResult commit();

 private:
  JexString m_folder;
  JexIntArrayMap m_values;
  JexIntArrayMap m_settings;
};
