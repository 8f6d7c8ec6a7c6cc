// Appointments and calendar folders over the phone's calendars.

#include "JexDwmClientCalendarSyncDatabase.h"

#include <memory>

#include "JexAppointment.h"
#include "JexClientAccount.h"
#include "JexClientCalendarSyncDataStore.h"
#include "JexClientService.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexDwmCalEventConversion.h"
#include "JexDwmCalendarBook.h"
#include "JexDwmClientPlatformContext.h"
#include "JexDwmValueConversions.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSettingsMediator.h"
#include "JexSimpleDb.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/LongLong.h"
#include "Qel/Locales/LocaleManager.h"

namespace {
// Carries out the calendar service's item and folder operations on the phone's calendars and the
// folder database. Item calls find the native calendar of a folder, convert between appointments
// and native events, and tell the handlers once the calendar has accepted a change. Folder calls
// work on the folder records and need an account with several calendars; adding, renaming or
// deleting a synchronised folder also reaches its native calendar. A reset starts clearing the
// calendars and counts the clearings still running, so that the final notice waits for the last of
// them.
constexpr uint32_t kSyncExceptionsSetting = 4;

JexLogger* caldbLog() { return JexLogger::getLogger("qxapi.caldb"); }

int64_t valueOf(const JexSyncItemIdentifier* id) { return JexCommonClientSyncItemIdentifier::valueOf(id); }

// All folders can be meant in two ways: by the shared marker, compared by address, or by an
// identifier with the value -1. A null folder is neither; the item calls take it as the default
// folder.
bool isAllFolders(JexSyncFolderIdentifier* folder) {
  return folder == jexAllFoldersMarker() || (folder && valueOf(folder) == -1);
}

// The meeting status that the account's own attendee entry stands for; -1
// leaves the appointment's unchanged.
int meetingStatusFor(int status, int role) {
  // Role 0 counts as the organizer, which matters for statuses 1 and 2 only. Status 2, for
  // example, gives 6 for the organizer and 4 for another attendee, while status 3 gives 5 for
  // both.
  const bool organizer = role == 0;
  switch (status) {
    case 0: return 0;
    case 1: return organizer ? 2 : 3;
    case 2: return organizer ? 6 : 4;
    case 3: return 5;
    case 4: return 2;
    default: return -1;
  }
}

// Goes the opposite way to meetingStatusFor, but several values fall together: 4 and 6 both give
// 2. A round trip can therefore change a value, as attendee status 4 becomes meeting status 2 and
// comes back as 1. An unknown status gives -1, which leaves the attendee entry as it is.
int attendeeStatusFor(int meetingStatus) {
  switch (meetingStatus) {
    case 0:
    case 1: return 0;
    case 2:
    case 3: return 1;
    case 4:
    case 6: return 2;
    case 5: return 3;
    default: return -1;
  }
}

// The native event ids of a calendar; false (logged) when it gives none.
bool eventIds(Qel::Social::Calendarbook& calendar, std::vector<long long>& out) {
  std::unique_ptr<Qel::Base::Collection::IList> ids(calendar.GetEventIdsN(Qel::Social::EVENT_CATEGORY_ALL));
  if (!ids) {
    // The reason for the failure is fetched at once, before another platform call can replace it.
    const result r = GetLastResult();
    if (JexLogger* log = caldbLog())
      log->warning("Failed to retrieve event id list from calendar book (result=%d, %s)", static_cast<int>(r),
                   GetErrorMessage(r));
    return false;
  }
  for (int i = 0; i < ids->GetCount(); ++i)
    if (const auto* id = static_cast<const Qel::Base::LongLong*>(ids->GetAt(i))) out.push_back(id->ToLongLong());
  // The numbers have already been copied to the output, so the list's elements are no longer
  // needed.
  ids->RemoveAll(true);
  return true;
}

bool isRecurring(const Qel::Social::CalEvent& event) { return event.GetRecurrence() != nullptr; }

// The device's time zone on an all-day single event, as the phone shows it.
result setDeviceTimeZone(Qel::Social::CalEvent& event) {
  Qel::Locales::LocaleManager locales;
  const result r = locales.Construct();
  if (IsFailed(r)) return r;
  return event.SetTimeZone(locales.GetSystemTimeZone());
}
}  // namespace

JexDwmClientCalendarSyncDatabase::JexDwmClientCalendarSyncDatabase(JexDwmClientPlatformContext* context,
                                                                   JexClientService* service)
    : JexDwmClientCalendarSyncDatabase(context, service, context ? context->getCalendarBookManager() : nullptr) {}

// The folder database is taken from the manager once, here, so it must exist by now and the
// manager must outlive this object. Without a service or an account the account id is 0.
JexDwmClientCalendarSyncDatabase::JexDwmClientCalendarSyncDatabase(JexClientContext* context,
                                                                   JexClientService* service,
                                                                   JexDwmCalendarBookManager* manager)
    : JexCommonClientSyncDatabase(context, service),
      m_manager(manager),
      m_folderDb(manager ? manager->getFolderDb() : nullptr),
      m_accountId(service && service->getAccount() ? service->getAccount()->getAccountId() : 0) {}

JexDwmClientCalendarSyncDatabase::~JexDwmClientCalendarSyncDatabase() {
  // A clearing started by resetData may still be running, and its listener was given this object
  // to notify, so the link has to be cut before the object goes.
  JexDwmRecordsClearedListener::forgetNotifier(this);
}

JexResult JexDwmClientCalendarSyncDatabase::initialize(const JexString&) {
  // This initialises the books of the account, which the data store makes in its constructor;
  // without a manager it fails.
  return m_manager ? m_manager->initCalendarBooks(m_accountId) : JEX_E_FAILED;
}

// The data store is not kept as a member but looked up by type among the notification handlers.
// The result is null as long as no such store is registered, so callers have to check it.
JexClientCalendarSyncDataStore* JexDwmClientCalendarSyncDatabase::calendarStore() const {
  for (uint32_t i = 0; i < getNotificationHandlerCount(); ++i)
    if (auto* store = dynamic_cast<JexClientCalendarSyncDataStore*>(getNotificationHandler(i))) return store;
  return nullptr;
}

bool JexDwmClientCalendarSyncDatabase::multiCalendar() { return isMultiCalendarSupported(getAccount()); }

int64_t JexDwmClientCalendarSyncDatabase::getDefaultFolderId() {
  // Folder 0 stands for the default calendar of an account with a single calendar. It is also the
  // answer at the end when no record is marked as default.
  if (!multiCalendar() || !m_manager) return 0;
  JexObjectList ids;
  m_manager->queryAccountFolders(m_accountId, ids);
  for (uint32_t i = 0; i < ids.getSize(); ++i) {
    const int64_t id = ids.getLongAt(i);
    const JexCalendarFolder folder(m_folderDb->getRecord(id, JexObject()));
    // An id whose record is missing is logged and passed over, so that it doesn't end the search
    // for the default folder.
    if (folder.isNull()) {
      if (JexLogger* log = caldbLog())
        log->warning("calendar folder id:%lld doesn't exists, skipping", static_cast<long long>(id));
      continue;
    }
    if (folder.isDefaultFolder()) return id;
  }
  return 0;
}

bool JexDwmClientCalendarSyncDatabase::isSyncRecurrenceExceptions() {
  JexClientAccount* account = getAccount();
  // An account that is being removed gets false before its settings are consulted.
  if (!account || account->getAccountStatus() == JEX_ACCOUNT_STATUS_BEING_REMOVED) return false;
  JexSettingsMediator* settings = account->getSettingsMediator(JEX_CALENDAR_CONTENT_ID);
  if (!settings) return false;
  const JexObject value = settings->getLatestValue(0, kSyncExceptionsSetting, nullptr, nullptr);
  // The type is tested first, so a value that is missing or not a boolean counts as false.
  return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue();
}

int64_t JexDwmClientCalendarSyncDatabase::folderIdOf(JexSyncFolderIdentifier* folder) {
  return folder ? valueOf(folder) : getDefaultFolderId();
}

// Meeting states.

JexMeetingParticipant JexDwmClientCalendarSyncDatabase::ownAttendee(const JexAppointment& appointment, bool logEach) {
  JexClientAccount* account = getAccount();
  const JexString own = account ? account->getEmail() : JexString();
  // Without an own address or attendees no entry can match, so the search is not started.
  if (own.isNull() || own.getLength() == 0 || !appointment.hasAttendees()) return JexMeetingParticipant(JexObject());
  JexLogger* log = caldbLog();
  for (uint32_t i = 0; i < appointment.getNumberOfAttendees(); ++i) {
    const JexMeetingParticipant attendee = appointment.getAttendee(i);
    if (attendee.isNull()) continue;
    if (logEach && log) log->fineTrace("updateAttendeeStatus - checking attendee %ws", attendee.toString().c_str());
    const JexString address = attendee.getEmailAddress();
    // Case is ignored and the first match wins. updateAttendeeStatus writes into the returned
    // entry without putting it back, so it depends on the entry sharing its data with the
    // appointment.
    if (!address.isNull() && address.equalsIgnoreCase(own)) return attendee;
  }
  return JexMeetingParticipant(JexObject());
}

// Sets the appointment's status from the account's own attendee entry, for use after a native
// event has been read. An own status of 2 with a role other than 0, for example, sets 4. The
// result isn't assigned back to data, so the wrapper made here must share its contents.
void JexDwmClientCalendarSyncDatabase::updateMeetingStatus(JexSyncItemData& data) {
  JexAppointment appointment(data);
  const JexMeetingParticipant own = ownAttendee(appointment, false);
  if (own.isNull()) return;
  const int status = meetingStatusFor(own.getStatus(), own.getRole());
  if (status >= 0) appointment.setMeetingStatus(static_cast<uint8_t>(status));
  if (JexLogger* log = caldbLog()) log->fineTrace("updateMeetingStatus - %d", appointment.getMeetingStatus());
}

// The counterpart of updateMeetingStatus, for use before an appointment is written to a native
// calendar: meeting status 5, for example, sets the account's own entry to 3. When the account is
// not among the attendees, nothing changes.
void JexDwmClientCalendarSyncDatabase::updateAttendeeStatus(JexSyncItemData& data) {
  JexAppointment appointment(data);
  JexMeetingParticipant own = ownAttendee(appointment, true);
  if (own.isNull()) return;
  const int status = attendeeStatusFor(appointment.getMeetingStatus());
  if (status >= 0) own.setStatus(static_cast<JexMeetingParticipantStatus>(status));
  if (JexLogger* log = caldbLog()) log->fineTrace("updateAttendeeStatus - %d", own.getStatus());
}

// Items.

Qel::Social::Calendarbook* JexDwmClientCalendarSyncDatabase::calendarOf(JexSyncFolderIdentifier* folder,
                                                                        const char* operation) {
  // A null folder is resolved to the default one. The returned calendar still belongs to its book,
  // so callers must not delete it. They also decide what null means: adding, updating and reading
  // fail, deleting succeeds, hasItem says false and getItemList stays empty.
  const int64_t folderId = folderIdOf(folder);
  Qel::Social::Calendarbook* calendar = m_manager ? m_manager->getQelCalendarBook(m_accountId, folderId) : nullptr;
  if (!calendar)
    if (JexLogger* log = caldbLog())
      log->debug("JexDwmClientCalendarSyncDatabase::%s - can't find Qel Calendarbook for account %d, folder %lld",
                 operation, static_cast<int>(m_accountId), static_cast<long long>(folderId));
  return calendar;
}

JexResult JexDwmClientCalendarSyncDatabase::addItem(JexSyncFolderIdentifier* folder, const JexSyncItemData& data,
                                                    JexSyncItemIdentifier** item, JexSyncItemChangeKey** changeKey) {
  // The outputs are cleared first, so that a caller finds null in them after any failure below.
  if (item) *item = nullptr;
  if (changeKey) *changeKey = nullptr;
  Qel::Social::Calendarbook* calendar = calendarOf(folder, "addItem");
  if (!calendar) return JEX_E_FAILED;
  JexAppointment appointment(data);
  JexLogger* log = caldbLog();
  if (log) log->debug("JexDwmClientCalendarSyncDatabase::addItem - new meeting status = %d", appointment.getMeetingStatus());
  // This has to come before the conversion, so that the native event is built from the adjusted
  // attendee entry.
  updateAttendeeStatus(appointment);
  Qel::Social::CalEvent event;
  const JexResult converted = jexAppointmentToQelCalEvent(appointment, event, isSyncRecurrenceExceptions());
  if (JexFailed(converted)) {
    if (log)
      log->warning("JexDwmClientCalendarSyncDatabase::addItem: unable to convert Quillon appt. to QEL event (0x%x).",
                   static_cast<unsigned>(converted));
    return converted;
  }
  const result added = calendar->AddEvent(event);
  if (IsFailed(added)) {
    if (log)
      log->warning("JexDwmClientCalendarSyncDatabase::addItem: AddEvent failed (result %d, %s).", static_cast<int>(added),
                   GetErrorMessage(added));
    return qelResultToJexResult(added);
  }
  JexSyncItemChangeKey* key = createItemChangeKey();
  // The record id becomes the item's id, and is read only after AddEvent has succeeded.
  JexSyncItemIdentifier* id = createItemIdentifier(event.GetRecordId());
  notifyHandlers(m_service, id, nullptr, folder, JEX_SYNC_OP_ADD, key, &appointment);
  // A caller that asked for an identifier takes over its reference; otherwise the reference is
  // dropped here. The same goes for the change key.
  if (item) *item = id; else id->release();
  if (changeKey) *changeKey = key; else key->release();
  return JEX_S_OK;
}

JexResult JexDwmClientCalendarSyncDatabase::updateItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                       const JexSyncItemData& data, JexSyncFolderIdentifier*,
                                                       JexSyncItemIdentifier** newItem,
                                                       JexSyncItemChangeKey** changeKey) {
  if (newItem) *newItem = nullptr;
  if (changeKey) *changeKey = nullptr;
  Qel::Social::Calendarbook* calendar = calendarOf(folder, "updateItem");
  if (!calendar) return JEX_E_FAILED;
  JexLogger* log = caldbLog();
  // The conversion below writes into the stored event, not into an empty one, so whatever it
  // leaves untouched keeps its stored value.
  std::unique_ptr<Qel::Social::CalEvent> event(calendar->GetEventN(valueOf(item)));
  if (!event) {
    const result r = GetLastResult();
    if (log)
      log->warning("JexDwmClientCalendarSyncDatabase::updateItem: GetEventN failed (result %d, %s).", static_cast<int>(r),
                   GetErrorMessage(r));
    return qelResultToJexResult(r);
  }
  JexAppointment appointment(data);
  if (log) log->debug("JexDwmClientCalendarSyncDatabase::updateItem - new meeting status = %d", appointment.getMeetingStatus());
  updateAttendeeStatus(appointment);
  const JexResult converted = jexAppointmentToQelCalEvent(appointment, *event, isSyncRecurrenceExceptions());
  if (JexFailed(converted)) return converted;
  const result updated = calendar->UpdateEvent(*event);
  if (IsFailed(updated)) {
    if (log)
      log->warning("JexDwmClientCalendarSyncDatabase::updateItem: UpdateEvent failed (result %d, %s).",
                   static_cast<int>(updated), GetErrorMessage(updated));
    return qelResultToJexResult(updated);
  }
  JexSyncItemChangeKey* key = createItemChangeKey();
  // The handlers get the identifier that the caller passed in, while newItem receives a fresh one
  // made from the event's record id.
  notifyHandlers(m_service, item, nullptr, folder, JEX_SYNC_OP_UPDATE, key, &appointment);
  if (newItem) *newItem = createItemIdentifier(event->GetRecordId());
  if (changeKey) *changeKey = key; else key->release();
  return JEX_S_OK;
}

JexResult JexDwmClientCalendarSyncDatabase::deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  Qel::Social::Calendarbook* calendar = calendarOf(folder, "deleteItem");
  // Without a calendar there is nothing to delete, so this counts as success, and the handlers are
  // not told.
  if (!calendar) return JEX_S_OK;
  const result removed = calendar->RemoveEvent(valueOf(item));
  if (IsFailed(removed)) {
    if (JexLogger* log = caldbLog())
      log->warning("JexDwmClientCalendarSyncDatabase::deleteItem: RemoveEvent failed (result %d, %s).",
                   static_cast<int>(removed), GetErrorMessage(removed));
    return qelResultToJexResult(removed);
  }
  // Handlers hear of the deletion only after the calendar has carried it out; there is neither a
  // change key nor item data to pass on.
  notifyHandlers(m_service, item, nullptr, folder, JEX_SYNC_OP_DELETE, nullptr, nullptr);
  return JEX_S_OK;
}

JexResult JexDwmClientCalendarSyncDatabase::getItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                    JexSyncItemData& data, const JexSyncItemData&) {
  JexLogger* log = caldbLog();
  if (log) log->debug("JexDwmClientCalendarSyncDatabase::getItem");
  Qel::Social::Calendarbook* calendar = calendarOf(folder, "getItem");
  if (!calendar) return JEX_E_FAILED;
  const int64_t id = valueOf(item);
  std::unique_ptr<Qel::Social::CalEvent> event(calendar->GetEventN(id));
  if (!event) {
    const result r = GetLastResult();
    if (log)
      log->warning("JexDwmClientCalendarSyncDatabase::getItem: GetEventN failed (result %d, %s).", static_cast<int>(r),
                   GetErrorMessage(r));
    return qelResultToJexResult(r);
  }
  return readEvent(*event, data);
}

JexResult JexDwmClientCalendarSyncDatabase::readEvent(Qel::Social::CalEvent& event, JexSyncItemData& data) {
  // The time zone is changed on the event object in memory only. Nothing is written back here, so
  // the event in the calendar keeps its own zone.
  if (event.IsAllDayEvent() && !isRecurring(event)) {
    const result zone = setDeviceTimeZone(event);
    if (IsFailed(zone)) {
      if (JexLogger* log = caldbLog())
        log->warning("JexDwmClientCalendarSyncDatabase::getItem: Failed to construct locale manager for the all day "
                     "event, id = %016lx",
                     static_cast<unsigned long>(event.GetRecordId()));
      return qelResultToJexResult(zone);
    }
  }
  JexAppointment appointment;
  const JexResult converted = qelCalEventToJexAppointment(event, appointment, isSyncRecurrenceExceptions());
  updateMeetingStatus(appointment);
  // The output is assigned only on success, so a failed conversion leaves the caller's object as
  // it was.
  if (JexSucceeded(converted)) data = appointment;
  return converted;
}

// Shows how an item would read back once stored, by converting it to a native event and back
// without using a calendar. This lets data be compared in the form that getItem gives. If either
// conversion fails, the data is returned unchanged.
JexSyncItemData JexDwmClientCalendarSyncDatabase::asStored(const JexSyncItemData& data) {
  // Null data and folders, known by their folder name key, have no native event form and are
  // returned as they are.
  if (data.isNull() || data.containsKey(JEX_KEY_SYNC_FOLDER_NAME)) return data;
  // The copy is deep because updateAttendeeStatus writes into a nested attendee entry, which a
  // shallower copy could share with the caller's data.
  JexAppointment appointment(data.deepClone());
  updateAttendeeStatus(appointment);
  Qel::Social::CalEvent event;
  JexSyncItemData stored;
  if (JexFailed(jexAppointmentToQelCalEvent(appointment, event, isSyncRecurrenceExceptions())) ||
      JexFailed(readEvent(event, stored)))
    return data;
  return stored;
}

bool JexDwmClientCalendarSyncDatabase::hasItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) {
  Qel::Social::Calendarbook* calendar = calendarOf(folder, "hasItem");
  if (!calendar) return false;
  // Only the event's existence matters; the temporary pointer frees it at the end of the
  // statement.
  return std::unique_ptr<Qel::Social::CalEvent>(calendar->GetEventN(valueOf(item))) != nullptr;
}

JexSyncItemIdentifierList JexDwmClientCalendarSyncDatabase::getItemList(JexSyncFolderIdentifier* folder) {
  JexSyncItemIdentifierList list;
  // For all folders the method calls itself once for each folder of the account and joins the
  // results.
  if (isAllFolders(folder)) {
    JexSyncFolderIdentifier* root = createFolderIdentifier(0);
    const JexSyncItemIdentifierList folders = getFolderList(root);
    root->release();
    for (int32_t i = 0; i < folders.getCount(); ++i)
      list.addAll(getItemList(static_cast<JexSyncFolderIdentifier*>(folders.getAt(i))));
    return list;
  }
  Qel::Social::Calendarbook* calendar = calendarOf(folder, "getItemList");
  if (!calendar) return list;
  std::vector<long long> ids;
  if (!eventIds(*calendar, ids)) return list;
  for (long long id : ids) {
    JexSyncItemIdentifier* identifier = createItemIdentifier(id);
    list.add(identifier);
    // The reference from creation is dropped here, which leaves the identifier to the list.
    identifier->release();
  }
  return list;
}

// Merging.

JexSyncItemData JexDwmClientCalendarSyncDatabase::mergeSyncItems(const JexSyncItemData& old,
                                                                 const JexSyncItemData& update) {
  // With nothing to merge into, the update is the whole result.
  if (old.isNull()) return update;
  // The old item decides between folder and appointment, because a partial folder update may come
  // without a name and could not be recognised by that key.
  if (old.containsKey(JEX_KEY_SYNC_FOLDER_NAME)) {
    JexFolder merged(old.clone());
    merged.applyUpdates(update);
    return merged;
  }
  JexAppointment merged(old.clone());
  merged.applyUpdates(update);
  return merged;
}

JexResult JexDwmClientCalendarSyncDatabase::mergeEntries(const JexSyncItemData& old, const JexSyncItemData& update,
                                                         JexSyncItemData& out) {
  // This variant treats both sides as appointments and starts from an empty one when there is no
  // old item. Unlike mergeSyncItems it returns the result of the merge, and sets the output only
  // when that succeeded.
  JexAppointment merged(old.isNull() ? JexAppointment() : JexAppointment(old.clone()));
  const JexResult r = merged.applyUpdates(update);
  if (JexSucceeded(r)) out = merged;
  return r;
}

// Reset.

JexResult JexDwmClientCalendarSyncDatabase::resetData() {
  // While clearings are still running, a further call starts nothing and only says that the reset
  // isn't finished; otherwise the same calendars would be cleared and counted twice.
  if (m_nDeletingRecords > 0) return JEX_S_NOT_FINISHED;
  JexLogger* log = caldbLog();
  JexSyncFolderIdentifier* root = createFolderIdentifier(0);
  const JexSyncItemIdentifierList folders = getFolderList(root);
  root->release();
  for (int32_t i = 0; i < folders.getCount() && m_manager; ++i) {
    Qel::Social::Calendarbook* calendar = m_manager->getQelCalendarBook(m_accountId, valueOf(folders.getAt(i)));
    std::vector<long long> ids;
    // Calendars that are missing, unreadable or already empty are passed over. No clearing starts
    // for them, so they must not be counted either.
    if (!calendar || !eventIds(*calendar, ids) || ids.empty()) continue;
    JexDwmRecordsClearedListener* listener =
        JexDwmRecordsClearedListener::instance(m_accountId, JEX_CALENDAR_CONTENT_ID, this);
    if (!IsFailed(calendar->RemoveAllEvents(listener))) {
      // Only clearings that the calendar accepted are counted. With three calendars, of which one
      // is empty and one refuses, the count is 1 and a single callback completes the reset.
      ++m_nDeletingRecords;
    } else {
      // No clearing has started, so no callback will come for this listener and it is deleted
      // here.
      delete listener;
      if (log) log->warning("RemoveAllEvents failed. for calendar book: %ws.", qelStringToJexString(calendar->GetName()).c_str());
    }
  }
  // With one calendar, its folder record is the account's default calendar,
  // which a reset keeps: without the record the next start would make the
  // account another calendar and leave this one, with its events, behind.
  if (multiCalendar()) removeFolders();
  if (log) log->debug("JexDwmClientCalendarSyncDatabase::resetData. m_nDeletingRecords=%d", m_nDeletingRecords);
  // JEX_S_NOT_FINISHED tells the caller that the end will be announced through
  // notifyAllRecordsCleared; JEX_S_OK means that no clearing is pending.
  return m_nDeletingRecords > 0 ? JEX_S_NOT_FINISHED : JEX_S_OK;
}

// Each finished clearing leads here. With two running, the first call lowers the count to 1 and
// returns, and the second reaches 0 and tells the handlers.
void JexDwmClientCalendarSyncDatabase::notifyAllRecordsCleared(unsigned char accountId, unsigned short contentId) {
  if (m_nDeletingRecords > 0) --m_nDeletingRecords;
  if (m_nDeletingRecords != 0) return;
  if (JexLogger* log = caldbLog())
    log->debug("JexDwmClientCalendarSyncDatabase::notifyAllRecordsCleared - issuing notification. accountId = %d, "
               "contentId=%d",
               static_cast<int>(accountId), static_cast<int>(contentId));
  // One deletion with the markers for all items and all folders stands for the whole reset, in
  // place of a notice for each event.
  notifyHandlers(m_service, jexAllItemsMarker(), nullptr, jexAllFoldersMarker(), JEX_SYNC_OP_DELETE, nullptr, nullptr);
}

// Folders.

JexResult JexDwmClientCalendarSyncDatabase::getSpecialFolderIdentifier(long number, JexSyncFolderIdentifier** out) {
  // Number 0 asks for the default folder. Other numbers are used as folder ids directly, without
  // checking that a record exists.
  if (!out) return JEX_E_INVALID_PARAMETER;
  *out = createFolderIdentifier(number == 0 ? getDefaultFolderId() : static_cast<int64_t>(number));
  return JEX_S_OK;
}

JexSyncItemIdentifierList JexDwmClientCalendarSyncDatabase::getFolderList(JexSyncFolderIdentifier* parent) {
  JexSyncItemIdentifierList list;
  // An account with a single calendar has no folder list, so the result is empty even though its
  // default calendar has a folder record.
  if (!multiCalendar() || !m_manager) return list;
  JexLogger* log = caldbLog();
  if (log) log->info("getFolderList(id:%lld)", static_cast<long long>(parent ? valueOf(parent) : 0));
  JexObjectList ids;
  // The list is flat: it holds the account's folder records whatever their parent, and the parent
  // given by the caller only appears in the log.
  m_manager->queryAccountFolders(m_accountId, ids);
  for (uint32_t i = 0; i < ids.getSize(); ++i) {
    JexSyncFolderIdentifier* folder = createFolderIdentifier(ids.getLongAt(i));
    list.add(folder);
    folder->release();
  }
  if (log) log->info("getFolderList returns %d items.", static_cast<int>(list.getCount()));
  return list;
}

JexResult JexDwmClientCalendarSyncDatabase::addFolder(JexSyncFolderIdentifier* parent, const JexFolder& data,
                                                      JexSyncFolderIdentifier** folderId,
                                                      JexSyncItemChangeKey** changeKey) {
  if (folderId) *folderId = nullptr;
  if (changeKey) *changeKey = nullptr;
  if (!multiCalendar()) return JEX_E_UNSUPPORTED;
  if (!m_folderDb || data.isNull()) return JEX_E_FAILED;
  JexCalendarFolder folder(data);
  const int64_t parentId = parent ? valueOf(parent) : 0;
  folder.putLong(JEX_FDB_PARENT_FOLDER_ID, parentId);
  // All accounts share the folder database, so the account id in the record is what ties the
  // folder to this one.
  folder.putInt(JEX_FDB_ACCOUNT_ID, m_accountId);
  int64_t id = 0;
  // The record comes first because its id is needed below, both to ask whether the folder is
  // synchronised and to make the book.
  if (!m_folderDb->addRecord(id, folder)) return JEX_E_FAILED;
  JexLogger* log = caldbLog();
  if (log) {
    log->info("addFolder(name:%ws, parent:%lld, id:%lld)", folder.getFolderName().c_str(), static_cast<long long>(parentId),
              static_cast<long long>(id));
    log->info("addFolder storing %ws", folder.toString().c_str());
  }
  JexSyncItemChangeKey* key = createItemChangeKey();
  JexSyncFolderIdentifier* made = createFolderIdentifier(id);
  JexClientCalendarSyncDataStore* store = calendarStore();
  // Only a folder that the store treats as synchronised gets a native calendar; for others the
  // record is all there is.
  if (store && store->isFolderSynchronized(made)) {
    JexClientAccount* account = getAccount();
    const int32_t calendarId =
        account ? m_manager->createCalendarId(account->getAccountBrandId(), account->getEmail(), folder.getFolderName())
                : -1;
    JexDwmCalendarBook* book = calendarId != -1 ? m_manager->createCalendarBook(m_accountId, id, calendarId) : nullptr;
    if (book) {
      // The listener is set before initialize opens the native calendar, so that the book has
      // somewhere to pass changes from the start.
      book->setRecordEventListener(dynamic_cast<JexDwmRecordEventListener*>(store));
      book->initialize();
    }
    folder.putInt(JEX_FDB_IS_SYNCED, 1);
    folder.putInt(JEX_FDB_CALENDAR_ID, calendarId);
    // The record is written a second time because the calendar id did not exist when it was added.
    m_folderDb->updateRecord(id, folder);
  }
  notifyHandlers(m_service, nullptr, parent, made, JEX_SYNC_OP_ADD, key, &folder);
  if (folderId) *folderId = made; else made->release();
  if (changeKey) *changeKey = key; else key->release();
  return JEX_S_OK;
}

JexResult JexDwmClientCalendarSyncDatabase::updateFolder(JexSyncFolderIdentifier* folder, const JexFolder& update,
                                                         JexSyncFolderIdentifier* newParent,
                                                         JexSyncFolderIdentifier** folderId,
                                                         JexSyncItemChangeKey** changeKey) {
  if (folderId) *folderId = nullptr;
  if (changeKey) *changeKey = nullptr;
  if (!multiCalendar()) return JEX_E_UNSUPPORTED;
  // A null update asks for no change, so it succeeds without touching the record or telling the
  // handlers.
  if (update.isNull()) return JEX_S_OK;
  const int64_t id = valueOf(folder);
  if (!m_folderDb || !folder || !m_folderDb->hasRecord(id)) return JEX_E_FAILED;
  JexFolder changes(update);
  // A move is treated as one more changed field, so it reaches both the stored record and the
  // handlers.
  if (newParent) changes.putLong(JEX_FDB_PARENT_FOLDER_ID, valueOf(newParent));
  // Merging into the stored record keeps the fields that the update does not carry, such as the
  // account and calendar ids.
  const JexSyncItemData merged = mergeSyncItems(JexSyncItemData(m_folderDb->getRecord(id, JexObject())), changes);
  if (JexLogger* log = caldbLog())
    log->trace("updateFolder(id:%lld, item:%ws)", static_cast<long long>(id), merged.toString().c_str());
  if (!m_folderDb->updateRecord(id, merged)) return JEX_E_FAILED;
  // An update without a name keeps the native calendar's.
  if (changes.hasFolderName() && m_manager->getCalendarBook(m_accountId, id)) {
    const JexString name = changes.getFolderName().isNull() ? JexString(u"") : changes.getFolderName();
    // The record has already been saved, so a native calendar that cannot be renamed is only
    // logged and the update still succeeds.
    const JexResult renamed = m_manager->updateCalendarBook(m_accountId, id, name);
    if (JexFailed(renamed))
      if (JexLogger* log = caldbLog())
        log->warning("Failed to update the name of Calendarbook(%d) to %ws: (result %d, %s)",
                     static_cast<int>(m_manager->getCalendarBook(m_accountId, id)->getCalendarId()), name.c_str(),
                     static_cast<int>(renamed), getJexErrorString(renamed).c_str());
  }
  JexSyncItemChangeKey* key = createItemChangeKey();
  // The handlers receive the changed fields, not the merged record.
  notifyHandlers(m_service, nullptr, newParent, folder, JEX_SYNC_OP_UPDATE, key, &changes);
  if (folderId) *folderId = createFolderIdentifier(id);
  if (changeKey) *changeKey = key; else key->release();
  return JEX_S_OK;
}

JexResult JexDwmClientCalendarSyncDatabase::deleteFolder(JexSyncFolderIdentifier* folder) {
  if (!multiCalendar()) return JEX_E_UNSUPPORTED;
  const int64_t id = valueOf(folder);
  if (JexLogger* log = caldbLog()) log->info("deleteFolder(id:%lld)", static_cast<long long>(id));
  // The record is removed first; if that fails, the native calendar is left alone and no notice
  // goes out.
  if (!m_folderDb || !folder || !m_folderDb->removeRecord(id)) return JEX_E_FAILED;
  JexClientCalendarSyncDataStore* store = calendarStore();
  // Removing the book also deletes the native calendar from the phone, so this is done only for a
  // folder that the store synchronises.
  if (store && store->isFolderSynchronized(folder)) m_manager->removeCalendarBook(m_accountId, id);
  notifyHandlers(m_service, nullptr, nullptr, folder, JEX_SYNC_OP_DELETE, nullptr, nullptr);
  return JEX_S_OK;
}

JexResult JexDwmClientCalendarSyncDatabase::getFolder(JexSyncFolderIdentifier* folder, JexFolder& out, const JexFolder&) {
  if (!multiCalendar()) return JEX_E_UNSUPPORTED;
  if (!m_folderDb || !folder) return JEX_E_FAILED;
  const JexObject record = m_folderDb->getRecord(valueOf(folder), JexObject());
  // A folder without a record is a failure, and the caller's output is left as it was.
  if (record.isNull()) return JEX_E_FAILED;
  out = JexFolder(record);
  if (JexLogger* log = caldbLog()) log->info("getFolder returns %ws", out.toString().c_str());
  return JEX_S_OK;
}

bool JexDwmClientCalendarSyncDatabase::hasFolder(JexSyncFolderIdentifier* folder) {
  // This is false for an account with a single calendar, even for its recorded default calendar.
  return multiCalendar() && m_folderDb && folder && m_folderDb->hasRecord(valueOf(folder));
}

void JexDwmClientCalendarSyncDatabase::removeFolders() {
  if (!m_folderDb || !m_manager) return;
  JexObjectList ids;
  m_manager->queryAccountFolders(m_accountId, ids);
  // Only the records of this account are taken out, as other accounts keep theirs in the same
  // database. Books and native calendars are not touched here.
  m_folderDb->removeRecords(ids);
}
