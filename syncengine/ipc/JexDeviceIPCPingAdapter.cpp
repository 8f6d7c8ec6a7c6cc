#include "JexDeviceIPCPingAdapter.h"

#include "JexClientContext.h"
#include "JexDeviceAccountAPI.h"
#include "JexDeviceIPCServerManager.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexPingRegisterList.h"
#include "JexTransportAddress.h"

namespace {
const JexIPCFunctionDesc g_pingFunctionDefs[] = {
    {u"Register", 5, {{JEX_TYPE_STRING, 0}, {JEX_TYPE_STRING, 0}, {JEX_TYPE_STRING, 1}, {JEX_TYPE_STRING, 1},
                      {JEX_TYPE_STRING, 1}}},
    {u"Unregister", 4, {{JEX_TYPE_STRING, 0}, {JEX_TYPE_STRING, 0}, {JEX_TYPE_STRING, 1}, {JEX_TYPE_STRING, 1}}},
};
constexpr uint32_t kPlaceholderMs = 3600000;
constexpr uint16_t kPingScope = 6;
constexpr int32_t kKeyDescription = 20;
constexpr int32_t kKeyKey = 15;
constexpr int32_t kKeyThird = 88;
constexpr int32_t kKeyFourth = 91;
constexpr int32_t kKeyFifth = 92;
constexpr int32_t kKeyConnectors = 36;
constexpr int32_t kConnectorEnterprise = 38;
constexpr int32_t kConnectorNoc = 16;
constexpr int32_t kConnectorHost = 17;
constexpr int32_t kConnectorServer = 34;

JexLogger* pingLog() { return JexLogger::getLogger("IPC.Ping"); }

JexError failure(int32_t code, JexResult result, const char16_t* text) { return JexError(code, result, JexString(text)); }

JexError cancelled() { return failure(0, JEX_E_CANCELED, u"The request was cancelled."); }

const char16_t* shown(const JexString& text) { return text.isNull() ? u"" : text.c_str(); }

bool isFinal(JexClientTaskState state) { return state >= JEX_TASK_STATE_SUCCEEDED && state <= JEX_TASK_STATE_FAILED; }

JexString stringAt(const JexObjectList& params, uint32_t i) {
  const JexObject value = i < params.getSize() ? params.getAt(i) : JexObject();
  return value.getType() == JEX_TYPE_STRING ? JexString(value) : JexString(JexObject());
}
}  // namespace

JexDeviceIPCPingAdapter::JexDeviceIPCPingAdapter(JexClientContext* context)
    : JexDeviceIPCServerAdapter(context, JexString(u"Ping")) {
  setFunctionTable(g_pingFunctionDefs, sizeof g_pingFunctionDefs / sizeof g_pingFunctionDefs[0]);
}

// The queued entries go without answers.
JexDeviceIPCPingAdapter::~JexDeviceIPCPingAdapter() = default;

JexError JexDeviceIPCPingAdapter::prvHandleRequest(const JexString& function, const JexObjectList& params,
                                                   JexObject& result) {
  JexLogger* log = pingLog();
  if (log) log->info("process request %ls", function.c_str());
  JexError error;
  if (function.equals(JexString(u"Register")))
    error = handleRegister(stringAt(params, 0), stringAt(params, 1), stringAt(params, 2), stringAt(params, 3),
                           stringAt(params, 4), result);
  else if (function.equals(JexString(u"Unregister")))
    error = handleUnregister(stringAt(params, 0), stringAt(params, 1), stringAt(params, 2), stringAt(params, 3), result);
  else
    return JexDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
  if (log) log->info("request processed");
  return error;
}

JexError JexDeviceIPCPingAdapter::handleRegister(const JexString& description, const JexString& key, const JexString& s3,
                                                 const JexString& s4, const JexString& s5, JexObject&) {
  if (JexLogger* log = pingLog())
    log->trace("handleRegister %ls/%ls/%ls/%ls/%ls", shown(description), shown(key), shown(s3), shown(s4), shown(s5));
  JexIntArrayMap record(5);
  record.put(kKeyDescription, description);
  record.put(kKeyKey, key);
  record.put(kKeyThird, s3);
  record.put(kKeyFourth, s4);
  record.put(kKeyFifth, s5);
  if (!isGSDOrMSISDNValidationRunning() && JexAccountGetCount(m_context) == 0) {
    const JexObject lookup = m_context->getGlobalSettingValue(JEX_SETTING_GSD_ENABLED);
    if (lookup.getType() == JEX_TYPE_BOOLEAN && JexBoolean(lookup).getValue()) {
      JexGlobalServiceDirectoryLookup(m_context);
    } else {
      bool started = false;
      checkSendMSISDNValidation(started);
    }
  }
  return addRegisterRequest(record);
}

bool JexDeviceIPCPingAdapter::isGSDOrMSISDNValidationRunning() const {
  for (uint32_t type : {JEX_TASK_GSD_LOOKUP, JEX_TASK_SEND_MSISDN_VALIDATION})
    if (JexClientTask* task = m_context->getTaskByType(type, JEX_TASK_STATE_ANY))
      if (!isFinal(task->getTaskState())) return true;
  return false;
}

JexError JexDeviceIPCPingAdapter::checkSendMSISDNValidation(bool& started) {
  started = false;
  if (m_context->getMSISDNValidationMethod() == 0) return JexError::ok();
  started = true;
  if (m_context->taskTypeRequiresConnection(JEX_TASK_SEND_MSISDN_VALIDATION)) enableConnectivityForManualRequest();
  // The validation task is the context's own once it validates numbers.
  if (!m_context->getTaskByType(JEX_TASK_SEND_MSISDN_VALIDATION, JEX_TASK_STATE_ANY))
    return failure(JEX_IPC_ERR_FAILED, JEX_E_FAILED, u"failed to start task");
  return JexError::ok();
}

JexError JexDeviceIPCPingAdapter::addRegisterRequest(const JexIntArrayMap& request) {
  auto entry = std::make_unique<RegisterRequestInfo>();
  entry->request = JexIntArrayMap(request.clone());
  uint32_t delay = kPlaceholderMs;
  if (m_queue.empty() && !isGSDOrMSISDNValidationRunning()) {
    if (JexLogger* log = pingLog()) log->debug("This is first Ping.Register and there was no GSD or MSISDN was running.");
    entry->waiting = false;
    delay = 0;
  }
  entry->taskId = m_context->addLocalAsyncTask(JEX_TASK_PING_REGISTER_REQUEST, entry->request, delay, true);
  JexObject none;
  const JexError answer = createPendingTaskResponse(entry->taskId, JexObject(), none);
  // An entry whose task could not be queued holds no answer: its client
  // has the failure, and it never blocks the requests behind it.
  if (isRealSuccess(answer)) m_queue.push_back(std::move(entry));
  return answer;
}

bool JexDeviceIPCPingAdapter::isValidTaskInQueue(JexClientTask* task) const {
  JexLogger* log = pingLog();
  if (m_queue.empty()) {
    if (log) log->debug("Current queue size is empty!");
    return false;
  }
  if (m_queue.front()->taskId != task->getTaskId()) {
    if (log)
      log->debug("Task id is not the same, top in queue: %d, current: %d", m_queue.front()->taskId, task->getTaskId());
    return false;
  }
  return true;
}

long JexDeviceIPCPingAdapter::findRegisterRequest(const JexString& description, const JexString& key) const {
  if (description.isNull() || key.isNull()) return -1;
  for (size_t i = 0; i < m_queue.size(); ++i) {
    const JexIntArrayMap& record = m_queue[i]->request;
    if (record.getString(kKeyDescription, JexString(u"")).equalsIgnoreCase(description) &&
        record.getString(kKeyKey, JexString(u"")).equalsIgnoreCase(key))
      return static_cast<long>(i);
  }
  return -1;
}

void JexDeviceIPCPingAdapter::answerHeld(uint32_t taskId, const JexError& error) {
  removePendingTaskId(taskId);
  if (JexDeviceIPCServerManager* manager = getServerManager())
    manager->updatePendingResponsePacket(taskId, error.isNull() ? JexError::ok() : error, JexObject());
}

bool JexDeviceIPCPingAdapter::moveHeldAnswer(uint32_t oldId, uint32_t newId) {
  JexObject scratch;
  const JexObject state = getPendingTaskRequestState(oldId);
  const JexError answer = createPendingTaskResponse(newId, state, scratch);
  removePendingTaskId(oldId);
  if (JexDeviceIPCServerManager* manager = getServerManager()) manager->updatePendingResponsePacket(oldId, answer, JexObject());
  return isRealSuccess(answer);
}

void JexDeviceIPCPingAdapter::startNextRegisterRequest() {
  while (!m_queue.empty() && m_queue.front()->waiting) {
    RegisterRequestInfo& head = *m_queue.front();
    m_context->cancelTask(head.taskId);
    const uint32_t oldId = head.taskId;
    head.taskId = m_context->addLocalAsyncTask(JEX_TASK_PING_REGISTER_REQUEST, head.request, 0, true);
    head.waiting = false;
    if (JexLogger* log = pingLog())
      log->info("Start Ping.Register, queue size: %d, account: %ws/%ws.", static_cast<int>(m_queue.size()),
                shown(head.request.getString(kKeyDescription)), shown(head.request.getString(kKeyKey)));
    if (moveHeldAnswer(oldId, head.taskId)) return;
    // Its task could not start: the client has the failure; the next goes on.
    m_queue.erase(m_queue.begin());
  }
}

void JexDeviceIPCPingAdapter::updateCurrentRegisterRequest(uint32_t taskId) {
  if (m_queue.empty()) return;
  RegisterRequestInfo& head = *m_queue.front();
  if (JexLogger* log = pingLog()) log->debug("Update request with new Task id: %d, old task id: %d", taskId, head.taskId);
  const uint32_t oldId = head.taskId;
  head.taskId = taskId;
  if (moveHeldAnswer(oldId, taskId)) return;
  m_queue.erase(m_queue.begin());
  startNextRegisterRequest();
}

void JexDeviceIPCPingAdapter::finishCurrentRegisterRequest(const JexError& error) {
  if (m_queue.empty()) return;
  if (JexLogger* log = pingLog()) log->debug("The top Register request was finished.");
  const uint32_t id = m_queue.front()->taskId;
  m_queue.erase(m_queue.begin());
  answerHeld(id, error);
  startNextRegisterRequest();
}

void JexDeviceIPCPingAdapter::cancelRegisterRequest(long index, const JexError& error) {
  if (index < 0 || static_cast<size_t>(index) >= m_queue.size()) return;
  const RegisterRequestInfo& entry = *m_queue[static_cast<size_t>(index)];
  m_context->cancelTask(entry.taskId);
  if (JexLogger* log = pingLog())
    log->info("Cancel Ping.Register, index: %d, account: %ws/%ws.", static_cast<int>(index),
              shown(entry.request.getString(kKeyDescription)), shown(entry.request.getString(kKeyKey)));
  const uint32_t id = entry.taskId;
  m_queue.erase(m_queue.begin() + index);
  answerHeld(id, error.isNull() ? cancelled() : error);
  if (index == 0) startNextRegisterRequest();
}

void JexDeviceIPCPingAdapter::cancelAllRegisterRequests(const JexError& error) {
  std::vector<std::unique_ptr<RegisterRequestInfo>> entries;
  entries.swap(m_queue);
  for (const auto& entry : entries) {
    m_context->cancelTask(entry->taskId);
    answerHeld(entry->taskId, error.isNull() ? cancelled() : error);
  }
}

JexError JexDeviceIPCPingAdapter::handleUnregister(const JexString& description, const JexString& key, const JexString& s3,
                                                   const JexString& s4, JexObject&) {
  JexLogger* log = pingLog();
  if (log) log->trace("handleUnregister %ls/%ls/%ls/%ls", shown(description), shown(key), shown(s3), shown(s4));
  bool cancelledAny = false;
  for (long index = findRegisterRequest(description, key); index >= 0; index = findRegisterRequest(description, key)) {
    cancelRegisterRequest(index, JexError());
    cancelledAny = true;
  }
  JexClientAccount* account = m_context->getAccountById(JEX_ACCOUNT_ID_PING, false);
  JexClientService* service = account ? account->getActiveServiceById(JEX_CONTENT_ID_PING) : nullptr;
  auto* ping = dynamic_cast<JexClientPingService*>(service);
  if (!ping) {
    if (cancelledAny) return JexError::ok();
    if (log) log->error(account ? "Failed to get the ping service" : "Failed to get the ping account");
    return failure(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account or service");
  }
  JexPingRegisterList list = ping->getPingRegisterList();
  if (list.isNull() || list.isEmpty()) {
    if (cancelledAny) return JexError::ok();
    if (log) log->warning("The ping register info list is empty");
    return failure(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"service information is not found");
  }
  JexPingRegisterInfo info = list.getRegisterInfo(description, key, nullptr);
  if (info.isNull() || !info.isValid()) {
    if (cancelledAny) return JexError::ok();
    return failure(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"service information is not found");
  }
  if (info.getStatus() == JEX_PING_STATUS_REMOVING) {
    if (log) log->trace("SNS account: %ls/%ls is been removing. ", shown(description), shown(key));
    return JexError::ok();
  }
  info.putInt(JEX_PING_INFO_STATUS, JEX_PING_STATUS_REMOVING);
  info.put(JEX_PING_INFO_UNREGISTER_FOURTH, s4);
  info.put(JEX_PING_INFO_UNREGISTER_THIRD, s3);
  ping->setPingRegisterList(list);
  enableConnectivityForManualRequest();
  JexPingUnregister(ping, description, key, s3, s4);
  return JexError::ok();
}

void JexDeviceIPCPingAdapter::completeAccountCreate(JexClientTask* task, const JexError& error) {
  const JexObject& data = task->getTaskRequestData();
  if (data.getType() != JEX_TYPE_INT_MAP) {
    if (JexLogger* log = pingLog()) log->error("Failed to get the taskRequestData of JEX_TASK_PING_ACCOUNT_CREATE.");
    finishCurrentRegisterRequest(failure(JEX_IPC_ERR_FAILED, JEX_E_FAILED,
                                         u"Failed to get the taskRequestData of JEX_TASK_PING_ACCOUNT_CREATE."));
    return;
  }
  const JexIntArrayMap record(data);
  enableConnectivityForManualRequest();
  JexLogger* log = pingLog();
  JexClientAccount* account = m_context->getAccountById(JEX_ACCOUNT_ID_PING, true);
  if (!account) {
    if (log) log->debug("Call JexAcountCreate.");
    account = JexAccountCreate(m_context, nullptr, kPingScope, nullptr, nullptr, -1);
    if (!account) {
      if (log) log->error("Failed to create account");
      finishCurrentRegisterRequest(failure(400, JEX_E_FAILED, u"failed to create account instance"));
      return;
    }
  } else if (account->getAccountStatus() == JEX_ACCOUNT_STATUS_BEING_REMOVED) {
    account->setAccountStatus(JEX_ACCOUNT_STATUS_NEW, 0);
  }
  auto* service = dynamic_cast<JexClientPingService*>(account->getActiveServiceById(JEX_CONTENT_ID_PING));
  if (!service) {
    JexServiceActivateLocal(account, JEX_CONTENT_ID_PING);
    service = dynamic_cast<JexClientPingService*>(account->getActiveServiceById(JEX_CONTENT_ID_PING));
    if (!service) {
      if (log) log->error("Failed to get the ping service");
      finishCurrentRegisterRequest(failure(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account or service"));
      return;
    }
    if (log) log->debug("Ping service activated.");
  }
  const uint8_t status = account->getAccountStatus();
  if (status != JEX_ACCOUNT_STATUS_REGISTERED && status != JEX_ACCOUNT_STATUS_ACTIVE) {
    if (log) log->trace("GetAvailableConnector for Ping.");
    JexObjectList scopes;
    scopes.addShort(kPingScope);
    updateCurrentRegisterRequest(JexConnectorGetAvailableList(m_context, false, scopes));
    return;
  }
  const JexString description = record.getString(kKeyDescription), key = record.getString(kKeyKey);
  if (log)
    log->trace("Call PingRegister %ls/%ls/%ls/%ls/%ls", shown(description), shown(key),
               shown(record.getString(kKeyThird)), shown(record.getString(kKeyFourth)),
               shown(record.getString(kKeyFifth)));
  JexPingRegisterList list = service->getPingRegisterList();
  if (!list.isNull() && !list.isEmpty()) {
    const JexPingRegisterInfo pending = list.getRegisterInfo(description, key, nullptr);
    if (!pending.isNull() && pending.isValid() && pending.getStatus() == JEX_PING_STATUS_REMOVING) {
      if (log) log->trace("cancel previous unregister request service info %ws/%ws", shown(description), shown(key));
      list.RemoveService(description, key);
      service->setPingRegisterList(list);
    }
  }
  updateCurrentRegisterRequest(JexPingRegister(service, description, key, record.getString(kKeyThird),
                                               record.getString(kKeyFourth), record.getString(kKeyFifth)));
}

void JexDeviceIPCPingAdapter::completeConnectors(JexClientTask* task, const JexError& error) {
  if (!isRealSuccess(error)) {
    finishCurrentRegisterRequest(error);
    return;
  }
  JexLogger* log = pingLog();
  const JexObject& data = task->getTaskResponseData();
  const JexObjectList connectors =
      data.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(data).getList(kKeyConnectors) : JexObjectList(JexObject());
  if (connectors.isNull() || connectors.isEmpty() || connectors.getAt(0).getType() != JEX_TYPE_INT_MAP) {
    if (log) log->warning("Get an empty available connector list.");
    finishCurrentRegisterRequest(failure(JEX_IPC_ERR_FAILED, JEX_E_FAILED, u"get an empty available connector list"));
    return;
  }
  JexClientAccount* account = m_context->getAccountById(JEX_ACCOUNT_ID_PING, false);
  if (!account) {
    if (log) log->error("Failed to get the ping account");
    finishCurrentRegisterRequest(failure(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account"));
    return;
  }
  const JexIntArrayMap connector(connectors.getAt(0));
  account->setEnterprise(connector.getString(kConnectorEnterprise));
  account->setScope(kPingScope);
  const JexTransportAddress endpoint(static_cast<uint32_t>(connector.getInt(kConnectorNoc, -1)),
                                     static_cast<uint32_t>(connector.getInt(kConnectorHost, -1)), 0);
  account->setEndpointAddress(&endpoint);
  if (connector.containsKey(kConnectorServer)) account->setServerId(connector.getInt(kConnectorServer, -1));
  updateCurrentRegisterRequest(JexAccountRegister(account, nullptr));
}

void JexDeviceIPCPingAdapter::completeRegistration(const JexError& error) {
  JexLogger* log = pingLog();
  if (!isRealSuccess(error)) {
    finishCurrentRegisterRequest(error);
    return;
  }
  if (log) log->debug("Account registered with connector");
  JexClientAccount* account = m_context->getAccountById(JEX_ACCOUNT_ID_PING, false);
  if (!account) {
    if (log) log->error("Failed to get the ping account");
    finishCurrentRegisterRequest(failure(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account"));
    return;
  }
  JexClientService* service = account->getActiveServiceById(JEX_CONTENT_ID_PING);
  if (!service) {
    if (log) log->error("Failed to get the ping service");
    finishCurrentRegisterRequest(failure(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account or service"));
    return;
  }
  const JexIntArrayMap& record = m_queue.front()->request;
  updateCurrentRegisterRequest(JexPingRegister(service, record.getString(kKeyDescription), record.getString(kKeyKey),
                                               record.getString(kKeyThird), record.getString(kKeyFourth),
                                               record.getString(kKeyFifth)));
}

void JexDeviceIPCPingAdapter::handleTaskCompletion(JexClientTask* task) {
  if (!task) return;
  const uint32_t type = task->getTaskType();
  auto* owner = dynamic_cast<JexClientService*>(task->getProcessor());
  const bool ofPingService = owner && owner->getServiceId() == JEX_CONTENT_ID_PING;
  if (!hasPendingTaskId(task->getTaskId()) && type != JEX_TASK_GSD_LOOKUP && type != JEX_TASK_SEND_MSISDN_VALIDATION &&
      !ofPingService)
    return;
  const JexError error = taskCompletionError(task);
  JexLogger* log = pingLog();
  switch (type) {
    case JEX_TASK_GSD_LOOKUP:
      // Only a real success (or a directory without the service) lets the
      // queue go on; a cancelled look-up cancels the requests too.
      if (!isRealSuccess(error) && error.getResult() != JEX_E_UNSUPPORTED) {
        cancelAllRegisterRequests(error);
      } else {
        enableConnectivityForManualRequest();
        bool started = false;
        checkSendMSISDNValidation(started);
        if (!started) {
          if (log) log->debug("GSD look up was done - !bValidationRequired");
          startNextRegisterRequest();
        }
      }
      return;
    case JEX_TASK_SEND_MSISDN_VALIDATION: {
      JexError outcome(error.isNull() ? 0 : error.getCode());
      if (outcome.getCode() == 0) {
        const JexObject& response = task->getTaskResponseData();
        const JexError stored = response.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(response).getError(1) : JexError();
        outcome = stored.isNull() ? JexError(2099) : stored;
      }
      // The context's blocks-usage flag comes with its number validation.
      const bool blocksUsage = false;
      if (outcome.getCode() != 0 && log) log->warning("msisdn validation failed. blocksUsage=%d", blocksUsage ? 1 : 0);
      if (outcome.getCode() != 0 && blocksUsage) {
        cancelAllRegisterRequests(outcome);
      } else {
        enableConnectivityForManualRequest();
        startNextRegisterRequest();
      }
      return;
    }
    case JEX_TASK_PING_REGISTER_REQUEST:
      if (isValidTaskInQueue(task)) completeAccountCreate(task, error);
      return;
    case JEX_TASK_GET_CONNECTORS:
      if (isValidTaskInQueue(task)) completeConnectors(task, error);
      return;
    case JEX_TASK_REGISTER_WITH_CONNECTOR:
      if (log) log->debug("JEX_TASK_REGISTER_WITH_CONNECTOR callback");
      if (isValidTaskInQueue(task)) completeRegistration(error);
      return;
    case JEX_TASK_PING_REGISTER:
      if (log) log->debug("handling JEX_TASK_PING_REGISTER");
      if (isValidTaskInQueue(task)) finishCurrentRegisterRequest(error);
      return;
    case JEX_TASK_PING_UNREGISTER:
      if (m_queue.empty())
        if (JexClientAccount* account = m_context->getAccountById(JEX_ACCOUNT_ID_PING, true))
          if (JexPingGetRegisterListSize(account->getActiveServiceById(JEX_CONTENT_ID_PING)) == 0)
            JexAccountRemove(account);
      break;
    case JEX_TASK_PING_RECEIVED:
      broadcastEvent(JexString(u"Ping"), task->getTaskRequestData());
      break;
    default:
      break;
  }
  JexDeviceIPCServerAdapter::handleTaskCompletion(task);
}
