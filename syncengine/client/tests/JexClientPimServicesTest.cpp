// The contacts and calendar sync services, the calendar data store's send
// decisions and the contact-search service: the reload task, packets read
// into the package queue, the folders whose changes reach the relay, and
// searches and details requests with their answers, failures and
// deferrals.

#include <gtest/gtest.h>

#include "JexAppointment.h"
#include "JexClientConnectionManager.h"
#include "JexClientCalendarService.h"
#include "JexClientCalendarSyncDataStore.h"
#include "JexClientContactSearchService.h"
#include "JexClientContactsService.h"
#include "JexClientMailService.h"
#include "JexClientSyncServiceFixture.h"
#include "JexClientTransportManager.h"
#include "JexMailAttachmentDataTransferIdentifier.h"
#include "JexMemoryStreams.h"
#include "JexSyncMap.h"
#include "JexTransportPacketHeader.h"

using namespace clientcore;

namespace {
// Calendar folders with access levels; folder 7 is the default one.
class CalendarDatabase : public MemoryDatabase {
 public:
  JexResult getFolder(JexSyncFolderIdentifier* folder, JexFolder& data, const JexFolder&) override {
    auto found = levels.find(static_cast<NumberId*>(folder)->value());
    if (found == levels.end()) return JEX_E_NOT_FOUND;
    JexCalendarFolder out;
    out.setAccessLevel(found->second);
    data = out;
    return JEX_S_OK;
  }
  // Prunes report more work this many times.
  JexResult pruneOldItems() override {
    ++prunes;
    return pruneNotFinished > 0 && pruneNotFinished-- > 0 ? JEX_S_NOT_FINISHED : JEX_S_OK;
  }
  std::map<int64_t, uint8_t> levels;
  int prunes = 0;
  int pruneNotFinished = 0;
};

class CalendarStore : public JexClientCalendarSyncDataStore {
 public:
  using JexClientCalendarSyncDataStore::JexClientCalendarSyncDataStore;
  JexSyncFolderIdentifier* getDefaultFolderIdentifier() override { return &m_default; }

 private:
  NumberId m_default{7, 1};
};

class PimContext : public TestContext {
 public:
  ~PimContext() override { uninitialize(); }
  JexResult createSyncServiceStores(JexClientService* service, JexClientSyncDataStore** store,
                                    JexClientSyncServiceInfo** info) override {
    databases.push_back(std::make_unique<CalendarDatabase>());
    lastStore = databases.back().get();
    JexClientSyncDataStore* dataStore = service->getServiceId() == JEX_CONTENT_ID_CALENDAR
                                            ? new CalendarStore(lastStore, service)
                                            : new JexClientSyncDataStore(lastStore, service);
    *store = dataStore;
    *info = new JexCommonClientSyncServiceInfo(dataStore, service->getServiceId(), this);
    return JEX_S_OK;
  }
  CalendarDatabase* lastStore = nullptr;
  std::vector<std::unique_ptr<CalendarDatabase>> databases;
};

class JexClientPimServicesTest : public ClientCoreTest {
 protected:
  JexClientAccount* makeAccount(PimContext& context, uint16_t contentId) {
    JexClientAccount* account = context.createAccount(JexString(u"corp"), 1, JexString(u"user"), JexString(), 4);
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 5);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    const JexTransportAddress endpoint(0xC00001, 0x40000003, account->getAccountId());
    account->setEndpointInfo(&info);
    account->setEndpointAddress(&endpoint);
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    account->setOnlineState(JEX_ONLINE_PUSH_WINDOW);
    // Tasks that need the relay run at once.
    context.getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
    context.getConfig()->activateService(account->getAccountId(), contentId);
    context.getConfig()->setServiceState(account->getAccountId(), contentId, JEX_SERVICE_ENABLED, 0);
    return account;
  }
  template <class Service>
  Service* startService(PimContext& context, uint16_t contentId) {
    JexClientAccount* account = makeAccount(context, contentId);
    auto* service = new Service(account);
    account->addService(service);
    service->startLocalBlockingTask(JEX_TASK_SERVICE_INITIALIZE, JexShort(static_cast<int16_t>(contentId)));
    advance(context, 0);
    return service;
  }
  // A refresh package as the relay sends it, with one added item (an
  // updates package would wait for its packet at the transport).
  static std::vector<uint8_t> packageBytes(bool complete) {
    JexIntArrayMap map;
    map.putShort(JEX_KEY_SYNC_VERSION, 1);
    map.putShort(JEX_KEY_SYNC_PACKAGE_TYPE, JEX_SYNC_PACKAGE_FULL_ITEM_REFRESH);
    map.putShort(JEX_KEY_SYNC_PACKAGE_FLAGS, JEX_SYNC_PACKAGE_END_OF_DATA);
    map.putShort(JEX_KEY_SYNC_SESSION_ID, 0);
    map.putInt(JEX_KEY_SYNC_TRANSACTION_ID, 1);
    map.putInt(JEX_KEY_SYNC_DATA_STORE_CHANGE_COUNT, 1);
    map.putInt(JEX_KEY_SYNC_REMAINING_ITEM_COUNT, 0);
    JexObjectList items;
    JexSyncItem item(5, 40, 0, 1, 101);
    item.setUpdateType(JEX_SYNC_OP_ADD);
    JexSyncItemData data;
    data.putInt(0x7001, 40);
    data.setCompleteObject();
    item.setItemData(data);
    items.add(item);
    map.put(JEX_KEY_SYNC_ITEM_LIST, items);
    JexDynamicBufferOutputStream out;
    map.serializeAll(&out);
    std::vector<uint8_t> bytes(out.getBuffer(), out.getBuffer() + out.getCount());
    if (!complete) bytes.resize(bytes.size() / 2);
    return bytes;
  }
  // A local add of the item in the folder (0: none); the content handler
  // keeps references to the identifiers.
  static bool change(JexClientCalendarSyncDataStore* store, JexClientService* service, int64_t folderId, int32_t itemId) {
    auto* folder = folderId ? new NumberId(folderId, 1) : nullptr;
    auto* item = new NumberId(itemId, 101);
    auto* key = new ByteKey(1);
    JexSyncItemData data;
    data.setCompleteObject();
    const bool stop = store->onDataStoreChanged(service, item, nullptr, folder, JEX_SYNC_OP_ADD, key, &data);
    if (folder) folder->release();
    item->release();
    key->release();
    return stop;
  }
  static JexTransportPacketHeader headerFor(uint8_t account) {
    return JexTransportPacketHeader(1, 1, 100, JexTransportAddress(0xC00001, 0x40000003, 1),
                                    JexTransportAddress(0x1, 0x2, account), 0);
  }
};
}  // namespace

TEST_F(JexClientPimServicesTest, ContactsAndCalendarServicesStartWithTheirEngines) {
  PimContext context;
  auto* contacts = startService<JexClientContactsService>(context, JEX_CONTENT_ID_CONTACTS);
  ASSERT_TRUE(contacts->isInitialized());
  ASSERT_NE(nullptr, contacts->getSyncContentHandler());
  ASSERT_NE(nullptr, contacts->getTxLog());
  EXPECT_EQ(contacts->getSyncContentHandler(), contacts->getDataStore()->getContentHandler());
  EXPECT_EQ(28, contacts->getRefreshDataKey());
  EXPECT_EQ(800u, contacts->reloadTaskType());
  EXPECT_TRUE(contacts->taskTypeRequiresConnection(800));
  EXPECT_TRUE(contacts->getDeliveryObserver()->isEnabled());

  auto* calendar = startService<JexClientCalendarService>(context, JEX_CONTENT_ID_CALENDAR);
  ASSERT_TRUE(calendar->isInitialized());
  EXPECT_EQ(29, calendar->getRefreshDataKey());
  EXPECT_EQ(JEX_S_OK, calendar->startPruneTask(3));

  // The account makes the same classes for these contents.
  JexClientService* made = nullptr;
  for (uint16_t id : {JEX_CONTENT_ID_CONTACTS, JEX_CONTENT_ID_GAL}) {
    ASSERT_EQ(JEX_S_OK, contacts->getAccount()->createService(id, &made));
    std::unique_ptr<JexClientService> owned(made);
    EXPECT_EQ(id == JEX_CONTENT_ID_GAL ? 0 : 1, made->getClientServiceType()) << id;
    EXPECT_NE(nullptr, made->getContentHandler()) << id;
  }
}

TEST_F(JexClientPimServicesTest, ReloadTaskAsksForEverythingAndFinishesAtOnce) {
  PimContext context;
  auto* contacts = startService<JexClientContactsService>(context, JEX_CONTENT_ID_CONTACTS);
  ASSERT_FALSE(contacts->isPendingRefreshData());
  contacts->startLocalBlockingTask(800, JexObject());
  advance(context, 0);
  EXPECT_TRUE(contacts->isPendingRefreshData());
  EXPECT_EQ(nullptr, contacts->getTaskByType(800, JEX_TASK_STATE_ANY));
  EXPECT_EQ(nullptr, contacts->getBlockingTask());
}

TEST_F(JexClientPimServicesTest, ReceivedPacketsQueueReadablePackagesOnly) {
  PimContext context;
  auto* contacts = startService<JexClientContactsService>(context, JEX_CONTENT_ID_CONTACTS);
  JexTransportContentHandler* handler = contacts->getContentHandler();
  const JexTransportPacketHeader header = headerFor(contacts->getAccount()->getAccountId());
  // Half a package: the read fails, nothing is queued or applied.
  std::vector<uint8_t> cut = packageBytes(false);
  JexMemoryBufferInputStream broken(cut.data(), static_cast<uint32_t>(cut.size()));
  EXPECT_TRUE(JexFailed(handler->dataReceived(nullptr, &header, 258, 2, &broken)));
  EXPECT_EQ(0u, contacts->getPackageQueueSize());
  // Each kind of packet: queued for task 504, which applies the item.
  std::vector<uint8_t> bytes = packageBytes(true);
  JexMemoryBufferInputStream request(bytes.data(), static_cast<uint32_t>(bytes.size()));
  EXPECT_EQ(JEX_S_OK, handler->requestReceived(nullptr, &header, 258, 2, &request));
  EXPECT_EQ(1u, contacts->getPackageQueueSize());
  advance(context, 0);
  EXPECT_EQ(0u, contacts->getPackageQueueSize());
  EXPECT_EQ(1u, context.lastStore->items.size());
}

TEST_F(JexClientPimServicesTest, CalendarChangesGoOutOnlyForSynchronisedWritableFolders) {
  PimContext context;
  auto* calendar = startService<JexClientCalendarService>(context, JEX_CONTENT_ID_CALENDAR);
  auto* store = static_cast<CalendarStore*>(calendar->getDataStore());
  JexSettingsMediator* settings = calendar->getAccount()->getSettingsMediator(JEX_CONTENT_ID_CALENDAR);
  ASSERT_NE(nullptr, settings);
  CalendarDatabase* db = context.lastStore;
  db->levels = {{7, 0}, {300, 0}, {301, 0}, {302, 2}, {303, 1}};
  // Folder 300 is known to the sync map as 5300 and marked; 301 is not
  // marked; 304 is unknown to the map.
  JexSyncMap* map = calendar->getSyncContentHandler()->getSyncMap();
  for (int64_t folder : {300, 301}) {
    // The map keeps references to both.
    auto* id = new NumberId(folder, 1);
    auto* key = new ByteKey(1);
    ASSERT_EQ(JEX_S_OK, map->itemRemotelyAdded(0, 5000 + folder, id, key, 1, 1, false));
    id->release();
    key->release();
  }
  auto set = [&](uint32_t context, uint32_t property, const JexObject& value) {
    settings->setValue(context, property, value, false, false, false);
    settings->commit();
  };
  set(5300, JEX_CALENDAR_SETTING_FOLDER_MARK, JexBoolean(true));
  set(5301, JEX_CALENDAR_SETTING_FOLDER_MARK, JexBoolean(false));
  struct Case {
    int mode;  // -1: not set
    int64_t folder;  // 0: no folder
    bool sent;
  };
  const Case cases[] = {
      {-1, 7, true},    {-1, 300, false}, {0, 7, true},     {0, 300, false}, {1, 300, true}, {1, 301, false},
      {1, 304, false},  {2, 301, true},   {2, 302, false},  {2, 303, false}, {5, 300, false}, {0, 0, true},
  };
  int32_t item = 100;
  for (const Case& c : cases) {
    if (c.mode >= 0) set(0, JEX_CALENDAR_SETTING_FOLDER_SYNC_MODE, JexShort(static_cast<int16_t>(c.mode)));
    const uint32_t before = calendar->getTxLog()->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING);
    EXPECT_FALSE(change(store, calendar, c.folder, ++item));
    const uint32_t after = calendar->getTxLog()->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING);
    EXPECT_EQ(c.sent, after > before) << "mode " << c.mode << " folder " << c.folder;
  }
  // With database changes switched off nothing goes out.
  set(0, JEX_CALENDAR_SETTING_FOLDER_SYNC_MODE, JexShort(2));
  const uint32_t before = calendar->getTxLog()->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING);
  {
    StReflectionGaurd off(store);
    change(store, calendar, 7, 999);
  }
  EXPECT_EQ(before, calendar->getTxLog()->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING));
  EXPECT_FALSE(store->isFolderSynchronized(nullptr));
}

namespace {
struct Completed {
  uint32_t id;
  JexClientTaskState state;
  int32_t code;
  JexObject response;
  JexError error;
};
std::vector<Completed> g_completed;
void recordCompletion(JexClientTask* task) {
  g_completed.push_back({task->getTaskId(), task->getTaskState(), task->getErrorCode(), task->getTaskResponseData(),
                         task->getError()});
}

class JexClientContactSearchServiceTest : public JexClientPimServicesTest {
 protected:
  void SetUp() override {
    JexClientPimServicesTest::SetUp();
    g_completed.clear();
    context = std::make_unique<PimContext>();
    account = makeAccount(*context, JEX_CONTENT_ID_GAL);
    // What the multiplexer sends lands in memory.
    context->getTransportManager()->getMultiplexer()->setStreams(&wire, &silence);
    service = new JexClientContactSearchService(account);
    account->addService(service);
  }
  void TearDown() override {
    context.reset();
    JexClientPimServicesTest::TearDown();
  }
  uint32_t search(const char16_t* text) {
    JexIntArrayMap params;
    params.put(0, JexString(text));
    JexIntArrayMap fields;
    fields.putBoolean(1, true);
    params.put(2, fields);
    const uint32_t id = service->addLocalAsyncTask(JEX_TASK_TYPE_CONTACT_SEARCH, params, 0, false);
    service->getTask(id)->setCompletionHandler(recordCompletion);
    return id;
  }
  JexContactRequestbase* onlyRequest() {
    EXPECT_EQ(1u, service->getPendingRequests().size());
    return service->getPendingRequests().empty() ? nullptr : *service->getPendingRequests().begin();
  }
  JexResult answer(void* cookie, const JexObject& response) {
    JexDynamicBufferOutputStream out;
    response.serializeAll(&out);
    JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
    return service->getContentHandler()->responseReceived(cookie, nullptr, JEX_CONTENT_ID_GAL, 0, &in);
  }
  JexDynamicBufferOutputStream wire;
  uint8_t nothing[1] = {0};
  JexMemoryBufferInputStream silence{nothing, 0u};
  std::unique_ptr<PimContext> context;
  JexClientAccount* account = nullptr;
  JexClientContactSearchService* service = nullptr;
};
}  // namespace

TEST_F(JexClientContactSearchServiceTest, SearchWaitsForTheEndpointThenSendsTheRequestAndTakesTheAnswer) {
  EXPECT_TRUE(service->taskTypeRequiresConnection(800));
  EXPECT_TRUE(service->taskTypeRequiresConnection(801));
  const uint32_t id = search(u"lee");
  advance(*context, 0);
  advance(*context, 4000);
  EXPECT_TRUE(service->getPendingRequests().empty());
  ASSERT_NE(nullptr, service->getTask(id));

  account->setEndpointStatus(JEX_ENDPOINT_UP, 0);
  advance(*context, 2000);
  JexContactRequestbase* sent = onlyRequest();
  ASSERT_NE(nullptr, sent);
  EXPECT_GT(wire.getCount(), 0u);
  const JexGALRequest request(*sent);
  EXPECT_EQ(id, sent->getTaskId());
  EXPECT_TRUE(request.getSearchString().equals(JexString(u"lee")));
  EXPECT_TRUE(request.getPersonalContactSearch());
  EXPECT_EQ(20, request.getResultCount());
  EXPECT_TRUE(request.hasStartIndex());
  EXPECT_EQ(0, request.getStartIndex());
  EXPECT_TRUE(request.getResultFields().getBoolean(1, false));
  EXPECT_FALSE(request.hasAccountPassword());
  EXPECT_EQ(JEX_TASK_STATE_WAITING, service->getTask(id)->getTaskState());

  JexGALResponse response;
  response.setResultCount(1);
  EXPECT_EQ(JEX_S_OK, answer(sent, response));
  EXPECT_TRUE(service->getPendingRequests().empty());
  ASSERT_EQ(1u, g_completed.size());
  EXPECT_EQ(JEX_TASK_STATE_SUCCEEDED, g_completed[0].state);
  EXPECT_EQ(1, JexGALResponse(g_completed[0].response).getResultCount());
  EXPECT_EQ(nullptr, service->getTask(id));
}

TEST_F(JexClientContactSearchServiceTest, DeliveryFailuresFailTheTaskAndStrayAnswersAreDropped) {
  account->setEndpointStatus(JEX_ENDPOINT_UP, 0);
  account->setPassword(JexString(u"secret"), false);
  struct Case {
    const char* name;
    int32_t code;
    uint32_t result;
  };
  for (const Case& c : {Case{"nack", 104, 0xC005FF03u}, Case{"timeout", 105, 0}}) {
    g_completed.clear();
    search(u"ann");
    advance(*context, 0);
    JexContactRequestbase* sent = onlyRequest();
    ASSERT_NE(nullptr, sent) << c.name;
    EXPECT_TRUE(JexGALRequest(*sent).getAccountPassword().equals(JexString(u"secret"))) << c.name;
    if (c.code == 104)
      service->getDeliveryObserver()->sendFailed(nullptr, sent, 3);
    else
      service->getDeliveryObserver()->sendTimedOut(nullptr, sent);
    ASSERT_EQ(1u, g_completed.size()) << c.name;
    EXPECT_EQ(JEX_TASK_STATE_FAILED, g_completed[0].state) << c.name;
    EXPECT_EQ(c.code, g_completed[0].code) << c.name;
    if (c.result) EXPECT_EQ(c.result, static_cast<uint32_t>(g_completed[0].error.getResult())) << c.name;
    EXPECT_TRUE(service->getPendingRequests().empty()) << c.name;
  }

  // An answer after the task was cancelled is dropped with its request.
  g_completed.clear();
  const uint32_t id = search(u"bob");
  advance(*context, 0);
  JexContactRequestbase* sent = onlyRequest();
  service->cancelTask(id);
  advance(*context, 0);
  ASSERT_EQ(1u, g_completed.size());
  EXPECT_EQ(JEX_TASK_STATE_CANCELLED, g_completed[0].state);
  EXPECT_EQ(JEX_S_OK, answer(sent, JexGALResponse()));
  EXPECT_EQ(1u, g_completed.size());
  EXPECT_TRUE(service->getPendingRequests().empty());
  // A cookie the service never sent is ignored.
  EXPECT_EQ(JEX_S_OK, answer(&g_completed, JexGALResponse()));
}

TEST_F(JexClientContactSearchServiceTest, ResendKeepsTheSearchAndDetailsCarryThePasswordOnlyWhenStored) {
  account->setEndpointStatus(JEX_ENDPOINT_UP, 0);
  const uint32_t id = search(u"kim");
  advance(*context, 0);
  ASSERT_EQ(1u, service->getPendingRequests().size());
  // The link came back: the waiting search goes out again with its search.
  service->resendContactSearchAndDetails();
  ASSERT_EQ(2u, service->getPendingRequests().size());
  for (JexContactRequestbase* request : service->getPendingRequests()) {
    EXPECT_TRUE(JexGALRequest(*request).getSearchString().equals(JexString(u"kim")));
    EXPECT_EQ(20, JexGALRequest(*request).getResultCount());
    EXPECT_EQ(id, request->getTaskId());
  }
  // The account gives up: the waiting task fails with its error.
  service->cancelContactSearchAndDetails(JexError(2099));
  ASSERT_EQ(1u, g_completed.size());
  EXPECT_EQ(2099, g_completed[0].code);

  for (bool stored : {false, true}) {
    account->setPassword(JexString(u"pw"), stored);
    JexObjectList ids;
    ids.add(JexString(u"c1"));
    const uint32_t details = service->addLocalAsyncTask(JEX_TASK_TYPE_CONTACT_DETAILS, ids, 0, false);
    advance(*context, 0);
    JexContactRequestbase* found = nullptr;
    for (JexContactRequestbase* request : service->getPendingRequests())
      if (request->getTaskId() == details) found = request;
    ASSERT_NE(nullptr, found) << stored;
    const JexContactDetailsRequest request(*found);
    EXPECT_EQ(1, static_cast<int>(request.getObjectIds().getSize()));
    EXPECT_EQ(stored, request.hasAccountPassword()) << stored;
  }
}

TEST_F(JexClientPimServicesTest, MailServiceTasks) {
  PimContext context;
  auto* mail = startService<JexClientMailService>(context, JEX_CONTENT_ID_MAIL);
  ASSERT_TRUE(mail->isInitialized());
  EXPECT_EQ(27, mail->getRefreshDataKey());
  EXPECT_EQ(800u, mail->reloadTaskType());
  for (const auto& [type, needsLink] : std::vector<std::pair<uint32_t, bool>>{
           {800, true}, {801, false}, {802, false}, {803, true}, {804, true}, {506, false}})
    EXPECT_EQ(needsLink, mail->taskTypeRequiresConnection(type)) << type;
  auto pending = [&](uint32_t type) {
    int n = 0;
    for (int32_t i = 0; i < mail->getTaskCount(); ++i) {
      JexClientTask* task = mail->getTaskAt(i);
      n += task->getTaskType() == type && !task->isDone() && task->getTaskState() != JEX_TASK_STATE_CANCEL_REQUESTED;
    }
    return n;
  };
  // Started: one prune waits; a restart replaces it.
  EXPECT_EQ(1, pending(JEX_TASK_MAIL_PRUNE));
  mail->restartPruneTask(500);
  EXPECT_EQ(1, pending(JEX_TASK_MAIL_PRUNE));
  // A prune with more to do runs again after a second, then every 12 hours.
  CalendarDatabase* db = context.lastStore;
  db->pruneNotFinished = 2;
  advance(context, 500);
  EXPECT_EQ(1, db->prunes);
  advance(context, 2000);
  EXPECT_EQ(3, db->prunes);
  advance(context, 60000);
  EXPECT_EQ(3, db->prunes);
  advance(context, 43200000);
  EXPECT_EQ(4, db->prunes);
  // Every stall report adds a recovery 30 s later.
  mail->transferStalled();
  mail->transferStalled();
  EXPECT_EQ(2, pending(JEX_TASK_RECOVER_STALLED_TRANSFERS));
  advance(context, 30000);
  EXPECT_EQ(0, pending(JEX_TASK_RECOVER_STALLED_TRANSFERS));
  // A resend without a mail or of one the log no longer holds just ends.
  mail->addLocalAsyncTask(JEX_TASK_MAIL_RESEND, JexObject(), 0, false);
  mail->addLocalAsyncTask(JEX_TASK_MAIL_RESEND, JexInteger(77), 0, false);
  advance(context, 0);
  EXPECT_EQ(0, pending(JEX_TASK_MAIL_RESEND));
  EXPECT_EQ(0u, mail->reload());
}

TEST_F(JexClientPimServicesTest, MailTransfersNeedATransferServiceAndAMailTheSyncMapKnows) {
  PimContext context;
  // Not started: no transfer service, nothing starts.
  JexClientAccount* idle = makeAccount(context, JEX_CONTENT_ID_MAIL);
  JexClientMailService unstarted(idle);
  NumberId item(41, 101);
  EXPECT_EQ(JEX_E_UNSUPPORTED, unstarted.downloadBody(&item, JexString(u"text/plain")));
  EXPECT_EQ(JEX_E_UNSUPPORTED, unstarted.uploadBody(&item, JexString(u"text/plain")));
  EXPECT_EQ(JEX_E_UNSUPPORTED, unstarted.cancelBodyDownload(&item, JexString(u"text/plain")));
  EXPECT_EQ(0, unstarted.getTaskCount());

  auto* mail = startService<JexClientMailService>(context, JEX_CONTENT_ID_MAIL);
  ASSERT_NE(mail->getTransferService(), nullptr);
  auto connectionTasks = [&] {
    int n = 0;
    for (int32_t i = 0; i < mail->getTaskCount(); ++i) n += mail->getTaskAt(i)->getTaskType() == JEX_TASK_MAIL_TRANSFER_CONNECTION;
    return n;
  };
  // A mail the sync map does not know: the lookup's failure, but the link
  // is asked for once.
  EXPECT_TRUE(JexFailed(mail->downloadBody(&item, JexString(u"text/plain"))));
  EXPECT_EQ(1, connectionTasks());
  EXPECT_TRUE(JexFailed(mail->downloadBody(&item, JexString(u"text/plain"))));
  EXPECT_EQ(1, connectionTasks());
  EXPECT_FALSE(mail->hasPendingUploads(&item));

  // The provider's side: ids that are no records, log texts.
  long size = -1;
  JexObject info;
  EXPECT_EQ(JEX_S_NOTHING_TO_DO, mail->getObjectInfo(JexInteger(3), &size, &info));
  EXPECT_EQ(-1, size);
  EXPECT_EQ(JEX_S_NOTHING_TO_DO, mail->releaseProviderResources(JexString(u"x")));
  JexMailAttachmentDataTransferIdentifier body;
  body.setMailId(9);
  body.setContentType(JexString(u"text/html"));
  EXPECT_TRUE(body.isBodyRequest());
  EXPECT_TRUE(mail->getObjectIdString(body).isNull());
  EXPECT_EQ(JEX_S_OK, mail->releaseProviderResources(body));
  JexMailAttachmentDataTransferIdentifier attachment(body.clone());
  attachment.put(JEX_KEY_SYNC_FILENAME, JexString(u"report.pdf"));
  attachment.putInt(JEX_KEY_SYNC_PARTIAL_DATA_FULL_SIZE, 1200);
  attachment.putInt(JEX_KEY_SYNC_PARTIAL_DATA_EST_SIZE, 1000);
  EXPECT_FALSE(attachment.isBodyRequest());
  const std::u16string text(mail->getObjectIdString(attachment).c_str());
  EXPECT_EQ(0u, text.find(u"{SyncID=9, Name=\""));
  EXPECT_NE(std::u16string::npos, text.find(u"\", FullSize=1200, ApproximateSize=1000, Type=\"Mail\"}"));
  // An id whose mail is unknown changes nothing and is not answered.
  EXPECT_TRUE(JexFailed(mail->getObjectInfo(body, &size, &info)));
  mail->receptionFinished(body, JexObject());
  mail->transmissionFailed(attachment, JexObject(), JexError(100, JEX_E_FAILED));
}
