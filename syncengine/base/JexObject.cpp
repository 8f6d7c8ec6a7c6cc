// The value handle: sharing, forwarding to the data, and the null object.

#include "JexObject.h"

#include "JexInputStream.h"
#include "JexOutputStream.h"
#include "JexString.h"
#include "JexWriter.h"

JexObject JexObject::clone() const { return m_data ? JexObject(m_data->clone()) : JexObject(); }

JexObjectType JexObject::getType() const { return m_data ? m_data->getType() : JEX_TYPE_NULL; }

uint8_t JexObject::getSerialType() const { return m_data ? m_data->getSerialType() : 0; }

bool JexObject::isCompatibleType(JexObjectType t) const {
  return m_data ? m_data->isCompatibleType(t) : t == JEX_TYPE_NULL;
}

uint32_t JexObject::getHash() const { return m_data ? m_data->getHash() : 0; }

int32_t JexObject::compare(const JexObject& other) const {
  if (isNull()) return other.isNull() ? 0 : 1;
  if (!isCompatibleType(other.getType())) return 1;
  return m_data->compare(other.m_data);
}

bool JexObject::equals(const JexObject& other) const { return compare(other) == 0; }

JexResult JexObject::serializeAll(JexOutputStream* out) const {
  return m_data ? m_data->serializeAll(out) : JexNull::serializeAll(out);
}

JexResult JexObject::serializeType(JexOutputStream* out) const {
  return m_data ? m_data->serializeType(out) : JexNull::serializeAll(out);
}

JexResult JexObject::serializeData(JexOutputStream* out) const { return m_data ? m_data->serializeData(out) : JEX_S_OK; }

JexString JexObject::toString() const {
  JexString text;
  appendToString(text);
  return text;
}

JexResult JexObject::appendToString(JexString& text) const {
  if (!m_data) {
    text.append(u"null");
    return JEX_S_OK;
  }
  return m_data->appendToString(text);
}

JexResult JexObject::appendDataToString(JexString& text) const {
  if (!m_data) {
    text.append(u"null");
    return JEX_S_OK;
  }
  return m_data->appendDataToString(text);
}

void JexObject::dump(JexWriter& writer) const {
  if (m_data) {
    m_data->dump(writer);
    return;
  }
  writer.openElement(u"null", nullptr, true);
  writer.closeElement(false);
}

bool JexObject::isNull() const { return !m_data || m_data->getType() == JEX_TYPE_NULL; }

JexResult JexNull::serializeAll(JexOutputStream* out) { return out->writeByte(static_cast<uint8_t>(0)); }

int32_t JexObjectComparatorFunction(const void* a, const void* b) {
  const JexObject* left = static_cast<const JexObject*>(a);
  JexObject right(static_cast<const JexObject*>(b));
  return left->compare(right);
}

uint32_t JexObjectHashCodeFunction(const void* a) { return static_cast<const JexObject*>(a)->getHash(); }
