// The settings API and the device API's client settings and connection
// functions over a real client context: the settings store and the
// configuration in files under a temporary host root (read back by a second
// context), accounts with their settings mediators, the push properties
// mapped on the connection profiles.

#include <gtest/gtest.h>

#include <memory>

#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientInstantMessagingService.h"
#include "JexClientSettings.h"
#include "JexClientTestContext.h"
#include "JexCommonClientCommonResources.h"
#include "JexDeviceClientSettingsAPI.h"
#include "JexDeviceConnectionAPI.h"
#include "JexDeviceSettingsAPI.h"
#include "JexEndpointInfo.h"
#include "JexEngineApi.h"
#include "JexInstantMessaging.h"
#include "JexNumbers.h"
#include "JexTransportProfile.h"

using clientcore::ClientCoreTest;

namespace {
// Defaults as a platform gives them: a window start at 07:00, a log level.
class FixedDefaults : public JexCommonClientCommonResources {
 public:
  explicit FixedDefaults(JexClientContext* context) : JexCommonClientCommonResources(context) {}
  // Answers three properties of service 0 and gives null for everything else, so a null read in a
  // test means that neither the stores nor the defaults hold a value. The three defaults differ in
  // type (date-time, short, string); the account is ignored.
  JexObject getDefaultSettingValue(uint8_t, uint16_t service, uint32_t property) override {
    if (service == 0 && property == JEX_SETTING_WEEKDAYS_START) return JexDateTime(2002, 1, 1, 7, 0, 0, 0);
    if (service == 0 && property == 14) return JexShort(4);
    if (service == 0 && property == 0x10005) return JexString(u"built-in");
    return JexObject();
  }
};

class Context : public clientcore::TestContext {
 public:
  Context() { m_commonResources = new FixedDefaults(this); }
};

// Each test gets a context of its own, made after the base set-up and destroyed before the base
// tear-down. The restart test swaps the context midway to read the same files again.
class JexDeviceSettingsAPITest : public ClientCoreTest {
 protected:
  void SetUp() override {
    ClientCoreTest::SetUp();
    context.reset(new Context());
  }
  // Reverse order of SetUp: the context must go while everything the base fixture set up still
  // exists.
  void TearDown() override {
    context.reset();
    ClientCoreTest::TearDown();
  }

  // An account with a settings mediator and, in the configuration, the
  // services given.
  JexClientAccount* newAccount(std::initializer_list<uint16_t> services) {
    // Each service is put with an empty map, because the presence of its key is what matters here.
    // An empty list stores an empty map, which gives an account without services.
    JexClientAccount* account = context->createAccountWithEndpoint(1);
    JexIntArrayMap available;
    for (uint16_t service : services) available.put(service, JexIntArrayMap());
    context->getConfig()->setAvailableServices(account->getAccountId(), available);
    return account;
  }

  // A missing setting is no error: the call answers JEX_S_OK with a null object. Tests for absent
  // values therefore check isNull() on the result, and this helper expects success in every case.
  JexObject get(uint8_t account, uint16_t service, uint32_t property) {
    JexObject value;
    EXPECT_EQ(JexSettingsGetValue(context.get(), account, service, property, value), JEX_S_OK);
    return value;
  }

  // Gives -1 for anything that is not an int, null and short included, so a value of the wrong
  // type fails the comparison. This works because no test expects a negative number.
  static int32_t intOf(const JexObject& value) { return value.getType() == JEX_TYPE_INT ? JexInteger(value).getValue() : -1; }

  // Loads the home profile, changes one field and stores it, so modes and other times set earlier
  // stay. Only hour and minute matter to the setting; the date is arbitrary. A failing ASSERT
  // leaves just this helper, and the calling test runs on.
  void setHomeWeekdayStart(uint8_t account, int32_t hour, int32_t minute, bool forced) {
    JexConnectionProfile home = JexLoadConnectionProfile(context.get(), account, false);
    home.setDayStartTime(true, JexDateTime(2026, 1, 5, hour, minute, 0, 0), forced);
    ASSERT_EQ(JexStoreConnectionProfile(context.get(), account, home, false, false), JEX_S_OK);
  }

  std::unique_ptr<Context> context;
};

// Profiles keep the window times as date-times, while the settings API speaks in minutes since
// midnight. The test follows values through that conversion in both directions.
TEST_F(JexDeviceSettingsAPITest, PushWindowTimesReadAndWriteBothProfilesUnlessForced) {
  setHomeWeekdayStart(0, 7, 30, false);
  // 07:30 is 7 * 60 + 30 = 450 minutes.
  EXPECT_EQ(intOf(get(0, 0, JEX_SETTING_WEEKDAYS_START)), 450);

  ASSERT_EQ(JexSettingsSetValue(context.get(), 0, 0, JEX_SETTING_WEEKDAYS_STOP, JexInteger(18 * 60 + 15), true), JEX_S_OK);
  // 18:15 goes in as 1095 minutes. Both profiles are loaded directly, since one write must reach
  // the home and the roaming profile alike.
  for (bool roaming : {false, true}) {
    const JexDateTime stop = JexLoadConnectionProfile(context.get(), 0, roaming).getDayStopTime(true);
    EXPECT_EQ(stop.getHour() * 60 + stop.getMinute(), 18 * 60 + 15) << roaming;
  }
  EXPECT_EQ(intOf(JexSettingsGetClientInfo(context.get(), JexInteger(JEX_SETTING_WEEKDAYS_STOP))), 18 * 60 + 15);

  // A forced start stays; the client info is written all the same.
  setHomeWeekdayStart(0, 6, 0, true);
  // The write reports success although the forced profile keeps its time. The read below still
  // gives 06:00 = 360, and the new 540 (09:00) is found in the client info alone, so JEX_S_OK does
  // not prove that the profile changed.
  ASSERT_EQ(JexSettingsSetValue(context.get(), 0, 0, JEX_SETTING_WEEKDAYS_START, JexInteger(540), true), JEX_S_OK);
  EXPECT_EQ(intOf(get(0, 0, JEX_SETTING_WEEKDAYS_START)), 360);
  EXPECT_EQ(intOf(JexSettingsGetClientInfo(context.get(), JexInteger(JEX_SETTING_WEEKDAYS_START))), 540);

  // Out of the day, or not a number: refused, nothing changes.
  EXPECT_EQ(JexSettingsSetValue(context.get(), 0, 0, JEX_SETTING_WEEKENDS_START, JexInteger(24 * 60), true),
            JEX_E_INVALID_PARAMETER);
  EXPECT_EQ(JexSettingsSetValue(context.get(), 0, 0, JEX_SETTING_WEEKENDS_START, JexString(u"9"), true),
            JEX_E_INVALID_PARAMETER);
  // Minutes of a day run from 0 to 1439, so 1440 is the first value past the end. FixedDefaults
  // has no entry for this property, so null shows that neither refused write left anything behind.
  EXPECT_TRUE(get(0, 0, JEX_SETTING_WEEKENDS_START).isNull());
}

TEST_F(JexDeviceSettingsAPITest, PushWhileRoamingFollowsTheHomeProfilesOfEveryAccount) {
  JexClientAccount* account = newAccount({});
  JexConnectionProfile home = JexLoadConnectionProfile(context.get(), 0, false);
  // Two cells get different modes: weekday inside the window and weekend outside it. A copy that
  // mixed up the two flags, or filled all cells alike, would show in the last checks.
  home.setMode(true, false, JEX_CONNECTION_MODE_ALWAYS_ON, false);
  home.setMode(false, true, JEX_CONNECTION_MODE_PERIODIC, false);
  JexStoreConnectionProfile(context.get(), 0, home, false, false);

  // True means no push while roaming: all four cells of the roaming profile become on demand.
  ASSERT_EQ(JexSettingsSetValue(context.get(), 0, 0, JEX_SETTING_PUSH_ROAMING, JexBoolean(true), true), JEX_S_OK);
  // The write names account 0 only, yet the profile of the account made above must change as well.
  for (uint8_t id : {uint8_t(0), account->getAccountId()}) {
    const JexConnectionProfile roaming = JexLoadConnectionProfile(context.get(), id, true);
    for (bool weekday : {true, false})
      for (bool outside : {false, true}) EXPECT_EQ(roaming.getMode(weekday, outside), JEX_CONNECTION_MODE_ON_DEMAND);
  }
  EXPECT_TRUE(JexBoolean(get(0, 0, JEX_SETTING_PUSH_ROAMING)).getValue());

  // Switching back takes the roaming modes from the home profile, which the first write left
  // alone; that is why both modes set at the start come back.
  ASSERT_EQ(JexSettingsSetValue(context.get(), 0, 0, JEX_SETTING_PUSH_ROAMING, JexBoolean(false), true), JEX_S_OK);
  const JexConnectionProfile roaming = JexLoadConnectionProfile(context.get(), 0, true);
  EXPECT_EQ(roaming.getMode(true, false), JEX_CONNECTION_MODE_ALWAYS_ON);
  EXPECT_EQ(roaming.getMode(false, true), JEX_CONNECTION_MODE_PERIODIC);
  EXPECT_FALSE(JexBoolean(get(0, 0, JEX_SETTING_PUSH_ROAMING)).getValue());
}

TEST_F(JexDeviceSettingsAPITest, PushPropertiesTogetherStoreEachProfileOnce) {
  // One map carries two window times and the roaming switch, so that a single call has to work on
  // both profiles.
  JexIntArrayMap properties;
  properties.put(JEX_SETTING_WEEKDAYS_START, JexInteger(8 * 60));
  properties.put(JEX_SETTING_WEEKENDS_STOP, JexInteger(20 * 60));
  properties.put(JEX_SETTING_PUSH_ROAMING, JexBoolean(true));
  ASSERT_EQ(JexSettingsSetPushProperties(context.get(), 0, properties), JEX_S_OK);
  EXPECT_EQ(intOf(get(0, 0, JEX_SETTING_WEEKDAYS_START)), 480);
  EXPECT_EQ(intOf(get(0, 0, JEX_SETTING_WEEKENDS_STOP)), 1200);
  const JexConnectionProfile roaming = JexLoadConnectionProfile(context.get(), 0, true);
  // The start time of 08:00 and the on-demand mode must both be in the roaming profile: neither
  // change may overwrite the other when they come in one call.
  EXPECT_EQ(roaming.getDayStartTime(true).getHour(), 8);
  EXPECT_EQ(roaming.getMode(true, false), JEX_CONNECTION_MODE_ON_DEMAND);
  // Unlike the single writes, nothing is recorded as client info.
  EXPECT_TRUE(JexSettingsGetClientInfo(context.get(), JexInteger(JEX_SETTING_WEEKDAYS_START)).isNull());
  // Account 9 was never created, and the call answers not found for it.
  EXPECT_EQ(JexSettingsSetPushProperties(context.get(), 9, properties), JEX_E_NOT_FOUND);
}

TEST_F(JexDeviceSettingsAPITest, EngineWideSettingsLiveInTheirPlacesAndSurviveARestart) {
  // The rows share one write and one read call but end up in different places, as the remarks
  // beside them say. A new row must hold the type that its property accepts, since the value is
  // compared as an object.
  struct Row {
    uint32_t property;
    JexObject value;
  } rows[] = {
      {9, JexBoolean(true)},                            // settings store
      {JEX_SETTING_WORKING_DAYS, JexShort(0x1F)},        // configuration
      {JEX_SETTING_LOW_POWER_PUSH_OFF, JexBoolean(true)},  // configuration key 11
      {JEX_SETTING_TRIGGER_SYNC_DELAY_SECS, JexInteger(45)},
      {0x10001, JexString(u"client info")},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(JexSettingsSetValue(context.get(), 0, 0, row.property, row.value, true), JEX_S_OK) << row.property;
    EXPECT_TRUE(get(0, 0, row.property).equals(row.value)) << row.property;
  }
  // The same delay seen through the connection API, in seconds.
  EXPECT_EQ(JexConnectionGetTriggerSyncDelay(context.get()), 45u);
  // The low-power property is kept in the configuration under this key with the same sense: true
  // written is true stored.
  EXPECT_TRUE(JexBoolean(context->getConfig()->getValue(JEX_CFG_SMART_POWER_MGMT)).getValue());
  // Property 22 reads the trigger flag of the connection settings.
  EXPECT_TRUE(get(0, 0, JEX_SETTING_SMS_TRIGGERS_ENABLED).equals(JexBoolean(JexConnectionTriggersEnabled(context.get()))));

  // The old context is destroyed before the new one is built. With the second reset alone, the new
  // context would be constructed while the old one was still alive on the same files.
  context.reset();
  context.reset(new Context());
  // The new context has only the files to read from, so equal values prove that the rows were
  // saved. The trigger delay is left out of this check.
  for (const Row& row : rows)
    if (row.property != JEX_SETTING_TRIGGER_SYNC_DELAY_SECS)
      EXPECT_TRUE(get(0, 0, row.property).equals(row.value)) << "after restart " << row.property;
}

TEST_F(JexDeviceSettingsAPITest, MissingValuesFallBackToDefaultsAndTheRecordCarriesFlags) {
  // Nothing is stored yet. Properties 14 and 0x10005 come from FixedDefaults; 99 has no default
  // either and reads as null.
  EXPECT_TRUE(get(0, 0, 14).equals(JexShort(4)));
  EXPECT_TRUE(get(0, 0, 0x10005).equals(JexString(u"built-in")));
  EXPECT_TRUE(get(0, 0, 99).isNull());

  // Written straight to the context, which lets the test choose the marks kept with the value; the
  // record below reports them as flags 1.
  context->setGlobalSettingValue(11, 0, JexShort(5), true, false, true, 0);
  JexIntArrayMap record;
  ASSERT_EQ(JexSettingsGet(context.get(), 0, 0, 11, record), JEX_S_OK);
  // The fallback passed to getInt differs from the expected number here and in the later record
  // checks, so a missing key cannot pass as a right value.
  EXPECT_EQ(record.getInt(JEX_SETTINGS_OBJECT_PROPERTY, 0), 11);
  EXPECT_TRUE(record.get(JEX_SETTINGS_OBJECT_VALUE).equals(JexShort(5)));
  EXPECT_EQ(record.getInt(JEX_SETTINGS_OBJECT_FLAGS, -1), 1);
  // Property 11 has no entry in FixedDefaults, and the record then lacks the default key
  // altogether.
  EXPECT_FALSE(record.containsKey(JEX_SETTINGS_OBJECT_DEFAULT));

  // The window start: value in minutes, its date-time default as an hour.
  setHomeWeekdayStart(0, 7, 0, false);
  JexIntArrayMap window;
  ASSERT_EQ(JexSettingsGet(context.get(), 0, 0, JEX_SETTING_WEEKDAYS_START, window), JEX_S_OK);
  // One record mixes two units: 07:00 gives 7 * 60 = 420 as the value, while the default of 07:00
  // gives 7. A caller must not compare the two directly.
  EXPECT_EQ(window.getInt(JEX_SETTINGS_OBJECT_VALUE, 0), 420);
  EXPECT_EQ(window.getInt(JEX_SETTINGS_OBJECT_DEFAULT, 0), 7);
}

TEST_F(JexDeviceSettingsAPITest, AccountSettingsGoThroughTheMediatorWithAgeLimits) {
  JexClientAccount* account = newAccount({256, 257});
  const uint8_t id = account->getAccountId();
  // 121 is over the limit of this property and 60 is within it. The refused write leaves nothing
  // pending, so the read in between is null.
  EXPECT_EQ(JexSettingsSetValue(context.get(), id, 256, 1, JexInteger(121), true), JEX_E_INVALID_PARAMETER);
  EXPECT_TRUE(get(id, 256, 1).isNull());
  EXPECT_EQ(JexSettingsSetValue(context.get(), id, 256, 1, JexInteger(60), true), JEX_S_OK);
  EXPECT_EQ(intOf(get(id, 256, 1)), 60);
  // A limit belongs to one property of one service: service 257 refuses 181 for property 1, yet
  // takes 400 for property 3.
  EXPECT_EQ(JexSettingsSetValue(context.get(), id, 257, 1, JexInteger(181), false), JEX_E_INVALID_PARAMETER);
  EXPECT_EQ(JexSettingsSetValue(context.get(), id, 257, 3, JexInteger(400), false), JEX_S_OK);
  // A value sent and not yet confirmed is the latest one; the record
  // reports it with flags 0.
  JexIntArrayMap record;
  ASSERT_EQ(JexSettingsGet(context.get(), id, 256, 1, record), JEX_S_OK);
  EXPECT_EQ(record.getInt(JEX_SETTINGS_OBJECT_VALUE, 0), 60);
  EXPECT_EQ(record.getInt(JEX_SETTINGS_OBJECT_FLAGS, -1), 0);
  // Without an account there is no mediator: reads are null, writes fail.
  EXPECT_TRUE(get(77, 256, 1).isNull());
  // Account 77 does not exist. The read before this line still succeeds with null, so only a write
  // tells the caller that the account is missing.
  EXPECT_EQ(JexSettingsSetValue(context.get(), 77, 256, 1, JexInteger(3), true), JEX_E_NOT_FOUND);
}

TEST_F(JexDeviceSettingsAPITest, SetAllValuesSendsOnceAndStopsAtTheFirstFailure) {
  // The bad value stands between two good ones. The entries are handled in the order they were
  // put: in ascending order 8 would come before 9, and the two checks at the end could not both
  // hold.
  JexIntArrayMap values;
  values.put(9, JexBoolean(true));
  values.put(JEX_SETTING_WORKING_DAYS, JexString(u"not a mask"));
  values.put(8, JexBoolean(true));
  EXPECT_EQ(JexSettingsSetAllValues(context.get(), 0, 0, values, true), JEX_E_INVALID_PARAMETER);
  // There is no rollback: the value written before the failure stays, and the one after it is
  // never reached.
  EXPECT_TRUE(get(0, 0, 9).equals(JexBoolean(true)));
  EXPECT_TRUE(get(0, 0, 8).isNull());
}

TEST_F(JexDeviceSettingsAPITest, TheIMPasswordIsWrittenButNeverReadBack) {
  JexClientAccount* account = newAccount({JEX_IM_CONTENT_ID});
  const uint8_t id = account->getAccountId();
  ASSERT_EQ(JexSettingsSetValue(context.get(), id, JEX_IM_CONTENT_ID, JEX_IM_CLIENT_INFO_PASSWORD, JexString(u"s3cret"), true),
            JEX_S_OK);
  // Stored: the settings store holds it.
  EXPECT_FALSE(context->getSettings()
                   ->getServiceInfo(id, JEX_IM_CONTENT_ID, JexInteger(JEX_IM_CLIENT_INFO_PASSWORD), nullptr,
                                    JEX_SETTINGS_EXTERNAL)
                   .isNull());
  // Three ways to read are tried: the value, the client info and the record. None of them reports
  // an error, so a caller cannot learn from the result code that a password is stored.
  EXPECT_TRUE(get(id, JEX_IM_CONTENT_ID, JEX_IM_CLIENT_INFO_PASSWORD).isNull());
  EXPECT_TRUE(JexSettingsGetClientInfo(context.get(), id, JEX_IM_CONTENT_ID, JexInteger(JEX_IM_CLIENT_INFO_PASSWORD)).isNull());
  JexIntArrayMap record;
  ASSERT_EQ(JexSettingsGet(context.get(), id, JEX_IM_CONTENT_ID, JEX_IM_CLIENT_INFO_PASSWORD, record), JEX_S_OK);
  EXPECT_FALSE(record.containsKey(JEX_SETTINGS_OBJECT_VALUE));
  // Other client info of the service reads as written; a service the
  // configuration lacks is refused.
  ASSERT_EQ(JexSettingsSetValue(context.get(), id, JEX_IM_CONTENT_ID, 0x10006, JexBoolean(true), true), JEX_S_OK);
  EXPECT_TRUE(get(id, JEX_IM_CONTENT_ID, 0x10006).equals(JexBoolean(true)));
  // Service 256 is not among the services given to newAccount, which alone makes this write fail;
  // the same property was just accepted for the IM service.
  EXPECT_EQ(JexSettingsSetValue(context.get(), id, 256, 0x10006, JexBoolean(true), true), JEX_E_NOT_FOUND);
}

TEST_F(JexDeviceSettingsAPITest, LogLevelPolicyAndIdleSettings) {
  // Puts the root logger at a known level first, because the setter returns the level that was in
  // force before the call, not the new one.
  if (JexLogger* root = JexLogger::getRootLogger()) root->setLevel(JEX_LOG_WARNING);
  EXPECT_EQ(JexSetLogLevel(context.get(), 5), 3u);
  // Both flags start as true, so the false values below must have been written by the call.
  bool forced = true, isDefault = true;
  EXPECT_EQ(JexGetLogLevel(context.get(), &forced, &isDefault), 5u);
  EXPECT_FALSE(forced);
  EXPECT_FALSE(isDefault);
  EXPECT_EQ(JexGetLogLimit(context.get()), -1);
  JexSetLogLimit(context.get(), 4096);  // no file appender: nothing happens

  // A setter with the default mark does not replace an explicit value.
  JexClientSetPasswordType(context.get(), 2, false);
  // The last argument marks the value as a default. The explicit 2 from the line before stays and
  // 7 is dropped.
  JexClientSetPasswordType(context.get(), 7, true);
  short type = 0;
  ASSERT_EQ(JexClientGetPasswordType(context.get(), type, forced, isDefault), JEX_S_OK);
  EXPECT_EQ(type, 2);
  // When nothing is stored the getter fails and leaves its output alone, so 42 must survive the
  // call.
  short length = 42;
  EXPECT_EQ(JexClientGetPasswordMinLength(context.get(), length, forced, isDefault), JEX_E_NOT_FOUND);
  EXPECT_EQ(length, 42);
  bool allow = true;
  // This getter answers with a number of its own: 2 while nothing is set, 0 once a value has been
  // stored.
  EXPECT_EQ(JexGetAllowLogTransfer(context.get(), allow, forced, isDefault), 2);
  JexSetAllowLogTransfer(context.get(), false, false);
  EXPECT_EQ(JexGetAllowLogTransfer(context.get(), allow, forced, isDefault), 0);
  EXPECT_FALSE(allow);

  JexObjectList senders;
  senders.add(JexString(u"spam@example.test"));
  JexSetBarSenderList(context.get(), senders, false);
  JexObjectList copy;
  // The getter must hand out a copy. If it shared the stored list, the address added to it here
  // would show up in the second read and the size would be 2.
  ASSERT_EQ(JexGetBarSenderList(context.get(), copy, forced, isDefault), 0);
  copy.add(JexString(u"more@example.test"));
  JexObjectList again;
  JexGetBarSenderList(context.get(), again, forced, isDefault);
  EXPECT_EQ(again.getSize(), 1u);

  JexClientSetInactiveLowPrioritySyncOperation(context.get(), 30);
  // Set in seconds, kept in milliseconds: 30 * 1000 = 30000.
  EXPECT_EQ(context->getInactiveLowPrioritySyncOperationMs(), 30000u);
}

TEST_F(JexDeviceSettingsAPITest, TheOlderLogLevelKeyBecomesADefault) {
  // Only the old string key is filled. Its 2 must win over the built-in default of 4 that
  // FixedDefaults has for property 14, and it must be reported as a default, not as an explicit
  // choice.
  context->getSettings()->setInfo(0, JexString(u"log_level"), JexShort(2), 0, JEX_SETTINGS_INTERNAL, true);
  bool forced = true, isDefault = false;
  EXPECT_EQ(JexGetLogLevel(context.get(), &forced, &isDefault), 2u);
  EXPECT_FALSE(forced);
  EXPECT_TRUE(isDefault);
  bool f = false, d = false;
  // After the read the value is also found under property 14, where the other settings calls look
  // for it.
  EXPECT_TRUE(context->getGlobalSettingValue(14, 0, f, d).equals(JexShort(2)));
  EXPECT_EQ(JexLoadLogLevel(context.get()), 2u);
}

TEST_F(JexDeviceSettingsAPITest, RelayHostCopyAndPushSync) {
  // The x marks the buffer, so the test can see that a call with too little room writes nothing,
  // not even a shortened name.
  char16_t buffer[8] = {u'x'};
  EXPECT_EQ(JexConnectionGetRelayHost(context.get(), nullptr, 8), JEX_E_INVALID_PARAMETER);
  EXPECT_EQ(JexConnectionGetRelayHost(context.get(), buffer, 8), JEX_E_NOT_FOUND);
  JexConnectionSetRelayInfo(context.get(), "relay", 4000);
  EXPECT_EQ(JexConnectionGetRelayHost(context.get(), buffer, 5), JEX_E_BUFFER_TOO_SMALL);
  EXPECT_EQ(buffer[0], u'x');
  // The size counts the terminating zero: "relay" has five characters and needs 6, so 5 is refused
  // above.
  EXPECT_EQ(JexConnectionGetRelayHost(context.get(), buffer, 6), JEX_S_OK);
  EXPECT_EQ(std::u16string(buffer), u"relay");

  // No push while roaming (client info 2): the roaming cell stays manual.
  JexSettingsSetClientInfo(context.get(), JexInteger(JEX_SETTING_PUSH_ROAMING), JexBoolean(true), true);
  ASSERT_EQ(JexSetPushSyncEnabled(context.get(), 0, true), JEX_S_OK);
  bool enabled = false;
  ASSERT_EQ(JexGetPushSyncEnabled(context.get(), 0, enabled), JEX_S_OK);
  EXPECT_TRUE(enabled);
  // Push counts as enabled although the roaming cell is still on demand, so the flag read above
  // says nothing about roaming.
  EXPECT_EQ(JexLoadConnectionProfile(context.get(), 0, true).getMode(true, false), JEX_CONNECTION_MODE_ON_DEMAND);
  EXPECT_EQ(JexSetPushSyncEnabled(context.get(), 9, true), JEX_E_NOT_FOUND);
  EXPECT_EQ(JexGetPushSyncEnabled(context.get(), 9, enabled), JEX_E_NOT_FOUND);
  // Connecting is neither connected nor disconnected.
  context->getConnectionManager()->setState(JEX_CONN_STATE_CONNECTING);
  // The two queries are not opposites while a connection is being made, so code must not get one
  // by negating the other.
  EXPECT_FALSE(JexConnectionIsConnected(context.get()));
  EXPECT_FALSE(JexConnectionIsDisconnected(context.get()));
}
TEST_F(JexDeviceSettingsAPITest, AnotherRelayHostStartsAfreshTheSameOneKeepsEverything) {
  // Entry 5 of the device profile holds the provisioning id; it is filled first so that its
  // replacement can be seen.
  JexTransportProfile profile;
  profile.put(5, JexString(u"default"));
  ASSERT_EQ(JexSetDeviceProfileInfo(context.get(), profile), JEX_S_OK);
  // No host yet: only the provisioning id changes.
  JexConnectionSetRelayInfo(context.get(), JexString(JexObject()), 0, JexString(u"brand-x"));
  EXPECT_FALSE(JexConnectionIsRelayInfoSet(context.get()));
  EXPECT_TRUE(JexGetDeviceProfileInfo(context.get()).getString(5, JexString()).equals(JexString(u"brand-x")));

  JexConnectionSetRelayInfo(context.get(), JexString(u"relay.one.test"), 4000, JexString(JexObject()));
  JexClientAccount* account = newAccount({});
  const JexObject keyBefore = context->getConfig()->getValue(JEX_CFG_PUBLIC_KEY);
  // The same host with port 0 and no provisioning id is no change: the port stays 4000, the
  // account stays and no brand update is asked for.
  JexConnectionSetRelayInfo(context.get(), JexString(u"relay.one.test"), 0, JexString(JexObject()));
  EXPECT_EQ(JexConnectionGetRelayPort(context.get()), 4000);
  EXPECT_EQ(context->getNumAccounts(true), 1u);
  EXPECT_TRUE(context->getConfig()->getValue(JEX_CFG_BRAND_UPDATE_REQUIRED).isNull());

  JexConnectionSetRelayInfo(context.get(), JexString(u"relay.two.test"), 4100, JexString(JexObject()));
  EXPECT_TRUE(JexConnectionGetRelayHost(context.get()).equals(JexString(u"relay.two.test")));
  EXPECT_EQ(JexConnectionGetRelayPort(context.get()), 4100);
  EXPECT_EQ(context->getNumAccounts(true), 0u);
  // The account is gone from the context's count, but its object is still read here, so removal
  // must not destroy it at once.
  EXPECT_EQ(account->getAccountStatus(), 5);
  EXPECT_TRUE(JexBoolean(context->getConfig()->getValue(JEX_CFG_BRAND_UPDATE_REQUIRED)).getValue());
  // A new host also gets a new key; the one taken under the first host must not be carried over.
  EXPECT_FALSE(context->getConfig()->getValue(JEX_CFG_PUBLIC_KEY).equals(keyBefore));
}
}  // namespace
