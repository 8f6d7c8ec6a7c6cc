// The open-addressing hash set.

#include "JexHashSet.h"

#include <cstring>

JexHashSetBase::JexHashSetBase(JexHashCodeFunction hash, JexComparatorFunction comparator, const JexHashSetBase* copy)
    : m_count(0), m_capacity(0), m_deleted(0), m_growThreshold(0), m_shrinkThreshold(0), m_tombstoneLimit(0),
      m_slots(m_inline), m_hash(hash), m_comparator(comparator) {
  initialize();
  if (!copy) return;
  m_hash = copy->m_hash;
  m_comparator = copy->m_comparator;
  if (copy->m_capacity != kInlineSlots) {
    m_slots = new (std::nothrow) Entry[copy->m_capacity];
    // Without slots the copy is empty and must not be used.
    if (!m_slots) {
      m_capacity = 0;
      return;
    }
  }
  m_capacity = copy->m_capacity;
  m_count = copy->m_count;
  m_deleted = copy->m_deleted;
  setThresholds();
  memcpy(m_slots, copy->m_slots, sizeof(Entry) * m_capacity);
}

JexHashSetBase::~JexHashSetBase() {
  if (m_slots != m_inline) delete[] m_slots;
}

void JexHashSetBase::setThresholds() {
  m_growThreshold = m_capacity * 3 / 4;
  m_shrinkThreshold = m_capacity / 8;
  m_tombstoneLimit = m_capacity / 4;
}

bool JexHashSetBase::initialize() {
  if (m_slots != m_inline) delete[] m_slots;
  m_slots = m_inline;
  m_capacity = kInlineSlots;
  m_count = m_deleted = 0;
  setThresholds();
  memset(m_inline, 0, sizeof(m_inline));
  return true;
}

int32_t JexHashSetBase::findSlot(const void* key) const {
  uint32_t mask = static_cast<uint32_t>(m_capacity - 1);
  uint32_t position = m_hash(key) & mask;
  for (int32_t i = 1; i <= m_capacity; ++i) {
    const Entry& e = m_slots[position];
    if (e.state == 0) return -1;
    if (e.state == 1 && m_comparator(e.element, key) == 0) return static_cast<int32_t>(position);
    position = (position + static_cast<uint32_t>(i)) & mask;
  }
  return -1;
}

bool JexHashSetBase::add(void* element) {
  if (!rehashIfNecessary()) return false;
  uint32_t mask = static_cast<uint32_t>(m_capacity - 1);
  uint32_t position = m_hash(element) & mask;
  int32_t firstDeleted = -1, target = -1;
  for (int32_t i = 1; i <= m_capacity; ++i) {
    Entry& e = m_slots[position];
    if (e.state == 0) {
      target = static_cast<int32_t>(position);
      break;
    }
    if (e.state == 2) {
      if (firstDeleted < 0) firstDeleted = static_cast<int32_t>(position);
    } else if (m_comparator(e.element, element) == 0) {
      return true;
    }
    position = (position + static_cast<uint32_t>(i)) & mask;
  }
  if (firstDeleted >= 0) {
    target = firstDeleted;
    --m_deleted;
  }
  if (target < 0) return false;
  m_slots[target].state = 1;
  m_slots[target].element = element;
  ++m_count;
  return true;
}

bool JexHashSetBase::contains(const void* element, void** out) const {
  int32_t slot = findSlot(element);
  if (slot < 0) return false;
  if (out) *out = m_slots[slot].element;
  return true;
}

void JexHashSetBase::removeAt(int32_t slot) {
  m_slots[slot].state = 2;
  ++m_deleted;
  --m_count;
}

bool JexHashSetBase::remove(const void* element, void** out) {
  int32_t slot = findSlot(element);
  if (slot < 0) return false;
  if (out) *out = m_slots[slot].element;
  removeAt(slot);
  rehashIfNecessary();
  return true;
}

bool JexHashSetBase::addAll(const JexHashSetBase& other) {
  for (int32_t i = 0; i < other.m_capacity; ++i)
    if (other.m_slots[i].state == 1 && !add(other.m_slots[i].element)) return false;
  return true;
}

bool JexHashSetBase::removeAll(const JexHashSetBase& other) {
  for (int32_t i = 0; i < m_capacity; ++i)
    if (m_slots[i].state == 1 && other.contains(m_slots[i].element, nullptr)) removeAt(i);
  return rehashIfNecessary();
}

bool JexHashSetBase::retainAll(const JexHashSetBase& other) {
  for (int32_t i = 0; i < m_capacity; ++i)
    if (m_slots[i].state == 1 && !other.contains(m_slots[i].element, nullptr)) removeAt(i);
  return rehashIfNecessary();
}

void JexHashSetBase::clear() {
  m_count = m_deleted = 0;
  for (int32_t i = 0; i < m_capacity; ++i) m_slots[i].state = 0;
}

bool JexHashSetBase::rehashIfNecessary() {
  if (m_count > m_growThreshold) return m_capacity <= 0x3FFFFFFF && rebuild(2 * m_capacity);
  if (m_count < m_shrinkThreshold && m_capacity > kInlineSlots) return rebuild(m_capacity / 2);
  if (m_deleted > m_tombstoneLimit) return rebuild(m_capacity);
  return true;
}

bool JexHashSetBase::rebuild(int32_t capacity) {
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
    uint32_t position = m_hash(e.element) & mask;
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

void JexHashSetBase::Iterator::advance() {
  m_current = m_next;
  do {
    ++m_next;
  } while (m_next < m_set->m_capacity && m_set->m_slots[m_next].state != 1);
}

bool JexHashSetBase::Iterator::getNext(void** out) {
  if (m_next >= m_set->m_capacity) return false;
  if (out) *out = m_set->m_slots[m_next].element;
  advance();
  return true;
}

bool JexHashSetBase::Iterator::getNext(const void** out) {
  void* slot = nullptr;
  bool ok = getNext(&slot);
  if (ok && out) *out = slot;
  return ok;
}

bool JexHashSetBase::Iterator::remove() {
  if (m_current < 0 || m_current >= m_set->m_capacity || m_set->m_slots[m_current].state != 1) return false;
  m_set->removeAt(m_current);
  return true;
}
