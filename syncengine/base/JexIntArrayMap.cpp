// The integer-keyed record map.

#include "JexIntArrayMap.h"

#include "JexInputStream.h"
#include "JexOutputStream.h"
#include "JexString.h"
#include "JexWriter.h"

JexIntArrayMapData::JexIntArrayMapData(const JexIntArrayMapData* other)
    : JexMapDataT<int32_t>(other->m_count > kInlineEntries ? other->m_count : kInlineEntries) {
  putAll(other);
}

JexIntArrayMapData* JexIntArrayMapData::deepClone() const {
  JexIntArrayMapData* copy = new (std::nothrow) JexIntArrayMapData(m_count > kInlineEntries ? m_count : kInlineEntries);
  if (!copy) return nullptr;
  // Lists and maps clone deeply through their own clone; other values copy.
  for (int32_t i = 0; i < m_count; ++i) copy->put(m_keys[i], m_values[i].clone());
  return copy;
}

JexResult JexIntArrayMapData::serializeData(JexOutputStream* out) const {
  JexResult r = out->writeInt(static_cast<uint32_t>(m_count));
  for (int32_t i = 0; i < m_count && !JexFailed(r); ++i) {
    r = out->writeInt(m_keys[i]);
    if (!JexFailed(r)) r = m_values[i].serializeAll(out);
  }
  return r;
}

JexResult JexIntArrayMapData::appendDataToString(JexString& text) const {
  text.append(u'{');
  for (int32_t i = 0; i < m_count; ++i) {
    if (i) text.append(u", ");
    text.formatAppend(u"%lu=", static_cast<uint32_t>(m_keys[i]));
    m_values[i].appendToString(text);
  }
  text.append(u'}');
  return JEX_S_OK;
}

void JexIntArrayMapData::dump(JexWriter& writer) const {
  writer.openElement(u"int_array_map", nullptr, true);
  for (int32_t i = 0; i < m_count; ++i) {
    JexString label;
    label.format(u"%ld", m_keys[i]);
    writer.openElement(nullptr, label.c_str(), true);
    m_values[i].dump(writer);
    writer.closeElement(false);
  }
  writer.closeElement(true);
}

JexIntArrayMapData* JexIntArrayMapData::createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth) {
  *result = JEX_S_OK;
  uint32_t count = 0;
  *result = in->readInt(&count);
  if (JexFailed(*result)) return nullptr;
  // Each entry takes at least five bytes: the count cannot exceed what the
  // stream holds, and the capacity reserved up front is bounded.
  if (count > in->remainingBound() / 5) {
    *result = JEX_E_NOT_ENOUGH_DATA;
    return nullptr;
  }
  int32_t capacity = count < 1024 ? static_cast<int32_t>(count) : 1024;
  JexIntArrayMapData* map = new (std::nothrow) JexIntArrayMapData(capacity);
  if (!map || map->m_capacity < capacity) {
    if (map) map->release();
    *result = JEX_E_OUT_OF_MEMORY;
    return nullptr;
  }
  for (uint32_t i = 0; i < count; ++i) {
    int32_t key = 0;
    *result = in->readInt(&key);
    JexObject value;
    if (!JexFailed(*result)) value = JexObject::createFromStream(in, result, depth + 1);
    if (!JexFailed(*result) && map->indexOfKey(key) < 0 && map->m_count == map->m_capacity &&
        !map->init(2 * map->m_count))
      *result = JEX_E_OUT_OF_MEMORY;
    if (JexFailed(*result)) {
      map->release();
      return nullptr;
    }
    map->put(key, value);
  }
  return map;
}

JexIntArrayMap::JexIntArrayMap() : JexMapHandleT<int32_t>(new (std::nothrow) JexIntArrayMapData()) {}

JexIntArrayMap::JexIntArrayMap(int32_t capacity) : JexMapHandleT<int32_t>(new (std::nothrow) JexIntArrayMapData(capacity)) {}

JexObject& JexIntArrayMap::operator=(const JexObject& other) {
  addObjectReference(other.getData());
  return *this;
}

JexIntArrayMap& JexIntArrayMap::operator=(const JexIntArrayMap& other) {
  addObjectReference(other.m_data);
  return *this;
}

JexString JexIntArrayMap::getNameForKey(int32_t key) const { return JexString(JexObject()); }

JexIntArrayMap JexIntArrayMap::applyKeyMask(const JexIntArrayMap& mask) const {
  if (!m_data) return JexIntArrayMap(JexObject());
  JexIntArrayMap kept;
  for (int32_t i = 0; i < getSize(); ++i)
    if (!mask.getData() || mask.containsKey(getKeyAt(i))) kept.put(getKeyAt(i), getAt(i));
  return kept;
}

JexIntArrayMap JexIntArrayMap::diff(const JexIntArrayMap& other) const {
  JexIntArrayMap changed;
  for (int32_t i = 0; i < getSize(); ++i) {
    JexObject mine = getAt(i);
    JexObject theirs = other.get(getKeyAt(i));
    if (!mine.equals(theirs)) changed.put(getKeyAt(i), mine);
  }
  return changed;
}

JexIntArrayMap JexIntArrayMap::deepClone() const {
  return m_data ? JexIntArrayMap(intMapData()->deepClone()) : JexIntArrayMap(JexObject());
}

JexIntArrayMap JexIntArrayMap::createFromDataStream(JexInputStream* in, JexResult* result) {
  return createFromDataStream(in, result, 0);
}

JexIntArrayMap JexIntArrayMap::createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth) {
  return JexIntArrayMap(JexIntArrayMapData::createFromDataStream(in, result, depth));
}
