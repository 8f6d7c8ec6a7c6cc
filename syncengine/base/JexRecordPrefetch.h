#pragma once
// Fetching the parts of records ahead of use. A record's map block, its
// entry arrays, its value blocks and its texts' units lie apart in memory,
// so a pass over a list of records that releases them waits on each in
// turn unless it asks for them early: the map block four records ahead,
// its entry arrays two ahead, its value blocks one ahead. (Texts are not
// asked for: blocks made one after another lie side by side in the block
// caches, and the kind test per value cost more than it saved.) Hints
// only: nothing is read that could fault.

#include "JexMapDataT.h"
#include "JexObjectData.h"
#include "JexValueKind.h"

namespace JexRecordPrefetch {
// Entries fetched per record (a record seldom has more).
constexpr int32_t kValues = 24;

inline void range(const void* begin, const void* end) {
  for (const char* at = static_cast<const char*>(begin); at < end; at += 64) __builtin_prefetch(at);
}

inline const JexMapDataT<int32_t>* asRecord(const JexObjectData* data, const JexValueKind::Tables& leaf) {
  return data && JexValueKind::of(data, leaf) == JexObjectData::Kind::IntMap
             ? static_cast<const JexMapDataT<int32_t>*>(data)
             : nullptr;
}

inline void entries(const JexMapDataT<int32_t>* map) {
  if (!map || map->m_keys == map->m_inlineKeys) return;
  const int32_t count = map->m_count < kValues ? map->m_count : kValues;
  range(map->m_values, map->m_values + count);
  range(map->m_keys, map->m_keys + count);
}

inline void values(const JexMapDataT<int32_t>* map) {
  for (int32_t i = 0; map && i < map->m_count && i < kValues; ++i)
    if (JexObjectData* block = map->m_values[i].block()) __builtin_prefetch(block);
}

// A pass over a list's elements front to back, fetching the blocks around
// each as above; each element's kind is looked at once, when it is two
// ahead.
class ListPass {
 public:
  ListPass(const JexObject* items, uint32_t size)
      : m_items(items), m_size(size), m_leaf(JexValueKind::tables()),
        m_next(size > 1 ? asRecord(items[1].getData(), m_leaf) : nullptr) {}

  // Before element i is used; i counts up from 0 by one.
  void at(uint32_t i) {
    if (i + 4 < m_size) __builtin_prefetch(m_items[i + 4].getData());
    const JexMapDataT<int32_t>* ahead = i + 2 < m_size ? asRecord(m_items[i + 2].getData(), m_leaf) : nullptr;
    entries(ahead);
    values(m_next);
    m_next = ahead;
  }

 private:
  const JexObject* m_items;
  uint32_t m_size;
  const JexValueKind::Tables& m_leaf;
  // The record at i + 1 (null when that element is none).
  const JexMapDataT<int32_t>* m_next;
};
}  // namespace JexRecordPrefetch
