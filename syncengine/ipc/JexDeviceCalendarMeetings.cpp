// Meeting invitations, answers and notices as mails in the account's outbox.

#include <cstring>
#include <memory>

#include "JexClientAccount.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexDateTime.h"
#include "JexDeviceCalendarAPI.h"
#include "JexDeviceCalendarSupport.h"
#include "JexDeviceMailAPI.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexSecurityUtils.h"
#include "JexSyncItemIdentifier.h"

namespace {
constexpr uint16_t kMailService = 256;
constexpr JexMeetingParticipantRole kOrganizerRole = 0;
constexpr JexMessageRecipientType kTo = 0;

using jexcalendar::accountAddress;
using jexcalendar::accountOf;
using jexcalendar::dropOwnEntries;
using jexcalendar::warnOnFailure;

JexLogger* calendarLog() { return jexcalendar::log(); }

bool hasList(const JexObjectList& list) { return !list.isNull() && !list.isEmpty(); }

// A new list holding the same participant records.
JexObjectList copyOf(const JexObjectList& list) {
  JexObjectList copy;
  if (!list.isNull())
    for (uint32_t i = 0; i < list.getSize(); ++i) copy.add(list.getAt(i));
  return copy;
}

bool hasAddress(const JexMeetingParticipant& participant) {
  const JexString address = participant.getEmailAddress();
  return !address.isNull() && address.getLength() > 0;
}

const char16_t* subjectPrefix(int32_t meetingStatus) {
  switch (meetingStatus) {
    case 1:
    case 2: return u"Updated: ";
    case 3: return u"Accepted: ";
    case 4: return u"Declined: ";
    case 5: return u"Tentative: ";
    case 6: return u"Cancelled: ";
    default: return u"";
  }
}

bool isAnswer(int32_t meetingStatus) { return meetingStatus >= 3 && meetingStatus <= 5; }

// Steps shared by invitations and notices: the mail around the appointment.
JexMail meetingMail(const JexAppointment& appointment, const JexMail& mailTemplate, const char16_t* prefix) {
  JexMail mail = mailTemplate.isNull() ? JexMail() : JexMail(mailTemplate.clone());
  if (!mail.hasSubject()) {
    JexString subject(prefix);
    if (appointment.hasSummary()) subject.append(appointment.getSummary());
    mail.setSubject(subject);
  }
  JexString body = mail.hasBody() ? mail.getBody() : JexString(u"");
  if (appointment.hasDescription()) body.append(appointment.getDescription());
  mail.setBody(body);
  mail.setMeetingData(appointment);
  mail.setMessageType(1);
  return mail;
}

JexMailAddress addressOf(const JexMeetingParticipant& participant) {
  return JexMailAddress(0, participant.getEmailAddress(), participant.getDisplayName(), 0);
}

// Sender, delivery time and the outbox; 0 without a recipient.
JexResult sendToOutbox(JexClientService* mailService, JexClientAccount* account, JexMail& mail, bool logSender) {
  if (mail.getRecipientCount(kTo) == 0) return JEX_S_OK;
  mail.setSender(JexMailAddress(0, account->getEmail(), account->getUsername(), 0));
  if (logSender)
    if (JexLogger* log = calendarLog()) log->fineTrace("The sender %ws", mail.getSender().toString().c_str());
  mail.setDeliveryTime(JexDateTime::now(false));
  mail.setCompleteObject();
  JexSyncFolderIdentifier* outbox = JexMailGetSpecialFolderIdentifier(mailService, JEX_MAIL_FOLDER_OUTBOX);
  if (!outbox) return JEX_E_FAILED;
  const JexResult r = JexMailCreateMessage(mailService, outbox, mail, nullptr);
  outbox->release();
  return r;
}

JexClientService* activeMailService(JexClientService* service) {
  JexClientAccount* account = accountOf(service);
  return account ? account->getActiveServiceById(kMailService) : nullptr;
}

}  // namespace

JexMeetingParticipant JexCalendarGetMeetingOrganizer(JexClientService* service, const JexAppointment& appointment) {
  const JexMeetingParticipant organizer = appointment.getOrganizer();
  if (appointment.hasOrganizer() && !organizer.isNull() && organizer.getSize() > 0) return organizer;
  if (appointment.hasAttendees())
    for (uint32_t i = 0; i < appointment.getNumberOfAttendees(); ++i) {
      const JexMeetingParticipant attendee = appointment.getAttendee(i);
      if (!attendee.isNull() && attendee.getRole() == kOrganizerRole) return attendee;
    }
  JexClientAccount* account = accountOf(service);
  JexMeetingParticipant own;
  own.setDisplayName(account ? account->getUsername() : JexString());
  own.setEmailAddress(account ? account->getEmail() : JexString());
  own.setRole(kOrganizerRole);
  own.setParticipantType(0);
  own.setStatus(0);
  return own;
}

bool JexCalendarIsMeetingOrganizer(JexClientService* service, const JexAppointment& appointment) {
  const JexString organizer = JexCalendarGetMeetingOrganizer(service, appointment).getEmailAddress();
  const JexString own = accountAddress(service);
  if (organizer.isNull() || own.isNull()) return organizer.isNull() && own.isNull();
  return organizer.equals(own);
}

void JexCalendarDiffAttendees(const JexObjectList& oldList, const JexObjectList& newList, JexObjectList& added,
                              JexObjectList& removed, JexObjectList& kept) {
  added = JexObjectList();
  removed = JexObjectList();
  kept = JexObjectList();
  if (!hasList(oldList)) {
    added = copyOf(newList);
    return;
  }
  if (!hasList(newList)) {
    removed = copyOf(oldList);
    return;
  }
  added = copyOf(newList);
  removed = copyOf(oldList);
  for (uint32_t a = added.getSize(); a-- > 0;) {
    const JexMeetingParticipant entry(added.getAt(a));
    if (entry.isNull() || !hasAddress(entry)) {
      added.removeAt(a);
      continue;
    }
    for (uint32_t r = removed.getSize(); r-- > 0;) {
      const JexMeetingParticipant other(removed.getAt(r));
      if (other.isNull() || !hasAddress(other)) {
        removed.removeAt(r);
        continue;
      }
      if (other.getEmailAddress().equalsIgnoreCase(entry.getEmailAddress())) {
        kept.add(entry);
        added.removeAt(a);
        removed.removeAt(r);
        break;
      }
    }
  }
}

void JexCalendarAddRecipientsFromAppointment(const JexAppointment& appointment, JexMail& mail, bool includeRoleZero) {
  if (!appointment.hasAttendees()) return;
  for (uint32_t i = 0; i < appointment.getNumberOfAttendees(); ++i) {
    const JexMeetingParticipant attendee = appointment.getAttendee(i);
    if (attendee.isNull() || (!includeRoleZero && attendee.getRole() == kOrganizerRole)) continue;
    if (mail.hasRecipient(attendee.getEmailAddress())) continue;
    if (JexFailed(mail.addRecipient(kTo, addressOf(attendee))))
      if (JexLogger* log = calendarLog())
        log->warning("JexCalendarAddRecipientsFromAppointment: failed to add attendee #%d as a recipient to the response.",
                     static_cast<int>(i));
  }
}

JexBlob JexCalendarGenerateMAPIGlobalId() {
  static const uint8_t kClassId[16] = {0x04, 0x00, 0x00, 0x00, 0x82, 0x00, 0xE0, 0x00,
                                       0x74, 0xC5, 0xB7, 0x10, 0x1A, 0x82, 0xE0, 0x08};
  static const char kMarker[] = "jex:pam";
  // One generator serves every identifier until the engine ends.
  static JexSecurityUtils* security = new JexSecurityUtils();
  JexBlob id(91);
  uint8_t* out = id.getData();
  std::memcpy(out, kClassId, sizeof kClassId);
  std::memset(out + 16, 0, 4);
  std::memcpy(out + 20, kMarker, 7);
  const JexBlob random = security->getRandomData(64);
  if (!random.isNull() && random.getSize() == 64) std::memcpy(out + 27, random.getData(), 64);
  return id;
}

JexResult JexCalendarSendMeetingInvitation(JexClientService* service, const JexAppointment& appointment,
                                           const JexMail& mailTemplate) {
  JexClientService* mailService = activeMailService(service);
  if (!mailService) return JEX_E_UNSUPPORTED;
  JexMail mail = meetingMail(appointment, mailTemplate, u"");
  JexCalendarAddRecipientsFromAppointment(appointment, mail, false);
  return sendToOutbox(mailService, accountOf(service), mail, false);
}

JexResult JexCalendarSendMeetingUpdateNotice(JexClientService* service, const JexAppointment& appointment,
                                             const JexMail& mailTemplate) {
  JexClientService* mailService = activeMailService(service);
  if (!mailService) return JEX_E_UNSUPPORTED;
  const int32_t status = appointment.getMeetingStatus();
  JexMail mail = meetingMail(appointment, mailTemplate, subjectPrefix(status));
  if (isAnswer(status)) {
    const JexMeetingParticipant organizer = JexCalendarGetMeetingOrganizer(service, appointment);
    if (!organizer.isNull() && JexFailed(mail.addRecipient(kTo, addressOf(organizer))))
      if (JexLogger* log = calendarLog())
        log->warning("JexCalendarSendMeetingUpdateNotice: failed to add organizer as a recipient to the response.");
  } else {
    JexCalendarAddRecipientsFromAppointment(appointment, mail, false);
  }
  return sendToOutbox(mailService, accountOf(service), mail, true);
}

JexResult JexGenerateCalendarMeetingResponse(JexClientService* service, JexAppointment oldAppointment,
                                             JexAppointment newAppointment, JexMeetingNoticeRecipientType recipients,
                                             const JexMail& mailTemplate) {
  JexObjectList oldAttendees;
  JexObjectList newAttendees;
  if (recipients != JEX_MEETING_NOTICE_NONE) {
    if (!oldAppointment.isNull()) oldAttendees = copyOf(oldAppointment.getAttendees());
    if (!newAppointment.isNull()) newAttendees = copyOf(newAppointment.getAttendees());
  }
  const bool meeting = recipients != JEX_MEETING_NOTICE_NONE && (hasList(oldAttendees) || hasList(newAttendees));
  if (meeting && !newAppointment.isNull() && !newAppointment.hasGlobalMeetingId())
    newAppointment.setGlobalMeetingId(JexCalendarGenerateMAPIGlobalId());
  if (!meeting) return JEX_S_OK;
  if (newAppointment.isNull()) {
    if (JexLogger* log = calendarLog()) log->warning("failed to load appt for JexCalendarSendMeetingResponse");
    return JEX_E_OUT_OF_MEMORY;
  }
  if (recipients == JEX_MEETING_NOTICE_ORGANIZER) {
    const JexMeetingParticipant organizer = JexCalendarGetMeetingOrganizer(service, newAppointment);
    if (JexLogger* log = calendarLog()) log->fineTrace("The organizer %ws", organizer.toString().c_str());
    JexObjectList only;
    only.add(organizer);
    newAppointment.setAttendees(only);
    warnOnFailure(JexCalendarSendMeetingUpdateNotice(service, newAppointment, mailTemplate),
                  "failed to send update notice. Err = %s");
    return JEX_S_OK;
  }
  const JexString own = accountAddress(service);
  if (!own.isNull() && own.getLength() > 0) {
    JexObjectList current = newAppointment.getAttendees();
    dropOwnEntries(current, own, true);
    dropOwnEntries(oldAttendees, own, false);
  }
  JexObjectList added;
  JexObjectList removed;
  JexObjectList kept;
  JexCalendarDiffAttendees(oldAttendees, newAppointment.getAttendees(), added, removed, kept);
  if (!added.isEmpty()) {
    newAppointment.setAttendees(added);
    newAppointment.setMeetingStatus(2);
    warnOnFailure(JexCalendarSendMeetingInvitation(service, newAppointment, mailTemplate),
                  "failed to send invitation to new attendees. Err = %s");
  }
  if (!removed.isEmpty()) {
    newAppointment.setAttendees(removed);
    newAppointment.setMeetingStatus(6);
    warnOnFailure(JexCalendarSendMeetingUpdateNotice(service, newAppointment, mailTemplate),
                  "failed to send cancellation notice to removed attendees. Err = %s");
  }
  if (recipients == JEX_MEETING_NOTICE_ALL_ATTENDEES && !kept.isEmpty()) {
    newAppointment.setAttendees(kept);
    newAppointment.setMeetingStatus(2);
    warnOnFailure(JexCalendarSendMeetingUpdateNotice(service, newAppointment, mailTemplate),
                  "failed to send update notice to attendees. Err = %s");
  }
  return JEX_S_OK;
}
