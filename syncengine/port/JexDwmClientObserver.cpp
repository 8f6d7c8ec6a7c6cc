// Reactions of the handset to finished tasks.

#include "JexDwmClientObserver.h"

#include <memory>

#include "JexAsyncDeviceServer.h"
#include "JexClientContext.h"
#include "JexDwmClientPlatformContext.h"
#include "JexDwmDailyRollingFileAppender.h"
#include "JexLogger.h"
#include "Qel/App/AppControl.h"
#include "Qel/App/AppManager.h"
#include "Qel/System/RuntimeInfo.h"

JexClientObserver* JexCommonClientObserver::newClientObserver(JexClientContext* context) {
  return new (std::nothrow) JexDwmClientObserver(context);
}

void JexDwmClientObserver::handleClientNotification(uint32_t id, const JexObject& value) {
  JexLogger* root = JexLogger::getRootLogger();
  if (root && root->isLevelEnabled(JEX_LOG_FINE_TRACE)) {
    long long allocated = 0, available = 0;
    result r = Qel::System::RuntimeInfo::GetValue(Qel::Base::String(u"AllocatedMemory"), allocated);
    if (r == E_SUCCESS) r = Qel::System::RuntimeInfo::GetValue(Qel::Base::String(u"AvailableMemory"), available);
    if (r == E_SUCCESS)
      root->fineTrace("AllocatedMemory:%d bytes, AvailableMemory:%d bytes", static_cast<int>(allocated),
                      static_cast<int>(available));
    else
      root->fineTrace("Qel::System::RuntimeInfo::GetValue() FAILED(%d)", static_cast<int>(r));
  }
  // Clients of this host root read the ports the servers took.
  if (id == JEX_NOTIFICATION_IPC_SERVER_LISTENING)
    if (auto* platform = dynamic_cast<JexDwmClientPlatformContext*>(m_context)) platform->writeIPCPorts();
  JexCommonClientObserver::handleClientNotification(id, value);
}

void JexDwmClientObserver::handleTaskCompletion(JexClientTask* task) {
  if (!task) return;
  if (task->getTaskType() == JEX_TASK_START_ASYNC_SERVERS) {
    JexLogger* log = JexLogger::getLogger("qxapi.dwm");
    if (log) log->debug("Async servers were started.");
    std::unique_ptr<Qel::App::AppControl> control(Qel::App::AppManager::GetInstance()->FindAppControlN(
        Qel::Base::String(u"qel.appcontrol.QUILLON.AGENT"), Qel::Base::String(u"qel.operation.MAIN")));
    if (control) {
      if (log) log->debug("Starting Quillon Agent...");
      result r = control->Start(nullptr, nullptr);
      control.reset();
      if (log) log->debug("Quillon Agent was started (result=0x%x).", static_cast<unsigned>(r));
    }
  } else if (task->getTaskType() == JEX_TASK_GSD_LOOKUP) {
    m_context->createInfoFile(task);
  }
  JexLogger* root = JexLogger::getRootLogger();
  if (auto* file = root ? dynamic_cast<JexDwmDailyRollingFileAppender*>(root->getAppender(u"FileAppender")) : nullptr)
    file->flush();
}
