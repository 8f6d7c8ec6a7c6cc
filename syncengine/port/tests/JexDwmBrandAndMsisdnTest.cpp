// The handset context's brand settings file, default push profiles and the
// phone-number validation: by SMS through the platform's SMS stand-in (the
// outbox read from outside, the outcome brought by the directory's "set
// MSISDN" notification) and by HTTPS against the loopback peer with a
// per-run CA (answers, redirects, a plain-HTTP URL refused).

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <functional>
#include <string>

#include "JexBlob.h"
#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientProvisioningHandler.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"
#include "JexClientTransportSettings.h"
#include "JexConnectionProfile.h"
#include "JexDeviceStatusAPI.h"
#include "JexEngineApi.h"
#include "JexLoopbackPeer.h"
#include "JexObjectList.h"
#include "JexResourceManager.h"
#include "JexTestContext.h"
#include "JexTransportMultiplexer.h"
#include "Qel/Host/DeviceProfile.h"
#include "QelPeer/HttpPeer.h"
#include "qeltest/QelTest.h"

namespace {

std::string narrowText(const JexString& s) {
  const JexNarrowString bytes = s.getNonUnicodeChars(JexStringEncoding::UTF8, nullptr);
  return std::string(bytes.c_str(), bytes.getLength());
}

JexIntArrayMap brand(const std::vector<std::pair<std::u16string, std::u16string>>& pairs) {
  JexObjectList names, values;
  for (const auto& pair : pairs) {
    names.add(JexString(pair.first.c_str(), static_cast<int32_t>(pair.first.size())));
    values.add(JexString(pair.second.c_str(), static_cast<int32_t>(pair.second.size())));
  }
  JexIntArrayMap map(2);
  map.put(0, names);
  map.put(1, values);
  return map;
}

std::string run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The device's relay address once it registered.
const JexTransportAddress kLocal(0x0A0B0C, 0x40FF2A7E, 0);

class BrandAndMsisdnTest : public JexNetworkTest {
 protected:
  void Resources(const std::string& lines) { WriteFile("Res/client-en_US.lan", "[common_strings]\n" + lines); }
  void WithContext(const std::function<void(JexClientContext*)>& body) {
    JexDwmDebugConfig::destroyDebugConfig();
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                JexClientContext* context = jextest::NewContext();
                ASSERT_NE(context, nullptr);
                ASSERT_EQ(JexOnAppStart(context), JEX_S_OK);
                body(context);
                JexContextDestroy(context);
              }),
              E_SUCCESS);
  }
  std::string brandFile() const { return HostPath("Home/data/a0/updated_settings.ini"); }
  // Runs the loop until the validation task ended; its outcome map.
  static JexIntArrayMap validate(JexClientContext* context) {
    JexIntArrayMap outcome{JexObject()};
    JexClientTask* task = context->getTaskByType(JEX_TASK_SEND_MSISDN_VALIDATION, JEX_TASK_STATE_ANY);
    EXPECT_NE(task, nullptr);
    if (!task) return outcome;
    static JexIntArrayMap* seen;
    seen = &outcome;
    task->setCompletionHandler([](JexClientTask* t) {
      *seen = JexIntArrayMap(t->getTaskResponseData().isNull() ? JexIntArrayMap(2) : t->getTaskResponseData());
      if (t->getTaskState() != JEX_TASK_STATE_SUCCEEDED) seen->putInt(99, t->getTaskState());
    });
    EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !outcome.isNull(); }, std::chrono::seconds(20)));
    return outcome;
  }
  static int32_t errorOf(const JexIntArrayMap& outcome) {
    const JexObject error = outcome.isNull() ? JexObject() : outcome.get(1);
    return error.getType() == JEX_TYPE_ERROR ? JexError(error).getCode() : -1;
  }
};

TEST_F(BrandAndMsisdnTest, BrandOverridesAreKeptWholeAndCannotAddLines) {
  Resources("settings.keepalive_timeout=120\n");
  WithContext([&](JexClientContext* context) {
    const JexIntArrayMap settings = brand({
        {u"client.keepalive_timeout", u"77"},
        {u"unmapped.key", u"v1"},
        {u"evil\nclient.trigger_port", u"1"},
        {u"[other]", u"x"},
        {u"a=b", u"c"},
        {u"system.support_email", u"help@example.org\n[updated settings]\nclient.inactivity_timeout=1"},
        {u"client.inactivity_timeout", u"240\r"},
        {u"client.trigger_header", u"H=1 \u00e9"},
    });
    ASSERT_EQ(context->applyInstanceBrandSettings(settings), JEX_S_OK);
    JexResourceManager* resources = context->getResourceManager();
    EXPECT_EQ(narrowText(resources->getString(u"common_strings", u"settings.keepalive_timeout", u"")), "77");
    EXPECT_EQ(narrowText(resources->getString(u"common_strings", u"unmapped.key", u"")), "v1");
    EXPECT_EQ(narrowText(resources->getString(u"common_strings", u"general.support_email", u"none")), "none");
  });
  EXPECT_EQ(ReadFile("Home/data/a0/updated_settings.ini"),
            "[updated settings]\nclient.keepalive_timeout=77\nunmapped.key=v1\nclient.trigger_header=H=1 \xc3\xa9\n");
  // An independent INI reader sees one section and the three pairs.
  const std::string seen = run("/usr/bin/python3 -c \"import configparser,sys; c=configparser.RawConfigParser("
                               "delimiters=('=',)); c.optionxform=str; c.read(sys.argv[1], encoding='utf-8'); "
                               "print(c.sections(), sorted(c['updated settings'].keys()))\" '" + brandFile() + "'");
  EXPECT_EQ(seen, "['updated settings'] ['client.keepalive_timeout', 'client.trigger_header', 'unmapped.key']\n");
  EXPECT_EQ(run("ls -a '" + HostPath("Home/data/a0") + "' | grep -c updated_settings"), "1\n");

  // A write cut short leaves a scratch file, which is never read; the
  // overrides of the whole file are in force after the restart.
  WriteFile("Home/data/a0/updated_settings.ini.tmp", "[updated settings]\nclient.keepalive_timeout=5\n");
  WithContext([&](JexClientContext* context) {
    EXPECT_EQ(narrowText(context->getResourceManager()->getString(u"common_strings", u"settings.keepalive_timeout", u"")),
              "77");
    EXPECT_EQ(context->getTransportManager()->getMultiplexer()->m_keepaliveTimeout, 77000u);
  });

  // A whole new file that did not yet take the old one's place does so.
  std::remove(brandFile().c_str());
  WriteFile("Home/data/a0/updated_settings.ini.new", "[updated settings]\nclient.keepalive_timeout=66\n");
  WithContext([&](JexClientContext* context) {
    EXPECT_EQ(context->getTransportManager()->getMultiplexer()->m_keepaliveTimeout, 66000u);
  });
  EXPECT_EQ(ReadFile("Home/data/a0/updated_settings.ini"), "[updated settings]\nclient.keepalive_timeout=66\n");
}

TEST_F(BrandAndMsisdnTest, DefaultPushProfilesAreStoredOnce) {
  Resources("push.default.always_on_roam=0\npush.default.weekend_start=9\n");
  WithContext([&](JexClientContext* context) {
    const JexConnectionProfile home = context->getGlobalConnectionProfile(false);
    const JexConnectionProfile roaming = context->getGlobalConnectionProfile(true);
    ASSERT_FALSE(home.isNull());
    ASSERT_FALSE(roaming.isNull());
    EXPECT_EQ(home.getDayStartTime(true).getHour(), 7);
    EXPECT_EQ(home.getDayStopTime(true).getHour(), 21);
    EXPECT_EQ(home.getDayStartTime(false).getHour(), 9);
    EXPECT_EQ(home.getMode(true, false), JEX_CONNECTION_MODE_ALWAYS_ON);
    EXPECT_EQ(home.getMode(true, true), JEX_CONNECTION_MODE_ON_DEMAND);
    EXPECT_EQ(home.getMode(false, false), JEX_CONNECTION_MODE_ON_DEMAND);
    EXPECT_EQ(home.getFrequencySecs(true, false), 900);
    EXPECT_EQ(home.getFrequencySecs(false, true), 1800);
    EXPECT_EQ(roaming.getMode(true, false), JEX_CONNECTION_MODE_ON_DEMAND);
    EXPECT_EQ(roaming.getDayStartTime(false).getHour(), 9);
    // A profile the user changed stays as it is at the next start.
    JexConnectionProfile changed(home.deepClone());
    changed.setMode(true, false, JEX_CONNECTION_MODE_ON_DEMAND, false);
    ASSERT_EQ(context->setGlobalConnectionProfile(changed, false), JEX_S_OK);
  });
  WithContext([&](JexClientContext* context) {
    EXPECT_EQ(context->getGlobalConnectionProfile(false).getMode(true, false), JEX_CONNECTION_MODE_ON_DEMAND);
  });
}

TEST_F(BrandAndMsisdnTest, ValidationBySmsThroughTheStandIn) {
  Resources(
      "general.msisdn_validation_protocol=Sms\ngeneral.validation_phonenumber=+15550009\n"
      "general.validation_keyword=JEXVAL\ngeneral.msisdn_validation_blocks_usage=1\n"
      "general.msisdn_validation_wait_time_minutes=5\n");
  WithContext([&](JexClientContext* context) {
    EXPECT_EQ(context->getMSISDNValidationMethod(), 1);
    EXPECT_FALSE(context->isConnectionToConnectorsAllowed());
    context->getTransportManager()->getTransportSettings()->setRelayInfo(&kLocal, nullptr);
    // The outcome comes back over the relay link.
    context->getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
    JexTransportProfile profile = JexGetDeviceProfileInfo(context);
    profile.put(105, JexString(u"0000"));
    ASSERT_EQ(JexSetDeviceProfileInfo(context, profile), JEX_S_OK);
    JexSendMSISDNValidation(context);
    JexClientTask* task = context->getTaskByType(JEX_TASK_SEND_MSISDN_VALIDATION, JEX_TASK_STATE_ANY);
    ASSERT_NE(task, nullptr);
    const std::string outbox = HostPath("Messaging/Outbox");
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return run("ls '" + outbox + "' 2>/dev/null | grep -c sms") == "1\n"; }));
    // From outside: the keyword, then the address XORed with the token's
    // first byte, in standard Base64.
    const std::string decoded = run(
        "/usr/bin/python3 -c \"import base64,glob,re,sys; t=open(glob.glob(sys.argv[1]+'/sms-*')[0]).read(); "
        "m=re.search(r'JEXVAL ([A-Za-z0-9+/]{12})', t); b=base64.b64decode(m.group(1)); "
        "print('+15550009' in t, bytes(x ^ b[0] for x in b[1:]).hex())\" '" + outbox + "'");
    EXPECT_EQ(decoded, "True 0a0b0c0040ff2a7e\n");
    // The directory's "set MSISDN" notification ends the exchange.
    JexIntArrayMap record(2);
    record.put(26, JexString(u"15550123456"));
    context->getTransportManager()->getProvisioningHandler()->SetMSISDNNotification(record);
    const JexIntArrayMap outcome = validate(context);
    EXPECT_EQ(errorOf(outcome), 0);
    EXPECT_EQ(narrowText(outcome.getString(26)), "15550123456");
    EXPECT_TRUE(context->isConnectionToConnectorsAllowed());
    EXPECT_EQ(narrowText(JexString(context->getConfig()->getValue(JEX_CFG_PHONE_NUMBER))), "15550123456");
    EXPECT_EQ(narrowText(JexGetDeviceProfileInfo(context).getString(105)), "15550123456");
    context->getConnectionManager()->setState(JEX_CONN_STATE_DISCONNECTED);
  });
}

TEST_F(BrandAndMsisdnTest, ANewSimUpdatesTheNumberWhenNoValidationIsConfigured) {
  Resources("general.msisdn_validation_revalidation_sim=1\n");
  WithContext([&](JexClientContext* context) {
    EXPECT_EQ(narrowText(JexString(context->getGlobalSettingValue(0x10000014))), "310260000000001");
  });
  Qel::Host::DeviceProfile::Set("sim.imsi", "310260000000999");
  Qel::Host::DeviceProfile::Set("device.phone_number", "+15555550177");
  WithContext([&](JexClientContext* context) {
    EXPECT_EQ(narrowText(JexString(context->getConfig()->getValue(JEX_CFG_PHONE_NUMBER))), "+15555550177");
    EXPECT_EQ(narrowText(JexString(context->getGlobalSettingValue(0x10000014))), "310260000000999");
  });
}

TEST_F(BrandAndMsisdnTest, AFailedValidationBlocksTheAccountsOnlyWhenConfigured) {
  WithContext([&](JexClientContext* context) {
    JexClientAccount* account = context->createAccount(JexString(u"corp"), 1, JexString(u"ann"), JexString(), 4);
    ASSERT_NE(account, nullptr);
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    // Three characters are no number, even without an error.
    context->onMSISDNValidationCompletePlat(JexError(), JexString(u"123"));
    EXPECT_EQ(account->getAccountStatus(), JEX_ACCOUNT_STATUS_ACTIVE);
    JexSetMSISDNValidationParameters(context, true, false, 2, 0, 0, JexString(), JexString(), JexString());
    context->setConnectionToConnectorsAllowed(true);
    context->onMSISDNValidationCompletePlat(JexError(), JexString(u"123"));
    EXPECT_EQ(account->getAccountStatus(), 8);
    EXPECT_FALSE(context->isConnectionToConnectorsAllowed());
    context->onMSISDNValidationCompletePlat(JexError(), JexString(u"4915112345678"));
    EXPECT_EQ(account->getAccountStatus(), JEX_ACCOUNT_STATUS_ACTIVE);
  });
}

class HttpValidationTest : public BrandAndMsisdnTest {
 protected:
  void SetUp() override {
    BrandAndMsisdnTest::SetUp();
    ca = std::make_unique<QelPeer::TestCa>(Root(), "msisdn-ca");
    server = std::make_unique<QelPeer::HttpServer>(*ca);
    Qel::Net::NetConnectionHost::SetCaFile(ca->CaFile());
  }
  // A validation by HTTPS from a registered device to the URL.
  JexIntArrayMap validateAt(JexClientContext* context, const std::string& url, bool blocks) {
    context->getTransportManager()->getTransportSettings()->setRelayInfo(&kLocal, nullptr);
    JexSetMSISDNValidationParameters(context, blocks, false, 2, 0, 0, JexString(),
                                     JexString(url.c_str(), static_cast<int32_t>(url.size()), JexStringEncoding::UTF8),
                                     JexString());
    JexSendMSISDNValidation(context);
    return validate(context);
  }
  std::unique_ptr<QelPeer::TestCa> ca;
  std::unique_ptr<QelPeer::HttpServer> server;
};

TEST_F(HttpValidationTest, TheAnswerNamesTheNumberOrAnError) {
  std::string body = "4915112345678\nErrorCode:0\n";
  server->Route("/validate", [&](QelPeer::Exchange& exchange) { QelPeer::Text(200, body)(exchange); });
  server->Start();
  WithContext([&](JexClientContext* context) {
    JexTransportProfile profile = JexGetDeviceProfileInfo(context);
    ASSERT_FALSE(profile.isNull());
    JexIntArrayMap outcome = validateAt(context, server->Url("/validate") + "?secureKey=k3y&token=", true);
    EXPECT_EQ(errorOf(outcome), 0);
    EXPECT_EQ(narrowText(outcome.getString(26)), "4915112345678");
    EXPECT_TRUE(context->isConnectionToConnectorsAllowed());  // a success opens the connectors
    EXPECT_EQ(narrowText(JexGetDeviceProfileInfo(context).getString(105)), "4915112345678");
    ASSERT_EQ(server->Requests().size(), 1u);
    // The token follows the URL, its "+" and "/" escaped.
    const std::string query = server->Requests()[0].query;
    const size_t at = query.find("token=");
    ASSERT_NE(at, std::string::npos) << query;
    std::string token = query.substr(at + 6);
    for (const char* escaped : {"%2B", "%2F"})
      for (size_t p; (p = token.find(escaped)) != std::string::npos;) token.replace(p, 3, escaped[2] == 'B' ? "+" : "/");
    EXPECT_EQ(token.size(), 12u) << query;
    const JexBlob bytes = JexBlob::createFromBase64(JexString(token.c_str(), 12, JexStringEncoding::UTF8));
    ASSERT_EQ(bytes.getSize(), 9u);
    EXPECT_EQ(bytes.getData()[1] ^ bytes.getData()[0], 0x0A);
    EXPECT_EQ(bytes.getData()[8] ^ bytes.getData()[0], 0x7E);

    // An error code fails the validation; with blocks-usage the connectors
    // close again.
    body = "ErrorCode:12\n";
    outcome = validateAt(context, server->Url("/validate") + "?t=", true);
    EXPECT_EQ(errorOf(outcome), 12);
    EXPECT_FALSE(context->isConnectionToConnectorsAllowed());
    body = "no code";
    outcome = validateAt(context, server->Url("/validate") + "?t=", false);
    EXPECT_EQ(errorOf(outcome), 2099);
    EXPECT_EQ(narrowText(JexString(context->getConfig()->getValue(JEX_CFG_PHONE_NUMBER))), "4915112345678");
  });
}

TEST_F(HttpValidationTest, RedirectsOnlyToHttpsAndAtMostFive) {
  server->Start();
  const std::string good = server->Url("/good");
  const std::string plain = "http://127.0.0.1:" + std::to_string(server->Port()) + "/good";
  const std::string loop = server->Url("/loop");
  server->Route("/good", QelPeer::Text(200, "15550001111\nErrorCode:0"));
  server->Route("/moved", QelPeer::Redirect(302, &good));
  server->Route("/to-plain", QelPeer::Redirect(302, &plain));
  server->Route("/loop", QelPeer::Redirect(302, &loop));
  struct Row {
    std::string url;
    int32_t code;
    size_t requests;
  };
  const Row rows[] = {
      {server->Url("/moved") + "?t=", 0, 2},
      {server->Url("/to-plain") + "?t=", 2099, 1},
      {server->Url("/loop") + "?t=", 2099, 6},  // the first try and five redirects
      {plain + "?t=", 2099, 0},                  // never sent over plain HTTP
  };
  WithContext([&](JexClientContext* context) {
    size_t seen = 0;
    for (const Row& row : rows) {
      SCOPED_TRACE(row.url);
      const JexIntArrayMap outcome = validateAt(context, row.url, false);
      EXPECT_EQ(errorOf(outcome) == -1 ? 2099 : errorOf(outcome), row.code);
      EXPECT_EQ(server->Requests().size() - seen, row.requests);
      seen = server->Requests().size();
    }
  });
}

}  // namespace
