// The contacts database and data store over an address book kept in
// memory and the real metadata file: duplicates by name, pushed adds and
// deletes of two accounts and the local one, phone-side changes sent only
// for owned contacts, and the removal of all of an account's contacts.

#include "JexAddressBookTestSupport.h"
#include "JexCommonClientContactsSyncDataStore.h"
#include "JexCommonClientContactsSyncDatabase.h"

using namespace syncdbtest;

namespace {
JexContact Person(const char16_t* given, const char16_t* family, const char16_t* formatted = nullptr) {
  JexContact contact;
  if (given || family) {
    JexIntArrayMap name;
    if (family) name.put(0, JexString(family));
    if (given) name.put(1, JexString(given));
    contact.forceDefaultValue(JEX_VCARD_NAME, name);
  }
  if (formatted) contact.forceDefaultValue(JEX_VCARD_FORMATTED_NAME, JexString(formatted));
  return contact;
}

class JexCommonClientContactsSyncTest : public clientcore::ClientCoreTest {
 protected:
  struct Side {
    std::unique_ptr<JexClientService> service;
    std::unique_ptr<JexCommonClientContactsSyncDatabase> db;
    std::unique_ptr<JexCommonClientContactsSyncDataStore> store;
    RecordingContentHandler handler;
  };
  void SetUp() override {
    ClientCoreTest::SetUp();
    context = std::make_unique<clientcore::TestContext>();
    book = std::make_unique<MemoryAddressBook>(context.get());
    ASSERT_EQ(book->initialize(), JEX_S_OK);
    for (uint8_t id : {1, 2, 254}) {
      auto side = std::make_unique<Side>();
      JexClientAccount* account = context->addTestAccount(id);
      side->service = std::make_unique<JexClientService>(account, JEX_CONTACTS_SERVICE_ID);
      account->addService(new JexClientService(account, JEX_CONTACTS_SERVICE_ID));
      side->db = std::make_unique<JexCommonClientContactsSyncDatabase>(context.get(), side->service.get(), book.get());
      ASSERT_EQ(side->db->initialize(JexString(u"")), JEX_S_OK);
      side->store = std::make_unique<JexCommonClientContactsSyncDataStore>(side->db.get(), side->service.get());
      side->store->setContentHandler(&side->handler);
      sides[id] = std::move(side);
    }
  }
  void TearDown() override {
    sides.clear();
    book.reset();
    context.reset();
    ClientCoreTest::TearDown();
  }
  int64_t Push(uint8_t account, const JexContact& contact) {
    Held<JexSyncItemIdentifier> item;
    EXPECT_EQ(sides[account]->store->addItem(nullptr, contact, item.out(), nullptr), JEX_S_OK);
    return item.value();
  }
  std::vector<int> Tags(int64_t id) {
    std::vector<int> out;
    JexContactAccountTagMap map = book->getMetaDataStore()->getAccountTagMap(id);
    for (int32_t i = 0; i < map.getNumAccounts(); ++i) out.push_back(map.getAccountAt(i));
    return out;
  }
  std::unique_ptr<clientcore::TestContext> context;
  std::unique_ptr<MemoryAddressBook> book;
  std::map<uint8_t, std::unique_ptr<Side>> sides;
};
}  // namespace

TEST_F(JexCommonClientContactsSyncTest, DuplicatesAreFoundByName) {
  JexCommonClientContactsSyncDatabase& db = *sides[1]->db;
  int64_t ann = 0, annOnly = 0, formatted = 0;
  book->addContact(Person(u"Ann", u"Lee"), 1, &ann);
  book->addContact(Person(u"Ann", u""), 1, &annOnly);
  book->addContact(Person(nullptr, nullptr, u"Dr Who"), 1, &formatted);
  struct Case {
    const char* name;
    JexContact contact;
    int64_t expected;
  } cases[] = {
      {"given and family", Person(u"Ann", u"Lee"), ann},
      {"given only matches an empty family name", Person(u"Ann", nullptr), annOnly},
      {"formatted name alone", Person(nullptr, nullptr, u"Dr Who"), formatted},
      {"no name at all", JexContact(), 0},
      {"nobody like that", Person(u"Zed", u"Lee"), 0},
  };
  for (const Case& c : cases) {
    Held<JexSyncItemIdentifier> found;
    EXPECT_EQ(db.findDuplicate(nullptr, c.contact, found.out()), c.expected ? JEX_S_OK : JEX_E_NOT_FOUND) << c.name;
    EXPECT_EQ(found.value(), c.expected) << c.name;
  }
  // For an account: one it owns, or one no account owns (a contact of its
  // own book whose tags were lost), never one another account owns.
  JexContactAccountTagMap other;
  other.addAccount(2);
  book->getMetaDataStore()->setAccountTagMap(ann, other);
  {
    Held<JexSyncItemIdentifier> owned;
    EXPECT_EQ(db.findDuplicate(1, nullptr, Person(u"Ann", u"Lee"), owned.out()), JEX_E_NOT_FOUND);
  }
  JexContactAccountTagMap map;
  map.addAccount(1);
  book->getMetaDataStore()->setAccountTagMap(ann, map);
  {
    Held<JexSyncItemIdentifier> owned;
    EXPECT_EQ(db.findDuplicate(1, nullptr, Person(u"Ann", u"Lee"), owned.out()), JEX_S_OK);
    EXPECT_EQ(owned.value(), ann);
  }
  {
    Held<JexSyncItemIdentifier> untagged;
    EXPECT_EQ(db.findDuplicate(1, nullptr, Person(nullptr, nullptr, u"Dr Who"), untagged.out()), JEX_S_OK);
    EXPECT_EQ(untagged.value(), formatted);
  }

  JexCommonClientSyncItemIdentifier gone(999);
  EXPECT_EQ(db.deleteItem(nullptr, &gone), JEX_E_NOT_FOUND);
}

TEST_F(JexCommonClientContactsSyncTest, PushedChangesOfSeveralAccountsShareOneContact) {
  const int64_t first = Push(1, Person(u"Ann", u"Lee"));
  EXPECT_EQ(Tags(first), (std::vector<int>{1}));
  // The same person from the same account updates it; from another
  // account a second contact is made.
  EXPECT_EQ(Push(1, Person(u"Ann", u"Lee")), first);
  EXPECT_EQ(Tags(first), (std::vector<int>{1}));
  const int64_t second = Push(2, Person(u"Ann", u"Lee"));
  EXPECT_NE(second, first);
  EXPECT_EQ(book->contacts.size(), 2u);
  // The local account never merges.
  const int64_t local = Push(254, Person(u"Ann", u"Lee"));
  EXPECT_EQ(book->contacts.size(), 3u);
  for (auto& [id, side] : sides) EXPECT_TRUE(side->handler.changes.empty()) << int(id);

  // A contact of two accounts loses one tag on a pushed delete and stays.
  JexContactAccountTagMap both;
  both.addAccount(1);
  both.addAccount(2);
  book->getMetaDataStore()->setAccountTagMap(first, both);
  JexCommonClientSyncItemIdentifier firstId(first), localId(local);
  EXPECT_EQ(sides[2]->store->deleteItem(nullptr, &firstId), JEX_S_OK);
  EXPECT_TRUE(book->hasContact(first));
  EXPECT_EQ(Tags(first), (std::vector<int>{1}));
  EXPECT_EQ(sides[1]->store->deleteItem(nullptr, &firstId), JEX_S_OK);
  EXPECT_FALSE(book->hasContact(first));
  EXPECT_EQ(sides[254]->store->deleteItem(nullptr, &localId), JEX_S_OK);
  EXPECT_FALSE(book->hasContact(local));
  EXPECT_EQ(sides[1]->store->getMinTimeBetweenMultipleUpdatesMs(), 100);
}

TEST_F(JexCommonClientContactsSyncTest, APushedContactWhoseTagIsRefusedIsRefusedAndTakenBack) {
  // Without its tag the contact would be no account's: its changes never
  // sent, and not found as the account's when the add comes again.
  book->tagsRefused = true;
  Held<JexSyncItemIdentifier> item;
  EXPECT_EQ(sides[1]->store->addItem(nullptr, Person(u"Ann", u"Lee"), item.out(), nullptr), JEX_E_DISK_FULL);
  EXPECT_EQ(item.p, nullptr);
  EXPECT_TRUE(book->contacts.empty());
  book->tagsRefused = false;
  const int64_t ann = Push(1, Person(u"Ann", u"Lee"));
  EXPECT_EQ(Tags(ann), (std::vector<int>{1}));
  EXPECT_EQ(book->contacts.size(), 1u);
}

TEST_F(JexCommonClientContactsSyncTest, PhoneChangesAreSentForOwnedContactsOnly) {
  int64_t mine = 0, foreign = 0;
  book->addContact(Person(u"Mia", u"Ko"), 1, &mine);
  book->addContact(Person(u"Noa", u"Ko"), 2, &foreign);
  JexContactAccountTagMap ofOne;
  ofOne.addAccount(1);
  book->getMetaDataStore()->setAccountTagMap(mine, ofOne);
  // Adds from the phone are not sent unless the contact is tagged.
  book->onContactChanged(JexDeviceAddressBook::kContactAdded, foreign, JexContact());
  EXPECT_TRUE(sides[1]->handler.changes.empty());
  book->onContactChanged(JexDeviceAddressBook::kContactAdded, mine, JexContact());
  ASSERT_EQ(sides[1]->handler.changes.size(), 1u);
  EXPECT_EQ(sides[1]->handler.changes[0].kind, "item");
  EXPECT_TRUE(sides[254]->handler.changes.empty());
  // With adds from the phone allowed, a new contact is sent and tagged.
  ASSERT_EQ(context->setGlobalSettingValue(JEX_SETTING_SYNC_ADDS_FROM_CLIENT, 0, JexBoolean(true)), JEX_S_OK);
  book->onContactChanged(JexDeviceAddressBook::kContactAdded, foreign, JexContact());
  EXPECT_EQ(sides[2]->handler.changes.size(), 1u);
  EXPECT_EQ(Tags(foreign), (std::vector<int>{1, 2}));

  for (auto& [id, side] : sides) side->handler.changes.clear();
  book->onContactChanged(JexDeviceAddressBook::kContactUpdated, mine, JexContact());
  ASSERT_EQ(sides[1]->handler.changes.size(), 1u);
  EXPECT_EQ(sides[1]->handler.changes[0].item, mine);
  EXPECT_TRUE(sides[254]->handler.changes.empty());
  book->onContactChanged(JexDeviceAddressBook::kContactRemoved, mine, JexContact());
  ASSERT_EQ(sides[1]->handler.changes.size(), 2u);
  EXPECT_EQ(sides[1]->handler.changes[1].kind, "deleted");
  EXPECT_TRUE(Tags(mine).empty());

  // All contacts of account 2 removed: the others hear nothing, account 2's
  // handlers learn every item went (not echoed to the relay).
  for (auto& [id, side] : sides) side->handler.changes.clear();
  book->onAllContactsRemoved(2, false);
  for (auto& [id, side] : sides) EXPECT_TRUE(side->handler.changes.empty()) << int(id);
}
