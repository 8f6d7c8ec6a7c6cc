// The client transport manager and its default content handler, driven by
// packets the relay emulator writes: NACK codes become account state,
// keep-alives complete, status packets reach the account, task outcomes
// finish tasks, and received packets reach the addressed account's service
// or are refused at once.

#include <gtest/gtest.h>

#include "JexAutomatedDataTransferServiceProvider.h"
#include "JexClientFixture.h"
#include "JexNumbers.h"

using clienttest::TestContext;
using relaytest::hex;
using relaytest::PipeInput;
using relaytest::runOracle;
using relaytest::unhex;

namespace {
// Drives a real client transport manager end to end. Wire has the relay emulator encode a packet
// with a shared key, appends the bytes to the input pipe and lets the multiplexer run until
// nothing is left, and whatever the device writes collects in an output buffer that the emulator
// describes as text. The tests then look at the account, the task processor and the connection
// manager for the effects. Timers do not fire by themselves, so a queued task runs only when a
// test calls onTimer. Output stays in the buffer until sent() drains it, so a test that checks an
// answer has to drain earlier traffic first.
const JexTransportAddress kRelay(0xC00001, 1, 0);

// Gives an address in the emulator's JSON form, a pair of numbers. The first number holds the NOC
// id and the instance in one word, the second is the host.
std::string addr(uint32_t nocWord, uint32_t host) { return "[" + std::to_string(nocWord) + "," + std::to_string(host) + "]"; }
std::string relayAddr() { return addr(kRelay.getNOCIdInstanceId(), kRelay.getHostId()); }

// The link of a test context, with a relay key both sides know.
class Wire {
 public:
  // Passing no local address leaves the device at its default one, NOC 15 and host 0, which is
  // what receive() addresses. The same random key goes into the relay information and into each
  // emulator call, so both sides can read each other's packets.
  explicit Wire(TestContext& context) : m_context(context) {
    JexSecurityUtils::getRandomBytes(m_key.getData(), 16);
    JexEndpointInfo relay(JexTransportProfile::createRelayProfile(JexString(u"1")),
                          JexTransportProfile::getAllCodecs(), m_key, JexBlob(), JexBlob());
    context.settings()->setRelayInfo(nullptr, &relay);
    // The multiplexer is given pointers to this object's own streams, so the Wire has to stay in
    // place while packets are processed.
    context.mux()->setStreams(&output, &input);
  }
  // A packet from the relay to the account instance; fields as the
  // emulator reads them.
  void receive(uint8_t instance, const std::string& fields) {
    // The destination word is the NOC id 15 shifted up by eight bits with the instance in the low
    // byte: instance 3 gives 0xf03, or 3843. The emulator prints the same word in hex in its
    // answers.
    const std::string header = "{\"src\":" + relayAddr() + ",\"dst\":" + addr((15u << 8) | instance, 0) +
                               ",\"hint\":2," + fields + "}";
    std::vector<std::string> encoded = runOracle("encode", hex(m_key.getData(), 16), {header});
    // A failed ASSERT leaves only this function; the calling test goes on, and its later checks
    // then run without the packet.
    ASSERT_EQ(encoded.size(), 1u);
    input.append(unhex(encoded[0]));
    JexResult r;
    // JEX_S_OK means that a packet was handled and another may follow, so the loop runs until the
    // result changes. An empty pipe must end it with JEX_S_NOTHING_TO_DO; another code is a
    // processing error and fails the test.
    while ((r = m_context.mux()->processInput(false)) == JEX_S_OK) {
    }
    EXPECT_EQ(r, JEX_S_NOTHING_TO_DO);
  }
  // A data packet the device sent to the relay for the instance, tracked by
  // the manager's delivery observer; its packet id.
  uint16_t send(uint8_t instance) {
    const uint16_t id = m_nextId;
    // Setting the counter just before sending makes the packet id known in advance. The ids run
    // from 500, well away from the literal ids in the tests' own packets.
    m_context.settings()->setNextPacketId(m_nextId++);
    // EXPECT is used here because an ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(m_context.mux()->sendData(instance, &kRelay, 0x102, 1, nullptr,
                                        m_context.getTransportManager()->getDeliveryObserver(), nullptr, false, false,
                                        1, false, false, nullptr),
              JEX_S_OK);
    // Drains the packet just written, so that the next sent() shows only what the device answers
    // afterwards.
    sent();
    return id;
  }
  // What the device wrote since the last call, as the emulator reads it.
  std::vector<std::string> sent() {
    std::vector<std::string> packets;
    const uint8_t* p = output.getBuffer();
    // Packets lie back to back in the buffer. One is read only if at least 25 bytes remain, and
    // its own size field then gives the step to the next.
    for (uint32_t at = 0; at + 25 <= output.getCount();) {
      // The packet size is big-endian in bytes 4 to 7: 00 00 01 02 gives 258. The top byte is
      // widened to unsigned first, because shifting it as a signed int by 24 could overflow.
      const uint32_t size = (uint32_t{p[at + 4]} << 24) | (p[at + 5] << 16) | (p[at + 6] << 8) | p[at + 7];
      packets.push_back(hex(p + at, size));
      at += size;
    }
    output.reset();
    // With nothing written the emulator is not started, and the caller gets an empty list.
    return packets.empty() ? packets : runOracle("describe", hex(m_key.getData(), 16), packets);
  }
  // Each entry names the packet's id, the address it had been sent to and the reason. Since send()
  // addresses the relay, the entry carries the relay's address.
  void nack(uint8_t instance, uint16_t id, uint8_t reason) {
    receive(instance, "\"op\":\"nack\",\"entries\":[[" + std::to_string(id) + "," + relayAddr() + "," +
                          std::to_string(reason) + "]]");
  }

  JexDynamicBufferOutputStream output;
  PipeInput input;

 private:
  TestContext& m_context;
  JexBlob m_key{16};
  uint16_t m_nextId = 500;
};

// Stands in for a service's content handler: it notes which of the three entry points was called
// and returns the result the test chose, so that a failing service can be simulated.
class RecordingHandler : public JexTransportContentHandler {
 public:
  JexResult dataReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream*) override {
    received.push_back("data");
    return result;
  }
  JexResult requestReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream*) override {
    received.push_back("request");
    return result;
  }
  JexResult responseReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream*) override {
    received.push_back("response");
    return result;
  }
  std::vector<std::string> received;
  JexResult result = JEX_S_OK;
};

}  // namespace

using JexClientTransportManagerTest = clienttest::ClientTest;

// Each row starts with a fresh context, sends one tracked packet and refuses it. The result
// depends on the earlier status as well as on the code: code 16 leaves both 3 and 4 unchanged, but
// takes the account's connection down only in 3, while code 67 ends in 6 from either.
TEST_F(JexClientTransportManagerTest, NackCodesBecomeAccountState) {
  struct Case {
    uint8_t reason;
    JexClientAccountStatus status;  // before
    JexClientAccountStatus after;
    bool up;
    int timeOuts;
  } cases[] = {
      {67, 4, 6, false, 1},  {67, 3, 6, false, 1}, {16, 3, 3, false, 0}, {16, 4, 4, true, 0},
      {49, 3, 3, false, 0},  {18, 3, 3, false, 1}, {68, 3, 3, false, 1}, {19, 6, 6, true, 0},
      {25, 3, 4, false, 1},  {77, 3, 3, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reason) + " in status " + std::to_string(c.status));
    TestContext context;
    Wire wire(context);
    JexClientAccount* account = context.addTestAccount(3);
    account->setAccountStatus(c.status, 0);
    // The inner send() runs first, as its result is an argument, so the NACK names a packet that
    // the manager's delivery observer is still tracking.
    wire.nack(3, wire.send(3), c.reason);
    EXPECT_EQ(account->getAccountStatus(), c.after);
    EXPECT_EQ(account->isAccountConnectionUp(), c.up);
    EXPECT_EQ(account->getPendingDataTimeOuts(), c.timeOuts);
    // Holds for every row: even an exchange that ends in a refusal counts as activity on the
    // socket.
    EXPECT_GT(context.getConnectionManager()->getSocketActivityUpdates(), 0);
  }
}

// The acknowledged id 1 belongs to no packet the device sent, as those start at 500. So it is the
// arrival of traffic that restores the account, not a delivery result.
TEST_F(JexClientTransportManagerTest, AnExpiredSubscriptionComesBackWithTraffic) {
  TestContext context;
  Wire wire(context);
  JexClientAccount* account = context.addTestAccount(3);
  wire.nack(3, wire.send(3), 67);
  // An ASSERT, because the rest of the test means nothing unless the account has really expired.
  ASSERT_EQ(account->getAccountStatus(), JEX_ACCOUNT_STATUS_SUBSCRIPTION_EXPIRED);
  // Not while connections to connectors are not allowed.
  context.setConnectionToConnectorsAllowed(false);
  wire.receive(3, "\"op\":\"ack\",\"ids\":[1]");
  EXPECT_EQ(account->getAccountStatus(), JEX_ACCOUNT_STATUS_SUBSCRIPTION_EXPIRED);
  context.setConnectionToConnectorsAllowed(true);
  wire.receive(3, "\"op\":\"pack\",\"ids\":[1]");
  EXPECT_EQ(account->getAccountStatus(), JEX_ACCOUNT_STATUS_ACTIVE);
  EXPECT_TRUE(account->isAccountConnectionUp());
}

TEST_F(JexClientTransportManagerTest, RemovalAndRelogin) {
  TestContext context;
  Wire wire(context);
  JexClientAccount* removed = context.addTestAccount(3);
  removed->setDeferredWork(true);
  wire.nack(3, wire.send(3), 26);
  // The second refusal has a new packet id, 501, but must not queue a second removal for the same
  // account.
  wire.nack(3, wire.send(3), 26);
  EXPECT_EQ(context.tasksOfType(JEX_TASK_REMOTE_ACCOUNT_REMOVAL), 1);

  // A silent re-login request resets the endpoint's instance and logs in
  // again, cancelling a login that was waiting.
  JexClientAccount* account = context.addTestAccount(4);
  const JexTransportAddress endpoint(0xC00002, 20, 7);
  account->setEndpointAddress(&endpoint);
  // The delay of 60000 keeps this login waiting, so it is still there to be cancelled when the
  // NACK arrives.
  context.getTaskProcessor()->addLocalAsyncTask(JEX_TASK_ACCOUNT_LOGIN, JexShort(4), 60000, false);
  wire.nack(4, wire.send(4), 71);
  ASSERT_NE(account->getEndpointAddress(), nullptr);
  // Only the instance goes from 7 back to 0; the host stays 20, so the account still points at the
  // same endpoint.
  EXPECT_EQ(account->getEndpointAddress()->getInstanceId(), 0);
  EXPECT_EQ(account->getEndpointAddress()->getHostId(), 20u);
  EXPECT_EQ(context.getTransportManager()->getSilentLogins(), 1);
  // tasksOfType leaves out tasks whose cancellation was requested, so the count is 0 although the
  // old task may still be in the queue.
  EXPECT_EQ(context.tasksOfType(JEX_TASK_ACCOUNT_LOGIN), 0);  // the old one cancelled
  ASSERT_NE(account->getBlockingTask(), nullptr);                 // and the account logs in again
  EXPECT_EQ(account->getBlockingTask()->getTaskType(), JEX_TASK_LOGIN);
  EXPECT_EQ(account->getConnectionCode(), 240);
  EXPECT_EQ(account->getUploadCancellations(), 1);
  EXPECT_EQ(account->getAccountStatus(), JEX_ACCOUNT_STATUS_ACTIVE);
  // With an untrusted certificate the user has to sign in again.
  context.getTransportManager()->execReloginRequired(account, true, JexError(510));
  EXPECT_EQ(account->getAccountStatus(), JEX_ACCOUNT_STATUS_RELOGIN_NEEDED);
  EXPECT_EQ(account->getAccountStatusCode(), 510);
  EXPECT_FALSE(account->getAllowSelfSignedCertificate());
  // Still 1 from the NACK above: asking the user to sign in does not count as a silent login.
  EXPECT_EQ(context.getTransportManager()->getSilentLogins(), 1);
}

TEST_F(JexClientTransportManagerTest, KeepalivesAndStatus) {
  TestContext context;
  Wire wire(context);
  JexClientConnectionManager* connection = context.getConnectionManager();
  JexTransportMultiplexer* mux = context.mux();
  EXPECT_EQ(mux->m_keepaliveTimeout, 60000u);
  // The setting reaches the multiplexer at once: off makes the timeout 0, on brings back 60000.
  // Changing it does not arm the timeout.
  connection->getConnectionSettings()->setShouldSendKeepAlive(false);
  EXPECT_EQ(mux->m_keepaliveTimeout, 0u);
  connection->getConnectionSettings()->setShouldSendKeepAlive(true);
  EXPECT_EQ(mux->m_keepaliveTimeout, 60000u);
  EXPECT_FALSE(mux->m_keepaliveTimeoutArmed);
  {
    // The second context opens the same data folder while the first is still running, so it can
    // see the setting only through the stored configuration.
    TestContext restarted;  // the setting was stored
    EXPECT_TRUE(restarted.getConnectionManager()->getConnectionSettings()->shouldSendKeepAlive());
  }

  // No keep-alive check waiting: a packet changes nothing.
  wire.receive(0, "\"op\":\"ack\",\"ids\":[1]");
  EXPECT_EQ(connection->getKeepalivesAnswered(), 0);
  // Any packet answers a waiting check.
  context.getTaskProcessor()->addLocalAsyncTask(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK, JexObject(), 30000, false);
  // The counter runs on from earlier traffic, so the test compares the difference rather than the
  // total.
  const int checks = connection->getSocketTimeoutChecks();
  wire.receive(0, "\"op\":\"ack\",\"ids\":[1]");
  EXPECT_EQ(connection->getKeepalivesAnswered(), 1);
  // The packet's activity and the answer each plan the socket check again.
  EXPECT_EQ(connection->getSocketTimeoutChecks() - checks, 2);
  EXPECT_EQ(context.tasksOfType(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK), 0);
  // An unanswered one takes the link down.
  connection->setState(JEX_CONN_STATE_CONNECTED);
  context.getTaskProcessor()->addLocalAsyncTask(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK, JexObject(), 30000, false);
  context.getTransportManager()->keepaliveSendSucceeded(false);
  EXPECT_EQ(connection->getLastTerminationReason(), JEX_CONN_REASON_SOCKET_ERROR);
  // The termination reason is set at once, but the state changes only when the disconnect task
  // runs. The manual timer never fires, so the test runs the queue itself.
  context.getTimer()->onTimer();  // the disconnect task
  EXPECT_EQ(connection->getState(), JEX_CONN_STATE_DISCONNECTED);

  // A status packet for an account queues its task; a status request is
  // answered with the account's pause and data available.
  JexClientAccount* account = context.addTestAccount(3);
  account->setDataPendingOnConnector(true);
  wire.receive(3, "\"op\":\"status\",\"id\":8,\"status_flags\":16");
  EXPECT_EQ(context.tasksOfType(JEX_TASK_ACCOUNT_STATUS_RECEIVED), 1);
  JexClientTask* task = context.getTaskProcessor()->getTaskByType(JEX_TASK_ACCOUNT_STATUS_RECEIVED, 0);
  ASSERT_NE(task, nullptr);
  EXPECT_TRUE(JexBoolean(task->getTaskRequestData()).getValue());
  EXPECT_FALSE(account->isDataPendingOnConnector());
  account->setPauseState(2);
  // Throws away earlier output, so that the size check below counts only the answer to the status
  // request.
  wire.sent();
  wire.receive(3, "\"op\":\"status\",\"id\":9,\"status_flags\":4");
  std::vector<std::string> reply = wire.sent();
  ASSERT_EQ(reply.size(), 1u);
  // The spaces on both sides of the id keep a longer number such as 90 from matching. The answer
  // has to carry the id of the request.
  EXPECT_NE(reply[0].find(" id=9 "), std::string::npos) << reply[0];
  EXPECT_NE(reply[0].find(" status_flags=38"), std::string::npos) << reply[0];
}

// The delivery observer knows a task only by the token given with the packet. The test calls it
// directly, without sending, and checks that each of the three outcomes ends its task in a state
// of its own.
TEST_F(JexClientTransportManagerTest, TaskOutcomesFinishTheirTask) {
  TestContext context;
  JexTransportDeliveryObserver* observer = context.getTransportManager()->getTaskDeliveryObserver();
  JexClientTaskProcessor* tasks = context.getTaskProcessor();
  // The long delay keeps the three tasks waiting, so only the observer can change their state.
  const uint32_t a = tasks->addLocalAsyncTask(99, JexObject(), 60000, false);
  const uint32_t b = tasks->addLocalAsyncTask(99, JexObject(), 60000, false);
  const uint32_t c = tasks->addLocalAsyncTask(99, JexObject(), 60000, false);
  // The token is the task id itself carried in a pointer, not the address of an object. It is
  // widened to pointer size before the cast.
  auto token = [](uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); };
  observer->sendSucceeded(&kRelay, token(a));
  observer->sendFailed(&kRelay, token(b), 24);
  observer->sendTimedOut(&kRelay, token(c));
  EXPECT_EQ(tasks->getTask(a)->getTaskState(), JEX_TASK_STATE_DONE);
  EXPECT_EQ(tasks->getTask(b)->getTaskState(), JEX_TASK_STATE_ERROR);
  EXPECT_EQ(tasks->getTask(c)->getTaskState(), JEX_TASK_STATE_TIMED_OUT);
  // A finished task, no token or an unknown one: nothing.
  observer->sendFailed(&kRelay, token(a), 24);
  EXPECT_EQ(tasks->getTask(a)->getTaskState(), JEX_TASK_STATE_DONE);
  observer->sendSucceeded(&kRelay, nullptr);
  observer->sendSucceeded(&kRelay, token(9999));
  // Finished tasks stay in the list until the queue runs, so the count is still three, and the
  // unknown token has added nothing.
  EXPECT_EQ(tasks->getTaskCount(), 3);
}

// Follows one packet per row through the choice of account, pause, request and service checks. A
// refusal shows as id, destination word and reason in hex: "40/f09:0/12" is packet 40 to instance
// 9 at host 0, refused with 18. In the same way 10 is 16 and ff is 255.
TEST_F(JexClientTransportManagerTest, ReceivedPacketsReachTheAccountsServiceOrAreRefused) {
  struct Case {
    const char* name;
    uint8_t instance;
    std::string packet;
    bool paused, acceptsRequests, preparingForPause, initialized;
    JexResult handlerResult;
    std::string delivered;  // "" none
    std::string answer;     // part of the device's one answer, "" none
    // Refusals with 16 set this flag, as does the data-available packet, which is acknowledged.
    // The other refusals leave it clear.
    bool dataPending;
  } cases[] = {
      {"unknown account", 9, "\"op\":\"data\",\"id\":40,\"flags\":1,\"codecs\":[32,64,97,96],\"content\":258,\"command\":1",
       false, true, false, true, JEX_S_OK, "", "entries=40/f09:0/12", false},
      {"data to the service", 3,
       "\"op\":\"data\",\"id\":41,\"flags\":1,\"codecs\":[32,64,97,96],\"content\":258,\"command\":1", false, true,
       false, true, JEX_S_OK, "data", "", false},
      {"request refused", 3, "\"op\":\"data\",\"id\":42,\"flags\":16,\"codecs\":[32,64,97,96],\"content\":258,\"command\":1",
       false, false, false, true, JEX_S_OK, "", "entries=42/f03:0/10", true},
      {"data while refusing requests", 3,
       "\"op\":\"data\",\"id\":43,\"flags\":1,\"codecs\":[32,64,97,96],\"content\":258,\"command\":1", false, false,
       false, true, JEX_S_OK, "data", "", false},
      {"paused", 3, "\"op\":\"data\",\"id\":44,\"flags\":1,\"codecs\":[32,64,97,96],\"content\":258,\"command\":1", true,
       true, false, true, JEX_S_OK, "", "entries=44/f03:0/10", true},
      {"paused, service preparing to pause", 3,
       "\"op\":\"data\",\"id\":45,\"flags\":1,\"codecs\":[32,64,97,96],\"content\":258,\"command\":1", true, true, true,
       true, JEX_S_OK, "data", "", false},
      {"data available without a service", 3,
       "\"op\":\"data\",\"id\":46,\"flags\":1,\"codecs\":[32,64,97,96],\"content\":13,\"command\":3", false, true, false,
       true, JEX_S_OK, "", "op=ack", true},
      {"no service", 3, "\"op\":\"data\",\"id\":47,\"flags\":1,\"codecs\":[32,64,97,96],\"content\":8,\"command\":1",
       false, true, false, true, JEX_S_OK, "", "entries=47/f03:0/18", false},
      {"service not ready", 3,
       "\"op\":\"data\",\"id\":48,\"flags\":1,\"codecs\":[32,64,97,96],\"content\":258,\"command\":1", false, true,
       false, false, JEX_S_OK, "", "entries=48/f03:0/18", false},
      {"service fails", 3, "\"op\":\"data\",\"id\":49,\"flags\":1,\"codecs\":[32,64,97,96],\"content\":258,\"command\":1",
       false, true, false, true, JEX_E_INVALID_DATA, "data", "entries=49/f03:0/ff", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestContext context;
    Wire wire(context);
    // Only account 3 exists, so the row for instance 9 finds no account, and its checks show that
    // account 3 was left alone.
    JexClientAccount* account = context.addTestAccount(3);
    account->setPauseState(c.paused ? 1 : 0);
    // With its data initialised, an offline account refuses requests.
    account->setOnlineState(c.acceptsRequests ? JEX_ONLINE_NONE : JEX_ONLINE_OFFLINE);
    // The service owns its handler.
    auto* handler = new RecordingHandler();
    handler->result = c.handlerResult;
    // The service is registered for content 258. The rows with content 13 and 8 therefore find no
    // service, even though the account has one.
    auto* service = new JexClientService(account, 258);
    service->setInitialized(c.initialized);
    // Lets data still reach the service while the account is paused: the two paused rows differ
    // only in this.
    if (c.preparingForPause) service->prepareForPause();
    service->setContentHandler(handler);
    account->addService(service);
    wire.receive(c.instance, c.packet);
    EXPECT_EQ(handler->received, c.delivered.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.delivered});
    std::vector<std::string> answers = wire.sent();
    if (c.answer.empty()) {
      // The message after the check is built only when the check fails, so answers[0] is not read
      // from an empty list.
      EXPECT_TRUE(answers.empty()) << answers[0];
    } else {
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_NE(answers[0].find(c.answer), std::string::npos) << answers[0];
    }
    EXPECT_EQ(account->isDataPendingOnConnector(), c.dataPending);
  }
}

TEST_F(JexClientTransportManagerTest, DataTransfersHaveTheirProviders) {
  TestContext context;
  Wire wire(context);
  JexClientTransportManager* manager = context.getTransportManager();
  ASSERT_NE(manager->getAutomatedDataTransferProvider(), nullptr);
  EXPECT_TRUE(manager->getAutomatedDataTransferProvider()->isEndpointAvailable());
  EXPECT_FALSE(manager->getAutomatedDataTransferProvider()->isConnectionAvailable());
  // Endpoint and connection availability are separate: the endpoint already counts as available,
  // and this call changes only the connection.
  manager->setConnectionAvailableToDataProvider(true);
  EXPECT_TRUE(manager->getAutomatedDataTransferProvider()->isConnectionAvailable());
  JexAutomatedDataTransferService* resources = manager->getResourceDataTransferService();
  ASSERT_NE(resources, nullptr);
  // The second call has to return the same service, not create another.
  EXPECT_EQ(manager->getResourceDataTransferService(), resources);
  // Data-transfer packets for the engine itself go to the simple provider,
  // which takes requests only and refuses plain data with 255 (the default
  // handler would refuse it with 18: there is no account 0).
  wire.receive(0, "\"op\":\"data\",\"id\":61,\"flags\":1,\"codecs\":[32,64,97,96],\"content\":254,\"command\":1");
  std::vector<std::string> answers = wire.sent();
  ASSERT_EQ(answers.size(), 1u);
  // The destination f00 is instance 0, the engine itself. The reason shows which handler answered:
  // ff from the simple provider, where the default handler would have given 12.
  EXPECT_NE(answers[0].find("entries=61/f00:0/ff"), std::string::npos) << answers[0];
}
