#pragma once
// The persistent table that pairs every item and folder the server knows
// by sync id with the item's native id in the phone's store, its parent
// folder, change key, change counters and state flags. The map holds the
// rules of how local changes (made on the phone) and remote ones (from the
// server) change an entry; storage, caching and lookup belong to the item
// manager, which writes through the journal, and sync-id allocation, the
// deleted-items list and the data-store change count to the additional-data
// manager. A map that keeps pending changes (handler type 1) chains local
// changes behind the entry until the server acknowledges them.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "JexIterator.h"
#include "JexResult.h"
#include "JexSyncMapItemManager.h"

class JexBinaryFileJournalizer;
class JexSyncDataStore;
class JexSyncFolderIdentifier;
class JexSyncItemChangeKey;
class JexSyncItemIdentifier;
class JexSyncMapAdditionalDataManager;
class JexSyncMapItem;
class JexSyncMapReceivedAdds;
class JexSyncServiceInfo;
class JexWriter;

enum JexSyncHandlerType : int32_t {
  JEX_SYNC_HANDLER_TYPE_DEVICE = 0,  // the phone's services: sync ids from 0x80000000
  JEX_SYNC_HANDLER_TYPE_SERVER = 1,  // keeps pending changes; sync ids from 0x1001
};

class JexSyncMap {
 public:
  JexSyncMap(JexSyncHandlerType type, JexSyncServiceInfo* serviceInfo, JexSyncDataStore* dataStore,
             bool keepPendingChanges, bool trackProcessingPasses, const JexSyncMapFileFactory& files = {});
  ~JexSyncMap();
  JexSyncMap(const JexSyncMap&) = delete;
  JexSyncMap& operator=(const JexSyncMap&) = delete;

  JexResult initialize(const char16_t* prefix, bool smallMapInMemory, unsigned long cacheCapacity, bool fileFlag);
  JexResult resetAll(bool recreate);

  bool hasItem(long syncId) const;
  bool isMapped(JexSyncItemIdentifier* nativeId) const;
  // With a reference for the caller; null when absent or on failure.
  JexSyncMapItem* getItem(long syncId);
  JexSyncMapItem* getItem(JexSyncItemIdentifier* nativeId);
  // Identifiers handed out carry a reference for the caller.
  JexResult getNativeIdFromSyncId(long syncId, JexSyncItemIdentifier** out) const;
  JexResult getSyncIdFromNativeId(JexSyncItemIdentifier* id, long* out) const;
  JexResult getNativeFolderIdFromSyncFolderId(long folderId, JexSyncFolderIdentifier** out) const;
  JexResult getSyncFolderIdFromNativeFolderId(JexSyncFolderIdentifier* folder, long* out) const;
  JexSyncFolderIdentifier* getContainingFolder(JexSyncItemIdentifier* nativeId) const;
  JexIterator<JexSyncMapItem*>* getMapIterator();

  JexResult itemAdded(long parentSyncId, long syncId, JexSyncItemIdentifier* nativeId,
                      JexSyncItemChangeKey* changeKey, unsigned short dataType);
  JexResult itemRemotelyAdded(long parentSyncId, long syncId, JexSyncItemIdentifier* nativeId,
                              JexSyncItemChangeKey* changeKey, unsigned short dataType,
                              unsigned short remoteChangeCount, bool queued);
  JexResult itemChanged(long parentSyncId, long syncId, JexSyncItemIdentifier* nativeId,
                        JexSyncItemChangeKey* changeKey, bool force, bool silent);
  JexResult itemRemotelyChanged(long parentSyncId, long syncId, JexSyncItemIdentifier* nativeId,
                                JexSyncItemChangeKey* changeKey, unsigned short remoteChangeCount);
  JexResult itemDeleted(long syncId);
  JexResult itemRemotelyDeleted(long syncId, unsigned short remoteChangeCount);
  JexResult itemPruned(long syncId, bool direct);
  JexResult itemRemotelyPruned(long syncId, unsigned short remoteChangeCount);
  JexResult reassociateItem(JexSyncItemIdentifier* oldNativeId, JexSyncItemIdentifier* newNativeId);
  JexResult dissociateItem(JexSyncItemIdentifier* nativeId) { return reassociateItem(nativeId, nullptr); }

  JexResult pendingChangeComplete(long syncId, unsigned short lc, unsigned short rc);
  JexResult removePendingChange(long syncId, unsigned short lc, unsigned short rc);
  JexResult removePendingChanges(long syncId);

  JexResult beginProcessingPass();
  unsigned long getLastProcessingId(JexSyncMapItem* item) const;
  bool shouldIgnoreLocalUpdateForItem(long syncId) const;
  unsigned long getIncompletePassNumber() const { return m_incompletePass; }
  unsigned long getProcessingPassNumber() const { return m_pass; }
  bool isCurrentPassIncomplete() const { return m_incompletePass != 0 && m_incompletePass == m_pass; }

  JexResult getNextSyncId(long* out);
  unsigned long getDataStoreChangeCount() const;
  JexResult setDataStoreChangeCount(unsigned long count);

  // Before a package's store writes: the sync ids of its adds that the map
  // does not hold are written down (the received adds' list), so that an
  // add whose item the store kept without its entry (a kill or a refused map
  // write in between) is known when it comes again. A failure means nothing
  // of the package may be stored.
  JexResult receivingAdds(const std::vector<int32_t>& syncIds);
  // The add was listed before the package now applied: the store may hold
  // its item already, without an entry.
  bool mayHoldReceivedAdd(long syncId) const;

  // The changes between the two land in one journal commit (the item
  // manager's group); groups nest.
  void beginGroup() { m_items->beginGroup(); }
  JexResult endGroup(bool land = true) { return m_items->endGroup(land); }

  void dumpContents();
  void dumpCaches(JexWriter& writer, const char16_t* prefix) const;
  JexSyncMapItemManager* getItemManager() const { return m_items.get(); }

 private:
  void touch(long syncId);
  JexResult added(bool local, long parent, long syncId, JexSyncItemIdentifier* nativeId, JexSyncItemChangeKey* key,
                  unsigned short dataType, unsigned short remoteCount, bool queued);
  JexResult changed(bool local, long parent, long syncId, JexSyncItemIdentifier* nativeId, JexSyncItemChangeKey* key,
                    unsigned short remoteCount, bool force, bool silent);
  JexResult removed(bool local, bool prune, bool direct, long syncId, unsigned short remoteCount);
  JexResult findItem(long syncId, JexSyncMapItem** item) const;

  JexSyncHandlerType m_type;
  JexSyncServiceInfo* m_serviceInfo;
  JexSyncDataStore* m_dataStore;
  bool m_keepPending;
  bool m_trackPasses;
  uint32_t m_pass = 0;
  std::unordered_map<int32_t, uint32_t> m_processed;
  uint32_t m_incompletePass = 0;
  JexSyncMapFileFactory m_files;
  std::unique_ptr<JexBinaryFileJournalizer> m_journal;
  std::unique_ptr<JexSyncMapAdditionalDataManager> m_additionalData;
  std::unique_ptr<JexSyncMapItemManager> m_items;
  std::unique_ptr<JexSyncMapReceivedAdds> m_receivedAdds;
};
