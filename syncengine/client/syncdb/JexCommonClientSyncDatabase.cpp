// The common client database: identifiers, merging, observer link and the
// body and attachment files.

#include "JexCommonClientSyncDatabase.h"

#include <memory>
#include <new>
#include <string>

#include "JexAbstractFile.h"
#include "JexAbstractFileStreams.h"
#include "JexAutoPtr.h"
#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexLogger.h"
#include "JexStringEncoding.h"
#include "JexSyncContentHandler.h"

namespace {
constexpr int32_t kAccountIdKey = 0x10281B;
constexpr int32_t kServiceIdKey = 0x10281C;
constexpr long kOutbox = 2, kDrafts = 4, kSent = 5;

using FilePtr = std::unique_ptr<JexAbstractFile>;

FilePtr fileAt(const JexString& path) { return FilePtr(JexAbstractFile::instantiate(path.c_str())); }

JexString decimal(int64_t value) {
  std::string digits = std::to_string(value);
  return JexString(digits.c_str(), static_cast<int32_t>(digits.size()), JexStringEncoding::ISO88591);
}

JexLogger* syncdbLog() { return JexLogger::getLogger("qxapi.syncdb"); }

// Writes bytes to a scratch file beside path and moves it over path, so a
// stop at any step leaves a whole file (the old one, or the new one at path
// or, between the last two steps, under the scratch name), never a part.
JexResult writeFileAtomically(const JexString& path, const uint8_t* bytes, int32_t count) {
  // Strings share their text: the scratch name is a copy of its own.
  JexString scratch(path.c_str(), static_cast<int32_t>(path.getLength()));
  scratch.append(u".tmp");
  FilePtr old = fileAt(path);
  if (!old) return JEX_E_OUT_OF_MEMORY;
  FilePtr file = fileAt(scratch);
  if (!file) return JEX_E_OUT_OF_MEMORY;
  if (!file->create(1, JexAbstractFile::kAccessWrite, 0)) return JEX_E_FILE_ERROR;
  const bool written = count == 0 || file->write(bytes, count) == count;
  const bool flushed = written && JexSucceeded(file->flush());
  file->close();
  if (!flushed || (old->exists() && !old->deleteFile(false)) ||
      JexFailed(file->rename(scratch.c_str(), path.c_str()))) {
    file->markForDeletion();
    return JEX_E_FILE_ERROR;
  }
  return JEX_S_OK;
}
}  // namespace

std::string JexCommonClientSyncDatabase::readStream(JexInputStream* stream) {
  std::string bytes;
  if (!stream) return bytes;
  uint8_t buffer[8192];
  for (;;) {
    uint32_t got = 0;
    JexResult result = stream->read(buffer, sizeof buffer, &got);
    bytes.append(reinterpret_cast<const char*>(buffer), got);
    if (JexFailed(result) || result == JEX_S_END_OF_STREAM || got == 0) break;
  }
  return bytes;
}

JexCommonClientSyncDatabase::JexCommonClientSyncDatabase(JexClientContext* context, JexClientService* service)
    : m_service(service), m_context(context) {
  if (m_context) m_context->addClientObserver(this);
}

JexCommonClientSyncDatabase::~JexCommonClientSyncDatabase() {
  if (m_context) m_context->removeClientObserver(this);
}

JexClientAccount* JexCommonClientSyncDatabase::getAccount() const {
  return m_service ? m_service->getAccount() : nullptr;
}

JexSyncItemIdentifier* JexCommonClientSyncDatabase::createItemIdentifier() { return createItemIdentifier(0); }

JexSyncItemIdentifier* JexCommonClientSyncDatabase::createItemIdentifier(int64_t value) {
  return new (std::nothrow) JexCommonClientSyncItemIdentifier(value);
}

JexSyncFolderIdentifier* JexCommonClientSyncDatabase::createFolderIdentifier() { return createFolderIdentifier(0); }

JexSyncFolderIdentifier* JexCommonClientSyncDatabase::createFolderIdentifier(int64_t value) {
  return new (std::nothrow) JexCommonClientSyncFolderIdentifier(value);
}

JexSyncItemChangeKey* JexCommonClientSyncDatabase::createItemChangeKey() {
  return new (std::nothrow) JexCommonClientSyncItemChangeKey(m_changeKeyCounter++);
}

JexResult JexCommonClientSyncDatabase::getSyncItemIdentifier(JexSyncItemIdentifier* item, long* syncId) {
  if (!m_contentHandler || !m_contentHandler->getSyncMap()) return JEX_E_INVALID_STATE;
  return m_contentHandler->getSyncMap()->getSyncIdFromNativeId(item, syncId);
}

JexResult JexCommonClientSyncDatabase::getSpecialFolderIdentifier(long number, JexSyncFolderIdentifier** out) {
  if (!out) return JEX_E_INVALID_PARAMETER;
  *out = createFolderIdentifier(static_cast<int64_t>(number));
  return *out ? JEX_S_OK : JEX_E_OUT_OF_MEMORY;
}

JexResult JexCommonClientSyncDatabase::getSyncSpecialFolderIdentifier(JexSyncFolderIdentifier* folder, long* number) {
  if (!number) return JEX_E_INVALID_PARAMETER;
  *number = static_cast<int32_t>(JexCommonClientSyncItemIdentifier::valueOf(folder));
  return JEX_S_OK;
}

JexResult JexCommonClientSyncDatabase::processReceivedItemResponse(JexSyncFolderIdentifier* folder,
                                                                   JexSyncItemIdentifier* item,
                                                                   const JexSyncItemData& data,
                                                                   JexSyncItemIdentifier** newItem,
                                                                   JexSyncItemChangeKey** changeKey) {
  return updateItem(folder, item, data, nullptr, newItem, changeKey);
}

JexSyncItemData JexCommonClientSyncDatabase::mergeSyncItems(const JexSyncItemData& base,
                                                            const JexSyncItemData& updates) {
  if (base.isNull()) return updates;
  JexSyncItemData merged(base.deepClone());
  merged.applyUpdates(updates);
  return merged;
}

JexResult JexCommonClientSyncDatabase::mergeEntries(const JexSyncItemData& a, const JexSyncItemData& b,
                                                    JexSyncItemData& out) {
  out = mergeSyncItems(a, b);
  return JEX_S_OK;
}

void JexCommonClientSyncDatabase::handleClientNotification(uint32_t id, const JexObject& value) {
  if (id != JEX_NOTIFICATION_PACKAGE_PROCESSED || value.getType() != JEX_TYPE_INT_MAP || !getAccount()) return;
  JexIntArrayMap data(value);
  if (static_cast<uint16_t>(data.getShort(kServiceIdKey, 0)) == m_service->getServiceId() &&
      static_cast<uint8_t>(data.getShort(kAccountIdKey, 0)) == getAccount()->getAccountId())
    onSyncComplete();
}

JexString JexCommonClientSyncDatabase::attachmentLocalPath(const JexSyncAttachment& attachment) {
  JexPartialSyncDataInfo info = attachment.getDataInfo();
  if (!info.isNull() && info.containsKey(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH))
    return info.getString(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH);
  return attachment.getString(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH);
}

JexString JexCommonClientSyncDatabase::serviceFilePath(const char16_t* name) const {
  if (!m_context || !m_service) return JexString();
  return m_context->getServiceDataFilePath(getAccount(), m_service->getServiceId(), JexString(name));
}

JexString JexCommonClientSyncDatabase::getBodyDirPath() const { return serviceFilePath(u"download/body"); }

JexString JexCommonClientSyncDatabase::getAttachmentDirPath() const { return serviceFilePath(u"download/attachment"); }

JexString JexCommonClientSyncDatabase::getLocalAttachmentDirPath() const {
  return serviceFilePath(u"local/attachment");
}

JexString JexCommonClientSyncDatabase::getBodyFilePath(JexSyncItemIdentifier* item) const {
  // Named from the whole 64-bit id: a hash could give two items one file.
  JexString path = getBodyDirPath();
  path.append(u"/body_");
  path.append(decimal(JexCommonClientSyncItemIdentifier::valueOf(item)));
  return path;
}

JexString JexCommonClientSyncDatabase::attachmentExtension(const JexString& fileName) {
  JexString extension(u"");
  const char16_t* chars = fileName.c_str();
  int32_t dot = -1;
  for (uint32_t i = 0; i < fileName.getLength(); ++i)
    if (chars[i] == u'.') dot = static_cast<int32_t>(i);
  if (dot <= 0) return extension;
  for (uint32_t i = dot + 1; i < fileName.getLength() && extension.getLength() < 16; ++i) {
    const char16_t c = chars[i];
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) extension.append(c);
  }
  return extension;
}

JexString JexCommonClientSyncDatabase::attachmentFileName(const JexString& dir, JexSyncItemIdentifier* item,
                                                          uint32_t index, const JexString& fileName) {
  JexString path(dir.c_str(), static_cast<int32_t>(dir.getLength()));
  path.append(u"/");
  path.append(decimal(getAccount() ? getAccount()->getAccountId() : 0));
  path.append(u"_");
  path.append(decimal(m_service ? m_service->getServiceId() : 0));
  path.append(u"_");
  if (item) path.append(item->serializeToString());
  path.append(u"_");
  path.append(decimal(index));
  path.append(u".");
  path.append(attachmentExtension(fileName));
  return path;
}

JexString JexCommonClientSyncDatabase::getAttachmentFilePath(JexSyncFolderIdentifier* folder,
                                                             JexSyncItemIdentifier* item, uint32_t index) {
  JexSyncItemData data;
  JexString name(u"");
  if (JexSucceeded(getItem(folder, item, data, JexSyncItemData(JexObject()))) && !data.isNull()) {
    JexObjectList list = data.getAttachmentList();
    if (!list.isNull() && index < list.getSize()) name = JexSyncAttachment(list.getAt(index)).getFileName();
  }
  return attachmentFileName(getAttachmentDirPath(), item, index, name);
}

JexString JexCommonClientSyncDatabase::getLocalAttachmentFilePath(JexSyncFolderIdentifier*,
                                                                  JexSyncItemIdentifier* item, uint32_t index,
                                                                  const JexSyncItemData& data) {
  JexString name(u"");
  JexObjectList list = data.isNull() ? JexObjectList(JexObject()) : data.getAttachmentList();
  if (!list.isNull() && index < list.getSize()) name = JexSyncAttachment(list.getAt(index)).getFileName();
  return attachmentFileName(getLocalAttachmentDirPath(), item, index, name);
}

JexResult JexCommonClientSyncDatabase::createDir(const JexString& path) {
  FilePtr dir = fileAt(path);
  if (!dir) return JEX_E_OUT_OF_MEMORY;
  if (dir->exists()) return JEX_S_OK;
  return dir->createDir() ? JEX_S_OK : JEX_E_FILE_ERROR;
}

JexResult JexCommonClientSyncDatabase::purgeDir(const JexString& path) {
  FilePtr dir = fileAt(path);
  if (!dir) return JEX_E_OUT_OF_MEMORY;
  if (!dir->exists()) return JEX_S_OK;
  return dir->deleteFile(true) ? JEX_S_OK : JEX_E_FILE_ERROR;
}

JexResult JexCommonClientSyncDatabase::setBody(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                               JexInputStream* stream, int32_t encoding, long, JexObject) {
  JexSyncItemData data;
  JexResult result = getItem(folder, item, data, JexSyncItemData(JexObject()));
  if (JexFailed(result)) return result;
  if (data.isNull()) return JEX_E_NOT_FOUND;
  result = createBodyDir();
  if (JexFailed(result)) return result;
  const std::string bytes = readStream(stream);
  JexString text(bytes.data(), static_cast<int32_t>(bytes.size()), static_cast<JexStringEncoding::Type>(encoding));
  std::string utf16;
  for (uint32_t i = 0; i < text.getLength(); ++i) {
    utf16.push_back(static_cast<char>(text.c_str()[i] & 0xFF));
    utf16.push_back(static_cast<char>(text.c_str()[i] >> 8));
  }
  const JexString path = getBodyFilePath(item);
  result = writeFileAtomically(path, reinterpret_cast<const uint8_t*>(utf16.data()),
                               static_cast<int32_t>(utf16.size()));
  if (JexFailed(result)) return result;
  data.put(JEX_KEY_MAIL_BODY_LOCAL_PATH, path);
  data.remove(0x101811);
  return updateItem(folder, item, data, nullptr, nullptr, nullptr);
}

JexResult JexCommonClientSyncDatabase::getBodyInfo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                   int32_t& encoding, long& size) {
  JexSyncItemData data;
  if (JexFailed(getItem(folder, item, data, JexSyncItemData(JexObject()))) || data.isNull()) return JEX_E_NOT_FOUND;
  encoding = JexStringEncoding::UTF16LE;
  size = 0;
  return JEX_S_OK;
}

JexResult JexCommonClientSyncDatabase::getBodyData(JexSyncFolderIdentifier*, JexSyncItemIdentifier* item,
                                                   const JexString&, long offset, long length, JexBlob& blob,
                                                   long& total) {
  return getDataFromFile(getBodyFilePath(item), offset, length, blob, total);
}

JexResult JexCommonClientSyncDatabase::getDataFromFile(const JexString& path, long offset, long length, JexBlob& blob,
                                                       long& total) {
  FilePtr file = fileAt(path);
  if (!file) return JEX_E_OUT_OF_MEMORY;
  if (!file->exists()) return JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
  if (!file->open(0, JexAbstractFile::kAccessRead, 0)) return JEX_E_FILE_ERROR;
  if (offset < 0 || length < 0 || file->seek(static_cast<int32_t>(offset), 0) < 0) return JEX_E_FILE_ERROR;
  total = file->getSize();
  long available = total - offset;
  if (available < 0) available = 0;
  const long n = length < available ? length : available;
  blob = JexBlob(static_cast<uint32_t>(n));
  if (n > 0 && !blob.getData()) return JEX_E_OUT_OF_MEMORY;
  const int32_t got = n > 0 ? file->read(blob.getData(), static_cast<int32_t>(n)) : 0;
  return got == n ? JEX_S_OK : JEX_E_FILE_ERROR;
}

JexResult JexCommonClientSyncDatabase::getAttachmentIndex(JexSyncFolderIdentifier* folder,
                                                          JexSyncItemIdentifier* item, const JexString& name,
                                                          long estimatedSize, uint32_t& index) {
  JexSyncItemData data;
  JexResult result = getItem(folder, item, data, JexSyncItemData(JexObject()));
  if (JexFailed(result)) return result;
  if (data.isNull()) return JEX_E_NOT_FOUND;
  JexObjectList list = data.getAttachmentList();
  if (list.isNull()) return JEX_E_NOT_FOUND;
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    JexSyncAttachment attachment(list.getAt(i));
    if (attachment.getFileName().equals(name) && attachment.getDataInfo().getEstimatedSize() == estimatedSize) {
      index = i;
      return JEX_S_OK;
    }
  }
  return JEX_E_NOT_FOUND;
}

JexResult JexCommonClientSyncDatabase::getAttachmentInfo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                         const JexString& name, long, long estimatedSize,
                                                         JexString& contentType, long& fullSize) {
  uint32_t index = 0;
  if (JexFailed(getAttachmentIndex(folder, item, name, estimatedSize, index))) return JEX_E_NOT_FOUND;
  JexSyncItemData data;
  getItem(folder, item, data, JexSyncItemData(JexObject()));
  JexSyncAttachment attachment(data.getAttachmentList().getAt(index));
  contentType = attachment.getContentType();
  fullSize = attachment.getDataInfo().getFullSize();
  return JEX_S_OK;
}

JexResult JexCommonClientSyncDatabase::getAttachmentData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                         const JexString& name, long, long estimatedSize, long offset,
                                                         long length, JexBlob& blob, long& total) {
  uint32_t index = 0;
  JexResult result = getAttachmentIndex(folder, item, name, estimatedSize, index);
  if (JexFailed(result)) return result;
  const long special = static_cast<long>(JexCommonClientSyncItemIdentifier::valueOf(folder));
  if (folder && (special == kOutbox || special == kDrafts)) {
    JexSyncItemData data;
    getItem(folder, item, data, JexSyncItemData(JexObject()));
    JexSyncAttachment attachment(data.getAttachmentList().getAt(index));
    JexString path = attachmentLocalPath(attachment);
    if (path.isNull() || path.isEmpty()) path = getLocalAttachmentFilePath(folder, item, index, data);
    return getDataFromFile(path, offset, length, blob, total);
  }
  if (folder && special == kSent) return JEX_E_FAILED;
  return getDataFromFile(getAttachmentFilePath(folder, item, index), offset, length, blob, total);
}

JexResult JexCommonClientSyncDatabase::getAttachmentDataStream(JexSyncFolderIdentifier* folder,
                                                               JexSyncItemIdentifier* item,
                                                               const JexSyncAttachment& attachment,
                                                               JexInputStream** stream) {
  if (!stream) return JEX_E_INVALID_PARAMETER;
  *stream = nullptr;
  uint32_t index = 0;
  JexResult result = getAttachmentIndex(folder, item, attachment.getFileName(),
                                        attachment.getDataInfo().getEstimatedSize(), index);
  if (JexFailed(result)) return result;
  FilePtr file = fileAt(getAttachmentFilePath(folder, item, index));
  if (!file) return JEX_E_OUT_OF_MEMORY;
  if (!file->exists()) return JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
  if (!file->open(0, JexAbstractFile::kAccessRead, 0)) return file->getLastErrorCode();
  *stream = new (std::nothrow) JexAbstractFileInputStream(file.get(), true);
  if (!*stream) return JEX_E_OUT_OF_MEMORY;
  file.release();
  return JEX_S_OK;
}

JexResult JexCommonClientSyncDatabase::setAttachmentData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                         const JexString& name, long, long estimatedSize,
                                                         JexAbstractFile* given, const JexString&,
                                                         JexObject context) {
  FilePtr file(given);
  const bool local = context.getType() == JEX_TYPE_LIST && JexObjectList(context).getSize() >= 3 &&
                     JexObjectList(context).getAt(0).getType() == JEX_TYPE_STRING &&
                     JexString(JexObjectList(context).getAt(0)).equalsIgnoreCase(JexString(u"local"));
  if (local) {
    JexObjectList list(context);
    JexResult result = createDir(getLocalAttachmentDirPath());
    if (JexFailed(result)) return result;
    const uint32_t index = static_cast<uint32_t>(list.getIntAt(1, 0));
    JexSyncItemData data(list.getAt(2));
    const JexString path = getLocalAttachmentFilePath(folder, item, index, data);
    if (file) copyAttachmentFile(file.get(), path);
    updateLocalAttachmentInfo(data, index, path);
    return result;
  }
  uint32_t index = 0;
  JexResult result = getAttachmentIndex(folder, item, name, estimatedSize, index);
  if (JexFailed(result)) {
    if (file) file->markForDeletion();
    return result;
  }
  result = createAttachmentDir();
  if (JexFailed(result)) {
    if (file) file->markForDeletion();
    return result;
  }
  const JexString path = getAttachmentFilePath(folder, item, index);
  result = file ? copyAttachmentFile(file.get(), path) : JEX_E_INVALID_PARAMETER;
  if (file) file->markForDeletion();
  if (JexFailed(result)) return result;
  JexSyncItemData data;
  getItem(folder, item, data, JexSyncItemData(JexObject()));
  JexObjectList attachments = data.getAttachmentList();
  JexSyncAttachment attachment(attachments.getAt(index).clone());
  JexPartialSyncDataInfo info(attachment.getDataInfo().isNull() ? JexPartialSyncDataInfo()
                                                                : JexPartialSyncDataInfo(attachment.getDataInfo()));
  info.put(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH, path);
  attachment.setDataInfo(info);
  attachment.setDownloaded(true);
  JexObjectList updated = attachments.deepClone();
  updated.setAt(index, attachment);
  JexSyncItemData change;
  change.put(JEX_KEY_SYNC_ATTACHMENT_LIST, updated);
  result = updateItem(folder, item, change, nullptr, nullptr, nullptr);
  if (JexFailed(result)) {
    if (FilePtr copy = fileAt(path)) copy->markForDeletion();
    return result;
  }
  if (context.getType() == JEX_TYPE_INT_MAP) JexIntArrayMap(context).put(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH, path);
  return JEX_S_OK;
}

JexResult JexCommonClientSyncDatabase::copyAttachmentFile(JexAbstractFile* source, const JexString& destination) {
  if (!source->open(0, JexAbstractFile::kAccessRead, 0)) {
    if (JexLogger* log = syncdbLog())
      log->warning("Copy attachment file failed: %d can't open source file.", source->getLastErrorCode());
    return source->getLastErrorCode();
  }
  const int32_t size = source->getSize();
  std::string bytes(size > 0 ? size : 0, '\0');
  const bool read = size <= 0 || source->read(reinterpret_cast<uint8_t*>(bytes.data()), size) == size;
  if (!read) return JEX_E_FILE_ERROR;
  JexResult result = writeFileAtomically(destination, reinterpret_cast<const uint8_t*>(bytes.data()),
                                         static_cast<int32_t>(bytes.size()));
  if (JexFailed(result))
    if (JexLogger* log = syncdbLog()) log->warning("Copy attachment file failed: %d can't create destination file.", result);
  return result;
}

JexResult JexCommonClientSyncDatabase::purgeAttachments() {
  FilePtr dir = fileAt(getAttachmentDirPath());
  if (!dir) return JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
  if (!dir->exists()) return JEX_S_OK;
  const JexString prefix = decimal(getAccount() ? getAccount()->getAccountId() : 0);
  for (FilePtr child(dir->getFirstChildFile()); child; child.reset(dir->getNextChildFile())) {
    const JexString name = child->getFileName();
    const char16_t* chars = name.c_str();
    uint32_t underscore = 0;
    while (underscore < name.getLength() && chars[underscore] != u'_') ++underscore;
    if (underscore == 0 || underscore == name.getLength()) continue;
    if (name.substring(0, underscore).equals(prefix)) child->markForDeletion();
  }
  return JEX_S_OK;
}

JexResult JexCommonClientSyncDatabase::purgeCachedItemData(JexSyncFolderIdentifier* folder,
                                                           JexSyncItemIdentifier* item) {
  JexSyncItemData data;
  JexResult result = getItem(folder, item, data, JexSyncItemData(JexObject()));
  if (JexFailed(result)) return result;
  auto remove = [](const JexString& path) {
    FilePtr file = fileAt(path);
    if (file && file->exists() && !file->deleteFile(false))
      if (JexLogger* log = syncdbLog()) log->warning("failed to delete cached attachment '%ws'", path.c_str());
  };
  JexObjectList list = data.isNull() ? JexObjectList(JexObject()) : data.getAttachmentList();
  for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
    JexSyncAttachment attachment(list.getAt(i));
    const JexString local = attachmentLocalPath(attachment);
    remove(!local.isNull() && !local.isEmpty() ? local : attachmentFileName(getAttachmentDirPath(), item, i,
                                                                              attachment.getFileName()));
  }
  remove(getBodyFilePath(item));
  return JEX_S_OK;
}
