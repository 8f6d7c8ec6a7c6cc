#pragma once
// A calendar entry, a typed view of a sync item's data: its fields, the
// schema, the rule by which a server update is applied, a recurring series
// (recurrence dates, deleted occurrences, exceptions keyed by recurrence id
// and the occurrence at a date), a duplicate test and a short text for logs.
// Beside it the calendar folder record and the calendar content description.

#include <cstdint>

#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexMeetingParticipant.h"
#include "JexObjectList.h"
#include "JexRecordAccessors.h"
#include "JexRecurrenceRule.h"
#include "JexSyncItem.h"
#include "JexTimeZone.h"

constexpr int32_t JEX_KEY_CALENDAR_SUMMARY = 0x101C01;
constexpr int32_t JEX_KEY_CALENDAR_DESCRIPTION = 0x101C02;
constexpr int32_t JEX_KEY_CALENDAR_DESCRIPTION_INFO = 0x101C03;
constexpr int32_t JEX_KEY_CALENDAR_LOCATION = 0x101C04;
constexpr int32_t JEX_KEY_CALENDAR_START_TIME = 0x101C05;
constexpr int32_t JEX_KEY_CALENDAR_PRIORITY = 0x101C07;
constexpr int32_t JEX_KEY_CALENDAR_CLASS = 0x101C08;
constexpr int32_t JEX_KEY_CALENDAR_STATUS = 0x101C09;
constexpr int32_t JEX_KEY_CALENDAR_BUSY_TYPE = 0x101C0A;
constexpr int32_t JEX_KEY_CALENDAR_REMINDER = 0x101C0B;
constexpr int32_t JEX_KEY_CALENDAR_REMINDER_MINUTES = 0x101C0C;
constexpr int32_t JEX_KEY_CALENDAR_ALL_DAY = 0x101C0D;
constexpr int32_t JEX_KEY_CALENDAR_ANNIVERSARY = 0x101C0E;
constexpr int32_t JEX_KEY_CALENDAR_CATEGORIES = 0x101C0F;
constexpr int32_t JEX_KEY_CALENDAR_ORGANIZER = 0x101C10;
constexpr int32_t JEX_KEY_CALENDAR_ATTENDEES = 0x101C11;
constexpr int32_t JEX_KEY_CALENDAR_ATTENDEE_INFO = 0x101C12;
constexpr int32_t JEX_KEY_CALENDAR_GLOBAL_MEETING_ID = 0x101C13;
constexpr int32_t JEX_KEY_CALENDAR_MEETING_STATUS = 0x101C14;
constexpr int32_t JEX_KEY_CALENDAR_CRITICAL_TIME = 0x101C15;
constexpr int32_t JEX_KEY_CALENDAR_RECURRENCE_ID = 0x101C16;
constexpr int32_t JEX_KEY_CALENDAR_RECURRENCE_DATES = 0x101C17;
constexpr int32_t JEX_KEY_CALENDAR_DELETED_OCCURRENCES = 0x101C18;
constexpr int32_t JEX_KEY_CALENDAR_RECURRENCE_RULE = 0x101C19;
constexpr int32_t JEX_KEY_CALENDAR_EXCEPTIONS = 0x101C1A;
constexpr int32_t JEX_KEY_CALENDAR_TIME_ZONE = 0x101C1B;
constexpr int32_t JEX_KEY_CALENDAR_RECURRING = 0x101C1C;
constexpr int32_t JEX_KEY_CALENDAR_END_TIME = 0x101C1D;
constexpr int32_t JEX_KEY_CALENDAR_DATE_TIME_STAMP = 0x101C1E;
constexpr int32_t JEX_KEY_CALENDAR_HAS_CONFLICT = 0x101C1F;
constexpr int32_t JEX_KEY_CALENDAR_COLOR_ID = 0x101C20;

class JexAppointment : public JexSyncItemData {
 public:
  JexAppointment() {}
  explicit JexAppointment(const JexObject& other) : JexSyncItemData(other) {}

  JEX_RECORD_OBJECT(Summary, JexString, JEX_KEY_CALENDAR_SUMMARY)
  JEX_RECORD_OBJECT(Description, JexString, JEX_KEY_CALENDAR_DESCRIPTION)
  JEX_RECORD_OBJECT(DescriptionInfo, JexPartialSyncDataInfo, JEX_KEY_CALENDAR_DESCRIPTION_INFO)
  JEX_RECORD_OBJECT(Location, JexString, JEX_KEY_CALENDAR_LOCATION)
  JEX_RECORD_OBJECT(StartTime, JexDateTime, JEX_KEY_CALENDAR_START_TIME)
  JEX_RECORD_OBJECT(EndTime, JexDateTime, JEX_KEY_CALENDAR_END_TIME)
  JEX_RECORD_OBJECT(Organizer, JexMeetingParticipant, JEX_KEY_CALENDAR_ORGANIZER)
  JEX_RECORD_OBJECT(AttendeeInfo, JexPartialSyncListInfo, JEX_KEY_CALENDAR_ATTENDEE_INFO)
  JEX_RECORD_OBJECT(GlobalMeetingId, JexBlob, JEX_KEY_CALENDAR_GLOBAL_MEETING_ID)
  JEX_RECORD_OBJECT(CriticalTime, JexDateTime, JEX_KEY_CALENDAR_CRITICAL_TIME)
  JEX_RECORD_OBJECT(RecurrenceId, JexDateTime, JEX_KEY_CALENDAR_RECURRENCE_ID)
  JEX_RECORD_OBJECT(RecurrenceRule, JexRecurrenceRule, JEX_KEY_CALENDAR_RECURRENCE_RULE)
  JEX_RECORD_OBJECT(TimeZone, JexTimeZone, JEX_KEY_CALENDAR_TIME_ZONE)
  JEX_RECORD_OBJECT(DateTimeStamp, JexDateTime, JEX_KEY_CALENDAR_DATE_TIME_STAMP)
  JEX_RECORD_OBJECT(CalendarColor, JexString, JEX_KEY_CALENDAR_COLOR_ID)
  JEX_RECORD_FLAG(Reminder, isReminderSet, JEX_KEY_CALENDAR_REMINDER)
  JEX_RECORD_FLAG(AllDay, isAllDay, JEX_KEY_CALENDAR_ALL_DAY)
  JEX_RECORD_FLAG(Anniversary, isAnniversary, JEX_KEY_CALENDAR_ANNIVERSARY)
  JEX_RECORD_FLAG(Recurring, isRecurring, JEX_KEY_CALENDAR_RECURRING)
  JEX_RECORD_NUMBER(Class, JEX_KEY_CALENDAR_CLASS, 0)
  JEX_RECORD_NUMBER(Status, JEX_KEY_CALENDAR_STATUS, 0)
  JEX_RECORD_NUMBER(BusyType, JEX_KEY_CALENDAR_BUSY_TYPE, 3)
  JEX_RECORD_NUMBER(MeetingStatus, JEX_KEY_CALENDAR_MEETING_STATUS, 0)
  uint8_t getPriority() const { return static_cast<uint8_t>(getShort(JEX_KEY_CALENDAR_PRIORITY, 0)); }
  JexResult setPriority(uint8_t priority);
  bool hasPriority() const { return containsKey(JEX_KEY_CALENDAR_PRIORITY); }
  int32_t getReminderMinutes() const { return getInt(JEX_KEY_CALENDAR_REMINDER_MINUTES, 0); }
  JexResult setReminderMinutes(int32_t minutes);
  bool hasReminderMinutes() const { return containsKey(JEX_KEY_CALENDAR_REMINDER_MINUTES); }
  void nullifyStatus() { remove(JEX_KEY_CALENDAR_STATUS); }
  void nullifyBusyType() { remove(JEX_KEY_CALENDAR_BUSY_TYPE); }
  void nullifyAllDay() { remove(JEX_KEY_CALENDAR_ALL_DAY); }

  // Categories, kept in ascending order.
  JexResult clearCategories();
  JexResult addCategory(const JexString& category);
  uint32_t getNumberOfCategories() const;
  JexString getCategory(uint32_t index) const;
  bool hasCategories() const { return containsKey(JEX_KEY_CALENDAR_CATEGORIES); }

  // Attendees; updateAttendee finds a stored one by e-mail address in any
  // letter case.
  JexResult clearAttendees();
  void nullifyAttendees() { put(JEX_KEY_CALENDAR_ATTENDEES, JexObject()); }
  JexResult addAttendee(const JexMeetingParticipant& attendee);
  JexResult updateAttendee(const JexMeetingParticipant& attendee);
  uint32_t getNumberOfAttendees() const;
  JexMeetingParticipant getAttendee(uint32_t index) const;
  bool hasAttendees() const { return containsKey(JEX_KEY_CALENDAR_ATTENDEES); }
  JexObjectList getAttendees() const;
  JexResult setAttendees(const JexObjectList& attendees);
  bool hasSameAttendees(const JexAppointment& other) const;
  void cropAttendeeList(uint32_t max);

  // Recurrence dates and deleted occurrences: ascending, without repeats.
  JexResult addRecurrenceDate(const JexDateTime& date) { return addDate(JEX_KEY_CALENDAR_RECURRENCE_DATES, date); }
  uint32_t getNumberOfRecurrenceDates() const { return sizeOf(JEX_KEY_CALENDAR_RECURRENCE_DATES); }
  JexDateTime getRecurrenceDate(uint32_t index) const { return dateAt(JEX_KEY_CALENDAR_RECURRENCE_DATES, index); }
  bool hasRecurrenceDates() const { return containsKey(JEX_KEY_CALENDAR_RECURRENCE_DATES); }
  void removeRecurrenceDates() { remove(JEX_KEY_CALENDAR_RECURRENCE_DATES); }
  JexResult addDeletedOccurrence(const JexDateTime& date) { return addDate(JEX_KEY_CALENDAR_DELETED_OCCURRENCES, date); }
  uint32_t getNumberOfDeletedOccurrences() const { return sizeOf(JEX_KEY_CALENDAR_DELETED_OCCURRENCES); }
  JexDateTime getDeletedOccurrence(uint32_t index) const { return dateAt(JEX_KEY_CALENDAR_DELETED_OCCURRENCES, index); }
  bool hasDeletedOccurrences() const { return containsKey(JEX_KEY_CALENDAR_DELETED_OCCURRENCES); }
  void removeDeletedOccurrences() { remove(JEX_KEY_CALENDAR_DELETED_OCCURRENCES); }
  bool isOccurrenceDeleted(const JexDateTime& date) const;
  // "Not found" when the date is not listed.
  JexResult removeDeletedOccurrence(const JexDateTime& date);

  // Exceptions: whole appointments in ascending order of recurrence id.
  JexResult clearExceptions();
  void removeExceptions() { remove(JEX_KEY_CALENDAR_EXCEPTIONS); }
  JexResult addException(const JexAppointment& exception);
  uint32_t getNumberOfExceptions() const { return sizeOf(JEX_KEY_CALENDAR_EXCEPTIONS); }
  JexAppointment getException(uint32_t index) const;
  JexAppointment getException(const JexDateTime& date) const;
  bool hasExceptions() const { return containsKey(JEX_KEY_CALENDAR_EXCEPTIONS); }
  JexResult deleteException(const JexDateTime& date);
  JexResult updateException(const JexAppointment& exception);

  // Whole minutes from start to end, 0 when negative or either is absent.
  uint32_t getDuration() const;
  bool hasDuration() const { return hasStartTime() && hasEndTime(); }
  // "Invalid state" without a start time.
  JexResult setDuration(uint32_t minutes);

  // By recurrence ids when both have one, else as whole records.
  int32_t compare(const JexObject& other) const override;
  bool equals(const JexObject& other) const override { return compare(other) == 0; }
  // A transient occurrence of a recurring series at the date (the stored
  // exception when there is one); null for a single appointment.
  JexAppointment getRecurrenceInstance(const JexDateTime& date) const;
  bool isDuplicate(const JexAppointment& other) const;

  JexResult applyAdds(const JexSyncItemData&) override { return JEX_E_UNSUPPORTED; }
  // Applies a server update; a null value removes its key, a complete
  // update replaces the calendar fields. Always 0.
  JexResult applyUpdates(const JexSyncItemData& update) override;
  JexResult applyDeletes(const JexSyncItemData&) override { return JEX_E_UNSUPPORTED; }
  // Logs the first failing key on "appcommon.appointment".
  bool isValidObject() const override;
  JexString toShortString() const override { return toShortString(8, 1); }
  // The summary (its middle masked past head + tail characters), start,
  // duration and recurrence.
  JexString toShortString(uint32_t head, uint32_t tail) const;
  // Null for a null item or one that is not an item (data type 101),
  // "<null>" without data.
  static JexString toShortString(const JexSyncItem& item, uint32_t head, uint32_t tail);

 private:
  JexResult addDate(int32_t key, const JexDateTime& date);
  uint32_t sizeOf(int32_t key) const;
  JexDateTime dateAt(int32_t key, uint32_t index) const;
  // The stored list, or a new one stored under the key.
  JexObjectList listFor(int32_t key);
  JexResult clearList(int32_t key);
  void applyDescription(const JexAppointment& update);
};

// The folder record of a calendar.
class JexCalendarFolder : public JexFolder {
 public:
  JexCalendarFolder() {}
  explicit JexCalendarFolder(const JexObject& other) : JexFolder(other) {}
  JEX_RECORD_NUMBER(AccessLevel, 0x101C22, 0)
  JEX_RECORD_FLAG(Hidden, isHidden, 0x101C23)
  JEX_RECORD_FLAG(Selected, isSelected, 0x101C24)
  JEX_RECORD_FLAG(CanEdit, isCanEdit, 0x101C25)
  JEX_RECORD_FLAG(DefaultFolder, isDefaultFolder, 0x101C27)
  JEX_RECORD_OBJECT(Summary, JexString, 0x101C28)
  JEX_RECORD_OBJECT(Location, JexString, 0x101C29)
  JEX_RECORD_OBJECT(TimeZone, JexTimeZone, 0x101C2A)
  JEX_RECORD_OBJECT(ColorId, JexString, 0x101C2B)
};

// The content of the calendar service (content id 257). A folder (data type
// 1) is checked and described as a folder, anything else as an appointment.
class JexSyncServiceCalendarInfo : public JexSyncServiceContentInfo {
 public:
  uint16_t getContentId() const override { return 257; }
  JexString toShortString(JexSyncItemData data, uint16_t dataType) const override;
  bool isObjectValid(JexSyncItemData data, uint16_t dataType) const override;
};
