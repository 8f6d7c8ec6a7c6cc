/*
 * Keeps a persistent log of sync item changes, one ordered list per content id, where an entry
 * holds a change, its state and, after a failure, the error. New changes are merged into a waiting
 * entry or appended as pending; the state then moves through setState, and an entry leaves by
 * removeChange or by being folded into a failed one in logError. Lookups walk the list in order,
 * while logChange uses m_index, a per-sync-id view of the same entries that has to follow
 * removals. The whole log is stored under one key by write(), which a batch postpones until its
 * end.
 */
#include "JexSyncTxLog.h"

#include <algorithm>
#include <vector>

#include "JexIntArrayMap.h"
#include "JexLogChangeMerger.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexStore.h"

namespace {
const char kLogsKey[] = "tx_logs";

JexLogger* logger() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("sync.txlog", slot);
}

JexIntArrayMap entryAt(const JexObjectList& list, uint32_t i) { return JexIntArrayMap(list.getAt(i)); }
JexSyncItem changeOf(const JexIntArrayMap& entry) { return JexSyncItem(entry.get(JEX_KEY_TXLOG_CHANGE)); }
int32_t stateOf(const JexIntArrayMap& entry) { return entry.getInt(JEX_KEY_TXLOG_STATE, 0); }

// One sync id can have several entries in a list, so the two change counts are needed to tell them
// apart.
bool sameChange(const JexSyncItem& a, const JexSyncItem& b) {
  return a.getId() == b.getId() && a.getLocalChangeCount() == b.getLocalChangeCount() &&
         a.getRemoteChangeCount() == b.getRemoteChangeCount();
}

JexIntArrayMap newEntry(const JexSyncItem& change) {
  JexIntArrayMap entry;
  entry.putInt(JEX_KEY_TXLOG_STATE, JEX_SYNC_ITEM_STATE_PENDING);
  entry.put(JEX_KEY_TXLOG_CHANGE, change);
  return entry;
}
}  // namespace

JexSyncTxLog::JexSyncTxLog(IJexTransactionalStore* store, IJexLogChangeMerger* merger, JexResult& result)
    : m_store(store), m_merger(merger) {
  // A stored map is adopted as it is; with anything else under the key the log is written at once,
  // so result then reports whether the store took it.
  JexObject stored = m_store->get(kLogsKey);
  if (!stored.isNull() && stored.getType() == JEX_TYPE_MAP) {
    m_logs = JexArrayMap(stored);
    result = JEX_S_OK;
    return;
  }
  result = write();
}

JexObjectList JexSyncTxLog::entries(uint16_t cid) {
  // The key is signed, so content id 40000 is filed under -25536; logChange has to use the same
  // cast or its list would not be found again.
  JexShort key(static_cast<int16_t>(cid));
  JexObject list = m_logs.get(key);
  // A content id without entries gets a fresh list that logChange stores.
  if (list.isNull() || list.getType() != JEX_TYPE_LIST) return JexObjectList();
  return JexObjectList(list);
}

JexResult JexSyncTxLog::write() {
  // Inside a batch the store isn't touched and success is returned, so a failing commit shows up
  // only in the result of endBatch.
  if (m_batch > 0) {
    m_batchDirty = true;
    return JEX_S_OK;
  }
  m_store->put(kLogsKey, m_logs);
  return m_store->commit();
}

JexResult JexSyncTxLog::endBatch() {
  if (m_batch > 0) --m_batch;
  // Only the outermost call writes, and only if something asked for it: with m_batch at 2 the
  // first call leaves 1 and returns, the second reaches 0 and stores the log.
  if (m_batch > 0 || !m_batchDirty) return JEX_S_OK;
  m_batchDirty = false;
  return write();
}

int32_t JexSyncTxLog::findSame(const JexObjectList& list, const JexSyncItem& change, unsigned long from) {
  for (uint32_t i = static_cast<uint32_t>(from); i < list.getSize(); ++i)
    if (sameChange(changeOf(entryAt(list, i)), change)) return static_cast<int32_t>(i);
  return -1;
}

JexSyncTxLog::Index& JexSyncTxLog::indexOf(uint16_t cid, const JexObjectList& list) {
  Index& index = m_index[cid];
  // The cached index counts as current while the list object and its size are unchanged. Size
  // alone can't reveal a removal followed by an add (5 entries, then 4, then 5 again), so code
  // that removes entries must call forgetEntry or erase the index. State changes need neither,
  // since the index holds the same entry maps as the list.
  if (index.list == list.getData() && index.size == list.getSize()) return index;
  index.list = list.getData();
  index.size = list.getSize();
  index.bySyncId.clear();
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    JexIntArrayMap entry = entryAt(list, i);
    index.bySyncId[changeOf(entry).getId()].push_back(entry);
  }
  return index;
}

// Must run before the entry is taken out of the list: it compares the index with the list's
// present size and then lowers index.size by one, to match the list after the removal.
void JexSyncTxLog::forgetEntry(uint16_t cid, const JexObjectList& list, const JexIntArrayMap& entry) {
  auto found = m_index.find(cid);
  if (found == m_index.end()) return;
  Index& index = found->second;
  if (index.list != list.getData() || index.size != list.getSize()) {
    m_index.erase(found);  // stale already: the next use rebuilds it
    return;
  }
  auto ids = index.bySyncId.find(changeOf(entry).getId());
  if (ids == index.bySyncId.end()) return;
  for (auto it = ids->second.begin(); it != ids->second.end(); ++it) {
    // Compared by identity, because other entries can carry the same sync id.
    if (it->getData() != entry.getData()) continue;
    ids->second.erase(it);
    --index.size;
    return;
  }
}

// With exactly one pending entry for the sync id, the change is merged into that one. With none,
// or with two or more, the first failed entry is tried instead. If no merge gives a result, the
// change is appended as a new pending entry.
JexResult JexSyncTxLog::logChange(uint16_t cid, const JexSyncItem& change) {
  JexObjectList list = entries(cid);
  Index& index = indexOf(cid, list);
  std::vector<JexIntArrayMap>& same = index.bySyncId[change.getId()];
  int32_t pendingCount = 0;
  JexIntArrayMap first{JexObject()};
  for (const JexIntArrayMap& entry : same) {
    if (stateOf(entry) != JEX_SYNC_ITEM_STATE_PENDING) continue;
    if (pendingCount++ == 0) first = entry;
    // Two is enough to know, as any higher count takes the same branch.
    if (pendingCount == 2) break;
  }
  JexIntArrayMap target{JexObject()};
  JexSyncItem result{JexObject()};
  if (pendingCount == 1) {
    JexSyncItem merged{JexObject()};
    if (m_merger->merge(cid, changeOf(first), change, merged, false) && !merged.isNull()) {
      result = merged;
      target = first;
    } else {
      // Not merged, or a merge that yielded nothing: the logged change stays.
      result = change;
    }
  } else {
    for (const JexIntArrayMap& entry : same) {
      if (stateOf(entry) != JEX_SYNC_ITEM_STATE_FAILED) continue;
      JexSyncItem merged{JexObject()};
      m_merger->merge(cid, changeOf(entry), change, merged, true);
      if (!merged.isNull()) {
        result = merged;
        target = entry;
      }
      // Only the first failed entry is tried, whether or not the merge gave a result.
      break;
    }
    if (result.isNull()) result = change;
  }
  if (result.isNull()) {
    logger()->error(
        "Trying to log a null change to the transaction log, this would cause later spinning and invalid operation "
        "so ignoring");
    return write();
  }
  if (!target.isNull()) {
    // The merged change takes the entry's place, pending and without error.
    target.remove(JEX_KEY_TXLOG_ERROR);
    target.putInt(JEX_KEY_TXLOG_STATE, JEX_SYNC_ITEM_STATE_PENDING);
    target.put(JEX_KEY_TXLOG_CHANGE, result);
  } else {
    JexIntArrayMap entry = newEntry(result);
    list.add(entry);
    index.bySyncId[result.getId()].push_back(entry);
    // The new entry is already in the index, so recording the list's new size spares the next call
    // a rebuild. The list is noted too, since a content id without entries started with a fresh
    // one.
    index.list = list.getData();
    index.size = list.getSize();
  }
  m_logs.put(JexShort(static_cast<int16_t>(cid)), list);
  return write();
}

// Marks the first matching entry failed and folds later entries of the same sync id into it. Those
// in delivery go first, in log order, then the first pending one. If a pending one was folded in,
// the entry becomes pending again and carries no error; otherwise it stays failed and keeps the
// error.
JexResult JexSyncTxLog::logError(uint16_t cid, const JexSyncItem& change, const JexError& error) {
  JexObjectList list = entries(cid);
  int32_t found = findSame(list, change, 0);
  if (found < 0) return JEX_E_NOT_FOUND;
  JexIntArrayMap entry = entryAt(list, static_cast<uint32_t>(found));
  JexSyncItem folded = changeOf(entry);
  std::vector<uint32_t> folds;
  int32_t state = JEX_SYNC_ITEM_STATE_FAILED;
  auto fold = [&](uint32_t i) {
    JexSyncItem merged{JexObject()};
    JexSyncItem logged = folded;
    m_merger->merge(cid, logged, changeOf(entryAt(list, i)), merged, true);
    if (!merged.isNull()) folded = merged;
    folds.push_back(i);
  };
  for (uint32_t i = static_cast<uint32_t>(found) + 1; i < list.getSize(); ++i) {
    JexIntArrayMap later = entryAt(list, i);
    if (stateOf(later) == JEX_SYNC_ITEM_STATE_IN_DELIVERY && changeOf(later).getId() == change.getId()) fold(i);
  }
  for (uint32_t i = static_cast<uint32_t>(found) + 1; i < list.getSize(); ++i) {
    JexIntArrayMap later = entryAt(list, i);
    if (stateOf(later) == JEX_SYNC_ITEM_STATE_PENDING && changeOf(later).getId() == change.getId()) {
      fold(i);
      state = JEX_SYNC_ITEM_STATE_PENDING;
      break;
    }
  }
  entry.putInt(JEX_KEY_TXLOG_STATE, state);
  entry.put(JEX_KEY_TXLOG_CHANGE, folded);
  if (state == JEX_SYNC_ITEM_STATE_FAILED) entry.put(JEX_KEY_TXLOG_ERROR, error);
  else entry.remove(JEX_KEY_TXLOG_ERROR);
  // Folds are collected in two passes and may be out of order. With entries 4 (in delivery) and 2
  // (pending) they are 4, 2; sorted and removed from the back, 4 goes before 2, so no removal
  // shifts an index still to be used.
  std::sort(folds.begin(), folds.end());
  for (auto it = folds.rbegin(); it != folds.rend(); ++it) list.removeAt(*it);
  // Several entries may be gone and the sync id's change is replaced, so the index is dropped and
  // rebuilt on next use.
  m_index.erase(cid);
  return write();
}

JexResult JexSyncTxLog::removeChange(uint16_t cid, const JexSyncItem& change, unsigned long from) {
  JexObjectList list = entries(cid);
  int32_t found = findSame(list, change, from);
  if (found < 0) return JEX_E_NOT_FOUND;
  forgetEntry(cid, list, entryAt(list, static_cast<uint32_t>(found)));
  list.removeAt(static_cast<uint32_t>(found));
  return write();
}

JexResult JexSyncTxLog::setState(uint16_t cid, const JexSyncItem& change, JexSyncItemState state,
                                 unsigned long from) {
  JexObjectList list = entries(cid);
  int32_t found = findSame(list, change, from);
  if (found < 0) return JEX_E_NOT_FOUND;
  // The state is set on a temporary and not put back, which relies on entryAt returning a handle
  // to the logged map rather than a copy.
  entryAt(list, static_cast<uint32_t>(found)).putInt(JEX_KEY_TXLOG_STATE, state);
  return write();
}

JexSyncItemState JexSyncTxLog::getState(uint16_t cid, const JexSyncItem& change, unsigned long from) {
  JexObjectList list = entries(cid);
  int32_t found = findSame(list, change, from);
  if (found < 0) return JEX_SYNC_ITEM_STATE_NONE;
  return static_cast<JexSyncItemState>(stateOf(entryAt(list, static_cast<uint32_t>(found))));
}

// The search starts at position and leaves the index of the match there, so a caller looking for
// the next one must pass position + 1. When nothing is found, position and out keep their values.
JexResult JexSyncTxLog::getChange(uint16_t cid, long syncId, JexSyncItem& out, unsigned long& position) {
  JexObjectList list = entries(cid);
  for (uint32_t i = static_cast<uint32_t>(position); i < list.getSize(); ++i) {
    JexSyncItem change = changeOf(entryAt(list, i));
    if (change.getId() != syncId) continue;
    out = change;
    position = i;
    return JEX_S_OK;
  }
  return JEX_E_NOT_FOUND;
}

JexResult JexSyncTxLog::getMostRecentChange(uint16_t cid, long syncId, JexSyncItem& out) {
  JexObjectList list = entries(cid);
  // The test comes before the decrement, so an unsigned i is fine here: size 3 visits 2, 1, 0, and
  // an empty list ends at once.
  for (uint32_t i = list.getSize(); i-- > 0;) {
    JexSyncItem change = changeOf(entryAt(list, i));
    if (change.getId() != syncId) continue;
    out = change;
    return JEX_S_OK;
  }
  return JEX_E_NOT_FOUND;
}

JexSyncItem JexSyncTxLog::getFirstChange(uint16_t cid, JexSyncItemState state, unsigned long& position) {
  JexObjectList list = entries(cid);
  for (uint32_t i = static_cast<uint32_t>(position); i < list.getSize(); ++i) {
    if (stateOf(entryAt(list, i)) != state) continue;
    position = i;
    return changeOf(entryAt(list, i));
  }
  // With no match, position moves to the end of the list and the returned item is null, so a
  // repeated call finds nothing until entries are added.
  position = list.getSize();
  return JexSyncItem(JexObject());
}

uint32_t JexSyncTxLog::getChangeCount(uint16_t cid, JexSyncItemState state) {
  JexObjectList list = entries(cid);
  uint32_t count = 0;
  for (uint32_t i = 0; i < list.getSize(); ++i)
    if (stateOf(entryAt(list, i)) == state) ++count;
  return count;
}

JexObjectList JexSyncTxLog::getAllChanges(uint16_t cid) { return entries(cid); }

JexResult JexSyncTxLog::obliterate() {
  m_logs.clear();
  // The index refers to the lists just dropped, so it has to go with them.
  m_index.clear();
  return write();
}

// Puts entries in delivery back to pending so that they can be picked up again. It doesn't call
// write(); the caller learns from the result whether anything changed.
bool JexSyncTxLog::resetPendingSends(uint16_t cid) {
  JexObjectList list = entries(cid);
  bool any = false;
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    JexIntArrayMap entry = entryAt(list, i);
    if (stateOf(entry) != JEX_SYNC_ITEM_STATE_IN_DELIVERY) continue;
    entry.putInt(JEX_KEY_TXLOG_STATE, JEX_SYNC_ITEM_STATE_PENDING);
    any = true;
  }
  return any;
}

// Unlike resetPendingSends, this takes one sync id and ignores the entry's present state, so
// failed entries become pending too.
bool JexSyncTxLog::resetForResendToRemote(uint16_t cid, long syncId) {
  JexObjectList list = entries(cid);
  bool any = false;
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    JexIntArrayMap entry = entryAt(list, i);
    if (changeOf(entry).getId() != syncId) continue;
    entry.putInt(JEX_KEY_TXLOG_STATE, JEX_SYNC_ITEM_STATE_PENDING);
    any = true;
  }
  return any;
}

void JexSyncTxLog::resetForResendToRemote(uint16_t cid, long syncId, unsigned short remoteCount) {
  JexObjectList list = entries(cid);
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    JexIntArrayMap entry = entryAt(list, i);
    JexSyncItem change = changeOf(entry);
    if (change.getId() != syncId) continue;
    entry.putInt(JEX_KEY_TXLOG_STATE, JEX_SYNC_ITEM_STATE_PENDING);
    // sameChange compares this count, so later lookups of the entry must use a change carrying
    // remoteCount.
    change.setRemoteChangeCount(remoteCount);
  }
}
