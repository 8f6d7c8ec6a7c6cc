// The platform's log file appender.

#include "JexDwmDailyRollingFileAppender.h"

#include <new>

#include "JexDwmLoggingFile.h"
#include "JexDwmOwnerOnly.h"
#include "JexLayout.h"

namespace {
const char16_t kLogPath[] = u"/Home/logs/jex.log";
constexpr int32_t kKeptRolledBytes = 0x500000;
}  // namespace

JexDwmDailyRollingFileAppender::JexDwmDailyRollingFileAppender(int logBufferSize, bool zipLogs)
    : m_logBufferSize(logBufferSize), m_zipLogs(zipLogs), m_restrictedFile(nullptr) {
  setName(u"FileAppender");
  setFile(kLogPath);
  setAppend(true);
  if (JexPatternLayout* layout = new (std::nothrow) JexPatternLayout()) {
    layout->setFormat("%d{MM-dd-yyyy HH:mm:ss:SSS} [%10.10p] [%12.12c] %m");
    setLayout(layout);
  }
  setMaxBackupFileTotalSizes(kKeptRolledBytes);
}

void JexDwmDailyRollingFileAppender::setMaxFileSize(int32_t size) {
  JexZippedDailyRollingFileAppender::setMaxFileSize(size);
  if (size >= 1 && 2 * static_cast<int64_t>(size) > getMaxBackupFileTotalSizes())
    setMaxBackupFileTotalSizes(2 * size);
}

JexAbstractFile* JexDwmDailyRollingFileAppender::createFileObject() {
  return new (std::nothrow) JexDwmLoggingFile(kLogPath, m_logBufferSize);
}

JexDwmLoggingFile* JexDwmDailyRollingFileAppender::logFile() const { return dynamic_cast<JexDwmLoggingFile*>(m_file); }

void JexDwmDailyRollingFileAppender::printLine(const char* line) {
  JexZippedDailyRollingFileAppender::printLine(line);
  if (!m_file) return;
  m_file->flush();
  // The log holds device details: only the owner may read a new log file.
  if (m_file != m_restrictedFile) {
    m_restrictedFile = m_file;
    dwm_setOwnerOnly(Qel::Base::String(u"/Home/logs"));
    dwm_setOwnerOnly(Qel::Base::String(kLogPath));
  }
}

JexResult JexDwmDailyRollingFileAppender::rollOver(const JexDateTime& date, bool withTime, JexString* backupPath,
                                                   bool removeOld) {
  if (m_zipLogs) return JexZippedDailyRollingFileAppender::rollOver(date, withTime, backupPath, removeOld);
  return JexDailyRollingFileAppender::rollOver(date, withTime, backupPath, removeOld);
}

void JexDwmDailyRollingFileAppender::removeOldLogFiles() {
  if (m_zipLogs)
    JexZippedDailyRollingFileAppender::removeOldLogFiles();
  else
    JexDailyRollingFileAppender::removeOldLogFiles();
}

JexResult JexDwmDailyRollingFileAppender::rollOverBeforeSendLogs() {
  return rollOver(currentTime(), true, nullptr, true);
}

void JexDwmDailyRollingFileAppender::setLogBufferSize(uint32_t size) {
  m_logBufferSize = static_cast<int>(size);
  if (JexDwmLoggingFile* file = logFile()) file->setBufferSize(size);
}

void JexDwmDailyRollingFileAppender::flush() {
  JexDwmLoggingFile* file = logFile();
  if (file && file->hasBufferedData()) file->flush();
}
