#pragma once
// The field cache of an object store: copies of selected top-level fields of
// recently used rows, kept in this map under each row number. A cached field
// absent from a row's record means that the row's object has no such field.
// Off until fields are added; recordLimit (negative: no limit and no
// recency list) bounds the rows kept, the least recently used going first.
// Owned by its store; main thread only.

#include <cstdint>

#include "JexDynamicArray.h"
#include "JexHashSet.h"
#include "JexIntArrayMap.h"

class JexSimpleDbDataStoreFieldCache : public JexIntArrayMap {
 public:
  JexSimpleDbDataStoreFieldCache();
  JexSimpleDbDataStoreFieldCache(const JexSimpleDbDataStoreFieldCache&) = delete;
  JexSimpleDbDataStoreFieldCache& operator=(const JexSimpleDbDataStoreFieldCache&) = delete;

  void addCachedField(uint32_t key);
  bool isCachedField(uint32_t key) const;
  bool isEnabled() const { return m_fields.getSize() > 0; }

  // Keeps the cached fields of an int-keyed map object for the row.
  void updateRecordData(int32_t row, const JexObject& object);
  // The cached part of the row restricted to the template's keys, or a null
  // object; template keys that are not cached fields go into missing.
  JexObject getRecordData(int32_t row, const JexObject& fieldTemplate, JexIntArrayMap& missing);
  // A copy of one cached field (null when absent), or a null object when the
  // row is not cached.
  JexObject getFieldData(int32_t row, uint32_t key);
  void removeRecordData(int32_t row);
  // Forgets every row (map and recency list).
  void removeAllRecordData();

  void updateLRU(int32_t row, bool isNew);
  void removeFromLRU(int32_t row);
  int32_t getLRUPosition(int32_t row) const;
  void applyLimit();

  int32_t recordLimit;

 private:
  JexHashSet<uint32_t> m_fields;
  JexDynamicArray<int32_t> m_lru;
};
