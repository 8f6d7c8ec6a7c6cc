#include "JexDeviceConnectionAPI.h"

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexConnectionSettings.h"
#include "JexDeviceSettingsAPI.h"
#include "JexLogger.h"
#include "JexMutex.h"
#include "JexNumbers.h"

namespace {
JexClientConnectionManager* managerOf(JexClientContext* context) {
  return context ? context->getConnectionManager() : nullptr;
}
JexConnectionSettings* settingsOf(JexClientContext* context) {
  JexClientConnectionManager* manager = managerOf(context);
  return manager ? manager->getConnectionSettings() : nullptr;
}

// Runs the call on the connection manager under the lock; 0 regardless.
template <class Call>
JexResult forward(JexClientContext* context, Call call) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  if (JexClientConnectionManager* manager = managerOf(context)) call(*manager);
  return JEX_S_OK;
}

// Reads a value of the connection settings under the lock; the fallback
// without them.
template <class Value, class Read>
Value readSettings(JexClientContext* context, Value fallback, Read read) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexConnectionSettings* settings = settingsOf(context);
  return settings ? read(*settings) : fallback;
}

JexCfgGlobalKey globalKey(bool roaming) { return roaming ? JEX_CFG_GLOBAL_ROAMING_PROFILE : JEX_CFG_GLOBAL_PROFILE; }

JexLogger* deviceLog() { return JexLogger::getLogger("qxapi.device"); }

// Sets the weekday cell inside the window of one profile of the account.
void setPushCell(JexClientContext* context, uint8_t accountId, JexCfgAccountKey kind, JexConnectionMode mode) {
  if (accountId == 0) {
    JexConnectionProfile profile = JexLoadConnectionProfile(context, 0, kind == JEX_PROFILE_ROAMING);
    profile.setMode(true, false, mode, false);
    JexStoreConnectionProfile(context, 0, profile, kind == JEX_PROFILE_ROAMING, true);
    return;
  }
  JexClientAccount* account = context->getAccountById(accountId, false);
  JexConnectionProfile profile = account->getConnectionProfile(kind);
  profile.setMode(true, false, mode, false);
  JexAccountSetConnectionProfile(account, kind, profile, true, true);
}
}  // namespace

bool JexConnectionIsRelayInfoSet(JexClientContext* context) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientConnectionManager* manager = managerOf(context);
  return manager && manager->isConnectionInfoSet();
}

JexResult JexConnectionGetRelayHost(JexClientContext* context, char16_t* buffer, unsigned long size) {
  if (!buffer || size == 0) return JEX_E_INVALID_PARAMETER;
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientConnectionManager* manager = managerOf(context);
  const JexString host = manager ? manager->getConnectionHost() : JexString(JexObject());
  if (host.isNull() || host.isEmpty()) return JEX_E_NOT_FOUND;
  if (size < host.getLength() + 1ul) return JEX_E_BUFFER_TOO_SMALL;
  for (uint32_t i = 0; i < host.getLength(); ++i) buffer[i] = host.c_str()[i];
  buffer[host.getLength()] = 0;
  return JEX_S_OK;
}

JexResult JexConnectionEnableConnectivity(JexClientContext* context, bool forceManual, bool unPause) {
  return forward(context, [&](JexClientConnectionManager& m) { m.enableConnectivity(forceManual, unPause); });
}

JexResult JexConnectionDisableConnectivity(JexClientContext* context, int option, uint8_t reason) {
  return forward(context, [&](JexClientConnectionManager& m) { m.disableConnectivity(reason, option); });
}

JexResult JexConnectionEstablish(JexClientContext* context) {
  return forward(context, [](JexClientConnectionManager& m) { m.establishConnection(JEX_CONNECTION_REASON_API); });
}

JexResult JexConnectionTerminate(JexClientContext* context) {
  return forward(context, [](JexClientConnectionManager& m) { m.terminateConnection(JEX_CONNECTION_REASON_API); });
}

bool JexConnectionIsConnected(JexClientContext* context) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientConnectionManager* manager = managerOf(context);
  return manager && manager->getState() == JEX_CONN_STATE_CONNECTED;
}

bool JexConnectionIsDisconnected(JexClientContext* context) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientConnectionManager* manager = managerOf(context);
  return manager && manager->getState() == JEX_CONN_STATE_DISCONNECTED;
}

void JexAddConnectionRequirement(JexClientContext* context) {
  forward(context, [](JexClientConnectionManager& m) { m.addConnectionRequirement(); });
}

void JexRemoveConnectionRequirement(JexClientContext* context) {
  forward(context, [](JexClientConnectionManager& m) { m.removeConnectionRequirement(false); });
}

JexDateTime JexConnectionGetLastConnectTime(JexClientContext* context) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientConnectionManager* manager = managerOf(context);
  return manager ? manager->getLastConnectedTime() : JexDateTime();
}

JexDateTime JexConnectionGetLastDisconnectTime(JexClientContext* context) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientConnectionManager* manager = managerOf(context);
  return manager ? manager->getLastDisconnectedTime() : JexDateTime();
}

JexResult JexConnectionEnableTriggers(JexClientContext* context) {
  return forward(context, [](JexClientConnectionManager& m) { m.enableTriggers(); });
}

JexResult JexConnectionDisableTriggers(JexClientContext* context) {
  return forward(context, [](JexClientConnectionManager& m) { m.disableTriggers(); });
}

bool JexConnectionTriggersEnabled(JexClientContext* context) {
  return readSettings(context, false, [](JexConnectionSettings& s) { return s.smsTriggersEnabled(); });
}

JexResult JexConnectionSetTriggerPort(JexClientContext* context, uint16_t port) {
  return forward(context, [&](JexClientConnectionManager& m) { m.setTriggerPort(port); });
}

unsigned long JexConnectionGetTriggerSyncDelay(JexClientContext* context) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientConnectionManager* manager = managerOf(context);
  return manager ? static_cast<unsigned long>(manager->getTriggerSyncDelay()) : 0;
}

JexResult JexConnectionSetTriggerSyncDelay(JexClientContext* context, unsigned long delay) {
  return forward(context, [&](JexClientConnectionManager& m) { m.setTriggerSyncDelay(static_cast<int32_t>(delay)); });
}

JexConnectionMode JexConnectionGetMode(JexClientContext* context) {
  return readSettings(context, JEX_CONNECTION_MODE_ON_DEMAND,
                      [](JexConnectionSettings& s) { return s.getCurrentConnectionMode(); });
}

JexConnectionMode JexConnectionGetModeOverride(JexClientContext* context) {
  return readSettings(context, JEX_CONNECTION_MODE_ON_DEMAND, [](JexConnectionSettings& s) { return s.getModeOverride(); });
}

JexResult JexConnectionSetModeOverride(JexClientContext* context, JexConnectionMode mode) {
  return forward(context, [&](JexClientConnectionManager& m) {
    if (JexConnectionSettings* settings = m.getConnectionSettings()) settings->setModeOverride(mode);
    m.scheduleNextConnectionTransition();
  });
}

JexDateTime JexConnectionGetNextTransitionTime(JexClientContext* context) {
  return readSettings(context, JexDateTime(), [](JexConnectionSettings& s) { return s.getNextTransitionTime(); });
}

bool JexIsAnyAccountInPushWindow(JexClientContext* context) {
  return readSettings(context, false, [](JexConnectionSettings& s) { return s.isCurrentTimeInPushWindow(); });
}

bool JexConnectionLowBatteryDisconnect(JexClientContext* context) {
  return readSettings(context, false, [](JexConnectionSettings& s) { return s.getLowBatteryDisconnect(); });
}

bool JexConnectionRoamingDisconnect(JexClientContext* context) {
  return readSettings(context, false, [](JexConnectionSettings& s) { return s.getRoamingDisconnect(); });
}

bool JexConnectionIdleDisconnect(JexClientContext* context) {
  return readSettings(context, false, [](JexConnectionSettings& s) { return s.getIdleDisconnect(); });
}

void JexConnectionSetSocketTimeoutWithTriggers(JexClientContext* context, unsigned long ms) {
  forward(context, [&](JexClientConnectionManager& m) { m.setSocketTimeoutWithTriggers(static_cast<uint32_t>(ms)); });
}

void JexConnectionSetSocketInactivityDisconnect(JexClientContext* context, bool allow) {
  forward(context, [&](JexClientConnectionManager& m) { m.setSocketInactivityDisconnect(allow); });
}

void JexConnectionSetKeepaliveParameters(JexClientContext* context, unsigned long interval, unsigned long minimum,
                                         unsigned long maximum, unsigned long step) {
  forward(context, [&](JexClientConnectionManager& m) {
    m.setInitKeepaliveSendTime(static_cast<uint32_t>(interval));
    m.setKeepaliveLimits(static_cast<uint32_t>(minimum), static_cast<uint32_t>(maximum), static_cast<uint32_t>(step));
  });
}

bool JexPushProfileHasConnectionRestricted(JexClientContext* context) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  return context && context->isConnectionRestricted();
}

bool JexPushProfileRequireConnectionConfirmation(JexClientContext* context) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  return context && context->isConnectionRestricted() && !context->isPaused() && JexConnectionIsDisconnected(context);
}

JexResult JexAccountGetGlobalConnectionProfile(JexClientContext* context, JexConnectionProfile& profile, bool roaming) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  profile = context ? context->getGlobalConnectionProfile(roaming) : JexConnectionProfile(JexObject());
  return JEX_S_OK;
}

JexResult JexAccountSetGlobalConnectionProfile(JexClientContext* context, const JexConnectionProfile& profile,
                                               bool roaming, bool, bool reschedule) {
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  if (!config) return JEX_S_OK;
  config->setValue(globalKey(roaming), profile);
  config->commit();
  if (reschedule)
    if (JexClientConnectionManager* manager = managerOf(context)) manager->scheduleNextConnectionTransition();
  return JEX_S_OK;
}

JexResult JexAccountGetConnectionProfile(JexClientAccount* account, JexCfgAccountKey key, JexConnectionProfile& profile) {
  JexClientContext* context = account ? account->getContext() : nullptr;
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  profile = account ? account->getConnectionProfile(key) : JexConnectionProfile(JexObject());
  return JEX_S_OK;
}

JexResult JexAccountSetConnectionProfile(JexClientAccount* account, JexCfgAccountKey key,
                                         const JexConnectionProfile& profile, bool commit, bool reschedule) {
  if (!account) return JEX_S_OK;
  JexClientContext* context = account->getContext();
  JexLock lock(context ? context->getGlobalLockPtr() : nullptr);
  account->setConnectionProfile(key, profile, commit);
  if (reschedule)
    if (JexClientConnectionManager* manager = managerOf(context)) manager->scheduleNextConnectionTransition();
  return JEX_S_OK;
}

JexConnectionProfile JexLoadConnectionProfile(JexClientContext* context, uint8_t accountId, bool roaming) {
  if (!context) return JexConnectionProfile(JexObject());
  if (accountId == 0) {
    const JexConnectionProfile stored = context->getGlobalConnectionProfile(roaming);
    return stored.isNull() ? JexConnectionProfile() : JexConnectionProfile(stored.deepClone());
  }
  JexClientAccount* account = context->getAccountById(accountId, false);
  if (!account) return JexConnectionProfile(JexObject());
  return account->getConnectionProfile(roaming ? JEX_PROFILE_ROAMING : JEX_PROFILE_HOME);
}

JexResult JexStoreConnectionProfile(JexClientContext* context, uint8_t accountId, const JexConnectionProfile& profile,
                                    bool roaming, bool reschedule) {
  if (!context || profile.isNull()) return JEX_E_INVALID_PARAMETER;
  if (accountId == 0) return JexAccountSetGlobalConnectionProfile(context, profile, roaming, false, reschedule);
  JexClientAccount* account = context->getAccountById(accountId, false);
  if (!account) return JEX_E_NOT_FOUND;
  return JexAccountSetConnectionProfile(account, roaming ? JEX_PROFILE_ROAMING : JEX_PROFILE_HOME, profile, true,
                                        reschedule);
}

JexResult JexSetPushSyncEnabled(JexClientContext* context, uint8_t accountId, bool enabled) {
  if (JexLogger* log = deviceLog())
    log->info("JexSetPushSyncEnabled. accountId=%d, enabled=%d", static_cast<int>(accountId), enabled ? 1 : 0);
  if (!context) return JEX_E_INVALID_PARAMETER;
  // An unknown account has no profiles to change.
  if (accountId != 0 && !context->getAccountById(accountId, false)) return JEX_E_NOT_FOUND;
  const JexConnectionMode mode = enabled ? JEX_CONNECTION_MODE_ALWAYS_ON : JEX_CONNECTION_MODE_ON_DEMAND;
  setPushCell(context, accountId, JEX_PROFILE_HOME, mode);
  if (accountId != 0) setPushCell(context, accountId, JEX_PROFILE_WIFI, mode);
  const JexObject noPushRoaming = JexSettingsGetClientInfo(context, JexInteger(JEX_SETTING_PUSH_ROAMING));
  const bool roamingOff = noPushRoaming.getType() == JEX_TYPE_BOOLEAN && JexBoolean(noPushRoaming).getValue();
  setPushCell(context, accountId, JEX_PROFILE_ROAMING, roamingOff ? JEX_CONNECTION_MODE_ON_DEMAND : mode);
  return JEX_S_OK;
}

JexResult JexGetPushSyncEnabled(JexClientContext* context, uint8_t accountId, bool& enabled) {
  if (!context) return JEX_E_INVALID_PARAMETER;
  if (accountId != 0 && !context->getAccountById(accountId, false)) return JEX_E_NOT_FOUND;
  const JexConnectionProfile home = JexLoadConnectionProfile(context, accountId, false);
  enabled = !home.isNull() && home.getMode(true, false) == JEX_CONNECTION_MODE_ALWAYS_ON;
  if (JexLogger* log = deviceLog())
    log->info("JexGetPushSyncEnabled. accountId=%d, enabled=%d", static_cast<int>(accountId), enabled ? 1 : 0);
  return JEX_S_OK;
}
