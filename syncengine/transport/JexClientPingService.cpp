#include "JexClientPingService.h"

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientContext.h"
#include "JexClientTransportManager.h"
#include "JexLogger.h"
#include "JexSerializable.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportPacketHeader.h"

namespace {
constexpr uint16_t kContentAuthenticate = 4;
constexpr uint16_t kCmdRegister = 1;
constexpr uint16_t kCmdRegisterResponse = 2;
constexpr uint16_t kCmdUnregisterOrPing = 3;
constexpr int32_t kRequestDescription = 20;
constexpr int32_t kRequestKey = 15;
constexpr int32_t kAnswerError = 1;
constexpr int32_t kAnswerInstance = 30;
constexpr uint32_t kAnswerWaitMs = 60000;
constexpr uint8_t kNoNackReason = 255;

JexLogger* pingLog() { return JexLogger::getLogger("qxapi.ping"); }

// An error record that reports success (code 0, a success result) counts
// as no error at all.
bool isFailure(const JexError& error) {
  return !error.isNull() && (error.getCode() != 0 || JexFailed(error.getResult()));
}

JexString requestText(const JexObject& request, int32_t key) {
  return request.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(request).getString(key, JexString(u""))
                                               : JexString(u"");
}
}  // namespace

void JexPingTransportDeliveryObserver::sendFailed(const JexTransportAddress*, void* token, uint8_t) {
  endTask(token, JEX_TASK_STATE_FAILED, "sendFailed");
}

void JexPingTransportDeliveryObserver::sendTimedOut(const JexTransportAddress*, void* token) {
  endTask(token, JEX_TASK_STATE_TIMED_OUT, "sendTimeOut");
}

void JexPingTransportDeliveryObserver::endTask(void* token, JexClientTaskState state, const char* what) {
  JexLogger* log = pingLog();
  if (!m_service) {
    if (log) log->warning("The ping service is NULL");
    return;
  }
  if (!token) return;
  JexClientAccount* account = m_service->getAccount();
  if (!account || account->getAccountStatus() == JEX_ACCOUNT_STATUS_BEING_REMOVED) {
    if (log)
      log->warning(state == JEX_TASK_STATE_TIMED_OUT ? "ping transport send timeout - invalid account"
                                                     : "ping transport send failed - invalid account");
    return;
  }
  JexClientTask* task = m_service->getTaskByToken(token);
  if (!task || task->isDone()) return;
  if (log) log->trace("%s for task id=%ld type=%ld", what, (long)task->getTaskId(), (long)task->getTaskType());
  if (task->getTaskType() == JEX_TASK_PING_REGISTER) m_service->finishTask(task, state, JexObject(), JexError());
}

JexClientPingService::JexClientPingService(JexClientAccount* account)
    : JexClientService(account, JEX_SERVICE_ID_PING), m_observer(new JexPingTransportDeliveryObserver(this)) {
  JexLogger* log = pingLog();
  if (log) log->debug("JexClientPingService::JexClientPingService()");
  setContentHandler(this);
  if (JexClientContext* context = getContext()) {
    context->manageDeliveryObserver(m_observer);
    m_ownsObserver = false;
  }
  if (JexTransportMultiplexer* mux = account ? multiplexer() : nullptr)
    mux->setContentHandler(account->getAccountId(), kContentAuthenticate, this);
  logRegistrations();
}

JexClientPingService::~JexClientPingService() {
  if (JexLogger* log = pingLog()) log->debug("JexClientPingService::~JexClientPingService()");
  // The context keeps the observer, which unanswered sends may still name.
  m_observer->disable();
  if (m_ownsObserver) delete m_observer;
  if (JexTransportMultiplexer* mux = multiplexer()) mux->removeContentHandler(this);
  dropContentHandler();
}

JexTransportMultiplexer* JexClientPingService::multiplexer() const {
  const JexClientContext* context = getContext();
  JexClientTransportManager* manager = context ? context->getTransportManager() : nullptr;
  return manager ? manager->getMultiplexer() : nullptr;
}

void JexClientPingService::logRegistrations() const {
  JexLogger* log = pingLog();
  const JexPingRegisterList list = getPingRegisterList();
  if (!log || list.isNull() || list.getSize() == 0) return;
  log->info("---------Register Ping apps------------");
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    const JexPingRegisterInfo info(list.getAt(i));
    log->info("service description/key/status: %ws/%ws/%d.", info.getServiceDescription().c_str(),
              info.getServiceKey().c_str(), (int)info.getStatus());
  }
  log->info("---------------------------------------");
}

bool JexClientPingService::taskTypeRequiresConnection(uint32_t type) const {
  return type == JEX_TASK_PING_REGISTER || type == JEX_TASK_PING_UNREGISTER ||
         JexClientService::taskTypeRequiresConnection(type);
}

JexPingRegisterList JexClientPingService::getPingRegisterList() const {
  const JexClientContext* context = getContext();
  const JexClientConfig* config = context ? context->getConfig() : nullptr;
  if (!config) {
    if (JexLogger* log = pingLog())
      log->warning("Global configuration not available, unable to determine current service status");
    return JexPingRegisterList(JexObject());
  }
  return JexPingRegisterList(config->getPingRegisterInfoList());
}

uint32_t JexClientPingService::getPingRegisterListSize() const {
  const JexPingRegisterList list = getPingRegisterList();
  return list.isNull() ? 0 : list.getSize();
}

bool JexClientPingService::setPingRegisterList(const JexPingRegisterList& list) {
  JexClientContext* context = getContext();
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  if (!config) {
    if (JexLogger* log = pingLog())
      log->warning("Global configuration not available, unable to determine current service status");
    return false;
  }
  return config->setPingRegisterInfoList(list);
}

JexResult JexClientPingService::sendPingRegister(const JexObject& request, void* token) {
  JexTransportMultiplexer* mux = multiplexer();
  JexClientAccount* account = getAccount();
  if (!mux || !account) return JEX_E_FAILED;
  if (!account->getEndpointAddress()) return JEX_E_INVALID_STATE;
  JexObjectSerializer payload(request);
  return mux->sendRequest(account->getAccountId(), account->getEndpointAddress(), kContentAuthenticate, kCmdRegister,
                          &payload, m_observer, token, false, 1, false, nullptr);
}

JexResult JexClientPingService::sendPingUnregister(const JexObject& request, void* token) {
  JexTransportMultiplexer* mux = multiplexer();
  JexClientAccount* account = getAccount();
  if (!mux || !account) return JEX_E_FAILED;
  if (!account->getEndpointAddress()) return JEX_E_INVALID_STATE;
  JexObjectSerializer payload(request);
  return mux->sendData(account->getAccountId(), account->getEndpointAddress(), kContentAuthenticate,
                       kCmdUnregisterOrPing, &payload, m_observer, token, false, false, 1, false, false, nullptr);
}

void JexClientPingService::filterInvalidPingMessage(JexIntArrayMap& message) const {
  const JexPingRegisterList registered = getPingRegisterList();
  if (registered.isNull() || registered.getSize() == 0) return;
  const JexObject packages = message.get(JEX_PING_PACKAGE_LIST);
  if (packages.getType() != JEX_TYPE_LIST) return;
  JexObjectList list(packages);
  for (uint32_t i = list.getSize(); i-- > 0;) {
    const JexObject package = list.getAt(i);
    const bool known = package.getType() == JEX_TYPE_INT_MAP &&
                       registered.isValideSnsAccount(JexIntArrayMap(package).getString(JEX_PING_SERVICE_DESCRIPTION),
                                                     JexIntArrayMap(package).getString(JEX_PING_SERVICE_KEY));
    if (!known) list.removeAt(i);
  }
}

JexResult JexClientPingService::processTask(JexClientTask* task) {
  const uint32_t type = task->getTaskType();
  switch (task->getTaskState()) {
    case JEX_TASK_STATE_NEW:
      if (type == JEX_TASK_PING_REGISTER) {
        processRegister(task);
      } else if (type == JEX_TASK_PING_UNREGISTER) {
        processUnregister(task);
      } else if (type == JEX_TASK_PING_RECEIVED) {
        taskFinished(task, true);
      } else {
        return JexClientService::processTask(task);
      }
      return JEX_S_OK;
    case JEX_TASK_STATE_CANCEL_REQUESTED:
      task->updateTaskState(JEX_TASK_STATE_CANCELLED);
      taskFinished(task, true);
      return JEX_S_OK;
    case JEX_TASK_STATE_SUCCEEDED:
      if (type == JEX_TASK_PING_REGISTER) {
        completeRegister(task);
      } else {
        taskFinished(task, true);
      }
      return JEX_S_OK;
    case JEX_TASK_STATE_TIMED_OUT:
    case JEX_TASK_STATE_FAILED:
      taskFinished(task, true);
      return JEX_S_OK;
    default:
      return JexClientService::processTask(task);
  }
}

void JexClientPingService::processRegister(JexClientTask* task) {
  JexLogger* log = pingLog();
  if (log) log->info("process JEX_TASK_PING_REGISTER");
  const JexResult sent = sendPingRegister(task->getTaskRequestData(), task->getDeliveryToken());
  if (JexSucceeded(sent)) {
    taskInProgress(task, kAnswerWaitMs, false);
    return;
  }
  if (log)
    log->warning("Error 0x%x encountered when sending login for account %d", (unsigned)sent,
                 getAccount() ? (int)getAccount()->getAccountId() : 0);
  task->updateTaskState(JEX_TASK_STATE_FAILED);
  taskFinished(task, true);
}

void JexClientPingService::completeRegister(JexClientTask* task) {
  const JexObject request = task->getTaskRequestData();
  if (request.getType() != JEX_TYPE_INT_MAP) {
    const char16_t* text = u"Failed to get the taskRequestData of JEX_TASK_PING_REGISTER.";
    if (JexLogger* log = pingLog()) log->error("Failed to get the taskRequestData of JEX_TASK_PING_REGISTER.");
    task->setError(JexError(100, JEX_E_FAILED, JexString(text)));
  } else {
    JexPingRegisterList stored = getPingRegisterList();
    JexPingRegisterList list = stored.isNull() ? JexPingRegisterList() : stored;
    list.addService(requestText(request, kRequestDescription), requestText(request, kRequestKey));
    setPingRegisterList(list);
    if (JexLogger* log = pingLog())
      log->info("Add service info %ws/%ws size %d", requestText(request, kRequestDescription).c_str(),
                requestText(request, kRequestKey).c_str(), (int)list.getSize());
  }
  taskFinished(task, true);
}

void JexClientPingService::processUnregister(JexClientTask* task) {
  JexLogger* log = pingLog();
  if (log) log->info("process JEX_TASK_PING_UNREGISTER");
  JexClientTaskState state = JEX_TASK_STATE_SUCCEEDED;
  JexPingRegisterList list = getPingRegisterList();
  const JexObject request = task->getTaskRequestData();
  if (!list.isNull() && request.getType() == JEX_TYPE_INT_MAP) {
    const JexString description = requestText(request, kRequestDescription);
    const JexString key = requestText(request, kRequestKey);
    long index = -1;
    const JexPingRegisterInfo info = list.getRegisterInfo(description, key, &index);
    if (info.isValid() && info.getStatus() == JEX_PING_STATUS_REMOVING) {
      const JexResult sent = sendPingUnregister(request, task->getDeliveryToken());
      if (JexSucceeded(sent)) {
        if (log)
          log->info("Remove service info %ws/%ws  size %d", description.c_str(), key.c_str(), (int)list.getSize());
        list.removeAt(static_cast<uint32_t>(index));
        setPingRegisterList(list);
      } else {
        if (log)
          log->warning("Error 0x%x encountered when sending logout for account %d", (unsigned)sent,
                       getAccount() ? (int)getAccount()->getAccountId() : 0);
        state = JEX_TASK_STATE_FAILED;
      }
    }
  }
  task->updateTaskState(state);
  taskFinished(task, true);
}

JexResult JexClientPingService::responseReceived(void* token, const JexTransportPacketHeader* header,
                                                 uint16_t contentId, uint16_t commandId, JexInputStream* body) {
  JexResult result = JEX_S_OK;
  const JexObject object = JexObject::createFromStream(body, &result);
  if (JexSucceeded(result) && object.getType() != JEX_TYPE_INT_MAP) result = JEX_E_INVALID_DATA;
  if (JexFailed(result)) {
    if (JexLogger* log = pingLog()) log->error("Failed to deserialize ping message: %s", getJexErrorString(result).c_str());
    return JEX_S_OK;
  }
  const JexIntArrayMap answer(object);
  if (JexLogger* log = JexLogger::getLogger("transport"); log && log->isTraceEnabled())
    log->trace("deserialized response data: %ws", answer.toString().c_str());
  if (contentId != kContentAuthenticate || commandId != kCmdRegisterResponse) return JEX_S_OK;
  JexClientAccount* account = getAccount();
  if (account && account->getAccountStatus() == JEX_ACCOUNT_STATUS_REGISTERED)
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
  JexClientTask* task = getTaskByToken(token);
  if (!task || task->isDone()) return JEX_S_OK;
  if (task->getTaskType() == JEX_TASK_PING_REGISTER) {
    applyRegisterAnswer(task, header, answer);
  } else {
    task->setError(JexError(300));
  }
  if (JexClientContext* context = getContext()) context->scheduleCallback(task, 0);
  return JEX_S_OK;
}

void JexClientPingService::applyRegisterAnswer(JexClientTask* task, const JexTransportPacketHeader* header,
                                               const JexIntArrayMap& answer) {
  JexLogger* log = pingLog();
  const JexError error = answer.getError(kAnswerError);
  if (!isFailure(error)) {
    task->updateTaskState(JEX_TASK_STATE_SUCCEEDED);
  } else if (error.getCode() == 308) {
    if (log) log->info("Received server login redirect, going to log in again with updated address information");
    const JexTransportAddress& source = header->m_source;
    const JexTransportAddress moved(source.getNOCId(), source.getHostId(),
                                    static_cast<uint8_t>(answer.getShort(kAnswerInstance, 0)));
    JexClientAccount* account = getAccount();
    if (account && account->getAccountStatus() != JEX_ACCOUNT_STATUS_BEING_REMOVED) account->setEndpointAddress(&moved);
    task->updateTaskState(JEX_TASK_STATE_NEW);
  } else if (error.getCode() == 105) {
    if (log) log->info("Login timed out");
    task->updateTaskState(JEX_TASK_STATE_TIMED_OUT);
  } else {
    if (log) log->error("Couldn't login, %ws", error.getDescription().c_str());
    task->setError(error);
  }
}

JexResult JexClientPingService::dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t,
                                             uint16_t commandId, JexInputStream* body) {
  if (commandId != kCmdUnregisterOrPing) return JEX_S_OK;
  JexResult result = JEX_S_OK;
  const JexObject object = JexObject::createFromStream(body, &result);
  if (JexSucceeded(result) && object.getType() != JEX_TYPE_INT_MAP) result = JEX_E_INVALID_DATA;
  JexClientAccount* account = getAccount();
  if (JexFailed(result)) {
    if (JexLogger* log = pingLog()) log->error("Failed to deserialize ping message: %s", getJexErrorString(result).c_str());
  } else if (account && account->getAccountStatus() != JEX_ACCOUNT_STATUS_BEING_REMOVED) {
    JexIntArrayMap message(object);
    filterInvalidPingMessage(message);
    const JexObject packages = message.get(JEX_PING_PACKAGE_LIST);
    if (packages.getType() == JEX_TYPE_LIST && JexObjectList(packages).getSize() > 0)
      addLocalAsyncTask(JEX_TASK_PING_RECEIVED, message, 0, true);
  }
  // A message, readable or not, is taken: the relay must not send it again.
  if (JexTransportMultiplexer* mux = multiplexer(); mux && account)
    mux->acknowledge(account->getAccountId(), &header->m_source, token, true, kNoNackReason);
  return result;
}
