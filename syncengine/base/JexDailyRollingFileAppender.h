#pragma once
// File appenders that roll the log file over when the calendar day changes
// or the file passes its size limit: the file is renamed to a dated backup
// ("jex 2011-05-17.log", "jex 2011-05-17 (#2).log", with the time for size
// roll-overs) and a new file is started; backups beyond an age in days or a
// total size are deleted. The zipped variant moves each backup into one ZIP
// archive next to the log file and prunes the archive instead. A failed
// roll-over keeps writing the current file and reports the failure in it.
// Reference counted like every appender; one thread.

#include "JexAppender.h"
#include "JexDateTime.h"

class JexZippedLogs;

class JexDailyRollingFileAppender : public JexFileAppender {
 public:
  JexDailyRollingFileAppender();

  void logEvent(const JexLogEvent* event) override;
  bool processConfigurationParameter(JexConfigurationProvider* param) override;
  // A size limit reached while writing rolls the file over; nothing is lost.
  void maxFileSizeExceeded() override;

  virtual JexResult rollOver(const JexDateTime& date, bool withTime, JexString* backupPath, bool removeOld);
  virtual void removeOldLogFiles();
  // The backups next to the log file, new objects owned by the caller.
  virtual void getBackedUpFiles(JexDynamicArray<JexAbstractFile*>* list);
  virtual void getFindMask(JexString* mask);

  int32_t getMaxBackupFileAge() const { return m_maxBackupAge; }
  void setMaxBackupFileAge(int32_t days);
  int32_t getMaxBackupFileTotalSizes() const { return m_maxBackupTotalSize; }
  void setMaxBackupFileTotalSizes(int32_t bytes);
  static int32_t fileDateComparator(const void* a, const void* b);

 protected:
  // The local time; the clock of the roll-over decisions.
  virtual JexDateTime currentTime();
  static bool sameDay(const JexDateTime& a, const JexDateTime& b);

  int32_t m_maxBackupAge;
  int32_t m_maxBackupTotalSize;
  JexDateTime m_currentDate;

 private:
  bool reopenCurrent();
};

class JexZippedDailyRollingFileAppender : public JexDailyRollingFileAppender {
 public:
  JexResult rollOver(const JexDateTime& date, bool withTime, JexString* backupPath, bool removeOld) override;
  void removeOldLogFiles() override;
  // The log path with its extension replaced by ".zip".
  JexString getZipName();
  JexResult removeOldLogFiles(JexZippedLogs* archive);
};
