// Creating, changing and deleting appointments, single occurrences and
// exceptions of a series, and emptying a folder. Meeting mails follow a
// change only once the database took it.

#include "JexClientAccount.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexDeviceCalendarAPI.h"
#include "JexDeviceCalendarSupport.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexSyncContentHandler.h"

using jexcalendar::getServiceCalendarDatabase;
using jexcalendar::hashOf;
using jexcalendar::warnOnFailure;

namespace {
constexpr uint8_t kMeetingRequest = 2;
constexpr uint8_t kDeclined = 4;
constexpr uint8_t kCancelled = 6;

void traceEntry(const char* format, JexSyncItemIdentifier* id, JexSyncFolderIdentifier* folder,
                const JexDateTime& date) {
  if (JexLogger* log = jexcalendar::log()) log->trace(format, hashOf(id), hashOf(folder), date.toString().c_str());
}

bool hasAttendeeList(const JexAppointment& appointment) {
  const JexObjectList attendees = appointment.getAttendees();
  return !attendees.isNull() && !attendees.isEmpty();
}

// The stored series read with every field; the read's failure (or "Not
// found" when it gave nothing), logged.
JexResult readSeries(JexClientSyncDatabase* db, JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* id,
                     JexAppointment& series) {
  JexResult r = db->getItem(folder, id, series, JexSyncItemData(JexObject()));
  if (JexSucceeded(r) && (series.isNull() || series.getSize() == 0)) r = JEX_E_NOT_FOUND;
  warnOnFailure(r, "get appointment failed. Err = %s");
  return r;
}

// The database and the stored series; without a database the given result.
JexResult loadSeries(JexClientService* service, JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* id,
                     JexResult noDatabase, JexClientSyncDatabase*& db, JexAppointment& series) {
  db = getServiceCalendarDatabase(service);
  return db ? readSeries(db, folder, id, series) : noDatabase;
}

JexResult writeSeries(JexClientSyncDatabase* db, JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* id,
                      const JexAppointment& series, const char* failure) {
  const JexResult r = db->updateItem(folder, id, series, nullptr, nullptr, nullptr);
  warnOnFailure(r, failure);
  return r;
}

// The account as a participant of role 0.
JexMeetingParticipant ownParticipant(JexClientService* service) {
  JexClientAccount* account = jexcalendar::accountOf(service);
  JexMeetingParticipant own;
  own.setDisplayName(account ? account->getUsername() : JexString());
  own.setEmailAddress(account ? account->getEmail() : JexString());
  own.setAddressType(0);
  own.setRole(0);
  own.setParticipantType(0);
  own.setStatus(0);
  return own;
}
}  // namespace

JexResult JexCalendarCreateAppointment(JexClientService* service, JexSyncFolderIdentifier* folder,
                                       const JexAppointment& appointment, JexSyncItemIdentifier** newId,
                                       bool sendInvitations, const JexMail& mailTemplate) {
  if (JexLogger* log = jexcalendar::log()) log->fineTrace("JexCalendarCreateAppointment: folderId=%08x", hashOf(folder));
  if (newId) *newId = nullptr;
  JexClientSyncDatabase* db = getServiceCalendarDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  if (appointment.isNull()) return JEX_E_INVALID_PARAMETER;
  JexAppointment record(appointment);
  const JexDateTime now = JexDateTime::now(false);
  if (!record.hasCriticalTime()) record.setCriticalTime(now);
  if (!record.hasDateTimeStamp()) record.setDateTimeStamp(now);
  const bool meeting = hasAttendeeList(record);
  if (meeting) {
    if (!record.hasOrganizer()) {
      const JexMeetingParticipant own = ownParticipant(service);
      record.setOrganizer(own);
      record.addAttendee(own);
    }
    if (!record.hasMeetingStatus()) record.setMeetingStatus(kMeetingRequest);
    if (!record.hasGlobalMeetingId()) record.setGlobalMeetingId(JexCalendarGenerateMAPIGlobalId());
  }
  record.setCompleteObject();
  JexSyncItemIdentifier* id = nullptr;
  const JexResult r = db->addItem(folder, record, newId ? &id : nullptr, nullptr);
  if (JexFailed(r)) {
    warnOnFailure(r, "JexCalendarCreateAppointment() - create appointment failed. Err = %s");
    return r;
  }
  if (newId) *newId = id;
  if (meeting && sendInvitations) return JexCalendarSendMeetingInvitation(service, record, mailTemplate);
  return JEX_S_OK;
}

JexResult JexCalendarCreateAppointment(JexClientService* service, const JexAppointment& appointment,
                                       JexSyncItemIdentifier** newId, bool sendInvitations,
                                       const JexMail& mailTemplate) {
  return JexCalendarCreateAppointment(service, nullptr, appointment, newId, sendInvitations, mailTemplate);
}

JexResult JexCalendarCreateAppointmentFromMeetingNotice(JexClientService* service, JexSyncFolderIdentifier* folder,
                                                        const JexAppointment& appointment,
                                                        JexSyncItemIdentifier** newId) {
  if (JexLogger* log = jexcalendar::log())
    log->fineTrace("JexCalendarCreateAppointmentFromMeetingNotice: folderId=%08x", hashOf(folder));
  if (!newId) return JEX_E_INVALID_PARAMETER;
  *newId = nullptr;
  JexClientSyncDataStore* store = jexcalendar::dataStoreOf(service);
  JexClientSyncDatabase* db = store ? store->getDatabase() : nullptr;
  if (!db) return JEX_E_NOT_FOUND;
  if (appointment.isNull()) return JEX_E_INVALID_PARAMETER;
  JexAppointment copy(appointment.deepClone());
  JexSyncItemChangeKey* changeKey = nullptr;
  JexResult r;
  {
    // The server sent the request: the write is not a change to send back.
    StReflectionGaurd quiet(store);
    r = db->addItem(folder, copy, newId, &changeKey);
  }
  if (!JexFailed(r)) {
    if (JexSyncContentHandler* handler = static_cast<JexClientSyncService*>(service)->getSyncContentHandler()) {
      handler->beginSyncTransaction(-1);
      copy.setCompleteObject();
      handler->itemChanged(folder, *newId, changeKey, nullptr, copy, JEX_SYNC_CHANGE_FIND_DUPLICATE);
      handler->endSyncTransaction(false);
    }
  }
  if (changeKey) changeKey->release();
  return r;
}

JexResult JexCalendarCreateAppointmentFromMeetingNotice(JexClientService* service, const JexAppointment& appointment,
                                                        JexSyncItemIdentifier** newId) {
  return JexCalendarCreateAppointmentFromMeetingNotice(service, nullptr, appointment, newId);
}

JexResult JexCalendarUpdateAppointment(JexClientService* service, JexSyncItemIdentifier* id,
                                       JexSyncFolderIdentifier* folder, const JexAppointment& appointment,
                                       JexSyncItemIdentifier** newId, JexMeetingNoticeRecipientType recipients,
                                       const JexMail& mailTemplate) {
  if (JexLogger* log = jexcalendar::log())
    log->fineTrace("JexCalendarUpdateAppointment: apptId=%08x, folderId=%08x", hashOf(id), hashOf(folder));
  if (newId) *newId = nullptr;
  JexClientSyncDatabase* db = getServiceCalendarDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  const JexAppointment before = JexCalendarGetAppointment(service, id, folder, JexObject());
  if (before.isNull()) return JEX_E_NOT_FOUND;
  JexSyncItemIdentifier* changed = nullptr;
  const JexResult r = db->updateItem(folder, id, appointment, nullptr, &changed, nullptr);
  if (JexFailed(r)) {
    warnOnFailure(r, "update appointment failed. Err = %s");
    if (changed) changed->release();
    return r;
  }
  const JexAppointment after = JexCalendarGetAppointment(service, changed ? changed : id, folder, JexObject());
  if (newId) {
    *newId = changed;
  } else if (changed) {
    changed->release();
  }
  if (JexLogger* log = jexcalendar::log())
    log->fineTrace("The updated appt %ws", after.isNull() ? nullptr : after.toString().c_str());
  JexGenerateCalendarMeetingResponse(service, before, after, recipients, mailTemplate);
  return JEX_S_OK;
}

JexResult JexCalendarUpdateAppointment(JexClientService* service, JexSyncItemIdentifier* id,
                                       const JexAppointment& appointment, JexSyncItemIdentifier** newId,
                                       JexMeetingNoticeRecipientType recipients, const JexMail& mailTemplate) {
  return JexCalendarUpdateAppointment(service, id, nullptr, appointment, newId, recipients, mailTemplate);
}

JexResult JexCalendarDeleteAppointment(JexClientService* service, JexSyncItemIdentifier* id,
                                       JexSyncFolderIdentifier* folder, JexMeetingNoticeRecipientType recipients,
                                       const JexMail& mailTemplate) {
  if (JexLogger* log = jexcalendar::log())
    log->trace("JexCalendarDeleteAppointment: apptId=%08x, folderId=%08x", hashOf(id), hashOf(folder));
  JexClientSyncDatabase* db = getServiceCalendarDatabase(service);
  if (!db) return JEX_E_NOT_FOUND;
  JexAppointment notice{JexObject()};
  if (recipients != JEX_MEETING_NOTICE_NONE) {
    notice = JexCalendarGetAppointment(service, id, folder, JexObject());
    if (notice.isNull()) {
      if (JexLogger* log = jexcalendar::log()) log->warning("failed to load appt to generate cancellation notice for");
      return JEX_E_NOT_FOUND;
    }
  }
  const JexResult r = db->deleteItem(folder, id);
  if (JexFailed(r)) {
    warnOnFailure(r, "delete appt failed. Err = %s");
    return r;
  }
  // The notice goes once the appointment is gone.
  if (!notice.isNull()) {
    notice.setMeetingStatus(JexCalendarIsMeetingOrganizer(service, notice) ? kCancelled : kDeclined);
    jexcalendar::narrowAttendeesForNotice(service, notice, recipients);
    warnOnFailure(JexCalendarSendMeetingUpdateNotice(service, notice, mailTemplate),
                  "failed to send cancellation notice. Err = %s");
  }
  return r;
}

JexResult JexCalendarDeleteAppointment(JexClientService* service, JexSyncItemIdentifier* id,
                                       JexMeetingNoticeRecipientType recipients, const JexMail& mailTemplate) {
  return JexCalendarDeleteAppointment(service, id, nullptr, recipients, mailTemplate);
}

JexResult JexCalendarDeleteOccurrence(JexClientService* service, JexSyncItemIdentifier* id,
                                      JexSyncFolderIdentifier* folder, const JexDateTime& occurrence,
                                      JexMeetingNoticeRecipientType recipients, const JexMail& mailTemplate) {
  traceEntry("JexCalendarDeleteOccurrence: apptId=%08x, folderId=%08x, recurrenceId=%ws", id, folder, occurrence);
  JexClientSyncDatabase* db = nullptr;
  JexAppointment series;
  JexResult r = loadSeries(service, folder, id, JEX_E_FAILED, db, series);
  if (JexFailed(r)) return r;
  r = occurrence.isNull() ? JEX_E_INVALID_PARAMETER : series.addDeletedOccurrence(occurrence);
  if (JexFailed(r)) {
    warnOnFailure(r, "delete appointment occurrence failed. Err = %s");
    return r;
  }
  r = writeSeries(db, folder, id, series, "updating appointment failed. Err = %s");
  if (JexFailed(r) || recipients == JEX_MEETING_NOTICE_NONE) return r;
  jexcalendar::narrowAttendeesForNotice(service, series, recipients);
  r = JexCalendarSendMeetingUpdateNotice(service, series, mailTemplate);
  warnOnFailure(r, "failed to send cancellation notice. Err = %s");
  return r;
}

JexResult JexCalendarDeleteOccurrence(JexClientService* service, JexSyncItemIdentifier* id,
                                      const JexDateTime& occurrence, JexMeetingNoticeRecipientType recipients,
                                      const JexMail& mailTemplate) {
  return JexCalendarDeleteOccurrence(service, id, nullptr, occurrence, recipients, mailTemplate);
}

JexResult JexCalendarAddException(JexClientService* service, JexSyncItemIdentifier* id,
                                  JexSyncFolderIdentifier* folder, const JexDateTime& recurrenceDate,
                                  const JexAppointment& changes, JexMeetingNoticeRecipientType recipients,
                                  const JexMail& mailTemplate) {
  traceEntry("JexCalendarAddException: apptId=%08x, folderId=%08x, recurrenceId=%ws", id, folder, recurrenceDate);
  JexClientSyncDatabase* db = nullptr;
  JexAppointment series;
  JexResult r = loadSeries(service, folder, id, JEX_E_NOT_FOUND, db, series);
  if (JexFailed(r)) return r;
  JexAppointment occurrence = series.getRecurrenceInstance(recurrenceDate);
  if (occurrence.isNull() || changes.isNull()) return JEX_E_INVALID_PARAMETER;
  r = occurrence.applyUpdates(changes);
  if (JexSucceeded(r)) r = series.addException(occurrence);
  if (JexSucceeded(r)) r = db->updateItem(folder, id, series, nullptr, nullptr, nullptr);
  if (JexFailed(r)) {
    warnOnFailure(r, "update appointment failed. Err = %s");
    return r;
  }
  JexGenerateCalendarMeetingResponse(service, changes, occurrence, recipients, mailTemplate);
  return r;
}

JexResult JexCalendarAddException(JexClientService* service, JexSyncItemIdentifier* id,
                                  const JexDateTime& recurrenceDate, const JexAppointment& changes,
                                  JexMeetingNoticeRecipientType recipients, const JexMail& mailTemplate) {
  return JexCalendarAddException(service, id, nullptr, recurrenceDate, changes, recipients, mailTemplate);
}

JexResult JexCalendarUpdateException(JexClientService* service, JexSyncItemIdentifier* id,
                                     JexSyncFolderIdentifier* folder, const JexDateTime& recurrenceDate,
                                     const JexAppointment& exception, JexMeetingNoticeRecipientType recipients,
                                     const JexMail& mailTemplate) {
  traceEntry("JexCalendarUpdateException: apptId=%08x, folderId=%08x, recurrenceId=%ws", id, folder, recurrenceDate);
  JexClientSyncDatabase* db = nullptr;
  JexAppointment series;
  JexResult r = loadSeries(service, folder, id, JEX_E_NOT_FOUND, db, series);
  if (JexFailed(r)) return r;
  if (exception.isNull()) return JEX_E_INVALID_PARAMETER;
  JexAppointment replacement(exception);
  // The exception is the one of the recurrence date.
  if (!replacement.hasRecurrenceId() && !recurrenceDate.isNull()) replacement.setRecurrenceId(recurrenceDate);
  const JexResult written = JexSucceeded(series.updateException(replacement))
                                ? writeSeries(db, folder, id, series, "update appointment failed. Err = %s")
                                : JEX_E_FAILED;
  JexAppointment stored;
  r = db->getItem(folder, id, stored, JexSyncItemData(JexObject()));
  if (JexSucceeded(r) && (stored.isNull() || stored.getSize() == 0)) r = JEX_E_NOT_FOUND;
  if (JexFailed(r)) {
    warnOnFailure(r, "JexCalendarAddException get updated appointment failed. Err = %s");
    return r;
  }
  const JexAppointment occurrence = stored.getRecurrenceInstance(recurrenceDate);
  if (occurrence.isNull()) return JEX_E_INVALID_PARAMETER;
  if (JexLogger* log = jexcalendar::log()) log->fineTrace("The updated appt %ws", occurrence.toString().c_str());
  if (JexSucceeded(written)) JexGenerateCalendarMeetingResponse(service, exception, occurrence, recipients, mailTemplate);
  return written;
}

JexResult JexCalendarUpdateException(JexClientService* service, JexSyncItemIdentifier* id,
                                     const JexDateTime& recurrenceDate, const JexAppointment& exception,
                                     JexMeetingNoticeRecipientType recipients, const JexMail& mailTemplate) {
  return JexCalendarUpdateException(service, id, nullptr, recurrenceDate, exception, recipients, mailTemplate);
}

JexResult JexCalendarDeleteException(JexClientService* service, JexSyncItemIdentifier* id,
                                     JexSyncFolderIdentifier* folder, const JexDateTime& recurrenceDate) {
  traceEntry("JexCalendarDeleteException: apptId=%08x, folderId=%08x, exceptionTime=%ws", id, folder, recurrenceDate);
  JexClientSyncDatabase* db = nullptr;
  JexAppointment series;
  JexResult r = loadSeries(service, folder, id, JEX_E_FAILED, db, series);
  if (JexFailed(r)) return r;
  r = series.deleteException(recurrenceDate);
  if (JexFailed(r)) {
    warnOnFailure(r, "delete appointment exception failed. Err = %s");
    return r;
  }
  return writeSeries(db, folder, id, series, "updating appointment failed. Err = %s");
}

JexResult JexCalendarDeleteException(JexClientService* service, JexSyncItemIdentifier* id,
                                     const JexDateTime& recurrenceDate) {
  return JexCalendarDeleteException(service, id, nullptr, recurrenceDate);
}

JexResult JexCalendarClearAppointments(JexClientService* service, JexSyncFolderIdentifier* folder) {
  if (JexLogger* log = jexcalendar::log()) log->trace("JexCalendarClearAppointments: folderId=%08x", hashOf(folder));
  JexClientSyncDatabase* db = getServiceCalendarDatabase(service);
  if (!db) return JEX_E_FAILED;
  const JexSyncItemIdentifierList ids = db->getItemList(folder);
  bool all = true;
  for (int32_t i = 0; i < ids.getCount(); ++i) {
    const JexResult r = db->deleteItem(folder, ids.getAt(i));
    if (JexFailed(r)) {
      all = false;
      if (JexLogger* log = jexcalendar::log())
        log->warning("deleting appointment %08x failed. Err = %s", hashOf(ids.getAt(i)), getJexErrorString(r).c_str());
    }
  }
  return all ? JEX_S_OK : JEX_S_PARTIAL_SUCCESS;
}

JexResult JexCalendarClearAppointments(JexClientService* service) {
  return JexCalendarClearAppointments(service, nullptr);
}
