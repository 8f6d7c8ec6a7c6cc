#pragma once
// One person of a meeting (the organizer or an attendee of an appointment),
// a typed view of an int-map: display name, e-mail address and its address
// type, role, participant type and response status.

#include <cstdint>

#include "JexIntArrayMap.h"
#include "JexMailAddress.h"
#include "JexString.h"

constexpr int32_t JEX_KEY_CALENDAR_PART_DISPLAY_NAME = 0x101CC8;
constexpr int32_t JEX_KEY_CALENDAR_PART_EMAIL_ADDRESS = 0x101CC9;
constexpr int32_t JEX_KEY_CALENDAR_PART_ROLE = 0x101CCA;
constexpr int32_t JEX_KEY_CALENDAR_PART_TYPE = 0x101CCB;
constexpr int32_t JEX_KEY_CALENDAR_PART_STATUS = 0x101CCC;
constexpr int32_t JEX_KEY_CALENDAR_PART_ADDRESS_TYPE = 0x101CCD;

using JexMeetingParticipantRole = uint8_t;
using JexMeetingParticipantType = uint8_t;
using JexMeetingParticipantStatus = uint8_t;

class JexMeetingParticipant : public JexIntArrayMap {
 public:
  JexMeetingParticipant() {}
  explicit JexMeetingParticipant(const JexObject& other) : JexIntArrayMap(other) {}
  JexMeetingParticipant(const JexString& displayName, const JexString& emailAddress, JexMessageAddressType addressType,
                        JexMeetingParticipantRole role, JexMeetingParticipantType participantType,
                        JexMeetingParticipantStatus status);

  JexString getDisplayName() const { return JexString(get(JEX_KEY_CALENDAR_PART_DISPLAY_NAME)); }
  JexResult setDisplayName(const JexString& name);
  JexString getEmailAddress() const { return JexString(get(JEX_KEY_CALENDAR_PART_EMAIL_ADDRESS)); }
  JexResult setEmailAddress(const JexString& address);
  JexMeetingParticipantRole getRole() const { return lowByte(JEX_KEY_CALENDAR_PART_ROLE, 3); }
  JexResult setRole(JexMeetingParticipantRole role);
  bool hasRole() const { return containsKey(JEX_KEY_CALENDAR_PART_ROLE); }
  JexMeetingParticipantType getParticipantType() const { return lowByte(JEX_KEY_CALENDAR_PART_TYPE, 4); }
  JexResult setParticipantType(JexMeetingParticipantType type);
  bool hasParticipantType() const { return containsKey(JEX_KEY_CALENDAR_PART_TYPE); }
  JexMeetingParticipantStatus getStatus() const { return lowByte(JEX_KEY_CALENDAR_PART_STATUS, 0); }
  JexResult setStatus(JexMeetingParticipantStatus status);
  bool hasStatus() const { return containsKey(JEX_KEY_CALENDAR_PART_STATUS); }
  JexMessageAddressType getAddressType() const { return lowByte(JEX_KEY_CALENDAR_PART_ADDRESS_TYPE, 0); }
  JexResult setAddressType(JexMessageAddressType type);

  // A new address (id -1) of the e-mail address, display name and type.
  JexMailAddress getMailAddress() const;
  // Takes the other's display name (none when it has none) and its role,
  // type and status where it has them; address and address type stay.
  JexResult applyUpdates(const JexMeetingParticipant& other);
  // Same display name, e-mail address in any letter case (an absent one as
  // empty), role, type and status with their defaults.
  bool equals(const JexObject& other) const override;
  // Logs the first failing key on "appcommon.appointment".
  bool isValidObject() const;

 private:
  uint8_t lowByte(int32_t key, int32_t fallback) const { return static_cast<uint8_t>(getInt(key, fallback)); }
};
