// A sync service against the relay emulator's sync server over a live
// loopback link, through the real multiplexer and codec chain. The server
// reads and writes packages with its own codec: it pushes packages that the
// handler applies item by item and answers with results; it receives the
// handler's local changes and settles them with its results.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JexBlob.h"
#include "JexEndpointInfo.h"
#include "JexRelayEmulator.h"
#include "JexSecurityUtils.h"
#include "JexSyncContentHandler.h"
#include "JexSyncTxLog.h"
#include "JexTestSyncService.h"
#include "JexTestTransportSettings.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportProfile.h"
#include "qeltest/QelTest.h"

using namespace synctest;

namespace {

const JexTransportAddress kDevice(0x123456, 0x9ABCDEF0, 0);
const JexTransportAddress kServer(0xC00001, 0x40000001, 0);

// Hands each sync payload the link receives to the content handler, as the
// service's transport content handler does.
class Receiver : public JexTransportContentHandler {
 public:
  JexResult dataReceived(void* token, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream* body) override {
    return take(token, body, JEX_SYNC_CALL_DATA);
  }
  JexResult requestReceived(void* token, const JexTransportPacketHeader*, uint16_t, uint16_t,
                            JexInputStream* body) override {
    return take(token, body, JEX_SYNC_CALL_REQUEST);
  }
  JexResult responseReceived(void* token, const JexTransportPacketHeader*, uint16_t, uint16_t,
                             JexInputStream* body) override {
    return take(token, body, JEX_SYNC_CALL_RESPONSE);
  }
  JexSyncContentHandler* handler = nullptr;
  int packages = 0;

 private:
  JexResult take(void* token, JexInputStream* body, JexSyncCallType callType) {
    ++packages;
    return handler->processData(token, body, callType);
  }
};

std::string words(const JexTransportAddress& a) {
  return "[" + std::to_string(a.getNOCIdInstanceId()) + "," + std::to_string(a.getHostId()) + "]";
}

class SyncOverRelay : public SyncServiceTest {
 public:
  // Starts the emulator's sync server with the packages it pushes (JSON
  // package objects), then the handler.
  void start(const std::vector<std::string>& pushes) {
    SyncServiceTest::SetUp();
    std::string pushFile = HostPath("push.json");
    {
      std::ofstream out(pushFile);
      out << "{\"src\":" << words(kServer) << ",\"dst\":" << words(kDevice) << ",\"packages\":[";
      for (size_t i = 0; i < pushes.size(); ++i) out << (i ? "," : "") << pushes[i];
      out << "]}";
    }
    JexSecurityUtils::getRandomBytes(key.getData(), 16);
    server = std::make_unique<relaytest::RelayServer>(
        "sync", relaytest::hex(key.getData(), 16), "--push '" + pushFile + "'");
    ASSERT_TRUE(server->connected());
    settings.endpoints.emplace(kServer.getHostId(),
                               JexEndpointInfo(JexTransportProfile::createRelayProfile(JexString(u"1")),
                                               JexTransportProfile::getAllCodecs(), key, JexBlob(), JexBlob()));
    mux = std::make_unique<JexTransportMultiplexer>(&server->output, &server->input, &settings);
    mux->setDefaultContentHandler(&receiver);
    service = std::make_unique<Service>(mux.get(), &kServer);
    startHandler(service.get());
    receiver.handler = handler.get();
  }
  void SetUp() override {}
  // Processes what arrives until done() holds; false when the link fails or
  // the server stays silent.
  bool pump(const std::function<bool()>& done) {
    while (!done()) {
      JexResult r = mux->processInput(false);
      if (JexFailed(r)) return false;
      if (r == JEX_S_NOTHING_TO_DO && !server->receive(20000)) return false;
    }
    return true;
  }
  // The server's next line about a sync package.
  std::string nextPackage() {
    for (std::string line = server->nextReceived(); !line.empty(); line = server->nextReceived())
      if (line.rfind("sync ", 0) == 0) return line;
    return "";
  }
  // Records a change of the phone's item native to the data, its change key
  // made of the id and the version.
  void changeLocally(uint64_t native, JexSyncItemData data, uint8_t version = 1) {
    data.setCompleteObject();
    store.items[native] = data.deepClone();
    TestItemId* id = new TestItemId(native, 101);
    auto* changeKey = new TestChangeKey({static_cast<uint8_t>(native), version});
    EXPECT_EQ(handler->itemChanged(folder, id, changeKey, nullptr, data, 0), JEX_S_OK);
    changeKey->release();
    id->release();
  }

  JexBlob key{16};
  std::unique_ptr<relaytest::RelayServer> server;
  relaytest::TestSettings settings{kDevice};
  Receiver receiver;
  std::unique_ptr<JexTransportMultiplexer> mux;
  std::unique_ptr<Service> service;
};

JexSyncItemData titled(int32_t title) {
  JexSyncItemData data;
  data.putInt(kTitle, title);
  return data;
}

// An updates package for the folder 5000 as the server pushes it.
std::string updates(const std::string& items) {
  return "{\"content\":256,\"type\":2,\"items\":[" + items + "]}";
}
std::string item(int id, int op, int lc, const std::string& more = "") {
  return "{\"id\":" + std::to_string(id) + ",\"parent\":5000,\"op\":" + std::to_string(op) +
         ",\"lc\":" + std::to_string(lc) + more + "}";
}
std::string title(int value) { return ",\"data\":{\"" + std::to_string(kTitle) + "\":" + std::to_string(value) + "}"; }

}  // namespace

TEST_F(SyncOverRelay, PushedPackagesAreAppliedItemByItemAndAnswered) {
  // Adds, an update of an unknown item and a delete; then the same package
  // again (a duplicate delivery), then newer changes.
  const std::string first = updates(item(0x10, 1, 1, title(7)) + "," + item(0x11, 1, 1, title(8)) + "," +
                                    item(0x12, 2, 1, title(9)) + "," + item(0x13, 3, 1));
  start({first, first, updates(item(0x10, 2, 2, title(70)) + "," + item(0x11, 3, 2))});
  ASSERT_TRUE(pump([&] { return receiver.packages == 3; }));
  // Each request was answered by a response with a results package (type 5).
  EXPECT_EQ(nextPackage(), "sync in=response content=256 command=5 type=5 flags=0 transaction=0 changes=0 remaining=0 "
                           "items=10:8:1:0:r=0,11:8:1:0:r=0,12:8:1:0:r=c0060001,13:8:1:0:r=0");
  EXPECT_EQ(nextPackage(), "sync in=response content=256 command=5 type=5 flags=0 transaction=0 changes=0 remaining=0 "
                           "items=10:8:1:0:r=c0060002,11:8:1:0:r=c0060002,12:8:1:0:r=c0060001,13:8:1:0:r=0");
  EXPECT_EQ(nextPackage(), "sync in=response content=256 command=5 type=5 flags=0 transaction=0 changes=0 remaining=0 "
                           "items=10:8:2:0:r=0,11:8:2:0:r=0");
  ASSERT_EQ(store.items.size(), 1u);
  EXPECT_EQ(store.items.begin()->second.getInt(kTitle, 0), 70);
  EXPECT_TRUE(handler->getSyncMap()->hasItem(0x10));
}

TEST_F(SyncOverRelay, LocalChangesTravelAndAreSettledByTheServersResults) {
  start({});
  changeLocally(900, titled(42));
  changeLocally(901, titled(43));
  // An oversized change is dropped before it is sent.
  JexSyncItemData big = titled(44);
  std::vector<uint8_t> bytes(131073, 1);
  big.put(0x7002, JexBlob(bytes.data(), static_cast<uint32_t>(bytes.size())));
  changeLocally(902, big);
  ASSERT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING), 3u);
  // The oversized change is dropped while the package is filled; the others
  // go out in one package.
  while (handler->sendPendingChanges(true)) {
  }
  ASSERT_EQ(handler->sentPackageCount(), 1u);
  EXPECT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_IN_DELIVERY), 2u);
  EXPECT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING), 0u);
  ASSERT_TRUE(pump([&] { return handler->sentPackageCount() == 0; }));
  // Two adds under phone-made sync ids; more may follow (remaining 1).
  EXPECT_EQ(nextPackage(), "sync in=request content=256 command=2 type=2 flags=1 transaction=0 changes=0 remaining=1 "
                           "items=80000000:1:0:0:d=7001=42,80000001:1:0:0:d=7001=43");
  EXPECT_EQ(log->getAllChanges(0).getSize(), 0u);
  // A later change of the same item goes out as an update.
  changeLocally(900, titled(45), 2);
  ASSERT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING), 1u);
  EXPECT_FALSE(handler->sendPendingChanges(true));
  ASSERT_EQ(handler->sentPackageCount(), 1u);
  ASSERT_TRUE(pump([&] { return handler->sentPackageCount() == 0; }));
  EXPECT_EQ(nextPackage(), "sync in=request content=256 command=2 type=2 flags=3 transaction=0 changes=0 remaining=0 "
                           "items=80000000:2:1:0:d=7001=45");
  EXPECT_EQ(log->getAllChanges(0).getSize(), 0u);
}

TEST_F(SyncOverRelay, APushedDuplicateIsMergedAndTheMergedItemSentBack) {
  // The phone holds an item that the server then adds as its own: the
  // add's flags ask for duplicates to be found and the local data kept.
  start({updates(item(0x30, 1, 1, title(5) + ",\"flags\":7"))});
  JexSyncItemData local = titled(5);
  local.putInt(0x7002, 1);
  local.setCompleteObject();
  store.items[700] = local.deepClone();
  TestItemId* native = new TestItemId(700, 101);
  TestChangeKey* changeKey = testKey(4, 1);
  ASSERT_EQ(handler->itemChanged(folder, native, changeKey, nullptr, local, JEX_SYNC_CHANGE_SILENT), JEX_S_OK);
  changeKey->release();
  native->release();
  log->obliterate();
  ASSERT_TRUE(pump([&] { return receiver.packages == 1; }));
  std::string answer = nextPackage();
  EXPECT_NE(answer.find("items=30:8:1:0:r=0"), std::string::npos) << answer;
  ASSERT_EQ(store.items.size(), 1u);
  EXPECT_EQ(store.items[700].getInt(0x7002, 0), 1);
  while (handler->sendPendingChanges(true)) {
  }
  ASSERT_EQ(handler->sentPackageCount(), 1u);
  ASSERT_TRUE(pump([&] { return handler->sentPackageCount() == 0; }));
  std::string sent = nextPackage();
  // The local duplicate's deletion (a phone-made sync id) and the merged item.
  EXPECT_NE(sent.find("items=80000000:3:1:0,30:2:1:0:d=7001=5,7002=1"), std::string::npos) << sent;
}
