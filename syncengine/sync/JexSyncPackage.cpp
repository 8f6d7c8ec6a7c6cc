/*
 * Builds outgoing sync packages and works through received ones. To send, prepareForSend sets the
 * version and, for an updates package, moves pending changes from the transaction log into
 * m_itemList; serialize then writes the header and that list. To receive, deserialize keeps the
 * raw map, and processReceivedData checks it, copies the header into the fields once and acts on
 * the package type. Item packages advance by one item per call through processItem, so the caller
 * repeats the call while it answers true; m_nCurItemIndex and the two lists carry the progress
 * between calls.
 */
#include "JexSyncPackage.h"

#include <string>

#include "JexCountingOutputStream.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSyncContentHandler.h"
#include "JexSyncDataStore.h"
#include "JexSyncItemIdentifier.h"
#include "JexSyncMap.h"
#include "JexSyncMapItem.h"
#include "JexSyncServiceInfo.h"
#include "JexSyncTxLog.h"
#include "JexTransportAddress.h"
#include "JexTransportContentIds.h"

namespace {
// The slot is local to the thread, so threads logging at the same time do not share one.
JexLogger* logger() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("Sync.Handler", slot);
}

// Indexed by package type, with no type 0. A new type needs its text at the matching place and a
// larger count where dumpToLog passes 12.
const char* const kTypeNames[] = {nullptr, "get updates", "updates", "start full item refresh", "full item refresh",
                                  "results", "get item data", "item data", "check for updates",
                                  "get inconsistent items", "inconsistent items", "purge folder"};
// Indexed by JexSyncOp; dumpToLog passes the length, 9, by hand.
const char* const kOpNames[] = {nullptr, "add", "update", "delete", "item request", "item response", "prune",
                                "status", "result"};

// Values come from received data, so they may lie outside the table: 12 with a count of 12 gives
// "unknown (12)". Refusing 0 also matters because entry 0 is null, and a std::string must not be
// built from a null pointer.
std::string nameOr(const char* const* names, size_t count, int value) {
  if (value > 0 && static_cast<size_t>(value) < count) return names[value];
  return "unknown (" + std::to_string(value) + ")";
}

// Types whose item list travels: 2, 4, 5, 6, 7, 9, 10, 11.
bool carriesItems(int type) { return type < 12 && ((0xEF4 >> type) & 1) != 0; }

// Besides the two named codes, a failure counts as temporary when bits 16 to 29 hold 5. For
// 0x80050001 the shift leaves 0x8005 in the low bits and the mask reduces that to 5.
bool isTemporary(JexResult r) {
  return JexFailed(r) && (((r >> 16) & 0x3FFF) == 5 || r == JEX_E_TEMPORARY_FAILURE || r == JEX_E_NOT_READY);
}

// Looks at the object itself because the typed getters would hide a missing key behind their
// default. The name serves the log message alone.
bool checkKey(const JexIntArrayMap& data, int32_t key, const char* name, JexObjectType type) {
  JexObject value = data.get(key);
  if (!value.isNull() && value.isCompatibleType(type)) return true;
  std::string argument = std::string("syncPackage.get(") + name + ")";
  logger()->error("The object '%s' is NULL or invalid type", argument.c_str());
  return false;
}
}  // namespace

// The service may replace the requested call type with one it has enabled. Without a handler the
// type stays as given until processReceivedData adopts a handler and asks again.
JexSyncPackage::JexSyncPackage(JexSyncContentHandler* handler, JexSyncPackageType type, JexSyncCallType callType,
                               int dataStoreChangeCount)
    : m_packageType(type),
      m_nDataStoreChangeCount(static_cast<uint32_t>(dataStoreChangeCount)),
      m_pContentHandler(handler),
      m_callType(callType) {
  updateCallType();
}

// Nulls are refused here because a null member makes the receiving side reject the package in
// isSyncPackageValid.
JexResult JexSyncPackage::addItem(const JexSyncItem& item) {
  if (item.isNull()) return JEX_E_UTILITY_ERROR;
  return m_itemList.add(item);
}

// A missing list, a wrong type and missing data all give a null list, which differs from an empty
// one: processItem does nothing for null, but runs a full transaction for a list with no members.
JexObjectList JexSyncPackage::getReceivedItemList() const {
  if (m_receivedData.isNull()) return JexObjectList(JexObject());
  JexObject list = m_receivedData.get(JEX_KEY_SYNC_ITEM_LIST);
  if (list.isNull() || list.getType() != JEX_TYPE_LIST) return JexObjectList(JexObject());
  return JexObjectList(list);
}

JexResult JexSyncPackage::setPackageParameter(unsigned long key, const JexObject& value) {
  m_packageParameters.put(static_cast<int32_t>(key), value);
  return JEX_S_OK;
}

// The short and int types must match what isSyncPackageValid demands, or the other side refuses
// the package. Unsigned fields pass through signed ones and are cast back on receipt: session id
// 65535 travels as -1.
JexResult JexSyncPackage::serialize(JexOutputStream* out) const {
  JexIntArrayMap map;
  map.putShort(JEX_KEY_SYNC_VERSION, static_cast<int16_t>(m_nVersion));
  map.putShort(JEX_KEY_SYNC_PACKAGE_TYPE, static_cast<int16_t>(m_packageType));
  map.putShort(JEX_KEY_SYNC_PACKAGE_FLAGS, static_cast<int16_t>(m_nPackageFlags));
  map.putShort(JEX_KEY_SYNC_SESSION_ID, static_cast<int16_t>(m_nSessionId));
  map.putInt(JEX_KEY_SYNC_TRANSACTION_ID, static_cast<int32_t>(m_nTransactionId));
  map.putInt(JEX_KEY_SYNC_DATA_STORE_CHANGE_COUNT, static_cast<int32_t>(m_nDataStoreChangeCount));
  map.putInt(JEX_KEY_SYNC_REMAINING_ITEM_COUNT, static_cast<int32_t>(m_nRemainingItemCount));
  logger()->fineTrace("JexSyncPackage::serialize type=%d", m_packageType);
  // Types 1, 3 and 8 travel without a list even if m_itemList has members.
  if (carriesItems(m_packageType)) map.put(JEX_KEY_SYNC_ITEM_LIST, m_itemList);
  return map.serializeAll(out);
}

// Decodes without judging the content; the checks wait for processReceivedData, which may also be
// the first to supply a handler.
JexResult JexSyncPackage::deserialize(JexInputStream* in) {
  JexResult r = JEX_S_OK;
  JexObject value = JexObject::createFromStream(in, &r);
  m_receivedData = JexIntArrayMap(value);
  return r;
}

void JexSyncPackage::updateCallType() {
  if (m_pContentHandler && m_pContentHandler->getServiceInfo())
    m_callType = m_pContentHandler->getServiceInfo()->getEnabledCallType(m_callType);
}

// Checks the header keys, then the list, then each member, and fails at the first fault. It runs
// before any item is applied, so one invalid member rejects the whole package instead of leaving
// it half applied.
bool JexSyncPackage::isSyncPackageValid(const JexIntArrayMap& data) const {
  if (data.isNull() || data.getType() != JEX_TYPE_INT_MAP) {
    logger()->error("The object '%s' is NULL or invalid type", "syncPackage");
    return false;
  }
  if (!checkKey(data, JEX_KEY_SYNC_VERSION, "JEX_KEY_SYNC_VERSION", JEX_TYPE_SHORT) ||
      !checkKey(data, JEX_KEY_SYNC_PACKAGE_TYPE, "JEX_KEY_SYNC_PACKAGE_TYPE", JEX_TYPE_SHORT) ||
      !checkKey(data, JEX_KEY_SYNC_PACKAGE_FLAGS, "JEX_KEY_SYNC_PACKAGE_FLAGS", JEX_TYPE_SHORT) ||
      !checkKey(data, JEX_KEY_SYNC_SESSION_ID, "JEX_KEY_SYNC_SESSION_ID", JEX_TYPE_SHORT) ||
      !checkKey(data, JEX_KEY_SYNC_TRANSACTION_ID, "JEX_KEY_SYNC_TRANSACTION_ID", JEX_TYPE_INT) ||
      !checkKey(data, JEX_KEY_SYNC_DATA_STORE_CHANGE_COUNT, "JEX_KEY_SYNC_DATA_STORE_CHANGE_COUNT", JEX_TYPE_INT) ||
      !checkKey(data, JEX_KEY_SYNC_REMAINING_ITEM_COUNT, "JEX_KEY_SYNC_REMAINING_ITEM_COUNT", JEX_TYPE_INT))
    return false;
  // Without a service this stays null, which items that carry data do not accept.
  const JexSyncServiceContentInfo* content =
      m_pContentHandler && m_pContentHandler->getServiceInfo() ? m_pContentHandler->getServiceInfo()->getServiceContentInfo()
                                                               : nullptr;
  JexObject list = data.get(JEX_KEY_SYNC_ITEM_LIST);
  bool results = data.getShort(JEX_KEY_SYNC_PACKAGE_TYPE, 0) == JEX_SYNC_PACKAGE_RESULTS;
  // A list is optional for every type but results, where its absence is an error.
  if (list.isNull() && !results) return true;
  if (list.isNull() || list.getType() != JEX_TYPE_LIST) {
    logger()->error(results ? "The object '%s' is NULL or invalid type" : "The object '%s' is invalid type",
                    results ? "itemResultList" : "itemList");
    return false;
  }
  JexObjectList items(list);
  for (uint32_t i = 0; i < items.getSize(); ++i) {
    JexObject member = items.getAt(i);
    if (member.isNull()) return false;
    // The view class selects the check: a result has to satisfy the rules of JexSyncItemResult.
    bool valid = results ? JexSyncItemResult(member).isValidObject(content) : JexSyncItem(member).isValidObject(content);
    if (!valid) return false;
  }
  return true;
}

// An updates package is the one type that collects its own content. Types 1 to 11 otherwise go out
// with what the caller put in, and other values are refused.
JexResult JexSyncPackage::prepareForSend(bool& moreChanges) {
  m_nVersion = 1;
  moreChanges = false;
  if (m_packageType == JEX_SYNC_PACKAGE_UPDATES) return addPendingChanges(moreChanges);
  if (m_packageType >= 1 && m_packageType <= 11) return JEX_S_OK;
  return JEX_E_FAILED;
}

// Replaces change with a copy that holds the current record. There are three outcomes: JEX_S_OK
// with dropped false means the data are in; JEX_S_OK with dropped true means the change has left
// the log and the caller goes on to the next; a failure means the store could not answer, and the
// change stays in the log.
JexResult JexSyncPackage::fetchData(JexSyncItem& change, bool& dropped, unsigned long position) {
  JexSyncMap* map = m_pContentHandler->getSyncMap();
  JexSyncDataStore* store = m_pContentHandler->getDataStore();
  JexSyncTxLog* log = m_pContentHandler->getTxLog();
  dropped = false;
  JexSyncItemIdentifier* native = nullptr;
  if (JexFailed(map->getNativeIdFromSyncId(change.getId(), &native))) {
    logger()->error("Missing local id map for item add, removing from change log");
    log->removeChange(0, change, position);
    dropped = true;
    return JEX_S_OK;
  }
  JexResult r = JEX_S_OK;
  JexSyncItemData data{JexObject()};
  if (native->getDataType() == JEX_SYNC_DATA_TYPE_FOLDER) {
    JexFolder folder;
    r = store->getFolder(static_cast<JexSyncFolderIdentifier*>(native), folder, JexFolder(JexObject()));
    // The assignment loses the JexFolder type but keeps its map, and the map is what the item
    // needs.
    data = folder;
  } else {
    JexSyncFolderIdentifier* folder = nullptr;
    map->getNativeFolderIdFromSyncFolderId(change.getParentFolderId(), &folder);
    // getItem runs after prepareItem has answered JEX_S_OK, and is skipped for any other code.
    r = store->prepareItem(folder, native, change.getUpdateType());
    JexSyncItemData out;
    if (r == JEX_S_OK) r = store->getItem(folder, native, out, JexSyncItemData(JexObject()));
    data = out;
    jexRelease(folder);
  }
  // The lookup handed over a reference on native, and each path after a successful lookup passes
  // through this line.
  native->release();
  if (r == JEX_S_OK && !data.isNull() && data.getSize() >= 0) {
    // Views share their map, so the data go into a clone. Otherwise the fetched record would also
    // appear in whatever else still views the change's map.
    JexSyncItem copy(change.clone());
    copy.setItemData(data);
    change = copy;
    return JEX_S_OK;
  }
  // Not found means that the item is gone, which is settled below by dropping the change. Other
  // failures are passed on, with the change still in the log.
  if (JexFailed(r) && r != JEX_E_NOT_FOUND) {
    logger()->error("Failed to retrieve item data: %s", getJexErrorString(r).c_str());
    return r;
  }
  if (r == JEX_S_OK) logger()->error("Missing data for item add, removing from change log");
  else logger()->info("Item that was reported as changed / new was no longer present. Ignoring.");
  // The change must leave the log, since addPendingChanges asks for the first pending change each
  // time and would meet this one again. The pending mark in the map goes with it.
  log->removeChange(0, change, position);
  map->removePendingChange(change.getId(), change.getLocalChangeCount(), change.getRemoteChangeCount());
  dropped = true;
  return JEX_S_OK;
}

// Takes the first pending change in each round. A round that continues must first remove that
// change or move it to another state, or the loop would get the same one again. Position goes from
// the lookup to the calls that alter the entry.
JexResult JexSyncPackage::addPendingChanges(bool& moreChanges) {
  JexSyncTxLog* log = m_pContentHandler->getTxLog();
  JexSyncMap* map = m_pContentHandler->getSyncMap();
  JexResult result = JEX_S_OK;
  unsigned long position = 0;
  for (;;) {
    JexSyncItem change = log->getFirstChange(0, JEX_SYNC_ITEM_STATE_PENDING, position);
    if (change.isNull()) {
      // Asked separately, because the lookup may come back empty while the log still reports
      // pending changes.
      moreChanges = log->hasChanges(0, JEX_SYNC_ITEM_STATE_PENDING);
      break;
    }
    int32_t op = change.getUpdateType();
    if (op == JEX_SYNC_OP_ADD || op == JEX_SYNC_OP_UPDATE) {
      // An add or update is pointless once the item is deleted or unmapped. Deletes skip this
      // block, since a deleted entry is what they expect. The entry comes with a reference, which
      // is released as soon as the answer is known.
      JexSyncMapItem* entry = map->getItem(static_cast<long>(change.getId()));
      bool gone = !entry || entry->isDeleted();
      if (entry) entry->release();
      if (gone) {
        logger()->info("Item that was reported as changed / new has already been deleted. Ignoring.");
        log->removeChange(0, change, position);
        map->removePendingChange(change.getId(), change.getLocalChangeCount(), change.getRemoteChangeCount());
        continue;
      }
      JexSyncItemData data = change.getItemData();
      // An add must carry the complete record, so partial data are fetched anew. An update with
      // partial data goes out as logged, and is fetched when it has no data at all.
      bool needsData = data.isNull() || (op == JEX_SYNC_OP_ADD && !data.isCompleteObject());
      if (needsData) {
        bool dropped = false;
        JexResult r = fetchData(change, dropped, position);
        if (JexFailed(r)) return r;
        if (dropped) continue;
      }
    }
    // Zero means not yet measured. The first change adds the size of the header, and of any items
    // already in the list, so that the limit below applies to the package and not just to its new
    // changes.
    if (m_nCurPackageSize == 0) {
      JexCountingOutputStream own;
      serialize(&own);
      m_nCurPackageSize = own.getCount();
    }
    JexCountingOutputStream counter;
    change.serializeAll(&counter);
    // An item over the limit could not go out in any package, so it leaves the log rather than
    // block those behind it. Items collected earlier stay in the package, and moreChanges is set
    // so that the caller comes back for the rest.
    if (counter.getCount() > kMaxItemBytes) {
      logger()->error(
          "Error: Single serialized sync item in package would be %ld bytes which is larger than destination limit of: "
          "%ld bytes",
          static_cast<long>(counter.getCount()), static_cast<long>(kMaxItemBytes));
      log->removeChange(0, change, position);
      result = JEX_E_SINGLE_SYNC_ITEM_TOO_LARGE;
      moreChanges = true;
      if (m_itemList.getSize() > kMaxItems - 1) m_bPackageFull = true;
      break;
    }
    m_itemList.add(change);
    // Leaving the pending state is what lets the next round reach the following change, while the
    // entry itself stays in the log.
    log->setState(0, change, JEX_SYNC_ITEM_STATE_IN_DELIVERY, position);
    m_nCurPackageSize += counter.getCount();
    m_pContentHandler->decreaseCurChangeBatchSizeEst(1);
    // The size is tested after the item is added, so a package may pass kFullPackageBytes, but by
    // less than kMaxItemBytes. The second test is true once the list holds kMaxItems.
    if (m_nCurPackageSize >= kFullPackageBytes || m_itemList.getSize() > kMaxItems - 1) {
      m_bPackageFull = true;
      moreChanges = log->hasChanges(0, JEX_SYNC_ITEM_STATE_PENDING);
      break;
    }
  }
  // The end is announced when nothing is pending and no transaction is open. Otherwise the larger
  // of estimate and pending count is sent, and at least 1: estimate 3 with 5 pending gives 5, and
  // 0 with 0 gives 1, so that a remaining count of 0 goes together with the end flag.
  if (!moreChanges && m_pContentHandler->getPendingTransactions() < 1) {
    m_nPackageFlags |= JEX_SYNC_PACKAGE_END_OF_DATA;
    m_nRemainingItemCount = 0;
  } else {
    uint32_t estimate = static_cast<uint32_t>(m_pContentHandler->getCurChangeBatchSizeEst());
    uint32_t pending = log->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING);
    m_nRemainingItemCount = estimate > pending ? estimate : pending;
    if (m_nRemainingItemCount == 0) m_nRemainingItemCount = 1;
  }
  return result;
}

// Answers true when the caller should call again with the same package, either for the next item
// or to retry one after a temporary failure. False means that there is nothing further to do.
bool JexSyncPackage::processReceivedData(JexSyncContentHandler* handler, JexResult& result,
                                         JexObjectList& itemResults, bool stopOnTemporaryFailure) {
  logger()->fineTrace("JexSyncPackage::processReceivedData");
  if (!m_pContentHandler) {
    if (!handler) {
      logger()->error("Error, trying to process received sync data with a null content handler");
      return false;
    }
    m_pContentHandler = handler;
    updateCallType();
  } else if (handler && handler != m_pContentHandler) {
    logger()->warning("Warning, trying to change sync content handler during the processing of a single sync package");
  }
  result = JEX_S_OK;
  if (m_receivedData.isNull()) return false;
  // Later calls for further items skip this block. Running it again would clear the lists and lose
  // the progress made so far.
  if (!m_bHeaderProcessed) {
    if (!isSyncPackageValid(m_receivedData)) {
      logger()->error("The received sync package contains invalid entries.");
      m_receivedData = JexIntArrayMap(JexObject());
      return false;
    }
    m_nVersion = static_cast<uint16_t>(m_receivedData.getShort(JEX_KEY_SYNC_VERSION, 0));
    m_packageType = static_cast<JexSyncPackageType>(m_receivedData.getShort(JEX_KEY_SYNC_PACKAGE_TYPE, 0));
    m_nPackageFlags = static_cast<uint16_t>(m_receivedData.getShort(JEX_KEY_SYNC_PACKAGE_FLAGS, 0));
    m_nSessionId = static_cast<uint16_t>(m_receivedData.getShort(JEX_KEY_SYNC_SESSION_ID, 0));
    m_nTransactionId = static_cast<uint32_t>(m_receivedData.getInt(JEX_KEY_SYNC_TRANSACTION_ID, 0));
    m_nDataStoreChangeCount = static_cast<uint32_t>(m_receivedData.getInt(JEX_KEY_SYNC_DATA_STORE_CHANGE_COUNT, 0));
    m_nRemainingItemCount = static_cast<uint32_t>(m_receivedData.getInt(JEX_KEY_SYNC_REMAINING_ITEM_COUNT, 0));
    // Null, as opposed to empty, marks the lists as not yet loaded; processItem and the results
    // case test for it.
    m_itemList = JexObjectList(JexObject());
    m_resultList = JexObjectList(JexObject());
    JexLogger* root = JexLogger::getRootLogger();
    // Logged before a possible reset below, so the counters taken from the sync map are those the
    // package found on arrival.
    if (root && root->isInfoEnabled()) {
      JexSyncServiceInfo* info = m_pContentHandler->getServiceInfo();
      dumpToLog(info, false, info ? info->getDestinationAddress() : nullptr, false);
    }
    if (m_pContentHandler->getHandlerType() == JEX_SYNC_HANDLER_TYPE_DEVICE) {
      JexSyncMap* map = m_pContentHandler->getSyncMap();
      uint32_t current = static_cast<uint32_t>(map->getDataStoreChangeCount());
      uint32_t received = m_nDataStoreChangeCount;
      // With a current count of 3, a received 5 or 0 resets the map and the data store and adopts
      // the received count. A received 2 belongs to an older state, so the package is marked
      // outdated and its items are answered but not applied.
      if (current != received) {
        if (current < received || received == 0) {
          logger()->info(
              "Server data store version changed from: %d to %d, need to reset client data stores and maps in "
              "preparation for new server data",
              static_cast<int>(current), static_cast<int>(received));
          map->setDataStoreChangeCount(received);
          map->resetAll(true);
          if (m_pContentHandler->getDataStore()) m_pContentHandler->getDataStore()->resetData();
        } else {
          m_bOutdated = true;
        }
      }
    }
    if (!m_bOutdated) m_pContentHandler->notifyObserverSyncPackageReceived(this);
    m_bHeaderProcessed = true;
  }
  // Item packages may take many calls; the other types finish in this one.
  switch (m_packageType) {
    case JEX_SYNC_PACKAGE_GET_UPDATES:
    case JEX_SYNC_PACKAGE_START_FULL_ITEM_REFRESH:
      result = m_pContentHandler->sendFullItemRefreshResponse();
      return false;
    case JEX_SYNC_PACKAGE_UPDATES:
    case JEX_SYNC_PACKAGE_FULL_ITEM_REFRESH:
    case JEX_SYNC_PACKAGE_GET_ITEM_DATA:
    case JEX_SYNC_PACKAGE_ITEM_DATA:
      return processItem(result, itemResults, stopOnTemporaryFailure);
    case JEX_SYNC_PACKAGE_RESULTS:
      if (m_resultList.isNull()) {
        m_resultList = getReceivedItemList();
        if (!m_resultList.isNull()) m_nCurItemIndex = 0;
      }
      m_pContentHandler->processReceivedItemResults(m_pContext, this);
      return false;
    case JEX_SYNC_PACKAGE_CHECK_FOR_UPDATES:
      result = m_pContentHandler->sendCheckForUpdatesResponse();
      return false;
    case JEX_SYNC_PACKAGE_GET_INCONSISTENT_ITEMS:
    case JEX_SYNC_PACKAGE_INCONSISTENT_ITEMS:
      return false;
    case JEX_SYNC_PACKAGE_PURGE_FOLDER:
      m_itemList = getReceivedItemList();
      // Purge packages use one type for both directions, so the call type tells a request to carry
      // out from the answer to our own.
      if (m_callType == JEX_SYNC_CALL_REQUEST) {
        result = m_pContentHandler->processPurgeFolderContentsRequest(m_pContext, this);
      } else {
        m_pContentHandler->processPurgeFolderContentsResponse(m_pContext, this);
        result = JEX_S_OK;
      }
      return false;
    default:
      result = JEX_E_UNSUPPORTED;
      return false;
  }
}

// The first call loads the list and opens the transaction, each call handles one item, and the
// last hands over the results and closes the transaction. A caller that stops early leaves that
// transaction open.
bool JexSyncPackage::processItem(JexResult& result, JexObjectList& itemResults, bool stopOnTemporaryFailure) {
  if (m_itemList.isNull()) {
    m_itemList = getReceivedItemList();
    if (!m_itemList.isNull() && !m_bOutdated) {
      // Its adds are written down before the first store write.
      result = m_pContentHandler->receivingItems(m_itemList);
      // Nothing has been applied and no transaction is open yet. Setting the list back to null
      // makes a later call start again from the loading step.
      if (JexFailed(result)) {
        m_itemList = JexObjectList(JexObject());
        return false;
      }
    }
    if (!m_itemList.isNull()) {
      m_nCurItemIndex = 0;
      m_pContentHandler->beginSyncTransaction(-1);
      m_resultList = JexObjectList(m_itemList.getSize());
    }
    if (m_itemList.isNull()) return false;
  }
  uint32_t count = m_itemList.getSize();
  if (m_nCurItemIndex < count && !m_itemList.getAt(m_nCurItemIndex).isNull()) {
    JexSyncItem item(m_itemList.getAt(m_nCurItemIndex));
    // Starts as success, so items of an outdated package are reported as JEX_S_OK although they
    // are ignored.
    JexSyncItemResult itemResult(JEX_S_OK);
    if (!m_bOutdated) {
      itemResult = m_pContentHandler->processReceivedItem(m_pContext, item);
    } else {
      logger()->warning("Received outdated package, ignoring changes for item %#x", item.getId());
    }
    if (itemResult.isNull()) {
      logger()->warning("processReceivedItem did not return result for item %#x", item.getId());
    } else if (stopOnTemporaryFailure && isTemporary(itemResult.getResult())) {
      logger()->warning("Temporary error processing sync package item %#x, aborting processing for now", item.getId());
      // Returns before the index moves on, so the next call tries the same item again. No result
      // is recorded for this attempt and the transaction stays open.
      result = JEX_E_TEMPORARY_FAILURE;
      return true;
    } else {
      itemResult.copyItemPropertiesForResult(item);
      m_resultList.add(itemResult);
      JexResult code = itemResult.getResult();
      if (JexFailed(code)) {
        // Old updates and conflicts are ordinary outcomes of syncing and are logged as
        // information, not as warnings.
        if (code == JEX_E_OLD_SYNC_UPDATE || code == JEX_E_SYNC_CONFLICT_DETECTED || code == JEX_E_SYNC_CONFLICT_RESOLVED)
          logger()->info("processReceivedItem result for item %#x: %s", item.getId(), getJexErrorString(code).c_str());
        else
          logger()->warning("processReceivedItem call failed for item %#x, result: %s", item.getId(),
                            getJexErrorString(code).c_str());
      }
    }
  }
  ++m_nCurItemIndex;
  if (m_nCurItemIndex < count) return true;
  // With three items the index reaches 1 and 2 and the calls answer true; at 3 the results go out.
  // An empty list arrives here with index 1 and count 0, which the second test lets through. A
  // call made after the end of a non-empty list falls to the error below.
  if (m_nCurItemIndex == count || count == 0) {
    itemResults = m_resultList;
    m_resultList = JexObjectList(JexObject());
    m_pContentHandler->endSyncTransaction(false);
    return false;
  }
  logger()->error("Error, m_nCurItemIndex=%d, and m_itemList.getSize()=%d", static_cast<int>(m_nCurItemIndex),
                  static_cast<int>(count));
  return false;
}

void JexSyncPackage::dumpToLog(const JexSyncServiceInfo* serviceInfo, bool sending, const JexTransportAddress* address,
                               bool triggerEnabled) const {
  std::string type = nameOr(kTypeNames, 12, m_packageType);
  // A package being sent has its items in m_itemList. A received one is logged before they are
  // moved there, so the raw data supply them.
  JexObjectList items = !m_itemList.isNull() && m_itemList.getSize() > 0 ? m_itemList : getReceivedItemList();
  const char* suffix = (m_nPackageFlags & JEX_SYNC_PACKAGE_END_OF_DATA) ? ", end of data" : "";
  const JexSyncServiceContentInfo* content = serviceInfo ? serviceInfo->getServiceContentInfo() : nullptr;
  JexString contentText = contentIdToString(content ? content->getContentId() : 0);
  uint32_t noc = address ? address->getNOCId() : 0, host = address ? address->getHostId() : 0,
           instance = address ? address->getInstanceId() : 0;
  int count = items.isNull() ? 0 : static_cast<int>(items.getSize());
  if (sending)
    logger()->info(
        "===> Sending sync package '%s', content id %lls, token %p to %lx-%lx-%lx%s, version %d, session id %d, "
        "transaction id %d, data store change count %d, %d items in package%s",
        type.c_str(), contentText.c_str(), static_cast<const void*>(this), static_cast<unsigned long>(noc),
        static_cast<unsigned long>(host), static_cast<unsigned long>(instance),
        triggerEnabled ? " with trigger enabled" : "", m_nVersion, m_nSessionId, static_cast<int>(m_nTransactionId),
        static_cast<int>(m_nDataStoreChangeCount), count, suffix);
  else
    logger()->info(
        "<=== Received sync package '%s', content id %lls from %lx-%lx-%lx, version %d, session id %d, transaction id "
        "%d, data store change count %d, %d items in package%s",
        type.c_str(), contentText.c_str(), static_cast<unsigned long>(noc), static_cast<unsigned long>(host),
        static_cast<unsigned long>(instance), m_nVersion, m_nSessionId, static_cast<int>(m_nTransactionId),
        static_cast<int>(m_nDataStoreChangeCount), count, suffix);
  for (int i = 0; i < count; ++i) {
    JexSyncItem item(items.getAt(static_cast<uint32_t>(i)));
    if (item.isNull()) continue;
    std::string op = nameOr(kOpNames, 9, item.getUpdateType());
    std::string dataType = item.getDataType() == 1 ? "Folder" : item.getDataType() == 101 ? "Message"
                                                                : "unknown (" + std::to_string(item.getDataType()) + ")";
    // Null text, as opposed to "<null>", means that no content info was there to describe the
    // data, and selects the log lines without a description.
    JexString text = !item.hasItemData() ? JexString(u"<null>")
                     : content ? content->toShortString(item.getItemData(), item.getDataType())
                               : JexString(JexObject());
    char counters[96];
    if (sending) {
      // The labels depend on the direction, because an item's counts are named from its sender's
      // side. A received item with local 7 and remote 4, met by an entry with remote 6 and local
      // 4, is shown as "rc=7, lrc=6, rlc=4, lc=4".
      std::snprintf(counters, sizeof counters, "lc=%d, rc=%d", item.getLocalChangeCount(), item.getRemoteChangeCount());
    } else if (m_pContentHandler && m_pContentHandler->getSyncMap()) {
      JexSyncMapItem* entry = m_pContentHandler->getSyncMap()->getItem(static_cast<long>(item.getId()));
      if (entry) {
        std::snprintf(counters, sizeof counters, "rc=%d, lrc=%d, rlc=%d, lc=%d", item.getLocalChangeCount(),
                      entry->getRemoteChangeCount(), item.getRemoteChangeCount(), entry->getLocalChangeCount());
        entry->release();
      } else {
        std::snprintf(counters, sizeof counters, "rc=%d, rlc=%d", item.getLocalChangeCount(), item.getRemoteChangeCount());
      }
    } else {
      std::snprintf(counters, sizeof counters, "rc=%d, rlc=%d", item.getLocalChangeCount(), item.getRemoteChangeCount());
    }
    if (item.getUpdateType() == JEX_SYNC_OP_RESULT) {
      JexSyncItemResult result(item);
      if (text.isNull())
        logger()->info("    item id 0x%x, type '%s', %s, result 0x%08x", item.getId(), op.c_str(), counters, result.getResult());
      else
        logger()->info("    item id 0x%x, type '%s': %lls, %s, result 0x%08x", item.getId(), op.c_str(), text.c_str(),
                       counters, result.getResult());
    } else if (text.isNull()) {
      logger()->info("    item id 0x%x, data type %s, type '%s', %s, folder id: 0x%x", item.getId(), dataType.c_str(),
                     op.c_str(), counters, item.getParentFolderId());
    } else {
      logger()->info("    item id 0x%x, data type %s, type '%s': %lls, %s, folder id: 0x%x", item.getId(),
                     dataType.c_str(), op.c_str(), text.c_str(), counters, item.getParentFolderId());
    }
  }
}
