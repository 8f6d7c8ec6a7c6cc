// Appointments: the schema, the list fields, duration, occurrences of a
// series, updates (complete, partial, attendees, exceptions, description
// pieces), duplicates, the short text, the wire form, and the calendar
// content description.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexAppointment.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexSyncItemIdentifier.h"

namespace {
JexDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return JexDateTime(y, m, d, h, mi, s, 0); }
std::u16string text(const JexString& s) { return s.isNull() ? u"<null>" : std::u16string(s.c_str()); }

JexAppointment meeting(bool complete = true) {
  JexAppointment a;
  a.setSummary(JexString(u"Team"));
  a.setStartTime(at(2011, 3, 4, 9, 5));
  a.setEndTime(at(2011, 3, 4, 9, 35));
  if (complete) a.setCompleteObject();
  return a;
}
JexMeetingParticipant person(const char16_t* name, const char16_t* address, uint8_t status) {
  return JexMeetingParticipant(JexString(name), JexString(address), 0, 1, 1, status);
}
}  // namespace

TEST(Appointment, Schema) {
  EXPECT_TRUE(meeting().isValidObject());
  JexAppointment noEnd = meeting();
  noEnd.remove(JEX_KEY_CALENDAR_END_TIME);
  EXPECT_FALSE(noEnd.isValidObject());
  noEnd.setPartialObject();
  EXPECT_TRUE(noEnd.isValidObject());
  JexAppointment badPriority = meeting();
  badPriority.putInt(JEX_KEY_CALENDAR_PRIORITY, 1);
  EXPECT_FALSE(badPriority.isValidObject());
  JexAppointment badZone = meeting();
  badZone.put(JEX_KEY_CALENDAR_TIME_ZONE, JexString(u"CET"));
  EXPECT_FALSE(badZone.isValidObject());
  // An exception with a bad attendee list fails the series.
  JexAppointment series = meeting();
  JexAppointment exception = meeting(false);
  exception.setRecurrenceId(at(2011, 3, 11, 9, 5));
  JexObjectList attendees;
  attendees.add(JexString(u"not a participant"));
  exception.put(JEX_KEY_CALENDAR_ATTENDEES, attendees);
  series.addException(exception);
  EXPECT_FALSE(series.isValidObject());
  JexRecurrenceRule badRule;
  badRule.putInt(JEX_KEY_CALENDAR_RRULE_COUNT, 0);
  badRule.put(JEX_KEY_CALENDAR_RRULE_UNTIL, JexString(u"soon"));
  JexAppointment withRule = meeting();
  withRule.setRecurrenceRule(badRule);
  EXPECT_FALSE(withRule.isValidObject());
}

TEST(Appointment, ListsDurationAndOccurrences) {
  JexAppointment a = meeting();
  a.addDeletedOccurrence(at(2011, 3, 18));
  a.addDeletedOccurrence(at(2011, 3, 11));
  a.addDeletedOccurrence(at(2011, 3, 18));
  ASSERT_EQ(a.getNumberOfDeletedOccurrences(), 2u);
  EXPECT_EQ(a.getDeletedOccurrence(0).getDay(), 11);
  EXPECT_TRUE(a.isOccurrenceDeleted(at(2011, 3, 18)));
  EXPECT_EQ(a.removeDeletedOccurrence(at(2011, 3, 25)), JEX_E_NOT_FOUND);
  EXPECT_EQ(a.removeDeletedOccurrence(at(2011, 3, 11)), JEX_S_OK);
  EXPECT_EQ(a.getNumberOfDeletedOccurrences(), 1u);
  a.addCategory(JexString(u"work"));
  a.addCategory(JexString(u"home"));
  EXPECT_EQ(text(a.getCategory(0)), u"home");
  EXPECT_EQ(text(a.getCategory(2)), u"<null>");
  EXPECT_EQ(a.getDuration(), 30u);
  JexAppointment backwards;
  backwards.setStartTime(at(2011, 3, 4, 10, 0, 30));
  backwards.setEndTime(at(2011, 3, 4, 10, 0, 0));
  EXPECT_EQ(backwards.getDuration(), 0u);
  EXPECT_EQ(JexAppointment().setDuration(5), JEX_E_INVALID_STATE);
  ASSERT_EQ(backwards.setDuration(90), JEX_S_OK);
  EXPECT_EQ(backwards.getEndTime().getHour(), 11);
  // A single appointment has no occurrences; a series builds them.
  EXPECT_TRUE(a.getRecurrenceInstance(at(2011, 3, 11, 9, 5)).isNull());
  a.setRecurring(true);
  JexRecurrenceRule weekly;
  weekly.setFrequency(JEX_RECUR_WEEKLY);
  a.setRecurrenceRule(weekly);
  a.setTimeZone(JexTimeZone(1));
  a.setGlobalMeetingId(JexBlob(reinterpret_cast<const uint8_t*>("id"), 2));
  JexAppointment occurrence = a.getRecurrenceInstance(at(2011, 3, 11, 9, 5));
  ASSERT_FALSE(occurrence.isNull());
  EXPECT_EQ(occurrence.getStartTime().getDay(), 11);
  EXPECT_EQ(occurrence.getEndTime().getMinute(), 35);
  EXPECT_EQ(occurrence.getRecurrenceId().getDay(), 11);
  for (int32_t key : {JEX_KEY_CALENDAR_RECURRENCE_RULE, JEX_KEY_CALENDAR_DELETED_OCCURRENCES,
                      JEX_KEY_CALENDAR_RECURRING, JEX_KEY_CALENDAR_GLOBAL_MEETING_ID, JEX_KEY_CALENDAR_TIME_ZONE})
    EXPECT_FALSE(occurrence.containsKey(key)) << key;
  EXPECT_TRUE(a.hasRecurrenceRule());  // the series is untouched
  // Exceptions: found by date, updated in place, deleted.
  JexAppointment moved = meeting(false);
  moved.setRecurrenceId(at(2011, 3, 11, 9, 5));
  moved.setLocation(JexString(u"Room 2"));
  a.addException(moved);
  EXPECT_EQ(text(a.getRecurrenceInstance(at(2011, 3, 11, 9, 5)).getLocation()), u"Room 2");
  JexAppointment again = meeting(false);
  again.setRecurrenceId(at(2011, 3, 11, 9, 5));
  again.setLocation(JexString(u"Room 3"));
  a.updateException(again);
  EXPECT_EQ(a.getNumberOfExceptions(), 1u);
  EXPECT_EQ(text(a.getException(at(2011, 3, 11, 9, 5)).getLocation()), u"Room 3");
  EXPECT_EQ(a.deleteException(at(2011, 3, 12)), JEX_E_NOT_FOUND);
  EXPECT_EQ(a.deleteException(at(2011, 3, 11, 9, 5)), JEX_S_OK);
  EXPECT_EQ(a.getNumberOfExceptions(), 0u);
  // Attendees cropped to a maximum leave a note of the full count.
  for (int i = 0; i < 5; ++i) a.addAttendee(person(u"P", u"p@x.org", 0));
  a.cropAttendeeList(2);
  EXPECT_EQ(a.getNumberOfAttendees(), 2u);
  EXPECT_EQ(a.getAttendeeInfo().getFullSize(), 5);
}

TEST(Appointment, Updates) {
  // Complete: replaces the calendar fields, keeps colour and time stamp.
  JexAppointment stored = meeting();
  stored.setLocation(JexString(u"Hall"));
  stored.setCalendarColor(JexString(u"blue"));
  stored.setDateTimeStamp(at(2011, 1, 1));
  JexAppointment complete = meeting();
  complete.setSummary(JexString(u"Team 2"));
  ASSERT_EQ(stored.applyUpdates(complete), JEX_S_OK);
  EXPECT_FALSE(stored.hasLocation());
  EXPECT_TRUE(stored.hasCalendarColor());
  EXPECT_TRUE(stored.hasDateTimeStamp());
  EXPECT_EQ(text(stored.getSummary()), u"Team 2");
  // Partial: only what it names; a null value removes; attendees by address.
  stored.setLocation(JexString(u"Hall"));
  stored.addAttendee(person(u"Ann", u"ann@x.org", 0));
  stored.addAttendee(person(u"Bob", u"bob@x.org", 0));
  JexAppointment partial;
  partial.setSummary(JexString(u"Team 3"));
  partial.put(JEX_KEY_CALENDAR_REMINDER, JexObject());
  JexObjectList changed;
  changed.add(person(u"Ann B.", u"ANN@x.org", 2));
  partial.put(JEX_KEY_CALENDAR_ATTENDEES, changed);
  stored.setReminder(true);
  ASSERT_EQ(stored.applyUpdates(partial), JEX_S_OK);
  EXPECT_TRUE(stored.hasLocation());
  EXPECT_FALSE(stored.hasReminder());
  ASSERT_EQ(stored.getNumberOfAttendees(), 2u);
  EXPECT_EQ(text(stored.getAttendee(0).getDisplayName()), u"Ann B.");
  EXPECT_EQ(stored.getAttendee(0).getStatus(), 2);
  // Description pieces: an overwrite that completes it, then a hole.
  JexAppointment described;
  described.setDescription(JexString(u"abcdef"));
  JexAppointment piece;
  piece.setDescription(JexString(u"XY"));
  JexPartialSyncDataInfo info;
  info.setStartPosition(4);
  info.setFullSize(6);
  piece.setDescriptionInfo(info);
  described.applyUpdates(piece);
  EXPECT_EQ(text(described.getDescription()), u"abcdXY");
  EXPECT_FALSE(described.hasDescriptionInfo());
  described.setDescription(JexString(u"ab"));
  info.setFullSize(10);
  described.applyUpdates(piece);
  EXPECT_EQ(text(described.getDescription()), u"ab  XY");
  ASSERT_TRUE(described.hasDescriptionInfo());
  EXPECT_EQ(described.getDescriptionInfo().getFullSize(), 10);
  EXPECT_FALSE(described.getDescriptionInfo().hasStartPosition());
  EXPECT_EQ(described.applyAdds(piece), JEX_E_UNSUPPORTED);
}

TEST(Appointment, DuplicatesTextAndWireForm) {
  JexAppointment a = meeting(), b = meeting();
  a.setLocation(JexString(u"Hall"));
  b.setLocation(JexString(u""));
  EXPECT_TRUE(a.isDuplicate(b));
  b.setLocation(JexString(u"Room"));
  EXPECT_FALSE(a.isDuplicate(b));
  JexAppointment unnamed = meeting(), unnamedToo = meeting();
  unnamed.remove(JEX_KEY_CALENDAR_SUMMARY);
  unnamedToo.remove(JEX_KEY_CALENDAR_SUMMARY);
  EXPECT_FALSE(unnamed.isDuplicate(unnamedToo));
  // Recurring series compare by rule and first occurrence.
  JexAppointment s1 = meeting(), s2 = meeting();
  JexRecurrenceRule weekly;
  weekly.setFrequency(JEX_RECUR_WEEKLY);
  weekly.setDayOfWeekMask(0x20);
  for (JexAppointment* s : {&s1, &s2}) {
    s->setRecurring(true);
    s->setRecurrenceRule(JexRecurrenceRule(weekly.deepClone()));
  }
  EXPECT_TRUE(s1.isDuplicate(s2));
  s2.getRecurrenceRule().setInterval(2);
  EXPECT_FALSE(s1.isDuplicate(s2));
  EXPECT_EQ(text(s1.toShortString(8, 1)), u"Team, starts at 2011-03-04 09:05, duration 30 min, recurring (weekly)");
  JexSyncItem item(5, 6, 1, 1, JEX_SYNC_DATA_TYPE_ITEM);
  EXPECT_EQ(text(JexAppointment::toShortString(item, 8, 1)), u"<null>");
  item.setItemData(meeting());
  EXPECT_EQ(text(JexAppointment::toShortString(item, 8, 1)), u"Team, starts at 2011-03-04 09:05, duration 30 min");
  // The binary form round trips byte for byte.
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(s1.serializeAll(&out), JEX_S_OK);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  JexResult r = JEX_E_FAILED;
  JexAppointment back(JexObject::createFromStream(&in, &r));
  ASSERT_EQ(r, JEX_S_OK);
  JexDynamicBufferOutputStream again;
  back.serializeAll(&again);
  EXPECT_EQ(std::vector<uint8_t>(out.getBuffer(), out.getBuffer() + out.getCount()),
            std::vector<uint8_t>(again.getBuffer(), again.getBuffer() + again.getCount()));
  EXPECT_TRUE(back.isDuplicate(s1));
  // The calendar content: folders are checked as folders.
  JexSyncServiceCalendarInfo calendar;
  EXPECT_EQ(calendar.getContentId(), 257);
  JexCalendarFolder folder;
  folder.setFolderName(JexString(u"Work"));
  folder.setCompleteObject();
  EXPECT_TRUE(calendar.isObjectValid(folder, JEX_SYNC_DATA_TYPE_FOLDER));
  EXPECT_FALSE(calendar.isObjectValid(folder, JEX_SYNC_DATA_TYPE_ITEM));  // no start time
  EXPECT_EQ(text(calendar.toShortString(folder, JEX_SYNC_DATA_TYPE_FOLDER)), u"Work");
}
