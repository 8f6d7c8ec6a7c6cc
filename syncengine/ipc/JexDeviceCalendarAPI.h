#pragma once
// The calendar functions of the engine's device API. Meeting mails: when an
// appointment with attendees is made, changed or removed, or the user
// answers a meeting request, the other participants are told by an
// ordinary mail that carries the appointment as meeting data and goes to
// the account's outbox. The first argument is always the account's
// calendar service. Main thread only.

#include <cstdint>

#include "JexAppointment.h"
#include "JexBlob.h"
#include "JexClientService.h"
#include "JexMail.h"
#include "JexMeetingParticipant.h"
#include "JexObjectList.h"
#include "JexResult.h"

// Which mails follow a change of a meeting.
enum JexMeetingNoticeRecipientType : uint8_t {
  JEX_MEETING_NOTICE_NONE = 0,
  JEX_MEETING_NOTICE_ORGANIZER = 1,
  // Invitations to added attendees, cancellations to removed ones.
  JEX_MEETING_NOTICE_CHANGED_ATTENDEES = 2,
  // As 2, and an update to the attendees that stayed.
  JEX_MEETING_NOTICE_ALL_ATTENDEES = 3,
};

// The stored organizer, else the first attendee of role 0, else the account
// itself as organizer.
JexMeetingParticipant JexCalendarGetMeetingOrganizer(JexClientService* service, const JexAppointment& appointment);
// The organizer's address equals the account's (letter case counts); two
// absent addresses count as equal.
bool JexCalendarIsMeetingOrganizer(JexClientService* service, const JexAppointment& appointment);
// Participants matched by address ignoring case; kept holds the new list's
// records.
void JexCalendarDiffAttendees(const JexObjectList& oldList, const JexObjectList& newList, JexObjectList& added,
                              JexObjectList& removed, JexObjectList& kept);
// Adds the attendees (role 0 only when asked) that are not yet recipients as
// To recipients.
void JexCalendarAddRecipientsFromAppointment(const JexAppointment& appointment, JexMail& mail, bool includeRoleZero);
// 91 bytes: the global object class id, no instance date, "jex:pam" and 64
// random bytes.
JexBlob JexCalendarGenerateMAPIGlobalId();
// Both copy the template (never changed; null for an empty mail); 0 without
// a recipient, "Unsupported" without the account's mail service.
JexResult JexCalendarSendMeetingInvitation(JexClientService* service, const JexAppointment& appointment,
                                           const JexMail& mailTemplate);
JexResult JexCalendarSendMeetingUpdateNotice(JexClientService* service, const JexAppointment& appointment,
                                             const JexMail& mailTemplate);
// Sends the mails that follow an update of a meeting; mail failures are
// only logged. "Out of memory" for a meeting without a new appointment.
JexResult JexGenerateCalendarMeetingResponse(JexClientService* service, JexAppointment oldAppointment,
                                             JexAppointment newAppointment, JexMeetingNoticeRecipientType recipients,
                                             const JexMail& mailTemplate);
