#pragma once
// The heart of one sync service: between the sync packages exchanged with
// the server and the service's local data store, kept consistent through
// the sync map (sync id to native id, change key, change counters). Server
// changes are applied item by item inside a sync transaction, with obsolete
// changes, conflicts, duplicates, item requests and folder purges handled;
// local changes are recorded in the map, logged in the change log, sent in
// updates packages and settled by the packet acknowledgement or by the
// server's results package.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "JexObjectList.h"
#include "JexResult.h"
#include "JexSyncItem.h"
#include "JexSyncMap.h"
#include "JexSyncPackage.h"
#include "JexTransport.h"

class JexFolder;
class JexSyncDataStore;
class JexSyncFolderIdentifier;
class JexSyncItemChangeKey;
class JexSyncItemIdentifier;
class JexSyncServiceInfo;
class JexSyncTxLog;

class JexSyncEventObserver {
 public:
  virtual ~JexSyncEventObserver() {}
  virtual void syncPackageReceived(JexSyncPackage*) {}
  virtual void syncPackageDeliveryNotification(JexSyncPackage*, JexResult) {}
};

// itemChanged flags.
constexpr unsigned long JEX_SYNC_CHANGE_FORCE = 0x1;
constexpr unsigned long JEX_SYNC_CHANGE_UNPRUNE = 0x2;
constexpr unsigned long JEX_SYNC_CHANGE_FIND_DUPLICATE = 0x4;
constexpr unsigned long JEX_SYNC_CHANGE_SILENT = 0x8;

class JexSyncContentHandler : public JexTransportDeliveryObserver {
 public:
  JexSyncContentHandler(JexSyncHandlerType type, JexSyncDataStore* dataStore, JexSyncServiceInfo* serviceInfo,
                        JexSyncTxLog* txLog, bool retainFailedChanges, const JexSyncMapFileFactory& files = {});
  ~JexSyncContentHandler() override;
  JexSyncContentHandler(const JexSyncContentHandler&) = delete;
  JexSyncContentHandler& operator=(const JexSyncContentHandler&) = delete;

  JexResult initialize(const char16_t* prefix, bool fileFlag);
  JexResult addSyncEventObserver(JexSyncEventObserver* observer);
  JexResult removeSyncEventObserver(JexSyncEventObserver* observer);
  void notifyObserverSyncPackageReceived(JexSyncPackage* package);
  void notifyObserverSyncPackageDeliveryNotification(JexSyncPackage* package, JexResult result);
  void reset();
  JexResult sendFullItemRefreshResponse();
  JexResult sendCheckForUpdatesResponse();
  JexResult clearPendingChanges();

  // Received changes.
  JexSyncItemResult processReceivedItem(void* context, const JexSyncItem& item);
  JexResult processPurgeFolderContentsRequest(void* context, JexSyncPackage* package);
  JexResult processPurgeFolderContentsResponse(void* context, JexSyncPackage* package);
  bool processReceivedItemResults(void* context, JexSyncPackage* results);
  bool hasUnprocessedItems(JexSyncFolderIdentifier* folder);
  bool hasItemMissingFromDataStore();
  JexResult pruneUnprocessedItems(JexSyncFolderIdentifier* folder);
  JexResult deleteUnprocessedItems(JexSyncFolderIdentifier* folder);
  JexResult markContentsDeleted(long folderSyncId);
  JexResult markContentsPruned(long folderSyncId);
  JexTransportDeliveryObserver* getTransportDeliveryObserver();

  // Local changes, reported by the data store.
  virtual JexResult itemChanged(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                JexSyncItemChangeKey* changeKey, JexSyncItemIdentifier* newItem,
                                const JexSyncItemData& data, unsigned long flags);
  virtual JexResult itemDeleted(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item);
  virtual JexResult itemPruned(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, int reason);
  virtual JexResult folderChanged(JexSyncFolderIdentifier* parent, JexSyncFolderIdentifier* folder,
                                  JexSyncItemChangeKey* changeKey, JexSyncFolderIdentifier* newFolder,
                                  const JexFolder& data);
  virtual JexResult folderDeleted(JexSyncFolderIdentifier* folder);
  virtual JexResult folderPruned(JexSyncFolderIdentifier* folder, int reason);
  virtual JexResult queuedUpdateFinished(JexSyncItemIdentifier* item, JexSyncItemChangeKey* changeKey,
                                         JexSyncItemIdentifier* newItem, JexResult result);

  // Transactions and batches.
  JexResult beginSyncTransaction(long count);
  JexResult endSyncTransaction(bool send);
  JexResult beginChangeBatch(long sizeEstimate, JexSyncFolderIdentifier* folder);
  JexResult endChangeBatch();
  void decreaseCurChangeBatchSizeEst(long n);
  JexResult sendData(bool immediate, JexSyncOp op);

  // Sending.
  bool sendPendingChanges(bool force);
  JexResult checkForUpdates();
  JexResult requestFullItemRefresh();
  JexResult sendPurgeFolderContents(JexSyncFolderIdentifier* folder);
  JexResult getRemoteItemData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                              const JexSyncItemData& request);
  JexResult getRemoteAttachment(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, unsigned long requestId,
                                const JexString& fileName, unsigned long startPos, long requestedSize,
                                unsigned long fullSize, unsigned long estSize);
  bool sendSyncItemResults(void* token, const JexObjectList& results);
  JexResult sendAllSyncItemResultsIfNeeded(void* token, JexSyncCallType callType, JexObjectList& results);
  bool sendCurPackage(JexResult& result, unsigned long flags, JexSyncPackageType type);
  JexResult sendAllCurPackageData(unsigned long flags, JexSyncPackageType type);
  JexResult processData(void* token, JexInputStream* stream, JexSyncCallType callType);
  // The changes of received items between these land together when the
  // outermost end comes: the data store's (one transaction where it can),
  // then the sync map's (one journal commit), before anything is
  // acknowledged. A failed end has lost them: the map is back as it was and
  // the package must not be acknowledged.
  void beginReceivedChanges();
  JexResult endReceivedChanges();
  // A package's items before the first is applied: its new adds are
  // written down (the sync map's received adds) before any store write, so
  // that an add whose item the store keeps without its entry is matched,
  // not added again, when the package comes again. A failure is answered
  // by the end of the received changes as well: then nothing of the package
  // was stored and it must be refused.
  JexResult receivingItems(const JexObjectList& items);

  // Delivery.
  void sendSucceeded(const JexTransportAddress* address, void* context) override;
  void sendFailed(const JexTransportAddress* address, void* context, uint8_t reason) override;
  void sendTimedOut(const JexTransportAddress* address, void* context) override;
  int itemDataDeliveryNotification(JexSyncItem& item, JexResult code);

  // What the package reads of its handler.
  JexSyncHandlerType getHandlerType() const { return m_handlerType; }
  JexSyncMap* getSyncMap() const { return m_pSyncMap.get(); }
  JexSyncDataStore* getDataStore() const { return m_pDataStore; }
  JexSyncServiceInfo* getServiceInfo() const { return m_pServiceInfo; }
  JexSyncTxLog* getTxLog() const { return m_pTxLog; }
  long getCurChangeBatchSizeEst() const { return m_nCurChangeBatchSizeEst; }
  long getPendingTransactions() const { return m_nPendingTransactions; }
  size_t sentPackageCount() const { return m_sentPackages.size(); }

 private:
  JexSyncItemResult processReceivedItemChange(const JexSyncItem& item);
  JexSyncItemResult processReceivedItemChangeForNewItem(const JexSyncItem& item);
  JexSyncItemResult processReceivedItemChangeForExistingItem(const JexSyncItem& item, JexSyncMapItem* entry);
  JexResult processReceivedConflict(const JexSyncItem& item, JexSyncMapItem* entry, JexSyncItem* local,
                                    bool* settled, bool* reannounce);
  JexResult processReceivedItemRequest(void* context, const JexSyncItem& item);
  JexResult processReceivedItemResponse(const JexSyncItem& item);
  void deliveryFailed(void* context, JexResult code);
  JexResult logAndSend(const JexSyncItem& change, JexSyncOp op);
  void noteTransactionChange(JexResult result);
  JexSyncPackage* takeSent(void* context);
  JexResult walkUnprocessed(JexSyncFolderIdentifier* folder, bool prune);
  void markDirectItemsDeleted(long folderSyncId);
  // The live entries directly in the folder: sync id and whether a folder.
  std::vector<std::pair<int32_t, bool>> liveEntriesIn(long folderSyncId, bool withFolders);
  // An item of the folder that no entry holds and whose copy key is the
  // data's (null when none): what an earlier try of a received add stored.
  JexSyncItemIdentifier* takeStoredCopyOf(long folderSyncId, JexSyncFolderIdentifier* folder,
                                          const JexSyncItemData& data);
  void forgetStoredCopies();

  JexSyncHandlerType m_handlerType;
  JexSyncMapFileFactory m_files;
  std::unique_ptr<JexSyncMap> m_pSyncMap;
  JexSyncDataStore* m_pDataStore;
  JexSyncServiceInfo* m_pServiceInfo;
  JexSyncTxLog* m_pTxLog;
  std::unique_ptr<JexSyncPackage> m_pCurPackage;
  JexSyncFolderIdentifier* m_pCurChangeBatchFolder = nullptr;
  bool m_bInChangeBatch = false;
  long m_nCurChangeBatchSizeEst = 0;
  long m_nPendingTransactions = 0;
  bool m_bChangesDuringTransaction = false;
  bool m_bRetainFailedChanges;
  bool m_bSendAtTransactionEnd = false;
  std::set<JexSyncPackage*> m_sentPackages;
  std::set<JexSyncEventObserver*> m_observers;
  std::unordered_map<int32_t, uint32_t> m_tempFailureCounts;
  uint32_t m_receivedDepth = 0;
  bool m_dataStoreBatch = false;
  JexResult m_receivingFailure = JEX_S_OK;
  // Per folder sync id, the unmapped items by copy key (one reference
  // each), read once a package when an earlier add is looked for.
  std::map<long, std::multimap<std::u16string, JexSyncItemIdentifier*>> m_storedCopies;
};
