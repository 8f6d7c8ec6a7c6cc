// The record map with value keys.

#include "JexArrayMap.h"

#include "JexMapDataIoT.h"
#include "JexString.h"

using Io = JexMapDataIoT<JexArrayMapData, JexObject>;

JexArrayMapData::JexArrayMapData(const JexArrayMapData* other)
    : JexMapDataT<JexObject>(Io::capacityFor(other->m_count)) {
  putAll(other);
}

JexArrayMapData* JexArrayMapData::deepClone() const {
  return Io::deepCloneN(*this);
}

JexResult JexArrayMapData::serializeAll(JexOutputStream* out) const { return Io::serializeAll(*this, out); }

JexResult JexArrayMapData::serializeData(JexOutputStream* out) const {
  return Io::serialize(*this, out);
}

JexResult JexArrayMapData::appendDataToString(JexString& text) const {
  for (int32_t i = 0; i < m_count; ++i) {
    if (i) text.append(u", ");
    text.append(u'{');
    m_keys[i].appendToString(text);
    text.append(u", ");
    getAt(i).appendToString(text);
    text.append(u'}');
  }
  return JEX_S_OK;
}

void JexArrayMapData::dump(JexWriter& writer) const {
  Io::dump(*this, writer, u"array_map");
}

JexArrayMapData* JexArrayMapData::createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth) {
  // Each entry takes at least two bytes.
  return Io::createFromDataStreamN(in, result, depth, 2);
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
