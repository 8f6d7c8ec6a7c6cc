#pragma once
// The engine's growable array of pointer-sized slots (the first 16 inline),
// with search, sort and sorted set operations; JexDynamicArray is the typed
// template over it. The array never owns what its slots point to. It must
// not be copied byte-wise (its storage may point into itself). One thread.

#include <new>

#include "JexCollectionUtils.h"
#include "JexIterator.h"
#include "JexPooled.h"

class JexDynamicArrayBase {
 public:
  JEX_POOLED_ALLOCATION
  static constexpr int32_t kInlineSlots = 16;

  JexDynamicArrayBase();
  explicit JexDynamicArrayBase(int32_t capacity);
  ~JexDynamicArrayBase();
  JexDynamicArrayBase(const JexDynamicArrayBase&) = delete;
  JexDynamicArrayBase& operator=(const JexDynamicArrayBase&) = delete;

  bool initialize();
  bool initialize(int32_t capacity);
  bool add(void* element);
  // Inserts before index, 0 <= index <= count.
  bool add(int32_t index, void* element);
  bool remove(int32_t index, void** out);
  bool set(int32_t index, void* element, void** out);
  bool get(int32_t index, void** out) const;
  bool get(int32_t index, const void** out) const;
  // The first element e with comparator(e, key) == 0, or -1.
  int32_t getIndex(const void* key, JexComparatorFunction comparator) const;
  bool contains(const void* key, JexComparatorFunction comparator) const { return getIndex(key, comparator) != -1; }
  bool ensureCapacity(int32_t capacity);
  // Over an ascending array; index receives the position or insertion point.
  bool binarySearch(int32_t start, const void* key, int32_t& index, JexComparatorFunction comparator) const;
  bool rangeSearch(int32_t start, const void* key, int32_t& first, int32_t& last, JexComparatorFunction comparator) const;
  // Sorted union and intersection with another ascending array.
  void mergeSort(const JexDynamicArrayBase& other, JexComparatorFunction comparator);
  void intersectSort(const JexDynamicArrayBase& other, JexComparatorFunction comparator);
  void reverse();
  void sort(bool ascending, JexComparatorFunction comparator);
  void clear() { m_count = 0; }

  int32_t getSize() const { return m_count; }
  int32_t getCapacity() const { return m_capacity; }
  bool usesInlineSlots() const { return m_storage == m_inline; }

  class Iterator : public JexIteratorBase {
   public:
    explicit Iterator(JexDynamicArrayBase* array) : m_next(0), m_array(array) {}
    bool getNext(void** out) override;
    bool hasNext() const override { return m_next < m_array->m_count; }
    bool remove() override;
    void reset() override { m_next = 0; }
    bool getNext(const void** out) override;

   protected:
    int32_t m_next;
    JexDynamicArrayBase* m_array;
  };
  class ConstIterator : public Iterator {
   public:
    explicit ConstIterator(const JexDynamicArrayBase* array) : Iterator(const_cast<JexDynamicArrayBase*>(array)) {}
    bool remove() override { return false; }
  };

  // New iterators (null when memory runs out); the caller deletes them.
  Iterator* iterate();
  ConstIterator* iterate() const;

  int32_t m_count;

 private:
  bool moveTo(int32_t capacity);

  void* m_inline[kInlineSlots];
  void** m_storage;
  int32_t m_capacity;
};

// Sorts count slots in place (iterative quicksort; not stable).
void JexQuickSort(void** storage, int32_t count, bool ascending, JexComparatorFunction comparator);

template <typename T, typename CT = T>
class JexDynamicArray : public JexDynamicArrayBase {
 public:
  JexDynamicArray() {}
  explicit JexDynamicArray(int32_t capacity) : JexDynamicArrayBase(capacity) {}

  bool add(T element) { return JexDynamicArrayBase::add(JexSlot<T>::to(element)); }
  bool add(int32_t index, T element) { return JexDynamicArrayBase::add(index, JexSlot<T>::to(element)); }
  bool set(int32_t index, T element, T* out = nullptr) {
    void* old = nullptr;
    bool ok = JexDynamicArrayBase::set(index, JexSlot<T>::to(element), &old);
    if (ok && out) *out = JexSlot<T>::from(old);
    return ok;
  }
  // out always written: the element, or a zero value when out of range.
  bool get(int32_t index, T* out) const {
    const void* slot = nullptr;
    bool ok = JexDynamicArrayBase::get(index, &slot);
    if (out) *out = ok ? JexSlot<T>::from(slot) : T();
    return ok;
  }
  T get(int32_t index) const {
    T value = T();
    get(index, &value);
    return value;
  }
  bool getFirst(T* out) const { return get(0, out); }
  bool getLast(T* out) const { return get(m_count - 1, out); }
  bool remove(int32_t index, T* out = nullptr) {
    void* slot = nullptr;
    bool ok = JexDynamicArrayBase::remove(index, &slot);
    if (out) *out = ok ? JexSlot<T>::from(slot) : T();
    return ok;
  }
  bool removeItem(T element, JexComparatorFunction comparator) {
    int32_t index = JexDynamicArrayBase::getIndex(JexSlot<T>::to(element), comparator);
    return index >= 0 && JexDynamicArrayBase::remove(index, nullptr);
  }
  int32_t getIndex(T element, JexComparatorFunction comparator) const {
    return JexDynamicArrayBase::getIndex(JexSlot<T>::to(element), comparator);
  }
  bool contains(T element, JexComparatorFunction comparator) const { return getIndex(element, comparator) != -1; }
  // A new iterator the caller releases; null when memory runs out.
  JexIterator<T>* iterate() {
    Iterator* cursor = JexDynamicArrayBase::iterate();
    if (!cursor) return nullptr;
    JexIterator<T>* it = new (std::nothrow) JexIterator<T>(cursor);
    if (!it) delete cursor;
    return it;
  }
};
