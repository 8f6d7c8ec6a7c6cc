// Sync packages and the content handler over real map and log files and
// the loopback link: the package's wire form and checks, filling an
// updates package under its caps, the data-store change count, received
// packages applied item by item with their results sent back, a local
// change logged, packaged, delivered and settled by the server's results,
// duplicates, an oversized change, and delivery failures.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "JexAbstractFile.h"
#include "JexBlob.h"
#include "JexLogChangeMerger.h"
#include "JexLoopTransport.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexString.h"
#include "JexSyncContentHandler.h"
#include "JexSyncDataStore.h"
#include "JexSyncMapItem.h"
#include "JexSyncPackage.h"
#include "JexSyncTxLog.h"
#include "JexTestIdentifiers.h"
#include "JexTransactionalStore.h"
#include "qeltest/QelTest.h"

namespace {
constexpr uint16_t kContent = 256;
constexpr int32_t kTitle = 0x7001;

class Content : public JexSyncServiceContentInfo {
 public:
  uint16_t getContentId() const override { return kContent; }
  JexString toShortString(JexSyncItemData data, uint16_t) const override { return data.toShortString(); }
  bool isObjectValid(JexSyncItemData data, uint16_t) const override { return data.isValidObject(); }
};

class Service : public TestServiceInfo {
 public:
  explicit Service(JexTransport* transport) : m_transport(transport) {}
  JexTransport* getTransport() override { return m_transport; }
  uint8_t getLocalInstanceId() override { return 3; }
  const JexTransportAddress* getDestinationAddress() const override { return &kPeer; }
  const JexSyncServiceContentInfo* getServiceContentInfo() const override { return &m_content; }
  void scheduleSend(bool) override { ++sends; }
  void scheduleResend(JexResult) override { ++resends; }
  int sends = 0, resends = 0;

 private:
  JexTransport* m_transport;
  Content m_content;
};

// The phone's store: items by native id value in one folder (id 5000).
class Store : public TestDataStore {
 public:
  JexResult addItem(JexSyncFolderIdentifier*, const JexSyncItemData& data, JexSyncItemIdentifier** id,
                    JexSyncItemChangeKey** key) override {
    uint64_t n = next++;
    items[n] = data.deepClone();
    *id = new TestItemId(n, 101);
    *key = testKey(4, static_cast<uint8_t>(n));
    return JEX_S_OK;
  }
  bool hasItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* id) override { return items.count(valueOf(id)) > 0; }
  JexResult getItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* id, JexSyncItemData& out,
                    const JexSyncItemData&) override {
    auto found = items.find(valueOf(id));
    if (found == items.end()) return JEX_E_NOT_FOUND;
    out = JexSyncItemData(found->second.deepClone());
    out.setCompleteObject();
    return JEX_S_OK;
  }
  JexResult updateItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* id, const JexSyncItemData& data,
                       JexSyncFolderIdentifier*, JexSyncItemIdentifier**, JexSyncItemChangeKey** key) override {
    auto found = items.find(valueOf(id));
    if (found == items.end()) return JEX_E_NOT_FOUND;
    found->second.putAll(data.intMapData());
    *key = testKey(4, static_cast<uint8_t>(++version));
    return JEX_S_OK;
  }
  JexResult deleteItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* id) override {
    return items.erase(valueOf(id)) ? JEX_S_OK : JEX_E_NOT_FOUND;
  }
  JexResult findDuplicate(JexSyncFolderIdentifier*, const JexSyncItemData& data, JexSyncItemIdentifier** dup) override {
    for (auto& [n, item] : items)
      if (item.getInt(kTitle, -1) == data.getInt(kTitle, -2)) *dup = new TestItemId(n, 101);
    return JEX_S_OK;
  }
  JexResult mergeEntries(const JexSyncItemData& preferred, const JexSyncItemData& other, JexSyncItemData& out) override {
    out = JexSyncItemData(other.deepClone());
    out.putAll(preferred.intMapData());
    return JEX_S_OK;
  }
  JexResult replaceItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* id, const JexSyncItemData& data,
                        JexSyncItemIdentifier**, JexSyncItemChangeKey** key, JexSyncItemIdentifier**,
                        JexSyncItemChangeKey**) override {
    items[valueOf(id)] = data.deepClone();
    *key = testKey(4, static_cast<uint8_t>(++version));
    return JEX_S_OK;
  }
  static uint64_t valueOf(JexSyncItemIdentifier* id) { return static_cast<TestItemId*>(id)->value(); }

  std::map<uint64_t, JexIntArrayMap> items;
  uint64_t next = 1;
  int version = 100;
};

// The server end: records what arrives and can answer requests.
class Server : public JexTransportContentHandler {
 public:
  JexResult dataReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream* body) override {
    return record(nullptr, body);
  }
  JexResult requestReceived(void* token, const JexTransportPacketHeader*, uint16_t, uint16_t,
                            JexInputStream* body) override { return record(token, body); }
  JexResult responseReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream* body) override {
    return record(nullptr, body);
  }
  JexResult record(void* token, JexInputStream* body) {
    JexResult r = JEX_S_OK;
    packages.push_back(JexIntArrayMap(JexObject::createFromStream(body, &r)));
    tokens.push_back(token);
    return r;
  }
  JexObjectList itemsOf(size_t i) { return JexObjectList(packages[i].get(JEX_KEY_SYNC_ITEM_LIST)); }
  std::vector<JexIntArrayMap> packages;
  std::vector<void*> tokens;
};

JexIntArrayMap header(JexSyncPackageType type, int32_t changeCount) {
  JexIntArrayMap map;
  map.putShort(JEX_KEY_SYNC_VERSION, 1);
  map.putShort(JEX_KEY_SYNC_PACKAGE_TYPE, type);
  map.putShort(JEX_KEY_SYNC_PACKAGE_FLAGS, 0);
  map.putShort(JEX_KEY_SYNC_SESSION_ID, 0);
  map.putInt(JEX_KEY_SYNC_TRANSACTION_ID, 1);
  map.putInt(JEX_KEY_SYNC_DATA_STORE_CHANGE_COUNT, changeCount);
  map.putInt(JEX_KEY_SYNC_REMAINING_ITEM_COUNT, 0);
  return map;
}

JexSyncItem received(int32_t id, JexSyncOp op, uint16_t rc, uint16_t rlc, int32_t title = -1) {
  JexSyncItem item(5000, id, rc, rlc, 101);
  item.setUpdateType(op);
  if (title >= 0) {
    JexSyncItemData data;
    data.putInt(kTitle, title);
    data.setCompleteObject();
    item.setItemData(data);
  }
  return item;
}

class Handler : public qeltest::HostRootTest {
 public:
  void SetUp() override {
    qeltest::HostRootTest::SetUp();
    loop.peer.handler = &server;
    ASSERT_EQ(createJexTransactionalStore(JexAbstractFile::instantiate(u"/Home/log.bin"),
                                          JexAbstractFile::instantiate(u"/Home/log.tmp"), &txStore),
              JEX_S_OK);
    JexResult r = JEX_E_FAILED;
    log = std::make_unique<JexSyncTxLog>(txStore, &merger, r);
    ASSERT_EQ(r, JEX_S_OK);
    handler = std::make_unique<JexSyncContentHandler>(JEX_SYNC_HANDLER_TYPE_DEVICE, &store, &service, log.get(), true);
    ASSERT_EQ(handler->initialize(u"/Home/mail_", false), JEX_S_OK);
    folder = new TestItemId(5000, 1);
    // The folder is known to the map as sync id 5000.
    TestChangeKey* key = testKey(1);
    ASSERT_EQ(handler->getSyncMap()->itemRemotelyAdded(0, 5000, folder, key, 1, 1, false), JEX_S_OK);
    key->release();
  }
  void TearDown() override {
    handler.reset();
    log.reset();
    destroyJexTransactionalStore(txStore);
    folder->release();
    qeltest::HostRootTest::TearDown();
  }
  // Hands a package to the handler as the transport would, as a request.
  JexResult deliver(const JexIntArrayMap& package, void* token = reinterpret_cast<void*>(0x77)) {
    JexDynamicBufferOutputStream out;
    package.serializeAll(&out);
    JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
    return handler->processData(token, &in, JEX_SYNC_CALL_REQUEST);
  }
  JexIntArrayMap updates(std::vector<JexSyncItem> items, int32_t changeCount = 0) {
    JexIntArrayMap map = header(JEX_SYNC_PACKAGE_UPDATES, changeCount);
    JexObjectList list;
    for (auto& i : items) list.add(i);
    map.put(JEX_KEY_SYNC_ITEM_LIST, list);
    return map;
  }
  JexSyncItemIdentifier* nativeOf(long syncId) {
    JexSyncItemIdentifier* id = nullptr;
    handler->getSyncMap()->getNativeIdFromSyncId(syncId, &id);
    return id;
  }

  Loop loop;
  Server server;
  Service service{&loop.handset};
  Store store;
  JexLogChangeMerger merger;
  IJexTransactionalStore* txStore = nullptr;
  std::unique_ptr<JexSyncTxLog> log;
  std::unique_ptr<JexSyncContentHandler> handler;
  TestItemId* folder = nullptr;
};
}  // namespace

TEST(SyncPackage, WireFormAndChecks) {
  JexSyncPackage getUpdates(nullptr, JEX_SYNC_PACKAGE_GET_UPDATES, JEX_SYNC_CALL_DATA, 4);
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(getUpdates.serialize(&out), JEX_S_OK);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  JexResult r = JEX_S_OK;
  JexIntArrayMap wire(JexObject::createFromStream(&in, &r));
  ASSERT_EQ(r, JEX_S_OK);
  EXPECT_EQ(wire.getSize(), 7);
  EXPECT_EQ(wire.getInt(JEX_KEY_SYNC_DATA_STORE_CHANGE_COUNT, 0), 4);
  JexSyncPackage two(nullptr, JEX_SYNC_PACKAGE_UPDATES, JEX_SYNC_CALL_REQUEST, 0);
  two.addItem(received(1, JEX_SYNC_OP_ADD, 1, 0));
  two.addItem(received(2, JEX_SYNC_OP_ADD, 1, 0));
  EXPECT_EQ(two.addItem(JexSyncItem(JexObject())), JEX_E_UTILITY_ERROR);
  JexDynamicBufferOutputStream out2;
  two.serialize(&out2);
  JexMemoryBufferInputStream in2(out2.getBuffer(), out2.getCount());
  JexIntArrayMap wire2(JexObject::createFromStream(&in2, &r));
  EXPECT_EQ(JexObjectList(wire2.get(JEX_KEY_SYNC_ITEM_LIST)).getSize(), 2u);

  JexIntArrayMap noRemaining = header(JEX_SYNC_PACKAGE_UPDATES, 0);
  noRemaining.remove(JEX_KEY_SYNC_REMAINING_ITEM_COUNT);
  JexIntArrayMap resultsWithoutList = header(JEX_SYNC_PACKAGE_RESULTS, 0);
  JexIntArrayMap updatesWithoutList = header(JEX_SYNC_PACKAGE_UPDATES, 0);
  JexIntArrayMap memberWithoutId = header(JEX_SYNC_PACKAGE_UPDATES, 0);
  JexObjectList list;
  JexSyncItem noId;
  noId.setUpdateType(1);
  list.add(noId);
  memberWithoutId.put(JEX_KEY_SYNC_ITEM_LIST, list);
  EXPECT_FALSE(two.isSyncPackageValid(noRemaining));
  EXPECT_FALSE(two.isSyncPackageValid(resultsWithoutList));
  EXPECT_TRUE(two.isSyncPackageValid(updatesWithoutList));
  EXPECT_FALSE(two.isSyncPackageValid(memberWithoutId));
}

TEST_F(Handler, AnUpdatesPackageTakesFortyChangesAndDropsAnOversizedOne) {
  log->beginBatch();
  for (int32_t i = 0; i < 45; ++i) {
    JexSyncItem change(5000, 0x100 + i, 1, 0, 101);
    change.setUpdateType(JEX_SYNC_OP_DELETE);
    log->logChange(0, change);
  }
  log->endBatch();
  JexSyncPackage package(handler.get(), JEX_SYNC_PACKAGE_UPDATES, JEX_SYNC_CALL_REQUEST, 0);
  bool more = false;
  ASSERT_EQ(package.prepareForSend(more), JEX_S_OK);
  EXPECT_EQ(package.getItemList().getSize(), 40u);
  EXPECT_TRUE(package.isPackageFull());
  EXPECT_TRUE(more);
  EXPECT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING), 5u);
  EXPECT_EQ(package.getRemainingItemCount(), 5u);
  log->obliterate();
  JexSyncItem big(5000, 0x200, 1, 0, 101);
  big.setUpdateType(JEX_SYNC_OP_DELETE);
  std::vector<uint8_t> bytes(131073, 1);
  JexSyncItemData data;
  data.put(kTitle, JexBlob(bytes.data(), static_cast<uint32_t>(bytes.size())));
  big.put(JEX_KEY_SYNC_ITEM_DATA, data);
  log->logChange(0, big);
  JexSyncPackage second(handler.get(), JEX_SYNC_PACKAGE_UPDATES, JEX_SYNC_CALL_REQUEST, 0);
  EXPECT_EQ(second.prepareForSend(more), JEX_E_SINGLE_SYNC_ITEM_TOO_LARGE);
  EXPECT_EQ(log->getAllChanges(0).getSize(), 0u);
  JexSyncPackage empty(handler.get(), JEX_SYNC_PACKAGE_UPDATES, JEX_SYNC_CALL_REQUEST, 0);
  ASSERT_EQ(empty.prepareForSend(more), JEX_S_OK);
  EXPECT_EQ(empty.getPackageFlags() & JEX_SYNC_PACKAGE_END_OF_DATA, JEX_SYNC_PACKAGE_END_OF_DATA);
  EXPECT_EQ(empty.getRemainingItemCount(), 0u);
}

TEST_F(Handler, AReceivedPackageIsAppliedItemByItemAndAnswered) {
  ASSERT_EQ(deliver(updates({received(0x10, JEX_SYNC_OP_ADD, 1, 0, 7), received(0x11, JEX_SYNC_OP_ADD, 1, 0, 8),
                             received(0x12, JEX_SYNC_OP_UPDATE, 1, 0, 9), received(0x13, JEX_SYNC_OP_DELETE, 1, 0)})),
            JEX_S_OK);
  EXPECT_EQ(store.items.size(), 2u);
  ASSERT_EQ(deliver(updates({received(0x10, JEX_SYNC_OP_UPDATE, 2, 0, 70), received(0x11, JEX_SYNC_OP_DELETE, 2, 0),
                             received(0x10, JEX_SYNC_OP_UPDATE, 2, 0, 71)})),
            JEX_S_OK);
  EXPECT_EQ(store.items.size(), 1u);
  EXPECT_EQ(store.items.begin()->second.getInt(kTitle, 0), 70);
  loop.pump();
  ASSERT_EQ(server.packages.size(), 2u);  // one results package per request
  std::vector<JexResult> first, second;
  for (uint32_t i = 0; i < server.itemsOf(0).getSize(); ++i) first.push_back(JexSyncItemResult(server.itemsOf(0).getAt(i)).getResult());
  for (uint32_t i = 0; i < server.itemsOf(1).getSize(); ++i) second.push_back(JexSyncItemResult(server.itemsOf(1).getAt(i)).getResult());
  EXPECT_EQ(first, (std::vector<JexResult>{JEX_S_OK, JEX_S_OK, JEX_E_INVALID_SYNC_UPDATE, JEX_S_OK}));
  EXPECT_EQ(second, (std::vector<JexResult>{JEX_S_OK, JEX_S_OK, JEX_E_OLD_SYNC_UPDATE}));
  EXPECT_EQ(server.packages[0].getShort(JEX_KEY_SYNC_PACKAGE_TYPE, 0), JEX_SYNC_PACKAGE_RESULTS);
  // Data-store change counts: 0 resets, older is outdated, newer resets.
  handler->getSyncMap()->setDataStoreChangeCount(5);
  ASSERT_EQ(deliver(updates({received(0x20, JEX_SYNC_OP_ADD, 1, 0, 1)}, 3)), JEX_S_OK);
  EXPECT_FALSE(handler->getSyncMap()->hasItem(0x20));  // outdated: ignored
  ASSERT_EQ(deliver(updates({}, 7)), JEX_S_OK);
  EXPECT_EQ(handler->getSyncMap()->getDataStoreChangeCount(), 7u);
  EXPECT_FALSE(handler->getSyncMap()->hasItem(0x10));  // the map was reset
}

TEST_F(Handler, ALocalChangeIsLoggedSentAndSettledByTheResults) {
  JexSyncItemData data;
  data.putInt(kTitle, 42);
  data.setCompleteObject();
  TestItemId* native = new TestItemId(900, 101);
  store.items[900] = data.deepClone();
  TestChangeKey* key = testKey(4, 9);
  ASSERT_EQ(handler->itemChanged(folder, native, key, nullptr, data, 0), JEX_S_OK);
  key->release();
  EXPECT_EQ(service.sends, 1);
  ASSERT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING), 1u);
  EXPECT_FALSE(handler->sendPendingChanges(true));
  EXPECT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_IN_DELIVERY), 1u);
  loop.pump();
  ASSERT_EQ(server.packages.size(), 1u);
  JexSyncItem sent(server.itemsOf(0).getAt(0));
  EXPECT_EQ(sent.getUpdateType(), JEX_SYNC_OP_ADD);
  EXPECT_EQ(sent.getItemData().getInt(kTitle, 0), 42);
  // A packet acknowledgement alone settles nothing: the server's results do.
  handler->sendSucceeded(&kPeer, loop.handset.lastToken);
  EXPECT_EQ(handler->sentPackageCount(), 1u);
  JexIntArrayMap results = header(JEX_SYNC_PACKAGE_RESULTS, 0);
  JexObjectList list;
  JexSyncItemResult ok(JEX_S_OK);
  ok.copyItemPropertiesForResult(sent);
  list.add(ok);
  results.put(JEX_KEY_SYNC_ITEM_LIST, list);
  JexDynamicBufferOutputStream out;
  results.serializeAll(&out);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  JexSyncPackage answer(handler.get(), JEX_SYNC_PACKAGE_NONE, JEX_SYNC_CALL_RESPONSE, 0);
  answer.setContext(loop.handset.lastToken);
  ASSERT_EQ(answer.deserialize(&in), JEX_S_OK);
  JexObjectList itemResults{JexObject()};
  JexResult step = JEX_S_OK;
  while (answer.processReceivedData(handler.get(), step, itemResults, false)) {
  }
  EXPECT_EQ(handler->sentPackageCount(), 0u);
  EXPECT_EQ(log->getAllChanges(0).getSize(), 0u);
  // A local delete then goes out as a delete; a failed delivery keeps it pending.
  ASSERT_EQ(handler->itemDeleted(folder, native), JEX_S_OK);
  EXPECT_FALSE(handler->sendPendingChanges(true));
  handler->sendTimedOut(&kPeer, loop.handset.lastToken);
  EXPECT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING), 1u);
  EXPECT_EQ(service.resends, 1);
  EXPECT_EQ(handler->itemDeleted(folder, native), JEX_S_NOTHING_TO_DO);
  native->release();
  loop.packets.clear();
}

TEST_F(Handler, AReceivedDuplicateGivesWayToTheMergedItem) {
  JexSyncItemData local;
  local.putInt(kTitle, 5);
  local.putInt(0x7002, 1);
  store.items[700] = local.deepClone();
  TestItemId* native = new TestItemId(700, 101);
  TestChangeKey* key = testKey(4, 1);
  ASSERT_EQ(handler->itemChanged(folder, native, key, nullptr, local, JEX_SYNC_CHANGE_SILENT), JEX_S_OK);
  key->release();
  log->obliterate();
  JexSyncItem add = received(0x30, JEX_SYNC_OP_ADD, 1, 0, 5);
  add.setUpdateFlags(1 | 2 | 4);
  ASSERT_EQ(deliver(updates({add})), JEX_S_OK);
  ASSERT_EQ(store.items.size(), 1u);
  EXPECT_EQ(store.items[700].getInt(0x7002, 0), 1);  // the local data was preferred and merged
  EXPECT_TRUE(handler->getSyncMap()->hasItem(0x30));
  // The merged item goes back to the server as a local change.
  bool mergedLogged = false;
  JexObjectList changes = log->getAllChanges(0);
  for (uint32_t i = 0; i < changes.getSize(); ++i)
    mergedLogged |= JexSyncItem(JexIntArrayMap(changes.getAt(i)).get(JEX_KEY_TXLOG_CHANGE)).getId() == 0x30;
  EXPECT_TRUE(mergedLogged);
  native->release();
  loop.packets.clear();
}
