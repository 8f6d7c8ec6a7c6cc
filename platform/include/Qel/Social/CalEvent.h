#pragma once
// One calendar event, or one instance (occurrence) of a repeating event.
//
// Start and end are UTC instants; for an all-day event they are the local
// dates (at 00:00) in the event's time zone. A new event starts at the next
// full hour and lasts one hour, in the system time zone. A repeating event
// expands in its time zone's local time, so an event at 09:00 stays at
// 09:00 across a daylight-saving change. Occurrences can be removed
// (RemoveRecurrenceException) or replaced by a changed copy
// (AddRecurrenceException). A plain value; changes reach a book through
// Calendarbook::AddEvent / UpdateEvent.

#include <memory>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Locales/TimeZone.h"
#include "Qel/Social/Attendee.h"
#include "Qel/Social/Recurrence.h"
#include "Qel/Social/Record.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace Social {

class CalEvent : public Record {
public:
    CalEvent();
    CalEvent(const CalEvent& other);
    CalEvent& operator=(const CalEvent& other);
    ~CalEvent() override;

    Base::String GetSubject() const { return subject_; }
    Base::String GetLocation() const { return location_; }
    Base::String GetDescription() const { return description_; }
    // E_INVALID_ARG over MAX_EVENT_SUBJECT_LENGTH / ..._LOCATION_ / ..._DESCRIPTION_.
    result SetSubject(const Base::String& subject);
    result SetLocation(const Base::String& location);
    result SetDescription(const Base::String& description);

    Base::DateTime GetStartTime() const { return start_; }
    Base::DateTime GetEndTime() const { return end_; }
    // E_INVALID_ARG when end is before start.
    result SetStartAndEndTime(const Base::DateTime& start, const Base::DateTime& end);
    bool IsAllDayEvent() const { return allDay_; }
    void SetAllDayEvent(bool allDay) { allDay_ = allDay; }
    Locales::TimeZone GetTimeZone() const { return timeZone_; }
    result SetTimeZone(const Locales::TimeZone& timeZone);

    EventCategory GetCategory() const { return category_; }
    result SetCategory(EventCategory category);   // EVENT_CATEGORY_ALL is E_INVALID_ARG
    RecordSensitivity GetSensitivity() const { return sensitivity_; }
    result SetSensitivity(RecordSensitivity sensitivity);
    BusyStatus GetBusyStatus() const { return busyStatus_; }
    result SetBusyStatus(BusyStatus busyStatus);
    EventPriority GetPriority() const { return priority_; }
    result SetPriority(EventPriority priority);
    EventStatus GetStatus() const { return status_; }
    result SetStatus(EventStatus status);

    // Null when the event has none; SetReminder(nullptr) removes it.
    const Reminder* GetReminder() const { return hasReminder_ ? &reminder_ : nullptr; }
    result SetReminder(const Reminder* pReminder);

    // Null when the event does not repeat; SetRecurrence(nullptr) (or an
    // empty Recurrence(), which has no day set and frequency daily with
    // interval 1 — use nullptr) removes the rule and its exceptions.
    const Recurrence* GetRecurrence() const { return recurrence_.get(); }
    result SetRecurrence(const Recurrence* pRecurrence);

    // The global id (UID) as bytes; null when none. At most MAX_UID_LENGTH.
    Base::ByteBuffer* GetUIDN() const;
    result SetGlobalMeetingId(const Base::ByteBuffer& uid);
    Base::DateTime GetTimeStamp() const { return timeStamp_; }
    result SetTimeStamp(const Base::DateTime& timeStamp);

    // A new owning list of Attendee copies, empty when there are none.
    Base::Collection::IList* GetAllAttendeesN() const;
    result AddAttendee(const Attendee& attendee);
    // E_OBJ_NOT_FOUND when no attendee has that e-mail.
    result RemoveAttendee(const Attendee& attendee);

    // Instances.
    bool IsInstance() const { return isInstance_; }
    // The original start of this instance (UTC); the minimum for a series.
    Base::DateTime GetRecurrenceId() const { return recurrenceId_; }
    // The instance whose original start is date (UTC): its changed copy
    // when there is one. Null with E_OBJ_NOT_FOUND when the series has no
    // such instance (or it was removed), E_INVALID_STATE without recurrence.
    CalEvent* GetInstanceN(const Base::DateTime& date) const;
    // Removes the instance that starts at date from the series.
    result RemoveRecurrenceException(const Base::DateTime& date);
    // Replaces an instance (from GetInstanceN, possibly changed) by this copy.
    result AddRecurrenceException(const CalEvent& changedInstance);
    // A new owning list of DateTime objects: the removed or changed instances' dates.
    Base::Collection::IList* GetRecurrenceExceptionsN(RecurrenceExceptionType type) const;

    // Host side: the removed dates and changed instances, for the store.
    const std::vector<Base::DateTime>& GetRemovedDates() const { return removedDates_; }
    const std::vector<CalEvent>& GetChangedInstances() const { return changed_; }

private:
    friend class PimRecordAccess;
    Base::String subject_;
    Base::String location_;
    Base::String description_;
    Base::DateTime start_;
    Base::DateTime end_;
    bool allDay_ = false;
    Locales::TimeZone timeZone_;
    EventCategory category_ = EVENT_CATEGORY_APPOINTMENT;
    RecordSensitivity sensitivity_ = SENSITIVITY_PUBLIC;
    BusyStatus busyStatus_ = BUSY_STATUS_BUSY;
    EventPriority priority_ = EVENT_PRIORITY_NORMAL;
    EventStatus status_ = EVENT_STATUS_NONE;
    bool hasReminder_ = false;
    Reminder reminder_;
    std::unique_ptr<Recurrence> recurrence_;
    std::string uid_;
    Base::DateTime timeStamp_;
    std::vector<Attendee> attendees_;
    bool isInstance_ = false;
    Base::DateTime recurrenceId_;
    std::vector<Base::DateTime> removedDates_;
    std::vector<CalEvent> changed_;
};

}}  // namespace Qel::Social
