// Writing values in the binary object format into one contiguous buffer.

#include "JexBinaryWriter.h"

#include "JexMapDataT.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexOutputStream.h"
#include "JexRecordPrefetch.h"
#include "JexStringData.h"
#include "JexStringEncoding.h"
#include "JexUTF8StringEncoding.h"
#include "JexValueKind.h"

uint8_t* JexBinaryWriter::moreRoom(uint32_t count) {
  if (JexFailed(m_result)) return nullptr;
  handOn();
  if (JexFailed(m_result)) return nullptr;
  if (!m_noInPlace) {
    uint32_t ask = count > m_chunk ? count : m_chunk;
    uint8_t* lent = m_out->reserveInPlace(ask);
    if (lent) {
      m_start = m_pos = lent;
      m_end = lent + ask;
      m_inPlace = true;
      if (m_chunk < kLargestChunk) m_chunk *= 2;
      return m_pos;
    }
    // A stream that lends no buffer lends none later either.
    m_noInPlace = true;
  }
  if (count > kOwnBytes) return nullptr;
  m_start = m_pos = m_own;
  m_end = m_own + kOwnBytes;
  m_inPlace = false;
  return m_pos;
}

void JexBinaryWriter::handOn() {
  uint32_t used = static_cast<uint32_t>(m_pos - m_start);
  if (m_inPlace) {
    m_out->commitInPlace(used);
  } else if (used && !JexFailed(m_result)) {
    m_result = m_out->write(m_start, used);
  }
  m_start = m_pos = m_end = nullptr;
}

JexResult JexBinaryWriter::finish() {
  handOn();
  return m_result;
}

bool JexBinaryWriter::scalar(JexObjectData::Kind kind, const JexObjectData* data, uint8_t* at) {
  switch (kind) {
    case JexObjectData::Kind::Boolean:
      at[0] = static_cast<const JexBooleanData*>(data)->m_value ? 1 : 2;
      m_pos = at + 1;
      return true;
    case JexObjectData::Kind::Short:
      at[0] = 3;
      putBigEndian(at + 1, static_cast<uint16_t>(static_cast<const JexShortData*>(data)->m_value), 2);
      m_pos = at + 3;
      return true;
    case JexObjectData::Kind::Integer:
      at[0] = 4;
      putBigEndian(at + 1, static_cast<uint32_t>(static_cast<const JexIntegerData*>(data)->m_value), 4);
      m_pos = at + 5;
      return true;
    case JexObjectData::Kind::Long:
      at[0] = 5;
      putBigEndian(at + 1, static_cast<uint64_t>(static_cast<const JexLongData*>(data)->m_value), 8);
      m_pos = at + 9;
      return true;
    default: return false;
  }
}

void JexBinaryWriter::string(const JexObjectData* data) {
  // As JexStringData::serializeData: tag, UTF-8 encoding byte, byte count,
  // bytes. Each unit takes at most three bytes; one more for the terminator
  // the encoder appends.
  const JexWideString& text = static_cast<const JexStringData*>(data)->m_text;
  const char16_t* units = text.data();
  const uint32_t length = units ? text.getLength() : 0;
  constexpr uint32_t kHeader = 6;
  const uint64_t bound = kHeader + 3ull * length + 1;
  if (bound > 0x7FFFFFFFull) {
    m_result = JEX_E_OUT_OF_MEMORY;
    return;
  }
  uint8_t* at = room(static_cast<uint32_t>(bound));
  if (!at) {
    if (!JexFailed(m_result)) byItself(data);
    return;
  }
  const int32_t count = length ? JexUTF8StringEncoding::encodeInto(units, static_cast<int32_t>(length), at + kHeader) : 0;
  at[0] = 6;
  at[1] = static_cast<uint8_t>(JexStringEncoding::UTF8);
  putBigEndian(at + 2, static_cast<uint32_t>(count), 4);
  m_pos = at + kHeader + count;
}

void JexBinaryWriter::byItself(const JexObjectData* data) {
  handOn();
  if (!JexFailed(m_result)) m_result = data->serializeAll(m_out);
}

void JexBinaryWriter::value(const JexObjectData* data) {
  if (!data) return put1(0);
  const JexObjectData::Kind kind = JexValueKind::of(data, m_leaf);
  uint8_t* at = room(kScalarBytes);
  if (!at || scalar(kind, data, at)) return;
  container(kind, data);
}

void JexBinaryWriter::container(JexObjectData::Kind kind, const JexObjectData* data) {
  switch (kind) {
    case JexObjectData::Kind::String: return string(data);
    case JexObjectData::Kind::List:
      put1(9);
      return listData(*static_cast<const JexObjectListData*>(data));
    case JexObjectData::Kind::IntMap:
      put1(11);
      return mapData(*static_cast<const JexMapDataT<int32_t>*>(data));
    case JexObjectData::Kind::Map:
      put1(10);
      return mapData(*static_cast<const JexMapDataT<JexObject>*>(data));
    default: return byItself(data);
  }
}

void JexBinaryWriter::listData(const JexObjectListData& list) {
  put4(list.m_size);
  for (uint32_t i = 0; i < list.m_size && !JexFailed(m_result); ++i) {
    JexRecordPrefetch::aroundElement(list.m_items, list.m_size, i);
    value(list.m_items[i].getData());
  }
}

void JexBinaryWriter::mapData(const JexMapDataT<int32_t>& map) {
  // The map's fields and the leaf tables held in locals: the bytes written
  // could alias them, and they would be read again for every entry.
  const int32_t count = map.m_count;
  const int32_t* keys = map.m_keys;
  JexObjectData* const* values = map.m_values;
  const JexValueKind::Tables leaf = m_leaf;
  put4(static_cast<uint32_t>(count));
  // Key and scalar value behind one test for room.
  for (int32_t i = 0; i < count && !JexFailed(m_result); ++i) {
    if (i + JexRecordPrefetch::kValues < count) __builtin_prefetch(values[i + JexRecordPrefetch::kValues]);
    uint8_t* at = room(4 + kScalarBytes);
    if (!at) return;
    putBigEndian(at, static_cast<uint32_t>(keys[i]), 4);
    at += 4;
    m_pos = at;
    const JexObjectData* data = values[i];
    if (!data) {
      *at = 0;
      m_pos = at + 1;
      continue;
    }
    const JexObjectData::Kind kind = JexValueKind::of(data, leaf);
    if (!scalar(kind, data, at)) container(kind, data);
  }
}

void JexBinaryWriter::mapData(const JexMapDataT<JexObject>& map) {
  put4(static_cast<uint32_t>(map.m_count));
  for (int32_t i = 0; i < map.m_count && !JexFailed(m_result); ++i) {
    value(map.m_keys[i].getData());
    value(map.m_values[i]);
  }
}
