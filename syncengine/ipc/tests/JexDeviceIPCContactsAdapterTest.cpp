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
// Shortens the shared helper to contacts with exactly one e-mail address.
JexContact person(const char16_t* given, const char16_t* family, const char16_t* email) {
  return contactstest::person(given, family, {email});
}

class ContactsAdapterTest : public ContactsTest {
 protected:
  // Puts two contacts into the account's own book and a third into the local address book, so both
  // kinds of book have content. "Ann" occurs as a given name and at the start of the family name
  // Annan. It needs the services that startContacts sets up.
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
    // The whole sequence runs inside the main loop. The contacts exist before the "before" hook
    // runs, and the "after" hook runs while the engine is still up, so it can inspect the account
    // and its settings.
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                startContacts();
                seed();
                before();
                std::string output;
                // A non-zero result is recorded together with the client's output but does not end
                // the lambda, so the hook and stopEngine below still run.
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

// Both switches are set in the "before" hook, after the engine has started but before the client
// sends its first request, so they hold for the whole scenario.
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
        // Both tasks are queued before the client starts, so its reload and update requests find
        // them pending.
        service->addLocalAsyncTask(505, JexObject(), 600000, false);
      },
      [&] {
        // The refused reload did not mark the account for a reload.
        JexSettingsMediator* settings = account->getSettingsMediator(JEX_CONTENT_ID_CONTACTS);
        // A failed assertion leaves only this hook; scenario() goes on and still stops the engine.
        ASSERT_NE(nullptr, settings);
        EXPECT_TRUE(settings->getLatestValue(0, 4, nullptr, nullptr).isNull());
      });
}

// The expected seven are six fetches for six different contacts, none for the repeated sixth, and
// one more for the first, which the sixth had pushed out of the five places.
TEST_F(ContactsAdapterTest, TheDetailsCacheKeepsTheFiveLatestContacts) {
  // Six fetches, the sixth again from the cache, the first fetched again.
  scenario("evict", [] {}, [&] { EXPECT_EQ(7, detailsAnswered); });
}

// The record mixes two keys that have a counterpart in the IPC space, 8 and 1, with two that have
// none, 0x102008 and 19. The first pair must be replaced by 0x102010 and 0x102028, while the other
// two pass through unchanged.
TEST(JexDeviceIPCContactsAdapterKeysTest, RecordKeysAndIPCKeysMapBothWays) {
  JexIntArrayMap record;
  record.put(8, JexString(u"address"));
  record.put(0x102008, JexString(u"unpaired"));
  record.put(1, JexString(u"name"));
  record.put(19, JexString(u"unpaired too"));
  // False maps from record keys to IPC keys; true, used below, maps back.
  const JexIntArrayMap ipc = JexDeviceIPCContactsAdapter::mapContactKeys(record, false);
  EXPECT_TRUE(ipc.containsKey(0x102010) && ipc.containsKey(0x102028) && ipc.containsKey(0x102008) && ipc.containsKey(19));
  EXPECT_FALSE(ipc.containsKey(8) || ipc.containsKey(1));
  const JexIntArrayMap back = JexDeviceIPCContactsAdapter::mapContactKeys(ipc, true);
  // Compares the values as well as the keys, so a mapping that swapped two fields on the way back
  // would fail here.
  for (int32_t key : {8, 1, 0x102008, 19}) EXPECT_TRUE(back.get(key).equals(record.get(key))) << key;
  // A record already in the target space is copied unchanged.
  const JexIntArrayMap same = JexDeviceIPCContactsAdapter::mapContactKeys(record, true);
  // Compares by position, so the keys must also keep their order.
  for (int32_t i = 0; i < record.getSize(); ++i) EXPECT_EQ(record.getKeyAt(i), same.getKeyAt(i));
}

TEST(JexDeviceIPCContactsAdapterKeysTest, EmptyFieldsArePurged) {
  JexContact contact;
  JexIntArrayMap name;
  name.put(0, JexString(u""));
  name.put(1, JexString(u""));
  contact.forceDefaultValue(JEX_VCARD_NAME, name);
  // Only the last of the three values holds an address. The purge works inside the list: the count
  // must fall from 3 to 1 while the e-mail field itself stays.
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

// Contacts are ordered by the part that matched the search string "An", not by a fixed field. In
// the first case Anna comes before Anton although Anders sorts before Zee; in the second Bo comes
// first because his family name Ankers sorts before the given name Anx.
TEST(JexDeviceIPCContactsRemoteSearchTest, ResultsSortByTheMatchedPartAndMergeAcrossBatches) {
  using Contact = JexDeviceIPCContactsRemoteSearchMatchedContact;
  struct Case {
    const char* name;
    // With 0 the given name is tried before the family name, with 1 the other way round.
    int16_t order;
    // Each inner row is one contact. The loop below cuts the rows into batches of two.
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
    // The search string and the name order must be set before contacts are matched and sorted,
    // since both steps depend on them.
    JexDeviceIPCContactsRemoteSearchSearchResultCache cache;
    cache.setSearchString(JexString(u"An"));
    cache.setNameOrder(c.order);
    // The last contact of a case with three forms a second batch.
    for (size_t start = 0; start < c.batches.size(); start += 2) {
      std::vector<std::unique_ptr<Contact>> batch;
      for (size_t i = start; i < c.batches.size() && i < start + 2; ++i) {
        auto contact = std::make_unique<Contact>(person(c.batches[i][0], c.batches[i][1], c.batches[i][2]).clone());
        contact->setSearchResultContactId(static_cast<int32_t>(cache.getNextId()));
        // Has to come before the sort, which orders by the matched part. For Zed Zed neither name
        // matches, so the address Anz@x counts and places him after Ann.
        contact->setMatchedFields(cache.getSearchString());
        batch.push_back(std::move(contact));
      }
      // Both bounds are inclusive: 0 and 1 for a batch of two, 0 and 0 for a single contact.
      cache.quicksort(batch, 0, static_cast<int32_t>(batch.size()) - 1);
      // Merges the sorted batch into what is already cached. In the last case Anne and Ant are
      // stored first, and Anh from the second batch must end up in front of both.
      cache.writeCachedContacts(batch);
    }
    ASSERT_EQ(c.sorted.size(), cache.getNumCachedContacts()) << c.name;
    for (size_t i = 0; i < c.sorted.size(); ++i) {
      // Key 1 of the name record holds the given name.
      const JexIntArrayMap name(cache.getContactAt(static_cast<uint32_t>(i))->getDefaultValue(JEX_VCARD_NAME));
      EXPECT_TRUE(JexString(name.get(1)).equals(JexString(c.sorted[i]))) << c.name << " " << i;
    }
  }
}

TEST_F(ContactsTest, RecentContactsListNewestFirstAndAreSearchedByDisplayNameAndAddress) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startContacts();
              JexClientService* recent = JexContactsGetRecentContactsService(contacts);
              ASSERT_NE(nullptr, recent);
              struct Entry {
                const char16_t* name;
                const char16_t* email;
              };
              // Filled in order of creation, so ids[0] is the oldest entry and ids[2] the newest.
              std::vector<JexString> ids;
              for (const Entry& e : {Entry{u"Ann Lee", u"lee@x.example"}, Entry{u"Anna Bell", u"bell@x.example"},
                                     Entry{u"Bo Dee", u"anne@x.example"}}) {
                JexContact contact;
                // Only a formatted name and an address are stored, without separate first and last
                // names. The search at the end relies on this.
                contact.forceDefaultValue(JEX_VCARD_FORMATTED_NAME, JexString(e.name));
                contact.forceDefaultValue(JEX_VCARD_EMAIL, JexString(e.email));
                JexSyncItemIdentifier* id = nullptr;
                ASSERT_EQ(JEX_S_OK, JexContactsCreateContact(recent, contact, &id));
                ids.push_back(JexDeviceIPCServerAdapter::syncIdToString(id));
                // The identifier handed out by the create call belongs to the caller, so it is
                // released once its string form has been kept.
                id->release();
                // Keeps the creations at least 20 ms apart, so that newest first is a definite
                // order.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
              // The store's file holds the three entries.
              const JexString file = contacts->getServiceDataFilePath(local, 279, JexString(u"rcdb"));
              std::string relative;
              // Drops the first character of the path, because HostPath is given a relative one,
              // and narrows each UTF-16 unit to a char, which is enough for an ASCII path.
              for (uint32_t i = 1; i < file.getLength(); ++i) relative += static_cast<char>(file.c_str()[i]);
              std::string rows;
              // A separate process counts the rows, so this checks what has reached the file and
              // not what the engine holds in memory. If the pipe cannot be opened, rows stays
              // empty and the comparison fails.
              if (FILE* pipe = popen(("sqlite3 '" + HostPath(relative) + "' 'SELECT count(*) FROM rcdb_table0'").c_str(), "r")) {
                char buffer[64];
                while (fgets(buffer, sizeof buffer, pipe)) rows += buffer;
                pclose(pipe);
              }
              EXPECT_EQ("3\n", rows);

              auto call = [&](const char16_t* function, std::initializer_list<JexObject> args, JexObject& out) {
                JexObjectList list;
                for (const JexObject& a : args) list.add(a);
                // Clears the answer of the previous call, so a request that writes nothing cannot
                // pass on old data.
                out = JexObject();
                return adapter->handleRequest(JexString(function), list, out);
              };
              JexObject out;
              // Here -2 in place of an account id selects the recent contacts.
              ASSERT_EQ(0, call(u"GetContactList", {JexShort(-2)}, out).getCode());
              const JexObjectList newest(out);
              ASSERT_EQ(3u, newest.getSize());
              // Newest first is the reverse of creation: position 0 must be ids[2], Bo Dee, and
              // position 2 ids[0], Ann Lee.
              for (uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(JexString(newest.getAt(i)).equals(ids[2 - i])) << i;

              // Display names and addresses only: no first- or last-name lists.
              ASSERT_EQ(0, call(u"LocalSearch", {JexShort(-2), JexString(u"ann"), JexObject(), JexBoolean(false)}, out).getCode());
              // The answer holds two parallel lists: the label at index i tells which field
              // matched for the hit at index i.
              const JexObjectList hits(JexObjectList(out).getAt(0)), fields(JexObjectList(out).getAt(1));
              ASSERT_EQ(3u, hits.getSize());
              for (uint32_t i = 0; i < hits.getSize(); ++i) {
                const std::u16string label(JexString(fields.getAt(i)).c_str());
                EXPECT_EQ(std::u16string::npos, label.find_first_of(u"fl")) << i;
                const bool bo = JexString(hits.getAt(i)).equals(ids[2]);
                // A label starts with e for a match in the address and with d for one in the
                // display name.
                EXPECT_EQ(bo ? u'e' : u'd', label[0]) << i;
              }
              stopEngine();
            }),
            E_SUCCESS);
}

TEST_F(ContactsTest, AnAccountThatMustLogInAgainIsNotSearched) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startContacts();
              // Set after startContacts, so the account is running normally until its status
              // changes.
              account->setAccountStatus(JEX_ACCOUNT_STATUS_RELOGIN_NEEDED, 0);
              JexObject out;
              JexObjectList one;
              one.add(JexShort(1));
              one.add(JexString(u"ann"));
              const JexError refused = adapter->handleRequest(JexString(u"RemoteSearch"), one, out);
              // A search in this one account is refused outright with an error, whereas the search
              // over all accounts below succeeds and reports the problem inside its record.
              EXPECT_EQ(101, refused.getCode());
              EXPECT_EQ(JEX_E_PASSWORD_IS_REQUIRED, refused.getResult());
              EXPECT_TRUE(refused.getDescription().equals(JexString(u"password error.")));
              // Nothing starts: the answer comes at once, with the account's
              // status record.
              JexObjectList all;
              all.add(JexString(u"ann"));
              const JexError answer = adapter->handleRequest(JexString(u"RemoteSearchAll"), all, out);
              EXPECT_EQ(0, answer.getCode());
              EXPECT_EQ(JEX_S_OK, answer.getResult());
              const JexIntArrayMap record(out);
              ASSERT_FALSE(record.isNull());
              // No search was started, so there is no id whose later answer a client could wait
              // for.
              EXPECT_EQ(0u, record.getList(JEX_IPC_KEY_SEARCH_ID_LIST).getSize());
              const JexObjectList info = record.getList(JEX_IPC_KEY_SEARCH_INFO);
              ASSERT_EQ(1u, info.getSize());
              const JexIntArrayMap status(info.getAt(0));
              EXPECT_EQ(4, status.getInt(JEX_IPC_KEY_SEARCH_STATUS, 0));
              EXPECT_EQ(4, status.getInt(JEX_IPC_KEY_SEARCH_ACCOUNT_STATUS, 0));
              // The fallback differs from the expected value here and in the neighbouring checks,
              // so a missing key fails instead of passing as 0, 4 or -1.
              EXPECT_EQ(0, status.getInt(JEX_IPC_KEY_SEARCH_ERROR, -9));
              EXPECT_EQ(-1, status.getInt(JEX_IPC_KEY_SEARCH_CURRENT_COUNT, 0));
              EXPECT_EQ(-1, status.getInt(JEX_IPC_KEY_SEARCH_TOTAL_COUNT, 0));
              // Neither request may have led to an answered search.
              EXPECT_EQ(0, searchesAnswered);
              stopEngine();
            }),
            E_SUCCESS);
}
