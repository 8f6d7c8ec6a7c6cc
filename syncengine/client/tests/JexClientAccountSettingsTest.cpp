// The account's connection profiles from the relay's push settings, the
// push settings sent back, reactions to setting changes, and registration
// and login outcomes.

#include <gtest/gtest.h>

#include <algorithm>

#include "JexClientConfig.h"
#include "JexClientSettingsMediator.h"
#include "JexClientTestContext.h"
#include "JexEndpointInfo.h"
#include "JexNumbers.h"
#include "JexTransportProfile.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
class JexClientAccountSettingsTest : public ClientCoreTest {
 protected:
  static JexClientAccount* newAccount(TestContext& context, uint16_t scope) {
    JexClientAccount* account = context.createAccount(JexString(u"corp"), scope, JexString(u"user"), JexString(), 4);
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 5);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    const JexTransportAddress endpoint(0xC00001, 0x40000003, account->getAccountId());
    account->setEndpointInfo(&info);
    account->setEndpointAddress(&endpoint);
    return account;
  }
  // A window from 8 to 18 on both day kinds, push inside.
  static JexConnectionProfile window() {
    JexConnectionProfile profile;
    for (bool weekday : {true, false}) {
      profile.setDayStartTime(weekday, JexDateTime(2026, 1, 5, 8, 0, 0, 0), false);
      profile.setDayStopTime(weekday, JexDateTime(2026, 1, 5, 18, 0, 0, 0), false);
      profile.setMode(weekday, false, JEX_CONNECTION_MODE_ALWAYS_ON, false);
      profile.setMode(weekday, true, JEX_CONNECTION_MODE_ON_DEMAND, false);
    }
    return profile;
  }
  static int count(const std::vector<uint32_t>& ids, uint32_t id) {
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }
  static bool latestFlag(JexClientAccount* account, uint32_t property) {
    const JexObject value = account->getGlobalSettingsMediator()->getLatestValue(0, property, nullptr, nullptr);
    return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue();
  }
};
}  // namespace

TEST_F(JexClientAccountSettingsTest, ProfilesLayTheAccountsEntriesOverTheGlobalOnes) {
  TestContext context;
  JexClientAccount* account = newAccount(context, 0);
  context.setGlobalConnectionProfile(window(), false);
  EXPECT_TRUE(account->getConnectionProfile(JEX_PROFILE_HOME).equals(window()));
  // The account's own weekday map replaces the global one as a unit; it is
  // kept in the account's record, without what equals the global profile.
  JexConnectionProfile own = window();
  own.setMode(true, true, JEX_CONNECTION_MODE_ALWAYS_ON, true);
  account->setConnectionProfile(JEX_PROFILE_HOME, own, false);
  const JexObject stored = context.getConfig()->getValue(account->getAccountId(), JEX_PROFILE_HOME);
  ASSERT_EQ(JEX_TYPE_INT_MAP, stored.getType());
  EXPECT_TRUE(JexIntArrayMap(stored).containsKey(JEX_PROFILE_WEEKDAY));
  EXPECT_FALSE(JexIntArrayMap(stored).containsKey(JEX_PROFILE_WEEKEND));
  const JexConnectionProfile effective = account->getConnectionProfile(JEX_PROFILE_HOME);
  bool forced = true;
  EXPECT_EQ(JEX_CONNECTION_MODE_ALWAYS_ON, effective.getMode(true, true, &forced));
  EXPECT_FALSE(forced);  // marks are not stored
  EXPECT_EQ(JEX_CONNECTION_MODE_ON_DEMAND, effective.getMode(false, true));
  // A scope-0 account sends nothing to the relay.
  account->setConnectionProfile(JEX_PROFILE_HOME, window(), true);
  EXPECT_TRUE(account->getGlobalSettingsMediator()->getLatestValue(0, 1, nullptr, nullptr).isNull());
}

TEST_F(JexClientAccountSettingsTest, PushSettingsMakeTheModes) {
  TestContext context;
  JexClientAccount* account = newAccount(context, 1);
  context.setGlobalConnectionProfile(window(), false);
  context.setGlobalConnectionProfile(window(), true);
  JexSettingsMediator* global = account->getGlobalSettingsMediator();
  ASSERT_NE(nullptr, global);
  global->setValue(0, 1, JexBoolean(true), false, false, false);
  global->setValue(0, 2, JexBoolean(true), false, false, false);
  global->setValue(0, 24, JexBoolean(true), true, false, false);
  global->setValue(0, 23, JexBoolean(false), false, false, false);
  ASSERT_EQ(JEX_S_OK, global->commit());
  struct Case {
    JexCfgAccountKey kind;
    bool weekday, outside;
    JexConnectionMode mode;
  } cases[] = {
      {JEX_PROFILE_HOME, true, false, 3},    {JEX_PROFILE_HOME, true, true, 3},
      {JEX_PROFILE_HOME, false, true, 1},    {JEX_PROFILE_HOME, false, false, 1},
      {JEX_PROFILE_ROAMING, true, false, 3}, {JEX_PROFILE_ROAMING, false, false, 3},
      {JEX_PROFILE_ROAMING, true, true, 1},  {JEX_PROFILE_ROAMING, false, true, 1},
  };
  for (const Case& c : cases) {
    const JexConnectionProfile profile = account->createConnectionProfileFromSettings(c.kind);
    EXPECT_EQ(c.mode, profile.getMode(c.weekday, c.outside)) << int(c.kind) << c.weekday << c.outside;
  }

  // A scope-1 account sends what changed: here push off at home.
  JexConnectionProfile off = window();
  off.setMode(true, false, JEX_CONNECTION_MODE_ON_DEMAND, false);
  account->setConnectionProfile(JEX_PROFILE_HOME, off, true);
  const JexObject push = global->getLatestValue(0, 1, nullptr, nullptr);
  ASSERT_EQ(JEX_TYPE_BOOLEAN, push.getType());
  EXPECT_FALSE(JexBoolean(push).getValue());
  EXPECT_TRUE(global->getLatestValue(0, 3, nullptr, nullptr).isNull());  // same start time
}

TEST_F(JexClientAccountSettingsTest, SettingChangesAreToldAndGlobalOnesForwarded) {
  TestContext context;
  JexClientAccount* account = newAccount(context, 1);
  auto notified = [&](uint32_t id) { return count(context.observer->notifications, id); };
  account->settingsChanged(account->getAccountId(), JexLong(0, 0), JexBoolean(true));
  EXPECT_TRUE(account->isAccountExclusive());
  EXPECT_EQ(1, notified(15));
  account->settingsChanged(account->getAccountId(), JexLong(0, 0), JexBoolean(true));
  EXPECT_EQ(1, notified(15));
  account->settingsChanged(account->getAccountId(), JexLong(285, 27), JexObject());
  EXPECT_EQ(1, notified(40));
  account->settingsChanged(account->getAccountId(), JexLong(256, 13), JexObject());
  EXPECT_EQ(0, notified(26));  // no folders: only a warning
  account->settingsChanged(account->getAccountId(), JexLong(256, 6), JexObject());
  EXPECT_EQ(1, notified(16));

  // A global value reaches the relay unless it is the latest already.
  account->globalSettingChanged(12, 0, JexInteger(7), false, false);
  EXPECT_TRUE(JexInteger(7).equals(account->getGlobalSettingsMediator()->getLatestValue(0, 12, nullptr, nullptr)));
  account->getAccountSettingsMediator()->rollBack();
  account->getGlobalSettingsMediator()->setLocalValue(0, 13, JexInteger(1), false);
  account->globalSettingChanged(13, 0, JexInteger(1), false, false);
  bool fromStore = false;
  account->getGlobalSettingsMediator()->getLatestValue(0, 13, &fromStore, nullptr);
  EXPECT_TRUE(fromStore);
}

TEST_F(JexClientAccountSettingsTest, RegistrationAndLoginOutcomesSetTheStatus) {
  TestContext context;
  JexClientAccount* account = newAccount(context, 1);
  struct Case {
    JexClientAccountStatus before;
    JexClientAccountStatus after;
  } registrations[] = {{JEX_ACCOUNT_STATUS_NEW, JEX_ACCOUNT_STATUS_REGISTERED},
                       {JEX_ACCOUNT_STATUS_ACTIVE, JEX_ACCOUNT_STATUS_RELOGIN_NEEDED},
                       {JEX_ACCOUNT_STATUS_RELOGIN_NEEDED, JEX_ACCOUNT_STATUS_RELOGIN_NEEDED}};
  for (const Case& c : registrations) {
    account->setAccountStatus(c.before, 0);
    const uint32_t id = account->registerAccount(JexString(u"secret"));
    ASSERT_GE(id, JEX_TASK_FIRST_ID);
    EXPECT_EQ(JEX_TASK_REGISTER_WITH_CONNECTOR, account->getBlockingTask()->getTaskType());
    account->finishTask(account->getTask(id), JEX_TASK_STATE_SUCCEEDED, JexObject(), 0);
    advance(context, 0);
    EXPECT_EQ(c.after, account->getAccountStatus()) << int(c.before);
  }
  EXPECT_TRUE(JexString(u"secret").equals(account->getPassword()));

  // Login: a relogin while a login task exists starts nothing.
  account->setAccountStatus(JEX_ACCOUNT_STATUS_REGISTERED, 0);
  const uint32_t login = account->loginAccount(false);
  ASSERT_GE(login, JEX_TASK_FIRST_ID);
  EXPECT_EQ(0u, account->loginAccount(true));
  account->finishTask(account->getTask(login), JEX_TASK_STATE_SUCCEEDED, JexObject(), 0);
  advance(context, 0);
  EXPECT_EQ(JEX_ACCOUNT_STATUS_ACTIVE, account->getAccountStatus());
  EXPECT_EQ(JEX_ENDPOINT_UP, account->getEndpointStatus());
  // Credential refusals: a relogin or an active account must log in again;
  // a first login from status 2 keeps it.
  struct Refusal {
    JexClientAccountStatus before;
    bool relogin;
    int32_t code;
    JexClientAccountStatus after;
  } refusals[] = {{JEX_ACCOUNT_STATUS_REGISTERED, false, 305, JEX_ACCOUNT_STATUS_REGISTERED},
                  {JEX_ACCOUNT_STATUS_REGISTERED, true, 305, JEX_ACCOUNT_STATUS_RELOGIN_NEEDED},
                  {JEX_ACCOUNT_STATUS_ACTIVE, false, 300, JEX_ACCOUNT_STATUS_RELOGIN_NEEDED},
                  {JEX_ACCOUNT_STATUS_ACTIVE, false, 104, JEX_ACCOUNT_STATUS_ACTIVE}};
  for (const Refusal& r : refusals) {
    account->setAccountStatus(r.before, 0);
    advance(context, 0);
    const uint32_t id = account->loginAccount(r.relogin);
    ASSERT_GE(id, JEX_TASK_FIRST_ID);
    account->finishTask(account->getTask(id), JEX_TASK_STATE_FAILED, JexObject(), r.code);
    advance(context, 0);
    EXPECT_EQ(r.after, account->getAccountStatus()) << r.code << r.relogin;
  }
}
