#pragma once
// The port's logger ("plat.dwm"), kept per thread and looked up by name
// again only when the root logger changes, and its info lines.

#include "JexLogger.h"

inline JexLogger* jexPortLog() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("plat.dwm", slot);
}

// Whether a line of the level would reach an appender: a caller whose line
// costs something to make (a call per argument, on every send) asks first.
inline bool jexPortLogs(JexLogLevel level) {
  JexLogger* log = jexPortLog();
  return log && log->isLevelEnabled(level) && log->reachesAnAppender();
}

template <typename... Args>
void jexPortInfo(const char* format, Args... args) {
  if (JexLogger* log = jexPortLog()) log->info(format, args...);
}
