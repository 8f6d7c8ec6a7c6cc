#pragma once
// JexArrayMap is the record map whose keys are values (texts, mostly): keys
// match when JexObject::equals says so. Otherwise as JexIntArrayMap.

#include "JexMapHandleT.h"

class JexInputStream;

class JexArrayMapData final : public JexMapDataT<JexObject> {
 public:
  explicit JexArrayMapData(int32_t capacity = kInlineEntries) : JexMapDataT<JexObject>(capacity) {}
  explicit JexArrayMapData(const JexArrayMapData* other);

  JexObjectData* clone() const override { return deepClone(); }
  JexObjectType getType() const override { return JEX_TYPE_MAP; }
  Kind getKind() const override { return Kind::Map; }
  uint8_t getSerialType() const override { return 10; }
  JexResult serializeAll(JexOutputStream* out) const override;
  JexResult serializeData(JexOutputStream* out) const override;
  JexResult appendDataToString(JexString& text) const override;
  void dump(JexWriter& writer) const override;

  JexArrayMapData* deepClone() const;
  static JexArrayMapData* createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth);
};

class JexArrayMap : public JexMapHandleT<JexObject> {
 public:
  JexArrayMap();
  explicit JexArrayMap(int32_t capacity);
  explicit JexArrayMap(JexArrayMapData* data) : JexMapHandleT<JexObject>(data) {}
  explicit JexArrayMap(const JexObject& other) : JexMapHandleT<JexObject>(other) {}
  JexArrayMap(const JexArrayMap& other) : JexMapHandleT<JexObject>(other) {}
  JexObject& operator=(const JexObject& other) override;
  virtual JexArrayMap& operator=(const JexArrayMap& other);

  JexArrayMap deepClone() const;
  JexArrayMapData* arrayMapData() const { return static_cast<JexArrayMapData*>(m_data); }

  static JexArrayMap createFromDataStream(JexInputStream* in, JexResult* result);
  static JexArrayMap createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth);
};
