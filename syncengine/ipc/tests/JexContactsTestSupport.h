#pragma once
// An engine side for the contacts tests: a client context whose contacts
// services keep their contacts in the platform's native address books (an
// account's own book, the phone's book of the local account) and whose
// recent contacts live in their object store file, all under a fresh host
// root; account 1 (active, endpoint up) with its contacts and
// contact-search services, the local account 254 with 278 and 279, the
// IPC servers on free ports with the Contacts adapter, and a stand-in for
// the relay's directory that answers the contact-search service's
// requests from a fixed list of people.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContactSearchService.h"
#include "JexClientContactsService.h"
#include "JexClientSyncDataStore.h"
#include "JexClientTransportManager.h"
#include "JexCommonClientContactsSyncDataStore.h"
#include "JexCommonClientContactsSyncDatabase.h"
#include "JexCommonClientRecentContactsSyncDatabase.h"
#include "JexCommonClientSyncServiceInfo.h"
#include "JexDeviceIPCContactsAdapter.h"
#include "JexDwmAddressBook.h"
#include "JexEndpointInfo.h"
#include "JexIPCServerTestSupport.h"
#include "JexMemoryStreams.h"
#include "JexTransportProfile.h"
#include "Qel/Social/PimHost.h"

namespace contactstest {

class ContactsContext : public ipctest::SocketContext {
 public:
  // The stores go with the accounts, before the books they use.
  ~ContactsContext() override { uninitialize(); }

  JexResult createSyncServiceStores(JexClientService* service, JexClientSyncDataStore** store,
                                    JexClientSyncServiceInfo** info) override {
    *store = nullptr;
    *info = nullptr;
    JexClientAccount* account = service->getAccount();
    const uint16_t id = service->getServiceId();
    if (id == JEX_CONTENT_ID_CONTACTS || id == 278) {
      auto* database = new JexCommonClientContactsSyncDatabase(this, service, book(account));
      database->initialize(JexString(u""));
      auto* made = new JexCommonClientContactsSyncDataStore(database, service);
      made->adoptDatabase();
      *store = made;
    } else if (id == 279) {
      auto* database = new JexCommonClientRecentContactsSyncDatabase(this, service);
      auto* made = new JexClientSyncDataStore(database, nullptr);
      made->adoptDatabase();
      const JexResult r = database->initialize(getServiceDataFilePath(account, id, JexString(u"")));
      if (JexFailed(r)) {
        delete made;
        return r;
      }
      *store = made;
    } else {
      return JEX_E_UNSUPPORTED;
    }
    if (account->getAccountId() != 254) *info = new JexCommonClientSyncServiceInfo(*store, id, this);
    return JEX_S_OK;
  }

  // The native book of the account (the phone's own for 254).
  JexDwmAddressBook* book(JexClientAccount* account) {
    auto& held = m_books[account->getAccountId()];
    if (!held) {
      held = std::make_unique<JexDwmAddressBook>(this, account->getAccountId() == 254 ? nullptr : account);
      EXPECT_EQ(held->initialize(), JEX_S_OK);
    }
    return held.get();
  }

 private:
  std::map<uint8_t, std::unique_ptr<JexDwmAddressBook>> m_books;
};

// A person of the directory.
struct Person {
  const char16_t* given;
  const char16_t* family;
  const char16_t* email;
  const char16_t* id;  // the server's contact id
};

// A contact with a structured name and work addresses.
inline JexContact person(const char16_t* given, const char16_t* family, std::initializer_list<const char16_t*> emails) {
  JexContact contact;
  JexIntArrayMap name;
  name.put(0, JexString(family));
  name.put(1, JexString(given));
  contact.forceDefaultValue(JEX_VCARD_NAME, name);
  JexContactValueList list;
  for (const char16_t* email : emails) {
    JexContactParameterMap work;
    work.setParameter(JEX_CONTACT_PARAMETER_TYPE, JexContactParameter(JexString(u"WORK")));
    list.add(work, JexString(email));
  }
  if (emails.size() > 0) contact.setValueList(JEX_VCARD_EMAIL, list);
  return contact;
}

class ContactsTest : public ipctest::IPCServerTest {
 protected:
  void TearDown() override {
    Qel::Social::PimHost::CloseStore();
    IPCServerTest::TearDown();
  }

  // The engine with both accounts and the servers, inside the main loop.
  void startContacts() {
    auto* made = new ContactsContext();
    context.reset(made);
    contacts = made;
    contacts->getTransportManager()->getMultiplexer()->setStreams(&wire, &silence);
    account = contacts->createAccount(JexString(u"corp"), 1, JexString(u"user"), JexString(u"ann@corp.example"), 5);
    account->setAccountBrandId(JexString(u"corp"));
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 5);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    const JexTransportAddress endpoint(0xC00001, 0x40000003, account->getAccountId());
    account->setEndpointInfo(&info);
    account->setEndpointAddress(&endpoint);
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    account->setEndpointStatus(JEX_ENDPOINT_UP, 0);
    account->setOnlineState(JEX_ONLINE_PUSH_WINDOW);
    // Tasks that need the relay run at once.
    contacts->getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
    addService(account, new JexClientContactsService(account));
    search = new JexClientContactSearchService(account);
    addService(account, search);
    local = new JexClientAccount(contacts, 254);
    contacts->addAccount(local);
    addService(local, new JexClientSyncService(local, 278));
    addService(local, new JexClientSyncService(local, 279));
    pump();

    manager.reset(new JexDeviceIPCServerManager(context.get()));
    context->setIPCServerManager(manager.get());
    manager->getPolicy().maxPacketBytes = 1 << 20;
    manager->getPolicy().observerEnabled = true;
    dispatcher.reset(new JexDeviceIPCDispatcher(context.get(), false));
    adapter = new JexDeviceIPCContactsAdapter(context.get());
    dispatcher->addAdapter(adapter);
    binary = new JexDeviceIPCBinaryObjectServer(context.get(), dispatcher.get(), 0);
    xml = new JexDeviceIPCXMLObjectServer(context.get(), dispatcher.get(), 0);
    observer = new JexDeviceIPCPacketObserverServer(context.get(), dispatcher.get(), 0);
    manager->addServer(binary);
    manager->addServer(xml);
    manager->addServer(observer);
    ASSERT_EQ(manager->startServers(JexString(u"127.0.0.1"), 0, JexString()), JEX_S_OK);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return binary->isRunning() && xml->isRunning(); }));
  }

  void addService(JexClientAccount* owner, JexClientService* service) {
    const uint16_t id = service->getServiceId();
    contacts->getConfig()->activateService(owner->getAccountId(), id);
    contacts->getConfig()->setServiceState(owner->getAccountId(), id, JEX_SERVICE_ENABLED, 0);
    owner->addService(service);
    service->startLocalBlockingTask(JEX_TASK_SERVICE_INITIALIZE, JexShort(static_cast<int16_t>(id)));
  }

  // Runs the tasks that are due and answers the directory requests out.
  void pump() {
    for (int guard = 0; guard < 1000 && contacts->timer->getSize() > 0 && contacts->timer->dueIn() == 0; ++guard)
      contacts->timer->onTimer();
    if (answerDirectory) answerRequests();
  }

  // Turns the loop (and the tasks) until the condition holds.
  bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return qeltest::RunLoopUntil(
        [&] {
          pump();
          return condition();
        },
        limit);
  }

  // A scenario of the contacts client, the engine's tasks turning meanwhile.
  int runContactsScenario(const std::string& name, std::string& output) {
    return runScenario(name, output, -1, "contacts_scenarios.py", [&] { pump(); });
  }

  // Answers every directory request out: searches with the people whose
  // given name, family name or address holds the text, details with the
  // people named (their phone number added).
  void answerRequests() {
    std::vector<JexContactRequestbase*> out(search->getPendingRequests().begin(), search->getPendingRequests().end());
    for (JexContactRequestbase* request : out) {
      if (heldRequests.count(request)) continue;
      if (failDetails && !request->containsKey(0x102065)) {
        search->getDeliveryObserver()->sendFailed(nullptr, request, 3);
        continue;
      }
      JexIntArrayMap response;
      if (request->containsKey(0x102065)) response = searchAnswer(JexGALRequest(*request));
      else response = detailsAnswer(JexContactDetailsRequest(*request));
      if (holdAnswers) {
        heldRequests.insert(request);
        continue;
      }
      deliver(request, response);
    }
  }

  void deliver(void* cookie, const JexObject& response) {
    JexDynamicBufferOutputStream bytes;
    response.serializeAll(&bytes);
    JexMemoryBufferInputStream in(bytes.getBuffer(), bytes.getCount());
    search->getContentHandler()->responseReceived(cookie, nullptr, JEX_CONTENT_ID_GAL, 0, &in);
  }

  static JexContactEx personContact(const Person& person, bool details) {
    JexContactEx contact;
    JexIntArrayMap name;
    name.put(0, JexString(person.family));
    name.put(1, JexString(person.given));
    name.put(2, JexString(u""));
    contact.forceDefaultValue(JEX_VCARD_NAME, name);
    contact.forceDefaultValue(JEX_VCARD_EMAIL, JexString(person.email));
    if (details) contact.forceDefaultValue(JEX_VCARD_TEL, JexString(u"+44 20 7946 0000"));
    JexBlob id(reinterpret_cast<const uint8_t*>(std::string(person.id, person.id + std::char_traits<char16_t>::length(person.id)).data()),
               static_cast<uint32_t>(std::char_traits<char16_t>::length(person.id)));
    contact.setContactId(id);
    return contact;
  }

  static std::u16string lower(std::u16string text) {
    for (char16_t& c : text)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return text;
  }

  JexIntArrayMap searchAnswer(const JexGALRequest& request) {
    // The directory matches without regard to case.
    const std::u16string text = lower(request.getSearchString().c_str());
    JexObjectList found;
    for (const Person& person : directory) {
      const std::u16string all = lower(std::u16string(person.given) + u" " + person.family + u" " + person.email);
      if (all.find(text) != std::u16string::npos) found.add(personContact(person, false));
    }
    JexGALResponse response;
    response.setResultList(found);
    response.setResultCount(static_cast<int32_t>(found.getSize()) + 10);
    ++searchesAnswered;
    return response;
  }

  JexIntArrayMap detailsAnswer(const JexContactDetailsRequest& request) {
    JexObjectList found;
    const JexObjectList ids = request.getObjectIds();
    for (uint32_t i = 0; !ids.isNull() && i < ids.getSize(); ++i)
      for (const Person& person : directory)
        if (JexBlob(ids.getAt(i)).equals(personContact(person, true).getContactId())) found.add(personContact(person, true));
    JexContactDetailsResponse response;
    response.setResultList(found);
    ++detailsAnswered;
    return response;
  }

  ContactsContext* contacts = nullptr;
  JexClientAccount* account = nullptr;
  JexClientAccount* local = nullptr;
  JexClientContactSearchService* search = nullptr;
  JexDeviceIPCContactsAdapter* adapter = nullptr;
  JexDynamicBufferOutputStream wire;
  uint8_t nothing[1] = {0};
  JexMemoryBufferInputStream silence{nothing, 0u};
  std::vector<Person> directory = {
      {u"Ann", u"Lee", u"ann.lee@corp.example", u"c-ann"},
      {u"Bob", u"Annan", u"bob@corp.example", u"c-bob"},
      {u"Cleo", u"Marsh", u"cleo.ann@corp.example", u"c-cleo"},
      {u"Dan", u"Dee", u"dan@corp.example", u"c-dan"},
      {u"Eve", u"Ng", u"eve@corp.example", u"c-eve"},
      {u"Fay", u"Oh", u"fay@corp.example", u"c-fay"},
  };
  bool answerDirectory = true;
  bool holdAnswers = false;
  bool failDetails = false;
  std::set<void*> heldRequests;
  int searchesAnswered = 0;
  int detailsAnswered = 0;
};

}  // namespace contactstest
