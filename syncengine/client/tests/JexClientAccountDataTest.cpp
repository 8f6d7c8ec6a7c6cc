// The account's data: whether it takes requests while its services
// initialise, the reload of all services, the removal of the services'
// data (front to back, resumable), a full data recovery and the deferred
// removal after a refused route.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "JexAbstractFile.h"
#include "JexClientConnectionManager.h"
#include "JexClientSettingsMediator.h"
#include "JexClientSyncServiceFixture.h"
#include "JexClientTransportManager.h"
#include "JexDeviceAddressBook.h"
#include "JexNumbers.h"
#include "JexSecurityUtils.h"

using clientcore::SyncContext;
using clientcore::SyncServiceTest;
using clientcore::TestSyncService;

namespace {
constexpr uint32_t kReload = 800;
constexpr uint32_t kDeferredRemoval = 23;

// A sync service whose reload mark is account key `key`.
class RefreshService : public TestSyncService {
 public:
  RefreshService(JexClientAccount* account, uint16_t id, int32_t key) : TestSyncService(account, id), m_key(key) {}
  int32_t getRefreshDataKey() override { return m_key; }

 private:
  int32_t m_key;
};

// An address book that still removes an account's data at first.
class SlowAddressBook : public JexDeviceAddressBook {
 public:
  using JexDeviceAddressBook::JexDeviceAddressBook;
  JexResult removeAllData(uint8_t) override { return pending-- > 0 ? JEX_S_NOT_FINISHED : JEX_S_OK; }
  JexContactCapabilities getContactsCapabilities() override { return JexContactCapabilities(); }
  JexResult addContact(const JexContact&, uint8_t, int64_t*) override { return JEX_E_UNSUPPORTED; }
  JexResult updateContact(int64_t, const JexContact&) override { return JEX_E_UNSUPPORTED; }
  bool hasContact(int64_t) override { return false; }
  JexResult getContact(int64_t, const JexContact&, JexContact&) override { return JEX_E_NOT_FOUND; }
  JexResult getContactsList(JexObjectList&) override { return JEX_S_OK; }
  JexResult getContactsList(uint32_t, bool, const JexCondition*, uint32_t, long, JexObjectList&) override {
    return JEX_S_OK;
  }
  int pending = 1;
};

class AddressBookContext : public SyncContext {
 public:
  JexDeviceAddressBook* getAddressBook(JexClientAccount*) override { return book.get(); }
  JexResult startContactsResetTask(uint8_t, bool, bool) override {
    ++resets;
    return JEX_S_OK;
  }
  std::unique_ptr<SlowAddressBook> book;
  int resets = 0;
};

int count(const std::vector<uint32_t>& ids, uint32_t id) {
  return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

int unfinished(const JexClientTaskProcessor* processor, uint32_t type) {
  int n = 0;
  for (int32_t i = 0; i < processor->getTaskCount(); ++i)
    n += processor->getTaskAt(i)->getTaskType() == type && !processor->getTaskAt(i)->isDone() ? 1 : 0;
  return n;
}

// The id of the service's reload task, 0 when it has none.
uint32_t reload(const JexClientTaskProcessor* service) {
  const JexClientTask* task = service->getBlockingTask();
  return task && task->getTaskType() == kReload ? task->getTaskId() : 0;
}

// A folder path ends with its separator.
bool exists(JexString path) {
  if (path.getLength() > 1 && path.c_str()[path.getLength() - 1] == u'/') path = path.substring(0, path.getLength() - 1);
  return std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(path.c_str()))->exists();
}

class JexClientAccountDataTest : public SyncServiceTest {
 protected:
  // A further service of the account, initialised through task 501.
  template <class Service, class... Args>
  Service* addService(SyncContext& context, uint16_t id, Args... args) {
    context.getConfig()->activateService(account->getAccountId(), id);
    context.getConfig()->setServiceState(account->getAccountId(), id, JEX_SERVICE_ENABLED, 0);
    auto* service = new Service(account, id, args...);
    account->addService(service);
    service->startLocalBlockingTask(JEX_TASK_SERVICE_INITIALIZE, JexShort(static_cast<int16_t>(id)));
    advance(context, 0);
    return service;
  }
};
}  // namespace

TEST_F(JexClientAccountDataTest, RequestsAreTakenWhileAServiceInitialisesItsData) {
  SyncContext context;
  TestSyncService* mail = startService(context, 256);
  const struct {
    JexAccountOnlineState state;
    bool complete;
    bool accepting;
  } cases[] = {
      {JEX_ONLINE_OFFLINE, false, true},          {JEX_ONLINE_PAUSED, false, true},
      {JEX_ONLINE_OFFLINE, true, false},          {JEX_ONLINE_PAUSED, true, false},
      {JEX_ONLINE_WAITING_FOR_SILENCE, true, false}, {JEX_ONLINE_CONNECTION_TASK, true, true},
      {JEX_ONLINE_PUSH_WINDOW, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    // A plain service has its data at once; the sync service until its
    // first complete sync.
    if (c.complete) account->removeAllServices();
    account->setOnlineState(c.state);
    EXPECT_EQ(c.accepting, account->isAcceptingRequests());
  }
  (void)mail;
}

TEST_F(JexClientAccountDataTest, TheLastServiceToCompleteItsDataTellsClientsAndThePushWindow) {
  SyncContext context;
  startService(context, 256);
  account->setOnlineState(JEX_ONLINE_OFFLINE);
  context.observer->notifications.clear();
  // Mail has not completed its first sync.
  account->notifyCompletedDataInitialization();
  EXPECT_EQ(0, count(context.observer->notifications, 17));
  EXPECT_EQ(0, unfinished(account, JEX_TASK_PING_CONNECTOR_CONNECTED));
  account->removeAllServices();
  account->notifyCompletedDataInitialization();
  EXPECT_EQ(1, count(context.observer->notifications, 17));
  // Outside the push window the connector hears of it.
  EXPECT_EQ(1, unfinished(account, JEX_TASK_PING_CONNECTOR_CONNECTED));
  // Inside it no status message is sent.
  account->setOnlineState(JEX_ONLINE_PUSH_WINDOW);
  account->cancelAllTasks();
  account->notifyCompletedDataInitialization();
  EXPECT_EQ(0, unfinished(account, JEX_TASK_PING_CONNECTOR_CONNECTED));
}

TEST_F(JexClientAccountDataTest, RefreshReloadsWhatIsNotPendingAndHoldsTheRelaysContactUpdates) {
  SyncContext context;
  startService(context, 279);
  auto* mail = addService<RefreshService>(context, 256, 27);
  auto* calendar = addService<RefreshService>(context, 257, 28);
  auto* contacts = addService<RefreshService>(context, 258, 29);
  JexSettingsMediator* mediator = account->getSettingsMediator(258);
  ASSERT_NE(nullptr, mediator);

  // Mail's reload still pending: skipped; calendar and contacts reload and
  // the relay holds its contact updates back.
  mail->setPendingRefreshData(true);
  EXPECT_EQ(JEX_S_OK, account->refreshAllData());
  EXPECT_EQ(0u, reload(mail));
  const uint32_t calendarReload = reload(calendar);
  const uint32_t contactsReload = reload(contacts);
  EXPECT_NE(0u, calendarReload);
  EXPECT_NE(0u, contactsReload);
  bool stored = false;
  bool flag = false;
  const JexObject hold = mediator->getLatestValue(0, 4, &stored, &flag);
  ASSERT_EQ(JEX_TYPE_BOOLEAN, hold.getType());
  EXPECT_TRUE(JexBoolean(hold).getValue());

  // Contacts' reload pending: nothing of contacts changes.
  mediator->setValue(0, 4, JexBoolean(false), false, false, false);
  mediator->commit();
  contacts->setPendingRefreshData(true);
  mail->setPendingRefreshData(false);
  EXPECT_EQ(JEX_S_OK, account->refreshAllData());
  EXPECT_NE(0u, reload(mail));
  EXPECT_EQ(contactsReload, reload(contacts));
  EXPECT_FALSE(JexBoolean(mediator->getLatestValue(0, 4, &stored, &flag)).getValue());

  // Contacts processing a received package: busy, after mail and calendar.
  contacts->setPendingRefreshData(false);
  contacts->addLocalAsyncTask(JEX_TASK_TYPE_PROCESS_RECEIVED_SYNC_PACKAGE, JexObject(), 60000, false);
  const uint32_t calendarBefore = reload(calendar);
  EXPECT_EQ(JEX_E_BUSY, account->refreshAllData());
  EXPECT_NE(calendarBefore, reload(calendar));
  EXPECT_EQ(contactsReload, reload(contacts));
}

// A reload held the relay's contact updates back; the contacts service made
// at the account's next load lets them through again.
TEST_F(JexClientAccountDataTest, ContactsLoadedAtStartLetTheRelaysUpdatesThroughAgain) {
  // The device's store key, so the endpoint is kept for the next load.
  struct MasterKey {
    MasterKey() { JexSecurityUtils::setMasterKeySetting("00112233445566778899aabbccddeeff"); }
    ~MasterKey() { JexSecurityUtils::setMasterKeySetting(nullptr); }
  } masterKey;
  AddressBookContext context;
  context.book = std::make_unique<SlowAddressBook>(&context);
  startService(context, 279);
  const uint8_t id = account->getAccountId();
  JexSettingsMediator* mediator = account->getSettingsMediator(258);
  ASSERT_NE(nullptr, mediator);
  ASSERT_EQ(JEX_S_OK, mediator->setValue(0, 4, JexBoolean(true), false, false, false));
  mediator->commit();
  context.getConfig()->activateService(id, 258);
  context.getConfig()->setServiceState(id, 258, JEX_SERVICE_ENABLED, 0);
  // The account as a start makes it from its record.
  JexClientAccount loaded(&context, id);
  loaded.loadFromConfig();
  loaded.startFromConfig();
  JexClientService* contacts = loaded.getActiveServiceById(258);
  ASSERT_NE(nullptr, contacts);
  EXPECT_TRUE(contacts->isInitialized());
  bool stored = false;
  bool flag = false;
  ASSERT_NE(nullptr, loaded.getSettingsMediator(258));
  const JexObject hold = loaded.getSettingsMediator(258)->getLatestValue(0, 4, &stored, &flag);
  ASSERT_EQ(JEX_TYPE_BOOLEAN, hold.getType());
  EXPECT_FALSE(JexBoolean(hold).getValue());
  // Loading runs once.
  loaded.loadServices();
  EXPECT_EQ(contacts, loaded.getActiveServiceById(258));
}

TEST_F(JexClientAccountDataTest, RemovalGoesFrontToBackAndResumesWhereThePlatformWasNotDone) {
  AddressBookContext context;
  context.book = std::make_unique<SlowAddressBook>(&context);
  startService(context, 256);
  addService<TestSyncService>(context, 258);
  addService<TestSyncService>(context, 279);
  const uint8_t id = account->getAccountId();
  const JexString mailFolder = context.getServiceDataFilePath(account, 256, JexString(u""));
  const JexString contactsFolder = context.getServiceDataFilePath(account, 258, JexString(u""));
  ASSERT_TRUE(exists(mailFolder));
  clientcore::MemoryDatabase* mailStore = context.databases[0].get();
  mailStore->items[5] = JexIntArrayMap(1);

  // Mail goes, with its store reset and its folder; the address book still
  // removes contacts: the removal stops there.
  EXPECT_EQ(JEX_S_NOT_FINISHED, account->removeAllServices());
  EXPECT_TRUE(mailStore->items.empty());
  EXPECT_FALSE(exists(mailFolder));
  EXPECT_EQ(nullptr, account->getActiveServiceById(256));
  EXPECT_FALSE(context.getConfig()->isServiceActive(id, 256));
  ASSERT_NE(nullptr, account->getActiveServiceById(258));
  EXPECT_TRUE(context.getConfig()->isServiceActive(id, 258));
  EXPECT_TRUE(exists(contactsFolder));
  // The next call goes on from contacts; the address book removed it all,
  // so no reset task is started.
  EXPECT_EQ(JEX_S_OK, account->removeAllServices());
  EXPECT_EQ(0u, account->getNumActiveServices());
  EXPECT_FALSE(exists(contactsFolder));
  EXPECT_EQ(0, context.resets);
  // The account's folder goes at the end.
  ASSERT_TRUE(exists(context.getAccountDataFilePath(account, JexString(u""))));
  account->removePlatformAccountDataFiles(account);
  EXPECT_FALSE(exists(context.getAccountDataFilePath(account, JexString(u""))));
}

TEST_F(JexClientAccountDataTest, ServiceDataIsResetOnlyWhereAsked) {
  AddressBookContext context;
  startService(context, 279);
  auto* mail = addService<TestSyncService>(context, 256);
  auto* contacts = addService<TestSyncService>(context, 258);
  clientcore::MemoryDatabase* recent = context.databases[0].get();
  clientcore::MemoryDatabase* mailStore = context.databases[1].get();
  recent->items[1] = JexIntArrayMap(1);
  mailStore->items[1] = JexIntArrayMap(1);
  // Mail's store is reset even without a reset asked; another store only
  // when asked.
  EXPECT_EQ(JEX_S_OK, account->removePlatformServiceDataFiles(mail, false));
  EXPECT_TRUE(mailStore->items.empty());
  EXPECT_EQ(JEX_S_OK, account->removePlatformServiceDataFiles(account->getActiveServiceById(279), false));
  EXPECT_EQ(1u, recent->items.size());
  EXPECT_EQ(JEX_S_OK, account->removePlatformServiceDataFiles(account->getActiveServiceById(279), true));
  EXPECT_TRUE(recent->items.empty());
  // Contacts without an address book: the platform's reset task instead.
  EXPECT_EQ(JEX_S_OK, account->removePlatformServiceDataFiles(contacts, true));
  EXPECT_EQ(1, context.resets);
  EXPECT_EQ(JEX_S_OK, account->removePlatformServiceDataFiles(contacts, false));
  EXPECT_EQ(2, context.resets);
}

TEST_F(JexClientAccountDataTest, FullDataRecoveryEndsWithTheSettingsMessageAndAnswersThePacket) {
  SyncContext context;
  startService(context, 256);
  addService<TestSyncService>(context, 279);
  context.getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
  const JexTransportAddress relay(0xC00001, 1, 0);
  const struct {
    const char* name;
    int16_t content;  // 0: all services, one per run
    bool settingsSent;
  } cases[] = {{"one service", 256, true}, {"all services", 0, true}, {"no such sync service", 6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    context.observer->finished.clear();
    JexIntArrayMap packet(1);
    if (c.content) packet.putShort(76, c.content);
    JexIntArrayMap request(1);
    request.put(0, packet);
    account->setFullDataRecoveryProcessingData(
        std::make_unique<JexClientSyncPackageProcessingData>(nullptr, account->getAccountId(), relay, nullptr));
    const uint32_t task = account->addLocalAsyncTask(JEX_TASK_FULL_DATA_RECOVERY, request, 0, false);
    advance(context, 0);
    // The settings message went to the mediator's sending (task 309), whose
    // outcome ends the recovery: here no relay takes it, so it failed. An
    // unknown content fails at once. Either way the packet is answered.
    const clientcore::FinishedTask* done = context.observer->find(task);
    ASSERT_NE(nullptr, done);
    EXPECT_EQ(JEX_TASK_STATE_FAILED, done->state);
    const bool resumed = std::any_of(context.observer->finished.begin(), context.observer->finished.end(),
                                     [](const clientcore::FinishedTask& f) { return f.type == JEX_TASK_SETTINGS_RESUME_SENDING; });
    EXPECT_EQ(c.settingsSent, resumed);
    EXPECT_FALSE(account->hasFullDataRecoveryProcessingData());
    // All services: one reset per run, the index counted past the last.
    if (!c.content) {
      JexClientTask* ended = account->getLocalAsyncTask(task);
      if (ended) EXPECT_EQ(2, JexInteger(JexIntArrayMap(ended->getTaskRequestData()).get(1)).getValue());
    }
  }
}

TEST_F(JexClientAccountDataTest, ARemovedAccountsRouteQueuesOneRemovalDeferredWhileTheAccountDefersWork) {
  for (bool deferred : {false, true}) {
    SCOPED_TRACE(deferred);
    SyncContext context;
    startService(context, 256);
    account->setDeferredWork(deferred);
    // Two answers naming the account removed.
    for (int i = 0; i < 2; ++i) {
      const uint32_t query = account->addLocalAsyncTask(JEX_TASK_GET_NACK_DETAILS, JexShort(67), 0, true);
      ASSERT_NE(nullptr, account->getLocalAsyncTask(query));
      account->finishTask(account->getLocalAsyncTask(query), JEX_TASK_STATE_SUCCEEDED, JexInteger(5), 0);
    }
    advance(context, 1999);
    JexClientTask* removal = context.getTaskByType(kDeferredRemoval, JexShort(account->getAccountId()));
    if (!deferred) {
      // It ran at once: the account's removal has started.
      EXPECT_EQ(0, unfinished(&context, kDeferredRemoval));
      EXPECT_EQ(JEX_ACCOUNT_STATUS_BEING_REMOVED, account->getAccountStatus());
      const std::vector<uint32_t>& told = context.observer->notifications;
      EXPECT_EQ(1, std::count(told.begin(), told.end(), 13u));
      continue;
    }
    ASSERT_NE(nullptr, removal);
    EXPECT_EQ(1, unfinished(&context, kDeferredRemoval));
    // Deferred, it still waits for its 2 s.
    EXPECT_TRUE(removal->isScheduled());
  }
}

TEST_F(JexClientAccountDataTest, RemovalTasksWaitForTheAccountsWorkAndRetryUntilThePlatformIsDone) {
  AddressBookContext context;
  context.book = std::make_unique<SlowAddressBook>(&context);
  context.book->pending = 3;
  startService(context, 258);
  const uint8_t id = account->getAccountId();
  // Work in progress: the removal task ends and a new one comes 2 s later
  // for the same account.
  account->setDeferredWork(true);
  const uint32_t first = context.removeAccount(account);
  advance(context, 0);
  ASSERT_NE(nullptr, context.observer->find(first));
  EXPECT_EQ(JEX_TASK_STATE_SUCCEEDED, context.observer->find(first)->state);
  JexClientTask* next = context.getTaskByType(JEX_TASK_ACCOUNT_REMOVE, JexShort(id));
  ASSERT_NE(nullptr, next);
  const uint32_t again = next->getTaskId();
  EXPECT_NE(first, again);
  advance(context, 1999);
  EXPECT_EQ(3, context.book->pending);
  // The work ends; the platform is not done three times: the same task runs
  // four times, 250 ms apart.
  account->setDeferredWork(false);
  advance(context, 1);
  EXPECT_EQ(2, context.book->pending);
  for (int left = 1; left >= -1; --left) {
    advance(context, 249);
    EXPECT_EQ(left + 1, context.book->pending);
    EXPECT_EQ(nullptr, context.observer->find(again));
    advance(context, 1);
    EXPECT_EQ(left, context.book->pending);
  }
  ASSERT_NE(nullptr, context.observer->find(again));
  EXPECT_EQ(JEX_TASK_STATE_SUCCEEDED, context.observer->find(again)->state);
  EXPECT_EQ(0u, account->getNumActiveServices());
  // A deferred removal of an account that is gone meanwhile removes nothing.
  const uint32_t gone = context.addLocalAsyncTask(JEX_TASK_REMOTE_ACCOUNT_REMOVAL, JexShort(99), 0, true);
  advance(context, 0);
  ASSERT_NE(nullptr, context.observer->find(gone));
  EXPECT_EQ(JEX_TASK_STATE_SUCCEEDED, context.observer->find(gone)->state);
  EXPECT_EQ(0, count(context.observer->notifications, 13));
}
