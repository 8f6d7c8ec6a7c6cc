// The calendar functions of the device API over the phone's calendars:
// folders and their sync flags, the queries by condition, by day and by
// summary and start, reads narrowed to a mask with conflicts, the window
// query expanding series with deleted occurrences and exceptions, and the
// changes with the meeting mails that follow them.

#include "JexCalendarTestSupport.h"
#include "JexDeviceCalendarAPI.h"

using namespace calendartest;

namespace {
std::vector<std::string> summariesOf(const JexObjectList& list) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    const JexAppointment a(list.getAt(i));
    if (a.isNull()) {
      out.push_back("<null>");
      continue;
    }
    const JexDateTime start = a.getStartTime();
    std::string line = text(a.getSummary()) + "@" + std::to_string(start.getDay()) + "." +
                       std::to_string(start.getHour());
    if (a.containsKey(JEX_KEY_CALENDAR_HAS_CONFLICT)) line += a.getBoolean(JEX_KEY_CALENDAR_HAS_CONFLICT, false) ? "!" : "";
    out.push_back(line);
  }
  return out;
}

JexIntArrayMap maskOf(std::initializer_list<int32_t> keys) {
  JexIntArrayMap mask;
  for (int32_t key : keys) mask.put(key, JexObject());
  return mask;
}

class CalendarAPITest : public CalendarTest {
 protected:
  JexSyncItemIdentifier* create(const JexAppointment& a) {
    JexSyncItemIdentifier* id = nullptr;
    EXPECT_EQ(JexCalendarCreateAppointment(calendar, a, &id, true, JexMail(JexObject())), JEX_S_OK);
    ids.add(id);
    if (id) id->release();
    return id;
  }
  JexSyncItemIdentifierList ids;
};
}  // namespace

TEST_F(CalendarAPITest, FoldersAndTheirSyncFlags) {
  Run(true, [&](CalendarContext&) {
    // Every folder synchronised: each gets a calendar of its own.
    JexSettingsMediator* settings = account->getSettingsMediator(257);
    auto mode = [&](int value) {
      settings->setValue(0, JEX_CALENDAR_SETTING_SYNC_MODE, JexInteger(value), false, false, false);
      settings->commit();
    };
    mode(2);
    JexCalendarFolder work;
    work.setFolderName(JexString(u"Work"));
    EXPECT_EQ(JexCalendarAddFolder(calendar, work, nullptr, nullptr), JEX_S_OK);  // no out-parameter
    JexCalendarFolder home;
    home.setFolderName(JexString(u"Home"));
    JexSyncFolderIdentifier* homeId = nullptr;
    ASSERT_EQ(JexCalendarAddFolder(calendar, home, nullptr, &homeId), JEX_S_OK);
    ASSERT_NE(homeId, nullptr);
    EXPECT_EQ(JexCalendarGetFolderList(calendar, nullptr).getCount(), 2);
    EXPECT_EQ(Sqlite("select count(*) from calendars"), "3");
    EXPECT_EQ(text(JexCalendarGetFolder(calendar, homeId).getFolderName()), "Home");
    JexCalendarFolder rename;
    rename.setFolderName(JexString(u"House"));
    EXPECT_EQ(JexCalendarUpdateFolder(calendar, homeId, rename), JEX_S_OK);
    EXPECT_EQ(text(JexCalendarGetFolder(calendar, homeId).getFolderName()), "House");

    // The sync flag by mode: 2 everything, 0 only the default, 1 the mark.
    bool flag = false;
    EXPECT_EQ(JexCalendarGetFolderSyncMode(calendar), 2u);
    EXPECT_EQ(JexCalendarGetFolderSyncFlag(calendar, homeId, flag), JEX_S_OK);
    EXPECT_TRUE(flag);
    mode(0);
    EXPECT_EQ(JexCalendarGetFolderSyncFlag(calendar, homeId, flag), JEX_S_OK);
    EXPECT_FALSE(flag);
    mode(1);
    flag = true;
    EXPECT_EQ(JexCalendarGetFolderSyncFlag(calendar, homeId, flag), JEX_E_NOT_FOUND);  // unknown to the map
    EXPECT_TRUE(flag);
    EXPECT_EQ(JexCalendarSetFolderSyncFlag(calendar, homeId, true), JEX_E_NOT_FOUND);
    JexSyncMap* map = calendar->getSyncContentHandler()->getSyncMap();
    ASSERT_EQ(map->itemRemotelyAdded(0, 9001, homeId, nullptr, 1, 1, false), JEX_S_OK);
    EXPECT_EQ(JexCalendarGetFolderSyncFlag(calendar, homeId, flag), JEX_S_OK);
    EXPECT_FALSE(flag);
    EXPECT_EQ(JexCalendarSetFolderSyncFlag(calendar, homeId, true), JEX_S_OK);
    EXPECT_EQ(JexCalendarGetFolderSyncFlag(calendar, homeId, flag), JEX_S_OK);
    EXPECT_TRUE(flag);
    EXPECT_EQ(settings->getLatestValue(9001, JEX_CALENDAR_SETTING_SYNC_FOLDER, nullptr, nullptr).getType(),
              JEX_TYPE_BOOLEAN);

    EXPECT_EQ(JexCalendarDeleteFolder(calendar, homeId), JEX_S_OK);
    EXPECT_EQ(JexCalendarGetFolderList(calendar, nullptr).getCount(), 1);
    homeId->release();
  });
}

TEST_F(CalendarAPITest, WithoutADatabaseNothingIsReadOrWritten) {
  Run(false, [&](CalendarContext&) {
    JexClientService plain(account, 257);  // no data store
    EXPECT_EQ(JexCalendarGetFolderList(&plain, nullptr).getCount(), 0);
    EXPECT_EQ(JexCalendarAddFolder(&plain, JexCalendarFolder(), nullptr, nullptr), JEX_E_NOT_FOUND);
    EXPECT_TRUE(JexCalendarGetFolder(&plain, nullptr).isNull());
    EXPECT_EQ(JexCalendarGetDefaultFolderIdentifier(&plain), nullptr);
    JexSyncItemIdentifier* id = nullptr;
    EXPECT_EQ(JexCalendarGetAppointmentBySummaryAndStartTime(&plain, JexString(u"a"), utc(3, 1, 9), &id), JEX_E_FAILED);
    JexObjectList out;
    EXPECT_EQ(JexCalendarGetAppointmentSummaries(&plain, utc(3, 1, 0), utc(3, 2, 0), out, JexIntArrayMap(), 5).getCount(), 0);
    EXPECT_TRUE(JexCalendarGetAppointment(&plain, nullptr, JexObject()).isNull());
    EXPECT_EQ(JexCalendarCreateAppointment(&plain, appointment(u"a", utc(3, 1, 9), utc(3, 1, 10)), nullptr, false,
                                           JexMail(JexObject())),
              JEX_E_NOT_FOUND);
    EXPECT_EQ(JexCalendarClearAppointments(&plain), JEX_E_FAILED);
    EXPECT_EQ(JexCalendarReload(nullptr), 2u);
  });
}

TEST_F(CalendarAPITest, DayAndSummaryQueries) {
  Run(false, [&](CalendarContext&) {
    // Local day boundaries of 2 March, in UTC.
    const JexDateTime dayStart = JexTimeZone::convertCurrentTimeZoneToUTC(utc(3, 2, 0));
    const JexDateTime dayEnd = JexTimeZone::convertCurrentTimeZoneToUTC(utc(3, 3, 0));
    const JexDateTime hour(3600000);
    create(appointment(u"Eve", JexDateTime(dayStart.getValue() - 2 * hour.getValue()), dayStart));  // ends at midnight
    create(appointment(u"Morning", JexDateTime(dayStart.getValue() + 9 * hour.getValue()),
                       JexDateTime(dayStart.getValue() + 10 * hour.getValue())));
    create(appointment(u"Late", JexDateTime(dayStart.getValue() + 20 * hour.getValue()),
                       JexDateTime(dayStart.getValue() + 21 * hour.getValue())));
    create(appointment(u"Next", dayEnd, JexDateTime(dayEnd.getValue() + hour.getValue())));
    JexObjectList names;
    const JexSyncItemIdentifierList day = JexCalendarGetAppointmentsByDate(calendar, utc(3, 2, 15));
    for (int32_t i = 0; i < day.getCount(); ++i)
      names.add(JexCalendarGetAppointment(calendar, day.getAt(i), maskOf({JEX_KEY_CALENDAR_SUMMARY})).getSummary());
    ASSERT_EQ(names.getSize(), 3u);  // latest start first, "Next" not in the day
    EXPECT_EQ(text(JexString(names.getAt(0))), "Late");
    EXPECT_EQ(text(JexString(names.getAt(1))), "Morning");
    EXPECT_EQ(text(JexString(names.getAt(2))), "Eve");

    // By summary and start: milliseconds do not count, letter case does.
    const JexDateTime morning(dayStart.getValue() + 9 * hour.getValue() + 250);
    JexSyncItemIdentifier* found = nullptr;
    EXPECT_EQ(JexCalendarGetAppointmentBySummaryAndStartTime(calendar, JexString(u"Morning"), morning, &found), JEX_S_OK);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->equals(ids.getAt(1)));
    found->release();
    EXPECT_EQ(JexCalendarGetAppointmentBySummaryAndStartTime(calendar, JexString(u"morning"), morning, &found),
              JEX_E_NOT_FOUND);
    EXPECT_EQ(found, nullptr);
    create(appointment(u"Morning", morning, JexDateTime(morning.getValue() + hour.getValue())));
    EXPECT_EQ(JexCalendarGetAppointmentsBySummaryAndStartTime(calendar, JexString(u"Morning"), morning).getCount(), 2);

    // A condition chain and the sort order.
    JexCondition late[] = {{JexKeyPath(static_cast<uint32_t>(JEX_KEY_CALENDAR_START_TIME)), JEX_COMPARE_GREATER_OR_EQUAL,
                            dayEnd, JEX_LOGICAL_NONE}};
    EXPECT_EQ(JexCalendarGetAppointmentList(calendar, JEX_KEY_CALENDAR_START_TIME, true, late).getCount(), 1);
    const JexSyncItemIdentifierList all = JexCalendarGetAppointmentList(calendar, JEX_KEY_CALENDAR_START_TIME, true, nullptr);
    ASSERT_EQ(all.getCount(), 5);
    EXPECT_TRUE(all.getAt(0)->equals(ids.getAt(0)));
    EXPECT_TRUE(all.getAt(4)->equals(ids.getAt(3)));
    EXPECT_EQ(Sqlite("select count(*) from events"), "5");
    EXPECT_EQ(JexCalendarClearAppointments(calendar), JEX_S_OK);
    EXPECT_EQ(Sqlite("select count(*) from events"), "0");
  });
}

TEST_F(CalendarAPITest, WindowExpandsSeriesWithDeletedOccurrencesAndExceptions) {
  Run(false, [&](CalendarContext&) {
    JexSyncItemIdentifier* series = create(daily(u"Daily", utc(3, 1, 9), utc(3, 1, 10), 10));
    create(appointment(u"Single", utc(3, 2, 9), utc(3, 2, 9, 30)));
    create(appointment(u"Touching", utc(3, 6, 0), utc(3, 6, 1)));  // starts at the window's end
    ASSERT_EQ(JexCalendarDeleteOccurrence(calendar, series, utc(3, 3, 9), JEX_MEETING_NOTICE_NONE, JexMail(JexObject())),
              JEX_S_OK);
    ASSERT_EQ(JexCalendarDeleteOccurrence(calendar, series, utc(3, 3, 9), JEX_MEETING_NOTICE_NONE, JexMail(JexObject())),
              JEX_S_OK);
    JexAppointment moved;
    moved.setStartTime(utc(3, 4, 15));
    moved.setEndTime(utc(3, 4, 16));
    ASSERT_EQ(JexCalendarAddException(calendar, series, utc(3, 4, 9), moved, JEX_MEETING_NOTICE_NONE, JexMail(JexObject())),
              JEX_S_OK);
    const JexAppointment stored = JexCalendarGetAppointment(calendar, series, JexObject());
    EXPECT_EQ(stored.getNumberOfDeletedOccurrences(), 1u);  // deleted twice, listed once
    EXPECT_EQ(stored.getNumberOfExceptions(), 1u);

    JexObjectList found;
    JexSyncItemIdentifierList listed =
        JexCalendarGetAppointmentSummaries(calendar, utc(3, 2, 0), utc(3, 6, 0), found, maskOf({JEX_KEY_CALENDAR_SUMMARY}), 0xFFFFFFFF);
    EXPECT_EQ(summariesOf(found), (std::vector<std::string>{"Single@2.9", "Daily@2.9", "Daily@4.15", "Daily@5.9"}));
    ASSERT_EQ(listed.getCount(), 4);
    EXPECT_TRUE(listed.getAt(1)->equals(series));
    EXPECT_TRUE(listed.getAt(3)->equals(series));

    // With conflicts; the single and the same-start occurrence overlap.
    JexCalendarGetAppointmentSummaries(calendar, utc(3, 2, 0), utc(3, 6, 0), found,
                                       maskOf({JEX_KEY_CALENDAR_SUMMARY, JEX_KEY_CALENDAR_START_TIME, JEX_KEY_CALENDAR_HAS_CONFLICT}),
                                       0xFFFFFFFF);
    EXPECT_EQ(summariesOf(found), (std::vector<std::string>{"Single@2.9!", "Daily@2.9!", "Daily@4.15", "Daily@5.9"}));
    EXPECT_FALSE(JexAppointment(found.getAt(0)).hasEndTime());  // narrowed to the mask

    // A running occurrence at the window start counts, one ending there not.
    JexCalendarGetAppointmentSummaries(calendar, utc(3, 5, 9, 30), utc(3, 5, 12), found, JexIntArrayMap(), 0xFFFFFFFF);
    EXPECT_EQ(found.getSize(), 1u);
    JexCalendarGetAppointmentSummaries(calendar, utc(3, 5, 10), utc(3, 5, 12), found, JexIntArrayMap(), 0xFFFFFFFF);
    EXPECT_EQ(found.getSize(), 0u);
    // A cap of one: one entry of the series in a week; the empty mask keeps
    // only the start of a single appointment.
    JexCalendarGetAppointmentSummaries(calendar, utc(3, 1, 0), utc(3, 8, 0), found, JexIntArrayMap(), 1);
    EXPECT_EQ(found.getSize(), 3u);  // single, touching, one occurrence
    EXPECT_EQ(JexIntArrayMap(found.getAt(1)).getSize(), 1u);

    // Reads with the conflict flag, and one occurrence.
    EXPECT_TRUE(JexCalendarGetAppointment(calendar, ids.getAt(1), JexObject()).getBoolean(JEX_KEY_CALENDAR_HAS_CONFLICT, false));
    EXPECT_FALSE(JexCalendarGetAppointment(calendar, ids.getAt(2), maskOf({JEX_KEY_CALENDAR_HAS_CONFLICT}))
                     .getBoolean(JEX_KEY_CALENDAR_HAS_CONFLICT, false));
    const JexAppointment fifth = JexCalendarGetAppointmentOccurrence(calendar, series, utc(3, 5, 9), JexObject());
    ASSERT_FALSE(fifth.isNull());
    EXPECT_EQ(fifth.getStartTime().getValue(), utc(3, 5, 9).getValue());
    EXPECT_FALSE(fifth.isRecurring());
    EXPECT_TRUE(JexCalendarGetAppointmentOccurrence(calendar, ids.getAt(1), utc(3, 2, 9), JexObject()).isNull());

    // Exceptions: changed again (merged), then removed.
    JexAppointment later;
    later.setStartTime(utc(3, 4, 17));
    later.setEndTime(utc(3, 4, 18));
    later.setRecurrenceId(utc(3, 4, 9));
    ASSERT_EQ(JexCalendarUpdateException(calendar, series, utc(3, 4, 9), later, JEX_MEETING_NOTICE_NONE, JexMail(JexObject())),
              JEX_S_OK);
    EXPECT_EQ(JexCalendarGetAppointmentOccurrence(calendar, series, utc(3, 4, 9), JexObject()).getStartTime().getHour(), 17);
    ASSERT_EQ(JexCalendarDeleteException(calendar, series, utc(3, 4, 9)), JEX_S_OK);
    EXPECT_EQ(JexCalendarGetAppointment(calendar, series, JexObject()).getNumberOfExceptions(), 0u);
    EXPECT_EQ(JexCalendarDeleteException(calendar, series, utc(3, 4, 9)), JEX_E_NOT_FOUND);
    // Not a series: no exception.
    EXPECT_EQ(JexCalendarAddException(calendar, ids.getAt(1), utc(3, 2, 9), moved, JEX_MEETING_NOTICE_NONE,
                                      JexMail(JexObject())),
              JEX_E_INVALID_PARAMETER);
  });
}

TEST_F(CalendarAPITest, ChangesAndTheirMeetingMails) {
  Run(false, [&](CalendarContext&) {
    // No attendees: stamps, no organizer, no mail.
    JexAppointment plain = appointment(u"Alone", utc(3, 1, 9), utc(3, 1, 10));
    JexSyncItemIdentifier* alone = create(plain);
    EXPECT_TRUE(plain.hasCriticalTime());
    EXPECT_TRUE(plain.hasDateTimeStamp());
    EXPECT_FALSE(plain.hasOrganizer());
    EXPECT_FALSE(plain.hasGlobalMeetingId());
    // A meeting: the account as organizer and attendee; the invitation
    // skips it.
    JexAppointment meeting = appointment(u"Plan", utc(3, 1, 11), utc(3, 1, 12));
    JexObjectList attendees;
    attendees.add(person(u"a@x.test", 1));
    meeting.setAttendees(attendees);
    JexSyncItemIdentifier* planned = create(meeting);
    EXPECT_EQ(text(meeting.getOrganizer().getEmailAddress()), "me@x.test");
    EXPECT_EQ(meeting.getNumberOfAttendees(), 2u);
    EXPECT_EQ(meeting.getMeetingStatus(), 2);
    EXPECT_EQ(meeting.getGlobalMeetingId().getSize(), 91u);
    EXPECT_EQ(outbox(), (std::vector<std::string>{"Plan -> a@x.test"}));

    // Updating: an unreadable one writes nothing; an added attendee gets an
    // invitation (type 2), the one that stayed nothing.
    JexSyncItemIdentifier* missing = static_cast<JexCommonClientSyncDatabase*>(
        calendar->getDataStore()->getDatabase())->createItemIdentifier(987654);
    EXPECT_EQ(JexCalendarUpdateAppointment(calendar, missing, meeting, nullptr, JEX_MEETING_NOTICE_ALL_ATTENDEES,
                                           JexMail(JexObject())),
              JEX_E_NOT_FOUND);
    EXPECT_EQ(Sqlite("select count(*) from events"), "2");
    JexAppointment changed = JexCalendarGetAppointment(calendar, planned, JexObject());
    changed.addAttendee(person(u"b@x.test", 1));
    ASSERT_EQ(JexCalendarUpdateAppointment(calendar, planned, changed, nullptr, JEX_MEETING_NOTICE_CHANGED_ATTENDEES,
                                           JexMail(JexObject())),
              JEX_S_OK);
    EXPECT_EQ(outbox(), (std::vector<std::string>{"Plan -> a@x.test", "Plan -> b@x.test"}));

    // Deleting: type 0 without mail; the organizer's deletion cancels.
    EXPECT_EQ(JexCalendarDeleteAppointment(calendar, alone, JEX_MEETING_NOTICE_NONE, JexMail(JexObject())), JEX_S_OK);
    EXPECT_EQ(JexCalendarDeleteAppointment(calendar, missing, JEX_MEETING_NOTICE_ALL_ATTENDEES, JexMail(JexObject())),
              JEX_E_NOT_FOUND);
    EXPECT_EQ(JexCalendarDeleteAppointment(calendar, planned, JEX_MEETING_NOTICE_ALL_ATTENDEES, JexMail(JexObject())),
              JEX_S_OK);
    EXPECT_EQ(outbox().back(), "Cancelled: Plan -> a@x.test b@x.test");
    EXPECT_EQ(Sqlite("select count(*) from events"), "0");
    missing->release();

    // A received request: stored without a change of its own, the caller's
    // record untouched.
    JexAppointment request = appointment(u"Theirs", utc(3, 2, 9), utc(3, 2, 10));
    JexSyncItemIdentifier* received = nullptr;
    EXPECT_EQ(JexCalendarCreateAppointmentFromMeetingNotice(calendar, request, nullptr), JEX_E_INVALID_PARAMETER);
    ASSERT_EQ(JexCalendarCreateAppointmentFromMeetingNotice(calendar, request, &received), JEX_S_OK);
    ASSERT_NE(received, nullptr);
    EXPECT_FALSE(request.isCompleteObject());
    EXPECT_TRUE(calendar->getDataStore()->isReflectingChanges());
    EXPECT_EQ(text(JexCalendarGetAppointment(calendar, received, JexObject()).getSummary()), "Theirs");
    received->release();
  });
}

// A calendar store that takes adds but refuses every update: mails follow a
// change only once it is written, and a failed write is the answer.
TEST_F(CalendarAPITest, AFailedWriteSendsNoMeetingMail) {
  Run(false, [&](CalendarContext&) {
    JexAppointment series = daily(u"Standup", utc(3, 1, 9), utc(3, 1, 10), 5);
    JexObjectList attendees;
    attendees.add(person(u"a@x.test", 1));
    series.setAttendees(attendees);
    JexSyncItemIdentifier* id = nullptr;
    ASSERT_EQ(JexCalendarCreateAppointment(calendar, series, &id, false, JexMail(JexObject())), JEX_S_OK);
    EXPECT_TRUE(outbox().empty());
    JexAppointment moved;
    moved.setStartTime(utc(3, 2, 15));
    EXPECT_EQ(JexCalendarDeleteOccurrence(calendar, id, utc(3, 2, 9), JEX_MEETING_NOTICE_ALL_ATTENDEES, JexMail(JexObject())),
              JEX_E_UNSUPPORTED);
    EXPECT_EQ(JexCalendarAddException(calendar, id, utc(3, 2, 9), moved, JEX_MEETING_NOTICE_ALL_ATTENDEES, JexMail(JexObject())),
              JEX_E_UNSUPPORTED);
    EXPECT_EQ(JexCalendarUpdateException(calendar, id, utc(3, 2, 9), moved, JEX_MEETING_NOTICE_ALL_ATTENDEES,
                                         JexMail(JexObject())),
              JEX_E_UNSUPPORTED);
    EXPECT_EQ(JexCalendarUpdateAppointment(calendar, id, series, nullptr, JEX_MEETING_NOTICE_ALL_ATTENDEES,
                                           JexMail(JexObject())),
              JEX_E_UNSUPPORTED);
    EXPECT_TRUE(outbox().empty());
    id->release();
  }, /*memoryCalendar=*/true);
}
