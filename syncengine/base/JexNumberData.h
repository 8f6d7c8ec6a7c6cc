#pragma once
// The data block of the scalar number and boolean values: one value of type
// V, never changed after construction. The family JexShort, JexInteger,
// JexLong and JexBoolean wrap it; the Traits give type id, tag and names.

#include <new>

#include "JexCollectionUtils.h"
#include "JexObjectData.h"
#include "JexOutputStream.h"
#include "JexString.h"
#include "JexWriter.h"

template <typename V, JexObjectType TypeId, uint8_t Tag>
class JexNumberData final : public JexObjectData {
 public:
  explicit JexNumberData(V value) : m_value(value) {}
  Kind getKind() const override { return kindOf(); }

  JexObjectData* clone() const override { return new (std::nothrow) JexNumberData(m_value); }
  JexObjectType getType() const override { return TypeId; }
  uint8_t getSerialType() const override { return Tag; }
  uint32_t getHash() const override { return JexsuperFastHash(reinterpret_cast<const uint8_t*>(&m_value), sizeof(V)); }
  int32_t compare(const JexObjectData* other) const override {
    V o = static_cast<const JexNumberData*>(other)->m_value;
    return m_value < o ? -1 : (m_value > o ? 1 : 0);
  }
  JexResult serializeData(JexOutputStream* out) const override {
    if constexpr (sizeof(V) == 2) return out->writeShort(static_cast<int16_t>(m_value));
    else if constexpr (sizeof(V) == 4) return out->writeInt(static_cast<int32_t>(m_value));
    else return out->writeLong(static_cast<int64_t>(m_value));
  }
  // The tag and the big-endian value in one write.
  JexResult serializeAll(JexOutputStream* out) const override {
    uint8_t bytes[1 + sizeof(V)];
    bytes[0] = Tag;
    uint64_t v = static_cast<uint64_t>(m_value);
    for (size_t i = 0; i < sizeof(V); ++i) bytes[sizeof(V) - i] = static_cast<uint8_t>(v >> (8 * i));
    return out->write(bytes, sizeof(bytes));
  }
  JexResult appendDataToString(JexString& text) const override {
    if constexpr (sizeof(V) == 8) {
      uint64_t v = static_cast<uint64_t>(m_value);
      text.formatAppend(u"0x%08lx%08lx", static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(v));
    } else {
      text.formatAppend(u"%ld", static_cast<int32_t>(m_value));
    }
    return JEX_S_OK;
  }
  void dump(JexWriter& writer) const override {
    if constexpr (sizeof(V) == 2) {
      writer.openElement(u"short", nullptr, true);
      writer.writeShort(m_value);
    } else if constexpr (sizeof(V) == 4) {
      writer.openElement(u"int", nullptr, true);
      writer.writeInt(m_value);
    } else {
      writer.openElement(u"long", nullptr, true);
      writer.writeLong(m_value);
    }
    writer.closeElement(false);
  }

  V m_value;

 private:
  static constexpr Kind kindOf() {
    return Tag == 3 ? Kind::Short : Tag == 4 ? Kind::Integer : Tag == 5 ? Kind::Long : Kind::Other;
  }
};

typedef JexNumberData<int16_t, JEX_TYPE_SHORT, 3> JexShortData;
typedef JexNumberData<int32_t, JEX_TYPE_INT, 4> JexIntegerData;
typedef JexNumberData<int64_t, JEX_TYPE_LONG, 5> JexLongData;
