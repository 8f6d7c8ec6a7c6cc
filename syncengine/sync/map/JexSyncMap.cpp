/*
 * Keeps the pairing of sync ids and native ids for one sync handler, along with each item's
 * parent, change key, change counts and state flags. The public add, change, delete and prune
 * calls are thin wrappers that meet in added, changed and removed; these look the item up, then
 * either alter it in place or append a pending change to it, and hand it to the item manager for
 * storing. Pending changes are later settled by pendingChangeComplete or dropped by the
 * removePending calls. Id lookups go to the item manager, except that predefined folders are
 * answered by the data store. initialize must succeed before other calls, since most of them use
 * its managers without a null test.
 */
#include "JexSyncMap.h"

#include <new>

#include "JexAbstractFile.h"
#include "JexBinaryFileJournalizer.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexSyncDataStore.h"
#include "JexSyncItemIdentifier.h"
#include "JexSyncMapAdditionalDataManager.h"
#include "JexSyncMapItem.h"
#include "JexSyncMapReceivedAdds.h"
#include "JexSyncServiceInfo.h"

namespace {
JexLogger* logger() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("Sync", slot);
}

constexpr long kLastPredefinedFolder = 256;

// The cast makes negative ids large: -1 becomes 0xFFFFFFFF and is not predefined, while 0 to 256
// are. Id 0 passes this test too, so a caller that treats 0 as "no folder" must check for it
// first.
bool isPredefinedFolderId(long id) { return static_cast<uint32_t>(id) <= kLastPredefinedFolder; }
}  // namespace

// Only stores the settings; files are first asked for in initialize. An empty factory is replaced
// by one that calls JexAbstractFile::instantiate, so m_files can be called without a test.
JexSyncMap::JexSyncMap(JexSyncHandlerType type, JexSyncServiceInfo* serviceInfo, JexSyncDataStore* dataStore,
                       bool keepPendingChanges, bool trackProcessingPasses, const JexSyncMapFileFactory& files)
    : m_type(type),
      m_serviceInfo(serviceInfo),
      m_dataStore(dataStore),
      m_keepPending(keepPendingChanges),
      m_trackPasses(trackProcessingPasses),
      m_files(files ? files : JexSyncMapFileFactory([](const char16_t* path) { return JexAbstractFile::instantiate(path); })) {}

// The item manager was given raw pointers to the journal and the additional data manager, so it
// must go before both of them. Keep this order when adding members.
JexSyncMap::~JexSyncMap() {
  m_receivedAdds.reset();
  m_items.reset();
  m_additionalData.reset();
  m_journal.reset();
}

// Builds the parts in order of dependence and stops at the first failure. Parts made before the
// failure stay set until the destructor or another initialize replaces them.
JexResult JexSyncMap::initialize(const char16_t* prefix, bool smallMapInMemory, unsigned long cacheCapacity,
                                 bool fileFlag) {
  std::u16string base(prefix);
  // The prefix is joined to the name as plain text with nothing between, so a folder prefix must
  // bring its own separator: "a_" gives "a_journal.bin".
  auto file = [&](const char16_t* name) { return m_files((base + name).c_str()); };
  m_journal.reset(new (std::nothrow) JexBinaryFileJournalizer(file(u"journal.bin"), file(u"journal_tmp.bin"), fileFlag));
  if (!m_journal) {
    logger()->error("Out of memory when allocating memory for JexBinaryFileJournalizer.");
    return JEX_E_OUT_OF_MEMORY;
  }
  // The id range given to the manager that serves getNextSyncId. The two ranges do not overlap,
  // and both start above 256, so their ids cannot be mistaken for predefined folders. Device ids
  // are negative when held as int32_t, which is why isPredefinedFolderId compares unsigned.
  uint32_t first = m_type == JEX_SYNC_HANDLER_TYPE_DEVICE ? 0x80000000u : 0x1001u;
  uint32_t last = m_type == JEX_SYNC_HANDLER_TYPE_DEVICE ? 0xFFFFFFFFu : 0x7FFFFFFFu;
  m_additionalData.reset(new (std::nothrow) JexSyncMapAdditionalDataManager(file(u"add_data.bin"),
                                                                            file(u"add_data_tmp.bin"), first, last,
                                                                            256, fileFlag));
  if (!m_additionalData) {
    logger()->error("Out of memory when allocating memory for JexSyncMapAdditionalDataManager.");
    return JEX_E_OUT_OF_MEMORY;
  }
  JexResult r = m_additionalData->initialize();
  if (JexFailed(r)) return r;
  // Takes raw pointers to the journal and the additional data manager, which stay owned here; both
  // must exist by now and outlive this object.
  m_items.reset(new (std::nothrow) JexSyncMapItemManager(prefix, m_journal.get(), 1, m_additionalData.get(),
                                                         m_serviceInfo, 20, cacheCapacity, smallMapInMemory,
                                                         fileFlag, m_files));
  if (!m_items) {
    logger()->error("Out of memory when allocating memory for JexSyncMapItemManager.");
    return JEX_E_OUT_OF_MEMORY;
  }
  r = m_items->initialize();
  if (JexFailed(r)) return r;
  m_receivedAdds.reset(new (std::nothrow) JexSyncMapReceivedAdds(file(u"rcv_adds.bin"), file(u"rcv_adds_tmp.bin")));
  if (!m_receivedAdds) return JEX_E_OUT_OF_MEMORY;
  return m_receivedAdds->initialize();
}

// Clears items first, then additional data. A failure in either returns at once, leaving the
// journal and the received adds as they were.
JexResult JexSyncMap::resetAll(bool recreate) {
  logger()->info("Resetting all sync map data");
  JexResult r = m_items->clearData(recreate);
  if (r == JEX_S_OK) r = m_additionalData->clearData(recreate);
  if (JexFailed(r)) return r;
  m_journal->clearAllData();
  // Skipped for the device handler and when the data is not recreated. A failure here does not
  // return yet, so the received adds are still cleared below.
  if (m_type != JEX_SYNC_HANDLER_TYPE_DEVICE && recreate) r = m_additionalData->updateDataStoreChangeCount();
  // The store is reset with the map: no earlier add is in it any more.
  if (m_receivedAdds) {
    // The earlier error wins: the result of this clear is reported only when everything before it
    // gave JEX_S_OK.
    JexResult cleared = m_receivedAdds->clear();
    if (r == JEX_S_OK) r = cleared;
  }
  return r;
}

// The callback lets the received-adds record ask whether an id is already in the map. It captures
// this map and relies on hasItem, so the items must be initialized.
JexResult JexSyncMap::receivingAdds(const std::vector<int32_t>& syncIds) {
  if (!m_receivedAdds) return JEX_E_INVALID_STATE;
  return m_receivedAdds->receiving(syncIds, [this](int32_t id) { return hasItem(id); });
}

bool JexSyncMap::mayHoldReceivedAdd(long syncId) const {
  return m_receivedAdds && m_receivedAdds->mayBeStored(static_cast<int32_t>(syncId));
}

// ---- lookups ----

JexResult JexSyncMap::findItem(long syncId, JexSyncMapItem** item) const {
  // item may be null for a mere existence test. Otherwise a found item comes back with a reference
  // that the caller must release.
  return m_items->getItem(syncId, item, nullptr, nullptr, nullptr);
}

// A failed lookup also gives false, so false does not prove that the id is absent.
bool JexSyncMap::hasItem(long syncId) const { return findItem(syncId, nullptr) == JEX_S_OK; }

bool JexSyncMap::isMapped(JexSyncItemIdentifier* nativeId) const {
  return m_items->getItem(nativeId, nullptr, nullptr, nullptr, nullptr) == JEX_S_OK;
}

// The caller owns a reference to the returned item. Null stands both for a missing item and for a
// failed lookup; use findItem where the difference matters.
JexSyncMapItem* JexSyncMap::getItem(long syncId) {
  JexSyncMapItem* item = nullptr;
  return findItem(syncId, &item) == JEX_S_OK ? item : nullptr;
}

JexSyncMapItem* JexSyncMap::getItem(JexSyncItemIdentifier* nativeId) {
  JexSyncMapItem* item = nullptr;
  return m_items->getItem(nativeId, &item, nullptr, nullptr, nullptr) == JEX_S_OK ? item : nullptr;
}

// On success the caller owns a reference to the identifier. An item that exists but has no native
// id gives JEX_E_NOT_FOUND, so JEX_S_OK from here means a non-null result.
JexResult JexSyncMap::getNativeIdFromSyncId(long syncId, JexSyncItemIdentifier** out) const {
  *out = nullptr;
  JexSyncMapItem* item = nullptr;
  JexResult r = findItem(syncId, &item);
  if (JexFailed(r)) return r;
  *out = jexAddRef(item->getNativeId());
  // Must follow the jexAddRef above, since the item may hold the last other reference to the
  // identifier.
  item->release();
  return *out ? JEX_S_OK : JEX_E_NOT_FOUND;
}

JexResult JexSyncMap::getSyncIdFromNativeId(JexSyncItemIdentifier* id, long* out) const {
  *out = 0;
  // Folders take their own route because a predefined folder is resolved by the data store, not by
  // an item in the map.
  if (id && id->getDataType() == JEX_SYNC_DATA_TYPE_FOLDER)
    return getSyncFolderIdFromNativeFolderId(static_cast<JexSyncFolderIdentifier*>(id), out);
  JexSyncMapItem* item = nullptr;
  JexResult r = m_items->getItem(id, &item, nullptr, nullptr, nullptr);
  if (JexFailed(r)) return r;
  *out = item->getSyncId();
  item->release();
  return JEX_S_OK;
}

JexResult JexSyncMap::getNativeFolderIdFromSyncFolderId(long folderId, JexSyncFolderIdentifier** out) const {
  *out = nullptr;
  // Id 0 succeeds with a null folder, so callers must test the pointer as well as the result, as
  // getContainingFolder does.
  if (folderId == 0) return JEX_S_OK;
  // For example, 256 is asked of the data store, while 257 falls through to the map lookup below.
  if (isPredefinedFolderId(folderId)) {
    JexResult r = m_dataStore ? m_dataStore->getSpecialFolderIdentifier(folderId, out) : JEX_E_NOT_FOUND;
    // Whatever the store's error was, callers see JEX_E_NOT_FOUND, and the output is reset in case
    // the store had written to it.
    if (JexFailed(r)) {
      *out = nullptr;
      return JEX_E_NOT_FOUND;
    }
    return r;
  }
  JexSyncItemIdentifier* id = nullptr;
  JexResult r = getNativeIdFromSyncId(folderId, &id);
  if (JexFailed(r)) return r;
  // The type must be checked before the downcast below, since the map holds items of other types
  // under the same id space. The reference is given back when the type is wrong.
  if (id->getDataType() != JEX_SYNC_DATA_TYPE_FOLDER) {
    id->release();
    return JEX_E_NOT_FOUND;
  }
  *out = static_cast<JexSyncFolderIdentifier*>(id);
  return JEX_S_OK;
}

JexResult JexSyncMap::getSyncFolderIdFromNativeFolderId(JexSyncFolderIdentifier* folder, long* out) const {
  *out = 0;
  // The counterpart of id 0 in the opposite lookup: no folder gives id 0 and success.
  if (!folder) return JEX_S_OK;
  if (folder->isFolderPredefined()) {
    JexResult r = m_dataStore ? m_dataStore->getSyncSpecialFolderIdentifier(folder, out) : JEX_E_NOT_FOUND;
    return JexFailed(r) ? JEX_E_NOT_FOUND : r;
  }
  JexSyncMapItem* item = nullptr;
  JexResult r = m_items->getItem(folder, &item, nullptr, nullptr, nullptr);
  if (JexFailed(r)) return r;
  *out = item->getSyncId();
  item->release();
  return JEX_S_OK;
}

// Uses the item's own parent id, not that of its latest pending change. The caller releases the
// returned folder. Null means an unmapped item, a failed lookup or parent id 0; the last two also
// log the warning.
JexSyncFolderIdentifier* JexSyncMap::getContainingFolder(JexSyncItemIdentifier* nativeId) const {
  JexSyncMapItem* item = nullptr;
  if (m_items->getItem(nativeId, &item, nullptr, nullptr, nullptr) != JEX_S_OK) return nullptr;
  JexSyncFolderIdentifier* folder = nullptr;
  if (JexFailed(getNativeFolderIdFromSyncFolderId(item->getParentSyncId(), &folder)) || !folder) {
    logger()->warning("Failed to get native identifier of folder %d (item %d)", item->getParentSyncId(),
                      item->getSyncId());
    folder = nullptr;
  }
  item->release();
  return folder;
}

// The caller releases the iterator, as dumpContents does.
JexIterator<JexSyncMapItem*>* JexSyncMap::getMapIterator() { return m_items->iterateItems(); }

// ---- changes ----

void JexSyncMap::touch(long syncId) {
  if (!m_trackPasses) return;
  // Running out of memory here must not fail the change being recorded, so the exception ends in
  // this method and only the stamp is lost.
  try {
    m_processed[static_cast<int32_t>(syncId)] = m_pass;
  } catch (const std::bad_alloc&) {
    m_incompletePass = m_pass;
  }
}

// Common path of local and remote adds. A local add with m_keepPending is hung on the item as a
// pending change; any other add is written straight into the item. The item is created first when
// the id is unknown, and an existing one is reused.
JexResult JexSyncMap::added(bool local, long parent, long syncId, JexSyncItemIdentifier* nativeId,
                            JexSyncItemChangeKey* key, unsigned short dataType, unsigned short remoteCount,
                            bool queued) {
  // Stamped before the lookup, so the item counts as processed in this pass even if the add then
  // fails.
  touch(syncId);
  JexSyncMapItem* item = nullptr;
  JexResult r = findItem(syncId, &item);
  // Not found is the normal case for an add and leads to a new item; any other failure must stop
  // here, or an existing item could be created a second time.
  if (JexFailed(r) && r != JEX_E_NOT_FOUND) return r;
  bool isNew = item == nullptr;
  if (!isNew) {
    if (item->isAdded()) logger()->warning("Warning, calling _itemAdded for an item already in the sync map");
    if (local) item->setLocalChangeCount(static_cast<uint16_t>(item->getLocalChangeCount() + 1));
  } else {
    JexResult made = JEX_S_OK;
    // A new item starts with an empty change key. In the pending case it keeps that key, and the
    // real one travels in the pending change; in the direct case setChangeKey below replaces it.
    JexSyncItemChangeKey* empty = m_serviceInfo->createPlatformChangeKeyFromBuffer(dataType, nullptr, 0, &made);
    if (!empty) return JexFailed(made) ? made : JEX_E_OUT_OF_MEMORY;
    item = new (std::nothrow) JexSyncMapItem(static_cast<int32_t>(parent), static_cast<int32_t>(syncId), nativeId,
                                             empty, dataType);
    // Done before the null test so that our reference is dropped whether or not the item was
    // created.
    empty->release();
    if (!item) return JEX_E_OUT_OF_MEMORY;
  }
  if (local && m_keepPending) {
    auto* pending = new (std::nothrow) JexSyncMapItem(static_cast<int32_t>(parent), static_cast<int32_t>(syncId),
                                                      nativeId, key ? key : item->getChangeKey(), item->getDataType());
    if (!pending) {
      item->release();
      return JEX_E_OUT_OF_MEMORY;
    }
    // Copied after the local count was raised for an existing item, so the entry carries the
    // numbers of this change. pendingChangeComplete and removePendingChange name a change by such
    // a pair.
    pending->setLocalChangeCount(item->getLocalChangeCount());
    pending->setRemoteChangeCount(item->getRemoteChangeCount());
    pending->addStateFlags(JEX_SYNC_MAP_ADDED | (queued ? JEX_SYNC_MAP_QUEUED : 0));
    // The item takes the pending change over; it is not released here, and only the item is
    // released at the end.
    item->addPendingChange(pending);
  } else {
    if (item->hasPendingChanges())
      logger()->warning(
          "WARNING: Processing a sync map item add for something that shouldn't have had local pending changes but "
          "did.  This could result in a duplicate item and shouldn't ever really happen.");
    item->setParentSyncId(static_cast<int32_t>(parent));
    item->setNativeId(nativeId);
    item->setChangeKey(key);
    item->setRemoteChangeCount(local ? 0 : remoteCount);
    item->addStateFlags(JEX_SYNC_MAP_ADDED | (queued ? JEX_SYNC_MAP_QUEUED : 0));
  }
  r = isNew ? m_items->itemAdded(item) : m_items->itemModified(item);
  // Comes after the store call because a new item becomes known to the manager only through
  // itemAdded.
  if (r == JEX_S_OK && item->hasPendingChanges()) r = m_items->inMemoryReferencesEstablished(item);
  item->release();
  return r;
}

JexResult JexSyncMap::itemAdded(long parentSyncId, long syncId, JexSyncItemIdentifier* nativeId,
                                JexSyncItemChangeKey* changeKey, unsigned short dataType) {
  return added(true, parentSyncId, syncId, nativeId, changeKey, dataType, 0, false);
}

JexResult JexSyncMap::itemRemotelyAdded(long parentSyncId, long syncId, JexSyncItemIdentifier* nativeId,
                                        JexSyncItemChangeKey* changeKey, unsigned short dataType,
                                        unsigned short remoteChangeCount, bool queued) {
  return added(false, parentSyncId, syncId, nativeId, changeKey, dataType, remoteChangeCount, queued);
}

// Common path of local and remote changes; an unknown id is an error, not an add. The change is
// compared with the latest known state, then applied in place or appended as a pending change.
JexResult JexSyncMap::changed(bool local, long parent, long syncId, JexSyncItemIdentifier* nativeId,
                              JexSyncItemChangeKey* key, unsigned short remoteCount, bool force, bool silent) {
  touch(syncId);
  JexSyncMapItem* item = nullptr;
  JexResult r = findItem(syncId, &item);
  if (JexFailed(r)) return r;
  const JexSyncMapItem* latest = item->getLatestItem();
  // Nothing to do when parent and key match the latest state. A remote change must also bring the
  // stored count: with the same key, count 4 again is skipped, but 5 goes on. A null key cannot
  // match, so it goes on as a change.
  if (!force && latest->getParentSyncId() == parent && key && key->equals(item->getLatestChangeKey()) &&
      (local || item->getRemoteChangeCount() == remoteCount)) {
    item->release();
    return JEX_S_OK;
  }
  // A silent change leaves both counts untouched, so the new state is stored under the numbers of
  // the previous one.
  if (!silent) {
    if (local) item->setLocalChangeCount(static_cast<uint16_t>(item->getLocalChangeCount() + 1));
    else item->setRemoteChangeCount(remoteCount);
  }
  // A plain local change leaves a pruned item pruned; a remote or forced one brings it back.
  bool unprune = !local || force;
  // With pending changes kept, only an item without any may be altered directly, and then only by
  // a remote or silent change. Once something is pending, even a remote change is appended behind
  // it, so the order of changes is kept.
  if (!m_keepPending || (!item->hasPendingChanges() && (!local || silent))) {
    item->setParentSyncId(static_cast<int32_t>(parent));
    if (nativeId) item->setNativeId(nativeId);
    if (key) item->setChangeKey(key);
    item->addStateFlags(JEX_SYNC_MAP_MODIFIED);
    if (unprune) item->removeStateFlags(JEX_SYNC_MAP_PRUNED);
  } else {
    auto* pending = new (std::nothrow)
        JexSyncMapItem(static_cast<int32_t>(parent), static_cast<int32_t>(syncId),
                       nativeId ? nativeId : item->getNativeId(), key ? key : item->getChangeKey(),
                       item->getDataType());
    if (!pending) {
      item->release();
      return JEX_E_OUT_OF_MEMORY;
    }
    pending->setLocalChangeCount(item->getLocalChangeCount());
    pending->setRemoteChangeCount(item->getRemoteChangeCount());
    // Starts from the latest state, so earlier flags are not lost: a change after a pending add
    // carries both ADDED and MODIFIED. Read it before addPendingChange, which alters what the
    // latest state is.
    pending->setStateFlags(item->getLatestItem()->getStateFlags() | JEX_SYNC_MAP_MODIFIED);
    if (unprune) pending->removeStateFlags(JEX_SYNC_MAP_PRUNED);
    item->addPendingChange(pending);
    r = m_items->inMemoryReferencesEstablished(item);
  }
  if (r == JEX_S_OK) r = m_items->itemModified(item);
  item->release();
  return r;
}

JexResult JexSyncMap::itemChanged(long parentSyncId, long syncId, JexSyncItemIdentifier* nativeId,
                                  JexSyncItemChangeKey* changeKey, bool force, bool silent) {
  // The remote count of 0 is a filler: changed does not read it for local changes.
  return changed(true, parentSyncId, syncId, nativeId, changeKey, 0, force, silent);
}

JexResult JexSyncMap::itemRemotelyChanged(long parentSyncId, long syncId, JexSyncItemIdentifier* nativeId,
                                          JexSyncItemChangeKey* changeKey, unsigned short remoteChangeCount) {
  return changed(false, parentSyncId, syncId, nativeId, changeKey, remoteChangeCount, false, false);
}

// Common path of deletes and prunes from either side. The item is marked with a flag and an empty
// change key, either in place or through a pending change; local calls pass a remote count that is
// not used.
JexResult JexSyncMap::removed(bool local, bool prune, bool direct, long syncId, unsigned short remoteCount) {
  touch(syncId);
  JexSyncMapItem* item = nullptr;
  JexResult r = findItem(syncId, &item);
  if (JexFailed(r)) return r;
  if (local) item->setLocalChangeCount(static_cast<uint16_t>(item->getLocalChangeCount() + 1));
  else item->setRemoteChangeCount(remoteCount);
  JexResult made = JEX_S_OK;
  JexSyncItemChangeKey* empty =
      m_serviceInfo->createPlatformChangeKeyFromBuffer(item->getDataType(), nullptr, 0, &made);
  if (!empty) {
    item->release();
    return JexFailed(made) ? made : JEX_E_OUT_OF_MEMORY;
  }
  // With pending changes kept and none present, a remote removal or a direct local prune is
  // applied at once, while a local delete waits as a pending change. If anything is already
  // pending, every removal is appended.
  bool inPlace = !m_keepPending || (!item->hasPendingChanges() && (!local || (prune && direct)));
  uint16_t flag = prune ? JEX_SYNC_MAP_PRUNED : JEX_SYNC_MAP_DELETED;
  if (inPlace) {
    item->setChangeKey(empty);
    item->addStateFlags(flag);
    if (prune) item->removeStateFlags(JEX_SYNC_MAP_QUEUED);
    r = m_items->itemRemoved(item);
    // A pruned item stays findable, since changed can later clear its PRUNED flag, so it is stored
    // again after itemRemoved. A delete stops at itemRemoved.
    if (r == JEX_S_OK && prune) r = m_items->itemModified(item);
  } else {
    auto* pending = new (std::nothrow) JexSyncMapItem(item->getParentSyncId(), item->getSyncId(),
                                                      item->getNativeId(), empty, item->getDataType());
    if (!pending) {
      empty->release();
      item->release();
      return JEX_E_OUT_OF_MEMORY;
    }
    pending->setLocalChangeCount(item->getLocalChangeCount());
    pending->setRemoteChangeCount(item->getRemoteChangeCount());
    // Keeps the flags of the latest state and adds the removal, so a delete after a pending add
    // carries both ADDED and DELETED.
    pending->setStateFlags(item->getLatestItem()->getStateFlags() | flag);
    if (prune) pending->removeStateFlags(JEX_SYNC_MAP_QUEUED);
    item->addPendingChange(pending);
    r = m_items->inMemoryReferencesEstablished(item);
    if (r == JEX_S_OK) r = m_items->itemModified(item);
  }
  // Our own reference, released on every path once the item or the pending change has been given
  // the key.
  empty->release();
  item->release();
  return r;
}

JexResult JexSyncMap::itemDeleted(long syncId) { return removed(true, false, false, syncId, 0); }

JexResult JexSyncMap::itemRemotelyDeleted(long syncId, unsigned short remoteChangeCount) {
  return removed(false, false, false, syncId, remoteChangeCount);
}

JexResult JexSyncMap::itemPruned(long syncId, bool direct) { return removed(true, true, direct, syncId, 0); }

JexResult JexSyncMap::itemRemotelyPruned(long syncId, unsigned short remoteChangeCount) {
  return removed(false, true, false, syncId, remoteChangeCount);
}

// Swaps only the native id; sync id, change key, counts and flags stay. It does not stamp the item
// for the current pass, unlike an add, change or removal.
JexResult JexSyncMap::reassociateItem(JexSyncItemIdentifier* oldNativeId, JexSyncItemIdentifier* newNativeId) {
  JexSyncMapItem* item = nullptr;
  JexResult r = m_items->getItem(oldNativeId, &item, nullptr, nullptr, nullptr);
  if (JexFailed(r)) return r;
  item->setNativeId(newNativeId);
  r = m_items->itemModified(item);
  item->release();
  return r;
}

// ---- pending changes ----

JexResult JexSyncMap::pendingChangeComplete(long syncId, unsigned short lc, unsigned short rc) {
  JexSyncMapItem* item = nullptr;
  JexResult r = findItem(syncId, &item);
  if (JexFailed(r)) return r;
  // The counts name the change that was carried out. Any result but JEX_S_OK is returned without
  // storing anything.
  r = item->pendingChangeComplete(lc, rc);
  if (r == JEX_S_OK) {
    // With changes still waiting, the item is stored as deleted or modified according to its own
    // state. With none left, the manager is told so instead, with true here and false where
    // pending changes are dropped.
    if (!item->hasPendingChanges()) r = m_items->inMemoryReferencesRemoved(item, true);
    else r = item->isDeleted() ? m_items->itemRemoved(item) : m_items->itemModified(item);
  }
  item->release();
  return r;
}

JexResult JexSyncMap::removePendingChange(long syncId, unsigned short lc, unsigned short rc) {
  if (!m_keepPending) return JEX_S_OK;
  JexSyncMapItem* item = nullptr;
  JexResult r = findItem(syncId, &item);
  if (JexFailed(r)) return r;
  item->removePendingChange(lc, rc);
  // The manager's result is not passed on: dropping a pending change reports success once the item
  // was found.
  if (!item->hasPendingChanges()) m_items->inMemoryReferencesRemoved(item, false);
  item->release();
  return JEX_S_OK;
}

JexResult JexSyncMap::removePendingChanges(long syncId) {
  if (!m_keepPending) return JEX_S_OK;
  JexSyncMapItem* item = nullptr;
  JexResult r = findItem(syncId, &item);
  if (JexFailed(r)) return r;
  if (item->removePendingChanges() == JEX_S_OK) m_items->inMemoryReferencesRemoved(item, false);
  item->release();
  return JEX_S_OK;
}

// ---- passes and additional data ----

JexResult JexSyncMap::beginProcessingPass() {
  if (!m_trackPasses) return JEX_S_OK;
  // Stamps live for one pass. If item 7 is touched in pass 3 it is stored as 3; starting pass 4
  // empties the table, so 7 is no longer ignored until it is touched again.
  m_processed.clear();
  ++m_pass;
  logger()->debug("Beginning processing pass %d", static_cast<int>(m_pass));
  return JEX_S_OK;
}

unsigned long JexSyncMap::getLastProcessingId(JexSyncMapItem* item) const {
  // The result 0 covers three cases: tracking is off, there is no item, or the item has not been
  // touched since the pass began.
  if (!m_trackPasses || !item) return 0;
  auto found = m_processed.find(item->getSyncId());
  return found == m_processed.end() ? 0 : found->second;
}

// True once the item went through an add, change or removal in the current pass, whether that came
// from the local or the remote side.
bool JexSyncMap::shouldIgnoreLocalUpdateForItem(long syncId) const {
  if (!m_trackPasses) return false;
  auto found = m_processed.find(static_cast<int32_t>(syncId));
  return found != m_processed.end() && found->second == m_pass;
}

JexResult JexSyncMap::getNextSyncId(long* out) { return m_additionalData->getNextSyncId(out); }

unsigned long JexSyncMap::getDataStoreChangeCount() const { return m_additionalData->getDataStoreChangeCount(); }

JexResult JexSyncMap::setDataStoreChangeCount(unsigned long count) {
  return m_additionalData->setCurDataStoreChangeCount(count);
}

void JexSyncMap::dumpContents() {
  logger()->info("Dumping sync map contents:");
  JexIterator<JexSyncMapItem*>* it = getMapIterator();
  JexSyncMapItem* item = nullptr;
  while (it->getNext(&item)) {
    if (item->getNativeId()) {
      JexString text = item->getNativeId()->serializeToString();
      // Limits the logged id to 1024 characters: a text of 1500 loses the 476 from position 1024
      // on.
      if (text.getLength() > 1024) text.deleteRange(1024, text.getLength() - 1024);
      logger()->info("sync id: %d, state flags: %d, parent sync id: %d, native id: %lls", item->getSyncId(),
                     item->getStateFlags(), item->getParentSyncId(), text.c_str());
    } else {
      logger()->info("sync id: %d, state flags: %d, parent sync id: %d, native id: NULL", item->getSyncId(),
                     item->getStateFlags(), item->getParentSyncId());
    }
  }
  it->release();
}

void JexSyncMap::dumpCaches(JexWriter& writer, const char16_t* prefix) const { m_items->dumpCaches(writer, prefix); }
