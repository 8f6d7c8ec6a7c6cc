// The account's service states: what the relay answers and the engine
// sets, activation and deactivation requests, the advertisement of the
// account's services and the state queries.

#include <gtest/gtest.h>

#include <algorithm>

#include "JexClientConfig.h"
#include "JexClientService.h"
#include "JexClientSettingsMediator.h"
#include "JexClientSyncServiceFixture.h"
#include "JexClientTestContext.h"
#include "JexEndpointInfo.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexTransportProfile.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
class JexClientAccountServicesTest : public ClientCoreTest {
 protected:
  // An account with its record, its endpoint (so a settings mediator) and
  // mail and contacts offered by the device.
  static JexClientAccount* newAccount(TestContext& context) {
    JexClientAccount* account = context.createAccount(JexString(u"corp"), 1, JexString(u"user"), JexString(), 4);
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 5);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    const JexTransportAddress endpoint(0xC00001, 0x40000003, account->getAccountId());
    account->setEndpointInfo(&info);
    account->setEndpointAddress(&endpoint);
    JexIntArrayMap offered(2);
    offered.put(256, JexIntArrayMap(1));
    offered.put(258, JexIntArrayMap(1));
    context.getConfig()->setAvailableServices(account->getAccountId(), offered);
    return account;
  }
  static int count(const std::vector<uint32_t>& ids, uint32_t id) {
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }
  // The newest queued settings request's state for the service (255: none).
  static uint8_t requested(JexClientAccount* account, uint16_t service) {
    return account->getAccountSettingsMediator()->getPendingServiceStateChange(service);
  }
};
}  // namespace

TEST_F(JexClientAccountServicesTest, StatesTheRelayAnswers) {
  // The mail service keeps its items in a store of the test's own.
  clientcore::SyncContext context;
  JexClientAccount* account = newAccount(context);
  const uint8_t id = account->getAccountId();
  JexClientConfig* config = context.getConfig();
  struct Step {
    uint8_t state;
    bool remote;
    uint8_t stored;
    bool active;
  } steps[] = {
      {JEX_SERVICE_ENABLED, true, JEX_SERVICE_ENABLED, true},         // made
      {JEX_SERVICE_SEMI_ENABLED, true, JEX_SERVICE_ENABLED, true},    // remote 2 ignored
      {JEX_SERVICE_ERROR, true, JEX_SERVICE_SEMI_ENABLED, true},      // remote 3 kept as 2
      {JEX_SERVICE_PAUSED, true, JEX_SERVICE_PAUSED, true},           // stored only
      {JEX_SERVICE_ERROR, false, JEX_SERVICE_ERROR, true},            // local error: activation unchanged
      {JEX_SERVICE_DISABLED, true, JEX_SERVICE_DISABLED, true},       // taken down by tasks 502, 306
  };
  for (const Step& s : steps) {
    EXPECT_EQ(JEX_S_OK, account->execSetServiceState(256, s.state, s.remote, 0));
    EXPECT_EQ(s.stored, config->getServiceState(id, 256)) << int(s.state);
    EXPECT_EQ(s.active, account->getActiveServiceById(256) != nullptr) << int(s.state);
    // The service's start-up (task 501) runs before the next change.
    if (s.state == JEX_SERVICE_ENABLED) advance(context, 0);
  }
  // The local error went to the relay.
  EXPECT_EQ(JEX_SERVICE_ERROR, requested(account, 256));
  advance(context, 1000);
  EXPECT_EQ(nullptr, account->getActiveServiceById(256));
  EXPECT_FALSE(config->isServiceActive(id, 256));
  EXPECT_EQ(1, count(context.observer->notifications, 41));
  EXPECT_EQ(1, count(context.observer->notifications, 12));
  // Each handled change was told (the ignored remote 2 is not one).
  EXPECT_EQ(5, count(context.observer->notifications, 11));
}

TEST_F(JexClientAccountServicesTest, ActivationOutcomesQueueTheInitialisationTasks) {
  TestContext context;
  JexClientAccount* account = newAccount(context);
  const uint8_t id = account->getAccountId();
  // The contact search: a plain service, so no sync stores are needed.
  account->execSetServiceState(261, JEX_SERVICE_ENABLED, true, 0);
  advance(context, 1000);
  const clientcore::FinishedTask* first = nullptr;
  for (const auto& f : context.observer->finished)
    if (f.type == JEX_TASK_SERVICE_INITIALIZED && !first) first = &f;
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(JEX_TASK_STATE_SUCCEEDED, first->state);

  // Already active (the stored state cleared first so that it is handled):
  // task 305 ends cancelled.
  context.getConfig()->setServiceState(id, 261, JEX_SERVICE_DISABLED, 0);
  context.observer->finished.clear();
  account->execSetServiceState(261, JEX_SERVICE_ENABLED, true, 0);
  // An unsupported content id: task 305 ends failed, the id stays out.
  account->execSetServiceState(999, JEX_SERVICE_ENABLED, true, 0);
  advance(context, 1000);
  std::vector<JexClientTaskState> outcomes;
  int reconnects = 0;
  for (const auto& f : context.observer->finished) {
    if (f.type == JEX_TASK_SERVICE_INITIALIZED) outcomes.push_back(f.state);
    if (f.type == JEX_TASK_SERVICE_RECONNECT) ++reconnects;
  }
  EXPECT_EQ((std::vector<JexClientTaskState>{JEX_TASK_STATE_CANCELLED, JEX_TASK_STATE_FAILED}), outcomes);
  EXPECT_EQ(2, reconnects);
  EXPECT_FALSE(context.getConfig()->isServiceActive(id, 999));
}

TEST_F(JexClientAccountServicesTest, RequestsGoToTheRelayAndTheLocalAccountAppliesAtOnce) {
  TestContext context;
  JexClientAccount* account = newAccount(context);
  account->activateService(256);
  EXPECT_EQ(JEX_SERVICE_ENABLED, requested(account, 256));
  EXPECT_EQ(nullptr, account->getActiveServiceById(256));
  // Not active: still asked of the relay, and told as removed.
  account->deactivateService(258, true);
  EXPECT_EQ(JEX_SERVICE_DISABLED, requested(account, 258));
  EXPECT_EQ(1, count(context.observer->notifications, 41));

  JexClientAccount* local = context.addTestAccount(JEX_ACCOUNT_ID_LOCAL);
  local->activateService(278);
  EXPECT_NE(nullptr, local->getActiveServiceById(278));
}

TEST_F(JexClientAccountServicesTest, DeactivatingAllAsksTheRelayOnceAndTakesEachDown) {
  // Mail keeps its items in a store of the test's own.
  clientcore::SyncContext context;
  JexClientAccount* account = newAccount(context);
  const uint8_t id = account->getAccountId();
  for (uint16_t service : {256, 261}) account->execSetServiceState(service, JEX_SERVICE_ENABLED, true, 0);
  advance(context, 1000);
  ASSERT_EQ(2u, account->getNumActiveServices());
  account->deactivateAllServices();
  EXPECT_EQ(JEX_SERVICE_DISABLED, requested(account, 261));
  EXPECT_EQ(JEX_SERVICE_DISABLED, requested(account, 256));
  // Each starts its task 502; the account's one blocking task 306 is the
  // last one's, so the relay's answers take down what is left.
  advance(context, 1000);
  EXPECT_EQ(1u, account->getNumActiveServices());
  for (uint16_t service : {256, 261}) account->setServiceState(service, JEX_SERVICE_DISABLED);
  advance(context, 1000);
  EXPECT_EQ(0u, account->getNumActiveServices());
  EXPECT_FALSE(context.getConfig()->isServiceActive(id, 261));
  EXPECT_FALSE(context.getConfig()->isServiceActive(id, 256));
  EXPECT_EQ(2, count(context.observer->notifications, 41));

  // The local account applies the state at once.
  JexClientAccount* local = context.addTestAccount(JEX_ACCOUNT_ID_LOCAL);
  local->activateService(261);
  advance(context, 1000);
  ASSERT_NE(nullptr, local->getActiveServiceById(261));
  local->deactivateAllServices();
  EXPECT_EQ(JEX_SERVICE_DISABLED, context.getConfig()->getServiceState(JEX_ACCOUNT_ID_LOCAL, 261));
  advance(context, 1000);
  EXPECT_EQ(nullptr, local->getActiveServiceById(261));
}

TEST_F(JexClientAccountServicesTest, AdvertisementAndFullState) {
  TestContext context;
  JexClientAccount* account = newAccount(context);
  const uint8_t id = account->getAccountId();
  account->execSetServiceState(256, JEX_SERVICE_ENABLED, true, 0);
  std::vector<JexServiceState> advertised;
  EXPECT_EQ(JEX_S_OK, account->buildServiceAdvertisement(advertised));
  ASSERT_EQ(2u, advertised.size());
  EXPECT_EQ(256, advertised[0].service);
  EXPECT_EQ(JEX_SERVICE_ENABLED, advertised[0].state);
  EXPECT_EQ(258, advertised[1].service);
  EXPECT_EQ(JEX_SERVICE_DISABLED, advertised[1].state);

  EXPECT_EQ(JEX_S_OK, account->advertiseServicesIfNecessary());
  EXPECT_EQ(JEX_S_NOTHING_TO_DO, account->advertiseServicesIfNecessary());

  EXPECT_EQ(JEX_S_OK, account->processServiceAdvertisement({JexServiceState(256, 1), JexServiceState(261, 0)}));
  JexObjectList remote = context.getConfig()->getAvailableRemoteServices(id);
  ASSERT_EQ(2u, remote.getSize());
  EXPECT_EQ(261, remote.getShortAt(1, 0));

  account->execSetServiceState(256, JEX_SERVICE_ERROR, true, 0);  // kept as 2
  account->getAccountSettingsMediator()->rollBack();
  EXPECT_EQ(JEX_S_OK, account->requestAllServicesState());
  account->getAccountSettingsMediator()->commit();
  EXPECT_EQ(JEX_SERVICE_ENABLED, requested(account, 256));
}

TEST_F(JexClientAccountServicesTest, Queries) {
  TestContext context;
  JexClientAccount* account = newAccount(context);
  account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
  // The configuration answers 0 for a service it does not list as active.
  context.getConfig()->activateService(account->getAccountId(), 257);
  // The relay offers mail: the account is not paused by its services.
  JexObjectList remote;
  remote.add(JexShort(256));
  context.getConfig()->setAvailableRemoteServices(account->getAccountId(), remote);
  struct Case {
    uint8_t state;
    bool problem, paused, disabled, valid;
  } cases[] = {
      {JEX_SERVICE_ENABLED, false, false, false, true},  {JEX_SERVICE_SEMI_ENABLED, true, false, false, false},
      {JEX_SERVICE_ERROR, true, false, false, false},    {JEX_SERVICE_PAUSED, false, true, false, false},
      {JEX_SERVICE_DISABLED, false, false, true, true},
  };
  for (const Case& c : cases) {
    context.getConfig()->setServiceState(account->getAccountId(), 257, c.state, 0);
    EXPECT_EQ(c.problem, account->isServiceInProblemState(257)) << int(c.state);
    EXPECT_EQ(c.paused, account->isServicePaused(257)) << int(c.state);
    EXPECT_EQ(c.disabled, account->isServiceDisabled(257)) << int(c.state);
    EXPECT_EQ(c.valid, account->isServiceStateValidForDataExchange(257)) << int(c.state);
  }
  // Unknown and not active: disabled.
  EXPECT_TRUE(account->isServiceDisabled(261));
  account->setAccountStatus(JEX_ACCOUNT_STATUS_REGISTERED, 0);
  context.getConfig()->setServiceState(account->getAccountId(), 257, JEX_SERVICE_ENABLED, 0);
  EXPECT_FALSE(account->isServiceStateValidForDataExchange(257));

  context.getConfig()->setServiceState(account->getAccountId(), 257, JEX_SERVICE_ERROR, 0);
  JexObjectList ids(2);
  EXPECT_TRUE(account->hasAnyServicesInProblemState(&ids));
  EXPECT_EQ(1u, ids.getSize());
  EXPECT_TRUE(account->hasAnyServicesInProblemState(nullptr));
}
