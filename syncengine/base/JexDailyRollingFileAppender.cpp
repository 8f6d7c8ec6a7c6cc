/*
 * Writes log events to a file and renames that file to a dated backup when the day changes or the
 * size limit is passed. logEvent drives it: the first event opens or rolls an existing file, later
 * ones compare the clock with m_currentDate, and the event is then written by the base class.
 * rollOver does the renaming, starts the new file and may prune old backups. The zipped class
 * reuses that rename, then moves the backup into an archive and prunes there. A null m_file means
 * that no log is open and makes the next event try again as long as m_headerWritten is false.
 */
#include "JexDailyRollingFileAppender.h"

#include "JexError.h"
#include "JexLayout.h"
#include "JexPortStrings.h"
#include "JexStringUtils.h"
#include "JexZippedLogs.h"

namespace {

// Returns -1 when the character is absent or the text is empty.
int32_t lastIndexOf(const JexString& text, char16_t ch) {
  for (int32_t i = static_cast<int32_t>(text.getLength()) - 1; i >= 0; --i)
    if (text.c_str()[i] == ch) return i;
  return -1;
}

// Splits a file name at its last "." (the extension keeps the dot).
void splitName(const JexString& name, JexString& base, JexString& extension) {
  int32_t dot = lastIndexOf(name, u'.');
  if (dot < 0) {
    base = JexString(name.c_str(), static_cast<int32_t>(name.getLength()));
    extension = JexString(u"");
  } else {
    base = JexString(name.c_str(), dot);
    extension = JexString(name.c_str() + dot, static_cast<int32_t>(name.getLength()) - dot);
  }
}

// Names and masks are both compared in upper case, so that case does not matter.
JexString upper(const JexString& text) {
  JexString copy(text.c_str(), static_cast<int32_t>(text.getLength()));
  copy.toUpperCase();
  return copy;
}

int64_t seconds(const JexDateTime& date) { return date.getValue() / 1000; }

}  // namespace

// The defaults keep backups for three days and up to 1048576 bytes in total.
JexDailyRollingFileAppender::JexDailyRollingFileAppender()
    : m_maxBackupAge(3), m_maxBackupTotalSize(0x100000), m_currentDate(JexDateTime::now(true)) {}

JexDateTime JexDailyRollingFileAppender::currentTime() { return JexDateTime::now(true); }

bool JexDailyRollingFileAppender::sameDay(const JexDateTime& a, const JexDateTime& b) {
  int32_t y1, m1, d1, y2, m2, d2, h, mi, s, ms, w;
  a.getDateComponents(&y1, &m1, &d1, &h, &mi, &s, &ms, &w);
  b.getDateComponents(&y2, &m2, &d2, &h, &mi, &s, &ms, &w);
  return y1 == y2 && m1 == m2 && d1 == d2;
}

// The new limit takes effect at once. In this class a negative number of days switches the age
// limit off, while 0 lets every backup up to the present moment go; without a log file nothing is
// pruned yet.
void JexDailyRollingFileAppender::setMaxBackupFileAge(int32_t days) {
  m_maxBackupAge = days;
  removeOldLogFiles();
}

void JexDailyRollingFileAppender::setMaxBackupFileTotalSizes(int32_t bytes) {
  m_maxBackupTotalSize = bytes;
  removeOldLogFiles();
}

bool JexDailyRollingFileAppender::processConfigurationParameter(JexConfigurationProvider* param) {
  // The base class sees the parameter first; false means that neither class took it.
  if (JexFileAppender::processConfigurationParameter(param)) return true;
  const char16_t* name = param->getAttribute(u"name");
  if (!name || !param->getAttribute(u"value")) return false;
  if (dwm_wcsicmp(name, u"MaxBackupFileAge") == 0) {
    setMaxBackupFileAge(param->getAttributeAsLong(u"value"));
    return true;
  }
  if (dwm_wcsicmp(name, u"MaxBackupFileTotalSizes") == 0) {
    setMaxBackupFileTotalSizes(param->getAttributeAsLong(u"value"));
    return true;
  }
  return false;
}

void JexDailyRollingFileAppender::maxFileSizeExceeded() { rollOver(currentTime(), true, nullptr, true); }

void JexDailyRollingFileAppender::logEvent(const JexLogEvent* event) {
  // Levels grow with detail: an event whose level number is above the threshold is dropped before
  // any file is touched.
  if (m_thresholdSet && m_threshold < event->getLevel()) return;
  JexResult rolled = JEX_S_NOTHING_TO_DO;
  bool checkDay = true;
  // Runs for the first event and again after a failed start, since such a failure leaves m_file
  // null.
  if (!m_headerWritten && !m_file) {
    m_file = createFileObject();
    m_knownSize = m_written = -1;
    if (!m_file) return;
    if (JexAbstractFile* folder = m_file->getParentFolder()) {
      if (!folder->exists()) folder->createDir();
      delete folder;
    }
    JexDateTime modified;
    bool exists = m_file->exists() && m_file->getFileTime(nullptr, &modified, nullptr) && !modified.isNull();
    if (m_append) {
      const JexDateTime today = currentTime();
      // A file last written on an earlier day becomes the backup of that day, not of today. A
      // modification time in the future does not roll the file.
      if (exists && modified.getValue() < today.getValue() && !sameDay(modified, today))
        rolled = rollOver(modified, false, nullptr, true);
      if (rolled == JEX_S_NOTHING_TO_DO && !reopenCurrent()) return;
      checkDay = rolled == JEX_S_NOTHING_TO_DO;
    } else {
      // Without append, an existing file is kept as a backup carrying its modification time, and
      // logging starts with a new file.
      if (exists) rolled = rollOver(modified, true, nullptr, true);
      if (m_file && rolled == JEX_S_NOTHING_TO_DO && !m_file->create(1, 3, 1)) {
        delete m_file;
        m_file = nullptr;
        return;
      }
      checkDay = false;
    }
    m_currentDate = currentTime();
  }
  if (checkDay) {
    JexDateTime now = currentTime();
    // Requiring a later time keeps a clock that was set back from rolling the file.
    if (now.getValue() > m_currentDate.getValue() && !sameDay(now, m_currentDate)) {
      JexDateTime old = m_currentDate;
      // The date moves on before the roll-over, so a failed one is not repeated with every event
      // of the new day.
      m_currentDate = now;
      rolled = rollOver(old, false, nullptr, true);
    } else if (isMaxFileSizeExceeded()) {
      rolled = rollOver(now, true, nullptr, true);
    }
  }
  if (rolled != JEX_S_NOTHING_TO_DO) {
    JexNarrowString line;
    if (JexFailed(rolled)) {
      line = "Rolling the previous log file failed . Error: ";
      line += getJexErrorString(rolled).c_str();
    } else {
      line = "The previous log file was successfully rolled.";
    }
    // The notice goes straight to the base class, past the roll-over checks of this method, and is
    // written ahead of the event that caused it.
    JexLogEvent notice(JEX_LOG_INFO, event->getThreadId(), "fileappender", line.c_str());
    JexBasicAppender::logEvent(&notice);
  }
  JexBasicAppender::logEvent(event);
}

// Opens the current log file for appending; false (and no file object)
// when that fails.
bool JexDailyRollingFileAppender::reopenCurrent() {
  if (!m_file) return false;
  if (!m_file->open(1, 3, 1)) {
    delete m_file;
    m_file = nullptr;
    return false;
  }
  // Moves to the end of the file, so that existing lines are kept.
  m_file->seek(0, 2);
  m_knownSize = m_written = -1;
  return true;
}

JexResult JexDailyRollingFileAppender::rollOver(const JexDateTime& date, bool withTime, JexString* backupPath, bool removeOld) {
  if (!m_file) return JEX_E_INVALID_STATE;
  JexString base, extension;
  splitName(m_file->getFileName(), base, extension);
  int32_t year, month, day, hour, minute, second, millis, dayOfWeek;
  date.getDateComponents(&year, &month, &day, &hour, &minute, &second, &millis, &dayOfWeek);
  // The backup is named after the given date: "jex.log" becomes "jex 2011-05-17.log", or "jex
  // 2011-05-17 14.05.09.log" with the time.
  base.formatAppend(u" %.4d-%.2d-%.2d", year, month, day);
  if (withTime) base.formatAppend(u" %.2d.%.2d.%.2d", hour, minute, second);

  // The free backup name is found before the log file is touched, so that a
  // failure leaves the current file in place.
  JexAbstractFile* folder = m_file->getParentFolder();
  if (!folder) return JEX_E_FILE_ERROR;
  JexAbstractFile* candidate = nullptr;
  // Tries the plain name first, then " (#2)", " (#3)" and so on, until a name is free. Rejected
  // candidates are deleted here; the accepted one lives until after the rename.
  for (int32_t counter = 1;; ++counter) {
    JexString name(base.c_str(), static_cast<int32_t>(base.getLength()));
    if (counter > 1) name.formatAppend(u" (#%d)", counter);
    name.append(extension.c_str(), static_cast<int32_t>(extension.getLength()));
    candidate = folder->getChild(name.c_str());
    if (!candidate || !candidate->exists()) break;
    delete candidate;
  }
  delete folder;
  if (!candidate) return JEX_E_FILE_ERROR;

  m_file->close();
  JexString currentPath = m_file->getFullFileName();
  JexString backup = candidate->getFullFileName();
  JexResult renamed = m_file->rename(currentPath.c_str(), backup.c_str());
  delete candidate;
  if (JexFailed(renamed)) {
    // Keep writing the current file; the caller reports the failure.
    if (!reopenCurrent()) m_headerWritten = false;
    return renamed;
  }
  m_headerWritten = false;
  if (backupPath) *backupPath = backup;
  delete m_file;
  m_file = createFileObject();
  m_knownSize = m_written = -1;
  if (!m_file) return JEX_E_FILE_ERROR;
  // Must follow the creation of the new file object, because pruning takes the folder and base
  // name from m_file. The backup just made is subject to the limits as well.
  if (removeOld) removeOldLogFiles();
  if (!m_file->create(1, 3, 1)) {
    delete m_file;  // the next line tries to open the file again
    m_file = nullptr;
    return JEX_E_FILE_ERROR;
  }
  return JEX_S_OK;
}

// For "jex.log" the mask is "JEX *.LOG". The space after the base name keeps the current log file
// itself out of the list.
void JexDailyRollingFileAppender::getFindMask(JexString* mask) {
  if (!m_file) return;
  JexString base, extension;
  splitName(m_file->getFileName(), base, extension);
  JexString text;
  text.format(u"%ws *%ws", base.c_str(), extension.c_str());
  *mask = upper(text);
}

void JexDailyRollingFileAppender::getBackedUpFiles(JexDynamicArray<JexAbstractFile*>* list) {
  if (!m_file) return;
  JexString mask, ownMask;
  getFindMask(&mask);
  // The qualified call bypasses overrides, so files matching the mask of this class are found even
  // if a derived class uses another one.
  JexDailyRollingFileAppender::getFindMask(&ownMask);
  JexAbstractFile* folder = m_file->getParentFolder();
  if (!folder) return;
  for (JexAbstractFile* child = folder->getFirstChildFile(); child; child = folder->getNextChildFile()) {
    JexString name = upper(child->getFileName());
    // A file that was added belongs to the list; every other child is deleted below.
    if (!child->isDirectory() && (JexpatternMatches(mask.c_str(), name.c_str()) || JexpatternMatches(ownMask.c_str(), name.c_str())) &&
        list->add(child))
      continue;
    delete child;
  }
  delete folder;
}

// The arguments are the file pointers themselves. Names are compared rather than file times; year,
// month and day have fixed widths, so backups of different days sort by date.
int32_t JexDailyRollingFileAppender::fileDateComparator(const void* a, const void* b) {
  JexString x = upper(static_cast<const JexAbstractFile*>(a)->getFileName());
  JexString y = upper(static_cast<const JexAbstractFile*>(b)->getFileName());
  const char16_t* p = x.c_str();
  const char16_t* q = y.c_str();
  while (*p && *p == *q) ++p, ++q;
  return static_cast<int32_t>(*p) - static_cast<int32_t>(*q);
}

void JexDailyRollingFileAppender::removeOldLogFiles() {
  if (!m_file) return;
  JexDynamicArray<JexAbstractFile*> backups;
  getBackedUpFiles(&backups);
  backups.sort(true, fileDateComparator);
  JexString base, extension;
  splitName(m_file->getFileName(), base, extension);
  const int64_t now = seconds(currentTime());
  if (m_maxBackupAge >= 0) {
    for (int32_t i = 0; i < backups.getSize();) {
      JexAbstractFile* file = backups.get(i);
      JexString name = file->getFileName();
      JexString rest;
      // Skips the base name and the space after it, then cuts at the last dot: "jex 2011-05-17
      // 14.05.09.log" leaves "2011-05-17 14.05.09". The fixed offsets below read 2011, 5, 17, 14
      // and 5 from that. A plain date has only 10 characters and counts from midnight.
      if (name.getLength() > base.getLength() + 1) rest = JexString(name.c_str() + base.getLength() + 1);
      int32_t dot = lastIndexOf(rest, u'.');
      if (dot >= 0) rest = JexString(rest.c_str(), dot);
      int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
      const char16_t* r = rest.c_str();
      if (rest.getLength() > 8) {
        year = dwm_wtoi(r);
        month = dwm_wtoi(r + 5);
        day = dwm_wtoi(r + 8);
        if (rest.getLength() > 15 && year && month && day) {
          hour = dwm_wtoi(r + 11);
          minute = dwm_wtoi(r + 14);
        }
      }
      // A matching name without a readable date is judged by the creation time of the file.
      if (!year || !month || !day) {
        JexDateTime created;
        file->getFileTime(&created, nullptr, nullptr);
        int32_t s, ms, w;
        created.getDateComponents(&year, &month, &day, &hour, &minute, &s, &ms, &w);
      }
      int64_t age = (now - seconds(JexDateTime(year, month, day, hour, minute, 0, 0))) / 60;
      // Both sides are in minutes: with a limit of 3 days, a backup goes once it is 4320 minutes
      // old. The index stays put after a removal because the next file moves into its place.
      if (age >= int64_t(1440) * m_maxBackupAge) {
        file->deleteFile(true);
        delete file;
        backups.remove(i);
      } else {
        ++i;
      }
    }
  }
  if (m_maxBackupTotalSize >= 0) {
    int64_t total = 0;
    for (int32_t i = 0; i < backups.getSize(); ++i) total += backups.get(i)->getSize();
    // Deletes from the front until the rest fits. With a limit of 1048576 and three backups of
    // 500000 bytes, one deletion brings 1500000 down to 1000000. The size is subtracted first,
    // while the file still exists.
    while (backups.getSize() > 0 && total > m_maxBackupTotalSize) {
      JexAbstractFile* oldest = backups.get(0);
      total -= oldest->getSize();
      oldest->deleteFile(true);
      delete oldest;
      backups.remove(0);
    }
  }
  // The list holds plain pointers, so the remaining file objects are freed here; their files stay
  // on disk.
  for (int32_t i = 0; i < backups.getSize(); ++i) delete backups.get(i);
}

// ---- zipped ----

JexString JexZippedDailyRollingFileAppender::getZipName() {
  JexString path(getFile());
  int32_t dot = lastIndexOf(path, u'.');
  JexString name = dot < 0 ? path : JexString(path.c_str(), dot);
  name.append(u".zip");
  return name;
}

JexResult JexZippedDailyRollingFileAppender::rollOver(const JexDateTime& date, bool withTime, JexString*, bool removeOld) {
  if (m_file && m_file->getSize() == 0) {
    // Nothing to keep; the empty file goes on as the log (opened when this
    // is the first event).
    if (m_file->open(1, 3, 1)) m_file->seek(0, 2);
    return JEX_S_OK;
  }
  JexString backup;
  // Pruning is turned off in the base call, as it would open the archive on its own before the new
  // backup is in it; it is done below on the archive already open. If a later step fails, the new
  // log file has already been started.
  JexResult r = JexDailyRollingFileAppender::rollOver(date, withTime, &backup, false);
  if (JexFailed(r)) return r;
  JexZippedLogs* archive = JexZippedLogs::open(getZipName());
  if (!archive) return JEX_E_OUT_OF_MEMORY;
  r = archive->move(backup, 15, JexString());
  if (JexSucceeded(r) && removeOld) r = removeOldLogFiles(archive);
  // The archive is closed even after a failure, and the earlier error takes precedence over the
  // one from closing.
  JexResult closed = archive->close();
  delete archive;
  return JexFailed(r) ? r : closed;
}

void JexZippedDailyRollingFileAppender::removeOldLogFiles() {
  // Here a limit below 1 means no limit, unlike in the base class, where 0 is a real limit. With
  // neither set the archive is not opened.
  if (m_maxBackupAge < 1 && m_maxBackupTotalSize < 1) return;
  JexZippedLogs* archive = JexZippedLogs::open(getZipName());
  if (!archive) return;
  removeOldLogFiles(archive);
  archive->close();
  delete archive;
}

JexResult JexZippedDailyRollingFileAppender::removeOldLogFiles(JexZippedLogs* archive) {
  JexResult r = JEX_S_OK;
  uint16_t count = 0;
  // The cutoff is the current time less the age in milliseconds, 259200000 for 3 days. The 64-bit
  // product matters from 25 days on, where 2160000000 would overflow 32 bits. The archive stays
  // open and remains the caller's.
  if (m_maxBackupAge >= 1) r = archive->removeOld(JexDateTime(currentTime().getValue() - int64_t(m_maxBackupAge) * 86400000), count);
  if (m_maxBackupTotalSize >= 1) r = archive->truncate(static_cast<uint32_t>(m_maxBackupTotalSize), count);
  return r;
}
