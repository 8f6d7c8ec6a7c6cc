#pragma once
// Walks every entry of a sync map: through the map file as it was when the
// iterator was made (records appended later are not visited), taking
// cached entries from the caches, or, in full rewrite mode, over a
// snapshot of the LRU cache. Entries handed out carry no reference; the
// iterator holds the current one until the next step.

#include <cstdint>
#include <vector>

#include "JexIterator.h"

class JexSyncMapItem;
class JexSyncMapItemManager;

class JexSyncMapItemIterator : public JexIteratorBase {
 public:
  explicit JexSyncMapItemIterator(JexSyncMapItemManager* manager);
  ~JexSyncMapItemIterator() override;

  bool getNext(void** out) override;
  bool getNext(const void** out) override { return getNext(const_cast<void**>(out)); }
  bool hasNext() const override;
  bool remove() override { return false; }
  void reset() override;

 private:
  // Holds the entry at the position, skipping free records.
  bool fetch();

  JexSyncMapItemManager* m_manager;
  JexSyncMapItem* m_held = nullptr;
  uint32_t m_position = 13;
  uint32_t m_heldSize = 0;
  bool m_fetched = false;
  uint32_t m_end = 0;
  bool m_snapshotMode = false;
  std::vector<JexSyncMapItem*> m_snapshot;
  size_t m_index = 0;
};
