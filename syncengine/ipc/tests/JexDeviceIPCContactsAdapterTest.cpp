// The "Contacts" adapter from outside: the independent python client calls
// every request on both ports with valid, missing and wrongly typed
// arguments, reads and changes contacts in the native books, searches them
// locally, and waits for the answers of reloads, directory searches and
// details fetches; and the key mapping and the remote search's cache from
// inside.

#include "JexContactsTestSupport.h"
#include "JexDeviceContactSearchAPI.h"
#include "JexDeviceContactsAPI.h"
#include "JexDeviceIPCContactsRemoteSearch.h"
#include "JexSettingsMediator.h"

using contactstest::ContactsTest;

namespace {
JexContact person(const char16_t* given, const char16_t* family, const char16_t* email) {
  return contactstest::person(given, family, {email});
}

class ContactsAdapterTest : public ContactsTest {
 protected:
  void seed() {
    JexClientService* service = account->getActiveServiceById(JEX_CONTENT_ID_CONTACTS);
    for (const JexContact& c : {person(u"Ann", u"Lee", u"ann@a.example"), person(u"Bob", u"Annan", u"bob@a.example")})
      ASSERT_EQ(JEX_S_OK, JexContactsCreateContact(service, c, nullptr));
    ASSERT_EQ(JEX_S_OK, JexContactsCreateContact(JexContactsGetLocalAddressBookService(contacts),
                                                 person(u"Cleo", u"Marsh", u"cleo@b.example"), nullptr));
  }
  // Runs the scenario between the set-up and the checks of the engine's
  // side.
  void scenario(const char* name, const std::function<void()>& before = [] {},
                const std::function<void()>& after = [] {}) {
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                startContacts();
                seed();
                before();
                std::string output;
                EXPECT_EQ(runContactsScenario(name, output), 0) << name << ":\n" << output;
                after();
                stopEngine();
              }),
              E_SUCCESS);
  }
};
}  // namespace

TEST_F(ContactsAdapterTest, EveryRequestWithValidMissingAndWrongArguments) { scenario("table"); }

TEST_F(ContactsAdapterTest, ContactsAreReadChangedSummarisedAndSearchedLocally) { scenario("contacts"); }

TEST_F(ContactsAdapterTest, DeferredAnswersOfReloadsSearchesAndDetails) {
  // Bob's details and an unknown contact are fetched; the rest come from
  // the cache.
  scenario("deferred", [] {}, [&] { EXPECT_EQ(2, detailsAnswered); });
}

TEST_F(ContactsAdapterTest, CancelledAndReplacedSearchesAnswerAsCancelledAndAFailedFetchWithItsError) {
  scenario("held", [&] {
    holdAnswers = true;
    failDetails = true;
  });
}

TEST_F(ContactsAdapterTest, ReloadAndUpdatesAreRefusedWhileTheirWorkIsPending) {
  JexClientService* service = nullptr;
  scenario(
      "busy",
      [&] {
        service = account->getActiveServiceById(JEX_CONTENT_ID_CONTACTS);
        // A received package waiting to be processed and a send/receive
        // that has not finished.
        service->addLocalAsyncTask(504, JexObject(), 600000, false);
        service->addLocalAsyncTask(505, JexObject(), 600000, false);
      },
      [&] {
        // The refused reload did not mark the account for a reload.
        JexSettingsMediator* settings = account->getSettingsMediator(JEX_CONTENT_ID_CONTACTS);
        ASSERT_NE(nullptr, settings);
        EXPECT_TRUE(settings->getLatestValue(0, 4, nullptr, nullptr).isNull());
      });
}

TEST_F(ContactsAdapterTest, TheDetailsCacheKeepsTheFiveLatestContacts) {
  // Six fetches, the sixth again from the cache, the first fetched again.
  scenario("evict", [] {}, [&] { EXPECT_EQ(7, detailsAnswered); });
}

TEST(JexDeviceIPCContactsAdapterKeysTest, RecordKeysAndIPCKeysMapBothWays) {
  JexIntArrayMap record;
  record.put(8, JexString(u"address"));
  record.put(0x102008, JexString(u"unpaired"));
  record.put(1, JexString(u"name"));
  record.put(19, JexString(u"unpaired too"));
  const JexIntArrayMap ipc = JexDeviceIPCContactsAdapter::mapContactKeys(record, false);
  EXPECT_TRUE(ipc.containsKey(0x102010) && ipc.containsKey(0x102028) && ipc.containsKey(0x102008) && ipc.containsKey(19));
  EXPECT_FALSE(ipc.containsKey(8) || ipc.containsKey(1));
  const JexIntArrayMap back = JexDeviceIPCContactsAdapter::mapContactKeys(ipc, true);
  for (int32_t key : {8, 1, 0x102008, 19}) EXPECT_TRUE(back.get(key).equals(record.get(key))) << key;
  // A record already in the target space is copied unchanged.
  const JexIntArrayMap same = JexDeviceIPCContactsAdapter::mapContactKeys(record, true);
  for (int32_t i = 0; i < record.getSize(); ++i) EXPECT_EQ(record.getKeyAt(i), same.getKeyAt(i));
}

TEST(JexDeviceIPCContactsAdapterKeysTest, EmptyFieldsArePurged) {
  JexContact contact;
  JexIntArrayMap name;
  name.put(0, JexString(u""));
  name.put(1, JexString(u""));
  contact.forceDefaultValue(JEX_VCARD_NAME, name);
  JexContactValueList emails;
  addValueToContactList(emails, JexString(u""));
  addValueToContactList(emails, JexObject());
  addValueToContactList(emails, JexString(u"a@b"));
  contact.setValueList(JEX_VCARD_EMAIL, emails);
  contact.put(JEX_VCARD_NOTE, JexObject());
  contact.put(30, JexString(u""));
  JexDeviceIPCContactsAdapter::purgeEmptyFields(contact);
  EXPECT_FALSE(contact.containsKey(JEX_VCARD_NAME));
  EXPECT_FALSE(contact.containsKey(JEX_VCARD_NOTE));
  ASSERT_EQ(1, contact.getNumValues(JEX_VCARD_EMAIL));
  EXPECT_TRUE(JexString(contact.getDefaultValue(JEX_VCARD_EMAIL)).equals(JexString(u"a@b")));
  EXPECT_TRUE(contact.containsKey(30));
}

TEST(JexDeviceIPCContactsRemoteSearchTest, ResultsSortByTheMatchedPartAndMergeAcrossBatches) {
  using Contact = JexDeviceIPCContactsRemoteSearchMatchedContact;
  struct Case {
    const char* name;
    int16_t order;
    std::vector<std::vector<const char16_t*>> batches;  // given, family, e-mail of each contact
    std::vector<const char16_t*> sorted;                // the given names in cache order
  };
  const Case cases[] = {
      {"given name first", 0, {{u"Anton", u"Anders", u"t@x"}, {u"Anna", u"Zee", u"a@x"}}, {u"Anna", u"Anton"}},
      {"family name first", 1, {{u"Anx", u"Zan", u"a@x"}, {u"Bo", u"Ankers", u"b@x"}}, {u"Bo", u"Anx"}},
      {"the address when no name matched", 0, {{u"Zed", u"Zed", u"Anz@x"}, {u"Ann", u"Bee", u"q@x"}}, {u"Ann", u"Zed"}},
      {"two batches merge", 0, {{u"Anne", u"X", u"1@x"}, {u"Ant", u"Y", u"2@x"}, {u"Anh", u"Z", u"3@x"}}, {u"Anh", u"Anne", u"Ant"}},
  };
  for (const Case& c : cases) {
    JexDeviceIPCContactsRemoteSearchSearchResultCache cache;
    cache.setSearchString(JexString(u"An"));
    cache.setNameOrder(c.order);
    // The last contact of a case with three forms a second batch.
    for (size_t start = 0; start < c.batches.size(); start += 2) {
      std::vector<std::unique_ptr<Contact>> batch;
      for (size_t i = start; i < c.batches.size() && i < start + 2; ++i) {
        auto contact = std::make_unique<Contact>(person(c.batches[i][0], c.batches[i][1], c.batches[i][2]).clone());
        contact->setSearchResultContactId(static_cast<int32_t>(cache.getNextId()));
        contact->setMatchedFields(cache.getSearchString());
        batch.push_back(std::move(contact));
      }
      cache.quicksort(batch, 0, static_cast<int32_t>(batch.size()) - 1);
      cache.writeCachedContacts(batch);
    }
    ASSERT_EQ(c.sorted.size(), cache.getNumCachedContacts()) << c.name;
    for (size_t i = 0; i < c.sorted.size(); ++i) {
      const JexIntArrayMap name(cache.getContactAt(static_cast<uint32_t>(i))->getDefaultValue(JEX_VCARD_NAME));
      EXPECT_TRUE(JexString(name.get(1)).equals(JexString(c.sorted[i]))) << c.name << " " << i;
    }
  }
}
