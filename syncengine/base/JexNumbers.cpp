// Scalar number and boolean values.

#include "JexNumbers.h"

#include "JexInputStream.h"

JexObjectData* JexBooleanData::clone() const { return new (std::nothrow) JexBooleanData(m_value); }

int32_t JexBooleanData::compare(const JexObjectData* other) const {
  bool o = static_cast<const JexBooleanData*>(other)->m_value;
  if (o == m_value) return 0;
  return m_value ? 1 : -1;
}

JexResult JexBooleanData::appendDataToString(JexString& text) const {
  text.append(m_value ? u"true" : u"false");
  return JEX_S_OK;
}

void JexBooleanData::dump(JexWriter& writer) const {
  writer.openElement(u"boolean", nullptr, true);
  writer.writeBool(m_value);
  writer.closeElement(false);
}

JexBoolean::JexBoolean(bool value) : JexObject(new (std::nothrow) JexBooleanData(value)) {}

JexBoolean& JexBoolean::operator=(const JexBoolean& other) {
  addObjectReference(other.m_data);
  return *this;
}

JexShort::JexShort(int16_t value) : JexObject(new (std::nothrow) JexShortData(value)) {}

JexShort& JexShort::operator=(const JexShort& other) {
  addObjectReference(other.m_data);
  return *this;
}

JexShort JexShort::createFromDataStream(JexInputStream* in, JexResult* result) {
  int16_t v = 0;
  *result = in->readShort(&v);
  return JexFailed(*result) ? JexShort(JexObject()) : JexShort(v);
}

JexInteger::JexInteger(int32_t value) : JexObject(new (std::nothrow) JexIntegerData(value)) {}

JexInteger& JexInteger::operator=(const JexInteger& other) {
  addObjectReference(other.m_data);
  return *this;
}

JexInteger JexInteger::createFromDataStream(JexInputStream* in, JexResult* result) {
  int32_t v = 0;
  *result = in->readInt(&v);
  return JexFailed(*result) ? JexInteger(JexObject()) : JexInteger(v);
}

JexLong::JexLong(int64_t value) : JexObject(new (std::nothrow) JexLongData(value)) {}

JexLong::JexLong(int32_t high, int32_t low)
    : JexObject(new (std::nothrow) JexLongData(static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                                                    static_cast<uint32_t>(low)))) {}

JexLong& JexLong::operator=(const JexLong& other) {
  addObjectReference(other.m_data);
  return *this;
}

JexLong JexLong::createFromDataStream(JexInputStream* in, JexResult* result) {
  int64_t v = 0;
  *result = in->readLong(&v);
  return JexFailed(*result) ? JexLong(JexObject()) : JexLong(v);
}
