#pragma once
// One address of a mail (sender, To, Cc, Bcc, reply-to): a typed view of an
// int-map holding an id within its list (-1: none), the address proper, a
// display name and an address type.

#include <cstdint>

#include "JexIntArrayMap.h"
#include "JexString.h"

constexpr int32_t JEX_KEY_MAIL_ADDRESS = 0x101814;
constexpr int32_t JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME = 0x101815;
constexpr int32_t JEX_KEY_MAIL_ADDRESS_TYPE = 0x101816;
constexpr int32_t JEX_KEY_MAIL_ADDRESS_ID = 0x101817;

using JexMessageAddressType = uint8_t;

class JexMailAddress : public JexIntArrayMap {
 public:
  JexMailAddress() {}
  explicit JexMailAddress(const JexObject& other) : JexIntArrayMap(other) {}
  JexMailAddress(int32_t id, const JexString& address, const JexString& displayName, JexMessageAddressType type);

  int32_t getAddressId() const { return getInt(JEX_KEY_MAIL_ADDRESS_ID, -1); }
  JexResult setAddressId(int32_t id);
  JexString getAddress() const { return JexString(get(JEX_KEY_MAIL_ADDRESS)); }
  JexResult setAddress(const JexString& address);
  JexString getDisplayName() const { return JexString(get(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME)); }
  JexResult setDisplayName(const JexString& name);
  JexMessageAddressType getAddressType() const {
    return static_cast<JexMessageAddressType>(getInt(JEX_KEY_MAIL_ADDRESS_TYPE, 0) & 0xFF);
  }
  JexResult setAddressType(JexMessageAddressType type);

  // Stores every entry of the update in its order; a null value removes the
  // key. A null update changes nothing.
  JexResult applyUpdates(const JexMailAddress& update);
  JexResult applyAdds(const JexMailAddress&) { return JEX_S_OK; }
  JexResult applyDeletes(const JexMailAddress&) { return JEX_S_OK; }
  // Logs the first failing key on "appcommon.mail".
  bool isValidObject() const;
  // "address", "display_name" and "type"; null for any other key.
  JexString getNameForKey(int32_t key) const override;
};
