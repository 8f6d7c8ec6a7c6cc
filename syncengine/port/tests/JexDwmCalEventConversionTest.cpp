// Appointments written to the phone's calendar and read back through the
// conversion: every mapped field as tables of cases, recurrence rules,
// attendees with the organizer, all-day rules, time zone, UID, and the
// removed and changed occurrences of a series.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "JexDwmCalEventConversion.h"
#include "JexDwmValueConversions.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Social/Calendarbook.h"
#include "Qel/Social/PimHost.h"
#include "qeltest/QelTest.h"

using namespace Qel::Social;

namespace {
// Checks that appointments survive conversion to the phone's calendar format and back. Most tests
// start from base(), change some fields and pass the result through roundTrip(), which converts,
// stores, reloads by record id and converts back, so an expectation covers both directions and the
// store. A few convert by hand, to inspect the native event in between or to begin from a native
// one. The calendar and the Tokyo zone are shared by the helpers and must be set up before any of
// them runs.
class CalEventConversionTest : public qeltest::HostRootTest {
 protected:
  // The base class goes first, then the calendar is opened. Tokyo lies nine hours ahead of UTC
  // with no daylight saving, so the shifted times expected in the all-day test hold whatever the
  // date. A failed assertion here keeps the test body from running with an unopened calendar or an
  // empty zone.
  void SetUp() override {
    HostRootTest::SetUp();
    ASSERT_EQ(calendar.Construct(), E_SUCCESS);
    Qel::Locales::TimeZone tokyo;
    ASSERT_EQ(Qel::Locales::TimeZone::GetTimeZone(Qel::Base::String("Asia/Tokyo"), tokyo), E_SUCCESS);
    zone = qelTimeZoneToJexTimeZone(tokyo);
  }
  // Reverse order of SetUp: the store is closed while the base class's environment still stands.
  void TearDown() override {
    PimHost::CloseStore();
    HostRootTest::TearDown();
  }
  // A one-hour appointment at 10:00 on 5 March 2026 in Tokyo's zone.
  JexAppointment base() const {
    // Sets only zone, start and end. Summary, reminder, status, class and recurrence stay unset,
    // so a test that reads one of them without writing it sees what the conversion yields for an
    // absent field.
    JexAppointment a;
    a.setTimeZone(zone);
    a.setStartTime(JexDateTime(2026, 3, 5, 10, 0, 0, 0));
    a.setEndTime(JexDateTime(2026, 3, 5, 11, 0, 0, 0));
    return a;
  }
  // Written to a new native event, stored, read back from the store.
  JexAppointment roundTrip(const JexAppointment& written, bool syncExceptions = false, RecordId* id = nullptr) {
    // The id is taken after AddEvent, and the event is loaded afresh by that id, so values that
    // live only in the local object cannot satisfy a test. The same syncExceptions flag governs
    // both directions. Checks are EXPECT_ because ASSERT_ needs a function returning void; if the
    // event is not found, an empty appointment is returned and the caller's own checks fail too.
    // The calendar is not emptied between calls, so events of one test pile up without disturbing
    // each other.
    CalEvent event;
    EXPECT_EQ(jexAppointmentToQelCalEvent(written, event, syncExceptions), JEX_S_OK);
    EXPECT_EQ(calendar.AddEvent(event), E_SUCCESS);
    if (id) *id = event.GetRecordId();
    // The caller owns what GetEventN returns, hence the unique_ptr.
    std::unique_ptr<CalEvent> stored(calendar.GetEventN(event.GetRecordId()));
    JexAppointment read;
    EXPECT_NE(stored, nullptr);
    if (stored) EXPECT_EQ(qelCalEventToJexAppointment(*stored, read, syncExceptions), JEX_S_OK);
    return read;
  }
  // Narrows each UTF-16 unit to one char, so it is faithful only for ASCII, which is all these
  // tests use. A string whose c_str() is null gives an empty result.
  static std::string text(const JexString& s) {
    std::string out;
    for (uint32_t i = 0; s.c_str() && i < s.getLength(); ++i) out += static_cast<char>(s.c_str()[i]);
    return out;
  }
  // Counterpart of text(): widens char by char without decoding UTF-8, so pass ASCII only.
  static JexString jex(const std::string& s) {
    std::u16string wide(s.begin(), s.end());
    return JexString(wide.c_str());
  }
  Calendarbook calendar;
  // Set once in SetUp; base() puts it into the appointments, and tests compare the zone read back
  // with it.
  JexTimeZone zone;
};

// Leaves the display name unset on purpose of the attendee test, which expects the address in its
// place. Role 0 marks the organizer there.
JexMeetingParticipant participant(const char* email, uint8_t role, uint8_t status) {
  JexMeetingParticipant p;
  std::u16string wide(email, email + strlen(email));
  p.setEmailAddress(JexString(wide.c_str()));
  p.setRole(role);
  p.setStatus(status);
  return p;
}
}  // namespace

TEST_F(CalEventConversionTest, SingleFieldsRoundTrip) {
  JexAppointment a = base();
  a.setSummary(jex("Planning"));
  a.setLocation(jex("Room 4"));
  a.setDescription(jex("Agenda"));
  a.setClass(1);
  a.setReminder(true);
  a.setReminderMinutes(15);
  // Raw bytes with no terminating zero: sizeof gives exactly 5, so the comparison below also
  // catches a byte added or lost on the way.
  const uint8_t uid[] = {'u', 'i', 'd', '-', '1'};
  a.setGlobalMeetingId(JexBlob(uid, sizeof uid));
  a.setDateTimeStamp(JexDateTime(2026, 3, 1, 8, 0, 0, 0));
  const JexAppointment read = roundTrip(a);
  EXPECT_EQ(text(read.getSummary()), "Planning");
  EXPECT_EQ(text(read.getLocation()), "Room 4");
  EXPECT_EQ(text(read.getDescription()), "Agenda");
  EXPECT_EQ(read.getStartTime().getValue(), a.getStartTime().getValue());
  EXPECT_EQ(read.getEndTime().getValue(), a.getEndTime().getValue());
  // compare() returns 0 for equal, here for the zone and below for the UID blob.
  EXPECT_EQ(read.getTimeZone().compare(zone), 0);
  EXPECT_EQ(read.getClass(), 1);
  EXPECT_TRUE(read.isReminderSet());
  EXPECT_EQ(read.getReminderMinutes(), 15);
  EXPECT_EQ(read.getGlobalMeetingId().compare(a.getGlobalMeetingId()), 0);
  EXPECT_EQ(read.getDateTimeStamp().getValue(), a.getDateTimeStamp().getValue());
  // No critical time was written; it is expected to come back with the value of the time stamp.
  EXPECT_EQ(read.getCriticalTime().getValue(), a.getDateTimeStamp().getValue());
  // From here on the fields were never written, so these lines pin down what a plain timed, single
  // event without participants reads as.
  EXPECT_FALSE(read.isAllDay());
  EXPECT_FALSE(read.isRecurring());
  EXPECT_EQ(read.getStatus(), 0);
  EXPECT_FALSE(read.hasAttendees());
}

TEST_F(CalEventConversionTest, TablesOfBusyPriorityStatusTextsAndReminders) {
  // One row is one field: write sets it on a fresh appointment, read turns what came back into a
  // string. The common string type lets numbers, texts and flags share one table. A new mapped
  // value normally needs just another row.
  const struct {
    const char* name;
    std::function<void(JexAppointment&)> write;
    std::function<std::string(const JexAppointment&)> read;
    // Often not the value written, because the conversion narrows it. Priority 2 comes back as 1
    // and 8 as 9, while 5 stays; busy type 7 comes back as 3. A subject of 100 characters is kept,
    // but one of 101 is cut to 96 plus three dots, 99 in all, and a description of 1001 ends at
    // 999. A reminder of 50000 minutes is capped at 4 * 7 * 24 * 60 = 40320.
    std::string expected;
  } cases[] = {
      {"busy 0", [](JexAppointment& a) { a.setBusyType(0); }, [](const JexAppointment& a) { return std::to_string(a.getBusyType()); }, "0"},
      {"busy 1", [](JexAppointment& a) { a.setBusyType(1); }, [](const JexAppointment& a) { return std::to_string(a.getBusyType()); }, "1"},
      {"busy 2", [](JexAppointment& a) { a.setBusyType(2); }, [](const JexAppointment& a) { return std::to_string(a.getBusyType()); }, "2"},
      {"busy 7", [](JexAppointment& a) { a.setBusyType(7); }, [](const JexAppointment& a) { return std::to_string(a.getBusyType()); }, "3"},
      {"priority 5", [](JexAppointment& a) { a.setPriority(5); }, [](const JexAppointment& a) { return std::to_string(a.getPriority()); }, "5"},
      {"priority 2", [](JexAppointment& a) { a.setPriority(2); }, [](const JexAppointment& a) { return std::to_string(a.getPriority()); }, "1"},
      {"priority 8", [](JexAppointment& a) { a.setPriority(8); }, [](const JexAppointment& a) { return std::to_string(a.getPriority()); }, "9"},
      {"class 2", [](JexAppointment& a) { a.setClass(2); }, [](const JexAppointment& a) { return std::to_string(a.getClass()); }, "2"},
      {"class 5 is not written", [](JexAppointment& a) { a.setClass(5); }, [](const JexAppointment& a) { return std::to_string(a.getClass()); }, "0"},
      {"status tentative", [](JexAppointment& a) { a.setStatus(1); }, [](const JexAppointment& a) { return std::to_string(a.getStatus()); }, "1"},
      {"status cancelled", [](JexAppointment& a) { a.setStatus(2); }, [](const JexAppointment& a) { return std::to_string(a.getStatus()); }, "2"},
      {"subject of 100", [](JexAppointment& a) { a.setSummary(jex(std::string(100, 's'))); },
       [](const JexAppointment& a) { return text(a.getSummary()); }, std::string(100, 's')},
      {"subject of 101", [](JexAppointment& a) { a.setSummary(jex(std::string(101, 's'))); },
       [](const JexAppointment& a) { return text(a.getSummary()); }, std::string(96, 's') + "..."},
      {"location of 120", [](JexAppointment& a) { a.setLocation(jex(std::string(120, 'l'))); },
       [](const JexAppointment& a) { return text(a.getLocation()); }, std::string(96, 'l') + "..."},
      {"description of 1001", [](JexAppointment& a) { a.setDescription(jex(std::string(1001, 'd'))); },
       [](const JexAppointment& a) { return std::to_string(a.getDescription().getLength()); }, "999"},
      {"no subject reads empty", [](JexAppointment&) {}, [](const JexAppointment& a) { return "[" + text(a.getSummary()) + "]"; }, "[]"},
      {"reminder over four weeks", [](JexAppointment& a) { a.setReminder(true); a.setReminderMinutes(50000); },
       [](const JexAppointment& a) { return std::to_string(a.getReminderMinutes()); }, "40320"},
      {"negative reminder leaves none", [](JexAppointment& a) { a.setReminder(true); a.setReminderMinutes(-5); },
       [](const JexAppointment& a) { return a.isReminderSet() ? "set" : "none"; }, "none"},
      {"no reminder flag", [](JexAppointment& a) { a.setReminderMinutes(30); },
       [](const JexAppointment& a) { return a.isReminderSet() ? "set" : "none"; }, "none"},
  };
  // Every row starts again from base(), so no setting leaks into the next. EXPECT_ lets the
  // remaining rows run after a failure, and the trace names the row at fault.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JexAppointment a = base();
    c.write(a);
    EXPECT_EQ(c.read(roundTrip(a)), c.expected);
  }
}

TEST_F(CalEventConversionTest, RecurrenceRulesRoundTrip) {
  // Frequency runs 0 daily, 1 weekly, 2 monthly, 3 yearly, as the cases below use it.
  const auto rule = [](uint8_t frequency) {
    JexRecurrenceRule r;
    r.setFrequency(frequency);
    return r;
  };
  // The base start, 5 March 2026, is a Thursday and so matches neither the Monday and Wednesday
  // rule nor the last Friday one. That does no harm here: the checks compare the fields of the
  // rule, not the dates it produces.
  const struct {
    const char* name;
    JexRecurrenceRule rule;
    // Sets the parts beyond the frequency; check then sees the rule as read back from the store.
    std::function<void(JexRecurrenceRule&)> more;
    std::function<void(const JexRecurrenceRule&)> check;
  } cases[] = {
      {"weekly on Monday and Wednesday from Monday, every 2 weeks, 10 times", rule(1),
       [](JexRecurrenceRule& r) { r.setFirstDayOfWeek(1); r.setInterval(2); r.setCount(10); r.setDayOfWeekMask(2 | 8); },
       [](const JexRecurrenceRule& r) {
         EXPECT_EQ(r.getFrequency(), 1);
         EXPECT_EQ(r.getFirstDayOfWeek(), 1);
         EXPECT_EQ(r.getInterval(), 2u);
         EXPECT_EQ(r.getCount(), 10u);
         EXPECT_FALSE(r.hasUntil());
         // The mask has one bit per weekday, counted from Sunday as 1: Monday 2 and Wednesday 8
         // make 10. By the same count Tuesday is 4 and Friday 32 in the cases below.
         EXPECT_EQ(r.getDayOfWeekMask(), 10);
       }},
      {"count and until: only the count", rule(0),
       [](JexRecurrenceRule& r) { r.setCount(3); r.setUntil(JexDateTime(2026, 4, 1, 0, 0, 0, 0)); },
       [](const JexRecurrenceRule& r) {
         // A rule ends by count or by date, not both; when both are given the count wins and the
         // date is dropped.
         EXPECT_EQ(r.getCount(), 3u);
         EXPECT_FALSE(r.hasUntil());
       }},
      {"neither: until the platform's last date, an open end", rule(0), [](JexRecurrenceRule&) {},
       [](const JexRecurrenceRule& r) {
         // The native rule carries a far end date in place of no end. Reading must turn that date
         // back into an absent until, or an endless series would gain an end after one sync.
         EXPECT_FALSE(r.hasCount());
         EXPECT_FALSE(r.hasUntil());
       }},
      {"an until date", rule(0), [](JexRecurrenceRule& r) { r.setUntil(JexDateTime(2026, 4, 1, 0, 0, 0, 0)); },
       [](const JexRecurrenceRule& r) {
         // ASSERT_ leaves only this lambda, which is enough to keep getUntil() from being read
         // when there is none.
         ASSERT_TRUE(r.hasUntil());
         EXPECT_EQ(r.getUntil().getValue(), JexDateTime(2026, 4, 1, 0, 0, 0, 0).getValue());
       }},
      {"monthly on the last Friday; a month is not written", rule(2),
       [](JexRecurrenceRule& r) { r.setCount(4); r.setDayInstanceNumber(-1); r.setDayOfWeekMask(32); r.setByMonth(6); },
       [](const JexRecurrenceRule& r) {
         // Instance -1 with the Friday bit means the last Friday. The month, 6, was set as well
         // but belongs to yearly rules, so it must be absent afterwards.
         EXPECT_EQ(r.getDayInstanceNumber(), -1);
         EXPECT_EQ(r.getDayOfWeekMask(), 32);
         EXPECT_FALSE(r.hasByMonth());
       }},
      {"yearly on 5 March", rule(3), [](JexRecurrenceRule& r) { r.setCount(2); r.setByMonth(3); r.setByMonthDay(5); },
       [](const JexRecurrenceRule& r) {
         EXPECT_EQ(r.getFrequency(), 3);
         EXPECT_EQ(r.getByMonth(), 3);
         EXPECT_EQ(r.getByMonthDay(), 5);
       }},
      {"daily: a day mask is not written", rule(0), [](JexRecurrenceRule& r) { r.setCount(2); r.setDayOfWeekMask(4); },
       [](const JexRecurrenceRule& r) { EXPECT_FALSE(r.hasDayOfWeekMask()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JexAppointment a = base();
    // The table is const, so the rule is copied before more() changes it.
    JexRecurrenceRule r = c.rule;
    c.more(r);
    a.setRecurrenceRule(r);
    const JexAppointment read = roundTrip(a);
    EXPECT_TRUE(read.isRecurring());
    c.check(read.getRecurrenceRule());
  }
}

TEST_F(CalEventConversionTest, AttendeesOrganizerAndMeetingStatus) {
  JexAppointment a = base();
  a.addAttendee(participant("org@x.test", 0, 0));
  a.addAttendee(participant("MAILTO:bob@x.test", 1, 1));
  a.addAttendee(participant("cy@x.test", 2, 3));
  a.setMeetingStatus(4);  // declined: event status confirmed
  CalEvent event;
  // Converted step by step rather than with roundTrip(), since the status of the native event has
  // to be seen before it is stored.
  ASSERT_EQ(jexAppointmentToQelCalEvent(a, event, false), JEX_S_OK);
  EXPECT_EQ(event.GetStatus(), EVENT_STATUS_CONFIRMED);
  ASSERT_EQ(calendar.AddEvent(event), E_SUCCESS);
  std::unique_ptr<CalEvent> stored(calendar.GetEventN(event.GetRecordId()));
  JexAppointment read;
  ASSERT_EQ(qelCalEventToJexAppointment(*stored, read, false), JEX_S_OK);
  // Fatal, because the loop below reads indexes 0 to 2.
  ASSERT_EQ(read.getNumberOfAttendees(), 3u);
  std::string seen;
  for (uint32_t i = 0; i < 3; ++i) {
    const JexMeetingParticipant p = read.getAttendee(i);
    seen += text(p.getEmailAddress()) + ":" + std::to_string(p.getRole()) + "/" + std::to_string(p.getStatus()) + "=" +
            text(p.getDisplayName()) + " ";
  }
  EXPECT_EQ(seen, "org@x.test:0/0=org@x.test bob@x.test:1/1=bob@x.test cy@x.test:2/3=cy@x.test ");
  EXPECT_TRUE(read.hasOrganizer());
  EXPECT_EQ(text(read.getOrganizer().getEmailAddress()), "org@x.test");
  EXPECT_FALSE(read.hasStatus());  // meeting status is derived elsewhere

  // An organizer given only as cal_organizer is written as an attendee.
  JexAppointment separate = base();
  separate.addAttendee(participant("ann@x.test", 1, 0));
  separate.setOrganizer(participant("boss@x.test", 0, 0));
  // One attendee plus the separate organizer makes 2; a count of 1 would mean the organizer was
  // lost.
  EXPECT_EQ(roundTrip(separate).getNumberOfAttendees(), 2u);

  // Only an organizer: listed, but no cal_organizer, and the status comes
  // from the event.
  JexAppointment alone = base();
  alone.addAttendee(participant("org@x.test", 0, 0));
  // Meeting status 6 cancels the event. With no other attendee it is read back as the ordinary
  // status 2, whereas the meeting with three participants above has no status at all.
  alone.setMeetingStatus(6);
  const JexAppointment readAlone = roundTrip(alone);
  EXPECT_EQ(readAlone.getNumberOfAttendees(), 1u);
  EXPECT_FALSE(readAlone.hasOrganizer());
  EXPECT_EQ(readAlone.getStatus(), 2);  // cancelled

  // An attendee without an address cannot be turned into a participant, and the conversion reports
  // that instead of returning an empty one.
  Attendee nobody;
  JexMeetingParticipant out;
  EXPECT_EQ(qelAttendeeToJexMeetingParticipant(nobody, out), JEX_E_FAILED);
}

TEST_F(CalEventConversionTest, AllDayRules) {
  // Midnight to midnight of different days: an all-day event even unflagged.
  JexAppointment day = base();
  // The all-day flag is left alone; the two midnights alone must lead to an all-day event.
  day.setStartTime(JexDateTime(2026, 3, 5, 0, 0, 0, 0));
  day.setEndTime(JexDateTime(2026, 3, 6, 0, 0, 0, 0));
  const JexAppointment read = roundTrip(day);
  EXPECT_TRUE(read.isAllDay());
  // Unlike the timed event in the first test, the value is not returned as written: midnight of 5
  // March in Tokyo is 15:00 on 4 March in UTC, nine hours earlier.
  EXPECT_EQ(read.getStartTime().getValue(), JexDateTime(2026, 3, 4, 15, 0, 0, 0).getValue());  // Tokyo midnight
  EXPECT_EQ(read.getEndTime().getValue(), JexDateTime(2026, 3, 5, 15, 0, 0, 0).getValue());
  // Same day of the month: not all-day.
  JexAppointment month = base();
  month.setStartTime(JexDateTime(2026, 3, 1, 0, 0, 0, 0));
  month.setEndTime(JexDateTime(2026, 4, 1, 0, 0, 0, 0));
  EXPECT_FALSE(roundTrip(month).isAllDay());

  // Native all-day events: an end equal to the start, or 36 hours, is one day.
  for (int hours : {0, 36}) {
    SCOPED_TRACE(hours);
    // Built natively and converted without being stored, so that the reading direction alone meets
    // these odd ends.
    CalEvent native;
    native.SetTimeZone(jexTimeZoneToQelTimeZone(zone));
    native.SetAllDayEvent(true);
    Qel::Base::DateTime start;
    start.SetValue(2026, 3, 5);
    Qel::Base::DateTime end = start;
    // Gives an end of 5 March 00:00 for 0 hours and 6 March 12:00 for 36.
    end.AddHours(hours);
    ASSERT_EQ(native.SetStartAndEndTime(start, end), E_SUCCESS);
    JexAppointment out;
    ASSERT_EQ(qelCalEventToJexAppointment(native, out, false), JEX_S_OK);
    EXPECT_EQ(out.getStartTime().getValue(), JexDateTime(2026, 3, 4, 15, 0, 0, 0).getValue());
    // The same end for both inputs, exactly 24 hours after the start: an empty span is raised to
    // one day and the half day beyond is dropped.
    EXPECT_EQ(out.getEndTime().getValue(), JexDateTime(2026, 3, 5, 15, 0, 0, 0).getValue());
  }
}

TEST_F(CalEventConversionTest, ExceptionsOfASeriesOnlyWhenSynchronised) {
  JexAppointment series = base();
  series.setSummary(jex("Daily"));
  // Five daily occurrences at 09:00, from 2 to 6 March. The 3rd is removed and the 4th moved,
  // which leaves the 5th untouched for the single-occurrence checks at the end.
  series.setStartTime(JexDateTime(2026, 3, 2, 9, 0, 0, 0));
  series.setEndTime(JexDateTime(2026, 3, 2, 10, 0, 0, 0));
  JexRecurrenceRule rule;
  rule.setFrequency(0);
  rule.setCount(5);
  series.setRecurrenceRule(rule);
  series.addDeletedOccurrence(JexDateTime(2026, 3, 3, 9, 0, 0, 0));
  JexAppointment moved;
  // The recurrence id is the start the occurrence had in the series, 09:00, not the new one at
  // 13:00. It is what ties the exception to its place, so it must match an occurrence of the rule
  // exactly.
  moved.setRecurrenceId(JexDateTime(2026, 3, 4, 9, 0, 0, 0));
  moved.setSummary(jex("Moved"));
  moved.setStartTime(JexDateTime(2026, 3, 4, 13, 0, 0, 0));
  moved.setEndTime(JexDateTime(2026, 3, 4, 14, 0, 0, 0));
  series.addException(moved);

  // Filled in by roundTrip(); needed further down to load this series again.
  RecordId id = -1;
  const JexAppointment read = roundTrip(series, true, &id);
  // Fatal, like the count of exceptions below, because entry 0 is read next.
  ASSERT_EQ(read.getNumberOfDeletedOccurrences(), 1u);
  EXPECT_EQ(read.getDeletedOccurrence(0).getValue(), JexDateTime(2026, 3, 3, 9, 0, 0, 0).getValue());
  ASSERT_EQ(read.getNumberOfExceptions(), 1u);
  const JexAppointment exception = read.getException(0u);
  EXPECT_EQ(text(exception.getSummary()), "Moved");
  EXPECT_EQ(exception.getRecurrenceId().getValue(), JexDateTime(2026, 3, 4, 9, 0, 0, 0).getValue());
  EXPECT_EQ(exception.getStartTime().getValue(), JexDateTime(2026, 3, 4, 13, 0, 0, 0).getValue());

  // Without synchronised exceptions nothing of them is written or read, and
  // a single occurrence is refused.
  const JexAppointment plain = roundTrip(series, false);
  EXPECT_FALSE(plain.hasDeletedOccurrences());
  EXPECT_FALSE(plain.hasExceptions());
  std::unique_ptr<CalEvent> stored(calendar.GetEventN(id));
  // The occurrence is looked up by its start in the series, converted to the native date type. The
  // result is a separate object that the caller owns.
  std::unique_ptr<CalEvent> occurrence(stored->GetInstanceN(Qel::Base::DateTime(
      jexDateTimeToQelDateTime(JexDateTime(2026, 3, 5, 9, 0, 0, 0)))));
  ASSERT_NE(occurrence, nullptr);
  JexAppointment single;
  EXPECT_EQ(qelCalEventToJexAppointment(*occurrence, single, false), JEX_E_UNSUPPORTED);
  // Refused does not mean untouched: the zone has already been set on the output when the error is
  // returned, so a caller must go by the result code.
  EXPECT_EQ(single.getSize(), 1);  // only the time zone
  JexAppointment synced;
  // The same occurrence is accepted once exceptions are synchronised, and its start in the series
  // becomes its recurrence id.
  ASSERT_EQ(qelCalEventToJexAppointment(*occurrence, synced, true), JEX_S_OK);
  EXPECT_EQ(synced.getRecurrenceId().getValue(), JexDateTime(2026, 3, 5, 9, 0, 0, 0).getValue());
}
