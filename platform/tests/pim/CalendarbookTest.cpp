/*
 * Checks how recurring events are expanded, stored, paged and kept apart by calendar. Event times
 * are handed over in UTC, while the event's zone decides on which local days and hours a rule
 * falls. Expansion is judged against python's dateutil, and storage against plain SQL on the
 * tables, so a mistake shared by the writing and the reading side still shows. In the tests an
 * event gets its record id from AddEvent, so reads, updates and removals by id come after it.
 * Text() gives both sides of the comparisons one spelling of a time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "PimTestSupport.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/LongLong.h"
#include "Qel/Social/Calendarbook.h"

using namespace Qel;
using namespace Qel::Social;
using Base::DateTime;
using Base::String;
using Base::Collection::IList;

namespace {

class CalendarbookTest : public pimtest::PimTest {};

// Carries no zone: the caller decides what the fields mean. RuleCase::localStart is built here as
// wall time, its from, to and removedUtc as UTC.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    DateTime t;
    t.SetValue(y, mo, d, h, mi, s);
    return t;
}

// Matches the "%Y-%m-%d %H:%M:%S" that the oracle script parses and prints, so times can be passed
// to it and compared as plain text. A four-digit year gives 19 characters, well within the buffer;
// milliseconds are dropped.
std::string Text(const DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(),
                  t.GetMinute(), t.GetSecond());
    return text;
}

// EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so don't
// compile in a function that returns one. An unknown id is reported as a failure and the test goes
// on with whatever the zone then holds.
Locales::TimeZone Zone(const char* id) {
    Locales::TimeZone zone;
    EXPECT_EQ(Locales::TimeZone::GetTimeZone(String(id), zone), E_SUCCESS) << id;
    return zone;
}

// The oracle: dateutil's rrule over the same local start, zone and range,
// removed dates left out; UTC starts, one per line.
const char* const kOracle = R"PY(
import sys
from datetime import datetime, timezone
from dateutil import rrule, tz
zone = tz.gettz(sys.argv[1])
start = datetime.strptime(sys.argv[2], "%Y-%m-%d %H:%M:%S").replace(tzinfo=zone)
rules = rrule.rruleset()
rules.rrule(rrule.rrulestr(sys.argv[3], dtstart=start))
for ex in filter(None, sys.argv[6].split(",")):
    rules.exdate(datetime.strptime(ex, "%Y-%m-%d %H:%M:%S").replace(tzinfo=timezone.utc))
lo = datetime.strptime(sys.argv[4], "%Y-%m-%d %H:%M:%S").replace(tzinfo=timezone.utc)
hi = datetime.strptime(sys.argv[5], "%Y-%m-%d %H:%M:%S").replace(tzinfo=timezone.utc)
print("\n".join(d.astimezone(timezone.utc).strftime("%Y-%m-%d %H:%M:%S") for d in rules.between(lo, hi, inc=True)))
)PY";

// One rule and the range it is asked over. localStart is wall time in `zone`, since a rule repeats
// at the same local hour; removedUtc holds the UTC starts of instances taken out of the series.
struct RuleCase {
    const char* name;
    const char* zone;
    DateTime localStart;
    const char* rule;
    DateTime from, to;   // UTC
    std::vector<DateTime> removedUtc;
};

// Stores one series at a time, asks the book for its instances and compares their UTC starts, in
// order, with what dateutil lists for the same input.
TEST_F(CalendarbookTest, InstancesMatchDateutilsRrule) {
    // Cases where a naive expansion goes wrong. "monthly 31st" skips short months without counting
    // them: Jan, Mar, May, Jul, Aug and Oct 31. "week start sunday" gives Mar 3, 9, 17, 23, 31 and
    // Apr 6; with weeks from Monday, Mar 9 would fall in a skipped week. "open-ended in a range"
    // must keep its three-day step from 2000, which lands on May 2, 5, 8, 11, 14 and 17 of 2030.
    const std::vector<RuleCase> cases = {
        {"daily count", "UTC", At(2024, 1, 1, 9), "FREQ=DAILY;COUNT=5", At(2023, 1, 1), At(2025, 1, 1), {}},
        {"weekly interval days", "Asia/Seoul", At(2024, 1, 1, 8, 30), "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE,FR;COUNT=10",
         At(2023, 1, 1), At(2025, 1, 1), {}},
        {"monthly 31st", "UTC", At(2024, 1, 31, 12), "FREQ=MONTHLY;BYMONTHDAY=31;COUNT=6", At(2024, 1, 1), At(2026, 1, 1), {}},
        {"last friday until", "America/New_York", At(2024, 1, 26, 17), "FREQ=MONTHLY;BYDAY=-1FR;UNTIL=20240901T000000Z",
         At(2024, 1, 1), At(2025, 1, 1), {}},
        {"second tuesday", "UTC", At(2024, 1, 9, 10), "FREQ=MONTHLY;BYDAY=2TU;COUNT=5", At(2024, 1, 1), At(2025, 1, 1), {}},
        {"leap day yearly", "UTC", At(2024, 2, 29, 7), "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;COUNT=3", At(2024, 1, 1),
         At(2040, 1, 1), {}},
        {"open-ended in a range", "UTC", At(2000, 1, 1, 6), "FREQ=DAILY;INTERVAL=3", At(2030, 5, 1), At(2030, 5, 20), {}},
        {"week start sunday", "UTC", At(2024, 3, 3, 9), "FREQ=WEEKLY;INTERVAL=2;BYDAY=SU,SA;WKST=SU;COUNT=6", At(2024, 1, 1),
         At(2025, 1, 1), {}},
        {"across a daylight-saving change", "Europe/Berlin", At(2024, 3, 28, 9), "FREQ=DAILY;COUNT=6", At(2024, 1, 1),
         At(2025, 1, 1), {}},
        {"removed instances", "UTC", At(2024, 5, 1, 9), "FREQ=WEEKLY;COUNT=6", At(2024, 1, 1), At(2025, 1, 1),
         {At(2024, 5, 8, 9), At(2024, 5, 22, 9)}},
    };
    Calendarbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        CalEvent event;
        Locales::TimeZone zone = Zone(c.zone);
        event.SetTimeZone(zone);
        // The event takes UTC. For Seoul, Monday 08:30 becomes Sunday 23:30 UTC on 2023-12-31, so
        // BYDAY=MO holds only in the event's zone and the range has to begin before 2024. For
        // Berlin, 09:00 is 08:00 UTC up to March 30 and 07:00 UTC from March 31.
        DateTime start = zone.WallTimeToUtcTime(c.localStart);
        DateTime end = start;
        end.AddMinutes(30);
        ASSERT_EQ(event.SetStartAndEndTime(start, end), E_SUCCESS);
        event.SetSubject(String(c.name));
        Recurrence rule;
        ASSERT_EQ(Recurrence::FromRuleText(String(c.rule), rule), E_SUCCESS);
        event.SetRecurrence(&rule);
        std::string removed;
        // The same dates go to the event and, joined by commas, to the script. With none removed
        // the text is empty, and the script's filter(None, ...) drops the single empty piece that
        // split() makes of it.
        for (const DateTime& date : c.removedUtc) {
            ASSERT_EQ(event.RemoveRecurrenceException(date), E_SUCCESS);
            removed += (removed.empty() ? "" : ",") + Text(date);
        }
        ASSERT_EQ(book.AddEvent(event), E_SUCCESS);

        // The GMT zone makes the book read from and to as UTC, as the script does. The counted
        // rules give ten instances at most, so the first page of 1000 holds the complete answer.
        std::unique_ptr<IList> instances(
            book.GetEventInstancesN(c.from, c.to, Locales::TimeZone::GetGmtTimeZone(), 1, 1000));
        ASSERT_NE(instances, nullptr);
        std::string ours;
        for (int i = 0; i < instances->GetCount(); ++i) {
            auto* instance = static_cast<CalEvent*>(instances->GetAt(i));
            if (instance->GetSubject() != String(c.name)) continue;
            EXPECT_TRUE(instance->IsInstance());
            ours += (ours.empty() ? "" : "\n") + Text(instance->GetStartTime());
        }
        instances->RemoveAll(true);
        // The order is that of sys.argv[1] to sys.argv[6] in the script: zone, local start, rule,
        // from, to, removed dates.
        std::string theirs =
            Python(kOracle, {c.zone, Text(c.localStart), c.rule, Text(c.from), Text(c.to), removed});
        EXPECT_EQ(ours, theirs);
        // Two empty texts would compare equal, so a case whose range misses its series must fail
        // here.
        EXPECT_FALSE(ours.empty());
        // The next case uses the same book, so this series has to go first.
        ASSERT_EQ(book.RemoveEvent(event.GetRecordId()), E_SUCCESS);
    }
}

TEST_F(CalendarbookTest, EveryFieldIsStoredAndReadBack) {
    Calendarbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    CalEvent event;
    event.SetSubject(String("Review"));
    event.SetLocation(String("Room 4"));
    event.SetDescription(String("Quarterly review"));
    event.SetTimeZone(Zone("Asia/Seoul"));
    // 10:00 to 11:30 on a Monday in Seoul, which fits the Monday and Thursday rule set below, so
    // the start itself is the first instance.
    event.SetStartAndEndTime(At(2024, 6, 3, 1), At(2024, 6, 3, 2, 30));
    event.SetCategory(EVENT_CATEGORY_MEETING);
    event.SetSensitivity(SENSITIVITY_CONFIDENTIAL);
    event.SetBusyStatus(BUSY_STATUS_TENTATIVE);
    event.SetPriority(EVENT_PRIORITY_HIGH);
    event.SetStatus(EVENT_STATUS_CONFIRMED);
    Reminder reminder(15);
    event.SetReminder(&reminder);
    // The id is raw bytes: eight are copied without a terminating NUL, which is why the check
    // further down builds its string with an explicit length of 8.
    Base::ByteBuffer uid;
    uid.Construct(8);
    uid.SetArray(reinterpret_cast<const byte*>("uid-0042"), 0, 8);
    uid.Flip();
    event.SetGlobalMeetingId(uid);
    Attendee organizer(String("boss@example.com"));
    organizer.SetName(String("Boss"));
    organizer.SetRole(ATTENDEE_ROLE_ORGANIZER);
    Attendee guest(String("guest@example.com"));
    guest.SetStatus(ATTENDEE_STATUS_ACCEPTED);
    event.AddAttendee(organizer);
    event.AddAttendee(guest);
    Recurrence rule;
    rule.SetFrequency(FREQ_WEEKLY);
    rule.SetDayOfWeek(CAL_MONDAY | CAL_THURSDAY);
    rule.SetCounts(8);
    event.SetRecurrence(&rule);
    ASSERT_EQ(book.AddEvent(event), E_SUCCESS);
    const std::string id = std::to_string(event.GetRecordId());
    // Enum values are compared as the numbers in the store, so renumbering a constant fails here
    // instead of quietly changing what existing rows mean. Category is 1, sensitivity 2, busy
    // status 3, priority 2 and status 1. The all_day 0 and the rule's WKST=MO were not set above;
    // they are what the store holds by default.
    EXPECT_EQ(Sql("SELECT calendar_id, category, subject, location, description, start_time, end_time, all_day, "
                  "time_zone, sensitivity, busy_status, priority, status, reminder_minutes, rrule, uid FROM events "
                  "WHERE id = " + id),
              "0|1|Review|Room 4|Quarterly review|2024-06-03 01:00:00.000|2024-06-03 02:30:00.000|0|Asia/Seoul|2|3|2|1|"
              "15|FREQ=WEEKLY;COUNT=8;BYDAY=MO,TH;WKST=MO|uid-0042");
    // Rows are read by position, which keeps the order of the AddAttendee calls. The organizer is
    // an attendee with role 2; the guest, given no name, has an empty one.
    EXPECT_EQ(Sql("SELECT email, name, role, status FROM attendees WHERE event_id = " + id + " ORDER BY position"),
              "boss@example.com|Boss|2|0\nguest@example.com||0|1");

    std::unique_ptr<CalEvent> back(book.GetEventN(event.GetRecordId()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTimeZone().GetId(), String("Asia/Seoul"));
    EXPECT_EQ(back->GetReminder()->GetMinutesBefore(), 15);
    EXPECT_TRUE(back->GetRecurrence()->Equals(rule));
    std::unique_ptr<Base::ByteBuffer> backUid(back->GetUIDN());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(backUid->GetPointer()), 8), "uid-0042");
    std::unique_ptr<IList> attendees(back->GetAllAttendeesN());
    EXPECT_EQ(attendees->GetCount(), 2);
    attendees->RemoveAll(true);

    // A changed and a removed instance are kept with the series.
    std::unique_ptr<CalEvent> second(back->GetInstanceN(At(2024, 6, 6, 1)));
    // An instance is looked up by its UTC start: June 6 01:00 is the series' second occurrence,
    // Thursday 10:00 in Seoul.
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsInstance());
    second->SetSubject(String("Review (moved)"));
    second->SetStartAndEndTime(At(2024, 6, 7, 3), At(2024, 6, 7, 4));
    // Although the instance now starts on June 7, it still replaces the one of June 6: the
    // recurrence_id checked below is the original start.
    ASSERT_EQ(back->AddRecurrenceException(*second), E_SUCCESS);
    ASSERT_EQ(back->RemoveRecurrenceException(At(2024, 6, 10, 1)), E_SUCCESS);
    EXPECT_EQ(back->GetInstanceN(At(2024, 6, 10, 1)), nullptr);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
    EXPECT_EQ(back->GetInstanceN(At(2024, 6, 4, 1)), nullptr);   // no instance on a Tuesday
    // Both exceptions were made on `back`, the copy read from the book; UpdateEvent hands them to
    // the store.
    ASSERT_EQ(book.UpdateEvent(*back), E_SUCCESS);
    // The two kinds are kept differently. A removed instance is just a date, while a changed one
    // is a row of its own in events, tied to the series by parent_id and to the replaced
    // occurrence by recurrence_id.
    EXPECT_EQ(Sql("SELECT date FROM event_removed_dates"), "2024-06-10 01:00:00.000");
    EXPECT_EQ(Sql("SELECT subject, recurrence_id FROM events WHERE parent_id = " + id),
              "Review (moved)|2024-06-06 01:00:00.000");
    std::unique_ptr<IList> instances(
        book.GetEventInstancesN(At(2024, 6, 1), At(2024, 6, 14), Locales::TimeZone::GetGmtTimeZone(), 1, 50));
    std::string seen;
    for (int i = 0; i < instances->GetCount(); ++i) {
        auto* e = static_cast<CalEvent*>(instances->GetAt(i));
        seen += Text(e->GetStartTime()) + " " + e->GetSubject().ToUtf8() + ";";
    }
    instances->RemoveAll(true);
    // The rule alone gives June 3, 6, 10 and 13 in this range. June 6 appears as the moved event
    // of June 7 at 03:00, June 10 is gone, and June 13 keeps the series' own subject.
    EXPECT_EQ(seen, "2024-06-03 01:00:00 Review;2024-06-07 03:00:00 Review (moved);2024-06-13 01:00:00 Review;");
    std::unique_ptr<CalEvent> stored(book.GetEventN(event.GetRecordId()));
    std::unique_ptr<IList> changed(stored->GetRecurrenceExceptionsN(RECURRENCE_EXCEPTION_CHANGED));
    // One and not two: the removed date is not among the changed exceptions.
    EXPECT_EQ(changed->GetCount(), 1);
    changed->RemoveAll(true);

    // Bounds.
    EXPECT_EQ(event.SetLocation(String(std::string(MAX_EVENT_LOCATION_LENGTH + 1, 'l').c_str())), E_INVALID_ARG);
    // Exactly the maximum length is accepted; the location above is one character over its own.
    EXPECT_EQ(event.SetDescription(String(std::string(MAX_EVENT_DESCRIPTION_LENGTH, 'd').c_str())), E_SUCCESS);
    EXPECT_EQ(event.SetStartAndEndTime(At(2024, 1, 2), At(2024, 1, 1)), E_INVALID_ARG);
    // A day mask may name several days in SetDayOfWeek, but a week starts on one day.
    EXPECT_EQ(rule.SetWeekStart(CAL_MONDAY | CAL_SUNDAY), E_INVALID_ARG);
    EXPECT_EQ(rule.SetWeekOfMonth(6), E_INVALID_ARG);
}

TEST_F(CalendarbookTest, InstancesArePagedAndFilteredByCategory) {
    Calendarbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    Locales::TimeZone seoul = Zone("Asia/Seoul");
    // A yearly birthday in a user's zone and three single appointments.
    CalEvent birthday;
    birthday.SetSubject(String("Birthday"));
    birthday.SetCategory(EVENT_CATEGORY_ANNIVERSARY);
    birthday.SetTimeZone(seoul);
    birthday.SetStartAndEndTime(At(2024, 3, 5, 3), At(2024, 3, 5, 4));
    Recurrence yearly;
    yearly.SetFrequency(FREQ_YEARLY);
    yearly.SetMonthOfYear(3);
    yearly.SetDayOfMonth(5);
    // A far end rather than none: the last day of the latest year DateTime can hold.
    yearly.SetUntil(At(DateTime::GetMaxValue().GetYear(), 12, 31));
    birthday.SetRecurrence(&yearly);
    ASSERT_EQ(book.AddEvent(birthday), E_SUCCESS);
    for (int day = 1; day <= 3; ++day) {
        CalEvent single;
        single.SetSubject(String(("Meeting " + std::to_string(day)).c_str()));
        single.SetStartAndEndTime(At(2030, 3, day, 1), At(2030, 3, day, 2));
        ASSERT_EQ(book.AddEvent(single), E_SUCCESS);
    }
    // The birthday of 2030 in Seoul's local day.
    std::unique_ptr<IList> day(book.GetEventInstancesN(At(2030, 3, 5), At(2030, 3, 5, 23, 59, 59), seoul, 1, 20,
                                                       EVENT_CATEGORY_ANNIVERSARY));
    // The range is read in the zone passed in. March 5 in Seoul runs from March 4 15:00 to March 5
    // 14:59:59 UTC, and the birthday at 03:00 UTC is noon there.
    ASSERT_EQ(day->GetCount(), 1);
    EXPECT_EQ(static_cast<CalEvent*>(day->GetAt(0))->GetSubject(), String("Birthday"));
    day->RemoveAll(true);
    std::unique_ptr<IList> none(book.GetEventInstancesN(At(2030, 3, 1), At(2030, 3, 4), seoul, 1, 20,
                                                        EVENT_CATEGORY_ANNIVERSARY));
    // The three meetings, at 10:00 Seoul time on March 1 to 3, lie in this range, so the category
    // filter alone keeps them out.
    EXPECT_EQ(none->GetCount(), 0);
    struct Page {
        int page, count;
        std::string subjects;
    };
    // Pages count from 1 and cut one list ordered by start, series and single events mixed: four
    // instances make two pages of two. A page past the end is an empty list, not null.
    for (const Page& p : {Page{1, 2, "Meeting 1,Meeting 2,"}, Page{2, 2, "Meeting 3,Birthday,"}, Page{3, 2, ""}}) {
        std::unique_ptr<IList> list(book.GetEventInstancesN(At(2030, 3, 1), At(2030, 3, 31), Locales::TimeZone::GetGmtTimeZone(),
                                                            p.page, p.count));
        ASSERT_NE(list, nullptr);
        std::string subjects;
        for (int i = 0; i < list->GetCount(); ++i) subjects += static_cast<CalEvent*>(list->GetAt(i))->GetSubject().ToUtf8() + ",";
        EXPECT_EQ(subjects, p.subjects) << p.page;
        list->RemoveAll(true);
    }
    std::unique_ptr<IList> ids(book.GetEventIdsN(EVENT_CATEGORY_ALL));
    // Ids are of stored events, so the yearly series counts once beside the three meetings.
    EXPECT_EQ(ids->GetCount(), 4);
    ids->RemoveAll(true);
    std::unique_ptr<IList> anniversaries(book.GetEventIdsN(EVENT_CATEGORY_ANNIVERSARY));
    ASSERT_EQ(anniversaries->GetCount(), 1);
    EXPECT_EQ(static_cast<Base::LongLong*>(anniversaries->GetAt(0))->ToLongLong(), birthday.GetRecordId());
    anniversaries->RemoveAll(true);
    // An open-ended daily rule over a century asks for at most the cap.
    CalEvent daily;
    Recurrence everyDay;
    everyDay.SetFrequency(FREQ_DAILY);
    daily.SetRecurrence(&everyDay);
    daily.SetStartAndEndTime(At(2000, 1, 1), At(2000, 1, 1, 1));
    ASSERT_EQ(book.AddEvent(daily), E_SUCCESS);
    // The rule has neither count nor end, and the range covers over 36,000 days. With 100000 asked
    // for per page, neither the range nor the page size is what stops the list.
    std::unique_ptr<IList> capped(book.GetEventInstancesN(At(2000, 1, 1), At(2099, 1, 1), Locales::TimeZone::GetGmtTimeZone(),
                                                          1, 100000));
    EXPECT_EQ(capped->GetCount(), MAX_EVENT_INSTANCES_PER_CALL);
    capped->RemoveAll(true);
}

TEST_F(CalendarbookTest, CalendarsFromThreeStrings) {
    CalendarbookManager manager;
    ASSERT_EQ(manager.Construct(), E_SUCCESS);
    CalendarbookId id = manager.CreateCalendarbook(String("exchange"), String("ann@example.com"), String("Work"));
    // Created calendars are numbered from 1 and failure is -1; the default book stores its events
    // under calendar 0.
    ASSERT_GE(id, 1);
    EXPECT_EQ(manager.CreateCalendarbook(String(std::string(101, 'x').c_str()), String("u"), String("n")), -1);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
    Calendarbook work;
    ASSERT_EQ(work.Construct(id, nullptr), E_SUCCESS);
    EXPECT_EQ(work.GetName(), String("Work"));
    ASSERT_EQ(work.UpdateName(String("Office")), E_SUCCESS);
    EXPECT_EQ(Sql("SELECT service_provider, user, name FROM calendars WHERE id = " + std::to_string(id)),
              "exchange|ann@example.com|Office");
    CalEvent event;
    // An event with nothing set is accepted.
    ASSERT_EQ(work.AddEvent(event), E_SUCCESS);
    Calendarbook phone;
    ASSERT_EQ(phone.Construct(), E_SUCCESS);
    // A book finds events of its own calendar only, even when asked by a valid record id.
    EXPECT_EQ(phone.GetEventN(event.GetRecordId()), nullptr);
    EXPECT_EQ(manager.DeleteCalendarbook(DEFAULT_CALENDARBOOK_ID), E_INVALID_OPERATION);
    EXPECT_EQ(manager.DeleteCalendarbook(id), E_SUCCESS);
    // Deleting the calendar takes its events along; the one added through `work` was the store's
    // sole event.
    EXPECT_EQ(Sql("SELECT count(*) FROM events"), "0");
    Calendarbook gone;
    EXPECT_EQ(gone.Construct(id, nullptr), E_OBJ_NOT_FOUND);
}

}  // namespace
