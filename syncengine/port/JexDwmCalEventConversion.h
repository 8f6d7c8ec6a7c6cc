#pragma once
// Appointments to and from the phone's calendar events: times (all-day
// events on whole local days), texts cut to the native lengths, class, busy
// state, priority, reminder, recurrence rule, attendees with the organizer,
// status, UID and, when exceptions are synchronised, the removed and changed
// occurrences of a series. A failure leaves the target partly filled; the
// caller discards it. Stateless; the engine's thread.

#include "JexAppointment.h"
#include "JexMeetingParticipant.h"
#include "JexResult.h"
#include "Qel/Social/Attendee.h"
#include "Qel/Social/CalEvent.h"

// A single occurrence of a series is refused (0xC0010003) unless exceptions
// are synchronised.
JexResult qelCalEventToJexAppointment(const Qel::Social::CalEvent& event, JexAppointment& appointment,
                                      bool syncExceptions);
JexResult jexAppointmentToQelCalEvent(const JexAppointment& appointment, Qel::Social::CalEvent& event,
                                      bool syncExceptions);
// An attendee without an e-mail address fails (0xC0010004).
JexResult qelAttendeeToJexMeetingParticipant(const Qel::Social::Attendee& attendee,
                                             JexMeetingParticipant& participant);
// A leading "mailto:" (any letter case) is dropped from the address.
JexResult jexMeetingParticipantToQelAttendee(const JexMeetingParticipant& participant,
                                             Qel::Social::Attendee& attendee);
