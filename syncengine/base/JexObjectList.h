#pragma once
// JexObjectList is the engine's ordered list of values, a handle over a
// shared JexObjectListData that keeps its first 16 elements inline. Elements
// are handles of any type (the null object included), shared with whoever put
// them in; clone() copies deeply. Indices of setAt/removeAt/insertAt are the
// caller's to keep in range. One thread.

#include "JexObject.h"
#include "JexObjectData.h"

class JexInputStream;

class JexObjectListData final : public JexObjectData {
 public:
  JexObjectListData();
  ~JexObjectListData() override;

  JexObjectData* clone() const override;
  JexObjectType getType() const override { return JEX_TYPE_LIST; }
  Kind getKind() const override { return Kind::List; }
  uint8_t getSerialType() const override { return 9; }
  uint32_t getHash() const override { return 0; }
  int32_t compare(const JexObjectData* other) const override;
  JexResult serializeAll(JexOutputStream* out) const override;
  JexResult serializeData(JexOutputStream* out) const override;
  JexResult appendDataToString(JexString& text) const override;
  void dump(JexWriter& writer) const override;
  virtual JexResult insertAt(uint32_t index, const JexObject& value);
  virtual JexResult ensureSpace(uint32_t count);

  JexObjectListData* deepClone() const;
  // Makes room for at least capacity elements in one step (ensureSpace
  // grows geometrically); JEX_E_OUT_OF_MEMORY leaves the list as it was.
  JexResult reserve(uint32_t capacity);
  JexResult add(const JexObject& value) {
    if (m_size == m_capacity) return addGrown(value);
    // A slot is a plain handle: its assignment without the virtual call.
    m_items[m_size++].addObjectReference(value.getData());
    return JEX_S_OK;
  }
  // add() on a full list: grows it first.
  JexResult addGrown(const JexObject& value);
  JexObject removeAt(uint32_t index);
  void clear();
  void reverse();
  JexResult appendList(const JexObjectListData* other);

  static JexObjectListData* createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth);

  static constexpr uint32_t kInlineItems = 16;
  static constexpr uint32_t kMaxItems = 0x0FFFFFFFu;
  JexObject m_inline[kInlineItems];
  JexObject* m_items;
  uint32_t m_size;
  uint32_t m_capacity;
};

class JexObjectList : public JexObject {
 public:
  JexObjectList();
  explicit JexObjectList(uint32_t capacity);
  // Shares another handle's data (a null object gives the null list).
  explicit JexObjectList(const JexObject& other) : JexObject(&other) {}
  explicit JexObjectList(JexObjectListData* data) : JexObject(data) {}
  JexObjectList(const JexObjectList& other) : JexObject(other) {}
  virtual JexObjectList& operator=(const JexObjectList& other);
  JexObject& operator=(const JexObject& other) override;

  uint32_t getSize() const { return listData()->m_size; }
  bool isEmpty() const { return listData()->m_size == 0; }
  // The null object when the index is not below the size.
  JexObject getAt(uint32_t index) const;
  bool getBooleanAt(uint32_t index, bool fallback) const;
  int16_t getShortAt(uint32_t index, int16_t fallback) const;
  int32_t getIntAt(uint32_t index, int32_t fallback) const;
  int64_t getLongAt(uint32_t index, int64_t fallback = 0) const;

  JexResult add(const JexObject& value) { return listData()->add(value); }
  JexResult addInt(uint32_t value);
  JexResult addShort(uint16_t value);
  JexResult addLong(uint64_t value);
  JexResult insertAt(uint32_t index, const JexObject& value) { return listData()->insertAt(index, value); }
  JexResult setAt(uint32_t index, const JexObject& value);
  JexResult setIntAt(uint32_t index, uint32_t value);
  JexObject removeAt(uint32_t index) { return listData()->removeAt(index); }
  JexObject remove() { return listData()->removeAt(listData()->m_size - 1); }
  void clear() { listData()->clear(); }
  void reverse() { listData()->reverse(); }
  JexResult appendList(const JexObjectListData* other) { return listData()->appendList(other); }
  JexResult ensureSpace(uint32_t count) { return listData()->ensureSpace(count); }

  uint32_t getSortedIndexFor(const JexObject& value, bool ascending) const;
  JexResult insertSorted(const JexObject& value, bool ascending);

  JexObjectList deepClone() const;
  JexObjectListData* listData() const { return static_cast<JexObjectListData*>(m_data); }

  static JexObjectList createFromDataStream(JexInputStream* in, JexResult* result);
  static JexObjectList createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth);
};
