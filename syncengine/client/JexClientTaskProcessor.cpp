// Local tasks on the timer queue.

#include "JexClientTaskProcessor.h"

#include <new>

#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexClientTransportManager.h"
#include "JexLogger.h"

namespace {
// Ids 0 to 2 are never handed out: 2 is the "not added" answer.
constexpr uint32_t kFirstTaskId = 3;
}  // namespace

JexClientTaskProcessor::JexClientTaskProcessor(JexClientContext* context) : m_context(context), m_nextId(kFirstTaskId) {}

JexClientTaskProcessor::~JexClientTaskProcessor() { cancelAllTasks(); }

uint32_t JexClientTaskProcessor::addLocalAsyncTask(uint32_t type, const JexObject& request, uint32_t delayMs, bool) {
  JexClientTask* task = new (std::nothrow) JexClientTask(m_nextId, type, request);
  if (!task) return 2;
  if (!m_tasks.add(task)) {
    delete task;
    return 2;
  }
  if (!schedule(task, delayMs)) {
    m_tasks.remove(m_tasks.getSize() - 1);
    delete task;
    return 2;
  }
  if (++m_nextId < kFirstTaskId) m_nextId = kFirstTaskId;
  return task->getTaskId();
}

bool JexClientTaskProcessor::schedule(JexClientTask* task, uint32_t delayMs) {
  JexTimer* timer = m_context->getTimer();
  return timer && JexSucceeded(timer->add(delayMs, this, task, JexString(u"local task")));
}

int32_t JexClientTaskProcessor::indexOf(const JexClientTask* task) const {
  for (int32_t i = 0; i < m_tasks.getSize(); ++i)
    if (m_tasks.get(i) == task) return i;
  return -1;
}

JexClientTask* JexClientTaskProcessor::getTask(uint32_t id) const {
  for (int32_t i = 0; i < m_tasks.getSize(); ++i)
    if (m_tasks.get(i)->getTaskId() == id) return m_tasks.get(i);
  return nullptr;
}

JexClientTask* JexClientTaskProcessor::getTaskByType(uint32_t type, JexClientTaskState state) const {
  for (int32_t i = 0; i < m_tasks.getSize(); ++i) {
    JexClientTask* task = m_tasks.get(i);
    if (task->getTaskType() == type && (state == 0 || task->getTaskState() == state)) return task;
  }
  return nullptr;
}

void JexClientTaskProcessor::finishTask(JexClientTask* task, JexClientTaskState state, const JexObject& response,
                                        int32_t errorCode) {
  if (!task || task->isDone()) return;
  if (!response.isNull()) task->setTaskResponseData(response);
  if (errorCode != 0) task->setErrorCode(errorCode);
  task->updateTaskState(state);
  if (JexTimer* timer = m_context->getTimer()) timer->remove(task);
  if (!schedule(task, 0)) taskFinished(task, true);
}

void JexClientTaskProcessor::waitFor(JexClientTask* task, uint32_t delayMs) {
  if (JexTimer* timer = m_context->getTimer()) timer->remove(task);
  schedule(task, delayMs);
}

void JexClientTaskProcessor::cancelTask(JexClientTask* task) {
  if (!task || task->isDone()) return;
  task->updateTaskState(JEX_TASK_STATE_CANCELLED);
  taskFinished(task, true);
}

void JexClientTaskProcessor::taskFinished(JexClientTask* task, bool notify) {
  int32_t index = indexOf(task);
  if (index < 0) return;
  m_tasks.remove(index);
  if (JexTimer* timer = m_context->getTimer()) timer->remove(task);
  // The connection manager follows the end of its connect and disconnect
  // tasks (the task is gone from the list by then).
  if (JexClientConnectionManager* connection = m_context->getConnectionManager()) {
    if (task->getTaskType() == JEX_TASK_CONNECT) connection->onConnectTaskEnded(task);
    else if (task->getTaskType() == JEX_TASK_DISCONNECT) connection->onDisconnectTaskEnded(task);
  }
  if (notify)
    if (JexClientObserver* observer = m_context->getObserver()) observer->handleTaskCompletion(task);
  delete task;
}

void JexClientTaskProcessor::cancelAllTasks() {
  JexTimer* timer = m_context->getTimer();
  JexClientTask* task = nullptr;
  while (m_tasks.remove(m_tasks.getSize() - 1, &task)) {
    if (timer) timer->remove(task);
    delete task;
  }
}

void JexClientTaskProcessor::processConnectionTimerTask(JexClientConnectionManager* connection, JexClientTask* task) {
  JexLogger* l = JexLogger::getLogger("qxapi");
  switch (task->getTaskType()) {
    case JEX_TASK_CONN_MAN_TRANSITION_TIMER:
      if (l) l->fineTrace("Processing connection transition from timer");
      // Done first: the transition arms the next timer.
      task->updateTaskState(JEX_TASK_STATE_DONE);
      connection->processConnectionTransition();
      break;
    case JEX_TASK_NET_SOCKET_TIMEOUT_CHECK:
      task->updateTaskState(JEX_TASK_STATE_DONE);
      if (connection->getState() == JEX_CONN_STATE_CONNECTED) {
        const uint32_t next = connection->checkSocketInactivity();
        if (next > 0) addLocalAsyncTask(JEX_TASK_NET_SOCKET_TIMEOUT_CHECK, JexObject(), next, false);
      }
      break;
    case JEX_TASK_KEEPALIVE_TIMEOUT_CHECK:
      if (l) l->warning("Keepalive timed out");
      task->updateTaskState(JEX_TASK_STATE_DONE);
      if (JexClientTransportManager* transport = m_context->getTransportManager())
        transport->keepaliveTimedOut();
      break;
    default:
      break;
  }
}

JexResult JexClientTaskProcessor::processTask(JexClientTask* task) {
  // The device facts that are polled: read again (the poll queues the next).
  JexClientConnectionManager* connection = m_context->getConnectionManager();
  JexDeviceInformation* device = connection ? connection->getDeviceInformation() : nullptr;
  if (device && !task->isDone()) {
    switch (task->getTaskType()) {
      case JEX_TASK_CONN_MAN_BATTERY_POLL: device->pollBattery(); break;
      case JEX_TASK_CONN_MAN_NETWORK_COVERAGE_POLL: device->pollNetworkCoverage(); break;
      case JEX_TASK_CONN_MAN_REGISTERED_NETWORK_POLL: device->pollRegisteredNetwork(); break;
      default: break;
    }
  }
  if (connection && !task->isDone()) {
    if (task->getTaskType() == JEX_TASK_CONNECT) {
      connection->processConnectTask(task);
      return JEX_S_OK;
    }
    if (task->getTaskType() == JEX_TASK_DISCONNECT) {
      connection->processDisconnectTask(task);
      return JEX_S_OK;
    }
    processConnectionTimerTask(connection, task);
  }
  // A task nobody handles ends at once; a finished one reports its end.
  if (!task->isDone()) task->updateTaskState(JEX_TASK_STATE_DONE);
  taskFinished(task, true);
  return JEX_S_OK;
}

void JexClientTaskProcessor::onTimer(void* cookie) {
  JexClientTask* task = static_cast<JexClientTask*>(cookie);
  if (indexOf(task) < 0) return;
  processTask(task);
}
