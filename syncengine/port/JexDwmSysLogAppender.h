#pragma once
// Copies the engine's log lines of info level and above into the
// platform's application log and its terminal copy, as plain lines: time,
// level, [tag], text (cut at 4096 bytes there; the engine's own log file
// keeps whole lines, and every level). Owned by the root logger; main
// thread only.

#include "JexAppender.h"

class JexDwmSysLogAppender : public JexBasicAppender {
 public:
  JexDwmSysLogAppender();
  void printLine(const char* line) override;
};
