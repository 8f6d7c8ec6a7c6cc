// The base service: its place in the task tree, its start-up and
// shut-down tasks and the pause markers.

#include "JexClientService.h"

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSettingValues.h"

namespace {
JexLogger* serviceLog() { return JexLogger::getLogger("qxapi"); }
}  // namespace

JexClientService::JexClientService(JexClientAccount* account, uint16_t serviceId)
    : m_account(account), m_serviceId(serviceId) {}

JexClientService::~JexClientService() {
  // Without tasks the account (which may already be gone) is not asked for
  // the timer queue.
  if (getTaskCount() > 0 || getBlockingTask()) releaseAllTasks();
}

uint32_t JexClientService::getNextTaskId() { return m_account ? m_account->getNextTaskId() : JEX_TASK_FIRST_ID; }

bool JexClientService::taskTypeRequiresConnection(uint32_t type) const {
  return type == 503 || JexClientTaskProcessor::taskTypeRequiresConnection(type);
}

JexClientContext* JexClientService::getContext() { return m_account ? m_account->getContext() : nullptr; }

const JexClientContext* JexClientService::getContext() const {
  return m_account ? static_cast<const JexClientAccount*>(m_account)->getContext() : nullptr;
}

JexClientTaskProcessor* JexClientService::getParentProcessor() { return m_account; }

const JexClientTaskProcessor* JexClientService::getParentProcessor() const { return m_account; }

void JexClientService::release(bool removeData) {
  if (m_account) {
    m_account->destroyService(this, removeData);
  } else {
    delete this;
  }
}

JexClientTask* JexClientService::getUnfinishedTask(uint32_t type) const {
  for (int32_t i = 0; i < getTaskCount(); ++i) {
    JexClientTask* task = getTaskAt(i);
    if (task->getTaskType() == type && !task->isDone()) return task;
  }
  JexClientTask* blocking = getBlockingTask();
  return blocking && blocking->getTaskType() == type && !blocking->isDone() ? blocking : nullptr;
}

void JexClientService::prepareForPause() {
  if (JexClientTask* resume = getUnfinishedTask(JEX_TASK_SERVICE_PREPARE_FOR_RESUME)) cancelTask(resume->getTaskId());
  addLocalAsyncTask(JEX_TASK_SERVICE_PREPARE_FOR_PAUSE, JexObject(), 0, true);
}

void JexClientService::prepareForResume() {
  if (JexClientTask* pause = getUnfinishedTask(JEX_TASK_SERVICE_PREPARE_FOR_PAUSE)) cancelTask(pause->getTaskId());
  addLocalAsyncTask(JEX_TASK_SERVICE_PREPARE_FOR_RESUME, JexObject(), 0, true);
}

bool JexClientService::isPreparingForPause() const {
  return getUnfinishedTask(JEX_TASK_SERVICE_PREPARE_FOR_PAUSE) != nullptr;
}

void JexClientService::endPreparationForPause() {
  if (JexClientTask* pause = getUnfinishedTask(JEX_TASK_SERVICE_PREPARE_FOR_PAUSE)) sysTaskFinished(pause, JEX_S_OK, true);
}

void JexClientService::initializeFromTask(JexClientTask* task) {
  JexLogger* log = serviceLog();
  if (m_account) task->setTaskResponseData(JexShort(m_account->getAccountId()));
  const JexResult r = m_account ? m_account->initService(this) : JEX_E_INVALID_STATE;
  sysTaskFinished(task, r, true);
  if (JexFailed(r)) {
    if (log) log->error("Error initializing service: %d, uninitializing now", m_serviceId);
    if (m_account) m_account->execSetServiceState(m_serviceId, JEX_SERVICE_ERROR, false, r);
    startLocalBlockingTask(JEX_TASK_SERVICE_UNINITIALIZE, JexObject());
    return;
  }
  if (log) log->info("Service: %d is successfully initialized.", m_serviceId);
  m_initialized = true;
  registerAsyncHandlers();
  if (m_account)
    m_account->addLocalAsyncTask(JEX_TASK_SERVICE_INITIALIZED, JexShort(static_cast<int16_t>(m_serviceId)), 0, true);
}

void JexClientService::uninitializeFromTask(JexClientTask* task) {
  const JexObject request = task->getTaskRequestData();
  const JexObject removeData = request.getType() == JEX_TYPE_BOOLEAN ? request : JexBoolean(true);
  sysTaskFinished(task, JEX_S_OK, true);
  JexIntArrayMap data(2);
  data.put(0, JexShort(static_cast<int16_t>(m_serviceId)));
  data.put(1, removeData);
  if (m_account) m_account->startLocalBlockingTask(JEX_TASK_DEACTIVATE_SERVICE, data);
}

JexResult JexClientService::processTask(JexClientTask* task) {
  JexLogger* log = serviceLog();
  if (log) log->trace("JexClientService::processTask - start -state %d -type %d", task->getTaskState(), task->getTaskType());
  switch (task->getTaskState()) {
    case JEX_TASK_STATE_NEW:
      switch (task->getTaskType()) {
        case JEX_TASK_SERVICE_PREPARE_FOR_PAUSE:
        case JEX_TASK_SERVICE_PREPARE_FOR_RESUME:
          sysTaskFinished(task, JEX_S_OK, true);
          break;
        case JEX_TASK_SERVICE_INITIALIZE:
          initializeFromTask(task);
          break;
        case JEX_TASK_SERVICE_UNINITIALIZE:
          uninitializeFromTask(task);
          break;
        default:
          break;
      }
      break;
    case JEX_TASK_STATE_WAITING:
      task->updateTaskState(JEX_TASK_STATE_SUCCEEDED);
      taskFinished(task, true);
      break;
    case JEX_TASK_STATE_CANCEL_REQUESTED:
      task->updateTaskState(JEX_TASK_STATE_CANCELLED);
      taskFinished(task, true);
      break;
    case JEX_TASK_STATE_NOT_PROCESSED:
      break;
    default:
      taskFinished(task, true);
      break;
  }
  if (log) log->trace("JexClientService::processTask - end");
  return JEX_S_OK;
}
