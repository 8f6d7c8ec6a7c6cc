// The "Mail" adapter's downloads: the rest of a body (read-more), an
// attachment, optionally copied to a file the caller names, and the
// reception callbacks that report each step as "Event.DownloadProgress".

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "JexClientContext.h"
#include "JexClientMailService.h"
#include "JexDeviceAccountAPI.h"
#include "JexDwmValueConversions.h"
#include "JexDeviceIPCDeviceAdapter.h"
#include "JexDeviceIPCMailAdapter.h"
#include "JexAbstractFile.h"
#include "JexDeviceMailAPI.h"
#include "JexInputStream.h"
#include "JexLogger.h"
#include "JexMailAttachmentDataTransferIdentifier.h"
#include "Qel/Host/HostEnvironment.h"

namespace {
constexpr int32_t kKeyAccount = 0x10701F;
constexpr int32_t kKeyContent = 0x107020;
constexpr int32_t kKeyItem = 0x107021;
constexpr int32_t kKeyFolder = 0x107022;
constexpr int32_t kKeyStatus = 0x107023;
constexpr int32_t kKeyCurrentSize = 0x107024;
constexpr int32_t kKeyTotalSize = 0x107025;
constexpr int32_t kKeyError = 0x107026;
constexpr int32_t kKeyIsBody = 0x107027;
constexpr int32_t kKeyAttachmentIndex = 0x107028;
constexpr int32_t kKeyDestination = 0x107029;
constexpr int32_t kKeyFileName = 0x10702A;

enum DownloadStatus : int32_t { kStarted = 1, kInProgress = 2, kCanceled = 3, kFinished = 4, kStalled = 5, kFailed = 6 };

constexpr int32_t kErrAttachment = 3100;

JexLogger* ipcLog() { return JexLogger::getLogger("IPC.Mail"); }

JexError noSuchMessage() {
  return JexError(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, JexString(u"the specified message does not exist"));
}

JexError failedWithResult(int32_t code, JexResult result, const char16_t* format) {
  JexString text(u"");
  text.format(format, getJexErrorString(result).c_str());
  return JexError(code, result, text);
}

JexError copyFailure(JexResult r) {
  return failedWithResult(kErrAttachment, r, u"failed to copy attachment to destination file. Err = %hs");
}

JexSyncFolderIdentifier* asFolder(const JexSyncIdHolder& id) { return static_cast<JexSyncFolderIdentifier*>(id.get()); }

JexResult errnoResult(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
    case EEXIST:
      return JEX_E_FILE_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
      return JEX_E_DISK_FULL;
    case EACCES:
    case EPERM:
      return JEX_E_ACCESS_DENIED;
    case ELOOP:
    case ENAMETOOLONG:
      return JEX_E_BAD_FILE_NAME;
    default:
      return JEX_E_FILE_ERROR;
  }
}

bool within(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            (folder == "/" || path[folder.size()] == '/'));
}

// The folder's real path (links resolved); empty when it does not exist.
std::string realFolder(const std::string& folder) {
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) return std::string();
  std::string out(real);
  std::free(real);
  return out;
}

// The copy's file: written beside the destination under a fresh name and
// renamed over it only when complete, so a kill or a full disk never
// leaves a cut file or takes the old one away; removed unless finished.
class DestinationFile {
 public:
  explicit DestinationFile(std::string path) : m_path(std::move(path)) {}
  ~DestinationFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_temp.empty() && !m_done) ::unlink(m_temp.c_str());
  }
  // Makes the new file owner-only and exclusively (never through a link).
  JexResult create() {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
      m_temp = m_path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
      m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                    S_IRUSR | S_IWUSR);
      if (m_fd < 0 && errno != EEXIST) break;
    }
    if (m_fd < 0) {
      const int error = errno;
      m_temp.clear();
      return errnoResult(error);
    }
    ::fchmod(m_fd, S_IRUSR | S_IWUSR);
    return JEX_S_OK;
  }
  JexResult write(const uint8_t* data, uint32_t count) {
    while (count > 0) {
      const ssize_t n = ::write(m_fd, data, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return n < 0 ? errnoResult(errno) : JEX_E_FILE_ERROR;
      data += n;
      count -= static_cast<uint32_t>(n);
    }
    return JEX_S_OK;
  }
  // Flushes the new file and puts it in the destination's place.
  JexResult finish() {
    if (::fsync(m_fd) != 0) return errnoResult(errno);
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0) return errnoResult(errno);
    if (::rename(m_temp.c_str(), m_path.c_str()) != 0) return errnoResult(errno);
    m_done = true;
    return JEX_S_OK;
  }

 private:
  std::string m_path;
  std::string m_temp;
  int m_fd = -1;
  bool m_done = false;
};
}  // namespace

JexError JexDeviceIPCMailAdapter::openReadMore(const JexObjectList& params, JexClientSyncService*& service,
                                               JexSyncIdHolder& message) {
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  const JexObject text = params.getAt(1);
  message.reset(text.getType() == JEX_TYPE_STRING ? stringToSyncId(service, JexString(text), JEX_SYNC_DATA_TYPE_ITEM)
                                                  : nullptr);
  return message ? JexError::ok() : noSuchMessage();
}

JexError JexDeviceIPCMailAdapter::handleReadMore(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder message;
  JexError e = openReadMore(params, service, message);
  if (!isRealSuccess(e)) return e;
  // One record for every body transfer: the latest request's.
  m_readMore.clear();
  m_readMore.putShort(kKeyAccount, params.getShortAt(0, 0));
  m_readMore.putShort(kKeyContent, JEX_CONTENT_ID_MAIL);
  m_readMore.put(kKeyItem, JexString(params.getAt(1)));
  m_readMore.putInt(kKeyStatus, kStarted);
  m_readMore.putInt(kKeyCurrentSize, 0);
  m_readMore.putBoolean(kKeyIsBody, true);
  const JexResult r = JexMailReadMore(service, message.get(), nullptr);
  if (JexFailed(r)) return JexError(JEX_IPC_ERR_FAILED, r, JexString(u"failed to start download"));
  out = m_readMore;
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleCancelReadMore(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder message;
  JexError e = openReadMore(params, service, message);
  if (!isRealSuccess(e)) return e;
  const JexResult r = JexMailCancelReadMore(service, message.get(), nullptr);
  if (JexFailed(r)) return JexError(JEX_IPC_ERR_IPC, r, JexString(u"failed to cancel read-more request"));
  return JexError::ok();
}

JexResult JexDeviceIPCMailAdapter::getMessageAttachment(JexClientSyncService* service, JexSyncFolderIdentifier* folder,
                                                        JexSyncItemIdentifier* message, int32_t index,
                                                        JexSyncAttachment& attachment) {
  const JexMail whole = JexMailGetMessage(service, message, folder, JexObject());
  JexLogger* log = ipcLog();
  if (whole.isNull()) {
    if (log)
      log->warning("JexDeviceIPCMailAdapter::getMessageAttachment: unable to extract mail message (sid=%ws fid=%ws)",
                   syncIdToString(message).c_str(), syncIdToString(folder).c_str());
    return JEX_E_NOT_FOUND;
  }
  const JexObjectList list = whole.getAttachmentList();
  if (list.isNull()) {
    if (log) log->warning("JexDeviceIPCMailAdapter::getMessageAttachment: attachment list is null");
    return JEX_E_NOT_FOUND;
  }
  const JexObject entry = index >= 0 && static_cast<uint32_t>(index) < list.getSize() ? list.getAt(index) : JexObject();
  if (entry.isNull()) {
    if (log)
      log->error("JexDeviceIPCMailAdapter::downloadAttachment: no attachment for mail message ID %ws at index %d",
                 syncIdToString(message).c_str(), index);
    return JEX_E_NOT_FOUND;
  }
  attachment = JexSyncAttachment(entry);
  return JEX_S_OK;
}

JexError JexDeviceIPCMailAdapter::openAttachment(const JexObjectList& params, JexClientSyncService*& service,
                                                 JexSyncIdHolder& message, JexSyncIdHolder& folder,
                                                 JexSyncAttachment& attachment) {
  JexError e = openMessageRequest(params, service, message, folder);
  if (!isRealSuccess(e)) return e;
  if (JexFailed(getMessageAttachment(service, asFolder(folder), message.get(), params.getIntAt(3, -1), attachment)))
    return JexError(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, JexString(u"message or attachment not found"));
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleDownloadAttachment(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder message, folder;
  JexSyncAttachment attachment;
  JexError e = openAttachment(params, service, message, folder, attachment);
  if (!isRealSuccess(e)) return e;
  const bool downloaded = attachment.isDownloaded();
  JexIntArrayMap record;
  record.putShort(kKeyAccount, params.getShortAt(0, 0));
  record.putShort(kKeyContent, JEX_CONTENT_ID_MAIL);
  record.putInt(kKeyCurrentSize, 0);
  record.putBoolean(kKeyIsBody, false);
  record.put(kKeyItem, syncIdToString(message.get()));
  record.put(kKeyFolder, syncIdToString(folder.get()));
  record.putInt(kKeyStatus, kStarted);
  record.putInt(kKeyAttachmentIndex, params.getIntAt(3, 0));
  const JexObject destination = params.getAt(4);
  if (destination.getType() == JEX_TYPE_STRING) record.put(kKeyDestination, JexString(destination));
  record.put(kKeyFileName, attachment.getFileName());
  if (destination.getType() == JEX_TYPE_STRING) {
    const JexString path(destination);
    const JexObject overwrite = params.getAt(5);
    if (overwrite.getType() == JEX_TYPE_BOOLEAN && !JexBoolean(overwrite).getValue()) {
      std::unique_ptr<JexAbstractFile> existing(JexAbstractFile::instantiate(path.c_str()));
      if (existing && existing->exists())
        return JexError(kErrAttachment, JEX_E_FILE_ALREADY_EXISTS, JexString(u"destination file already exists."));
    }
    JexClientSyncDatabase* db = service->getDataStore() ? service->getDataStore()->getDatabase() : nullptr;
    JexInputStream* stream = nullptr;
    const JexResult opened =
        db ? db->getAttachmentDataStream(asFolder(folder), message.get(), attachment, &stream) : JEX_E_UNSUPPORTED;
    std::unique_ptr<JexInputStream> owned(stream);
    if (!JexFailed(opened) && owned && downloaded) {
      const JexResult r = copyAttachmentData(owned.get(), path);
      if (JexFailed(r)) return copyFailure(r);
      record.putInt(kKeyStatus, kFinished);
      out = record;
      broadcastEvent(JexString(u"DownloadProgress"), record);
      return JexError::ok();
    }
  }
  JexClientMailService* mail = dynamic_cast<JexClientMailService*>(service);
  const JexResult r = mail ? mail->downloadAttachment(message.get(), attachment, record) : JEX_E_UNSUPPORTED;
  if (JexFailed(r)) return failedWithResult(kErrAttachment, r, u"failed to download attachment. Err = %hs");
  out = record;
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleCancelAttachmentDownload(const JexObjectList& params, JexObject&) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder message, folder;
  JexSyncAttachment attachment;
  JexError e = openAttachment(params, service, message, folder, attachment);
  if (!isRealSuccess(e)) return e;
  JexClientMailService* mail = dynamic_cast<JexClientMailService*>(service);
  const JexResult r = mail ? mail->cancelAttachmentDownload(message.get(), attachment, JexObject()) : JEX_E_UNSUPPORTED;
  if (r >= 0x40000000u)
    return failedWithResult(kErrAttachment, r, u"failed to cancel attachment download. Err = %hs");
  return JexError::ok();
}

JexResult JexDeviceIPCMailAdapter::copyAttachmentData(JexInputStream* stream, const JexString& destination) {
  // Only a plain absolute path is written, never into the engine's data and
  // never onto anything but a regular file.
  const std::u16string canonical = JexDeviceIPCDeviceAdapter::canonicalPath(std::u16string(destination.c_str()));
  if (!stream || canonical.empty() || canonical == u"/") return JEX_E_BAD_FILE_NAME;
  std::string path;
  if (Qel::Host::MapPathForWrite(jexStringToQelString(JexString(canonical.c_str())), path) != E_SUCCESS)
    return JEX_E_BAD_FILE_NAME;
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash + 1 == path.size()) return JEX_E_BAD_FILE_NAME;
  const std::string parent = path.substr(0, slash);
  std::string realParent = realFolder(parent);
  if (realParent.empty()) {
    // The last folder alone is created.
    const size_t up = parent.find_last_of('/');
    if (up == std::string::npos || realFolder(up == 0 ? std::string("/") : parent.substr(0, up)).empty())
      return JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
    if (::mkdir(parent.c_str(), S_IRWXU) != 0) {
      const int error = errno;
      if (JexLogger* log = ipcLog()) log->error("Error: %d failed to create folder", error);
      return errnoResult(error);
    }
    realParent = realFolder(parent);
    if (realParent.empty()) return JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
  }
  const std::string target = (realParent == "/" ? std::string() : realParent) + path.substr(slash);
  std::string data;
  if (m_context && Qel::Host::MapPath(jexStringToQelString(m_context->getRootDataFilePath()), data) == E_SUCCESS)
    data = realFolder(data);
  if (!data.empty() && (within(target, data) || within(data, target))) return JEX_E_BAD_FILE_NAME;
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return JEX_E_BAD_FILE_NAME;
  DestinationFile file(target);
  JexResult r = file.create();
  if (JexFailed(r)) {
    if (JexLogger* log = ipcLog()) log->error("Error: %d pDestFile create error", static_cast<int>(r));
    return r;
  }
  uint32_t size = stream->getAvailableBytes();
  if (size <= 1024) size = 1024;
  std::unique_ptr<uint8_t[]> buffer;
  while (!buffer && size != 0) {
    buffer.reset(new (std::nothrow) uint8_t[size]);
    if (!buffer) size /= 2;
  }
  if (!buffer) return JEX_E_OUT_OF_MEMORY;
  for (;;) {
    uint32_t got = 0;
    r = stream->read(buffer.get(), size, &got);
    if (got == 0) break;
    r = file.write(buffer.get(), got);
    if (r != JEX_S_OK) break;
  }
  if (r != JEX_S_OK && r != JEX_S_END_OF_STREAM) return r;
  return file.finish();
}

bool JexDeviceIPCMailAdapter::downloadRecordOf(const JexObject& id, const JexObject& user, JexIntArrayMap& record) {
  // The records are handles: a change shows in the adapter's read-more
  // record or in the transfer's user object.
  if (!id.isNull() && JexMailAttachmentDataTransferIdentifier(id).isBodyRequest()) record = m_readMore;
  else if (user.getType() == JEX_TYPE_INT_MAP) record = JexIntArrayMap(user);
  else return false;
  return true;
}

void JexDeviceIPCMailAdapter::receptionStarted(const JexObject& id, const JexObject& user, long total, bool*) {
  JexIntArrayMap view;
  if (!downloadRecordOf(id, user, view)) return;
  view.putInt(kKeyStatus, kStarted);
  view.putInt(kKeyTotalSize, static_cast<int32_t>(total));
  view.putInt(kKeyCurrentSize, 0);
  broadcastEvent(JexString(u"DownloadProgress"), view);
}

void JexDeviceIPCMailAdapter::receptionProgressed(const JexObject& id, const JexObject& user, long current, long total) {
  JexIntArrayMap view;
  if (!downloadRecordOf(id, user, view)) return;
  view.putInt(kKeyStatus, kInProgress);
  view.putInt(kKeyCurrentSize, static_cast<int32_t>(current));
  view.putInt(kKeyTotalSize, static_cast<int32_t>(total));
  broadcastEvent(JexString(u"DownloadProgress"), view);
}

void JexDeviceIPCMailAdapter::receptionCanceled(const JexObject& id, const JexObject& user) {
  JexIntArrayMap view;
  if (!downloadRecordOf(id, user, view)) return;
  view.putInt(kKeyStatus, kCanceled);
  broadcastEvent(JexString(u"DownloadProgress"), view);
}

JexResult JexDeviceIPCMailAdapter::copyFinishedAttachment(const JexIntArrayMap& record) {
  JexClientService* found = JexServiceGetActiveById(m_context, static_cast<uint8_t>(record.getShort(kKeyAccount, 0)),
                                                    JEX_CONTENT_ID_MAIL);
  JexClientSyncService* service =
      found && found->getClientServiceType() == 1 ? static_cast<JexClientSyncService*>(found) : nullptr;
  if (!service) return JEX_E_NOT_FOUND;
  JexSyncIdHolder message(stringToSyncId(service, record.getString(kKeyItem), JEX_SYNC_DATA_TYPE_ITEM));
  JexSyncIdHolder folder(stringToSyncId(service, record.getString(kKeyFolder), JEX_SYNC_DATA_TYPE_FOLDER));
  if (!message || !folder) return JEX_E_NOT_FOUND;
  JexSyncAttachment attachment;
  JexResult r = getMessageAttachment(service, asFolder(folder), message.get(), record.getInt(kKeyAttachmentIndex, -1),
                                     attachment);
  if (JexFailed(r)) return r;
  JexClientSyncDatabase* db = service->getDataStore() ? service->getDataStore()->getDatabase() : nullptr;
  JexInputStream* stream = nullptr;
  r = db ? db->getAttachmentDataStream(asFolder(folder), message.get(), attachment, &stream) : JEX_E_NOT_FOUND;
  std::unique_ptr<JexInputStream> owned(stream);
  if (JexFailed(r)) return r;
  if (!owned) return JEX_E_NOT_FOUND;
  return copyAttachmentData(owned.get(), record.getString(kKeyDestination));
}

void JexDeviceIPCMailAdapter::receptionFinished(const JexObject& id, const JexObject& user) {
  JexIntArrayMap view;
  if (!downloadRecordOf(id, user, view)) return;
  view.putInt(kKeyStatus, kFinished);
  if (!view.getBoolean(kKeyIsBody, false) && view.containsKey(kKeyDestination)) {
    const JexResult r = copyFinishedAttachment(view);
    if (JexFailed(r)) {
      view.putInt(kKeyStatus, kFailed);
      view.put(kKeyError, copyFailure(r));
    }
  }
  broadcastEvent(JexString(u"DownloadProgress"), view);
}

void JexDeviceIPCMailAdapter::receptionFailed(const JexObject& id, const JexObject& user, const JexError& error) {
  JexIntArrayMap view;
  if (!downloadRecordOf(id, user, view)) return;
  view.putInt(kKeyStatus, kFailed);
  view.put(kKeyError, error);
  broadcastEvent(JexString(u"DownloadProgress"), view);
}

void JexDeviceIPCMailAdapter::receptionStalled(const JexObject& id, const JexObject& user, JexResult result) {
  JexIntArrayMap view;
  if (!downloadRecordOf(id, user, view)) return;
  view.putInt(kKeyStatus, kStalled);
  view.put(kKeyError, JexError(JEX_IPC_ERR_FAILED, result, JexString(u"")));
  broadcastEvent(JexString(u"DownloadProgress"), view);
}
