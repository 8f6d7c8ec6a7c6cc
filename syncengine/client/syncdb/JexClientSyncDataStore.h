#pragma once
// The sync engine's store of one client sync service: forwards the engine's
// reads and writes to the service's client sync database and, listening to
// that database, turns every local change into an entry of the service's
// sync content handler (item changed, deleted, pruned; folder changed,
// deleted, pruned) so that it reaches the server. The engine's own writes
// run with reflection off, so pushed changes are not echoed back. Failed
// deliveries of item data are told to the context's observers
// (notification 42). Owned by the service's account; main thread only.

#include "JexClientSyncDatabase.h"
#include "JexDataStoreNotificationHandler.h"
#include "JexSyncDataStore.h"

class JexClientContext;
class JexSyncContentHandler;

constexpr uint32_t JEX_NOTIFICATION_ITEM_DELIVERY_FAILED = 42;

class JexClientSyncDataStore : public JexSyncDataStore, public JexDataStoreNotificationHandler {
 public:
  JexClientSyncDataStore() {}
  // Registers with the database (when given) until either is destroyed.
  JexClientSyncDataStore(JexClientSyncDatabase* database, JexClientService* service);
  // Destroys the database when it was handed over.
  ~JexClientSyncDataStore() override;

  // The store owns its database from now on (the platform makes both for a
  // service, which keeps them through the store).
  void adoptDatabase() { m_ownsDatabase = m_database != nullptr; }

  // Sets whether database changes become local changes; the previous value.
  bool syncDatabaseChanges(bool reflect);
  bool isReflectingChanges() const { return m_reflectChanges; }
  JexClientSyncDatabase* getDatabase() const { return m_database; }
  JexClientService* getService() const { return m_service; }
  // The content handler of the service, which takes the local changes; the
  // service hands it over once it made it.
  void setContentHandler(JexSyncContentHandler* handler) { m_contentHandler = handler; }
  JexSyncContentHandler* getContentHandler() const { return m_contentHandler; }
  JexClientContext* getContext() const;

  JexSyncItemIdentifier* createItemIdentifier() { return m_database->createItemIdentifier(); }
  JexSyncFolderIdentifier* createFolderIdentifier() { return m_database->createFolderIdentifier(); }
  JexSyncItemChangeKey* createItemChangeKey() { return m_database->createItemChangeKey(); }

  JexResult getSpecialFolderIdentifier(long folderId, JexSyncFolderIdentifier** out) override;
  JexResult getSyncSpecialFolderIdentifier(JexSyncFolderIdentifier* folder, long* folderId) override;
  JexResult addItem(JexSyncFolderIdentifier* folder, const JexSyncItemData& data, JexSyncItemIdentifier** item,
                    JexSyncItemChangeKey** changeKey) override;
  bool hasItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  bool hasFolder(JexSyncFolderIdentifier* folder) override;
  JexResult getItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexSyncItemData& data,
                    const JexSyncItemData& fields) override;
  virtual JexResult getItemSummary(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                   JexSyncItemData& data, const JexSyncItemData& fields);
  JexResult getFolder(JexSyncFolderIdentifier* folder, JexFolder& data, const JexFolder& fields) override;
  JexResult updateItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexSyncItemData& data,
                       JexSyncFolderIdentifier* newFolder, JexSyncItemIdentifier** newItem,
                       JexSyncItemChangeKey** changeKey) override;
  // updateItem without a new folder into the first pair of outputs.
  JexResult replaceItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexSyncItemData& data,
                        JexSyncItemIdentifier** newItem, JexSyncItemChangeKey** changeKey, JexSyncItemIdentifier**,
                        JexSyncItemChangeKey**) override;
  JexResult deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  JexResult addFolder(JexSyncFolderIdentifier* parent, const JexFolder& data, JexSyncItemIdentifier** folder,
                      JexSyncItemChangeKey** changeKey) override;
  JexResult updateFolder(JexSyncItemIdentifier* folder, const JexFolder& data, JexSyncFolderIdentifier* newParent,
                         JexSyncItemIdentifier** newFolder, JexSyncItemChangeKey** changeKey) override;
  JexResult deleteFolder(JexSyncItemIdentifier* folder) override;
  JexResult findDuplicate(JexSyncFolderIdentifier* folder, const JexSyncItemData& data,
                          JexSyncItemIdentifier** duplicate) override;
  JexResult mergeEntries(const JexSyncItemData& a, const JexSyncItemData& b, JexSyncItemData& out) override;
  // The database's items of the folder; the copy key of received data is
  // that of the data as the database would read them back once stored,
  // that of an item that of its data as read (storedDataKey, each kind's).
  void listItems(JexSyncFolderIdentifier* folder, const std::function<void(JexSyncItemIdentifier*)>& each) override;
  JexString copyKey(const JexSyncItemData& data) override;
  JexString storedCopyKey(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  virtual JexResult pruneOldItems();
  JexResult beginReceivedChanges() override { return m_database ? m_database->beginBatch() : JEX_S_OK; }
  JexResult endReceivedChanges(bool keep) override { return m_database ? m_database->endBatch(keep) : JEX_S_OK; }
  JexResult processReceivedItemResponse(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                        const JexSyncItemData& data, JexSyncItemIdentifier** newItem,
                                        JexSyncItemChangeKey** changeKey) override;
  // Notification 42 for a lasting failure, then itemDataDeliveryNotification.
  int issueItemDataDeliveryNotifications(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                         JexSyncItem& syncItem, JexResult result) override;
  int itemDataDeliveryNotification(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                   JexSyncItem& syncItem, JexResult result) override;
  void resetData() override;
  void dataDeliveryPending(JexSyncPackageType type, void* context) override;
  void packageDataDeliveryNotification(JexSyncPackageType type, void* context, JexResult result) override;
  bool isItemUpToDateForChange(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                               JexSyncItemChangeKey* changeKey, const JexSyncItem& syncItem) override;
  JexResult prepareForProcessingReceivedItem(const JexSyncItem& syncItem) override;
  JexResult prepareItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, int32_t op) override;

  virtual int getMinTimeBetweenMultipleUpdatesMs() { return 0; }
  // Turns a database change into a local change of the content handler
  // unless reflection is off; always false.
  bool onDataStoreChanged(JexClientService* service, JexSyncItemIdentifier* item,
                          JexSyncFolderIdentifier* parentFolder, JexSyncFolderIdentifier* folder, JexSyncOp op,
                          JexSyncItemChangeKey* changeKey, const JexSyncItemData* data) override;

 protected:
  // What an item stored from received data shares with them; empty when
  // the data tell nothing (then no copy is looked for).
  virtual JexString storedDataKey(const JexSyncItemData&) { return JexString(); }

  JexClientSyncDatabase* m_database = nullptr;
  bool m_reflectChanges = true;
  JexClientService* m_service = nullptr;
  JexSyncContentHandler* m_contentHandler = nullptr;
  bool m_ownsDatabase = false;
};

// Switches a data store's reflection of database changes off for a scope
// and restores the value it had.
class StReflectionGaurd {
 public:
  explicit StReflectionGaurd(JexClientSyncDataStore* store)
      : m_store(store), m_previous(store ? store->syncDatabaseChanges(false) : true) {}
  ~StReflectionGaurd() {
    if (m_store) m_store->syncDatabaseChanges(m_previous);
  }
  StReflectionGaurd(const StReflectionGaurd&) = delete;
  StReflectionGaurd& operator=(const StReflectionGaurd&) = delete;

 private:
  JexClientSyncDataStore* m_store;
  bool m_previous;
};
