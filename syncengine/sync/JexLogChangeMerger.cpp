/*
 * Folds an incoming change into the one already logged for the same item, so that one entry can
 * stand for both. The manager picks the merger registered for the content id, or its default, and
 * passes the call on. The default merger decides by the two update types whether and how they
 * combine, then widens the result's local change counts to cover the logged change too. A return
 * of false means the pair was not combined.
 */
#include "JexLogChangeMerger.h"

namespace {
bool isRemoval(int32_t type) { return type == JEX_SYNC_OP_DELETE || type == JEX_SYNC_OP_PRUNE; }

// The incoming change's identity and counters, without data.
JexSyncItem headerCopy(const JexSyncItem& incoming, int32_t updateType) {
  // Used where the result must carry no item data; both change counters are the incoming ones, and
  // merge corrects the local one afterwards.
  JexSyncItem copy(incoming.getParentFolderId(), incoming.getId(), incoming.getLocalChangeCount(),
                   incoming.getRemoteChangeCount(), incoming.getDataType());
  copy.setUpdateType(updateType);
  return copy;
}

JexSyncItem withType(JexSyncItem item, int32_t updateType) {
  if (!item.isNull()) item.setUpdateType(updateType);
  return item;
}
}  // namespace

bool JexLogChangeMerger::merge(uint16_t, const JexSyncItem& logged, const JexSyncItem& incoming, JexSyncItem& result,
                               bool combineAny) {
  bool merged = decide(logged, incoming, result, combineAny);
  // The result must span both changes. With a logged count of 5 that started at 3 and an incoming
  // count of 9, it keeps 9 but starts at 3. This matters most after headerCopy, which takes
  // nothing from the logged item.
  if (!result.isNull() && !logged.isNull()) {
    if (logged.getLocalChangeCount() > result.getLocalChangeCount())
      result.setLocalChangeCount(logged.getLocalChangeCount());
    if (logged.getEarliestLocalChangeCount() < result.getEarliestLocalChangeCount())
      result.setLocalChangeCountStart(logged.getEarliestLocalChangeCount());
  }
  return merged;
}

// The order of the checks matters: the pairs with a rule of their own come first, and combineAny
// decides only about the rest. On false, result is not assigned.
bool JexLogChangeMerger::decide(const JexSyncItem& logged, const JexSyncItem& incoming, JexSyncItem& result,
                                bool combineAny) {
  int32_t before = logged.getUpdateType();
  int32_t now = incoming.getUpdateType();
  if (before == JEX_SYNC_OP_ADD && (now == JEX_SYNC_OP_ADD || now == JEX_SYNC_OP_UPDATE)) {
    // An update may hold only some of the fields. If the logged add has no data to complete it,
    // the result is an add without data, not one that passes partial data off as the whole item.
    bool data = now == JEX_SYNC_OP_ADD || logged.hasItemData();
    result = data ? withType(doMerge(logged, incoming), JEX_SYNC_OP_ADD) : headerCopy(incoming, JEX_SYNC_OP_ADD);
    return true;
  }
  if (before == JEX_SYNC_OP_UPDATE && now == JEX_SYNC_OP_UPDATE) {
    result = doMerge(logged, incoming);
    return true;
  }
  // A removal after an add or update is not folded in unless combineAny is set; then it reaches
  // the plain merge at the end.
  if ((before == JEX_SYNC_OP_ADD || before == JEX_SYNC_OP_UPDATE) && isRemoval(now) && !combineAny) return false;
  if (isRemoval(before) && isRemoval(now)) {
    // Two removals give a delete whatever their kinds, even when both were prunes.
    result = headerCopy(incoming, JEX_SYNC_OP_DELETE);
    return true;
  }
  if (!combineAny) return false;
  result = doMerge(logged, incoming);
  return true;
}

// The second item is applied over the first, so its values win where both have one; callers pass
// the logged change first and the incoming one second.
JexSyncItem JexLogChangeMerger::doMerge(const JexSyncItem& first, const JexSyncItem& second) {
  JexSyncItem merged;
  merged.putAll(first.mapData());
  merged.putAll(second.mapData());
  JexSyncItemData a = first.getItemData();
  JexSyncItemData b = second.getItemData();
  // Data on both sides is combined field by field in a new object. Otherwise the second item's
  // data would stand alone and fields found only in the first would be lost. With data on one side
  // at most, nothing is set here.
  if (!a.isNull() && !b.isNull()) {
    JexSyncItemData data;
    data.putAll(a.mapData());
    data.putAll(b.mapData());
    merged.setItemData(data);
  }
  return merged;
}

JexResult JexLogChangeMergerManager::addMerger(uint16_t contentId, IJexLogChangeMerger* merger,
                                               IJexLogChangeMerger** previous) {
  auto found = m_mergers.find(contentId);
  // The old merger has to be read before the assignment below overwrites it. The map keeps bare
  // pointers and nothing here deletes them, so a merger must outlive its registration and must not
  // be null, since merge calls through it.
  if (previous) *previous = found == m_mergers.end() ? nullptr : found->second;
  m_mergers[contentId] = merger;
  return JEX_S_OK;
}

IJexLogChangeMerger* JexLogChangeMergerManager::getMerger(uint16_t contentId) {
  auto found = m_mergers.find(contentId);
  return found == m_mergers.end() ? &m_default : found->second;
}

JexResult JexLogChangeMergerManager::removeMerger(uint16_t contentId, IJexLogChangeMerger** removed) {
  auto found = m_mergers.find(contentId);
  // Read before the erase, which invalidates the iterator. Afterwards the content id falls back to
  // the default merger; removing an id that has none is also JEX_S_OK and reports null.
  if (removed) *removed = found == m_mergers.end() ? nullptr : found->second;
  if (found != m_mergers.end()) m_mergers.erase(found);
  return JEX_S_OK;
}

bool JexLogChangeMergerManager::merge(uint16_t contentId, const JexSyncItem& logged, const JexSyncItem& incoming,
                                      JexSyncItem& result, bool combineAny) {
  return getMerger(contentId)->merge(contentId, logged, incoming, result, combineAny);
}
