// The account's properties in its configuration record, its status with
// its notification, and the values it reads through its settings mediator.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "JexClientConfig.h"
#include "JexClientSettings.h"
#include "JexClientSettingsMediator.h"
#include "JexClientTestContext.h"
#include "JexEndpointInfo.h"
#include "JexNumbers.h"
#include "JexTransportProfile.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
class JexClientAccountPropertiesTest : public ClientCoreTest {
 protected:
  static JexClientAccount* newAccount(TestContext& context) {
    return context.createAccount(JexString(u"corp"), 1, JexString(u"user"), JexString(), 4);
  }
  static int count(const std::vector<uint32_t>& ids, uint32_t id) {
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }
  static void giveEndpoint(JexClientAccount* account) {
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 3);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    const JexTransportAddress endpoint(0xC00001, 0x40000003, account->getAccountId());
    account->setEndpointInfo(&info);
    account->setEndpointAddress(&endpoint);
  }
};
}  // namespace

TEST_F(JexClientAccountPropertiesTest, SettersWriteTheirKeysAndSurviveARestart) {
  struct Case {
    JexCfgAccountKey key;
    std::function<void(JexClientAccount*)> set;
    std::function<bool(const JexClientAccount*)> check;
  };
  const std::vector<Case> cases = {
      {3, [](auto* a) { a->setAccountDisplayName(JexString(u"Work")); },
       [](auto* a) { return a->getAccountDisplayName().equals(JexString(u"Work")); }},
      {4, [](auto* a) { a->setEnterprise(JexString(u"dom")); },
       [](auto* a) { return a->getEnterprise().equals(JexString(u"dom")); }},
      {5, [](auto* a) { a->setUsername(JexString(u"ann")); },
       [](auto* a) { return a->getUsername().equals(JexString(u"ann")); }},
      {6, [](auto* a) { a->setEmail(JexString(u"ann@example.org")); },
       [](auto* a) { return a->getEmail().equals(JexString(u"ann@example.org")); }},
      {7, [](auto* a) { a->setServerId(17); }, [](auto* a) { return a->getServerId() == 17; }},
      {8, [](auto* a) { a->setEnterpriseDisplay(JexString(u"Dom")); },
       [](auto* a) { return a->getEnterpriseDisplay().equals(JexString(u"Dom")); }},
      {9, [](auto* a) { a->setAccountBrandId(JexString(u"b1")); },
       [](auto* a) { return a->getAccountBrandId().equals(JexString(u"b1")); }},
      {20, [](auto* a) { a->setScope(2); }, [](auto* a) { return a->getScope() == 2; }},
      {21, [](auto* a) { a->setIspType(3); }, [](auto* a) { return a->getIspType() == 3; }},
      {22, [](auto* a) { a->setOWAUrl(JexString(u"https://mail.example.org/")); },
       [](auto* a) { return a->getOWAUrl().equals(JexString(u"https://mail.example.org/")); }},
      {23, [](auto* a) { a->setSMTPUsername(JexString(u"smtp")); },
       [](auto* a) { return a->getSMTPUsername().equals(JexString(u"smtp")); }},
      {25, [](auto* a) { a->setAllowSelfSignedCertificate(false); },
       [](auto* a) { return !a->getAllowSelfSignedCertificate(); }},
      {26, [](auto* a) { a->setAccountIsExclusive(true); }, [](auto* a) { return a->isAccountExclusive(); }},
      {53, [](auto* a) { a->setDataPendingOnConnector(true); }, [](auto* a) { return a->isDataPendingOnConnector(); }},
  };
  uint8_t id = 0;
  {
    TestContext context;
    JexClientAccount* account = newAccount(context);
    ASSERT_NE(nullptr, account);
    id = account->getAccountId();
    for (const Case& c : cases) {
      c.set(account);
      EXPECT_FALSE(context.getConfig()->getValue(id, c.key).isNull()) << c.key;
      EXPECT_TRUE(c.check(account)) << c.key;
    }
    EXPECT_TRUE(account->isOtherIMAP());
    EXPECT_FALSE(account->isOtherPOP());
    // Memory only.
    account->setSMTPPassword(JexString(u"secret"));
    account->setStagedAccountId(99);
    EXPECT_EQ(99, account->getStagedAccountId());
  }
  TestContext context;
  JexClientAccount account(&context, id);
  account.loadFromConfig();
  for (const Case& c : cases) EXPECT_TRUE(c.check(&account)) << c.key;
  EXPECT_TRUE(account.getSMTPPassword().isNull());
  EXPECT_EQ(-1, account.getStagedAccountId());
  // A record without scope and ISP type: unknown before the load, 0 after.
  JexClientAccount bare(&context, static_cast<uint8_t>(id + 1));
  EXPECT_EQ(-1, bare.getScope());
  EXPECT_EQ(-1, bare.getIspType());
  bare.loadFromConfig();
  EXPECT_EQ(0, bare.getScope());
  EXPECT_EQ(0, bare.getIspType());
  EXPECT_EQ(-1, bare.getServerId());
}

TEST_F(JexClientAccountPropertiesTest, OtherPopAndImapOnlyInScopeTwo) {
  TestContext context;
  JexClientAccount* account = newAccount(context);
  struct Case {
    int32_t scope, isp;
    bool pop, imap;
  } cases[] = {{2, 2, true, false}, {2, 3, false, true}, {1, 2, false, false}, {3, 3, false, false}, {2, 0, false, false}};
  for (const Case& c : cases) {
    account->setScope(c.scope);
    account->setIspType(c.isp);
    EXPECT_EQ(c.pop, account->isOtherPOP()) << c.scope << "/" << c.isp;
    EXPECT_EQ(c.imap, account->isOtherIMAP()) << c.scope << "/" << c.isp;
  }
}

TEST_F(JexClientAccountPropertiesTest, StatusAndDataAvailableNotify) {
  TestContext context;
  JexClientAccount* account = newAccount(context);
  const uint8_t id = account->getAccountId();
  context.observer->notifications.clear();
  EXPECT_EQ(JEX_S_OK, account->setAccountStatus(JEX_ACCOUNT_STATUS_RELOGIN_NEEDED, 0x12));
  EXPECT_EQ(1, count(context.observer->notifications, 1));
  EXPECT_EQ(4, JexInteger(context.getConfig()->getValue(id, JEX_CFG_ACC_STATUS)).getValue());
  EXPECT_EQ(0x12, JexInteger(context.getConfig()->getValue(id, JEX_CFG_ACC_STATUS_DETAIL)).getValue());
  EXPECT_FALSE(account->isAccountStatusValidForDataExchange());
  account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
  EXPECT_TRUE(account->isAccountStatusValidForDataExchange());

  account->setDataIsAvailable(false);
  EXPECT_EQ(0, count(context.observer->notifications, 3));
  account->setDataIsAvailable(true);
  account->setDataIsAvailable(true);
  EXPECT_EQ(1, count(context.observer->notifications, 3));

  // An unchanged value writes nothing.
  EXPECT_EQ(JEX_S_NOTHING_TO_DO, account->setDataPendingOnConnector(false));
  EXPECT_TRUE(context.getConfig()->getValue(id, JEX_CFG_ACC_DATA_PENDING).isNull());

  // Reload marks.
  EXPECT_FALSE(account->getPendingRefreshData(27));
  account->setPendingRefreshData(27, true);
  EXPECT_TRUE(account->getPendingRefreshData(27));
}

TEST_F(JexClientAccountPropertiesTest, ValuesReadThroughTheMailSettings) {
  TestContext context;
  JexClientAccount* account = newAccount(context);
  EXPECT_EQ(-1, account->getAccountMaxAttachSize());
  EXPECT_TRUE(account->getEmail().isEmpty());
  giveEndpoint(account);
  ASSERT_NE(nullptr, account->getSettingsMediator(256));
  const uint8_t id = account->getAccountId();
  context.getSettings()->setServiceInfo(id, 256, JexLong(0, 3), JexString(u"relay@example.org"), 0,
                                        JEX_SETTINGS_EXTERNAL, false);
  context.getSettings()->setServiceInfo(id, 256, JexLong(0, 19), JexInteger(2048), 0, JEX_SETTINGS_EXTERNAL, false);
  EXPECT_EQ(2048, account->getAccountMaxAttachSize());
  EXPECT_TRUE(account->getEmail().equals(JexString(u"relay@example.org")));
  // Kept: a later change of the setting is not read again.
  context.getSettings()->setServiceInfo(id, 256, JexLong(0, 3), JexString(u"other@example.org"), 0,
                                        JEX_SETTINGS_EXTERNAL, false);
  EXPECT_TRUE(account->getEmail().equals(JexString(u"relay@example.org")));
  context.getSettings()->setInfo(id, JexLong(0, 1), JexBoolean(true), 0, JEX_SETTINGS_EXTERNAL, false);
  bool found = false;
  EXPECT_TRUE(JexBoolean(account->readSettingFromGlobalMediator(1, &found)).getValue());
  EXPECT_TRUE(found);
  account->readSettingFromGlobalMediator(2, &found);
  EXPECT_FALSE(found);
}
