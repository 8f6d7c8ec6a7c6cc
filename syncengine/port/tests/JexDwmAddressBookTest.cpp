// The address book bridge over the platform's books: which native book an
// instance opens, native changes (made as another application would)
// reported in order with account tags, the polled asynchronous clear, a
// clean stop and restart that keeps every native record, and each book's
// tags kept apart.

#include <memory>

#include "JexDwmAddressBookTestSupport.h"
#include "JexNumbers.h"
#include "Qel/Social/AddressbookManager.h"
#include "Qel/Social/PimHost.h"

using abtest::AddressBookTest;
using abtest::describe;
using abtest::jex;
using abtest::RecordingListener;
using namespace Qel::Social;

namespace {
// Builds a contact that is not stored yet. Its service-provider fields stay empty, which matters
// for the tags it gets when added.
Contact named(const char* first) {
  Contact contact;
  contact.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, Qel::Base::String(first));
  return contact;
}
// Joins the account tags of a record with commas in map order, for example "254,1"; a record
// without tags gives an empty text. The cast is unchecked, so the book's store must be of this
// type.
std::string tags(JexDwmAddressBook& book, int64_t id) {
  const JexContactAccountTagMap map =
      static_cast<JexDwmDeviceAddressBookMetaDataStore*>(book.getMetaDataStore())->getAccountTagMap(id);
  std::string out;
  for (int i = 0; i < map.getNumAccounts(); ++i) out += (i ? "," : "") + std::to_string(map.getAccountAt(i));
  return out;
}
}  // namespace

// Makes changes past the bridge, through the host or a second view of the book, then runs the loop
// until the listener has heard them. The expected list grows along the way and is compared as a
// whole, so a lost, repeated or reordered event fails the test.
TEST_F(AddressBookTest, NativeChangesAreReportedInOrderAndTagged) {
  WithContext([&](clientcore::TestContext& context) {
    JexClientAccount* account = syncingAccount(context, u"brand", u"ann@x.test");
    std::unique_ptr<JexDwmAddressBook> book = openBook(context, account);
    // A null account selects the phone's own book, the default one.
    std::unique_ptr<JexDwmAddressBook> phone = openBook(context, nullptr);
    RecordingListener heard, heardPhone;
    book->addAddressBookListener(&heard);
    phone->addAddressBookListener(&heardPhone);
    EXPECT_EQ(JexDwmAddressBook::getAddressBookId(account), book->getNativeBook().GetId());
    EXPECT_NE(book->getNativeBook().GetId(), DEFAULT_ADDRESSBOOK_ID);
    EXPECT_EQ(phone->getNativeBook().GetId(), DEFAULT_ADDRESSBOOK_ID);

    // The phone's own book is opened without a listener.
    Contact own = named("Own");
    ASSERT_EQ(PimHost::AddContact(DEFAULT_ADDRESSBOOK_ID, own), E_SUCCESS);

    std::vector<std::string> expected;
    Contact a = named("Ann");
    ASSERT_EQ(PimHost::AddContact(book->getNativeBook().GetId(), a), E_SUCCESS);
    expected.push_back("added " + std::to_string(a.GetRecordId()));
    Addressbook other;  // another application's view of the same book
    ASSERT_EQ(other.Construct(book->getNativeBook().GetId(), nullptr), E_SUCCESS);
    Category group;
    group.SetName(Qel::Base::String("Friends"));
    ASSERT_EQ(other.AddCategory(group), E_SUCCESS);
    // A category is reported through the same "added" event as a contact and is identified by a
    // record id in the same way.
    expected.push_back("added " + std::to_string(group.GetRecordId()));
    a.SetValue(CONTACT_PROPERTY_ID_NOTE, Qel::Base::String("changed"));
    // The contact still carries the record id it got when it was added, and that id tells the host
    // which record to update.
    ASSERT_EQ(PimHost::UpdateContact(a), E_SUCCESS);
    expected.push_back("updated " + std::to_string(a.GetRecordId()));
    // Events arrive while the loop runs, so the comparison has to wait for them. The wait ends at
    // the expected count or above; the equality check then rejects extra events.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return heard.events.size() >= expected.size(); }));
    EXPECT_EQ(heard.events, expected);
    // A contact added in the book of an account is tagged with it (the
    // local mark its empty service-provider fields gave went with the
    // update, which prunes what no syncing account holds); the phone's own
    // book reported nothing.
    const std::string local = "254," + std::to_string(account->getAccountId());
    const std::string owner = std::to_string(account->getAccountId());
    EXPECT_EQ(tags(*book, a.GetRecordId()), owner);
    // The category holds the account's tag alone, although no update followed its add.
    EXPECT_EQ(tags(*book, group.GetRecordId()), std::to_string(account->getAccountId()));
    EXPECT_TRUE(heardPhone.events.empty());
    EXPECT_TRUE(book->hasContact(a.GetRecordId()));
    EXPECT_TRUE(book->hasContact(group.GetRecordId()));
    EXPECT_TRUE(book->isCategory(group.GetRecordId()));

    ASSERT_EQ(PimHost::RemoveContact(a.GetRecordId()), E_SUCCESS);
    expected.push_back("removed " + std::to_string(a.GetRecordId()));
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return heard.events.size() >= expected.size(); }));
    EXPECT_EQ(heard.events, expected);
    // Removing the native record also drops its stored tags, so no entry stays behind for a
    // contact that is gone.
    EXPECT_EQ(tags(*book, a.GetRecordId()), "");
    EXPECT_EQ(book->getMetaDataStore()->getContactCount(), 1);  // the category's
    EXPECT_FALSE(book->hasContact(a.GetRecordId()));

    // The account loses its contacts service: the next update drops its tag.
    Contact b = named("Bob");
    ASSERT_EQ(PimHost::AddContact(book->getNativeBook().GetId(), b), E_SUCCESS);
    // The expected list is not extended here, so the test waits for one event more than the four
    // already compared.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return heard.events.size() > expected.size(); }));
    EXPECT_EQ(tags(*book, b.GetRecordId()), local);
    // Calls the bridge's change handler directly instead of going through the host. Type 1 is
    // handled as an update, which prunes the local mark and leaves the owner.
    book->onContactChanged(1, b.GetRecordId(), JexContact());
    EXPECT_EQ(tags(*book, b.GetRecordId()), owner);
    clientcore::TestContext& c = context;
    // This account gets no contacts service, unlike those made by syncingAccount, so its tag does
    // not survive an update.
    JexClientAccount* unsynced = c.createAccount(JexString(u"corp"), 1, JexString(u"u2"), JexString(u"b@x.test"), 6);
    JexContactAccountTagMap two = book->getMetaDataStore()->getAccountTagMap(b.GetRecordId());
    // The tag is put in by hand to set up the pruning: with account ids 1 and 2 the tags go from
    // "1,2" back to "1".
    two.addAccount(unsynced->getAccountId());
    ASSERT_EQ(book->getMetaDataStore()->setAccountTagMap(b.GetRecordId(), two), JEX_S_OK);
    book->onContactChanged(1, b.GetRecordId(), JexContact());
    EXPECT_EQ(tags(*book, b.GetRecordId()), owner);
    // A change of type 3 reaches nobody.
    const size_t before = heard.events.size();
    book->onContactChanged(3, b.GetRecordId(), JexContact());
    EXPECT_EQ(heard.events.size(), before);
    // The listeners are declared after the books and so are destroyed before them. Without this
    // step the books would be left holding pointers to dead listeners.
    book->removeAddressBookListener(&heard);
    phone->removeAddressBookListener(&heardPhone);
  });
}

// Adds contacts to the phone's own book and checks which account their provider name and provider
// account lead to. The account is created in mixed case and looked up in lower case.
TEST_F(AddressBookTest, ServiceProviderFieldsNameTheOwningAccount) {
  WithContext([&](clientcore::TestContext& context) {
    JexClientAccount* ann = syncingAccount(context, u"Brand", u"Ann@X.test");
    std::unique_ptr<JexDwmAddressBook> phone = openBook(context, nullptr);
    const struct {
      const char* provider;
      const char* account;
      std::string tags;
    } cases[] = {
        {"brand", "ann@x.test", std::to_string(ann->getAccountId())},  // compared ignoring case
        {"", "", "254"},                                                 // no owner: local, not stored
        {"brand", "nobody@x.test", ""},                                  // unknown account
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.account);
      Contact contact = named("Owned");
      contact.SetServiceProviderName(Qel::Base::String(c.provider));
      contact.SetServiceProviderAccount(Qel::Base::String(c.account));
      ASSERT_EQ(phone->getNativeBook().AddContact(contact), E_SUCCESS);
      // The tags are there as soon as AddContact returns; the loop is not run in between.
      EXPECT_EQ(tags(*phone, contact.GetRecordId()), c.tags);
    }
    // Three contacts were added but only the one with a known owner has a stored entry. The local
    // mark "254" is reported without being stored, and the unknown account leaves nothing.
    EXPECT_EQ(phone->getMetaDataStore()->getContactCount(), 1);
  });
}

// Follows the clear through its states: the first call starts it, further calls report that it is
// not finished, and the call after the "all removed" event returns OK and resets the state.
TEST_F(AddressBookTest, ClearingAnAccountIsPolledUntilItFinished) {
  WithContext([&](clientcore::TestContext& context) {
    JexClientAccount* account = syncingAccount(context, u"brand", u"ann@x.test");
    std::unique_ptr<JexDwmAddressBook> book = openBook(context, account);
    RecordingListener heard;
    book->addAddressBookListener(&heard);
    const uint8_t id = account->getAccountId();
    for (const char* name : {"A", "B", "C"}) {
      Contact contact = named(name);
      ASSERT_EQ(PimHost::AddContact(book->getNativeBook().GetId(), contact), E_SUCCESS);
    }
    // All three adds must have been handled before the tag entries are counted.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return heard.events.size() >= 3; }));
    EXPECT_EQ(book->getMetaDataStore()->getContactCount(), 3);

    // Id 0 is refused as unsupported, while 77 is an account that does not exist; neither call
    // starts a clear.
    EXPECT_EQ(book->removeAllContacts(0), JEX_E_UNSUPPORTED);
    EXPECT_EQ(book->removeAllContacts(77), JEX_E_NOT_FOUND);
    EXPECT_EQ(book->removeAllContacts(id), JEX_S_NOT_FINISHED);
    // The loop has not run since the first call, so asking again finds the same clear still
    // pending.
    EXPECT_EQ(book->removeAllContacts(id), JEX_S_NOT_FINISHED);
    // The text has no " prune" at the end, so the listener must also have been given false for
    // that flag.
    const std::string removed = "all removed " + std::to_string(id);
    // Checks for an empty list first, because back() on an empty vector is undefined.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !heard.events.empty() && heard.events.back() == removed; }));
    EXPECT_EQ(book->removeAllContacts(id), JEX_S_OK);
    EXPECT_EQ(book->getNativeBook().GetContactCount(), 0);
    EXPECT_EQ(book->getMetaDataStore()->getContactCount(), 0);
    // The state is forgotten: the next call starts a new clear.
    EXPECT_EQ(book->removeAllContacts(id), JEX_S_NOT_FINISHED);
    // The old "all removed" event must go first, or the wait below would match it at once and end
    // before the second clear has finished.
    heard.events.clear();
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !heard.events.empty() && heard.events.back() == removed; }));
    EXPECT_EQ(book->removeAllContacts(id), JEX_S_OK);
    book->removeAddressBookListener(&heard);
  });
}

// Closes the books and the store, opens them again and compares ids, order and tags, then deletes
// the account's data and checks that only its book disappears.
TEST_F(AddressBookTest, AStopKeepsNativeRecordsAndOnlyAnExplicitDeleteRemovesThem) {
  WithContext([&](clientcore::TestContext& context) {
    JexClientAccount* account = syncingAccount(context, u"brand", u"ann@x.test");
    std::vector<int64_t> ids;
    int64_t bookId = -1;
    {
      std::unique_ptr<JexDwmAddressBook> book = openBook(context, account);
      bookId = book->getNativeBook().GetId();
      for (const char* name : {"Ann", "Bob"}) {
        JexContact contact;
        JexIntArrayMap parts;
        parts.put(1, jex(name));
        abtest::addEntry(contact, JEX_VCARD_NAME, "", parts);
        int64_t id = -1;
        ASSERT_EQ(book->addContact(contact, account->getAccountId(), &id), JEX_S_OK);
        ids.push_back(id);
      }
      JexContactAccountTagMap map;
      map.addAccount(account->getAccountId());
      // Only the first contact is tagged by hand; its tag is the one looked for after the restart.
      ASSERT_EQ(book->getMetaDataStore()->setAccountTagMap(ids[0], map), JEX_S_OK);
      std::unique_ptr<JexDwmAddressBook> phone = openBook(context, nullptr);
    }
    // The books are already closed by the end of the block. The store is closed too before a
    // separate sqlite3 process counts the rows in the database file.
    PimHost::CloseStore();
    EXPECT_EQ(qeltest::RunShell("sqlite3 '" + HostPath("pim.db") + "' 'select count(*) from contacts where book_id=" +
                                std::to_string(bookId) + "'"),
              "2");
    std::unique_ptr<JexDwmAddressBook> again = openBook(context, account);
    // The account must find its earlier book again; a newly created one would have another id and
    // none of the contacts.
    EXPECT_EQ(again->getNativeBook().GetId(), bookId);
    JexObjectList listed;
    ASSERT_EQ(again->getContactsList(listed), JEX_S_OK);
    ASSERT_EQ(listed.getSize(), 2u);
    EXPECT_EQ(listed.getLongAt(0), ids[0]);
    EXPECT_EQ(listed.getLongAt(1), ids[1]);
    EXPECT_EQ(tags(*again, ids[0]), std::to_string(account->getAccountId()));

    // The account's data goes: its book goes with it; never the phone's own.
    std::unique_ptr<JexDwmAddressBook> phone = openBook(context, nullptr);
    EXPECT_EQ(phone->removeAllData(JEX_LOCAL_ACCOUNT_ID), JEX_S_OK);
    // Removing the local account's data succeeds, yet the phone's own book itself cannot be
    // deleted.
    EXPECT_EQ(phone->deleteNativeBook(), JEX_E_UNSUPPORTED);
    EXPECT_EQ(again->removeAllData(account->getAccountId()), JEX_S_OK);
    // An account without a book gives -1, which differs from the error code returned for a null
    // account below.
    EXPECT_EQ(JexDwmAddressBook::getAddressBookId(account), -1);
    // Counted from another process while the store is open, so the deletion must already have been
    // committed to the file.
    EXPECT_EQ(qeltest::RunShell("sqlite3 '" + HostPath("pim.db") + "' 'select count(*) from contacts where book_id=" +
                                std::to_string(bookId) + "'"),
              "0");
    // The error code comes back through the same 64-bit return value as an id, so callers have to
    // tell the two apart.
    EXPECT_EQ(JexDwmAddressBook::getAddressBookId(nullptr), static_cast<int64_t>(JEX_E_INVALID_PARAMETER));
  });
}

TEST_F(AddressBookTest, ContactListsNeedAnAccountThatSyncsContacts) {
  WithContext([&](clientcore::TestContext& context) {
    std::unique_ptr<JexDwmAddressBook> phone = openBook(context, nullptr);
    JexObjectList list;
    // The value 99 is a marker that shows whether a call leaves the list alone or empties it.
    list.addLong(99);
    ASSERT_EQ(phone->getContactsList(list), JEX_S_OK);  // empty book: unchanged
    EXPECT_EQ(describe(list), "(99)");
    Contact contact = named("A");
    ASSERT_EQ(phone->getNativeBook().AddContact(contact), E_SUCCESS);
    ASSERT_EQ(phone->getContactsList(list), JEX_S_OK);  // no syncing account: nothing listed
    // The marker is gone, so the list was cleared even though the native contact was not put in
    // it.
    EXPECT_EQ(describe(list), "()");
    syncingAccount(context, u"one", u"a@x.test");
    syncingAccount(context, u"two", u"b@x.test");
    ASSERT_EQ(phone->getContactsList(list), JEX_S_OK);
    // Two accounts now sync contacts, but the contact is listed once and not once per account.
    ASSERT_EQ(list.getSize(), 1u);
    EXPECT_EQ(list.getLongAt(0), contact.GetRecordId());
    EXPECT_EQ(phone->removeContact(contact.GetRecordId()), JEX_S_OK);
    EXPECT_NE(phone->removeContact(contact.GetRecordId()), JEX_S_OK);
  });
}

// Each book keeps its contacts' tags in its own file (the account's data
// folder, the context's for the phone's book): the phone's book, which
// touches every contact it keeps tags for at each start, never drops the
// tags of the account's contacts, and a later open of the account's book
// (the next start) finds them.
TEST_F(AddressBookTest, EachBookKeepsItsOwnTagsAndThePhonesBookLeavesTheAccountsAlone) {
  // Opens both books side by side, lets the phone's book touch a contact that belongs to the
  // account, then reopens the account's book and looks for the tag and its file.
  WithContext([&](clientcore::TestContext& context) {
    JexClientAccount* account = syncingAccount(context, u"brand", u"ann@x.test");
    const std::string owner = std::to_string(account->getAccountId());
    int64_t id = -1;
    {
      std::unique_ptr<JexDwmAddressBook> book = openBook(context, account);
      std::unique_ptr<JexDwmAddressBook> phone = openBook(context, nullptr);
      JexContact contact;
      JexIntArrayMap parts;
      parts.put(1, jex("Ann"));
      abtest::addEntry(contact, JEX_VCARD_NAME, "", parts);
      ASSERT_EQ(book->addContact(contact, account->getAccountId(), &id), JEX_S_OK);
      JexContactAccountTagMap map;
      map.addAccount(account->getAccountId());
      ASSERT_EQ(book->getMetaDataStore()->setAccountTagMap(id, map), JEX_S_OK);
      // The phone's book neither holds the contact nor keeps its tags.
      EXPECT_EQ(phone->getMetaDataStore()->getContactCount(), 0);
      // Touching an id that this book does not hold still returns OK, and the line below checks
      // that the account's tag is unaffected.
      EXPECT_EQ(phone->touchContact(id), JEX_S_OK);
      EXPECT_EQ(tags(*book, id), owner);
    }
    std::unique_ptr<JexDwmAddressBook> again = openBook(context, account);
    EXPECT_EQ(tags(*again, id), owner);
    const std::string folder = HostPath("Home/data/a" + owner);
    // The -s test needs a file that exists and is not empty, so an empty file left behind would
    // not pass.
    EXPECT_EQ(qeltest::RunShell("test -s '" + folder + "/ab_meta.bin' && echo kept"), "kept");
  });
}
