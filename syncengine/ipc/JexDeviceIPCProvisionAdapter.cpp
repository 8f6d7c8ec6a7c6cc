#include "JexDeviceIPCProvisionAdapter.h"

#include "JexClientConfig.h"
#include "JexClientContext.h"
#include "JexClientInstantMessagingService.h"
#include "JexCommonClientCommonResources.h"
#include "JexContactCapabilities.h"
#include "JexDeviceAccountAPI.h"
#include "JexDeviceIPCServerManager.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSettingsMediator.h"
#include "JexTransportContentIds.h"

namespace {
const JexIPCFunctionDesc g_provisionFunctionDefs[] = {
    {u"GetAvailableConnectors", 2, {{JEX_TYPE_LIST, 1}, {JEX_TYPE_BOOLEAN, 1}}},
    {u"GetServices", 1, {{JEX_TYPE_SHORT, 0}}},
    {u"ActivateService", 2, {{JEX_TYPE_SHORT, 0}, {JEX_TYPE_SHORT, 0}}},
    {u"DeactivateService", 3, {{JEX_TYPE_SHORT, 0}, {JEX_TYPE_SHORT, 0}, {JEX_TYPE_BOOLEAN, 1}}},
    {u"PauseService", 2, {{JEX_TYPE_SHORT, 0}, {JEX_TYPE_SHORT, 0}}},
    {u"AddAccount", 2, {{JEX_TYPE_INT_MAP, 0}, {JEX_TYPE_BOOLEAN, 1}}},
    {u"AddAccountEx", 2, {{JEX_TYPE_BOOLEAN, 0}, {JEX_TYPE_LIST, 0}}},
    {u"RemoveAccount", 1, {{JEX_TYPE_SHORT, 0}}},
    {u"SendMarketingMail", 1, {{JEX_TYPE_STRING, 0}}},
    {u"UpdatePassword", 4, {{JEX_TYPE_SHORT, 0}, {JEX_TYPE_STRING, 0}, {JEX_TYPE_BOOLEAN, 1}, {JEX_TYPE_BOOLEAN, 1}}},
    {u"LookupIspConfiguration", 3, {{JEX_TYPE_STRING, 0}, {JEX_TYPE_STRING, 1}, {JEX_TYPE_STRING, 1}}},
};
constexpr uint32_t kFunctionCount = sizeof g_provisionFunctionDefs / sizeof g_provisionFunctionDefs[0];

constexpr uint16_t kContentMail = 256;
constexpr uint16_t kContentCalendar = 257;
constexpr uint16_t kContentContacts = 258;
constexpr uint16_t kContentImages = 273;
constexpr uint16_t kContentVoicemail = 281;
constexpr uint16_t kContentIM = 283;
constexpr uint8_t kPauseReasonMsisdn = 9;
constexpr int32_t kConnectorsSubscriptionRequired = 6018;
constexpr int32_t kConnectorsNoInstances = 6019;
constexpr JexResult kPasswordNotStored = 0xC0010013u;
constexpr JexResult kServiceExclusive = 0xC0010017u;
constexpr JexResult kNoConfiguration = 0xC0020001u;

// Keys of the service record and the IM fields of GetServices.
constexpr int32_t kServiceIsEnabled = 0x10283C;
constexpr int32_t kServiceDesc = 0x10283D;
constexpr int32_t kIMOperationMode = 0x107413;
constexpr int32_t kIMGatewayStatus = 0x107412;
constexpr int32_t kIMAutoLogin = 0x107423;
constexpr int32_t kIMSavePassword = 0x107424;

JexLogger* provisionLog() { return JexLogger::getLogger("IPC.Provision"); }

JexError failure(int32_t code, JexResult result, const char16_t* text) { return JexError(code, result, JexString(text)); }

bool boolOf(const JexObject& value, bool fallback) {
  return value.getType() == JEX_TYPE_BOOLEAN ? JexBoolean(value).getValue() : fallback;
}

// Writes each setting's latest value, or its default when none is stored.
void writeLatest(JexSettingsMediator* mediator, const std::initializer_list<std::pair<uint32_t, JexObject>>& settings,
                 bool flag40) {
  for (const auto& [id, fallback] : settings) {
    JexObject value = mediator->getLatestValue(0, id, nullptr, nullptr);
    mediator->setLocalValue(0, id, value.isNull() ? fallback : value, flag40);
  }
}
}  // namespace

JexDeviceIPCProvisionAdapter::JexDeviceIPCProvisionAdapter(JexClientContext* context)
    : JexDeviceIPCServerAdapter(context, JexString(u"Provision")), m_masterTasks(4), m_subTaskMasters(4) {
  setFunctionTable(g_provisionFunctionDefs, kFunctionCount);
}

JexDeviceIPCProvisionAdapter::~JexDeviceIPCProvisionAdapter() = default;

JexError JexDeviceIPCProvisionAdapter::prvHandleRequest(const JexString& function, const JexObjectList& params,
                                                        JexObject& result) {
  const std::u16string name(function.c_str());
  auto at = [&params](uint32_t i) { return i < params.getSize() ? params.getAt(i) : JexObject(); };
  auto shortAt = [&params](uint32_t i) { return params.getShortAt(i, 0); };
  auto textAt = [&at](uint32_t i) {
    const JexObject value = at(i);
    return value.getType() == JEX_TYPE_STRING ? JexString(value) : JexString(JexObject());
  };
  if (name == u"GetAvailableConnectors") return handleGetAvailableConnectors(JexObjectList(at(0)), at(1), result);
  if (name == u"GetServices") return handleGetServices(shortAt(0), result);
  if (name == u"ActivateService") return handleActivateService(shortAt(0), shortAt(1), result);
  if (name == u"DeactivateService") return handleDeactivateService(shortAt(0), shortAt(1), at(2), result);
  if (name == u"PauseService") return handlePauseService(shortAt(0), shortAt(1), result);
  if (name == u"AddAccount") return handleAddAccount(JexIntArrayMap(at(0)), at(1), result, nullptr);
  if (name == u"AddAccountEx") return handleAddAccountEx(boolOf(at(0), false), JexObjectList(at(1)), result);
  if (name == u"RemoveAccount") return handleRemoveAccount(shortAt(0), result);
  if (name == u"SendMarketingMail") return handleSendMarketingMail(textAt(0), result);
  if (name == u"UpdatePassword") return handleUpdatePassword(shortAt(0), textAt(1), at(2), at(3), result);
  if (name == u"LookupIspConfiguration") return handleLookupIspConfiguration(textAt(0), textAt(1), textAt(2), result);
  return JexDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
}

void JexDeviceIPCProvisionAdapter::startConnectorList(bool flag, const JexObjectList& scopes, const JexObject& state,
                                                      JexObject& data, JexError& error, uint32_t& followUp) {
  enableConnectivityForManualRequest();
  followUp = JexConnectorGetAvailableList(m_context, flag, scopes);
  error = createPendingTaskResponse(followUp, state, data);
}

JexError JexDeviceIPCProvisionAdapter::handleGetAvailableConnectors(const JexObjectList& scopes, const JexObject& flag,
                                                                    JexObject& result) {
  if (JexLogger* log = provisionLog()) {
    const JexString shown = scopes.isNull() ? JexString(u"") : scopes.toString();
    log->debug("get available connectors scope : %ws", shown.c_str());
  }
  const JexObject first = scopes.isNull() || scopes.isEmpty() ? JexObject() : scopes.getAt(0);
  if (first.getType() == JEX_TYPE_INT) {
    const int32_t value = JexInteger(first).getValue();
    if (value == kConnectorsSubscriptionRequired)
      return failure(kConnectorsSubscriptionRequired, 0, u"A subscription is required");
    if (value == kConnectorsNoInstances)
      return failure(kConnectorsNoInstances, 0, u"There are no Quillon instances available for this user/device");
  }
  bool validationFirst = false;
  if (JexAccountGetCount(m_context) != 0) {
    validationFirst = m_context->isPaused() && m_context->getPauseReason() == kPauseReasonMsisdn;
  } else {
    const JexObject lookup = m_context->getGlobalSettingValue(JEX_SETTING_GSD_ENABLED);
    if (boolOf(lookup, false)) {
      JexIntArrayMap state(2);
      state.put(JEX_PROV_KEY_SCOPES, scopes);
      state.put(JEX_PROV_KEY_CONNECTOR_FLAG, flag);
      return createPendingTaskResponse(JexGlobalServiceDirectoryLookup(m_context), state, result);
    }
    validationFirst = true;
  }
  if (validationFirst) {
    bool started = false;
    JexError error = checkSendMSISDNValidation(started, scopes);
    if (started) return error;
  }
  uint32_t followUp = 0;
  JexError error;
  startConnectorList(boolOf(flag, false), scopes, JexObject(), result, error, followUp);
  return error;
}

JexError JexDeviceIPCProvisionAdapter::checkSendMSISDNValidation(bool& started, const JexObject& state) {
  started = false;
  if (m_context->getMSISDNValidationMethod() == 0) return JexError::ok();
  started = true;
  if (m_context->taskTypeRequiresConnection(JEX_TASK_SEND_MSISDN_VALIDATION)) enableConnectivityForManualRequest();
  // The validation task is the context's own once it validates numbers;
  // without one queued the request cannot go on.
  JexClientTask* validation = m_context->getTaskByType(JEX_TASK_SEND_MSISDN_VALIDATION, JEX_TASK_STATE_ANY);
  if (!validation) return failure(JEX_IPC_ERR_FAILED, JEX_E_FAILED, u"failed to start task");
  JexObject none;
  return createPendingTaskResponse(validation->getTaskId(), state, none);
}

JexError JexDeviceIPCProvisionAdapter::handleGetServices(int16_t accountId, JexObject& result) {
  JexIntArrayMap services(8);
  const JexResult found = getServiceInfoForAccount(m_context, static_cast<uint8_t>(accountId), services);
  if (found == JEX_E_NOT_FOUND) return failure(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account");
  if (found != JEX_S_OK) return failure(JEX_IPC_ERR_FAILED, found, u"failed to get service list");
  result = services;
  return JexError::ok();
}

JexResult JexDeviceIPCProvisionAdapter::getServiceInfoForAccount(JexClientContext* context, uint8_t accountId,
                                                                 JexIntArrayMap& out) {
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  if (!config) return kNoConfiguration;
  JexClientAccount* account = JexAccountGetById(context, accountId, false);
  if (!account) return JEX_E_NOT_FOUND;
  const JexIntArrayMap available = config->getAvailableServices(accountId);
  JexIntArrayMap services(8);
  for (int32_t i = 0; !available.isNull() && i < available.getSize(); ++i) {
    const uint16_t id = static_cast<uint16_t>(available.getKeyAt(i));
    if (!JexServiceIsAvailableById(account, id)) continue;
    JexIntArrayMap info(8);
    info.putBoolean(kServiceIsEnabled, JexServiceIsInPossibleEnabledState(account, id));
    info.put(kServiceDesc, contentIdToString(id));
    auto* im = id == kContentIM ? dynamic_cast<JexClientInstantMessagingService*>(JexServiceGetActiveById(account, id))
                                : nullptr;
    if (im) {
      info.putShort(kIMOperationMode, static_cast<int16_t>(im->getOperationMode()));
      info.putInt(kIMGatewayStatus, im->getGatewayStatus());
      // The login record without its password.
      const JexIMLoginInfo login = im->getLoginInfo();
      if (!login.isNull()) {
        info.putBoolean(kIMAutoLogin, login.getAutoLoginFlag());
        info.putBoolean(kIMSavePassword, login.getSavePasswordFlag());
      }
    }
    services.put(id, info);
  }
  out = services;
  return JEX_S_OK;
}

bool JexDeviceIPCProvisionAdapter::isServiceAlreadyEnabled(uint16_t contentId) const {
  for (uint16_t i = 0;; ++i) {
    JexClientAccount* account = JexAccountGetByIndex(m_context, i, false);
    if (!account) return false;
    if (JexServiceIsInPossibleEnabledState(account, contentId)) return true;
  }
}

JexError JexDeviceIPCProvisionAdapter::handleActivateService(int16_t accountId, int16_t contentId, JexObject&) {
  JexClientAccount* account = JexAccountGetById(m_context, static_cast<uint8_t>(accountId), false);
  if (!account) return failure(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account");
  const uint16_t id = static_cast<uint16_t>(contentId);
  if (!JexServiceIsAvailableById(account, id)) return failure(322, JEX_E_NOT_FOUND, u"no such service");
  const JexString brand = account->getAccountBrandId();
  if (!brand.isNull() && brand.equals(JexString(u"msn")) && id == kContentContacts &&
      !account->isPasswordLocallyStored())
    return failure(JEX_IPC_ERR_IPC, kPasswordNotStored,
                   u"cannot activate service; password must be stored locally; see Provision.AddAccount, "
                   u"Provision.AddAccount.AddAccountEx or Provision.UpdatePassword");
  if (m_context->isServiceExclusive(id) && isServiceAlreadyEnabled(id))
    return failure(205, kServiceExclusive, u"service is exclusive");
  enableConnectivityForManualRequest();
  if (JexSettingsMediator* mediator = account->getSettingsMediator(id)) {
    switch (id) {
      case kContentContacts:
        writeLatest(mediator, {{2, JexBoolean(false)}, {1, JexInteger(20)}, {10, JexObjectList()},
                               {8, JexBoolean(false)}, {6, JexObjectList()}}, false);
        mediator->setLocalValue(0, 3, m_context->getContactCapabilities(), false);
        mediator->setLocalValue(0, 4, JexBoolean(true), false);
        mediator->commit();
        break;
      case kContentMail:
      case kContentVoicemail: {
        writeLatest(mediator, {{4, JexInteger(3)}, {1, JexInteger(4)}, {2, JexInteger(4)}}, true);
        JexObjectList types;
        m_context->getMailContentTypeSupport(types);
        mediator->setLocalValue(0, 8, types, false);
        mediator->commit();
        break;
      }
      case kContentCalendar:
        if (JexCommonClientCommonResources* resources = m_context->getCommonResources()) {
          for (uint32_t setting : {1u, 2u, 4u, 6u, 7u, 9u})
            mediator->setLocalValue(0, setting, resources->getDefaultSettingValue(account->getAccountId(), id, setting),
                                    false);
          mediator->commit();
        }
        break;
      case kContentImages:
        for (uint32_t setting : {0u, 1u}) mediator->setValue(0, setting, JexInteger(102), false, false, false);
        mediator->commit();
        break;
      default:
        break;
    }
  }
  JexServiceActivate(account, id);
  return JexError::ok();
}

JexError JexDeviceIPCProvisionAdapter::handleDeactivateService(int16_t accountId, int16_t contentId,
                                                               const JexObject& flag, JexObject&) {
  JexClientAccount* account = m_context->getAccountById(static_cast<uint8_t>(accountId), false);
  if (!account) return failure(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account");
  const uint16_t id = static_cast<uint16_t>(contentId);
  if (!JexServiceGetActiveById(account, id))
    return failure(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"there is no active service for the specified content id");
  enableConnectivityForManualRequest();
  JexServiceDeactivate(account, id, boolOf(flag, true));
  return JexError::ok();
}

JexError JexDeviceIPCProvisionAdapter::handlePauseService(int16_t accountId, int16_t contentId, JexObject&) {
  JexClientAccount* account = JexAccountGetById(m_context, static_cast<uint8_t>(accountId), false);
  if (!account) return failure(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account");
  if (account->getAccountId() == JEX_ACCOUNT_ID_PING)
    return failure(JEX_IPC_ERR_IPC, JEX_E_FAILED, u"ping service doesn't support pause");
  const uint16_t id = static_cast<uint16_t>(contentId);
  if (!JexServiceGetActiveById(account, id))
    return failure(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"there is no active service for the specified content id");
  JexServicePause(account, id);
  return JexError::ok();
}

JexError JexDeviceIPCProvisionAdapter::handleRemoveAccount(int16_t accountId, JexObject& result) {
  const uint8_t id = static_cast<uint8_t>(accountId & 0xFF);
  if (id < 1 || id > 126) {
    JexString text(u"");
    text.format(u"invalid account id %d", static_cast<int>(id));
    return JexError(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, text);
  }
  JexClientAccount* account = JexAccountGetById(m_context, id, true);
  if (!account) return failure(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account");
  enableConnectivityForManualRequest();
  if (account->getAccountStatus() == JEX_ACCOUNT_STATUS_BEING_REMOVED) return JexError::ok();
  return createPendingTaskResponse(JexAccountRemove(account), JexObject(), result);
}

JexError JexDeviceIPCProvisionAdapter::handleSendMarketingMail(const JexString& address, JexObject& result) {
  return createPendingTaskResponse(JexSendMarketingMail(m_context, address), JexObject(), result);
}

JexError JexDeviceIPCProvisionAdapter::handleUpdatePassword(int16_t accountId, const JexString& password,
                                                            const JexObject& save, const JexObject& registerFlag,
                                                            JexObject& result) {
  JexClientAccount* account = JexAccountGetById(m_context, static_cast<uint8_t>(accountId), true);
  if (!account) return failure(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account");
  JexAccountSetPassword(account, password, boolOf(save, false));
  if (registerFlag.getType() == JEX_TYPE_BOOLEAN && !boolOf(registerFlag, true)) return JexError::ok();
  enableConnectivityForManualRequest();
  return createPendingTaskResponse(JexAccountRegister(account, password.c_str()), JexObject(), result);
}

JexError JexDeviceIPCProvisionAdapter::handleLookupIspConfiguration(const JexString& email, const JexString& userName,
                                                                    const JexString& password, JexObject& result) {
  return createPendingTaskResponse(JexLookupIspConfiguration(m_context, email, userName, password), JexObject(), result);
}

void JexDeviceIPCProvisionAdapter::removeTemporaryKeys(const JexObjectList& list) {
  for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
    const JexObject element = list.getAt(i);
    if (element.getType() != JEX_TYPE_INT_MAP) continue;
    JexIntArrayMap entry(element);
    for (int32_t key = JEX_PROV_KEY_MASTER_TASK_ID; key <= JEX_PROV_KEY_CONNECTOR_FLAG; ++key) entry.remove(key);
  }
}

void JexDeviceIPCProvisionAdapter::cancelRemainingTasks(const JexObjectList& list, int keep) {
  for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
    if (static_cast<int>(i) == keep || list.getAt(i).getType() != JEX_TYPE_INT_MAP) continue;
    JexIntArrayMap entry(list.getAt(i));
    if (entry.getBoolean(JEX_PROV_KEY_CANCELLED, false)) continue;
    m_context->cancelTask(static_cast<uint32_t>(entry.getInt(JEX_PROV_KEY_TASK_ID, 0)));
    entry.putBoolean(JEX_PROV_KEY_CANCELLED, true);
    if (!entry.getBoolean(JEX_PROV_KEY_DONE, false)) entry.remove(JEX_KEY_IPC_RESULT);
  }
}

void JexDeviceIPCProvisionAdapter::handleTaskCompletion(JexClientTask* task) {
  if (!task || !hasPendingTaskId(task->getTaskId())) return;
  const uint32_t id = task->getTaskId();
  JexError error = task->getError();
  if (error.isNull()) {
    switch (task->getTaskState()) {
      case JEX_TASK_STATE_CANCELLED: error = JexError(0, JEX_E_CANCELED); break;
      case JEX_TASK_STATE_TIMED_OUT: error = JexError(105, JEX_E_TIMEOUT); break;
      case JEX_TASK_STATE_FAILED: error = JexError(JEX_IPC_ERR_FAILED, JEX_E_FAILED); break;
      default: error = JexError::ok(); break;
    }
  }
  JexObject data = task->getTaskResponseData();
  uint32_t followUp = 0;
  switch (task->getTaskType()) {
    case JEX_TASK_GET_CONNECTORS:
      applyGroupToKeys(data, JEX_PROV_KEY_GROUP, false, 1, 1023);
      break;
    case JEX_TASK_GSD_LOOKUP:
      // Only a real success (or a directory without the service) goes on: a
      // cancelled look-up ends the request as cancelled.
      if (isRealSuccess(error) || error.getResult() == JEX_E_UNSUPPORTED) {
        enableConnectivityForManualRequest();
        const JexObject stateObject = getPendingTaskRequestState(id);
        const JexIntArrayMap state(stateObject.getType() == JEX_TYPE_INT_MAP ? stateObject : JexIntArrayMap(1));
        const JexObjectList scopes = state.getList(JEX_PROV_KEY_SCOPES);
        bool started = false;
        error = checkSendMSISDNValidation(started, scopes);
        if (!started) {
          if (JexLogger* log = provisionLog()) {
            const JexString shown = scopes.isNull() ? JexString(u"") : scopes.toString();
            log->debug("GSD look up was done - get available connectors scope : %ws", shown.c_str());
          }
          startConnectorList(state.getBoolean(JEX_PROV_KEY_CONNECTOR_FLAG, false), scopes, stateObject, data, error,
                             followUp);
        }
      }
      break;
    case JEX_TASK_SEND_MSISDN_VALIDATION: {
      JexError outcome(error.getCode());
      if (error.getCode() == 0) {
        const JexObject& response = task->getTaskResponseData();
        const JexError stored = response.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(response).getError(1) : JexError();
        outcome = stored.isNull() ? JexError(2099) : stored;
      }
      const bool blocks = false;  // the context's blocks-usage flag comes with the MSISDN validation
      if (outcome.getCode() != 0)
        if (JexLogger* log = provisionLog()) log->warning("msisdn validation failed. blocksUsage=%d", blocks ? 1 : 0);
      if (outcome.getCode() == 0 || !blocks) {
        enableConnectivityForManualRequest();
        const JexObject scopes = getPendingTaskRequestState(id);
        if (JexLogger* log = provisionLog()) {
          const JexString shown = scopes.isNull() ? JexString(u"") : scopes.toString();
          log->debug("MSISDN validation was done - get available connectors scope : %ws", shown.c_str());
        }
        startConnectorList(false, JexObjectList(scopes), scopes, data, error, followUp);
      } else {
        error = outcome;
      }
      break;
    }
    case JEX_TASK_ACCOUNT_REMOVE:
      if (JexLogger* log = provisionLog())
        log->debug("JexDeviceIPCProvisionAdapter::handleTaskCompletion for task type JEX_TASK_ACCOUNT_REMOVE");
      if (m_context->isPaused() && m_context->getPauseReason() == JEX_PAUSE_REASON_STORAGE_FULL)
        m_context->checkStorageNow();
      break;
    default:
      completeChainTask(task, error, data, followUp);
      break;
  }
  const JexObject master = m_subTaskMasters.get(static_cast<int32_t>(id));
  if (!master.isNull()) {
    updateMasterTask(static_cast<uint32_t>(JexInteger(master).getValue()), followUp, id, error, data);
  } else if (JexDeviceIPCServerManager* manager = getServerManager()) {
    manager->updatePendingResponsePacket(id, error, data);
  }
  removePendingTaskId(id);
  if (task->getTaskType() == JEX_TASK_GET_CONNECTORS) applyGroupToKeys(data, JEX_PROV_KEY_GROUP, true, 1, 1023);
}
