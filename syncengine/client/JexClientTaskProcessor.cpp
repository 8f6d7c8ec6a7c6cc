// The task processor: adding, cancelling, finishing and finding tasks in a
// tree of processors.

#include "JexClientTaskProcessor.h"

#include <algorithm>
#include <new>
#include <vector>

#include "JexClientContext.h"
#include "JexClientTaskLog.h"
#include "JexLogger.h"
#include "JexTransport.h"

namespace {
constexpr uint32_t kMatchRequiresConnection = 0x1;
}  // namespace

JexClientTaskProcessor::JexClientTaskProcessor()
    : m_blockingTask(nullptr),
      m_contentHandler(nullptr),
      m_connectionRequestCount(0) {}

JexClientTaskProcessor::~JexClientTaskProcessor() {
  for (JexClientTask* task : m_localTasks) delete task;
  m_localTasks.clear();
  m_tasksById.clear();
  delete m_blockingTask;
  m_blockingTask = nullptr;
  delete m_contentHandler;
}

void JexClientTaskProcessor::releaseAllTasks() {
  JexClientContext* context = getContext();
  auto drop = [context](JexClientTask* task) {
    if (task->isScheduled() && context) context->unscheduleCallbackPlat(task);
    task->m_scheduled = false;
    delete task;
  };
  while (!m_localTasks.empty()) {
    JexClientTask* task = m_localTasks.back();
    m_localTasks.pop_back();
    forget(task);
    drop(task);
  }
  if (m_blockingTask) {
    forget(m_blockingTask);
    drop(m_blockingTask);
  }
  m_blockingTask = nullptr;
  m_connectionRequestCount = 0;
}

void JexClientTaskProcessor::setContentHandler(JexTransportContentHandler* handler) {
  if (handler == m_contentHandler) return;
  delete m_contentHandler;
  m_contentHandler = handler;
}

bool JexClientTaskProcessor::hasPendingTask() const {
  if (m_blockingTask || !m_localTasks.empty()) return true;
  for (uint32_t i = 0; i < getNumSubProcessors(); ++i) {
    const JexClientTaskProcessor* sub = getSubProcessor(i);
    if (sub && sub->hasPendingTask()) return true;
  }
  return false;
}

bool JexClientTaskProcessor::hasBlockingTask() const {
  if (m_blockingTask) return true;
  const JexClientTaskProcessor* parent = getParentProcessor();
  return parent && parent->hasBlockingTask();
}

bool JexClientTaskProcessor::taskTypeRequiresConnection(uint32_t) const { return false; }

uint32_t JexClientTaskProcessor::newTask(uint32_t type, const JexObject& request, JexClientTaskProcStyle style,
                                         bool absolute, uint32_t delayMs, const JexDateTime& when) {
  JexClientContext* context = getContext();
  if (!context) return JEX_TASK_ID_NOT_ADDED;
  JexClientTask* task = new (std::nothrow) JexClientTask(this, type, style);
  if (!task) return JEX_TASK_ID_NOT_ADDED;
  task->setTaskRequestData(request);
  task->m_requiresConnection = taskTypeRequiresConnection(type);
  if (!addLocal(task)) {
    delete task;
    return JEX_TASK_ID_NOT_ADDED;
  }
  const JexResult scheduled = absolute ? context->scheduleCallbackAbs(task, when) : context->scheduleCallback(task, delayMs);
  if (JexFailed(scheduled)) {
    m_localTasks.pop_back();
    forget(task);
    task->m_scheduled = false;
    delete task;
    return JEX_TASK_ID_NOT_ADDED;
  }
  if (task->m_requiresConnection) increaseConnectionRequestCounter();
  return task->getTaskId();
}

uint32_t JexClientTaskProcessor::addLocalAsyncTask(uint32_t type, const JexObject& request, uint32_t delayMs,
                                                   bool waitForBlocking) {
  return newTask(type, request, waitForBlocking ? JEX_TASK_STYLE_WAIT_FOR_BLOCKING : JEX_TASK_STYLE_ASYNC, false,
                 delayMs, JexDateTime());
}

uint32_t JexClientTaskProcessor::addLocalAsyncTaskAbs(uint32_t type, const JexObject& request, const JexDateTime& when,
                                                      bool waitForBlocking) {
  return newTask(type, request, waitForBlocking ? JEX_TASK_STYLE_WAIT_FOR_BLOCKING : JEX_TASK_STYLE_ASYNC, true, 0,
                 when);
}

uint32_t JexClientTaskProcessor::startLocalBlockingTask(uint32_t type, const JexObject& request) {
  JexClientContext* context = getContext();
  if (!context) return JEX_TASK_ID_NOT_ADDED;
  if (JexClientTask* old = m_blockingTask) {
    if (!cancelTask(old->getTaskId())) {
      if (old->requiresConnection()) decreaseConnectionRequestCounter();
      m_blockingTask = nullptr;
      forget(old);
      old->release();
    } else {
      // The old task completes through its own cancelled callback, as a
      // local task of this processor.
      m_blockingTask = nullptr;
      forget(old);
      if (!addLocal(old)) old->release();
    }
  }
  JexClientTask* task = new (std::nothrow) JexClientTask(this, type, JEX_TASK_STYLE_BLOCKING);
  if (!task) return JEX_TASK_ID_NOT_ADDED;
  task->setTaskRequestData(request);
  task->m_requiresConnection = taskTypeRequiresConnection(type);
  m_blockingTask = task;
  m_tasksById.insert(task->getTaskId(), task);
  if (JexFailed(context->scheduleCallback(task, 0))) {
    task->m_scheduled = false;
    m_blockingTask = nullptr;
    forget(task);
    delete task;
    return JEX_TASK_ID_NOT_ADDED;
  }
  if (task->m_requiresConnection) increaseConnectionRequestCounter();
  return task->getTaskId();
}

void JexClientTaskProcessor::taskInProgress(JexClientTask* task, uint32_t timeoutMs, bool alwaysMonitor) {
  if (!task) return;
  JexClientContext* context = getContext();
  task->m_timeoutMs = timeoutMs;
  if (task->isDone() && !alwaysMonitor) {
    if (!task->isScheduled() && context) context->scheduleCallback(task, 0);
    return;
  }
  task->updateTaskState(JEX_TASK_STATE_WAITING);
  if (JexLogger* log = jexClientTaskLog())
    log->info("Starting monitoring of task %ld with timeout of %d [ms]", (long)task->getTaskId(), (int)timeoutMs);
  task->m_monitorStarted = true;
  task->m_monitorStartTicks = static_cast<uint32_t>(JexDateTime::getTicks());
  if (context)
    context->addLocalAsyncTask(JEX_TASK_TYPE_TIMEOUT_MONITOR, JexInteger(static_cast<int32_t>(task->getTaskId())),
                               timeoutMs, false);
}

bool JexClientTaskProcessor::finishTask(JexClientTask* task, JexClientTaskState state, const JexObject& response,
                                        const JexError& error) {
  if (!task || task->isDone()) return false;
  if (!error.isNull()) task->setError(error);
  if (!response.isNull()) task->setTaskResponseData(response);
  task->updateTaskState(state);
  JexClientContext* context = getContext();
  // A callback the task set for a later step gives way to the answer.
  if (!context || JexFailed(context->runTaskNow(task))) {
    if (JexLogger* log = jexClientTaskLog()) log->error("Error rescheduling callback for task");
    return false;
  }
  return true;
}

bool JexClientTaskProcessor::finishTask(JexClientTask* task, JexClientTaskState state, const JexObject& response,
                                        int32_t errorCode) {
  return finishTask(task, state, response, errorCode ? JexError(errorCode) : JexError());
}

bool JexClientTaskProcessor::finishTaskOfType(uint32_t type, JexClientTaskState state, const JexObject& response,
                                              const JexError& error) {
  return finishTask(getTaskByType(type, JEX_TASK_STATE_ANY), state, response, error);
}

void JexClientTaskProcessor::taskFinished(JexClientTask* task, bool callHandler) {
  if (!task) return;
  if (task->requiresConnection()) decreaseConnectionRequestCounter();
  if (callHandler) task->callAsyncCompletionHandler();
  if (JexClientTaskProcessor* owner = task->getProcessor()) owner->removeLocalTask(task);
}

void JexClientTaskProcessor::sysTaskFinished(JexClientTask* task, JexResult result, bool callHandler) {
  if (!task) return;
  task->updateTaskState(JexSucceeded(result) ? JEX_TASK_STATE_SUCCEEDED : JEX_TASK_STATE_FAILED);
  taskFinished(task, callHandler);
}

JexClientTask* JexClientTaskProcessor::cancelTask(uint32_t id) {
  JexClientTask* task = ownTask(id);
  if (!task) {
    for (uint32_t i = 0; i < getNumSubProcessors(); ++i) {
      JexClientTaskProcessor* sub = getSubProcessor(i);
      if (JexClientTask* found = sub ? sub->cancelTask(id) : nullptr) return found;
    }
    return nullptr;
  }
  JexClientContext* context = getContext();
  if (!task->isInCompletionHandler()) {
    if (!task->isBlocked() && !task->isDone()) {
      // Waiting on a timer or on outside work.
      task->updateTaskState(JEX_TASK_STATE_CANCEL_REQUESTED);
    } else {
      if (!context || JexFailed(context->scheduleCallback(task, 0))) return nullptr;
      task->updateTaskState(JEX_TASK_STATE_CANCEL_REQUESTED);
    }
  }
  if (context) context->taskCancelledPlat(task);
  return task;
}

bool JexClientTaskProcessor::shouldCancelTaskMatchingFlags(const JexClientTask* task, uint32_t flags) const {
  if (flags == 0) return true;
  return (flags & kMatchRequiresConnection) && taskTypeRequiresConnection(task->getTaskType());
}

void JexClientTaskProcessor::requestCancel(JexClientTask* task, const char* rescheduleError) {
  if (!task->isBlocked() && !task->isDone()) {
    task->updateTaskState(JEX_TASK_STATE_CANCEL_REQUESTED);
    return;
  }
  JexClientContext* context = getContext();
  if (!context || JexFailed(context->scheduleCallback(task, 0)))
    if (JexLogger* log = jexClientTaskLog()) log->error("%s", rescheduleError);
  task->updateTaskState(JEX_TASK_STATE_CANCEL_REQUESTED);
}

void JexClientTaskProcessor::cancelMatching(uint32_t flags) {
  if (m_blockingTask && shouldCancelTaskMatchingFlags(m_blockingTask, flags))
    requestCancel(m_blockingTask, "Error rescheduling callback for blocking task");
  for (size_t i = 0; i < m_localTasks.size(); ++i) {
    JexClientTask* task = m_localTasks[i];
    if (shouldCancelTaskMatchingFlags(task, flags)) requestCancel(task, "Error rescheduling callback for task");
  }
  for (uint32_t i = 0; i < getNumSubProcessors(); ++i)
    if (JexClientTaskProcessor* sub = getSubProcessor(i)) sub->cancelMatching(flags);
}

void JexClientTaskProcessor::cancelAllTasks(uint32_t flags) { cancelMatching(flags); }

void JexClientTaskProcessor::endCancelled(JexClientTask* task) {
  JexClientTaskProcessor* owner = task->getProcessor();
  if (!owner || task->isInCompletionHandler()) return;
  if (task->isScheduled())
    if (JexClientContext* context = getContext()) {
      context->unscheduleCallbackPlat(task);
      task->m_scheduled = false;
    }
  task->updateTaskState(JEX_TASK_STATE_CANCELLED);
  owner->taskFinished(task, true);
}

void JexClientTaskProcessor::cancelTask(JexClientTask* task) {
  if (!task || task->isDone() || !getTask(task->getTaskId())) return;
  endCancelled(task);
}

void JexClientTaskProcessor::cancelAllTasks() {
  // A done task is being completed already (its reaction may be what asks
  // for this): it is left alone. Ending a task may end or add others, so
  // each id is looked up again.
  std::vector<uint32_t> ids;
  if (m_blockingTask && !m_blockingTask->isDone()) ids.push_back(m_blockingTask->getTaskId());
  for (const JexClientTask* task : m_localTasks)
    if (!task->isDone()) ids.push_back(task->getTaskId());
  for (uint32_t id : ids) {
    JexClientTask* task = (m_blockingTask && m_blockingTask->getTaskId() == id) ? m_blockingTask : getLocalAsyncTask(id);
    if (task && !task->isDone()) endCancelled(task);
  }
  for (uint32_t i = 0; i < getNumSubProcessors(); ++i)
    if (JexClientTaskProcessor* sub = getSubProcessor(i)) sub->cancelAllTasks();
}

JexClientTask* JexClientTaskProcessor::cancelMonitorTask(uint32_t monitoredId) {
  for (size_t i = 0; i < m_localTasks.size(); ++i) {
    JexClientTask* monitor = m_localTasks[i];
    if (monitor->getTaskType() != JEX_TASK_TYPE_TIMEOUT_MONITOR || monitor->isDone()) continue;
    if (JexInteger(monitor->getTaskRequestData()).getValue() != static_cast<int32_t>(monitoredId)) continue;
    if (JexLogger* log = jexClientTaskLog())
      log->debug("Cancelling monitor task of id: %d that was monitoring task: %d", (int)monitor->getTaskId(),
                 (int)monitoredId);
    return cancelTask(monitor->getTaskId());
  }
  return nullptr;
}

JexClientTask* JexClientTaskProcessor::getTask(uint32_t id) const {
  if (JexClientTask* own = ownTask(id)) return own;
  for (uint32_t i = 0; i < getNumSubProcessors(); ++i) {
    const JexClientTaskProcessor* sub = getSubProcessor(i);
    if (JexClientTask* found = sub ? sub->getTask(id) : nullptr) return found;
  }
  return nullptr;
}

JexClientTask* JexClientTaskProcessor::getTaskByType(uint32_t type, JexClientTaskState state) const {
  auto matches = [type, state](const JexClientTask* task) {
    return task->getTaskType() == type &&
           (state == JEX_TASK_STATE_ANY || task->getTaskState() == state || task->getTaskState() == JEX_TASK_STATE_ANY);
  };
  if (m_blockingTask && matches(m_blockingTask)) return m_blockingTask;
  for (JexClientTask* task : m_localTasks)
    if (matches(task)) return task;
  for (uint32_t i = 0; i < getNumSubProcessors(); ++i) {
    const JexClientTaskProcessor* sub = getSubProcessor(i);
    if (JexClientTask* found = sub ? sub->getTaskByType(type, state) : nullptr) return found;
  }
  return nullptr;
}

JexClientTask* JexClientTaskProcessor::getTaskByType(uint32_t type, const JexObject& request) const {
  auto matches = [type, &request](const JexClientTask* task) {
    return task->getTaskType() == type &&
           (task->getTaskRequestData().isNull() || request.isNull() || task->getTaskRequestData().equals(request));
  };
  if (m_blockingTask && matches(m_blockingTask)) return m_blockingTask;
  for (JexClientTask* task : m_localTasks)
    if (matches(task)) return task;
  for (uint32_t i = 0; i < getNumSubProcessors(); ++i) {
    const JexClientTaskProcessor* sub = getSubProcessor(i);
    if (JexClientTask* found = sub ? sub->getTaskByType(type, request) : nullptr) return found;
  }
  return nullptr;
}

JexClientTask* JexClientTaskProcessor::getLiveTaskByType(uint32_t type) const {
  if (JexClientTask* fresh = getTaskByType(type, JEX_TASK_STATE_NEW)) return fresh;
  if (JexClientTask* waiting = getTaskByType(type, JEX_TASK_STATE_WAITING)) return waiting;
  return getTaskByType(type, JEX_TASK_STATE_NOT_PROCESSED);
}

JexClientTask* JexClientTaskProcessor::getLocalAsyncTask(uint32_t id) const {
  JexClientTask* task = ownTask(id);
  return task != m_blockingTask ? task : nullptr;
}

JexClientTask* JexClientTaskProcessor::ownTask(uint32_t id) const {
  return m_tasksById.find(id);
}

void JexClientTaskProcessor::forget(const JexClientTask* task) {
  m_tasksById.erase(task->getTaskId(), task);
}

bool JexClientTaskProcessor::addLocal(JexClientTask* task) {
  try {
    m_localTasks.push_back(task);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!m_tasksById.insert(task->getTaskId(), task)) {
    m_localTasks.pop_back();
    return false;
  }
  return true;
}

JexResult JexClientTaskProcessor::removeLocalTask(JexClientTask* task) {
  JexResult result = JEX_S_OK;
  if (task == m_blockingTask) {
    m_blockingTask = nullptr;
  } else {
    // Tasks mostly leave in the order they came, from the front.
    const auto found = !m_localTasks.empty() && m_localTasks.front() == task
                           ? m_localTasks.begin()
                           : std::find(m_localTasks.begin(), m_localTasks.end(), task);
    if (found == m_localTasks.end()) {
      result = JEX_E_NOT_FOUND;
    } else if (found == m_localTasks.begin()) {
      m_localTasks.pop_front();
      // The new front is mostly the next to leave.
      if (!m_localTasks.empty()) m_tasksById.prefetch(m_localTasks.front()->getTaskId());
    } else {
      m_localTasks.erase(found);
    }
  }
  if (result == JEX_S_OK) forget(task);
  taskRemoved(task);
  task->release();
  return result;
}

JexResult JexClientTaskProcessor::rescheduleBlockedTasks() {
  if (m_blockingTask) return JEX_S_OK;
  JexClientContext* context = getContext();
  for (size_t i = 0; i < m_localTasks.size(); ++i) {
    JexClientTask* task = m_localTasks[i];
    if (task->isBlocked() && (!context || JexFailed(context->scheduleCallback(task, 0)))) return JEX_E_UTILITY_ERROR;
  }
  for (uint32_t i = 0; i < getNumSubProcessors(); ++i) {
    JexClientTaskProcessor* sub = getSubProcessor(i);
    JexResult result = sub ? sub->rescheduleBlockedTasks() : JEX_S_OK;
    if (JexFailed(result)) return result;
  }
  return JEX_S_OK;
}

void JexClientTaskProcessor::increaseConnectionRequestCounter() {
  for (JexClientTaskProcessor* p = this; p; p = p->getParentProcessor())
    if (++p->m_connectionRequestCount == 1) p->connectionRequirementChanged(true);
}

void JexClientTaskProcessor::decreaseConnectionRequestCounter() {
  for (JexClientTaskProcessor* p = this; p; p = p->getParentProcessor())
    if (--p->m_connectionRequestCount == 0) p->connectionRequirementChanged(false);
}

void JexClientTaskProcessor::waitFor(JexClientTask* task, uint32_t delayMs) {
  JexClientContext* context = getContext();
  if (!task || !context) return;
  if (task->isScheduled()) {
    context->unscheduleCallbackPlat(task);
    task->m_scheduled = false;
  }
  context->scheduleCallback(task, delayMs);
}

void JexClientTaskProcessor::logTasks(int indent) const {
  if (m_blockingTask) m_blockingTask->logTask(indent);
  for (const JexClientTask* task : m_localTasks) task->logTask(indent);
  for (uint32_t i = 0; i < getNumSubProcessors(); ++i)
    if (const JexClientTaskProcessor* sub = getSubProcessor(i)) sub->logTasks(indent + 1);
}
