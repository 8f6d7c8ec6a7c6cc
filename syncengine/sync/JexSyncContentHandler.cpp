/*
 * Keeps a data store in step with a remote endpoint. initialize builds the sync map and must run
 * before anything that uses it. Received data enters at processData, which applies the items as
 * one group to the data store and the map and then sends their results. Local changes enter at
 * itemChanged, itemDeleted or itemPruned, are recorded in the map and the change log, and go out
 * through sendPendingChanges and sendCurPackage. Packages with observed delivery stay in
 * m_sentPackages until an answer or a failure takes them out. Two change counts, one per side,
 * decide what is obsolete or in conflict.
 */
#include "JexSyncContentHandler.h"

#include <utility>
#include <vector>

#include "JexError.h"
#include "JexLogger.h"
#include "JexSyncDataStore.h"
#include "JexSyncItemIdentifier.h"
#include "JexSyncMapItem.h"
#include "JexSyncServiceInfo.h"
#include "JexSyncTxLog.h"

namespace {
JexLogger* logger() {
  // The slot is thread_local, so two threads never share one when they look the logger up.
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("Sync.Handler", slot);
}

// Releases an identifier or entry when the scope ends.
template <class T>
struct Held {
  // Takes over a reference and adds none. A copy of a Held would release the same reference twice,
  // so it stays a local that is not copied. An already filled one must not be passed through
  // out(), because the old pointer would be overwritten without a release.
  T* p = nullptr;
  ~Held() { jexRelease(p); }
  T** out() { return &p; }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// Tells a refusal by the transport from other failures with the same middle bits. 0xC005FF10 gives
// 0xC005 after the shift and 5 after the mask, and has the FF byte set, so it matches. The timeout
// code 0xC0050006 also gives 5 but lacks the FF byte, so it does not.
bool isTransportNack(JexResult r) {
  return JexFailed(r) && ((r >> 16) & 0x3FFF) == 5 && (r & 0xC005FF00u) == 0xC005FF00u;
}
}  // namespace

// The sync map entries of the handler, each with a reference.
#define ITM_FMT5 "[itm=%#x rc=%ld lrc=%ld rlc=%ld lc=%ld], "
// The four counts as seen from here: rc is the sender's own count on the received item, lrc the
// sender's count last recorded in the entry, rlc the count of ours that the sender knew, lc our
// own count in the entry. The arguments must stay in the order of the format, as nothing else ties
// them together.
#define ITM_ARGS5(item, entry)                                                                    \
  (item).getId(), static_cast<long>((item).getLocalChangeCount()),                                \
      static_cast<long>((entry)->getRemoteChangeCount()), static_cast<long>((item).getRemoteChangeCount()), \
      static_cast<long>((entry)->getLocalChangeCount())
#define ITM_FMT3 "[itm=%#x rc=%ld rlc=%ld], "
// For items without a map entry, so the two counts that an entry would supply are left out.
#define ITM_ARGS3(item) \
  (item).getId(), static_cast<long>((item).getLocalChangeCount()), static_cast<long>((item).getRemoteChangeCount())

// The data store, service info and log are borrowed: the destructor frees none of them, so they
// must outlive the handler. The sync map is not built here but in initialize. The handler type
// later decides which side gives way in a conflict.
JexSyncContentHandler::JexSyncContentHandler(JexSyncHandlerType type, JexSyncDataStore* dataStore,
                                             JexSyncServiceInfo* serviceInfo, JexSyncTxLog* txLog,
                                             bool retainFailedChanges, const JexSyncMapFileFactory& files)
    : m_handlerType(type),
      m_files(files),
      m_pDataStore(dataStore),
      m_pServiceInfo(serviceInfo),
      m_pTxLog(txLog),
      m_bRetainFailedChanges(retainFailedChanges) {}

JexSyncContentHandler::~JexSyncContentHandler() {
  // Deliveries are abandoned before the packages are deleted, because the transport holds these
  // packages as callback contexts. The observer must be the one the sends were made with, so both
  // places ask getTransportDeliveryObserver.
  if (m_pServiceInfo && m_pServiceInfo->getTransport())
    m_pServiceInfo->getTransport()->abandonDeliveries(getTransportDeliveryObserver());
  jexRelease(m_pCurChangeBatchFolder);
  forgetStoredCopies();
  for (JexSyncPackage* p : m_sentPackages) delete p;
  m_sentPackages.clear();
}

// Builds the map, loads it with the attributes of the service info (capacity 256 unless that call
// changes it) and puts log entries that were in delivery at the last shutdown back in line. The
// log is reset even when the map fails to initialize; the map's result is what the caller gets.
JexResult JexSyncContentHandler::initialize(const char16_t* prefix, bool fileFlag) {
  m_pSyncMap = std::make_unique<JexSyncMap>(m_handlerType, m_pServiceInfo, m_pDataStore,
                                            m_handlerType == JEX_SYNC_HANDLER_TYPE_SERVER, fileFlag, m_files);
  bool small = false, last = false;
  unsigned long capacity = 256;
  m_pServiceInfo->getSyncMapAttributes(&small, &capacity, &last);
  JexResult r = m_pSyncMap->initialize(prefix, small, capacity, last);
  if (m_pTxLog->resetPendingSends(0)) logger()->warning("Recovering items that were in delivery during last shutdown");
  return r;
}

// Observers are borrowed and held once: adding the same one again, or removing one that is not
// there, gives JEX_E_UTILITY_ERROR.
JexResult JexSyncContentHandler::addSyncEventObserver(JexSyncEventObserver* observer) {
  return m_observers.insert(observer).second ? JEX_S_OK : JEX_E_UTILITY_ERROR;
}

JexResult JexSyncContentHandler::removeSyncEventObserver(JexSyncEventObserver* observer) {
  return m_observers.erase(observer) > 0 ? JEX_S_OK : JEX_E_UTILITY_ERROR;
}

void JexSyncContentHandler::notifyObserverSyncPackageReceived(JexSyncPackage* package) {
  // Walks a copy, so an observer may add or remove observers from within its callback without
  // upsetting the loop. Such a change takes effect from the next notification on.
  auto observers = m_observers;
  for (auto* o : observers) o->syncPackageReceived(package);
}

void JexSyncContentHandler::notifyObserverSyncPackageDeliveryNotification(JexSyncPackage* package, JexResult result) {
  auto observers = m_observers;
  for (auto* o : observers) o->syncPackageDeliveryNotification(package, result);
}

void JexSyncContentHandler::reset() {
  // On a device the data store count restarts from 0 as well; on the other handler types it is
  // left to resetAll.
  if (m_handlerType == JEX_SYNC_HANDLER_TYPE_DEVICE) m_pSyncMap->setDataStoreChangeCount(0);
  m_pSyncMap->resetAll(true);
  m_pDataStore->resetData();
}

// The remote side wants everything again. Map, log, open transactions, batch and half-filled
// package are dropped first and the data store is told last, so items it reports in response meet
// an empty map and are announced as adds instead of being compared with old entries.
JexResult JexSyncContentHandler::sendFullItemRefreshResponse() {
  m_pSyncMap->resetAll(true);
  m_pTxLog->obliterate();
  m_nPendingTransactions = 0;
  m_bInChangeBatch = false;
  jexRelease(m_pCurChangeBatchFolder);
  m_pCurPackage.reset();
  m_pDataStore->refreshAllRequested();
  return JEX_S_OK;
}

JexResult JexSyncContentHandler::sendCheckForUpdatesResponse() {
  m_pDataStore->checkForUpdatesRequested();
  return JEX_S_OK;
}

// Empties the log alone; the map keeps its entries and counts.
JexResult JexSyncContentHandler::clearPendingChanges() { return m_pTxLog->obliterate(); }

JexTransportDeliveryObserver* JexSyncContentHandler::getTransportDeliveryObserver() {
  // An observer supplied by the service info takes precedence over the handler itself. In that
  // case delivery callbacks reach the handler only if that observer passes them on.
  JexTransportDeliveryObserver* own = m_pServiceInfo ? m_pServiceInfo->getTransportDeliveryObserver() : nullptr;
  return own ? own : this;
}

// ---- received items ----

JexSyncItemResult JexSyncContentHandler::processReceivedItem(void* context, const JexSyncItem& item) {
  // The data store sees the item before it is looked up or checked, a null one included, and can
  // refuse it by returning a failure.
  JexResult r = m_pDataStore->prepareForProcessingReceivedItem(item);
  if (JexFailed(r)) return JexSyncItemResult(r);
  // A null item has no update type to read, so 0 stands in for it; the check for null items is in
  // processReceivedItemChange.
  switch (item.isNull() ? 0 : item.getUpdateType()) {
    case JEX_SYNC_OP_ITEM_REQUEST:
      return JexSyncItemResult(processReceivedItemRequest(context, item));
    case JEX_SYNC_OP_ITEM_RESPONSE:
      return JexSyncItemResult(processReceivedItemResponse(item));
    default:
      return processReceivedItemChange(item);
  }
}

JexSyncItemResult JexSyncContentHandler::processReceivedItemChange(const JexSyncItem& item) {
  if (item.isNull()) {
    logger()->warning("Warning, received invalid (null) change item, ignoring.");
    return JexSyncItemResult(JEX_E_INVALID_SYNC_UPDATE);
  }
  logger()->trace("JexSyncContentHandler::processReceivedItemChange called with item id %d", item.getId());
  JexSyncMapItem* entry = m_pSyncMap->getItem(static_cast<long>(item.getId()));
  // An entry whose add is still queued does not block a repeated add: that add is treated as if
  // the item were unknown. Other operations on a queued entry take the path for existing items.
  if (!entry || (entry->isQueued() && item.getUpdateType() == JEX_SYNC_OP_ADD)) {
    jexRelease(entry);
    int32_t op = item.getUpdateType();
    // There is nothing to remove, so success is reported. The sender can then settle its change
    // instead of retrying a removal that has no target.
    if (op == JEX_SYNC_OP_PRUNE || op == JEX_SYNC_OP_DELETE) {
      logger()->info(ITM_FMT3 "got prune or delete for unknown item, ignoring as obsolete", ITM_ARGS3(item));
      return JexSyncItemResult(JEX_S_OK);
    }
    logger()->debug(ITM_FMT3 "update flags: %d, processing received change for yet unknown item", ITM_ARGS3(item),
                    static_cast<int>(item.getUpdateFlags()));
    return processReceivedItemChangeForNewItem(item);
  }
  logger()->debug(ITM_FMT5 "processing received change", ITM_ARGS5(item, entry));
  JexSyncItemResult result = processReceivedItemChangeForExistingItem(item, entry);
  entry->release();
  return result;
}

// Stores an item that has no usable map entry yet. The order is: check the change, find the native
// parent folder, look for a local duplicate if asked, then either add the item or merge it with
// the duplicate. The map entry is written after the data store call has succeeded, so a refused
// item leaves no entry behind.
JexSyncItemResult JexSyncContentHandler::processReceivedItemChangeForNewItem(const JexSyncItem& item) {
  logger()->trace("JexSyncContentHandler::processReceivedItemChangeForNewItem called with item id %#x", item.getId());
  JexSyncItemData data = item.getItemData();
  if (data.isNull()) {
    logger()->warning(ITM_FMT3 "item data was null, update invalid", ITM_ARGS3(item));
    return JexSyncItemResult(JEX_E_INVALID_SYNC_UPDATE);
  }
  if (item.getUpdateType() != JEX_SYNC_OP_ADD) {
    logger()->warning(ITM_FMT3 "update type: %ld not an add in the add case, update invalid", ITM_ARGS3(item),
                      static_cast<long>(item.getUpdateType()));
    return JexSyncItemResult(JEX_E_INVALID_SYNC_UPDATE);
  }
  bool isFolder = item.getDataType() == JEX_SYNC_DATA_TYPE_FOLDER;
  if (isFolder)
    logger()->info("About to try adding folder name='%lls' id='%#x' parent_id='%#x'", JexFolder(data).getFolderName().c_str(),
                   item.getId(), item.getParentFolderId());
  Held<JexSyncFolderIdentifier> folder;
  // The parent must already be mapped. An item that arrives before its folder fails here and is
  // reported to the sender with this error.
  JexResult r = m_pSyncMap->getNativeFolderIdFromSyncFolderId(item.getParentFolderId(), folder.out());
  if (JexFailed(r)) {
    logger()->warning(ITM_FMT3 "failed to get native folder id from sync folder id, result: %#x", ITM_ARGS3(item), r);
    return JexSyncItemResult(r);
  }
  Held<JexSyncItemIdentifier> duplicate;
  // Bit 1 asks for a duplicate search, bit 2 for merging both versions, bit 4 lets the local
  // version win. With 1 the received data replaces the local data; with 5 the local data is kept;
  // with 3 both are merged with the received data first; with 7 they are merged with the local
  // data first.
  uint32_t flags = item.getUpdateFlags();
  if (flags & 1) {
    r = m_pDataStore->findDuplicate(folder.p, data, duplicate.out());
    if (JexFailed(r)) {
      logger()->warning(ITM_FMT3 "failed to search for a duplicate item, result: %#x", ITM_ARGS3(item), r);
      return JexSyncItemResult(r);
    }
  }
  Held<JexSyncItemIdentifier> id;
  Held<JexSyncItemChangeKey> key;
  if (!duplicate) {
    // An earlier try of this add may have stored the item without its
    // entry: that copy becomes the item, nothing is added twice.
    Held<JexSyncItemIdentifier> copy;
    // The map is asked first, since finding a copy can mean listing the whole folder. Folders are
    // not searched for copies.
    if (!isFolder && m_pSyncMap->mayHoldReceivedAdd(item.getId()))
      copy.p = takeStoredCopyOf(item.getParentFolderId(), folder.p, data);
    if (copy) logger()->info(ITM_FMT3 "stored by an earlier try of the add, taken as its item", ITM_ARGS3(item));
    JexResult added = copy       ? m_pDataStore->takeStoredCopy(folder.p, copy.p, data, id.out(), key.out())
                      : isFolder ? m_pDataStore->addFolder(folder.p, JexFolder(data), id.out(), key.out())
                                 : m_pDataStore->addItem(folder.p, data, id.out(), key.out());
    if (JexFailed(added)) {
      logger()->warning(isFolder ? ITM_FMT3 "addFolder failed, result: %#x" : ITM_FMT3 "addItem failed, result: %ld",
                        ITM_ARGS3(item), added);
      return JexSyncItemResult(added);
    }
    // When the data store names no new identifier, the copy's own one is used. It needs a second
    // reference because both copy and id release theirs at the end of the scope.
    if (copy && !id) {
      copy->addRef();
      id.p = copy.p;
    }
    if (!key) {
      logger()->error("Adding a new item did not yield a change key - could not add mapping for the item");
      return JexSyncItemResult(added);
    }
    // The last argument tells the map that the data store has only queued the add.
    // processReceivedItemChange relies on the queued state when the same add arrives again.
    r = m_pSyncMap->itemRemotelyAdded(item.getParentFolderId(), item.getId(), id.p, key.p,
                                      id ? id->getDataType() : item.getDataType(), item.getLocalChangeCount(),
                                      added == JEX_S_QUEUED);
    if (JexFailed(r)) {
      logger()->warning(ITM_FMT3 "itemRemotelyAdded failed, result: %ld", ITM_ARGS3(item), r);
      return JexSyncItemResult(r);
    }
    // Consumed means the data store took the item but does not keep it in step any longer, so the
    // entry is pruned at once. It has to exist first, hence the order.
    if (added == JEX_S_CONSUMED) m_pSyncMap->itemPruned(item.getId(), true);
    return JexSyncItemResult(added);
  }
  // A local duplicate: it gives way to one item carrying the kept data.
  r = itemDeleted(folder.p, duplicate.p);
  if (JexFailed(r) && r != JEX_E_NOT_FOUND) {
    logger()->warning(ITM_FMT3 "failed to mark the duplicate item as deleted in the client side, result: %#x",
                      ITM_ARGS3(item), r);
    return JexSyncItemResult(r);
  }
  JexSyncItemData local;
  r = m_pDataStore->getItem(folder.p, duplicate.p, local, JexSyncItemData(JexObject()));
  if (JexFailed(r)) {
    logger()->warning(ITM_FMT3 "failed to retrieve the data of local duplicate item, result: %#x", ITM_ARGS3(item), r);
    return JexSyncItemResult(r);
  }
  // Without the merge bit one version wins whole. With it, the version passed first to
  // mergeEntries is the one that bit 4 selects.
  JexSyncItemData kept = (flags & 4) ? local : data;
  if (flags & 2) {
    JexSyncItemData merged;
    r = (flags & 4) ? m_pDataStore->mergeEntries(local, data, merged) : m_pDataStore->mergeEntries(data, local, merged);
    if (JexFailed(r)) return JexSyncItemResult(r);
    kept = merged;
  }
  Held<JexSyncItemIdentifier> reassociated;
  Held<JexSyncItemChangeKey> reassociatedKey;
  JexResult replaced = m_pDataStore->replaceItem(folder.p, duplicate.p, kept, id.out(), key.out(), reassociated.out(),
                                                 reassociatedKey.out());
  if (JexFailed(replaced)) {
    logger()->warning("Failed to update item, result: %#x", replaced);
    return JexSyncItemResult(replaced);
  }
  // The replacement can give the old local item another native identity, so its retired entry is
  // moved to that identity, leaving the duplicate's identifier free for the received id. As with
  // the delete, a duplicate without an entry is no error.
  r = m_pSyncMap->reassociateItem(duplicate.p, reassociated.p);
  if (JexFailed(r) && r != JEX_E_NOT_FOUND) {
    logger()->warning("Failed to re-associate duplicate item, result: %#x", r);
    return JexSyncItemResult(r);
  }
  // The replaced item may have kept its identity and yielded no new identifier; then the
  // duplicate's own one is mapped.
  JexSyncItemIdentifier* mapped = id ? id.p : duplicate.p;
  JexSyncItemChangeKey* mappedKey = reassociatedKey ? reassociatedKey.p : key.p;
  r = m_pSyncMap->itemRemotelyAdded(item.getParentFolderId(), item.getId(), mapped, mappedKey, item.getDataType(),
                                    item.getRemoteChangeCount(), false);
  if (JexFailed(r)) {
    logger()->warning(ITM_FMT3 "failed to update item in the sync map, result: %#x", ITM_ARGS3(item), r);
    return JexSyncItemResult(r);
  }
  if (replaced == JEX_S_CONSUMED) m_pSyncMap->itemPruned(item.getId(), true);
  // Reads the item back because the data store may have reformatted it, and announces that stored
  // form as a forced local change. This is how the remote side learns the outcome of the merge,
  // not just that its add arrived.
  JexSyncItemData stored;
  r = m_pDataStore->getItem(folder.p, mapped, stored, JexSyncItemData(JexObject()));
  if (JexFailed(r)) {
    logger()->warning("Failed to retrieve the reformatted data from data store, result: %#x", r);
    return JexSyncItemResult(r);
  }
  return JexSyncItemResult(itemChanged(folder.p, mapped, mappedKey, nullptr, stored, JEX_SYNC_CHANGE_FORCE));
}

// Decides what happens when both sides changed an item. Success with settled set lets the received
// change go on and be answered as a resolved conflict; a failure stops it. reannounce asks the
// caller to send the local state back afterwards. If local is filled, the caller puts it into the
// result.
JexResult JexSyncContentHandler::processReceivedConflict(const JexSyncItem& item, JexSyncMapItem* entry,
                                                         JexSyncItem* local, bool* settled, bool* reannounce) {
  int32_t op = item.getUpdateType();
  // Two live versions compete only if the entry is not removed and the received change is no
  // delete or prune. In the other cases a removal is involved, so there is no content to
  // reconcile.
  if (!entry->isRemoved() && op != JEX_SYNC_OP_DELETE && op != JEX_SYNC_OP_PRUNE) {
    // A handler that is not a device accepts the received version and then announces what it
    // holds. The device does the opposite, so exactly one side of a device and server pair
    // resolves the conflict and the two do not overwrite each other in turn.
    if (m_handlerType != JEX_SYNC_HANDLER_TYPE_DEVICE) {
      *settled = *reannounce = true;
      return JEX_S_OK;
    }
    logger()->info(ITM_FMT5 "detected conflict.  Ignoring change so that it can be resolved on the server first.",
                   ITM_ARGS5(item, entry));
    *local = JexSyncItem(item.getParentFolderId(), item.getId(), entry->getLocalChangeCount(),
                         item.getLocalChangeCount(), item.getDataType());
    return JEX_E_SYNC_CONFLICT_DETECTED;
  }
  logger()->info(entry->isRemoved() ? "Received conflict for item that was locally removed, ignoring change."
                                    : "Received conflict of delete or prune for item that was not locally removed, "
                                      "allowing change to go through.");
  *settled = true;
  return JEX_S_OK;
}

// Applies a change to an item that has an entry. The steps build on each other: drop obsolete
// changes, answer for dissociated items, detect a conflict, find the target folder, apply by
// update type, and finally report a settled conflict. The map is told of an update or delete after
// the data store has accepted it.
JexSyncItemResult JexSyncContentHandler::processReceivedItemChangeForExistingItem(const JexSyncItem& item,
                                                                                  JexSyncMapItem* entry) {
  logger()->trace("JexSyncContentHandler::processReceivedItemChangeForExistingItem called with item id %d", item.getId());
  // Counts on the received item are from the sender's point of view, so its local count is
  // compared with our remote one and its remote count with our local one. With rc=5, lrc=4, rlc=2,
  // lc=3 the change is new (5 > 4) but its sender had not seen our change 3 (2 < 3), which is a
  // conflict.
  uint16_t rc = item.getLocalChangeCount(), rlc = item.getRemoteChangeCount();
  uint16_t lrc = entry->getRemoteChangeCount(), lc = entry->getLocalChangeCount();
  // An equal count means the change was recorded before: rc=4 against lrc=4 is a repeat. An entry
  // whose latest item has state flags 0 is let through whatever the counts say.
  if (!(rc > lrc || entry->getLatestItem()->getStateFlags() == 0)) {
    logger()->info(ITM_FMT5 "rc <= lrc, received obsolete update, ignoring", ITM_ARGS5(item, entry));
    // For a removed entry the answer is consumed, which makes the sender prune its entry and stop
    // sending changes for the item.
    return JexSyncItemResult(entry->isRemoved() ? JEX_S_CONSUMED : JEX_E_OLD_SYNC_UPDATE);
  }
  // An entry without a native identifier no longer stands for an item in the data store. Consumed
  // tells the sender to prune it on its side too.
  JexSyncItemIdentifier* native = entry->getNativeId();
  if (!native) {
    logger()->info(ITM_FMT5 "was dissociated locally, informing remote server", ITM_ARGS5(item, entry));
    return JexSyncItemResult(JEX_S_CONSUMED);
  }
  Held<JexSyncFolderIdentifier> folder;
  JexResult r = m_pSyncMap->getNativeFolderIdFromSyncFolderId(entry->getParentSyncId(), folder.out());
  if (JexFailed(r)) {
    logger()->warning(ITM_FMT5 "failed to get native folder id from sync folder id, result: %#x", ITM_ARGS5(item, entry), r);
    return JexSyncItemResult(r);
  }
  bool settled = false, reannounce = false;
  // The data store can report a local edit that has not reached the map yet. Counts alone would
  // miss it, since lc is not raised until itemChanged has run.
  bool upToDate = m_pDataStore->isItemUpToDateForChange(folder.p, native, entry->getChangeKey(), item);
  if (rlc < lc || !upToDate) {
    // Changes without item data skip the conflict rules and go on as they are; there is no content
    // that could overwrite a local edit.
    if (item.hasItemData()) {
      JexSyncItem local{JexObject()};
      r = processReceivedConflict(item, entry, &local, &settled, &reannounce);
      // The local item in the result carries our current count. The sender reads it in
      // processReceivedItemResults, catches up with that count and sends its change again.
      if (JexFailed(r)) return local.isNull() ? JexSyncItemResult(r) : JexSyncItemResult(r, local);
    }
  } else if (rlc > lc) {
    logger()->warning(ITM_FMT5 "rlc > lc, invalid state and update.  We should force a full refresh to get the state "
                               "consistent again but we do not yet so some issues may appear.",
                      ITM_ARGS5(item, entry));
    return JexSyncItemResult(entry->isRemoved() ? JEX_S_CONSUMED : JEX_E_INVALID_SYNC_UPDATE);
  }
  // The received item names the parent it should have now, the entry the parent it had so far.
  // When the two differ the item was moved, so both native folders are needed.
  Held<JexSyncFolderIdentifier> newFolder;
  r = m_pSyncMap->getNativeFolderIdFromSyncFolderId(item.getParentFolderId(), newFolder.out());
  if (JexFailed(r)) {
    logger()->warning(ITM_FMT5 "failed to get native updated folder id from updated sync folder id, result: %#x",
                      ITM_ARGS5(item, entry), r);
    return JexSyncItemResult(r);
  }
  // The folder known so far is preferred and the new one steps in when there is none.
  JexSyncFolderIdentifier* useFolder = folder ? folder.p : newFolder.p;
  bool isFolder = native->getDataType() == JEX_SYNC_DATA_TYPE_FOLDER;
  JexResult result = JEX_S_OK;
  switch (item.getUpdateType()) {
    case JEX_SYNC_OP_ADD:
    case JEX_SYNC_OP_UPDATE: {
      // The local removal wins over a received add or update. Consumed tells the sender to prune
      // the item.
      if (entry->isRemoved()) {
        logger()->info(ITM_FMT5 "received update or add for item that has already been removed, ignoring",
                       ITM_ARGS5(item, entry));
        result = JEX_S_CONSUMED;
        break;
      }
      Held<JexSyncItemIdentifier> newId;
      Held<JexSyncItemChangeKey> newKey;
      // The new parent goes along with the new content, so a move and an edit are one call to the
      // data store.
      result = isFolder ? m_pDataStore->updateFolder(native, JexFolder(item.getItemData()), newFolder.p, newId.out(),
                                                     newKey.out())
                        : m_pDataStore->updateItem(folder.p, native, item.getItemData(), newFolder.p, newId.out(),
                                                   newKey.out());
      if (JexFailed(result)) {
        logger()->warning(isFolder ? ITM_FMT5 "updateFolder call failed, result: %#x" : ITM_FMT5 "updateItem call failed, result: %#x",
                          ITM_ARGS5(item, entry), result);
        return JexSyncItemResult(result);
      }
      // Records the new parent, the identifier and key the data store returned, and the sender's
      // count rc. From then on the same change arriving again is found obsolete by the count check
      // above.
      r = m_pSyncMap->itemRemotelyChanged(item.getParentFolderId(), item.getId(), newId.p, newKey.p, rc);
      if (JexFailed(r)) {
        logger()->warning(ITM_FMT5 "itemRemotelyChanged failed, result: %#x", ITM_ARGS5(item, entry), r);
        return JexSyncItemResult(r);
      }
      if (result == JEX_S_CONSUMED) m_pSyncMap->itemPruned(item.getId(), true);
      break;
    }
    case JEX_SYNC_OP_DELETE:
      // A repeated delete is a success without effect, so the sender can settle it.
      if (entry->isDeleted()) {
        logger()->info(ITM_FMT5 "received delete for item that has already been deleted, ignoring", ITM_ARGS5(item, entry));
        result = JEX_S_OK;
        break;
      }
      // Deleting a folder takes its contents along in the data store, so their entries are marked
      // too. This touches the map directly and logs no change for each item; the sender does the
      // same in folderDeleted.
      if (isFolder) markContentsDeleted(item.getId());
      result = isFolder ? m_pDataStore->deleteFolder(native) : m_pDataStore->deleteItem(folder.p, native);
      if (JexFailed(result)) {
        logger()->warning(isFolder ? ITM_FMT5 "deleteFolder failed, result: %#x" : ITM_FMT5 "deleteItem failed, result: %#x",
                          ITM_ARGS5(item, entry), result);
        return JexSyncItemResult(result);
      }
      r = m_pSyncMap->itemRemotelyDeleted(item.getId(), rc);
      if (JexFailed(r)) {
        logger()->warning(ITM_FMT5 "itemRemotelyDeleted failed, result: %#x", ITM_ARGS5(item, entry), r);
        return JexSyncItemResult(r);
      }
      break;
    // A prune leaves the data store untouched: the item stays there but is no longer kept in step.
    // For a folder it is the items directly in it that are pruned, while the folder's entry stays
    // live.
    case JEX_SYNC_OP_PRUNE:
      if (entry->isPruned()) {
        logger()->info(ITM_FMT5 "received prune for item that has already been pruned, ignoring", ITM_ARGS5(item, entry));
        result = JEX_S_OK;
        break;
      }
      if (isFolder) {
        result = markContentsPruned(item.getId());
      } else {
        result = m_pSyncMap->itemRemotelyPruned(item.getId(), rc);
        if (JexFailed(result)) {
          logger()->warning(ITM_FMT5 "itemRemotelyPruned failed, result: %#x", ITM_ARGS5(item, entry), result);
          return JexSyncItemResult(result);
        }
      }
      break;
    default:
      logger()->warning(ITM_FMT5 "curItem received with unknown operation type %ld, ignoring", ITM_ARGS5(item, entry),
                        static_cast<long>(item.getUpdateType()));
      return JexSyncItemResult(JEX_E_INVALID_SYNC_UPDATE);
  }
  // A settled conflict is reported as JEX_E_SYNC_CONFLICT_RESOLVED although the change was
  // applied; the sender treats that code as success. Consumed keeps priority because it tells the
  // sender to prune.
  if (!JexFailed(result) && settled && result != JEX_S_CONSUMED) {
    if (reannounce) {
      // The log is first brought to the sender's count rc, then the stored item is announced with
      // force, so that a new change goes out even if the data store sees no difference. A failure
      // here is only logged, as the received change itself is already stored.
      m_pTxLog->resetForResendToRemote(0, item.getId(), rc);
      JexSyncItemData local;
      if (JexFailed(m_pDataStore->getItemForResolve(useFolder, entry->getNativeId(), local, JexSyncItemData(JexObject()))) ||
          JexFailed(itemChanged(useFolder, entry->getNativeId(), entry->getLatestChangeKey(), nullptr, local,
                                JEX_SYNC_CHANGE_FORCE)))
        logger()->error(
            "Error trying to notify of local change for conflict resolution. Change shouldn't be lost but a problem "
            "has been encountered.");
    }
    result = JEX_E_SYNC_CONFLICT_RESOLVED;
  }
  return JexSyncItemResult(result);
}

// Answers a request for item data. An item without an entry needs no answer and counts as success,
// whereas one with an entry but no native identifier is not found. The item data of the request is
// passed to the data store as the description of what is wanted.
JexResult JexSyncContentHandler::processReceivedItemRequest(void* context, const JexSyncItem& item) {
  JexSyncMapItem* entry = m_pSyncMap->getItem(static_cast<long>(item.getId()));
  if (!entry) return JEX_S_OK;
  Held<JexSyncMapItem> held{entry};
  if (!entry->getNativeId()) return JEX_E_NOT_FOUND;
  Held<JexSyncFolderIdentifier> folder;
  JexResult r = m_pSyncMap->getNativeFolderIdFromSyncFolderId(item.getParentFolderId(), folder.out());
  if (JexFailed(r)) return r;
  JexSyncItemData data;
  r = m_pDataStore->getItem(folder.p, entry->getNativeId(), data, item.getItemData());
  if (JexFailed(r)) return r;
  JexSyncItem answer(item.getParentFolderId(), entry->getSyncId(), entry->getLocalChangeCount(),
                     entry->getRemoteChangeCount(), entry->getDataType());
  answer.setUpdateType(JEX_SYNC_OP_ITEM_RESPONSE);
  answer.setItemData(data);
  // Sends a waiting package of another type first, because a package holds one type. One of the
  // same type stays current and takes this answer as well.
  JexResult flushed = sendAllCurPackageData(6, JEX_SYNC_PACKAGE_ITEM_DATA);
  if (JexFailed(flushed)) return flushed;
  if (!m_pCurPackage) {
    m_pCurPackage = std::make_unique<JexSyncPackage>(this, JEX_SYNC_PACKAGE_ITEM_DATA, JEX_SYNC_CALL_RESPONSE,
                                                     static_cast<int>(m_pSyncMap->getDataStoreChangeCount()));
    // The context identifies the request, and the transport needs it to route the response. It is
    // set when the package is created.
    m_pCurPackage->setContext(context);
  }
  m_pCurPackage->addItem(answer);
  sendAllCurPackageData(2, JEX_SYNC_PACKAGE_NONE);
  return r;
}

// Takes in data that getRemoteItemData asked for. The data store decides how to combine it with
// the item; the map then records a possibly new identifier and key, together with the sender's
// count.
JexResult JexSyncContentHandler::processReceivedItemResponse(const JexSyncItem& item) {
  JexSyncMapItem* entry = m_pSyncMap->getItem(static_cast<long>(item.getId()));
  if (!entry) return JEX_E_FAILED;
  Held<JexSyncMapItem> held{entry};
  if (!entry->getNativeId()) return JEX_E_NOT_FOUND;
  Held<JexSyncFolderIdentifier> folder;
  JexResult r = m_pSyncMap->getNativeFolderIdFromSyncFolderId(item.getParentFolderId(), folder.out());
  if (JexFailed(r)) return r;
  Held<JexSyncItemIdentifier> newId;
  Held<JexSyncItemChangeKey> newKey;
  r = m_pDataStore->processReceivedItemResponse(folder.p, entry->getNativeId(), item.getItemData(), newId.out(),
                                                newKey.out());
  if (JexFailed(r)) return r;
  r = m_pSyncMap->itemRemotelyChanged(item.getParentFolderId(), item.getId(), newId.p, newKey.p,
                                      item.getLocalChangeCount());
  if (JexFailed(r))
    logger()->warning(ITM_FMT5 "itemRemotelyChanged failed in processReceivedItemResponse, result: %ld",
                      ITM_ARGS5(item, entry), r);
  return r;
}

// ---- folders and passes ----

std::vector<std::pair<int32_t, bool>> JexSyncContentHandler::liveEntriesIn(long folderSyncId, bool withFolders) {
  // Collects ids first and acts later, so that callers can change the map while no iterator is
  // open on it. An entry that is its own parent is left out; otherwise markContentsDeleted would
  // recurse into the same folder without end.
  std::vector<std::pair<int32_t, bool>> inside;  // sync id, is a folder
  JexIterator<JexSyncMapItem*>* it = m_pSyncMap->getMapIterator();
  JexSyncMapItem* entry = nullptr;
  while (it->getNext(&entry)) {
    bool isFolder = entry->getDataType() == JEX_SYNC_DATA_TYPE_FOLDER;
    if (!entry->isRemoved() && entry->getParentSyncId() == folderSyncId && entry->getSyncId() != folderSyncId &&
        (withFolders || !isFolder))
      inside.emplace_back(entry->getSyncId(), isFolder);
  }
  it->release();
  return inside;
}

JexResult JexSyncContentHandler::markContentsDeleted(long folderSyncId) {
  for (auto [id, isFolder] : liveEntriesIn(folderSyncId, true)) {
    // Subfolders are emptied before they are marked themselves: once marked as removed, they would
    // still be walked here, but their contents must not be left live beneath them.
    if (isFolder) markContentsDeleted(id);
    m_pSyncMap->itemDeleted(id);
  }
  return JEX_S_OK;
}

JexResult JexSyncContentHandler::markContentsPruned(long folderSyncId) {
  // Subfolders are not listed, so they and the items inside them keep their state.
  for (auto [id, isFolder] : liveEntriesIn(folderSyncId, false)) m_pSyncMap->itemPruned(id, true);
  return JEX_S_OK;
}

// Like markContentsDeleted but for the items directly in the folder: a purge empties a folder and
// leaves its subfolders in place.
void JexSyncContentHandler::markDirectItemsDeleted(long folderSyncId) {
  for (auto [id, isFolder] : liveEntriesIn(folderSyncId, false)) m_pSyncMap->itemDeleted(id);
}

// Looks for a live entry in the folder that the current pass has not accounted for, and stops at
// the first one. A folder that is not mapped has none, so a failed lookup gives false.
bool JexSyncContentHandler::hasUnprocessedItems(JexSyncFolderIdentifier* folder) {
  long folderId = 0;
  if (JexFailed(m_pSyncMap->getSyncFolderIdFromNativeFolderId(folder, &folderId))) return false;
  bool found = false;
  JexIterator<JexSyncMapItem*>* it = m_pSyncMap->getMapIterator();
  JexSyncMapItem* entry = nullptr;
  while (!found && it->getNext(&entry))
    found = !entry->isRemoved() && entry->getParentSyncId() == folderId && !m_pSyncMap->shouldIgnoreLocalUpdateForItem(entry->getSyncId());
  it->release();
  return found;
}

// Compares the map with the data store and returns at the first live entry without its item. An
// item whose parent folder cannot be resolved counts as missing too. The ids are collected
// beforehand and looked up again, because an entry may be gone by the time its turn comes.
bool JexSyncContentHandler::hasItemMissingFromDataStore() {
  std::vector<std::pair<int32_t, int32_t>> live;
  JexIterator<JexSyncMapItem*>* it = m_pSyncMap->getMapIterator();
  JexSyncMapItem* entry = nullptr;
  while (it->getNext(&entry))
    if (!entry->isRemoved()) live.emplace_back(entry->getSyncId(), entry->getParentSyncId());
  it->release();
  for (auto [id, parent] : live) {
    JexSyncMapItem* e = m_pSyncMap->getItem(static_cast<long>(id));
    if (!e) continue;
    Held<JexSyncMapItem> held{e};
    if (e->getDataType() == JEX_SYNC_DATA_TYPE_FOLDER) {
      // The data type check above is what makes the cast to a folder identifier valid.
      if (!m_pDataStore->hasFolder(static_cast<JexSyncFolderIdentifier*>(e->getNativeId()))) return true;
      continue;
    }
    Held<JexSyncFolderIdentifier> folder;
    if (JexFailed(m_pSyncMap->getNativeFolderIdFromSyncFolderId(parent, folder.out()))) return true;
    if (!m_pDataStore->hasItem(folder.p, e->getNativeId())) return true;
  }
  return false;
}

// Removes live entries of a folder that were not seen in the current pass, by prune or by delete.
// Both go through the handler's own methods, so they are logged and sent like other local
// removals. The walk stops at the first failure; entries handled before it stay removed.
JexResult JexSyncContentHandler::walkUnprocessed(JexSyncFolderIdentifier* folder, bool prune) {
  long folderId = 0;
  JexResult r = m_pSyncMap->getSyncFolderIdFromNativeFolderId(folder, &folderId);
  if (JexFailed(r)) return r;
  // Each stale entry with the pass in which it was last seen.
  std::vector<std::pair<int32_t, unsigned long>> stale;
  // The last pass of an entry is read now, for the log line, since the later calls change the map.
  JexIterator<JexSyncMapItem*>* it = m_pSyncMap->getMapIterator();
  JexSyncMapItem* entry = nullptr;
  while (it->getNext(&entry))
    if (!entry->isRemoved() && entry->getParentSyncId() == folderId && !m_pSyncMap->shouldIgnoreLocalUpdateForItem(entry->getSyncId()))
      stale.emplace_back(entry->getSyncId(), m_pSyncMap->getLastProcessingId(entry));
  it->release();
  const int pass = static_cast<int>(m_pSyncMap->getProcessingPassNumber());
  for (auto [id, lastSeen] : stale) {
    Held<JexSyncItemIdentifier> native;
    r = m_pSyncMap->getNativeIdFromSyncId(id, native.out());
    if (JexFailed(r)) return r;
    if (prune)
      logger()->info("Item %#x not seen in processing pass %d last seen in pass %d pruning item", id, pass,
                     static_cast<int>(lastSeen));
    else
      logger()->info("Item %#x not seen in processing pass %d, deleting item", id, pass);
    r = prune ? itemPruned(folder, native.p, 0) : itemDeleted(folder, native.p);
    if (JexFailed(r)) return r;
  }
  return JEX_S_OK;
}

JexResult JexSyncContentHandler::pruneUnprocessedItems(JexSyncFolderIdentifier* folder) {
  logger()->info("Pruning items not processed in processing pass %d",
                 static_cast<int>(m_pSyncMap->getProcessingPassNumber()));
  // In an incomplete pass an item may be unseen simply because it was not reached. Removing it
  // then would drop items that still exist, so the caller has to try again after a full pass.
  if (m_pSyncMap->isCurrentPassIncomplete()) return JEX_E_TEMPORARY_FAILURE;
  return walkUnprocessed(folder, true);
}

JexResult JexSyncContentHandler::deleteUnprocessedItems(JexSyncFolderIdentifier* folder) {
  logger()->debug("Deleting items not processed in processing pass %d",
                  static_cast<int>(m_pSyncMap->getProcessingPassNumber()));
  if (m_pSyncMap->isCurrentPassIncomplete()) return JEX_E_TEMPORARY_FAILURE;
  return walkUnprocessed(folder, false);
}

// ---- purges ----

JexResult JexSyncContentHandler::processPurgeFolderContentsRequest(void* context, JexSyncPackage* package) {
  JexObjectList items = package->getItemList();
  uint32_t count = items.isNull() ? 0 : items.getSize();
  logger()->info("Received purge request containing %d items", static_cast<int>(count));
  // The answer lives on the stack and goes straight to the transport, without m_pCurPackage or
  // m_sentPackages, so no delivery is tracked for it.
  JexSyncPackage answer(this, JEX_SYNC_PACKAGE_PURGE_FOLDER, JEX_SYNC_CALL_RESPONSE,
                        static_cast<int>(m_pSyncMap->getDataStoreChangeCount()));
  answer.setContext(context);
  // Each folder gets a result of its own, and a failure in one does not stop the others. The map
  // entries are marked after the data store has purged, so a failed purge leaves them live.
  for (uint32_t i = 0; i < count; ++i) {
    JexSyncItem item(items.getAt(i));
    if (item.isNull()) continue;
    long folderId = item.getId();
    logger()->info("Processing purge request for folder %#x", static_cast<int>(folderId));
    Held<JexSyncFolderIdentifier> folder;
    JexResult r = m_pSyncMap->getNativeFolderIdFromSyncFolderId(folderId, folder.out());
    if (JexFailed(r)) {
      logger()->error("Failed to purge folder %#x, retrieving native id failed: %s", static_cast<int>(folderId),
                      getJexErrorString(r).c_str());
    } else {
      r = m_pDataStore->purgeFolderContents(folder.p);
      if (JexFailed(r)) {
        logger()->error("Failed to purge folder %#x, data store returned an error: %s", static_cast<int>(folderId),
                        getJexErrorString(r).c_str());
      } else {
        logger()->info("Folder %#x was successfully purged, removing items from sync map", static_cast<int>(folderId));
        markDirectItemsDeleted(folderId);
      }
    }
    JexSyncItemResult result(r);
    result.setId(static_cast<int32_t>(folderId));
    result.setDataType(JEX_SYNC_DATA_TYPE_FOLDER);
    answer.addItem(result);
  }
  JexTransport* transport = m_pServiceInfo->getTransport();
  // The purge has already taken place here; this error means that the answer could not be sent.
  if (!transport) return JEX_E_NOT_READY;
  const JexSyncServiceContentInfo* content = m_pServiceInfo->getServiceContentInfo();
  return transport->sendResponse(m_pServiceInfo->getLocalInstanceId(), m_pServiceInfo->getDestinationAddress(),
                                 content ? content->getContentId() : 0, JEX_SYNC_PACKAGE_PURGE_FOLDER, &answer, context,
                                 false, 1, false, nullptr);
}

JexResult JexSyncContentHandler::processPurgeFolderContentsResponse(void* context, JexSyncPackage* package) {
  // Purge requests wait for results, so the package is still in m_sentPackages and is freed now.
  // For an unknown context takeSent gives null, and deleting null does nothing.
  delete takeSent(context);
  JexObjectList items = package->getItemList();
  uint32_t count = items.isNull() ? 0 : items.getSize();
  logger()->info("Received purge response containing %d items", static_cast<int>(count));
  for (uint32_t i = 0; i < count; ++i) {
    JexSyncItemResult result(items.getAt(i));
    if (result.isNull()) continue;
    logger()->info("Received response to purge request for folder %#x, result: %s", result.getId(),
                   getJexErrorString(result.getResult()).c_str());
    Held<JexSyncFolderIdentifier> folder;
    JexResult r = m_pSyncMap->getNativeFolderIdFromSyncFolderId(result.getId(), folder.out());
    if (JexFailed(r)) {
      logger()->error("Failed to process response for purge folder request for folder %#x, retrieving native id failed: %s",
                      result.getId(), getJexErrorString(r).c_str());
    } else if (!JexFailed(result.getResult())) {
      markDirectItemsDeleted(result.getId());
    }
    // The data store is told in every non-null case, with the result from the remote side. If the
    // folder could not be resolved, the folder it gets is null.
    m_pDataStore->remotePurgeFolderContentsCompleted(folder.p, result.getResult());
  }
  return JEX_S_OK;
}

// ---- local changes ----

void JexSyncContentHandler::noteTransactionChange(JexResult result) {
  if (result == JEX_S_NOTHING_TO_DO || m_nPendingTransactions <= 0) return;
  m_bChangesDuringTransaction = true;
  m_bSendAtTransactionEnd = true;
}

// Logs before asking for a send, because packages are filled from the log: a send that started
// first could miss the change.
JexResult JexSyncContentHandler::logAndSend(const JexSyncItem& change, JexSyncOp op) {
  JexResult r = m_pTxLog->logChange(0, change);
  sendData(false, op);
  return r;
}

// Entry point for local adds and edits. It becomes an add when the item has no entry, when its
// entry was removed, or when the entry was never marked as added; otherwise it is an update.
// newItem is set when the data store gave the item another identifier: the lookup uses the old
// one, the map is given the new one.
JexResult JexSyncContentHandler::itemChanged(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                             JexSyncItemChangeKey* changeKey, JexSyncItemIdentifier* newItem,
                                             const JexSyncItemData& data, unsigned long flags) {
  long folderId = 0;
  if (JexFailed(m_pSyncMap->getSyncFolderIdFromNativeFolderId(folder, &folderId))) {
    logger()->error("JexSyncContentHandler::itemChanged() - error getting sync folder id");
    return JEX_E_UTILITY_ERROR;
  }
  JexSyncItemIdentifier* mapped = newItem ? newItem : item;
  long syncId = 0;
  JexSyncMapItem* entry = nullptr;
  if (m_pSyncMap->getSyncIdFromNativeId(item, &syncId) == JEX_S_OK) entry = m_pSyncMap->getItem(syncId);
  Held<JexSyncMapItem> held{entry};
  bool silent = (flags & JEX_SYNC_CHANGE_SILENT) != 0;
  auto withFlags = [&](JexSyncItem& change) {
    // Bit 1 makes the receiver search for a duplicate when it stores the item, as
    // processReceivedItemChangeForNewItem shows.
    if (flags & JEX_SYNC_CHANGE_FIND_DUPLICATE) change.setUpdateFlags(m_pServiceInfo->getUpdateFlags() | 1);
  };
  bool asNew = !entry;
  bool reuseId = false;
  if (entry) {
    if (entry->isPruned() || entry->isDeleted()) {
      // A pruned item is no longer kept in step, so edits to it are ignored unless the caller
      // forces the change or asks to unprune it. A deleted entry has no such bar: a change to it
      // means that the item is back.
      if (entry->isPruned() && !(flags & (JEX_SYNC_CHANGE_FORCE | JEX_SYNC_CHANGE_UNPRUNE))) {
        logger()->debug("JexSyncContentHandler::itemChanged() - Item: %#x (%#x) ignoring change for pruned item",
                        static_cast<int>(syncId), static_cast<int>(folderId));
        return JEX_S_NOTHING_TO_DO;
      }
      // The old sync id stays with the removed entry, and the native identifier is freed from it
      // so that it can be mapped under a new id. Without this the identifier would still lead to
      // the removed entry.
      JexResult r = m_pSyncMap->dissociateItem(item);
      if (JexFailed(r)) return r;
      asNew = true;
    } else if (!entry->isAdded()) {
      asNew = true;
      // The entry is live but not marked as added, so the change goes out as an add under the id
      // it already has.
      reuseId = true;
    }
  }
  JexResult result = JEX_S_NOTHING_TO_DO;
  if (asNew) {
    if (!reuseId) {
      JexResult r = m_pSyncMap->getNextSyncId(&syncId);
      if (JexFailed(r)) return r;
    }
    logger()->debug("JexSyncContentHandler::itemChanged() - Item: %#x (%#x) was added", static_cast<int>(syncId),
                    static_cast<int>(folderId));
    JexResult r = m_pSyncMap->itemAdded(folderId, syncId, mapped, changeKey, mapped ? mapped->getDataType() : 101);
    if (JexFailed(r)) return r;
    // Reads the entry back so that the change carries the counts and type the map has assigned.
    Held<JexSyncMapItem> added{m_pSyncMap->getItem(syncId)};
    if (!added) return JEX_E_NOT_FOUND;
    JexSyncItem change(static_cast<int32_t>(folderId), static_cast<int32_t>(syncId), added->getLocalChangeCount(),
                       added->getRemoteChangeCount(), added->getDataType());
    change.setUpdateType(JEX_SYNC_OP_ADD);
    // An add must let the receiver build the whole item, so partial data is left out here. An
    // update below takes partial data as well.
    if (!data.isNull() && data.isCompleteObject()) change.setItemData(data);
    withFlags(change);
    // A silent change updates the map but is neither logged nor sent. The result is still
    // JEX_S_OK, as the item has changed.
    if (!silent) logAndSend(change, JEX_SYNC_OP_ADD);
    result = JEX_S_OK;
  } else {
    logger()->trace("JexSyncContentHandler::itemChanged() - Item: %#x changed", static_cast<int>(syncId));
    uint16_t before = entry->getLocalChangeCount();
    JexResult r = m_pSyncMap->itemChanged(folderId, syncId, newItem, changeKey, (flags & JEX_SYNC_CHANGE_FORCE) != 0,
                                          silent);
    if (JexFailed(r)) return r;
    // The map decides whether this is a real change by raising the local count. If it stays at 3,
    // nothing is logged and the result is JEX_S_NOTHING_TO_DO; if it goes from 3 to 4, an update
    // carrying 4 is logged.
    if (entry->getLocalChangeCount() != before) {
      JexSyncItem change(static_cast<int32_t>(folderId), static_cast<int32_t>(syncId), entry->getLocalChangeCount(),
                         entry->getRemoteChangeCount(), entry->getDataType());
      change.setUpdateType(JEX_SYNC_OP_UPDATE);
      if (!data.isNull()) change.setItemData(data);
      withFlags(change);
      if (!silent) logAndSend(change, JEX_SYNC_OP_UPDATE);
      result = JEX_S_OK;
    }
  }
  noteTransactionChange(result);
  return result;
}

// Marks the entry first and builds the change afterwards, so that the change carries the count
// after the delete. An entry already removed gives JEX_S_NOTHING_TO_DO, and a second delete is not
// logged.
JexResult JexSyncContentHandler::itemDeleted(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  long folderId = 0, syncId = 0;
  if (JexFailed(m_pSyncMap->getSyncFolderIdFromNativeFolderId(folder, &folderId))) return JEX_E_UTILITY_ERROR;
  if (JexFailed(m_pSyncMap->getSyncIdFromNativeId(item, &syncId))) return JEX_E_NOT_FOUND;
  Held<JexSyncMapItem> entry{m_pSyncMap->getItem(syncId)};
  JexResult result = JEX_S_NOTHING_TO_DO;
  if (entry && !entry->isRemoved()) {
    JexResult r = m_pSyncMap->itemDeleted(syncId);
    if (JexFailed(r)) return r;
    // Folder deletes come in without a parent, so the parent is taken from the entry.
    if (folder == nullptr) folderId = entry->getParentSyncId();
    JexSyncItem change(static_cast<int32_t>(folderId), static_cast<int32_t>(syncId), entry->getLocalChangeCount(),
                       entry->getRemoteChangeCount(), entry->getDataType());
    change.setUpdateType(JEX_SYNC_OP_DELETE);
    logAndSend(change, JEX_SYNC_OP_DELETE);
    result = JEX_S_OK;
  }
  logger()->debug("Item: %#x removed", static_cast<int>(syncId));
  noteTransactionChange(result);
  return result;
}

JexResult JexSyncContentHandler::itemPruned(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, int) {
  long folderId = 0, syncId = 0;
  if (JexFailed(m_pSyncMap->getSyncFolderIdFromNativeFolderId(folder, &folderId))) return JEX_E_UTILITY_ERROR;
  if (JexFailed(m_pSyncMap->getSyncIdFromNativeId(item, &syncId))) return JEX_E_NOT_FOUND;
  Held<JexSyncMapItem> entry{m_pSyncMap->getItem(syncId)};
  JexResult result = JEX_S_NOTHING_TO_DO;
  if (entry && !entry->isRemoved()) {
    JexResult r = JEX_S_OK;
    // A folder stays live when it is pruned: the items directly in it are pruned and the folder
    // itself is recorded as changed. A single prune for the folder is logged, and the receiver
    // applies it to the items in its own copy.
    if (entry->getDataType() == JEX_SYNC_DATA_TYPE_FOLDER) {
      markContentsPruned(syncId);
      r = m_pSyncMap->itemChanged(entry->getParentSyncId(), syncId, nullptr, nullptr, false, false);
    } else {
      r = m_pSyncMap->itemPruned(syncId, false);
    }
    if (JexFailed(r)) return r;
    if (folder == nullptr) folderId = entry->getParentSyncId();
    JexSyncItem change(static_cast<int32_t>(folderId), static_cast<int32_t>(syncId), entry->getLocalChangeCount(),
                       entry->getRemoteChangeCount(), entry->getDataType());
    change.setUpdateType(JEX_SYNC_OP_PRUNE);
    logAndSend(change, JEX_SYNC_OP_PRUNE);
    result = JEX_S_OK;
  }
  logger()->debug("Item: %#x pruned", static_cast<int>(syncId));
  noteTransactionChange(result);
  return result;
}

JexResult JexSyncContentHandler::folderChanged(JexSyncFolderIdentifier* parent, JexSyncFolderIdentifier* folder,
                                               JexSyncItemChangeKey* changeKey, JexSyncFolderIdentifier* newFolder,
                                               const JexFolder& data) {
  // Predefined folders are not announced, so changes to them are dropped here.
  if (folder && folder->isFolderPredefined()) return JEX_S_NOTHING_TO_DO;
  return itemChanged(parent, folder, changeKey, newFolder, data, 0);
}

JexResult JexSyncContentHandler::folderDeleted(JexSyncFolderIdentifier* folder) {
  Held<JexSyncMapItem> entry{m_pSyncMap->getItem(folder)};
  if (!entry) return JEX_E_NOT_FOUND;
  // The contents are marked without logging, and one delete is logged for the folder. The receiver
  // marks the contents of its own copy, so sending one delete per item is not needed.
  if (!entry->isRemoved()) markContentsDeleted(entry->getSyncId());
  return itemDeleted(nullptr, folder);
}

JexResult JexSyncContentHandler::folderPruned(JexSyncFolderIdentifier* folder, int reason) {
  return itemPruned(nullptr, folder, reason);
}

// Reports the outcome of an update that the data store had queued. The status is built before the
// map is changed, so it names the counts under which the update was recorded.
JexResult JexSyncContentHandler::queuedUpdateFinished(JexSyncItemIdentifier* item, JexSyncItemChangeKey* changeKey,
                                                      JexSyncItemIdentifier* newItem, JexResult result) {
  Held<JexSyncMapItem> entry{m_pSyncMap->getItem(item)};
  if (!entry) return JEX_E_NOT_FOUND;
  logger()->trace("JexSyncContentHandler::queuedUpdateFinished() - Item: %#x update finished", entry->getSyncId());
  JexSyncItem status(entry->getParentSyncId(), entry->getSyncId(), entry->getLocalChangeCount(),
                     entry->getRemoteChangeCount(), entry->getDataType());
  status.setUpdateType(JEX_SYNC_OP_STATUS);
  JexSyncItemResult answer(result);
  answer.copyItemPropertiesForResult(status);
  // A consumed item is pruned from the map, and a new key or identifier is stored silently, as
  // neither is a local edit to be sent.
  if (result == JEX_S_CONSUMED) m_pSyncMap->itemPruned(entry->getSyncId(), true);
  if (changeKey || newItem)
    m_pSyncMap->itemChanged(entry->getParentSyncId(), entry->getSyncId(), newItem, changeKey, false, true);
  JexObjectList list;
  list.add(answer);
  // Without a token this goes out as unobserved data, not as a response. The receiver has no sent
  // package to match and settles it by the entry's counts in processReceivedItemResults.
  sendSyncItemResults(nullptr, list);
  return JEX_E_FAILED;
}

// ---- transactions and batches ----

JexResult JexSyncContentHandler::beginSyncTransaction(long count) {
  logger()->debug("beginSyncTransaction(%d), pending(%d)", static_cast<int>(count), static_cast<int>(m_nPendingTransactions));
  if (m_nPendingTransactions == 0) {
    m_nCurChangeBatchSizeEst = 0;
    m_pSyncMap->beginProcessingPass();
  }
  ++m_nPendingTransactions;
  return JEX_S_OK;
}

JexResult JexSyncContentHandler::endSyncTransaction(bool send) {
  logger()->debug("endSyncTransaction() (%d)", static_cast<int>(m_nPendingTransactions));
  if (send) m_bSendAtTransactionEnd = true;
  if (m_nPendingTransactions <= 0) {
    logger()->error("Error: endSyncTransaction called when there were no more pending transactions to end");
    return JEX_S_OK;
  }
  // With two open transactions the first end brings the count from 2 to 1 and sends nothing; the
  // second brings it to 0 and sends what was held back.
  if (--m_nPendingTransactions == 0 && (m_bChangesDuringTransaction || m_bSendAtTransactionEnd)) {
    sendData(true, static_cast<JexSyncOp>(0));
    // Cleared after the send was asked for: a sendPendingChanges that runs within that call still
    // has to find m_bSendAtTransactionEnd set.
    m_bChangesDuringTransaction = m_bSendAtTransactionEnd = false;
  }
  return JEX_S_OK;
}

JexResult JexSyncContentHandler::beginChangeBatch(long sizeEstimate, JexSyncFolderIdentifier* folder) {
  logger()->fineTrace("JexSyncContentHandler::beginChangeBatch(%d, 0x%x)", static_cast<int>(sizeEstimate),
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(folder)));
  // Starting the batch that is already open changes nothing, whether both have an equal folder or
  // both have none. The size estimate of the running batch is then kept.
  if (m_bInChangeBatch &&
      ((folder && m_pCurChangeBatchFolder && folder->equals(m_pCurChangeBatchFolder)) || (!folder && !m_pCurChangeBatchFolder)))
    return JEX_S_NOTHING_TO_DO;
  m_nCurChangeBatchSizeEst = sizeEstimate < 0 ? 0 : sizeEstimate;
  // The new folder gets its reference before the old one is released, so the same object may be
  // passed again without being freed in between.
  JexSyncFolderIdentifier* old = m_pCurChangeBatchFolder;
  m_pCurChangeBatchFolder = jexAddRef(folder);
  jexRelease(old);
  m_bInChangeBatch = true;
  return JEX_S_OK;
}

JexResult JexSyncContentHandler::endChangeBatch() {
  logger()->fineTrace("JexSyncContentHandler::endChangeBatch()");
  m_bInChangeBatch = false;
  jexRelease(m_pCurChangeBatchFolder);
  return JEX_S_OK;
}

// The estimate stops at 0: taking 5 from 3 leaves 0, not -2.
void JexSyncContentHandler::decreaseCurChangeBatchSizeEst(long n) {
  m_nCurChangeBatchSizeEst -= n;
  if (m_nCurChangeBatchSizeEst < 0) m_nCurChangeBatchSizeEst = 0;
}

// Only asks the service info for a send; the package itself is filled and sent by
// sendPendingChanges.
JexResult JexSyncContentHandler::sendData(bool immediate, JexSyncOp) {
  m_pServiceInfo->scheduleSend(immediate);
  return JEX_S_OK;
}

// ---- sending ----

JexSyncPackage* JexSyncContentHandler::takeSent(void* context) {
  auto found = m_sentPackages.find(static_cast<JexSyncPackage*>(context));
  if (found == m_sentPackages.end()) return nullptr;
  JexSyncPackage* package = *found;
  m_sentPackages.erase(found);
  return package;
}

// Sends the current package if the flags allow it and returns whether more is waiting. Flag 4
// leaves a package of the given type alone so that more can be added, flag 2 sends a package that
// is not full, and flags 1 and 2 together drop an empty one. A failure is in result, with false
// returned.
bool JexSyncContentHandler::sendCurPackage(JexResult& result, unsigned long flags, JexSyncPackageType type) {
  bool more = false;
  result = JEX_S_OK;
  if (!m_pCurPackage) return false;
  if ((flags & 4) && m_pCurPackage->getPackageType() == type) return false;
  result = m_pCurPackage->prepareForSend(more);
  // An oversized change was dropped from the log while the package was being
  // filled: the changes already taken still go out, and the rest follow.
  bool droppedOversized = result == JEX_E_SINGLE_SYNC_ITEM_TOO_LARGE;
  if (droppedOversized) result = JEX_S_OK;
  if (JexFailed(result)) {
    logger()->error("Error preparing changes for sending");
    JexSyncPackage* package = m_pCurPackage.release();
    // Responses and unobserved data have no delivery to settle, so they are just freed. Others are
    // entered as sent and failed at once, which takes them through the same handling as a failed
    // delivery; deliveryFailed frees the package, so it must not be used afterwards.
    if (package->getCallType() == JEX_SYNC_CALL_RESPONSE || package->getCallType() == JEX_SYNC_CALL_DATA_UNOBSERVED) {
      delete package;
    } else {
      m_sentPackages.insert(package);
      m_pDataStore->dataDeliveryPending(package->getPackageType(), package);
      deliveryFailed(package, result);
    }
    return false;
  }
  // There is nothing to send. If the package is empty because an oversized change was dropped,
  // true is returned while changes remain, so that the caller comes back for them.
  if ((flags & 3) == 3 && m_pCurPackage->getItemList().getSize() == 0) {
    m_pCurPackage.reset();
    return droppedOversized && more;
  }
  // Without flag 2 a partly filled package stays current and later calls go on filling it.
  if (!(flags & 2) && !m_pCurPackage->isPackageFull()) return more;
  JexSyncPackage* package = m_pCurPackage.release();
  bool trigger = false;
  // The trigger decision depends on whether the package holds an add, so the search stops at the
  // first one.
  if (package->getPackageType() == JEX_SYNC_PACKAGE_UPDATES) {
    bool adds = false;
    JexObjectList items = package->getItemList();
    for (uint32_t i = 0; i < items.getSize() && !adds; ++i) adds = JexSyncItem(items.getAt(i)).getUpdateType() == JEX_SYNC_OP_ADD;
    trigger = m_pServiceInfo->shouldEnableTrigger(package, adds);
  }
  JexLogger* root = JexLogger::getRootLogger();
  if (root && root->isInfoEnabled()) package->dumpToLog(m_pServiceInfo, true, m_pServiceInfo->getDestinationAddress(), trigger);
  JexTransport* transport = m_pServiceInfo->getTransport();
  const JexSyncServiceContentInfo* content = m_pServiceInfo->getServiceContentInfo();
  uint16_t contentId = content ? content->getContentId() : 0;
  uint8_t instance = m_pServiceInfo->getLocalInstanceId();
  const JexTransportAddress* destination = m_pServiceInfo->getDestinationAddress();
  JexSyncCallType callType = package->getCallType();
  if (!transport) {
    result = JEX_E_NO_CONNECTION;
  } else if (callType == JEX_SYNC_CALL_RESPONSE) {
    result = transport->sendResponse(instance, destination, contentId, package->getPackageType(), package,
                                     package->getContext(), false, 1, trigger, nullptr);
    // A response is not kept: the handler is done with it once sent.
    delete package;
    return JexFailed(result) ? false : more;
  } else {
    if (callType != JEX_SYNC_CALL_DATA_UNOBSERVED) {
      // Entered before the transport is called: a callback arriving during the call has to find
      // the package, or its outcome would be lost.
      m_sentPackages.insert(package);
      m_pDataStore->dataDeliveryPending(package->getPackageType(), package);
    }
    if (callType == JEX_SYNC_CALL_REQUEST) {
      result = transport->sendRequest(instance, destination, contentId, package->getPackageType(), package,
                                      getTransportDeliveryObserver(), package, false, 1, trigger, nullptr);
    } else {
      bool observed = callType != JEX_SYNC_CALL_DATA_UNOBSERVED;
      result = transport->sendData(instance, destination, contentId, package->getPackageType(), package,
                                   observed ? getTransportDeliveryObserver() : nullptr, observed ? package : nullptr,
                                   false, false, 1, true, false, nullptr);
    }
  }
  // An observed package is not touched after a successful send, since a callback may already have
  // settled and freed it. Unobserved data gets no callback and is freed here.
  if (!JexFailed(result)) {
    if (callType == JEX_SYNC_CALL_DATA_UNOBSERVED) delete package;
    return more;
  }
  if (callType == JEX_SYNC_CALL_DATA_UNOBSERVED || !transport) {
    if (m_sentPackages.count(package)) deliveryFailed(package, result);
    else delete package;
  } else {
    deliveryFailed(package, result);
  }
  return false;
}

JexResult JexSyncContentHandler::sendAllCurPackageData(unsigned long flags, JexSyncPackageType type) {
  JexResult result = JEX_S_OK;
  // Continues while packages go out and more is waiting. With flags 6 a current package of the
  // wanted type ends the loop at once and stays current; with flag 2 alone it is sent.
  while (sendCurPackage(result, flags, type) && !JexFailed(result)) {
  }
  return result;
}

namespace {
int dataStoreCount(JexSyncMap* map) { return static_cast<int>(map->getDataStoreChangeCount()); }
}  // namespace

// Fills an updates package from the log and sends it as far as transactions permit. True means
// more changes are waiting and the caller should call again.
bool JexSyncContentHandler::sendPendingChanges(bool force) {
  if (JexFailed(sendAllCurPackageData(6, JEX_SYNC_PACKAGE_UPDATES))) return false;
  if (!m_pCurPackage) {
    m_pCurPackage = std::make_unique<JexSyncPackage>(this, JEX_SYNC_PACKAGE_UPDATES, JEX_SYNC_CALL_REQUEST,
                                                     dataStoreCount(m_pSyncMap.get()));
    // The receipt of the packet then does not settle the changes; they wait for the results of the
    // remote side.
    if (m_pServiceInfo->transportRpcIntegrationEnabled())
      m_pCurPackage->setPackageFlags(m_pCurPackage->getPackageFlags() | JEX_SYNC_PACKAGE_WAITS_FOR_RESULTS);
  }
  // A send asked for while a transaction is open is held back until it
  // ends: its end sends what was held, also changes logged before it began.
  if (m_nPendingTransactions > 0 && !force) m_bSendAtTransactionEnd = true;
  // No transaction and no held send gives 3: send, but drop an empty package. At the end of a
  // transaction with a held send it is 2, so even an empty package goes out. Inside a transaction
  // it is 1, which sends a full package only, or 3 when forced.
  unsigned long flags = 0;
  if (!m_bSendAtTransactionEnd || m_nPendingTransactions > 0) flags |= 1;
  if (force || m_nPendingTransactions <= 0) flags |= 2;
  JexResult result = JEX_S_OK;
  return sendCurPackage(result, flags, JEX_SYNC_PACKAGE_NONE);
}

JexResult JexSyncContentHandler::checkForUpdates() {
  JexResult r = sendAllCurPackageData(6, JEX_SYNC_PACKAGE_CHECK_FOR_UPDATES);
  if (JexFailed(r)) return r;
  if (!m_pCurPackage)
    m_pCurPackage = std::make_unique<JexSyncPackage>(this, JEX_SYNC_PACKAGE_CHECK_FOR_UPDATES, JEX_SYNC_CALL_DATA,
                                                     dataStoreCount(m_pSyncMap.get()));
  return sendAllCurPackageData(2, JEX_SYNC_PACKAGE_NONE);
}

JexResult JexSyncContentHandler::requestFullItemRefresh() {
  JexResult r = sendAllCurPackageData(6, JEX_SYNC_PACKAGE_START_FULL_ITEM_REFRESH);
  if (JexFailed(r)) return r;
  // The reset comes after other packages are flushed and before the new one is made, so the
  // package carries the change count as it stands after the reset.
  reset();
  if (!m_pCurPackage)
    m_pCurPackage = std::make_unique<JexSyncPackage>(this, JEX_SYNC_PACKAGE_START_FULL_ITEM_REFRESH, JEX_SYNC_CALL_DATA,
                                                     dataStoreCount(m_pSyncMap.get()));
  return sendAllCurPackageData(2, JEX_SYNC_PACKAGE_NONE);
}

JexResult JexSyncContentHandler::sendPurgeFolderContents(JexSyncFolderIdentifier* folder) {
  long folderId = 0;
  JexResult r = m_pSyncMap->getSyncFolderIdFromNativeFolderId(folder, &folderId);
  if (JexFailed(r)) return r;
  r = sendAllCurPackageData(6, JEX_SYNC_PACKAGE_PURGE_FOLDER);
  if (JexFailed(r)) return r;
  if (!m_pCurPackage) {
    m_pCurPackage = std::make_unique<JexSyncPackage>(this, JEX_SYNC_PACKAGE_PURGE_FOLDER, JEX_SYNC_CALL_REQUEST,
                                                     dataStoreCount(m_pSyncMap.get()));
    // Arrival of the packet does not mean that the folder was emptied. The flag keeps the package
    // in m_sentPackages until the purge response arrives, or until delivery fails.
    m_pCurPackage->setPackageFlags(m_pCurPackage->getPackageFlags() | JEX_SYNC_PACKAGE_WAITS_FOR_RESULTS);
  }
  m_pCurPackage->addItem(JexSyncItem(0, static_cast<int32_t>(folderId), 0, 0, JEX_SYNC_DATA_TYPE_FOLDER));
  return sendAllCurPackageData(2, JEX_SYNC_PACKAGE_NONE);
}

// Asks the remote side for data of an item known to both. The item needs an entry, since the
// request names it by sync id. The data comes back separately, through
// processReceivedItemResponse.
JexResult JexSyncContentHandler::getRemoteItemData(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                   const JexSyncItemData& request) {
  long folderId = 0, syncId = 0;
  if (JexFailed(m_pSyncMap->getSyncFolderIdFromNativeFolderId(folder, &folderId)) ||
      JexFailed(m_pSyncMap->getSyncIdFromNativeId(item, &syncId)))
    return JEX_E_UTILITY_ERROR;
  Held<JexSyncMapItem> entry{m_pSyncMap->getItem(syncId)};
  if (!entry) return JEX_E_UTILITY_ERROR;
  JexSyncItem ask(static_cast<int32_t>(folderId), static_cast<int32_t>(syncId), entry->getLocalChangeCount(),
                  entry->getRemoteChangeCount(), entry->getDataType());
  ask.setUpdateType(JEX_SYNC_OP_ITEM_REQUEST);
  if (!request.isNull()) ask.setItemData(request);
  JexResult r = sendAllCurPackageData(6, JEX_SYNC_PACKAGE_GET_ITEM_DATA);
  if (JexFailed(r)) return r;
  if (!m_pCurPackage)
    m_pCurPackage = std::make_unique<JexSyncPackage>(this, JEX_SYNC_PACKAGE_GET_ITEM_DATA, JEX_SYNC_CALL_REQUEST,
                                                     dataStoreCount(m_pSyncMap.get()));
  m_pCurPackage->addItem(ask);
  return sendAllCurPackageData(2, JEX_SYNC_PACKAGE_NONE);
}

// Asks for a part of an attachment by way of getRemoteItemData. The start position and requested
// size are always sent, while a full or estimated size of 0 counts as unknown and is left out.
JexResult JexSyncContentHandler::getRemoteAttachment(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                     unsigned long requestId, const JexString& fileName,
                                                     unsigned long startPos, long requestedSize,
                                                     unsigned long fullSize, unsigned long estSize) {
  JexSyncItemData request;
  request.setRequestId(static_cast<int32_t>(requestId));
  JexSyncAttachment attachment;
  attachment.setFileName(fileName);
  JexPartialSyncDataInfo info;
  info.setStartPosition(static_cast<int32_t>(startPos));
  info.setRequestedSize(requestedSize);
  if (fullSize != 0) info.setFullSize(static_cast<int32_t>(fullSize));
  if (estSize != 0) info.setEstimatedSize(static_cast<int32_t>(estSize));
  attachment.setDataInfo(info);
  request.addAttachment(attachment);
  return getRemoteItemData(folder, item, request);
}

// With a token the results answer a particular request; without one they are unobserved data, so
// nothing is kept and a failed delivery is not reported back.
bool JexSyncContentHandler::sendSyncItemResults(void* token, const JexObjectList& results) {
  if (results.isNull()) return false;
  JexResult r = sendAllCurPackageData(6, JEX_SYNC_PACKAGE_RESULTS);
  if (JexFailed(r)) return false;
  if (!m_pCurPackage) {
    m_pCurPackage = std::make_unique<JexSyncPackage>(
        this, JEX_SYNC_PACKAGE_RESULTS, token ? JEX_SYNC_CALL_RESPONSE : JEX_SYNC_CALL_DATA_UNOBSERVED,
        dataStoreCount(m_pSyncMap.get()));
    m_pCurPackage->setContext(token);
  }
  for (uint32_t i = 0; i < results.getSize(); ++i) m_pCurPackage->addItem(JexSyncItem(results.getAt(i)));
  sendAllCurPackageData(2, JEX_SYNC_PACKAGE_NONE);
  return false;
}

JexResult JexSyncContentHandler::sendAllSyncItemResultsIfNeeded(void* token, JexSyncCallType callType,
                                                                JexObjectList& results) {
  // Only a request has someone waiting for results; for other call types the list is left as it
  // is.
  if (callType != JEX_SYNC_CALL_REQUEST || results.isNull()) return JEX_S_OK;
  while (sendSyncItemResults(token, results)) {
  }
  // The list is emptied so that the same results cannot be sent a second time by the caller.
  results = JexObjectList(JexObject());
  return JEX_S_OK;
}

// Receives one package. It is read completely before the group of changes is opened, so unreadable
// data returns early with nothing to close. A failing item does not stop the rest: the last
// failure is returned, and the item results are collected for the sender.
JexResult JexSyncContentHandler::processData(void* token, JexInputStream* stream, JexSyncCallType callType) {
  logger()->trace("%ld bytes data received", static_cast<long>(stream ? stream->getAvailableBytes() : 0));
  callType = m_pServiceInfo->getEnabledCallType(callType);
  JexSyncPackage package(this, JEX_SYNC_PACKAGE_NONE, callType, 0);
  package.setContext(token);
  JexResult r = package.deserialize(stream);
  if (JexFailed(r)) return r;
  JexObjectList results{JexObject()};
  JexResult last = JEX_S_OK, step = JEX_S_OK;
  beginReceivedChanges();
  while (package.processReceivedData(this, step, results, false))
    if (JexFailed(step)) last = step;
  // The step that ends the loop can fail too, and its result is not seen inside the loop.
  if (JexFailed(step)) last = step;
  JexResult kept = endReceivedChanges();
  // Results go out only for changes that are kept.
  if (JexFailed(kept)) return kept;
  sendAllSyncItemResultsIfNeeded(token, callType, results);
  return last;
}

// Writes down the ids of adds that are about to be stored, leaving out folders and items already
// mapped. The data store is committed before the map, so an interruption between the two can leave
// an item without its entry; this note lets a repeated add look for that item instead of storing
// it twice.
JexResult JexSyncContentHandler::receivingItems(const JexObjectList& items) {
  forgetStoredCopies();
  std::vector<int32_t> adds;
  for (uint32_t i = 0; !items.isNull() && i < items.getSize(); ++i) {
    if (items.getAt(i).isNull()) continue;
    JexSyncItem item(items.getAt(i));
    if (item.getUpdateType() == JEX_SYNC_OP_ADD && item.getDataType() != JEX_SYNC_DATA_TYPE_FOLDER &&
        !m_pSyncMap->hasItem(item.getId()))
      adds.push_back(item.getId());
  }
  JexResult r = m_pSyncMap->receivingAdds(adds);
  if (JexFailed(r)) {
    logger()->error("The adds of the received package could not be written down, nothing of it is stored: %s",
                    getJexErrorString(r).c_str());
    // Kept until endReceivedChanges, which then discards the whole group. Outside a group the
    // returned result is the only sign.
    if (m_receivedDepth > 0) m_receivingFailure = r;
  }
  return r;
}

// Finds an item of the folder that the map does not know and whose key equals that of the received
// data. The caller gets a reference and must release it. Data without a key gives null, so the
// item is added normally.
JexSyncItemIdentifier* JexSyncContentHandler::takeStoredCopyOf(long folderSyncId, JexSyncFolderIdentifier* folder,
                                                               const JexSyncItemData& data) {
  const JexString wanted = m_pDataStore->copyKey(data);
  if (wanted.isNull() || wanted.isEmpty()) return nullptr;
  auto known = m_storedCopies.find(folderSyncId);
  if (known == m_storedCopies.end()) {
    // The list is created before the listing, so a folder without copies is remembered as well and
    // is listed once until forgetStoredCopies runs.
    auto& copies = m_storedCopies[folderSyncId];
    m_pDataStore->listItems(folder, [&](JexSyncItemIdentifier* id) {
      // A mapped item already belongs to another sync id and must not be taken for this add.
      if (!id || m_pSyncMap->isMapped(id)) return;
      const JexString key = m_pDataStore->storedCopyKey(folder, id);
      if (key.isNull() || key.isEmpty()) return;
      id->addRef();
      copies.emplace(std::u16string(key.c_str()), id);
    });
    known = m_storedCopies.find(folderSyncId);
  }
  auto found = known->second.find(std::u16string(wanted.c_str()));
  if (found == known->second.end()) return nullptr;
  JexSyncItemIdentifier* copy = found->second;  // its reference goes to the caller
  // Each copy is handed out once: two received adds with equal data cannot end up on the same
  // stored item.
  known->second.erase(found);
  return copy;
}

// The lists are valid for one received package, since adds and mappings make them outdated. The
// references still held for copies nobody took are released here.
void JexSyncContentHandler::forgetStoredCopies() {
  for (auto& [folder, copies] : m_storedCopies)
    for (auto& [key, id] : copies) id->release();
  m_storedCopies.clear();
}

void JexSyncContentHandler::beginReceivedChanges() {
  // Groups nest by counting, and the outermost call alone opens them. With two begins, the first
  // end lowers the depth from 2 to 1 and does nothing; the second closes the group.
  if (m_receivedDepth++ > 0) return;
  // Remembers whether the data store opened a batch of its own. If it did not, its changes are not
  // grouped, and the end must not try to close a batch.
  m_dataStoreBatch = m_pDataStore && JexSucceeded(m_pDataStore->beginReceivedChanges());
  m_pSyncMap->beginGroup();
}

// Closes the outermost group: the data store first, then the map, which is committed only if the
// data store kept its part. A map entry therefore does not outlive a failed store. The other case,
// an item without an entry, is what receivingItems prepares for.
JexResult JexSyncContentHandler::endReceivedChanges() {
  if (m_receivedDepth == 0 || --m_receivedDepth > 0) return JEX_S_OK;
  forgetStoredCopies();
  const JexResult receiving = m_receivingFailure;
  // Cleared before it is acted upon, so that the failure does not carry over to the next package.
  m_receivingFailure = JEX_S_OK;
  if (JexFailed(receiving)) {
    if (m_dataStoreBatch) m_pDataStore->endReceivedChanges(false);
    m_dataStoreBatch = false;
    m_pSyncMap->endGroup(false);
    return receiving;
  }
  JexResult stored = m_dataStoreBatch ? m_pDataStore->endReceivedChanges(true) : JEX_S_OK;
  m_dataStoreBatch = false;
  if (JexFailed(stored)) {
    logger()->error("The data store could not keep the received changes: %s", getJexErrorString(stored).c_str());
    m_pSyncMap->endGroup(false);
    return stored;
  }
  JexResult mapped = m_pSyncMap->endGroup();
  if (JexFailed(mapped))
    logger()->error("The sync map could not keep the received changes: %s", getJexErrorString(mapped).c_str());
  return mapped;
}

// ---- delivery ----

void JexSyncContentHandler::sendSucceeded(const JexTransportAddress*, void* context) {
  logger()->fineTrace("Delivering data (0x%x) succeeded at packet level",
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(context)));
  // Passing no results means that the packet arrived but says nothing about the items. Packages
  // that wait for results stay as they are; for the others this settles their items as successful.
  processReceivedItemResults(context, nullptr);
}

void JexSyncContentHandler::sendFailed(const JexTransportAddress*, void* context, uint8_t reason) {
  // The reason goes into the low byte: 0x10 gives 0xC005FF10, which isTransportNack recognises.
  deliveryFailed(context, 0xC005FF00u | reason);
}

void JexSyncContentHandler::sendTimedOut(const JexTransportAddress*, void* context) {
  deliveryFailed(context, 0xC0050006u);
}

// Asks the data store whether an item is finished: 0 means the change is to be kept, any other
// value that it can be dropped. An item whose identifier or folder can no longer be resolved
// counts as finished, so its change does not stay in the log for good.
int JexSyncContentHandler::itemDataDeliveryNotification(JexSyncItem& item, JexResult code) {
  Held<JexSyncItemIdentifier> native;
  Held<JexSyncFolderIdentifier> folder;
  if (JexFailed(m_pSyncMap->getNativeIdFromSyncId(item.getId(), native.out()))) return 1;
  if (JexFailed(m_pSyncMap->getNativeFolderIdFromSyncFolderId(item.getParentFolderId(), folder.out()))) return 1;
  return m_pDataStore->issueItemDataDeliveryNotifications(folder.p, native.p, item, code);
}

// Settles a package that did not arrive. It is taken out of m_sentPackages first, so a second
// failure for the same context ends right after the log line. The package is freed here, and
// observers may use it only during their call.
void JexSyncContentHandler::deliveryFailed(void* context, JexResult code) {
  unsigned context32 = static_cast<unsigned>(reinterpret_cast<uintptr_t>(context));
  if (isTransportNack(code) && (code & 0xFF) == 0x10)
    logger()->info("Delivering data (0x%x) failed because destination host is not connected", context32);
  else if (isTransportNack(code))
    logger()->warning("Delivering data (0x%x) failed on transport level with reason code %#02x", context32, code & 0xFF);
  else if (code == 0xC0050006u)
    logger()->warning("Delivering data (0x%x) failed due to timeout", context32);
  else
    logger()->warning("Delivering data (0x%x) failed with error code 0x%x", context32, code);
  std::unique_ptr<JexSyncPackage> package(takeSent(context));
  if (!package) return;
  JexObjectList items = package->getItemList();
  if (package->getPackageType() == JEX_SYNC_PACKAGE_PURGE_FOLDER) {
    // There are no log entries for a purge. The data store is told of the failure for each folder,
    // so that it does not wait for a response.
    if (package->getCallType() == JEX_SYNC_CALL_REQUEST) {
      for (uint32_t i = 0; i < items.getSize(); ++i) {
        Held<JexSyncFolderIdentifier> folder;
        m_pSyncMap->getNativeFolderIdFromSyncFolderId(JexSyncItem(items.getAt(i)).getId(), folder.out());
        m_pDataStore->remotePurgeFolderContentsCompleted(folder.p, code);
      }
    }
    return;
  }
  bool updates = package->getPackageType() == JEX_SYNC_PACKAGE_UPDATES;
  bool resend = false;
  for (uint32_t i = 0; i < items.getSize(); ++i) {
    JexSyncItem item(items.getAt(i));
    if (item.isNull()) continue;
    // The change goes back to pending if the data store still wants it and failed changes are
    // retained. In the other case it is removed from the log and the map alike, so that the two
    // agree on what is outstanding.
    if (itemDataDeliveryNotification(item, code) == 0 && m_bRetainFailedChanges) {
      if (updates) {
        m_pTxLog->setState(0, item, JEX_SYNC_ITEM_STATE_PENDING, 0);
        resend = true;
      }
    } else {
      if (updates) m_pTxLog->removeChange(0, item, 0);
      m_pSyncMap->removePendingChanges(item.getId());
    }
  }
  notifyObserverSyncPackageDeliveryNotification(package.get(), code);
  m_pDataStore->packageDataDeliveryNotification(package->getPackageType(), package.get(), code);
  package.reset();
  // Asked for once, after the package is gone and the states are set, so that the next send finds
  // these changes pending.
  if (resend) m_pServiceInfo->scheduleResend(code);
}

// Settles sent changes, either from the results of the remote side or, when results is null, from
// the receipt of the packet. False means the package goes on waiting for its results; true means
// there is nothing left to wait for.
bool JexSyncContentHandler::processReceivedItemResults(void* context, JexSyncPackage* results) {
  auto sent = m_sentPackages.find(static_cast<JexSyncPackage*>(context));
  if (sent != m_sentPackages.end() && ((*sent)->getPackageFlags() & JEX_SYNC_PACKAGE_WAITS_FOR_RESULTS) && !results) {
    logger()->fineTrace("Waiting for app level ack message before processes as successful for packet data (0x%x)",
                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(context)));
    return false;
  }
  std::unique_ptr<JexSyncPackage> package(takeSent(context));
  if (!package) {
    // A context that matches no sent package belongs to one already settled, so there is nothing
    // to do. Without a context, the results may still name changes by id.
    if (context || !results) return true;
    // Results the server sent unasked: settle the changes they name.
    JexObjectList list = results->getReceivedItemList();
    for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
      JexSyncItemResult result(list.getAt(i));
      if (result.isNull()) continue;
      Held<JexSyncMapItem> entry{m_pSyncMap->getItem(static_cast<long>(result.getId()))};
      // Unasked results carry the sender's own view, so their remote count is our local one. If
      // our entry is at 4 and the result names 3, the item has changed again since, and the result
      // must not settle change 4.
      if (!entry || result.getRemoteChangeCount() != entry->getLocalChangeCount()) continue;
      JexResult code = result.getResult();
      if (itemDataDeliveryNotification(result, code) != 0 || !JexFailed(code)) {
        m_pTxLog->removeChange(0, result, 0);
        m_pSyncMap->pendingChangeComplete(result.getId(), result.getLocalChangeCount(), result.getRemoteChangeCount());
        // The prune is recorded one above the count just settled, so that it counts as the newer
        // change.
        if (code == JEX_S_CONSUMED)
          m_pSyncMap->itemRemotelyPruned(result.getId(), static_cast<uint16_t>(result.getLocalChangeCount() + 1));
      }
    }
    return true;
  }
  bool updates = package->getPackageType() == JEX_SYNC_PACKAGE_UPDATES;
  JexObjectList sentItems = package->getItemList();
  // Without results the sent items stand in as the list and keep the code for success.
  JexObjectList elements = results ? results->getReceivedItemList() : sentItems;
  JexResult aggregate = JEX_S_OK;
  bool resend = false;
  for (uint32_t i = 0; !elements.isNull() && i < elements.getSize(); ++i) {
    if (elements.getAt(i).isNull()) continue;
    JexResult code = JEX_S_OK;
    JexResult serverCode = JEX_S_OK;
    JexSyncItem item{JexObject()};
    if (results) {
      JexSyncItemResult result(elements.getAt(i));
      serverCode = code = result.getResult();
      for (uint32_t j = 0; j < sentItems.getSize() && item.isNull(); ++j) {
        JexSyncItem candidate(sentItems.getAt(j));
        // Answers to our own package repeat the counts as they were sent, so both must match
        // directly. A result for an older state of the same item finds no match and is skipped.
        if (candidate.getId() == result.getId() && candidate.getParentFolderId() == result.getParentFolderId() &&
            candidate.getLocalChangeCount() == result.getLocalChangeCount() &&
            candidate.getRemoteChangeCount() == result.getRemoteChangeCount())
          item = candidate;
      }
      if (item.isNull()) {
        logger()->warning("Received result for item (0x%x) for a change we no longer have", result.getId());
        continue;
      }
      // Resolved, old and invalid are final answers: sending the same change again would bring the
      // same result. They are turned into success so that the change leaves the log.
      if (code == JEX_E_SYNC_CONFLICT_RESOLVED) {
        logger()->info("Remote endpoint resolved conflict for item (0x%x).", item.getId());
        code = JEX_S_OK;
      } else if (code == JEX_E_OLD_SYNC_UPDATE) {
        logger()->info("Remote endpoint received old update for item (0x%x).", item.getId());
        code = JEX_S_OK;
      } else if (code == JEX_E_INVALID_SYNC_UPDATE) {
        logger()->info("Remote endpoint received an invalid update for item (0x%x).  We should really do something more "
                       "such as force a full refresh.", item.getId());
        code = JEX_S_OK;
      } else if (code == JEX_E_SYNC_CONFLICT_DETECTED) {
        JexSyncItem remote = result.getRemoteItem();
        Held<JexSyncMapItem> entry{m_pSyncMap->getItem(static_cast<long>(item.getId()))};
        // The remote side returned its own count, which is newer than the one recorded here. If it
        // reports 3 and the entry holds 2, entry and log are brought to 3 and the change is sent
        // again, now based on the state the remote side has. The continue keeps the change from
        // being settled below.
        if (!remote.isNull() && entry && remote.getLocalChangeCount() > entry->getRemoteChangeCount()) {
          m_pSyncMap->itemRemotelyChanged(entry->getParentSyncId(), item.getId(), entry->getNativeId(),
                                          entry->getLatestChangeKey(), remote.getLocalChangeCount());
          m_pTxLog->resetForResendToRemote(0, item.getId(), remote.getLocalChangeCount());
          resend = true;
          continue;
        }
        // The entry has caught up with the remote side in the meantime, or there is nothing to
        // compare, so this change is settled.
        code = JEX_S_OK;
      }
    } else {
      item = JexSyncItem(elements.getAt(i));
    }
    uint32_t failures = 0;
    auto counted = m_tempFailureCounts.find(item.getId());
    if (counted != m_tempFailureCounts.end()) {
      failures = counted->second;
      // The count is taken out at once and put back only after another failure, so any other
      // outcome starts the item from 0 again.
      m_tempFailureCounts.erase(counted);
    }
    // With a maximum of 3, the first three failures find 0, 1 and 2 and are counted; the fourth
    // finds 3 and is reported to the data store as permanent.
    if (JexFailed(code) && failures >= m_pServiceInfo->getMaximumRetryCountForTemporaryFailures()) {
      logger()->warning("Change for item (0x%x) failed %d times with a temporary error, considering it permanently failed.",
                        item.getId(), static_cast<int>(failures));
      code = JEX_E_TOO_MANY_ATTEMPTS;
    }
    // The data store is not finished with the item. After a success the change stays in the log,
    // and a later unasked result, such as queuedUpdateFinished sends, can settle it. After a
    // failure it becomes pending again or is dropped, and the attempt is counted.
    if (itemDataDeliveryNotification(item, code) == 0) {
      if (!JexFailed(code)) {
        logger()->info("Remote endpoint processed item (0x%x) successfully but hasn't completed final processing of the "
                       "item yet, deferring change removal until fully consumed", item.getId());
      } else if (updates) {
        if (m_bRetainFailedChanges) {
          m_pTxLog->setState(0, item, JEX_SYNC_ITEM_STATE_PENDING, 0);
        } else {
          m_pTxLog->removeChange(0, item, 0);
          m_pSyncMap->removePendingChange(item.getId(), item.getLocalChangeCount(), item.getRemoteChangeCount());
        }
        m_tempFailureCounts[item.getId()] = failures + 1;
        aggregate = JEX_S_PARTIAL_SUCCESS;
      }
    } else {
      if (updates) m_pTxLog->removeChange(0, item, 0);
      // The change is finished: it leaves the log, and the map notes which pair of counts has been
      // settled.
      m_pSyncMap->pendingChangeComplete(item.getId(), item.getLocalChangeCount(), item.getRemoteChangeCount());
      // Consumed means the remote side no longer keeps the item in step. The entry is pruned with
      // the remote count raised by one, 4 becoming 5, so that the prune counts as newer than the
      // last known state.
      if (serverCode == JEX_S_CONSUMED)
        m_pSyncMap->itemRemotelyPruned(item.getId(), static_cast<uint16_t>(item.getRemoteChangeCount() + 1));
    }
  }
  notifyObserverSyncPackageDeliveryNotification(package.get(), aggregate);
  m_pDataStore->packageDataDeliveryNotification(package->getPackageType(), package.get(), aggregate);
  // The results settle only the changes they name: the log is never emptied here.
  package.reset();
  // Sent at once and after the package is freed, since the log already holds the corrected count
  // for the changes that met a conflict.
  if (resend) {
    logger()->info("Resending data to resolve received conflict notice");
    sendData(true, JEX_SYNC_OP_UPDATE);
  }
  return true;
}
