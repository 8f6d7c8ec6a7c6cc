#pragma once
// The operations common to the two record-map handles: keyed lookup and
// change, positions, typed puts and getters. A getter that finds a missing
// key, a null value or a value of another type gives the fallback (no
// conversion). Every operation but isNull needs a non-null map.

#include "JexMapDataT.h"
#include "JexObject.h"

class JexArrayMap;
class JexBlob;
class JexDateTime;
class JexError;
class JexIntArrayMap;
class JexObjectList;
class JexString;

template <typename K>
class JexMapHandleT : public JexObject {
 public:
  typedef JexMapDataT<K> Data;

  JexMapHandleT() {}
  explicit JexMapHandleT(Data* data) : JexObject(data) {}
  explicit JexMapHandleT(const JexObject& other) : JexObject(&other) {}
  JexMapHandleT(const JexMapHandleT& other) : JexObject(other) {}

  Data* mapData() const { return static_cast<Data*>(m_data); }

  int32_t indexOfKey(const K& key) const { return mapData()->indexOfKey(key); }
  bool containsKey(const K& key) const { return mapData()->containsKey(key); }
  JexObject get(const K& key) const { return mapData()->get(key); }
  JexObject put(const K& key, const JexObject& value) { return mapData()->put(key, value); }
  JexObject putIfNotNull(const K& key, const JexObject& value) {
    return value.isNull() ? JexObject() : mapData()->put(key, value);
  }
  JexObject remove(const K& key) { return mapData()->remove(key); }
  void putAll(const Data* other) { mapData()->putAll(other); }
  bool containsValue(const JexObject& value) const { return mapData()->containsValue(value); }
  void clear() { mapData()->clear(); }
  void compact() { mapData()->compact(); }
  int32_t getSize() const { return mapData()->getSize(); }

  const K& getKeyAt(int32_t pos) const { return mapData()->getKeyAt(pos); }
  K putKeyAt(int32_t pos, const K& key) { return mapData()->putKeyAt(pos, key); }
  JexObject getAt(int32_t pos) const { return mapData()->getAt(pos); }
  JexObject putAt(int32_t pos, const JexObject& value) { return mapData()->putAt(pos, value); }
  JexObject removeAt(int32_t pos) { return mapData()->removeAt(pos); }
  JexObjectList getValues() const;

  JexObject putBoolean(const K& key, bool value);
  JexObject putShort(const K& key, int16_t value);
  JexObject putInt(const K& key, int32_t value);
  JexObject putLong(const K& key, int64_t value);

  bool getBoolean(const K& key, bool fallback) const;
  int16_t getShort(const K& key, int16_t fallback) const;
  int32_t getInt(const K& key, int32_t fallback) const;
  int64_t getLong(const K& key, int64_t fallback) const;
  JexString getString(const K& key, const JexString& fallback) const;
  // A null string (not an empty one) when there is none.
  JexString getString(const K& key) const;
  JexDateTime getDateTime(const K& key) const;
  // Blobs and buffers.
  JexBlob getBlob(const K& key) const;
  JexObjectList getList(const K& key) const;
  JexArrayMap getArrayMap(const K& key) const;
  JexIntArrayMap getIntArrayMap(const K& key) const;
  JexError getError(const K& key) const;
};
