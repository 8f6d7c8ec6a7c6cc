// The integer-keyed record map.

#include "JexIntArrayMap.h"

#include "JexMapDataIoT.h"
#include "JexString.h"

using Io = JexMapDataIoT<JexIntArrayMapData, int32_t>;

JexIntArrayMapData::JexIntArrayMapData(const JexIntArrayMapData* other)
    : JexMapDataT<int32_t>(Io::capacityFor(other->m_count)) {
  putAll(other);
}

JexIntArrayMapData* JexIntArrayMapData::deepClone() const {
  return Io::deepCloneN(*this);
}

JexResult JexIntArrayMapData::serializeAll(JexOutputStream* out) const { return Io::serializeAll(*this, out); }

JexResult JexIntArrayMapData::serializeData(JexOutputStream* out) const {
  return Io::serialize(*this, out);
}

JexResult JexIntArrayMapData::appendDataToString(JexString& text) const {
  text.append(u'{');
  for (int32_t i = 0; i < m_count; ++i) {
    if (i) text.append(u", ");
    text.formatAppend(u"%lu=", static_cast<uint32_t>(m_keys[i]));
    getAt(i).appendToString(text);
  }
  text.append(u'}');
  return JEX_S_OK;
}

void JexIntArrayMapData::dump(JexWriter& writer) const {
  Io::dump(*this, writer, u"int_array_map");
}

JexIntArrayMapData* JexIntArrayMapData::createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth) {
  // Each entry takes at least five bytes.
  return Io::createFromDataStreamN(in, result, depth, 5);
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
