#pragma once
// The persistent queue of local changes the server has not yet confirmed,
// per content id, kept in a transactional store under "tx_logs". A new
// change meeting a pending change of the same item is merged with it by the
// log's merger. Every operation that changes entries writes the log (store
// put and commit) unless a batch is open: between beginBatch and endBatch
// the changes stay in memory and endBatch writes them once, so logging N
// changes does not rewrite the store N times. An index by sync id per
// content id keeps logChange from scanning the whole list: it is rebuilt
// whenever the list is not the one it was built over or changed size
// behind the log's back (a caller editing getAllChanges).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "JexArrayMap.h"
#include "JexError.h"
#include "JexObjectList.h"
#include "JexResult.h"
#include "JexSyncItem.h"

class IJexLogChangeMerger;
class IJexTransactionalStore;

enum JexSyncItemState : int32_t {
  JEX_SYNC_ITEM_STATE_NONE = 0,
  JEX_SYNC_ITEM_STATE_PENDING = 1,
  JEX_SYNC_ITEM_STATE_IN_DELIVERY = 2,
  JEX_SYNC_ITEM_STATE_FAILED = 3,
};

constexpr int32_t JEX_KEY_TXLOG_CHANGE = 0x102401;
constexpr int32_t JEX_KEY_TXLOG_STATE = 0x102402;
constexpr int32_t JEX_KEY_TXLOG_ERROR = 0x102403;

class JexSyncTxLog {
 public:
  JexSyncTxLog(IJexTransactionalStore* store, IJexLogChangeMerger* merger, JexResult& result);

  JexResult logChange(uint16_t cid, const JexSyncItem& change);
  JexResult logError(uint16_t cid, const JexSyncItem& change, const JexError& error);
  JexResult removeChange(uint16_t cid, const JexSyncItem& change, unsigned long from);
  JexResult setState(uint16_t cid, const JexSyncItem& change, JexSyncItemState state, unsigned long from);
  JexSyncItemState getState(uint16_t cid, const JexSyncItem& change, unsigned long from);
  JexResult getChange(uint16_t cid, long syncId, JexSyncItem& out, unsigned long& position);
  JexResult getMostRecentChange(uint16_t cid, long syncId, JexSyncItem& out);
  JexSyncItem getFirstChange(uint16_t cid, JexSyncItemState state, unsigned long& position);
  bool hasChanges(uint16_t cid, JexSyncItemState state) { return getChangeCount(cid, state) > 0; }
  uint32_t getChangeCount(uint16_t cid, JexSyncItemState state);
  JexObjectList getAllChanges(uint16_t cid);
  JexResult obliterate();
  // These three change the log in memory only; the next write stores them.
  bool resetPendingSends(uint16_t cid);
  bool resetForResendToRemote(uint16_t cid, long syncId);
  void resetForResendToRemote(uint16_t cid, long syncId, unsigned short remoteCount);

  void beginBatch() { ++m_batch; }
  // Writes what the batch changed (0 when it changed nothing).
  JexResult endBatch();

 private:
  // The entries of one content id by sync id, in list order.
  struct Index {
    const JexObjectData* list = nullptr;
    uint32_t size = 0;
    std::unordered_map<int32_t, std::vector<JexIntArrayMap>> bySyncId;
  };
  JexObjectList entries(uint16_t cid);
  Index& indexOf(uint16_t cid, const JexObjectList& list);
  // Before the list drops the entry.
  void forgetEntry(uint16_t cid, const JexObjectList& list, const JexIntArrayMap& entry);
  int32_t findSame(const JexObjectList& list, const JexSyncItem& change, unsigned long from);
  JexResult write();

  IJexTransactionalStore* m_store;
  IJexLogChangeMerger* m_merger;
  JexArrayMap m_logs;
  std::unordered_map<uint16_t, Index> m_index;
  int m_batch = 0;
  bool m_batchDirty = false;
};
