#pragma once
// One sync service for the package and content handler tests: its content
// (records whose title is key 0x7001), its description with a transport and
// a peer, and the phone's store in memory (one folder, id 5000, known to
// the map under sync id 5000); the server's side of a package: header maps
// and received items; and a fixture that runs the handler over real files.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "JexAbstractFile.h"
#include "JexIntArrayMap.h"
#include "JexLogChangeMerger.h"
#include "JexLoopTransport.h"
#include "JexString.h"
#include "JexSyncDataStore.h"
#include "JexSyncItem.h"
#include "JexSyncContentHandler.h"
#include "JexSyncPackage.h"
#include "JexSyncTxLog.h"
#include "JexTestIdentifiers.h"
#include "JexTransactionalStore.h"
#include "qeltest/QelTest.h"

namespace synctest {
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
  explicit Service(JexTransport* transport, const JexTransportAddress* peer = &kPeer)
      : m_transport(transport), m_peer(peer) {}
  JexTransport* getTransport() override { return m_transport; }
  uint8_t getLocalInstanceId() override { return 3; }
  const JexTransportAddress* getDestinationAddress() const override { return m_peer; }
  const JexSyncServiceContentInfo* getServiceContentInfo() const override { return &m_content; }
  void scheduleSend(bool) override { ++sends; }
  void scheduleResend(JexResult) override { ++resends; }
  int sends = 0, resends = 0;

 private:
  JexTransport* m_transport;
  const JexTransportAddress* m_peer;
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

inline JexIntArrayMap header(JexSyncPackageType type, int32_t changeCount) {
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

inline JexSyncItem received(int32_t id, JexSyncOp op, uint16_t rc, uint16_t rlc, int32_t title = -1) {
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

// The server's side of the loop: it records the results packages that
// come, the ids of the items they say were kept and of those they say the
// phone holds (kept, or kept before: "old update").
class ResultsServer : public JexTransportContentHandler {
 public:
  JexResult dataReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream* body) override {
    return record(body);
  }
  JexResult requestReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream* body) override {
    return record(body);
  }
  JexResult responseReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream* body) override {
    return record(body);
  }
  // The ids of the items a results package says were kept.
  JexResult record(JexInputStream* body) {
    JexResult r = JEX_S_OK;
    JexIntArrayMap package(JexObject::createFromStream(body, &r));
    if (package.getShort(JEX_KEY_SYNC_PACKAGE_TYPE, 0) != JEX_SYNC_PACKAGE_RESULTS) return r;
    ++results;
    JexObjectList items(package.get(JEX_KEY_SYNC_ITEM_LIST));
    for (uint32_t i = 0; i < items.getSize(); ++i) {
      JexSyncItemResult result(items.getAt(i));
      if (JexSucceeded(result.getResult())) kept.insert(result.getId());
      if (JexSucceeded(result.getResult()) || result.getResult() == JEX_E_OLD_SYNC_UPDATE) held.insert(result.getId());
    }
    return r;
  }
  int results = 0;
  std::set<long> kept, held;
};

// A sync service's content handler over real map and log files in a host
// root; the folder 5000 is known to its map.
class SyncServiceTest : public qeltest::HostRootTest {
 public:
  void startHandler(JexSyncServiceInfo* service, const JexSyncMapFileFactory& files = {}) {
    ASSERT_EQ(createJexTransactionalStore(JexAbstractFile::instantiate(u"/Home/log.bin"),
                                          JexAbstractFile::instantiate(u"/Home/log.tmp"), &txStore),
              JEX_S_OK);
    JexResult r = JEX_E_FAILED;
    log = std::make_unique<JexSyncTxLog>(txStore, &merger, r);
    ASSERT_EQ(r, JEX_S_OK);
    handler =
        std::make_unique<JexSyncContentHandler>(JEX_SYNC_HANDLER_TYPE_DEVICE, &store, service, log.get(), true, files);
    ASSERT_EQ(handler->initialize(u"/Home/mail_", false), JEX_S_OK);
    folder = new TestItemId(5000, 1);
    TestChangeKey* key = testKey(1);
    ASSERT_EQ(handler->getSyncMap()->itemRemotelyAdded(0, 5000, folder, key, 1, 1, false), JEX_S_OK);
    key->release();
  }
  void TearDown() override {
    handler.reset();
    log.reset();
    if (txStore) destroyJexTransactionalStore(txStore);
    jexRelease(folder);
    qeltest::HostRootTest::TearDown();
  }

  Store store;
  JexLogChangeMerger merger;
  IJexTransactionalStore* txStore = nullptr;
  std::unique_ptr<JexSyncTxLog> log;
  std::unique_ptr<JexSyncContentHandler> handler;
  TestItemId* folder = nullptr;
};
}  // namespace synctest
