// The calendar change merger over pairs of changes: older, newer -> merged.

#include <gtest/gtest.h>

#include <string>

#include "JexAppointment.h"
#include "JexAppointmentMerger.h"
#include "JexSyncItemIdentifier.h"

namespace {
std::u16string text(const JexString& s) { return s.isNull() ? u"<null>" : std::u16string(s.c_str()); }

JexSyncItem change(int32_t updateType, uint16_t lc, const JexAppointment& data, uint16_t dataType = 101) {
  JexSyncItem item(5000, 0x40, lc, 1, dataType);
  item.setUpdateType(updateType);
  if (!data.isNull()) item.setItemData(data);
  return item;
}
}  // namespace

TEST(AppointmentMerger, PairsOfChanges) {
  JexAppointmentMerger merger;
  JexAppointment summaryAndLocation;
  summaryAndLocation.setSummary(JexString(u"Team"));
  summaryAndLocation.setLocation(JexString(u"Hall"));
  summaryAndLocation.addAttendee(JexMeetingParticipant(JexString(u"Ann"), JexString(u"ann@x.org"), 0, 1, 1, 0));
  summaryAndLocation.addAttendee(JexMeetingParticipant(JexString(u"Bob"), JexString(u"bob@x.org"), 0, 1, 1, 0));
  JexSyncItem older = change(JEX_SYNC_OP_ADD, 1, summaryAndLocation);

  // A newer change without data: the older stands.
  JexSyncItem same = merger.doMerge(older, change(JEX_SYNC_OP_UPDATE, 2, JexAppointment(JexObject())));
  EXPECT_EQ(same.getLocalChangeCount(), 1);

  // A partial change of the location and of one attendee's status.
  JexAppointment partial;
  partial.setLocation(JexString(u"Room 2"));
  JexObjectList attendees;
  attendees.add(JexMeetingParticipant(JexString(u"Ann"), JexString(u"ANN@x.org"), 0, 1, 1, 3));
  partial.put(JEX_KEY_CALENDAR_ATTENDEES, attendees);
  JexSyncItem merged = merger.doMerge(older, change(JEX_SYNC_OP_UPDATE, 2, partial));
  EXPECT_EQ(merged.getUpdateType(), JEX_SYNC_OP_ADD);  // the older's type
  EXPECT_EQ(merged.getLocalChangeCount(), 2);          // the newer's counts
  JexAppointment data(merged.getItemData());
  EXPECT_EQ(text(data.getSummary()), u"Team");
  EXPECT_EQ(text(data.getLocation()), u"Room 2");
  ASSERT_EQ(data.getNumberOfAttendees(), 2u);
  EXPECT_EQ(data.getAttendee(0).getStatus(), 3);
  EXPECT_EQ(text(JexAppointment(older.getItemData()).getLocation()), u"Hall");  // inputs unchanged

  // An older change without data takes the newer data as it is.
  JexSyncItem bare = merger.doMerge(change(JEX_SYNC_OP_DELETE, 1, JexAppointment(JexObject())),
                                    change(JEX_SYNC_OP_UPDATE, 3, partial));
  EXPECT_EQ(bare.getUpdateType(), JEX_SYNC_OP_DELETE);
  EXPECT_EQ(text(JexAppointment(bare.getItemData()).getLocation()), u"Room 2");

  // Folders merge by the folder rule.
  JexFolder named;
  named.setFolderName(JexString(u"Work"));
  JexFolder renamed;
  renamed.setFolderName(JexString(u"Office"));
  JexSyncItem folderChange = merger.doMerge(change(JEX_SYNC_OP_ADD, 1, JexAppointment(named), JEX_SYNC_DATA_TYPE_FOLDER),
                                            change(JEX_SYNC_OP_UPDATE, 2, JexAppointment(renamed), JEX_SYNC_DATA_TYPE_FOLDER));
  EXPECT_EQ(text(JexFolder(folderChange.getItemData()).getFolderName()), u"Office");
}
