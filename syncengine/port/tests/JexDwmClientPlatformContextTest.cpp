// The handset's client context in a fresh host root: relay address, device
// profile, info file, setting defaults, wake-up SMS, log archives, task
// policies, the memory check and the local IPC servers.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "JexAbstractFile.h"
#include "JexClientConfig.h"
#include "JexTestContext.h"
#include "JexTransportProfile.h"
#include "JexEndpointInfo.h"
#include "JexClientTransportSettings.h"
#include "JexClientTransportManager.h"
#include "JexClientAccount.h"
#include "JexClientConnectionManager.h"
#include "JexClientSettings.h"
#include "JexClientTaskProcessor.h"
#include "JexClientUpgradeHandler.h"
#include "JexCommonClientCommonResources.h"
#include "JexDwmClientPlatformContext.h"
#include "JexDwmDebugConfig.h"
#include "JexDateTime.h"
#include "JexDeviceIPCServer.h"
#include "JexDeviceIPCServerManager.h"
#include "JexDwmLogging.h"
#include "JexEngineApi.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexSecurityUtils.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Messaging/SmsManager.h"
#include "qeltest/QelTest.h"

namespace {
// A null string is shown as "<null>", so a comparison with u"" fails for null and tells it from an
// empty string.
std::u16string text(const JexString& s) { return s.c_str() ? std::u16string(s.c_str(), s.getLength()) : u"<null>"; }
// Casts each unit to a char, which suits the ASCII paths it is used for; unlike text it keeps no
// mark for a null string.
std::string narrow(const JexString& s) {
  std::string out;
  for (uint32_t i = 0; i < s.getLength(); ++i) out += static_cast<char>(s.c_str()[i]);
  return out;
}

// One WithContext call is one run of the client. Several calls in a test act as restarts over the
// same host root, so files and stored settings of an earlier run are there for the next.
class JexDwmClientPlatformContextTest : public qeltest::HostRootTest {
 protected:
  // The logger writes below Home/logs, so it is closed before the host root is taken down. The
  // debug settings are shared by the whole process and are dropped so that the next test does not
  // see this one's.
  void TearDown() override {
    JexDwmLogging::destroyLogger();
    JexDwmDebugConfig::destroyDebugConfig();
    HostRootTest::TearDown();
  }
  // Runs the body with a created, started context (as the service makes it).
  void WithContext(const std::function<void(JexDwmClientPlatformContext*)>& body) {
    // Drops the settings cached by an earlier run, so that this one reads jexdebug.ini as the test
    // has just written it.
    JexDwmDebugConfig::destroyDebugConfig();
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                JexClientContext* context = jextest::NewContext();
                ASSERT_NE(context, nullptr);
                // A body relies on a started context: the stored relay, the device profile and the
                // log level are in place by the time it runs.
                ASSERT_EQ(JexOnAppStart(context), JEX_S_OK);
                body(static_cast<JexDwmClientPlatformContext*>(context));
                // Destroyed inside the lambda, on the main loop where it was made, so a following
                // run starts from what was stored and not from objects in memory.
                JexContextDestroy(context);
              }),
              E_SUCCESS);
  }
  // Replaces the whole resource file, so keys given in an earlier call are gone after the next
  // one. A run reads it, so it is written before WithContext.
  void Resources(const std::string& lines) { WriteFile("Res/client-en_US.lan", "[common_strings]\n" + lines); }
  // Lists the archive's entry names one on each line, which is why a caller can search for a name
  // together with its line end. The path is relative to the host root, without a leading slash.
  std::string Unzip(const std::string& relative) {
    std::string out;
    if (FILE* pipe = popen(("unzip -Z1 '" + HostPath(relative) + "'").c_str(), "r")) {
      char buffer[256];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }
};
}  // namespace

// The result keeps its delimiters. The longer pair is tried before the shorter: in "note
// //SVab//VS tail" the cut starts at "//SV", while "//SV//VS" has nothing between the long pair
// and falls back to "SV//VS", whose payload is the two slashes.
TEST(JexDwmWakeUpSms, TriggerTextBetweenTheDelimiters) {
  const struct {
    const char16_t* sms;
    const char16_t* trigger;
  } cases[] = {
      {u"//SVpayload//VS", u"//SVpayload//VS"},
      {u"note //SVab//VS tail", u"//SVab//VS"},
      {u"x SVpayloadVS y", u"SVpayloadVS"},
      {u"SVVS only", u"SVVS only"},           // no payload between: the whole text
      {u"//SV//VS", u"SV//VS"},               // too short for "//SV"; "SV" to "VS" fits
      {u"plain text", u"plain text"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(JexDwmClientPlatformContext::extractTriggerText(JexString(c.sms))), c.trigger)
        << std::string(c.sms, c.sms + 5);
}

TEST(JexDwmTaskPolicy, DelayCountsAndLimitedReasons) {
  // No start is needed here: the delay count depends on the task's type alone, and the reason
  // check is static.
  JexDwmClientPlatformContext context(nullptr);
  JexClientTask connector(3, JEX_TASK_REGISTER_WITH_CONNECTOR, JexObject());
  JexClientTask other(4, 1, JexObject());
  EXPECT_EQ(context.getTaskMaxDelayCount(&connector), 10);
  EXPECT_EQ(context.getTaskMaxDelayCount(&other), 8);
  // The two lists meet at the edges: 12 and 19 are limited while 13 and 18 are not, and 21 is
  // limited while 22 is not.
  for (int reason : {1, 12, 19, 21}) EXPECT_TRUE(JexDwmClientPlatformContext::isLimitedConnectionReason(reason));
  for (int reason : {0, 13, 18, 22}) EXPECT_FALSE(JexDwmClientPlatformContext::isLimitedConnectionReason(reason));
}

// Three runs over one host root show the order of precedence: a relay from the debug settings
// beats the stored one, which beats the settings file. The settings file therefore counts only as
// long as no relay is stored.
TEST_F(JexDwmClientPlatformContextTest, RelayAddressFromTheSettingsFileThenTheStoredOne) {
  WriteFile("Home/Quillon.cfg", "relay_name=relay.one.test\n");
  WithContext([&](JexDwmClientPlatformContext* context) {
    EXPECT_EQ(text(JexConnectionGetRelayHost(context)), u"relay.one.test");
    // The settings file names no port, so the built-in one is used.
    EXPECT_EQ(JexConnectionGetRelayPort(context), 7735);
  });
  // The stored relay wins over a changed settings file; the debug settings
  // set a relay at resume.
  WriteFile("Home/Quillon.cfg", "relay_name=relay.two.test\nrelay_port=99\n");
  WithContext([&](JexDwmClientPlatformContext* context) {
    EXPECT_EQ(text(JexConnectionGetRelayHost(context)), u"relay.one.test");
  });
  WriteFile("Home/jexdebug.ini",
            "[relay]\nhostname=relay.debug.test\nport=4000\nprovision_id=brand-x\n"
            "[general]\nbrand_update_interval=600\nkeepalive_percent=101\n");
  WithContext([&](JexDwmClientPlatformContext* context) {
    // The file gives seconds and the context milliseconds, so 600 becomes 600000.
    EXPECT_EQ(context->getInstanceBrandSettingsUpdatePeriod(), 600000);
    EXPECT_EQ(context->getConnectionManager()->getKeepAlivePercent(), -1);  // outside 0 to 100
    EXPECT_EQ(text(JexConnectionGetRelayHost(context)), u"relay.debug.test");
    EXPECT_EQ(JexConnectionGetRelayPort(context), 4000);
    // The provision id ends up as entry 5 of the device profile, which holds "default" when none
    // is set.
    EXPECT_EQ(text(JexGetDeviceProfileInfo(context).getString(5, JexString())), u"brand-x");
  });
}

// Covers the first build, a restart that must change nothing and a restart with a new version.
// Profile entries are read with a null string or 0 as fallback, so a missing entry cannot pass for
// an expected text.
TEST_F(JexDwmClientPlatformContextTest, DeviceProfileIsBuiltOnceAndFollowsTheClientVersion) {
  Resources("general.binary_version=2.5.0.1-RC\npush.trigger_port=5499\npush.dwm.enable_trigger=1\n");
  WithContext([&](JexDwmClientPlatformContext* context) {
    JexTransportProfile profile = JexGetDeviceProfileInfo(context);
    ASSERT_FALSE(profile.isNull());
    EXPECT_EQ(profile.getShort(1, 0), 1);
    EXPECT_EQ(text(profile.getString(2, JexString())), u"norwend lumora");
    EXPECT_EQ(text(profile.getString(3, JexString())), u"2.5.0.1-RC");
    EXPECT_EQ(text(profile.getString(5, JexString())), u"default");
    EXPECT_EQ(text(profile.getString(7, JexString())), u"2.1.0");
    EXPECT_EQ(text(profile.getString(102, JexString())), u"Norwend");
    EXPECT_EQ(text(profile.getString(103, JexString())), u"QH-E1000");
    EXPECT_EQ(text(profile.getString(104, JexString())), u"356938035643809");
    EXPECT_EQ(text(profile.getString(112, JexString())), u"310260000000001");
    EXPECT_EQ(text(profile.getString(106, JexString())), u"en_US");
    EXPECT_EQ(profile.getInt(108, 0), 5499);
    // The value is 2 with push.dwm.enable_trigger=1 and 0 without it, as the third run shows.
    EXPECT_EQ(profile.getInt(109, 0), 2);
    EXPECT_FALSE(profile.containsKey(107));
    EXPECT_EQ(profile.getList(200).getSize(), 4u);
    // Building the profile also marks it as waiting to be passed on.
    EXPECT_TRUE(JexHasPendingDeviceProfileInfoUpdate(context));
  });
  // The whole stored file is kept and compared byte for byte after the next start, so any
  // rewriting with other content would show, not just a changed version.
  const std::string stored = ReadFile("Home/data/a0/cfg.bin");
  // The same version in other letter case changes nothing.
  Resources("general.binary_version=2.5.0.1-rc\npush.trigger_port=5499\npush.dwm.enable_trigger=1\n");
  WithContext([&](JexDwmClientPlatformContext*) {});
  EXPECT_EQ(ReadFile("Home/data/a0/cfg.bin"), stored);
  Resources("general.binary_version=2.6.0.0\n");
  WithContext([&](JexDwmClientPlatformContext* context) {
    JexTransportProfile profile = JexGetDeviceProfileInfo(context);
    EXPECT_EQ(text(profile.getString(3, JexString())), u"2.6.0.0");
    // The new resource file has no trigger line. The fallback of -1 differs from the expected 0,
    // so the entry must really have been written as 0.
    EXPECT_EQ(profile.getInt(109, -1), 0);
    // The identities stay as first built.
    EXPECT_EQ(text(profile.getString(104, JexString())), u"356938035643809");
  });
}

TEST_F(JexDwmClientPlatformContextTest, ALocaleChangeRebuildsTheProfileBeforeAnAccountIsMade) {
  WithContext([&](JexDwmClientPlatformContext* context) {
    JexClientConfig* config = context->getConfig();
    // Clears the mark left by the first build, so that finding it set later can only come from a
    // rebuild.
    config->setValue(JEX_CFG_PENDING_PROFILE_UPDATE, JexObject());
    // The same locale: nothing is rebuilt.
    context->prepareForAccountCreation();
    EXPECT_FALSE(JexHasPendingDeviceProfileInfoUpdate(context));
    JexTransportProfile profile = JexGetDeviceProfileInfo(context);
    // Changes the context's own profile, since the returned object shares its content, and so
    // plays the part of a profile built under another language.
    profile.put(106, JexString(u"de_DE"));
    // A changed locale rebuilds the whole profile, including the device's identity. The
    // overwritten entry 104 proves that more than the locale is refreshed, in contrast to a
    // version change, which leaves the identities alone.
    profile.put(104, JexString(u"stale"));
    context->prepareForAccountCreation();
    JexTransportProfile rebuilt = JexGetDeviceProfileInfo(context);
    EXPECT_EQ(text(rebuilt.getString(106, JexString())), u"en_US");
    EXPECT_EQ(text(rebuilt.getString(104, JexString())), u"356938035643809");
    EXPECT_TRUE(JexHasPendingDeviceProfileInfoUpdate(context));
  });
}

TEST_F(JexDwmClientPlatformContextTest, InfoFileHostLineFollowsTheServiceDirectoryLookup) {
  WithContext([&](JexDwmClientPlatformContext* context) {
    context->createInfoFile(nullptr);
    // The block must begin at offset 14, directly after the line "brand=default", which is 13
    // characters and a line end.
    EXPECT_EQ(ReadFile("Home/jexinfo.log").find("gsd=off\ngsdurl=https://gsd.norwend.com/gsd/gsdService/getPos\nhost=relay.example.net\n"), 14u);
    // The lookup on, an earlier info file and "no point of service" known.
    context->setGlobalSettingValue(JEX_SETTING_GSD_ENABLED, 0, JexBoolean(true));
    context->setGlobalSettingValue(JEX_SETTING_GSD_URL, 0, JexString(u"https://gsd.test/q"));
    // The outcome of an earlier lookup is remembered as a setting: 1 means that no point of
    // service was found, 2 that the lookup resolved.
    context->setGlobalSettingValue(JEX_SETTING_GSD_OUTCOME, 0, JexInteger(1));
    context->createInfoFile(nullptr);
    EXPECT_EQ(ReadFile("Home/jexinfo.log"),
              "brand=default\ngsd=on\ngsdurl=https://gsd.test/q\nhost=no POS available\njexver=0.0.0.0\n");
    // A lookup that resolved.
    JexClientTask done(9, JEX_TASK_GSD_LOOKUP, JexObject());
    // A finished lookup without an error replaces the remembered 1 by 2, and the host line shows
    // the relay again.
    done.updateTaskState(JEX_TASK_STATE_DONE);
    context->createInfoFile(&done);
    EXPECT_NE(ReadFile("Home/jexinfo.log").find("host=relay.example.net\n"), std::string::npos);
    EXPECT_EQ(JexInteger(context->getGlobalSettingValue(JEX_SETTING_GSD_OUTCOME)).getValue(), 2);
    // A named relay wins, unless the lookup found no point of service.
    WriteFile("Home/Quillon.cfg", "relay_name=named.relay.test\n");
    // The settings file was written during this same run, so createInfoFile must look at it anew
    // and not rely on what was read at the start.
    context->createInfoFile(nullptr);
    EXPECT_NE(ReadFile("Home/jexinfo.log").find("host=named.relay.test\n"), std::string::npos);
    JexClientTask noPos(10, JEX_TASK_GSD_LOOKUP, JexObject());
    // This error marks a lookup that found no point of service. It turns the outcome back to 1 and
    // wins over the relay name still standing in the settings file.
    noPos.setError(JexError(6019));
    context->createInfoFile(&noPos);
    EXPECT_NE(ReadFile("Home/jexinfo.log").find("host=no POS available\n"), std::string::npos);
    EXPECT_EQ(JexInteger(context->getGlobalSettingValue(JEX_SETTING_GSD_OUTCOME)).getValue(), 1);
  });
}

TEST_F(JexDwmClientPlatformContextTest, InfoFileIsReplacedWholeEvenAfterACutWrite) {
  // A run stopped while it wrote the info file left its temporary file.
  WriteFile("Home/jexinfo.tmp", "brand=def");
  WithContext([&](JexDwmClientPlatformContext* context) {
    context->createInfoFile(nullptr);
    // The whole file is compared, so a leftover piece of the cut write could not go unnoticed.
    EXPECT_EQ(ReadFile("Home/jexinfo.log"), "brand=default\ngsd=off\ngsdurl=https://gsd.norwend.com/gsd/gsdService/getPos\nhost=relay.example.net\njexver=0.0.0.0\n");
    // The temporary file must be gone after a finished write, even though it was there before the
    // run began.
    EXPECT_FALSE(std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/jexinfo.tmp"))->exists());
    // Rewritten over the one before.
    WriteFile("Home/Quillon.cfg", "provision_id=brand-y\n");
    // The settings file now exists but names no relay, so the host line falls back to the built-in
    // address.
    context->createInfoFile(nullptr);
    EXPECT_NE(ReadFile("Home/jexinfo.log").find("host=relay.example.net\n"), std::string::npos);
  });
}

TEST_F(JexDwmClientPlatformContextTest, ANewSimRebuildsTheDeviceProfile) {
  WithContext([&](JexDwmClientPlatformContext* context) {
    EXPECT_EQ(text(JexGetDeviceProfileInfo(context).getString(112, JexString())), u"310260000000001");
  });
  // Changed between two runs, because the card is compared with the stored profile when the
  // context starts.
  Qel::Host::DeviceProfile::Set("sim.imsi", "310260000000777");
  WithContext([&](JexDwmClientPlatformContext* context) {
    EXPECT_EQ(text(JexGetDeviceProfileInfo(context).getString(112, JexString())), u"310260000000777");
  });
}

TEST_F(JexDwmClientPlatformContextTest, ALetterCaseOrAMissingSimIsNoSimSwap) {
  // The letter at the end is there only so that the same identity can be given in another case.
  Qel::Host::DeviceProfile::Set("sim.imsi", "31026000000000a");
  WithContext([&](JexDwmClientPlatformContext*) {});
  // The first value differs from the stored one in case alone, the second stands for a phone
  // without a card. Neither may touch entry 112, so the second round still starts from the value
  // first stored.
  for (const char* imsi : {"31026000000000A", ""}) {
    SCOPED_TRACE(imsi);
    Qel::Host::DeviceProfile::Set("sim.imsi", imsi);
    WithContext([&](JexDwmClientPlatformContext* context) {
      EXPECT_EQ(text(JexGetDeviceProfileInfo(context).getString(112, JexString())), u"31026000000000a");
    });
  }
}

TEST_F(JexDwmClientPlatformContextTest, TheLogLevelIsStoredOnceAndAppliedAtEveryStart) {
  // The logger is made before the context starts, so that the level applied at start has a root
  // logger to go to.
  ASSERT_EQ(JexDwmLogging::createLogger(0, false), JEX_S_OK);
  JexLogger* root = JexLogger::getRootLogger();
  ASSERT_NE(root, nullptr);
  WithContext([&](JexDwmClientPlatformContext* context) {
    // Never set: the built-in level, stored as a default.
    uint16_t flags = 0;
    const JexObject stored = context->getSettings()->getInfo(0, JexLong(0, 14), &flags, JEX_SETTINGS_EXTERNAL);
    ASSERT_EQ(stored.getType(), JEX_TYPE_SHORT);
    EXPECT_EQ(JexShort(stored).getValue(), JEX_LOG_INFO);
    // This bit marks the stored value as a default and not a choice that somebody made.
    EXPECT_TRUE(flags & 0x40);
    EXPECT_EQ(root->getLevel(), JEX_LOG_INFO);
    context->setLogLevel(JEX_LOG_DEBUG, false, false, 0);
  });
  // Sets the logger to a different level between the runs, so that DEBUG in the next run can only
  // have come from the stored setting.
  root->setLevel(JEX_LOG_ERROR);
  WithContext([&](JexDwmClientPlatformContext*) { EXPECT_EQ(root->getLevel(), JEX_LOG_DEBUG); });
}

TEST_F(JexDwmClientPlatformContextTest, AnActiveAccountWithoutServicesOutlivesARestart) {
  // The deployment's master key, from which the relay record's store key
  // comes.
  JexSecurityUtils::setMasterKeySetting("00112233445566778899aabbccddeeff");
  // Kept outside the runs, since the account object of the first one is gone when the second looks
  // the account up.
  uint8_t id = 0;
  WithContext([&](JexDwmClientPlatformContext* context) {
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 1);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    const JexTransportAddress relay(0xC00001, 0x40000001, 0);
    context->getTransportManager()->getTransportSettings()->setRelayInfo(&relay, &info);
    JexClientAccount* account = context->createAccount(JexString(u"corp"), 1, JexString(u"ann"), JexString(), 0);
    ASSERT_NE(account, nullptr);
    // The account gets no service at all before the context is destroyed; its active status must
    // be enough for it to be stored and loaded again.
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    id = account->getAccountId();
  });
  WithContext([&](JexDwmClientPlatformContext* context) {
    JexClientAccount* account = context->getAccountById(id, true);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->getAccountStatus(), JEX_ACCOUNT_STATUS_ACTIVE);
  });
  // The master key is shared by the whole process, so it is taken back for the tests that follow.
  JexSecurityUtils::setMasterKeySetting(nullptr);
}

TEST_F(JexDwmClientPlatformContextTest, TheLocalAccountHasItsDeviceServicesActive) {
  WithContext([&](JexDwmClientPlatformContext* context) {
    JexClientConfig* config = context->getConfig();
    // The same ids are checked in the local service list and through the general questions for
    // account 254, so the two views cannot drift apart unnoticed.
    for (uint16_t id : {278, 279, 6}) {
      SCOPED_TRACE(id);
      EXPECT_TRUE(config->getAvailableLocalServices().containsKey(id));
      EXPECT_TRUE(config->isServiceAvailable(254, id));
      EXPECT_TRUE(config->isServiceActive(254, id));
    }
    EXPECT_EQ(config->getActiveLocalServices().getSize(), 3u);
  });
  // A second start adds nothing.
  WithContext([&](JexDwmClientPlatformContext* context) {
    // A start that added the services again would show a larger count here, since the first run's
    // configuration is still stored.
    EXPECT_EQ(context->getConfig()->getActiveLocalServices().getSize(), 3u);
  });
}

TEST_F(JexDwmClientPlatformContextTest, PlainLogCollectionListsTheLogFilesAndDropsOldArchives) {
  WriteFile("Home/logs/jex 2026-12-01.log", "old day");
  WriteFile("Home/logs/send-logs 2026-12-01.zip", "PK");
  WriteFile("Home/logs/notes.txt", "other");
  WithContext([&](JexDwmClientPlatformContext* context) {
    // The qualified call skips the handset's own override, which packs the log files into an
    // archive, and reaches the common version that simply lists them.
    const JexObjectList paths = context->JexCommonClientPlatformContext::getLogFilePaths();
    ASSERT_EQ(paths.getSize(), 1u);
    EXPECT_EQ(text(JexString(paths.getAt(0))), u"/Home/logs/jex 2026-12-01.log");
    // A directory that does not exist is reported as an error and not taken for an empty one.
    EXPECT_EQ(context->purgeZipFiles(JexString(u"/Home/nowhere")), JEX_E_FILE_OR_DIRECTORY_NOT_FOUND);
  });
  // access answers 0 for an existing file, so the old archive must be gone while the unrelated
  // text file stays.
  EXPECT_NE(access(HostPath("Home/logs/send-logs 2026-12-01.zip").c_str(), F_OK), 0);
  EXPECT_EQ(access(HostPath("Home/logs/notes.txt").c_str(), F_OK), 0);
}

TEST_F(JexDwmClientPlatformContextTest, UpgradeCheckCarriesTheInstalledVersions) {
  Resources("general.binary_version_major=3\ngeneral.binary_version_build_low=17\ngeneral.brand_version_branch=2\n"
            "general.brand_id=brand-z\n");
  WithContext([&](JexDwmClientPlatformContext* context) {
    std::unique_ptr<JexClientUpgradeHandler> handler(context->createPlatformUpgradeHandler(nullptr));
    std::unique_ptr<JexCheckUpdateAvailabilityRequest> request(handler->getPlatformCurrentVersion());
    ASSERT_NE(request, nullptr);
    // Parts missing from the resources count as 0 and the build number is padded to four digits:
    // major 3 and build 17 give 3.0.0.0017.
    EXPECT_EQ(text(request->getBinaryVersionString()), u"3.0.0.0017");
    // Only the branch is set here, so the leading 1 is the built-in major version of the brand.
    EXPECT_EQ(text(request->getBrandVersionString()), u"1.2.0.0000");
    EXPECT_EQ(text(request->getString(3, JexString())), u"lumora");
    EXPECT_EQ(text(request->getString(4, JexString())), u"brand-z");
    EXPECT_EQ(text(request->getString(5, JexString())), u"en_US");
    // The fallback is true, so the answer false proves that the request carries the entry.
    EXPECT_FALSE(request->getBoolean(6, true));
  });
}

TEST_F(JexDwmClientPlatformContextTest, SettingDefaultsOfTheHandset) {
  WriteFile("Home/Quillon.cfg", "gsd_URL=https://gsd.file.test\n");
  WriteFile("Home/jexdebug.ini", "[relay]\ngsd_enabled=0\n");
  WithContext([&](JexDwmClientPlatformContext* context) {
    // The resources object is new on each call and belongs to the caller, hence the unique_ptr
    // around it.
    auto* resources = JexCommonClientCommonResources::newClientCommonResources(context);
    std::unique_ptr<JexCommonClientCommonResources> owned(resources);
    EXPECT_FALSE(JexBoolean(resources->getDefaultSettingValue(0, 0, 25)).getValue());
    EXPECT_EQ(text(JexString(resources->getDefaultSettingValue(0, 0, 26))), u"https://gsd.file.test");
    EXPECT_EQ(JexInteger(resources->getDefaultSettingValue(1, 0x101, 6)).getValue(), 2);
    EXPECT_EQ(text(JexString(JexObjectList(resources->getDefaultSettingValue(1, 0x101, 9)).getAt(0))), u"folders");
    JexObjectList photos(resources->getDefaultSettingValue(1, 0x102, 6));
    ASSERT_EQ(photos.getSize(), 5u);
    EXPECT_EQ(text(JexString(photos.getAt(4))), u"image/vnd.wap.wbmp");
    // A property without a default answers a null object, not an empty value.
    EXPECT_TRUE(resources->getDefaultSettingValue(1, 0x102, 7).isNull());
  });
  WriteFile("Home/Quillon.cfg", "relay_name=relay.test\n");
  WriteFile("Home/jexdebug.ini", "");
  WithContext([&](JexDwmClientPlatformContext* context) {
    std::unique_ptr<JexCommonClientCommonResources> resources(
        JexCommonClientCommonResources::newClientCommonResources(context));
    // The common default: the directory look-up is off.
    EXPECT_FALSE(JexBoolean(resources->getDefaultSettingValue(0, 0, 25)).getValue());
    // With no address in the settings file the answer is an empty string and not a null one; text
    // would show the latter as "<null>".
    EXPECT_EQ(text(JexString(resources->getDefaultSettingValue(0, 0, 26))), u"");
  });
}

TEST_F(JexDwmClientPlatformContextTest, CommonSettingDefaultsFollowTheResourceStrings) {
  WriteFile("Home/Quillon.cfg", "relay_name=relay.test\n");
  WithContext([&](JexDwmClientPlatformContext* context) {
    std::unique_ptr<JexCommonClientCommonResources> resources(
        JexCommonClientCommonResources::newClientCommonResources(context));
    // Properties 3 and 6 are times of day held in a full date, so the helper unpacks a JexDateTime
    // and the checks look at its hour.
    auto hourOf = [&](uint32_t property) { return JexDateTime(resources->getDefaultSettingValue(0, 0, property)); };
    EXPECT_EQ(hourOf(3).getHour(), 7);
    EXPECT_EQ(hourOf(3).getYear(), 2002);
    EXPECT_EQ(hourOf(6).getHour(), 21);
    EXPECT_TRUE(JexBoolean(resources->getDefaultSettingValue(0, 0, 2)).getValue());
    EXPECT_EQ(JexShort(resources->getDefaultSettingValue(0, 0, 7)).getValue(), 62);
    EXPECT_EQ(JexShort(resources->getDefaultSettingValue(0, 0, 14)).getValue(), 4);
    // The same property differs by service: true for service 0 and false for 0x100. A default must
    // therefore be looked up with its service id.
    EXPECT_TRUE(JexBoolean(resources->getDefaultSettingValue(0, 0, 0x10000001)).getValue());
    EXPECT_FALSE(JexBoolean(resources->getDefaultSettingValue(0, 0x100, 0x10000001)).getValue());
    EXPECT_TRUE(resources->getDefaultSettingValue(0, 0x100, 3).isNull());
    EXPECT_EQ(JexInteger(resources->getDefaultSettingValue(0, 0x100, 1)).getValue(), 7);
    EXPECT_EQ(JexInteger(resources->getDefaultSettingValue(0, 0x101, 1)).getValue(), 14);
    EXPECT_EQ(JexInteger(resources->getDefaultSettingValue(0, 0x102, 1)).getValue(), 20);
    // The look-ups are HTTPS by default.
    EXPECT_EQ(text(JexString(resources->getDefaultSettingValue(0, 0, 27))).rfind(u"https://", 0), 0u);
    for (uint16_t service : {1, 6, 259, 283}) EXPECT_TRUE(resources->getDefaultSettingValue(0, service, 1).isNull());
    // Every answer is a new value: a caller may fill a list default.
    JexObjectList blocked(resources->getDefaultSettingValue(0, 0x100, 12));
    // Lists share their content between copies. Were one kept object handed out each time, the
    // entry added here would show up in the next answer and its size would be 1.
    blocked.add(JexString(u"spam@example.org"));
    EXPECT_EQ(JexObjectList(resources->getDefaultSettingValue(0, 0x100, 12)).getSize(), 0u);
  });
  Resources("push.default.always_on_roam=1\npush.default.weekday_start=8\nsettings.emails_from_past_days=3\n"
            "settings.ils_lookup_url=https://ils.test/ils/isp_lookup\n");
  WithContext([&](JexDwmClientPlatformContext* context) {
    std::unique_ptr<JexCommonClientCommonResources> resources(
        JexCommonClientCommonResources::newClientCommonResources(context));
    // The resource line has the opposite sense to the setting: always_on_roam=1 turns property 2
    // from its usual true to false.
    EXPECT_FALSE(JexBoolean(resources->getDefaultSettingValue(0, 0, 2)).getValue());
    EXPECT_EQ(JexDateTime(resources->getDefaultSettingValue(0, 0, 3)).getHour(), 8);
    // The day count from the resources replaces the built-in 7 of service 0x100.
    EXPECT_EQ(JexInteger(resources->getDefaultSettingValue(0, 0x100, 1)).getValue(), 3);
    EXPECT_EQ(text(JexString(resources->getDefaultSettingValue(0, 0, 27))), u"https://ils.test/ils/isp_lookup");
  });
}

TEST_F(JexDwmClientPlatformContextTest, AWakeUpSmsReachesTheConnectionManager) {
  WithContext([&](JexDwmClientPlatformContext* context) {
    // The message goes in through the platform's SMS manager, so the path from the listener to the
    // connection manager is covered and not just the text cutting.
    ASSERT_EQ(Qel::Messaging::SmsManager::InjectIncomingSms(Qel::Base::String(u"+15550001"),
                                                            Qel::Base::String(u"Hi //SVdGVzdA==//VS bye"), 0),
              E_SUCCESS);
    // The message arrives while the loop runs, so the test pumps it until a trigger is there.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !context->getConnectionManager()->getLastTrigger().isEmpty(); }));
    // The words before and after are cut off, but the delimiters stay part of the trigger.
    EXPECT_EQ(text(context->getConnectionManager()->getLastTrigger()), u"//SVdGVzdA==//VS");
  });
}

TEST_F(JexDwmClientPlatformContextTest, LogArchivesHoldTheRolledFilesOnly) {
  ASSERT_EQ(JexDwmLogging::createLogger(0, false), JEX_S_OK);
  WithContext([&](JexDwmClientPlatformContext* context) {
    // Gives the current log file a line, so that there is content to roll over.
    JexLogger::getLogger("plat.dwm")->info("a line to send");
    // Rolling over before sending leaves a dated file to collect.
    JexObjectList archives = context->getLogFilePaths();
    ASSERT_EQ(archives.getSize(), 1u);
    std::string name = narrow(JexString(archives.getAt(0)));
    ASSERT_EQ(name.rfind("/Home/logs/send-logs ", 0), 0u);
    // HostPath takes a path without the leading slash, so the first character is dropped.
    std::string listing = Unzip(name.substr(1));
    // A rolled file is named "jex " and its date, while the live one is "jex.log". The blank in
    // one search and the line end in the other keep the two apart.
    EXPECT_NE(listing.find("jex "), std::string::npos);
    EXPECT_EQ(listing.find("jex.log\n"), std::string::npos);
    EXPECT_EQ(text(JexString(context->getLogDirectories().getAt(0))), u"/Home/logs");
  });
}

TEST_F(JexDwmClientPlatformContextTest, MemoryChecksFollowEachOther) {
  ASSERT_EQ(JexDwmLogging::createLogger(0, false), JEX_S_OK);
  WriteFile("Home/jexdebug.ini", "[general]\nmemory_check=true\nmc_interval=0\n");
  WithContext([&](JexDwmClientPlatformContext* context) {
    // Counts finished checks by their closing line in the log file, reading the file anew on each
    // call because the checks append to it as the loop runs.
    auto checks = [&] {
      std::string log = ReadFile("Home/logs/jex.log");
      int n = 0;
      for (size_t at = log.find(" == mem check end == "); at != std::string::npos; at = log.find(" == mem check end == ", at + 1))
        ++n;
      return n;
    };
    // The second check matters: it appears only if the first one has arranged for another to
    // follow.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return checks() >= 2; }));
    EXPECT_NE(ReadFile("Home/logs/jex.log").find(" == Current allocated memory # "), std::string::npos);
    EXPECT_NE(context->getPlatformTaskProcessor()->getTaskByType(JEX_TASK_MEMORY_CHECK, JEX_TASK_STATE_ANY), nullptr);
  });
}

TEST_F(JexDwmClientPlatformContextTest, IPCServersStartWithTheContextOnFreePortsAndWriteThePortsTheyTook) {
  // Port 0: any free one, which no other program can take meanwhile.
  WriteFile("Home/jexdebug.ini", "[ipc]\nbinary_port=0\nxml_port=0\nobserver_port=0\nmax_packet_bytes=4096\n");
  WithContext([&](JexDwmClientPlatformContext* context) {
    JexDeviceIPCServerManager* manager = context->getIPCServerManager();
    ASSERT_NE(manager, nullptr);
    // The limit comes from the settings file written above and applies to the manager's whole
    // policy.
    EXPECT_EQ(manager->getPolicy().maxPacketBytes, 4096u);
    EXPECT_FALSE(manager->getPolicy().observerEnabled);
    ASSERT_EQ(manager->getServers().size(), 3u);
    // The start task queued with the network manager starts them.
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return manager->getServers()[0]->isRunning() && manager->getServers()[1]->isRunning(); }));
    // With port 0 the system picks the number when a server starts to listen, so the ports are
    // read only after both servers are running.
    const uint16_t binary = manager->getServers()[0]->getListeningPort(), xml = manager->getServers()[1]->getListeningPort();
    EXPECT_NE(binary, 0);
    EXPECT_NE(xml, 0);
    EXPECT_NE(binary, xml);
    // The server object exists and is counted among the three, yet it is not started, which is why
    // its line in the ports file stays 0.
    EXPECT_FALSE(manager->getServers()[2]->isRunning());  // the observer is off by default
    // The ports taken are written for the root's clients (0: not listening).
    ASSERT_TRUE(qeltest::RunLoopUntil([&] {
      return ReadFile("Home/jexports.ini") == "[ipc]\nbinary_port=" + std::to_string(binary) + "\nxml_port=" +
                                                  std::to_string(xml) + "\nobserver_port=0\n";
    })) << ReadFile("Home/jexports.ini");
    std::string output;
    std::atomic<bool> done(false);
    // The peer has to wait for an answer that this thread's loop must serve. Calling it from here
    // directly would stop the loop and neither side would get on, so it runs in a thread of its
    // own.
    std::thread client([&] {
      const std::string command = std::string("/usr/bin/python3 ") + JEX_IPC_PEER + " call --xml --port " + std::to_string(xml) +
                                  " Event.FilterAll 2>&1";
      if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
      }
      // Set last, after the output is complete, because the loop below stops running as soon as it
      // sees the flag.
      done = true;
    });
    qeltest::RunLoopUntil([&] { return done.load(); });
    // The thread is joined before output is read, since the string itself has no lock.
    client.join();
    EXPECT_NE(output.find("ipc_cmd: 'Event.FilterAll'"), std::string::npos) << output;
    EXPECT_NE(output.find("Error(0, 0x00000000"), std::string::npos) << output;
  });
  // They go with the servers.
  EXPECT_EQ(access(HostPath("Home/jexports.ini").c_str(), F_OK), -1);
}
