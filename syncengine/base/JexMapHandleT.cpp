// Typed puts and getters of the two record-map handles.

#include "JexMapHandleT.h"

#include "JexArrayMap.h"
#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexString.h"

template <typename K>
JexObjectList JexMapHandleT<K>::getValues() const {
  JexObjectList values(static_cast<uint32_t>(getSize()));
  for (int32_t i = 0; i < getSize(); ++i) values.add(getAt(i));
  return values;
}

template <typename K>
JexObject JexMapHandleT<K>::putBoolean(const K& key, bool value) { return put(key, JexBoolean(value)); }
template <typename K>
JexObject JexMapHandleT<K>::putShort(const K& key, int16_t value) { return put(key, JexShort(value)); }
template <typename K>
JexObject JexMapHandleT<K>::putInt(const K& key, int32_t value) { return put(key, JexInteger(value)); }
template <typename K>
JexObject JexMapHandleT<K>::putLong(const K& key, int64_t value) { return put(key, JexLong(value)); }

template <typename K>
bool JexMapHandleT<K>::getBoolean(const K& key, bool fallback) const {
  JexObject v = get(key);
  return v.getType() == JEX_TYPE_BOOLEAN ? JexBoolean(v).getValue() : fallback;
}

template <typename K>
int16_t JexMapHandleT<K>::getShort(const K& key, int16_t fallback) const {
  JexObject v = get(key);
  return v.getType() == JEX_TYPE_SHORT ? JexShort(v).getValue() : fallback;
}

template <typename K>
int32_t JexMapHandleT<K>::getInt(const K& key, int32_t fallback) const {
  JexObject v = get(key);
  return v.getType() == JEX_TYPE_INT ? JexInteger(v).getValue() : fallback;
}

template <typename K>
int64_t JexMapHandleT<K>::getLong(const K& key, int64_t fallback) const {
  JexObject v = get(key);
  return v.getType() == JEX_TYPE_LONG ? JexLong(v).getValue() : fallback;
}

template <typename K>
JexString JexMapHandleT<K>::getString(const K& key, const JexString& fallback) const {
  JexObject v = get(key);
  return v.getType() == JEX_TYPE_STRING ? JexString(v) : fallback;
}

template <typename K>
JexString JexMapHandleT<K>::getString(const K& key) const {
  JexObject v = get(key);
  return JexString(v.getType() == JEX_TYPE_STRING ? v : JexObject());
}

template <typename K>
JexDateTime JexMapHandleT<K>::getDateTime(const K& key) const {
  JexObject v = get(key);
  return JexDateTime(!v.isNull() && v.isCompatibleType(JEX_TYPE_DATE_TIME) ? v : JexObject());
}

template <typename K>
JexBlob JexMapHandleT<K>::getBlob(const K& key) const {
  JexObject v = get(key);
  return JexBlob(!v.isNull() && v.isCompatibleType(JEX_TYPE_BLOB) ? v : JexObject());
}

template <typename K>
JexObjectList JexMapHandleT<K>::getList(const K& key) const {
  JexObject v = get(key);
  return JexObjectList(v.getType() == JEX_TYPE_LIST ? v : JexObject());
}

template <typename K>
JexArrayMap JexMapHandleT<K>::getArrayMap(const K& key) const {
  JexObject v = get(key);
  return JexArrayMap(v.getType() == JEX_TYPE_MAP ? v : JexObject());
}

template <typename K>
JexIntArrayMap JexMapHandleT<K>::getIntArrayMap(const K& key) const {
  JexObject v = get(key);
  return JexIntArrayMap(v.getType() == JEX_TYPE_INT_MAP ? v : JexObject());
}

template <typename K>
JexError JexMapHandleT<K>::getError(const K& key) const {
  JexObject v = get(key);
  return JexError(v.getType() == JEX_TYPE_ERROR ? v : JexObject());
}

template class JexMapHandleT<int32_t>;
template class JexMapHandleT<JexObject>;
