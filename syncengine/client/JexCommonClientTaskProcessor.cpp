// The platform task processor's frame.

#include "JexCommonClientTaskProcessor.h"

JexCommonClientTaskProcessor::JexCommonClientTaskProcessor(JexClientContext* context)
    : m_context(context), m_lastTaskId(JEX_TASK_FIRST_ID) {}

JexCommonClientTaskProcessor::~JexCommonClientTaskProcessor() { releaseAllTasks(); }

uint32_t JexCommonClientTaskProcessor::getNextTaskId() {
  if (++m_lastTaskId == 0) m_lastTaskId = JEX_TASK_FIRST_ID;
  return m_lastTaskId;
}

JexResult JexCommonClientTaskProcessor::processTask(JexClientTask* task) {
  switch (task->getTaskState()) {
    case JEX_TASK_STATE_NEW:
    case JEX_TASK_STATE_NOT_PROCESSED:
      break;
    case JEX_TASK_STATE_WAITING:
      task->updateTaskState(JEX_TASK_STATE_SUCCEEDED);
      taskFinished(task, true);
      break;
    case JEX_TASK_STATE_CANCEL_REQUESTED:
      task->updateTaskState(JEX_TASK_STATE_CANCELLED);
      taskFinished(task, true);
      break;
    default:
      taskFinished(task, true);
      break;
  }
  return JEX_S_OK;
}
