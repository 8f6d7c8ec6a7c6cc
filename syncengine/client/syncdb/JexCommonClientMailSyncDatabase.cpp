// The mail database: start-up, reset, folders and bodies.

#include "JexCommonClientMailSyncDatabase.h"

#include "JexClientAccount.h"
#include "JexClientMailSyncDataStore.h"
#include "JexClientService.h"
#include "JexCommonClientMailStore.h"
#include "JexCommonClientPlatformContext.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexLogger.h"
#include "JexMail.h"
#include "JexMailAddress.h"
#include "JexNumbers.h"

namespace {
// A column that the database indexes, named by its key path. Only the first "count" entries of
// keys are part of the path: 1 for a field of the record itself, 2 for a field inside a nested
// object, such as the address within the sender.
struct IndexedColumn {
  uint32_t keys[2];
  uint32_t count;
  JexObjectType type;
};

// What the message table can be searched and sorted by. The parent folder and account columns
// serve the conditions of deleteFolder and removeRecordsOfOwnAccount; their types match the values
// compared there, a long for the folder and an int for the account.
const IndexedColumn kMessageColumns[] = {
    {{JEX_KEY_MAIL_DELIVERY_TIME}, 1, JEX_TYPE_DATE_TIME},
    {{JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID}, 1, JEX_TYPE_LONG},
    {{JEX_KEY_MAIL_LOCAL_ACCOUNT_ID}, 1, JEX_TYPE_INT},
    {{JEX_KEY_MAIL_SIZE}, 1, JEX_TYPE_INT},
    {{JEX_KEY_MAIL_SUBJECT}, 1, JEX_TYPE_STRING},
    {{JEX_KEY_MAIL_UNREAD}, 1, JEX_TYPE_BOOLEAN},
    {{JEX_KEY_MAIL_SENDER, JEX_KEY_MAIL_ADDRESS}, 2, JEX_TYPE_STRING},
    {{JEX_KEY_MAIL_SENDER, JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME}, 2, JEX_TYPE_STRING},
    {{JEX_KEY_MAIL_LOCAL_TO_TEXT}, 1, JEX_TYPE_STRING},
    {{JEX_KEY_MAIL_LOCAL_CC_TEXT}, 1, JEX_TYPE_STRING},
    {{JEX_KEY_MAIL_CONVERSATION_ID}, 1, JEX_TYPE_LONG},
};

const IndexedColumn kFolderColumns[] = {
    {{JEX_KEY_MAIL_LOCAL_ACCOUNT_ID}, 1, JEX_TYPE_INT},
    {{JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID}, 1, JEX_TYPE_INT},
};

// Fields of a message kept in the field cache. The body is not among them, so reading it goes
// beyond the cache.
const uint32_t kCachedFields[] = {
    JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, JEX_KEY_MAIL_SENDER,
    JEX_KEY_MAIL_SUBJECT,          JEX_KEY_MAIL_DELIVERY_TIME,          JEX_KEY_MAIL_UNREAD,
    JEX_KEY_MAIL_IMPORTANCE,       JEX_KEY_MAIL_MESSAGE_TYPE,           JEX_KEY_MAIL_SIZE,
    JEX_KEY_SYNC_ATTACHMENT_LIST,  JEX_KEY_MAIL_CONVERSATION_ID,
};

// Adds only indexes that are not there yet, so it can run at each start. A failure is remembered
// but does not stop the loop: the remaining columns are still tried, and the caller learns of it
// at the end. The array's length is taken from its type.
template <size_t N>
bool addMissingColumns(JexSimpleDb* db, const IndexedColumn (&columns)[N]) {
  bool ok = true;
  for (const IndexedColumn& column : columns) {
    JexKeyPath path(column.count, column.keys);
    if (!db->hasIndex(path) && !db->addIndex(path, column.type)) ok = false;
  }
  return ok;
}
}  // namespace

// Only keeps the store and the account id; the databases are fetched in initialize, which has to
// run before anything else is used. Without a service or account, m_accountId keeps its default.
JexCommonClientMailSyncDatabase::JexCommonClientMailSyncDatabase(JexClientContext* context,
                                                                 JexClientService* service,
                                                                 JexCommonClientMailStore* mailStore)
    : JexCommonClientSyncDatabase(context, service), m_mailStore(mailStore) {
  if (service && service->getAccount()) m_accountId = service->getAccount()->getAccountId();
}

// The four objects came from the mail store and are not owned here, so the pointers are cleared
// and nothing is deleted.
JexCommonClientMailSyncDatabase::~JexCommonClientMailSyncDatabase() {
  m_messageDb = nullptr;
  m_folderDb = nullptr;
  m_keywordIndex = nullptr;
  m_conversations = nullptr;
}

// The name is not used, since the databases come from the mail store, which other accounts'
// records may share. The message and folder databases are required. The keyword index and
// conversations may be null, and the other methods test them before use.
JexResult JexCommonClientMailSyncDatabase::initialize(const JexString&) {
  if (m_mailStore) {
    m_messageDb = m_mailStore->getMessageDb();
    m_folderDb = m_mailStore->getFolderDb();
    m_keywordIndex = m_mailStore->getKeywordIndex();
    m_conversations = m_mailStore->getConversationManager();
  }
  if (!m_messageDb || !m_folderDb) return JEX_E_INVALID_STATE;
  bool ok = addMissingColumns(m_messageDb, kMessageColumns);
  // The call stands before "&& ok" on purpose: the other way round, a failure among the message
  // columns would skip the folder columns altogether.
  ok = addMissingColumns(m_folderDb, kFolderColumns) && ok;
  for (uint32_t key : kCachedFields) m_messageDb->getFieldCache().addCachedField(key);
  m_messageDb->getFieldCache().recordLimit = kCachedRecords;
  // The cache is set up even when an index failed, but the conversations are built only once all
  // columns are in place.
  if (!ok) return JEX_E_FAILED;
  buildMessageConversations();
  return JEX_S_OK;
}

// Opens a batch on messages, folders and keywords as one unit: either all are open on success, or
// none stays open. If the keywords fail, the folder batch is ended here and the message batch just
// below; if the folders fail, only the message batch needs ending. Each successful call must be
// matched by endBatch.
JexResult JexCommonClientMailSyncDatabase::beginBatch() {
  if (!m_messageDb || !m_folderDb) return JEX_E_INVALID_STATE;
  JexResult r = m_messageDb->beginBatch();
  if (JexFailed(r)) return r;
  r = m_folderDb->beginBatch();
  if (JexSucceeded(r) && m_keywordIndex) {
    r = m_keywordIndex->beginBatch();
    if (JexFailed(r)) m_folderDb->endBatch(false);
  }
  if (JexFailed(r)) m_messageDb->endBatch(false);
  return r;
}

// The mails first: their keywords and their folders follow them, and go
// with them when they cannot be kept.
JexResult JexCommonClientMailSyncDatabase::endBatch(bool keep) {
  if (!m_messageDb || !m_folderDb) return JEX_E_INVALID_STATE;
  JexResult r = m_messageDb->endBatch(keep);
  // A failed end of the message batch turns "keep" off for the other two, so no folder or keyword
  // change outlives the mails it belongs to.
  if (JexFailed(r)) keep = false;
  JexResult folders = m_folderDb->endBatch(keep);
  JexResult keywords = m_keywordIndex ? m_keywordIndex->endBatch(keep) : JEX_S_OK;
  if (JexFailed(r)) return r;
  // The message result was dealt with above. When the batch was to be dropped, the answers of the
  // other two are not reported; when it was kept, a folder failure is named before a keyword
  // failure.
  if (!keep) return JEX_S_OK;
  return JexFailed(folders) ? folders : keywords;
}

// Clears the account's data from the outside in: attachments and bodies while the rows they belong
// to still exist, then the rows, then the conversations. The last argument, where deleteFolder
// passes a folder id, is -1 here as no single folder is meant. Handlers get one delete with the
// "all items" and "all folders" markers instead of one for each row.
JexResult JexCommonClientMailSyncDatabase::resetData() {
  purgeAttachments();
  purgeBodies();
  if (m_messageDb) removeRecordsOfOwnAccount(m_messageDb);
  if (m_folderDb) removeRecordsOfOwnAccount(m_folderDb);
  if (m_conversations) m_conversations->delConversationMessage(-1, m_accountId, -1);
  notifyHandlers(m_service, jexAllItemsMarker(), nullptr, jexAllFoldersMarker(), JEX_SYNC_OP_DELETE, nullptr,
                 nullptr);
  return JEX_S_OK;
}

// Works on either database, as messages and folders both carry the account id in the same field.
// The condition is what keeps other accounts' rows out of the removal. The account's keywords are
// removed whether or not the rows could be.
JexResult JexCommonClientMailSyncDatabase::removeRecordsOfOwnAccount(JexSimpleDb* db) {
  JexCondition own(JexKeyPath(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID), JEX_COMPARE_EQUAL, JexInteger(m_accountId),
                   JEX_LOGICAL_NONE);
  JexObjectList rows;
  db->query(rows, 0, true, &own);
  const bool removed = db->removeRecords(rows);
  removeKeywordsByAccount();
  return removed ? JEX_S_OK : JEX_E_FAILED;
}

// Needs a context of the platform's class; with another one, or without a task processor, nothing
// is queued and the answer is 2.
uint32_t JexCommonClientMailSyncDatabase::scheduleLocalTask(uint32_t type, const JexObject& data, uint32_t delayMs) {
  auto* platform = dynamic_cast<JexCommonClientPlatformContext*>(m_context);
  JexClientTaskProcessor* processor = platform ? platform->getPlatformTaskProcessor() : nullptr;
  return processor ? processor->addLocalAsyncTask(type, data, delayMs, true) : 2;
}

// The setting may be stored as a short or an int, and both are widened to 32 bits. Any other type,
// or no account or mediator, answers false and leaves days untouched, so callers must check the
// result before using it.
bool JexCommonClientMailSyncDatabase::getMailAgeLimitDays(int32_t& days) {
  JexClientAccount* account = getAccount();
  JexSettingsMediator* mediator = account ? account->getSettingsMediator(256) : nullptr;
  if (!mediator) return false;
  JexObject value = mediator->getLatestValue(0, 1, nullptr, nullptr);
  if (value.getType() != JEX_TYPE_INT && value.getType() != JEX_TYPE_SHORT) return false;
  days = value.getType() == JEX_TYPE_SHORT ? JexShort(value).getValue() : JexInteger(value).getValue();
  return true;
}

// The store is found among the registered notification handlers, the first of its class winning.
// Until one is registered this is null, and isFolderSynchronized answers false for every folder.
JexClientMailSyncDataStore* JexCommonClientMailSyncDatabase::findMailDataStore() const {
  for (uint32_t i = 0; i < getNotificationHandlerCount(); ++i)
    if (auto* store = dynamic_cast<JexClientMailSyncDataStore*>(getNotificationHandler(i))) return store;
  return nullptr;
}

// A given folder takes precedence; the special folder number is used only when folder is null.
// False stands for "not synchronized" as well as for a missing store or a failed query.
bool JexCommonClientMailSyncDatabase::isFolderSynchronized(long specialFolder, JexSyncFolderIdentifier* folder) const {
  JexClientMailSyncDataStore* store = findMailDataStore();
  if (!store) return false;
  bool synchronized = false;
  if (folder) return JexSucceeded(store->isFolderSynchronized(folder, &synchronized)) && synchronized;
  JexCommonClientSyncFolderIdentifier special(specialFolder);
  return JexSucceeded(store->isFolderSynchronized(&special, &synchronized)) && synchronized;
}

// The rows hold plain record ids. The list keeps its own reference to what is added, so the one
// from creation is released right after. If an identifier cannot be created, the list ends there
// with those made so far.
JexSyncItemIdentifierList JexCommonClientMailSyncDatabase::itemIdentifiers(const JexObjectList& rows) {
  JexSyncItemIdentifierList ids;
  for (uint32_t i = 0; i < rows.getSize(); ++i) {
    JexSyncItemIdentifier* id = createItemIdentifier(rows.getLongAt(i));
    if (!id) break;
    ids.add(id);
    id->release();
  }
  return ids;
}

bool JexCommonClientMailSyncDatabase::hasFolder(JexSyncFolderIdentifier* folder) {
  return m_folderDb && folder && m_folderDb->hasRecord(JexCommonClientSyncItemIdentifier::valueOf(folder));
}

JexResult JexCommonClientMailSyncDatabase::addFolder(JexSyncFolderIdentifier* parent, const JexFolder& folder,
                                                     JexSyncFolderIdentifier** newFolder,
                                                     JexSyncItemChangeKey** changeKey) {
  if (!m_folderDb) return JEX_E_INVALID_STATE;
  JexFolder record(folder.isNull() ? JexFolder() : folder);
  // Parent and account are written over whatever the caller's folder held: getFolderList searches
  // by exactly these two fields, and a folder with other values would not be found under its
  // parent.
  record.putLong(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, JexCommonClientSyncItemIdentifier::valueOf(parent));
  record.putInt(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, m_accountId);
  int64_t id = 0;
  // The new record's id comes back through the first argument and becomes the folder's identifier.
  if (!m_folderDb->addRecord(id, record)) return JEX_E_FAILED;
  JexSyncFolderIdentifier* created = createFolderIdentifier(id);
  JexSyncItemChangeKey* key = createItemChangeKey();
  notifyHandlers(m_service, nullptr, parent, created, JEX_SYNC_OP_ADD, key, &record);
  // Handlers were called before this, while both objects were certainly alive. Each is then either
  // handed to the caller, who must release it, or released here if not asked for.
  if (newFolder) *newFolder = created; else if (created) created->release();
  if (changeKey) *changeKey = key; else if (key) key->release();
  return JEX_S_OK;
}

// The field selection is ignored and the whole row is returned. A missing row is a failure, and
// data is then left alone.
JexResult JexCommonClientMailSyncDatabase::getFolder(JexSyncFolderIdentifier* folder, JexFolder& data,
                                                     const JexFolder&) {
  if (!m_folderDb || !folder) return JEX_E_FAILED;
  JexObject row = m_folderDb->getRecord(JexCommonClientSyncItemIdentifier::valueOf(folder), JexObject());
  if (row.isNull()) return JEX_E_FAILED;
  data = JexFolder(row);
  return JEX_S_OK;
}

JexResult JexCommonClientMailSyncDatabase::updateFolder(JexSyncFolderIdentifier* folder, const JexFolder& data,
                                                        JexSyncFolderIdentifier* newParent,
                                                        JexSyncFolderIdentifier** newFolder,
                                                        JexSyncItemChangeKey** changeKey) {
  // Null data means no change: success is answered before the database or the folder is looked at,
  // and no handler is told.
  if (data.isNull()) return JEX_S_OK;
  if (!m_folderDb || !folder) return JEX_E_FAILED;
  JexFolder update(data);
  if (newParent)
    update.putLong(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, JexCommonClientSyncItemIdentifier::valueOf(newParent));
  const int64_t id = JexCommonClientSyncItemIdentifier::valueOf(folder);
  JexObject row = m_folderDb->getRecord(id, JexObject());
  if (row.isNull()) return JEX_E_FAILED;
  // The stored row and the update are merged before writing, since the update may hold only the
  // fields that changed. The handlers below receive just the update, not the merged row.
  JexSyncItemData merged = mergeSyncItems(JexSyncItemData(row), update);
  if (!m_folderDb->updateRecord(id, merged)) return JEX_E_FAILED;
  JexSyncItemChangeKey* key = createItemChangeKey();
  notifyHandlers(m_service, nullptr, newParent, folder, JEX_SYNC_OP_UPDATE, key, &update);
  if (changeKey) *changeKey = key; else if (key) key->release();
  // The id does not change, even under a new parent: the caller gets a further identifier object
  // for the same folder, to be released by the caller.
  if (newFolder) *newFolder = createFolderIdentifier(id);
  return JEX_S_OK;
}

// Goes depth first: each subfolder is deleted with its messages before the folder itself. A
// failure stops the walk at once, and subfolders already deleted are not restored. For A with
// child B, the handlers hear of B first, then of A.
JexResult JexCommonClientMailSyncDatabase::deleteFolder(JexSyncFolderIdentifier* folder) {
  if (!m_folderDb || !m_messageDb || !folder) return JEX_E_FAILED;
  JexSyncItemIdentifierList children = getFolderList(folder);
  for (int32_t i = 0; i < children.getCount(); ++i) {
    JexResult result = deleteFolder(static_cast<JexSyncFolderIdentifier*>(children.getAt(i)));
    if (JexFailed(result)) return result;
  }
  const int64_t id = JexCommonClientSyncItemIdentifier::valueOf(folder);
  if (!m_folderDb->removeRecord(id)) return JEX_E_FAILED;
  // The messages go with their files and keywords.
  JexSyncItemIdentifierList messages = getItemList(folder);
  // Files and keywords must go before the message rows: the list comes from those rows, and after
  // their removal nothing would tell which messages the folder held.
  for (int32_t i = 0; i < messages.getCount(); ++i) {
    purgeCachedItemData(folder, messages.getAt(i));
    removeKeywordsByMessage(JexCommonClientSyncItemIdentifier::valueOf(messages.getAt(i)));
  }
  // Both conditions are needed: the folder alone picks the messages, and the account keeps the
  // removal within this account's rows. One call then removes them together.
  JexCondition own[] = {
      {JexKeyPath(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID), JEX_COMPARE_EQUAL, JexLong(id), JEX_LOGICAL_AND},
      {JexKeyPath(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID), JEX_COMPARE_EQUAL, JexInteger(m_accountId), JEX_LOGICAL_NONE},
  };
  if (!m_messageDb->removeRecords(own)) return JEX_E_FAILED;
  if (m_conversations) m_conversations->delConversationMessage(-1, m_accountId, id);
  // The folder's deletion stands for its messages too; this method sends no notification for the
  // single ones.
  notifyHandlers(m_service, nullptr, nullptr, folder, JEX_SYNC_OP_DELETE, nullptr, nullptr);
  return JEX_S_OK;
}

// Lists direct children only, limited to this account; deleteFolder reaches deeper levels by
// calling itself. An empty list can also mean that the folder database is not bound yet.
JexSyncItemIdentifierList JexCommonClientMailSyncDatabase::getFolderList(JexSyncFolderIdentifier* parent) {
  JexSyncItemIdentifierList folders;
  if (!m_folderDb) return folders;
  JexCondition own[] = {
      {JexKeyPath(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID), JEX_COMPARE_EQUAL,
       JexLong(JexCommonClientSyncItemIdentifier::valueOf(parent)), JEX_LOGICAL_AND},
      {JexKeyPath(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID), JEX_COMPARE_EQUAL, JexInteger(m_accountId), JEX_LOGICAL_NONE},
  };
  JexObjectList rows;
  m_folderDb->query(rows, 0, true, own);
  for (uint32_t i = 0; i < rows.getSize(); ++i) {
    JexSyncFolderIdentifier* id = createFolderIdentifier(rows.getLongAt(i));
    if (!id) break;
    folders.add(id);
    id->release();
  }
  return folders;
}

JexResult JexCommonClientMailSyncDatabase::getBodyInfo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                       int32_t& encoding, long& size) {
  JexSyncItemData data;
  if (JexFailed(getItem(folder, item, data, JexSyncItemData(JexObject()))) || data.isNull()) return JEX_E_NOT_FOUND;
  JexMail mail(data);
  encoding = 2;
  // A body info goes first, because the body in the row may then be empty or only part of the
  // whole: an empty body with an info of 20002 reports 20002. Without an info the size is twice
  // the character count, and 0 without a body.
  if (mail.containsKey(JEX_KEY_MAIL_BODY_INFO) && mail.getBodyInfo().getType() == JEX_TYPE_INT_MAP)
    size = mail.getBodyInfo().getFullSize();
  else
    size = mail.containsKey(JEX_KEY_MAIL_BODY) ? 2 * static_cast<long>(mail.getBody().getLength()) : 0;
  return JEX_S_OK;
}

JexResult JexCommonClientMailSyncDatabase::getBodyData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                       const JexString& name, long offset, long length, JexBlob& blob,
                                                       long& total) {
  // The base class's answer is preferred; only when it fails is the body cut from the message row.
  if (JexSucceeded(JexCommonClientSyncDatabase::getBodyData(folder, item, name, offset, length, blob, total)))
    return JEX_S_OK;
  // This mail serves as the field selection: setting an empty body names the body as the field
  // wanted.
  JexMail fields;
  fields.setBody(JexString(u""));
  JexSyncItemData data;
  if (JexFailed(getItem(folder, item, data, fields)) || data.isNull()) return JEX_E_NOT_FOUND;
  const JexString body = JexMail(data).containsKey(JEX_KEY_MAIL_BODY) ? JexMail(data).getBody() : JexString(u"");
  blob = bodyBytes(body, offset, length, total);
  if (blob.getSize() > 0 && !blob.getData()) return JEX_E_OUT_OF_MEMORY;
  return JEX_S_OK;
}

// Cuts a piece out of the text as if it were stored as UTF-16 with the low byte first, without
// converting the whole body. The data store uses it too. total is always the full byte count,
// whatever piece was asked for, so a caller can tell when it has everything.
JexBlob JexCommonClientMailSyncDatabase::bodyBytes(const JexString& body, long offset, long length, long& total) {
  total = 2 * static_cast<long>(body.isNull() ? 0 : body.getLength());
  // An offset past the end gives an empty piece; nothing outside the body
  // is read.
  const long start = offset < 0 ? 0 : (offset > total ? total : offset);
  // The length is compared with what is left, not added to the start, so a huge length cannot
  // overflow. For "abc", total is 6: offset 4 with length 100 gives 2 bytes, and offset 9 moves to
  // 6 and gives none.
  const long n = length < 0 ? 0 : (length < total - start ? length : total - start);
  JexBlob blob(static_cast<uint32_t>(n));
  // If the buffer could not be allocated the loop is skipped, and the blob goes back with its size
  // but no data, which both getBodyData methods turn into "Out of memory".
  for (long i = 0; i < n && blob.getData(); ++i) {
    // A piece may begin or end in the middle of a character. Offset 1 with length 3 on "abc" takes
    // the high byte of "a", then the low and high bytes of "b"; joined with its neighbours, it
    // gives the exact text again.
    const char16_t unit = body.c_str()[(start + i) / 2];
    blob.getData()[i] = static_cast<uint8_t>(((start + i) % 2) ? unit >> 8 : unit & 0xFF);
  }
  return blob;
}
