#pragma once
// JexIntArrayMap is the record type of the engine: every mail, contact,
// setting, relay payload and IPC packet is one, or a class derived from it
// that adds typed accessors over fixed integer keys. Entries keep the order
// in which their keys were first put; the first 8 live inside the block.
// Copies share; clone() is deep. One thread.

#include "JexMapHandleT.h"

class JexInputStream;

class JexIntArrayMapData final : public JexMapDataT<int32_t> {
 public:
  explicit JexIntArrayMapData(int32_t capacity = kInlineEntries) : JexMapDataT<int32_t>(capacity) {}
  // A new block holding the other's entries, values shared.
  explicit JexIntArrayMapData(const JexIntArrayMapData* other);

  JexObjectData* clone() const override { return deepClone(); }
  JexObjectType getType() const override { return JEX_TYPE_INT_MAP; }
  Kind getKind() const override { return Kind::IntMap; }
  uint8_t getSerialType() const override { return 11; }
  JexResult serializeAll(JexOutputStream* out) const override;
  JexResult serializeData(JexOutputStream* out) const override;
  JexResult appendDataToString(JexString& text) const override;
  void dump(JexWriter& writer) const override;

  JexIntArrayMapData* deepClone() const;
  static JexIntArrayMapData* createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth);
};

class JexIntArrayMap : public JexMapHandleT<int32_t> {
 public:
  JexIntArrayMap();
  // A capacity above 8 gives heap arrays of exactly that length.
  explicit JexIntArrayMap(int32_t capacity);
  explicit JexIntArrayMap(JexIntArrayMapData* data) : JexMapHandleT<int32_t>(data) {}
  explicit JexIntArrayMap(const JexObject& other) : JexMapHandleT<int32_t>(other) {}
  JexIntArrayMap(const JexIntArrayMap& other) : JexMapHandleT<int32_t>(other) {}
  JexObject& operator=(const JexObject& other) override;
  virtual JexIntArrayMap& operator=(const JexIntArrayMap& other);
  // A null name; record classes may name their keys.
  virtual JexString getNameForKey(int32_t key) const;

  // The entries whose key the mask holds (a null mask keeps all); a null map
  // gives a null map. Values are shared.
  JexIntArrayMap applyKeyMask(const JexIntArrayMap& mask) const;
  // The entries of this map whose value differs from the other's under the
  // same key (a missing key counts as a null value there).
  JexIntArrayMap diff(const JexIntArrayMap& other) const;
  JexIntArrayMap deepClone() const;

  JexIntArrayMapData* intMapData() const { return static_cast<JexIntArrayMapData*>(m_data); }

  static JexIntArrayMap createFromDataStream(JexInputStream* in, JexResult* result);
  static JexIntArrayMap createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth);
};
