// The account's endpoint status, online state, silence check, status
// messages to the connector, pause and profile updates.

#include <gtest/gtest.h>

#include <algorithm>

#include "JexClientConfig.h"
#include "JexClientSyncService.h"
#include "JexClientTestContext.h"
#include "JexEndpointInfo.h"
#include "JexNumbers.h"
#include "JexTransportProfile.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
class JexClientAccountOnlineTest : public ClientCoreTest {
 protected:
  static JexClientAccount* newAccount(TestContext& context) {
    JexClientAccount* account = context.createAccount(JexString(u"corp"), 1, JexString(u"user"), JexString(), 4);
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 5);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    const JexTransportAddress endpoint(0xC00001, 0x40000003, account->getAccountId());
    account->setEndpointInfo(&info);
    account->setEndpointAddress(&endpoint);
    return account;
  }
  static int count(const std::vector<uint32_t>& ids, uint32_t id) {
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }
  static int tasksOfType(const JexClientAccount* account, uint32_t type) {
    int n = 0;
    for (int32_t i = 0; i < account->getTaskCount(); ++i) n += account->getTaskAt(i)->getTaskType() == type ? 1 : 0;
    return n;
  }
};
}  // namespace

TEST_F(JexClientAccountOnlineTest, EndpointStatusChangesAreToldOnce) {
  TestContext context;
  JexClientAccount* account = newAccount(context);
  struct Step {
    JexEndpointStatus status;
    uint8_t code;
    int notifications;
    int nackQueries;
  } steps[] = {
      {JEX_ENDPOINT_NONE, 9, 0, 0},   // unchanged: only the code
      {JEX_ENDPOINT_UP, 240, 1, 0},   {JEX_ENDPOINT_UP, 240, 1, 0},
      {JEX_ENDPOINT_DOWN, 67, 2, 1},  // a refused route asks its reason
      {JEX_ENDPOINT_DOWN, 67, 2, 1},  {JEX_ENDPOINT_UP, 240, 3, 1},
  };
  for (const Step& s : steps) {
    account->setEndpointStatus(s.status, s.code);
    EXPECT_EQ(s.status, account->getEndpointStatus());
    EXPECT_EQ(s.code, account->getLastNackCode());
    EXPECT_EQ(s.notifications, count(context.observer->notifications, 2));
    EXPECT_EQ(s.nackQueries, tasksOfType(account, JEX_TASK_GET_NACK_DETAILS));
  }
  // The link reported down fails a get-updates whose request went out,
  // saying so, and leaves one not yet sent to wait for the next link; up
  // makes the last status good again.
  const uint32_t unsent = account->addLocalAsyncTask(JEX_TASK_TYPE_GET_UPDATES, JexObject(), 60000, false);
  const uint32_t waiting = account->addLocalAsyncTask(JEX_TASK_TYPE_GET_UPDATES, JexObject(), 60000, false);
  account->taskInProgress(account->getTask(waiting), 300000, false);
  account->setAccountConnectionUp(false, true, 16);
  EXPECT_EQ(JEX_ENDPOINT_DOWN, account->getEndpointStatus());
  EXPECT_EQ(1, account->getPendingDataTimeOuts());
  ASSERT_NE(account->getTask(waiting), nullptr);
  EXPECT_EQ(JEX_TASK_STATE_FAILED, account->getTask(waiting)->getTaskState());
  EXPECT_EQ(106, account->getTask(waiting)->getError().getCode());
  EXPECT_FALSE(account->getTask(waiting)->getError().getDescription().isEmpty());
  EXPECT_EQ(JEX_TASK_STATE_NEW, account->getTask(unsent)->getTaskState());
  account->cancelAllTasks();
  account->setAccountConnectionUp(true, false, 0);
  EXPECT_EQ(240, account->getLastNackCode());
  EXPECT_TRUE(account->lastEndpointStatusGood());
  account->setAccountStatus(JEX_ACCOUNT_STATUS_RELOGIN_NEEDED, 0);
  EXPECT_FALSE(account->lastEndpointStatusGood());
}

TEST_F(JexClientAccountOnlineTest, OnlineStateFollowsConnectionTasksSilenceAndPause) {
  TestContext context;
  // Past the start's five minutes of forced connection.
  advance(context, context.getMinForcedConnectAliveTimeMs() + 1);
  JexClientAccount* account = newAccount(context);
  EXPECT_FALSE(account->isPaused());  // no available services
  // A task that needs the link takes the account online; its end makes it
  // wait for silence, and with nothing pending it goes offline.
  account->addLocalAsyncTask(JEX_TASK_PING_CONNECTOR_CONNECTED, JexObject(), 60000, true);
  EXPECT_EQ(JEX_ONLINE_CONNECTION_TASK, account->getOnlineState());
  account->cancelAllTasks();
  EXPECT_EQ(JEX_ONLINE_WAITING_FOR_SILENCE, account->getOnlineState());
  EXPECT_EQ(1, tasksOfType(account, JEX_TASK_TRANSPORT_SILENCE_CHECK));
  advance(context, 0);
  EXPECT_EQ(JEX_ONLINE_OFFLINE, account->getOnlineState());

  // Inside the push window connection tasks change nothing.
  account->setOnlineState(JEX_ONLINE_PUSH_WINDOW);
  account->connectionRequirementChanged(true);
  account->connectionRequirementChanged(false);
  EXPECT_EQ(JEX_ONLINE_PUSH_WINDOW, account->getOnlineState());

  // Pause is stored under key 52; a paused account skips push-window
  // refreshes; resume starts over from 0.
  account->pause();
  EXPECT_TRUE(account->isPaused());
  const JexObject stored = context.getConfig()->getValue(account->getAccountId(), JEX_CFG_ACC_PAUSED);
  ASSERT_EQ(JEX_TYPE_BOOLEAN, stored.getType());
  EXPECT_TRUE(JexBoolean(stored).getValue());
  EXPECT_EQ(0u, account->refreshPushWindowTracking());
  EXPECT_EQ(0, tasksOfType(account, JEX_TASK_PUSH_WINDOW_REFRESH));
  account->resume();
  EXPECT_EQ(JEX_ONLINE_NONE, account->getOnlineState());
  EXPECT_FALSE(JexBoolean(context.getConfig()->getValue(account->getAccountId(), JEX_CFG_ACC_PAUSED)).getValue());
  // Without a push window in the profile: offline.
  account->refreshPushWindowTracking();
  EXPECT_EQ(JEX_ONLINE_OFFLINE, account->getOnlineState());

  // Every service the relay and the device offer is paused: the account is.
  JexIntArrayMap offered(1);
  offered.put(256, JexIntArrayMap(1));
  context.getConfig()->setAvailableServices(account->getAccountId(), offered);
  JexObjectList remote;
  remote.add(JexShort(256));
  context.getConfig()->setAvailableRemoteServices(account->getAccountId(), remote);
  EXPECT_FALSE(account->isPaused());
  context.getConfig()->activateService(account->getAccountId(), 256);
  context.getConfig()->setServiceState(account->getAccountId(), 256, JEX_SERVICE_PAUSED, 0);
  EXPECT_TRUE(account->isPaused());
}

TEST_F(JexClientAccountOnlineTest, StatusMessagesAndProfileUpdates) {
  TestContext context;
  JexClientAccount* account = newAccount(context);
  account->setOnlineState(JEX_ONLINE_PUSH_WINDOW);
  const uint32_t first = account->pingEndpoint(false);
  EXPECT_GE(first, JEX_TASK_FIRST_ID);
  EXPECT_EQ(first, account->pingEndpoint(true));
  // Without the link the message ends cancelled, without notification 1.
  advance(context, 0);
  const clientcore::FinishedTask* done = context.observer->find(first);
  ASSERT_NE(nullptr, done);
  EXPECT_EQ(JEX_TASK_STATE_CANCELLED, done->state);
  EXPECT_EQ(0, count(context.observer->notifications, 1));
  EXPECT_TRUE(account->taskTypeRequiresConnection(JEX_TASK_PING_CONNECTOR_CONNECTED));
  EXPECT_FALSE(account->taskTypeRequiresConnection(JEX_TASK_PING_CONNECTOR));

  // A profile update is pending until one is delivered: never written
  // counts as pending; a failed one marks it pending.
  const uint32_t update = account->sendPendingAccountProfileUpdates();
  EXPECT_GE(update, JEX_TASK_FIRST_ID);
  account->finishTask(account->getTask(update), JEX_TASK_STATE_FAILED, JexObject(), 104);
  advance(context, 0);
  EXPECT_TRUE(JexBoolean(context.getConfig()->getValue(account->getAccountId(), JEX_CFG_ACC_PROFILE_UPDATE_PENDING))
                  .getValue());
  context.getConfig()->setValue(account->getAccountId(), JEX_CFG_ACC_PROFILE_UPDATE_PENDING, JexBoolean(false));
  EXPECT_EQ(JEX_TASK_ID_NOTHING_STARTED, account->sendPendingAccountProfileUpdates());
}
