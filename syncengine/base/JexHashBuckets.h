#pragma once
// JexHashBuckets is the slot array under JexHashSetBase and JexHashTableBase:
// a power-of-two array of entries (16 inline), triangular probing, tombstones,
// growth past 3/4 full, shrinking below 1/8 and a clean-up rebuild past 1/4
// tombstones. Entry is the owner's slot struct, with a `state` (0 empty,
// 1 used, 2 deleted) and the key member named by Key; the rest of an entry is
// carried along untouched. Owned by the one set or table holding it, it never
// owns what the entries point to and must not be copied byte-wise. One thread.

#include <cstring>
#include <new>

#include "JexCollectionUtils.h"

template <typename Entry, void* Entry::*Key>
class JexHashBuckets {
 public:
  static constexpr int32_t kInlineSlots = 16;

  JexHashBuckets(JexHashCodeFunction hash, JexComparatorFunction comparator)
      : m_count(0), m_capacity(0), m_deleted(0), m_growThreshold(0), m_shrinkThreshold(0), m_tombstoneLimit(0),
        m_slots(m_inline), m_hash(hash), m_comparator(comparator) {
    initialize();
  }
  ~JexHashBuckets() {
    if (m_slots != m_inline) delete[] m_slots;
  }
  JexHashBuckets(const JexHashBuckets&) = delete;
  JexHashBuckets& operator=(const JexHashBuckets&) = delete;

  // Back to the 16 empty inline slots.
  bool initialize() {
    if (m_slots != m_inline) delete[] m_slots;
    m_slots = m_inline;
    m_capacity = kInlineSlots;
    m_count = m_deleted = 0;
    setThresholds();
    memset(m_inline, 0, sizeof(m_inline));
    return true;
  }

  // Takes over the other's functions and exact layout, tombstones included.
  // Without memory for the slots the capacity is 0: empty and not to be used.
  void copyFrom(const JexHashBuckets& other) {
    initialize();
    m_hash = other.m_hash;
    m_comparator = other.m_comparator;
    if (other.m_capacity != kInlineSlots) {
      m_slots = new (std::nothrow) Entry[other.m_capacity];
      if (!m_slots) {
        m_slots = m_inline;
        m_capacity = 0;
        return;
      }
    }
    m_capacity = other.m_capacity;
    m_count = other.m_count;
    m_deleted = other.m_deleted;
    setThresholds();
    memcpy(m_slots, other.m_slots, sizeof(Entry) * m_capacity);
  }

  // The slot holding an equal key, or -1.
  int32_t findSlot(const void* key) const {
    uint32_t mask = static_cast<uint32_t>(m_capacity - 1);
    uint32_t position = m_hash(key) & mask;
    for (int32_t i = 1; i <= m_capacity; ++i) {
      const Entry& e = m_slots[position];
      if (e.state == 0) return -1;
      if (e.state == 1 && m_comparator(e.*Key, key) == 0) return static_cast<int32_t>(position);
      position = (position + static_cast<uint32_t>(i)) & mask;
    }
    return -1;
  }

  // The slot for key after any pending rehash: the used one holding an equal
  // key (*found true) or a free one (*found false; the first tombstone on the
  // probe path when there is one, else the empty slot ending it). -1 when the
  // rehash fails or no slot is free. A free slot becomes used with occupy().
  int32_t slotForInsert(const void* key, bool* found) {
    *found = false;
    if (!rehashIfNecessary()) return -1;
    uint32_t mask = static_cast<uint32_t>(m_capacity - 1);
    uint32_t position = m_hash(key) & mask;
    int32_t firstDeleted = -1, target = -1;
    for (int32_t i = 1; i <= m_capacity; ++i) {
      const Entry& e = m_slots[position];
      if (e.state == 0) {
        target = static_cast<int32_t>(position);
        break;
      }
      if (e.state == 2) {
        if (firstDeleted < 0) firstDeleted = static_cast<int32_t>(position);
      } else if (m_comparator(e.*Key, key) == 0) {
        *found = true;
        return static_cast<int32_t>(position);
      }
      position = (position + static_cast<uint32_t>(i)) & mask;
    }
    return firstDeleted >= 0 ? firstDeleted : target;
  }

  // Marks a free slot from slotForInsert() used; the caller fills the entry.
  Entry& occupy(int32_t slot) {
    Entry& e = m_slots[slot];
    if (e.state == 2) --m_deleted;
    e.state = 1;
    ++m_count;
    return e;
  }

  void removeAt(int32_t slot) {
    m_slots[slot].state = 2;
    ++m_deleted;
    --m_count;
  }

  // Empties the slots, keeping the capacity.
  void clear() {
    m_count = m_deleted = 0;
    for (int32_t i = 0; i < m_capacity; ++i) m_slots[i].state = 0;
  }

  bool rehashIfNecessary() {
    if (m_count > m_growThreshold) return m_capacity <= 0x3FFFFFFF && rebuild(2 * m_capacity);
    if (m_count < m_shrinkThreshold && m_capacity > kInlineSlots) return rebuild(m_capacity / 2);
    if (m_deleted > m_tombstoneLimit) return rebuild(m_capacity);
    return true;
  }

  // The first used slot after the given one, or the capacity when none is.
  int32_t nextUsed(int32_t slot) const {
    do {
      ++slot;
    } while (slot < m_capacity && m_slots[slot].state != 1);
    return slot;
  }
  bool isUsed(int32_t slot) const { return slot >= 0 && slot < m_capacity && m_slots[slot].state == 1; }

  int32_t count() const { return m_count; }
  int32_t capacity() const { return m_capacity; }
  int32_t deleted() const { return m_deleted; }
  bool usesInlineSlots() const { return m_slots == m_inline; }
  Entry& at(int32_t slot) { return m_slots[slot]; }
  const Entry& at(int32_t slot) const { return m_slots[slot]; }

 private:
  void setThresholds() {
    m_growThreshold = m_capacity * 3 / 4;
    m_shrinkThreshold = m_capacity / 8;
    m_tombstoneLimit = m_capacity / 4;
  }

  bool rebuild(int32_t capacity) {
    Entry* target;
    if (capacity == kInlineSlots && m_slots != m_inline) target = m_inline;
    else target = new (std::nothrow) Entry[capacity];
    if (!target) return false;
    // The target is never the array in use: the inline slots are taken only
    // when the entries live on the heap.
    Entry* source = m_slots;
    int32_t oldCapacity = m_capacity;
    memset(target, 0, sizeof(Entry) * capacity);
    uint32_t mask = static_cast<uint32_t>(capacity - 1);
    for (int32_t s = 0; s < oldCapacity; ++s) {
      const Entry& e = source[s];
      if (e.state != 1) continue;
      uint32_t position = m_hash(e.*Key) & mask;
      for (int32_t i = 1; target[position].state != 0; ++i) position = (position + static_cast<uint32_t>(i)) & mask;
      target[position] = e;
    }
    if (source != m_inline) delete[] source;
    m_slots = target;
    m_capacity = capacity;
    m_deleted = 0;
    setThresholds();
    return true;
  }

  int32_t m_count;
  int32_t m_capacity;
  int32_t m_deleted;
  int32_t m_growThreshold;
  int32_t m_shrinkThreshold;
  int32_t m_tombstoneLimit;
  Entry m_inline[kInlineSlots];
  Entry* m_slots;
  JexHashCodeFunction m_hash;
  JexComparatorFunction m_comparator;
};
