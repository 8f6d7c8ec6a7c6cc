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

inline const JexMapDataT<int32_t>* asRecord(const JexObjectData* data) {
  return data && JexValueKind::of(data, JexValueKind::tables()) == JexObjectData::Kind::IntMap
             ? static_cast<const JexMapDataT<int32_t>*>(data)
             : nullptr;
}

inline void entries(const JexObjectData* data) {
  const JexMapDataT<int32_t>* map = asRecord(data);
  if (!map || map->m_keys == map->m_inlineKeys) return;
  const int32_t count = map->m_count < kValues ? map->m_count : kValues;
  range(map->m_values, map->m_values + count);
  range(map->m_keys, map->m_keys + count);
}

inline void values(const JexObjectData* data) {
  const JexMapDataT<int32_t>* map = asRecord(data);
  for (int32_t i = 0; map && i < map->m_count && i < kValues; ++i)
    if (JexObjectData* block = map->m_values[i].block()) __builtin_prefetch(block);
}

// The blocks of a list's elements around position i, as above.
inline void aroundElement(const JexObject* items, uint32_t size, uint32_t i) {
  if (i + 4 < size) __builtin_prefetch(items[i + 4].getData());
  if (i + 2 < size) entries(items[i + 2].getData());
  if (i + 1 < size) values(items[i + 1].getData());
}
}  // namespace JexRecordPrefetch
