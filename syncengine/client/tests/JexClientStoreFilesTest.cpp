// The configuration and settings files after a restart, read from outside
// by a reader of the stored object format of its own (store_reader.py):
// what the account wrote is there, files are owner-only, and the password
// is never in clear.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "JexClientConfig.h"
#include "JexClientSettings.h"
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
class JexClientStoreFilesTest : public ClientCoreTest {
 protected:
  void SetUp() override {
    ClientCoreTest::SetUp();
    JexSecurityUtils::setMasterKeySetting("00112233445566778899aabbccddeeff");
  }
  void TearDown() override {
    JexSecurityUtils::setMasterKeySetting(nullptr);
    ClientCoreTest::TearDown();
  }
  // The reader's JSON, or "" when it refused the file.
  std::string readStore(const std::string& relative) {
    std::string out;
    const std::string command = "/usr/bin/python3 '" JEX_STORE_READER "' '" + HostPath(relative) + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    return pclose(pipe) == 0 ? out : std::string();
  }
  mode_t modeOf(const std::string& relative) {
    struct stat st {};
    return stat(HostPath(relative).c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
  }
  static void giveEndpoint(JexClientAccount* account) {
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(0x30 + i);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    const JexTransportAddress endpoint(0xC00001, 0x40000003, account->getAccountId());
    account->setEndpointInfo(&info);
    account->setEndpointAddress(&endpoint);
  }
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};
}  // namespace

TEST_F(JexClientStoreFilesTest, WhatTheAccountWroteReadsFromOutsideAfterARestart) {
  uint8_t id = 0;
  {
    TestContext context;
    JexClientAccount* account = context.createAccount(JexString(u"corp"), 1, JexString(u"ann"), JexString(), 4);
    ASSERT_NE(nullptr, account);
    id = account->getAccountId();
    giveEndpoint(account);
    account->setAccountDisplayName(JexString(u"Büro"));
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    account->setPassword(JexString(u"Zebra-Horn-42"), true);
    account->execSetServiceState(256, JEX_SERVICE_ENABLED, true, 0);
    context.getSettings()->setInfo(id, JexLong(0, 1), JexBoolean(true), JEX_SETTING_FLAG_FORCED,
                                   JEX_SETTINGS_EXTERNAL, true);
  }
  const std::string config = readStore("Home/data/a0/cfg.bin");
  const std::string settings = readStore("Home/data/a0/settings.bin");
  ASSERT_FALSE(config.empty());
  ASSERT_FALSE(settings.empty());
  const std::string record = "\"i:" + std::to_string(id) + "\": {";
  EXPECT_TRUE(has(config, "\"s:accounts\": {")) << config;
  EXPECT_TRUE(has(config, record)) << config;
  EXPECT_TRUE(has(config, "\"i:3\": \"B\\u00fcro\"")) << config;
  EXPECT_TRUE(has(config, "\"i:5\": \"ann\"")) << config;
  EXPECT_TRUE(has(config, "\"i:12\": 3")) << config;
  EXPECT_TRUE(has(config, "\"i:11\": [{\"short\": 256}]")) << config;
  EXPECT_TRUE(has(config, "\"i:31\": {\"blob\": ")) << config;
  EXPECT_FALSE(has(config, "Zebra")) << config;
  EXPECT_FALSE(has(ReadFile("Home/data/a0/cfg.bin"), "Zebra"));
  // The endpoint is kept (address and information), its key only sealed.
  EXPECT_TRUE(has(config, "\"i:1\": {\"long\": ")) << config;
  EXPECT_TRUE(has(config, "\"i:2\": {")) << config;
  EXPECT_FALSE(has(ReadFile("Home/data/a0/cfg.bin"), "0123456789:;<=>?"));
  EXPECT_TRUE(has(settings, "\"s:external\": {")) << settings;
  EXPECT_TRUE(has(settings, "\"l:1\": true")) << settings;
  for (const char* file : {"Home/data/a0/cfg.bin", "Home/data/a0/settings.bin"})
    EXPECT_EQ(0600, static_cast<int>(modeOf(file))) << file;
  EXPECT_EQ(0700, static_cast<int>(modeOf("Home/data/a0")));

  // The engine's own reader gives the same back.
  TestContext context;
  JexClientAccount account(&context, id);
  account.loadFromConfig();
  EXPECT_TRUE(account.getDisplayName().equals(JexString(u"Büro")));
  EXPECT_EQ(JEX_ACCOUNT_STATUS_ACTIVE, account.getAccountStatus());
  ASSERT_NE(nullptr, account.getEndpointInfo());
  EXPECT_EQ(0x30, account.getEndpointInfo()->getKey().getData()[0]);
  // Loaded by the context, the account opens its stored password again.
  context.loadAccountInfo();
  JexClientAccount* loaded = context.getAccountById(id, true);
  ASSERT_NE(nullptr, loaded);
  EXPECT_TRUE(loaded->getStoredPassword().equals(JexString(u"Zebra-Horn-42")));
}

TEST_F(JexClientStoreFilesTest, TheReaderRefusesADamagedFile) {
  { TestContext context; }
  std::string bytes = ReadFile("Home/data/a0/cfg.bin");
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_FALSE(readStore("Home/data/a0/cfg.bin").empty());
  WriteFile("Home/data/a0/cut.bin", bytes.substr(0, bytes.size() - 3));
  EXPECT_TRUE(readStore("Home/data/a0/cut.bin").empty());
}
