/*
 * Keeps one meeting participant as int-map entries, fills them from the constructor, and merges
 * and compares participants. The number getters fall back to defaults when a key is absent, and
 * that shapes the rest: a merge must ask whether a key is present, while a comparison can't tell
 * an absent number from a stored default. Names and addresses may be null, which equality treats
 * as empty text.
 */
#include "JexMeetingParticipant.h"

#include "JexSchemaCheck.h"

namespace {
// An absent text counts as the empty one.
JexString orEmpty(const JexString& text) { return text.isNull() ? JexString(u"") : text; }
}  // namespace

JexMeetingParticipant::JexMeetingParticipant(const JexString& displayName, const JexString& emailAddress,
                                             JexMessageAddressType addressType, JexMeetingParticipantRole role,
                                             JexMeetingParticipantType participantType,
                                             JexMeetingParticipantStatus status) {
  setDisplayName(displayName);
  setEmailAddress(emailAddress);
  setAddressType(addressType);
  setParticipantType(participantType);
  setRole(role);
  setStatus(status);
}

JexResult JexMeetingParticipant::setDisplayName(const JexString& name) {
  put(JEX_KEY_CALENDAR_PART_DISPLAY_NAME, name);
  return JEX_S_OK;
}
JexResult JexMeetingParticipant::setEmailAddress(const JexString& address) {
  put(JEX_KEY_CALENDAR_PART_EMAIL_ADDRESS, address);
  return JEX_S_OK;
}
JexResult JexMeetingParticipant::setRole(JexMeetingParticipantRole role) {
  putInt(JEX_KEY_CALENDAR_PART_ROLE, role);
  return JEX_S_OK;
}
JexResult JexMeetingParticipant::setParticipantType(JexMeetingParticipantType type) {
  putInt(JEX_KEY_CALENDAR_PART_TYPE, type);
  return JEX_S_OK;
}
JexResult JexMeetingParticipant::setStatus(JexMeetingParticipantStatus status) {
  putInt(JEX_KEY_CALENDAR_PART_STATUS, status);
  return JEX_S_OK;
}
JexResult JexMeetingParticipant::setAddressType(JexMessageAddressType type) {
  putInt(JEX_KEY_CALENDAR_PART_ADDRESS_TYPE, type);
  return JEX_S_OK;
}

// The id of -1 means that JexMailAddressList::update would append this address, never match it
// with a stored one.
JexMailAddress JexMeetingParticipant::getMailAddress() const {
  return JexMailAddress(-1, getEmailAddress(), getDisplayName(), getAddressType());
}

// The display name and the numbers follow different rules: a missing name clears the stored one, a
// missing number changes nothing. An update holding just status 2 thus removes the name, sets the
// status and keeps role and type.
JexResult JexMeetingParticipant::applyUpdates(const JexMeetingParticipant& other) {
  if (other.isNull()) return JEX_S_OK;
  JexString name = other.getDisplayName();
  if (name.isNull())
    remove(JEX_KEY_CALENDAR_PART_DISPLAY_NAME);
  else
    setDisplayName(name);
  // Without the has tests, an update lacking these keys would write the getters' defaults, role 3,
  // type 4 and status 0, over the stored values.
  if (other.hasRole()) setRole(other.getRole());
  if (other.hasParticipantType()) setParticipantType(other.getParticipantType());
  if (other.hasStatus()) setStatus(other.getStatus());
  return JEX_S_OK;
}

bool JexMeetingParticipant::equals(const JexObject& object) const {
  // Null equals only null; this must be settled before the types are compared and the other object
  // is read as a participant.
  if (isNull() || object.isNull()) return isNull() && object.isNull();
  if (getType() != object.getType()) return false;
  JexMeetingParticipant other(object);
  // The display name is compared with letter case, the e-mail address without. A participant with
  // no role equals one with role 3 stored if the rest agrees. The address type doesn't count.
  return orEmpty(getDisplayName()).equals(orEmpty(other.getDisplayName())) &&
         orEmpty(getEmailAddress()).equalsIgnoreCase(orEmpty(other.getEmailAddress())) &&
         getRole() == other.getRole() && getParticipantType() == other.getParticipantType() &&
         getStatus() == other.getStatus();
}

bool JexMeetingParticipant::isValidObject() const {
  JexSchemaCheck check(*this, "appcommon.appointment");
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_PART_DISPLAY_NAME, JEX_TYPE_STRING);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_PART_EMAIL_ADDRESS, JEX_TYPE_STRING);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_PART_ROLE, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_PART_TYPE, JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_CALENDAR_PART_STATUS, JEX_TYPE_INT);
  return check.ok();
}
