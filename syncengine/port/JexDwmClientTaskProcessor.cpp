// The memory check task.

#include "JexDwmClientTaskProcessor.h"

#include <new>

#include "JexDwmDebugConfig.h"
#include "JexLogger.h"
#include "JexMemory.h"
#include "Qel/System/RuntimeInfo.h"
#include "Qel/System/SystemInfo.h"

JexClientTaskProcessor* JexCommonClientTaskProcessor::newClientTaskProcessor(JexClientContext* context) {
  return new (std::nothrow) JexDwmClientTaskProcessor(context);
}

JexResult JexDwmClientTaskProcessor::processTask(JexClientTask* task) {
  if (task->getTaskType() != JEX_TASK_MEMORY_CHECK) return JexCommonClientTaskProcessor::processTask(task);
  if (task->getTaskState() != JEX_TASK_STATE_NEW) return JEX_S_OK;
  JexLogger* log = JexLogger::getLogger("qxapi.dwm");
  if (log) log->info(" == mem check start == ");
  task->updateTaskState(JEX_TASK_STATE_DONE);
  taskFinished(task, true);
  logMemoryCheck();
  int interval = 3;
  JexDwmDebugConfig::getInt(u"general", u"mc_interval", interval);
  addLocalAsyncTask(JEX_TASK_MEMORY_CHECK, JexObject(), static_cast<uint32_t>(interval) * 1000, true);
  if (log) log->info(" == mem check end == ");
  return JEX_S_OK;
}

void JexDwmClientTaskProcessor::logMemoryCheck() {
  int allocated = 0;
  long long available = 0, maxAllocatable = 0;
  Qel::System::SystemInfo::GetValue(Qel::Base::String(u"AllocatedMemory"), allocated);
  Qel::System::RuntimeInfo::GetValue(Qel::Base::String(u"AvailableMemory"), available);
  Qel::System::RuntimeInfo::GetValue(Qel::Base::String(u"MaxAllocatableMemory"), maxAllocatable);
  if (JexLogger* log = JexLogger::getLogger("qxapi.dwm")) {
    log->info(" == Current allocated memory # %d # == ", allocated);
    log->info(" == Current avaialbe memory # %d # == ", static_cast<int>(available));
    log->info(" == Current max allocatable memory # %d # == ", static_cast<int>(maxAllocatable));
  }
  jex_Alloc_DumpDiagnostics(1);
}
