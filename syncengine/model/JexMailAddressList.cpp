/*
 * Works on a list that lives in the record: the object keeps just the record reference and the key
 * and looks the list up again on each call. The record must therefore outlive it. Reads never
 * create the list; an update that finds no matching id goes on to add, which does.
 */
#include "JexMailAddressList.h"

JexObjectList JexMailAddressList::list() const {
  JexObject value = m_record.get(m_key);
  return value.isNull() || value.getType() != JEX_TYPE_LIST ? JexObjectList(JexObject()) : JexObjectList(value);
}

JexResult JexMailAddressList::add(const JexMailAddress& address, int32_t position) {
  JexObjectList stored = list();
  if (stored.isNull()) {
    stored = JexObjectList();
    // This also replaces a value of another type under the key, since list() reports that as null.
    m_record.put(m_key, stored);
  }
  // With three addresses stored, position 2 inserts before the last one, while 3 or -1 appends.
  if (position < 0 || static_cast<uint32_t>(position) >= stored.getSize()) return stored.add(address);
  return stored.insertAt(static_cast<uint32_t>(position), address);
}

JexResult JexMailAddressList::update(const JexMailAddress& address) {
  if (address.isNull()) return JEX_S_OK;
  JexObjectList stored = list();
  if (address.getAddressId() >= 0 && !stored.isNull()) {
    for (uint32_t i = 0; i < stored.getSize(); ++i) {
      JexMailAddress element(stored.getAt(i));
      // The element is a view of the stored map, so its entries are merged in place and nothing is
      // put back into the list.
      if (!element.isNull() && element.getAddressId() == address.getAddressId()) return element.applyUpdates(address);
    }
  }
  return add(address);
}

JexMailAddress JexMailAddressList::at(uint32_t index) const {
  JexObjectList stored = list();
  return stored.isNull() ? JexMailAddress(JexObject()) : JexMailAddress(stored.getAt(index));
}

uint32_t JexMailAddressList::count() const {
  JexObjectList stored = list();
  return stored.isNull() ? 0 : stored.getSize();
}
