// Answering a meeting request received by mail: the request's appointment
// is marked with the answer, the phone's calendar follows, and a response
// goes to the organizer (and the attendees) through the outbox.

#include "JexAppointment.h"
#include "JexClientAccount.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexDeviceCalendarAPI.h"
#include "JexDeviceMailAPI.h"
#include "JexDeviceMailAPIShared.h"
#include "JexMeetingParticipant.h"

using namespace jexmailapi;

namespace {
constexpr uint8_t kAccepted = 3, kDeclined = 4, kTentative = 5;
constexpr int16_t kMeetingRequest = 1;
constexpr uint16_t kCalendarContent = 257;

JexMailAddress addressOf(const JexMeetingParticipant& person) {
  return JexMailAddress(0, person.getEmailAddress(), person.getDisplayName(), 0);
}

// The calendar follows the answer: a declined meeting leaves it, another
// answer adds or updates it.
JexResult updateCalendar(JexClientService* mailService, const JexAppointment& appointment, uint8_t response) {
  JexClientAccount* account = mailService->getAccount();
  JexClientService* calendar = account ? account->getActiveServiceById(kCalendarContent) : nullptr;
  if (!calendar) return JEX_S_OK;
  JexCondition sameMeeting(JexKeyPath(JEX_KEY_CALENDAR_GLOBAL_MEETING_ID), 2, appointment.getGlobalMeetingId(), 0);
  const JexSyncItemIdentifierList found =
      JexCalendarGetAppointmentList(calendar, JEX_KEY_CALENDAR_START_TIME, false, &sameMeeting);
  JexResult r = JEX_S_OK;
  if (found.getCount() == 0) {
    if (response == kDeclined) return JEX_S_OK;
    if (JexLogger* log = mailLog()) log->info("JexMailRespondToMeetingNotice: creating new appointment");
    JexSyncItemIdentifier* created = nullptr;
    r = JexCalendarCreateAppointmentFromMeetingNotice(calendar, appointment, &created);
    jexRelease(created);
    return r;
  }
  if (response == kDeclined)
    r = JexCalendarDeleteAppointment(calendar, found.getAt(0), JEX_MEETING_NOTICE_NONE, JexMail(JexObject()));
  else if (response == kAccepted || response == kTentative)
    r = JexCalendarUpdateAppointment(calendar, found.getAt(0), appointment, nullptr, JEX_MEETING_NOTICE_NONE,
                                     JexMail(JexObject()));
  if (JexFailed(r))
    if (JexLogger* log = mailLog())
      log->warning("JexMailRespondToMeetingNotice: failed to update calendar. Err=%d", static_cast<int>(r));
  return r;
}
}  // namespace

JexResult JexMailRespondToMeetingNotice(JexClientService* service, JexSyncItemIdentifier* message,
                                        JexSyncFolderIdentifier* folder, uint8_t response, uint8_t recipients,
                                        const JexString& subject, const JexString& body) {
  JexMail request = JexMailGetMessage(service, message, folder, JexObject());
  if (request.isNull()) return JEX_E_NOT_FOUND;
  request = JexMail(request.clone());
  if (request.getMessageType() != kMeetingRequest) return JEX_E_INVALID_PARAMETER;
  JexAppointment appointment = request.getMeetingData();
  if (appointment.isNull()) {
    if (JexLogger* log = mailLog()) log->error("JexMailRespondToMeetingNotice: There is no data for this meeting");
    return JEX_E_INVALID_PARAMETER;
  }
  if (appointment.getCriticalTime().isNull()) appointment.setCriticalTime(JexDateTime::now(true));
  if (appointment.getDateTimeStamp().isNull()) appointment.setDateTimeStamp(JexDateTime::now(false));
  appointment.setMeetingStatus(response);
  if (response == kAccepted || response == kDeclined || response == kTentative) {
    appointment.setStatus(response == kTentative ? 1 : 0);
    appointment.setBusyType(response == kAccepted ? 0 : response == kDeclined ? 2 : 3);
  }
  request.setMeetingData(appointment);
  JexResult r = JexMailUpdateMessage(service, message, folder, request);
  if (JexFailed(r)) {
    if (JexLogger* log = mailLog())
      log->warning("JexMailRespondToMeetingNotice: Failed to save changes to the mail message. Err=%d", static_cast<int>(r));
    return r;
  }
  r = updateCalendar(service, appointment, response);
  if (JexFailed(r) || recipients == 0) return r;

  JexMail answer;
  answer.setBody(!body.isNull() && body.getLength() > 0 ? body : JexString(u"\n\n"));
  JexString title(u"");
  if (!subject.isNull() && subject.getLength() > 0) {
    title = subject;
  } else if (response == kAccepted || response == kDeclined || response == kTentative) {
    title = JexString(response == kAccepted ? u"Accepted" : response == kDeclined ? u"Declined" : u"Tentative");
    title.append(u": ");
    if (!appointment.getSummary().isNull()) title.append(appointment.getSummary());
  }
  answer.setSubject(title);
  answer.setMeetingData(appointment);
  const JexMeetingParticipant organizer = JexCalendarGetMeetingOrganizer(service, appointment);
  if (organizer.isNull() || organizer.getEmailAddress().isNull()) {
    if (JexLogger* log = mailLog()) log->warning("JexMailRespondToMeetingNotice: failed to get meeting organizer");
    return JEX_E_INVALID_PARAMETER;
  }
  r = answer.addRecipient(0, addressOf(organizer), -1);
  if (JexFailed(r)) {
    if (JexLogger* log = mailLog())
      log->warning("JexMailRespondToMeetingNotice: failed to add organizer as a recipient to the response. Err=%d",
                   static_cast<int>(r));
    return r;
  }
  if (recipients == 2) {
    const JexObjectList attendees = appointment.getAttendees();
    for (uint32_t i = 0; i < attendees.getSize(); ++i) {
      const JexResult added = answer.addRecipient(0, addressOf(JexMeetingParticipant(attendees.getAt(i))), -1);
      if (JexFailed(added))
        if (JexLogger* log = mailLog())
          log->warning("JexMailRespondToMeetingNotice: failed to add attendee #%d as a recipient to the response. Err=%d",
                       static_cast<int>(i), static_cast<int>(added));
    }
  }
  answer.setDeliveryTime(JexDateTime::now(false));
  answer.setCompleteObject();
  JexSyncIdHolder outbox(JexMailGetSpecialFolderIdentifier(service, JEX_MAIL_FOLDER_OUTBOX));
  r = JexMailCreateMessage(service, static_cast<JexSyncFolderIdentifier*>(outbox.get()), answer, nullptr);
  if (JexFailed(r))
    if (JexLogger* log = mailLog())
      log->warning("JexMailRespondToMeetingNotice: failed to create response message. Err=%d", static_cast<int>(r));
  return r;
}
