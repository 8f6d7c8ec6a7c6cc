// The open-addressing hash table over its bucket array.

#include "JexHashTable.h"

static_assert(JexHashTableBase::kInlineSlots == JexHashBuckets<JexHashTableBase::Entry, &JexHashTableBase::Entry::key>::kInlineSlots);

JexHashTableBase::JexHashTableBase(JexHashCodeFunction hash, JexComparatorFunction comparator)
    : m_buckets(hash, comparator) {}

JexHashTableBase::~JexHashTableBase() = default;

bool JexHashTableBase::initialize() { return m_buckets.initialize(); }

bool JexHashTableBase::put(void* key, void* value, void** oldValue, void** oldKey) {
  bool found = false;
  int32_t slot = m_buckets.slotForInsert(key, &found);
  if (slot < 0) return false;
  // Only a new key takes up a slot. Replacing reuses the entry found, so the count stays the same.
  Entry& e = found ? m_buckets.at(slot) : m_buckets.occupy(slot);
  // The old pair must be read before the two assignments below overwrite it. A null oldValue may
  // mean a new key or a stored null value.
  if (oldValue) *oldValue = found ? e.value : nullptr;
  if (oldKey) *oldKey = found ? e.key : nullptr;
  // The stored key pointer is replaced too, even though the keys compare equal. A caller that owns
  // its keys must free the one returned in oldKey, not the one it passed in.
  e.key = key;
  e.value = value;
  return true;
}

bool JexHashTableBase::get(const void* key, void** out) const {
  int32_t slot = m_buckets.findSlot(key);
  if (slot < 0) return false;
  if (out) *out = m_buckets.at(slot).value;
  return true;
}

bool JexHashTableBase::containsItem(const void* value) const {
  // Values are not hashed, so this walks the used slots one by one and costs time in proportion to
  // the capacity.
  for (int32_t i = m_buckets.nextUsed(-1); i < m_buckets.capacity(); i = m_buckets.nextUsed(i))
    if (m_buckets.at(i).value == value) return true;
  return false;
}

bool JexHashTableBase::remove(const void* key, void** outValue, void** outKey) {
  int32_t slot = m_buckets.findSlot(key);
  if (slot < 0) return false;
  if (outValue) *outValue = m_buckets.at(slot).value;
  if (outKey) *outKey = m_buckets.at(slot).key;
  m_buckets.removeAt(slot);
  m_buckets.rehashIfNecessary();
  return true;
}

bool JexHashTableBase::removeItem(const void* value, void** outKey) {
  for (int32_t i = m_buckets.nextUsed(-1); i < m_buckets.capacity(); i = m_buckets.nextUsed(i)) {
    if (m_buckets.at(i).value != value) continue;
    if (outKey) *outKey = m_buckets.at(i).key;
    // Only the first match goes; the same value under another key stays. Rehashing inside the loop
    // is possible here because the method returns at once and never uses i again.
    m_buckets.removeAt(i);
    m_buckets.rehashIfNecessary();
    return true;
  }
  return false;
}

void JexHashTableBase::clear() { m_buckets.clear(); }

bool JexHashTableBase::rehashIfNecessary() { return m_buckets.rehashIfNecessary(); }

void JexHashTableBase::Iterator::advance() {
  m_current = m_next;
  m_next = m_table->m_buckets.nextUsed(m_next);
}

bool JexHashTableBase::Iterator::getNext(void** out) {
  if (m_next >= m_table->m_buckets.capacity()) return false;
  const Entry& e = m_table->m_buckets.at(m_next);
  // The walk is the same for keys and values; m_keys, fixed at construction, picks the field.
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
  // Works on the entry last returned by getNext and leaves the table's layout alone, so m_next
  // still points at the right slot.
  if (!m_table->m_buckets.isUsed(m_current)) return false;
  m_table->m_buckets.removeAt(m_current);
  return true;
}
