// One account end to end against the relay emulator, through the account's
// own tasks: registered with its endpoint (301), logged in (302), a service
// activated through the settings mediator and started, the account removed;
// after a restart the configuration file is read from outside by the
// python3 store reader and holds no trace of it, while the device's own
// record survived. With the emulator as the account's settings and sync
// server: the mediator's exchanges (an enabling granted, one refused, a
// value the relay forces), pushed mail, and a local change sent on the send
// schedule (the low-priority delay, then the back-off after refusals) on a
// driven clock; the settings and configuration read from outside after a
// restart. With the emulator as the account's IM gateway: a message taken by
// the gateway on a link that then went silent is not sent again on the next
// link (its outcome is unknown, and the relay keeps no ids of the messages
// it takes): it ends timed out at its bound.

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "JexAbstractFile.h"
#include "JexClientInstantMessagingService.h"
#include "JexClientService.h"
#include "JexClientSyncService.h"
#include "JexInstantMessaging.h"
#include "JexMail.h"
#include "JexClientSettingsMediator.h"
#include "JexClientSyncServiceFixture.h"
#include "JexRelayProvisioningFixture.h"

namespace {

using namespace relayprov;

// The relay link of the tests, with stores of the test's own for the sync
// services it starts.
class StoringSocketContext : public SocketContext {
 public:
  ~StoringSocketContext() override { uninitialize(); }
  JexResult createSyncServiceStores(JexClientService* service, JexClientSyncDataStore** store,
                                    JexClientSyncServiceInfo** info) override {
    databases.push_back(std::make_unique<clientcore::MemoryDatabase>());
    auto* dataStore = new JexClientSyncDataStore(databases.back().get(), service);
    *store = dataStore;
    *info = new JexCommonClientSyncServiceInfo(dataStore, service->getServiceId(), this);
    return JEX_S_OK;
  }
  std::vector<std::unique_ptr<clientcore::MemoryDatabase>> databases;
};

// The final states of the finished tasks that were given recordEnd, by id.
std::map<uint32_t, JexClientTaskState> g_ended;
// And what they tell of their end (their error's text).
std::map<uint32_t, std::u16string> g_told;
void recordEnd(JexClientTask* task) {
  g_ended[task->getTaskId()] = task->getTaskState();
  const JexString told = task->getError().isNull() ? JexString() : task->getError().getDescription();
  g_told[task->getTaskId()] = told.isNull() ? u"" : told.c_str();
}

// As on the handset, a task that needs the link is deferred up to 8 times
// (2 s each) while it is down, not failed at once.
class PlatformDeferralsContext : public StoringSocketContext {
 public:
  int getTaskMaxDelayCount(JexClientTask*) override { return 8; }
};

// A driven clock and the IM service of an account whose relay link goes
// mute at its first keep-alive, for the tests of IMs on a silent link.
class SilentLinkIM {
 public:
  // Moves the clock and runs what fell due.
  void move(SocketContext& context, std::chrono::milliseconds by) {
    clock.Advance(by);
    now += by;
    pumpUntil(context, [] { return true; });
  }
  // Runs the loop for a moment of real time (the relay's answers take
  // some), or until done holds.
  template <class Done>
  bool settle(SocketContext& context, Done done) {
    return qeltest::RunLoopUntil(
        [&] {
          runDue(context);
          return done();
        },
        std::chrono::milliseconds(500));
  }
  // Queues an IM to bob; its id.
  uint32_t send(const char16_t* body) {
    JexInstantMessage message;
    message.setToUserId(JexString(u"bob@example.org"));
    message.setBody(JexString(body));
    const uint32_t id = im->addLocalAsyncTask(JEX_TASK_IM_SEND_MESSAGE, message, 0, true);
    im->getTask(id)->setCompletionHandler(recordEnd);
    return id;
  }
  qeltest::ManualClock clock;
  std::chrono::milliseconds now{0};
  JexClientInstantMessagingService* im = nullptr;
};

class AccountOverRelayTest : public RelayProvisioningTest {
 protected:
  // Brings the logged-in account's gateway online and lets the quiet
  // link's keep-alive fall due and meet the silence (or the relay's event
  // named); false when a step did not come.
  bool untilMute(SilentLinkIM& link, PlatformDeferralsContext& context, JexClientAccount* ann,
                 const std::string& event = "link-mute") {
    if (!ann) return false;
    ann->activateService(283);
    ann->setServiceState(283, JEX_SERVICE_ENABLED);
    if (!pumpUntil(context, [&] { return ann->getActiveServiceById(283) != nullptr; })) return false;
    JexClientInstantMessagingService*& im = link.im;
    im = static_cast<JexClientInstantMessagingService*>(ann->getActiveServiceById(283));
    im->setOperationMode(JEX_IM_MODE_ONLINE, JEX_IM_REASON_UI);
    if (!pumpUntil(context, [&] {
          const JexClientRosterEntry bob = im->getRosterEntry(JexString(u"bob@example.org"), false);
          return im->getGatewayStatus() == JEX_IM_GATEWAY_ONLINE && !bob.isNull() &&
                 bob.getUnreadMessageCount() >= 1 && !context.mux()->hasPendingData();
        }))
      return false;
    for (int step = 0; step < 40 && !sawEvent(event); ++step) {
      link.move(context, std::chrono::seconds(10));
      pumpUntil(context, [&] { return sawEvent(event) || context.tasksOfType(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK) == 0; });
    }
    return sawEvent(event) && context.tasksOfType(JEX_TASK_KEEPALIVE_TIMEOUT_CHECK) == 1;
  }

  // The relay's link brings bytes and no whole packet from its first
  // keep-alive (the relay's options for it): the IMs of the test below.
  void imsOnALinkThatBringsBytesAlone(const std::vector<std::string>& trickle);
  // The gateway's count of IMs to bob with the body.
  int atGateway(const std::string& body) const {
    return eventsStartingWith("im in=request command=13 to=bob@example.org body=" + body);
  }
  // Runs the account's blocking task to its end; its final state.
  JexClientTaskState runBlocking(SocketContext& context, JexClientAccount* account, uint32_t id) {
    g_outcome = Outcome();
    JexClientTask* task = account->getBlockingTask();
    EXPECT_TRUE(task && task->getTaskId() == id);
    if (!task || task->getTaskId() != id) return 0;
    task->setCompletionHandler(recordOutcome);
    EXPECT_TRUE(pumpUntil(context, [] { return g_outcome.finished; }));
    return g_outcome.state;
  }
  // Account 1 connected, registered with its endpoint and logged in; null
  // when a step failed.
  JexClientAccount* loggedIn(SocketContext& context, int port) {
    connect(context, port);
    JexClientAccount* ann = account(context);
    ann->setEndpointAddress(&peer);
    if (runBlocking(context, ann, ann->registerAccount(JexString(u"pw"))) != JEX_TASK_STATE_DONE) return nullptr;
    return runBlocking(context, ann, ann->loginAccount(false)) == JEX_TASK_STATE_DONE ? ann : nullptr;
  }
  // A folder path ends with its separator.
  static bool exists(JexString path) {
    if (path.getLength() > 1 && path.c_str()[path.getLength() - 1] == u'/') path = path.substring(0, path.getLength() - 1);
    return std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(path.c_str()))->exists();
  }
  // The emulator as the account's settings and sync server, its content
  // (services, settings, sync) as JSON, with more of its options.
  std::unique_ptr<qeltest::PythonPeerProcess> relayWithContent(const std::string& json,
                                                              const std::vector<std::string>& options = {}) {
    const std::string path = HostPath("relay-content.json");
    FILE* out = fopen(path.c_str(), "w");
    if (out) {
      fputs(json.c_str(), out);
      fclose(out);
    }
    std::vector<std::string> command{JEX_RELAY_EMULATOR, "serve", "--peer", "--mode", "provision", "--master",
                                     masterHex, "--endpoint", "777", "--content", path, "--events", eventsPath()};
    command.insert(command.end(), options.begin(), options.end());
    return std::make_unique<qeltest::PythonPeerProcess>(command);
  }
  // The number of events starting with the text.
  int eventsStartingWith(const std::string& prefix) const {
    const std::vector<std::string> seen = events();
    return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
  }
  // Moves the driven clock on by ms and runs what falls due, then lets the
  // link settle until done holds.
  template <class Done>
  bool advance(SocketContext& context, int64_t ms, Done done) {
    clienttest::g_timerNowMs += ms;
    return pumpUntil(context, done);
  }
  // The store reader's JSON of the file, "" when it refused it.
  std::string readStore(const std::string& relative) {
    std::string out;
    const std::string command = "/usr/bin/python3 '" JEX_STORE_READER "' '" + HostPath(relative) + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    return pclose(pipe) == 0 ? out : std::string();
  }
};

TEST_F(AccountOverRelayTest, RegisteredLoggedInServiceStartedThenRemovedAndGoneAfterARestart) {
  auto relay = relayWithEndpoint("normal");
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              StoringSocketContext context;
              connect(context, relay->IntField("port"));
              JexClientAccount* ann = account(context);
              ann->setEndpointAddress(&peer);

              // Registration agrees the endpoint's key: registered, the
              // account then logs in.
              EXPECT_EQ(JEX_TASK_STATE_DONE, runBlocking(context, ann, ann->registerAccount(JexString(u"pw"))));
              ASSERT_NE(nullptr, ann->getEndpointInfo());
              EXPECT_EQ(16u, ann->getEndpointInfo()->getKey().getSize());
              EXPECT_EQ(JEX_ACCOUNT_STATUS_REGISTERED, ann->getAccountStatus());

              // The login names the account's server and its services.
              EXPECT_EQ(JEX_TASK_STATE_DONE, runBlocking(context, ann, ann->loginAccount(false)));
              EXPECT_EQ(JEX_ACCOUNT_STATUS_ACTIVE, ann->getAccountStatus());
              // A first login tells the client's (here minimal) supported properties.
              EXPECT_FALSE(context.getConfig()->getValue(JEX_CFG_SUPPORTED_PROPERTIES).isNull());
              // The endpoint took the login (user name and password among it).
              const std::vector<std::string> seen = events();
              EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& e) {
                return e.rfind("endpoint-login ", 0) == 0 && e.find(",f,") != std::string::npos &&
                       e.find(",14,") != std::string::npos;
              }));
              EXPECT_EQ(2u, context.getConfig()->getAvailableRemoteServices(kAccount).getSize());
              ASSERT_NE(nullptr, ann->getAccountSettingsMediator());

              // Activation is asked of the relay first; its answer makes
              // and starts the service (501, then 305 told as notification 12).
              ann->activateService(256);
              EXPECT_EQ(JEX_SERVICE_ENABLED, ann->getAccountSettingsMediator()->getPendingServiceStateChange(256));
              EXPECT_EQ(nullptr, ann->getActiveServiceById(256));
              ann->setServiceState(256, JEX_SERVICE_ENABLED);
              ASSERT_TRUE(pumpUntil(context, [&] {
                return std::count(context.observer->notifications.begin(), context.observer->notifications.end(), 12) > 0;
              }));
              ASSERT_NE(nullptr, ann->getActiveServiceById(256));
              EXPECT_TRUE(ann->getActiveServiceById(256)->isInitialized());
              EXPECT_TRUE(context.getConfig()->isServiceActive(kAccount, 256));

              // Removal: the services' data, then the account, told once.
              const JexString folder = context.getAccountDataFilePath(ann, JexString(u""));
              EXPECT_TRUE(exists(folder));
              // Read from outside, the configuration holds the account.
              EXPECT_NE(std::string::npos, readStore("Home/data/a0/cfg.bin").find("\"ann\""));
              context.removeAccount(ann);
              ASSERT_TRUE(pumpUntil(context, [&] { return context.getAccountById(kAccount, true) == nullptr; }));
              EXPECT_EQ(1, std::count(context.observer->notifications.begin(), context.observer->notifications.end(), 14));
              EXPECT_FALSE(exists(folder));
              // The relay heard the account's logout.
              ASSERT_TRUE(pumpUntil(context, [&] {
                const std::vector<std::string> heard = events();
                return std::find(heard.begin(), heard.end(), "endpoint-logout") != heard.end();
              }));
            }),
            E_SUCCESS);

  // A restart finds no account; the configuration read from outside holds
  // the device's profile and no record of account 1.
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              EXPECT_EQ(nullptr, context.getAccountById(kAccount, true));
              EXPECT_EQ(0u, context.getNumAccounts(false));
            }),
            E_SUCCESS);
  const std::string config = readStore("Home/data/a0/cfg.bin");
  ASSERT_FALSE(config.empty());
  EXPECT_NE(std::string::npos, config.find("\"s:pub_key\""));
  EXPECT_NE(std::string::npos, config.find("\"s:dev_prof\""));
  EXPECT_EQ(std::string::npos, config.find("\"ann\""));
  EXPECT_EQ(std::string::npos, config.find("\"pw\""));
}

TEST_F(AccountOverRelayTest, SettingsExchangesAndALocalChangeOnTheSendScheduleWithTheRelaysServer) {
  // The relay offers mail and contacts, forces a mail age of 3 days, refuses
  // contacts, pushes one mail and refuses the device's first six sync requests.
  const std::string mail = "{\"id\":16,\"parent\":5,\"op\":1,\"lc\":0,\"rc\":1,\"data\":{\"" +
                           std::to_string(JEX_KEY_MAIL_SUBJECT) + "\":\"Weekly report\"}}";
  auto relay = relayWithContent("{\"services\":[256,258],\"settings\":{\"refuse\":[258],\"forced\":{\"256\":{\"1\":3}}},"
                                "\"sync\":{\"refuse\":6,\"push\":{\"256\":[{\"type\":2,\"changes\":1,\"items\":[" +
                                mail + "]}]}}}");
  clienttest::g_timerNowMs = 1700000000000;
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              StoringSocketContext context;
              JexClientAccount* ann = loggedIn(context, relay->IntField("port"));
              ASSERT_NE(nullptr, ann);
              JexClientSettingsMediator* mediator = ann->getAccountSettingsMediator();
              ASSERT_NE(nullptr, mediator);
              const auto idle = [&] { return !mediator->isRequestPending() && mediator->getQueuedRequestCount() == 0; };
              ASSERT_TRUE(pumpUntil(context, idle));

              // Enabling mail: the request waits for the relay's answer, which
              // grants it; the relay then forces the mail age, which the device
              // stores and accepts.
              ann->activateService(256);
              EXPECT_EQ(JEX_SERVICE_ENABLED, mediator->getPendingServiceStateChange(256));
              // Sending resumes from the account's task; a second change
              // while the first is out waits in the queue.
              ASSERT_TRUE(pumpUntil(context, [&] { return mediator->isRequestPending(); }));
              ann->activateService(258);
              EXPECT_EQ(2u, mediator->getQueuedRequestCount());
              ASSERT_TRUE(pumpUntil(context, [&] {
                return idle() && eventsStartingWith("settings-response ") == 1 && ann->getActiveServiceById(256) &&
                       ann->getActiveServiceById(256)->isInitialized();
              }));
              EXPECT_EQ(1, eventsStartingWith("settings-request adv= states=256:1 "));
              EXPECT_EQ(1, eventsStartingWith("settings-request adv= states=258:1 "));
              EXPECT_TRUE(sawEvent("settings-response adv= states= values=256:0:1/20"));
              EXPECT_EQ(2000u, mediator->getRetryDelay());
              bool forced = false;
              const JexObject age = mediator->getSettingsMediator(256)->getLocalValue(0, 1, &forced);
              EXPECT_EQ(3, JexInteger(age).getValue());
              EXPECT_TRUE(forced);
              // Contacts were refused: disabled, no service made.
              EXPECT_EQ(nullptr, ann->getActiveServiceById(258));
              EXPECT_EQ(JEX_SERVICE_DISABLED, ann->getServiceState(258));
              EXPECT_EQ(JEX_SERVICE_ENABLED, ann->getServiceState(256));

              // A check for updates brings the relay's mail.
              auto* service = static_cast<JexClientSyncService*>(ann->getActiveServiceById(256));
              ASSERT_GE(service->getUpdates(), JEX_TASK_FIRST_ID);
              ASSERT_TRUE(pumpUntil(context, [&] {
                return eventsStartingWith("sync-results 256 ") == 1 && !context.databases.empty() &&
                       context.databases.back()->items.size() == 1;
              }));
              clientcore::MemoryDatabase* db = context.databases.back().get();
              EXPECT_TRUE(JexMail(db->items.begin()->second).getSubject().equals(JexString(u"Weekly report")));

              // The user changes the mail: an update is low priority and waits
              // the 90 s delay on the driven clock.
              uint8_t version = 2;
              const auto change = [&] {
                auto* item = new clientcore::NumberId(db->items.begin()->first, 101);
                auto* folder = new clientcore::NumberId(5, 1);
                auto* key = new clientcore::ByteKey(version++);
                JexMail update;
                update.setSubject(JexString(u"Weekly report (read)"));
                db->notifyHandlers(service, item, nullptr, folder, JEX_SYNC_OP_UPDATE, key, &update);
                item->release();
                folder->release();
                key->release();
              };
              change();
              const auto sentRequests = [&] {
                return eventsStartingWith("sync-refused 256 ") + eventsStartingWith("sync-accepted 256 ");
              };
              ASSERT_TRUE(advance(context, 89000, [] { return true; }));
              qeltest::RunLoopFor(std::chrono::milliseconds(50));
              EXPECT_EQ(0, sentRequests());
              ASSERT_TRUE(advance(context, 1000, [&] { return sentRequests() == 1; }));

              // Each refusal backs off: a change made meanwhile waits for the
              // resend, whose delay doubles from 60 s up to 15 minutes.
              const int64_t backOff[] = {60000, 120000, 240000, 480000, 900000, 900000};
              for (int64_t delay : backOff) {
                SCOPED_TRACE(delay);
                ASSERT_TRUE(pumpUntil(context, [&] { return service->getSyncContentHandler()->sentPackageCount() == 0; }));
                change();
                const int before = sentRequests();
                ASSERT_TRUE(advance(context, delay - 1000, [] { return true; }));
                qeltest::RunLoopFor(std::chrono::milliseconds(50));
                EXPECT_EQ(before, sentRequests());
                ASSERT_TRUE(advance(context, 1000, [&] { return sentRequests() == before + 1; }));
              }
              // The seventh was taken: the change is gone from the log, the
              // back-off starts over.
              EXPECT_EQ(6, eventsStartingWith("sync-refused 256 "));
              EXPECT_EQ(1, eventsStartingWith("sync-accepted 256 "));
              ASSERT_TRUE(pumpUntil(context, [&] {
                return service->getSyncContentHandler()->sentPackageCount() == 0 &&
                       service->getTxLog()->getChangeCount(0, JEX_SYNC_ITEM_STATE_PENDING) == 0;
              }));
              EXPECT_EQ(60000u, service->getResendDelayMs());
            }),
            E_SUCCESS);
  clienttest::g_timerNowMs = 0;

  // After a restart, read from outside: the configuration holds the account
  // with mail active, the settings the forced mail age; the engine takes the
  // account up again from them.
  const std::string config = readStore("Home/data/a0/cfg.bin");
  EXPECT_NE(std::string::npos, config.find("\"ann\"")) << config;
  const std::string settings = readStore("Home/data/a0/settings.bin");
  EXPECT_NE(std::string::npos, settings.find("\"l:1\": 3")) << settings;
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              StoringSocketContext context;
              context.loadAccountInfo();
              JexClientAccount* ann = context.getAccountById(kAccount, true);
              ASSERT_NE(nullptr, ann);
              EXPECT_TRUE(context.getConfig()->isServiceActive(kAccount, 256));
              EXPECT_FALSE(context.getConfig()->isServiceActive(kAccount, 258));
              uint16_t flags = 0;
              const JexObject age =
                  context.getSettings()->getServiceInfo(kAccount, 256, JexLong(0, 1), &flags, JEX_SETTINGS_EXTERNAL);
              EXPECT_EQ(3, JexInteger(age).getValue());
              EXPECT_EQ(0x01, flags & 0x01);
              // The account runs as before: its endpoint known again, so its
              // settings exchange, and its mail service made and started.
              EXPECT_EQ(JEX_ACCOUNT_STATUS_ACTIVE, ann->getAccountStatus());
              ASSERT_NE(nullptr, ann->getEndpointInfo());
              EXPECT_EQ(16u, ann->getEndpointInfo()->getKey().getSize());
              EXPECT_NE(nullptr, ann->getAccountSettingsMediator());
              JexClientService* mailService = ann->getActiveServiceById(256);
              ASSERT_NE(nullptr, mailService);
              EXPECT_TRUE(mailService->isInitialized());
              EXPECT_EQ(nullptr, ann->getActiveServiceById(258));
            }),
            E_SUCCESS);
}

// The relay's link goes silent at its first keep-alive after the gateway is
// online: it takes what comes (an IM reaches the gateway) and answers
// nothing. An IM sent while the keep-alive waits is not answered; 5 s on,
// with nothing from the link since, the link is probed: the keep-alive on
// its way gets the probe's bound, which ends the link, and the next one is
// made. The IM is not sent on it: whether the gateway has it is unknown to
// the engine, and a message sent again would be a new one to the relay. It
// ends timed out 60 s after it went, saying it may have been delivered, at
// the gateway once, and has the new link probed (it answers). An IM queued
// while the link is down (it never went out) goes on the new link, once,
// as does one sent on it.
TEST_F(AccountOverRelayTest, AnIMTakenOnALinkThatWentSilentIsNotSentAgainAndTimesOutAtItsBound) {
  auto relay = relayWithContent("{\"services\":[283],\"im\":true}", {"--connections", "3", "--mute-at-keepalive", "1"});
  SilentLinkIM link;
  std::chrono::milliseconds& now = link.now;
  g_ended.clear();
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              PlatformDeferralsContext context;
              ASSERT_TRUE(untilMute(link, context, loggedIn(context, relay->IntField("port"))));

              // Two seconds later an IM goes; the gateway takes it, the
              // answer never comes.
              link.move(context, std::chrono::seconds(2));
              const uint32_t held = link.send(u"into the silence");
              const std::chrono::milliseconds sent = now;
              ASSERT_TRUE(pumpUntil(context, [&] { return atGateway("into_the_silence") == 1; }));

              // Its answer overdue with nothing from the link since, the
              // link is probed: the keep-alive on its way is waited for no
              // more than the probe's bound from its sending (not its own
              // two minutes), and the link ends. The next one comes. An IM
              // queued while there is no link goes once it is up.
              const size_t before = context.observer->connectionEvents.size();
              JexClientConnectionManager* connection = context.getConnectionManager();
              const int probes = connection->getProbes();
              link.move(context, std::chrono::milliseconds(JexClientConnectionManager::kAnswerOverdueMs));
              EXPECT_EQ(connection->getProbes(), probes + 1);
              EXPECT_FALSE(wentDownSince(context, before));
              link.move(context, std::chrono::milliseconds(JexClientConnectionManager::kProbeBoundMs -
                                                      JexClientConnectionManager::kAnswerOverdueMs));
              ASSERT_TRUE(pumpUntil(context, [&] { return wentDownSince(context, before); }));
              EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_SOCKET_ERROR);
              const uint32_t waiting = link.send(u"while the link is down");
              for (int second = 0; second < 4 && context.getConnectionManager()->getState() != JEX_CONN_STATE_CONNECTED;
                   ++second) {
                link.move(context, std::chrono::seconds(1));
                pumpUntil(context, [&] {
                  return context.getConnectionManager()->getState() == JEX_CONN_STATE_CONNECTED ||
                         context.tasksOfType(JEX_TASK_CONNECT) == 0;
                });
              }
              ASSERT_EQ(context.getConnectionManager()->getState(), JEX_CONN_STATE_CONNECTED);
              // It waits for the link in steps of 2 s, then for its answer.
              for (int second = 0; second < 4 && !g_ended.count(waiting); ++second) {
                link.move(context, std::chrono::seconds(1));
                pumpUntil(context, [&] {
                  const JexClientTask* task = link.im->getTask(waiting);
                  return g_ended.count(waiting) || (task && task->getTaskState() == JEX_TASK_STATE_NEW);
                });
              }
              ASSERT_TRUE(pumpUntil(context, [&] { return g_ended.count(waiting) && !context.mux()->hasPendingData(); }));
              EXPECT_EQ(g_ended[waiting], JEX_TASK_STATE_SUCCEEDED);
              EXPECT_EQ(atGateway("while_the_link_is_down"), 1);
              // On the new link the first IM still waits, and was not sent again.
              EXPECT_FALSE(g_ended.count(held));
              EXPECT_EQ(atGateway("into_the_silence"), 1);

              // Its bound, 60 s after it went: timed out, at the gateway once.
              ASSERT_LT(now - sent, std::chrono::seconds(60));
              const int probesBefore = connection->getProbes();
              link.move(context, sent + std::chrono::seconds(60) - now);
              ASSERT_TRUE(pumpUntil(context, [&] { return g_ended.count(held) > 0; }));
              EXPECT_EQ(g_ended[held], JEX_TASK_STATE_TIMED_OUT);
              // It went out: it may have reached the gateway, and says so.
              EXPECT_NE(g_told[held].find(u"may have been delivered"), std::u16string::npos);
              EXPECT_EQ(atGateway("into_the_silence"), 1);
              // A request that timed out has the link it is on probed; this
              // one answers.
              EXPECT_EQ(connection->getProbes(), probesBefore + 1);
              ASSERT_TRUE(pumpUntil(context, [&] { return !connection->isProbing(); }));
              EXPECT_EQ(connection->getState(), JEX_CONN_STATE_CONNECTED);

              // The new link carries a new IM, once.
              const uint32_t after = link.send(u"after the silence");
              for (int second = 0; second < 4 && !g_ended.count(after); ++second) {
                link.move(context, std::chrono::seconds(1));
                pumpUntil(context, [&] { return g_ended.count(after) > 0; });
              }
              ASSERT_TRUE(pumpUntil(context, [&] { return g_ended.count(after) > 0; }));
              EXPECT_EQ(g_ended[after], JEX_TASK_STATE_SUCCEEDED);
              EXPECT_EQ(atGateway("after_the_silence"), 1);
              EXPECT_EQ(atGateway("into_the_silence"), 1);
              EXPECT_EQ(atGateway("while_the_link_is_down"), 1);
            }),
            E_SUCCESS);
}

// IMs every 10 s from the moment the relay's link went mute: the first
// goes out on it and gets no answer; the next finds the link's answers
// overdue and waits while the link is probed, which ends it, and goes on
// the next link, once, as does the one after it. The first ends timed out
// at its bound, at the gateway once, and has the new link probed: it
// answers, which leaves the keep-alive period as it was.
TEST_F(AccountOverRelayTest, IMsEveryTenSecondsOnALinkGoneSilentLoseAtMostTheFirst) {
  auto relay = relayWithContent("{\"services\":[283],\"im\":true}", {"--connections", "3", "--mute-at-keepalive", "1"});
  SilentLinkIM link;
  g_ended.clear();
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              PlatformDeferralsContext context;
              ASSERT_TRUE(untilMute(link, context, loggedIn(context, relay->IntField("port"))));
              JexClientConnectionManager* connection = context.getConnectionManager();
              const uint32_t first = link.send(u"first");
              const std::chrono::milliseconds sent = link.now;
              ASSERT_TRUE(pumpUntil(context, [&] { return atGateway("first") == 1; }));
              link.move(context, std::chrono::seconds(10));
              // Its answer overdue: the link is asked, the second IM waits.
              EXPECT_TRUE(connection->isProbing());
              const uint32_t second = link.send(u"second");
              EXPECT_FALSE(link.settle(context, [&] { return atGateway("second") > 0; }));
              const size_t links = context.observer->connectionEvents.size();
              // The probe's bound ends the link; the next one carries the
              // second and third IMs.
              link.move(context, std::chrono::seconds(10));
              const uint32_t third = link.send(u"third");
              for (int step = 0; step < 20 && !(g_ended.count(second) && g_ended.count(third)); ++step) {
                link.move(context, std::chrono::seconds(1));
                link.settle(context, [&] { return g_ended.count(second) && g_ended.count(third); });
              }
              ASSERT_TRUE(wentDownSince(context, links));
              ASSERT_TRUE(g_ended.count(second) && g_ended.count(third));
              EXPECT_EQ(g_ended[second], JEX_TASK_STATE_SUCCEEDED);
              EXPECT_EQ(g_ended[third], JEX_TASK_STATE_SUCCEEDED);
              EXPECT_FALSE(g_ended.count(first));
              // The first at its bound, once at the gateway, the others once.
              ASSERT_LT(link.now - sent, std::chrono::seconds(60));
              // Its time-out has the new link probed; that answers, and the
              // keep-alive period stays (the probe went early).
              const uint32_t period = connection->getKeepalivePeriod();
              const int probes = connection->getProbes();
              link.move(context, sent + std::chrono::seconds(60) - link.now);
              ASSERT_TRUE(pumpUntil(context, [&] { return g_ended.count(first) > 0; }));
              EXPECT_EQ(g_ended[first], JEX_TASK_STATE_TIMED_OUT);
              EXPECT_EQ(connection->getProbes(), probes + 1);
              ASSERT_TRUE(pumpUntil(context, [&] { return !connection->isProbing(); }));
              EXPECT_EQ(connection->getState(), JEX_CONN_STATE_CONNECTED);
              EXPECT_EQ(connection->getKeepalivePeriod(), period);
              for (const char* body : {"first", "second", "third"}) EXPECT_EQ(atGateway(body), 1) << body;
            }),
            E_SUCCESS);
}

// The relay's link starts a long packet at its first keep-alive and
// brings its bytes slowly, never its end (or stalls half-way): every
// answer waits behind it. An IM sent on it reaches the gateway and gets
// no answer; the link is probed once its answer is overdue, and a probe
// that met bytes alone keeps it for one more probe, which meets no whole
// packet either and ends it: the link is remade on its back-off. The IM
// is not sent again and ends timed out 60 s after it went, saying it may
// have been delivered, at the gateway once; one sent while the link was in
// doubt waits and goes on the next link, once, and so does one after.
void AccountOverRelayTest::imsOnALinkThatBringsBytesAlone(const std::vector<std::string>& trickle) {
  std::vector<std::string> options{"--connections", "3"};
  options.insert(options.end(), trickle.begin(), trickle.end());
  auto relay = relayWithContent("{\"services\":[283],\"im\":true}", options);
  SilentLinkIM link;
  std::chrono::milliseconds& now = link.now;
  g_ended.clear();
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              PlatformDeferralsContext context;
              ASSERT_TRUE(untilMute(link, context, loggedIn(context, relay->IntField("port")), "link-trickle"));
              JexClientConnectionManager* connection = context.getConnectionManager();
              const size_t links = context.observer->connectionEvents.size();
              // Real time passes on the loop for the relay's bytes to come.
              const auto bytesCome = [&] { link.settle(context, [] { return false; }); };

              link.move(context, std::chrono::seconds(2));
              const uint32_t into = link.send(u"into the trickle");
              const std::chrono::milliseconds sent = now;
              ASSERT_TRUE(pumpUntil(context, [&] { return atGateway("into_the_trickle") == 1; }));
              bytesCome();
              // Overdue: probed; the probe's bound; the link is in doubt
              // (slow, or already ended), an IM sent meanwhile waits.
              link.move(context, std::chrono::milliseconds(JexClientConnectionManager::kAnswerOverdueMs));
              bytesCome();
              link.move(context, std::chrono::seconds(10));
              const uint32_t meanwhile = link.send(u"while in doubt");
              EXPECT_FALSE(link.settle(context, [&] { return atGateway("while_in_doubt") > 0; }));
              // At most a second probe's bound later the link was remade;
              // the IM that waited goes on the new link.
              for (int second = 0; second < 40 && !g_ended.count(meanwhile); ++second) {
                link.move(context, std::chrono::seconds(1));
                bytesCome();
              }
              ASSERT_TRUE(wentDownSince(context, links));
              EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_SOCKET_ERROR);
              ASSERT_TRUE(g_ended.count(meanwhile));
              EXPECT_EQ(g_ended[meanwhile], JEX_TASK_STATE_SUCCEEDED);
              EXPECT_LE(now - sent, std::chrono::seconds(50));
              EXPECT_EQ(atGateway("while_in_doubt"), 1);
              EXPECT_FALSE(g_ended.count(into));

              // The first at its bound: timed out, at the gateway once.
              link.move(context, sent + std::chrono::seconds(60) - now);
              ASSERT_TRUE(pumpUntil(context, [&] { return g_ended.count(into) > 0; }));
              EXPECT_EQ(g_ended[into], JEX_TASK_STATE_TIMED_OUT);
              EXPECT_NE(g_told[into].find(u"may have been delivered"), std::u16string::npos);
              ASSERT_TRUE(pumpUntil(context, [&] { return !connection->isProbing(); }));
              EXPECT_EQ(connection->getState(), JEX_CONN_STATE_CONNECTED);

              const uint32_t after = link.send(u"after the trickle");
              for (int second = 0; second < 4 && !g_ended.count(after); ++second) {
                link.move(context, std::chrono::seconds(1));
                pumpUntil(context, [&] { return g_ended.count(after) > 0; });
              }
              ASSERT_TRUE(g_ended.count(after));
              EXPECT_EQ(g_ended[after], JEX_TASK_STATE_SUCCEEDED);
              for (const char* body : {"into_the_trickle", "while_in_doubt", "after_the_trickle"})
                EXPECT_EQ(atGateway(body), 1) << body;
            }),
            E_SUCCESS);
}

TEST_F(AccountOverRelayTest, AnIMOnALinkThatTricklesOnePacketEndsAtItsBoundAndTheLinkIsRemade) {
  imsOnALinkThatBringsBytesAlone({"--trickle-at-keepalive", "1"});
}

TEST_F(AccountOverRelayTest, AnIMOnALinkThatStallsHalfWayThroughAPacketEndsAtItsBoundAndTheLinkIsRemade) {
  imsOnALinkThatBringsBytesAlone({"--trickle-at-keepalive", "1", "--trickle-stall-after", "1200"});
}

}  // namespace
