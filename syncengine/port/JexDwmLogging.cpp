// The root logger of the service.

#include "JexDwmLogging.h"

#include <new>

#include "JexDwmDailyRollingFileAppender.h"
#include "JexDwmSysLogAppender.h"
#include "JexLogger.h"
#include "Qel/System/RuntimeInfo.h"

uint8_t JexDwmLogging::levelForDebugValue(int value) {
  if (value == 0) return JEX_LOG_FATAL_ERROR;
  if (value == 1 || value == 2) return JEX_LOG_TRACE;
  return JEX_LOG_DEBUG;
}

JexResult JexDwmLogging::createLogger(int logBufferSize, bool zipLogs) {
  JexLogger* root = JexLogger::getRootLogger();
  if (!root) {
    root = new (std::nothrow) JexRootLogger();
    if (!root) return JEX_S_OK;
    JexLogger::setRootLogger(root, true);
  }
  if (JexAppender* file = new (std::nothrow) JexDwmDailyRollingFileAppender(logBufferSize, zipLogs))
    if (!root->addAppender(file)) file->release();
  if (JexAppender* sys = new (std::nothrow) JexDwmSysLogAppender())
    if (!root->addAppender(sys)) sys->release();
  int debugValue = 1;
  if (Qel::System::RuntimeInfo::GetValue(Qel::Base::String(u"LevelofDebugging4Qel"), debugValue) != E_SUCCESS)
    debugValue = 1;
  root->setLevel(levelForDebugValue(debugValue));
  root->debug("log initialized. logbufferSize=%d, zipLogs=%d", logBufferSize, zipLogs ? 1 : 0);
  return JEX_S_OK;
}

void JexDwmLogging::destroyLogger() { JexLogger::setRootLogger(nullptr, true); }
