#pragma once
// The engine's log file "/Home/logs/jex.log": rolled daily and on size,
// each complete line flushed to the file, rolled files kept up to 5 MB in
// total and, with zip logs on, moved into "/Home/logs/jex.zip". Owned by the
// root logger; main thread only.

#include "JexDailyRollingFileAppender.h"

class JexDwmLoggingFile;

class JexDwmDailyRollingFileAppender : public JexZippedDailyRollingFileAppender {
 public:
  JexDwmDailyRollingFileAppender(int logBufferSize, bool zipLogs);

  void setMaxFileSize(int32_t size) override;
  JexAbstractFile* createFileObject() override;
  const char* getLineSeparator() override { return "\r\n"; }
  void printLine(const char* line) override;
  JexResult rollOver(const JexDateTime& date, bool withTime, JexString* backupPath, bool removeOld) override;
  void removeOldLogFiles() override;
  // Rolls the current file over now (before logs are collected).
  virtual JexResult rollOverBeforeSendLogs();

  void setLogBufferSize(uint32_t size);
  void flush();
  JexString getRolledZipPackageName() { return getZipName(); }
  bool getZipLogs() const { return m_zipLogs; }

 private:
  JexDwmLoggingFile* logFile() const;

  int m_logBufferSize;
  bool m_zipLogs;
  // The log file object last made owner-only.
  const JexAbstractFile* m_restrictedFile;
};
