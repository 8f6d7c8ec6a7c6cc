// The device API's account, service, task and ping functions over a real
// client context and its configuration store in a temporary host root.

#include <gtest/gtest.h>

#include <algorithm>

#include "JexClientConfig.h"
#include "JexClientTestContext.h"
#include "JexClientTransportManager.h"
#include "JexClientTransportSettings.h"
#include "JexDeviceAccountAPI.h"
#include "JexDeviceClientSettingsAPI.h"
#include "JexEngineApi.h"
#include "JexEndpointInfo.h"
#include "JexSecurityUtils.h"
#include "JexTransportProfile.h"

namespace {

using clientcore::TestContext;

class JexDeviceAccountAPITest : public clientcore::ClientCoreTest {
 protected:
  // An account with a configuration record, as provisioning makes them.
  static JexClientAccount* create(TestContext& context, uint16_t scope, const char16_t* user) {
    return JexAccountCreate(&context, u"conn", scope, user, nullptr, -1);
  }
};

TEST_F(JexDeviceAccountAPITest, CountAndIndexSkipTheLocalAccountAndThoseBeingRemoved) {
  TestContext context;
  context.addTestAccount(1);
  context.addTestAccount(252);
  context.addTestAccount(254);
  EXPECT_EQ(JexAccountGetCount(&context), 2);
  EXPECT_EQ(JexAccountGetByIndex(&context, 1, false)->getAccountId(), 252);
  EXPECT_EQ(JexAccountGetByIndex(&context, 2, false), nullptr);
  JexClientAccount* one = JexAccountGetById(&context, 1, false);
  ASSERT_NE(one, nullptr);
  one->setAccountStatus(JEX_ACCOUNT_STATUS_BEING_REMOVED, 0);
  EXPECT_EQ(JexAccountGetCount(&context), 1);
  EXPECT_EQ(JexAccountGetById(&context, 1, false), nullptr);
  EXPECT_EQ(JexAccountGetById(&context, 1, true), one);
  EXPECT_EQ(JexAccountGetByIndex(&context, 0, true), one);
  EXPECT_EQ(JexAccountGetByIndex(&context, 0, false)->getAccountId(), 252);
}

TEST_F(JexDeviceAccountAPITest, ProvisionedFollowsTheStoredAccountsAndPingRegistrations) {
  struct Case {
    const char* what;
    std::vector<uint16_t> scopes;  // 6 makes the ping account, 7 the local one
    bool registration;
    bool provisioned;
  };
  const Case cases[] = {
      {"no accounts", {}, false, false},
      {"only the local account", {7}, false, false},
      {"only the ping account, no registration", {6}, false, false},
      {"only the ping account with a registration", {6}, true, true},
      {"local and ping, no registration", {7, 6}, false, false},
      {"local and ping with a registration", {7, 6}, true, true},
      {"local and an ordinary account", {7, 1}, false, true},
      {"one ordinary account", {1}, false, true},
      {"three accounts", {7, 6, 1}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestContext context;
    JexClientConfig* config = context.getConfig();
    // The cases share one configuration file, which always holds the
    // local account: each starts with only what it lists.
    const bool local = std::find(c.scopes.begin(), c.scopes.end(), 7) != c.scopes.end();
    for (int id = 1; id < 256; ++id)
      if (config->hasAccount(static_cast<uint8_t>(id)) && (id != 254 || !local)) config->deleteAccount(static_cast<uint8_t>(id));
    for (uint16_t scope : c.scopes)
      if (scope != 7) ASSERT_NE(create(context, scope, u"user"), nullptr);
    if (c.registration) {
      JexPingRegisterList list;
      list.addService(JexString(u"svc"), JexString(u"key"));
      ASSERT_TRUE(config->setPingRegisterInfoList(list));
    }
    EXPECT_EQ(JexIsProvisioned(&context), c.provisioned);
  }
}

// The engine's resume after a restart keeps a working account: the
// relay's stored information is read before the accounts are judged.
TEST_F(JexDeviceAccountAPITest, AWorkingAccountOutlivesARestartThroughTheResume) {
  // The device's store key for the relay record.
  struct MasterKey {
    MasterKey() { JexSecurityUtils::setMasterKeySetting("00112233445566778899aabbccddeeff"); }
    ~MasterKey() { JexSecurityUtils::setMasterKeySetting(nullptr); }
  } masterKey;
  uint8_t id = 0;
  {
    TestContext context;
    JexClientAccount* account = create(context, 1, u"kept");
    ASSERT_NE(account, nullptr);
    id = account->getAccountId();
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    context.getConfig()->activateService(id, 261);
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 1);
    const JexEndpointInfo relay(JexTransportProfile::createRelayProfile(JexString(u"2")),
                                JexTransportProfile::getAllCodecs(), key, JexBlob(), JexBlob());
    const JexTransportAddress address(0xC00001, 0x40000001, 0);
    context.getTransportManager()->getTransportSettings()->setRelayInfo(&address, &relay);
  }
  TestContext context;
  EXPECT_EQ(JexOnAppResume(&context), JEX_S_OK);
  JexClientAccount* kept = JexAccountGetById(&context, id, false);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->getAccountStatus(), JEX_ACCOUNT_STATUS_ACTIVE);
  EXPECT_NE(kept->getActiveServiceById(261), nullptr);
}

TEST_F(JexDeviceAccountAPITest, AccountCreationStopsAtTheLimit) {
  TestContext context;
  JexClientAccount* first = create(context, 0, u"first");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getEnterprise().c_str(), std::u16string(u"conn"));
  EXPECT_EQ(first->getUsername().c_str(), std::u16string(u"first"));
  EXPECT_EQ(first->getScope(), 0);
  // The configuration's local account counts towards the 126.
  while (context.getConfig()->getAccounts().getSize() < 126) ASSERT_NE(create(context, 0, u"more"), nullptr);
  EXPECT_EQ(create(context, 0, u"one too many"), nullptr);
}

TEST_F(JexDeviceAccountAPITest, PasswordsPauseAndOnline) {
  TestContext context;
  JexClientAccount* account = create(context, 2, u"pat");
  ASSERT_NE(account, nullptr);
  JexAccountSetPassword(account, JexString(u"secret"), false);
  EXPECT_EQ(JexAccountGetPassword(account).c_str(), std::u16string(u"secret"));
  EXPECT_FALSE(JexAccountIsPasswordLocallyStored(account));
  // A new account's push-window tracking finds no window in the test's
  // profiles: offline until a task needs the link.
  EXPECT_EQ(account->getOnlineState(), JEX_ONLINE_OFFLINE);
  EXPECT_FALSE(JexAccountIsOnline(account));
  JexAccountPause(account);
  EXPECT_EQ(account->getOnlineState(), JEX_ONLINE_PAUSED);
  EXPECT_FALSE(JexAccountIsOnline(account));
  EXPECT_TRUE(JexAccountIsPaused(account));
  JexAccountResume(account);
  EXPECT_EQ(account->getOnlineState(), JEX_ONLINE_NONE);
  EXPECT_TRUE(JexAccountIsOnline(account));
  account->setOnlineState(JEX_ONLINE_OFFLINE);
  EXPECT_FALSE(JexAccountIsOnline(account));
}

TEST_F(JexDeviceAccountAPITest, RegistrationLoginAndRemovalQueueTheirTasks) {
  TestContext context;
  JexClientAccount* account = create(context, 1, u"reg");
  ASSERT_NE(account, nullptr);
  const uint32_t registration = JexAccountRegister(account, u"pw");
  EXPECT_GE(registration, 100u);
  ASSERT_NE(context.getTask(registration), nullptr);
  EXPECT_EQ(context.getTask(registration)->getTaskType(), JEX_TASK_REGISTER_WITH_CONNECTOR);
  const uint32_t login = JexAccountLogin(account, false);
  ASSERT_NE(context.getTask(login), nullptr);
  EXPECT_EQ(context.getTask(login)->getTaskType(), JEX_TASK_LOGIN);
  // A relogin while a login is queued starts nothing.
  EXPECT_EQ(JexAccountLogin(account, true), 0u);
  const uint32_t removal = JexAccountRemove(account);
  EXPECT_GE(removal, 100u);
  EXPECT_EQ(account->getAccountStatus(), JEX_ACCOUNT_STATUS_BEING_REMOVED);
  EXPECT_EQ(JexAccountGetCount(&context), 0);
}

TEST_F(JexDeviceAccountAPITest, RemovingInvalidAccountsKeepsActiveOnes) {
  TestContext context;
  JexClientAccount* fresh = create(context, 2, u"fresh");
  JexClientAccount* active = create(context, 2, u"active");
  ASSERT_TRUE(fresh && active);
  fresh->setAccountStatus(JEX_ACCOUNT_STATUS_NEW, 0);
  active->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
  EXPECT_EQ(JexAccountRemoveAllInvalid(&context), JEX_API_STATUS_DONE);
  EXPECT_EQ(fresh->getAccountStatus(), JEX_ACCOUNT_STATUS_BEING_REMOVED);
  EXPECT_EQ(active->getAccountStatus(), JEX_ACCOUNT_STATUS_ACTIVE);
  EXPECT_EQ(JexObliterate(&context), JEX_S_OK);
  EXPECT_EQ(JexAccountGetCount(&context), 0);
}

TEST_F(JexDeviceAccountAPITest, DirectoryRequestsQueueOneTaskEach) {
  TestContext context;
  JexObjectList scopes;
  scopes.addShort(6);
  struct Case {
    const char* what;
    uint32_t id;
    uint32_t type;
  };
  JexIntArrayMap server(1);
  server.put(1, JexString(u"mail.example"));
  const Case cases[] = {
      {"connectors", JexConnectorGetAvailableList(&context, true, scopes), JEX_TASK_GET_CONNECTORS},
      {"lookup", JexConnectorLookup(&context, 0, u"conn"), JEX_TASK_LOOKUP_CONNECTOR},
      {"url", JexConnectorValidateURL(&context, 3, u"https://owa.example"), JEX_TASK_VALIDATE_URL},
      {"isp server", JexAddIspServer(&context, server), JEX_TASK_SEND_NEW_ISP_SERVER},
      {"marketing", JexSendMarketingMail(&context, JexString(u"me@example.com")), JEX_TASK_SEND_MARKETING_MAIL},
      {"directory", JexGlobalServiceDirectoryLookup(&context), JEX_TASK_GSD_LOOKUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JexClientTask* task = context.getTask(c.id);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->getTaskType(), c.type);
  }
  const JexIntArrayMap connectors(context.getTask(cases[0].id)->getTaskRequestData());
  EXPECT_TRUE(connectors.getBoolean(0x102823, false));
  EXPECT_EQ(connectors.getList(0x102838).getShortAt(0, 0), 6);
  const JexIntArrayMap lookup(context.getTask(cases[1].id)->getTaskRequestData());
  EXPECT_EQ(lookup.getString(0x10280C).c_str(), std::u16string(u"conn"));
  JexCancelTask(&context, cases[5].id);
  EXPECT_EQ(context.getTask(cases[5].id)->getTaskState(), JEX_TASK_STATE_CANCEL_REQUESTED);
}

TEST_F(JexDeviceAccountAPITest, ServiceTasksStartOnlyWithoutAMatchingOne) {
  TestContext context;
  JexClientAccount* account = create(context, 1, u"svc");
  ASSERT_NE(account, nullptr);
  const uint8_t id = account->getAccountId();
  EXPECT_EQ(JexTaskStartAsyncServiceTaskIfNoPrevMatchingTasks(&context, id, 256, 900, 0, JexObject(), 0, true),
            JEX_API_STATUS_FAILED);
  auto* service = new JexClientService(account, 256);
  account->addService(service);
  EXPECT_EQ(JexServiceGetActiveById(&context, id, 256), service);
  EXPECT_EQ(JexServiceGetActiveById(&context, 99, 256), nullptr);
  EXPECT_EQ(JexServiceGetActiveByIndex(account, 0), service);
  EXPECT_EQ(JexServiceGetActiveCount(account), 1u);
  const uint32_t first = JexTaskStartAsyncServiceTaskIfNoPrevMatchingTasks(&context, id, 256, 900, 0, JexObject(),
                                                                           60000, true);
  ASSERT_GE(first, 100u);
  EXPECT_EQ(JexTaskStartAsyncServiceTaskIfNoPrevMatchingTasks(&context, id, 256, 900, 0, JexObject(), 0, true),
            JEX_API_STATUS_ALREADY_QUEUED);
  // A state other than the queued task's lets a new one start.
  const uint32_t second = JexTaskStartAsyncServiceTaskIfNoPrevMatchingTasks(&context, id, 256, 900,
                                                                            JEX_TASK_STATE_WAITING, JexObject(), 60000,
                                                                            true);
  EXPECT_GE(second, 100u);
  EXPECT_NE(second, first);
  // Once the running ones have ended a new one starts.
  service->finishTask(context.getTask(first), JEX_TASK_STATE_SUCCEEDED, JexObject(), JexError());
  service->finishTask(context.getTask(second), JEX_TASK_STATE_FAILED, JexObject(), JexError());
  EXPECT_GE(JexTaskStartAsyncServiceTaskIfNoPrevMatchingTasks(&context, id, 256, 900, 0, JexObject(), 0, true),
            100u);
}

TEST_F(JexDeviceAccountAPITest, PingRequestsCarryTheirKeys) {
  TestContext context;
  JexClientAccount* account = create(context, 6, nullptr);
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->getAccountId(), JEX_ACCOUNT_ID_PING);
  auto* ping = new JexClientPingService(account);
  account->addService(ping);
  const JexString s[] = {JexString(u"desc"), JexString(u"key"), JexString(u"three"), JexString(u"four"),
                         JexString(u"five")};
  const uint32_t registered = JexPingRegister(ping, s[0], s[1], s[2], s[3], s[4]);
  ASSERT_NE(context.getTask(registered), nullptr);
  EXPECT_EQ(context.getTask(registered)->getTaskType(), JEX_TASK_PING_REGISTER);
  const JexIntArrayMap reg(context.getTask(registered)->getTaskRequestData());
  const std::pair<int32_t, const char16_t*> regKeys[] = {{20, u"desc"}, {15, u"key"}, {88, u"three"}, {91, u"four"},
                                                         {92, u"five"}};
  for (const auto& [key, value] : regKeys) EXPECT_EQ(reg.getString(key).c_str(), std::u16string(value)) << key;
  const uint32_t unregistered = JexPingUnregister(ping, s[0], s[1], s[2], s[3]);
  ASSERT_NE(context.getTask(unregistered), nullptr);
  EXPECT_EQ(context.getTask(unregistered)->getTaskType(), JEX_TASK_PING_UNREGISTER);
  const JexIntArrayMap unreg(context.getTask(unregistered)->getTaskRequestData());
  EXPECT_FALSE(unreg.containsKey(91));
  EXPECT_EQ(unreg.getString(92).c_str(), std::u16string(u"four"));
  EXPECT_EQ(unreg.getString(88).c_str(), std::u16string(u"three"));
  EXPECT_EQ(JexPingGetRegisterListSize(ping), 0u);
  EXPECT_EQ(JexPingGetRegisterListSize(nullptr), 0u);
  EXPECT_EQ(JexPingRegister(nullptr, s[0], s[1], s[2], s[3], s[4]), JEX_API_STATUS_FAILED);
}

}  // namespace
