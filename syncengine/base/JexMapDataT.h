#pragma once
// The data block shared by the two record maps: entries kept in the order
// their keys were first put, the first 8 inline, found by a linear scan.
// K is int32_t (JexIntArrayMapData) or JexObject (JexArrayMapData). Object
// keys are shared handles; values are slots (JexValueSlot: booleans,
// integers and most longs held in place, other values as blocks holding one
// reference) and go out as handles. clone() copies deeply. One thread.

#include <algorithm>
#include <new>

#include "JexBlockCache.h"
#include "JexObject.h"
#include "JexObjectData.h"
#include "JexPooled.h"
#include "JexResult.h"
#include "JexValueSlot.h"

template <typename K>
class JexMapDataT : public JexObjectData {
 public:
  static constexpr int32_t kInlineEntries = 8;

  explicit JexMapDataT(int32_t capacity = kInlineEntries)
      : m_inlineKeys(), m_keys(m_inlineKeys), m_values(m_inlineValues), m_count(0), m_capacity(kInlineEntries) {
    if (capacity > kInlineEntries) grow(capacity);
  }
  ~JexMapDataT() override {
    if (m_keys != m_inlineKeys) {
      deleteArrays(m_values, m_keys, m_capacity);
      return;
    }
    for (int32_t i = 0; i < m_count; ++i) m_inlineValues[i].drop();
  }

  uint32_t getHash() const override { return 0; }
  int32_t compare(const JexObjectData* other) const override { return equals(other) ? 0 : 1; }
  // Equal when both hold the same keys with equal values, whatever the
  // order; a key only one side has makes them differ (symmetric).
  bool equals(const JexObjectData* other) const override {
    if (!other || other->getType() != getType()) return false;
    const JexMapDataT* o = static_cast<const JexMapDataT*>(other);
    if (o->m_count != m_count) return false;
    for (int32_t i = 0; i < m_count; ++i) {
      int32_t at = o->indexOfKey(m_keys[i]);
      if (at < 0 || !m_values[i].equals(o->m_values[at])) return false;
    }
    return true;
  }

  virtual bool init(int32_t capacity) { return capacity <= m_capacity || grow(capacity); }

  int32_t indexOfKey(const K& key) const {
    for (int32_t i = 0; i < m_count; ++i)
      if (sameKey(key, m_keys[i])) return i;
    return -1;
  }
  bool containsKey(const K& key) const { return indexOfKey(key) >= 0; }
  JexObject get(const K& key) const {
    int32_t at = indexOfKey(key);
    return at < 0 ? JexObject() : m_values[at].get();
  }
  // Stores the value; returns the replaced value, or the null object for a
  // new key (also when memory for a new entry runs out).
  virtual JexObject put(const K& key, const JexObject& value) { return putSlot(key, JexValueSlot::of(value)); }
  // As put, of a value already in its slot (the slot's reference moves in;
  // it is given up when memory for a new entry runs out). The new value's
  // reference is taken before the old one is given up, so that a value
  // reachable only through the old one stays alive.
  JexObject putSlot(const K& key, JexValueSlot slot) {
    const int32_t at = indexOfKey(key);
    if (at >= 0) {
      JexObject old = m_values[at].take();
      m_values[at] = slot;
      return old;
    }
    if (m_count == m_capacity && !grow(2 * m_count)) {
      slot.drop();
      return JexObject();
    }
    m_keys[m_count] = key;
    m_values[m_count] = slot;
    ++m_count;
    return JexObject();
  }
  JexObject remove(const K& key) {
    int32_t at = indexOfKey(key);
    return at < 0 ? JexObject() : removeAt(at);
  }
  JexObject removeAt(int32_t pos) {
    JexObject removed = m_values[pos].take();
    // Integer keys and the slots move as one block each.
    std::move(m_keys + pos + 1, m_keys + m_count, m_keys + pos);
    std::move(m_values + pos + 1, m_values + m_count, m_values + pos);
    --m_count;
    m_keys[m_count] = K();
    m_values[m_count] = JexValueSlot();
    return removed;
  }
  void putAll(const JexMapDataT* other) {
    if (other == this) return;
    for (int32_t i = 0; i < other->m_count; ++i) put(other->m_keys[i], other->getAt(i));
  }
  bool containsValue(const JexObject& value) const {
    for (int32_t i = 0; i < m_count; ++i)
      if (m_values[i].isNull() ? value.isNull() : getAt(i).equals(value)) return true;
    return false;
  }
  void clear() {
    for (int32_t i = 0; i < m_count; ++i) {
      m_keys[i] = K();
      m_values[i].drop();
    }
    m_count = 0;
  }
  void compact() {
    for (int32_t i = m_count - 1; i >= 0; --i)
      if (m_values[i].isNull()) removeAt(i);
  }

  int32_t getSize() const { return m_count; }
  int32_t getCapacity() const { return m_capacity; }
  const K& getKeyAt(int32_t pos) const { return m_keys[pos]; }
  K putKeyAt(int32_t pos, const K& key) {
    K old(m_keys[pos]);
    m_keys[pos] = key;
    return old;
  }
  JexObject getAt(int32_t pos) const { return m_values[pos].get(); }
  JexObject putAt(int32_t pos, const JexObject& value) {
    // The new value's reference is taken before the old one is given up, so
    // that a value reachable only through the old one stays alive.
    const JexValueSlot fresh = JexValueSlot::of(value);
    JexObject old = m_values[pos].take();
    m_values[pos] = fresh;
    return old;
  }

  K m_inlineKeys[kInlineEntries];
  JexValueSlot m_inlineValues[kInlineEntries] = {};
  K* m_keys;
  JexValueSlot* m_values;
  int32_t m_count;
  int32_t m_capacity;

 protected:
  static bool sameKey(const int32_t& a, const int32_t& b) { return a == b; }
  static bool sameKey(const JexObject& a, const JexObject& b) { return a.equals(b); }

  // Moves the entries to heap arrays of the new capacity; false when memory
  // runs out (the map is then unchanged).
  bool grow(int32_t capacity) {
    if (capacity <= m_capacity || capacity > 0x0FFFFFFF) return capacity <= m_capacity;
    K* keys = nullptr;
    JexValueSlot* values = newArrays(capacity, &keys);
    if (!values) return false;
    for (int32_t i = 0; i < m_count; ++i) {
      keys[i] = m_keys[i];
      values[i] = m_values[i];
    }
    // The values moved with their references; entries past the count are
    // already empty.
    for (int32_t i = 0; i < m_count; ++i) {
      m_keys[i] = K();
      m_values[i] = JexValueSlot();
    }
    if (m_keys != m_inlineKeys) deleteArrays(m_values, m_keys, m_capacity);
    m_keys = keys;
    m_values = values;
    m_capacity = capacity;
    return true;
  }

 private:
  // Both arrays in one block of the block caches (the engine's allocator
  // beyond their sizes): the values, then the keys (each array stays
  // aligned for its type). Every element is constructed here, so the block
  // needs no clearing.
  static JexValueSlot* newArrays(int32_t capacity, K** keys) {
    const std::size_t bytes = static_cast<std::size_t>(capacity) * (sizeof(JexValueSlot) + sizeof(K));
    void* block = bytes > 0xFFFFFFFFu ? nullptr : JexBlockCache::allocateUncleared(static_cast<uint32_t>(bytes));
    if (!block) return nullptr;
    JexValueSlot* values = static_cast<JexValueSlot*>(block);
    K* keyArray = reinterpret_cast<K*>(values + capacity);
    for (int32_t i = 0; i < capacity; ++i) {
      new (static_cast<void*>(values + i)) JexValueSlot();
      new (static_cast<void*>(keyArray + i)) K();
    }
    *keys = keyArray;
    return values;
  }
  static void deleteArrays(JexValueSlot* values, K* keys, int32_t capacity) {
    // Each value gives up its reference.
    for (int32_t i = 0; i < capacity; ++i) {
      keys[i].~K();
      values[i].drop();
    }
    JexBlockCache::release(values);
  }
};
