// The client context against the relay emulator on a driven clock (the
// host clock stopped and moved by the test): a pause with each reason ends
// the link and refuses to make it again until the resume, a pause with an
// interval resumes by itself a day later; the directory requests (available
// connectors, connector look-up, URL validation, a new ISP server, a
// marketing mail), the device profile update, the brand settings fetch and
// the directory ping, also one the relay leaves unanswered, which makes the
// link again and is watched by one transport check, even past a cancelled
// one; the steps after each connect (brand exchange, phone-number
// validation or endpoint pings, pending ping removals, upgrade checks); an
// upgrade package downloaded through the relay, also after a cut link, whose
// file is deleted when it is whole, nothing recorded and the client not
// paused.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "JexAbstractFile.h"
#include "JexAsyncSocketSynchronizer.h"
#include "JexClientConfig.h"
#include "JexClientObserverManager.h"
#include "JexClientPingService.h"
#include "JexRelayProvisioningFixture.h"
#include "JexTestSupport.h"
#include "Qel/Net/NetConnectionHost.h"

namespace {

using namespace relayprov;

// A task type nothing handles: a request that stays unanswered.
constexpr uint32_t kWaitingTask = 9902;

class ContextOverRelayTest : public RelayProvisioningTest {
 protected:
  std::unique_ptr<qeltest::PythonPeerProcess> relayForConnections(int connections) {
    return std::make_unique<qeltest::PythonPeerProcess>(std::vector<std::string>{
        JEX_RELAY_EMULATOR, "serve", "--peer", "--mode", "provision", "--master", masterHex, "--connections",
        std::to_string(connections), "--events", eventsPath()});
  }
  // Waits for the task the context operation queued; its outcome.
  Outcome run(SocketContext& context, uint32_t id) {
    g_outcome = Outcome();
    JexClientTask* task = context.getTaskProcessor()->getTask(id);
    EXPECT_NE(task, nullptr);
    if (!task) return g_outcome;
    task->setCompletionHandler(recordOutcome);
    EXPECT_TRUE(pumpUntil(context, [] { return g_outcome.finished; }));
    return g_outcome;
  }
  // The relay stops answering pings; a forced ping goes out and waits
  // (its outcome lands in g_outcome).
  bool sendAPingLeftUnanswered(SocketContext& context) {
    if (run(context, context.sendMarketingMail(JexString(u"mute-pings@relay.test"))).state != JEX_TASK_STATE_DONE)
      return false;
    g_outcome = Outcome();
    context.getTaskProcessor()->getTask(context.pingRelay(true))->setCompletionHandler(recordOutcome);
    return pumpUntil(context, [&] { return sawEvent("ping-unanswered"); });
  }
  static bool connected(SocketContext& context) {
    return context.getConnectionManager()->getState() == JEX_CONN_STATE_CONNECTED;
  }
  static bool disconnected(SocketContext& context) {
    return context.getConnectionManager()->getState() == JEX_CONN_STATE_DISCONNECTED &&
           context.tasksOfType(JEX_TASK_DISCONNECT) == 0;
  }
  // The link went down (for a socket error) since the connection event
  // `before`, with the clock standing still, and came back within the
  // first wait after a good link (below 3 s).
  bool downAndBackOnTheFirstBackOff(SocketContext& context, size_t before) {
    if (!pumpUntil(context, [&] { return wentDownSince(context, before); })) return false;
    EXPECT_EQ(context.getConnectionManager()->getLastDisconnectReason(), JEX_CONN_REASON_SOCKET_ERROR);
    for (int second = 0; second < 4 && !connected(context); ++second) {
      moveClock(context, std::chrono::seconds(1));
      pumpUntil(context, [&] { return connected(context) || context.tasksOfType(JEX_TASK_CONNECT) == 0; });
    }
    return connected(context);
  }
  // Moves the stopped clock, running the engine's timers due on the way.
  void moveClock(SocketContext& context, std::chrono::milliseconds by) {
    const std::chrono::milliseconds step(std::chrono::minutes(30));
    for (std::chrono::milliseconds left = by; left.count() > 0; left -= step) {
      clock->Advance(std::min(left, step));
      pumpUntil(context, [] { return true; });
    }
  }
  void SetUp() override {
    RelayProvisioningTest::SetUp();
    clock = std::make_unique<qeltest::ManualClock>();
  }
  void TearDown() override {
    clock.reset();
    RelayProvisioningTest::TearDown();
  }
  std::unique_ptr<qeltest::ManualClock> clock;
};

// Sends the phone-number validations by SMS into a list.
class SmsContext : public SocketContext {
 public:
  JexResult sendSMSPlat(const JexString& recipient, const JexString& text) override {
    sms.push_back(narrow(recipient) + " " + narrow(text));
    return JEX_S_OK;
  }
  std::vector<std::string> sms;
};

// The types of the finished tasks the observers hear of.
class CompletionRecorder : public JexClientObserver {
 public:
  void handleTaskCompletion(JexClientTask* task) override { types.push_back(task->getTaskType()); }
  int count(uint32_t type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
  std::vector<uint32_t> types;
};

}  // namespace

TEST_F(ContextOverRelayTest, APauseWithEachReasonEndsTheLinkUntilTheResume) {
  auto relay = relayForConnections(10);
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              JexClientConnectionManager* connection = context.getConnectionManager();
              // Reason → the status the local applications see while paused.
              const std::pair<uint8_t, uint8_t> reasons[] = {{1, 3}, {3, 3}, {4, 1}, {5, 2},
                                                             {6, 15}, {7, 3}, {8, 3}};
              for (const auto& [reason, status] : reasons) {
                SCOPED_TRACE(static_cast<int>(reason));
                ASSERT_TRUE(connected(context));
                EXPECT_EQ(context.getClientAppStatus(), 14);
                context.setPaused(true, reason, -1);
                ASSERT_TRUE(pumpUntil(context, [&] { return disconnected(context); }));
                EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_PAUSED);
                EXPECT_TRUE(context.isPaused());
                EXPECT_EQ(context.getClientAppStatus(), status);
                // Paused, a connection is refused at once (paused for
                // storage, while the stores still cannot grow: with room,
                // the next link ends that pause).
                context.storesFull = reason == JEX_PAUSE_REASON_STORAGE_FULL;
                connection->establishConnection(JEX_CONN_REASON_USER);
                ASSERT_TRUE(pumpUntil(context, [&] { return context.tasksOfType(JEX_TASK_CONNECT) == 0; }));
                EXPECT_FALSE(connected(context));
                context.storesFull = false;
                // The resume lets the schedule make the link again.
                connection->enableConnectivity(false, true);
                EXPECT_FALSE(context.isPaused());
                ASSERT_TRUE(pumpUntil(context, [&] { return connected(context); }));
              }
              // A pause of one day ends by itself: the hourly check resumes
              // the client, the observers hear it and the link comes back.
              context.setPaused(true, 1, 1);
              ASSERT_TRUE(pumpUntil(context, [&] { return disconnected(context); }));
              moveClock(context, std::chrono::hours(23));
              EXPECT_TRUE(context.isPaused());
              moveClock(context, std::chrono::hours(2));
              EXPECT_FALSE(context.isPaused());
              const std::vector<uint32_t>& told = context.observer->notifications;
              EXPECT_EQ(std::count(told.begin(), told.end(), 19u), 1);
              // The schedule makes the link after its (reset) reconnect wait.
              for (int minute = 0; minute < 30 && !connected(context); ++minute) {
                moveClock(context, std::chrono::minutes(1));
                qeltest::RunLoopUntil(
                    [&] {
                      pumpUntil(context, [] { return true; });
                      return connected(context);
                    },
                    std::chrono::milliseconds(1000));
              }
              ASSERT_TRUE(pumpUntil(context, [&] { return connected(context); }));
              connection->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ON_DEMAND);
              connection->terminateConnection(JEX_CONN_REASON_USER);
              pumpUntil(context, [&] { return disconnected(context); });
            }),
            E_SUCCESS);
}

TEST_F(ContextOverRelayTest, DirectoryRequestsAndTheProfileUpdateFinishWithTheRelaysAnswers) {
  auto relay = relayForConnections(1);
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              JexObjectList scopes;
              scopes.add(JexShort(2));
              Outcome found = run(context, context.getAvailableConnectors(true, scopes));
              ASSERT_EQ(found.state, JEX_TASK_STATE_DONE);
              EXPECT_EQ(JexIntArrayMap(found.response).getList(90).getSize(), 2u);

              found = run(context, context.lookupConnector(2, JexString(u"mail")));
              ASSERT_EQ(found.state, JEX_TASK_STATE_DONE);
              EXPECT_EQ(JexIntArrayMap(found.response).getInt(0x102815, 0), 0x777);
              found = run(context, context.lookupConnector(2, JexString(u"unknown")));
              EXPECT_EQ(found.state, JEX_TASK_STATE_ERROR);
              EXPECT_EQ(found.code, 404);

              found = run(context, context.validateURL(3, JexString(u"http://owa.example/owa")));
              ASSERT_EQ(found.state, JEX_TASK_STATE_DONE);
              found = run(context, context.validateURL(3, JexString(u"http://invalid.example/")));
              EXPECT_EQ(found.state, JEX_TASK_STATE_ERROR);
              EXPECT_EQ(found.code, 400);

              JexIntArrayMap server(2);
              server.put(0x101005, JexString(u"imap.example"));
              EXPECT_EQ(run(context, context.sendNewIspServer(server)).state, JEX_TASK_STATE_DONE);
              EXPECT_EQ(run(context, context.sendMarketingMail(JexString(u"ann@example.com"))).state, JEX_TASK_STATE_DONE);

              // The device profile goes out and the pending mark is cleared.
              context.getConfig()->setValue(JEX_CFG_PENDING_PROFILE_UPDATE, JexBoolean(true));
              const uint32_t update = context.getTaskProcessor()->addLocalAsyncTask(JEX_TASK_SEND_PROFILE_UPDATE,
                                                                                     JexObject(), 0, true);
              EXPECT_EQ(run(context, update).state, JEX_TASK_STATE_DONE);
              EXPECT_FALSE(JexBoolean(context.getConfig()->getValue(JEX_CFG_PENDING_PROFILE_UPDATE)).getValue());

              for (const char* event : {"directory 1 flag=1", "directory 3 mail", "directory 3 unknown",
                                        "directory 23 http://owa.example/owa", "directory 17 imap.example",
                                        "directory 15 ann@example.com"})
                EXPECT_TRUE(sawEvent(event)) << event;
            }),
            E_SUCCESS);
}

TEST_F(ContextOverRelayTest, TheBrandFetchPutsTheRelaysSettingsInForceAndSendsThePendingProfile) {
  auto relay = relayForConnections(1);
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              JexClientConfig* config = context.getConfig();
              // The connect's own fetch ends first.
              ASSERT_TRUE(pumpUntil(context, [&] {
                const JexObject required = config->getValue(JEX_CFG_BRAND_UPDATE_REQUIRED);
                return required.getType() == JEX_TYPE_BOOLEAN && !JexBoolean(required).getValue();
              }));
              const JexObject stored = config->getValue(JEX_CFG_DEVICE_PROFILE);
              JexIntArrayMap profile = stored.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(stored.clone())
                                                                           : JexIntArrayMap(2);
              profile.put(5, JexString(u"acme"));
              config->setValue(JEX_CFG_DEVICE_PROFILE, profile);
              config->setValue(JEX_CFG_BRAND_UPDATE_REQUIRED, JexBoolean(true));
              config->setValue(JEX_CFG_PENDING_PROFILE_UPDATE, JexBoolean(true));
              config->commit();

              const uint32_t fetch = context.getInstanceBrandSettings();
              ASSERT_GE(fetch, JEX_TASK_FIRST_ID);
              // One fetch at a time.
              EXPECT_EQ(context.getInstanceBrandSettings(), JEX_TASK_ID_NOTHING_STARTED);
              EXPECT_EQ(run(context, fetch).state, JEX_TASK_STATE_DONE);
              EXPECT_TRUE(sawEvent("directory 33 acme"));

              // The relay's values are in force and the fetch is recorded.
              JexClientConnectionManager* connection = context.getConnectionManager();
              EXPECT_EQ(connection->getKeepaliveMaximum(), 600000u);
              connection->getConnectionSettings()->setSmsTriggersEnabled(true);
              EXPECT_EQ(connection->getSocketInactivityTimeout(), 1200000u);
              EXPECT_FALSE(JexBoolean(config->getValue(JEX_CFG_BRAND_UPDATE_REQUIRED)).getValue());
              EXPECT_EQ(config->getValue(JEX_CFG_LAST_BRAND_UPDATE).getType(), JEX_TYPE_DATE_TIME);
              // The next check is scheduled and the pending profile goes out.
              EXPECT_EQ(context.tasksOfType(36), 1);
              ASSERT_TRUE(pumpUntil(context, [&] {
                return !JexBoolean(config->getValue(JEX_CFG_PENDING_PROFILE_UPDATE)).getValue() &&
                       context.tasksOfType(JEX_TASK_SEND_PROFILE_UPDATE) == 0;
              }));
            }),
            E_SUCCESS);
}

TEST_F(ContextOverRelayTest, TheDirectoryPingAndOneLeftUnansweredThatMakesTheLinkAgain) {
  auto relay = relayForConnections(2);
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              EXPECT_EQ(run(context, context.pingRelay(true)).state, JEX_TASK_STATE_DONE);
              // The relay stops answering pings: the ping times out after a
              // minute on the clock and the link is made again.
              ASSERT_TRUE(sendAPingLeftUnanswered(context));
              EXPECT_FALSE(g_outcome.finished);
              moveClock(context, std::chrono::milliseconds(60000 + 1000));
              ASSERT_TRUE(pumpUntil(context, [] { return g_outcome.finished; }));
              EXPECT_EQ(g_outcome.state, JEX_TASK_STATE_TIMED_OUT);
              ASSERT_TRUE(pumpUntil(context, [&] {
                return context.getConnectionManager()->getLastDisconnectReason() == 7 && connected(context);
              }));
              // Disconnected, a ping fails at once without going out.
              context.getConnectionManager()->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ON_DEMAND);
              context.getConnectionManager()->terminateConnection(JEX_CONN_REASON_USER);
              ASSERT_TRUE(pumpUntil(context, [&] { return disconnected(context); }));
              EXPECT_EQ(run(context, context.pingRelay(false)).state, JEX_TASK_STATE_ERROR);
            }),
            E_SUCCESS);
}

TEST_F(ContextOverRelayTest, ALinkCutWhileATaskWaitsForTheRelayComesDownAtOnceAndBackOnItsBackOff) {
  auto relay = relayForConnections(10);
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              const int port = relay->IntField("port");
              connect(context, port);
              JexClientConnectionManager* connection = context.getConnectionManager();
              // A blocking request of the context that the relay never
              // answers (no handler takes the type: it stays in state 1).
              const uint32_t waiting = context.getTaskProcessor()->startLocalBlockingTask(kWaitingTask, JexObject());
              pumpUntil(context, [] { return true; });
              for (int cut = 1; cut <= 3; ++cut) {
                SCOPED_TRACE(cut);
                ASSERT_TRUE(connected(context));
                // The network closes the link under the engine.
                const size_t before = context.observer->connectionEvents.size();
                ASSERT_EQ(Qel::Net::NetConnectionHost::ClosePeerSockets("127.0.0.1:" + std::to_string(port),
                                                                        Qel::Net::Sockets::NET_SOCKET_CLOSED_REASON_NORMAL),
                          E_SUCCESS);
                ASSERT_TRUE(downAndBackOnTheFirstBackOff(context, before));
              }
              JexClientTask* task = context.getTaskProcessor()->getTask(waiting);
              ASSERT_NE(task, nullptr);
              EXPECT_FALSE(task->isDone());
              context.getTaskProcessor()->cancelTask(waiting);
              connection->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ON_DEMAND);
              connection->terminateConnection(JEX_CONN_REASON_USER);
              pumpUntil(context, [&] { return disconnected(context); });
            }),
            E_SUCCESS);
}

// A relay that resets the link (SO_LINGER {1, 0}, then close) while a ping
// waits for an answer it never sends: each reset takes the link down at
// once (the clock stands still, so no time-out can be the cause), whether
// the engine was reading or held its reading back with an answer waiting,
// and the next link comes on the first back-off, three times in a row.
TEST_F(ContextOverRelayTest, ALinkTheRelayResetsWhileAPingWaitsComesDownAtOnceAndBackOnItsBackOff) {
  auto relay = relayForConnections(10);
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              JexClientConnectionManager* connection = context.getConnectionManager();
              ASSERT_TRUE(sendAPingLeftUnanswered(context));
              for (int reset = 1; reset <= 3; ++reset) {
                const bool held = reset == 2;
                SCOPED_TRACE(held ? "reading held back" : "reading");
                ASSERT_TRUE(connected(context));
                if (held) {
                  // The engine reads nothing more; an answer reaches it.
                  connection->getDataSocket()->setReceiveLimit(0);
                  context.sendMarketingMail(JexString(u"held@relay.test"));
                  ASSERT_TRUE(pumpUntil(context, [&] { return sawEvent("directory 15 held@relay.test"); }));
                }
                const size_t before = context.observer->connectionEvents.size();
                ASSERT_TRUE(relay->Signal(SIGUSR2));
                ASSERT_TRUE(downAndBackOnTheFirstBackOff(context, before));
              }
              connection->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ON_DEMAND);
              connection->terminateConnection(JEX_CONN_REASON_USER);
              pumpUntil(context, [&] { return disconnected(context); });
            }),
            E_SUCCESS);
}

TEST_F(ContextOverRelayTest, TheReceivePathSkipsAnOversizedPacketTakesWhatFollowsAFailedOneAndResyncsAfterBadMagic) {
  // The relay peer written from the link format alone (not the emulator).
  qeltest::PythonPeerProcess peer({JEX_LINK_PEER, "--events", eventsPath()});
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              JexClientConnectionManager* connection = context.getConnectionManager();
              JexIntArrayMap profile(4);
              profile.putShort(1, 1);
              context.getConfig()->setValue(JEX_CFG_DEVICE_PROFILE, profile);
              // The profile tells the relay the receive buffer's real capacity,
              // and the multiplexer skips what is larger.
              const uint32_t capacity = context.getTransportManager()->getReceiveCapacity();
              EXPECT_EQ(capacity, connection->getSocketSynchronizer()->getInputCapacity());
              EXPECT_GT(capacity, 0u);
              EXPECT_EQ(context.getTransportManager()->getTransportSettings()->getProfile().getInt(202, 0),
                        static_cast<int32_t>(capacity));
              connection->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ALWAYS_ON);
              connection->setConnectionInfo("127.0.0.1", static_cast<uint16_t>(peer.IntField("port")));
              connectUpToSocket(context);
              finishConnectTask(context);
              ASSERT_TRUE(connected(context));
              const size_t before = context.observer->connectionEvents.size();
              // A 600,000-byte packet is skipped and refused as too large; the
              // ping behind it is answered. A fragment is refused and the ping
              // sent with it answered at once.
              for (const char* event : {"nack 1111 16", "ping-answer 2222", "nack 3333 20", "ping-answer 4444"}) {
                SCOPED_TRACE(event);
                ASSERT_TRUE(pumpUntil(context, [&] { return sawEvent(event); }));
              }
              // Those answers came on the first link, so the refusals left it up.
              // The peer sends the wrong magic right after them (the engine may
              // have ended the link already): it ends the link, which is made
              // again on its back-off.
              ASSERT_TRUE(pumpUntil(context, [&] { return sawEvent("bad-magic-sent"); }));
              ASSERT_TRUE(pumpUntil(context, [&] { return wentDownSince(context, before) && sawEvent("closed 1"); }));
              EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_SOCKET_ERROR);
              for (int second = 0; second < 4 && !sawEvent("connected 2"); ++second) {
                moveClock(context, std::chrono::seconds(1));
                pumpUntil(context, [&] { return sawEvent("connected 2") || context.tasksOfType(JEX_TASK_CONNECT) == 0; });
              }
              ASSERT_TRUE(pumpUntil(context, [&] { return sawEvent("ping-answer 5555"); }));
              EXPECT_FALSE(sawEvent("bad-magic-from-device"));
              connection->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ON_DEMAND);
              connection->terminateConnection(JEX_CONN_REASON_USER);
              pumpUntil(context, [&] { return disconnected(context); });
            }),
            E_SUCCESS);
}

TEST_F(ContextOverRelayTest, AMalformedRegistrationAnswerIsTriedAgainOnTheBackOffInsteadOfPausing) {
  qeltest::PythonPeerProcess relay({JEX_RELAY_EMULATOR, "serve", "--peer", "--mode", "provision", "--master", masterHex,
                                    "--connections", "3", "--malformed-registrations", "1", "--events", eventsPath()});
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              JexClientConnectionManager* connection = context.getConnectionManager();
              const size_t before = context.observer->connectionEvents.size();
              startLink(context, relay.IntField("port"));
              ASSERT_TRUE(pumpUntil(context, [&] { return sawEvent("register-malformed") && wentDownSince(context, before); }));
              EXPECT_FALSE(context.isPaused());
              EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_RELAY_FAILED);
              for (int second = 0; second < 10 && !connected(context); ++second) {
                moveClock(context, std::chrono::seconds(1));
                pumpUntil(context, [&] { return connected(context) || context.tasksOfType(JEX_TASK_CONNECT) == 0; });
              }
              ASSERT_TRUE(connected(context));
              EXPECT_TRUE(sawEvent("registered"));
              EXPECT_FALSE(context.isPaused());
              connection->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ON_DEMAND);
              connection->terminateConnection(JEX_CONN_REASON_USER);
              pumpUntil(context, [&] { return disconnected(context); });
            }),
            E_SUCCESS);
}

TEST_F(ContextOverRelayTest, OneTransportCheckWatchesAnUnansweredSendPastACancelledOne) {
  auto relay = relayForConnections(2);
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              ASSERT_TRUE(sendAPingLeftUnanswered(context));
              ASSERT_TRUE(context.mux()->hasPendingData());
              const uint32_t type = JEX_TASK_NET_TRANSPORT_TIMEOUT_CHECK;
              EXPECT_EQ(context.tasksOfType(type), 1);
              // A check cancelled but not yet called back stands first in the
              // list; the traffic that follows keeps one live check behind it.
              context.getTaskProcessor()->cancelTask(context.getTaskProcessor()->getLiveTaskByType(type));
              for (int send = 0; send < 3; ++send) context.updateTransportInactivityTaskStateIfNeeded();
              EXPECT_EQ(context.tasksOfType(type), 1);
              pumpUntil(context, [] { return true; });
              EXPECT_EQ(context.tasksOfType(type), 1);
              // That check times the ping out once.
              moveClock(context, std::chrono::milliseconds(60000 + 1000));
              ASSERT_TRUE(pumpUntil(context, [] { return g_outcome.finished; }));
              EXPECT_EQ(g_outcome.state, JEX_TASK_STATE_TIMED_OUT);
              ASSERT_TRUE(pumpUntil(context, [&] {
                return context.getConnectionManager()->getLastDisconnectReason() == 7 && connected(context);
              }));
              // The new link's own sends (pings the relay leaves unanswered)
              // are watched by one check again.
              pumpUntil(context, [] { return true; });
              EXPECT_EQ(context.tasksOfType(type), context.mux()->hasPendingData() ? 1 : 0);
              context.getConnectionManager()->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ON_DEMAND);
              context.getConnectionManager()->terminateConnection(JEX_CONN_REASON_USER);
              ASSERT_TRUE(pumpUntil(context, [&] { return disconnected(context); }));
            }),
            E_SUCCESS);
}

TEST_F(ContextOverRelayTest, AnUpgradeCheckWithEachAnswerOffersOnlyANewerVersion) {
  // The running build low picks the relay's answer.
  struct Row {
    int32_t buildLow;
    JexClientTaskState state;
    bool available;
    bool forced;
    uint8_t status;
  } rows[] = {
      {1, JEX_TASK_STATE_DONE, true, true, 6},     // forced
      {2, JEX_TASK_STATE_DONE, true, false, 7},    // optional
      {3, JEX_TASK_STATE_DONE, false, false, 14},  // nothing new
      {4, JEX_TASK_STATE_ERROR, false, false, 14}, // refused
      {5, JEX_TASK_STATE_DONE, false, false, 14},  // an older version: never offered
      {7, JEX_TASK_STATE_DONE, true, false, 7},    // a new version
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.buildLow);
    // A fresh device and relay for each row.
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data"))->deleteFile(true);
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data"))->createDir();
    auto relay = relayForConnections(1);
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                SocketContext context;
                auto* upgrades = static_cast<clienttest::TestUpgradeHandler*>(context.getTransportManager()->getUpgradeHandler());
                upgrades->binary = JexUpgradeVersion{3, 0, row.buildLow, 0};
                connect(context, relay->IntField("port"));
                const Outcome checked = run(context, context.checkForUpgrades(true));
                EXPECT_EQ(checked.state, row.state);
                EXPECT_EQ(upgrades->isUpgradeAvailable(), row.available);
                EXPECT_EQ(upgrades->isForcedUpgradeAvailable(), row.forced);
                EXPECT_EQ(context.getClientAppStatus(), row.status);
                // A failed check is told to the observers.
                const std::vector<uint32_t>& told = context.observer->notifications;
                if (row.state == JEX_TASK_STATE_ERROR) EXPECT_GE(std::count(told.begin(), told.end(), 8u), 1);
                EXPECT_TRUE(sawEvent("upgrade-check 3.0." + std::to_string(row.buildLow) + " silent=1"));
              }),
              E_SUCCESS);
  }
}

TEST_F(ContextOverRelayTest, EachConnectExchangesTheBrandOnceThenValidatesOrPingsAndSendsThePendingRemovals) {
  auto relay = relayForConnections(3);
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SmsContext context;
              CompletionRecorder completed;
              context.getObserverManager()->addObserver(&completed);
              auto countEvents = [&](const std::string& prefix) {
                const std::vector<std::string> lines = events();
                return std::count_if(lines.begin(), lines.end(),
                                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
              };
              JexClientConfig* config = context.getConfig();
              auto brandCurrent = [&] {
                const JexObject required = config->getValue(JEX_CFG_BRAND_UPDATE_REQUIRED);
                return required.getType() == JEX_TYPE_BOOLEAN && !JexBoolean(required).getValue();
              };
              JexClientConnectionManager* connection = context.getConnectionManager();
              // The link ends with a pause and comes back with the resume.
              auto reconnect = [&] {
                context.setPaused(true, 5, -1);
                ASSERT_TRUE(pumpUntil(context, [&] { return disconnected(context); }));
                connection->enableConnectivity(false, true);
                ASSERT_TRUE(pumpUntil(context, [&] { return connected(context); }));
              };

              // A fresh engine has never fetched the brand settings: the
              // connect fetches them once and puts them in force; the
              // upgrade checks start; the connectors are open, so nothing
              // is validated.
              connect(context, relay->IntField("port"));
              ASSERT_TRUE(pumpUntil(context, [&] { return brandCurrent() && countEvents("upgrade-check ") == 1; }))
                  << testing::PrintToString(events());
              EXPECT_EQ(countEvents("directory 33 "), 1);
              EXPECT_EQ(connection->getKeepaliveMaximum(), 600000u);
              EXPECT_EQ(context.tasksOfType(36), 1);
              EXPECT_EQ(context.tasksOfType(JEX_TASK_CHECK_FOR_UPGRADES_TIMER), 1);
              EXPECT_TRUE(context.sms.empty());
              EXPECT_EQ(completed.count(JEX_TASK_SEND_MSISDN_VALIDATION), 0);

              // Before the next link: a ping registration whose removal
              // waits for the link, and a validation that blocks the
              // connectors.
              JexClientAccount* pinging =
                  context.createAccount(JexString(u""), JEX_ACCOUNT_SCOPE_PING, JexString(u""), JexString(u""), -1);
              ASSERT_TRUE(pinging && pinging->getAccountId() == JEX_ACCOUNT_ID_PING);
              const JexTransportAddress pingServer(15, 0x999, JEX_ACCOUNT_ID_PING);
              pinging->setEndpointAddress(&pingServer);
              pinging->execActivateService(JEX_SERVICE_ID_PING);
              auto* ping = dynamic_cast<JexClientPingService*>(pinging->getActiveServiceById(JEX_SERVICE_ID_PING));
              ASSERT_NE(ping, nullptr);
              JexPingRegisterList list;
              list.addService(JexString(u"News"), JexString(u"k1"));
              list.addService(JexString(u"Weather"), JexString(u"k2"));
              JexIntArrayMap removing(list.getAt(0));
              removing.putInt(JEX_PING_INFO_STATUS, JEX_PING_STATUS_REMOVING);
              removing.put(JEX_PING_INFO_UNREGISTER_THIRD, JexString(u"third"));
              removing.put(JEX_PING_INFO_UNREGISTER_FOURTH, JexString(u"fourth"));
              ASSERT_TRUE(ping->setPingRegisterList(list));
              context.setMSISDNValidationParameters(true, false, 1, 0, 0, JexString(u"+15550100"), JexString(u""),
                                                    JexString(u"VAL"));
              ASSERT_FALSE(context.isConnectionToConnectorsAllowed());
              reconnect();
              // The validation goes out by SMS, the removal reaches the
              // relay; the brand settings are current, so no second fetch.
              ASSERT_TRUE(pumpUntil(context, [&] {
                return context.sms.size() == 1 && sawEvent("ping-unregister News k1") &&
                       ping->getPingRegisterListSize() == 1;
              }));
              EXPECT_EQ(context.sms[0].rfind("+15550100 VAL ", 0), 0u) << context.sms[0];
              EXPECT_EQ(countEvents("directory 33 "), 1);
              EXPECT_EQ(countEvents("ping-unregister "), 1);
              EXPECT_EQ(context.tasksOfType(JEX_TASK_CHECK_FOR_UPGRADES_TIMER), 1);

              // Validated: the next connect pings the account endpoints
              // instead and validates nothing.
              context.notifyMSISDNValidationNotNeeded();
              JexClientAccount* account = context.getAccountById(kAccount, false);
              ASSERT_NE(account, nullptr);
              JexBlob key(16);
              const JexEndpointInfo endpoint(JexTransportProfile::createRelayProfile(JexString(u"1")),
                                             JexTransportProfile::getAllCodecs(), key, JexBlob(), JexBlob());
              account->setEndpointInfo(&endpoint);
              account->setEndpointAddress(&peer);
              const size_t validations = context.sms.size();
              reconnect();
              ASSERT_TRUE(pumpUntil(context, [&] { return completed.count(JEX_TASK_PING_CONNECTOR) >= 1; }));
              EXPECT_EQ(context.sms.size(), validations);
              EXPECT_EQ(countEvents("directory 33 "), 1);
              context.getObserverManager()->removeObserver(&completed);
              connection->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ON_DEMAND);
              connection->terminateConnection(JEX_CONN_REASON_USER);
              pumpUntil(context, [&] { return disconnected(context); });
            }),
            E_SUCCESS);
}

TEST_F(ContextOverRelayTest, AnUpgradeDownloadedThroughTheRelayFinishesAndLeavesNoFileNorRecordNorPause) {
  std::string package(1000, '\0');
  for (size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>('a' + i % 26);
  WriteFile("upgrade-source.bin", package);
  // The data folder's files holding the package, looked at from outside.
  const auto packageCopies = [&] {
    int copies = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(HostPath("Home/data"))) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      if (std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) == package) ++copies;
    }
    return copies;
  };
  // The running build low picks the relay's answer: 1 forced, 2 optional.
  // The forced one's first chunk is cut once: the device resumes it on the
  // next link.
  for (int32_t buildLow : {1, 2}) {
    SCOPED_TRACE(buildLow);
    const bool forced = buildLow == 1;
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data"))->deleteFile(true);
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data"))->createDir();
    std::remove(eventsPath().c_str());
    WriteFile("transfers.json", std::string(R"({"objects": [{"resource_id": 77, "file": ")") +
                                    HostPath("upgrade-source.bin") + "\"" + (forced ? R"(, "cut_at": 0)" : "") + "}]}");
    auto relay = std::make_unique<qeltest::PythonPeerProcess>(std::vector<std::string>{
        JEX_RELAY_EMULATOR, "serve", "--peer", "--mode", "provision", "--master", masterHex, "--connections",
        forced ? "2" : "1", "--events", eventsPath(), "--transfers", HostPath("transfers.json")});
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                SocketContext context;
                auto* upgrades = static_cast<clienttest::TestUpgradeHandler*>(context.getTransportManager()->getUpgradeHandler());
                upgrades->binary = JexUpgradeVersion{3, 0, buildLow, 0};
                connect(context, relay->IntField("port"));
                ASSERT_EQ(run(context, context.checkForUpgrades(true)).state, JEX_TASK_STATE_DONE);
                ASSERT_EQ(context.downloadUpgrade(), JEX_S_OK);
                if (forced) {
                  // Cut: not finished, nothing recorded.
                  ASSERT_TRUE(pumpUntil(context, [&] { return sawEvent("transfer cut"); }));
                  EXPECT_TRUE(upgrades->completed.empty());
                  EXPECT_TRUE(upgrades->getDownloadedUpgradeInfo().isNull());
                  EXPECT_FALSE(upgrades->getDownloadingUpgradeResourceId().isNull());
                }
                // The link comes back after its reconnect wait on the moved
                // clock; the download goes on over it.
                const auto finished = [&] { return !upgrades->completed.empty(); };
                for (int step = 0; step < 120 && !finished(); ++step) {
                  moveClock(context, std::chrono::seconds(15));
                  qeltest::RunLoopUntil(
                      [&] {
                        pumpUntil(context, [] { return true; });
                        return finished();
                      },
                      std::chrono::milliseconds(100));
                }
                ASSERT_EQ(upgrades->completed.size(), 1u);
                const JexString received = upgrades->completed.front();
                EXPECT_EQ(narrow(received).rfind("/Home/data/", 0), 0u) << narrow(received);
                EXPECT_FALSE(std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(received.c_str()))->exists());
                EXPECT_EQ(packageCopies(), 0);
                EXPECT_TRUE(upgrades->getDownloadedUpgradeInfo().isNull());
                EXPECT_FALSE(upgrades->isUpgradeDownloaded());
                EXPECT_FALSE(context.isPaused());
                EXPECT_TRUE(sawEvent("transfer info resource/77"));
              }),
              E_SUCCESS);
  }
}
