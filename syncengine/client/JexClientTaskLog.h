#pragma once
// The client tasks' logger ("qxapi"), kept per thread and looked up by name
// again only when the root logger changes.

#include "JexLogger.h"

inline JexLogger* jexClientTaskLog() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("qxapi", slot);
}
