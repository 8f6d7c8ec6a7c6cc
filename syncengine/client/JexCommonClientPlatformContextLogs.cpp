// Log collection of the handset's client context: the log files of every
// log folder, old archives purged first. A platform that packs the logs
// into an archive replaces getLogFilePaths.

#include <memory>

#include "JexAbstractFile.h"
#include "JexCommonClientPlatformContext.h"
#include "JexLogger.h"

namespace {
JexLogger* logsLog() { return JexLogger::getLogger("qxapi"); }

// The path as UTF-8 for the log lines.
JexNarrowString utf8(const JexString& path) { return path.getNonUnicodeChars(JexStringEncoding::UTF8, nullptr); }

// The folder's file object; null when there is no such folder.
std::unique_ptr<JexAbstractFile> folderAt(const JexString& folder) {
  std::unique_ptr<JexAbstractFile> dir(JexAbstractFile::instantiate(folder.c_str()));
  if (dir && !(dir->exists() && dir->isDirectory())) dir.reset();
  return dir;
}
}  // namespace

JexObjectList JexCommonClientPlatformContext::getLogFilePaths() {
  JexObjectList result;
  const JexObjectList folders = getLogDirectories();
  for (uint32_t i = 0; !folders.isNull() && i < folders.getSize(); ++i) {
    const JexString folder(folders.getAt(i));
    if (JexFailed(purgeZipFiles(folder)) || JexFailed(compressLogFiles(folder, result))) break;
  }
  if (JexLogger* log = logsLog())
    for (uint32_t i = 0; i < result.getSize(); ++i) log->debug("sending compressed log %s", utf8(JexString(result.getAt(i))).c_str());
  return result;
}

JexResult JexCommonClientPlatformContext::purgeZipFiles(const JexString& folder) {
  JexLogger* log = logsLog();
  if (log) log->debug("purging log files in %s", utf8(folder).c_str());
  std::unique_ptr<JexAbstractFile> dir = folderAt(folder);
  if (!dir) return JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
  int purged = 0;
  for (std::unique_ptr<JexAbstractFile> child(dir->getFirstChildFile()); child; child.reset(dir->getNextChildFile())) {
    if (!child->getFileName().endsWith(JexString(u".zip"))) continue;
    child->markForDeletion();
    ++purged;
  }
  if (log) log->debug("purged %d log files in %s", purged, utf8(folder).c_str());
  return JEX_S_OK;
}

JexResult JexCommonClientPlatformContext::compressLogFiles(const JexString& folder, JexObjectList& out) {
  JexLogger* log = logsLog();
  if (log) log->debug("compressing log files in %s", utf8(folder).c_str());
  std::unique_ptr<JexAbstractFile> dir = folderAt(folder);
  if (!dir) return JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
  int found = 0;
  int compressed = 0;
  for (std::unique_ptr<JexAbstractFile> child(dir->getFirstChildFile()); child; child.reset(dir->getNextChildFile())) {
    const JexString path = child->getFullFileName();
    if (!path.endsWith(JexString(u".log"))) continue;
    ++found;
    JexString name;
    if (JexFailed(compressLogFile(path, name))) continue;
    out.add(name);
    ++compressed;
  }
  if (log) log->debug("compressed %d of %d log files in %s", compressed, found, utf8(folder).c_str());
  return JEX_S_OK;
}

JexResult JexCommonClientPlatformContext::compressLogFile(const JexString& file, JexString& out) {
  if (JexLogger* log = logsLog()) log->debug("compressing log file %s", utf8(file).c_str());
  out = JexString(file.c_str());
  return JEX_S_OK;
}
