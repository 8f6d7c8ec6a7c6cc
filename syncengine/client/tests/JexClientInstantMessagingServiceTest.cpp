// The IM service on a driven clock against a recording relay link: the
// roster's encrypted file (written once after a burst, read back, a damaged
// or foreign-keyed file set aside, a kill or a failed write at every step
// leaving the old or the new roster), incoming and outgoing messages and
// their threads, presence and avatars, roster changes from both sides, the
// operation mode and the gateway status, and the login record.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JexClientInstantMessagingService.h"
#include "JexClientConnectionManager.h"
#include "JexClientSettings.h"
#include "JexClientTestContext.h"
#include "JexClientTransportManager.h"
#include "JexEndpointInfo.h"
#include "JexTransportProfile.h"
#include "JexKillMatrix.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexSecurityUtils.h"
#include "JexStepFile.h"

namespace {

using clientcore::ClientCoreTest;
using clientcore::TestContext;

// The fixture stores the relay's key under this address and also makes it the account's endpoint,
// so both sides refer to one relay. The lost-request case hands it back to the observer as the
// address that timed out.
const JexTransportAddress kEndpoint(0xC00001, 0x40000001, 0);

// One outgoing call, in the order the service made it. An acknowledgement that is not positive
// with reason 0xFF is recorded under the kind "nack", and both kinds of acknowledgement have type
// 0 and an empty object.
struct Sent {
  std::string kind;  // "request", "response", "ack"
  uint16_t type;
  JexIntArrayMap object;
  // For a request this is the service's own context: a task id for a message, a fixed constant for
  // a mode change. For a response or an acknowledgement it is the token the test passed to
  // deliver(), so a test can match an answer to its question.
  void* token;
};

// The relay link: records what the service hands it.
class RecordingTransport : public JexTransport {
 public:
  // No handler is kept here or in the three setters below. The tests bring traffic in through
  // deliver(), which calls the service directly, so nothing incoming depends on a registration.
  JexTransportContentHandler* setContentHandler(uint8_t, const JexTransportAddress*, uint16_t,
                                                JexTransportContentHandler*) override {
    return nullptr;
  }
  JexTransportContentHandler* setDefaultContentHandler(uint8_t, const JexTransportAddress*,
                                                       JexTransportContentHandler*) override {
    return nullptr;
  }
  JexTransportContentHandler* setContentHandler(uint8_t, uint16_t, JexTransportContentHandler*) override {
    return nullptr;
  }
  JexTransportContentHandler* setDefaultContentHandler(JexTransportContentHandler*) override { return nullptr; }
  JexResult sendLinkKeepalive() override { return JEX_S_OK; }
  JexResult sendPing(uint8_t, JexTransportAddress*, JexTransportDeliveryObserver*, void*, bool, bool, bool,
                     bool) override {
    return JEX_S_OK;
  }
  // Succeeds without leaving a record, so a search of the sent list shows requests, responses and
  // acknowledgements but no plain data.
  JexResult sendData(uint8_t, const JexTransportAddress*, uint16_t, uint16_t, JexSerializable*,
                     JexTransportDeliveryObserver*, void*, bool, bool, uint8_t, bool, bool, JexEndpointInfo*) override {
    return JEX_S_OK;
  }
  JexResult sendRequest(uint8_t, const JexTransportAddress*, uint16_t contentId, uint16_t type, JexSerializable* object,
                        JexTransportDeliveryObserver* observer, void* token, bool, uint8_t, bool,
                        JexEndpointInfo*) override {
    EXPECT_EQ(contentId, JEX_IM_CONTENT_ID);
    // Kept so that a test can play the link's later verdict on a request, such as a time-out,
    // after sendRequest has returned.
    lastObserver = observer;
    // The record is made before the result is chosen, so a refused request appears in the list as
    // well. Counting requests therefore counts attempts.
    sent.push_back({"request", type, decode(object), token});
    return refuse ? JEX_E_NO_CONNECTION : JEX_S_OK;
  }
  JexResult sendResponse(uint8_t, const JexTransportAddress*, uint16_t, uint16_t type, JexSerializable* object,
                         void* token, bool, uint8_t, bool, JexEndpointInfo*) override {
    sent.push_back({"response", type, decode(object), token});
    return JEX_S_OK;
  }
  JexResult acknowledge(uint8_t, const JexTransportAddress*, void* token, bool positive, uint8_t reason) override {
    sent.push_back({positive && reason == 0xFF ? "ack" : "nack", 0, JexIntArrayMap(), token});
    return JEX_S_OK;
  }
  JexResult sendStatus(uint8_t, const JexTransportAddress*, JexTransportDeliveryObserver*, void*, bool, bool,
                       bool) override {
    return JEX_S_OK;
  }
  void abandonDeliveries(JexTransportDeliveryObserver*) override {}
  void nackReceivedPackets(uint8_t, uint8_t, uint16_t) override {}
  void timeoutDeliveries(JexTransportDeliveryObserver*) override {}

  // The sent records of the kind and type.
  std::vector<Sent> of(const std::string& kind, uint16_t type) const {
    // Returns copies in sending order: back() is the newest match, and the result stays usable
    // while the service goes on sending and the original list grows.
    std::vector<Sent> out;
    for (const Sent& s : sent)
      if (s.kind == kind && s.type == type) out.push_back(s);
    return out;
  }
  std::vector<Sent> sent;
  JexTransportDeliveryObserver* lastObserver = nullptr;
  bool refuse = false;

 private:
  // Serializes the object and parses the bytes again, so the tests check what the service would
  // put on the wire. The result shares nothing with the sender's object, which the service may
  // change or free after the call.
  static JexIntArrayMap decode(JexSerializable* object) {
    JexDynamicBufferOutputStream out;
    object->serialize(&out);
    JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
    JexResult r = JEX_S_OK;
    return JexIntArrayMap(JexObject::createFromStream(&in, &r));
  }
};

// A file store whose files count their steps (kill and failure matrices).
class StepFileStore : public JexIMFileStore {
 protected:
  // The store asks this hook for its files, so replacing it is enough to have a save run on step
  // files. JexSteps then picks the step at which the run is killed or fails.
  JexAbstractFile* instantiate(const JexString& path) override { return new JexStepFile(path.c_str()); }
};

// The service under test with its outer edges replaced: requests go to the recording link, and a
// buddy's sign-in is noted in a list. Neither needs a real connection or a user interface.
class TestService : public JexClientInstantMessagingService {
 public:
  TestService(JexClientAccount* account, RecordingTransport* transport)
      : JexClientInstantMessagingService(account), m_transport(transport) {}
  JexTransport* relayTransport() const override { return m_transport; }
  // Swaps the store of this one service. The matrices reopen the files with a second TestService
  // that keeps its ordinary store, so the reading side is the normal one.
  void useStepFiles() { setFileStore(std::make_unique<StepFileStore>()); }
  void notifyBuddySignedIn(const JexString& userId) override { signedIn.push_back(userId); }
  std::vector<JexString> signedIn;

 private:
  RecordingTransport* m_transport;
};

// The length is passed on explicitly because the bytes are binary and may contain zeros, at which
// a plain C string would end.
std::string serialized(const JexObject& value) {
  JexDynamicBufferOutputStream out;
  value.serializeAll(&out);
  return std::string(reinterpret_cast<const char*>(out.getBuffer()), out.getCount());
}

// A negative status leaves the field out, which differs from sending 0. buddy(u"dee", 0) has a
// to-subscription of 0 and no from-subscription, the form that removes a buddy; buddy(u"cy", -1,
// 2) changes the from side alone.
JexRosterEntry buddy(const char16_t* id, int to = -1, int from = -1) {
  JexRosterEntry entry;
  entry.setUserId(JexString(id));
  if (to >= 0) entry.setToSubscriptionStatus(static_cast<uint8_t>(to));
  if (from >= 0) entry.setFromSubscriptionStatus(static_cast<uint8_t>(from));
  return entry;
}

// With complete set, the list stands for the whole roster and buddies missing from it are dropped.
// Without it, the entries are merged into what the service already holds.
JexRosterUpdateRequest rosterOf(std::initializer_list<JexRosterEntry> entries, bool complete) {
  JexRosterUpdateRequest request;
  request.setComplete(complete);
  JexObjectList list;
  for (const JexRosterEntry& e : entries) list.add(e);
  request.setRoster(list);
  return request;
}

JexInstantMessage message(const char16_t* from, const char16_t* body, int64_t serverMillis) {
  JexInstantMessage m;
  m.setFromUserId(JexString(from));
  m.setToUserId(JexString(u"me"));
  m.setBody(JexString(body));
  // A time of 0 means no server stamp at all, so the key is left out. The duplicate check treats
  // such a message differently from a stamped one.
  if (serverMillis) m.put(JEX_KEY_IM_TIMESTAMP, JexDateTime(serverMillis));
  return m;
}

// Records the events that would go to the local applications.
class EventContext : public TestContext {
 public:
  JexResult broadcastIPCEvent(const JexString& name, const JexObject& record) override {
    events.push_back({std::u16string(name.c_str()), JexIntArrayMap(record)});
    return JEX_S_OK;
  }
  std::vector<std::pair<std::u16string, JexIntArrayMap>> events;
};

// Builds an account that can seal files, is active and connected, and lies inside its push window.
// Tests then create the service themselves, because several need files, settings or a profile in
// place before it starts.
class JexClientInstantMessagingServiceTest : public ClientCoreTest {
 protected:
  void SetUp() override {
    ClientCoreTest::SetUp();
    // The deployment's secret, for this run only.
    ASSERT_TRUE(JexSecurityUtils::setMasterKeySetting("0fabf4db4fc9e28984e52b5d08b5f9df"));
    // Made after the master key setting, and with the account information loaded before
    // createAccount() adds to it.
    context.reset(new EventContext());
    context->loadAccountInfo();
    // A known relay gives the installation its store key.
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 1);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    context->getTransportManager()->getTransportSettings()->setRelayInfo(&kEndpoint, &info);
    // A precondition for the storage tests: without a store key they would fail later, and less
    // clearly, when a roster or thread is sealed.
    ASSERT_TRUE(context->getTransportManager()->getTransportSettings()->hasStoreKey());
    // The tests rely on the id this account gets: its settings are read and written under 1, and
    // its files are expected in the folder a1.
    account = context->createAccount(JexString(u"im"), 1, JexString(u"ann@example.org"), JexString(), 5);
    ASSERT_NE(account, nullptr);
    account->setEndpointAddress(&kEndpoint);
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    context->getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
    // Always on: inside the push window, nothing holds the client back.
    account->setOnlineState(JEX_ONLINE_PUSH_WINDOW);
    // The roster, threads and avatars are written to this folder, so it has to exist before a
    // service saves. The unique_ptr frees just the file object; the folder stays.
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data/a1"))->createDir();
  }
  void TearDown() override {
    // The service was built on an account that the context created, so it goes before the context.
    // The master key setting is cleared last, when nothing is left that could still seal or open a
    // file.
    service.reset();
    context.reset();
    JexSecurityUtils::setMasterKeySetting(nullptr);
    ClientCoreTest::TearDown();
  }
  TestService& startService() {
    // reset() gets a service that is already constructed, so an old one would still be alive while
    // the new one is built. Tests that model a restart therefore call service.reset() first.
    service.reset(new TestService(account, &link));
    service->start();
    // Moves the clock by nothing, which still runs the tasks that are due now. The start is thus
    // complete when the test continues.
    advance(*context, 0);
    return *service;
  }
  // Hands the object to the service as the server's request, data or
  // response of the type.
  JexResult deliver(const std::string& kind, uint16_t type, const JexObject& value, void* token = nullptr) {
    // The stream reads straight from this string, so it must live until the handler returns. Going
    // through bytes also makes the service parse its input as it would from the link.
    const std::string bytes = serialized(value);
    JexMemoryBufferInputStream in(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    JexTransportContentHandler* handler = service.get();
    if (kind == "request") return handler->requestReceived(token, nullptr, JEX_IM_CONTENT_ID, type, &in);
    if (kind == "data") return handler->dataReceived(token, nullptr, JEX_IM_CONTENT_ID, type, &in);
    // A kind other than "request" and "data" ends up here. The sender's address is null in all
    // three calls.
    return handler->responseReceived(token, nullptr, JEX_IM_CONTENT_ID, type, &in);
  }
  // Has no leading slash, as the host-side helpers expect. The service names the same file
  // /Home/data/a1/im_roster.bin.
  std::string rosterPath() const { return "Home/data/a1/im_roster.bin"; }
  bool hostExists(const std::string& relative) const { return access(HostPath(relative).c_str(), F_OK) == 0; }
  uint32_t queue(uint32_t type, const JexObject& data) { return service->addLocalAsyncTask(type, data, 0, false); }
  // Null means the task has not ended, which tests use to show that a task is still waiting for
  // the server's answer.
  const clientcore::FinishedTask* finished(uint32_t id) const { return context->observer->find(id); }
  int finishedOfType(uint32_t type) const {
    int n = 0;
    for (const auto& f : context->observer->finished) n += f.type == type;
    return n;
  }
  void goOnline() {
    // Both conditions matter for messages: sending is refused while the gateway is not online, and
    // an incoming message is refused in offline mode. The last line runs the work this queues,
    // including the mode request.
    service->setGatewayStatus(JEX_IM_GATEWAY_ONLINE);
    service->setOperationMode(JEX_IM_MODE_ONLINE, JEX_IM_REASON_UI);
    advance(*context, 0);
  }

  std::unique_ptr<EventContext> context;
  JexClientAccount* account = nullptr;
  // Outlives the restarts within a test, so records of the earlier service remain in it. A test
  // interested only in the second run clears the list in between.
  RecordingTransport link;
  std::unique_ptr<TestService> service;
};

TEST_F(JexClientInstantMessagingServiceTest, ARosterBurstIsWrittenOnceEncryptedAndReadBack) {
  startService();
  EXPECT_FALSE(hostExists(rosterPath()));
  // Three changes 10 s apart: one write, 30 s after the third.
  for (const char16_t* id : {u"bob@example.org", u"cy@example.org", u"dee@example.org"}) {
    deliver("request", JEX_IM_ROSTER_UPDATE_REQUEST, rosterOf({buddy(id, 1, 1)}, false));
    // The changes come at 0, 10 and 20 s. After the third advance the clock is at 30 s, when a
    // delay counted from the first change would already have written the file; each change has to
    // restart the wait.
    advance(*context, 10000);
    EXPECT_FALSE(hostExists(rosterPath()));
  }
  EXPECT_EQ(link.of("response", JEX_IM_ROSTER_UPDATE_RESPONSE).size(), 3u);
  // The clock is now at 49 s, one second short of 20 + 30. The next advance reaches 50 s, and the
  // file must appear exactly then.
  advance(*context, 19000);
  EXPECT_FALSE(hostExists(rosterPath()));
  advance(*context, 1000);
  ASSERT_TRUE(hostExists(rosterPath()));
  const std::string bytes = ReadFile(rosterPath());
  // Sealed data comes in whole blocks of 16 bytes. Together with the search for a piece of the
  // user ids, this shows that the roster did not go to disk as plain text.
  EXPECT_EQ(bytes.size() % 16, 0u);
  EXPECT_EQ(bytes.find("example"), std::string::npos);

  service.reset();
  startService();
  ASSERT_EQ(service->getRosterList().getSize(), 3u);
  // Ids are stored in lower case and looked up without regard to case, so the upper-case form has
  // to find the same entry after a reload.
  EXPECT_TRUE(service->getRosterEntry(JexString(u"CY@EXAMPLE.ORG"), false).getUserId().equals(JexString(u"cy@example.org")));
}

TEST_F(JexClientInstantMessagingServiceTest, ADamagedOrForeignRosterIsSetAsideAndTheRosterStartsEmpty) {
  // 32 bytes make two whole blocks of 16, so the length alone does not give the damage away. The
  // service has to notice it when it opens the content.
  WriteFile(rosterPath(), std::string(32, 'x'));
  startService();
  EXPECT_EQ(service->getRosterList().getSize(), 0u);
  EXPECT_FALSE(hostExists(rosterPath()));
  // The file is moved, not deleted: its bytes survive unchanged under the new name, and the
  // roster's own path is free for the next save.
  EXPECT_EQ(ReadFile(rosterPath() + ".bad1"), std::string(32, 'x'));

  // A whole roster sealed under another key is just as unreadable.
  service.reset();
  JexIMFileStore foreign;
  JexBlob key(16);
  // Bytes 0 to 15, where the fixture's relay key has 1 to 16. The file is written by the real
  // store, so it is well formed in everything but its key.
  for (int i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i);
  foreign.setKey(key);
  JexObjectList roster;
  roster.add(buddy(u"bob", 1, 1));
  ASSERT_EQ(foreign.write(JexString(u"/Home/data/a1/im_roster.bin"), serialized(roster)), JEX_S_OK);
  startService();
  EXPECT_EQ(service->getRosterList().getSize(), 0u);
  // The .bad1 from the first half is still there, so this file takes the next number and does not
  // overwrite it.
  EXPECT_TRUE(hostExists(rosterPath() + ".bad2"));
}


// A kill or a failed write at every step of a roster save leaves the old
// roster or the new one, never a part and never a file set aside.
TEST_F(JexClientInstantMessagingServiceTest, AKillOrAFailureAtEachSaveStepKeepsTheOldOrTheNewRoster) {
  startService();
  deliver("request", JEX_IM_ROSTER_UPDATE_REQUEST, rosterOf({buddy(u"bob", 1, 1)}, true));
  // Saves directly, without the 30 s wait. The file now holds one buddy, and its bytes are the
  // state that every step starts from.
  service->performSaveRoster();
  const std::string before = ReadFile(rosterPath());
  // Merged into the roster in memory, which then has two buddies. The clock is not advanced, so
  // the delayed save stays out of the way and the file keeps one.
  deliver("request", JEX_IM_ROSTER_UPDATE_REQUEST, rosterOf({buddy(u"cy", 1, 1)}, false));
  service->useStepFiles();
  // Stands for the next start of the program: a second service, not started, has just the file to
  // go by. Size 1 is the old roster and size 2 the new one, while 0 would mean that both were
  // lost.
  auto reopenedSize = [&] {
    TestService again(account, &link);
    return again.getRosterList().getSize();
  };
  // Puts back the old file and removes what an interrupted save may leave behind, so that one
  // step's leftovers cannot change the outcome of the next.
  auto restore = [&] {
    WriteFile(rosterPath(), before);
    for (const char* suffix : {".tmp", ".new", ".bad1"}) std::remove(HostPath(rosterPath() + suffix).c_str());
  };
  int newSeen = 0;
  const int steps = runKillMatrix([&] { service->performSaveRoster(); },
                                  [&](int step) {
                                    SCOPED_TRACE(step);
                                    const uint32_t size = reopenedSize();
                                    EXPECT_TRUE(size == 1u || size == 2u);
                                    EXPECT_FALSE(hostExists(rosterPath() + ".bad1"));
                                    newSeen += size == 2u;
                                    restore();
                                  });
  // Guards against an empty matrix. If the save did not go through the step files, there would be
  // hardly any steps and the checks above would prove nothing.
  EXPECT_GE(steps, 4);
  // At least one kill must fall after the new roster has taken over. Otherwise a save that never
  // replaced the file would pass as well.
  EXPECT_GE(newSeen, 1);
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE(step);
    // The same steps again, but now the operation fails and the service lives on, so its own error
    // handling runs.
    JexSteps::arm(step, JexSteps::kFail);
    service->performSaveRoster();
    // Disarmed before the file is reopened, so the fault can hit the save but not the check or the
    // restore.
    JexSteps::arm(0, JexSteps::kNone);
    const uint32_t size = reopenedSize();
    EXPECT_TRUE(size == 1u || size == 2u);
    EXPECT_FALSE(hostExists(rosterPath() + ".bad1"));
    restore();
  }
}

// A kill or a failed write at every step of a thread append leaves the
// thread with or without the new message, readable either way.
TEST_F(JexClientInstantMessagingServiceTest, AKillOrAFailureAtEachAppendStepKeepsTheThreadWhole) {
  startService();
  goOnline();
  // Leaves a thread file with one message. The append below adds a second, so a reader may find 1
  // or 2.
  deliver("request", JEX_IM_INSTANT_MESSAGE_REQUEST, message(u"bob", u"first", 1000));
  const std::string thread = "Home/data/a1/im_thread_bob.bin";
  const std::string before = ReadFile(thread);
  service->useStepFiles();
  JexObjectList next;
  next.add(message(u"bob", u"second", 2000));
  auto count = [&] {
    TestService again(account, &link);
    const JexObjectList read = again.readThreadFromFile(JexString(u"bob"), nullptr, nullptr, nullptr);
    // A thread that cannot be read comes back as a null list, not an empty one. Mapping it to -1
    // keeps the two apart in the failure message, and both fail the check.
    return read.isNull() ? -1 : static_cast<int>(read.getSize());
  };
  auto restore = [&] {
    WriteFile(thread, before);
    for (const char* suffix : {".tmp", ".new", ".bad1"}) std::remove(HostPath(thread + suffix).c_str());
  };
  int grown = 0;
  const int steps = runKillMatrix([&] { service->writeMessagesToThreadFile(next, JexString(u"bob"), true); },
                                  [&](int step) {
                                    SCOPED_TRACE(step);
                                    const int n = count();
                                    EXPECT_TRUE(n == 1 || n == 2) << n;
                                    grown += n == 2;
                                    restore();
                                  });
  // As with the roster, these two lower bounds show that the append really ran on step files and
  // that some kills came late enough for the new message to be kept.
  EXPECT_GE(steps, 4);
  EXPECT_GE(grown, 1);
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE(step);
    JexSteps::arm(step, JexSteps::kFail);
    service->writeMessagesToThreadFile(next, JexString(u"bob"), true);
    JexSteps::arm(0, JexSteps::kNone);
    const int n = count();
    EXPECT_TRUE(n == 1 || n == 2) << n;
    restore();
  }
}

TEST_F(JexClientInstantMessagingServiceTest, IncomingMessagesAreStoredOnceAndRefusedWhileOffline) {
  startService();
  goOnline();
  // Four messages: the first, an exact repeat, the same time with another body, and one without a
  // server time. The address of the link serves merely as a recognizable token that must come back
  // with each answer.
  deliver("request", JEX_IM_INSTANT_MESSAGE_REQUEST, message(u"Bob@Example.org", u"hi", 5000), &link);
  deliver("request", JEX_IM_INSTANT_MESSAGE_REQUEST, message(u"Bob@Example.org", u"hi", 5000), &link);
  deliver("request", JEX_IM_INSTANT_MESSAGE_REQUEST, message(u"Bob@Example.org", u"again", 5000), &link);
  deliver("request", JEX_IM_INSTANT_MESSAGE_REQUEST, message(u"bob@example.org", u"no stamp", 0), &link);
  advance(*context, 0);
  const std::vector<Sent> answers = link.of("response", JEX_IM_INSTANT_MESSAGE_RESPONSE);
  ASSERT_EQ(answers.size(), 4u);
  // The repeat is answered without an error like the others. Dropping it is the client's own
  // affair, and the server sees the message as delivered.
  for (const Sent& a : answers) {
    EXPECT_FALSE(JexIMResponse(a.object).hasError());
    EXPECT_EQ(a.token, &link);
  }
  // The duplicate was dropped; the same time with another body was kept
  // with the first one's local time; a message without a server time is
  // not remembered for duplicates.
  EXPECT_EQ(finishedOfType(JEX_TASK_IM_NEW_MESSAGE), 3);
  const JexClientRosterEntry bob = service->getRosterEntry(JexString(u"BOB@example.org"), false);
  ASSERT_FALSE(bob.isNull());
  // Four arrived and one was a repeat, which leaves three. All are counted on one entry although
  // the sender's id came in two spellings.
  EXPECT_EQ(bob.getUnreadMessageCount(), 3);
  EXPECT_TRUE(bob.getLastMessage().getBody().equals(JexString(u"no stamp")));
  // The messages with a server time, "hi" and "again". The third stored message has no stamp and
  // is therefore not in this list.
  EXPECT_EQ(service->getRecentMessages().getSize(), 2u);
  // The applications heard of each change of bob's entry.
  ASSERT_EQ(context->events.size(), 3u);
  EXPECT_EQ(context->events.back().first, u"IMRosterUpdated");
  EXPECT_EQ(context->events.back().second.getShort(0x107018, 0), 1);
  const JexObjectList shown = context->events.back().second.getList(0x10701E);
  ASSERT_EQ(shown.getSize(), 1u);
  EXPECT_EQ(JexClientRosterEntry(shown.getAt(0)).getUnreadMessageCount(), 3);
  bool complete = false;
  const JexObjectList thread = service->readThreadFromFile(JexString(u"bob@example.org"), nullptr, nullptr, &complete);
  ASSERT_FALSE(thread.isNull());
  EXPECT_TRUE(complete);
  EXPECT_EQ(thread.getSize(), 3u);
  EXPECT_EQ(service->getUnreadMessageCount(), 3);
  // The thread is sealed too.
  EXPECT_EQ(ReadFile("Home/data/a1/im_thread_bob@example.org.bin").find("again"), std::string::npos);

  service->setOperationMode(JEX_IM_MODE_OFFLINE, JEX_IM_REASON_UI);
  deliver("request", JEX_IM_INSTANT_MESSAGE_REQUEST, message(u"cy", u"late", 6000), &link);
  // Refused with an error response, not with silence, and without creating a roster entry for the
  // sender. Sending while the gateway is not online ends with the same code, 6014.
  const JexIMResponse refused(link.of("response", JEX_IM_INSTANT_MESSAGE_RESPONSE).back().object);
  ASSERT_TRUE(refused.hasError());
  EXPECT_EQ(refused.getError().getCode(), 6014);
  EXPECT_TRUE(service->getRosterEntry(JexString(u"cy"), false).isNull());
  // Going offline dropped the unsaved thread.
  EXPECT_TRUE(service->readThreadFromFile(JexString(u"bob@example.org"), nullptr, nullptr, nullptr).isNull());
}

// A buddy's message is kept at once, with the unread count it raised: a
// stop right after (no roster save waiting) finds both at the next start,
// and the next mode change asks the gateway for no state reset.
TEST_F(JexClientInstantMessagingServiceTest, ABuddysMessageIsKeptAtOnceSoAStopRightAfterLosesNothing) {
  startService();
  goOnline();
  deliver("request", JEX_IM_INSTANT_MESSAGE_REQUEST, message(u"bob@example.org", u"hi", 5000), &link);
  // The clock has not moved since the message, so this file cannot come from the 30 s delayed
  // save.
  ASSERT_TRUE(hostExists(rosterPath()));
  service.reset();
  // Removes the first run's mode requests, so the check at the end sees those of the restarted
  // service alone.
  link.sent.clear();
  startService();
  const JexClientRosterEntry bob = service->getRosterEntry(JexString(u"bob@example.org"), false);
  ASSERT_FALSE(bob.isNull());
  EXPECT_EQ(bob.getUnreadMessageCount(), 1);
  goOnline();
  const std::vector<Sent> modes = link.of("request", JEX_IM_OPERATION_MODE_CHANGE_REQUEST);
  ASSERT_FALSE(modes.empty());
  // A save still pending at the stop would have made this request carry a state reset, as the
  // operation mode test shows. Its absence means that the roster on disk was known to be current.
  EXPECT_FALSE(JexIMOperationModeChangeRequest(modes.back().object).isStateReset());
}

TEST_F(JexClientInstantMessagingServiceTest, SentMessagesAreStoredAndTheirTasksEndWithTheServersAnswer) {
  startService();
  goOnline();
  struct Case {
    const char16_t* to;
    bool error;
    JexClientTaskState state;
  };
  for (const Case& c : {Case{u"Cy@Example.org", false, JEX_TASK_STATE_SUCCEEDED},
                        Case{u"dee@example.org", true, JEX_TASK_STATE_FAILED}}) {
    JexInstantMessage out;
    out.setToUserId(JexString(c.to));
    out.setBody(JexString(u"hello"));
    const uint32_t id = queue(JEX_TASK_IM_SEND_MESSAGE, out);
    advance(*context, 0);
    const Sent request = link.of("request", JEX_IM_INSTANT_MESSAGE_REQUEST).back();
    // The task id travels as the request's token, and that is how the response finds its task
    // again.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(request.token), id);
    // Handing the message to the link does not end the task. It waits until the server's answer
    // arrives, which then decides between success and failure.
    EXPECT_EQ(finished(id), nullptr);
    JexIMResponse answer;
    if (c.error) answer.setError(JexError(500, JEX_E_FAILED));
    deliver("response", JEX_IM_INSTANT_MESSAGE_RESPONSE, answer, request.token);
    advance(*context, 0);
    ASSERT_NE(finished(id), nullptr);
    EXPECT_EQ(finished(id)->state, c.state);
    // The code in the server's error becomes the task's own error code, so 500 goes through
    // unchanged, and a plain answer gives 0.
    EXPECT_EQ(finished(id)->errorCode, c.error ? 500 : 0);
  }
  // Stored before the answer, under the lower-cased id the roster made.
  const JexClientRosterEntry cy = service->getRosterEntry(JexString(u"cy@example.org"), false);
  ASSERT_FALSE(cy.isNull());
  EXPECT_TRUE(cy.getUserId().equals(JexString(u"cy@example.org")));
  // A sent message creates or updates the buddy's entry and its thread, but does not count as
  // unread.
  EXPECT_EQ(cy.getUnreadMessageCount(), 0);
  EXPECT_EQ(service->readThreadFromFile(JexString(u"CY@example.org"), nullptr, nullptr, nullptr).getSize(), 1u);

  // Refused while the gateway is not online; nothing goes out.
  service->setGatewayStatus(JEX_IM_GATEWAY_OVERTAKEN);
  const size_t before = link.of("request", JEX_IM_INSTANT_MESSAGE_REQUEST).size();
  JexInstantMessage out;
  out.setToUserId(JexString(u"cy@example.org"));
  const uint32_t refused = queue(JEX_TASK_IM_SEND_MESSAGE, out);
  advance(*context, 0);
  ASSERT_NE(finished(refused), nullptr);
  EXPECT_EQ(finished(refused)->state, JEX_TASK_STATE_FAILED);
  EXPECT_EQ(finished(refused)->errorCode, 6014);
  // The count from before the attempt must not change: the task fails locally, before anything
  // reaches the link.
  EXPECT_EQ(link.of("request", JEX_IM_INSTANT_MESSAGE_REQUEST).size(), before);
}

TEST_F(JexClientInstantMessagingServiceTest, ThreadNamesAreOnePerBuddyAndStayInTheAccountsFolder) {
  startService();
  const JexString base = service->getMessageThreadFilename(JexString(u"ann@x.org"));
  EXPECT_TRUE(base.equals(JexString(u"/Home/data/a1/im_thread_ann@x.org.bin")));
  EXPECT_TRUE(service->getMessageThreadFilename(JexString(u"ANN@X.org")).equals(base));
  std::vector<std::u16string> names;
  // Ids that a careless file name would confuse. A slash simply replaced by 2, as happens in the
  // avatar's name h21 for h/1, would turn a/b into a2b; a_002fb looks like a slash written as an
  // escape, so the underscore must not pass as if it were ordinary text.
  for (const char16_t* id : {u"a/b", u"a2b", u"a_002fb", u"a:b", u"../x", u"..", u"a\\b"}) {
    const JexString path = service->getMessageThreadFilename(JexString(id));
    // Skips "/Home/data/a1/", which is 14 characters long, and leaves the bare file name. A slash
    // or ".." in the rest could lead out of the account's folder.
    const std::u16string name(path.c_str() + 14);
    EXPECT_EQ(name.find(u'/'), std::u16string::npos) << std::string(name.begin(), name.end());
    EXPECT_EQ(name.find(u".."), std::u16string::npos);
    // Compared with the earlier names in the list, so after the last id every pair has been
    // checked.
    for (const auto& other : names) EXPECT_NE(name, other);
    names.push_back(name);
  }
}

TEST_F(JexClientInstantMessagingServiceTest, APresenceIsChosenAmongResources) {
  struct Report {
    const char16_t* resource;
    int type;
    int64_t at;
  };
  struct Case {
    std::vector<Report> reports;
    int shown;
    // Whether the entry still keeps a map of presences by resource after the reports.
    bool map;
  };
  // In the first two cases type 1 at time 5 beats type 2 at time 10, whichever is reported first.
  // Between 1 and 3 the time decides: 3 at 10 beats 1 at 5, but at equal times 1 is shown. In the
  // fifth case the same resource reports twice, so 7 replaces 1 and no map is needed.
  const std::vector<Case> cases = {
      {{{u"home", 2, 10}, {u"work", 1, 5}}, 1, true},
      {{{u"home", 1, 5}, {u"work", 2, 10}}, 1, true},
      {{{u"home", 1, 5}, {u"work", 3, 10}}, 3, true},
      {{{u"home", 1, 10}, {u"work", 3, 10}}, 1, true},
      {{{u"home", 1, 5}, {u"home", 7, 6}}, 7, false},
      {{{u"home", 1, 5}, {u"", 4, 6}}, 4, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    JexClientRosterEntry entry;
    for (const Report& r : cases[i].reports) {
      JexPresenceUpdateRequest p;
      p.setResource(JexString(r.resource));
      p.setPresenceType(static_cast<uint8_t>(r.type));
      p.put(JEX_KEY_IM_TIMESTAMP, JexDateTime(r.at));
      entry.updatePresence(p);
    }
    EXPECT_EQ(entry.getPresenceType(), cases[i].shown);
    EXPECT_EQ(entry.containsKey(JEX_KEY_IM_PRESENCE_MAP), cases[i].map);
    // The map is the service's own bookkeeping. The copy meant for other processes leaves it out,
    // even where the entry has one.
    EXPECT_FALSE(entry.cloneForIPC().containsKey(JEX_KEY_IM_PRESENCE_MAP));
    // The result tells whether anything changed: the first call removes a presence, the second
    // finds none left.
    EXPECT_TRUE(entry.clearPresence());
    EXPECT_FALSE(entry.clearPresence());
  }
}

TEST_F(JexClientInstantMessagingServiceTest, PresenceSignsBuddiesInAndFetchesTheirAvatars) {
  startService();
  goOnline();
  JexPresenceUpdateRequest online;
  online.setUserId(JexString(u"bob"));
  online.setPresenceType(1);
  online.put(JEX_KEY_IM_AVATAR_HASH, JexString(u"h/1"));
  deliver("request", JEX_IM_PRESENCE_UPDATE_REQUEST, online);
  deliver("request", JEX_IM_PRESENCE_UPDATE_REQUEST, online);
  advance(*context, 0);
  // The repeated presence is answered like the first, although it causes neither a second sign-in
  // nor a second avatar request.
  EXPECT_EQ(link.of("response", JEX_IM_PRESENCE_UPDATE_RESPONSE).size(), 2u);
  // Signed in once; one avatar request for the hash.
  EXPECT_EQ(finishedOfType(JEX_TASK_IM_BUDDY_SIGNED_IN), 1);
  ASSERT_EQ(service->signedIn.size(), 1u);
  std::vector<Sent> asks = link.of("request", JEX_IM_AVATAR_DATA_REQUEST);
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_TRUE(JexAvatarDataRequest(asks[0].object).getUserId().equals(JexString(u"bob")));

  // An error answer retries after a minute, then after two.
  JexAvatarDataResponse failed;
  failed.setError(JexError(404, JEX_E_NOT_FOUND));
  deliver("response", JEX_IM_AVATAR_DATA_RESPONSE, failed, asks[0].token);
  // One second before the retry is due, so the count is still 1. The next advance completes the 60
  // s and brings the second request.
  advance(*context, 59000);
  EXPECT_EQ(link.of("request", JEX_IM_AVATAR_DATA_REQUEST).size(), 1u);
  advance(*context, 1000);
  asks = link.of("request", JEX_IM_AVATAR_DATA_REQUEST);
  ASSERT_EQ(asks.size(), 2u);

  // The answer's image becomes the buddy's file; its path is recorded.
  JexAvatarDataResponse image;
  image.setUserId(JexString(u"bob"));
  image.setImageType(JexString(u"image/png"));
  JexBlob png(4);
  memcpy(png.getData(), "\x89PNG", 4);
  image.setImageData(png);
  // Answers the retry with the retry's own token.
  deliver("response", JEX_IM_AVATAR_DATA_RESPONSE, image, asks[1].token);
  const JexClientRosterEntry bob = service->getRosterEntry(JexString(u"bob"), false);
  EXPECT_TRUE(bob.getAvatarHash().equals(JexString(u"h/1")));
  // The hash gives the file its name, with the slash replaced so that it cannot act as a folder
  // separator, and the image type gives the ending.
  EXPECT_TRUE(bob.getAvatarFilePath().equals(JexString(u"/Home/data/a1/avatar_h21.png")));
  EXPECT_EQ(ReadFile("Home/data/a1/avatar_h21.png"), "\x89PNG");
  // No retry is left.
  advance(*context, 600000);
  EXPECT_EQ(link.of("request", JEX_IM_AVATAR_DATA_REQUEST).size(), 2u);

  // An empty hash removes the picture.
  JexPresenceUpdateRequest cleared(online.clone());
  cleared.put(JEX_KEY_IM_AVATAR_HASH, JexString(u""));
  deliver("request", JEX_IM_PRESENCE_UPDATE_REQUEST, cleared);
  EXPECT_FALSE(hostExists("Home/data/a1/avatar_h21.png"));
  // This entry was fetched before the picture was removed, so the check counts on it sharing its
  // data with the roster. For the same reason the changed presence above is made from a clone.
  EXPECT_FALSE(bob.hasAvatarFilePath());
}

TEST_F(JexClientInstantMessagingServiceTest, RosterChangesAreCheckedSentAndAppliedWhenConfirmed) {
  // With this brand, an id under the brand's own mail domain is the same buddy as the bare name.
  // That is why the second refused change below runs into the existing bob.
  account->setAccountBrandId(JexString(u"yahoo"));
  startService();
  goOnline();
  deliver("request", JEX_IM_ROSTER_UPDATE_REQUEST, rosterOf({buddy(u"bob", 1, 1), buddy(u"cy", 1, 0)}, true));
  struct Case {
    JexRosterEntry entry;
    uint32_t result;
    const char16_t* description;
  };
  JexRosterEntry unknown = buddy(u"nobody");
  unknown.setDeleteRequest(true);
  // Three changes the client can judge by itself: deleting a buddy it does not have, adding one it
  // already has, and blocking one who is still a friend. Here cy has a to-subscription of 1, and a
  // from-subscription of 2 asks for the block.
  const std::vector<Case> refusals = {
      {unknown, JEX_E_NOT_FOUND, nullptr},
      {buddy(u"bob@yahoo.com", 3), JEX_E_ALREADY_EXISTS, nullptr},
      {buddy(u"cy", -1, 2), JEX_E_INVALID_STATE, u"Unable to block a friend"},
  };
  const size_t sentBefore = link.of("request", JEX_IM_ROSTER_UPDATE_REQUEST).size();
  for (const Case& c : refusals) {
    JexIntArrayMap data;
    // The task expects its roster entry under key 0 of the map.
    data.put(0, c.entry);
    const uint32_t id = queue(JEX_TASK_IM_MODIFY_ROSTER, data);
    advance(*context, 0);
    ASSERT_NE(finished(id), nullptr);
    EXPECT_EQ(finished(id)->state, JEX_TASK_STATE_FAILED);
    EXPECT_EQ(finished(id)->errorCode, 101);
  }
  // The refusals were decided locally, so the number of roster requests has not changed.
  EXPECT_EQ(link.of("request", JEX_IM_ROSTER_UPDATE_REQUEST).size(), sentBefore);

  // A new buddy goes to the server and joins the roster when confirmed.
  JexIntArrayMap data;
  JexRosterEntry dee = buddy(u"dee", 3, 0);
  dee.setNickname(JexString(u"Dee"));
  data.put(0, dee);
  const uint32_t id = queue(JEX_TASK_IM_MODIFY_ROSTER, data);
  advance(*context, 0);
  const Sent request = link.of("request", JEX_IM_ROSTER_UPDATE_REQUEST).back();
  EXPECT_EQ(JexRosterUpdateRequest(request.object).getRoster().getSize(), 1u);
  // The server has not confirmed yet, so the roster must not show dee. A change applied too early
  // would have to be undone if the server said no.
  EXPECT_TRUE(service->getRosterEntry(JexString(u"dee"), false).isNull());
  deliver("response", JEX_IM_ROSTER_UPDATE_RESPONSE, JexIMResponse(), request.token);
  advance(*context, 0);
  ASSERT_NE(finished(id), nullptr);
  EXPECT_EQ(finished(id)->state, JEX_TASK_STATE_SUCCEEDED);
  EXPECT_TRUE(service->getRosterEntry(JexString(u"dee"), false).getNickname().equals(JexString(u"Dee")));

  // A complete roster without cy drops it.
  deliver("request", JEX_IM_ROSTER_UPDATE_REQUEST, rosterOf({buddy(u"BOB", 1, 1), buddy(u"dee", 1, 1)}, true));
  // BOB is matched to the existing bob without regard to case, so the complete list leaves two
  // buddies and not three.
  EXPECT_EQ(service->getRosterList().getSize(), 2u);
  EXPECT_TRUE(service->getRosterEntry(JexString(u"cy"), false).isNull());
  // An incremental entry with to-subscription 0 and no from-subscription
  // removes the buddy.
  deliver("request", JEX_IM_ROSTER_UPDATE_REQUEST, rosterOf({buddy(u"dee", 0)}, false));
  EXPECT_TRUE(service->getRosterEntry(JexString(u"dee"), false).isNull());
  EXPECT_EQ(service->getRosterList().getSize(), 1u);
}

TEST_F(JexClientInstantMessagingServiceTest, TheOperationModeFollowsStartGatewayAndServer) {
  // A roster save was pending when the engine stopped.
  service.reset(new TestService(account, &link));
  // Written after the service is constructed but before start(), the way an interrupted run would
  // have left it. It tells the service that its roster file may be out of date, and that leads to
  // the state reset further down.
  context->getSettings()->setServiceInfo(1, JEX_IM_CONTENT_ID, JexInteger(JEX_IM_CLIENT_INFO_ROSTER_SAVE_PENDING),
                                         JexBoolean(true), 0, JEX_SETTINGS_EXTERNAL, true);
  service->start();
  advance(*context, 0);
  // Start only records the inactive mode: nothing goes out yet.
  EXPECT_EQ(service->getOperationMode(), JEX_IM_MODE_INACTIVE);
  EXPECT_EQ(link.of("request", JEX_IM_OPERATION_MODE_CHANGE_REQUEST).size(), 0u);
  EXPECT_EQ(finishedOfType(JEX_TASK_IM_OPERATION_MODE), 0);

  // The user goes online: the request carries the state reset, the owner's
  // presence follows, and the placeholder keeps the link wanted.
  service->setOperationMode(JEX_IM_MODE_ONLINE, JEX_IM_REASON_UI);
  advance(*context, 0);
  std::vector<Sent> modes = link.of("request", JEX_IM_OPERATION_MODE_CHANGE_REQUEST);
  ASSERT_EQ(modes.size(), 1u);
  const JexIMOperationModeChangeRequest request(modes[0].object);
  EXPECT_EQ(request.getOperationMode(), JEX_IM_MODE_ONLINE);
  // The pending save from the last run makes the client ask for everything anew, since its own
  // roster may have gaps.
  EXPECT_TRUE(request.isStateReset());
  // A mode request belongs to no task, so it carries a fixed constant as its token. The answer and
  // the time-out below are recognized by that value.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(modes[0].token), JEX_IM_OPERATION_MODE_CONTEXT);
  EXPECT_EQ(link.of("request", JEX_IM_PRESENCE_UPDATE_REQUEST).size(), 1u);
  EXPECT_NE(service->getTaskByType(JEX_TASK_IM_CONNECTION_PLACEHOLDER, JEX_TASK_STATE_ANY), nullptr);
  // The server's answer ends the state reset.
  deliver("response", JEX_IM_OPERATION_MODE_CHANGE_RESPONSE, JexIMResponse(), modes[0].token);
  // Switching away and back forces a fresh mode request. The clock stands still between the two
  // calls, so the newest request is the one for the online mode.
  service->setOperationMode(JEX_IM_MODE_INACTIVE, JEX_IM_REASON_UI);
  service->setOperationMode(JEX_IM_MODE_ONLINE, JEX_IM_REASON_UI);
  advance(*context, 0);
  EXPECT_FALSE(JexIMOperationModeChangeRequest(link.of("request", JEX_IM_OPERATION_MODE_CHANGE_REQUEST).back().object)
                   .isStateReset());

  // The gateway reports online (acknowledged); five quiet minutes make
  // the client inactive.
  JexGatewayStatusNotification status;
  status.setGatewayStatus(JEX_IM_GATEWAY_ONLINE);
  deliver("data", JEX_IM_GATEWAY_STATUS_NOTIFICATION, status, &status);
  // The notification comes as data, which has no response of its own, so it is answered with a
  // positive acknowledgement.
  EXPECT_EQ(link.sent.back().kind, "ack");
  EXPECT_EQ(service->getGatewayStatus(), JEX_IM_GATEWAY_ONLINE);
  advance(*context, 300000);
  EXPECT_EQ(service->getOperationMode(), JEX_IM_MODE_INACTIVE);
  // An inactive client no longer follows the gateway, so the status it last heard is given up
  // along with the mode.
  EXPECT_EQ(service->getGatewayStatus(), JEX_IM_GATEWAY_UNKNOWN);

  // An error answer nobody waits for is a gateway problem: 6020 means
  // overtaken, which takes the client offline.
  JexIMResponse overtaken;
  overtaken.setError(JexError(6020, JEX_E_FAILED));
  // Delivered without a token, so no task or mode request claims the answer and its error is taken
  // as news about the gateway.
  deliver("response", JEX_IM_PRESENCE_UPDATE_RESPONSE, overtaken);
  EXPECT_EQ(service->getGatewayStatus(), JEX_IM_GATEWAY_OVERTAKEN);
  EXPECT_EQ(service->getOperationMode(), JEX_IM_MODE_OFFLINE);
  advance(*context, 0);
  // Going offline is itself announced, so the server does not go on treating this client as
  // online.
  EXPECT_EQ(JexIMOperationModeChangeRequest(link.of("request", JEX_IM_OPERATION_MODE_CHANGE_REQUEST).back().object)
                .getOperationMode(),
            JEX_IM_MODE_OFFLINE);
  // A lost mode request is sent again.
  const size_t before = link.of("request", JEX_IM_OPERATION_MODE_CHANGE_REQUEST).size();
  // Plays the link's time-out through the observer kept from the newest request, with the constant
  // that marks a mode change. One further request must follow.
  link.lastObserver->sendTimedOut(&kEndpoint, reinterpret_cast<void*>(JEX_IM_OPERATION_MODE_CONTEXT));
  advance(*context, 0);
  EXPECT_EQ(link.of("request", JEX_IM_OPERATION_MODE_CHANGE_REQUEST).size(), before + 1);
}

TEST_F(JexClientInstantMessagingServiceTest, AlwaysOnProfilesHoldAtOnceAndAHeldStatusEndsWithTheLink) {
  // The phone's window is a minute, twelve hours from now: the account is
  // outside it until the service's first start writes its always-on
  // profiles, and inside it from then on, not from the next start.
  const JexDateTime now = JexDateTime::now(true);
  const JexDateTime start(now.getValue() + 12 * 3600 * 1000LL);
  JexConnectionProfile window;
  // Weekdays and weekends get the same window, so the result does not depend on the day the test
  // runs.
  for (bool weekday : {true, false}) {
    window.setDayStartTime(weekday, start, false);
    window.setDayStopTime(weekday, JexDateTime(start.getValue() + 60000), false);
    window.setMode(weekday, false, JEX_CONNECTION_MODE_ALWAYS_ON, false);
  }
  context->setGlobalConnectionProfile(window, false);
  // SetUp put the account inside the window by hand. This works the state out again from the new
  // profile, and the assertion after it makes sure that the account really starts outside.
  account->refreshPushWindowTracking();
  ASSERT_NE(account->getOnlineState(), JEX_ONLINE_PUSH_WINDOW);
  startService();
  EXPECT_EQ(account->getOnlineState(), JEX_ONLINE_PUSH_WINDOW);

  // A status the phone held the client back with ends when the link is
  // back: the mode goes out again and the gateway reads online.
  goOnline();
  service->setGatewayStatus(JEX_IM_GATEWAY_CLIENT_OUTSIDE_PUSH_WINDOW);
  const size_t before = link.of("request", JEX_IM_OPERATION_MODE_CHANGE_REQUEST).size();
  // Reports the link as back while the account itself is inside its window, so the reason for
  // holding the client has gone.
  service->handleConnectionEvent(JEX_CONN_STATE_CONNECTED, 0);
  advance(*context, 0);
  EXPECT_EQ(service->getGatewayStatus(), JEX_IM_GATEWAY_ONLINE);
  ASSERT_EQ(link.of("request", JEX_IM_OPERATION_MODE_CHANGE_REQUEST).size(), before + 1);
  // One the phone still holds stays.
  account->setOnlineState(JEX_ONLINE_OFFLINE);
  service->setGatewayStatus(JEX_IM_GATEWAY_CLIENT_OUTSIDE_PUSH_WINDOW);
  service->handleConnectionEvent(JEX_CONN_STATE_CONNECTED, 0);
  advance(*context, 0);
  EXPECT_EQ(service->getGatewayStatus(), JEX_IM_GATEWAY_CLIENT_OUTSIDE_PUSH_WINDOW);
  EXPECT_EQ(link.of("request", JEX_IM_OPERATION_MODE_CHANGE_REQUEST).size(), before + 1);
}

TEST_F(JexClientInstantMessagingServiceTest, TheLoginPasswordIsKeptSealed) {
  startService();
  JexIMLoginInfo info;
  info.setAutoLoginFlag(true);
  info.setPassword(JexString(u"hunter2-secret"));
  service->setLoginInfo(info);
  // Reads the setting directly, past the service that would open it. A blob in place of a string
  // shows that the password is not stored as readable text.
  const JexObject stored = context->getSettings()->getServiceInfo(
      1, JEX_IM_CONTENT_ID, JexInteger(JEX_IM_CLIENT_INFO_PASSWORD), nullptr, JEX_SETTINGS_EXTERNAL);
  EXPECT_EQ(stored.getType(), JEX_TYPE_BLOB);
  EXPECT_TRUE(service->getLoginInfo().getPassword().equals(JexString(u"hunter2-secret")));
  EXPECT_TRUE(service->getLoginInfo().getAutoLoginFlag());
  // Only the password given: the flags stay; none: the password goes.
  JexIMLoginInfo cleared;
  service->setLoginInfo(cleared);
  EXPECT_FALSE(service->getLoginInfo().hasPassword());
  EXPECT_TRUE(service->getLoginInfo().getAutoLoginFlag());
}
}  // namespace
