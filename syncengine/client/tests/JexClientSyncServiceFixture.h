#pragma once
// A sync service over real files for the client core's tests: a data
// store in memory (predefined folders only, items by number), the
// service's change log and content handler on its "txlog" store, and a
// context that makes the store and the common-client service info for it
// (or refuses to, on request).

#include <map>
#include <vector>

#include "JexClientConfig.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncDatabase.h"
#include "JexClientSyncService.h"
#include "JexClientTestContext.h"
#include "JexCommonClientSyncServiceInfo.h"
#include "JexEndpointInfo.h"
#include "JexInputStream.h"
#include "JexLogChangeMerger.h"
#include "JexOutputStream.h"
#include "JexSettingValues.h"
#include "JexSyncItemIdentifier.h"
#include "JexSyncTxLog.h"
#include "JexTransportProfile.h"

namespace clientcore {

// Item and folder ids are numbers; a change key is one byte.
class NumberId : public JexSyncFolderIdentifier {
 public:
  NumberId(int64_t value, uint16_t type) : m_value(value), m_type(type) {}
  uint32_t getHashCode() const override { return static_cast<uint32_t>(m_value); }
  bool equals(JexSyncItemIdentifier* other) const override {
    auto* id = static_cast<NumberId*>(other);
    return id && id->m_value == m_value && id->m_type == m_type;
  }
  uint16_t getDataType() const override { return m_type; }
  bool isFolderPredefined() const override { return m_type == 1 && m_value <= 256; }
  JexResult serialize(JexOutputStream* out) const override { return out->writeLong(m_value); }
  JexResult deserialize(JexInputStream* in) override { return in->readLong(&m_value); }
  int64_t value() const { return m_value; }

 private:
  int64_t m_value;
  uint16_t m_type;
};

class ByteKey : public JexSyncItemChangeKey {
 public:
  explicit ByteKey(uint8_t value) : m_value(value) {}
  bool equals(JexSyncItemChangeKey* other) const override {
    return other && static_cast<ByteKey*>(other)->m_value == m_value;
  }
  JexResult serialize(JexOutputStream* out) const override { return out->write(&m_value, 1); }
  JexResult deserialize(JexInputStream* in) override { return in->readAll(&m_value, 1); }
  uint8_t value() const { return m_value; }

 private:
  uint8_t m_value;
};

// The phone's store of the tests: predefined folders only, items by number.
class MemoryDatabase : public JexClientSyncDatabase {
 public:
  JexSyncItemIdentifier* createItemIdentifier() override { return new NumberId(0, 101); }
  JexResult getSyncItemIdentifier(JexSyncItemIdentifier* item, long* syncId) override {
    *syncId = static_cast<long>(static_cast<NumberId*>(item)->value());
    return JEX_S_OK;
  }
  JexSyncFolderIdentifier* createFolderIdentifier() override { return new NumberId(0, 1); }
  JexSyncItemChangeKey* createItemChangeKey() override { return new ByteKey(0); }
  JexResult getSpecialFolderIdentifier(long id, JexSyncFolderIdentifier** out) override {
    *out = new NumberId(id, 1);
    return JEX_S_OK;
  }
  JexResult getSyncSpecialFolderIdentifier(JexSyncFolderIdentifier* folder, long* id) override {
    *id = static_cast<long>(static_cast<NumberId*>(folder)->value());
    return JEX_S_OK;
  }
  JexResult addItem(JexSyncFolderIdentifier*, const JexSyncItemData& data, JexSyncItemIdentifier** id,
                    JexSyncItemChangeKey** key) override {
    if (failNext) {
      failNext--;
      return failWith;
    }
    const int64_t n = next++;
    items[n] = data.deepClone();
    if (id) *id = new NumberId(n, 101);
    if (key) *key = new ByteKey(1);
    return JEX_S_OK;
  }
  bool hasItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* id) override {
    return items.count(static_cast<NumberId*>(id)->value()) > 0;
  }
  JexResult getItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* id, JexSyncItemData& out,
                    const JexSyncItemData&) override {
    auto found = items.find(static_cast<NumberId*>(id)->value());
    if (found == items.end()) return JEX_E_NOT_FOUND;
    out = JexSyncItemData(found->second.deepClone());
    out.setCompleteObject();
    return JEX_S_OK;
  }
  JexResult updateItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, const JexSyncItemData&,
                       JexSyncFolderIdentifier*, JexSyncItemIdentifier**, JexSyncItemChangeKey**) override {
    return JEX_E_UNSUPPORTED;
  }
  JexResult deleteItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* id) override {
    return items.erase(static_cast<NumberId*>(id)->value()) ? JEX_S_OK : JEX_E_NOT_FOUND;
  }
  JexResult processReceivedItemResponse(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, const JexSyncItemData&,
                                        JexSyncItemIdentifier**, JexSyncItemChangeKey**) override {
    return JEX_E_UNSUPPORTED;
  }
  JexResult resetData() override {
    items.clear();
    return JEX_S_OK;
  }

  std::map<int64_t, JexIntArrayMap> items;
  int64_t next = 1;
  // The next failNext adds fail with failWith.
  int failNext = 0;
  JexResult failWith = JEX_E_TEMPORARY_FAILURE;
};

// The derived service's part: change log and content handler on the
// service's transactional store.
class TestSyncService : public JexClientSyncService {
 public:
  using JexClientSyncService::JexClientSyncService;
  JexResult initialize(const char16_t* path, IJexTransactionalStore* txStore, JexClientSyncDataStore* store,
                       JexSyncServiceInfo* info, bool flag) override {
    JexResult r = JexClientSyncService::initialize(path, txStore, store, info, flag);
    if (JexFailed(r)) return r;
    auto log = std::make_unique<JexSyncTxLog>(txStore, &m_merger, r);
    if (JexFailed(r)) return r;
    auto handler = std::make_unique<JexSyncContentHandler>(JEX_SYNC_HANDLER_TYPE_DEVICE, store, info, log.get(), true);
    JexString prefix(path);
    prefix.append(u"/");
    r = handler->initialize(prefix.c_str(), false);
    if (JexFailed(r)) return r;
    adoptSyncEngine(std::move(log), std::move(handler));
    return JEX_S_OK;
  }
  void start() override { ++starts; }
  int starts = 0;

 private:
  JexLogChangeMerger m_merger;
};

class SyncContext : public TestContext {
 public:
  ~SyncContext() override {
    // The accounts (and their data stores) go before the databases.
    uninitialize();
  }
  JexResult createSyncServiceStores(JexClientService* service, JexClientSyncDataStore** store,
                                    JexClientSyncServiceInfo** info) override {
    if (refuseStores) return JEX_E_OUT_OF_MEMORY;
    databases.push_back(std::make_unique<MemoryDatabase>());
    lastStore = databases.back().get();
    auto* dataStore = new JexClientSyncDataStore(lastStore, service);
    *store = dataStore;
    *info = new JexCommonClientSyncServiceInfo(dataStore, service->getServiceId(), this);
    return JEX_S_OK;
  }
  bool refuseStores = false;
  MemoryDatabase* lastStore = nullptr;
  std::vector<std::unique_ptr<MemoryDatabase>> databases;
};

// An account with its endpoint and the service enabled in the
// configuration, and the sync service initialised through task 501.
class SyncServiceTest : public ClientCoreTest {
 protected:
  TestSyncService* startService(SyncContext& context, uint16_t contentId) {
    account = context.createAccount(JexString(u"corp"), 1, JexString(u"user"), JexString(), 4);
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 5);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    const JexTransportAddress endpoint(0xC00001, 0x40000003, account->getAccountId());
    account->setEndpointInfo(&info);
    account->setEndpointAddress(&endpoint);
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    // Inside the push window: tasks that need the link change no state.
    account->setOnlineState(JEX_ONLINE_PUSH_WINDOW);
    return startServiceOnAccount(context, contentId);
  }
  // Another service of the same account, enabled and initialised.
  TestSyncService* startServiceOnAccount(SyncContext& context, uint16_t contentId) {
    context.getConfig()->activateService(account->getAccountId(), contentId);
    context.getConfig()->setServiceState(account->getAccountId(), contentId, JEX_SERVICE_ENABLED, 0);
    auto* service = new TestSyncService(account, contentId);
    account->addService(service);
    service->startLocalBlockingTask(JEX_TASK_SERVICE_INITIALIZE, JexShort(static_cast<int16_t>(contentId)));
    advance(context, 0);
    return service;
  }
  // A change of the log in state pending.
  static void logChange(JexClientSyncService* service, int32_t id, JexSyncOp op) {
    JexSyncItem change(5, id, 1, 0, 101);
    change.setUpdateType(op);
    ASSERT_EQ(JEX_S_OK, service->getTxLog()->logChange(0, change));
  }
  static int tasksOfType(const JexClientSyncService* service, uint32_t type) {
    int n = 0;
    for (int32_t i = 0; i < service->getTaskCount(); ++i)
      if (service->getTaskAt(i)->getTaskType() == type && !service->getTaskAt(i)->isDone() &&
          service->getTaskAt(i)->getTaskState() != JEX_TASK_STATE_CANCEL_REQUESTED)
        ++n;
    return n;
  }
  JexClientAccount* account = nullptr;
};

}  // namespace clientcore
