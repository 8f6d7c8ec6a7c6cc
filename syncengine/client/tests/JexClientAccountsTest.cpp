// The context's accounts: creation against the configuration, look-ups,
// loading at start, and removal marked first and finished once the relay
// is reachable, with one notification.

#include <gtest/gtest.h>

#include <algorithm>

#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientService.h"
#include "JexClientSettingsMediator.h"
#include "JexClientTestContext.h"
#include "JexClientTransportManager.h"
#include "JexClientTransportSettings.h"
#include "JexEndpointInfo.h"
#include "JexNumbers.h"
#include "JexSecurityUtils.h"
#include "JexTransportProfile.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
class JexClientAccountsTest : public ClientCoreTest {
 protected:
  void SetUp() override {
    ClientCoreTest::SetUp();
    // The device's store key for the relay record.
    JexSecurityUtils::setMasterKeySetting("00112233445566778899aabbccddeeff");
  }
  void TearDown() override {
    JexSecurityUtils::setMasterKeySetting(nullptr);
    ClientCoreTest::TearDown();
  }
  static int count(const std::vector<uint32_t>& ids, uint32_t id) {
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }
  static void storeRelay(TestContext& context) {
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 1);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    const JexTransportAddress relay(0xC00001, 0x40000001, 0);
    context.getTransportManager()->getTransportSettings()->setRelayInfo(&relay, &info);
  }
};
}  // namespace

TEST_F(JexClientAccountsTest, CreationAndLookUps) {
  TestContext context;
  context.loadAccountInfo();
  JexClientAccount* ann = context.createAccount(JexString(), 1, JexString(u"ann"), JexString(), 0);
  ASSERT_NE(ann, nullptr);
  EXPECT_EQ(ann->getAccountId(), 1);
  EXPECT_EQ(ann->getAccountStatus(), JEX_ACCOUNT_STATUS_NEW);
  JexClientAccount* bob = context.createAccount(JexString(), 1, JexString(u"bob"), JexString(), 0);
  context.getConfig()->setValue(2, JEX_CFG_ACC_DISPLAY_NAME, JexString(u"Bob Work"));
  EXPECT_EQ(context.getAccountByDisplayName(JexString(u"bob work")), bob);
  EXPECT_EQ(context.getAccountByDisplayName(JexString(u"")), nullptr);
  // The local pseudo-account is first in the list but skipped by index.
  EXPECT_EQ(context.getAccountByIndex(0, false, true)->getAccountId(), 254);
  EXPECT_EQ(context.getAccountByIndex(0, false, false), ann);
  ann->setAccountStatus(JEX_ACCOUNT_STATUS_BEING_REMOVED, 0);
  EXPECT_EQ(context.getAccountByIndex(0, false, false), bob);
  EXPECT_EQ(context.getAccountById(1, false), nullptr);
  EXPECT_EQ(context.getAccountById(1, true), ann);
  EXPECT_EQ(JexInteger(context.getConfig()->getValue(1, JEX_CFG_ACC_STATUS)).getValue(), JEX_ACCOUNT_STATUS_BEING_REMOVED);
  uint8_t needsLogin = 9;
  EXPECT_FALSE(context.hasPasswordErrorAccount(needsLogin));
  EXPECT_EQ(needsLogin, 0);
  bob->setAccountStatus(JEX_ACCOUNT_STATUS_RELOGIN_NEEDED, 510);
  EXPECT_TRUE(context.hasPasswordErrorAccount(needsLogin));
  EXPECT_EQ(needsLogin, 2);
  EXPECT_FALSE(context.isNeedTerminateConnection());
  // The list takes 126 accounts, the reserved ones counted.
  while (context.getNumAccounts(false) < 126)
    ASSERT_NE(context.createAccount(JexString(), 1, JexString(u"x"), JexString(), 0), nullptr);
  EXPECT_EQ(context.createAccount(JexString(), 1, JexString(u"y"), JexString(), 0), nullptr);
}

TEST_F(JexClientAccountsTest, AccountsThatCannotWorkAreMarkedAtStart) {
  {
    TestContext context;
    context.loadAccountInfo();
    context.createAccount(JexString(), 1, JexString(u"new"), JexString(), 0);
    JexClientAccount* ready = context.createAccount(JexString(), 1, JexString(u"ready"), JexString(), 0);
    ready->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    context.getConfig()->activateService(ready->getAccountId(), 256);
    // Logged in and with a service, but its add was cut before its end.
    JexClientAccount* cut = context.createAccount(JexString(), 1, JexString(u"cut"), JexString(), 0);
    cut->setAddPending(true);
    cut->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    context.getConfig()->activateService(cut->getAccountId(), 256);
    storeRelay(context);
  }
  TestContext context;
  // As at a resume: the network settings first, then the accounts.
  context.getTransportManager()->getTransportSettings()->loadNetworkSettings();
  context.loadAccountInfo();
  context.loadAccountInfo();  // once only
  EXPECT_EQ(context.getNumAccounts(false), 4u);
  // Never registered: marked. Active with a service and the relay known:
  // kept across the restart.
  EXPECT_EQ(context.getAccountById(1, true)->getAccountStatus(), JEX_ACCOUNT_STATUS_BEING_REMOVED);
  JexClientAccount* ready = context.getAccountById(2, false);
  ASSERT_NE(ready, nullptr);
  EXPECT_EQ(ready->getAccountStatus(), JEX_ACCOUNT_STATUS_ACTIVE);
  EXPECT_FALSE(context.needRemoveAccountOnStartup(ready, true));
  // An add that did not end: marked, also where accounts without services
  // are kept (the platform's context forces).
  JexClientAccount* cut = context.getAccountById(3, true);
  EXPECT_EQ(cut->getAccountStatus(), JEX_ACCOUNT_STATUS_BEING_REMOVED);
  EXPECT_TRUE(context.needRemoveAccountOnStartup(cut, true));
  EXPECT_EQ(context.getAccountById(254, true)->getAccountStatus(), JEX_ACCOUNT_STATUS_LOCAL_ACCOUNT);
}

TEST_F(JexClientAccountsTest, RemovalWaitsForTheRelayAndIsToldOnce) {
  TestContext context;
  context.loadAccountInfo();
  JexClientAccount* ann = context.createAccount(JexString(), 1, JexString(u"ann"), JexString(), 0);
  EXPECT_EQ(context.removeAccount(context.getAccountById(254, true)), JEX_TASK_ID_NOT_ADDED);
  const uint32_t task = context.removeAccount(ann);
  EXPECT_GE(task, JEX_TASK_FIRST_ID);
  EXPECT_EQ(context.removeAccount(ann), JEX_TASK_ID_NOT_ADDED);
  advance(context, 0);
  // Disconnected: the account stays marked, nothing is told yet.
  EXPECT_NE(context.getAccountById(1, true), nullptr);
  EXPECT_EQ(count(context.observer->notifications, 14), 0);
  // Once the relay is up the remove-all task finishes it.
  context.getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
  context.addLocalAsyncTask(JEX_TASK_ACCOUNT_REMOVE_ALL, JexObject(), 0, true);
  advance(context, 0);
  EXPECT_EQ(context.getAccountById(1, true), nullptr);
  EXPECT_EQ(count(context.observer->notifications, 14), 1);
  context.addLocalAsyncTask(JEX_TASK_ACCOUNT_REMOVE_ALL, JexObject(), 0, true);
  advance(context, 0);
  EXPECT_EQ(count(context.observer->notifications, 14), 1);
  // The record is gone from the file too.
  JexClientConfig reader{JexString(u"/Home/data")};
  EXPECT_FALSE(reader.hasAccount(1));
  EXPECT_TRUE(reader.hasAccount(254));
  context.getConnectionManager()->setState(JEX_CONN_STATE_DISCONNECTED);
}

TEST_F(JexClientAccountsTest, RemoveAllKeepsTheOneAskedFor) {
  TestContext context;
  context.loadAccountInfo();
  JexClientAccount* keep = context.createAccount(JexString(), 1, JexString(u"keep"), JexString(), 0);
  JexClientAccount* drop = context.createAccount(JexString(), 1, JexString(u"drop"), JexString(), 0);
  context.removeAllAccounts(keep);
  EXPECT_EQ(drop->getAccountStatus(), JEX_ACCOUNT_STATUS_BEING_REMOVED);
  EXPECT_NE(keep->getAccountStatus(), JEX_ACCOUNT_STATUS_BEING_REMOVED);
  EXPECT_EQ(context.getAccountById(254, true)->getAccountStatus(), JEX_ACCOUNT_STATUS_LOCAL_ACCOUNT);
  EXPECT_EQ(context.execRemoveAccount(keep), JEX_E_NOT_FOUND);
}

TEST_F(JexClientAccountsTest, TheLinkStateReachesEveryAccountButThoseBeingRemoved) {
  TestContext context;
  context.loadAccountInfo();
  JexClientAccount* ann = context.createAccount(JexString(), 1, JexString(u"ann"), JexString(), 0);
  JexClientAccount* bob = context.createAccount(JexString(), 1, JexString(u"bob"), JexString(), 0);
  context.removeAccount(bob);
  JexClientAccount* local = context.getAccountById(254, true);
  ASSERT_NE(local, nullptr);
  context.setAllAccountConnectionUp(false, false);
  for (JexClientAccount* account : {ann, local}) {
    EXPECT_FALSE(account->isAccountConnectionUp()) << (int)account->getAccountId();
    EXPECT_EQ(account->getConnectionCode(), 240);
  }
  EXPECT_TRUE(bob->isAccountConnectionUp());
  context.setAllAccountConnectionUp(true, false);
  EXPECT_TRUE(ann->isAccountConnectionUp());
}

// The stored password: encrypted under the endpoint key and wrapped under
// the device's store key, never in clear in the file; non-Latin-1 text
// comes back whole; a blob of an older file (endpoint key only, Latin-1)
// still reads.
TEST_F(JexClientAccountsTest, PasswordsAtRest) {
  TestContext context;
  context.loadAccountInfo();
  storeRelay(context);
  JexClientAccount* ann = context.createAccount(JexString(), 1, JexString(u"ann"), JexString(), 0);
  ASSERT_NE(ann, nullptr);
  ASSERT_FALSE(ann->getEncryptionKey().isNull());
  for (const char16_t* password : {u"p\u00e4ss-w\u00f6rd", u"\u5bc6\u7801-key", u""}) {
    ann->setPassword(JexString(password), true);
    ann->setInMemoryPassword(JexString(u""));
    EXPECT_TRUE(ann->getStoredPassword().equals(JexString(password)));
    EXPECT_EQ(ann->isPasswordLocallyStored(), password[0] != 0);
  }
  ann->setPassword(JexString(u"secret-one"), true);
  ASSERT_TRUE(context.getTransportManager()->getTransportSettings()->hasStoreKey());
  EXPECT_EQ(JexBlob(context.getConfig()->getValue(1, JEX_CFG_ACC_PASSWORD)).getData()[0], 0x57);  // wrapped
  context.getConfig()->commit();
  EXPECT_EQ(ReadFile("Home/data/a0/cfg.bin").find("secret-one"), std::string::npos);
  // Kept in memory only: the record loses it, the account still has it.
  ann->setPassword(JexString(u"held"), false);
  EXPECT_FALSE(ann->isPasswordLocallyStored());
  EXPECT_TRUE(ann->getPassword().equals(JexString(u"held")));
  EXPECT_TRUE(context.getConfig()->getValue(1, JEX_CFG_ACC_PASSWORD).isNull());
  // An older record: the Latin-1 bytes under the endpoint key alone.
  JexSecurityUtils* security = context.getTransportManager()->getTransportSettings()->getSecurityUtils();
  const uint8_t latin[] = {'o', 'l', 'd', 0xE9};
  context.getConfig()->setValue(1, JEX_CFG_ACC_PASSWORD, security->encryptAES(ann->getEncryptionKey(), JexBlob(latin, 4)));
  EXPECT_TRUE(ann->getStoredPassword().equals(JexString(u"old\u00e9")));
  // A damaged blob reads as no password.
  context.getConfig()->setValue(1, JEX_CFG_ACC_PASSWORD, JexBlob(latin, 4));
  ann->setInMemoryPassword(JexString(u""));
  EXPECT_TRUE(ann->getPassword().equals(JexString(u"")));
}

// What an account learnt of its endpoint comes back at the next start: the
// address, the information with its key (sealed under the device's store
// key in the file), so the stored password still opens; the services the
// record lists active are made and started again, one that failed before
// is asked for again and one that cannot start is put in error state.
TEST_F(JexClientAccountsTest, TheEndpointPasswordAndServicesComeBackAtTheNextStart) {
  const JexTransportAddress endpoint(0xC00001, 0x40000003, 1);
  JexBlob newKey(16);
  for (uint32_t i = 0; i < 16; ++i) newKey.getData()[i] = static_cast<uint8_t>('A' + i);
  {
    TestContext context;
    context.loadAccountInfo();
    storeRelay(context);
    JexClientAccount* ann = context.createAccount(JexString(), 1, JexString(u"ann"), JexString(), 0);
    ASSERT_NE(ann, nullptr);
    ann->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    JexBlob firstKey(16);
    for (uint32_t i = 0; i < 16; ++i) firstKey.getData()[i] = static_cast<uint8_t>(i + 9);
    const JexEndpointInfo first(JexTransportProfile::createRelayProfile(JexString(u"2")),
                                JexTransportProfile::getAllCodecs(), firstKey, JexBlob(), JexBlob());
    ann->setEndpointInfo(&first);
    ann->setEndpointAddress(&endpoint);
    ann->setPassword(JexString(u"Zebra-Horn-42"), true);
    // A new endpoint key seals the stored password again.
    const JexEndpointInfo renewed(JexTransportProfile::createRelayProfile(JexString(u"2")),
                                  JexTransportProfile::getAllCodecs(), newKey, JexBlob(), firstKey);
    ann->setEndpointInfo(&renewed);
    ann->setInMemoryPassword(JexString(u""));
    EXPECT_TRUE(ann->getStoredPassword().equals(JexString(u"Zebra-Horn-42")));
    // Contact search had failed before; mail cannot start on this context
    // (it makes no sync stores).
    ASSERT_EQ(JEX_S_OK, ann->execSetServiceState(261, JEX_SERVICE_ENABLED, true, 0));
    context.getConfig()->setServiceState(1, 261, JEX_SERVICE_ERROR, JEX_S_OK);
    context.getConfig()->activateService(1, 256);
    context.getConfig()->setServiceState(1, 256, JEX_SERVICE_ENABLED, JEX_S_OK);
    ASSERT_TRUE(JexSucceeded(context.getConfig()->commit()));
  }
  const std::string file = ReadFile("Home/data/a0/cfg.bin");
  EXPECT_EQ(std::string::npos, file.find("ABCDEFGHIJKLMNOP"));
  EXPECT_EQ(std::string::npos, file.find("Zebra"));

  // As the engine's resume does it: the accounts before the network
  // settings.
  TestContext context;
  context.loadAccountInfo();
  JexClientAccount* ann = context.getAccountById(1, false);
  ASSERT_NE(ann, nullptr);
  ASSERT_NE(nullptr, ann->getEndpointAddress());
  EXPECT_TRUE(ann->getEndpointAddress()->equals(&endpoint));
  ASSERT_NE(nullptr, ann->getEndpointInfo());
  EXPECT_TRUE(ann->getEndpointInfo()->getKey().equals(newKey));
  EXPECT_EQ(9, ann->getEndpointInfo()->getPreviousKey().getData()[0]);
  EXPECT_TRUE(ann->getPassword().equals(JexString(u"Zebra-Horn-42")));
  // The endpoint known, the settings mediator runs again.
  ASSERT_NE(nullptr, ann->getAccountSettingsMediator());
  JexClientService* search = ann->getActiveServiceById(261);
  ASSERT_NE(nullptr, search);
  EXPECT_TRUE(search->isInitialized());
  EXPECT_EQ(JEX_SERVICE_ENABLED, ann->getServiceState(261));
  EXPECT_EQ(JEX_SERVICE_ENABLED, ann->getAccountSettingsMediator()->getPendingServiceStateChange(261));
  EXPECT_EQ(nullptr, ann->getActiveServiceById(256));
  EXPECT_EQ(JEX_SERVICE_ERROR, ann->getServiceState(256));
  // Its failure was reported as a service state change.
  EXPECT_GE(count(context.observer->notifications, 11), 1);

  // An endpoint record that does not open (another device's store key)
  // leaves the account without it rather than with a wrong key.
  JexIntArrayMap record(context.getConfig()->getValue(1, JEX_CFG_ACC_ENDPOINT_INFO));
  ASSERT_FALSE(record.isNull());
  record.put(2, JexBlob(newKey));
  context.getConfig()->setValue(1, JEX_CFG_ACC_ENDPOINT_INFO, record);
  JexClientAccount reread(&context, 1);
  reread.loadFromConfig();
  EXPECT_EQ(nullptr, reread.getEndpointInfo());
}
