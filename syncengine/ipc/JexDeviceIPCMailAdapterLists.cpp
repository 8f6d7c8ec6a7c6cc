// The "Mail" adapter's message lists, counts, summaries and conversations,
// of one account or across accounts.

#include <algorithm>
#include <memory>
#include <vector>

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientMailService.h"
#include "JexClientSyncDataStore.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexDeviceIPCMailAdapter.h"
#include "JexDeviceMailAPI.h"
#include "JexKeyPath.h"
#include "JexLogger.h"

namespace {
constexpr uint8_t kLocalAccountId = 254;
constexpr int32_t kKeyAccountId = 0x10281B;
constexpr int32_t kKeyParentFolderId = 0x100C19;

JexLogger* ipcLog() { return JexLogger::getLogger("IPC.Mail"); }

JexError failed(int32_t code, JexResult result, const char16_t* text) { return JexError(code, result, JexString(text)); }

// An error whose text is the format filled with one argument.
template <class Arg>
JexError failedWith(int32_t code, JexResult result, const char16_t* format, Arg arg) {
  JexString text(u"");
  text.format(format, arg);
  return JexError(code, result, text);
}

JexError noSuchFolder() { return failed(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"the specified folder does not exist"); }

uint32_t sortKeyOf(const JexObject& value) {
  return value.getType() == JEX_TYPE_INT ? static_cast<uint32_t>(JexInteger(value).getValue())
                                         : static_cast<uint32_t>(JEX_KEY_MAIL_DELIVERY_TIME);
}

bool ascendingOf(const JexObject& value) { return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue(); }

JexSyncFolderIdentifier* asFolder(JexSyncItemIdentifier* id) { return static_cast<JexSyncFolderIdentifier*>(id); }

JexSyncItemIdentifier* convert(JexClientSyncService* service, const JexObject& text, uint16_t type) {
  return text.getType() == JEX_TYPE_STRING ? JexDeviceIPCServerAdapter::stringToSyncId(service, JexString(text), type)
                                           : nullptr;
}

// The accounts the device API counts (not being removed, not the local
// one), in order.
std::vector<JexClientAccount*> accountsOf(JexClientContext* context) {
  std::vector<JexClientAccount*> out;
  const uint32_t count = context ? context->getNumAccounts(true) : 0;
  for (uint32_t i = 0; i < count; ++i) {
    JexClientAccount* account = context->getAccountByIndex(i, true);
    if (account && account->getAccountId() != kLocalAccountId) out.push_back(account);
  }
  return out;
}

// The default fields of GetMessageSummaries.
JexIntArrayMap defaultSummaryFields() {
  JexIntArrayMap fields;
  for (int32_t key : {JEX_KEY_MAIL_SENDER, JEX_KEY_MAIL_SUBJECT, JEX_KEY_MAIL_DELIVERY_TIME, JEX_KEY_MAIL_UNREAD,
                      JEX_KEY_MAIL_IMPORTANCE, JEX_KEY_MAIL_MESSAGE_TYPE, JEX_KEY_SYNC_ATTACHMENT_LIST})
    fields.put(key, JexObject());
  return fields;
}

JexObjectList idStrings(const JexSyncItemIdentifierList& ids) { return JexDeviceIPCServerAdapter::syncIdListToStringList(ids); }

JexObjectList listOf(std::initializer_list<JexObject> members) {
  JexObjectList list;
  for (const JexObject& member : members) list.add(member);
  return list;
}
// The mail database of a service, or null while it has none.
JexCommonClientMailSyncDatabase* mailDatabaseOf(JexClientSyncService* service) {
  JexClientSyncDataStore* store = service ? service->getDataStore() : nullptr;
  return store ? dynamic_cast<JexCommonClientMailSyncDatabase*>(store->getDatabase()) : nullptr;
}

}  // namespace

JexError JexDeviceIPCMailAdapter::openMailFolder(JexClientSyncService* service, const JexObject& text,
                                                 JexSyncIdHolder& folder, bool mustExist) {
  JexError e = openFolder(service, text, folder);
  if (!isRealSuccess(e)) return e;
  if (mustExist && getFolderObject(service, asFolder(folder.get())).isNull()) return noSuchFolder();
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetMessageList(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openAccount(params, service);
  if (isRealSuccess(e)) e = openMailFolder(service, params.getAt(1), folder, true);
  if (!isRealSuccess(e)) return e;
  out = idStrings(JexMailGetMessageList(service, asFolder(folder.get()), sortKeyOf(params.getAt(2)),
                                        ascendingOf(params.getAt(3)), nullptr, 0, -1, nullptr));
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetMessageListFiltered(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openAccount(params, service);
  if (isRealSuccess(e)) e = openMailFolder(service, params.getAt(1), folder, true);
  if (!isRealSuccess(e)) return e;
  out = idStrings(JexMailGetMessageListFiltered(service, asFolder(folder.get()), JexString(params.getAt(2))));
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetMessagesSince(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  JexSyncIdHolder folder;
  if (params.getAt(1).isNull()) folder.reset(JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_INBOX));
  else e = openMailFolder(service, params.getAt(1), folder, false);
  if (!isRealSuccess(e)) return e;
  if (!folder) return noSuchFolder();
  out = idStrings(JexMailGetMessagesSince(service, asFolder(folder.get()), JexDateTime(params.getAt(2))));
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetMessageListAndBatch(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openAccount(params, service);
  if (isRealSuccess(e)) e = openMailFolder(service, params.getAt(1), folder, true);
  if (!isRealSuccess(e)) return e;
  const JexSyncItemIdentifierList ids =
      JexMailGetMessageList(service, asFolder(folder.get()), JEX_KEY_MAIL_DELIVERY_TIME, false, nullptr, 0, -1, nullptr);
  JexObjectList answer = idStrings(ids);
  const int32_t asked = params.getIntAt(2, 0);
  const int32_t count = asked < 0 ? ids.getCount() : std::min(asked, ids.getCount());
  for (int32_t i = 0; i < count; ++i) {
    const JexMail mail = JexMailGetMessage(service, ids.getAt(i), asFolder(folder.get()), params.getAt(3));
    if (mail.isNull()) {
      if (JexLogger* log = ipcLog()) {
        log->error("handleGetMessageListAndBatch");
        log->error("failed to load message from the store");
      }
      return failed(JEX_IPC_ERR_FAILED, JEX_E_OUT_OF_MEMORY,
                    u"failed to load message from the store - possibly due to lack of memory");
    }
    JexMail record(JexObject{});
    checkEmailDisplayName(service, mail, record);
    record.put(JEX_KEY_SYNC_ID, answer.getAt(static_cast<uint32_t>(i)));
    answer.setAt(static_cast<uint32_t>(i), record);
  }
  out = answer;
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetMessageSummaries(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncIdHolder folder;
  JexError e = openAccount(params, service);
  if (isRealSuccess(e)) e = openMailFolder(service, params.getAt(1), folder, false);
  if (!isRealSuccess(e)) return e;
  const bool fromFolder = params.getAt(3).isNull();
  JexObjectList texts;
  std::vector<JexSyncIdHolder> ids;
  if (fromFolder) {
    const JexSyncItemIdentifierList listed =
        JexMailGetMessageList(service, asFolder(folder.get()), sortKeyOf(params.getAt(4)), ascendingOf(params.getAt(5)),
                              nullptr, 0, -1, nullptr);
    texts = idStrings(listed);
    for (int32_t i = 0; i < listed.getCount(); ++i) ids.emplace_back(jexAddRef(listed.getAt(i)));
  } else {
    texts = JexObjectList(params.getAt(3));
    ids = stringListToSyncIdArray(service, texts, JEX_SYNC_DATA_TYPE_ITEM);
  }
  const JexObject fields = params.getAt(2).isNull() ? JexObject(defaultSummaryFields()) : params.getAt(2);
  JexObjectList records;
  for (size_t i = 0; i < ids.size(); ++i) {
    const JexMail mail = ids[i] ? JexMailGetMessage(service, ids[i].get(), asFolder(folder.get()), fields) : JexMail(JexObject());
    if (mail.isNull()) {
      if (JexLogger* log = ipcLog()) log->warning("failed to load message from the store");
      const JexObject text = texts.getAt(static_cast<uint32_t>(i));
      const char16_t* id = text.getType() == JEX_TYPE_STRING ? JexString(text).c_str() : u"";
      return fromFolder
                 ? failedWith(JEX_IPC_ERR_FAILED, JEX_E_OUT_OF_MEMORY,
                              u"failed to load message from the store - possibly due to lack of memory. id=%ws", id)
                 : failedWith(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"message not found. id=%ws", id);
    }
    JexIntArrayMap record(mail.clone());
    record.put(JEX_KEY_SYNC_ID, syncIdToString(ids[i].get()));
    cutMessageBody(record, params.getAt(6));
    const int32_t original = record.getInt(JEX_KEY_MAIL_ORIGINAL_MSG_ID, 0);
    if (record.containsKey(JEX_KEY_MAIL_ORIGINAL_MSG_ID) && original != 0)
      record.put(JEX_KEY_MAIL_ORIGINAL_MSG_ID, syncIdToString(service, JEX_SYNC_DATA_TYPE_ITEM, original));
    records.add(record);
  }
  out = records;
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::countMessages(const JexObjectList& params, JexObject& out, bool unreadOnly) {
  auto countIn = [&](JexClientSyncService* service, long& total) -> JexError {
    JexSyncIdHolder folder;
    if (params.getAt(1).isNull()) folder.reset(JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_INBOX));
    else folder.reset(convert(service, params.getAt(1), JEX_SYNC_DATA_TYPE_FOLDER));
    if (!folder) return noSuchFolder();
    total += unreadOnly ? JexMailGetUnreadCount(service, asFolder(folder.get()))
                        : JexMailGetMessageCount(service, asFolder(folder.get()));
    return JexError::ok();
  };
  long total = 0;
  const int16_t account = params.getShortAt(0, 0);
  if (account != 0) {
    JexClientSyncService* service = nullptr;
    JexError e = openAccount(params, service);
    if (isRealSuccess(e)) e = countIn(service, total);
    if (!isRealSuccess(e)) return e;
  } else {
    for (JexClientAccount* each : accountsOf(m_context)) {
      JexClientSyncService* service = nullptr;
      if (!isRealSuccess(isServiceReady(service, each->getAccountId(), JEX_CONTENT_ID_MAIL))) continue;
      JexError e = countIn(service, total);
      if (!isRealSuccess(e)) return e;
    }
  }
  out = JexInteger(static_cast<int32_t>(total));
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetUnreadCount(const JexObjectList& params, JexObject& out) {
  return countMessages(params, out, true);
}

JexError JexDeviceIPCMailAdapter::handleGetMessageCount(const JexObjectList& params, JexObject& out) {
  return countMessages(params, out, false);
}

JexError JexDeviceIPCMailAdapter::handleGetAllMessageList(const JexObjectList& params, JexObject& out) {
  JexObjectList active;
  JexClientSyncService* first = nullptr;
  const JexObjectList asked(params.getAt(0));
  std::vector<int16_t> candidates;
  if (asked.isNull() || asked.getSize() == 0) {
    for (JexClientAccount* each : accountsOf(m_context)) candidates.push_back(each->getAccountId());
  } else {
    for (uint32_t i = 0; i < asked.getSize(); ++i) candidates.push_back(static_cast<int16_t>(asked.getShortAt(i, 0) & 0xFF));
  }
  for (int16_t id : candidates) {
    JexClientSyncService* service = nullptr;
    if (!isRealSuccess(isServiceReady(service, id, JEX_CONTENT_ID_MAIL))) continue;
    active.addShort(id);
    if (!first) first = service;
  }
  if (!first) return failed(JEX_IPC_ERR_NO_SERVICE, JEX_E_INVALID_STATE, u"no account or service is not initialized");
  const JexObjectList folderTexts(params.getAt(1));
  if (folderTexts.isNull() || folderTexts.getSize() == 0)
    return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"folder list can not be empty");
  JexSyncItemIdentifierList folders;
  if (stringListToSyncIdList(first, folderTexts, JEX_SYNC_DATA_TYPE_FOLDER, folders) != JEX_S_OK)
    return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"The specified folder is invalid.");
  auto* db = mailDatabaseOf(first);
  JexSyncItemIdentifierList ids, folderIds;
  JexObjectList accountIds;
  if (db)
    db->getItemList(ids, &folderIds, &accountIds, active, folders, JexKeyPath(sortKeyOf(params.getAt(2))),
                    ascendingOf(params.getAt(3)), nullptr, 0, -1);
  out = listOf({idStrings(ids), idStrings(folderIds), accountIds});
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetAllInboxMessageList(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  for (JexClientAccount* each : accountsOf(m_context)) {
    JexClientService* mail = each->getActiveServiceById(JEX_CONTENT_ID_MAIL);
    if (!mail) continue;
    service = mail->isInitialized() && mail->getClientServiceType() == 1 ? static_cast<JexClientSyncService*>(mail) : nullptr;
    break;
  }
  if (!service) return failed(JEX_IPC_ERR_NO_SERVICE, JEX_E_INVALID_STATE, u"service is not initialized");
  JexSyncIdHolder inbox(JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_INBOX));
  auto* db = mailDatabaseOf(service);
  JexSyncItemIdentifierList ids;
  JexObjectList accounts;
  if (db)
    db->getItemList(ids, accounts, 0, asFolder(inbox.get()), sortKeyOf(params.getAt(0)), nullptr,
                    ascendingOf(params.getAt(1)), nullptr, 0, -1);
  out = listOf({idStrings(ids), accounts});
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::summariesAcrossAccounts(const JexObjectList& params, JexObject& out, bool inboxOnly) {
  // Inbox form: fields, ids, accounts, length; else fields, ids, folders,
  // accounts, length.
  const JexObjectList ids(params.getAt(1));
  const JexObjectList folders(inboxOnly ? JexObject() : params.getAt(2));
  const JexObjectList accounts(params.getAt(inboxOnly ? 2 : 3));
  const JexObject length = params.getAt(inboxOnly ? 3 : 4);
  if (accounts.getSize() != ids.getSize() || (!inboxOnly && folders.getSize() != ids.getSize()))
    return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER,
                  inboxOnly ? u"message id and account id lists are of different size"
                            : u"message id, folder id and account id lists are of different size");
  JexObjectList records;
  for (uint32_t i = 0; i < ids.getSize(); ++i) {
    const bool typed = ids.getAt(i).getType() == JEX_TYPE_STRING && accounts.getAt(i).getType() == JEX_TYPE_SHORT &&
                       (inboxOnly || folders.getAt(i).getType() == JEX_TYPE_STRING);
    if (!typed)
      return failedWith(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER,
                        inboxOnly ? u"message id or account id at index [%d] is invalid type"
                                  : u"message id or folder id or account id at index [%d] is invalid type",
                        static_cast<int>(i));
    JexClientSyncService* service = nullptr;
    JexError e = isServiceReady(service, accounts.getShortAt(i, 0), JEX_CONTENT_ID_MAIL);
    if (!isRealSuccess(e)) return e;
    JexSyncIdHolder message(convert(service, ids.getAt(i), JEX_SYNC_DATA_TYPE_ITEM));
    if (!message) return failed(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"the specified message does not exist");
    JexSyncIdHolder folder(inboxOnly ? JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_INBOX)
                                     : convert(service, folders.getAt(i), JEX_SYNC_DATA_TYPE_FOLDER));
    if (!folder) return noSuchFolder();
    const JexMail mail = JexMailGetMessage(service, message.get(), asFolder(folder.get()), params.getAt(0));
    if (mail.isNull()) continue;
    JexIntArrayMap record(mail.clone());
    record.put(JEX_KEY_SYNC_ID, ids.getAt(i));
    if (!inboxOnly) record.put(kKeyParentFolderId, folders.getAt(i));
    record.putShort(kKeyAccountId, accounts.getShortAt(i, 0));
    cutMessageBody(record, length);
    records.add(record);
  }
  out = records;
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetAllInboxMessageSummaries(const JexObjectList& params, JexObject& out) {
  return summariesAcrossAccounts(params, out, true);
}

JexError JexDeviceIPCMailAdapter::handleGetAllMessageSummaries(const JexObjectList& params, JexObject& out) {
  return summariesAcrossAccounts(params, out, false);
}

JexError JexDeviceIPCMailAdapter::openConversationFolders(const JexObjectList& params, JexClientSyncService*& service,
                                                          JexSyncItemIdentifierList& folders) {
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  const JexObjectList texts(params.getAt(1));
  if (!texts.isNull() && texts.getSize() > 0 &&
      stringListToSyncIdList(service, texts, JEX_SYNC_DATA_TYPE_FOLDER, folders) != JEX_S_OK)
    return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"The specified folder is invalid.");
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetConversationList(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncItemIdentifierList folders;
  JexError e = openConversationFolders(params, service, folders);
  if (!isRealSuccess(e)) return e;
  JexObjectList ids;
  const JexResult r = JexMailGetConversationList(service, ids, folders, JEX_KEY_MAIL_DELIVERY_TIME, false);
  if (JexFailed(r)) return failed(JEX_IPC_ERR_IPC, r, u"Failed to get message conversation.");
  out = ids;
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetConversationSummaries(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncItemIdentifierList folders;
  JexError e = openConversationFolders(params, service, folders);
  if (!isRealSuccess(e)) return e;
  JexObjectList summaries;
  const JexResult r = JexMailGetConversationSummaries(service, summaries, folders, JexObjectList(params.getAt(2)));
  if (JexFailed(r)) return failed(JEX_IPC_ERR_IPC, r, u"Failed to get conversation summaries.");
  out = summaries;
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetConversationMessageList(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexSyncItemIdentifierList folders;
  JexError e = openConversationFolders(params, service, folders);
  if (!isRealSuccess(e)) return e;
  JexSyncItemIdentifierList ids, folderIds;
  const JexResult r = JexMailGetConversationMessageList(service, ids, folderIds, folders, JexLong(params.getAt(2)),
                                                        JEX_KEY_MAIL_DELIVERY_TIME, false);
  if (JexFailed(r)) return failed(JEX_IPC_ERR_IPC, r, u"Failed to get conversation messages.");
  out = listOf({idStrings(ids), idStrings(folderIds)});
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::getAccIDListAndServiceWithMailServiceActived(const JexObject& account,
                                                                               JexObjectList& accounts,
                                                                               JexClientSyncService*& service,
                                                                               bool& skipped) {
  accounts.clear();
  service = nullptr;
  skipped = false;
  const std::vector<JexClientAccount*> all = accountsOf(m_context);
  if (all.empty()) {
    if (JexLogger* log = ipcLog())
      log->warning("JexDeviceIPCMailAdapter::getAccIDListAndServiceWithMailServiceActived: no such account.");
    return failed(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account or service");
  }
  const int16_t asked = account.getType() == JEX_TYPE_SHORT ? JexShort(account).getValue() : 0;
  if (asked != 0) {
    JexError e = isServiceReady(service, asked, JEX_CONTENT_ID_MAIL);
    if (isRealSuccess(e)) {
      accounts.addShort(asked);
      return e;
    }
    skipped = true;
    if (JexLogger* log = ipcLog())
      log->warning("JexDeviceIPCMailAdapter::getAccIDListAndServiceWithMailServiceActived: %ws.",
                   e.getDescription().isNull() ? u"" : e.getDescription().c_str());
    return e;
  }
  for (JexClientAccount* each : all) {
    JexClientSyncService* mail = nullptr;
    if (!isRealSuccess(isServiceReady(mail, each->getAccountId(), JEX_CONTENT_ID_MAIL))) {
      skipped = true;
      if (JexLogger* log = ipcLog())
        log->warning("JexDeviceIPCMailAdapter::getAccIDListAndServiceWithMailServiceActived: service of account id %d "
                     "is not initialized.",
                     static_cast<int>(each->getAccountId()));
      continue;
    }
    accounts.addShort(static_cast<int16_t>(each->getAccountId()));
    if (!service) service = mail;
  }
  if (accounts.getSize() > 0) return JexError::ok();
  if (JexLogger* log = ipcLog())
    log->warning("JexDeviceIPCMailAdapter::getAccIDListAndServiceWithMailServiceActived: Do not find mail service.");
  return failed(JEX_IPC_ERR_NO_SERVICE, JEX_E_INVALID_STATE, u"no such account or service");
}

JexError JexDeviceIPCMailAdapter::openSenderRequest(const JexObjectList& params, JexObjectList& accounts,
                                                    JexClientSyncService*& service, JexSyncItemIdentifierList& folders,
                                                    const char16_t* folderError) {
  bool skipped = false;
  JexError e = getAccIDListAndServiceWithMailServiceActived(params.getAt(0), accounts, service, skipped);
  if (!isRealSuccess(e)) return e;
  // An empty list stands for every account.
  if (params.getShortAt(0, 0) == 0 && !skipped) accounts.clear();
  const JexObjectList texts(params.getAt(1));
  if (!texts.isNull() && texts.getSize() > 0 &&
      stringListToSyncIdList(service, texts, JEX_SYNC_DATA_TYPE_FOLDER, folders) != JEX_S_OK) {
    if (JexLogger* log = ipcLog()) log->warning("folder invalid.");
    return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, folderError);
  }
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetMessageListBySender(const JexObjectList& params, JexObject& out) {
  JexObjectList accounts;
  JexClientSyncService* service = nullptr;
  JexSyncItemIdentifierList folders;
  JexError e = openSenderRequest(params, accounts, service, folders, u"invalid folder(s).");
  if (!isRealSuccess(e)) return e;
  JexSyncItemIdentifierList ids, folderIds;
  JexObjectList accountIds;
  const JexResult r = JexMailGetMessageListBySender(service, ids, folderIds, accountIds, accounts, folders,
                                                    JexIntArrayMap(params.getAt(2)), sortKeyOf(params.getAt(3)),
                                                    ascendingOf(params.getAt(4)), 0, -1, nullptr);
  if (JexFailed(r)) {
    if (JexLogger* log = ipcLog()) log->warning("failed to get message list by sender, error code:%d", static_cast<int>(r));
    return failed(JEX_IPC_ERR_IPC, r, u"failed to get message list by sender.");
  }
  out = listOf({idStrings(ids), idStrings(folderIds), accountIds});
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetMessageCountBySender(const JexObjectList& params, JexObject& out) {
  JexObjectList accounts;
  JexClientSyncService* service = nullptr;
  JexSyncItemIdentifierList folders;
  JexError e = openSenderRequest(params, accounts, service, folders, u"invalid folder(s).");
  if (!isRealSuccess(e)) return e;
  int total = 0, unread = 0;
  const JexResult r =
      JexMailGetMessageCountBySender(service, total, unread, accounts, folders, JexIntArrayMap(params.getAt(2)));
  if (JexFailed(r)) {
    if (JexLogger* log = ipcLog()) log->warning("failed to get unread count by sender, error code:%d", static_cast<int>(r));
    return failed(JEX_IPC_ERR_IPC, r, u"failed to get unread count by sender.");
  }
  JexIntArrayMap counts;
  counts.putInt(JEX_KEY_MAIL_TOTAL_COUNT, total);
  counts.putInt(JEX_KEY_MAIL_UNREAD_COUNT, unread);
  out = counts;
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetMessageSenderList(const JexObjectList& params, JexObject& out) {
  JexObjectList accounts;
  JexClientSyncService* service = nullptr;
  JexSyncItemIdentifierList folders;
  JexError e = openSenderRequest(params, accounts, service, folders, u"invalid folder(s)");
  if (!isRealSuccess(e)) return e;
  const JexObjectList senders = JexMailGetMessageSenderList(service, accounts, folders);
  if (!ascendingOf(params.getAt(2))) {
    out = senders;
    return JexError::ok();
  }
  JexObjectList counted;
  for (uint32_t i = 0; i < senders.getSize(); ++i) {
    if (senders.getAt(i).isNull()) continue;
    JexIntArrayMap sender(senders.getAt(i).clone());
    int total = 0, unread = 0;
    const JexResult r = JexMailGetMessageCountBySender(service, total, unread, accounts, folders, sender);
    if (JexFailed(r))
      if (JexLogger* log = ipcLog())
        log->warning("JexDeviceIPCMailAdapter::handleGetMessageSenderList: failed to get unread count by sender,error code:%d",
                     static_cast<int>(r));
    sender.putInt(JEX_KEY_MAIL_TOTAL_COUNT, total);
    sender.putInt(JEX_KEY_MAIL_UNREAD_COUNT, unread);
    counted.add(sender);
  }
  out = counted;
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetMessageListFilteredEx(const JexObjectList& params, JexObject& out) {
  JexObjectList accounts;
  JexClientSyncService* service = nullptr;
  JexSyncItemIdentifierList folders;
  JexError e = openSenderRequest(params, accounts, service, folders, u"invalid searching folder(s).");
  if (!isRealSuccess(e)) return e;
  const JexString text(params.getAt(2));
  const JexObjectList fields(params.getAt(3));
  const bool hasText = !text.isNull() && text.getLength() > 0;
  if (hasText && (fields.isNull() || fields.getSize() == 0))
    return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"no searching field specified.");
  JexKeyPathList paths;
  for (uint32_t i = 0; !fields.isNull() && i < fields.getSize(); ++i) {
    const JexObject field = fields.getAt(i);
    const int32_t key = field.getType() == JEX_TYPE_INT ? JexInteger(field).getValue() : 0;
    if (key != JEX_KEY_MAIL_SUBJECT && key != JEX_KEY_MAIL_SENDER && key != JEX_KEY_MAIL_RECIPIENT_TO &&
        key != JEX_KEY_MAIL_RECIPIENT_CC)
      return failed(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"invalid searching field(s)");
    paths.add(JexKeyPath(static_cast<uint32_t>(key)));
  }
  auto* db = mailDatabaseOf(service);
  if (!db) return failed(JEX_IPC_ERR_FAILED, JEX_E_FAILED, u"email database is not ready for query.");
  std::unique_ptr<JexObjectTestCondition> condition;
  const JexIntArrayMap sender(params.getAt(4));
  if (!sender.isNull()) {
    const uint32_t address[] = {static_cast<uint32_t>(JEX_KEY_MAIL_SENDER), static_cast<uint32_t>(JEX_KEY_MAIL_ADDRESS)};
    const uint32_t name[] = {static_cast<uint32_t>(JEX_KEY_MAIL_SENDER),
                             static_cast<uint32_t>(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME)};
    condition = std::make_unique<JexObjectTestCondition>(JEX_LOGICAL_AND);
    condition->addComparison(JexKeyPath(2, address), sender.get(JEX_KEY_MAIL_ADDRESS), JEX_COMPARE_EQUAL);
    condition->addComparison(JexKeyPath(2, name), sender.get(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME), JEX_COMPARE_EQUAL);
  }
  JexSyncItemIdentifierList ids, folderIds;
  JexObjectList accountIds;
  const uint8_t accountId = static_cast<uint8_t>(params.getShortAt(0, 0));
  const JexResult r = db->getItemList(accountId, folders, text.isNull() ? JexString(u"") : text, paths, ids, folderIds,
                                      accountIds, JexKeyPath(JEX_KEY_MAIL_DELIVERY_TIME), false, condition.get());
  // Only the result's severity decides: any result that is no failure is a
  // success with the lists.
  if (JexFailed(r)) return JexError(static_cast<int32_t>(r), JEX_E_FAILED);
  out = listOf({idStrings(ids), idStrings(folderIds), accountIds});
  return JexError::ok();
}
