// Mail messages and conversations through the mail service's database:
// lists, counts, summaries, single messages, changes, moves and deletions.

#include <algorithm>
#include <map>
#include <vector>

#include "JexClientAccount.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientMailService.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexDeviceMailAPI.h"
#include "JexDeviceMailAPIShared.h"
#include "JexKeyPath.h"
#include "JexObjectTestCondition.h"
#include "JexPortStrings.h"
#include "JexSyncTxLog.h"

using namespace jexmailapi;

namespace {
constexpr JexComparisonOperatorType kEqual = 2;
constexpr JexComparisonOperatorType kGreater = 4;
constexpr JexLogicalOperator kAnd = 1;
constexpr JexLogicalOperator kEnd = 0;

JexCommonClientMailSyncDatabase* mailDatabaseOf(JexClientService* service) {
  return dynamic_cast<JexCommonClientMailSyncDatabase*>(getServiceDatabase(service));
}

// The conversation mask: id, subject, sender address and name, time, unread.
JexIntArrayMap conversationMask() {
  JexIntArrayMap mask, sender;
  sender.put(JEX_KEY_MAIL_ADDRESS, JexObject());
  sender.put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, JexObject());
  mask.put(JEX_KEY_MAIL_CONVERSATION_ID, JexObject());
  mask.put(JEX_KEY_MAIL_SUBJECT, JexObject());
  mask.put(JEX_KEY_MAIL_SENDER, sender);
  mask.put(JEX_KEY_MAIL_DELIVERY_TIME, JexObject());
  mask.put(JEX_KEY_MAIL_UNREAD, JexObject());
  return mask;
}

bool isSpecialFolder(JexClientService* service, JexSyncFolderIdentifier* folder, long number) {
  JexSyncIdHolder special(JexMailGetSpecialFolderIdentifier(service, number));
  return folder && special && folder->equals(special.get());
}

bool isUnread(const JexMail& mail) { return mail.getUnread(); }

// Whether the change log holds the message's change as being delivered.
bool isBeingSent(JexClientService* service, JexSyncItemIdentifier* message) {
  JexSyncMap* map = syncMapOf(service);
  JexClientSyncService* sync = syncServiceOf(service);
  JexSyncTxLog* log = sync ? sync->getTxLog() : nullptr;
  long syncId = 0;
  if (!map || !log || JexFailed(map->getSyncIdFromNativeId(message, &syncId))) return false;
  JexSyncItem change;
  unsigned long position = 0;
  if (JexFailed(log->getChange(service->getServiceId(), syncId, change, position))) return false;
  return log->getState(service->getServiceId(), change, position) == JEX_SYNC_ITEM_STATE_IN_DELIVERY;
}

// A summary of a conversation from its representative message.
JexMailConversationSummary summaryOf(int64_t id, const JexMail& representative, const JexDateTime& time, long count,
                                     long unread) {
  JexMailConversationSummary summary;
  summary.setId(id);
  summary.setSubject(representative.getSubject());
  summary.setSender(representative.getSender());
  summary.setDeliveryTime(time);
  summary.setMessageCount(count);
  summary.setUnreadMessageCount(unread);
  return summary;
}
}  // namespace

JexSyncItemIdentifierList jexmailapi::messageList(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                  uint32_t sortKey, bool ascending, const JexCondition* condition,
                                                  uint32_t start, long maxCount, const char* traceLine) {
  trace(traceLine, hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  return db ? db->getItemList(folder, sortKey, ascending, condition, start, maxCount) : JexSyncItemIdentifierList();
}

long jexmailapi::messageCount(JexClientService* service, JexSyncFolderIdentifier* folder, const char* traceLine) {
  trace(traceLine, hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  return db ? db->getItemList(folder).getCount() : 0;
}

JexSyncItemIdentifierList JexMailGetMessageList(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                uint32_t sortKey, bool ascending, const JexCondition* condition,
                                                uint32_t start, long maxCount, JexObjectList*) {
  return messageList(service, folder, sortKey, ascending, condition, start, maxCount,
                     "JexMailGetMessageList; folderId=0x%08x");
}

long JexMailGetMessageCount(JexClientService* service, JexSyncFolderIdentifier* folder) {
  return messageCount(service, folder, "JexMailGetMessageCount; folderId=0x%08x");
}

long JexMailGetUnreadCount(JexClientService* service, JexSyncFolderIdentifier* folder) {
  trace("JexMailGetUnreadCount; folderId=0x%08x", hashOf(folder));
  const JexCondition unread(JexKeyPath(JEX_KEY_MAIL_UNREAD), kEqual, JexBoolean(true), kEnd);
  return JexMailGetMessageList(service, folder, JEX_KEY_MAIL_DELIVERY_TIME, false, &unread, 0, 0, nullptr).getCount();
}

JexSyncItemIdentifierList JexMailGetMessagesSince(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                  const JexDateTime& time) {
  if (time.isNull()) return JexMailGetMessageList(service, folder, JEX_KEY_MAIL_DELIVERY_TIME, false, nullptr, 0, 1, nullptr);
  const JexCondition later(JexKeyPath(JEX_KEY_MAIL_DELIVERY_TIME), kGreater, time, kEnd);
  return JexMailGetMessageList(service, folder, JEX_KEY_MAIL_DELIVERY_TIME, false, &later, 0, 0, nullptr);
}

JexSyncItemIdentifierList JexMailGetMessageListFiltered(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                        const JexString& filter) {
  trace("JexMailGetMessageListFiltered; folderId=0x%08x", hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JexSyncItemIdentifierList();
  JexString reduced(u"");
  for (uint32_t i = 0; !filter.isNull() && i < filter.getLength(); ++i)
    if (dwm_iswalnum(filter.c_str()[i])) reduced.append(filter.c_str()[i]);
  return db->getItemList(folder, JEX_KEY_MAIL_DELIVERY_TIME, reduced);
}

JexResult JexMailGetMessageSummaries(JexClientService* service, const JexSyncItemIdentifierList& folders,
                                     const JexIntArrayMap& mask, JexObjectList& summaries,
                                     JexSyncItemIdentifierList* ids, JexSyncItemIdentifierList* folderIds,
                                     uint32_t sortKey, bool ascending, const JexObjectTestCondition* condition) {
  trace("JexMailGetMessageSummaries.");
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_FAILED;
  return db->getItemSummaries(folders, mask, summaries, ids, folderIds, JexKeyPath(sortKey), ascending, condition);
}

JexObjectList JexMailGetMessageSenderList(JexClientService* service, const JexObjectList& accounts,
                                          const JexSyncItemIdentifierList& folders) {
  trace("JexMailGetSenderList.");
  JexObjectList senders;
  if (JexClientSyncDatabase* db = getServiceDatabase(service)) db->getSenderList(accounts, folders, senders);
  return senders;
}

JexResult JexMailGetMessageCountBySender(JexClientService* service, int& total, int& unread,
                                         const JexObjectList& accounts, const JexSyncItemIdentifierList& folders,
                                         JexIntArrayMap sender) {
  trace("JexMailGetUnreadCountBySender.");
  unread = 0;
  JexClientSyncDatabase* db = getServiceDatabase(service);
  return db ? db->getCountBySender(total, unread, accounts, folders, sender) : JEX_E_FAILED;
}

JexResult JexMailGetMessageListBySender(JexClientService* service, JexSyncItemIdentifierList& ids,
                                        JexSyncItemIdentifierList& folderIds, JexObjectList& accountIds,
                                        const JexObjectList& accounts, const JexSyncItemIdentifierList& folders,
                                        JexIntArrayMap sender, uint32_t sortKey, bool ascending, uint32_t start,
                                        long maxCount, JexObjectList*) {
  trace("JexMailGetMessageListBySender.");
  JexCommonClientMailSyncDatabase* db = mailDatabaseOf(service);
  if (!db) return JEX_E_FAILED;
  const uint32_t addressPath[] = {static_cast<uint32_t>(JEX_KEY_MAIL_SENDER), static_cast<uint32_t>(JEX_KEY_MAIL_ADDRESS)};
  const uint32_t namePath[] = {static_cast<uint32_t>(JEX_KEY_MAIL_SENDER),
                               static_cast<uint32_t>(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME)};
  std::vector<JexCondition> conditions;
  if (!sender.isNull()) {
    conditions.emplace_back(JexKeyPath(2, addressPath), kEqual, sender.get(JEX_KEY_MAIL_ADDRESS), kAnd);
    conditions.emplace_back(JexKeyPath(2, namePath), kEqual, sender.get(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME), kEnd);
  }
  return db->getItemList(ids, &folderIds, &accountIds, accounts, folders, JexKeyPath(sortKey), ascending,
                         conditions.empty() ? nullptr : conditions.data(), static_cast<long>(start), maxCount);
}

JexResult JexMailGetConversationList(JexClientService* service, JexObjectList& ids,
                                     const JexSyncItemIdentifierList& folders, uint32_t sortKey, bool ascending) {
  trace("JexMailGetConversationList.");
  JexIntArrayMap mask;
  mask.put(JEX_KEY_MAIL_CONVERSATION_ID, JexObject());
  JexObjectList summaries;
  const JexResult r =
      JexMailGetMessageSummaries(service, folders, mask, summaries, nullptr, nullptr, sortKey, ascending, nullptr);
  if (JexFailed(r)) return r;
  std::vector<int64_t> seen;
  for (uint32_t i = 0; i < summaries.getSize(); ++i) {
    const int64_t id = JexMail(summaries.getAt(i)).getConversationId();
    if (id == 0 || std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    seen.push_back(id);
    ids.addLong(id);
  }
  return JEX_S_OK;
}

JexResult JexMailGetConversationSummary(JexClientService* service, JexMailConversationSummary& summary,
                                        const JexSyncItemIdentifierList& folders, const JexLong& id) {
  trace("JexMailGetConversationSummary.");
  if (id.isNull()) return JEX_E_INVALID_PARAMETER;
  JexObjectTestCondition condition(kEnd);
  condition.add(new JexObjectComparison(JexKeyPath(JEX_KEY_MAIL_CONVERSATION_ID), id, kEqual));
  JexObjectList found;
  const JexResult r = JexMailGetMessageSummaries(service, folders, conversationMask(), found, nullptr, nullptr,
                                                 JEX_KEY_MAIL_DELIVERY_TIME, false, &condition);
  if (JexFailed(r)) return r;
  if (found.getSize() == 0) return JEX_E_NOT_FOUND;
  const JexMail newest(found.getAt(0));
  long unread = 0;
  for (uint32_t i = 0; i < found.getSize(); ++i) unread += isUnread(JexMail(found.getAt(i))) ? 1 : 0;
  summary = summaryOf(id.getValue(), newest, newest.getDeliveryTime(), static_cast<long>(found.getSize()), unread);
  return JEX_S_OK;
}

JexResult JexMailGetConversationSummaries(JexClientService* service, JexObjectList& summaries,
                                          const JexSyncItemIdentifierList& folders, const JexObjectList& ids) {
  trace("JexMailGetConversationSummaries.");
  JexObjectList messages;
  const JexResult r = JexMailGetMessageSummaries(service, folders, conversationMask(), messages, nullptr, nullptr,
                                                 JEX_KEY_MAIL_CONVERSATION_ID, false, nullptr);
  if (JexFailed(r)) return r;
  const bool requested = !ids.isNull() && ids.getSize() > 0;
  JexObjectList result, latestTimes;
  std::map<int64_t, uint32_t> positions;
  for (uint32_t i = 0; requested && i < ids.getSize(); ++i) {
    const int64_t id = ids.getLongAt(i, 0);
    JexMailConversationSummary bare;
    bare.setId(id);
    bare.setMessageCount(0);
    bare.setUnreadMessageCount(0);
    result.add(bare);
    positions.emplace(id, i);
  }
  for (uint32_t first = 0; first < messages.getSize();) {
    const int64_t id = JexMail(messages.getAt(first)).getConversationId();
    uint32_t end = first + 1;
    while (end < messages.getSize() && JexMail(messages.getAt(end)).getConversationId() == id) ++end;
    if (requested && positions.count(id) == 0) {
      first = end;
      continue;
    }
    JexMail representative(messages.getAt(first));
    JexDateTime latest = representative.getDeliveryTime();
    long unread = isUnread(representative) ? 1 : 0;
    for (uint32_t i = first + 1; i < end; ++i) {
      const JexMail message(messages.getAt(i));
      unread += isUnread(message) ? 1 : 0;
      const JexDateTime time = message.getDeliveryTime();
      if (latest.isNull() || (!time.isNull() && time.compare(latest) > 0)) {
        representative = message;
        latest = time;
      }
    }
    const JexMailConversationSummary summary = summaryOf(id, representative, latest, static_cast<long>(end - first), unread);
    if (requested) {
      result.setAt(positions[id], summary);
    } else {
      const uint32_t at = static_cast<uint32_t>(latestTimes.getSortedIndexFor(latest, false));
      latestTimes.insertAt(at, latest);
      result.insertAt(at, summary);
    }
    first = end;
  }
  summaries = result;
  return JEX_S_OK;
}

JexResult JexMailGetConversationMessageList(JexClientService* service, JexSyncItemIdentifierList& ids,
                                            JexSyncItemIdentifierList& folderIds,
                                            const JexSyncItemIdentifierList& folders, const JexLong& id,
                                            uint32_t sortKey, bool ascending) {
  trace("JexMailGetConversationMessageList.");
  JexCommonClientMailSyncDatabase* db = mailDatabaseOf(service);
  if (!db) return JEX_E_FAILED;
  JexObjectList accounts, accountIds;
  accounts.addShort(static_cast<int16_t>(service->getAccount()->getAccountId()));
  const JexCondition inConversation(JexKeyPath(JEX_KEY_MAIL_CONVERSATION_ID), kEqual, id, kEnd);
  return db->getItemList(ids, &folderIds, &accountIds, accounts, folders, JexKeyPath(sortKey), ascending,
                         &inConversation, 0, -1);
}

JexSyncItemData jexmailapi::readMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                        JexSyncFolderIdentifier* folder, const JexObject& fields,
                                        const char* traceLine) {
  trace(traceLine, hashOf(message), hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JexSyncItemData(JexObject());
  JexSyncItemData data(JexObject{});
  const JexResult r = db->getItem(folder, message, data, JexSyncItemData(fields));
  if (JexFailed(r) || data.isNull()) {
    warn("get message failed. Err = %s", r);
    return JexSyncItemData(JexObject());
  }
  return data;
}

JexMail JexMailGetMessage(JexClientService* service, JexSyncItemIdentifier* message, JexSyncFolderIdentifier* folder,
                          const JexObject& fields) {
  return JexMail(readMessage(service, message, folder, fields, "JexMailGetMessage; msgId=0x%08x, folderId=0x%08x"));
}

JexMail JexMailGetMessageSummary(JexClientService* service, JexSyncItemIdentifier* message,
                                 JexSyncFolderIdentifier* folder, const JexObject& fields) {
  trace("JexMailGetMessageSummary; msgId=0x%08x, folderId=0x%08x", hashOf(message), hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JexMail(JexObject());
  JexSyncItemData data(JexObject{});
  const JexResult r = db->getItemSummary(folder, message, data, JexSyncItemData(fields));
  if (JexFailed(r) || data.isNull()) {
    warn("get message failed. Err = %s", r);
    return JexMail(JexObject());
  }
  return JexMail(data);
}

JexResult jexmailapi::createMessage(JexClientService* service, JexSyncFolderIdentifier* folder,
                                    const JexSyncItemData& record, JexSyncItemIdentifier** newId,
                                    const char* traceLine) {
  trace(traceLine, hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  if (!folder || record.isNull()) return JEX_E_INVALID_PARAMETER;
  // Straight to the database: the store hears the change and queues it for
  // the server, which its own writes (the engine's) would not.
  JexSyncItemIdentifier* created = nullptr;
  const JexResult r = db->addItem(folder, record, &created, nullptr);
  if (JexFailed(r)) {
    warn("create message failed. Err = %s", r);
    jexRelease(created);
    return r;
  }
  handOut(created, newId);
  return r;
}

JexResult JexMailCreateMessage(JexClientService* service, JexSyncFolderIdentifier* folder, const JexMail& mail,
                               JexSyncItemIdentifier** newId) {
  return createMessage(service, folder, mail, newId, "JexMailCreateMessage; folderId=0x%08x");
}

JexResult jexmailapi::updateMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                    JexSyncFolderIdentifier* folder, const JexSyncItemData& changes,
                                    const char* traceLine) {
  trace(traceLine, hashOf(message), hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  const JexResult r = db->updateItem(folder, message, changes, nullptr, nullptr, nullptr);
  if (JexFailed(r)) warn("update message failed. Err = %s", r);
  return r;
}

JexResult JexMailUpdateMessage(JexClientService* service, JexSyncItemIdentifier* message,
                               JexSyncFolderIdentifier* folder, const JexMail& changes) {
  return updateMessage(service, message, folder, changes, "JexMailUpdateMessage; msgId=0x%08x, folderId=0x%08x");
}

JexResult JexMailSetMessageFollowUpStatus(JexClientService* service, JexSyncItemIdentifier* message,
                                          JexSyncFolderIdentifier* folder, int32_t status) {
  JexMail changes;
  changes.putInt(JEX_KEY_MAIL_FOLLOW_UP_STATUS, status);
  return JexMailUpdateMessage(service, message, folder, changes);
}

JexResult JexMailSetMessageUnread(JexClientService* service, JexSyncItemIdentifier* message,
                                  JexSyncFolderIdentifier* folder, bool unread, const JexBoolean& omitReadReceipt) {
  JexMail changes;
  changes.putBoolean(JEX_KEY_MAIL_UNREAD, unread);
  if (!omitReadReceipt.isNull()) changes.put(JEX_KEY_MAIL_OMIT_READ_RECEIPT, omitReadReceipt);
  return JexMailUpdateMessage(service, message, folder, changes);
}

JexResult JexMailDeleteMessage(JexClientService* service, JexSyncItemIdentifier* message,
                               JexSyncFolderIdentifier* folder) {
  trace("JexMailDeleteMessage; msgId=0x%08x, folderId=0x%08x", hashOf(message), hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  if (isSpecialFolder(service, folder, JEX_MAIL_FOLDER_OUTBOX)) return JexMailCancelSendingMessage(service, message, folder);
  const JexResult r = db->deleteItem(folder, message);
  if (JexFailed(r)) warn("delete message failed. Err = %s", r);
  return r;
}

JexResult JexMailPruneMessage(JexClientService* service, JexSyncItemIdentifier* message,
                              JexSyncFolderIdentifier* folder) {
  trace("JexMailPruneMessage; msgId=0x%08x, folderId=0x%08x", hashOf(message), hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  if (isSpecialFolder(service, folder, JEX_MAIL_FOLDER_OUTBOX)) return JexMailCancelSendingMessage(service, message, folder);
  const JexResult r = db->pruneItem(folder, message);
  if (JexFailed(r)) warn("prune message failed. Err = %s", r);
  return r;
}

JexResult JexMailCancelSendingMessage(JexClientService* service, JexSyncItemIdentifier* message,
                                      JexSyncFolderIdentifier* folder) {
  trace("JexMailCancelSendingMessage; msgId=0x%08x, folderId=0x%08x", hashOf(message), hashOf(folder));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  if (!isSpecialFolder(service, folder, JEX_MAIL_FOLDER_OUTBOX)) return JEX_E_INVALID_PARAMETER;
  JexSyncItemData fields;
  fields.put(JEX_KEY_SYNC_ATTACHMENT_LIST, JexObject());
  const JexMail stored = JexMailGetMessage(service, message, folder, fields);
  if (stored.isNull()) {
    if (JexLogger* log = mailLog())
      log->warning("This message was not in outbox. it's not exist or already moved to other folder.");
    return JEX_E_NOT_FOUND;
  }
  JexClientContext* context = service->getContext();
  if (context && context->getConnectionManager() && context->getConnectionManager()->getState() == 5) {
    const bool hasAttachments = stored.getAttachmentList().getSize() > 0;
    const bool sending = isBeingSent(service, message);
    const bool uploadPending = false;
    trace("Sending: %d, hasAttachment: %d, uploadPending: %d", sending, hasAttachments, uploadPending);
    // The mail has left once it is being sent with nothing still uploading.
    if (sending && (!hasAttachments || !uploadPending)) return JEX_E_INVALID_STATE;
  }
  const JexResult r = db->deleteItem(folder, message);
  if (JexFailed(r)) warn("delete message failed. Err = %s", r);
  return r;
}

JexResult JexMailMoveMessage(JexClientService* service, JexSyncItemIdentifier* message, JexSyncFolderIdentifier* source,
                             JexSyncFolderIdentifier* destination, JexSyncItemIdentifier** newId) {
  trace("JexMailMoveMessage; msgId=0x%08x, srcFolderId=0x%08x, destFolderId=0x%08x", hashOf(message), hashOf(source),
        hashOf(destination));
  if (isSpecialFolder(service, destination, JEX_MAIL_FOLDER_DELETED) ||
      isSpecialFolder(service, destination, JEX_MAIL_FOLDER_SENT))
    return JEX_E_MAIL_MOVE_REFUSED;
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  const bool sourceValid = !isSpecialFolder(service, source, JEX_MAIL_FOLDER_OUTBOX) &&
                           JexMailFolderIsValidForMessageMove(service, source);
  const bool destinationValid = JexMailFolderIsValidForMessageMove(service, destination);
  JexSyncItemIdentifier* moved = nullptr;
  JexResult r;
  if (sourceValid && destinationValid) {
    r = db->updateItem(source, message, JexMail(), destination, &moved, nullptr);
  } else if (isSpecialFolder(service, source, JEX_MAIL_FOLDER_DELETED)) {
    // Out of the local deleted items: the server never saw it go there.
    StReflectionGaurd guard(dataStoreOf(service));
    r = db->updateItem(source, message, JexMail(), destination, &moved, nullptr);
  } else {
    if (JexLogger* log = mailLog())
      log->debug("src or dest folder not valid for move operation - performing add + delete");
    const JexMail whole = JexMailGetMessage(service, message, source, JexObject());
    if (whole.isNull()) return JEX_E_NOT_FOUND;
    // The copy first: a failure then loses nothing.
    r = JexMailCreateMessage(service, destination, whole, &moved);
    if (JexSucceeded(r)) {
      r = JexMailDeleteMessage(service, message, source);
      if (JexFailed(r)) {
        // The original stays; the copy goes again.
        db->deleteItem(destination, moved);
        jexRelease(moved);
      }
    }
  }
  if (JexFailed(r)) {
    warn("update message failed. Err = %s", r);
    jexRelease(moved);
    return r;
  }
  handOut(moved, newId);
  return r;
}

namespace {
JexClientMailService* mailServiceOf(JexClientService* service) {
  return dynamic_cast<JexClientMailService*>(syncServiceOf(service));
}

JexString bodyName(const char16_t* text) { return JexString(text ? text : u""); }
}  // namespace

JexResult JexMailReadMore(JexClientService* service, JexSyncItemIdentifier* message, const char16_t* text) {
  trace("JexMailReadMore; msgId=0x%08x", hashOf(message));
  JexClientMailService* mail = mailServiceOf(service);
  return mail ? mail->downloadBody(message, bodyName(text)) : JEX_E_UNSUPPORTED;
}

JexResult JexMailCancelReadMore(JexClientService* service, JexSyncItemIdentifier* message, const char16_t* text) {
  trace("JexMailCancelReadMore; msgId=0x%08x", hashOf(message));
  JexClientMailService* mail = mailServiceOf(service);
  return mail ? mail->cancelBodyDownload(message, bodyName(text)) : JEX_E_UNSUPPORTED;
}

JexResult JexMailCancelDownloads(JexClientService* service, JexSyncItemIdentifier* message) {
  trace("JexMailCancelDownload; msgId=0x%08x", hashOf(message));
  JexClientMailService* mail = mailServiceOf(service);
  return mail ? mail->cancelAllDownloads(message) : JEX_E_UNSUPPORTED;
}

JexResult JexMailGetAttachment(JexClientService* service, JexSyncItemIdentifier* message,
                               JexSyncFolderIdentifier* folder, uint32_t index, JexObject parameter) {
  trace("JexMailGetAttachment; msgId=0x%08x, folderId=0x%08x, attachmentIndex=%d", hashOf(message), hashOf(folder),
        static_cast<int>(index));
  JexClientSyncDatabase* db = getServiceDatabase(service);
  if (!db) return JEX_E_UNSUPPORTED;
  JexSyncItemData data(JexObject{});
  const JexResult r = db->getItem(folder, message, data, JexSyncItemData(JexObject()));
  if (JexFailed(r)) return r;
  const JexObjectList attachments = data.getAttachmentList();
  // A message without attachments has no list at all.
  if (data.isNull() || attachments.isNull() || index >= attachments.getSize()) return JEX_E_NOT_FOUND;
  JexClientMailService* mail = mailServiceOf(service);
  return mail ? mail->downloadAttachment(message, JexSyncAttachment(attachments.getAt(index)), parameter)
              : JEX_E_UNSUPPORTED;
}
