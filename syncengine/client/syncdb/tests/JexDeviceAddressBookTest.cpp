// The device address book's shared part over a native book kept in memory:
// change fan-out to listeners, tag bookkeeping on removals and updates, and
// the pruning of accounts that lost their contacts service.

#include "JexAddressBookTestSupport.h"

using namespace syncdbtest;

namespace {
// Each test starts with an empty in-memory book whose metadata store writes under the fresh
// context.
class JexDeviceAddressBookTest : public clientcore::ClientCoreTest {
 protected:
  void SetUp() override {
    ClientCoreTest::SetUp();
    context = std::make_unique<clientcore::TestContext>();
    book = std::make_unique<MemoryAddressBook>(context.get());
    ASSERT_EQ(book->initialize(), JEX_S_OK);
  }
  void TearDown() override {
    // The book was built on the context's raw pointer, so it has to go first.
    book.reset();
    context.reset();
    ClientCoreTest::TearDown();
  }
  std::unique_ptr<clientcore::TestContext> context;
  std::unique_ptr<MemoryAddressBook> book;
};
}  // namespace

TEST_F(JexDeviceAddressBookTest, ListenersHearEachChangeAsOftenAsRegistered) {
  RecordingListener twice, once;
  book->addAddressBookListener(&twice);
  book->addAddressBookListener(&once);
  // A second registration of the same listener is kept as an entry of its own, so one added
  // contact reaches it twice.
  book->addAddressBookListener(&twice);
  int64_t id = 0;
  book->addContact(JexContact(), 1, &id);
  book->onContactChanged(JexDeviceAddressBook::kContactAdded, id, JexContact());
  // Kind 3 produces no event for either listener; the lists compared below hold the added contact
  // alone.
  book->onContactChanged(3, id, JexContact());
  EXPECT_EQ(twice.events, (std::vector<std::string>{"added 1", "added 1"}));
  EXPECT_EQ(once.events, (std::vector<std::string>{"added 1"}));
  // A single removal takes out both registrations: the size stays at 2 after the next broadcast.
  book->removeAddressBookListener(&twice);
  book->onAllContactsRemoved(4, false);
  EXPECT_EQ(twice.events.size(), 2u);
  EXPECT_EQ(once.events.back(), "all removed 4");
  // When the contacts can't be listed, listeners still get the closing "all updated". When they
  // can, each contact is reported first, here "updated 1", and the closing event follows.
  book->listFails = true;
  book->onAllContactsUpdated();
  EXPECT_EQ(once.events.back(), "all updated");
  book->listFails = false;
  book->onAllContactsUpdated();
  EXPECT_EQ(once.events, (std::vector<std::string>{"added 1", "all removed 4", "all updated", "updated 1", "all updated"}));
  // The listeners live on this stack frame while the book lasts until TearDown, so none may stay
  // registered.
  book->removeAddressBookListener(&once);
}

TEST_F(JexDeviceAddressBookTest, TagsFollowRemovalsAndAccountsThatLostTheirContacts) {
  JexClientAccount* kept = context->addTestAccount(1);
  JexClientAccount* gone = context->addTestAccount(2);
  // Only account 1 gets a contacts service, which is what makes account 2 subject to pruning.
  kept->addService(new JexClientService(kept, JEX_CONTACTS_SERVICE_ID));
  (void)gone;
  int64_t a = 0, b = 0, c = 0;
  book->addContact(JexContact(), 1, &a);
  book->addContact(JexContact(), 1, &b);
  book->addContact(JexContact(), 2, &c);
  JexDeviceAddressBookMetaDataStore* meta = book->getMetaDataStore();
  JexContactAccountTagMap both, onlyGone, goneFirst;
  both.addAccount(1);
  both.addAccount(2);
  // Tag maps keep insertion order, so {2, 1} puts the pruned account at index 0, while the other
  // map has it last.
  goneFirst.addAccount(2);
  goneFirst.addAccount(1);
  onlyGone.addAccount(2);
  ASSERT_EQ(meta->setAccountTagMap(a, both), JEX_S_OK);
  ASSERT_EQ(meta->setAccountTagMap(b, goneFirst), JEX_S_OK);
  ASSERT_EQ(meta->setAccountTagMap(c, onlyGone), JEX_S_OK);
  // An update prunes every account of the map without contacts, the first
  // one too.
  for (int64_t id : {a, b, c}) book->onContactChanged(JexDeviceAddressBook::kContactUpdated, id, JexContact());
  for (int64_t id : {a, b}) {
    JexContactAccountTagMap map = meta->getAccountTagMap(id);
    ASSERT_EQ(map.getNumAccounts(), 1);
    EXPECT_EQ(map.getAccountAt(0), 1);
  }
  // Its only account was pruned, and an empty map keeps no entry.
  EXPECT_FALSE(meta->getAccountTagMap(c).hasAnyAccount());
  // A removal drops the tags; so does touching a contact that vanished.
  book->onContactChanged(JexDeviceAddressBook::kContactRemoved, a, JexContact());
  EXPECT_FALSE(meta->getAccountTagMap(a).hasAnyAccount());
  // Erased behind the book's back, with no change reported, so touchContact is the first to find
  // it gone. It still returns success and drops the tags.
  book->contacts.erase(b);
  EXPECT_EQ(book->touchContact(b), JEX_S_OK);
  // All three entries are gone by different ways: a by its removal, b by the touch, c by pruning.
  EXPECT_EQ(meta->getContactCount(), 0);
}
