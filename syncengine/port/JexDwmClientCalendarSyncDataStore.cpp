// Native calendar changes reported to the calendar service.

#include "JexDwmClientCalendarSyncDataStore.h"

#include <memory>

#include "JexAppointment.h"
#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexDeviceCalendarAPI.h"
#include "JexDwmCalEventConversion.h"
#include "JexDwmCalendarBook.h"
#include "JexDwmClientCalendarSyncDatabase.h"
#include "JexLogger.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/Social/Calendarbook.h"

namespace {
// Turns changes that the phone's calendars report into change reports of the calendar service.
// Construction makes the account's calendar books and registers the store as their listener. After
// that, an added or updated event is read back from the calendar that reported it, converted to an
// appointment and passed to a shared report step, while a removal is reported by its id alone. The
// callbacks do nothing unless changes are being reflected and a database is present. Meetings with
// attendees are mailed after they have been reported.
JexLogger* caldbLog() { return JexLogger::getLogger("qxapi.caldb"); }
}  // namespace

JexDwmClientCalendarSyncDataStore::JexDwmClientCalendarSyncDataStore(JexDwmClientCalendarSyncDatabase* database,
                                                                     JexClientService* service)
    : JexClientCalendarSyncDataStore(database, service),
      m_manager(database ? database->getCalendarBookManager() : nullptr),
      m_accountId(database ? database->getAccountNumber() : 0) {
  // Without a manager there are no books to make or to listen to, so the store gets no native
  // changes.
  if (!m_manager) return;
  // The listener is set second, so that the books made by this call are there to receive it.
  m_manager->createCalendarBooks(service ? service->getAccount() : nullptr);
  m_manager->setCalendarBookListener(m_accountId, this);
}

JexDwmClientCalendarSyncDataStore::~JexDwmClientCalendarSyncDataStore() {
  // The books belong to the manager and can outlive this store, so they have to drop their pointer
  // to it here.
  if (m_manager) m_manager->setCalendarBookListener(m_accountId, nullptr);
  if (m_defaultFolder) m_defaultFolder->release();
}

JexDwmClientCalendarSyncDatabase* JexDwmClientCalendarSyncDataStore::calendarDatabase() const {
  return static_cast<JexDwmClientCalendarSyncDatabase*>(getDatabase());
}

bool JexDwmClientCalendarSyncDataStore::isSyncRecurrenceExceptions() {
  return calendarDatabase() && calendarDatabase()->isSyncRecurrenceExceptions();
}

int JexDwmClientCalendarSyncDataStore::getMinTimeBetweenMultipleUpdatesMs() {
  // The context is asked for only when a service is set; without either, the interval is 100.
  JexClientContext* context = m_service ? getContext() : nullptr;
  return context ? context->getMinTimeBetweenMultipleUpdatesMs(JEX_CALENDAR_CONTENT_ID) : 100;
}

JexSyncFolderIdentifier* JexDwmClientCalendarSyncDataStore::getDefaultFolderIdentifier() {
  JexDwmClientCalendarSyncDatabase* database = calendarDatabase();
  if (!database) return nullptr;
  // Kept until the next call: the default folder can change between calls.
  if (m_defaultFolder) m_defaultFolder->release();
  // The store keeps the reference it gets here, so callers receive a borrowed pointer that lasts
  // until the next call or the end of the store.
  m_defaultFolder = database->createFolderIdentifier(database->getDefaultFolderId());
  return m_defaultFolder;
}

JexAppointment JexDwmClientCalendarSyncDataStore::readEvent(long long recordId, Qel::Social::Calendarbook* book,
                                                            bool deviceZoneForAllDay, const char* missingFormat,
                                                            const char* convertFormat) {
  JexLogger* log = caldbLog();
  // The event is owned here and freed on each return path.
  std::unique_ptr<Qel::Social::CalEvent> event(book ? book->GetEventN(recordId) : nullptr);
  // A null book and an event that cannot be read end the same way, with a null appointment; the
  // log then shows calendar -1 for the null book.
  if (!event) {
    if (log) log->warning(missingFormat, static_cast<int>(book ? book->GetId() : -1), recordId);
    return JexAppointment(JexObject());
  }
  // onRecordAdded asks for this step, onRecordUpdated does not. A single all-day event takes the
  // device's time zone before conversion, while a recurring one keeps its own.
  if (deviceZoneForAllDay && event->IsAllDayEvent() && !event->GetRecurrence()) {
    Qel::Locales::LocaleManager locales;
    if (IsFailed(locales.Construct())) {
      if (log)
        log->warning("JexDwmClientCalendarSyncDataStore::onRecordAdded: Failed to construct locale manager for all "
                     "day event, id = %016lx",
                     static_cast<unsigned long>(recordId));
      return JexAppointment(JexObject());
    }
    event->SetTimeZone(locales.GetSystemTimeZone());
  }
  JexAppointment appointment;
  if (JexFailed(qelCalEventToJexAppointment(*event, appointment, isSyncRecurrenceExceptions()))) {
    if (log) log->warning("%s", convertFormat);
    return JexAppointment(JexObject());
  }
  // This has to follow the conversion, because the status is worked out from the account's own
  // entry among the converted attendees.
  calendarDatabase()->updateMeetingStatus(appointment);
  return appointment;
}

void JexDwmClientCalendarSyncDataStore::report(long long recordId, Qel::Social::Calendarbook* book, JexSyncOp op,
                                               const JexSyncItemData* data) {
  // The database is used unchecked from here on, so callers must have tested calendarDatabase()
  // first, as the three callbacks do. A null book is allowed and gives folder 0.
  JexDwmClientCalendarSyncDatabase* database = calendarDatabase();
  JexSyncItemIdentifier* item = database->createItemIdentifier(recordId);
  JexSyncFolderIdentifier* folder =
      database->createFolderIdentifier(m_manager && book ? m_manager->getFolderIdByCalendarId(book->GetId()) : 0);
  JexSyncItemChangeKey* key = database->createItemChangeKey();
  onDataStoreChanged(m_service, item, nullptr, folder, op, key, data);
  // These drop the references taken when the three identifiers were created above.
  item->release();
  folder->release();
  key->release();
}

void JexDwmClientCalendarSyncDataStore::onRecordAdded(long long recordId, Qel::Social::Record&,
                                                      Qel::Social::Calendarbook* book) {
  if (!isReflectingChanges() || !calendarDatabase()) return;
  JexAppointment appointment =
      readEvent(recordId, book, true, "onRecordAdded: Failed to get CalEvent from CalendarBook %d, id = %016llx",
                "onRecordAdded: Failed to convert CalEvent to JexAppointment");
  if (appointment.isNull()) return;
  // A non-null appointment proves that the book was not null, so it can be used directly from here
  // on.
  if (JexLogger* log = caldbLog())
    log->debug("onRecordAdded - got the added event from CalendarBook %d by id 0x%016llx", static_cast<int>(book->GetId()),
               recordId);
  // An added event is marked complete before it is reported. For an update the mark is set after
  // the report and serves the mail alone.
  appointment.setCompleteObject();
  report(recordId, book, JEX_SYNC_OP_ADD, &appointment);
  if (appointment.getNumberOfAttendees() > 0)
    JexCalendarSendMeetingInvitation(m_service, appointment, JexMail(JexObject()));
}

void JexDwmClientCalendarSyncDataStore::onRecordUpdated(long long recordId, Qel::Social::Record&,
                                                        Qel::Base::Collection::IList*, Qel::Base::Collection::IList*,
                                                        Qel::Social::Calendarbook* book) {
  if (!isReflectingChanges() || !calendarDatabase()) return;
  JexAppointment appointment =
      readEvent(recordId, book, false, "Failed to get event from CalendarBook %d by id 0x%016llx",
                "Failed to convert CalEvent to JexAppointment");
  if (appointment.isNull()) return;
  if (JexLogger* log = caldbLog())
    log->debug("onRecordUpdated - got the updated event from CalendarBook %d by id 0x%016llx",
               static_cast<int>(book->GetId()), recordId);
  report(recordId, book, JEX_SYNC_OP_UPDATE, &appointment);
  if (appointment.getNumberOfAttendees() > 0) {
    appointment.setCompleteObject();
    JexCalendarSendMeetingUpdateNotice(m_service, appointment, JexMail(JexObject()));
  }
}

void JexDwmClientCalendarSyncDataStore::onRecordRemoved(long long recordId, Qel::Social::Record&,
                                                        Qel::Social::Calendarbook* book) {
  if (!isReflectingChanges() || !calendarDatabase()) return;
  if (JexLogger* log = caldbLog())
    log->debug("onRecordRemoved - got the removed event from CalendarBook %d by id 0x%016llx",
               static_cast<int>(book ? book->GetId() : -1), recordId);
  // The event can no longer be read, so the report carries no item data, just the id and the
  // folder.
  report(recordId, book, JEX_SYNC_OP_DELETE, nullptr);
}
