// The client configuration on its store: global keys, account records and
// ids, services, week days and addresses; kills at each step of a commit;
// a damaged file at the engine's start; commits held over a start.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "../../sync/tests/JexKillMatrix.h"
#include "JexClientConfig.h"
#include "JexClientTestContext.h"
#include "JexClientTxStore.h"
#include "JexNumbers.h"
#include "JexTransactionalStore.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
class JexClientConfigTest : public ClientCoreTest {
 protected:
  void SetUp() override {
    ClientCoreTest::SetUp();
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data/a0"))->createDir();
  }
  // A store on the engine's configuration files, each change a step.
  IJexTransactionalStore* stepStore() {
    IJexTransactionalStore* store = nullptr;
    EXPECT_EQ(createJexTransactionalStore(new JexStepFile(u"/Home/data/a0/cfg.bin"),
                                          new JexStepFile(u"/Home/data/a0/cfg.tmp"), &store),
              JEX_S_OK);
    return store;
  }
  // The configuration as a fresh reader finds it on disk.
  std::unique_ptr<JexClientConfig> reopened() {
    auto config = std::make_unique<JexClientConfig>(JexString(u"/Home/data"));
    EXPECT_EQ(config->load(), JEX_S_OK);
    return config;
  }
};
}  // namespace

TEST_F(JexClientConfigTest, AFreshStoreHoldsTheLocalAccountAndVersion) {
  IJexTransactionalStore* store = nullptr;
  ASSERT_EQ(createJexMemTransactionalStore(&store), JEX_S_OK);
  JexResult result = JEX_E_FAILED;
  {
    JexClientConfig config(store, result, nullptr);
    EXPECT_EQ(result, JEX_S_OK);
    EXPECT_EQ(JexInteger(store->get("cfg_ver")).getValue(), 1);
    EXPECT_EQ(JexInteger(store->get("next_id")).getValue(), 1);
    EXPECT_EQ(config.getAccounts().getSize(), 1);
    EXPECT_EQ(config.getAccount(254).getSize(), 0);
    ASSERT_EQ(config.commit(), JEX_S_OK);
    EXPECT_EQ(JexArrayMap(store->get("accounts")).getSize(), 1);
  }
  // An "accounts" entry of the wrong type is reported; the map starts empty.
  store->put("accounts", JexInteger(3));
  JexClientConfig damaged(store, result, nullptr);
  EXPECT_EQ(result, JEX_E_PERSISTENCE_CORRUPTED);
  EXPECT_TRUE(damaged.hasAccount(254));
  destroyJexTransactionalStore(store);
}

TEST_F(JexClientConfigTest, AccountIds) {
  IJexTransactionalStore* store = nullptr;
  ASSERT_EQ(createJexMemTransactionalStore(&store), JEX_S_OK);
  JexResult result;
  JexClientConfig config(store, result, nullptr);
  EXPECT_EQ(config.createAccount(JexString(u"corp"), 1, JexString(u"ann"), JexString(u"ann@x.test"), 5), 1);
  EXPECT_EQ(config.createAccount(JexString(), 1, JexString(u"bob"), JexString(), -1), 2);
  EXPECT_EQ(JexString(config.getValue(1, JEX_CFG_ACC_USERNAME)).equals(JexString(u"ann")), true);
  EXPECT_EQ(JexInteger(config.getValue(1, JEX_CFG_ACC_SERVER_ID)).getValue(), 5);
  EXPECT_TRUE(config.getValue(2, JEX_CFG_ACC_SERVER_ID).isNull());
  // A deleted id is not reused at once: the search goes on from next_id.
  EXPECT_EQ(config.deleteAccount(1), JEX_S_OK);
  EXPECT_EQ(config.createAccount(JexString(), 1, JexString(u"cy"), JexString(), 0), 3);
  // Scope 6 is the ping account, made once.
  EXPECT_EQ(config.createAccount(JexString(), 6, JexString(), JexString(), 0), 252);
  EXPECT_EQ(config.createAccount(JexString(), 6, JexString(), JexString(), 0), 252);
  // next_id at 126 with 126 taken: 127, then the search starts at 1 again.
  store->put("next_id", JexInteger(126));
  config.getAccounts().put(JexInteger(126), JexArrayMap());
  EXPECT_EQ(config.getNewAccountId(), 127);
  EXPECT_EQ(JexInteger(store->get("next_id")).getValue(), 1);
  // 126 records (the reserved ones count) refuse a new account.
  for (int id = 10; config.getAccounts().getSize() < 126; ++id) config.getAccounts().put(JexInteger(id), JexArrayMap());
  EXPECT_EQ(config.getNewAccountId(), 0);
  EXPECT_EQ(config.createAccount(JexString(), 1, JexString(u"dee"), JexString(), 0), 0);
  // Setters of an unknown account change nothing.
  config.setValue(200, JEX_CFG_ACC_USERNAME, JexString(u"x"));
  EXPECT_FALSE(config.hasAccount(200));
  destroyJexTransactionalStore(store);
}

TEST_F(JexClientConfigTest, ServicesOfAnAccount) {
  IJexTransactionalStore* store = nullptr;
  ASSERT_EQ(createJexMemTransactionalStore(&store), JEX_S_OK);
  JexResult result;
  JexClientConfig config(store, result, nullptr);
  const uint8_t id = config.createAccount(JexString(), 1, JexString(u"ann"), JexString(), 0);
  EXPECT_EQ(config.getServiceState(id, 256), 0);
  EXPECT_EQ(config.getServiceLastError(id, 256), JEX_E_NOT_FOUND);
  EXPECT_TRUE(config.activateService(id, 256));
  EXPECT_TRUE(config.activateService(id, 256));
  EXPECT_EQ(config.getActiveServices(id).getSize(), 1u);
  EXPECT_EQ(config.getServiceState(id, 256), 255);
  EXPECT_EQ(config.setServiceState(id, 256, 3, JEX_E_TIMEOUT), JEX_S_OK);
  EXPECT_EQ(config.getServiceState(id, 256), 3);
  EXPECT_EQ(config.getServiceLastError(id, 256), JEX_E_TIMEOUT);
  EXPECT_TRUE(config.deactivateService(id, 256));
  EXPECT_FALSE(config.deactivateService(id, 256));
  // Remote services stored as a map read as the list of its keys.
  JexIntArrayMap remote(2);
  remote.put(3, JexBoolean(true));
  remote.put(7, JexBoolean(true));
  config.setValue(id, JEX_CFG_ACC_REMOTE_SERVICES, remote);
  JexObjectList ids = config.getAvailableRemoteServices(id);
  ASSERT_EQ(ids.getSize(), 2u);
  EXPECT_EQ(ids.getShortAt(0, 0), 3);
  EXPECT_EQ(ids.getShortAt(1, 0), 7);
  JexIntArrayMap available(2);
  available.put(7, JexIntArrayMap(1));
  EXPECT_TRUE(config.setAvailableServices(id, available));
  EXPECT_TRUE(config.isServiceAvailable(id, 7));
  EXPECT_FALSE(config.isServiceAvailable(id, 3));
  EXPECT_TRUE(config.setAvailableLocalServices(available));
  EXPECT_TRUE(config.isServiceAvailable(254, 7));
  // The password requirement sits three maps deep.
  EXPECT_FALSE(config.isPwdRequiredByService(id, 256));
  JexIntArrayMap forMail(1), parameters(1);
  forMail.put(0x101401, JexBoolean(true));
  parameters.put(256, forMail);
  EXPECT_TRUE(config.setContentParameters(id, parameters));
  EXPECT_TRUE(config.isPwdRequiredByService(id, 256));
  destroyJexTransactionalStore(store);
}

TEST_F(JexClientConfigTest, WeekDaysAndAddresses) {
  IJexTransactionalStore* store = nullptr;
  ASSERT_EQ(createJexMemTransactionalStore(&store), JEX_S_OK);
  JexResult result;
  {
    JexClientConfig config(store, result, nullptr);
    EXPECT_EQ(config.getWeekDays().getValue(), 0x3E);
    EXPECT_TRUE(config.isWeekDaysDefault());
    // The legacy value migrates once.
    config.setValue(JEX_CFG_WEEKDAYS, JexShort(0x7F));
    EXPECT_EQ(config.getWeekDays().getValue(), 0x7F);
    EXPECT_TRUE(config.getValue(JEX_CFG_WEEKDAYS).isNull());
    EXPECT_FALSE(config.isWeekDaysDefault());
    EXPECT_EQ(config.getWeekDays().getValue(), 0x7F);
    EXPECT_TRUE(config.getIPCServerHostAddr().equals(JexString(u"127.0.0.1")));
    config.setIPCServerHostAddr(JexString(u"10.0.0.2"));
    EXPECT_TRUE(config.getIPCServerHostAddr().equals(JexString(u"10.0.0.2")));
    config.clearIPCServerHostAddr();
    EXPECT_TRUE(config.getIPCServerHostAddr().equals(JexString(u"127.0.0.1")));
    EXPECT_EQ(config.getLocalBindAddr(), 0u);
    config.setLocalBindAddr(0x0A000002);
    EXPECT_EQ(config.getLocalBindAddr(), 0x0A000002u);
    EXPECT_EQ(config.createAccount(JexString(), 6, JexString(), JexString(), 0), 252);
    JexObjectList pings(1);
    pings.add(JexString(u"reg"));
    EXPECT_TRUE(config.setPingRegisterInfoList(pings));
    EXPECT_EQ(config.getPingRegisterInfoList().getSize(), 1u);
  }
  EXPECT_STREQ(JexClientConfig::getGlobalKeyName(19), "weekedays_array");
  EXPECT_STREQ(JexClientConfig::getGlobalKeyName(35), "rel_pinned_key");
  EXPECT_STREQ(JexClientConfig::getGlobalKeyName(JEX_CFG_GLOBAL_KEY_COUNT), "");
  destroyJexTransactionalStore(store);
}

// A kill at each step of a commit leaves the old or the new values; the
// engine's reader finds one of them complete.
TEST_F(JexClientConfigTest, AKillAtEachCommitStepKeepsOldOrNew) {
  {
    IJexTransactionalStore* store = stepStore();
    JexResult result;
    JexClientConfig config(store, result, nullptr);
    config.setValue(JEX_CFG_PHONE_NUMBER, JexString(u"old"));
    config.createAccount(JexString(), 1, JexString(u"ann"), JexString(), 0);
    ASSERT_EQ(config.commit(), JEX_S_OK);
    destroyJexTransactionalStore(store);
  }
  const std::string before = ReadFile("Home/data/a0/cfg.bin");
  int newSeen = 0;
  const int steps = runKillMatrix(
      [&] {
        IJexTransactionalStore* store = stepStore();
        if (!store) return;
        JexResult result;
        JexClientConfig config(store, result, nullptr);
        config.setValue(JEX_CFG_PHONE_NUMBER, JexString(u"new"));
        config.createAccount(JexString(), 1, JexString(u"bob"), JexString(), 0);
        config.commit();
      },
      [&](int step) {
        SCOPED_TRACE(step);
        std::unique_ptr<JexClientConfig> config = reopened();
        const bool isNew = JexString(config->getValue(JEX_CFG_PHONE_NUMBER)).equals(JexString(u"new"));
        EXPECT_TRUE(isNew || JexString(config->getValue(JEX_CFG_PHONE_NUMBER)).equals(JexString(u"old")));
        // Values and accounts move together.
        EXPECT_EQ(config->hasAccount(2), isNew);
        EXPECT_TRUE(config->hasAccount(1));
        newSeen += isNew;
        config.reset();
        WriteFile("Home/data/a0/cfg.bin", before);
        std::remove(HostPath("Home/data/a0/cfg.tmp").c_str());
      });
  EXPECT_GE(steps, 1);
  EXPECT_GE(newSeen, 1);
}

TEST_F(JexClientConfigTest, AFailedCommitIsReported) {
  IJexTransactionalStore* store = stepStore();
  JexResult result;
  JexClientConfig config(store, result, nullptr);
  ASSERT_EQ(config.commit(), JEX_S_OK);
  config.createAccount(JexString(), 1, JexString(u"ann"), JexString(), 0);
  JexSteps::arm(1, JexSteps::kFail);
  EXPECT_FALSE(config.activateService(1, 256));
  JexSteps::arm(0, JexSteps::kNone);
  // The accounts stay dirty and go out with the next commit.
  EXPECT_EQ(config.commit(), JEX_S_OK);
  EXPECT_TRUE(reopened()->isServiceActive(1, 256));
  destroyJexTransactionalStore(store);
}

// The engine's start with a damaged file: kept as cfg.bin.corrupt, logged,
// and the engine runs on an empty configuration that is owner-only.
TEST_F(JexClientConfigTest, ADamagedFileAtStartIsKeptAsideAndTheEngineStartsEmpty) {
  WriteFile("Home/data/a0/cfg.bin", "not a configuration at all");
  {
    TestContext context;
    ASSERT_NE(context.getConfig(), nullptr);
    EXPECT_EQ(context.getConfig()->getAccounts().getSize(), 1);
    context.getConfig()->createAccount(JexString(), 1, JexString(u"ann"), JexString(), 0);
  }
  EXPECT_EQ(ReadFile("Home/data/a0/cfg.bin.corrupt"), "not a configuration at all");
  EXPECT_TRUE(reopened()->hasAccount(1));
  for (const char* file : {"Home/data/a0/cfg.bin", "Home/data/a0/settings.bin", "Home/data/a0"}) {
    struct stat info;
    // The settings were never written: an empty store has no file yet.
    if (std::string(file) == "Home/data/a0/settings.bin" && stat(HostPath(file).c_str(), &info) != 0) continue;
    ASSERT_EQ(stat(HostPath(file).c_str(), &info), 0) << file;
    EXPECT_EQ(info.st_mode & 077, 0u) << file;
  }
}

TEST_F(JexClientConfigTest, CommitsHeldOverAStartWriteEachStoreOnceAsTheHoldEnds) {
  // A change committed while commits are held is kept in memory and
  // written once the last hold ends; a rollback meanwhile keeps it; a store
  // that goes while holding writes what it held.
  const auto stored = [&](const char16_t* name) {
    const JexString base = JexString(u"/Home/data/a0/").append(name);
    JexResult opened = JEX_E_FAILED;
    std::unique_ptr<JexClientTxStore> store(
        JexClientTxStore::open(JexString(base).append(u".bin"), JexString(base).append(u".tmp"), &opened));
    EXPECT_EQ(opened, JEX_S_OK);
    return store;
  };
  const auto value = [&](const char16_t* name) {
    std::unique_ptr<JexClientTxStore> store = stored(name);
    return store && !store->get("n").isNull() ? JexInteger(store->get("n")).getValue() : -1;
  };
  std::unique_ptr<JexClientTxStore> cfg = stored(u"cfg"), settings = stored(u"settings");
  {
    JexClientTxStore::CommitHold outer;
    {
      JexClientTxStore::CommitHold inner;
      for (int n = 1; n <= 3; ++n) {
        cfg->put("n", JexInteger(n));
        EXPECT_EQ(cfg->commit(), JEX_S_OK);
      }
      settings->put("n", JexInteger(7));
      EXPECT_EQ(settings->commit(), JEX_S_OK);
    }
    struct stat info;
    EXPECT_NE(stat(HostPath("Home/data/a0/cfg.bin").c_str(), &info), 0);
    EXPECT_EQ(value(u"cfg"), -1);
    // Gone back to the last commit, which the held one is.
    EXPECT_EQ(settings->rollback(), JEX_S_OK);
    EXPECT_EQ(JexInteger(settings->get("n")).getValue(), 7);
    EXPECT_EQ(value(u"settings"), 7);
    cfg->put("n", JexInteger(4));
    EXPECT_EQ(cfg->commit(), JEX_S_OK);
    EXPECT_EQ(value(u"cfg"), -1);
  }
  EXPECT_EQ(value(u"cfg"), 4);
  EXPECT_EQ(value(u"settings"), 7);
  {
    JexClientTxStore::CommitHold hold;
    settings->put("n", JexInteger(8));
    EXPECT_EQ(settings->commit(), JEX_S_OK);
    settings.reset();
    EXPECT_EQ(value(u"settings"), 8);
  }
  EXPECT_EQ(value(u"settings"), 8);
}
