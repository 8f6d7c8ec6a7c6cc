/*
 * Edits a voicemail's keyed record and folds later changes into earlier ones. Recipient and
 * attachment calls work on lists kept inside the record itself. To join two logged changes, the
 * merger clones the earlier data and runs the later data through applyUpdates, which walks it key
 * by key. Folders travel under the same content, so the describing, checking and merging code
 * picks the type by data type first.
 */
#include "JexVoicemail.h"

#include "JexLogger.h"
#include "JexMailAddressList.h"
#include "JexPartialData.h"
#include "JexSchemaCheck.h"
#include "JexSyncItemIdentifier.h"

namespace {
const char* const kLogger = "appcommon.vmail";
}  // namespace

JexResult JexVoicemail::setOriginalMessageId(long id) {
  putInt(JEX_KEY_VOICEMAIL_ORIGINAL_MSG_ID, static_cast<int32_t>(id));
  return JEX_S_OK;
}

JexResult JexVoicemail::addRecipient(const JexMailAddress& address, int32_t position) {
  return JexMailAddressList(*this, JEX_KEY_VOICEMAIL_TO).add(address, position);
}
JexResult JexVoicemail::updateRecipient(const JexMailAddress& address) {
  return JexMailAddressList(*this, JEX_KEY_VOICEMAIL_TO).update(address);
}
JexMailAddress JexVoicemail::getRecipient(uint32_t index) const {
  // The list view takes a mutable record, so const is cast away here; only a lookup is made
  // through it.
  return JexMailAddressList(const_cast<JexVoicemail&>(*this), JEX_KEY_VOICEMAIL_TO).at(index);
}
uint32_t JexVoicemail::getRecipientCount() const {
  return JexMailAddressList(const_cast<JexVoicemail&>(*this), JEX_KEY_VOICEMAIL_TO).count();
}

JexResult JexVoicemail::setAttachmentDownloaded(const JexString& fileName, unsigned long size, bool downloaded) {
  JexSyncAttachment attachment = getAttachment(fileName, size, nullptr);
  // An attachment of size 0 counts as not found too, even when the lookup returned one.
  if (attachment.isNull() || attachment.getSize() == 0) return JEX_E_NOT_FOUND;
  JexLogger::getLogger(kLogger)->debug("JexClientVoicemailDataStore::setAttachmentData [%lls]",
                                       attachment.toString().c_str());
  attachment.setDownloaded(downloaded);
  return updateAttachment(attachment);
}

JexResult JexVoicemail::applyUpdates(const JexSyncItemData& data) {
  JexVoicemail update(data);
  if (update.isNull() || isNull()) return JEX_S_OK;
  // Completeness decides two things: recipients are put as a whole list instead of merged one by
  // one, and absent message keys are removed after the loop.
  const bool complete = update.isCompleteObject();
  for (int32_t i = 0; i < update.getSize(); ++i) {
    int32_t key = update.getKeyAt(i);
    JexObject value = update.getAt(i);
    if (value.isNull()) {
      remove(key);
    } else if (key == JEX_KEY_VOICEMAIL_TO && !complete && value.getType() == JEX_TYPE_LIST) {
      JexObjectList list(value);
      for (uint32_t j = 0; j < list.getSize(); ++j)
        if (!list.getAt(j).isNull()) updateRecipient(JexMailAddress(list.getAt(j)));
    } else if (key == JEX_KEY_SYNC_ATTACHMENT_LIST) {
      // Attachments are matched by file name and full size.
      JexMergeAttachments(*this, update);
    } else if (key == JEX_KEY_VOICEMAIL_BODY) {
      // This call gets the keys of both the body and its info, which is why the last branch skips
      // the info key instead of putting it over the held one.
      JexApplyBodyUpdate(*this, update, JEX_KEY_VOICEMAIL_BODY, JEX_KEY_VOICEMAIL_BODY_INFO, kLogger,
                         "Updating existing voicemail body info with partial data.");
    } else if (key != JEX_KEY_VOICEMAIL_BODY_INFO) {
      put(key, value);
    }
  }
  // A complete update without 0x106408 drops the seen flag. The original message id at 0x10640B
  // lies past the range and survives.
  if (complete)
    for (int32_t key = JEX_KEY_VOICEMAIL_FROM; key <= JEX_KEY_VOICEMAIL_BODY_INFO; ++key)
      if (!update.containsKey(key)) remove(key);
  return JEX_S_OK;
}

bool JexVoicemail::isValidObject() const {
  if (!JexSyncItemData::isValidObject()) return false;
  JexSchemaCheck check(*this, kLogger);
  JEX_CHECK_KEY(check, JEX_KEY_SYNC_ATTACHMENT_DATA_INFO, JEX_TYPE_INT_MAP);
  return check.ok();
}

JexString JexVoicemail::getNameForKey(int32_t key) const {
  // Indexed by key minus the first key, so the order must follow the key values: 0x106408 gives
  // index 8, "seen".
  static const char16_t* const kNames[] = {u"from",    u"to",      u"date_received", u"body", u"answered",
                                           u"flagged", u"draft",   u"deleted",       u"seen", u"body_info"};
  if (key >= JEX_KEY_VOICEMAIL_FROM && key <= JEX_KEY_VOICEMAIL_BODY_INFO) return JexString(kNames[key - JEX_KEY_VOICEMAIL_FROM]);
  return JexString(JexObject());
}

JexString JexSyncServiceVoicemailInfo::toShortString(JexSyncItemData data, uint16_t dataType) const {
  if (dataType == JEX_SYNC_DATA_TYPE_FOLDER) return JexFolder(data).toShortString();
  return data.JexSyncItemData::toShortString();
}

bool JexSyncServiceVoicemailInfo::isObjectValid(JexSyncItemData data, uint16_t dataType) const {
  if (dataType == JEX_SYNC_DATA_TYPE_FOLDER) return JexFolder(data).isValidObject();
  return JexVoicemail(data).isValidObject();
}

JexSyncItem JexVoicemailMerger::doMerge(const JexSyncItem& earlier, const JexSyncItem& later) {
  if (later.isNull() || later.getItemData().isNull()) return earlier;
  if (earlier.isNull()) return later;
  JexSyncItem merged(later.getParentFolderId(), later.getId(), later.getLocalChangeCount(),
                     later.getRemoteChangeCount(), later.getDataType());
  // A change folded into an earlier one keeps the earlier kind of update, though ids and counts
  // come from the later.
  merged.setUpdateType(earlier.getUpdateType());
  JexSyncItemData earlierData = earlier.getItemData();
  // Without earlier data the later change's data is taken as it is.
  if (earlierData.isNull()) {
    merged.setItemData(JexSyncItemData(later.getItemData().deepClone()));
    return merged;
  }
  if (later.getDataType() == JEX_SYNC_DATA_TYPE_FOLDER) {
    // Updates are applied in place, so they go to a clone and leave the earlier item's data as it
    // was.
    JexFolder folder(earlierData.deepClone());
    folder.applyUpdates(JexFolder(later.getItemData()));
    merged.setItemData(folder);
  } else {
    JexVoicemail voicemail(earlierData.deepClone());
    voicemail.applyUpdates(JexVoicemail(later.getItemData()));
    merged.setItemData(voicemail);
  }
  return merged;
}
