#pragma once
// Sets up the engine's root logger on the handset: the log file appender,
// the platform log copy, and the first level from the platform's runtime
// value "LevelofDebugging4Qel" (0: fatal errors only; 1 or 2, or no value:
// trace; other values: debug).

#include "JexResult.h"

class JexDwmLogging {
 public:
  static JexResult createLogger(int logBufferSize, bool zipLogs);
  // Drops the root logger and its appenders; buffered lines are written.
  static void destroyLogger();
  // The level for a "LevelofDebugging4Qel" value.
  static uint8_t levelForDebugValue(int value);
};
