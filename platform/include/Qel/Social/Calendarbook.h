#pragma once
// One calendar of the phone: the default calendar or one made by
// CalendarbookManager. Lives in the same store as the address books (see
// Addressbook for listeners, lists and last results).

#include <memory>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Locales/TimeZone.h"
#include "Qel/Social/CalEvent.h"
#include "Qel/Social/IRecordEventListener.h"

namespace Qel { namespace Social {

class PimBookWatch;

class Calendarbook : public Base::Object {
public:
    Calendarbook();
    ~Calendarbook() override;
    Calendarbook(const Calendarbook&) = delete;
    Calendarbook& operator=(const Calendarbook&) = delete;

    // The default calendar; as Addressbook::Construct (E_INVALID_STATE,
    // E_DEVICE_BUSY).
    result Construct(const IRecordEventListener* pListener = nullptr);
    // A calendar by id; E_OBJ_NOT_FOUND when there is none.
    result Construct(CalendarbookId id, const IRecordEventListener* pListener);

    CalendarbookId GetId() const { return id_; }
    Base::String GetName() const;
    // E_INVALID_ARG over 100 characters.
    result UpdateName(const Base::String& name);

    // AddEvent stores a new event (not an instance) with its exceptions and
    // gives it an id; UpdateEvent rewrites a stored one. One transaction each.
    result AddEvent(CalEvent& event);
    result UpdateEvent(const CalEvent& event);
    result RemoveEvent(RecordId eventId);
    CalEvent* GetEventN(RecordId eventId) const;
    int GetEventCount() const;
    // The ids (LongLong objects) of the events of a category, or of all
    // with EVENT_CATEGORY_ALL, in record-id order.
    Base::Collection::IList* GetEventIdsN(EventCategory category = EVENT_CATEGORY_ALL) const;
    // Instances (CalEvent objects, IsInstance() for occurrences of a
    // series) overlapping [start, end] given in the time zone's local time,
    // ordered by start, of the category (or all), paged from 1; an empty list
    // past the last page. A repeating event expands within the range and at
    // most MAX_EVENT_INSTANCES_PER_CALL instances per call.
    Base::Collection::IList* GetEventInstancesN(const Base::DateTime& start, const Base::DateTime& end,
                                                const Locales::TimeZone& timeZone, int pageNo, int countPerPage,
                                                EventCategory category = EVENT_CATEGORY_ALL) const;
    // Removes every event later on this thread's loop and calls the listener
    // once with the number removed. E_INVALID_STATE without a loop.
    result RemoveAllEvents(IRecordClearResultListener* pListener);

private:
    result Open(CalendarbookId id, const IRecordEventListener* pListener);

    CalendarbookId id_ = -1;
    std::unique_ptr<PimBookWatch> watch_;
};

class CalendarbookManager : public Base::Object {
public:
    CalendarbookManager() = default;
    result Construct();
    // A new calendar from the service provider, its user and the calendar's
    // name; -1 on failure (E_INVALID_ARG for over-long texts, 100 each).
    CalendarbookId CreateCalendarbook(const Base::String& serviceProvider, const Base::String& user,
                                      const Base::String& name);
    // E_OBJ_NOT_FOUND, or E_INVALID_OPERATION for the default calendar.
    result DeleteCalendarbook(CalendarbookId id);

private:
    bool constructed_ = false;
};

}}  // namespace Qel::Social
