// The platform log copy of the engine's lines.

#include "JexDwmSysLogAppender.h"

#include <cstring>
#include <new>

#include "JexLayout.h"
#include "Qel/Base/Log.h"

JexDwmSysLogAppender::JexDwmSysLogAppender() {
  setName(u"DWMAppLogAppender");
  if (JexPatternLayout* layout = new (std::nothrow) JexPatternLayout()) {
    layout->setFormat("%d{MM-dd-yyyy HH:mm:ss:SSS} %m");
    setLayout(layout);
  }
}

void JexDwmSysLogAppender::printLine(const char* line) {
  char buffer[2048] = {};
  if (line) std::strncpy(buffer, line, sizeof buffer - 1);
  __App_info("void jexlog(const char*)", 49, "%s", buffer);
}
