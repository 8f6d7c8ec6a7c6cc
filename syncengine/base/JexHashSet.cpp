// The open-addressing hash set over its bucket array.

#include "JexHashSet.h"

// Ties the public constant to the bucket template's own one. Changing either alone stops the build
// instead of letting the two drift apart.
static_assert(JexHashSetBase::kInlineSlots == JexHashBuckets<JexHashSetBase::Entry, &JexHashSetBase::Entry::element>::kInlineSlots);

JexHashSetBase::JexHashSetBase(JexHashCodeFunction hash, JexComparatorFunction comparator, const JexHashSetBase* copy)
    : m_buckets(hash, comparator) {
  if (copy) m_buckets.copyFrom(copy->m_buckets);
}

JexHashSetBase::~JexHashSetBase() = default;

bool JexHashSetBase::initialize() { return m_buckets.initialize(); }

bool JexHashSetBase::add(void* element) {
  bool found = false;
  // A negative slot means that no room could be made, and only then does add fail. A found slot is
  // left as it is, so the caller's equal element is not stored and stays the caller's to free.
  int32_t slot = m_buckets.slotForInsert(element, &found);
  if (slot < 0) return false;
  if (!found) m_buckets.occupy(slot).element = element;
  return true;
}

bool JexHashSetBase::contains(const void* element, void** out) const {
  int32_t slot = m_buckets.findSlot(element);
  if (slot < 0) return false;
  if (out) *out = m_buckets.at(slot).element;
  return true;
}

bool JexHashSetBase::remove(const void* element, void** out) {
  int32_t slot = m_buckets.findSlot(element);
  if (slot < 0) return false;
  if (out) *out = m_buckets.at(slot).element;
  m_buckets.removeAt(slot);
  m_buckets.rehashIfNecessary();
  return true;
}

bool JexHashSetBase::addAll(const JexHashSetBase& other) {
  for (int32_t i = other.m_buckets.nextUsed(-1); i < other.m_buckets.capacity(); i = other.m_buckets.nextUsed(i))
    if (!add(other.m_buckets.at(i).element)) return false;
  return true;
}

bool JexHashSetBase::removeAll(const JexHashSetBase& other) {
  // removeAt leaves a tombstone and moves no entry, so the walk can go on from i. The rehash waits
  // until the loop is over because moving entries during it could skip or repeat some.
  for (int32_t i = m_buckets.nextUsed(-1); i < m_buckets.capacity(); i = m_buckets.nextUsed(i))
    if (other.contains(m_buckets.at(i).element, nullptr)) m_buckets.removeAt(i);
  return m_buckets.rehashIfNecessary();
}

bool JexHashSetBase::retainAll(const JexHashSetBase& other) {
  for (int32_t i = m_buckets.nextUsed(-1); i < m_buckets.capacity(); i = m_buckets.nextUsed(i))
    if (!other.contains(m_buckets.at(i).element, nullptr)) m_buckets.removeAt(i);
  return m_buckets.rehashIfNecessary();
}

void JexHashSetBase::clear() { m_buckets.clear(); }

bool JexHashSetBase::rehashIfNecessary() { return m_buckets.rehashIfNecessary(); }

void JexHashSetBase::Iterator::advance() {
  // m_next is looked up one step ahead, which lets hasNext answer without searching. m_current
  // keeps the slot just handed out, the one that remove() acts on.
  m_current = m_next;
  m_next = m_set->m_buckets.nextUsed(m_next);
}

bool JexHashSetBase::Iterator::getNext(void** out) {
  if (m_next >= m_set->m_buckets.capacity()) return false;
  if (out) *out = m_set->m_buckets.at(m_next).element;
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
  // A second remove() without a getNext between finds the slot no longer used and returns false.
  // No rehash follows, as that would invalidate m_next; the owner can call rehashIfNecessary after
  // the walk.
  if (!m_set->m_buckets.isUsed(m_current)) return false;
  m_set->m_buckets.removeAt(m_current);
  return true;
}
