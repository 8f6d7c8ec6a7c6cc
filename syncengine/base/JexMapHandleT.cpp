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

namespace {

// The value under key when it is of the given type, else the null object.
template <typename K>
JexObject valueOfType(const JexMapHandleT<K>& map, const K& key, JexObjectType type) {
  JexObject v = map.get(key);
  return v.getType() == type ? v : JexObject();
}

// As valueOfType, also taking the types derived from the given one.
template <typename K>
JexObject valueCompatibleWith(const JexMapHandleT<K>& map, const K& key, JexObjectType type) {
  JexObject v = map.get(key);
  return !v.isNull() && v.isCompatibleType(type) ? v : JexObject();
}

// The slot of key's value, or null for a missing key.
template <typename K>
const JexValueSlot* slotOf(const JexMapHandleT<K>& map, const K& key) {
  const int32_t at = map.indexOfKey(key);
  return at < 0 ? nullptr : &map.mapData()->m_values[at];
}

}  // namespace

template <typename K>
JexObjectList JexMapHandleT<K>::getValues() const {
  JexObjectList values(static_cast<uint32_t>(getSize()));
  for (int32_t i = 0; i < getSize(); ++i) values.add(getAt(i));
  return values;
}

// Booleans, integers and longs that fit are put in their slots straight
// away, as put keeps them (no block made for the value and dropped again).
template <typename K>
JexObject JexMapHandleT<K>::putBoolean(const K& key, bool value) {
  return mapData()->putSlot(key, JexValueSlot::ofBoolean(value));
}
template <typename K>
JexObject JexMapHandleT<K>::putShort(const K& key, int16_t value) { return put(key, JexShort(value)); }
template <typename K>
JexObject JexMapHandleT<K>::putInt(const K& key, int32_t value) {
  return mapData()->putSlot(key, JexValueSlot::ofInteger(value));
}
template <typename K>
JexObject JexMapHandleT<K>::putLong(const K& key, int64_t value) {
  if (JexValueSlot::fitsInPlace(value)) return mapData()->putSlot(key, JexValueSlot::ofLong(value));
  return put(key, JexLong(value));
}

template <typename K>
bool JexMapHandleT<K>::getBoolean(const K& key, bool fallback) const {
  // Held in place: read without making a block.
  const JexValueSlot* slot = slotOf(*this, key);
  if (!slot) return fallback;
  if (slot->isBoolean()) return slot->number() != 0;
  return JexNumberValueOr<JexBoolean>(slot->get(), JEX_TYPE_BOOLEAN, fallback);
}

template <typename K>
int16_t JexMapHandleT<K>::getShort(const K& key, int16_t fallback) const {
  return JexNumberValueOr<JexShort>(get(key), JEX_TYPE_SHORT, fallback);
}

template <typename K>
int32_t JexMapHandleT<K>::getInt(const K& key, int32_t fallback) const {
  const JexValueSlot* slot = slotOf(*this, key);
  if (!slot) return fallback;
  if (slot->isInteger()) return static_cast<int32_t>(slot->number());
  return JexNumberValueOr<JexInteger>(slot->get(), JEX_TYPE_INT, fallback);
}

template <typename K>
int64_t JexMapHandleT<K>::getLong(const K& key, int64_t fallback) const {
  const JexValueSlot* slot = slotOf(*this, key);
  if (!slot) return fallback;
  if (slot->isLong()) return slot->number();
  return JexNumberValueOr<JexLong>(slot->get(), JEX_TYPE_LONG, fallback);
}

template <typename K>
JexString JexMapHandleT<K>::getString(const K& key, const JexString& fallback) const {
  JexObject v = get(key);
  return v.getType() == JEX_TYPE_STRING ? JexString(v) : fallback;
}

template <typename K>
JexString JexMapHandleT<K>::getString(const K& key) const {
  return JexString(valueOfType(*this, key, JEX_TYPE_STRING));
}

template <typename K>
JexDateTime JexMapHandleT<K>::getDateTime(const K& key) const {
  return JexDateTime(valueCompatibleWith(*this, key, JEX_TYPE_DATE_TIME));
}

template <typename K>
JexBlob JexMapHandleT<K>::getBlob(const K& key) const {
  return JexBlob(valueCompatibleWith(*this, key, JEX_TYPE_BLOB));
}

template <typename K>
JexObjectList JexMapHandleT<K>::getList(const K& key) const {
  return JexObjectList(valueOfType(*this, key, JEX_TYPE_LIST));
}

template <typename K>
JexArrayMap JexMapHandleT<K>::getArrayMap(const K& key) const {
  return JexArrayMap(valueOfType(*this, key, JEX_TYPE_MAP));
}

template <typename K>
JexIntArrayMap JexMapHandleT<K>::getIntArrayMap(const K& key) const {
  return JexIntArrayMap(valueOfType(*this, key, JEX_TYPE_INT_MAP));
}

template <typename K>
JexError JexMapHandleT<K>::getError(const K& key) const {
  return JexError(valueOfType(*this, key, JEX_TYPE_ERROR));
}

template class JexMapHandleT<int32_t>;
template class JexMapHandleT<JexObject>;
