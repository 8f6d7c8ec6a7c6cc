#include "Qel/Social/Calendarbook.h"

#include <algorithm>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/LongLong.h"
#include "Qel/Host/EventLoop.h"
#include "social/pim/PimBookWatch.h"
#include "social/pim/PimRecordAccess.h"
#include "social/pim/PimStore.h"
#include "social/pim/RecurrenceExpansion.h"

namespace Qel { namespace Social {

namespace {

using Base::Collection::ArrayList;
using Base::Collection::ElementOwnership;
using Base::Collection::IList;

constexpr int kMaxBookText = 100;

IList* Fail(result r) {
    SetLastResult(r);
    return nullptr;
}

std::shared_ptr<PimStore> StoreOrFail(result& r) {
    std::shared_ptr<PimStore> store;
    r = PimStore::Open(store);
    return r == E_SUCCESS ? store : nullptr;
}

// One instance found in a range: its times and the event it belongs to.
struct Found {
    Base::DateTime start;
    Base::DateTime end;
    Base::DateTime recurrenceId;
    const CalEvent* source;   // the series (or single event) or a changed instance
    bool isInstance;
};

}  // namespace

Calendarbook::Calendarbook() = default;
Calendarbook::~Calendarbook() = default;

result Calendarbook::Construct(const IRecordEventListener* pListener) { return Open(DEFAULT_CALENDARBOOK_ID, pListener); }

result Calendarbook::Construct(CalendarbookId id, const IRecordEventListener* pListener) { return Open(id, pListener); }

result Calendarbook::Open(CalendarbookId id, const IRecordEventListener* pListener) {
    if (watch_ != nullptr) return E_INVALID_STATE;
    result r = PimBookWatch::Open(BOOK_KIND_CALENDAR, id, pListener, watch_);
    if (r == E_SUCCESS) id_ = id;
    return r;
}

Base::String Calendarbook::GetName() const {
    result r;
    Base::String name;
    auto store = StoreOrFail(r);
    if (store != nullptr) r = store->GetBookName(BOOK_KIND_CALENDAR, id_, name);
    SetLastResult(r);
    return name;
}

#define CALENDAR_STORE(store)                    \
    if (watch_ == nullptr) return E_INVALID_STATE; \
    result r_;                                   \
    auto store = StoreOrFail(r_);                \
    if (store == nullptr) return r_

result Calendarbook::UpdateName(const Base::String& name) {
    CALENDAR_STORE(store);
    if (!FitsLength(name, kMaxBookText)) return E_INVALID_ARG;
    return store->RenameCalendar(id_, name, watch_->Origin());
}

result Calendarbook::AddEvent(CalEvent& event) {
    CALENDAR_STORE(store);
    return store->AddEvent(id_, event, watch_->Origin());
}

result Calendarbook::UpdateEvent(const CalEvent& event) {
    CALENDAR_STORE(store);
    return store->UpdateEvent(id_, event, watch_->Origin());
}

result Calendarbook::RemoveEvent(RecordId eventId) {
    CALENDAR_STORE(store);
    return store->RemoveEvent(id_, eventId, watch_->Origin());
}

CalEvent* Calendarbook::GetEventN(RecordId eventId) const {
    if (watch_ == nullptr) return reinterpret_cast<CalEvent*>(Fail(E_INVALID_STATE));
    result r;
    auto store = StoreOrFail(r);
    auto* event = new CalEvent();
    if (store != nullptr) r = store->LoadEvent(id_, eventId, *event);
    SetLastResult(r);
    if (r == E_SUCCESS) return event;
    delete event;
    return nullptr;
}

int Calendarbook::GetEventCount() const {
    result r = E_INVALID_STATE;
    int count = -1;
    if (watch_ != nullptr) {
        auto store = StoreOrFail(r);
        if (store != nullptr) r = store->CountRecords(id_, RECORD_TYPE_EVENT, count);
    }
    SetLastResult(r);
    return r == E_SUCCESS ? count : -1;
}

IList* Calendarbook::GetEventIdsN(EventCategory category) const {
    if (watch_ == nullptr) return Fail(E_INVALID_STATE);
    if (category < EVENT_CATEGORY_APPOINTMENT || category > EVENT_CATEGORY_ALL) return Fail(E_INVALID_ARG);
    result r;
    auto store = StoreOrFail(r);
    if (store == nullptr) return Fail(r);
    std::vector<RecordId> ids;
    r = store->EventIds(id_, category, ids);
    if (r != E_SUCCESS) return Fail(r);
    auto* list = new ArrayList(ElementOwnership::Owned);
    for (RecordId id : ids) list->Add(new Base::LongLong(id));
    SetLastResult(E_SUCCESS);
    return list;
}

IList* Calendarbook::GetEventInstancesN(const Base::DateTime& start, const Base::DateTime& end,
                                        const Locales::TimeZone& timeZone, int pageNo, int countPerPage,
                                        EventCategory category) const {
    if (watch_ == nullptr) return Fail(E_INVALID_STATE);
    if (pageNo < 1 || countPerPage < 1 || end < start || category < EVENT_CATEGORY_APPOINTMENT ||
        category > EVENT_CATEGORY_ALL) {
        return Fail(E_INVALID_ARG);
    }
    result r;
    auto store = StoreOrFail(r);
    if (store == nullptr) return Fail(r);
    std::vector<RecordId> ids;
    r = store->EventIds(id_, category, ids);
    if (r != E_SUCCESS) return Fail(r);
    const Base::DateTime from = ZoneTimeToUtc(start, timeZone);
    const Base::DateTime to = ZoneTimeToUtc(end, timeZone);

    std::vector<CalEvent> events(ids.size());
    std::vector<Found> found;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (store->LoadEvent(id_, ids[i], events[i]) != E_SUCCESS) continue;
        const CalEvent& event = events[i];
        // All-day events keep local dates: compare them in the asked zone's local time.
        const Base::DateTime evFrom = event.IsAllDayEvent() ? start : from;
        const Base::DateTime evTo = event.IsAllDayEvent() ? end : to;
        std::vector<Occurrence> occurrences;
        int room = MAX_EVENT_INSTANCES_PER_CALL - static_cast<int>(found.size());
        if (room <= 0) break;
        ExpandSeries(event, evFrom, evTo, room, occurrences);
        const bool series = event.GetRecurrence() != nullptr;
        for (const Occurrence& o : occurrences) {
            bool changed = false;
            for (const CalEvent& c : event.GetChangedInstances()) changed = changed || c.GetRecurrenceId() == o.recurrenceId;
            if (!changed) found.push_back({o.start, o.end, o.recurrenceId, &event, series});
        }
        for (const CalEvent& c : event.GetChangedInstances()) {
            if (c.GetStartTime() <= evTo && c.GetEndTime() >= evFrom) {
                found.push_back({c.GetStartTime(), c.GetEndTime(), c.GetRecurrenceId(), &c, true});
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.start < b.start; });
    if (static_cast<int>(found.size()) > MAX_EVENT_INSTANCES_PER_CALL) found.resize(MAX_EVENT_INSTANCES_PER_CALL);

    auto* list = new ArrayList(ElementOwnership::Owned);
    long long first = static_cast<long long>(pageNo - 1) * countPerPage;
    for (long long i = first; i < static_cast<long long>(found.size()) && i < first + countPerPage; ++i) {
        const Found& f = found[static_cast<std::size_t>(i)];
        auto* instance = new CalEvent(*f.source);
        if (f.isInstance) {
            PimRecordAccess::ClearSeries(*instance);
            instance->SetStartAndEndTime(f.start, f.end);
            PimRecordAccess::SetInstance(*instance, f.recurrenceId);
        }
        list->Add(instance);
    }
    SetLastResult(E_SUCCESS);
    return list;
}

result Calendarbook::RemoveAllEvents(IRecordClearResultListener* pListener) {
    if (watch_ == nullptr) return E_INVALID_STATE;
    if (pListener == nullptr) return E_INVALID_ARG;
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (loop == nullptr) return E_INVALID_STATE;
    long bookId = id_;
    std::string origin = watch_->Origin();
    bool posted = loop->Post([bookId, origin, pListener] {
        std::shared_ptr<PimStore> store;
        int removed = 0;
        if (PimStore::Open(store) == E_SUCCESS) store->RemoveAllRecords(bookId, RECORD_TYPE_EVENT, origin, removed);
        pListener->OnAllRecordsCleared(RECORD_TYPE_EVENT, static_cast<unsigned long>(removed));
    });
    return posted ? E_SUCCESS : E_INVALID_STATE;
}

result CalendarbookManager::Construct() {
    if (constructed_) return E_INVALID_STATE;
    std::shared_ptr<PimStore> store;
    result r = PimStore::OpenForBooks(store);
    if (r != E_SUCCESS) return r;
    constructed_ = true;
    return E_SUCCESS;
}

CalendarbookId CalendarbookManager::CreateCalendarbook(const Base::String& serviceProvider, const Base::String& user,
                                                       const Base::String& name) {
    std::shared_ptr<PimStore> store;
    result r = constructed_ ? PimStore::Open(store) : E_INVALID_STATE;
    if (r == E_SUCCESS && (!FitsLength(serviceProvider, kMaxBookText) || !FitsLength(user, kMaxBookText) ||
                           !FitsLength(name, kMaxBookText))) {
        r = E_INVALID_ARG;
    }
    long id = -1;
    if (r == E_SUCCESS) r = store->CreateCalendar(serviceProvider, user, name, id);
    SetLastResult(r);
    return r == E_SUCCESS ? id : -1;
}

result CalendarbookManager::DeleteCalendarbook(CalendarbookId id) {
    std::shared_ptr<PimStore> store;
    if (!constructed_) return E_INVALID_STATE;
    result r = PimStore::OpenForBooks(store);
    return r != E_SUCCESS ? r : store->DeleteBook(BOOK_KIND_CALENDAR, id, HostOrigin());
}

}}  // namespace Qel::Social
