// The device policy: whether a new global value replaces the stored one
// (defaults, forced marks, the sender's scope), the typed accessors, and
// the account's reactions when the relay sets a policy setting.

#include <gtest/gtest.h>

#include <algorithm>

#include "JexClientConfig.h"
#include "JexClientSettings.h"
#include "JexClientSettingsMediator.h"
#include "JexConnectionProfile.h"
#include "JexClientTestContext.h"
#include "JexEndpointInfo.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexTransportProfile.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
// Fixture for the device policy tests. It builds accounts that already have a relay endpoint and
// reads the stored password type back as a plain number, so a test can compare the store before
// and after a write in one expression.
class JexClientDevicePolicyTest : public ClientCoreTest {
 protected:
  // Creates an account whose scope decides later whether its policy writes are accepted. The
  // endpoint address carries the account's own id, so the account has to exist before the address
  // is built. The 16 key bytes are simply 5 to 20.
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
  static int count(const std::vector<uint32_t>& ids, uint32_t id) {
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }
  // The stored type of password (setting 10), -1 when absent.
  static int passwordType(TestContext& context, bool* forced = nullptr, bool* isDefault = nullptr) {
    // -1 doubles as the result for an absent setting, so no test may store -1 as a real type. When
    // the read fails, the caller's flags keep whatever they held before.
    int16_t value = -1;
    bool f = false;
    bool d = false;
    if (JexFailed(context.getPasswordType(value, f, d))) return -1;
    if (forced) *forced = f;
    if (isDefault) *isDefault = d;
    return value;
  }
};
}  // namespace

// The steps run on one context and build on each other, so their order matters: 2 is stored as a
// default, 3 replaces it, the default 4 is refused although it is forced, and 3 then gains the
// forced mark. The last step repeats the fourth and must change nothing.
TEST_F(JexClientDevicePolicyTest, ANewValueReplacesTheStoredOneByTheRules) {
  TestContext context;
  EXPECT_EQ(-1, passwordType(context));
  bool forced = false;
  bool isDefault = false;
  const struct {
    const char* name;
    int16_t value;
    bool forced;
    bool isDefault;
    int stored;
    bool storedForced;
    bool storedDefault;
  } steps[] = {
      {"a default where there is none", 2, false, true, 2, false, true},
      {"an explicit value over a default", 3, false, false, 3, false, false},
      {"a default never over an explicit value", 4, true, true, 3, false, false},
      {"the same value forced now", 3, true, false, 3, true, false},
      {"the same value with the same mark", 3, true, false, 3, true, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    // Account id 0 names no account, so these writes are not subject to an account's scope and
    // only the value and its marks decide.
    context.setPasswordType(s.value, s.forced, s.isDefault, 0);
    EXPECT_EQ(s.stored, passwordType(context, &forced, &isDefault));
    EXPECT_EQ(s.storedForced, forced);
    EXPECT_EQ(s.storedDefault, isDefault);
  }
  // Each setting has its own slot; the barred senders are mail's and come
  // back as a copy.
  context.setPasswordProtection(true, true, false, 0);
  context.setPasswordMinLength(6, false, false, 0);
  context.setPasswordLockDelay(30, false, false, 0);
  context.setAllowLogTransfer(false, false, false, 0);
  bool protection = false;
  int16_t length = 0;
  int16_t delay = 0;
  // Starts as the opposite of the stored value, so the later check passes only if the getter
  // really wrote to it.
  bool logs = true;
  EXPECT_EQ(JEX_S_OK, context.getPasswordProtection(protection, forced, isDefault));
  // The forced flag is shared by the getters, so it has to be checked before the next one
  // overwrites it.
  EXPECT_TRUE(protection && forced);
  EXPECT_EQ(JEX_S_OK, context.getPasswordMinLength(length, forced, isDefault));
  EXPECT_EQ(JEX_S_OK, context.getPasswordLockDelay(delay, forced, isDefault));
  EXPECT_EQ(JEX_S_OK, context.getAllowLogTransfer(logs, forced, isDefault));
  EXPECT_EQ(6, length);
  EXPECT_EQ(30, delay);
  EXPECT_FALSE(logs);
  JexObject senders;
  // Not found even though four other settings are stored by now, because the barred senders are
  // kept apart from them.
  EXPECT_EQ(JEX_E_NOT_FOUND, context.getBarSenderList(senders, forced, isDefault));
  JexObjectList list;
  list.add(JexString(u"spam@example.test"));
  context.setBarSenderList(list, true, false);
  ASSERT_EQ(JEX_S_OK, context.getBarSenderList(senders, forced, isDefault));
  EXPECT_TRUE(forced);
  ASSERT_EQ(JEX_TYPE_LIST, senders.getType());
  // Adds to the list that was handed out and then reads the setting again. If the addition had
  // reached the store, the second read would count 2 senders instead of 1.
  JexObjectList(senders).add(JexString(u"more@example.test"));
  JexObject again;
  context.getBarSenderList(again, forced, isDefault);
  EXPECT_EQ(1u, JexObjectList(again).getSize());
}

// The same explicit write is tried from scope 2, from no account and from scope 1. The first
// leaves the setting absent, the second stores 5, and the third replaces it with 6.
TEST_F(JexClientDevicePolicyTest, WithTwoAccountsOnlyTheFirstScopeSetsAValue) {
  TestContext context;
  JexClientAccount* corporate = newAccount(context, 1);
  JexClientAccount* other = newAccount(context, 2);
  context.setPasswordType(5, false, false, other->getAccountId());
  EXPECT_EQ(-1, passwordType(context));
  context.setPasswordType(5, false, false, 0);
  EXPECT_EQ(5, passwordType(context));
  context.setPasswordType(6, false, false, corporate->getAccountId());
  EXPECT_EQ(6, passwordType(context));
  // The level reaches the root logger even when the store refused it.
  const JexLogLevel level = JexLogger::getRootLogger()->getLevel();
  context.setLogLevel(static_cast<int16_t>(JEX_LOG_ERROR), false, false, other->getAccountId());
  EXPECT_EQ(JEX_LOG_ERROR, JexLogger::getRootLogger()->getLevel());
  bool forced = false;
  bool isDefault = false;
  // Setting 14 is still empty: the write from scope 2 changed the running logger but stored
  // nothing.
  EXPECT_TRUE(context.getGlobalSettingValue(14, 0, forced, isDefault).isNull());
  JexLogger::getRootLogger()->setLevel(level);
}

TEST_F(JexClientDevicePolicyTest, TheRelaysPolicyGoesToTheContextAndClientsHearTheOldValue) {
  TestContext context;
  JexClientAccount* account = newAccount(context, 1);
  JexSettingsMediator* global = account->getGlobalSettingsMediator();
  JexSettingsMediator* mail = account->getSettingsMediator(256);
  ASSERT_NE(nullptr, global);
  ASSERT_NE(nullptr, mail);
  // Counts over the whole life of the context, not since the last write, so the expected numbers
  // add up from step to step.
  auto notified = [&](uint32_t id) { return count(context.observer->notifications, id); };
  const JexLogLevel level = JexLogger::getRootLogger()->getLevel();

  // The relay's values reach the account through the settings store.
  global->setLocalValue(0, 9, JexBoolean(true), false);
  bool protection = false;
  bool forced = false;
  bool isDefault = false;
  ASSERT_EQ(JEX_S_OK, context.getPasswordProtection(protection, forced, isDefault));
  EXPECT_TRUE(protection);
  EXPECT_EQ(1, notified(20));

  global->setLocalValue(0, 10, JexShort(2), false);
  EXPECT_EQ(2, passwordType(context));
  // Settings 9 and 10 share notification 20, so the second write brings the total to 2.
  EXPECT_EQ(2, notified(20));

  global->setLocalValue(0, 8, JexBoolean(true), false);
  bool logs = false;
  ASSERT_EQ(JEX_S_OK, context.getAllowLogTransfer(logs, forced, isDefault));
  EXPECT_TRUE(logs);
  EXPECT_EQ(1, notified(27));

  global->setLocalValue(0, 14, JexShort(static_cast<int16_t>(JEX_LOG_WARNING)), false);
  EXPECT_EQ(JEX_LOG_WARNING, JexLogger::getRootLogger()->getLevel());
  EXPECT_EQ(1, notified(23));
  JexLogger::getRootLogger()->setLevel(level);

  // Mail's barred senders, by property 12 and with notification 31 by 16.
  JexObjectList list;
  list.add(JexString(u"spam@example.test"));
  // Property numbers belong to their mediator: 12 and 16 are written through the one for 256, not
  // through the global one.
  mail->setLocalValue(0, 12, list, false);
  JexObject senders;
  ASSERT_EQ(JEX_S_OK, context.getBarSenderList(senders, forced, isDefault));
  EXPECT_EQ(1u, JexObjectList(senders).getSize());
  mail->setLocalValue(0, 16, JexBoolean(true), false);
  // The total covers both mail writes, so notification 31 was sent once for the pair.
  EXPECT_EQ(1, notified(31));
}

// Everything starts out forced, one value also as a default. Clearing must drop only the forced
// mark of the global settings and of the stored profile, leaving the values and the default mark
// as they were.
TEST_F(JexClientDevicePolicyTest, ClearingForceFlagsKeepsValuesDefaultsAndMailsBarredSenders) {
  TestContext context;
  context.setPasswordType(2, true, false, 0);
  context.setAllowLogTransfer(true, true, true, 0);
  JexObjectList barred;
  barred.add(JexString(u"spam@x.test"));
  context.setBarSenderList(barred, true, false);
  JexConnectionProfile global;
  global.setMode(true, false, JEX_CONNECTION_MODE_PERIODIC, true);
  context.getConfig()->setValue(JEX_CFG_GLOBAL_PROFILE, global);  // no roaming profile

  context.clearForceFlags();

  // Both flags start opposite to what is expected of them below, so a getter that left them alone
  // would be noticed.
  bool forced = true;
  bool isDefault = false;
  EXPECT_EQ(2, passwordType(context, &forced, &isDefault));
  EXPECT_FALSE(forced);
  bool allowed = false;
  ASSERT_EQ(JEX_S_OK, context.getAllowLogTransfer(allowed, forced, isDefault));
  EXPECT_TRUE(allowed);
  EXPECT_FALSE(forced);
  EXPECT_TRUE(isDefault);
  JexObject list;
  ASSERT_EQ(JEX_S_OK, context.getBarSenderList(list, forced, isDefault));
  EXPECT_TRUE(forced);  // another context: mail's own
  bool profileForced = true;
  const JexConnectionProfile stored(context.getConfig()->getValue(JEX_CFG_GLOBAL_PROFILE));
  // Reads the mode with the same pair of selectors it was set with, true and false, so it is the
  // entry that was forced above.
  EXPECT_EQ(JEX_CONNECTION_MODE_PERIODIC, stored.getMode(true, false, &profileForced));
  EXPECT_FALSE(profileForced);
  // Clearing must cope with a profile that was never stored and must not create one on the way.
  EXPECT_TRUE(context.getConfig()->getValue(JEX_CFG_GLOBAL_ROAMING_PROFILE).isNull());
}

TEST_F(JexClientDevicePolicyTest, SupportedPropertiesAreFifteenFlags) {
  TestContext context;
  EXPECT_TRUE(context.getConfig()->getValue(JEX_CFG_SUPPORTED_PROPERTIES).isNull());
  // Asked for before any are set: the minimal ones are stored.
  JexIntArrayMap minimal = context.getSupportedProperties();
  // The size is checked on its own because the loop below reads a missing key as false, which
  // would pass for the flags expected to be off.
  ASSERT_EQ(15, minimal.getSize());
  for (int32_t key = 0; key < 15; ++key)
    EXPECT_EQ(key < 8 || key == 12, minimal.getBoolean(key, false)) << key;
  context.setSupportedProperties(true, false, true, false, true, false);
  const JexIntArrayMap set(context.getConfig()->getValue(JEX_CFG_SUPPORTED_PROPERTIES));
  // Keys 0 to 7 and 12 stay on, as in the minimal set. The other six, 8 to 11, 13 and 14, follow
  // the alternating arguments: on, off, on, off, on, off.
  const bool expected[15] = {true, true, true, true, true, true, true, true, true, false, true, false, true, true, false};
  // The fallback is the opposite of the expected flag, so a missing key fails whichever way it
  // should be set.
  for (int32_t key = 0; key < 15; ++key) EXPECT_EQ(expected[key], set.getBoolean(key, !expected[key])) << key;
}

TEST_F(JexClientDevicePolicyTest, TheLogLevelComesFromItsSettingOrAnOlderStoresValue) {
  TestContext context;
  int level = -1;
  bool forced = true;
  bool isDefault = true;
  EXPECT_EQ(context.getLogLevel(level, forced, isDefault), JEX_E_NOT_FOUND);
  // A failed read leaves the caller's level untouched.
  EXPECT_EQ(level, -1);
  // An older store's internal value becomes setting 14, as a default.
  context.getSettings()->setInfo(0, JexString(u"log_level"), JexShort(3), 0, JEX_SETTINGS_INTERNAL, true);
  EXPECT_EQ(context.getLogLevel(level, forced, isDefault), JEX_S_OK);
  EXPECT_EQ(level, 3);
  EXPECT_FALSE(forced);
  EXPECT_TRUE(isDefault);
  bool storedForced = true;
  bool storedDefault = false;
  // Reads setting 14 directly, which shows that the call above stored the older value there and
  // did not merely return it.
  EXPECT_EQ(JexShort(context.getGlobalSettingValue(14, 0, storedForced, storedDefault)).getValue(), 3);
  EXPECT_TRUE(storedDefault);
  // An explicit, forced level replaces the default and is read back.
  context.setLogLevel(static_cast<int16_t>(JEX_LOG_ERROR), true, false, 0);
  EXPECT_EQ(context.getLogLevel(level, forced, isDefault), JEX_S_OK);
  EXPECT_EQ(level, JEX_LOG_ERROR);
  EXPECT_TRUE(forced);
  EXPECT_FALSE(isDefault);
}
