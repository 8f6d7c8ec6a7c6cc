// One account end to end against the relay emulator, through the account's
// own tasks: registered with its endpoint (301), logged in (302), a service
// activated through the settings mediator and started, the account removed;
// after a restart the configuration file is read from outside by the
// python3 store reader and holds no trace of it, while the device's own
// record survived.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "JexAbstractFile.h"
#include "JexClientService.h"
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

class AccountOverRelayTest : public RelayProvisioningTest {
 protected:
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
  // A folder path ends with its separator.
  static bool exists(JexString path) {
    if (path.getLength() > 1 && path.c_str()[path.getLength() - 1] == u'/') path = path.substring(0, path.getLength() - 1);
    return std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(path.c_str()))->exists();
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

}  // namespace
