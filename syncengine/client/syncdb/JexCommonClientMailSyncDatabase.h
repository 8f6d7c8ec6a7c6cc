#pragma once
// The mail of one mail account on the phone: each message one row of the
// message store and each user folder one row of the folder store, both
// object stores shared by every mail account (so every row carries its
// account id and every query here is limited to this account), with the
// keyword index and the conversations of the account's messages kept in
// step. Special folders (1 Inbox, 2 Outbox, 3 deleted items, 4 Drafts,
// 5 sent items, 6 junk, 7 saved) have no row. Deletions from a synchronised
// folder may first move the message to the local deleted items and remove
// it for good five minutes later. Every change is told to the handlers
// (1 add, 2 update, 3 delete, 6 prune). The stores are borrowed from the
// engine's mail store. Main thread only.

#include <cstdint>

#include "JexCommonClientKeywordIndex.h"
#include "JexCommonClientMailConversationManager.h"
#include "JexCommonClientSyncDatabase.h"
#include "JexSimpleDb.h"

class JexClientMailSyncDataStore;
class JexCommonClientMailStore;

// Local keys of a message row.
constexpr int32_t JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID = 0x1078C8;
constexpr int32_t JEX_KEY_MAIL_LOCAL_ACCOUNT_ID = 0x1078C9;
constexpr int32_t JEX_KEY_MAIL_LOCAL_PREV_FOLDER_ID = 0x1078CA;
constexpr int32_t JEX_KEY_MAIL_LOCAL_TO_TEXT = 0x1078CB;
constexpr int32_t JEX_KEY_MAIL_LOCAL_CC_TEXT = 0x1078CC;

constexpr long JEX_MAIL_FOLDER_INBOX = 1;
constexpr long JEX_MAIL_FOLDER_OUTBOX = 2;
constexpr long JEX_MAIL_FOLDER_DELETED = 3;
constexpr long JEX_MAIL_FOLDER_DRAFTS = 4;
constexpr long JEX_MAIL_FOLDER_SENT = 5;

// Local tasks of the platform's task processor.
constexpr uint32_t JEX_TASK_TYPE_MESSAGE_SOFT_DELETE = 201;
constexpr uint32_t JEX_TASK_TYPE_BUILD_MESSAGE_CONVERSATIONS = 202;
constexpr uint32_t JEX_MAIL_SOFT_DELETE_DELAY_MS = 300000;

// Task 201's data: 0 the account id, 1 the message's identifier string.
class JexCommonClientMessageSoftDeleteTaskData : public JexIntArrayMap {
 public:
  JexCommonClientMessageSoftDeleteTaskData(int32_t accountId, const JexString& item) {
    putInt(0, accountId);
    put(1, item);
  }
};

// Task 202's data: 0 the account id, 1 the identifier strings still to do.
class JexCommonClientBuildMessageConversationTaskData : public JexIntArrayMap {
 public:
  explicit JexCommonClientBuildMessageConversationTaskData(int16_t accountId) { putShort(0, accountId); }
  // A view of a task's data.
  explicit JexCommonClientBuildMessageConversationTaskData(const JexObject& other) : JexIntArrayMap(other) {}
};

class JexCommonClientMailSyncDatabase : public JexCommonClientSyncDatabase {
 public:
  static constexpr int32_t kCachedRecords = 100;
  static constexpr uint32_t kInlineBodyLimit = 10000;

  JexCommonClientMailSyncDatabase(JexClientContext* context, JexClientService* service,
                                  JexCommonClientMailStore* mailStore);
  ~JexCommonClientMailSyncDatabase() override;

  // Binds the mail store's stores, adds the missing indexed columns and the
  // cached fields, then schedules conversations for messages without one.
  // "Invalid state" without message or folder store; "Failed" when a
  // column could not be added.
  JexResult initialize(const JexString& name) override;
  // Deletes the account's files, rows, keywords and conversations and tells
  // the handlers once (delete of all items).
  JexResult resetData() override;

  // Listings.
  JexSyncItemIdentifierList getItemList(JexSyncFolderIdentifier* folder) override;
  JexSyncItemIdentifierList getItemList(JexSyncFolderIdentifier* folder, uint32_t sortKey,
                                        const JexString& keyword) override;
  JexSyncItemIdentifierList getItemList(JexSyncFolderIdentifier* folder, uint32_t sortKey, bool ascending,
                                        const JexCondition* conditions, uint32_t skip, long maxCount) override;
  // The listing by condition array in the store; accounts (16-bit values)
  // are added when the account id is 0.
  JexResult getIndexedItemList(JexSyncItemIdentifierList& ids, JexObjectList* accounts, uint8_t accountId,
                               JexSyncFolderIdentifier* folder, uint32_t sortKey, bool ascending,
                               const JexCondition* conditions);
  using JexClientSyncDatabase::getItemList;
  // getIndexedItemList (the values, start and count are not used).
  JexResult getItemList(JexSyncItemIdentifierList& ids, JexObjectList& accounts, uint8_t accountId,
                        JexSyncFolderIdentifier* folder, uint32_t sortKey, JexObjectList* values, bool ascending,
                        const JexCondition* conditions, uint32_t start, long count) override;
  // The paged listing below, sorted by the one key (the values are not
  // used).
  JexResult getItemList(JexSyncItemIdentifierList& ids, JexSyncItemIdentifierList& folderIds,
                        JexObjectList& accountIds, JexObjectList accounts, JexSyncItemIdentifierList folders,
                        uint32_t sortKey, bool ascending, JexObjectList* values, const JexCondition* conditions,
                        uint32_t start, long count) override;
  JexResult getItemList(uint8_t accountId, const JexSyncItemIdentifierList& folders, const JexString& text,
                        const JexKeyPathList& fields, JexSyncItemIdentifierList& ids,
                        JexSyncItemIdentifierList& folderIds, JexObjectList& accounts, const JexKeyPath& sortKey,
                        bool ascending, const JexObjectTestCondition* condition) override;
  JexResult getItemList(uint8_t accountId, const JexSyncItemIdentifierList& folders, JexSyncItemIdentifierList& ids,
                        JexSyncItemIdentifierList& folderIds, JexObjectList& accounts, const JexKeyPath& sortKey,
                        bool ascending, const JexObjectTestCondition* condition) override;
  // Across accounts and folders with a condition array and a page.
  JexResult getItemList(JexSyncItemIdentifierList& ids, JexSyncItemIdentifierList* folderIds, JexObjectList* accountIds,
                        const JexObjectList& accounts, const JexSyncItemIdentifierList& folders,
                        const JexKeyPath& sortKey, bool ascending, const JexCondition* conditions, long start,
                        long count);
  // The core query: indexed columns of the paths (and the ids, folders and
  // accounts when asked) of the rows of the accounts and folders (empty:
  // all) that satisfy the condition, sorted, rows start to start+count-1.
  JexResult getIndexedItemData(const JexObjectList& accounts, const JexSyncItemIdentifierList& folders,
                               const JexKeyPathList& paths, JexObjectList& data, JexSyncItemIdentifierList* ids,
                               JexSyncItemIdentifierList* folderIds, JexObjectList* accountIds,
                               const JexKeyPath& sortKey, bool ascending, const JexObjectTestCondition* condition,
                               long start, long count);
  JexResult getItemSummaries(const JexSyncItemIdentifierList& folders, const JexIntArrayMap& fields,
                             JexObjectList& summaries, JexSyncItemIdentifierList* ids,
                             JexSyncItemIdentifierList* folderIds, const JexKeyPath& sortKey, bool ascending,
                             const JexObjectTestCondition* condition) override;
  JexResult getSenderList(const JexObjectList& accounts, const JexSyncItemIdentifierList& folders,
                          JexObjectList& senders) override;
  JexResult getCountBySender(int& total, int& unread, const JexObjectList& accounts,
                             const JexSyncItemIdentifierList& folders, const JexIntArrayMap& sender) override;
  JexSyncItemIdentifierList getAllItems();
  JexSyncItemIdentifierList getFolderList(JexSyncFolderIdentifier* parent) override;

  // Items.
  JexResult addItem(JexSyncFolderIdentifier* folder, const JexSyncItemData& data, JexSyncItemIdentifier** item,
                    JexSyncItemChangeKey** changeKey) override;
  bool hasItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  JexResult getItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexSyncItemData& data,
                    const JexSyncItemData& fields) override;
  // A failed write is reported and tells no handler.
  JexResult updateItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexSyncItemData& data,
                       JexSyncFolderIdentifier* newFolder, JexSyncItemIdentifier** newItem,
                       JexSyncItemChangeKey** changeKey) override;
  JexSyncItemData mergeSyncItems(const JexSyncItemData& existing, const JexSyncItemData& update) override;
  JexResult deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  // "Failed" when the row could not be removed.
  JexResult pruneItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  // Prunes Inbox mail older than the account's age limit; "Not finished"
  // when something was pruned.
  JexResult pruneOldItems() override;
  JexResult findDuplicate(const JexSyncFolderIdentifier*, const JexSyncItemData&, JexSyncItemIdentifier**) override {
    return JEX_S_OK;
  }
  JexResult mergeEntries(const JexSyncItemData&, const JexSyncItemData&, JexSyncItemData&) override {
    return JEX_S_OK;
  }
  void setDeferredDeletionTimer(JexSyncItemIdentifier* item);
  // Task 201: a soft-deleted message goes back to its folder and is
  // deleted from there for good, so the relay learns of it.
  void processDeletedMessage(JexSyncItemIdentifier* item);
  void processOrphanedDeletes();
  JexResult getParentFolderIdentifiers(JexSyncItemIdentifier* item, JexSyncFolderIdentifier** current,
                                       JexSyncFolderIdentifier** previous);
  // The message, folder and keyword stores in one transaction each (the
  // conversations share the message store's).
  JexResult beginBatch() override;
  JexResult endBatch(bool keep) override;
  void setSoftDeleteEnabled(bool enabled) { m_softDeleteEnabled = enabled; }
  bool isSoftDeleteEnabled() const { return m_softDeleteEnabled; }

  // Folders.
  bool hasFolder(JexSyncFolderIdentifier* folder) override;
  JexResult addFolder(JexSyncFolderIdentifier* parent, const JexFolder& folder, JexSyncFolderIdentifier** newFolder,
                      JexSyncItemChangeKey** changeKey) override;
  JexResult getFolder(JexSyncFolderIdentifier* folder, JexFolder& data, const JexFolder& fields) override;
  JexResult updateFolder(JexSyncFolderIdentifier* folder, const JexFolder& data, JexSyncFolderIdentifier* newParent,
                         JexSyncFolderIdentifier** newFolder, JexSyncItemChangeKey** changeKey) override;
  // The folder, its sub-folders and their messages with their bodies,
  // attachment files, keywords and conversations; handlers hear once.
  JexResult deleteFolder(JexSyncFolderIdentifier* folder) override;

  // Bodies kept in the row (or in a body file).
  JexResult getBodyInfo(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, int32_t& encoding,
                        long& size) override;
  JexResult getBodyData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexString& name,
                        long offset, long length, JexBlob& blob, long& total) override;

  // Keywords and conversations.
  void addKeywords(const JexSyncItemData& data, int64_t messageId);
  bool addKeyword(const char16_t* text, uint32_t length, int64_t messageId);
  void removeKeywordsByMessage(int64_t messageId);
  void removeKeywordsByAccount();
  KeywordSearchResult findKeyword(const JexString& text);
  void buildMessageConversations();
  JexResult buildMessageConversation(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item);

  // The body's UTF-16LE bytes from offset, at most length, never past the
  // end; total is the body's byte count.
  static JexBlob bodyBytes(const JexString& body, long offset, long length, long& total);
  virtual JexResult removeRecordsOfOwnAccount(JexSimpleDb* db);
  static int32_t getAccountIdKey() { return JEX_KEY_MAIL_LOCAL_ACCOUNT_ID; }
  uint8_t getAccountId() const { return m_accountId; }
  JexSimpleDb* getMessageDb() const { return m_messageDb; }
  JexSimpleDb* getFolderDb() const { return m_folderDb; }

 protected:
  // Queues a local task of the platform's task processor; its id, or 2.
  virtual uint32_t scheduleLocalTask(uint32_t type, const JexObject& data, uint32_t delayMs);
  // The account's mail age limit in days; false when it cannot be read.
  virtual bool getMailAgeLimitDays(int32_t& days);
  // The mail data store registered with this database, or null.
  JexClientMailSyncDataStore* findMailDataStore() const;
  bool isFolderSynchronized(long specialFolder, JexSyncFolderIdentifier* folder) const;
  // A new identifier list of row ids.
  JexSyncItemIdentifierList itemIdentifiers(const JexObjectList& rows);
  // Removes the row, its files, conversation entry and keywords.
  bool removeMessage(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item);

 private:
  JexCommonClientMailStore* m_mailStore;
  JexSimpleDb* m_messageDb = nullptr;
  JexSimpleDb* m_folderDb = nullptr;
  JexCommonClientKeywordIndex* m_keywordIndex = nullptr;
  JexCommonClientMailConversationManager* m_conversations = nullptr;
  bool m_softDeleteEnabled = true;
  uint8_t m_accountId = 0;
};
