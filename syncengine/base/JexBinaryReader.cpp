// Reading values of the binary object format with a cursor over memory.

#include "JexBinaryReader.h"

#include <new>

#include "JexArrayMap.h"
#include "JexInputStream.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexStringData.h"
#include "JexStringEncoding.h"

namespace {
bool isContainer(uint8_t tag) { return tag == 9 || tag == 10 || tag == 11 || tag == 12; }

// Integer keys seen so far in a map being read, one bit of 64 each (kept
// in a register): a key whose bit is clear is new without a scan of the
// entries.
class KeyFilter {
 public:
  bool mayHold(int32_t key) const { return (m_bits & bit(key)) != 0; }
  void add(int32_t key) { m_bits |= bit(key); }

 private:
  static uint64_t bit(int32_t key) { return 1ull << ((static_cast<uint32_t>(key) * 0x9E3779B1u) >> 26); }
  uint64_t m_bits = 0;
};

// The entry of a key already read, or -1.
template <typename Map>
int32_t repeated(const Map* map, KeyFilter* filter, int32_t key) {
  if (!filter->mayHold(key)) {
    filter->add(key);
    return -1;
  }
  return map->indexOfKey(key);
}
template <typename Map>
int32_t repeated(const Map* map, KeyFilter*, const JexObject& key) {
  return map->indexOfKey(key);
}

uint32_t bigEndian32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 | b[3];
}

// A new block as a handle; out of memory fails the read.
JexObject made(JexObjectData* data, JexResult* result) {
  *result = data ? JEX_S_OK : JEX_E_OUT_OF_MEMORY;
  return JexObject(data);
}
}  // namespace

JexBinaryReader::~JexBinaryReader() { handBack(); }

void JexBinaryReader::handBack() {
  if (m_at) m_in->skipAll(m_at);
  m_bytes += m_at;
  m_count -= m_at;
  m_at = 0;
}

bool JexBinaryReader::take(uint32_t size, uint64_t* value) {
  if (left() < size) {
    m_at = m_count;
    return false;
  }
  uint64_t v = 0;
  for (uint32_t i = 0; i < size; ++i) v = (v << 8) | m_bytes[m_at + i];
  m_at += size;
  *value = v;
  return true;
}

JexObject JexBinaryReader::value(JexResult* result, uint32_t depth) {
  uint64_t tag = 0, v = 0;
  if (!take(1, &tag)) {
    *result = JEX_E_NOT_ENOUGH_DATA;
    return JexObject();
  }
  if (isContainer(static_cast<uint8_t>(tag)) && depth >= JEX_MAX_NESTING_DEPTH) {
    *result = JEX_E_INVALID_DATA;
    return JexObject();
  }
  *result = JEX_S_OK;
  switch (tag) {
    case 0: return JexObject();
    case 1: return made(new (std::nothrow) JexBooleanData(true), result);
    case 2: return made(new (std::nothrow) JexBooleanData(false), result);
    case 3:
      if (!take(2, &v)) break;
      return made(new (std::nothrow) JexShortData(static_cast<int16_t>(v)), result);
    case 4:
      if (!take(4, &v)) break;
      return made(new (std::nothrow) JexIntegerData(static_cast<int32_t>(v)), result);
    case 5:
      if (!take(8, &v)) break;
      return made(new (std::nothrow) JexLongData(static_cast<int64_t>(v)), result);
    case 6: return string(result);
    case 9: return list(result, depth);
    case 10: return map<JexArrayMapData, JexObject>(result, depth, 2);
    case 11: return map<JexIntArrayMapData, int32_t>(result, depth, 5);
    case 7: case 8: case 12: case 13: return byItsType(static_cast<uint8_t>(tag), result, depth);
    default: return JexObject();  // an unknown tag reads as the null object
  }
  *result = JEX_E_NOT_ENOUGH_DATA;
  return JexObject();
}

bool JexBinaryReader::inPlace(JexValueSlot* slot) {
  // A long takes its tag and eight bytes: with fewer left (or a long too
  // wide for the slot) the general way reads, or refuses, what is there.
  if (left() < 9) return false;
  const uint8_t* at = m_bytes + m_at;
  switch (at[0]) {
    case 1: *slot = JexValueSlot::ofBoolean(true); m_at += 1; return true;
    case 2: *slot = JexValueSlot::ofBoolean(false); m_at += 1; return true;
    case 4:
      *slot = JexValueSlot::ofInteger(static_cast<int32_t>(bigEndian32(at + 1)));
      m_at += 5;
      return true;
    case 5: {
      const int64_t v = static_cast<int64_t>(static_cast<uint64_t>(bigEndian32(at + 1)) << 32 | bigEndian32(at + 5));
      if (!JexValueSlot::fitsInPlace(v)) return false;
      *slot = JexValueSlot::ofLong(v);
      m_at += 9;
      return true;
    }
    default: return false;
  }
}

JexObject JexBinaryReader::string(JexResult* result) {
  uint64_t encoding = 0, length = 0;
  if (!take(1, &encoding)) {
    *result = JEX_E_NOT_ENOUGH_DATA;
    return JexObject();
  }
  if (encoding < JexStringEncoding::UTF8 || encoding > JexStringEncoding::UTF16BE) {
    *result = JEX_E_UNSUPPORTED_LANGUAGE_ENCODING;
    return JexObject();
  }
  if (!take(4, &length)) {
    *result = JEX_E_NOT_ENOUGH_DATA;
    return JexObject();
  }
  if (length == 0) return made(new (std::nothrow) JexStringData(), result);
  if (length > left()) {
    *result = JEX_E_NOT_ENOUGH_DATA;
    return JexObject();
  }
  const uint8_t* bytes = m_bytes + m_at;
  m_at += static_cast<uint32_t>(length);
  return JexObject(JexStringData::createFromBytes(bytes, static_cast<uint32_t>(length), static_cast<uint8_t>(encoding), result));
}

JexObject JexBinaryReader::list(JexResult* result, uint32_t depth) {
  uint64_t count = 0;
  if (!take(4, &count)) {
    *result = JEX_E_NOT_ENOUGH_DATA;
    return JexObject();
  }
  // Every element takes at least one byte.
  if (count > left()) {
    *result = JEX_E_NOT_ENOUGH_DATA;
    return JexObject();
  }
  JexObjectListData* list = new (std::nothrow) JexObjectListData();
  if (!list || JexFailed(list->reserve(static_cast<uint32_t>(count)))) {
    if (list) list->release();
    *result = JEX_E_OUT_OF_MEMORY;
    return JexObject();
  }
  JexObject handle(list);
  for (uint32_t i = 0; i < count; ++i) {
    JexObject element = value(result, depth + 1);
    if (JexFailed(*result)) return JexObject();
    // Room for every element was made: the handle moves in.
    list->m_items[list->m_size++].swap(element);
  }
  return handle;
}

void JexBinaryReader::key(JexResult* result, uint32_t, int32_t* key) {
  uint64_t v = 0;
  *result = take(4, &v) ? JEX_S_OK : JEX_E_NOT_ENOUGH_DATA;
  *key = static_cast<int32_t>(v);
}

void JexBinaryReader::key(JexResult* result, uint32_t depth, JexObject* key) { *key = value(result, depth + 1); }

template <typename Map, typename K>
JexObject JexBinaryReader::map(JexResult* result, uint32_t depth, uint32_t minEntryBytes) {
  uint64_t count = 0;
  if (!take(4, &count)) {
    *result = JEX_E_NOT_ENOUGH_DATA;
    return JexObject();
  }
  if (count > left() / minEntryBytes) {
    *result = JEX_E_NOT_ENOUGH_DATA;
    return JexObject();
  }
  int32_t capacity = count < 1024 ? static_cast<int32_t>(count) : 1024;
  Map* map = new (std::nothrow) Map(capacity);
  if (!map || map->m_capacity < capacity) {
    if (map) map->release();
    *result = JEX_E_OUT_OF_MEMORY;
    return JexObject();
  }
  JexObject handle(map);
  KeyFilter seen;
  for (uint32_t i = 0; i < count; ++i) {
    K k = K();
    key(result, depth, &k);
    if (JexFailed(*result)) return JexObject();
    // A boolean or number goes into its slot as it is; any other value is
    // read the general way, and its handle keeps it until it is stored.
    JexValueSlot slot;
    JexObject v;
    if (!inPlace(&slot)) {
      v = value(result, depth + 1);
      if (JexFailed(*result)) return JexObject();
      slot = JexValueSlot::ofBlock(v.getData());
    }
    // A repeated key keeps its place and takes the later value.
    int32_t at = repeated(map, &seen, k);
    if (at >= 0) {
      JexValueSlot earlier = map->m_values[at];
      map->m_values[at] = slot;
      v.detach();
      earlier.drop();
      continue;
    }
    if (map->m_count == map->m_capacity && !map->init(2 * map->m_count)) {
      *result = JEX_E_OUT_OF_MEMORY;
      return JexObject();
    }
    map->m_keys[map->m_count] = k;
    map->m_values[map->m_count] = slot;
    v.detach();
    ++map->m_count;
  }
  return handle;
}

JexObject JexBinaryReader::byItsType(uint8_t tag, JexResult* result, uint32_t depth) {
  handBack();
  JexObject read = JexObject::createFromDataStream(tag, m_in, result, depth);
  // A stream that holds its bytes in memory hands out the rest at every
  // position; should it not, the rest reads as ended.
  uint32_t held = 0;
  m_bytes = m_in->peekInPlace(&held);
  m_count = m_bytes ? held : 0;
  return read;
}
