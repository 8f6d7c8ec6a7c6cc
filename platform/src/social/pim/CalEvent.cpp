#include "Qel/Social/CalEvent.h"

#include <algorithm>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/System/SystemTime.h"
#include "social/pim/PimRecordAccess.h"
#include "social/pim/RecurrenceExpansion.h"

namespace Qel { namespace Social {

namespace {

using Base::Collection::ArrayList;
using Base::Collection::ElementOwnership;

result SetBounded(Base::String& field, const Base::String& text, int max) {
    if (!FitsLength(text, max)) return E_INVALID_ARG;
    field = text;
    return E_SUCCESS;
}

}  // namespace

CalEvent::CalEvent() : Record(RECORD_TYPE_EVENT) {
    Base::DateTime now;
    System::SystemTime::GetCurrentTime(System::UTC_TIME, now);
    start_.SetValue(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour());
    start_.AddHours(1);
    end_ = start_;
    end_.AddHours(1);
    timeStamp_ = now;
    Locales::LocaleManager locales;
    if (locales.Construct() == E_SUCCESS) timeZone_ = locales.GetSystemTimeZone();
}

CalEvent::CalEvent(const CalEvent& other) : Record(other) { *this = other; }

CalEvent& CalEvent::operator=(const CalEvent& other) {
    if (this == &other) return *this;
    Record::operator=(other);
    subject_ = other.subject_;
    location_ = other.location_;
    description_ = other.description_;
    start_ = other.start_;
    end_ = other.end_;
    allDay_ = other.allDay_;
    timeZone_ = other.timeZone_;
    category_ = other.category_;
    sensitivity_ = other.sensitivity_;
    busyStatus_ = other.busyStatus_;
    priority_ = other.priority_;
    status_ = other.status_;
    hasReminder_ = other.hasReminder_;
    reminder_ = other.reminder_;
    recurrence_.reset(other.recurrence_ ? new Recurrence(*other.recurrence_) : nullptr);
    uid_ = other.uid_;
    timeStamp_ = other.timeStamp_;
    attendees_ = other.attendees_;
    isInstance_ = other.isInstance_;
    recurrenceId_ = other.recurrenceId_;
    removedDates_ = other.removedDates_;
    changed_ = other.changed_;
    return *this;
}

CalEvent::~CalEvent() = default;

result CalEvent::SetSubject(const Base::String& subject) { return SetBounded(subject_, subject, MAX_EVENT_SUBJECT_LENGTH); }

result CalEvent::SetLocation(const Base::String& location) {
    return SetBounded(location_, location, MAX_EVENT_LOCATION_LENGTH);
}

result CalEvent::SetDescription(const Base::String& description) {
    return SetBounded(description_, description, MAX_EVENT_DESCRIPTION_LENGTH);
}

result CalEvent::SetStartAndEndTime(const Base::DateTime& start, const Base::DateTime& end) {
    if (end < start) return E_INVALID_ARG;
    start_ = start;
    end_ = end;
    return E_SUCCESS;
}

result CalEvent::SetTimeZone(const Locales::TimeZone& timeZone) {
    timeZone_ = timeZone;
    return E_SUCCESS;
}

result CalEvent::SetCategory(EventCategory category) {
    if (category < EVENT_CATEGORY_APPOINTMENT || category >= EVENT_CATEGORY_ALL) return E_INVALID_ARG;
    category_ = category;
    return E_SUCCESS;
}

result CalEvent::SetSensitivity(RecordSensitivity sensitivity) {
    if (sensitivity < SENSITIVITY_PUBLIC || sensitivity > SENSITIVITY_CONFIDENTIAL) return E_INVALID_ARG;
    sensitivity_ = sensitivity;
    return E_SUCCESS;
}

result CalEvent::SetBusyStatus(BusyStatus busyStatus) {
    if (busyStatus < BUSY_STATUS_FREE || busyStatus > BUSY_STATUS_TENTATIVE) return E_INVALID_ARG;
    busyStatus_ = busyStatus;
    return E_SUCCESS;
}

result CalEvent::SetPriority(EventPriority priority) {
    if (priority < EVENT_PRIORITY_LOW || priority > EVENT_PRIORITY_HIGH) return E_INVALID_ARG;
    priority_ = priority;
    return E_SUCCESS;
}

result CalEvent::SetStatus(EventStatus status) {
    if (status < EVENT_STATUS_NONE || status > EVENT_STATUS_TENTATIVE) return E_INVALID_ARG;
    status_ = status;
    return E_SUCCESS;
}

result CalEvent::SetReminder(const Reminder* pReminder) {
    hasReminder_ = pReminder != nullptr;
    if (pReminder != nullptr) reminder_ = *pReminder;
    return E_SUCCESS;
}

result CalEvent::SetRecurrence(const Recurrence* pRecurrence) {
    if (isInstance_ && pRecurrence != nullptr) return E_INVALID_OPERATION;
    PimRecordAccess::ClearSeries(*this);
    if (pRecurrence != nullptr) recurrence_.reset(new Recurrence(*pRecurrence));
    return E_SUCCESS;
}

Base::ByteBuffer* CalEvent::GetUIDN() const {
    SetLastResult(E_SUCCESS);
    if (uid_.empty()) return nullptr;
    auto* buffer = new Base::ByteBuffer();
    buffer->Construct(static_cast<int>(uid_.size()));
    buffer->SetArray(reinterpret_cast<const byte*>(uid_.data()), 0, static_cast<int>(uid_.size()));
    buffer->Flip();
    return buffer;
}

result CalEvent::SetGlobalMeetingId(const Base::ByteBuffer& uid) {
    int size = uid.GetLimit() - uid.GetPosition();
    if (size > MAX_UID_LENGTH) return E_INVALID_ARG;
    uid_.assign(reinterpret_cast<const char*>(uid.GetPointer()) + uid.GetPosition(), static_cast<std::size_t>(size));
    return E_SUCCESS;
}

result CalEvent::SetTimeStamp(const Base::DateTime& timeStamp) {
    timeStamp_ = timeStamp;
    return E_SUCCESS;
}

Base::Collection::IList* CalEvent::GetAllAttendeesN() const {
    SetLastResult(E_SUCCESS);
    auto* list = new ArrayList(ElementOwnership::Owned);
    for (const Attendee& attendee : attendees_) list->Add(new Attendee(attendee));
    return list;
}

result CalEvent::AddAttendee(const Attendee& attendee) {
    if (attendee.GetEmail().IsEmpty()) return E_INVALID_ARG;
    attendees_.push_back(attendee);
    return E_SUCCESS;
}

result CalEvent::RemoveAttendee(const Attendee& attendee) {
    auto it = std::find_if(attendees_.begin(), attendees_.end(),
                           [&](const Attendee& a) { return a.GetEmail() == attendee.GetEmail(); });
    if (it == attendees_.end()) return E_OBJ_NOT_FOUND;
    attendees_.erase(it);
    return E_SUCCESS;
}

CalEvent* CalEvent::GetInstanceN(const Base::DateTime& date) const {
    if (recurrence_ == nullptr || isInstance_) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    for (const CalEvent& changed : changed_) {
        if (changed.recurrenceId_ == date) {
            SetLastResult(E_SUCCESS);
            return new CalEvent(changed);
        }
    }
    std::vector<Occurrence> found;
    ExpandSeries(*this, date, date, MAX_EVENT_INSTANCES_PER_CALL, found);
    for (const Occurrence& occurrence : found) {
        if (occurrence.recurrenceId != date) continue;
        auto* instance = new CalEvent(*this);
        PimRecordAccess::ClearSeries(*instance);
        instance->start_ = occurrence.start;
        instance->end_ = occurrence.end;
        PimRecordAccess::SetInstance(*instance, occurrence.recurrenceId);
        SetLastResult(E_SUCCESS);
        return instance;
    }
    SetLastResult(E_OBJ_NOT_FOUND);
    return nullptr;
}

result CalEvent::RemoveRecurrenceException(const Base::DateTime& date) {
    if (recurrence_ == nullptr || isInstance_) return E_INVALID_STATE;
    if (std::find(removedDates_.begin(), removedDates_.end(), date) == removedDates_.end()) removedDates_.push_back(date);
    changed_.erase(std::remove_if(changed_.begin(), changed_.end(),
                                  [&](const CalEvent& c) { return c.recurrenceId_ == date; }),
                   changed_.end());
    return E_SUCCESS;
}

result CalEvent::AddRecurrenceException(const CalEvent& changedInstance) {
    if (recurrence_ == nullptr || isInstance_) return E_INVALID_STATE;
    if (!changedInstance.isInstance_) return E_INVALID_ARG;
    const Base::DateTime id = changedInstance.recurrenceId_;
    changed_.erase(std::remove_if(changed_.begin(), changed_.end(),
                                  [&](const CalEvent& c) { return c.recurrenceId_ == id; }),
                   changed_.end());
    changed_.push_back(changedInstance);
    PimRecordAccess::SetRecordId(changed_.back(), GetRecordId());
    return E_SUCCESS;
}

Base::Collection::IList* CalEvent::GetRecurrenceExceptionsN(RecurrenceExceptionType type) const {
    auto* list = new ArrayList(ElementOwnership::Owned);
    SetLastResult(E_SUCCESS);
    if (type == RECURRENCE_EXCEPTION_REMOVED) {
        for (const Base::DateTime& date : removedDates_) list->Add(new Base::DateTime(date));
    } else if (type == RECURRENCE_EXCEPTION_CHANGED) {
        for (const CalEvent& changed : changed_) list->Add(new Base::DateTime(changed.recurrenceId_));
    } else {
        delete list;
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    return list;
}

}}  // namespace Qel::Social
