// Directory searches and contact details over the relay: sending, deferring
// while the endpoint is down, and completing the task with the answer or
// the delivery's failure.

#include "JexClientContactSearchService.h"

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientTask.h"
#include "JexClientTransportManager.h"
#include "JexClientXMLAdapter.h"
#include "JexLogger.h"
#include "JexResultTable.h"
#include "JexTransportMultiplexer.h"

namespace {
constexpr uint16_t kSearchCommand = 0;
constexpr uint16_t kDetailsCommand = 1;
constexpr uint32_t kEndpointRetryMs = 2000;
constexpr uint32_t kAnswerTimeoutMs = 180000;
constexpr int32_t kResultCount = 20;
constexpr int32_t kSendFailed = 104;
constexpr int32_t kSendTimedOut = 105;
constexpr uint32_t kNackCodeSpace = 0xC005FF00u;

JexLogger* galLog() { return JexLogger::getLogger("qxapi.gal"); }

JexTransportMultiplexer* multiplexerOf(JexClientContext* context) {
  JexClientTransportManager* manager = context ? context->getTransportManager() : nullptr;
  return manager ? manager->getMultiplexer() : nullptr;
}

bool isSearchType(uint32_t type) { return type == JEX_TASK_TYPE_CONTACT_SEARCH || type == JEX_TASK_TYPE_CONTACT_DETAILS; }
}  // namespace

JexResult JexClientContactSearchTransportContentHandler::responseReceived(void* cookie, const JexTransportPacketHeader*,
                                                                         uint16_t, uint16_t, JexInputStream* body) {
  return m_service->responseReceived(cookie, body);
}

void JexContactSearchTransportDeliveryObserver::sendFailed(const JexTransportAddress*, void* cookie, uint8_t reason) {
  if (!m_service) return;
  m_service->requestFailed(cookie, JexError(kSendFailed, static_cast<JexResult>(kNackCodeSpace | reason)),
                           "A contact search request that failed with reason code %d was not associated with any "
                           "task id - cannot process response",
                           reason);
}

void JexContactSearchTransportDeliveryObserver::sendTimedOut(const JexTransportAddress*, void* cookie) {
  if (!m_service) return;
  m_service->requestFailed(cookie, JexError(kSendTimedOut, JexString(u"send timed out")),
                           "A contact search request that timed out was not associated with any task id - cannot "
                           "process response",
                           0);
}

JexClientContactSearchService::JexClientContactSearchService(JexClientAccount* account)
    : JexClientService(account, JEX_CONTENT_ID_GAL),
      m_deliveryObserver(new JexContactSearchTransportDeliveryObserver(this)) {
  auto* handler = new JexClientContactSearchTransportContentHandler(this);
  setContentHandler(handler);
  JexClientContext* context = getContext();
  if (context)
    context->manageDeliveryObserver(m_deliveryObserver);
  else
    m_ownsDeliveryObserver = true;
  JexTransportMultiplexer* transport = multiplexerOf(context);
  if (transport && account && account->getEndpointAddress())
    transport->setContentHandler(account->getAccountId(), account->getEndpointAddress(), JEX_CONTENT_ID_GAL, handler);
}

JexClientContactSearchService::~JexClientContactSearchService() {
  JexClientAccount* account = getAccount();
  JexTransportMultiplexer* transport = multiplexerOf(getContext());
  if (transport && account && account->getEndpointAddress()) {
    transport->abandonDeliveries(m_deliveryObserver);
    transport->setContentHandler(account->getAccountId(), account->getEndpointAddress(), JEX_CONTENT_ID_GAL, nullptr);
  }
  m_deliveryObserver->disable();
  if (m_ownsDeliveryObserver) delete m_deliveryObserver;
  for (JexContactRequestbase* request : m_requests) delete request;
  m_requests.clear();
  if (getTaskCount() > 0 || getBlockingTask()) releaseAllTasks();
}

bool JexClientContactSearchService::taskTypeRequiresConnection(uint32_t type) const {
  return isSearchType(type) || JexClientService::taskTypeRequiresConnection(type);
}

JexResult JexClientContactSearchService::registerAsyncHandlers() {
  JexClientContext* context = getContext();
  JexClientXMLAdapter* adapter = context ? context->getExternalAdapter(JEX_CONTENT_ID_GAL) : nullptr;
  if (JexLogger* log = galLog())
    log->info("JexClientContactSearchService: register as async handler for content type %d on adapter 0x%x",
              JEX_CONTENT_ID_GAL, static_cast<unsigned>(reinterpret_cast<uintptr_t>(adapter)));
  if (adapter) adapter->registerServiceHandlers(this);
  return JEX_S_OK;
}

JexResult JexClientContactSearchService::unregisterAsyncHandlers() {
  JexClientContext* context = getContext();
  if (JexClientXMLAdapter* adapter = context ? context->getExternalAdapter(JEX_CONTENT_ID_GAL) : nullptr)
    adapter->unregisterServiceHandlers(this);
  return JEX_S_OK;
}

JexResult JexClientContactSearchService::processTask(JexClientTask* task) {
  switch (task->getTaskState()) {
    case JEX_TASK_STATE_NEW:
      if (!isSearchType(task->getTaskType())) return JexClientService::processTask(task);
      performContactSearchAndDetails(task);
      return JEX_S_OK;
    case JEX_TASK_STATE_CANCEL_REQUESTED:
      task->updateTaskState(JEX_TASK_STATE_CANCELLED);
      taskFinished(task, true);
      return JEX_S_OK;
    case JEX_TASK_STATE_SUCCEEDED:
    case JEX_TASK_STATE_TIMED_OUT:
    case JEX_TASK_STATE_FAILED:
      taskFinished(task, true);
      return JEX_S_OK;
    default:
      return JexClientService::processTask(task);
  }
}

void JexClientContactSearchService::performContactSearchAndDetails(JexClientTask* task) {
  JexClientAccount* account = getAccount();
  JexClientContext* context = getContext();
  if (!account || account->getEndpointStatus() != JEX_ENDPOINT_UP) {
    if (JexLogger* log = galLog())
      log->info("Task id: %ld, type: %ld needs endpoint up, deferring for %ld ms", static_cast<long>(task->getTaskId()),
                static_cast<long>(task->getTaskType()), static_cast<long>(kEndpointRetryMs));
    if (context) context->scheduleCallback(task, kEndpointRetryMs);
    return;
  }
  const JexResult r = task->getTaskType() == JEX_TASK_TYPE_CONTACT_DETAILS ? sendContactDetailRequest(task, context)
                                                                          : sendContactSearchRequest(task, context);
  if (JexSucceeded(r)) {
    taskInProgress(task, kAnswerTimeoutMs, false);
    return;
  }
  task->setError(JexError(kSendFailed, r));
  taskFinished(task, true);
}

JexResult JexClientContactSearchService::sendContactSearchRequest(JexClientTask* task, JexClientContext* context) {
  const JexObject data = task->getTaskRequestData();
  const bool map = data.getType() == JEX_TYPE_INT_MAP;
  // A task sent before holds its request: a re-send sends the same search
  // again instead of one without parameters.
  if (map && JexGALRequest(data).hasResultCount()) {
    auto* again = new (std::nothrow) JexGALRequest(data);
    if (!again) return JEX_E_OUT_OF_MEMORY;
    again->setTaskId(task->getTaskId());
    return send(again, kSearchCommand, context);
  }
  auto* request = new (std::nothrow) JexGALRequest();
  if (!request) return JEX_E_OUT_OF_MEMORY;
  const JexClientContactSearchTaskParams params(map ? data : JexIntArrayMap());
  JexResult r = request->setSearchString(params.getSearchString());
  if (JexSucceeded(r)) r = request->setPersonalContactSearch(m_personalContactSearch);
  if (JexSucceeded(r)) r = request->setResultFields(params.getResultFields());
  if (JexSucceeded(r)) r = request->setSearchFields(params.getSearchFields());
  if (JexSucceeded(r)) r = request->setResultCount(kResultCount);
  if (JexSucceeded(r)) r = request->setStartIndex(0);
  const JexString password = getAccount()->getPassword();
  if (JexSucceeded(r) && !password.isNull() && !password.isEmpty()) r = request->setAccountPassword(password);
  if (JexSucceeded(r)) r = request->setTaskId(task->getTaskId());
  task->setTaskRequestData(*request);
  if (JexSucceeded(r)) return send(request, kSearchCommand, context);
  delete request;
  return r;
}

JexResult JexClientContactSearchService::sendContactDetailRequest(JexClientTask* task, JexClientContext* context) {
  auto* request = new (std::nothrow) JexContactDetailsRequest();
  if (!request) return JEX_E_OUT_OF_MEMORY;
  JexResult r = request->setObjectIds(JexObjectList(task->getTaskRequestData()));
  JexClientAccount* account = getAccount();
  if (JexSucceeded(r) && account->isPasswordLocallyStored()) r = request->setAccountPassword(account->getPassword());
  if (JexSucceeded(r)) r = request->setTaskId(task->getTaskId());
  if (JexSucceeded(r)) return send(request, kDetailsCommand, context);
  delete request;
  return r;
}

JexResult JexClientContactSearchService::send(JexContactRequestbase* request, uint16_t command,
                                              JexClientContext* context) {
  JexClientAccount* account = getAccount();
  JexTransportMultiplexer* transport = multiplexerOf(context);
  JexResult r = JEX_E_INVALID_STATE;
  if (transport && account && account->getEndpointAddress()) {
    JexObjectSerializer payload(*request);
    m_requests.insert(request);
    r = transport->sendRequest(account->getAccountId(), account->getEndpointAddress(), JEX_CONTENT_ID_GAL, command,
                               &payload, m_deliveryObserver, request, false, 1, true, nullptr);
  }
  if (JexFailed(r)) {
    m_requests.erase(request);
    delete request;
  }
  return r;
}

JexContactRequestbase* JexClientContactSearchService::takeRequest(void* cookie) {
  auto found = m_requests.find(static_cast<JexContactRequestbase*>(cookie));
  if (found == m_requests.end()) return nullptr;
  JexContactRequestbase* request = *found;
  m_requests.erase(found);
  return request;
}

JexClientTask* JexClientContactSearchService::taskOf(JexContactRequestbase* request) const {
  if (!request || !request->hasTaskId()) return nullptr;
  JexClientTask* task = getTask(request->getTaskId());
  return task && !task->isDone() ? task : nullptr;
}

JexResult JexClientContactSearchService::responseReceived(void* cookie, JexInputStream* body) {
  JexLogger* log = galLog();
  if (log) log->info("Received response to contact search request");
  JexResult r = JEX_S_OK;
  const JexGALResponse response(JexObject::createFromStream(body, &r));
  std::unique_ptr<JexContactRequestbase> request(takeRequest(cookie));
  if (JexFailed(r)) {
    if (log)
      log->error("Failed to deserialize server's response to contact search request: %s", getJexErrorString(r).c_str());
  } else if (JexClientTask* task = taskOf(request.get())) {
    task->setTaskResponseData(response);
    task->updateTaskState(JEX_TASK_STATE_SUCCEEDED);
    processTask(task);
  } else if (log) {
    log->error("The contact search request was not associated with any task id - cannot process response");
  }
  return r;
}

void JexClientContactSearchService::requestFailed(void* cookie, const JexError& error, const char* unmatched,
                                                  int reason) {
  std::unique_ptr<JexContactRequestbase> request(takeRequest(cookie));
  if (JexClientTask* task = taskOf(request.get())) {
    task->setError(error);
    processTask(task);
  } else if (JexLogger* log = galLog()) {
    log->error(unmatched, reason);
  }
}

void JexClientContactSearchService::resendContactSearchAndDetails() {
  for (uint32_t type : {JEX_TASK_TYPE_CONTACT_SEARCH, JEX_TASK_TYPE_CONTACT_DETAILS})
    if (JexClientTask* task = getUnfinishedTask(type)) performContactSearchAndDetails(task);
}

void JexClientContactSearchService::cancelContactSearchAndDetails(const JexError& error) {
  for (uint32_t type : {JEX_TASK_TYPE_CONTACT_SEARCH, JEX_TASK_TYPE_CONTACT_DETAILS})
    if (JexClientTask* task = getUnfinishedTask(type)) {
      task->setError(error);
      processTask(task);
    }
}

void JexClientContactSearchService::deferTask(JexClientTask* task) {
  if (!task) return;
  if (JexLogger* log = galLog())
    log->info("Deferring task id: %ld, type: %ld for %ld ms", static_cast<long>(task->getTaskId()),
              static_cast<long>(task->getTaskType()), static_cast<long>(kAnswerTimeoutMs));
  taskInProgress(task, kAnswerTimeoutMs, false);
}
