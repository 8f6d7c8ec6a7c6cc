// The platform log copy of the engine's lines.

#include "JexDwmSysLogAppender.h"

#include <new>

#include "JexLayout.h"
#include "Qel/Base/Log.h"

JexDwmSysLogAppender::JexDwmSysLogAppender() {
  setName(u"DWMAppLogAppender");
  // Debug and trace lines (the timer's per-tick ones among them) stay in the
  // engine's own log file.
  setThreshold(JEX_LOG_INFO);
  if (JexPatternLayout* layout = new (std::nothrow) JexPatternLayout()) {
    layout->setFormat("%d{MM-dd-yyyy HH:mm:ss:SSS} %p [%c] %m");
    setLayout(layout);
  }
}

void JexDwmSysLogAppender::printLine(const char* line) { Qel::Base::AppLogLine(line ? line : ""); }
