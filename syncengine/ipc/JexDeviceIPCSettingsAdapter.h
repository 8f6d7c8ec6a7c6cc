#pragma once
// The "Settings" adapter: local applications read and change the engine's
// log level and limit, settings by address (one, several, with their
// metadata), the time-zone table, an account's display name and whether
// push is on. A request naming an account other than 0 needs that account.
// Secret settings read as null; writing settings is refused to clients of
// another user. No request is deferred. Main thread only.

#include "JexDeviceIPCServerAdapter.h"

// The log settings record.
constexpr int32_t JEX_IPC_KEY_SETTING_LOG_LEVEL = 0x107866;
constexpr int32_t JEX_IPC_KEY_SETTING_LOG_LIMIT = 0x107867;
// A time-zone entry.
constexpr int32_t JEX_IPC_KEY_TZ_INDEX = 0x10702D;
constexpr int32_t JEX_IPC_KEY_TZ_NAME = 0x10702E;
constexpr int32_t JEX_IPC_KEY_TZ_ZONE = 0x10702F;

class JexDeviceIPCSettingsAdapter : public JexDeviceIPCServerAdapter {
 public:
  explicit JexDeviceIPCSettingsAdapter(JexClientContext* context);

 protected:
  JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& out) override;

 private:
  JexError handleSetLogLevel(const JexObjectList& params, JexObject& out);
  JexError handleGetLogLevel(JexObject& out);
  JexError handleSetValue(const JexObjectList& params);
  JexError handleSetValues(const JexObjectList& params);
  JexError handleGetValue(const JexObjectList& params, JexObject& out);
  JexError handleGetValues(const JexObjectList& params, JexObject& out);
  JexError handleGetSetting(const JexObjectList& params, JexObject& out);
  JexError handleGetSettings(const JexObjectList& params, JexObject& out);
  JexError handleGetTimeZones(const JexObjectList& params, JexObject& out);
  JexError handleGetTimeZone(const JexObjectList& params, JexObject& out);
  JexError handleSetAccountInfo(const JexObjectList& params);
  JexError handleSetPushSyncEnabled(const JexObjectList& params);
  JexError handleGetPushSyncEnabled(const JexObjectList& params, JexObject& out);

  // The account check of requests that name one: 302 for an id other than
  // 0 without an account, else the null error (nothing made for a request
  // that passes).
  JexError checkAccount(const JexObject& account, uint8_t& accountId) const;
  // Account and service of the first two parameters; the account check's
  // error.
  JexError address(const JexObjectList& params, uint8_t& accountId, uint16_t& service) const;
  JexError readSeveral(const JexObjectList& params, bool records, JexObject& out);
};
