// The native calendars of the accounts: the default calendar made once and
// found again after a restart, the folder database read back, changes of a
// calendar's events forwarded in order, and removal.

#include <memory>

#include "JexAppointment.h"
#include "JexDwmAddressBookTestSupport.h"
#include "JexDwmCalendarBook.h"
#include "JexNumbers.h"
#include "JexSimpleDb.h"
#include "Qel/Social/PimHost.h"

using namespace Qel::Social;

namespace {
// Drives the manager that gives each account its native calendars, and checks the results through
// the manager, the folder database and the native store. Control runs in a fixed order: initialize
// the manager, create the books of an account, then open them with initCalendarBooks before events
// are expected. In the first test a second manager on the same context plays the restart. In the
// second, events are changed directly in the native store and the notices arrive through the run
// loop, where a listener notes them as text for comparison with an expected list.
class Recorder : public JexDwmRecordEventListener {
 public:
  void onRecordAdded(long long id, Record&, Calendarbook* book) override { add("added", id, book); }
  void onRecordRemoved(long long id, Record&, Calendarbook* book) override { add("removed", id, book); }
  void onRecordUpdated(long long id, Record&, Qel::Base::Collection::IList*, Qel::Base::Collection::IList*,
                       Calendarbook* book) override {
    add("updated", id, book);
  }
  // Gives texts such as "added 12 in 3", with the record id first and the calendar id last. A null
  // book is written as -1, so it shows up as a mismatch instead of a crash.
  void add(const char* what, long long id, Calendarbook* book) {
    events.push_back(std::string(what) + " " + std::to_string(id) + " in " + std::to_string(book ? book->GetId() : -1));
  }
  // In order of arrival. Tests compare the whole vector, so a swapped, doubled or surplus notice
  // fails as well as a lost one.
  std::vector<std::string> events;
};

class CalendarBookTest : public abtest::AddressBookTest {};

// Only a subject is set; the tests look at record and calendar ids, not at times.
CalEvent meeting(const char* subject) {
  CalEvent event;
  event.SetSubject(Qel::Base::String(subject));
  return event;
}
}  // namespace

TEST_F(CalendarBookTest, TheDefaultCalendarIsMadeOnceAndFoundAgain) {
  WithContext([&](clientcore::TestContext& context) {
    JexClientAccount* account = syncingAccount(context, u"brand", u"ann@x.test");
    // Kept outside the block so that the id can be compared after the first manager is gone.
    int32_t calendarId = -1;
    {
      // Lives only to the end of this block. Whatever the second manager finds must therefore come
      // from storage, not from this object.
      JexDwmCalendarBookManager manager(&context);
      ASSERT_EQ(manager.initialize(), JEX_S_OK);
      ASSERT_EQ(manager.createCalendarBooks(account), JEX_S_OK);
      ASSERT_EQ(manager.getBookCount(), 1u);
      JexDwmCalendarBook* book = manager.getCalendarBook(account->getAccountId(), 0);
      ASSERT_NE(book, nullptr);
      // The native calendar already has its id at this point, although the book is opened only by
      // initCalendarBooks below.
      calendarId = book->getCalendarId();
      EXPECT_EQ(manager.getQelCalendarBook(account->getAccountId(), 0), nullptr);  // not open yet
      ASSERT_EQ(manager.initCalendarBooks(account->getAccountId()), JEX_S_OK);
      EXPECT_EQ(abtest::describe(book->getCalendarName()), "ann@x.test");
      EXPECT_EQ(manager.getFolderIdByCalendarId(calendarId), 0);
      // An unknown calendar also gives 0, the same answer as the default folder on the line above,
      // so 0 alone does not prove that a calendar belongs to a book.
      EXPECT_EQ(manager.getFolderIdByCalendarId(calendarId + 100), 0);
      // The pair has its book already, whatever calendar is asked for.
      EXPECT_EQ(manager.createCalendarBook(account->getAccountId(), 0, calendarId + 1), book);
      JexObjectList ids;
      manager.queryAccountFolders(account->getAccountId(), ids);
      // Exactly one folder record may exist, and its id is used on the next line.
      ASSERT_EQ(ids.getSize(), 1u);
      const JexCalendarFolder folder(manager.getFolderDb()->getRecord(ids.getLongAt(0), JexObject()));
      EXPECT_EQ(abtest::describe(folder.getFolderName()), "ann@x.test");
      EXPECT_TRUE(folder.isDefaultFolder());
      EXPECT_EQ(folder.getInt(JEX_FDB_CALENDAR_ID, -1), calendarId);
      EXPECT_EQ(folder.getInt(JEX_FDB_IS_SYNCED, 0), 1);
      // The record id in the folder database is a different number from the folder id 0 under
      // which the book is asked for; do not mix the two.
      EXPECT_GE(ids.getLongAt(0), 4096);
      ASSERT_EQ(manager.updateCalendarBook(account->getAccountId(), 0, abtest::jex("Work")), JEX_S_OK);
      EXPECT_EQ(abtest::describe(book->getCalendarName()), "Work");
    }
    // A restart finds the same calendar; nothing new is made.
    const std::string count = "sqlite3 '" + HostPath("pim.db") + "' 'select count(*) from calendars'";
    EXPECT_EQ(qeltest::RunShell(count), "2");  // the phone's own and the account's
    JexDwmCalendarBookManager again(&context);
    ASSERT_EQ(again.initialize(), JEX_S_OK);
    ASSERT_EQ(again.createCalendarBooks(account), JEX_S_OK);
    ASSERT_EQ(again.getBookCount(), 1u);
    // Together with the unchanged count below this shows reuse: the same id, and no third calendar
    // beside it.
    EXPECT_EQ(again.getCalendarBook(account->getAccountId(), 0)->getCalendarId(), calendarId);
    EXPECT_EQ(qeltest::RunShell(count), "2");

    // Folder records that are not synchronised or have no calendar give no book.
    JexClientAccount* other = syncingAccount(context, u"brand", u"bob@x.test");
    // Each record breaks just one condition: the first has a valid calendar but is not
    // synchronised, the second is synchronised but its calendar id is -1.
    for (int synced : {0, 1}) {
      JexCalendarFolder folder;
      folder.putInt(JEX_FDB_ACCOUNT_ID, other->getAccountId());
      folder.putInt(JEX_FDB_IS_SYNCED, synced);
      folder.putInt(JEX_FDB_CALENDAR_ID, synced ? -1 : calendarId);
      int64_t id = 0;
      ASSERT_TRUE(again.getFolderDb()->addRecord(id, folder));
    }
    ASSERT_EQ(again.createCalendarBooks(other), JEX_S_OK);
    // The one book is that of the first account. The count of 1 after the removal below also shows
    // that no default calendar was made for this account.
    EXPECT_EQ(again.getBookCount(), 1u);
    // Removing the books of an account that has none counts as success.
    EXPECT_EQ(again.removeCalendarBooks(other->getAccountId()), JEX_S_OK);

    // Removing the book deletes its native calendar.
    ASSERT_EQ(again.removeCalendarBook(account->getAccountId(), 0), JEX_S_OK);
    EXPECT_EQ(again.getBookCount(), 0u);
    EXPECT_EQ(qeltest::RunShell(count), "1");
    // Repeating the removal is harmless: a book that is already gone gives success, not an error.
    EXPECT_EQ(again.removeCalendarBook(account->getAccountId(), 0), JEX_S_OK);
    EXPECT_EQ(again.createCalendarBooks(nullptr), JEX_E_FAILED);
  });
}

TEST_F(CalendarBookTest, CalendarEventChangesAreForwardedInOrder) {
  WithContext([&](clientcore::TestContext& context) {
    JexClientAccount* account = syncingAccount(context, u"brand", u"ann@x.test");
    JexDwmCalendarBookManager manager(&context);
    ASSERT_EQ(manager.initialize(), JEX_S_OK);
    ASSERT_EQ(manager.createCalendarBooks(account), JEX_S_OK);
    ASSERT_EQ(manager.initCalendarBooks(account->getAccountId()), JEX_S_OK);
    JexDwmCalendarBook* book = manager.getCalendarBook(account->getAccountId(), 0);
    Recorder heard;
    // The recorder is handed over by address, so it has to stay alive for as long as it is
    // registered.
    ASSERT_EQ(manager.setCalendarBookListener(account->getAccountId(), &heard), JEX_S_OK);
    const std::string in = " in " + std::to_string(book->getCalendarId());

    // Built up beside the changes, because a record id is known only once the event has been
    // added.
    std::vector<std::string> expected;
    CalEvent first = meeting("First");
    ASSERT_EQ(PimHost::AddEvent(book->getCalendarId(), first), E_SUCCESS);
    expected.push_back("added " + std::to_string(first.GetRecordId()) + in);
    first.SetLocation(Qel::Base::String("Hall"));
    ASSERT_EQ(PimHost::UpdateEvent(first), E_SUCCESS);
    expected.push_back("updated " + std::to_string(first.GetRecordId()) + in);
    CalEvent elsewhere = meeting("Default calendar");
    // Adds nothing to the expected list. Were it forwarded, it would stand between "updated" and
    // "removed" and break the comparison.
    ASSERT_EQ(PimHost::AddEvent(DEFAULT_CALENDARBOOK_ID, elsewhere), E_SUCCESS);  // not this book's
    ASSERT_EQ(PimHost::RemoveEvent(first.GetRecordId()), E_SUCCESS);
    expected.push_back("removed " + std::to_string(first.GetRecordId()) + in);
    // Notices are delivered by the run loop, not inside the calls above, so the test has to wait.
    // Using >= ends the wait on a surplus notice too, and the comparison then reports it.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return heard.events.size() >= expected.size(); }));
    EXPECT_EQ(heard.events, expected);

    // Without a listener nothing is forwarded.
    ASSERT_EQ(manager.setCalendarBookListener(account->getAccountId(), nullptr), JEX_S_OK);
    CalEvent later = meeting("Later");
    ASSERT_EQ(PimHost::AddEvent(book->getCalendarId(), later), E_SUCCESS);
    Recorder marker;
    // Silence cannot be waited for, so a second book on the same calendar, under folder 9, gets a
    // listener of its own. Declared after marker, it is destroyed before it.
    JexDwmCalendarBook probe(account->getAccountId(), 9, book->getCalendarId());
    ASSERT_EQ(probe.initialize(), JEX_S_OK);
    probe.setRecordEventListener(&marker);
    CalEvent last = meeting("Last");
    ASSERT_EQ(PimHost::AddEvent(book->getCalendarId(), last), E_SUCCESS);
    // Once the marker has heard something, notices for this calendar are known to be flowing.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !marker.events.empty(); }));
    // Still the three entries from before: neither "Later" nor "Last" reached the detached
    // recorder.
    EXPECT_EQ(heard.events, expected);
  });
}
