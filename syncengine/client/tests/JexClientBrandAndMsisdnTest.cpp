// The client context's brand settings (applied keys, the schedule of the
// next check, the profile update flags) and the MSISDN validation's
// parameters, token, answer parsing and task queueing, on the client core's
// test context with a driven clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "JexBlob.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientTestContext.h"
#include "JexClientTransportManager.h"
#include "JexConnectionProfile.h"
#include "JexDeviceSettingsAPI.h"
#include "JexHTTPTransaction.h"
#include "JexObjectList.h"
#include "JexTransportMultiplexer.h"

namespace {
using clientcore::ClientCoreTest;
using clientcore::TestContext;

JexIntArrayMap brand(std::initializer_list<std::pair<const char16_t*, const char16_t*>> pairs) {
  JexObjectList names, values;
  for (const auto& pair : pairs) {
    names.add(JexString(pair.first));
    values.add(JexString(pair.second));
  }
  JexIntArrayMap map(2);
  map.put(0, names);
  map.put(1, values);
  return map;
}

bool noPushWhenRoaming(TestContext& context) {
  JexObject value;
  EXPECT_EQ(JexSettingsGetValue(&context, 0, 0, JEX_SETTING_PUSH_ROAMING, value), JEX_S_OK);
  return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue();
}

JexHTTPResponse responseWith(const char16_t* body) {
  JexHTTPResponse response(JexInteger(1));
  response.setMessageBody(JexString(body));
  return response;
}

std::string narrow(const JexString& text) {
  const JexNarrowString bytes = text.getNonUnicodeChars(JexStringEncoding::UTF8, nullptr);
  return std::string(bytes.c_str(), bytes.getLength());
}

class BrandSettingsTest : public ClientCoreTest {};

TEST_F(BrandSettingsTest, TheContextAppliesTheKeysItKnows) {
  TestContext context;
  // Push while roaming follows the home profile's modes.
  JexConnectionProfile home;
  home.setMode(true, false, JEX_CONNECTION_MODE_ALWAYS_ON, false);
  ASSERT_EQ(context.setGlobalConnectionProfile(home, false), JEX_S_OK);
  JexTransportMultiplexer* mux = context.getTransportManager()->getMultiplexer();
  mux->m_keepaliveTimeoutArmed = true;
  ASSERT_EQ(context.applyInstanceBrandSettings(brand({{u"client.keepalive_timeout", u"45"},
                                                      {u"client.keepalive_interval_max", u"600"},
                                                      {u"client.msisdn_validation_protocol", u"sms"},
                                                      {u"client.msisdn_validation_blocks_usage", u"1"},
                                                      {u"client.msisdn_validation_at_startup", u"yes"},
                                                      {u"client.msisdn_validation_periodic_hours", u"12"},
                                                      {u"client.msisdn_validation_wait_time_minutes", u"3"},
                                                      {u"client.msisdn_validation_url", u"https://v.example/?t="},
                                                      {u"system.msisdn_validation_phonenumber", u"4455"},
                                                      {u"system.msisdn_validation_keyword", u"JEX"},
                                                      {u"Client.keepalive_timeout", u"99"},
                                                      {u"client.push_always_on_roam", u"0"}})),
            JEX_S_OK);
  EXPECT_EQ(mux->m_keepaliveTimeout, 45000u);  // the capitalised name is not the table's
  EXPECT_FALSE(mux->m_keepaliveTimeoutArmed);
  EXPECT_EQ(context.getConnectionManager()->getKeepaliveMaximum(), 600000u);
  EXPECT_EQ(context.getMSISDNValidationMethod(), 1);
  EXPECT_TRUE(context.getMSISDNValidationBlocksUsage());
  EXPECT_FALSE(context.isMSISDNValidationRequiredAtStartup());  // only "1" is true
  EXPECT_EQ(context.getMSISDNValidationPeriodicHours(), 12);
  EXPECT_EQ(context.getMSISDNValidationTimeoutMinutes(), 3);
  EXPECT_TRUE(context.getMSISDNValidationUrl().equals(JexString(u"https://v.example/?t=")));
  EXPECT_TRUE(context.getMSISDNValidationPhoneNumber().equals(JexString(u"4455")));
  EXPECT_TRUE(context.getMSISDNValidationKeyword().equals(JexString(u"JEX")));
  // Applying brand values never restarts or opens anything by itself.
  EXPECT_TRUE(context.isConnectionToConnectorsAllowed());
  EXPECT_TRUE(noPushWhenRoaming(context));  // "0": no push while roaming

  struct Row {
    const char16_t* protocol;
    uint8_t method;
  };
  for (const Row& row : {Row{u"http", 2}, Row{u"HTTP", 0}, Row{u"sms", 1}, Row{u"", 0}}) {
    ASSERT_EQ(context.applyInstanceBrandSettings(brand({{u"client.msisdn_validation_protocol", row.protocol}})), JEX_S_OK);
    EXPECT_EQ(context.getMSISDNValidationMethod(), row.method) << narrow(JexString(row.protocol));
  }
  ASSERT_EQ(context.applyInstanceBrandSettings(brand({{u"client.push_always_on_roam", u"1"}})), JEX_S_OK);
  EXPECT_FALSE(noPushWhenRoaming(context));
}

TEST_F(BrandSettingsTest, AMalformedAnswerIsRefusedWholeAndABadPairSkipped) {
  TestContext context;
  JexIntArrayMap uneven = brand({{u"client.msisdn_validation_protocol", u"sms"}, {u"client.keepalive_timeout", u"5"}});
  JexObjectList(uneven.get(1)).removeAt(1);
  JexObjectList(uneven.get(0)).add(JexString(u"client.msisdn_validation_keyword"));
  EXPECT_EQ(context.applyInstanceBrandSettings(uneven), JEX_E_INVALID_PARAMETER);
  EXPECT_EQ(context.getMSISDNValidationMethod(), 0);
  EXPECT_EQ(context.applyInstanceBrandSettings(JexIntArrayMap()), JEX_S_OK);

  JexIntArrayMap mixed = brand({{u"system.msisdn_validation_keyword", u"K"}, {u"client.msisdn_validation_protocol", u"sms"}});
  JexObjectList(mixed.get(1)).setAt(0, JexInteger(7));
  EXPECT_EQ(context.applyInstanceBrandSettings(mixed), JEX_S_OK);
  EXPECT_EQ(context.getMSISDNValidationKeyword().getLength(), 0u);
  EXPECT_EQ(context.getMSISDNValidationMethod(), 1);
}

TEST_F(BrandSettingsTest, TheNextCheckFollowsTheLastFetch) {
  TestContext context;
  JexClientConfig* config = context.getConfig();
  // Never fetched: nothing to schedule.
  context.scheduleNextBrandSettingsUpdate(false);
  EXPECT_EQ(context.getTaskByType(36, JEX_TASK_STATE_ANY), nullptr);

  config->setValue(JEX_CFG_BRAND_UPDATE_REQUIRED, JexBoolean(false));
  config->setValue(JEX_CFG_LAST_BRAND_UPDATE, JexDateTime(JexDateTime::now(false).getValue() - 30 * 3600000LL));
  context.scheduleNextBrandSettingsUpdate(false);
  JexClientTask* late = context.getTaskByType(36, JEX_TASK_STATE_ANY);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(context.timer->dueIn(), 0);  // 30 hours ago with a 24-hour period

  // A waiting check stays unless forced; forced, a new one replaces it.
  const uint32_t first = late->getTaskId();
  config->setValue(JEX_CFG_LAST_BRAND_UPDATE, JexDateTime::now(false));
  context.scheduleNextBrandSettingsUpdate(false);
  EXPECT_EQ(context.getTaskByType(36, JEX_TASK_STATE_NEW)->getTaskId(), first);
  context.setInstanceBrandSettingsUpdatePeriod(3600000);
  JexClientTask* next = context.getTaskByType(36, JEX_TASK_STATE_NEW);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->getTaskId(), first);

  // The check marks the settings for a fetch; while disconnected none starts.
  advance(context, 3600000);
  EXPECT_TRUE(JexBoolean(config->getValue(JEX_CFG_BRAND_UPDATE_REQUIRED)).getValue());
  EXPECT_EQ(context.getTaskByType(35, JEX_TASK_STATE_ANY), nullptr);
}

TEST_F(BrandSettingsTest, FetchesAndProfileUpdatesAreQueuedOnce) {
  TestContext context;
  const uint32_t fetch = context.getInstanceBrandSettings();
  EXPECT_GE(fetch, JEX_TASK_FIRST_ID);
  EXPECT_EQ(context.getInstanceBrandSettings(), JEX_TASK_ID_NOTHING_STARTED);
  // A fetch runs: the exchange is the profile update that follows it.
  const uint32_t update = context.exchangeUpdatedBrandAndProfileSettings();
  ASSERT_GE(update, JEX_TASK_FIRST_ID);
  EXPECT_EQ(context.getTaskByType(18, JEX_TASK_STATE_ANY)->getTaskId(), update);

  // With the settings current, the exchange is the profile update alone.
  TestContext second;
  second.getConfig()->setValue(JEX_CFG_BRAND_UPDATE_REQUIRED, JexBoolean(false));
  second.getConfig()->setValue(JEX_CFG_PENDING_PROFILE_UPDATE, JexBoolean(false));
  EXPECT_EQ(second.exchangeUpdatedBrandAndProfileSettings(), JEX_TASK_ID_NOTHING_STARTED);
  EXPECT_EQ(second.getTaskByType(35, JEX_TASK_STATE_ANY), nullptr);
  second.getConfig()->setValue(JEX_CFG_PENDING_PROFILE_UPDATE, JexObject());
  EXPECT_GE(second.sendPendingGlobalProfileUpdates(), JEX_TASK_FIRST_ID);  // absent counts as pending
}

TEST_F(BrandSettingsTest, ProfileUpdateFlagsOfTheAccounts) {
  TestContext context;
  JexClientAccount* account = context.createAccountWithEndpoint(1);
  ASSERT_NE(account, nullptr);
  const uint8_t id = account->getAccountId();
  JexClientConfig* config = context.getConfig();
  EXPECT_EQ(context.setProfileUpdatePending(true, 0), JEX_S_OK);
  EXPECT_TRUE(JexBoolean(config->getValue(JEX_CFG_PENDING_PROFILE_UPDATE)).getValue());
  EXPECT_TRUE(JexBoolean(config->getValue(id, JEX_CFG_ACC_PROFILE_UPDATE_PENDING)).getValue());
  EXPECT_EQ(context.setProfileUpdatePending(false, id), JEX_S_OK);
  EXPECT_FALSE(JexBoolean(config->getValue(id, JEX_CFG_ACC_PROFILE_UPDATE_PENDING)).getValue());
  EXPECT_EQ(context.setProfileUpdatePending(true, 77), JEX_E_UTILITY_ERROR);
  EXPECT_TRUE(JexBoolean(config->getValue(JEX_CFG_PENDING_PROFILE_UPDATE)).getValue());
}

class MsisdnValidationTest : public ClientCoreTest {};

TEST_F(MsisdnValidationTest, TheTokenIsTheScrambledAddress) {
  TestContext context;
  const JexTransportAddress address(0x123456, 0x40ABCDEF, 0);
  for (int run = 0; run < 4; ++run) {
    const JexString token = context.encodeAddress(address);
    ASSERT_EQ(token.getLength(), 12u);
    const JexBlob bytes = JexBlob::createFromBase64(token);
    ASSERT_EQ(bytes.getSize(), 9u);
    const uint8_t scramble = bytes.getData()[0];
    const uint8_t expected[8] = {0x12, 0x34, 0x56, 0x00, 0x40, 0xAB, 0xCD, 0xEF};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes.getData()[1 + i] ^ scramble, expected[i]) << i;
  }
}

TEST_F(MsisdnValidationTest, AnswersAreParsedForTheirCodeAndNumber) {
  struct Row {
    const char16_t* body;
    JexResult codeResult;
    int32_t code;
    JexResult numberResult;
    const char* number;
  };
  const Row rows[] = {
      {u"4915112345678\nErrorCode:0\n", JEX_S_OK, 0, JEX_S_OK, "4915112345678"},
      {u"ErrorCode:17", JEX_S_OK, 17, JEX_E_INVALID_PARAMETER, ""},
      {u"no code here\nsecond", JEX_E_INVALID_PARAMETER, static_cast<int32_t>(JEX_E_INVALID_PARAMETER), JEX_S_OK,
       "no code here"},
      {u"errorcode:3", JEX_E_INVALID_PARAMETER, static_cast<int32_t>(JEX_E_INVALID_PARAMETER), JEX_E_INVALID_PARAMETER,
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(narrow(JexString(row.body)));
    JexResult result = JEX_S_OK;
    EXPECT_EQ(JexClientContext::parseErrorCodeFromHttpMessage(responseWith(row.body), result).getCode(), row.code);
    EXPECT_EQ(result, row.codeResult);
    result = 12345;
    EXPECT_EQ(narrow(JexClientContext::parseMSISDNFromHttpMessage(responseWith(row.body), result)), row.number);
    EXPECT_EQ(result, row.numberResult);
  }
}

TEST_F(MsisdnValidationTest, ASecretValueIsMaskedWhereverItStands) {
  JexString text(u"https://v.example/check?secureKey=s3cr3t&echo=s3cr3t&id=7");
  JexClientContext::replaceSecureKeyWithStars(text);
  EXPECT_EQ(narrow(text), "https://v.example/check?secureKey=******&echo=******&id=7");
}

TEST_F(MsisdnValidationTest, ParametersBlockTheConnectorsAndValidationsAreQueuedOnce) {
  TestContext context;
  context.setMSISDNValidationParameters(false, false, 0, 0, 0, JexString(), JexString(), JexString());
  EXPECT_TRUE(context.isConnectionToConnectorsAllowed());
  context.sendMSISDNValidation(15000);
  JexClientTask* later = context.getTaskByType(JEX_TASK_SEND_MSISDN_VALIDATION, JEX_TASK_STATE_ANY);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(context.timer->dueIn(), 15000);  // method 0 needs no connection
  const uint32_t id = later->getTaskId();
  context.sendMSISDNValidation(0);
  EXPECT_EQ(context.getTaskByType(JEX_TASK_SEND_MSISDN_VALIDATION, JEX_TASK_STATE_ANY)->getTaskId(), id);

  TestContext sms;
  sms.setMSISDNValidationParameters(true, false, 1, 0, 0, JexString(u"4455"), JexString(), JexString(u"JEX"));
  EXPECT_FALSE(sms.isConnectionToConnectorsAllowed());
  sms.sendMSISDNValidation(15000);
  ASSERT_NE(sms.getTaskByType(JEX_TASK_SEND_MSISDN_VALIDATION, JEX_TASK_STATE_ANY), nullptr);
  EXPECT_EQ(sms.timer->dueIn(), 0);  // by SMS the relay link is needed: at once
  sms.notifyMSISDNValidationNotNeeded();
  EXPECT_TRUE(sms.isConnectionToConnectorsAllowed());
}

TEST_F(MsisdnValidationTest, ThePeriodicCheckNeedsAnInterval) {
  TestContext context;
  context.startMSISDNValidationPeriodicCheckTask();
  EXPECT_EQ(context.getTaskByType(JEX_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK, JEX_TASK_STATE_ANY), nullptr);
  context.setMSISDNValidationParameters(false, false, 0, 2, 0, JexString(), JexString(), JexString());
  context.startMSISDNValidationPeriodicCheckTask();
  context.startMSISDNValidationPeriodicCheckTask();
  ASSERT_NE(context.getTaskByType(JEX_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK, JEX_TASK_STATE_ANY), nullptr);
  EXPECT_EQ(context.getTaskCount(), 1);
  // When it is due, the check tells the observers and queues the next one.
  context.runTaskNow(context.getTaskByType(JEX_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK, JEX_TASK_STATE_ANY));
  runDue(context);
  EXPECT_EQ(std::count(context.observer->notifications.begin(), context.observer->notifications.end(), 25u), 1);
  EXPECT_NE(context.getTaskByType(JEX_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK, JEX_TASK_STATE_NEW), nullptr);
}

}  // namespace
