// The growable array of pointer-sized slots.

#include "JexDynamicArray.h"

#include <cstring>
#include <new>

// Storage and capacity are set before initialize() runs, because it frees any m_storage that is
// not the inline buffer and must not see an unset pointer.
JexDynamicArrayBase::JexDynamicArrayBase() : m_count(0), m_storage(m_inline), m_capacity(kInlineSlots) { initialize(); }

JexDynamicArrayBase::JexDynamicArrayBase(int32_t capacity) : m_count(0), m_storage(m_inline), m_capacity(kInlineSlots) {
  initialize(capacity);
}

JexDynamicArrayBase::~JexDynamicArrayBase() {
  if (m_storage != m_inline) delete[] m_storage;
}

// Empties the array and returns to the inline buffer. Only the slots are freed, not what the
// elements point to.
bool JexDynamicArrayBase::initialize() {
  m_count = 0;
  if (m_storage != m_inline) delete[] m_storage;
  m_storage = m_inline;
  m_capacity = kInlineSlots;
  return true;
}

// Drops the old contents. If memory runs out, m_storage is null and the capacity 0, a state in
// which add() fails until initialize() restores the inline buffer.
bool JexDynamicArrayBase::initialize(int32_t capacity) {
  if (capacity < kInlineSlots) return initialize();
  m_count = 0;
  if (m_storage != m_inline) delete[] m_storage;
  m_storage = new (std::nothrow) void*[capacity];
  m_capacity = m_storage ? capacity : 0;
  return m_storage != nullptr;
}

// The caller must ask for at least m_count slots. The new block is obtained before the old one is
// freed, so on failure the array is unchanged.
bool JexDynamicArrayBase::moveTo(int32_t capacity) {
  void** target = capacity <= kInlineSlots ? m_inline : new (std::nothrow) void*[capacity];
  if (!target) return false;
  if (target != m_storage) memmove(target, m_storage, sizeof(void*) * m_count);
  if (m_storage != m_inline) delete[] m_storage;
  m_storage = target;
  m_capacity = capacity <= kInlineSlots ? kInlineSlots : capacity;
  return true;
}

bool JexDynamicArrayBase::add(void* element) { return add(m_count, element); }

bool JexDynamicArrayBase::add(int32_t index, void* element) {
  if (!m_storage || index < 0 || index > m_count) return false;
  // A full array doubles, which keeps the average cost of appending low. The limit stops 2 *
  // m_capacity from overflowing: 0x3FFFFFFF doubles to 0x7FFFFFFE, which still fits.
  if (m_count == m_capacity && (m_capacity > 0x3FFFFFFF || !moveTo(2 * m_capacity))) return false;
  // Copies from the end backwards, so no slot is overwritten before it has been moved.
  for (int32_t i = m_count; i > index; --i) m_storage[i] = m_storage[i - 1];
  m_storage[index] = element;
  ++m_count;
  return true;
}

bool JexDynamicArrayBase::remove(int32_t index, void** out) {
  if (index < 0 || index >= m_count) return false;
  // Halving only at a quarter full leaves slack, so alternating add() and remove() does not
  // reallocate each time: 400 slots with 100 elements become 200 slots with 99 in use.
  if (m_count == m_capacity / 4 && m_capacity > kInlineSlots) moveTo(m_capacity / 2);  // a failed shrink is skipped
  if (out) *out = m_storage[index];
  std::memmove(m_storage + index, m_storage + index + 1, static_cast<size_t>(m_count - index - 1) * sizeof(void*));
  --m_count;
  return true;
}

bool JexDynamicArrayBase::set(int32_t index, void* element, void** out) {
  if (index < 0 || index >= m_count) return false;
  if (out) *out = m_storage[index];
  m_storage[index] = element;
  return true;
}

bool JexDynamicArrayBase::get(int32_t index, void** out) const {
  if (index < 0 || index >= m_count) return false;
  if (out) *out = m_storage[index];
  return true;
}

bool JexDynamicArrayBase::get(int32_t index, const void** out) const {
  if (index < 0 || index >= m_count) return false;
  if (out) *out = m_storage[index];
  return true;
}

// Linear search, so no order is required. The comparator gets the element first and the key
// second, the reverse of the binary searches.
int32_t JexDynamicArrayBase::getIndex(const void* key, JexComparatorFunction comparator) const {
  for (int32_t i = 0; i < m_count; ++i)
    if (comparator(m_storage[i], key) == 0) return i;
  return -1;
}

bool JexDynamicArrayBase::ensureCapacity(int32_t capacity) {
  if (m_capacity >= capacity) return true;
  // Allocates exactly the requested number of slots, without the doubling of add().
  void** target = new (std::nothrow) void*[capacity];
  if (!target) return false;
  memmove(target, m_storage, sizeof(void*) * m_count);
  if (m_storage != m_inline) delete[] m_storage;
  m_storage = target;
  m_capacity = capacity;
  return true;
}

// The part from start on must be sorted ascending by the comparator. Without a match, index is
// where the key belongs: for 10, 20, 30 and key 25, middle 1 moves low to 2, middle 2 moves high
// to 1, and index is 2.
bool JexDynamicArrayBase::binarySearch(int32_t start, const void* key, int32_t& index, JexComparatorFunction comparator) const {
  // Set before the early return, so a start at the end yields that position; mergeSort() relies on
  // this to append.
  index = start;
  if (m_count < 1 || start >= m_count) return false;
  int32_t low = start, high = m_count - 1;
  while (low <= high) {
    int32_t middle = (low + high) >> 1;
    int32_t r = comparator(key, m_storage[middle]);
    if (r < 0) high = middle - 1;
    else if (r > 0) low = middle + 1;
    else {
      index = middle;
      return true;
    }
  }
  index = low;
  return false;
}

bool JexDynamicArrayBase::rangeSearch(int32_t start, const void* key, int32_t& first, int32_t& last,
                                      JexComparatorFunction comparator) const {
  first = last = 0;
  if (m_count < 1 || start >= m_count) return false;
  // The lowest equal position.
  int32_t low = start, high = m_count - 1, found = -1, boundAtFirstMatch = high;
  while (low <= high) {
    int32_t middle = (low + high) >> 1;
    int32_t r = comparator(key, m_storage[middle]);
    if (r < 0) high = middle - 1;
    else if (r > 0) low = middle + 1;
    else {
      // Everything right of high is already known to be greater than the key, so this bound limits
      // the second search.
      if (found < 0) boundAtFirstMatch = high;
      found = middle;
      // Without this exit, high = middle would leave a one-slot range unchanged and the loop would
      // not end.
      if (low == high) break;
      high = middle;
    }
  }
  if (found < 0) return false;
  first = found;
  // The highest equal position, right of the first match.
  low = found;
  // For 1, 2, 2, 2, 3 and key 2 the first search ends at 1 with a bound of 4; this one matches 2
  // and 3, rejects 4, and last is 3.
  high = boundAtFirstMatch;
  int32_t highest = found;
  while (low <= high) {
    int32_t middle = (low + high) >> 1;
    int32_t r = comparator(key, m_storage[middle]);
    if (r < 0) high = middle - 1;
    else if (r > 0) low = middle + 1;
    else {
      highest = middle;
      low = middle + 1;
    }
  }
  last = highest;
  return true;
}

// Adds the elements of other that are not yet present, keeping the order. Both arrays must be
// sorted ascending by the comparator, and other should hold no equal elements, as the search
// resumes behind each inserted one.
void JexDynamicArrayBase::mergeSort(const JexDynamicArrayBase& other, JexComparatorFunction comparator) {
  int32_t start = 0;
  for (int32_t i = 0; i < other.m_count; ++i) {
    int32_t at = 0;
    if (!binarySearch(start, other.m_storage[i], at, comparator)) {
      if (!add(at, other.m_storage[i])) return;
      start = at + 1;
    }
  }
}

// Keeps the elements also found in other; both arrays must be sorted. Matches gather in the slots
// below keep, and the slots from keep on stay sorted for the next search. With 1, 3, 5 and other
// 3, 5 the array becomes 3, 1, 5, then 3, 5, 1, and the 1 is dropped at the end.
void JexDynamicArrayBase::intersectSort(const JexDynamicArrayBase& other, JexComparatorFunction comparator) {
  int32_t keep = 0;
  for (int32_t i = 0; i < other.m_count; ++i) {
    int32_t at = 0;
    if (!binarySearch(keep, other.m_storage[i], at, comparator)) continue;
    // A match that has to move is replaced by the pointer from other; one already in place stays
    // as it is.
    if (at != keep) {
      remove(at, nullptr);
      add(keep, other.m_storage[i]);
    }
    ++keep;
  }
  // Removing from the end means no elements have to be shifted.
  for (int32_t i = m_count - 1; i >= keep; --i) remove(i, nullptr);
}

void JexDynamicArrayBase::reverse() {
  for (int32_t i = 0; i < m_count / 2; ++i) {
    void* t = m_storage[i];
    m_storage[i] = m_storage[m_count - 1 - i];
    m_storage[m_count - 1 - i] = t;
  }
}

void JexDynamicArrayBase::sort(bool ascending, JexComparatorFunction comparator) {
  JexQuickSort(m_storage, m_count, ascending, comparator);
}

JexDynamicArrayBase::Iterator* JexDynamicArrayBase::iterate() { return new (std::nothrow) Iterator(this); }

JexDynamicArrayBase::ConstIterator* JexDynamicArrayBase::iterate() const { return new (std::nothrow) ConstIterator(this); }

bool JexDynamicArrayBase::Iterator::getNext(void** out) {
  bool ok = m_array->get(m_next, out);
  // The position advances even on failure, so a remove() after the end was reported addresses
  // index m_count and fails.
  ++m_next;
  return ok;
}

bool JexDynamicArrayBase::Iterator::getNext(const void** out) {
  bool ok = m_array->get(m_next, out);
  ++m_next;
  return ok;
}

// Removes the element last returned and steps back, so the next getNext() does not skip the one
// that moved into its slot.
bool JexDynamicArrayBase::Iterator::remove() {
  if (m_next < 1) return false;
  if (!m_array->remove(m_next - 1, nullptr)) return false;
  --m_next;
  return true;
}

namespace {
void swapSlots(void** s, int32_t a, int32_t b) {
  void* t = s[a];
  s[a] = s[b];
  s[b] = t;
}

// Partitions low to high and returns true when both sides still need sorting, with the pivot's
// final slot in pivotAt. Ranges of up to two elements are finished here, including the empty ones
// a pivot at the edge produces.
bool JexQuickSorter(void** s, int32_t low, int32_t high, bool ascending, JexComparatorFunction comparator, int32_t* pivotAt) {
  if (high <= low) return false;
  if (high == low + 1) {
    int32_t r = comparator(s[low], s[high]);
    if (ascending ? r > 0 : r < 0) swapSlots(s, low, high);
    return false;
  }
  // Taking the middle element as pivot keeps already sorted input balanced; it waits at high while
  // the others are divided.
  swapSlots(s, (low + high) / 2, high);
  void* pivot = s[high];
  int32_t store = low;
  for (int32_t i = low; i < high; ++i) {
    int32_t r = comparator(s[i], pivot);
    // Slots below store hold what belongs before the pivot or equals it. The swaps can change the
    // order of equal elements, so the sort is not stable.
    if (ascending ? r <= 0 : r >= 0) swapSlots(s, i, store++);
  }
  swapSlots(s, high, store);
  *pivotAt = store;
  return true;
}
}  // namespace

// Keeps the pending ranges on its own stack instead of recursing, so bad input cannot exhaust the
// call stack. Each range is two slots holding plain integers cast to pointers, low pushed before
// high.
void JexQuickSort(void** storage, int32_t count, bool ascending, JexComparatorFunction comparator) {
  if (count < 2) return;
  JexDynamicArrayBase stack;
  stack.add(reinterpret_cast<void*>(static_cast<intptr_t>(0)));
  stack.add(reinterpret_cast<void*>(static_cast<intptr_t>(count - 1)));
  while (stack.getSize() >= 2) {
    void* highSlot = nullptr;
    void* lowSlot = nullptr;
    // high was pushed last, so it comes off first.
    stack.remove(stack.getSize() - 1, &highSlot);
    stack.remove(stack.getSize() - 1, &lowSlot);
    int32_t low = static_cast<int32_t>(reinterpret_cast<intptr_t>(lowSlot));
    int32_t high = static_cast<int32_t>(reinterpret_cast<intptr_t>(highSlot));
    int32_t pivot = 0;
    if (!JexQuickSorter(storage, low, high, ascending, comparator, &pivot)) continue;
    bool pushed = stack.add(reinterpret_cast<void*>(static_cast<intptr_t>(low))) &&
                  stack.add(reinterpret_cast<void*>(static_cast<intptr_t>(pivot - 1))) &&
                  stack.add(reinterpret_cast<void*>(static_cast<intptr_t>(pivot + 1))) &&
                  stack.add(reinterpret_cast<void*>(static_cast<intptr_t>(high)));
    // If the stack cannot grow, sorting stops early; the array still holds all its elements, but
    // may be only partly ordered.
    if (!pushed) return;
  }
}
