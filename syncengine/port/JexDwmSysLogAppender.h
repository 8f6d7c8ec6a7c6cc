#pragma once
// Copies every engine log line into the platform's application log (cut at
// 2047 bytes there; the log file keeps whole lines). Owned by the root
// logger; main thread only.

#include "JexAppender.h"

class JexDwmSysLogAppender : public JexBasicAppender {
 public:
  JexDwmSysLogAppender();
  void printLine(const char* line) override;
};
