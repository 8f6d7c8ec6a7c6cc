#include "JexSyncItem.h"

#include <string>

#include "JexBlob.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSchemaCheck.h"

namespace {
JexLogger* logger() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("sync.common", slot);
}


JexObjectList listOf(const JexIntArrayMap& map, int32_t key) {
  JexObject value = map.get(key);
  if (value.isNull() || value.getType() != JEX_TYPE_LIST) return JexObjectList(JexObject());
  return JexObjectList(value);
}

// The size by the data info's full size only, then the data, then unknown.
unsigned long fullSizeOf(const JexSyncAttachment& attachment) {
  if (attachment.hasDataInfo()) return static_cast<unsigned long>(static_cast<uint32_t>(attachment.getDataInfo().getFullSize()));
  if (attachment.hasData()) return JexBlob(attachment.getData()).getSize();
  return 0xFFFFFFFFul;
}
}  // namespace

// ---- partial data, attachments, local data ----

bool JexPartialSyncDataInfo::isValidObject() const {
  JexSchemaCheck check(*this, "sync.common");
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_PARTIAL_DATA_FULL_SIZE, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_PARTIAL_DATA_EST_SIZE, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_PARTIAL_DATA_START_POS, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_PARTIAL_REQUESTED_SIZE, JEX_TYPE_INT);
  return check.ok();
}

bool JexPartialSyncListInfo::isValidObject() const {
  JexSchemaCheck check(*this, "sync.common");
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_PARTIAL_DATA_FULL_COUNT, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_PARTIAL_DATA_START_INDEX, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_PARTIAL_DATA_REQUESTED_COUNT, JEX_TYPE_INT);
  return check.ok();
}

JexSyncAttachment::JexSyncAttachment(const JexString& fileName, unsigned long size, const JexString& contentType) {
  setFileName(fileName);
  JexPartialSyncDataInfo info;
  info.setFullSize(static_cast<int32_t>(size));
  setDataInfo(info);
  setContentType(contentType);
}

JexInputStream* JexSyncAttachment::getDataStream() const {
  return reinterpret_cast<JexInputStream*>(static_cast<intptr_t>(getLong(JEX_KEY_SYNC_DATA_STREAM, 0)));
}

void JexSyncAttachment::setDataStream(JexInputStream* stream) {
  putLong(JEX_KEY_SYNC_DATA_STREAM, static_cast<int64_t>(reinterpret_cast<intptr_t>(stream)));
}

bool JexSyncAttachment::isValidObject() const {
  JexSchemaCheck check(*this, "sync.common");
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_FILENAME, JEX_TYPE_STRING);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_CONTENT_TYPE, JEX_TYPE_STRING);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_ATTACHMENT_DATA_INFO, JEX_TYPE_INT_MAP);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_ATTACHMENT_DATA, JEX_TYPE_BLOB);
  if (!check.ok()) return false;
  return !hasDataInfo() || getDataInfo().isValidObject();
}

JexIntArrayMap JexSyncItemLocalData::getPlatformLocalData() const {
  JexObject value = get(JEX_KEY_SYNC_PLATFORM_LOCAL_DATA);
  if (value.isNull() || value.getType() != JEX_TYPE_INT_MAP) return JexIntArrayMap(JexObject());
  return JexIntArrayMap(value);
}

// ---- item data ----

JexSyncItemLocalData JexSyncItemData::getLocalData() const {
  JexObject value = get(JEX_KEY_SYNC_LOCAL_DATA);
  if (value.isNull() || value.getType() != JEX_TYPE_INT_MAP) return JexSyncItemLocalData(JexObject());
  return JexSyncItemLocalData(value);
}

JexObjectList JexSyncItemData::getAttachmentList() const { return listOf(*this, JEX_KEY_SYNC_ATTACHMENT_LIST); }

bool JexSyncItemData::hasAttachments() const {
  JexObjectList list = getAttachmentList();
  return !list.isNull() && list.getSize() > 0;
}

JexResult JexSyncItemData::addAttachment(const JexSyncAttachment& attachment) {
  if (attachment.isNull() || !attachment.hasFileName()) return JEX_E_UTILITY_ERROR;
  JexObjectList list = getAttachmentList();
  if (list.isNull()) list = JexObjectList(4);
  JexResult r = list.add(attachment);
  put(JEX_KEY_SYNC_ATTACHMENT_LIST, list);
  return r;
}

JexResult JexSyncItemData::addAttachment(const JexString& fileName, unsigned long size, const JexString& contentType) {
  return addAttachment(JexSyncAttachment(fileName, size, contentType));
}

unsigned long JexSyncItemData::getAttachmentSize(const JexSyncAttachment& attachment) const {
  if (attachment.hasDataInfo()) {
    JexPartialSyncDataInfo info = attachment.getDataInfo();
    int32_t size = info.hasEstimatedSize() && info.getEstimatedSize() != 0 ? info.getEstimatedSize() : info.getFullSize();
    return static_cast<unsigned long>(static_cast<uint32_t>(size));
  }
  if (attachment.hasData()) return JexBlob(attachment.getData()).getSize();
  return 0xFFFFFFFFul;
}

int32_t JexSyncItemData::findAttachment(const JexString& fileName, unsigned long size, bool fullSizeOnly) const {
  JexObjectList list = getAttachmentList();
  for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
    JexSyncAttachment member(list.getAt(i));
    if (member.isNull() || !member.hasFileName() || !member.getFileName().equals(fileName)) continue;
    unsigned long memberSize = fullSizeOnly ? fullSizeOf(member) : getAttachmentSize(member);
    if (memberSize == size || memberSize == 0xFFFFFFFFul) return static_cast<int32_t>(i);
  }
  return -1;
}

JexSyncAttachment JexSyncItemData::getAttachment(const JexString& fileName, unsigned long size,
                                                 unsigned long* index) const {
  if (index) *index = 0xFFFFFFFFul;
  if (fileName.isNull()) return JexSyncAttachment(JexObject());
  int32_t found = findAttachment(fileName, size, false);
  if (found < 0) return JexSyncAttachment();
  if (index) *index = static_cast<unsigned long>(found);
  return JexSyncAttachment(getAttachmentList().getAt(static_cast<uint32_t>(found)));
}

JexSyncAttachment JexSyncItemData::removeAttachment(const JexString& fileName, unsigned long size) {
  if (fileName.isNull()) return JexSyncAttachment(JexObject());
  int32_t found = findAttachment(fileName, size, true);
  if (found < 0) return JexSyncAttachment();
  JexObjectList list = getAttachmentList();
  JexSyncAttachment member(list.removeAt(static_cast<uint32_t>(found)));
  put(JEX_KEY_SYNC_ATTACHMENT_LIST, list);
  return member;
}

JexResult JexSyncItemData::updateAttachment(const JexSyncAttachment& attachment) {
  if (attachment.isNull() || !attachment.hasFileName()) return JEX_E_FAILED;
  logger()->debug("JexSyncItemData::updateAttachment [attachment=%lls]", attachment.toString().c_str());
  JexObjectList list = getAttachmentList();
  if (list.isNull()) return JEX_E_NOT_FOUND;
  unsigned long index = 0;
  JexSyncAttachment found = getAttachment(attachment.getFileName(), getAttachmentSize(attachment), &index);
  if (index == 0xFFFFFFFFul) return JEX_E_NOT_FOUND;
  list.setAt(static_cast<uint32_t>(index), attachment);
  put(JEX_KEY_SYNC_ATTACHMENT_LIST, list);
  return JEX_S_OK;
}

bool JexSyncItemData::isValidObject() const {
  JexSchemaCheck check(*this, "sync.common");
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_DATA_FLAGS, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_REQUEST_ID, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_IS_RESPONSE_END, JEX_TYPE_BOOLEAN);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_UPDATE_PRIORITY, JEX_TYPE_SHORT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_ATTACHMENT_LIST, JEX_TYPE_LIST);
  if (!check.ok()) return false;
  JexObjectList list = getAttachmentList();
  for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
    JexObject member = list.getAt(i);
    if (member.isNull()) return false;
    if (!JexSyncAttachment(member).isValidObject()) return false;
  }
  return true;
}

// ---- folders ----

JexString JexFolder::toString() const {
  JexString text;
  appendToString(text);
  return text;
}

JexResult JexFolder::applyUpdates(const JexSyncItemData& updates) {
  if (updates.isNull()) return JEX_S_OK;
  for (int32_t i = 0; i < updates.getSize(); ++i) {
    JexObject value = updates.getAt(i);
    if (!value.isNull()) put(updates.getKeyAt(i), value);
  }
  return JEX_S_OK;
}

bool JexFolder::isValidObject() const {
  if (!JexSyncItemData::isValidObject()) return false;
  JexSchemaCheck check(*this, "sync.common");
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_FOLDER_NAME, JEX_TYPE_STRING);
  return check.ok();
}

JexString JexFolder::toShortString() const {
  return hasFolderName() ? getFolderName() : JexString(JexObject());
}

// ---- items and results ----

JexSyncItem::JexSyncItem(int32_t parentFolderId, int32_t id, uint16_t localCount, uint16_t remoteCount,
                         uint16_t dataType) {
  setParentFolderId(parentFolderId);
  setId(id);
  setDataType(dataType);
  setLocalChangeCount(localCount);
  setRemoteChangeCount(remoteCount);
}

void JexSyncItem::setItemData(const JexSyncItemData& data) {
  if (data.isNull()) {
    put(JEX_KEY_SYNC_ITEM_DATA, JexObject());
    return;
  }
  JexIntArrayMap copy = data.deepClone();
  copy.remove(JEX_KEY_SYNC_LOCAL_DATA);
  put(JEX_KEY_SYNC_ITEM_DATA, copy);
}

bool JexSyncItem::isValidObject(const JexSyncServiceContentInfo* contentInfo) const {
  JexSchemaCheck check(*this, "sync.common");
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_PARENT_FOLDER_ID, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_ID, JEX_TYPE_INT, true);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_DATA_TYPE, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_UPDATE_FLAGS, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_LOCAL_CHANGE_COUNT, JEX_TYPE_SHORT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_REMOTE_CHANGE_COUNT, JEX_TYPE_SHORT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_LOCAL_CHANGE_COUNT_START, JEX_TYPE_SHORT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_UPDATE_TYPE, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_UPDATED_AFTER_ERRORS, JEX_TYPE_BOOLEAN);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_ITEM_DATA, JEX_TYPE_INT_MAP);
  if (!check.ok()) return false;
  if (!hasItemData() || get(JEX_KEY_SYNC_ITEM_DATA).isNull()) return true;
  // Item data without a content info to judge it is refused.
  return contentInfo && contentInfo->isObjectValid(getItemData(), getDataType());
}

JexSyncItemResult::JexSyncItemResult(JexResult result) {
  setUpdateType(JEX_SYNC_OP_RESULT);
  putInt(JEX_KEY_SYNC_ITEM_RESULT, static_cast<int32_t>(result));
}

JexSyncItemResult::JexSyncItemResult(JexResult result, const JexSyncItem& remoteItem) : JexSyncItemResult(result) {
  put(JEX_KEY_SYNC_REMOTE_ITEM, remoteItem);
}

void JexSyncItemResult::copyItemPropertiesForResult(const JexSyncItem& item) {
  setId(item.getId());
  setParentFolderId(item.getParentFolderId());
  if (item.hasLocalChangeCountStart()) setLocalChangeCountStart(item.getLocalChangeCountStart());
  setLocalChangeCount(item.getLocalChangeCount());
  setRemoteChangeCount(item.getRemoteChangeCount());
}

bool JexSyncItemResult::isValidObject(const JexSyncServiceContentInfo* contentInfo) const {
  if (!JexSyncItem::isValidObject(contentInfo)) return false;
  JexSchemaCheck check(*this, "sync.common");
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_ITEM_RESULT, JEX_TYPE_INT, true);
  return check.ok();
}
