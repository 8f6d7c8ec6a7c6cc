// The object store's field cache.

#include "JexSimpleDbDataStoreFieldCache.h"

// A limit of -1 means no limit, and then no recency list is kept.
JexSimpleDbDataStoreFieldCache::JexSimpleDbDataStoreFieldCache()
    : recordLimit(-1), m_fields(JexSimpleHashCodeFunction, JexSimpleComparatorFunction) {
  m_fields.initialize();
  m_lru.initialize();
}

// Fields belong here before rows are cached: a row stored earlier has no entry for the new field,
// which getRecordData takes to mean that the object lacks it.
void JexSimpleDbDataStoreFieldCache::addCachedField(uint32_t key) { m_fields.add(key); }

bool JexSimpleDbDataStoreFieldCache::isCachedField(uint32_t key) const { return m_fields.contains(key); }

void JexSimpleDbDataStoreFieldCache::updateRecordData(int32_t row, const JexObject& object) {
  if (object.getType() != JEX_TYPE_INT_MAP || !isEnabled()) return;
  JexIntArrayMap source(object);
  bool isNew = !containsKey(row);
  JexIntArrayMap record = isNew ? JexIntArrayMap() : getIntArrayMap(row);
  JexIterator<uint32_t>* keys = m_fields.iterate();
  if (!keys) return;
  uint32_t key = 0;
  while (keys->getNext(&key)) {
    int32_t field = static_cast<int32_t>(key);
    // A field that has gone from the object is removed from the record too, or its old value would
    // still be served.
    if (source.containsKey(field))
      record.put(field, source.get(field));
    else
      record.remove(field);
  }
  delete keys;
  put(row, record);
  // The row joins the recent end before the limit is applied, so older rows go first.
  updateLRU(row, isNew);
  applyLimit();
}

JexObject JexSimpleDbDataStoreFieldCache::getRecordData(int32_t row, const JexObject& fieldTemplate,
                                                        JexIntArrayMap& missing) {
  if (fieldTemplate.getType() != JEX_TYPE_INT_MAP || !containsKey(row)) return JexObject();
  JexIntArrayMap wanted(fieldTemplate);
  JexIntArrayMap cached = getIntArrayMap(row);
  JexIntArrayMap result;
  for (int32_t i = 0; i < wanted.getSize(); ++i) {
    int32_t key = wanted.getKeyAt(i);
    if (cached.containsKey(key))
      result.put(key, cached.get(key).clone());
    else if (!isCachedField(static_cast<uint32_t>(key)))
      missing.put(key, JexObject());
  }
  updateLRU(row, false);
  return result;
}

JexObject JexSimpleDbDataStoreFieldCache::getFieldData(int32_t row, uint32_t key) {
  if (!containsKey(row)) return JexObject();
  updateLRU(row, false);
  return getIntArrayMap(row).get(static_cast<int32_t>(key)).clone();
}

void JexSimpleDbDataStoreFieldCache::removeRecordData(int32_t row) {
  remove(row);
  removeFromLRU(row);
}

// The set of cached fields stays, so caching goes on with the next row.
void JexSimpleDbDataStoreFieldCache::removeAllRecordData() {
  clear();
  m_lru.clear();
}

void JexSimpleDbDataStoreFieldCache::updateLRU(int32_t row, bool isNew) {
  if (recordLimit < 0) return;
  // With the list 5, 9, 4, using row 5 gives 9, 4, 5. A new row is not in the list, which saves
  // the search.
  if (!isNew) removeFromLRU(row);
  m_lru.add(row);
}

void JexSimpleDbDataStoreFieldCache::removeFromLRU(int32_t row) {
  int32_t position = getLRUPosition(row);
  if (position >= 0) m_lru.remove(position);
}

int32_t JexSimpleDbDataStoreFieldCache::getLRUPosition(int32_t row) const {
  for (int32_t i = 0; i < m_lru.getSize(); ++i)
    if (m_lru.get(i) == row) return i;
  return -1;
}

void JexSimpleDbDataStoreFieldCache::applyLimit() {
  if (recordLimit < 0) return;
  while (m_lru.getSize() > recordLimit) {
    // Position 0 is the least recently used row. With a limit of 2 and rows 5 and 9 held, caching
    // row 4 drops row 5.
    int32_t oldest = m_lru.get(0);
    m_lru.remove(0);
    remove(oldest);
  }
}
