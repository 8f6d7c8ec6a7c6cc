// The calendar service's database and data store over the phone's
// calendars: appointments written, read, listed and removed as native
// events (checked with sqlite3 on the platform's store), the meeting status
// tables, folders only with several calendars, the reset with its single
// delete-all notice (one calendar outlives it), and changes another application makes in the phone's
// calendar reported in order, meetings mailing their attendees.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JexAppointment.h"
#include "JexClientSyncServiceFixture.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexDwmCalendarBook.h"
#include "JexDwmClientCalendarSyncDataStore.h"
#include "JexDwmClientCalendarSyncDatabase.h"
#include "JexMail.h"
#include "Qel/Social/PimHost.h"
#include "qeltest/QelTest.h"

using namespace clientcore;
using namespace Qel::Social;

namespace {
// Each 16-bit unit is cast to a char, so the result is faithful for ASCII text only, which is what
// these tests use. The null check comes first in the loop condition, so a null string gives ""
// without its length being read.
std::string text(const JexString& s) {
  std::string out;
  for (uint32_t i = 0; !s.isNull() && i < s.getLength(); ++i) out += static_cast<char>(s.c_str()[i]);
  return out;
}

// The all-items marker is recognised by its address, and before valueOf is asked for a number,
// because it stands for no single item. A null identifier gives "-", which is how a call made with
// a null folder shows up in the expected events.
std::string idText(const JexSyncItemIdentifier* id) {
  if (!id) return "-";
  if (id == jexAllItemsMarker()) return "all";
  return std::to_string(JexCommonClientSyncItemIdentifier::valueOf(id));
}

// Every change the store hears or reports: "op item in folder [summary]".
class RecordingStore : public JexDwmClientCalendarSyncDataStore {
 public:
  using JexDwmClientCalendarSyncDataStore::JexDwmClientCalendarSyncDataStore;
  // Notes the change as one line of text and then hands it on unchanged, so the data store's own
  // reaction still takes place. Without that last call the meeting mail expected in the outbox
  // would have no chance to be sent.
  bool onDataStoreChanged(JexClientService* service, JexSyncItemIdentifier* item, JexSyncFolderIdentifier* parent,
                          JexSyncFolderIdentifier* folder, JexSyncOp op, JexSyncItemChangeKey* key,
                          const JexSyncItemData* data) override {
    // The op is used as an index: 1 gives "add", 2 "update" and 3 "delete". A value above 3
    // becomes "?" instead of reading past the four entries.
    static const char* const kOps[] = {"?", "add", "update", "delete"};
    // The all-folders marker is a different object from the all-items marker, so it is compared
    // here and not in idText. With both markers the line reads "delete all in all".
    std::string event = std::string(kOps[op <= 3 ? op : 0]) + " " + idText(item) + " in " +
                        (folder == jexAllFoldersMarker() ? "all" : idText(folder));
    // A deletion comes without usable data and ends after the folder. " complete" is added only
    // for data that calls itself a whole object, which lets a test tell a full record from a
    // partial one.
    if (data && !data->isNull()) {
      const JexAppointment a(*data);
      if (a.hasSummary()) event += " " + text(a.getSummary());
      if (data->isCompleteObject()) event += " complete";
    }
    // Stored before the base class runs, so a further notice raised from inside that call would be
    // listed after this one.
    events.push_back(event);
    return JexDwmClientCalendarSyncDataStore::onDataStoreChanged(service, item, parent, folder, op, key, data);
  }
  std::vector<std::string> events;
};

// Builds an event that has no record id yet. PimHost::AddEvent sets the id in the object it is
// given, which is why the tests keep their CalEvent and ask it for GetRecordId afterwards.
CalEvent nativeEvent(const char* subject) {
  CalEvent event;
  event.SetSubject(Qel::Base::String(subject));
  Qel::Base::DateTime start, end;
  start.SetValue(2027, 3, 1, 9, 0, 0);
  end.SetValue(2027, 3, 1, 10, 0, 0);
  event.SetStartAndEndTime(start, end);
  return event;
}

// Only the address, role and status vary, since these decide the meeting status tables; the
// display name and participant type are fixed fillers.
JexMeetingParticipant person(const char16_t* address, uint8_t role, uint8_t status) {
  JexMeetingParticipant p;
  p.setEmailAddress(JexString(address));
  p.setDisplayName(JexString(u"n"));
  p.setRole(role);
  p.setStatus(status);
  p.setParticipantType(0);
  return p;
}

// A test does its work inside the body given to Run, because the raw pointers below refer to
// objects that belong to that one run. The body may destroy or replace the store, the database and
// the manager, as the restart test does.
class CalendarDatabaseTest : public SyncServiceTest {
 protected:
  // The platform's store works on pim.db below the host path, so it is closed before the base
  // fixture takes its surroundings down.
  void TearDown() override {
    PimHost::CloseStore();
    SyncServiceTest::TearDown();
  }
  // The account me@x.test with a mail service, a calendar service and the
  // calendar's database and store over a fresh manager.
  void Run(bool multi, const std::function<void(SyncContext&)>& body) {
    // The body runs on the main loop, where the platform's notices are delivered. An ASSERT inside
    // the lambda leaves just the lambda, not the test function that called Run.
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                SyncContext context;
                mail = startService(context, 256);
                // Taken straight after the mail service starts, while the context's last store is
                // still the mail one.
                mailbox = context.lastStore;
                // This address is the account's own identity: the meeting status tests look for it
                // among the attendees, in other letter case too.
                account->setEmail(JexString(u"me@x.test"));
                account->setAccountBrandId(JexString(u"brand"));
                // Folder support needs the "folders" capability and the sync mode in place before
                // the database is initialised. Left out, addFolder answers JEX_E_UNSUPPORTED, as
                // the first test checks.
                if (multi) {
                  JexObjectList capabilities;
                  capabilities.add(JexString(u"folders"));
                  JexSettingsMediator* settings = account->getSettingsMediator(JEX_CALENDAR_CONTENT_ID);
                  ASSERT_NE(settings, nullptr);
                  settings->setValue(0, 8, capabilities, false, false, false);
                  settings->setValue(0, JEX_CALENDAR_SETTING_FOLDER_SYNC_MODE, JexShort(2), false, false, false);
                  settings->commit();
                }
                calendar = new JexClientService(account, JEX_CALENDAR_CONTENT_ID);
                account->addService(calendar);
                // The database keeps working through this manager, so the manager is ready before
                // the database is made and is destroyed after it.
                manager = std::make_unique<JexDwmCalendarBookManager>(&context);
                ASSERT_EQ(manager->initialize(), JEX_S_OK);
                db = new JexDwmClientCalendarSyncDatabase(&context, calendar, manager.get());
                store = std::make_unique<RecordingStore>(db, calendar);
                // From here the store owns the database, so the fixture never deletes db itself.
                store->adoptDatabase();
                ASSERT_EQ(db->initialize(JexString()), JEX_S_OK);
                body(context);
                // The store goes first and takes the database with it, then the manager that the
                // database points to. Both must go before the lambda ends, because the context
                // they were made with is a local of it.
                store.reset();
                manager.reset();
              }),
              E_SUCCESS);
  }
  // Folder 0 stands for the account's default calendar. The book is used without a null check, so
  // the manager must be initialised before this is called.
  int32_t defaultCalendar() { return manager->getCalendarBook(account->getAccountId(), 0)->getCalendarId(); }
  // Reads the platform's file from a separate process, so a check does not depend on what the
  // database object under test believes. The query sits in double quotes on the command line and
  // must not contain any itself.
  std::string Sqlite(const std::string& query) {
    return qeltest::RunShell("sqlite3 '" + HostPath("pim.db") + "' \"" + query + "\"");
  }
  JexAppointment appointment(const char16_t* summary) {
    JexAppointment a;
    a.setSummary(JexString(summary));
    a.setStartTime(JexDateTime(2027, 3, 1, 9, 0, 0, 0));
    a.setEndTime(JexDateTime(2027, 3, 1, 10, 0, 0, 0));
    return a;
  }
  // Gives the subjects in the order of the mailbox's container, not by time of sending, so a test
  // with several mails should not read a sequence into it.
  std::vector<std::string> outbox() const {
    std::vector<std::string> out;
    for (const auto& entry : mailbox->items) out.push_back(text(JexMail(entry.second).getSubject()));
    return out;
  }

  TestSyncService* mail = nullptr;
  MemoryDatabase* mailbox = nullptr;
  JexClientService* calendar = nullptr;
  std::unique_ptr<JexDwmCalendarBookManager> manager;
  // Owned by the store after adoptDatabase, so it dangles once the store is reset. The restart
  // test assigns a new database here before using it again.
  JexDwmClientCalendarSyncDatabase* db = nullptr;
  std::unique_ptr<RecordingStore> store;
};
}  // namespace

// Takes one appointment through its whole life under a null folder, which means the default
// calendar. The event list compared near the end also proves that the refused calls on a folder
// without a calendar told nobody, since it holds just the three successful changes.
TEST_F(CalendarDatabaseTest, AppointmentsAreNativeEventsOfTheDefaultCalendar) {
  Run(false, [&](SyncContext&) {
    store->syncDatabaseChanges(false);  // only the database's own notices
    JexSyncItemIdentifier* item = nullptr;
    JexSyncItemChangeKey* key = nullptr;
    // The identifier and change key come back with a reference for the caller, so both are
    // released at the end of the body.
    ASSERT_EQ(db->addItem(nullptr, appointment(u"Review"), &item, &key), JEX_S_OK);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(key, nullptr);
    const std::string id = idText(item);
    EXPECT_EQ(Sqlite("select count(*) from events where calendar_id=" + std::to_string(defaultCalendar())), "1");
    EXPECT_TRUE(db->hasItem(nullptr, item));
    JexSyncItemData read;
    ASSERT_EQ(db->getItem(nullptr, item, read, JexSyncItemData()), JEX_S_OK);
    EXPECT_EQ(text(JexAppointment(read).getSummary()), "Review");
    ASSERT_EQ(db->updateItem(nullptr, item, appointment(u"Review 2"), nullptr, nullptr, nullptr), JEX_S_OK);
    ASSERT_EQ(db->getItem(nullptr, item, read, JexSyncItemData()), JEX_S_OK);
    EXPECT_EQ(text(JexAppointment(read).getSummary()), "Review 2");
    EXPECT_EQ(db->getItemList(nullptr).getCount(), 1);
    ASSERT_EQ(db->deleteItem(nullptr, item), JEX_S_OK);
    EXPECT_FALSE(db->hasItem(nullptr, item));
    EXPECT_EQ(Sqlite("select count(*) from events where calendar_id=" + std::to_string(defaultCalendar())), "0");
    // A folder without a calendar: nothing to delete, nothing told.
    JexSyncFolderIdentifier* other = db->createFolderIdentifier(77);
    // Deleting where there is no calendar counts as done, while adding has nowhere to put the
    // appointment and fails.
    EXPECT_EQ(db->deleteItem(other, item), JEX_S_OK);
    EXPECT_EQ(db->addItem(other, appointment(u"X"), nullptr, nullptr), JEX_E_FAILED);
    EXPECT_FALSE(db->hasItem(other, item));
    EXPECT_EQ(db->getItemList(other).getCount(), 0);
    // The folder shows as "-" because the null folder of the calls is passed on as it was, whereas
    // changes made in the phone's calendar name folder 0.
    EXPECT_EQ(store->events, (std::vector<std::string>{"add " + id + " in - Review", "update " + id + " in - Review 2",
                                                       "delete " + id + " in -"}));
    // Without several calendars there are no folders.
    JexCalendarFolder folder;
    folder.setFolderName(JexString(u"Work"));
    EXPECT_EQ(db->addFolder(nullptr, folder, nullptr, nullptr), JEX_E_UNSUPPORTED);
    EXPECT_FALSE(db->hasFolder(other));
    EXPECT_EQ(db->getFolderList(nullptr).getCount(), 0);
    EXPECT_EQ(db->getItemList(jexAllFoldersMarker()).getCount(), 0);
    other->release();
    item->release();
    key->release();
  });
}

// Checks both directions: the account's own attendee entry sets the meeting status, and the
// meeting status sets that entry. Neither direction is the plain inverse of the other, so each has
// its own table.
TEST_F(CalendarDatabaseTest, MeetingStatusFollowsTheAccountsOwnAttendeeEntry) {
  struct Case {
    uint8_t status, role, meeting;
  };
  // Each row is attendee status, role and expected meeting status. Status 1 gives 2 with role 0
  // but 3 with role 1; status 2 gives 6 or 4; status 3 gives 5 for both roles tried. The last row
  // has a status without a mapping and expects the 9 set beforehand.
  const Case fromAttendee[] = {{0, 0, 0}, {1, 0, 2}, {1, 1, 3}, {2, 0, 6}, {2, 2, 4},
                               {3, 0, 5}, {3, 1, 5}, {4, 0, 2}, {4, 3, 2}, {7, 1, 9}};
  // Each pair is meeting status and expected attendee status, so 2 and 3 both lead to 1. The entry
  // starts with status 4, so the pair {8, 4} expects it to end as it began.
  const std::pair<uint8_t, uint8_t> fromMeeting[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2},
                                                     {6, 2}, {5, 3}, {8, 4}};
  Run(false, [&](SyncContext&) {
    for (const Case& c : fromAttendee) {
      JexAppointment a;
      // No mapped row yields 9, so finding it afterwards means that the status was left alone.
      a.setMeetingStatus(9);
      // Another attendee stands first so that position alone cannot pick the entry. In the row {3,
      // 0, 5} this one would give 3 and the repeated own address 2; only the middle entry gives 5.
      a.addAttendee(person(u"other@x.test", 1, 1));
      a.addAttendee(person(u"ME@x.test", c.role, c.status));
      a.addAttendee(person(u"me@x.test", 0, 1));  // only the first match counts
      db->updateMeetingStatus(a);
      EXPECT_EQ(a.getMeetingStatus(), c.meeting) << int(c.status) << "/" << int(c.role);
    }
    for (const auto& [meeting, status] : fromMeeting) {
      JexAppointment a;
      a.setMeetingStatus(meeting);
      a.addAttendee(person(u"Me@X.test", 1, 4));
      db->updateAttendeeStatus(a);
      EXPECT_EQ(a.getAttendee(0).getStatus(), status) << int(meeting);
    }
    // Without an entry of the account's own the status must stay 4. Taking the stranger's entry by
    // mistake would have made it 3.
    JexAppointment stranger;
    stranger.setMeetingStatus(4);
    stranger.addAttendee(person(u"other@x.test", 1, 1));
    db->updateMeetingStatus(stranger);
    EXPECT_EQ(stranger.getMeetingStatus(), 4);
  });
}

TEST_F(CalendarDatabaseTest, NativeChangesAreReportedAndMeetingsMailed) {
  Run(false, [&](SyncContext&) {
    const int32_t book = defaultCalendar();
    CalEvent meeting = nativeEvent("Sync-up");
    // The attendee is what makes this event a meeting; the events built without one must not lead
    // to a mail.
    meeting.AddAttendee(Attendee(Qel::Base::String("ann@x.test")));
    // Each change is read when it is delivered: one at a time.
    auto heard = [&](size_t n) { return qeltest::RunLoopUntil([&] { return store->events.size() >= n; }); };
    ASSERT_EQ(PimHost::AddEvent(book, meeting), E_SUCCESS);
    ASSERT_TRUE(heard(1));
    CalEvent plain = nativeEvent("Dentist");
    ASSERT_EQ(PimHost::AddEvent(book, plain), E_SUCCESS);
    ASSERT_TRUE(heard(2));
    plain.SetLocation(Qel::Base::String("Town"));
    ASSERT_EQ(PimHost::UpdateEvent(plain), E_SUCCESS);
    ASSERT_TRUE(heard(3));
    ASSERT_EQ(PimHost::RemoveEvent(plain.GetRecordId()), E_SUCCESS);
    ASSERT_TRUE(heard(4));
    // Ids are read from the events handed to AddEvent, after the platform has numbered them.
    const std::string m = std::to_string(meeting.GetRecordId());
    const std::string p = std::to_string(plain.GetRecordId());
    // Only the additions arrive as complete objects. The update still carries the summary, though
    // just the location was changed, and the deletion carries no data.
    EXPECT_EQ(store->events, (std::vector<std::string>{"add " + m + " in 0 Sync-up complete",
                                                       "add " + p + " in 0 Dentist complete",
                                                       "update " + p + " in 0 Dentist", "delete " + p + " in 0"}));
    EXPECT_EQ(outbox(), std::vector<std::string>{"Sync-up"});  // only the meeting mails

    // Switched off, nothing is read or reported; a destroyed store hears nothing.
    store->syncDatabaseChanges(false);
    CalEvent quiet = nativeEvent("Quiet");
    ASSERT_EQ(PimHost::AddEvent(book, quiet), E_SUCCESS);
    store->syncDatabaseChanges(true);
    // The database goes too, so neither store nor db may be used below. The remaining checks rest
    // on the mailbox, which belongs to the mail service and lives on.
    store.reset();
    CalEvent late = nativeEvent("Late");
    ASSERT_EQ(PimHost::AddEvent(book, late), E_SUCCESS);
    // A listener of its own shows that both changes were delivered.
    JexDwmCalendarBook watcher(account->getAccountId(), 5, book);
    ASSERT_EQ(watcher.initialize(), JEX_S_OK);
    // Counts additions alone; the other two overrides are empty because the test does not look at
    // those notices.
    struct Seen : JexDwmRecordEventListener {
      void onRecordAdded(long long, Record&, Calendarbook*) override { ++added; }
      void onRecordRemoved(long long, Record&, Calendarbook*) override {}
      void onRecordUpdated(long long, Record&, Qel::Base::Collection::IList*, Qel::Base::Collection::IList*,
                           Calendarbook*) override {}
      int added = 0;
    } seen;
    watcher.setRecordEventListener(&seen);
    CalEvent last = nativeEvent("Last");
    ASSERT_EQ(PimHost::AddEvent(book, last), E_SUCCESS);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return seen.added > 0; }));
    EXPECT_EQ(outbox(), std::vector<std::string>{"Sync-up"});
  });
}

TEST_F(CalendarDatabaseTest, FoldersAndResetWithSeveralCalendars) {
  Run(true, [&](SyncContext&) {
    store->syncDatabaseChanges(false);
    std::vector<int64_t> folders;
    for (const char16_t* name : {u"Home", u"Work"}) {
      JexCalendarFolder folder;
      folder.setFolderName(JexString(name));
      JexSyncFolderIdentifier* id = nullptr;
      ASSERT_EQ(db->addFolder(nullptr, folder, &id, nullptr), JEX_S_OK);
      // The number is read before the identifier is released below, and folders keeps plain values
      // so that nothing refers to a released object.
      folders.push_back(JexCommonClientSyncItemIdentifier::valueOf(id));
      EXPECT_TRUE(db->hasFolder(id));
      // One appointment in each folder gives the reset two records to delete, the number checked
      // further down.
      ASSERT_EQ(db->addItem(id, appointment(name), nullptr, nullptr), JEX_S_OK);
      id->release();
    }
    EXPECT_EQ(db->getFolderList(nullptr).getCount(), 2);
    EXPECT_EQ(db->getItemList(jexAllFoldersMarker()).getCount(), 2);
    // Each synchronised folder has its own native calendar.
    EXPECT_EQ(Sqlite("select count(*) from calendars"), "3");
    // A rename without a name keeps the calendar's.
    JexSyncFolderIdentifier* work = db->createFolderIdentifier(folders[1]);
    JexCalendarFolder rename;
    rename.setFolderName(JexString(u"Office"));
    ASSERT_EQ(db->updateFolder(work, rename, nullptr, nullptr, nullptr), JEX_S_OK);
    JexCalendarFolder other;
    // Sets a field other than the name, so this is a real update that happens to carry no name. It
    // must not blank out "Office".
    other.setAccessLevel(0);
    ASSERT_EQ(db->updateFolder(work, other, nullptr, nullptr, nullptr), JEX_S_OK);
    EXPECT_EQ(text(manager->getCalendarBook(account->getAccountId(), folders[1])->getCalendarName()), "Office");
    JexFolder read;
    ASSERT_EQ(db->getFolder(work, read, JexFolder()), JEX_S_OK);
    EXPECT_EQ(text(read.getFolderName()), "Office");
    work->release();

    // Drops the notices of the folders and appointments made so far, so that the later comparison
    // sees the reset alone.
    store->events.clear();
    // The native events are deleted in the background, hence the "not finished" answer;
    // getDeletingRecords counts those still outstanding and reaches 0 only while the loop runs.
    ASSERT_EQ(db->resetData(), JEX_S_NOT_FINISHED);
    EXPECT_EQ(db->getDeletingRecords(), 2);
    EXPECT_EQ(db->resetData(), JEX_S_NOT_FINISHED);  // still running: nothing touched
    EXPECT_EQ(db->getFolderList(nullptr).getCount(), 0);  // records go at once
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return db->getDeletingRecords() == 0; }));
    // Two records were deleted but a single notice is told, with both markers in place of ids.
    EXPECT_EQ(store->events, std::vector<std::string>{"delete all in all"});
    EXPECT_EQ(Sqlite("select count(*) from events"), "0");
    EXPECT_EQ(Sqlite("select count(*) from calendars"), "3");  // the calendars stay
    EXPECT_EQ(db->resetData(), JEX_S_OK);  // nothing left to clear
  });
}

// With one calendar a reset keeps the account's default calendar folder:
// the next start of the calendar service (a new manager and database for
// the account) finds the same calendar and its appointment, and makes no
// other calendar.
TEST_F(CalendarDatabaseTest, AResetWithOneCalendarKeepsItForTheNextStart) {
  Run(false, [&](SyncContext& context) {
    ASSERT_EQ(db->addItem(nullptr, appointment(u"Standup"), nullptr, nullptr), JEX_S_OK);
    const int32_t before = defaultCalendar();
    const std::string calendars = Sqlite("select count(*) from calendars");
    // Unlike the reset with several calendars this one is finished at once, with no loop to run.
    // The appointment stays in the phone's calendar, which the last check counts after the
    // restart.
    EXPECT_EQ(db->resetData(), JEX_S_OK);
    // The old database leaves with its store before the assignment below destroys the manager it
    // points to.
    store.reset();
    manager = std::make_unique<JexDwmCalendarBookManager>(&context);
    ASSERT_EQ(manager->initialize(), JEX_S_OK);
    db = new JexDwmClientCalendarSyncDatabase(&context, calendar, manager.get());
    store = std::make_unique<RecordingStore>(db, calendar);
    store->adoptDatabase();
    ASSERT_EQ(db->initialize(JexString()), JEX_S_OK);
    EXPECT_EQ(defaultCalendar(), before);
    EXPECT_EQ(Sqlite("select count(*) from calendars"), calendars);
    EXPECT_EQ(db->getItemList(nullptr).getCount(), 1);
  });
}

TEST_F(CalendarDatabaseTest, AResetOutlivedByItsDatabaseReachesNobody) {
  Run(true, [&](SyncContext&) {
    JexCalendarFolder folder;
    folder.setFolderName(JexString(u"Home"));
    JexSyncFolderIdentifier* id = nullptr;
    ASSERT_EQ(db->addFolder(nullptr, folder, &id, nullptr), JEX_S_OK);
    ASSERT_EQ(db->addItem(id, appointment(u"A"), nullptr, nullptr), JEX_S_OK);
    id->release();
    ASSERT_EQ(db->resetData(), JEX_S_NOT_FINISHED);
    // The deletion is still under way here. Its end is delivered while the loop runs below and
    // must not reach the destroyed database or store.
    store.reset();  // the database goes with its store
    // The file is polled because there is no database left to ask for its count of outstanding
    // records.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Sqlite("select count(*) from events") == "0"; }));
  });
}
