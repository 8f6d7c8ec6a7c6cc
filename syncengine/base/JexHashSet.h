#pragma once
// The engine's set of pointer-sized elements, on the same bucket array as
// JexHashTableBase (power-of-two slots, 16 inline, triangular probing,
// tombstones, the same thresholds) with one element per slot, copy
// construction and union, difference and intersection. It never owns its
// elements. Copies only through the copying constructor. One thread.

#include <new>

#include "JexCollectionUtils.h"
#include "JexHashBuckets.h"
#include "JexIterator.h"
#include "JexPooled.h"

class JexHashSetBase {
 public:
  JEX_POOLED_ALLOCATION
  static constexpr int32_t kInlineSlots = 16;
  struct Entry {
    int32_t state;  // 0 empty, 1 used, 2 deleted
    void* element;
  };

  // With a set to copy, its functions and exact layout (tombstones included)
  // are taken over and the two functions passed are not used.
  JexHashSetBase(JexHashCodeFunction hash, JexComparatorFunction comparator, const JexHashSetBase* copy = nullptr);
  ~JexHashSetBase();
  JexHashSetBase(const JexHashSetBase&) = delete;
  JexHashSetBase& operator=(const JexHashSetBase&) = delete;

  bool initialize();
  // True also when an equal element is present (which stays).
  bool add(void* element);
  // out receives the stored element.
  bool contains(const void* element, void** out) const;
  bool remove(const void* element, void** out);
  void clear();
  bool addAll(const JexHashSetBase& other);
  bool removeAll(const JexHashSetBase& other);
  bool retainAll(const JexHashSetBase& other);
  bool rehashIfNecessary();

  int32_t getSize() const { return m_buckets.count(); }
  int32_t getCapacity() const { return m_buckets.capacity(); }
  int32_t getDeletedCount() const { return m_buckets.deleted(); }

  class Iterator : public JexIteratorBase {
   public:
    explicit Iterator(JexHashSetBase* set) : m_next(-1), m_current(-1), m_set(set) { advance(); }
    bool getNext(void** out) override;
    bool hasNext() const override { return m_next < m_set->m_buckets.capacity(); }
    bool remove() override;
    void reset() override {
      m_next = m_current = -1;
      advance();
    }
    bool getNext(const void** out) override;

   protected:
    void advance();
    int32_t m_next;
    int32_t m_current;
    JexHashSetBase* m_set;
  };
  class ConstIterator : public Iterator {
   public:
    explicit ConstIterator(const JexHashSetBase* set) : Iterator(const_cast<JexHashSetBase*>(set)) {}
    bool remove() override { return false; }
  };

  Iterator* iterate() { return new (std::nothrow) Iterator(this); }
  ConstIterator* iterate() const { return new (std::nothrow) ConstIterator(this); }

 private:
  JexHashBuckets<Entry, &Entry::element> m_buckets;
};

template <typename T, typename CT = T>
class JexHashSet : public JexHashSetBase {
 public:
  JexHashSet(JexHashCodeFunction hash, JexComparatorFunction comparator, const JexHashSet* copy = nullptr)
      : JexHashSetBase(hash, comparator, copy) {}

  bool add(T element) { return JexHashSetBase::add(JexSlot<T>::to(element)); }
  // out always written: the stored element or a zero value.
  bool contains(T element, T* out = nullptr) const {
    void* slot = nullptr;
    bool found = JexHashSetBase::contains(JexSlot<T>::to(element), &slot);
    if (out) *out = found ? JexSlot<T>::from(slot) : T();
    return found;
  }
  bool remove(T element, T* out = nullptr) {
    void* slot = nullptr;
    bool found = JexHashSetBase::remove(JexSlot<T>::to(element), &slot);
    if (out) *out = found ? JexSlot<T>::from(slot) : T();
    return found;
  }
  JexIterator<T>* iterate() {
    Iterator* cursor = JexHashSetBase::iterate();
    if (!cursor) return nullptr;
    JexIterator<T>* it = new (std::nothrow) JexIterator<T>(cursor);
    if (!it) delete cursor;
    return it;
  }
};
