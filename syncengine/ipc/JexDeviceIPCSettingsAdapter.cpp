#include "JexDeviceIPCSettingsAdapter.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "JexArrayMap.h"
#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexDeviceClientSettingsAPI.h"
#include "JexDeviceConnectionAPI.h"
#include "JexDeviceSettingsAPI.h"
#include "JexEngineApi.h"
#include "JexNumbers.h"
#include "JexTimeZone.h"
#include "JexTimeZoneTable.h"

namespace {
const JexIPCFunctionDesc g_settingsFunctionDefs[] = {
    {u"SetLogLevel", 2, {{JEX_TYPE_INT, 0}, {JEX_TYPE_INT, 0}}},
    {u"GetLogLevel", 0, {}},
    {u"SetValue", 4, {{JEX_TYPE_SHORT, 0}, {JEX_TYPE_SHORT, 0}, {JEX_TYPE_INT, 0}, {JEX_IPC_ANY_TYPE, 1}}},
    {u"SetValues", 3, {{JEX_TYPE_SHORT, 0}, {JEX_TYPE_SHORT, 0}, {JEX_TYPE_INT_MAP, 0}}},
    {u"GetValue", 3, {{JEX_TYPE_SHORT, 0}, {JEX_TYPE_SHORT, 0}, {JEX_TYPE_INT, 0}}},
    {u"GetValues", 3, {{JEX_TYPE_SHORT, 0}, {JEX_TYPE_SHORT, 0}, {JEX_TYPE_LIST, 0}}},
    {u"GetSetting", 3, {{JEX_TYPE_SHORT, 0}, {JEX_TYPE_SHORT, 0}, {JEX_TYPE_INT, 0}}},
    {u"GetSettings", 3, {{JEX_TYPE_SHORT, 0}, {JEX_TYPE_SHORT, 0}, {JEX_TYPE_LIST, 0}}},
    {u"GetTimeZones", 1, {{JEX_TYPE_BOOLEAN, 1}}},
    {u"GetTimeZone", 1, {{JEX_TYPE_INT, 1}}},
    {u"SetAccountInfo", 2, {{JEX_TYPE_SHORT, 0}, {JEX_TYPE_STRING, 0}}},
    {u"SetPushSyncEnabled", 2, {{JEX_TYPE_SHORT, 1}, {JEX_TYPE_BOOLEAN, 1}}},
    {u"GetPushSyncEnabled", 1, {{JEX_TYPE_SHORT, 1}}},
};
// Zones listed by GetTimeZones; the table's last zone is served by index
// only.
constexpr int32_t kListedZones = 85;

JexError failure(int32_t code, JexResult result, const char16_t* text) { return JexError(code, result, JexString(text)); }

// The description filled with one number, as the protocol's texts stand.
JexError failure(int32_t code, JexResult result, const char16_t* format, int number) {
  JexString text(u"");
  text.format(format, number);
  return JexError(code, result, text);
}

JexError noSuchAccount() { return failure(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account"); }

uint16_t serviceOf(const JexObject& value) {
  return value.isNull() ? 0 : static_cast<uint16_t>(JexShort(value).getValue());
}

uint32_t propertyOf(const JexObject& value) { return static_cast<uint32_t>(JexInteger(value).getValue()); }

JexIntArrayMap logSettings(unsigned long level, long limit) {
  JexIntArrayMap record;
  record.putInt(JEX_IPC_KEY_SETTING_LOG_LEVEL, static_cast<int32_t>(level));
  record.putInt(JEX_IPC_KEY_SETTING_LOG_LIMIT, static_cast<int32_t>(limit));
  return record;
}
}  // namespace

JexDeviceIPCSettingsAdapter::JexDeviceIPCSettingsAdapter(JexClientContext* context)
    : JexDeviceIPCServerAdapter(context, JexString(u"Settings")) {
  setFunctionTable(g_settingsFunctionDefs, sizeof g_settingsFunctionDefs / sizeof g_settingsFunctionDefs[0]);
}

JexError JexDeviceIPCSettingsAdapter::prvHandleRequest(const JexString& function, const JexObjectList& params,
                                                       JexObject& out) {
  // Compared in place: a copy of a name of eight units or more allocates.
  const std::u16string_view name(function.c_str());
  if (name == u"SetLogLevel") return handleSetLogLevel(params, out);
  if (name == u"GetLogLevel") return handleGetLogLevel(out);
  if (name == u"SetValue") return handleSetValue(params);
  if (name == u"SetValues") return handleSetValues(params);
  if (name == u"GetValue") return handleGetValue(params, out);
  if (name == u"GetValues") return handleGetValues(params, out);
  if (name == u"GetSetting") return handleGetSetting(params, out);
  if (name == u"GetSettings") return handleGetSettings(params, out);
  if (name == u"GetTimeZones") return handleGetTimeZones(params, out);
  if (name == u"GetTimeZone") return handleGetTimeZone(params, out);
  if (name == u"SetAccountInfo") return handleSetAccountInfo(params);
  if (name == u"SetPushSyncEnabled") return handleSetPushSyncEnabled(params);
  if (name == u"GetPushSyncEnabled") return handleGetPushSyncEnabled(params, out);
  return JexDeviceIPCServerAdapter::prvHandleRequest(function, params, out);
}

JexError JexDeviceIPCSettingsAdapter::checkAccount(const JexObject& account, uint8_t& accountId) const {
  accountId = account.isNull() ? 0 : static_cast<uint8_t>(JexShort(account).getValue() & 0xFF);
  if (accountId != 0 && (!m_context || !m_context->getAccountById(accountId, false))) return noSuchAccount();
  return JexError();
}

JexError JexDeviceIPCSettingsAdapter::address(const JexObjectList& params, uint8_t& accountId, uint16_t& service) const {
  service = serviceOf(params.getAt(1));
  return checkAccount(params.getAt(0), accountId);
}

JexError JexDeviceIPCSettingsAdapter::handleSetLogLevel(const JexObjectList& params, JexObject& out) {
  const long limit = JexGetLogLimit(m_context);
  const uint32_t previous = JexSetLogLevel(m_context, static_cast<uint32_t>(params.getIntAt(0, 0) & 0xFF));
  JexSetLogLimit(m_context, params.getIntAt(1, 0));
  out = logSettings(previous, limit);
  return JexError::ok();
}

JexError JexDeviceIPCSettingsAdapter::handleGetLogLevel(JexObject& out) {
  out = logSettings(JexGetLogLevel(m_context, nullptr, nullptr), JexGetLogLimit(m_context));
  return JexError::ok();
}

JexError JexDeviceIPCSettingsAdapter::handleSetValue(const JexObjectList& params) {
  if (!isTrustedRequest()) return refusedToPeer();
  uint8_t accountId = 0;
  uint16_t service = 0;
  JexError error = address(params, accountId, service);
  if (!error.isNull()) return error;
  const JexResult r = JexSettingsSetValue(m_context, accountId, service, propertyOf(params.getAt(2)), params.getAt(3), true);
  if (r != JEX_S_OK) return failure(JEX_IPC_ERR_FAILED, r, u"failed to set setting value");
  return JexError::ok();
}

JexError JexDeviceIPCSettingsAdapter::handleSetValues(const JexObjectList& params) {
  if (!isTrustedRequest()) return refusedToPeer();
  uint8_t accountId = 0;
  uint16_t service = 0;
  JexError error = address(params, accountId, service);
  if (!error.isNull()) return error;
  const JexIntArrayMap values(params.getAt(2));
  // Plain settings, then client info, each committed on its last entry;
  // the push properties of the engine-wide settings go last, together.
  std::vector<int32_t> plain, extended;
  JexIntArrayMap push;
  for (int32_t i = 0; i < values.getSize(); ++i) {
    const uint32_t property = static_cast<uint32_t>(values.getKeyAt(i));
    if (property >= JEX_SETTING_CLIENT_INFO_BASE) extended.push_back(i);
    else if (service == 0 && property >= JEX_SETTING_PUSH_ROAMING && property <= JEX_SETTING_WEEKENDS_STOP)
      push.put(values.getKeyAt(i), values.getAt(i));
    else plain.push_back(i);
  }
  for (const std::vector<int32_t>* group : {&plain, &extended}) {
    for (size_t n = 0; n < group->size(); ++n) {
      const int32_t i = (*group)[n];
      const uint32_t property = static_cast<uint32_t>(values.getKeyAt(i));
      const JexResult r =
          JexSettingsSetValue(m_context, accountId, service, property, values.getAt(i), n + 1 == group->size());
      if (r != JEX_S_OK)
        return failure(JEX_IPC_ERR_FAILED, r, u"failed to set setting for key %d", static_cast<int>(property));
    }
  }
  if (push.getSize() > 0) {
    const JexResult r = JexSettingsSetPushProperties(m_context, accountId, push);
    if (r != JEX_S_OK) return failure(JEX_IPC_ERR_FAILED, r, u"failed to set push properties");
  }
  return JexError::ok();
}

JexError JexDeviceIPCSettingsAdapter::handleGetValue(const JexObjectList& params, JexObject& out) {
  uint8_t accountId = 0;
  uint16_t service = 0;
  JexError error = address(params, accountId, service);
  if (!error.isNull()) return error;
  JexObject value;
  const JexResult r = JexSettingsGetValue(m_context, accountId, service, propertyOf(params.getAt(2)), value);
  if (r != JEX_S_OK) return failure(JEX_IPC_ERR_FAILED, r, u"failed to get setting value");
  out = value;
  return JexError::ok();
}

JexError JexDeviceIPCSettingsAdapter::handleGetSetting(const JexObjectList& params, JexObject& out) {
  uint8_t accountId = 0;
  uint16_t service = 0;
  JexError error = address(params, accountId, service);
  if (!error.isNull()) return error;
  JexIntArrayMap record;
  const JexResult r = JexSettingsGet(m_context, accountId, service, propertyOf(params.getAt(2)), record);
  if (r != JEX_S_OK) return failure(JEX_IPC_ERR_FAILED, r, u"failed to load setting");
  out = record;
  return JexError::ok();
}

JexError JexDeviceIPCSettingsAdapter::readSeveral(const JexObjectList& params, bool records, JexObject& out) {
  uint8_t accountId = 0;
  uint16_t service = 0;
  JexError error = address(params, accountId, service);
  if (!error.isNull()) return error;
  const JexObjectList properties(params.getAt(2));
  JexIntArrayMap answer;
  for (uint32_t i = 0; i < properties.getSize(); ++i) {
    const JexObject element = properties.getAt(i);
    if (element.getType() != JEX_TYPE_INT)
      return failure(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"key %d is not an integer type", static_cast<int>(i));
    const uint32_t property = propertyOf(element);
    JexResult r;
    if (records) {
      JexIntArrayMap record;
      r = JexSettingsGet(m_context, accountId, service, property, record);
      if (r != JEX_S_OK) return failure(JEX_IPC_ERR_FAILED, r, u"failed to load setting");
      answer.put(static_cast<int32_t>(property), record);
    } else {
      JexObject value;
      r = JexSettingsGetValue(m_context, accountId, service, property, value);
      if (r != JEX_S_OK) {
        JexError failed =
            failure(JEX_IPC_ERR_FAILED, r, u"failed to get setting value for key %d", static_cast<int>(property));
        return JexError(failed.getCode(), failed.getResult(), failed.getDescription(),
                        JexError(static_cast<int32_t>(property)));
      }
      answer.put(static_cast<int32_t>(property), value);
    }
  }
  out = answer;
  return JexError::ok();
}

JexError JexDeviceIPCSettingsAdapter::handleGetValues(const JexObjectList& params, JexObject& out) {
  return readSeveral(params, false, out);
}

JexError JexDeviceIPCSettingsAdapter::handleGetSettings(const JexObjectList& params, JexObject& out) {
  return readSeveral(params, true, out);
}

JexError JexDeviceIPCSettingsAdapter::handleGetTimeZones(const JexObjectList& params, JexObject& out) {
  const bool withZone = params.getBooleanAt(0, false);
  std::vector<int32_t> indexes;
  for (int32_t i = 0; i < kListedZones; ++i) indexes.push_back(i);
  // From the zones farthest west of Greenwich (largest bias) eastwards.
  std::stable_sort(indexes.begin(), indexes.end(),
                   [](int32_t a, int32_t b) { return kJexTimeZoneTable[a].fields[0] > kJexTimeZoneTable[b].fields[0]; });
  JexObjectList list;
  for (int32_t index : indexes) {
    JexIntArrayMap entry;
    entry.putInt(JEX_IPC_KEY_TZ_INDEX, index);
    entry.put(JEX_IPC_KEY_TZ_NAME, JexString(JexTimeZone::getTimeZoneName(index), -1, JexStringEncoding::ISO88591));
    if (withZone) entry.put(JEX_IPC_KEY_TZ_ZONE, JexTimeZone(index));
    list.add(entry);
  }
  out = list;
  return JexError::ok();
}

JexError JexDeviceIPCSettingsAdapter::handleGetTimeZone(const JexObjectList& params, JexObject& out) {
  const JexObject index = params.getAt(0);
  if (index.isNull()) {
    out = JexTimeZone::getCurrentTimeZone();
    return JexError::ok();
  }
  const int32_t i = JexInteger(index).getValue();
  if (i < 0 || i >= kJexTimeZoneCount) return failure(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"invalid index");
  out = JexTimeZone(i);
  return JexError::ok();
}

JexError JexDeviceIPCSettingsAdapter::handleSetAccountInfo(const JexObjectList& params) {
  const uint8_t accountId = static_cast<uint8_t>(params.getShortAt(0, 0) & 0xFF);
  JexClientAccount* account = m_context ? m_context->getAccountById(accountId, false) : nullptr;
  if (!account) return noSuchAccount();
  const JexResult r = account->setAccountDisplayName(JexString(params.getAt(1)));
  if (JexFailed(r)) return failure(JEX_IPC_ERR_FAILED, r, u"failed to set account name");
  return JexError::ok();
}

JexError JexDeviceIPCSettingsAdapter::handleSetPushSyncEnabled(const JexObjectList& params) {
  uint8_t accountId = 0;
  JexError error = checkAccount(params.getAt(0), accountId);
  if (!error.isNull()) return error;
  const JexResult r = JexSetPushSyncEnabled(m_context, accountId, params.getBooleanAt(1, true));
  if (r != JEX_S_OK) return failure(JEX_IPC_ERR_IPC, r, u"failed to set connection mode");
  return JexError::ok();
}

JexError JexDeviceIPCSettingsAdapter::handleGetPushSyncEnabled(const JexObjectList& params, JexObject& out) {
  uint8_t accountId = 0;
  JexError error = checkAccount(params.getAt(0), accountId);
  if (!error.isNull()) return error;
  bool enabled = false;
  const JexResult r = JexGetPushSyncEnabled(m_context, accountId, enabled);
  if (r != JEX_S_OK) return failure(JEX_IPC_ERR_IPC, r, u"failed to set connection mode");
  out = JexBoolean(enabled);
  return JexError::ok();
}
