// The sync service: the queue of received packages, the send and get-updates
// tasks, the sync progress notifications and the pending-refresh mark.

#include "JexClientSyncService.h"

#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserverManager.h"
#include "JexClientSendTaskData.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncServiceInfo.h"
#include "JexClientTransportManager.h"
#include "JexClientXMLAdapter.h"
#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSettingValues.h"
#include "JexSyncPackage.h"
#include "JexSyncTxLog.h"
#include "JexTransportContentIds.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportPacketHeader.h"

namespace {
// Codes passed to notify(): 5 when a package of updates arrives, 6 after a processing step, 7 once
// a package is finished. Codes 5 and 6 carry item counts, 7 does not.
constexpr uint32_t kNotificationUpdatesReceived = 5;
constexpr uint32_t kNotificationBatchProcessed = 6;
constexpr uint32_t kNotificationPackageProcessed = 7;
// Five minutes, handed to taskInProgress() for a get-updates task, which stays open after the
// request until a package with the end-of-data flag finishes it.
constexpr uint32_t kGetUpdatesTimeoutMs = 300000;
// A package that meets a temporary failure is tried again every 5 seconds. m_retryCount runs from
// 0, so the first 13 passes hand true to processReceivedData() and the fourteenth, about 65
// seconds after the first, hands false.
constexpr uint32_t kTemporaryFailureRetryMs = 5000;
constexpr uint32_t kTemporaryFailureRetries = 13;
// The NACK reason of a package whose changes could not be kept (the
// transport's "application error").
constexpr uint8_t kNackNotKept = 255;
// Bounds of the back-off after partial successes: 60, 120, 240 and 480 seconds, then 900, since
// 960 is over the maximum.
constexpr uint32_t kFirstResendDelayMs = 60000;
constexpr uint32_t kMaxResendDelayMs = 900000;

JexLogger* serviceLog() { return JexLogger::getLogger("qxapi"); }

// Null without a context or a transport manager. processPackageQueue() then treats a package of
// updates as one the transport no longer holds, and skips its acknowledgements.
JexTransportMultiplexer* multiplexerOf(JexClientContext* context) {
  JexClientTransportManager* manager = context ? context->getTransportManager() : nullptr;
  return manager ? manager->getMultiplexer() : nullptr;
}

// Whether an item of a package was refused for a full storage.
bool refusedForStorage(const JexObjectList& results) {
  // The null test stands in the loop condition because processPackageQueue() starts with a null
  // list, which stays null if no result is added; it counts as no refusal.
  for (uint32_t i = 0; !results.isNull() && i < results.getSize(); ++i)
    if (JexSyncItemResult(results.getAt(i)).getResult() == JEX_E_DISK_FULL) return true;
  return false;
}

// A request that is no int map, or a value that is no boolean, reads as false, so a send task
// without request data is an unforced send.
bool readFlag(const JexObject& request, int32_t key) {
  if (request.getType() != JEX_TYPE_INT_MAP) return false;
  const JexObject value = JexIntArrayMap(request).get(key);
  return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue();
}
}  // namespace

// Takes over the package. The token and the source address are kept because the acknowledgement is
// sent only when the package leaves the queue, long after the receiving call has returned.
JexClientSyncPackageProcessingData::JexClientSyncPackageProcessingData(JexSyncPackage* package, uint8_t instanceId,
                                                                       const JexTransportAddress& source, void* token)
    : m_package(package), m_localInstanceId(instanceId), m_source(source), m_token(token) {}

// Removing an entry from the queue frees its package, so a pointer to either is dead after
// dropHead().
JexClientSyncPackageProcessingData::~JexClientSyncPackageProcessingData() { delete m_package; }

JexClientSyncService::JexClientSyncService(JexClientAccount* account, uint16_t serviceId)
    : JexClientService(account, serviceId) {}

// Teardown runs from the users to what they use: queued packages first, then tasks, then the
// handler, and the change log last.
JexClientSyncService::~JexClientSyncService() {
  if (!m_queue.empty())
    if (JexLogger* log = serviceLog())
      log->warning("Warning, destroying JexClientSyncService while there were still local pending changes to process "
                   "remote end should send again since ack should have been deferred");
  m_queue.clear();
  if (getTaskCount() > 0 || getBlockingTask()) releaseAllTasks();
  // The handler must stop calling this observer before either of them goes. It is destroyed before
  // the log because it hands out a change log itself through getTxLog().
  if (m_syncHandler) m_syncHandler->removeSyncEventObserver(this);
  m_syncHandler.reset();
  m_txLog.reset();
}

// May be called again to replace an engine. The old handler is detached first and destroyed by the
// assignment while the old log still exists; only then is the log replaced. Both arguments may be
// null, which leaves the service without an engine.
void JexClientSyncService::adoptSyncEngine(std::unique_ptr<JexSyncTxLog> txLog,
                                           std::unique_ptr<JexSyncContentHandler> handler) {
  if (m_syncHandler) m_syncHandler->removeSyncEventObserver(this);
  m_syncHandler = std::move(handler);
  m_txLog = std::move(txLog);
  if (m_syncHandler) m_syncHandler->addSyncEventObserver(this);
}

// Null when no scheduler was set or when it is of another kind; the callers test for it and then
// skip scheduling.
JexClientSyncServiceInfo* JexClientSyncService::scheduler() const {
  return dynamic_cast<JexClientSyncServiceInfo*>(m_serviceInfo);
}

// The scheduled send is left to the base class's answer: when it runs it only calls the scheduler,
// which checks the connection restrictions itself before it adds the task that sends.
bool JexClientSyncService::taskTypeRequiresConnection(uint32_t type) const {
  return type == JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES || type == JEX_TASK_TYPE_GET_UPDATES ||
         JexClientService::taskTypeRequiresConnection(type);
}

// Only plain pointers are stored, so these objects have to stay alive while the service uses them.
// The change log and the content handler arrive separately through adoptSyncEngine(), and until
// then the methods that need them do nothing or report an invalid state.
JexResult JexClientSyncService::initialize(const char16_t*, IJexTransactionalStore* txStore,
                                           JexClientSyncDataStore* store, JexSyncServiceInfo* serviceInfo, bool) {
  m_txStore = txStore;
  m_dataStore = store;
  m_serviceInfo = serviceInfo;
  return JEX_S_OK;
}

// Registers in two places, with the external adapter of this service id and with the context. A
// missing adapter or context is passed over and the result is still success.
JexResult JexClientSyncService::registerAsyncHandlers() {
  JexClientContext* context = getContext();
  JexClientXMLAdapter* adapter = context ? context->getExternalAdapter(getServiceId()) : nullptr;
  if (JexLogger* log = serviceLog())
    log->info("SyncSvc: register as async handler for content type %d on adapter 0x%x", getServiceId(),
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(adapter)));
  if (adapter) adapter->registerSyncServiceHandlers(this);
  if (context) context->registerIPCSyncServiceAdapter(this);
  return JEX_S_OK;
}

// The adapter is looked up again instead of being remembered, so one that has gone since
// registration is simply skipped.
JexResult JexClientSyncService::unregisterAsyncHandlers() {
  JexClientContext* context = getContext();
  if (JexClientXMLAdapter* adapter = context ? context->getExternalAdapter(getServiceId()) : nullptr)
    adapter->unregisterSyncServiceHandlers(this);
  if (context) context->unregisterIPCSyncServiceAdapter(this);
  return JEX_S_OK;
}

// Asks for an immediate send, which bypasses the wait for low-priority changes, and reuses the
// force flag of the last send task. Success does not mean that anything was sent, since the
// scheduler may defer.
JexResult JexClientSyncService::sendPendingData() {
  JexClientSyncServiceInfo* info = scheduler();
  return info ? info->scheduleClientSend(m_forceFlag, true) : JEX_S_OK;
}

// The log comes from the handler and not from m_txLog, so without a handler nothing is reset.
void JexClientSyncService::timeoutPendingData() {
  if (JexSyncTxLog* log = m_syncHandler ? m_syncHandler->getTxLog() : nullptr) log->resetPendingSends(0);
}

// Changes in delivery count as pending too: until the log records their delivery they may have to
// go out again.
bool JexClientSyncService::hasPendingData() {
  if (!m_txLog) return false;
  return m_txLog->hasChanges(0, JEX_SYNC_ITEM_STATE_PENDING) || m_txLog->hasChanges(0, JEX_SYNC_ITEM_STATE_IN_DELIVERY);
}

// Tells the scheduler whether a change is worth sending without the low-priority delay. The first
// change that qualifies decides. With force false, a lone delete in service 256 gives false, while
// the same delete in another service, or with force true, gives true.
bool JexClientSyncService::hasHighPriorityPendingData(bool force) {
  JexClientAccount* account = getAccount();
  // While the account cannot exchange data no change is urgent, whatever the log holds.
  if (!m_txLog || !account || !account->isServiceStateValidForDataExchange(getServiceId())) return false;
  const JexObjectList changes = m_txLog->getAllChanges(0);
  for (uint32_t i = 0; !changes.isNull() && i < changes.getSize(); ++i) {
    const JexIntArrayMap entry(changes.getAt(i));
    if (entry.isNull()) continue;
    const int32_t state = entry.getInt(JEX_KEY_TXLOG_STATE, 0);
    // Entries in other states have nothing left to send, so they must not speed up a send.
    if (state != JEX_SYNC_ITEM_STATE_PENDING && state != JEX_SYNC_ITEM_STATE_IN_DELIVERY) continue;
    const JexSyncItem item(entry.get(JEX_KEY_TXLOG_CHANGE));
    if (item.isNull()) continue;
    const int op = item.getUpdateType();
    // An item without an operation and a prune do not hurry a send, not even with force.
    if (op == 0 || op == JEX_SYNC_OP_PRUNE) continue;
    if (!force && getServiceId() == 256 && (op == JEX_SYNC_OP_UPDATE || op == JEX_SYNC_OP_DELETE)) continue;
    return true;
  }
  return false;
}

// Without a handler there is nobody to send the results, and that counts as success.
JexResult JexClientSyncService::sendSyncItemResults(void* token, JexSyncCallType callType, JexObjectList& results) {
  return m_syncHandler ? m_syncHandler->sendAllSyncItemResultsIfNeeded(token, callType, results) : JEX_S_OK;
}

// Starts a manual send/receive. At most one get-updates task is open at a time: a second request
// gets the id of the running one, so the caller can wait on it just the same.
uint32_t JexClientSyncService::getUpdates() {
  JexLogger* log = serviceLog();
  JexClientAccount* account = getAccount();
  // Without an account the state reads as invalid, so the request is turned down by the same test
  // as a disabled service.
  const uint8_t state = account ? account->getServiceState(getServiceId()) : JEX_SERVICE_INVALID;
  if (state != JEX_SERVICE_ENABLED) {
    if (log)
      log->warning("JexClientSyncService::getUpdates() failed because the service is not enabled. Current service "
                   "state is %d",
                   state);
    return JEX_TASK_ID_NOT_ADDED;
  }
  if (JexClientTask* running = getUnfinishedTask(JEX_TASK_TYPE_GET_UPDATES)) {
    if (log) log->info("New manual send/receive requested but one already in progress so ignoring new request.");
    return running->getTaskId();
  }
  JexClientContext* context = getContext();
  if (log) {
    JexClientConnectionManager* manager = context ? context->getConnectionManager() : nullptr;
    log->debug("Going to flag and start manual send/receive paused:%d, connState:%d", context && context->isPaused(),
               manager ? static_cast<int>(manager->getState()) : 0);
  }
  // Set before the task is added, because the task's send goes through scheduleClientSend(), which
  // lets a send pass on a restricted connection only while this mark is set.
  if (context) context->setManualSendReceive(true);
  return addLocalAsyncTask(JEX_TASK_TYPE_GET_UPDATES, JexObject(), 0, true);
}

// Sends first, then asks for updates. The result of the send is ignored, so a deferred or failed
// send does not stop the check for updates.
JexResult JexClientSyncService::execGetUpdates() {
  JexLogger* log = serviceLog();
  if (log) log->info("Sending any pending sync data if any.");
  // The sync asked for now also sends the changes that wait for the
  // back-off after a refusal.
  if (JexClientTask* resend = getTaskByType(JEX_TASK_TYPE_SCHEDULED_SEND, JEX_TASK_STATE_NEW))
    if (JexClientSendTaskData(resend->getTaskRequestData()).isResend()) cancelTask(resend->getTaskId());
  if (JexClientSyncServiceInfo* info = scheduler()) info->scheduleClientSend(m_forceFlag, true);
  if (log) log->info("Checking for data updates for service: 0x%x", getServiceId());
  // Without a handler the error makes processTask() finish the task straight away instead of
  // leaving it open until its timeout.
  return m_syncHandler ? m_syncHandler->checkForUpdates() : JEX_E_INVALID_STATE;
}

// Handles new tasks only; a task in another state goes to the base class. For a new task the
// return value is success in any case, and the real outcome is reported through the task itself.
JexResult JexClientSyncService::processTask(JexClientTask* task) {
  if (task->getTaskState() != JEX_TASK_STATE_NEW) return JexClientService::processTask(task);
  JexLogger* log = serviceLog();
  if (log) log->trace("JexClientSyncService::processTask - start");
  switch (task->getTaskType()) {
    case JEX_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE:
      processPackageQueue(task);
      break;
    case JEX_TASK_TYPE_SEND_PENDING_SYNC_CHANGES:
      processSendTask(task);
      break;
    case JEX_TASK_TYPE_GET_UPDATES: {
      const JexResult r = execGetUpdates();
      if (JexFailed(r)) {
        sysTaskFinished(task, r, true);
      } else {
        // The request is only under way here. The task is finished later by
        // notifyPackageProcessingComplete() on the end of the data, or by storageRefused() as
        // failed.
        taskInProgress(task, kGetUpdatesTimeoutMs, false);
      }
      break;
    }
    case JEX_TASK_TYPE_SCHEDULED_SEND: {
      const bool force = readFlag(task->getTaskRequestData(), 0);
      // The task must be finished before the scheduler is called. scheduleClientSend() searches
      // for a new task of this very type, and would otherwise find this one and either skip the
      // send or cancel it.
      sysTaskFinished(task, JEX_S_OK, true);
      // Immediate, because the delay has already been served; false here could put the changes off
      // for another round.
      if (JexClientSyncServiceInfo* info = scheduler()) info->scheduleClientSend(force, true);
      break;
    }
    default:
      JexClientService::processTask(task);
      break;
  }
  if (log) log->trace("JexClientSyncService::processTask - end");
  return JEX_S_OK;
}

// Runs one send. m_forceFlag outlives the task: syncPackageDeliveryNotification() uses it for the
// follow-up send, so a forced send that needs several packages stays forced to the end.
void JexClientSyncService::processSendTask(JexClientTask* task) {
  JexLogger* log = serviceLog();
  JexClientAccount* account = getAccount();
  m_forceFlag = readFlag(task->getTaskRequestData(), 0);
  const size_t waiting = m_syncHandler ? m_syncHandler->sentPackageCount() : 0;
  // Only one batch is under way at a time. The flag just read is kept in this branch, and the
  // delivery notification of the waiting packages schedules the next send with it.
  if (waiting > 0) {
    if (log) log->info("Attempted new send but already had %d pending sync packages", static_cast<int>(waiting));
  } else if (!account || !account->isServiceStateValidForDataExchange(getServiceId())) {
    if (log && account)
      log->info("Account 0x%04x Service 0x%04x is currently in problematic state 0x%04x, account status 0x%04x, not "
                "executing task to send sync data until service state is restored",
                account->getAccountId(), getServiceId(), account->getServiceState(getServiceId()),
                account->getAccountStatus());
    m_forceFlag = false;
  } else if (!(account->getEndpointStatus() == JEX_ENDPOINT_UP && m_syncHandler && m_syncHandler->sendPendingChanges(m_forceFlag))) {
    // Nothing went out, because the endpoint is down, there is no handler or sendPendingChanges()
    // returned false. No delivery will follow, so the force must not leak into a later, unrelated
    // send.
    m_forceFlag = false;
  }
  // The task succeeds even if nothing was sent; unsent changes are found again through the change
  // log, not through a failed task.
  sysTaskFinished(task, JEX_S_OK, false);
}

// Except for a null package, ownership passes to the queue whatever the result, so the caller must
// not delete the package after JEX_E_UTILITY_ERROR.
JexResult JexClientSyncService::schedulePackageProcessing(JexSyncPackage* package, const JexTransportPacketHeader* header,
                                                          void* token) {
  JexLogger* log = serviceLog();
  if (!package) {
    if (log) log->error("Tried to schedule the processing of a NULL sync package, ignoring.");
    return JEX_E_FAILED;
  }
  // Without a header the acknowledgement will carry instance 0 and a default address.
  const uint8_t instance = header ? header->m_destination.getInstanceId() : 0;
  m_queue.push_back(std::make_unique<JexClientSyncPackageProcessingData>(
      package, instance, header ? header->m_source : JexTransportAddress(), token));
  // One task empties the whole queue, so a package that arrives while it is open only has to be
  // appended.
  if (getUnfinishedTask(JEX_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE)) return JEX_S_OK;
  // Ids below JEX_TASK_FIRST_ID stand for no task. The package stays queued then, and the next one
  // to arrive tries to add the task again, which would work through both.
  if (addLocalAsyncTask(JEX_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE, JexObject(), 0, false) < JEX_TASK_FIRST_ID) {
    if (log) log->error("JexClientSyncService::schedulePackageProcessing - error, unable to schedule processing of sync package");
    return JEX_E_UTILITY_ERROR;
  }
  return JEX_S_OK;
}

// Called once the package has been refused and dropped, so nothing here may rely on the head of
// the queue.
void JexClientSyncService::storageRefused() {
  // A sync asked for ends saying why, and the engine waits for room; the
  // relay sends the package again on the link made once there is room.
  finishTaskOfType(JEX_TASK_TYPE_GET_UPDATES, JEX_TASK_STATE_FAILED, JexObject(),
                   JexClientContext::storageFullSyncError());
  if (JexClientContext* context = getContext()) context->pauseForStorage();
}

// Frees the package as well. Whatever still needs the entry, such as the address and token for the
// acknowledgement, must be used before this call.
void JexClientSyncService::dropHead() {
  if (!m_queue.empty()) m_queue.erase(m_queue.begin());
}

// One step of the receive task, dealing with the head of the queue only. The head is removed as
// invalid, removed as stale, or applied and then refused, acknowledged or kept for a retry. Each
// branch leaves its outcome in result and more, from which the end of the method finishes the task
// or schedules its next step.
void JexClientSyncService::processPackageQueue(JexClientTask* task) {
  JexLogger* log = serviceLog();
  JexClientContext* context = getContext();
  JexClientAccount* account = getAccount();
  const long accountId = account ? account->getAccountId() : 0;
  const std::u16string contentName = contentIdToString(getServiceId()).c_str();
  JexResult result = JEX_S_OK;
  bool more = false;
  JexClientSyncPackageProcessingData* head = m_queue.empty() ? nullptr : m_queue.front().get();
  JexTransportMultiplexer* transport = multiplexerOf(context);
  if (!head || !head->m_package) {
    if (log)
      log->error("In task to process sync data but found sync package queue was invalid or contained invalid data, "
                 "account: %ld, content id: %ws, queue size: %d, pProcessingData: %#x",
                 accountId, contentName.c_str(), static_cast<int>(m_queue.size()),
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(head)));
    // An invalid entry is removed so that it cannot block the packages behind it. With an empty
    // queue there is nothing to remove and the task ends.
    if (!m_queue.empty()) {
      if (log)
        log->warning("Some data may be lost as the package data to process was invalid, removing first entry in queue "
                     "and continuing processing if needed.s");
      dropHead();
    }
    more = !m_queue.empty();
  } else if (head->m_package->getReceivedPackageType() == JEX_SYNC_PACKAGE_UPDATES &&
             !(transport && transport->receivedPacketExists(head->m_token))) {
    // The transport no longer holds the packet of this updates package, so it could not be
    // acknowledged any more; it is dropped unapplied. Other kinds of package are not checked this
    // way.
    dropHead();
    // The retry count belongs to the head of the queue, so it starts again whenever the head
    // changes.
    m_retryCount = 0;
    more = !m_queue.empty();
  } else {
    JexSyncPackage* package = head->m_package;
    if (log)
      log->debug("About to process sync package, sess: %ld, trans: %ld, for account: %ld, content id: %ws",
                 static_cast<long>(package->getSessionId()), static_cast<long>(package->getTransactionId()), accountId,
                 contentName.c_str());
    // Starts as a null list for each step and collects the item results that are sent back once
    // the package is done.
    JexObjectList results{JexObject()};
    // The package's items go in one step, their changes kept together (one
    // transaction of the data store, one journal commit of the sync map)
    // before the package is acknowledged; a temporary failure ends the step
    // with what was done.
    bool remains = false;
    JexResult kept = JEX_S_OK;
    if (m_syncHandler) {
      // Opens the bracket that endReceivedChanges() closes. The loop between them stops when no
      // item remains or on a temporary failure, and in both cases the bracket is closed, so items
      // already applied are kept before a retry.
      m_syncHandler->beginReceivedChanges();
      do {
        remains = package->processReceivedData(m_syncHandler.get(), result, results,
                                               m_retryCount < kTemporaryFailureRetries);
      } while (remains && result != JEX_E_TEMPORARY_FAILURE);
      // This result must be known before the acknowledgement: a package acknowledged although its
      // changes were lost would not be sent again.
      kept = m_syncHandler->endReceivedChanges();
    }
    // Sent after each step, even one whose changes could not be kept, and before dropHead() frees
    // the package.
    notifyItemBatchProcessed(package);
    // A store that refused an item for a full storage refuses the whole
    // package: what it kept of it is in its store and map (answered "old
    // update" when the package comes again), the rest comes again.
    const bool storageFull = kept == JEX_E_DISK_FULL || (!remains && refusedForStorage(results));
    // Tested before remains, so a package whose changes could not be kept is refused even if a
    // temporary failure left some of its items open.
    if (JexFailed(kept) || storageFull) {
      // Nothing of the package may be acknowledged: the server sends it again.
      if (log)
        log->error("The changes of sync package sess: %ld, trans: %ld could not be kept (%#x); it is refused",
                   static_cast<long>(package->getSessionId()), static_cast<long>(package->getTransactionId()),
                   storageFull ? JEX_E_DISK_FULL : kept);
      // Has to come before dropHead(), since the address and the token are read from the entry.
      if (transport) transport->acknowledge(head->m_localInstanceId, &head->m_source, head->m_token, false, kNackNotKept);
      dropHead();
      m_retryCount = 0;
      // Replaces the result of the items. It becomes the task's result if the queue is now empty;
      // if more packages wait, the next step starts again from success.
      result = storageFull ? JEX_E_DISK_FULL : kept;
      more = !m_queue.empty();
      if (storageFull) storageRefused();
    } else if (!remains) {
      if (log)
        log->debug("Finished processing all data in sync package, sess: %ld, trans: %ld, for account: %ld, content id: %ws",
                   static_cast<long>(package->getSessionId()), static_cast<long>(package->getTransactionId()),
                   accountId, contentName.c_str());
      // Observers hear of the end before the acknowledgement goes out. On the end of the data this
      // call also completes an open get-updates task and starts sends of pending changes.
      notifyPackageProcessingComplete(package);
      if (transport) transport->acknowledge(head->m_localInstanceId, &head->m_source, head->m_token, true, 0xFF);
      // Follows the acknowledgement and needs the token, so it too comes before the entry is
      // dropped.
      sendSyncItemResults(head->m_token, package->getCallType(), results);
      dropHead();
      m_retryCount = 0;
      more = !m_queue.empty();
    } else {
      // The loop leaves items over only on a temporary failure, so the head stays queued and the
      // retry branch below takes over.
      more = true;
    }
  }
  if (!more) {
    if (log) log->debug("Finished processing all pending sync packages");
    // The next local change reported to scheduleSend() then sets a fresh time.
    if (JexClientSyncServiceInfo* info = scheduler()) info->clearFirstPendingDataChangeTime();
    sysTaskFinished(task, result, false);
  } else if (result == JEX_E_TEMPORARY_FAILURE) {
    if (log) log->info("Temporary error while processing sync package data, retrying later");
    // The same task is called again with the same head, and the higher count tells the next pass
    // how often it has failed.
    if (context) context->scheduleCallback(task, kTemporaryFailureRetryMs);
    ++m_retryCount;
  } else {
    if (log) log->trace("Still need to process more sync package data");
    // Each further package gets a step of its own, after the pause the store asks for; without a
    // store, or with the default of 0, there is no added delay.
    if (context) context->scheduleCallback(task, m_dataStore ? m_dataStore->getMinTimeBetweenMultipleUpdatesMs() : 0);
  }
}

// Builds the data shared by the three progress notifications. Nothing is sent without a context or
// an observer manager, and a missing account is reported as id 0.
void JexClientSyncService::notify(uint32_t code, int32_t itemCount, int32_t remaining, bool endOfItems,
                                  bool withCounts) {
  JexClientContext* context = getContext();
  if (!context || !context->getObserverManager()) return;
  // Room for the largest case: account, service, two counts and the end mark. Without counts only
  // three are filled.
  JexIntArrayMap data(5);
  data.put(JEX_KEY_ACCOUNT_ID, JexShort(getAccount() ? getAccount()->getAccountId() : 0));
  data.put(JEX_KEY_CLIENT_SERVICE_ID, JexShort(static_cast<int16_t>(getServiceId())));
  if (withCounts) {
    data.put(JEX_KEY_CLIENT_SYNC_ITEM_COUNT, JexInteger(itemCount));
    data.put(JEX_KEY_CLIENT_REMAINING_ITEM_COUNT, JexInteger(remaining));
  }
  data.put(JEX_KEY_CLIENT_IS_END_OF_ITEMS, JexBoolean(endOfItems));
  context->getObserverManager()->handleClientNotification(code, data);
}

// Called when a package arrives, before its items are applied, so the count is the whole list.
// Packages of other types are ignored.
void JexClientSyncService::syncPackageReceived(JexSyncPackage* package) {
  if (!package || package->getPackageType() != JEX_SYNC_PACKAGE_UPDATES) return;
  const JexObjectList items = package->getReceivedItemList();
  const int32_t count = items.isNull() ? 0 : static_cast<int32_t>(items.getSize());
  notify(kNotificationUpdatesReceived, count, static_cast<int32_t>(package->getRemainingItemCount()),
         (package->getPackageFlags() & JEX_SYNC_PACKAGE_END_OF_DATA) != 0, true);
}

void JexClientSyncService::notifyItemBatchProcessed(JexSyncPackage* package) {
  if (package->getPackageType() != JEX_SYNC_PACKAGE_UPDATES) return;
  const JexObjectList items = package->getReceivedItemList();
  const int32_t n = items.isNull() ? 0 : static_cast<int32_t>(items.getSize());
  const int32_t p = static_cast<int32_t>(package->getProcessedItemCount());
  // Items still open in a partly processed package. With 10 items, 4 processed and 20 remaining by
  // the package's own count, this gives 6, and 26 is reported as remaining. With none or all
  // processed it is 0.
  const int32_t count = n > 0 && p > 0 && p < n ? n - p : 0;
  // The end is reported with up to one item still open: in a last package of 10 items, 9 processed
  // gives true and 8 gives false.
  const bool end = (package->getPackageFlags() & JEX_SYNC_PACKAGE_END_OF_DATA) != 0 && count <= 1;
  notify(kNotificationBatchProcessed, count, count + static_cast<int32_t>(package->getRemainingItemCount()), end, true);
}

// Packages without the end-of-data flag only raise the notification. The one with the flag closes
// the sync: it records the time, completes an open get-updates task and lets the services send
// what they held back.
void JexClientSyncService::notifyPackageProcessingComplete(JexSyncPackage* package) {
  const bool end = (package->getPackageFlags() & JEX_SYNC_PACKAGE_END_OF_DATA) != 0;
  notify(kNotificationPackageProcessed, 0, 0, end, false);
  if (!end) return;
  m_dataInitializationComplete = true;
  // Must be read before the time is overwritten on the next line, or no sync would count as the
  // first.
  const bool firstSync = m_lastEndOfSync.isNull();
  m_lastEndOfSync = JexDateTime::now(true);
  finishTaskOfType(JEX_TASK_TYPE_GET_UPDATES, JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError());
  JexClientContext* context = getContext();
  if (context) context->sendAnyServicesPendingSyncData();
  // The account is told once per service object. restartDataInitialization() clears only the
  // completion flag and not the time, so it does not bring a second call.
  if (!firstSync) return;
  if (JexLogger* log = serviceLog())
    log->info("Initial sync completed. instanceId = %d, contentId = %d", getAccount() ? getAccount()->getAccountId() : 0,
              getServiceId());
  if (getAccount()) getAccount()->notifyCompletedDataInitialization();
}

// Decides what follows a sent package: a partial success waits and sends again, a success goes on
// with the remaining changes, and a failure is only logged here.
void JexClientSyncService::syncPackageDeliveryNotification(JexSyncPackage* package, JexResult result) {
  JexLogger* log = serviceLog();
  JexClientSyncServiceInfo* info = scheduler();
  if (result == JEX_S_PARTIAL_SUCCESS) {
    if (log) log->info("Sync package processing received partial success, scheduling a delayed (re)send of data.");
    // A scheduled send that is already waiting is kept as it is, and the delay does not grow for
    // it.
    if (!getTaskByType(JEX_TASK_TYPE_SCHEDULED_SEND, JEX_TASK_STATE_NEW)) {
      // The resend mark makes scheduleClientSend() hold back other sends until this task has run,
      // so new local changes do not cut the back-off short.
      addLocalAsyncTask(JEX_TASK_TYPE_SCHEDULED_SEND, JexClientSendTaskData(m_forceFlag, true, true), m_resendDelayMs,
                        true);
      // Doubled after use: the first partial success waits 60000 ms and leaves 120000 for the
      // next. From 480000 the step would be 960000, so it is cut to 900000.
      m_resendDelayMs = m_resendDelayMs * 2 > kMaxResendDelayMs ? kMaxResendDelayMs : m_resendDelayMs * 2;
    }
    return;
  }
  // Any outcome but a partial success ends the back-off, a failure included.
  m_resendDelayMs = kFirstResendDelayMs;
  if (JexSucceeded(result)) {
    // The remote end has now taken the refresh request, so the mark that would repeat it after a
    // reconnect can go.
    if (package && package->getPackageType() == JEX_SYNC_PACKAGE_START_FULL_ITEM_REFRESH) resetRefreshData(true);
    if (log)
      log->info("Sync package processed successfully by remote endpoint, scheduling a send of remaining data if any.");
    // This keeps a long send going package by package; the scheduler stops it once no change is
    // pending.
    if (info) info->scheduleClientSend(m_forceFlag, true);
  } else if (log) {
    log->warning("Sync package delivery failed with reason: %x.  Data data will be sent again later.", result);
  }
}

// Keeps the member and the account's record in step. Services without a refresh key have no mark,
// and the call does nothing for them.
void JexClientSyncService::setPendingRefreshData(bool pending) {
  if (!isRefreshDataKeyValid()) return;
  m_pendingRefreshData = pending;
  if (getAccount()) getAccount()->setPendingRefreshData(static_cast<JexCfgAccountKey>(getRefreshDataKey()), pending);
}

// Clears the mark only on a confirmed delivery, and leaves the account's record alone if no
// refresh was pending.
void JexClientSyncService::resetRefreshData(bool confirmed) {
  if (!isRefreshDataKeyValid() || !confirmed || !m_pendingRefreshData) return;
  if (JexLogger* log = serviceLog()) log->info("Refresh data has been correctly processed by endpoint");
  setPendingRefreshData(false);
}

void JexClientSyncService::checkAndResendRefreshData() {
  if (!isRefreshDataKeyValid() || !getAccount()) return;
  // Read from the account and not from the member, so a mark set through an earlier service object
  // is seen as well.
  m_pendingRefreshData = getAccount()->getPendingRefreshData(static_cast<JexCfgAccountKey>(getRefreshDataKey()));
  if (!m_pendingRefreshData) return;
  if (JexLogger* log = serviceLog()) log->debug("There is unsent refresh all data to be delivered");
  // The mark stays set while the task runs; only a confirmed delivery clears it, so a connection
  // lost in between leads to another try.
  startLocalBlockingTask(reloadTaskType(), JexObject());
}

// A pending refresh goes first: updates are then not asked for, even if the caller wanted them,
// and only pending data is sent. Otherwise getUpdates() is enough, as its task also sends pending
// changes; its task id is dropped, so a service that is not enabled still gives success.
JexResult JexClientSyncService::processReconnect(bool getUpdatesToo) {
  checkAndResendRefreshData();
  if (!m_pendingRefreshData && getUpdatesToo) {
    getUpdates();
    return JEX_S_OK;
  }
  return sendPendingData();
}
