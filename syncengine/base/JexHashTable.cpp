// The open-addressing hash table.

#include "JexHashTable.h"

#include <cstring>

JexHashTableBase::JexHashTableBase(JexHashCodeFunction hash, JexComparatorFunction comparator)
    : m_count(0), m_capacity(0), m_deleted(0), m_growThreshold(0), m_shrinkThreshold(0), m_tombstoneLimit(0),
      m_slots(m_inline), m_hash(hash), m_comparator(comparator) {
  initialize();
}

JexHashTableBase::~JexHashTableBase() {
  if (m_slots != m_inline) delete[] m_slots;
}

void JexHashTableBase::setThresholds() {
  m_growThreshold = m_capacity * 3 / 4;
  m_shrinkThreshold = m_capacity / 8;
  m_tombstoneLimit = m_capacity / 4;
}

bool JexHashTableBase::initialize() {
  if (m_slots != m_inline) delete[] m_slots;
  m_slots = m_inline;
  m_capacity = kInlineSlots;
  m_count = m_deleted = 0;
  setThresholds();
  memset(m_inline, 0, sizeof(m_inline));
  return true;
}

int32_t JexHashTableBase::findSlot(const void* key) const {
  uint32_t mask = static_cast<uint32_t>(m_capacity - 1);
  uint32_t position = m_hash(key) & mask;
  for (int32_t i = 1; i <= m_capacity; ++i) {
    const Entry& e = m_slots[position];
    if (e.state == 0) return -1;
    if (e.state == 1 && m_comparator(e.key, key) == 0) return static_cast<int32_t>(position);
    position = (position + static_cast<uint32_t>(i)) & mask;
  }
  return -1;
}

bool JexHashTableBase::put(void* key, void* value, void** oldValue, void** oldKey) {
  if (!rehashIfNecessary()) return false;
  uint32_t mask = static_cast<uint32_t>(m_capacity - 1);
  uint32_t position = m_hash(key) & mask;
  int32_t firstDeleted = -1, target = -1;
  for (int32_t i = 1; i <= m_capacity; ++i) {
    Entry& e = m_slots[position];
    if (e.state == 0) {
      target = static_cast<int32_t>(position);
      break;
    }
    if (e.state == 2) {
      if (firstDeleted < 0) firstDeleted = static_cast<int32_t>(position);
    } else if (m_comparator(e.key, key) == 0) {
      if (oldValue) *oldValue = e.value;
      if (oldKey) *oldKey = e.key;
      e.key = key;
      e.value = value;
      return true;
    }
    position = (position + static_cast<uint32_t>(i)) & mask;
  }
  if (oldValue) *oldValue = nullptr;
  if (oldKey) *oldKey = nullptr;
  if (firstDeleted >= 0) {
    target = firstDeleted;
    --m_deleted;
  }
  if (target < 0) return false;  // cannot happen below the grow threshold
  m_slots[target].state = 1;
  m_slots[target].key = key;
  m_slots[target].value = value;
  ++m_count;
  return true;
}

bool JexHashTableBase::get(const void* key, void** out) const {
  int32_t slot = findSlot(key);
  if (slot < 0) return false;
  if (out) *out = m_slots[slot].value;
  return true;
}

bool JexHashTableBase::containsItem(const void* value) const {
  for (int32_t i = 0; i < m_capacity; ++i)
    if (m_slots[i].state == 1 && m_slots[i].value == value) return true;
  return false;
}

void JexHashTableBase::removeAt(int32_t slot) {
  m_slots[slot].state = 2;
  ++m_deleted;
  --m_count;
}

bool JexHashTableBase::remove(const void* key, void** outValue, void** outKey) {
  int32_t slot = findSlot(key);
  if (slot < 0) return false;
  if (outValue) *outValue = m_slots[slot].value;
  if (outKey) *outKey = m_slots[slot].key;
  removeAt(slot);
  rehashIfNecessary();
  return true;
}

bool JexHashTableBase::removeItem(const void* value, void** outKey) {
  for (int32_t i = 0; i < m_capacity; ++i) {
    if (m_slots[i].state != 1 || m_slots[i].value != value) continue;
    if (outKey) *outKey = m_slots[i].key;
    removeAt(i);
    rehashIfNecessary();
    return true;
  }
  return false;
}

void JexHashTableBase::clear() {
  m_count = m_deleted = 0;
  for (int32_t i = 0; i < m_capacity; ++i) m_slots[i].state = 0;
}

bool JexHashTableBase::rehashIfNecessary() {
  if (m_count > m_growThreshold) return m_capacity <= 0x3FFFFFFF && rebuild(2 * m_capacity);
  if (m_count < m_shrinkThreshold && m_capacity > kInlineSlots) return rebuild(m_capacity / 2);
  if (m_deleted > m_tombstoneLimit) return rebuild(m_capacity);
  return true;
}

bool JexHashTableBase::rebuild(int32_t capacity) {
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
    uint32_t position = m_hash(e.key) & mask;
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

void JexHashTableBase::Iterator::advance() {
  m_current = m_next;
  do {
    ++m_next;
  } while (m_next < m_table->m_capacity && m_table->m_slots[m_next].state != 1);
}

bool JexHashTableBase::Iterator::getNext(void** out) {
  if (m_next >= m_table->m_capacity) return false;
  const Entry& e = m_table->m_slots[m_next];
  if (out) *out = m_keys ? e.key : e.value;
  advance();
  return true;
}

bool JexHashTableBase::Iterator::getNext(const void** out) {
  void* slot = nullptr;
  bool ok = getNext(&slot);
  if (ok && out) *out = slot;
  return ok;
}

bool JexHashTableBase::Iterator::remove() {
  if (m_current < 0 || m_current >= m_table->m_capacity || m_table->m_slots[m_current].state != 1) return false;
  m_table->removeAt(m_current);
  return true;
}
