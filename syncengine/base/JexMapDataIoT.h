#pragma once
// JexMapDataIoT holds what the two record map blocks (JexIntArrayMapData and
// JexArrayMapData) do alike: deep cloning, writing, reading back and dumping
// their entries. The key kind (int32_t or JexObject) decides how one key is
// cloned, written, read and labelled; the overloads below say how. Map is the
// block class, K its key type. Stateless; any thread that owns the map.

#include <new>

#include "JexBinaryWriter.h"
#include "JexInputStream.h"
#include "JexMapDataT.h"
#include "JexOutputStream.h"
#include "JexString.h"
#include "JexWriter.h"

template <typename Map, typename K>
class JexMapDataIoT {
 public:
  // A new block of the same entries, values (and object keys) cloned; lists
  // and maps clone deeply through their own clone, other values copy.
  static Map* deepCloneN(const Map& map) {
    Map* copy = new (std::nothrow) Map(capacityFor(map.m_count));
    if (!copy) return nullptr;
    for (int32_t i = 0; i < map.m_count; ++i) copy->put(cloneKey(map.m_keys[i]), map.getAt(i).clone());
    return copy;
  }

  // The capacity a block needs to hold count entries.
  static int32_t capacityFor(int32_t count) {
    return count > JexMapDataT<K>::kInlineEntries ? count : JexMapDataT<K>::kInlineEntries;
  }

  // The count, then each key and value; with the tag first for the whole.
  static JexResult serialize(const Map& map, JexOutputStream* out) {
    JexBinaryWriter writer(out);
    writer.mapData(map);
    return writer.finish();
  }
  static JexResult serializeAll(const Map& map, JexOutputStream* out) {
    JexBinaryWriter writer(out);
    writer.value(&map);
    return writer.finish();
  }

  // One element named tag, holding each value labelled with its key.
  static void dump(const Map& map, JexWriter& writer, const char16_t* tag) {
    writer.openElement(tag, nullptr, true);
    for (int32_t i = 0; i < map.m_count; ++i) {
      JexString label;
      appendKeyLabel(label, map.m_keys[i]);
      writer.openElement(nullptr, label.c_str(), true);
      map.getAt(i).dump(writer);
      writer.closeElement(false);
    }
    writer.closeElement(true);
  }

  // Reads what serialize() wrote. Each entry takes at least minEntryBytes:
  // the count cannot exceed what the stream holds, and the capacity reserved
  // up front is bounded. Null on any failure, with *result saying why.
  static Map* createFromDataStreamN(JexInputStream* in, JexResult* result, uint32_t depth, uint32_t minEntryBytes) {
    *result = JEX_S_OK;
    uint32_t count = 0;
    *result = in->readInt(&count);
    if (JexFailed(*result)) return nullptr;
    if (count > in->remainingBound() / minEntryBytes) {
      *result = JEX_E_NOT_ENOUGH_DATA;
      return nullptr;
    }
    int32_t capacity = count < 1024 ? static_cast<int32_t>(count) : 1024;
    Map* map = new (std::nothrow) Map(capacity);
    if (!map || map->m_capacity < capacity) {
      if (map) map->release();
      *result = JEX_E_OUT_OF_MEMORY;
      return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i) {
      K key = K();
      readKey(in, result, depth, &key);
      JexObject value;
      if (!JexFailed(*result)) value = JexObject::createFromStream(in, result, depth + 1);
      // A full map grows unless the key is already there (the scan only then).
      if (!JexFailed(*result) && map->m_count == map->m_capacity && map->indexOfKey(key) < 0 &&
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

 private:
  static int32_t cloneKey(int32_t key) { return key; }
  static JexObject cloneKey(const JexObject& key) { return key.clone(); }

  static void readKey(JexInputStream* in, JexResult* result, uint32_t, int32_t* key) { *result = in->readInt(key); }
  static void readKey(JexInputStream* in, JexResult* result, uint32_t depth, JexObject* key) {
    *key = JexObject::createFromStream(in, result, depth + 1);
  }

  static void appendKeyLabel(JexString& label, int32_t key) { label.format(u"%ld", key); }
  static void appendKeyLabel(JexString& label, const JexObject& key) { key.appendDataToString(label); }
};
