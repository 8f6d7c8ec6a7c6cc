// Writing values in the binary object format into one contiguous buffer.

#include "JexBinaryWriter.h"

#include "JexAsciiRuns.h"
#include "JexMapDataT.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexOutputStream.h"
#include "JexStringData.h"
#include "JexStringEncoding.h"
#include "JexUTF8StringEncoding.h"
#include "JexValueSlot.h"
#include "JexValueKind.h"

namespace {
// A text's tag, encoding byte and byte count; the largest boolean or
// number (tag and 8 bytes).
constexpr uint32_t kTextHeader = 6;
constexpr uint32_t kScalarBytes = 9;

// The helpers of a record's entries are the file's own: being neither
// members nor exported, they are compiled into the loop that calls them.
template <uint32_t Size>
void bigEndian(uint8_t* at, uint64_t value) {
  for (uint32_t i = 0; i < Size; ++i) at[i] = static_cast<uint8_t>(value >> (8 * (Size - 1 - i)));
}

// The most bytes a text can take, and the text written at at (returns
// the position after it).
uint64_t textBound(const JexWideString& text) {
  // Each unit takes at most three bytes; one more for the terminator the
  // encoder appends.
  return kTextHeader + 3ull * (text.data() ? text.getLength() : 0) + 1;
}

uint8_t* putText(uint8_t* at, const JexWideString& text) {
  // As JexStringData::serializeData: tag, UTF-8 encoding byte, byte count,
  // bytes.
  const uint32_t length = text.data() ? text.getLength() : 0;
  // Short ASCII texts here, the rest by the encoder.
  const int32_t units = static_cast<int32_t>(length);
  const int32_t count = JexAsciiRuns::shortText(text.data(), units, at + kTextHeader) ? units
                        : length ? JexUTF8StringEncoding::encodeInto(text.data(), units, at + kTextHeader)
                                 : 0;
  at[0] = 6;
  at[1] = static_cast<uint8_t>(JexStringEncoding::UTF8);
  bigEndian<4>(at + 2, static_cast<uint32_t>(count));
  return at + kTextHeader + count;
}

// Tag and data of a boolean or number at at, which has room for
// kScalarBytes: the position after them; null (nothing written) for a
// value of another kind.
uint8_t* putScalar(JexObjectData::Kind kind, const JexObjectData* data, uint8_t* at) {
  switch (kind) {
    case JexObjectData::Kind::Boolean:
      at[0] = static_cast<const JexBooleanData*>(data)->m_value ? 1 : 2;
      return at + 1;
    case JexObjectData::Kind::Short:
      at[0] = 3;
      bigEndian<2>(at + 1, static_cast<uint16_t>(static_cast<const JexShortData*>(data)->m_value));
      return at + 3;
    case JexObjectData::Kind::Integer:
      at[0] = 4;
      bigEndian<4>(at + 1, static_cast<uint32_t>(static_cast<const JexIntegerData*>(data)->m_value));
      return at + 5;
    case JexObjectData::Kind::Long:
      at[0] = 5;
      bigEndian<8>(at + 1, static_cast<uint64_t>(static_cast<const JexLongData*>(data)->m_value));
      return at + 9;
    default: return nullptr;
  }
}

// Tag and data of a number held in place at at, which has room for
// kScalarBytes: the position after them.
uint8_t* putInPlace(JexValueSlot slot, uint8_t* at) {
  if (slot.isBoolean()) {
    at[0] = slot.number() ? 1 : 2;
    return at + 1;
  }
  if (slot.isLong()) {
    at[0] = 5;
    bigEndian<8>(at + 1, static_cast<uint64_t>(slot.number()));
    return at + 9;
  }
  at[0] = 4;
  bigEndian<4>(at + 1, static_cast<uint32_t>(slot.number()));
  return at + 5;
}

// Key, tag and value of a record's entry at pos when its value (of the
// given kind) is a boolean, a number, a text or null and the entry fits
// before end: the position after it; else null (nothing written).
uint8_t* entryInPlace(int32_t key, const JexObjectData* data, JexObjectData::Kind kind, uint8_t* pos,
                      const uint8_t* end) {
  const JexWideString* text =
      data && kind == JexObjectData::Kind::String ? &static_cast<const JexStringData*>(data)->m_text : nullptr;
  const uint64_t need = text ? 4 + textBound(*text) : 4 + kScalarBytes;
  if (static_cast<uint64_t>(end - pos) < need) return nullptr;
  uint8_t* after;
  if (!data) {
    pos[4] = 0;
    after = pos + 5;
  } else if (text) {
    after = putText(pos + 4, *text);
  } else if (!(after = putScalar(kind, data, pos + 4))) {
    return nullptr;
  }
  bigEndian<4>(pos, static_cast<uint32_t>(key));
  return after;
}
}  // namespace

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

void JexBinaryWriter::put1(uint8_t value) {
  if (uint8_t* at = room(1)) *at = value, m_pos = at + 1;
}

void JexBinaryWriter::put4(uint32_t value) {
  if (uint8_t* at = room(4)) bigEndian<4>(at, value), m_pos = at + 4;
}

void JexBinaryWriter::string(const JexObjectData* data) {
  const JexWideString& text = static_cast<const JexStringData*>(data)->m_text;
  const uint64_t bound = textBound(text);
  if (bound > 0x7FFFFFFFull) {
    m_result = JEX_E_OUT_OF_MEMORY;
    return;
  }
  uint8_t* at = room(static_cast<uint32_t>(bound));
  if (!at) {
    if (!JexFailed(m_result)) byItself(data);
    return;
  }
  m_pos = putText(at, text);
}

void JexBinaryWriter::byItself(const JexObjectData* data) {
  handOn();
  if (!JexFailed(m_result)) m_result = data->serializeAll(m_out);
}

void JexBinaryWriter::value(const JexObjectData* data) {
  if (!data) return put1(0);
  value(JexValueKind::of(data, m_leaf), data);
}

void JexBinaryWriter::value(JexObjectData::Kind kind, const JexObjectData* data) {
  uint8_t* at = room(kScalarBytes);
  if (!at) return;
  if (uint8_t* after = putScalar(kind, data, at)) {
    m_pos = after;
    return;
  }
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
  // No record is fetched ahead: with the kinds told without a call, the
  // hints cost more than they saved (records made one after another lie
  // side by side in the block caches).
  for (uint32_t i = 0; i < list.m_size && !JexFailed(m_result); ++i) value(list.m_items[i].getData());
}

void JexBinaryWriter::mapData(const JexMapDataT<int32_t>& map) {
  // The map's fields, the tables and the write position held in locals:
  // the bytes written could alias them, and they would be read again for
  // every entry.
  const int32_t count = map.m_count;
  const int32_t* keys = map.m_keys;
  const JexValueSlot* values = map.m_values;
  const JexValueKind::Tables leaf = m_leaf;
  put4(static_cast<uint32_t>(count));
  if (JexFailed(m_result)) return;
  uint8_t* pos = m_pos;
  uint8_t* end = m_end;
  for (int32_t i = 0; i < count; ++i) {
    if (values[i].inPlace()) {
      if (end - pos < static_cast<std::ptrdiff_t>(4 + kScalarBytes)) {
        m_pos = pos;
        if (!room(4 + kScalarBytes)) return;
        pos = m_pos;
        end = m_end;
      }
      bigEndian<4>(pos, static_cast<uint32_t>(keys[i]));
      pos = putInPlace(values[i], pos + 4);
      continue;
    }
    const JexObjectData* data = values[i].block();
    const JexObjectData::Kind kind = data ? JexValueKind::of(data, leaf) : JexObjectData::Kind::Other;
    if (uint8_t* after = entryInPlace(keys[i], data, kind, pos, end)) {
      pos = after;
      continue;
    }
    // Any other value, or an entry that needs more room: the general way.
    m_pos = pos;
    put4(static_cast<uint32_t>(keys[i]));
    if (data) value(kind, data);
    else put1(0);
    if (JexFailed(m_result)) return;
    pos = m_pos;
    end = m_end;
  }
  m_pos = pos;
}

void JexBinaryWriter::mapData(const JexMapDataT<JexObject>& map) {
  put4(static_cast<uint32_t>(map.m_count));
  for (int32_t i = 0; i < map.m_count && !JexFailed(m_result); ++i) {
    value(map.m_keys[i].getData());
    const JexValueSlot slot = map.m_values[i];
    if (!slot.inPlace()) {
      value(slot.block());
    } else if (uint8_t* at = room(kScalarBytes)) {
      m_pos = putInPlace(slot, at);
    }
  }
}
