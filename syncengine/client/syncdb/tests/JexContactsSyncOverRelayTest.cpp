// Contacts end to end: the relay emulator's sync server pushes a contact
// over a live loopback link through the real multiplexer, codec chain and
// sync content handler into the contacts data store; it lands in the
// account's book of the platform's address book (read with the sqlite3
// tool) tagged with the account, and the server gets its result; a change
// that another application makes to it on the phone goes back to the
// server as an update.

#include <fstream>
#include <functional>

#include "JexBlob.h"
#include "JexClientService.h"
#include "JexClientTestContext.h"
#include "JexCommonClientContactsSyncDataStore.h"
#include "JexCommonClientContactsSyncDatabase.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexDwmAddressBook.h"
#include "JexEndpointInfo.h"
#include "JexRelayEmulator.h"
#include "JexSecurityUtils.h"
#include "JexSyncTxLog.h"
#include "JexTestSyncService.h"
#include "JexTestTransportSettings.h"
#include "JexTransactionalStore.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportProfile.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/PimHost.h"
#include "qeltest/QelTest.h"

namespace {
const JexTransportAddress kDevice(0x123456, 0x9ABCDEF0, 0);
const JexTransportAddress kServer(0xC00001, 0x40000001, 0);

// Identifiers and change keys of the common client databases come back
// from the map's files.
class ContactsServiceInfo : public synctest::Service {
 public:
  using synctest::Service::Service;
  const JexSyncServiceContentInfo* getServiceContentInfo() const override { return &m_content; }
  // The caller gets the new identifier only if it could be read in full. On failure it is released
  // here, null is returned and the reason is left in result.
  JexSyncItemIdentifier* createPlatformIdFromStream(uint16_t, JexInputStream* in, JexResult* result) override {
    auto* id = new JexCommonClientSyncItemIdentifier();
    *result = id->deserialize(in);
    if (JexSucceeded(*result)) return id;
    id->release();
    return nullptr;
  }
  JexSyncItemChangeKey* createPlatformChangeKeyFromBuffer(uint16_t, const uint8_t* bytes, unsigned long length,
                                                          JexResult* result) override {
    // A change key is either empty, which stands for key 0, or exactly four bytes; other lengths
    // are refused before a byte is read.
    if (length != 4 && length != 0) {
      *result = JEX_E_INVALID_DATA;
      return nullptr;
    }
    *result = JEX_S_OK;
    if (length == 0) return new JexCommonClientSyncItemChangeKey(0);
    // The bytes are joined with the highest first, so 00 00 01 02 gives 258. The first is widened
    // to unsigned before the shift, since a value of 80 or more moved up 24 bits would not fit a
    // signed int.
    return new JexCommonClientSyncItemChangeKey(static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 |
                                                bytes[2] << 8 | bytes[3]);
  }

 private:
  JexSyncServiceContactInfo m_content;
};

// Passes what the multiplexer delivers on to the sync handler. The three entry points differ only
// in the call type they add, which tells the handler whether it has data, a request or a response.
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
  // Not owned, and null until the test sets it. It must be set before input is pumped, because
  // take() uses it unchecked.
  JexSyncContentHandler* handler = nullptr;
  int packages = 0;

 private:
  JexResult take(void* token, JexInputStream* body, JexSyncCallType callType) {
    // Counted before the handler runs, so a package that the handler rejects still ends the wait
    // for it; the later expectations then show what went wrong.
    ++packages;
    return handler->processData(token, body, callType);
  }
};

// Writes an address as a two-number JSON array in decimal, the form the push file uses for src and
// dst.
std::string words(const JexTransportAddress& a) {
  return "[" + std::to_string(a.getNOCIdInstanceId()) + "," + std::to_string(a.getHostId()) + "]";
}

class JexContactsSyncOverRelayTest : public qeltest::HostRootTest {
 protected:
  void TearDown() override {
    // The address book store is closed before the base class tears down the host root in which its
    // file lies.
    Qel::Social::PimHost::CloseStore();
    HostRootTest::TearDown();
  }
  std::string Sqlite(const std::string& query) {
    // The query sits in double quotes for the shell, so it may hold single quotes but no double
    // ones. Error output is merged in, so a failed query shows its message in the failed
    // comparison.
    std::string command = "sqlite3 '" + HostPath("pim.db") + "' \"" + query + "\" 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }
};

// The name "Lee, Ann" as a contact's value list: one entry without
// parameters.
const char* const kPushedContact =
    "{\"content\":258,\"type\":2,\"items\":[{\"id\":32,\"parent\":0,\"op\":1,\"lc\":1,\"data\":{\"1\":"
    "[\"list\",[[\"intmap\",[]],[\"intmap\",[[0,\"Lee\"],[1,\"Ann\"]]]]]}}]}";
}  // namespace

TEST_F(JexContactsSyncOverRelayTest, PushedContactLandsInTheAccountsBookAndAPhoneChangeGoesBack) {
  // The whole scenario runs as one function on the main loop. A failed ASSERT leaves only that
  // function, skipping its remaining steps, while the locals are still destroyed in reverse order.
  ASSERT_EQ(qeltest::RunOnMainLoop([&] {
              std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data"))->createDir();
              clientcore::TestContext context;
              JexClientAccount* account = context.createAccount(JexString(u"corp"), 1, JexString(u"user"),
                                                                JexString(u"ann@corp.example"), 5);
              account->setAccountBrandId(JexString(u"corp"));
              account->addService(new JexClientService(account, JEX_CONTACTS_SERVICE_ID));
              JexDwmAddressBook book(&context, account);
              // The book is initialized before the database is built on it, and the data store in
              // turn sits on the database.
              ASSERT_EQ(book.initialize(), JEX_S_OK);
              JexClientService service(account, JEX_CONTACTS_SERVICE_ID);
              JexCommonClientContactsSyncDatabase db(&context, &service, &book);
              ASSERT_EQ(db.initialize(JexString(u"")), JEX_S_OK);
              JexCommonClientContactsSyncDataStore store(&db, &service);

              const std::string pushFile = HostPath("push.json");
              {
                // The stream lives in a block of its own, so the file is flushed and closed before
                // the server is started with its name.
                std::ofstream out(pushFile);
                out << "{\"src\":" << words(kServer) << ",\"dst\":" << words(kDevice) << ",\"packages\":["
                    << kPushedContact << "]}";
              }
              // Both ends need the same key: the server gets it as 32 hex digits, the device
              // through its endpoint settings. A fresh random one is made for each run.
              JexBlob key(16);
              JexSecurityUtils::getRandomBytes(key.getData(), 16);
              relaytest::RelayServer server("sync", relaytest::hex(key.getData(), 16), "--push '" + pushFile + "'");
              ASSERT_TRUE(server.connected());
              relaytest::TestSettings settings{kDevice};
              // The endpoint is filed under the server's host id, with the session key and the
              // full set of codecs.
              settings.endpoints.emplace(kServer.getHostId(),
                                         JexEndpointInfo(JexTransportProfile::createRelayProfile(JexString(u"1")),
                                                         JexTransportProfile::getAllCodecs(), key, JexBlob(), JexBlob()));
              JexTransportMultiplexer mux(&server.output, &server.input, &settings);
              Receiver receiver;
              // The receiver is registered before its handler exists. That works because input is
              // processed only inside pump(), which is first called after the handler is set.
              mux.setDefaultContentHandler(&receiver);
              ContactsServiceInfo info(&mux, &kServer);
              IJexTransactionalStore* txStore = nullptr;
              ASSERT_EQ(createJexTransactionalStore(JexAbstractFile::instantiate(u"/Home/log.bin"),
                                                    JexAbstractFile::instantiate(u"/Home/log.tmp"), &txStore),
                        JEX_S_OK);
              // Starts as a failure, so the check after the log's constructor passes only if the
              // constructor reported success through this variable.
              JexResult r = JEX_E_FAILED;
              JexContactMerger merger;
              {
                // The log and the handler live in an inner block because both must be gone before
                // the transactional store beneath them is destroyed.
                JexSyncTxLog log(txStore, &merger, r);
                ASSERT_EQ(r, JEX_S_OK);
                JexSyncContentHandler handler(JEX_SYNC_HANDLER_TYPE_DEVICE, &store, &info, &log, true);
                ASSERT_EQ(handler.initialize(u"/Home/contacts_", false), JEX_S_OK);
                // The handler was built with the store and the store now points back at it, so the
                // link has to be undone by hand before the handler goes.
                store.setContentHandler(&handler);
                receiver.handler = &handler;
                // Runs the multiplexer until the condition holds. It waits for bytes from the
                // server only when there is nothing left to process, so buffered input is used up
                // first. A failed step or a wait without data returns false, which keeps a broken
                // link from hanging the test.
                auto pump = [&](const std::function<bool()>& done) {
                  while (!done()) {
                    const JexResult step = mux.processInput(false);
                    if (JexFailed(step)) return false;
                    if (step == JEX_S_NOTHING_TO_DO && !server.receive(20000)) return false;
                  }
                  return true;
                };
                // Returns the next line in which the server reports a sync package, passing over
                // its other lines. An empty string means there are no more lines, and the checks
                // on it then fail.
                auto nextPackage = [&] {
                  for (std::string line = server.nextReceived(); !line.empty(); line = server.nextReceived())
                    if (line.rfind("sync ", 0) == 0) return line;
                  return std::string();
                };

                ASSERT_TRUE(pump([&] { return receiver.packages == 1; }));
                const std::string results = nextPackage();
                EXPECT_NE(results.find("sync in=response content=258 command=5 type=5"), std::string::npos) << results;
                // The item is named by its server id in hexadecimal: 20 is the 32 of the pushed
                // package. The r=0 at the end is its result.
                EXPECT_NE(results.find("items=20:8:1:0:r=0"), std::string::npos) << results;
                // In the pushed list, entry 0 is the family name and entry 1 the given name. The
                // query asks for them the other way round, which gives Ann before Lee.
                EXPECT_EQ(Sqlite("SELECT first_name, last_name FROM contacts"), "Ann|Lee\n");
                JexObjectList ids;
                ASSERT_EQ(book.getContactsList(ids), JEX_S_OK);
                ASSERT_EQ(ids.getSize(), 1u);
                const int64_t nativeId = ids.getLongAt(0, 0);
                // Exactly one account is tagged on the new native contact, which ties it to the
                // account that received the push.
                EXPECT_EQ(book.getMetaDataStore()->getAccountTagMap(nativeId).getNumAccounts(), 1);
                // The pushed contact was not echoed back as a local change.
                EXPECT_EQ(log.getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING), 0u);

                // Another application changes the contact on the phone.
                std::unique_ptr<Qel::Social::Contact> native(book.getNativeBook().GetContactN(nativeId));
                // The contact is fetched afresh from the native book, so the edit starts from the
                // stored values and the name is kept when the note is added.
                ASSERT_NE(native, nullptr);
                native->SetValue(Qel::Social::CONTACT_PROPERTY_ID_NOTE, Qel::Base::String("met at the fair"));
                ASSERT_EQ(Qel::Social::PimHost::UpdateContact(*native), E_SUCCESS);
                // The loop has to keep turning for the change to travel from the address book to
                // the log. Sending before it is pending would find nothing to send.
                ASSERT_TRUE(qeltest::RunLoopUntil(
                    [&] { return log.getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING) == 1u; }));
                // Repeats until the handler reports that nothing more is to be sent; the work is
                // all in the condition.
                while (handler.sendPendingChanges(true)) {
                }
                ASSERT_EQ(handler.sentPackageCount(), 1u);
                // The package counts as sent until the server's answer has been handled, so a
                // count of 0 shows that the round trip is complete.
                ASSERT_TRUE(pump([&] { return handler.sentPackageCount() == 0; }));
                const std::string sent = nextPackage();
                // The first 45 characters are the fixed head of the line, up to and including the
                // space after the type.
                EXPECT_EQ(sent.substr(0, 45), "sync in=request content=258 command=2 type=2 ") << sent;
                // The same id 20 as in the push: the phone's change is tied to the server's
                // existing item and does not arrive as a new contact.
                EXPECT_NE(sent.find("items=20:2:"), std::string::npos) << sent;
                // The whole contact goes: its name and the new note (13).
                EXPECT_NE(sent.find(":d=1=list2,"), std::string::npos) << sent;
                EXPECT_NE(sent.find(",d=list2,"), std::string::npos) << sent;
                // Once the server has answered, the change leaves the log, so it would not be sent
                // a second time.
                EXPECT_EQ(log.getAllChanges(0).getSize(), 0u);
                // The store was declared outside this block and outlives the handler, so it must
                // drop its pointer before the handler is destroyed.
                store.setContentHandler(nullptr);
              }
              // The store came from a create function and is held by a plain pointer, so it is
              // destroyed explicitly, after the log that used it.
              destroyJexTransactionalStore(txStore);
            }),
            E_SUCCESS);
}
