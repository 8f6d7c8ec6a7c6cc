// The record map with value keys.

#include "JexArrayMap.h"

#include "JexInputStream.h"
#include "JexOutputStream.h"
#include "JexString.h"
#include "JexWriter.h"

JexArrayMapData::JexArrayMapData(const JexArrayMapData* other)
    : JexMapDataT<JexObject>(other->m_count > kInlineEntries ? other->m_count : kInlineEntries) {
  putAll(other);
}

JexArrayMapData* JexArrayMapData::deepClone() const {
  JexArrayMapData* copy = new (std::nothrow) JexArrayMapData(m_count > kInlineEntries ? m_count : kInlineEntries);
  if (!copy) return nullptr;
  // Lists and maps clone deeply through their own clone; other values copy.
  for (int32_t i = 0; i < m_count; ++i) copy->put(m_keys[i].clone(), m_values[i].clone());
  return copy;
}

JexResult JexArrayMapData::serializeData(JexOutputStream* out) const {
  JexResult r = out->writeInt(static_cast<uint32_t>(m_count));
  for (int32_t i = 0; i < m_count && !JexFailed(r); ++i) {
    r = m_keys[i].serializeAll(out);
    if (!JexFailed(r)) r = m_values[i].serializeAll(out);
  }
  return r;
}

JexResult JexArrayMapData::appendDataToString(JexString& text) const {
  for (int32_t i = 0; i < m_count; ++i) {
    if (i) text.append(u", ");
    text.append(u'{');
    m_keys[i].appendToString(text);
    text.append(u", ");
    m_values[i].appendToString(text);
    text.append(u'}');
  }
  return JEX_S_OK;
}

void JexArrayMapData::dump(JexWriter& writer) const {
  writer.openElement(u"array_map", nullptr, true);
  for (int32_t i = 0; i < m_count; ++i) {
    JexString label;
    m_keys[i].appendDataToString(label);
    writer.openElement(nullptr, label.c_str(), true);
    m_values[i].dump(writer);
    writer.closeElement(false);
  }
  writer.closeElement(true);
}

JexArrayMapData* JexArrayMapData::createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth) {
  *result = JEX_S_OK;
  uint32_t count = 0;
  *result = in->readInt(&count);
  if (JexFailed(*result)) return nullptr;
  // Each entry takes at least two bytes: the count cannot exceed what the
  // stream holds, and the capacity reserved up front is bounded.
  if (count > in->remainingBound() / 2) {
    *result = JEX_E_NOT_ENOUGH_DATA;
    return nullptr;
  }
  int32_t capacity = count < 1024 ? static_cast<int32_t>(count) : 1024;
  JexArrayMapData* map = new (std::nothrow) JexArrayMapData(capacity);
  if (!map || map->m_capacity < capacity) {
    if (map) map->release();
    *result = JEX_E_OUT_OF_MEMORY;
    return nullptr;
  }
  for (uint32_t i = 0; i < count; ++i) {
    JexObject key = JexObject::createFromStream(in, result, depth + 1);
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

JexArrayMap::JexArrayMap() : JexMapHandleT<JexObject>(new (std::nothrow) JexArrayMapData()) {}

JexArrayMap::JexArrayMap(int32_t capacity) : JexMapHandleT<JexObject>(new (std::nothrow) JexArrayMapData(capacity)) {}

JexObject& JexArrayMap::operator=(const JexObject& other) {
  addObjectReference(other.getData());
  return *this;
}

JexArrayMap& JexArrayMap::operator=(const JexArrayMap& other) {
  addObjectReference(other.m_data);
  return *this;
}


JexArrayMap JexArrayMap::deepClone() const {
  return m_data ? JexArrayMap(arrayMapData()->deepClone()) : JexArrayMap(JexObject());
}

JexArrayMap JexArrayMap::createFromDataStream(JexInputStream* in, JexResult* result) {
  return createFromDataStream(in, result, 0);
}

JexArrayMap JexArrayMap::createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth) {
  return JexArrayMap(JexArrayMapData::createFromDataStream(in, result, depth));
}
