// Mail end to end: the relay emulator's sync server pushes mail over a live
// loopback link through the real multiplexer, codec chain and sync content
// handler into the mail data store; the mails land in the message file
// (read with the sqlite3 tool) and the server gets its results; a change
// made on the phone goes back to the server as an update.

#include <fstream>
#include <functional>

#include "JexBlob.h"
#include "JexEndpointInfo.h"
#include "JexRelayEmulator.h"
#include "JexSecurityUtils.h"
#include "JexSyncDbTestSupport.h"
#include "JexSyncTxLog.h"
#include "JexTestSyncService.h"
#include "JexTestTransportSettings.h"
#include "JexTransactionalStore.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportProfile.h"

using namespace syncdbtest;

namespace {
// The server's host id is also the key under which start() files its endpoint, and both addresses
// are written into the push file.
const JexTransportAddress kDevice(0x123456, 0x9ABCDEF0, 0);
const JexTransportAddress kServer(0xC00001, 0x40000001, 0);

// The mail service's description: identifiers and change keys of the
// common client databases come back from the map's files.
class MailServiceInfo : public synctest::Service {
 public:
  using synctest::Service::Service;
  // The type picks the class before any byte is read. On success the caller gets the new object
  // with its creation reference; on failure that reference is dropped here and null goes back with
  // the error in result.
  JexSyncItemIdentifier* createPlatformIdFromStream(uint16_t type, JexInputStream* in, JexResult* result) override {
    JexSyncItemIdentifier* id = type == JEX_SYNC_DATA_TYPE_FOLDER
                                    ? static_cast<JexSyncItemIdentifier*>(new JexCommonClientSyncFolderIdentifier())
                                    : new JexCommonClientSyncItemIdentifier();
    *result = id->deserialize(in);
    if (JexSucceeded(*result)) return id;
    id->release();
    return nullptr;
  }
  JexSyncItemChangeKey* createPlatformChangeKeyFromBuffer(uint16_t, const uint8_t* bytes, unsigned long length,
                                                          JexResult* result) override {
    // No bytes: the empty key of a new map entry.
    if (length != 4 && length != 0) {
      *result = JEX_E_INVALID_DATA;
      return nullptr;
    }
    *result = JEX_S_OK;
    if (length == 0) return new JexCommonClientSyncItemChangeKey(0);
    // Four bytes, most significant first: 00 00 01 02 gives 258. The first byte is widened to
    // unsigned before the shift, since shifting an int by 24 would overflow from 0x80 on.
    return new JexCommonClientSyncItemChangeKey(static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 |
                                                bytes[2] << 8 | bytes[3]);
  }
};

// Joins the multiplexer to the sync content handler: the three kinds of delivery differ only in
// the call type passed on. The handler must be set before any input is processed, which start()
// does as its last step.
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
    // Counted before processing, so a package the handler rejects counts too; the server's result
    // line shows whether it was taken.
    ++packages;
    return handler->processData(token, body, callType);
  }
};

std::string words(const JexTransportAddress& a) {
  return "[" + std::to_string(a.getNOCIdInstanceId()) + "," + std::to_string(a.getHostId()) + "]";
}

class JexMailSyncOverRelayTest : public MailDbTest {
 protected:
  // Brings up both ends. The push file must exist before the server starts, the server must be
  // connected before the multiplexer uses its streams, and the content handler needs the info, the
  // log and the folder mapping before the first package is pumped. The pushes are ready-made JSON
  // objects.
  void start(const std::vector<std::string>& pushes) {
    const std::string pushFile = HostPath("push.json");
    {
      // The inner block closes the stream, so the whole file is on disk when the server process
      // opens it.
      std::ofstream out(pushFile);
      out << "{\"src\":" << words(kServer) << ",\"dst\":" << words(kDevice) << ",\"packages\":[";
      for (size_t i = 0; i < pushes.size(); ++i) out << (i ? "," : "") << pushes[i];
      out << "]}";
    }
    // A new key for each run, given to the server as hex and to the device through the endpoint
    // entry; the two must match for either side to read the other's packets.
    JexSecurityUtils::getRandomBytes(key.getData(), 16);
    server = std::make_unique<relaytest::RelayServer>("sync", relaytest::hex(key.getData(), 16),
                                                      "--push '" + pushFile + "'");
    ASSERT_TRUE(server->connected());
    settings.endpoints.emplace(kServer.getHostId(),
                               JexEndpointInfo(JexTransportProfile::createRelayProfile(JexString(u"1")),
                                               JexTransportProfile::getAllCodecs(), key, JexBlob(), JexBlob()));
    mux = std::make_unique<JexTransportMultiplexer>(&server->output, &server->input, &settings);
    mux->setDefaultContentHandler(&receiver);
    info = std::make_unique<MailServiceInfo>(mux.get(), &kServer);
    ASSERT_EQ(createJexTransactionalStore(JexAbstractFile::instantiate(u"/Home/log.bin"),
                                          JexAbstractFile::instantiate(u"/Home/log.tmp"), &txStore),
              JEX_S_OK);
    // Starts as a failure, so the check below passes only if the constructor reported success.
    JexResult r = JEX_E_FAILED;
    log = std::make_unique<JexSyncTxLog>(txStore, &merger, r);
    ASSERT_EQ(r, JEX_S_OK);
    contentHandler = std::make_unique<JexSyncContentHandler>(JEX_SYNC_HANDLER_TYPE_DEVICE, dataStore.get(), info.get(),
                                                             log.get(), true);
    ASSERT_EQ(contentHandler->initialize(u"/Home/mail_", false), JEX_S_OK);
    // The server's folder 5000 is the phone's Inbox.
    auto* inbox = new JexCommonClientSyncFolderIdentifier(JEX_MAIL_FOLDER_INBOX);
    auto* folderKey = new JexCommonClientSyncItemChangeKey(1);
    // Pushed mails name 5000 as their parent; this entry gives that number a local folder to land
    // in. The references from the two new calls are dropped once the map has been told.
    ASSERT_EQ(contentHandler->getSyncMap()->itemRemotelyAdded(0, 5000, inbox, folderKey, 1, 1, false), JEX_S_OK);
    folderKey->release();
    inbox->release();
    // Replaces the fixture's recording handler, so local changes now reach the real log and the
    // server.
    dataStore->setContentHandler(contentHandler.get());
    receiver.handler = contentHandler.get();
  }
  void TearDown() override {
    // The data store outlives the content handler, being destroyed only in the base TearDown, so
    // it is pointed back at the recording handler first. The rest goes users before used: content
    // handler, log, transactional store, then multiplexer and server.
    if (dataStore) dataStore->setContentHandler(&handler);
    contentHandler.reset();
    log.reset();
    if (txStore) destroyJexTransactionalStore(txStore);
    mux.reset();
    server.reset();
    MailDbTest::TearDown();
  }
  // Runs the link until done holds, checking it before reading anything. The server's stream is
  // waited on only when the multiplexer has nothing left to do; false means that processing failed
  // or that nothing came within the wait.
  bool pump(const std::function<bool()>& done) {
    while (!done()) {
      JexResult r = mux->processInput(false);
      if (JexFailed(r)) return false;
      if (r == JEX_S_NOTHING_TO_DO && !server->receive(20000)) return false;
    }
    return true;
  }
  // Skips the server's lines about other traffic and returns the next one that starts with "sync
  // ", or an empty string when no more lines come.
  std::string nextPackage() {
    for (std::string line = server->nextReceived(); !line.empty(); line = server->nextReceived())
      if (line.rfind("sync ", 0) == 0) return line;
    return "";
  }

  JexBlob key{16};
  std::unique_ptr<relaytest::RelayServer> server;
  relaytest::TestSettings settings{kDevice};
  Receiver receiver;
  std::unique_ptr<JexTransportMultiplexer> mux;
  std::unique_ptr<MailServiceInfo> info;
  JexLogChangeMerger merger;
  // A raw pointer because the store is given back through destroyJexTransactionalStore; it must
  // stay alive as long as the log built on it.
  IJexTransactionalStore* txStore = nullptr;
  std::unique_ptr<JexSyncTxLog> log;
  std::unique_ptr<JexSyncContentHandler> contentHandler;
};

// One item of a push. mail(0x11, 1, 1, "Lunch", 300) gives id 17 under parent 5000, with the
// property keys as decimal strings. The subject goes in unescaped, so it must hold no quote or
// backslash.
std::string mail(int id, int op, int lc, const std::string& subject, int size) {
  return "{\"id\":" + std::to_string(id) + ",\"parent\":5000,\"op\":" + std::to_string(op) + ",\"lc\":" +
         std::to_string(lc) + ",\"data\":{\"" + std::to_string(JEX_KEY_MAIL_SUBJECT) + "\":\"" + subject + "\",\"" +
         std::to_string(JEX_KEY_MAIL_SIZE) + "\":" + std::to_string(size) + "}}";
}
}  // namespace

TEST_F(JexMailSyncOverRelayTest, PushedMailLandsInTheMessageFileAndALocalChangeGoesBack) {
  start({"{\"content\":256,\"type\":2,\"items\":[" + mail(0x10, 1, 1, "Quarterly numbers", 1200) + "," +
         mail(0x11, 1, 1, "Lunch", 300) + "]}"});
  ASSERT_TRUE(pump([&] { return receiver.packages == 1; }));
  // The server prints item ids in hex: 10 and 11 are the 16 and 17 of the push. Both mails are
  // answered in a single response.
  EXPECT_EQ(nextPackage(), "sync in=response content=256 command=5 type=5 flags=0 transaction=0 changes=0 remaining=0 "
                           "items=10:8:1:0:r=0,11:8:1:0:r=0");
  // The columns are named by property key in decimal; 1054761, the mail size, is the 101829 in hex
  // that the server prints further down.
  EXPECT_EQ(Sqlite("maildb", "SELECT key_1079497, key_1079496, key_1054721, key_1054761 FROM maildb_table0 ORDER BY x"),
            "1|1|Quarterly numbers|1200\n1|1|Lunch|300\n");
  EXPECT_EQ(Sqlite("keyworddb", "SELECT count(*) FROM messages"), "3\n");
  // The pushed mails were not echoed back as local changes.
  EXPECT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING), 0u);

  // The user changes a mail on the phone: it goes back as an update.
  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX);
  // The local id of the first pushed mail. The server later sees the change under its own id 10,
  // so the sync map has translated between them.
  JexCommonClientSyncItemIdentifier first(0x100001);
  JexMail change;
  change.setSize(77);
  ASSERT_EQ(db->updateItem(&inbox, &first, change, nullptr, nullptr, nullptr), JEX_S_OK);
  ASSERT_EQ(log->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING), 1u);
  // Repeats until nothing is left to send; the one change makes one package, which stays counted
  // as sent until its response arrives.
  while (contentHandler->sendPendingChanges(true)) {
  }
  ASSERT_EQ(contentHandler->sentPackageCount(), 1u);
  // The count falls back to 0 only when the server's response has come in over the link and been
  // handled.
  ASSERT_TRUE(pump([&] { return contentHandler->sentPackageCount() == 0; }));
  const std::string sent = nextPackage();
  // The first 45 characters end after "type=2 ", which leaves the flags and the transaction number
  // out of the comparison.
  EXPECT_EQ(sent.substr(0, 45), "sync in=request content=256 command=2 type=2 ");
  EXPECT_NE(sent.find("items=10:2:"), std::string::npos) << sent;
  EXPECT_NE(sent.find("101829=77"), std::string::npos) << sent;
  // An accepted change leaves the log altogether, not just the pending state.
  EXPECT_EQ(log->getAllChanges(0).getSize(), 0u);
}
