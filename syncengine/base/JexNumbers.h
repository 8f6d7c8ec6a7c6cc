#pragma once
// The scalar value handles: JexBoolean, JexShort (16-bit), JexInteger
// (32-bit) and JexLong (64-bit). Each makes a new, immutable data block;
// getValue() reads it (callers check the type first). One thread.

#include "JexNumberData.h"
#include "JexObject.h"

class JexInputStream;

class JexBooleanData final : public JexObjectData {
 public:
  explicit JexBooleanData(bool value) : m_value(value) {}
  Kind getKind() const override { return Kind::Boolean; }
  JexObjectData* clone() const override;
  JexObjectType getType() const override { return JEX_TYPE_BOOLEAN; }
  uint8_t getSerialType() const override { return m_value ? 1 : 2; }
  uint32_t getHash() const override { return m_value ? 1 : 0; }
  int32_t compare(const JexObjectData* other) const override;
  // The tag says it all; there is no data part.
  JexResult serializeData(JexOutputStream* out) const override { return JEX_S_OK; }
  JexResult appendDataToString(JexString& text) const override;
  void dump(JexWriter& writer) const override;

  bool m_value;
};

class JexBoolean : public JexObject {
 public:
  explicit JexBoolean(bool value);
  explicit JexBoolean(const JexObject& other) : JexObject(&other) {}
  JexBoolean(const JexBoolean& other) : JexObject(other) {}
  virtual JexBoolean& operator=(const JexBoolean& other);
  bool getValue() const { return static_cast<JexBooleanData*>(m_data)->m_value; }
};

class JexShort : public JexObject {
 public:
  explicit JexShort(int16_t value);
  explicit JexShort(const JexObject& other) : JexObject(&other) {}
  JexShort(const JexShort& other) : JexObject(other) {}
  virtual JexShort& operator=(const JexShort& other);
  int16_t getValue() const { return static_cast<JexShortData*>(m_data)->m_value; }
  static JexShort createFromDataStream(JexInputStream* in, JexResult* result);
};

class JexInteger : public JexObject {
 public:
  explicit JexInteger(int32_t value);
  explicit JexInteger(const JexObject& other) : JexObject(&other) {}
  JexInteger(const JexInteger& other) : JexObject(other) {}
  virtual JexInteger& operator=(const JexInteger& other);
  int32_t getValue() const { return static_cast<JexIntegerData*>(m_data)->m_value; }
  static JexInteger createFromDataStream(JexInputStream* in, JexResult* result);
};

class JexLong : public JexObject {
 public:
  explicit JexLong(int64_t value);
  // high * 2^32 plus low taken as unsigned.
  JexLong(int32_t high, int32_t low);
  explicit JexLong(const JexObject& other) : JexObject(&other) {}
  JexLong(const JexLong& other) : JexObject(other) {}
  virtual JexLong& operator=(const JexLong& other);
  int64_t getValue() const { return static_cast<JexLongData*>(m_data)->m_value; }
  static JexLong createFromDataStream(JexInputStream* in, JexResult* result);
};

// The number v holds when it is of the given type (Number being that type's
// handle class), else the fallback: the typed getters of lists and maps.
template <typename Number, typename T>
T JexNumberValueOr(const JexObject& v, JexObjectType type, T fallback) {
  return v.getType() == type ? Number(v).getValue() : fallback;
}
