/*
 * Reads and changes the values a record keeps under integer keys. List access goes through list(),
 * whose null result means that the key holds no list: reads then find nothing, while add starts a
 * new one. The setters store their value unchecked and report success.
 */
#include "JexResourceRecords.h"

#include <string>

// A value of another type counts as no list, so add replaces it.
JexObjectList JexRecordList::list() const {
  JexObject value = m_record.get(m_key);
  return value.isNull() || value.getType() != JEX_TYPE_LIST ? JexObjectList(JexObject()) : JexObjectList(value);
}

uint32_t JexRecordList::count() const {
  JexObjectList stored = list();
  return stored.isNull() ? 0 : stored.getSize();
}

JexObject JexRecordList::at(long index, JexObjectType type) const {
  JexObjectList stored = list();
  // Tested at the full width of long before the cast: with a 64-bit long, 4294967296 would
  // otherwise become index 0.
  if (stored.isNull() || index < 0 || static_cast<unsigned long>(index) >= stored.getSize()) return JexObject();
  JexObject element = stored.getAt(static_cast<uint32_t>(index));
  return !element.isNull() && element.getType() == type ? element : JexObject();
}

JexResult JexRecordList::add(const JexObject& value) {
  JexObjectList stored = list();
  // Only a new list is put; an existing one is changed through its handle.
  if (stored.isNull()) {
    stored = JexObjectList();
    m_record.put(m_key, stored);
  }
  return stored.add(value);
}

JexResult JexRecordList::removeAt(long index) {
  JexObjectList stored = list();
  if (stored.isNull() || index < 0 || static_cast<unsigned long>(index) >= stored.getSize()) return JEX_E_NOT_FOUND;
  stored.removeAt(static_cast<uint32_t>(index));
  return JEX_S_OK;
}

JexDateTime JexResourceObject::getTimestamp() const {
  JexObject value = get(0x6A);
  return !value.isNull() && value.getType() == JEX_TYPE_DATE_TIME ? JexDateTime(value) : JexDateTime();
}

JexResult JexResourceObject::setDataSize(int32_t size) {
  putInt(0x6B, size);
  return JEX_S_OK;
}

bool JexResourceObject::isSafeFileName(const JexString& id) {
  if (id.isNull() || id.isEmpty()) return false;
  // Built with the length, so that a NUL inside the id reaches the loop and is refused.
  std::u16string text(id.c_str(), id.getLength());
  // Two dots are refused anywhere: "a..b" fails, ".a" passes.
  if (text == u"." || text.find(u"..") != std::u16string::npos) return false;
  for (char16_t c : text)
    if (c == 0 || c == u'/' || c == u'\\' || c == u':') return false;
  return true;
}

JexResult JexResourceList::setResources(const JexObjectList& list) {
  put(3, list);
  return JEX_S_OK;
}

JexResult JexResourceInfoRequest::setProtocolVersion(int32_t version) {
  putInt(1, version);
  return JEX_S_OK;
}

JexResult JexResourceInfoRequest::setMaximumResponseDataSize(int32_t size) {
  putInt(2, size);
  return JEX_S_OK;
}

JexResult JexResourceInfoResponse::setErrorInformation(const JexError& error) {
  put(0, error);
  return JEX_S_OK;
}
