#include "JexDeviceIPCApplicationAdapter.h"

#include <memory>

#include "JexAbstractFile.h"
#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientSyncService.h"
#include "JexCheckUpdateAvailabilityRequest.h"
#include "JexClientTask.h"
#include "JexClientTransportManager.h"
#include "JexClientUpgradeHandler.h"
#include "JexCommonClientSyncDatabase.h"
#include "JexDateTime.h"
#include "JexDeviceAccountAPI.h"
#include "JexDeviceCalendarAPI.h"
#include "JexDeviceClientSettingsAPI.h"
#include "JexDeviceConnectionAPI.h"
#include "JexDeviceContactsAPI.h"
#include "JexDeviceIPCDeviceAdapter.h"
#include "JexDeviceIPCProvisionAdapter.h"
#include "JexDeviceIPCServerManager.h"
#include "JexDeviceInstantMessagingAPI.h"
#include "JexDeviceMailAPI.h"
#include "JexDeviceSettingsAPI.h"
#include "JexDeviceStatusAPI.h"
#include "JexDeviceVoicemailAPI.h"
#include "JexEngineApi.h"
#include "JexLogger.h"
#include "JexMail.h"
#include "JexNumbers.h"
#include "JexTransportProfile.h"

namespace {
constexpr uint16_t kMail = 256;
constexpr uint16_t kCalendar = 257;
constexpr uint16_t kContacts = 258;
constexpr uint16_t kContactSearch = 261;
constexpr uint16_t kVoicemail = 281;
constexpr uint16_t kInstantMessaging = 283;
constexpr uint32_t kReloadTask = 800;
constexpr uint32_t kUpdatesTask = 505;
constexpr uint32_t kReceivedPackageTask = 504;
constexpr uint32_t kStorageMonitorTask = 21;
// A refresh asked for while services of its accounts are coming up looks
// again each second, for at most five minutes.
constexpr uint32_t kServicesUpCheckMs = 1000;
constexpr int64_t kServicesUpBoundMs = 300000;
constexpr uint8_t kRemoving = 5;
constexpr uint8_t kPingAccount = 252;
constexpr uint32_t kImsiKey = 112;
constexpr uint32_t kMsisdnKey = 105;

constexpr JexIPCParamDesc kInt{JEX_TYPE_INT, 0};
constexpr JexIPCParamDesc kShort{JEX_TYPE_SHORT, 0};
constexpr JexIPCParamDesc kShortOpt{JEX_TYPE_SHORT, 1};
constexpr JexIPCParamDesc kStr{JEX_TYPE_STRING, 0};
constexpr JexIPCParamDesc kStrOpt{JEX_TYPE_STRING, 1};
constexpr JexIPCParamDesc kBoolOpt{JEX_TYPE_BOOLEAN, 1};
constexpr JexIPCParamDesc kMap{JEX_TYPE_INT_MAP, 0};

const JexIPCFunctionDesc g_applicationFunctionDefs[] = {
    {u"CancelRequest", 2, {kInt, kInt}},
    {u"GetAccounts", 2, {kBoolOpt, kBoolOpt}},
    {u"GetAppStatus", 0, {}},
    {u"GetAppVersion", 0, {}},
    {u"EnableConnectivity", 0, {}},
    {u"PauseConnectivity", 1, {kInt}},
    {u"CheckUpgrade", 0, {}},
    {u"Upgrade", 0, {}},
    {u"ProcessBilling", 3, {kInt, kShort, kStr}},
    {u"CancelUpgrade", 0, {}},
    {u"GetIMSI", 0, {}},
    {u"SetIMSI", 1, {kStr}},
    {u"GetMSISDN", 0, {}},
    {u"SetMSISDN", 1, {kStr}},
    {u"ValidateMSISDN", 0, {}},
    {u"Obliterate", 0, {}},
    {u"ResetAllData", 1, {kShortOpt}},
    {u"UpdateAllData", 1, {kShortOpt}},
    {u"SendLogFiles", 2, {kShortOpt, kMap}},
    {u"GetDeviceProfile", 0, {}},
    {u"PauseAccount", 1, {kShort}},
    {u"ResumeAccount", 1, {kShort}},
    {u"SetRelayInfo", 5, {kStrOpt, kShortOpt, kStrOpt, kBoolOpt, kStrOpt}},
};

JexLogger* adapterLog() { return JexLogger::getLogger("IPC.Application"); }

JexError error(int32_t code, JexResult result, const char16_t* text) { return JexError(code, result, JexString(text)); }
JexError notProvisioned() {
  return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_STATE, u"this api cannot be used when there are no accounts registered");
}
bool failed(const JexError& e) { return e.getCode() != 0 || e.getResult() != 0; }

// Account ids are 8-bit; null and 0 name no account.
uint8_t accountIdOf(const JexObject& value) {
  return value.getType() == JEX_TYPE_SHORT ? static_cast<uint8_t>(JexShort(value).getValue() & 0xFF) : 0;
}

bool flagOf(const JexObject& value) { return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue(); }

void putIfNotEmpty(JexIntArrayMap& record, int32_t key, const JexString& text) {
  if (!text.isNull() && text.getLength() > 0) record.put(key, text);
}

// The unread and total counts of a service's special folder 1.
void folderCounts(JexClientService* service, int32_t& unread, int32_t& total) {
  JexSyncFolderIdentifier* folder = service ? JexMailGetSpecialFolderIdentifier(service, 1) : nullptr;
  if (!folder) return;
  unread = static_cast<int32_t>(JexMailGetUnreadCount(service, folder));
  total = static_cast<int32_t>(JexMailGetMessageCount(service, folder));
  folder->release();
}

// The same for a voicemail service: unread is what was not yet seen.
void voicemailCounts(JexClientService* service, int32_t& unread, int32_t& total) {
  JexSyncFolderIdentifier* folder = service ? JexVoicemailGetSpecialFolderIdentifier(service, 1) : nullptr;
  if (!folder) return;
  unread = static_cast<int32_t>(JexVoicemailGetUnreadCount(service, folder));
  total = static_cast<int32_t>(JexVoicemailGetMessageCount(service, folder));
  folder->release();
}

// The next service of the chain's order after the given one (0: the first).
uint16_t nextContent(uint16_t contentId) {
  switch (contentId) {
    case 0: return kMail;
    case kMail: return kCalendar;
    case kCalendar: return kContacts;
    case kContacts: return kVoicemail;
    default: return 0;
  }
}

// A service of the chain the account has asked the relay to enable (or
// holds enabled) that is not up yet: not made, or not initialised.
bool serviceComingUp(JexClientAccount* account, uint16_t contentId) {
  if (!JexServiceIsInPossibleEnabledState(account, contentId)) return false;
  JexClientService* service = JexServiceGetActiveById(account, contentId);
  return !service || !service->isInitialized();
}

// A reload (blocking task 800) or a request for updates (task 505) of a
// service of the chain.
uint32_t refreshService(JexClientService* service, uint16_t contentId, bool reset) {
  switch (contentId) {
    case kMail: return reset ? JexMailReload(service) : JexMailGetUpdates(service);
    case kCalendar: return reset ? JexCalendarReload(service) : JexCalendarGetUpdates(service);
    case kContacts: return reset ? JexContactsReload(service) : JexContactsGetUpdates(service);
    case kVoicemail: return reset ? JexVoicemailReload(service) : JexVoicemailGetUpdates(service);
    default:
      if (reset) return service->startLocalBlockingTask(kReloadTask, JexObject());
      return service->getClientServiceType() == 1 ? static_cast<JexClientSyncService*>(service)->getUpdates() : 2;
  }
}

JexString profileText(const JexTransportProfile& profile, uint32_t key) {
  const JexObject value = profile.isNull() ? JexObject() : JexIntArrayMap(profile).get(static_cast<int32_t>(key));
  return value.getType() == JEX_TYPE_STRING ? JexString(value) : JexString(u"");
}

void appendLine(JexString& body, const char16_t* format, const JexString& value) {
  JexString line(u"");
  line.format(format, value.isNull() ? u"<null>" : value.c_str());
  body.append(line);
  body.append(u"\n");
}
}  // namespace

JexDeviceIPCApplicationAdapter::JexDeviceIPCApplicationAdapter(JexClientContext* context)
    : JexDeviceIPCServerAdapter(context, JexString(u"Application")) {
  setFunctionTable(g_applicationFunctionDefs, sizeof g_applicationFunctionDefs / sizeof g_applicationFunctionDefs[0]);
}

JexError JexDeviceIPCApplicationAdapter::prvHandleRequest(const JexString& function, const JexObjectList& params,
                                                          JexObject& out) {
  const std::u16string name(function.isNull() ? u"" : function.c_str());
  JexClientContext* context = m_context;
  if (name == u"CancelRequest") return JexError::ok();
  if (name == u"GetAccounts") return handleGetAccounts(flagOf(params.getAt(0)), flagOf(params.getAt(1)), out);
  if (name == u"GetAppVersion") return handleGetAppVersion(out);
  if (name == u"EnableConnectivity") {
    if (!JexIsProvisioned(context)) return notProvisioned();
    JexConnectionEnableConnectivity(context, true, true);
    return JexError::ok();
  }
  if (name == u"PauseConnectivity") {
    if (!JexIsProvisioned(context)) return notProvisioned();
    const int32_t days = params.getIntAt(0, 0);
    if (days < 0) return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"invalid pause interval specified");
    JexConnectionDisableConnectivity(context, days, 1);
    return JexError::ok();
  }
  if (name == u"GetAppStatus") return handleGetAppStatus(out);
  if (name == u"CheckUpgrade") return createPendingTaskResponse(JexCheckForUpgrades(context, true), JexObject(), out);
  if (name == u"Upgrade") {
    if (JexDownloadUpgrade(context) != 0) return error(JEX_IPC_ERR_FAILED, JEX_E_FAILED, u"download upgrade failed");
    return JexError::ok();
  }
  if (name == u"ProcessBilling") {
    // A purchase is charged to the user: only the engine's own user asks.
    if (!isTrustedRequest()) return refusedToPeer();
    const uint32_t taskId = JexProcessBilling(context, static_cast<unsigned long>(params.getIntAt(0, 0)),
                                              params.getShortAt(1, 0), JexString(params.getAt(2)));
    return createPendingTaskResponse(taskId, JexObject(), out);
  }
  if (name == u"CancelUpgrade") {
    if (JexCancelDownloadUpgrade(context) != 0) return error(JEX_IPC_ERR_FAILED, JEX_E_FAILED, u"cancel upgrade failed");
    return JexError::ok();
  }
  if (name == u"GetIMSI" || name == u"GetMSISDN") {
    const JexTransportProfile profile = JexGetDeviceProfileInfo(context);
    if (profile.isNull()) {
      out = JexString(u"");
    } else {
      const JexObject value = JexIntArrayMap(profile).get(static_cast<int32_t>(name == u"GetIMSI" ? kImsiKey : kMsisdnKey));
      out = value.getType() == JEX_TYPE_STRING ? value : JexString();
    }
    return JexError::ok();
  }
  if (name == u"SetIMSI" || name == u"SetMSISDN") {
    // Identity values of the phone change only for the engine's own user.
    if (!isTrustedRequest()) return refusedToPeer();
    const bool msisdn = name == u"SetMSISDN";
    return handleProfileUpdate(msisdn ? kMsisdnKey : kImsiKey, JexString(params.getAt(0)), msisdn, out);
  }
  if (name == u"ValidateMSISDN") return handleValidateMSISDN(out);
  if (name == u"Obliterate") {
    if (!isTrustedRequest()) return refusedToPeer();
    JexObliterate(context);
    return JexError::ok();
  }
  if (name == u"ResetAllData" || name == u"UpdateAllData")
    return handleRefreshAllDataCommand(params.getAt(0), name == u"ResetAllData", out);
  if (name == u"SendLogFiles") {
    if (!isTrustedRequest()) return refusedToPeer();
    return handleSendLogFiles(params.getAt(0), params.getAt(1), out);
  }
  if (name == u"GetDeviceProfile") {
    const JexTransportProfile profile = JexGetDeviceProfileInfo(context);
    JexObject copy = profile.isNull() ? JexObject() : profile.clone();
    if (!copy.isNull()) {
      JexIntArrayMap record(copy);
      for (int32_t key : {200, 201, 202}) record.remove(key);
      applyGroupToKeys(copy, 1056, false, 1, 1023);
    }
    out = copy;
    return JexError::ok();
  }
  if (name == u"PauseAccount" || name == u"ResumeAccount") {
    JexClientAccount* account = JexAccountGetById(context, accountIdOf(params.getAt(0)), false);
    if (!account) return error(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account.");
    if (name == u"PauseAccount") {
      JexAccountPause(account);
    } else {
      JexAccountResume(account);
    }
    return JexError::ok();
  }
  if (name == u"SetRelayInfo") {
    if (!isTrustedRequest()) return refusedToPeer();
    return handleSetRelayInfo(params);
  }
  return JexDeviceIPCServerAdapter::prvHandleRequest(function, params, out);
}

JexIntArrayMap JexDeviceIPCApplicationAdapter::accountSummary(JexClientAccount* account, bool counts, bool services) {
  JexIntArrayMap summary;
  const uint8_t id = account->getAccountId();
  JexString name = account->getDisplayName();
  if (name.isNull() || name.getLength() == 0) {
    name = JexString(u"");
    name.format(u"Account - %d", static_cast<int>(id));
  }
  summary.put(0x10280C, name);
  summary.put(0x102801, account->getUsername());
  summary.putShort(0x10281B, id);
  summary.put(0x102800, account->getEnterprise());
  summary.putInt(0x102822, account->getIspType());
  summary.putInt(0x10280B, account->getScope());
  summary.putInt(0x102824, static_cast<uint8_t>(account->getAccountStatus()));
  JexObjectList problems;
  summary.putBoolean(0x102825, account->hasAnyServicesInProblemState(&problems));
  summary.putInt(0x102827, static_cast<uint8_t>(account->getEndpointStatus()));
  summary.putBoolean(0x102828, false);
  summary.putBoolean(0x102829, account->lastEndpointStatusGood());
  summary.putBoolean(0x10282B, JexServiceGetActiveById(account, kContactSearch) != nullptr);
  putIfNotEmpty(summary, 0x10282C, account->getAccountBrandId());
  putIfNotEmpty(summary, 0x102803, account->getEmail());
  putIfNotEmpty(summary, 0x102806, account->getOWAUrl());
  if (counts) {
    int32_t unread = 0;
    int32_t total = 0;
    // Voicemail (scope 4) and instant-messaging (scope 5) accounts count
    // their own services; every other scope counts the mail inbox.
    const int32_t scope = account->getScope();
    if (scope == 5) {
      if (JexClientService* im = JexServiceGetActiveById(account, kInstantMessaging)) unread = JexGetIMUnreadMessageCount(im);
    } else if (scope == 4) {
      voicemailCounts(JexServiceGetActiveById(account, kVoicemail), unread, total);
    } else {
      folderCounts(JexServiceGetActiveById(account, kMail), unread, total);
    }
    summary.putInt(0x10282D, unread);
    summary.putInt(0x10282E, total);
  }
  if (!problems.isNull() && !problems.isEmpty()) summary.put(0x102826, problems);
  if (services) {
    JexIntArrayMap info;
    if (JexDeviceIPCProvisionAdapter::getServiceInfoForAccount(m_context, id, info) == JEX_S_OK) summary.put(0x10280E, info);
  }
  return summary;
}

JexError JexDeviceIPCApplicationAdapter::handleGetAppStatus(JexObject& out) {
  JexClientContext* context = m_context;
  JexIntArrayMap summary;
  summary.putInt(0x102832, JexGetClientAppStatus(context));
  summary.put(0x102833, JexGetClientAppStatusString(context));
  summary.putInt(0x102C06, JexGetClientPauseReason(context));
  summary.putBoolean(0x102834, JexIsAnyAccountInPushWindow(context));
  summary.putBoolean(0x102835, JexConnectionLowBatteryDisconnect(context));
  summary.putBoolean(0x102836, JexConnectionRoamingDisconnect(context));
  summary.putBoolean(0x102837, JexConnectionIdleDisconnect(context));
  out = summary;
  return JexError::ok();
}

JexError JexDeviceIPCApplicationAdapter::handleGetAppVersion(JexObject& out) {
  JexClientTransportManager* transport = m_context ? m_context->getTransportManager() : nullptr;
  JexClientUpgradeHandler* upgrades = transport ? transport->getUpgradeHandler() : nullptr;
  if (!upgrades) return error(JEX_IPC_ERR_FAILED, JEX_E_FAILED, u"cannot get upgrade handler");
  const std::unique_ptr<JexCheckUpdateAvailabilityRequest> running(upgrades->getPlatformCurrentVersion());
  if (!running) return error(JEX_IPC_ERR_FAILED, JEX_E_FAILED, u"unable to get current version");
  JexObjectList version;
  version.add(running->getBrandVersionString());
  // This build's own date and time.
  version.add(JexString(u"" __DATE__ " " __TIME__));
  out = version;
  return JexError::ok();
}

JexError JexDeviceIPCApplicationAdapter::handleGetAccounts(bool counts, bool services, JexObject& out) {
  JexObjectList list;
  out = list;
  const uint16_t count = JexAccountGetCount(m_context);
  for (uint16_t i = 0; i < count; ++i) {
    JexClientAccount* account = JexAccountGetByIndex(m_context, i, false);
    if (!account || static_cast<uint8_t>(account->getAccountStatus()) == kRemoving ||
        account->getAccountId() == kPingAccount)
      continue;
    list.add(accountSummary(account, counts, services));
  }
  return JexError::ok();
}

JexError JexDeviceIPCApplicationAdapter::handleProfileUpdate(uint32_t key, const JexString& value, bool msisdn,
                                                             JexObject& out) {
  JexTransportProfile profile = JexGetDeviceProfileInfo(m_context);
  if (profile.isNull()) return error(JEX_IPC_ERR_FAILED, JEX_E_FAILED, u"device profile is null");
  if (msisdn)
    for (uint32_t i = 0; i < value.getLength(); ++i) {
      const char16_t c = value.c_str()[i];
      if (c < u'0' || c > u'9') {
        if (JexLogger* log = adapterLog()) log->warning("Invaild input msisdn no = %ls", value.c_str());
        return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"msisdn should contain numeric character only.");
      }
    }
  JexIntArrayMap record(profile);
  const JexObject stored = record.get(static_cast<int32_t>(key));
  if (stored.getType() == JEX_TYPE_STRING &&
      (msisdn ? JexString(stored).equalsIgnoreCase(value) : JexString(stored).equals(value)))
    return JexError::ok();
  record.put(static_cast<int32_t>(key), value);
  const JexResult written = JexSetDeviceProfileInfo(m_context, profile);
  if (JexFailed(written)) return JexError(JEX_IPC_ERR_FAILED, written, JexString(u"device profile update failed"));
  // The answer waits for the update's task (2: none could be queued).
  const uint32_t sent = JexSendPendingDeviceProfileInfoUpdates(m_context);
  if (sent == JEX_TASK_ID_NOTHING_STARTED) return JexError::ok();
  return createPendingTaskResponse(sent, JexObject(), out);
}

JexError JexDeviceIPCApplicationAdapter::handleValidateMSISDN(JexObject& out) {
  if (m_context->getMSISDNValidationMethod() == 0) return JexError::ok();
  if (m_context->taskTypeRequiresConnection(JEX_TASK_SEND_MSISDN_VALIDATION))
    JexConnectionEnableConnectivity(m_context, true, true);
  JexSendMSISDNValidation(m_context);
  const JexClientTask* task = m_context->getTaskByType(JEX_TASK_SEND_MSISDN_VALIDATION, JEX_TASK_STATE_ANY);
  if (!task) return error(JEX_IPC_ERR_FAILED, JEX_E_FAILED, u"failed to start task");
  return createPendingTaskResponse(task->getTaskId(), JexObject(), out);
}

JexError JexDeviceIPCApplicationAdapter::handleSetRelayInfo(const JexObjectList& params) {
  const JexObject host = params.getAt(0);
  const uint16_t port = params.getAt(1).isNull() ? 0 : static_cast<uint16_t>(params.getShortAt(1, 0));
  JexConnectionSetRelayInfo(m_context, host.isNull() ? JexString() : JexString(host), port,
                            params.getAt(2).isNull() ? JexString() : JexString(params.getAt(2)));
  if (!params.getAt(3).isNull()) JexSettingsSetValue(m_context, 0, 0, 25, JexBoolean(!flagOf(params.getAt(3))), true);
  if (!params.getAt(4).isNull()) JexSettingsSetValue(m_context, 0, 0, 26, params.getAt(4), true);
  return JexError::ok();
}

JexError JexDeviceIPCApplicationAdapter::handleRefreshAllDataCommand(const JexObject& account, bool reset,
                                                                     JexObject& out) {
  const uint8_t id = accountIdOf(account);
  JexDeviceIPCDataResetState state;
  state.setAllAccounts(id == 0);
  state.setAccountIx(0);
  state.setAccountId(id);
  state.setContentId(0);
  state.setReset(reset);
  uint32_t taskId = 0;
  // Paused for a full storage: the user's sync looks for room first, and
  // syncs nothing while there is none.
  if (!m_context->resumeIfStorageFreed())
    return error(JEX_IPC_ERR_FAILED, JEX_E_DISK_FULL,
                 u"the phone's storage is full: nothing is synced until there is room");
  // Services still coming up (enabled a moment ago, or being set up after a
  // start) would be passed over: the chain waits for them first.
  const bool comingUp = servicesComingUp(state);
  if (comingUp) state.setServicesDeadline(JexDateTime::getTicks() + kServicesUpBoundMs);
  // A sync with no service to ask is refused, never answered done.
  if (!comingUp && !hasServiceToSync(state)) {
    if (id != 0 && !JexAccountGetById(m_context, id, false))
      return error(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"no such account");
    return error(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND,
                 id != 0 ? u"the account has no service enabled that syncs: nothing was synced"
                         : u"no account has a service enabled that syncs: nothing was synced");
  }
  const JexError answer = state.getServicesDeadline() != 0 ? awaitServices(state, taskId)
                                                           : continueRefreshAllDataServices(state, taskId);
  if (answer.getResult() == JEX_S_QUEUED && answer.getCode() == 0) out = state;
  return answer;
}

bool JexDeviceIPCApplicationAdapter::servicesComingUp(const JexDeviceIPCDataResetState& state) const {
  const bool all = state.isAllAccounts();
  for (int32_t i = 0; i < JexAccountGetCount(m_context); ++i) {
    JexClientAccount* account = all ? JexAccountGetByIndex(m_context, static_cast<uint16_t>(i), false)
                                    : JexAccountGetById(m_context, state.getAccountId(), false);
    for (uint16_t id = nextContent(0); account && id != 0; id = nextContent(id))
      if (serviceComingUp(account, id)) return true;
    if (!all) break;
  }
  return false;
}

bool JexDeviceIPCApplicationAdapter::hasServiceToSync(const JexDeviceIPCDataResetState& state) const {
  const bool all = state.isAllAccounts();
  for (int32_t i = 0; i < JexAccountGetCount(m_context); ++i) {
    JexClientAccount* account = all ? JexAccountGetByIndex(m_context, static_cast<uint16_t>(i), false)
                                    : JexAccountGetById(m_context, state.getAccountId(), false);
    for (uint16_t id = nextContent(0); account && id != 0; id = nextContent(id))
      if (JexServiceGetActiveById(account, id)) return true;
    if (!all) break;
  }
  return false;
}

JexError JexDeviceIPCApplicationAdapter::awaitServices(JexDeviceIPCDataResetState& state, uint32_t& taskId) {
  taskId = m_context->addLocalAsyncTask(JEX_TASK_WAIT, JexObject(), kServicesUpCheckMs, false);
  JexObject unused;
  return createPendingTaskResponse(taskId, state, unused);
}

// A wait of a chain ended: the chain starts once its services are up, waits
// on while they come up within the bound, and fails past it.
JexError JexDeviceIPCApplicationAdapter::continueAfterWait(JexDeviceIPCDataResetState& state, uint32_t& taskId) {
  if (!servicesComingUp(state)) {
    state.setServicesDeadline(0);
    return continueRefreshAllDataServices(state, taskId);
  }
  if (JexDateTime::getTicks() < state.getServicesDeadline()) return awaitServices(state, taskId);
  return JexError(JEX_IPC_ERR_FAILED, JEX_E_NOT_READY,
                  JexString(u"the account's services did not come up within 300 s; nothing was fetched"));
}

JexError JexDeviceIPCApplicationAdapter::continueRefreshAllDataServices(JexDeviceIPCDataResetState& state,
                                                                        uint32_t& taskId) {
  uint16_t contentId = state.getContentId();
  int32_t index = state.getAccountIx();
  const bool all = state.isAllAccounts();
  uint8_t accountId = state.getAccountId();
  JexResult r = JEX_S_NOTHING_TO_DO;
  for (; index < JexAccountGetCount(m_context); ++index) {
    if (all) {
      JexClientAccount* account = JexAccountGetByIndex(m_context, static_cast<uint16_t>(index), false);
      if (!account) continue;
      accountId = account->getAccountId();
    }
    contentId = nextContent(contentId);
    r = doRefreshNextDataService(accountId, contentId, state.isReset(), taskId);
    if (r != JEX_S_NOTHING_TO_DO || !all) break;
    contentId = 0;
  }
  if (r == JEX_S_QUEUED) {
    state.setAccountId(accountId);
    state.setAccountIx(index);
    state.setContentId(contentId);
    JexObject unused;
    return createPendingTaskResponse(taskId, state, unused);
  }
  if (r == JEX_S_OK || r == JEX_S_NOTHING_TO_DO) return JexError::ok();
  if (r == JEX_E_NOT_FOUND) return error(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"no such account");
  return JexError(JEX_IPC_ERR_FAILED, r, JexString(u"data refresh failed"));
}

JexResult JexDeviceIPCApplicationAdapter::doRefreshNextDataService(uint8_t accountId, uint16_t& contentId, bool reset,
                                                                   uint32_t& taskId) {
  JexClientAccount* account = JexAccountGetById(m_context, accountId, false);
  if (!account) return JEX_E_NOT_FOUND;
  JexClientService* service = nullptr;
  for (uint16_t id = contentId; id != 0 && !service; id = nextContent(id)) {
    service = JexServiceGetActiveById(account, id);
    if (service) contentId = id;
  }
  if (!service) return JEX_S_NOTHING_TO_DO;
  if (contentId == kContacts && reset) {
    if (service->getTaskByType(kReceivedPackageTask, JEX_TASK_STATE_NEW)) return JEX_E_BUSY;
    JexSettingsSetValue(m_context, accountId, kContacts, 4, JexBoolean(true), true);
  }
  taskId = refreshService(service, contentId, reset);
  if (JexClientContext* context = service->getContext()) context->setManualSendReceive(true);
  return JEX_S_QUEUED;
}

void JexDeviceIPCApplicationAdapter::handleTaskCompletion(JexClientTask* task) {
  if (!task || !hasPendingTaskId(task->getTaskId())) return;
  const uint32_t type = task->getTaskType();
  const JexClientTaskState end = task->getTaskState();
  // A chain goes on only after a real success of its task.
  const bool goesOn = (type == kUpdatesTask || type == kReloadTask || type == JEX_TASK_WAIT) &&
                      end != JEX_TASK_STATE_CANCELLED && end != JEX_TASK_STATE_TIMED_OUT &&
                      end != JEX_TASK_STATE_FAILED && isRealSuccess(taskCompletionError(task));
  if (!goesOn) {
    JexDeviceIPCServerAdapter::handleTaskCompletion(task);
    return;
  }
  const uint32_t oldId = task->getTaskId();
  JexDeviceIPCDataResetState state(getPendingTaskRequestState(oldId).clone());
  uint32_t next = 0;
  const JexError answer =
      type == JEX_TASK_WAIT ? continueAfterWait(state, next) : continueRefreshAllDataServices(state, next);
  const bool queued = answer.getCode() == 0 && answer.getResult() == JEX_S_QUEUED;
  if (JexDeviceIPCServerManager* manager = getServerManager())
    manager->updatePendingResponsePacket(oldId, answer, queued ? JexObject(state) : JexObject());
  removePendingTaskId(oldId);
}

JexError JexDeviceIPCApplicationAdapter::handleSendLogFiles(const JexObject& accountArg, const JexObject& mailArg,
                                                            JexObject&) {
  bool allowed = false, flag = false, isDefault = false;
  JexGetAllowLogTransfer(m_context, allowed, flag, isDefault);
  if (!allowed) return error(JEX_IPC_ERR_IPC, JEX_E_UNSUPPORTED, u"log transfer is not allowed");
  // 1. The mail service: the given account's, else the first usable one.
  JexClientService* service = nullptr;
  const uint8_t accountId = accountIdOf(accountArg);
  if (accountId != 0) {
    const JexError ready = isServiceReady(service, accountId, kMail);
    if (failed(ready)) return ready;
  } else {
    for (uint16_t i = 0; i < JexAccountGetCount(m_context) && !service; ++i) {
      JexClientAccount* account = JexAccountGetByIndex(m_context, i, false);
      JexClientService* candidate = account ? JexServiceGetActiveById(account, kMail) : nullptr;
      if (candidate && candidate->isInitialized() && !account->isServiceInProblemState(kMail)) service = candidate;
    }
    if (!service) return error(JEX_IPC_ERR_FAILED, JEX_E_NOT_FOUND, u"no active mail service");
  }
  // 2. The client's attachments: local files checked and completed, the
  // others reduced to their name and size. Files of the engine's own data
  // folder are never attached.
  JexMail mail(mailArg);
  const std::u16string engineData =
      JexDeviceIPCDeviceAdapter::canonicalPath(std::u16string(m_context->getRootDataFilePath().c_str()));
  const JexObject listObject = mail.get(JEX_KEY_SYNC_ATTACHMENT_LIST);
  if (!listObject.isNull()) {
    if (listObject.getType() != JEX_TYPE_LIST) return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"malformed attachment list");
    JexObjectList list(listObject);
    for (uint32_t i = 0; i < list.getSize(); ++i) {
      if (list.getAt(i).getType() != JEX_TYPE_INT_MAP) return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"malformed attachment");
      JexSyncAttachment attachment(list.getAt(i));
      const JexObject path = attachment.get(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH);
      if (path.isNull()) {
        JexSyncAttachment reduced;
        reduced.setFileName(attachment.getFileName());
        JexPartialSyncDataInfo size;
        size.setFullSize(0);
        if (attachment.hasDataInfo()) {
          const JexPartialSyncDataInfo old = attachment.getDataInfo();
          size.setEstimatedSize(old.getFullSize() != 0 ? old.getFullSize() : old.getEstimatedSize());
        }
        reduced.setDataInfo(size);
        list.setAt(i, reduced);
        continue;
      }
      const JexString text = path.getType() == JEX_TYPE_STRING ? JexString(path) : JexString(u"");
      const std::u16string canonical = JexDeviceIPCDeviceAdapter::canonicalPath(std::u16string(text.c_str() ? text.c_str() : u""));
      const bool inEngine = !engineData.empty() && !canonical.empty() &&
                            (canonical == engineData || canonical.compare(0, engineData.size() + 1, engineData + u"/") == 0);
      std::unique_ptr<JexAbstractFile> file(canonical.empty() || inEngine ? nullptr
                                                                          : JexAbstractFile::instantiate(canonical.c_str()));
      if (!file || !file->exists() || file->isDirectory())
        return JexError::create(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"attachment file %ws not found", text.c_str());
      attachment.put(JEX_KEY_SYNC_CONTENT_URI, JexString(canonical.c_str()));
      if (!attachment.hasDataInfo()) {
        JexPartialSyncDataInfo size;
        size.setFullSize(file->getSize());
        size.setEstimatedSize(file->getSize());
        attachment.setDataInfo(size);
      }
      if (!attachment.hasFileName()) attachment.setFileName(file->getFileName());
      if (!attachment.hasData()) attachment.setData(JexBlob(0u));
    }
  }
  // 3. No meeting data without a value.
  if (mail.containsKey(JEX_KEY_MAIL_MEETING_DATA) && mail.get(JEX_KEY_MAIL_MEETING_DATA).isNull()) mail.remove(JEX_KEY_MAIL_MEETING_DATA);
  // 4. The engine's log files.
  const JexObjectList logs = m_context->getLogFilePaths();
  for (uint32_t i = 0; !logs.isNull() && i < logs.getSize(); ++i) {
    if (logs.getAt(i).getType() != JEX_TYPE_STRING) continue;
    const JexString path(logs.getAt(i));
    std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path.c_str()));
    if (!file || !file->exists()) continue;
    JexSyncAttachment attachment;
    attachment.setFileName(file->getFileName());
    JexPartialSyncDataInfo size;
    size.setFullSize(file->getSize());
    size.put(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH, path);
    attachment.setDataInfo(size);
    attachment.put(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH, path);
    attachment.put(JEX_KEY_SYNC_CONTENT_URI, path);
    attachment.setData(JexBlob(0u));
    mail.addAttachment(attachment);
  }
  // 5. The report on the device and the accounts.
  JexString body = mail.hasBody() ? mail.getBody() : JexString(u"");
  body.append(u"\n\n----------------------------------------\n\n");
  const JexTransportProfile profile = JexGetDeviceProfileInfo(m_context);
  appendLine(body, u"Firmware Version: %ws", profileText(profile, 7));
  appendLine(body, u"Build Version: %ws", profileText(profile, 3));
  appendLine(body, u"Phone Number: %ws", profileText(profile, 105));
  appendLine(body, u"Vendor: %ws", profileText(profile, 102));
  appendLine(body, u"Model: %ws", profileText(profile, 103));
  appendLine(body, u"Locale: %ws", profileText(profile, 106));
  appendLine(body, u"IP Address: %ws", profileText(profile, 107));
  appendLine(body, u"Identity: %ws", profileText(profile, 110));
  appendLine(body, u"Hardware Id: %ws", profileText(profile, 104));
  appendLine(body, u"Relay Hostname: %ws", JexConnectionGetRelayHost(m_context));
  JexString line(u"");
  line.format(u"Relay Port: %d\nNumber of Accounts: %d\n", static_cast<int>(JexConnectionGetRelayPort(m_context)),
              static_cast<int>(JexAccountGetCount(m_context)));
  body.append(line);
  JexString report(u"");
  for (uint16_t i = 0; i < JexAccountGetCount(m_context); ++i) {
    JexClientAccount* account = JexAccountGetByIndex(m_context, i, true);
    if (!account) continue;
    JexString entry(u"");
    const JexString name = account->getDisplayName();
    const JexString email = account->getEmail();
    entry.format(u"Account '%ws':\n    Instance id: %d\n    Email: %ws\n    Status: %d\n    Has problematic service: %ws\n",
                 name.isNull() ? u"<null>" : name.c_str(), static_cast<int>(account->getAccountId()),
                 email.isNull() ? u"<null>" : email.c_str(), static_cast<int>(account->getAccountStatus()),
                 account->hasAnyServicesInProblemState(nullptr) ? u"true" : u"false");
    report.append(entry);
  }
  // The last line of the last account ends without a line break.
  if (report.getLength() > 0) report = JexString(std::u16string(report.c_str(), report.getLength() - 1).c_str());
  body.append(report);
  mail.setBody(body);
  // 6. to 8. Sent now, through the outbox; the storage monitor restarts.
  mail.setDeliveryTime(JexDateTime::now(false));
  if (JexClientTask* monitor = m_context->getTaskByType(kStorageMonitorTask, JEX_TASK_STATE_ANY))
    JexCancelTask(m_context, monitor->getTaskId());
  m_context->addLocalAsyncTask(kStorageMonitorTask, JexObject(), 0, false);
  JexSyncFolderIdentifier* outbox = JexMailGetSpecialFolderIdentifier(service, 2);
  JexSyncItemIdentifier* item = nullptr;
  const JexResult r = outbox ? JexMailCreateMessage(service, outbox, mail, &item) : JEX_E_FAILED;
  if (outbox) outbox->release();
  if (item) item->release();
  if (r != JEX_S_OK) return JexError(JEX_IPC_ERR_FAILED, r, JexString(u"failed to send message"));
  return JexError::ok();
}
