#pragma once
// Change mergers of the change log: when a new local change meets a pending
// change of the same item, merge decides whether the two become one change
// and builds it. JexLogChangeMerger holds the rules by update type; record
// mergers derive from it and replace doMerge. JexLogChangeMergerManager
// picks a merger per content id (borrowed), falling back to the default.

#include <cstdint>
#include <unordered_map>

#include "JexResult.h"
#include "JexSyncItem.h"

class IJexLogChangeMerger {
 public:
  virtual ~IJexLogChangeMerger() {}
  // True when logged and incoming were merged into result.
  virtual bool merge(uint16_t contentId, const JexSyncItem& logged, const JexSyncItem& incoming, JexSyncItem& result,
                     bool combineAny) = 0;
  virtual JexSyncItem doMerge(const JexSyncItem& first, const JexSyncItem& second) = 0;
};

class JexLogChangeMerger : public IJexLogChangeMerger {
 public:
  bool merge(uint16_t contentId, const JexSyncItem& logged, const JexSyncItem& incoming, JexSyncItem& result,
             bool combineAny) override;
  // Every key of the first, then of the second (whose values win); the item
  // data is combined the same way.
  JexSyncItem doMerge(const JexSyncItem& first, const JexSyncItem& second) override;

 private:
  bool decide(const JexSyncItem& logged, const JexSyncItem& incoming, JexSyncItem& result, bool combineAny);
};

class JexLogChangeMergerManager : public IJexLogChangeMerger {
 public:
  JexResult addMerger(uint16_t contentId, IJexLogChangeMerger* merger, IJexLogChangeMerger** previous);
  IJexLogChangeMerger* getMerger(uint16_t contentId);
  JexResult removeMerger(uint16_t contentId, IJexLogChangeMerger** removed);
  bool merge(uint16_t contentId, const JexSyncItem& logged, const JexSyncItem& incoming, JexSyncItem& result,
             bool combineAny) override;
  JexSyncItem doMerge(const JexSyncItem&, const JexSyncItem&) override { return JexSyncItem(JexObject()); }

 private:
  JexLogChangeMerger m_default;
  std::unordered_map<uint16_t, IJexLogChangeMerger*> m_mergers;
};
