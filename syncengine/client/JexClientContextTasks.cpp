// The client context as root of the task tree: task ids, scheduling on the
// timer queue, the timer expiry and the dispatcher of the context's own
// task types.

#include <algorithm>

#include "JexAsyncDeviceServer.h"
#include "JexClientAccount.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"

#include "JexClientBillingHandler.h"
#include "JexClientUpgradeHandler.h"
#include "JexClientObserver.h"
#include "JexClientTransportManager.h"
#include "JexClientTaskLog.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexTimer.h"
#include "JexTimeZone.h"
#include "JexClientTransportSettings.h"
#include "JexDeviceInformation.h"
#include "JexTransportMultiplexer.h"

namespace {
constexpr uint32_t kDeferralMs = 2000;
// How long a failed start of the XML RPC server waits before trying again.
constexpr uint32_t kAsyncServerRestartMs = 3000;
constexpr uint32_t kStorageMonitorMs = 1800000;
// How soon a link's input that waits for room is looked at again.
constexpr uint32_t kInputRoomRetryMs = 1000;
constexpr int32_t kErrorInternal = 100;
constexpr int32_t kErrorConnectFailed = 107;
constexpr uint8_t kReasonPaused = 16;
constexpr uint8_t kConnectCodeDefault = 7;
constexpr uint8_t kConnectCodeRegistrationFailed = 11;
constexpr uint8_t kConnectCodeRegistrationError = 12;
constexpr uint32_t kNotificationStorageFull = 33;

const char* outcomeWord(JexClientTaskState state) { return state == JEX_TASK_STATE_CANCELLED ? "cancelled" : "error"; }

// Types of the context that need the relay connection.
bool contextTypeNeedsConnection(uint32_t type) {
  switch (type) {
    case 14: case 15: case 18: case 26: case 28: case 35: case 525: return true;
    default: return false;
  }
}
}  // namespace

uint32_t JexClientContext::getNextTaskId() {
  if (++m_lastTaskId == 0) m_lastTaskId = JEX_TASK_FIRST_ID;
  return m_lastTaskId;
}

bool JexClientContext::taskTypeRequiresConnection(uint32_t type) const {
  if (contextTypeNeedsConnection(type)) return true;
  if (type == JEX_TASK_SEND_MSISDN_VALIDATION) {
    if (m_msisdnValidationMethod == 1) return true;
    if (m_msisdnValidationMethod == 2) {
      JexClientTransportSettings* settings = m_transportManager ? m_transportManager->getTransportSettings() : nullptr;
      return settings && settings->getLocalAddress().getHostId() == 0;
    }
  }
  return JexClientTaskProcessor::taskTypeRequiresConnection(type);
}

uint32_t JexClientContext::getNumSubProcessors() const {
  uint32_t count = 0;
  for (const auto& account : m_accounts)
    if (account->getAccountStatus() != JEX_ACCOUNT_STATUS_BEING_REMOVED) ++count;
  return count;
}

JexClientTaskProcessor* JexClientContext::getSubProcessor(uint32_t index) {
  return const_cast<JexClientTaskProcessor*>(static_cast<const JexClientContext*>(this)->getSubProcessor(index));
}

const JexClientTaskProcessor* JexClientContext::getSubProcessor(uint32_t index) const {
  for (const auto& account : m_accounts) {
    if (account->getAccountStatus() == JEX_ACCOUNT_STATUS_BEING_REMOVED) continue;
    if (index-- == 0) return account.get();
  }
  return nullptr;
}

JexResult JexClientContext::scheduleCallback(JexClientTask* task, uint32_t delayMs) {
  if (!task) return JEX_E_INVALID_PARAMETER;
  if (task->m_scheduled || task->m_inCompletionHandler) return JEX_S_OK;
  task->m_blocked = false;
  task->m_scheduled = true;
  JexResult result = scheduleCallbackPlat(task, delayMs);
  if (JexFailed(result)) task->m_scheduled = false;
  return result;
}

JexResult JexClientContext::scheduleCallbackAbs(JexClientTask* task, const JexDateTime& localTime) {
  if (!task) return JEX_E_INVALID_PARAMETER;
  if (task->m_scheduled || task->m_inCompletionHandler) return JEX_S_OK;
  task->m_blocked = false;
  task->m_scheduled = true;
  JexResult result = scheduleCallbackAbsPlat(task, localTime);
  if (JexFailed(result)) task->m_scheduled = false;
  return result;
}

JexString JexClientContext::timerLabel(const JexClientTask* task) const {
  if (!m_taskDiagnostics) return m_noTimerLabel;
  JexString label(u"");
  const JexString name(JexClientTask::getTaskTypeStr(task->getTaskType()), -1, JexStringEncoding::UTF8);
  return label.format(u"task:0x%x type:%d id:%d %ws", static_cast<unsigned>(reinterpret_cast<uintptr_t>(task)),
                      static_cast<int>(task->getTaskType()), static_cast<int>(task->getTaskId()), name.c_str());
}

JexResult JexClientContext::scheduleCallbackPlat(JexClientTask* task, uint32_t delayMs) {
  if (!m_timer) return JEX_E_INVALID_STATE;
  // Without diagnostics every entry shares the one empty label, not a copy.
  if (!m_taskDiagnostics) return m_timer->add(delayMs, &m_taskTimerListener, task, m_noTimerLabel);
  return m_timer->add(delayMs, &m_taskTimerListener, task, timerLabel(task));
}

JexResult JexClientContext::scheduleCallbackAbsPlat(JexClientTask* task, const JexDateTime& localTime) {
  if (!m_timer) return JEX_E_INVALID_STATE;
  // The queue runs on UTC: shift by the difference of the two clocks now
  // (the offset the engine's local clock uses).
  const int64_t offset = JexDateTime::now(true).getValue() - JexDateTime::now(false).getValue();
  const JexDateTime utc(localTime.getValue() - offset);
  if (JexLogger* log = jexClientTaskLog(); log && log->isTraceEnabled()) {
    JexString zone;
    JexTimeZone::getCurrentTimeZone().appendDataToString(zone);
    log->trace("scheduleCallbackAbsPlat for time: %ws", localTime.toString().c_str());
    log->trace("scheduleCallbackAbsPlat - current time zone: %ws", zone.c_str());
    log->trace("scheduleCallbackAbsPlat for utc time: %ws", utc.toString().c_str());
  }
  if (!m_taskDiagnostics) return m_timer->add(utc, &m_taskTimerListener, task, m_noTimerLabel);
  return m_timer->add(utc, &m_taskTimerListener, task, timerLabel(task));
}

void JexClientContext::unscheduleCallbackPlat(JexClientTask* task) {
  if (m_timer) m_timer->remove(task);
}

JexResult JexClientContext::runTaskNow(JexClientTask* task) {
  if (!task || task->m_inCompletionHandler) return JEX_S_OK;
  if (task->m_scheduled) {
    unscheduleCallbackPlat(task);
    task->m_scheduled = false;
  }
  return scheduleCallback(task, 0);
}

void JexClientContext::TaskTimerListener::onTimer(void* cookie) {
  JexLogger* log = jexClientTaskLog();
  const bool trace = log && log->isTraceEnabled();
  if (trace) log->trace("JexCommonClientPlatformContext::onTimer");
  JexMutex* lock = m_context->getGlobalLockPtr();
  if (lock) lock->lock();
  scheduledCallback(static_cast<JexClientTask*>(cookie));
  if (trace) {
    JexClientConnectionManager* connection = m_context->getConnectionManager();
    log->trace("[%c] JexCommonClientPlatformContext::onTimer - exit",
               connection && connection->getState() == JEX_CONN_STATE_CONNECTED ? 'C' : '*');
  }
  if (lock) lock->unlock();
}

void JexClientContext::adoptReleasedTask(JexClientTask* task) {
  if (!task || task->m_adopter == this) return;
  task->m_adopter = this;
  m_releasedTasks.push_back(task);
}

void JexClientContext::freeReleasedTasks() {
  for (JexClientTask* task : m_releasedTasks) {
    unscheduleCallbackPlat(task);
    delete task;
  }
  m_releasedTasks.clear();
}

JexResult JexClientContext::scheduledCallback(JexClientTask* task) {
  if (!task) return JEX_S_OK;
  task->m_scheduled = false;
  JexLogger* log = jexClientTaskLog();
  if (task->m_pendingRelease) {
    if (log)
      log->info("Got scheduled callback for task pending release, just releasing and completing now that it is no "
                "longer scheduled");
    // The context that adopted it forgets it; the record goes.
    if (JexClientContext* adopter = task->m_adopter) {
      auto& released = adopter->m_releasedTasks;
      released.erase(std::remove(released.begin(), released.end(), task), released.end());
    }
    delete task;
    return JEX_S_OK;
  }
  JexClientTaskProcessor* processor = task->getProcessor();
  if (!processor) return JEX_S_OK;
  JexClientContext* context = processor->getContext();
  JexClientTask* blocking = processor->getBlockingTask();
  if (processor->hasBlockingTask() && blocking != task &&
      (task->m_style == JEX_TASK_STYLE_BLOCKING || task->m_style == JEX_TASK_STYLE_WAIT_FOR_BLOCKING) &&
      !task->isDone() && task->m_state != JEX_TASK_STATE_CANCEL_REQUESTED) {
    task->m_blocked = true;
    return JEX_S_OK;
  }
  JexResult ready = task->prepareToRun();
  if (ready == JEX_E_NEED_TO_WAIT_FOR_CONNECTION) {
    if (log)
      log->info("Task id: %ld, type: %ld needs connection, deferring for %ld ms", (long)task->getTaskId(),
                (long)task->getTaskType(), (long)kDeferralMs);
    if (context) context->scheduleCallback(task, kDeferralMs);
    return JEX_S_OK;
  }
  if (JexFailed(ready)) {
    if (log)
      log->warning("Task id: %ld, type: %ld couldn't get requirements fulfilled to run aborting",
                   (long)task->getTaskId(), (long)task->getTaskType());
    // A link the full storage keeps down is told so: no connection was
    // tried for want of room.
    const bool storage = context && (context->isPausedForStorage() || context->checkStorageSpaces() == JEX_E_DISK_FULL);
    task->setError(ready != JEX_E_MASK_TASK_DELAY_COUNT ? JexError(kErrorInternal, JexString(u"internal error"))
                   : storage ? JexError(kErrorConnectFailed, JEX_E_DISK_FULL,
                                        JexString(u"the phone's storage is full: nothing goes to the relay until there "
                                                  u"is room"))
                             : JexError(kErrorConnectFailed, JexString(u"connect failed")));
    task->updateTaskState(JEX_TASK_STATE_FAILED);
  }
  const bool wasBlocking = task == blocking;
  processor->processTask(task);
  if (wasBlocking) processor->rescheduleBlockedTasks();
  return JEX_S_OK;
}

void JexClientContext::callAsyncCompletionHandler(JexClientTask* task) {
  // A cancelled disconnect never reaches completeTask; the connection
  // manager still has to know, as the link it was taking down may be gone.
  if (task->getTaskType() == JEX_TASK_DISCONNECT && task->getTaskState() == JEX_TASK_STATE_CANCELLED &&
      m_connectionManager)
    m_connectionManager->onDisconnectTaskEnded(task);
  if (JexClientObserver* observer = getObserver()) observer->handleTaskCompletion(task);
  if (m_asyncCompletionHandler) m_asyncCompletionHandler(task);
  if (task->getTaskType() == JEX_TASK_SERVICE_PREPARE_FOR_PAUSE && m_preparingForPause) pauseIfPreparationHasFinished();
}

JexClientTask::CompletionHandler JexClientContext::setAsyncCompletionHandler(JexClientTask::CompletionHandler handler) {
  JexClientTask::CompletionHandler previous = m_asyncCompletionHandler;
  m_asyncCompletionHandler = handler;
  return previous;
}

JexResult JexClientContext::processTask(JexClientTask* task) {
  switch (task->getTaskState()) {
    case JEX_TASK_STATE_NEW:
      startTask(task);
      break;
    case JEX_TASK_STATE_NOT_PROCESSED:
      break;
    case JEX_TASK_STATE_WAITING:
      // The connection manager follows its own waits for the link.
      if (m_connectionManager && task->getTaskType() == JEX_TASK_CONNECT) {
        m_connectionManager->processConnectTask(task);
        break;
      }
      if (m_connectionManager && task->getTaskType() == JEX_TASK_DISCONNECT) {
        m_connectionManager->processDisconnectTask(task);
        break;
      }
      // A callback without an answer counts as success, without the
      // type's reaction.
      task->updateTaskState(JEX_TASK_STATE_SUCCEEDED);
      taskFinished(task, true);
      break;
    case JEX_TASK_STATE_CANCEL_REQUESTED:
      if (JexLogger* log = jexClientTaskLog())
        log->fineTrace("Cancelled task with type: %d and id = %d", (int)task->getTaskType(), (int)task->getTaskId());
      task->updateTaskState(JEX_TASK_STATE_CANCELLED);
      taskFinished(task, true);
      break;
    default:
      completeTask(task);
      break;
  }
  return JEX_S_OK;
}

void JexClientContext::completeTask(JexClientTask* task) {
  const bool succeeded = task->getTaskState() == JEX_TASK_STATE_SUCCEEDED;
  switch (task->getTaskType()) {
    case JEX_TASK_CONNECT:
      if (succeeded) onConnectTaskSucceeded(task);
      else onConnectTaskFailed(task);
      if (m_connectionManager) m_connectionManager->onConnectTaskEnded(task);
      break;
    case JEX_TASK_CHECK_FOR_UPGRADES:
      completeUpgradeCheck(task);
      break;
    case JEX_TASK_PING_DIRECTORY_SERVICE:
      completePingDirectory(task, succeeded);
      break;
    case JEX_TASK_SEND_PROFILE_UPDATE:
      completeProfileUpdate(succeeded);
      break;
    case JEX_TASK_SEND_MSISDN_VALIDATION:
      completeMSISDNValidation(task);
      if (!task->isDone()) return;  // a redirect: it waits for the next answer
      break;
    case JEX_TASK_GSD_LOOKUP:
    case JEX_TASK_LOOKUP_ISP_CONFIGURATION:
      if (succeeded) {
        if (task->getTaskType() == JEX_TASK_GSD_LOOKUP) completeDirectoryLookup(task);
        else completeIspLookup(task);
        return;
      }
      if (JexLogger* log = jexClientTaskLog())
        log->warning(task->getTaskType() == JEX_TASK_GSD_LOOKUP ? "gsd lookup task failed" : "isp config lookup task failed");
      cancelHTTPTransactionsForTask(task->getTaskId());
      task->setTaskResponseData(JexObject());
      break;
    case JEX_TASK_DISCONNECT:
      if (succeeded) {
        if (m_transportManager && m_transportManager->getMultiplexer()) m_transportManager->getMultiplexer()->resetInput();
        if (JexClientTask* check = getLiveTaskByType(JEX_TASK_NET_SOCKET_TIMEOUT_CHECK)) cancelTask(check->getTaskId());
      } else if (JexLogger* log = jexClientTaskLog()) {
        log->error("JEX_TASK_DISCONNECT reason: %s", outcomeWord(task->getTaskState()));
      }
      // The connection manager moves to its disconnected state itself.
      if (m_connectionManager) m_connectionManager->onDisconnectTaskEnded(task);
      break;
    default:
      completeBrandSettingsTask(task);
      break;
  }
  taskFinished(task, true);
}

void JexClientContext::onConnectTaskSucceeded(JexClientTask*) {
  m_hasConnectedOnce = true;
  // A pause or a restricted connection profile keeps the link closed
  // unless the user asked for this exchange.
  if ((isPaused() || isConnectionRestricted()) && !isManualSendReceive()) {
    if (m_connectionManager) m_connectionManager->terminateConnection(kReasonPaused);
    return;
  }
  if (!getLiveTaskByType(JEX_TASK_NET_SOCKET_TIMEOUT_CHECK))
    addLocalAsyncTask(JEX_TASK_NET_SOCKET_TIMEOUT_CHECK, JexObject(), 0, true);
  // The connectors wait for a pending phone-number validation; otherwise
  // the endpoints learn that the link is back.
  if (!isConnectionToConnectorsAllowed()) sendMSISDNValidation(0);
  else pingAllEndpoints();
  exchangeUpdatedBrandAndProfileSettings();
  // Accounts marked for removal waited for the link.
  JexClientTask* removal = getTaskByType(JEX_TASK_ACCOUNT_REMOVE_ALL, JEX_TASK_STATE_ANY);
  if (!removal || removal->isDone()) addLocalAsyncTask(JEX_TASK_ACCOUNT_REMOVE_ALL, JexObject(), 0, true);
  unregisterAllPendingSnsAccounts();
  startUpgradeCheckTimer();
  if (m_connectionManager) m_connectionManager->setTriggerReceived(false);
  if (JexClientTask* trigger = getTaskByType(JEX_TASK_DELAYED_TRIGGER_SYNC, JEX_TASK_STATE_ANY))
    if (!trigger->isDone()) cancelTask(trigger->getTaskId());
  if (JexClientTask* ping = getTaskByType(JEX_TASK_PING_DIRECTORY_SERVICE, JEX_TASK_STATE_ANY)) {
    if (!ping->isDone()) {
      if (JexLogger* log = jexClientTaskLog()) log->info("Cancel pending Ping relay task, task id = %d", (int)ping->getTaskId());
      sysTaskFinished(ping, JEX_S_OK, true);
    }
  }
}

void JexClientContext::onConnectTaskFailed(JexClientTask* task) {
  m_hasConnectedOnce = false;
  const JexObject& response = task->getTaskResponseData();
  const uint8_t code = response.isNull() ? kConnectCodeDefault : static_cast<uint8_t>(JexInteger(response).getValue());
  JexLogger* log = jexClientTaskLog();
  if (log) log->error("JEX_TASK_CONNECT reason: %s code: %ld", outcomeWord(task->getTaskState()), (long)code);
  const JexError& error = task->getError();
  const JexString description = error.isNull() ? JexString() : error.getDescription();
  const bool described = !description.isNull() && description.getLength() > 0;
  if (code == kConnectCodeRegistrationFailed) {
    const int32_t errorCode = error.isNull() ? 0 : error.getCode();
    if (log && described)
      log->warning("Received connect error code: %d (%ws) for relay registration failure, pausing client", errorCode,
                   description.c_str());
    else if (log)
      log->warning("Received connect error for relay registration failure, pausing client");
    setPaused(true, (errorCode == 507 || errorCode == 508 || errorCode == 509) ? 4 : 5, -1);
  } else if (code == kConnectCodeRegistrationError) {
    if (log && described)
      log->warning("Received relay registration error: %d (%ws) ignoring re-trying connection", (int)code,
                   description.c_str());
    else if (log)
      log->warning("Received relay registration error, ignoring re-trying connection");
  }
}

void JexClientContext::processTimeoutMonitor(JexClientTask* monitor) {
  const int32_t id = monitor->getTaskRequestData().isNull() ? 0 : JexInteger(monitor->getTaskRequestData()).getValue();
  JexClientTask* task = id != 0 ? getTask(static_cast<uint32_t>(id)) : nullptr;
  JexLogger* log = jexClientTaskLog();
  if (task && !task->isDone()) {
    if (log) log->info("About to check timeout for task: %ld", (long)id);
    if (!task->isMonitorStarted()) {
      if (log)
        log->warning("Processing task id=%ld type=%ld in waiting state with invalid start time, just completing as "
                     "okay, this shouldn't really happen",
                     (long)id, (long)task->getTaskType());
      task->updateTaskState(JEX_TASK_STATE_SUCCEEDED);
      if (JexClientTaskProcessor* owner = task->getProcessor()) owner->taskFinished(task, true);
    } else {
      const uint32_t elapsed = static_cast<uint32_t>(JexDateTime::getTicks()) - task->getMonitorStartTicks();
      if (elapsed < task->getTimeoutMs()) {
        const uint32_t rest = task->getTimeoutMs() - elapsed;
        if (log)
          log->warning("Processing task id=%ld type=%ld in waiting state, timeout hasn't been exceeded yet, "
                       "rescheduling for later, this shouldn't really happen, timeDiff: %d, maxTime: %d, new wait "
                       "time: %d",
                       (long)id, (long)task->getTaskType(), (int)elapsed, (int)task->getTimeoutMs(), (int)rest);
        addLocalAsyncTask(JEX_TASK_TYPE_TIMEOUT_MONITOR, JexInteger(id), rest, false);
      } else {
        if (log) log->info("Task id=%ld type=%ld in waiting state timed out, canceling", (long)id, (long)task->getTaskType());
        task->updateTaskState(JEX_TASK_STATE_TIMED_OUT);
        scheduleCallback(task, 0);
        // A request the relay did not answer on an open link: is the link
        // still there?
        if (task->requiresConnection() && m_connectionManager)
          m_connectionManager->probeLink("a request timed out waiting for the relay");
      }
    }
  }
  sysTaskFinished(monitor, JEX_S_OK, false);
}

void JexClientContext::processBilling(JexClientTask* task) {
  JexClientBillingHandler* billing = m_transportManager ? m_transportManager->getBillingHandler() : nullptr;
  const JexObject request = task->getTaskRequestData();
  const JexIntArrayMap record = request.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(request) : JexIntArrayMap(1);
  void* token = task->getDeliveryToken();
  const int16_t value = record.getShort(2, 0);
  JexResult sent = JEX_S_OK;
  if (billing) {
    switch (record.getInt(1, 0)) {
      case 1: sent = billing->sendBillingDisplayAoc(0, token, value); break;
      case 3: sent = billing->sendBillingPurchase(0, token, value, record.getString(3)); break;
      case 5: sent = billing->sendBillingPurchaseAoc(0, token); break;
      default: break;
    }
  }
  // A command that could not go out fails at once rather than at the time-out.
  if (!billing || JexFailed(sent)) {
    task->setError(JexError(100, sent));
    task->updateTaskState(JEX_TASK_STATE_FAILED);
    taskFinished(task, true);
    return;
  }
  taskInProgress(task, 60000, false);
}

void JexClientContext::processTransportInput(JexClientTask* task) {
  JexClientConnectionManager* connection = m_connectionManager;
  JexTransportMultiplexer* mux = m_transportManager ? m_transportManager->getMultiplexer() : nullptr;
  if (checkStorageSpaces() == JEX_E_DISK_FULL) {
    // Nothing is read while there is no room: the link's input waits, read
    // again once there is, until the link (which the pause ends) is gone.
    pauseForStorage();
    if (connection && connection->isLinkUp()) {
      scheduleCallback(task, kInputRoomRetryMs);
      return;
    }
    sysTaskFinished(task, JEX_E_DISK_FULL, false);
    return;
  }
  const JexObject& request = task->getTaskRequestData();
  const JexResult result =
      mux ? mux->processInput(!request.isNull() && JexBoolean(request).getValue()) : JEX_E_INVALID_STATE;
  JexLogger* log = jexClientTaskLog();
  if (JexFailed(result)) {
    if (result == JEX_E_DISK_FULL) pauseForStorage();
    if (log) log->error("processInput failed: %s", getJexErrorString(result).c_str());
    if (mux) mux->resetInput();
    if (result == JEX_E_INVALID_MAGIC_BYTES && connection) {
      // The byte stream is out of step with the packets: no later byte can
      // be trusted, the link is made again.
      if (log) log->warning("The relay link lost its packet boundaries, making it again");
      connection->terminateConnection(JEX_CONN_REASON_SOCKET_ERROR);
    } else if (result == JEX_E_DISK_FULL && connection) {
      // What the link brought could not be kept and its input is dropped:
      // the link ends (the relay sends again what it has no answer for on
      // the next one, made once there is room), never left open unread.
      if (log) log->warning("The relay link's input could not be kept on the full storage, ending the link");
      connection->terminateConnection(JEX_CONN_REASON_SOCKET_ERROR);
    } else if (mux) {
      // One packet failed and was passed over: the ones read behind it are
      // still due.
      updateTransportInactivityTaskStateIfNeeded();
      scheduleCallback(task, 0);
      return;
    }
    cancelTransportInactivityTaskIfPossible();
    reduceNetworkPowerIfPossible();
    sysTaskFinished(task, result, false);
    return;
  }
  updateTransportInactivityTaskStateIfNeeded();
  if (result == JEX_S_NOTHING_TO_DO) {
    sysTaskFinished(task, JEX_S_OK, false);
    return;
  }
  // More input may be waiting.
  reduceNetworkPowerIfPossible();
  scheduleCallback(task, 0);
}

void JexClientContext::pauseForStorage() {
  if (isPaused() || isPausedForStorage()) return;
  JexLogger* log = jexClientTaskLog();
  if (log) log->warning("The storage is full: the engine pauses until there is room");
  if (m_connectionManager) m_connectionManager->disableConnectivity(JEX_PAUSE_REASON_STORAGE_FULL, -1);
  JexClientTask* monitor = getTaskByType(JEX_TASK_STORAGE_FREE_MONITOR, JEX_TASK_STATE_ANY);
  if (!monitor || monitor->isDone()) {
    if (log) log->info("Schedule a storage free monitor task.");
    addLocalAsyncTask(JEX_TASK_STORAGE_FREE_MONITOR, JexObject(), kStorageMonitorMs, true);
  }
  if (JexClientObserver* observer = getObserver()) observer->handleClientNotification(kNotificationStorageFull, JexObject());
}

JexError JexClientContext::storageFullSyncError() {
  return JexError(100, JEX_E_DISK_FULL,
                  JexString(u"the phone's storage is full: the relay's data is fetched again once there is room"));
}

bool JexClientContext::isPausedForStorage() const {
  return getPauseReason() == JEX_PAUSE_REASON_STORAGE_FULL && (isPaused() || m_preparingForPause);
}

bool JexClientContext::resumeIfStorageFreed() {
  if (!isPausedForStorage()) return true;
  if (checkStorageSpaces() != JEX_S_OK || checkStoresCanGrow() != JEX_S_OK) return false;
  if (JexLogger* log = jexClientTaskLog()) log->info("Client resumed since the stroage space is freed.");
  if (m_connectionManager) m_connectionManager->enableConnectivity(false, true);
  // The relay sends again what the stores refused once an account's status
  // shows that the engine does not hold it: on the link still up (a pause
  // whose accounts were still finishing their work), else as the next link
  // starts.
  for (uint32_t i = 0; JexClientAccount* account = getAccountByIndex(i, false, false); ++i) account->pingEndpoint(true);
  return true;
}

void JexClientContext::checkStorageNow() {
  if (JexClientTask* monitor = getTaskByType(JEX_TASK_STORAGE_FREE_MONITOR, JEX_TASK_STATE_ANY))
    cancelTask(monitor->getTaskId());
  addLocalAsyncTask(JEX_TASK_STORAGE_FREE_MONITOR, JexObject(), 0, true);
}

void JexClientContext::processStorageFreeMonitor(JexClientTask* task) {
  JexLogger* log = jexClientTaskLog();
  if (log) log->info("Start JEX_TASK_STORAGE_FREE_MONITOR. Periodic task checks the storage free or not.");
  if (checkStorageSpaces() != JEX_S_OK) {
    if (!isPaused()) {
      if (m_connectionManager) m_connectionManager->disableConnectivity(JEX_PAUSE_REASON_STORAGE_FULL, -1);
      if (JexClientObserver* observer = getObserver()) observer->handleClientNotification(kNotificationStorageFull, JexObject());
    }
    scheduleCallback(task, kStorageMonitorMs);
    return;
  }
  // A store that could not grow yet keeps the pause until the next look.
  if (isPaused() && !resumeIfStorageFreed()) {
    scheduleCallback(task, kStorageMonitorMs);
    return;
  }
  sysTaskFinished(task, JEX_S_OK, true);
}

void JexClientContext::processStartAsyncServer(JexClientTask* task) {
  // The platform's IPC servers, then the XML RPC server when the platform
  // made one (the handset's makes none), started again on loopback.
  const JexResult started = startPlatformIPCServers(task);
  if (m_asyncServer) {
    m_asyncServer->stop();
    const JexResult r = m_asyncServer->start(0);
    if (JexFailed(r)) {
      if (JexLogger* log = JexLogger::getLogger("qxapi")) log->error("unable to start XML async server, rc=0x%x", r);
      scheduleCallback(task, kAsyncServerRestartMs);
      return;
    }
  }
  sysTaskFinished(task, started, true);
}

