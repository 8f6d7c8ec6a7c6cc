#pragma once
// The engine's map from pointer-sized keys to pointer-sized values: open
// addressing over a power-of-two slot array (16 inline), triangular probing,
// tombstones, automatic growth, shrinking and clean-up. The key kind is set
// by the hash function and comparator given at construction. The table never
// owns keys or values; replaced and removed ones are handed back. It must not
// be copied byte-wise. One thread.

#include <new>

#include "JexCollectionUtils.h"
#include "JexHashBuckets.h"
#include "JexIterator.h"
#include "JexPooled.h"

class JexHashTableBase {
 public:
  JEX_POOLED_ALLOCATION
  static constexpr int32_t kInlineSlots = 16;
  struct Entry {
    uint8_t state;  // 0 empty, 1 used, 2 deleted
    void* key;
    void* value;
  };

  JexHashTableBase(JexHashCodeFunction hash, JexComparatorFunction comparator);
  ~JexHashTableBase();
  JexHashTableBase(const JexHashTableBase&) = delete;
  JexHashTableBase& operator=(const JexHashTableBase&) = delete;

  bool initialize();
  // Inserts or replaces; the replaced value and stored key go to the outs.
  bool put(void* key, void* value, void** oldValue, void** oldKey);
  bool get(const void* key, void** out) const;
  bool containsKey(const void* key) const { return m_buckets.findSlot(key) >= 0; }
  // By value pointer identity.
  bool containsItem(const void* value) const;
  bool remove(const void* key, void** outValue, void** outKey);
  bool removeItem(const void* value, void** outKey);
  void clear();
  bool rehashIfNecessary();

  int32_t getSize() const { return m_buckets.count(); }
  int32_t getCapacity() const { return m_buckets.capacity(); }
  int32_t getDeletedCount() const { return m_buckets.deleted(); }
  bool usesInlineSlots() const { return m_buckets.usesInlineSlots(); }

  class Iterator : public JexIteratorBase {
   public:
    Iterator(JexHashTableBase* table, bool keys) : m_next(-1), m_current(-1), m_keys(keys), m_table(table) { advance(); }
    bool getNext(void** out) override;
    bool hasNext() const override { return m_next < m_table->m_buckets.capacity(); }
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
    bool m_keys;
    JexHashTableBase* m_table;
  };
  class ConstIterator : public Iterator {
   public:
    ConstIterator(const JexHashTableBase* table, bool keys) : Iterator(const_cast<JexHashTableBase*>(table), keys) {}
    bool remove() override { return false; }
  };

  Iterator* iterateKeys() { return new (std::nothrow) Iterator(this, true); }
  Iterator* iterateItems() { return new (std::nothrow) Iterator(this, false); }
  ConstIterator* iterateKeys() const { return new (std::nothrow) ConstIterator(this, true); }
  ConstIterator* iterateItems() const { return new (std::nothrow) ConstIterator(this, false); }

 private:
  JexHashBuckets<Entry, &Entry::key> m_buckets;
};

template <typename K, typename V, typename CK = K, typename CV = V>
class JexHashTable : public JexHashTableBase {
 public:
  JexHashTable(JexHashCodeFunction hash, JexComparatorFunction comparator) : JexHashTableBase(hash, comparator) {}

  bool get(K key, V* out) const {
    void* slot = nullptr;
    bool found = JexHashTableBase::get(JexSlot<K>::to(key), &slot);
    if (found && out) *out = JexSlot<V>::from(slot);
    return found;
  }
  V get(K key) const {
    V value = V();
    get(key, &value);
    return value;
  }
  bool containsKey(K key) const { return JexHashTableBase::containsKey(JexSlot<K>::to(key)); }
  // On success both outs are written: the replaced value and key, or zero
  // values for a new key.
  bool put(K key, V value, V* oldValue = nullptr, K* oldKey = nullptr) {
    void* ov = nullptr;
    void* ok = nullptr;
    bool done = JexHashTableBase::put(JexSlot<K>::to(key), JexSlot<V>::to(value), &ov, &ok);
    if (done) {
      if (oldValue) *oldValue = ov ? JexSlot<V>::from(ov) : V();
      if (oldKey) *oldKey = ok ? JexSlot<K>::from(ok) : K();
    }
    return done;
  }
  bool remove(K key, V* outValue = nullptr, K* outKey = nullptr) {
    void* ov = nullptr;
    void* ok = nullptr;
    bool done = JexHashTableBase::remove(JexSlot<K>::to(key), &ov, &ok);
    if (done) {
      if (outValue) *outValue = JexSlot<V>::from(ov);
      if (outKey) *outKey = JexSlot<K>::from(ok);
    }
    return done;
  }
  JexIterator<K>* iterateKeys() { return wrap<K>(JexHashTableBase::iterateKeys()); }
  JexIterator<V>* iterateItems() { return wrap<V>(JexHashTableBase::iterateItems()); }

 private:
  template <typename T>
  static JexIterator<T>* wrap(JexIteratorBase* cursor) {
    if (!cursor) return nullptr;
    JexIterator<T>* it = new (std::nothrow) JexIterator<T>(cursor);
    if (!it) delete cursor;
    return it;
  }
};
