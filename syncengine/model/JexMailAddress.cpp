/*
 * Builds and edits one mail address whose fields are entries of an int-map, each under its own
 * key. The constructor goes through the setters, so a new address holds an entry for all four
 * fields. An update works on raw entries instead, and the schema check and key names serve
 * diagnosis.
 */
#include "JexMailAddress.h"

#include "JexNumbers.h"
#include "JexSchemaCheck.h"

JexMailAddress::JexMailAddress(int32_t id, const JexString& address, const JexString& displayName,
                               JexMessageAddressType type) {
  setAddressId(id);
  setAddress(address);
  setDisplayName(displayName);
  setAddressType(type);
}

JexResult JexMailAddress::setAddressId(int32_t id) {
  putInt(JEX_KEY_MAIL_ADDRESS_ID, id);
  return JEX_S_OK;
}

JexResult JexMailAddress::setAddress(const JexString& address) {
  put(JEX_KEY_MAIL_ADDRESS, address);
  return JEX_S_OK;
}

JexResult JexMailAddress::setDisplayName(const JexString& name) {
  put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, name);
  return JEX_S_OK;
}

JexResult JexMailAddress::setAddressType(JexMessageAddressType type) {
  putInt(JEX_KEY_MAIL_ADDRESS_TYPE, type);
  return JEX_S_OK;
}

// Copies by entry, not by field, so a key this class has no setter for is carried over too, and a
// key the update lacks keeps its value. An update of id 3 and a null display name drops the name
// and leaves the address as it was.
JexResult JexMailAddress::applyUpdates(const JexMailAddress& update) {
  if (update.isNull()) return JEX_S_OK;
  for (int32_t i = 0; i < update.getSize(); ++i) {
    JexObject value = update.getAt(i);
    if (value.isNull())
      remove(update.getKeyAt(i));
    else
      put(update.getKeyAt(i), value);
  }
  return JEX_S_OK;
}

bool JexMailAddress::isValidObject() const {
  JexSchemaCheck check(*this, "appcommon.mail");
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_ADDRESS_ID, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_ADDRESS, JEX_TYPE_STRING);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, JEX_TYPE_STRING);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_ADDRESS_TYPE, JEX_TYPE_INT);
  return check.ok();
}

JexString JexMailAddress::getNameForKey(int32_t key) const {
  switch (key) {
    case JEX_KEY_MAIL_ADDRESS: return JexString(u"address");
    case JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME: return JexString(u"display_name");
    case JEX_KEY_MAIL_ADDRESS_TYPE: return JexString(u"type");
    // The id key has no case above, so it ends here as well.
    default: return JexString(JexObject());
  }
}
