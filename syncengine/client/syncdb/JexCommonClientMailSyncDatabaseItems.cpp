// The mail database's messages: add, read, update and move, soft and hard
// deletion, pruning.

#include <memory>

#include "JexAbstractFile.h"
#include "JexClientMailSyncDataStore.h"
#include "JexClientService.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexDateTime.h"
#include "JexLogger.h"
#include "JexMail.h"
#include "JexNumbers.h"

namespace {
JexLogger* mailLog() { return JexLogger::getLogger("qxapi.mail"); }

int64_t valueOf(const JexSyncItemIdentifier* id) { return JexCommonClientSyncItemIdentifier::valueOf(id); }

// Address, line feed, display name for each recipient; recipients apart by
// a line feed.
JexString recipientText(const JexMail& mail, JexMessageRecipientType type) {
  // Both line feeds are written even when a part is null, so a reader can pair the lines:
  // recipients (a, Ann) and (b, no name) give a, LF, Ann, LF, b, LF. An empty result means there
  // were no recipients.
  JexObjectList list = mail.getRecipientList(type);
  JexString text(u"");
  if (list.isNull()) return text;
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    JexMailAddress address(list.getAt(i));
    if (i > 0) text.append(u'\n');
    if (!address.getAddress().isNull()) text.append(address.getAddress());
    text.append(u'\n');
    if (!address.getDisplayName().isNull()) text.append(address.getDisplayName());
  }
  return text;
}

// Keys that serve the store's own queries and bookkeeping. getItem strips them from what it
// returns unless the caller names them, so a new local key belongs here too.
const int32_t kLocalKeys[] = {JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, JEX_KEY_MAIL_LOCAL_ACCOUNT_ID,
                              JEX_KEY_MAIL_LOCAL_PREV_FOLDER_ID, JEX_KEY_MAIL_LOCAL_TO_TEXT,
                              JEX_KEY_MAIL_LOCAL_CC_TEXT};

// Settles who owns a freshly created object: the caller gets the reference when it passed an out
// pointer, otherwise it is released here. The object must not be used after this call.
template <class T>
void handOut(T* object, T** out) {
  if (out)
    *out = object;
  else if (object)
    object->release();
}
}  // namespace

// Builds the full row first, then writes it, then links it to its conversation and keywords, which
// need the row id. Only a failed row write fails the call; conversation trouble is logged and the
// message is kept.
JexResult JexCommonClientMailSyncDatabase::addItem(JexSyncFolderIdentifier* folder, const JexSyncItemData& data,
                                                   JexSyncItemIdentifier** item, JexSyncItemChangeKey** changeKey) {
  if (!m_messageDb || data.isNull()) return JEX_E_FAILED;
  JexMail mail(data);
  const int64_t folderId = valueOf(folder);
  mail.putLong(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, folderId);
  mail.putInt(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, m_accountId);
  if (!mail.hasSize()) mail.setSize(mail.getCalculatedMailSize());
  // Recipient types 0 and 1 are To and Cc. The flattened texts go into the row only when not
  // empty, so a message without Cc has no Cc text at all.
  const JexString to = recipientText(mail, 0), cc = recipientText(mail, 1);
  if (!to.isEmpty()) mail.put(JEX_KEY_MAIL_LOCAL_TO_TEXT, to);
  if (!cc.isEmpty()) mail.put(JEX_KEY_MAIL_LOCAL_CC_TEXT, cc);
  // The conversation is looked up before the row is written so that its id is stored with the
  // message. An id the caller already supplied is kept. On 0 the message is stored without a
  // conversation.
  if (m_conversations && !mail.hasConversationId()) {
    const JexObjectList references = mail.getReferences();
    int64_t conversation = m_conversations->getConversation(mail.getInternetMessageId(), mail.getInReplyTo(),
                                                            mail.containsKey(JEX_KEY_MAIL_REFERENCES) ? &references : nullptr,
                                                            mail.getSubject(), true);
    if (conversation == 0) {
      if (JexLogger* log = mailLog()) log->error("Failed to create message conversation record.");
    } else {
      mail.setConversationId(conversation);
    }
  }
  int64_t id = 0;
  if (!m_messageDb->addRecord(id, mail)) return JEX_E_FAILED;
  // The link needs the id that addRecord has just filled in, so it cannot be made together with
  // the lookup above.
  if (m_conversations && mail.hasConversationId() &&
      JexFailed(m_conversations->addConversationMessage(mail.getConversationId(), id, m_accountId, folderId)))
    if (JexLogger* log = mailLog()) log->error("Failed to add message to conversation.");
  addKeywords(mail, id);
  JexSyncItemIdentifier* created = createItemIdentifier(id);
  JexSyncItemChangeKey* key = createItemChangeKey();
  // Taken out only after the row is written, or the stored row would lack them; handlers get the
  // mail without these derived texts.
  mail.remove(JEX_KEY_MAIL_LOCAL_TO_TEXT);
  mail.remove(JEX_KEY_MAIL_LOCAL_CC_TEXT);
  notifyHandlers(m_service, created, nullptr, folder, JEX_SYNC_OP_ADD, key, &mail);
  // Has to follow notifyHandlers: without an out pointer the identifier and the change key are
  // released here.
  handOut(created, item);
  handOut(key, changeKey);
  return JEX_S_OK;
}

bool JexCommonClientMailSyncDatabase::hasItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  if (!m_messageDb || !item) return false;
  const int64_t id = valueOf(item);
  if (!m_messageDb->hasRecord(id)) return false;
  // The map's keys name the columns to read and the values stay null, so the check does not load a
  // whole message.
  JexIntArrayMap fields;
  fields.put(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, JexObject());
  fields.put(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, JexObject());
  JexObject row = m_messageDb->getRecord(id, fields);
  if (row.isNull()) return true;
  JexIntArrayMap record(row);
  // An id alone is not enough, since the store holds the rows of other accounts too. The default
  // -1 can never equal the unsigned 8-bit account id, so a row without an account is not matched.
  return record.getInt(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, -1) == m_accountId &&
         record.getLong(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, -1) == valueOf(folder);
}

JexResult JexCommonClientMailSyncDatabase::getItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                   JexSyncItemData& data, const JexSyncItemData& fields) {
  if (!hasItem(folder, item)) return JEX_E_NOT_FOUND;
  // Works on a clone because the account id is added for the check below. Added to the caller's
  // own map, it would count as requested and survive the stripping of local keys. Null fields stay
  // null and read the whole row.
  JexIntArrayMap wanted(fields.isNull() ? JexObject() : fields.clone());
  if (!wanted.isNull()) wanted.put(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, JexObject());
  JexObject row = m_messageDb->getRecord(valueOf(item), wanted);
  if (row.isNull()) return JEX_E_FAILED;
  JexMail mail(row);
  if (mail.getInt(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, -1) != m_accountId) return JEX_E_INVALID_PARAMETER;
  for (int32_t key : kLocalKeys)
    if (fields.isNull() || !fields.containsKey(key)) mail.remove(key);
  // A body kept in a file replaces the row's when the whole file reads.
  const bool bodyWanted = fields.isNull() || fields.containsKey(JEX_KEY_MAIL_BODY);
  if (bodyWanted && mail.containsKey(JEX_KEY_MAIL_BODY_LOCAL_PATH)) {
    std::unique_ptr<JexAbstractFile> file(
        JexAbstractFile::instantiate(mail.getString(JEX_KEY_MAIL_BODY_LOCAL_PATH).c_str()));
    if (file && file->open(0, JexAbstractFile::kAccessRead, 0)) {
      const int32_t size = file->getSize();
      // The file holds UTF-16, two bytes a unit, and an odd last byte is dropped: 7 bytes give 3
      // units and a read of 6. With a negative size or a short read the row's own body stays.
      std::u16string text(size > 0 ? size / 2 : 0, u'\0');
      if (size >= 0 && file->read(reinterpret_cast<uint8_t*>(text.data()), (size / 2) * 2) == (size / 2) * 2)
        mail.setBody(JexString(text.data(), static_cast<int32_t>(text.size())));
    }
  }
  // Downloaded attachments whose file went are marked not downloaded.
  // A copy: the row's list may be shared with the field cache.
  JexObjectList attachments = mail.containsKey(JEX_KEY_SYNC_ATTACHMENT_LIST) && !mail.getAttachmentList().isNull()
                                  ? mail.getAttachmentList().deepClone()
                                  : JexObjectList(JexObject());
  bool changed = false;
  for (uint32_t i = 0; !attachments.isNull() && i < attachments.getSize(); ++i) {
    JexSyncAttachment attachment(attachments.getAt(i));
    JexPartialSyncDataInfo info = attachment.getDataInfo();
    // Only an attachment marked downloaded that also carries a local path can have lost its file;
    // the others pass unchanged.
    if (!attachment.isDownloaded() || info.isNull() || !info.containsKey(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH)) continue;
    std::unique_ptr<JexAbstractFile> file(
        JexAbstractFile::instantiate(info.getString(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH).c_str()));
    if (file && file->exists()) continue;
    if (JexLogger* log = mailLog()) log->info("missing previously downloaded attachment file - removing path from object");
    info.remove(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH);
    attachment.setDownloaded(false);
    changed = true;
  }
  // The corrected list goes both to this caller and, as an update of that one field, to the row. A
  // plain read can therefore send handlers an update. If the write fails the caller still gets the
  // corrected list, and the next read tries again.
  if (changed) {
    mail.put(JEX_KEY_SYNC_ATTACHMENT_LIST, attachments);
    JexMail update;
    update.put(JEX_KEY_SYNC_ATTACHMENT_LIST, attachments);
    JexResult result = updateItem(folder, item, update, nullptr, nullptr, nullptr);
    if (JexFailed(result))
      if (JexLogger* log = mailLog()) log->info("failed to commit new attachment data. Err=%d", result);
  }
  data = mail;
  return JEX_S_OK;
}

// Reads the whole row, lays the update over it and writes it back. A move is the same write with a
// new parent folder, so the row id, and with it the message's identity, stays the same.
JexResult JexCommonClientMailSyncDatabase::updateItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                      const JexSyncItemData& data, JexSyncFolderIdentifier* newFolder,
                                                      JexSyncItemIdentifier** newItem,
                                                      JexSyncItemChangeKey** changeKey) {
  if (!hasItem(folder, item)) return JEX_E_NOT_FOUND;
  // Null data ends the call even when a new folder is given, so a pure move must pass an empty
  // JexMail, as deleteItem does.
  if (data.isNull()) return JEX_S_OK;
  JexSyncItemData update(data);
  // The folder left behind is recorded so that processDeletedMessage can find the way back: a move
  // from 20 to 3 stores parent 3 and previous 20. Without a move the previous folder is not
  // touched.
  if (newFolder) {
    update.putLong(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, valueOf(newFolder));
    update.putLong(JEX_KEY_MAIL_LOCAL_PREV_FOLDER_ID, valueOf(folder));
  } else {
    update.putLong(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, valueOf(folder));
  }
  const int64_t id = valueOf(item);
  JexObject row = m_messageDb->getRecord(id, JexObject());
  JexSyncItemData merged = mergeSyncItems(JexSyncItemData(row), update);
  // A failed write changes nothing and is told to nobody.
  if (!m_messageDb->updateRecord(id, merged)) return JEX_E_FAILED;
  if (newFolder && m_conversations) m_conversations->moveConversationMessage(id, valueOf(newFolder));
  // Removal drops the message's keywords as a whole, so they are rebuilt from the merged row; the
  // update alone would lose the words of fields it does not carry. Changes to other fields, such
  // as attachments, skip this work.
  if (update.containsKey(JEX_KEY_MAIL_SUBJECT) || update.containsKey(JEX_KEY_MAIL_SENDER) ||
      update.containsKey(JEX_KEY_MAIL_RECIPIENT_TO) || update.containsKey(JEX_KEY_MAIL_RECIPIENT_CC)) {
    removeKeywordsByMessage(id);
    addKeywords(merged, id);
  }
  JexSyncItemChangeKey* key = createItemChangeKey();
  // The first folder is the one left and is null unless the message moved; the second is where the
  // message is now.
  notifyHandlers(m_service, item, newFolder ? folder : nullptr, newFolder ? newFolder : folder, JEX_SYNC_OP_UPDATE,
                 key, &update);
  handOut(key, changeKey);
  if (newItem) *newItem = createItemIdentifier(id);
  return JEX_S_OK;
}

JexSyncItemData JexCommonClientMailSyncDatabase::mergeSyncItems(const JexSyncItemData& existing,
                                                                const JexSyncItemData& update) {
  // With no stored row to build on, the update itself becomes the row. Otherwise the update is
  // applied to a deep clone, so the object read from the store is not altered before the write
  // succeeds.
  if (existing.isNull()) return update;
  JexMail merged(existing.deepClone());
  merged.applyUpdates(update);
  return merged;
}

// Does not check account or folder; callers run hasItem first and tell the handlers afterwards.
// The cached data is purged while the row still exists, since the row holds the file paths. If the
// row cannot be removed, its conversation entry and keywords are kept.
bool JexCommonClientMailSyncDatabase::removeMessage(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  const int64_t id = valueOf(item);
  purgeCachedItemData(folder, item);
  if (!m_messageDb->removeRecord(id)) return false;
  if (m_conversations && JexFailed(m_conversations->delConversationMessage(id, 0, -1)))
    if (JexLogger* log = mailLog()) log->error("Failed to remove message from conversation.");
  removeKeywordsByMessage(id);
  return true;
}

JexResult JexCommonClientMailSyncDatabase::deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  if (!hasItem(folder, item)) return JEX_E_NOT_FOUND;
  // A soft delete needs all four: the feature on, a message not yet in deleted items, a
  // synchronised source folder, and a deleted items folder that is not synchronised itself.
  // Handlers then see a move, not a delete.
  if (m_softDeleteEnabled && valueOf(folder) != JEX_MAIL_FOLDER_DELETED && isFolderSynchronized(0, folder) &&
      !isFolderSynchronized(JEX_MAIL_FOLDER_DELETED, nullptr)) {
    JexCommonClientSyncFolderIdentifier deleted(JEX_MAIL_FOLDER_DELETED);
    JexResult moved;
    {
      StReflectionGaurd guard(findMailDataStore());
      moved = updateItem(folder, item, JexMail(), &deleted, nullptr, nullptr);
    }
    // When the move fails, control falls through and the message is removed at once.
    if (JexSucceeded(moved)) {
      setDeferredDeletionTimer(item);
      return JEX_S_OK;
    }
  }
  if (!removeMessage(folder, item)) return JEX_E_FAILED;
  notifyHandlers(m_service, item, nullptr, folder, JEX_SYNC_OP_DELETE, nullptr, nullptr);
  return JEX_S_OK;
}

void JexCommonClientMailSyncDatabase::setDeferredDeletionTimer(JexSyncItemIdentifier* item) {
  // The task carries the identifier as text, so it does not depend on the item object living until
  // the delay of 300000 ms has passed.
  JexCommonClientMessageSoftDeleteTaskData data(m_accountId, item->serializeToString());
  scheduleLocalTask(JEX_TASK_TYPE_MESSAGE_SOFT_DELETE, data, JEX_MAIL_SOFT_DELETE_DELAY_MS);
}

// A message from folder 20 now lies in 3 with previous 20: it is moved back to 20 and then removed
// there, so handlers hear of a delete in 20. If it has left folder 3 meanwhile, or has no previous
// folder, nothing happens. If the row is already gone, a warning is logged.
void JexCommonClientMailSyncDatabase::processDeletedMessage(JexSyncItemIdentifier* item) {
  JexSyncFolderIdentifier* current = nullptr;
  JexSyncFolderIdentifier* previous = nullptr;
  JexResult result = getParentFolderIdentifiers(item, &current, &previous);
  if (JexSucceeded(result) && current && previous && valueOf(current) == JEX_MAIL_FOLDER_DELETED) {
    {
      // The guard covers only the move back. It must end before deleteItem, whose deletion is the
      // one to be passed on.
      StReflectionGaurd guard(findMailDataStore());
      result = updateItem(current, item, JexMail(), previous, nullptr, nullptr);
    }
    if (JexSucceeded(result)) {
      // With soft deletion on, deleteItem would send the message straight back to deleted items
      // and start another delay.
      m_softDeleteEnabled = false;
      result = deleteItem(previous, item);
      m_softDeleteEnabled = true;
    }
  }
  if (JexFailed(result))
    if (JexLogger* log = mailLog()) log->warning("failed to process a deleted message. Err=%d", result);
  jexRelease(current);
  jexRelease(previous);
}

// Gives each message of this account left in the local deleted items a new five-minute task. A
// synchronised deleted items folder is left alone, because its messages are there to stay.
void JexCommonClientMailSyncDatabase::processOrphanedDeletes() {
  if (isFolderSynchronized(JEX_MAIL_FOLDER_DELETED, nullptr)) return;
  JexCommonClientSyncFolderIdentifier deleted(JEX_MAIL_FOLDER_DELETED);
  JexSyncItemIdentifierList ids;
  getIndexedItemList(ids, nullptr, m_accountId, &deleted, JEX_KEY_MAIL_DELIVERY_TIME, false, nullptr);
  for (int32_t i = 0; i < ids.getCount(); ++i) setDeferredDeletionTimer(ids.getAt(i));
}

// Success does not mean both folders were found: an out pointer is left untouched when its stored
// id is 0 or absent, so callers set both to null first. They also release what they get.
JexResult JexCommonClientMailSyncDatabase::getParentFolderIdentifiers(JexSyncItemIdentifier* item,
                                                                      JexSyncFolderIdentifier** current,
                                                                      JexSyncFolderIdentifier** previous) {
  if (!m_messageDb || !item) return JEX_E_FAILED;
  JexObject row = m_messageDb->getRecord(valueOf(item), JexObject());
  if (row.isNull()) return JEX_E_FAILED;
  JexIntArrayMap record(row);
  const int64_t parent = record.getLong(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, 0);
  const int64_t before = record.getLong(JEX_KEY_MAIL_LOCAL_PREV_FOLDER_ID, 0);
  if (current && parent != 0) *current = createFolderIdentifier(parent);
  if (previous && before != 0) *previous = createFolderIdentifier(before);
  return JEX_S_OK;
}

// Removes at once and never goes through deleted items, whatever the soft delete setting. The
// separate operation code lets handlers tell clearing out old mail from a deletion.
JexResult JexCommonClientMailSyncDatabase::pruneItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  if (!hasItem(folder, item)) return JEX_E_NOT_FOUND;
  if (!removeMessage(folder, item)) return JEX_E_FAILED;
  notifyHandlers(m_service, item, nullptr, folder, JEX_SYNC_OP_PRUNE, nullptr, nullptr);
  return JEX_S_OK;
}

JexResult JexCommonClientMailSyncDatabase::pruneOldItems() {
  // Comes before the age limit is read, so leftover soft deletes are taken up even on an account
  // without a limit.
  processOrphanedDeletes();
  int32_t days = 0;
  // Without a limit that can be read, or with one that is not positive,
  // nothing is old.
  if (!getMailAgeLimitDays(days) || days <= 0) return JEX_S_OK;
  // The days are widened before multiplying because 25 days are already 2160000000 ms, more than
  // 32 signed bits hold.
  const JexDateTime cutOff(JexDateTime::now(false).getValue() - static_cast<int64_t>(days) * 86400000);
  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX);
  // Strictly less: a message delivered exactly at the cut-off stays.
  JexCondition old(JexKeyPath(JEX_KEY_MAIL_DELIVERY_TIME), JEX_COMPARE_LESS, cutOff, JEX_LOGICAL_NONE);
  JexSyncItemIdentifierList ids;
  // The ids are collected in full before the first removal, so pruning does not disturb the
  // listing being walked.
  getIndexedItemList(ids, nullptr, m_accountId, &inbox, JEX_KEY_MAIL_DELIVERY_TIME, false, &old);
  for (int32_t i = 0; i < ids.getCount(); ++i) {
    pruneItem(&inbox, ids.getAt(i));
    removeKeywordsByMessage(valueOf(ids.getAt(i)));
  }
  return ids.getCount() > 0 ? JEX_S_NOT_FINISHED : JEX_S_OK;
}
