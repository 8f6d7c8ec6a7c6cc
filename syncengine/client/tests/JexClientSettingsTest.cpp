// The client settings on their store: the two name spaces, account and
// service records with flags, observers, kills at each commit step and a
// damaged entry kept aside.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../sync/tests/JexKillMatrix.h"
#include "JexClientSettings.h"
#include "JexClientTestContext.h"
#include "JexNumbers.h"
#include "JexTransactionalStore.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
struct Change {
  uint8_t account;
  int64_t key;
  bool valueNull;
};

class Recorder : public JexClientSettingsObserver {
 public:
  void settingsChanged(uint8_t account, const JexObject& key, const JexObject& value) override {
    changes.push_back({account, JexLong(key).getValue(), value.isNull()});
    if (store) committedWhenTold.push_back(!JexArrayMap(store->get("external")).isNull());
  }
  std::vector<Change> changes;
  IJexTransactionalStore* store = nullptr;
  std::vector<bool> committedWhenTold;
};

class JexClientSettingsTest : public ClientCoreTest {
 protected:
  void SetUp() override {
    ClientCoreTest::SetUp();
    ASSERT_EQ(createJexMemTransactionalStore(&m_store), JEX_S_OK);
  }
  void TearDown() override {
    destroyJexTransactionalStore(m_store);
    ClientCoreTest::TearDown();
  }
  IJexTransactionalStore* m_store = nullptr;
};

const JexLong kLevel(0, 0x7F02);
const JexLong kInterval(0, 12);
}  // namespace

TEST_F(JexClientSettingsTest, AFreshStoreHoldsAnEmptyGlobalRecordInEachNameSpace) {
  JexResult result = JEX_E_FAILED;
  JexClientSettings settings(m_store, result, nullptr);
  EXPECT_EQ(result, JEX_S_OK);
  for (const char* entry : {"internal", "external"}) {
    JexArrayMap space(m_store->get(entry));
    ASSERT_FALSE(space.isNull()) << entry;
    EXPECT_EQ(space.getSize(), 1);
    EXPECT_EQ(JexArrayMap(space.get(JexString(u"global"))).getSize(), 0);
  }
  EXPECT_FALSE(settings.hadDamagedEntry());
}

TEST_F(JexClientSettingsTest, AccountAndServiceRecordsWithFlags) {
  JexResult result;
  JexClientSettings settings(m_store, result, nullptr);
  uint16_t flags = 99;
  EXPECT_EQ(settings.setInfo(0, kInterval, JexInteger(15), JEX_SETTING_FLAG_FORCED, JEX_SETTINGS_EXTERNAL, false), JEX_S_OK);
  EXPECT_EQ(JexInteger(settings.getInfo(0, kInterval, &flags, JEX_SETTINGS_EXTERNAL)).getValue(), 15);
  EXPECT_EQ(flags, JEX_SETTING_FLAG_FORCED);
  // The other name space is apart.
  EXPECT_TRUE(settings.getInfo(0, kInterval, nullptr, JEX_SETTINGS_INTERNAL).isNull());
  // Service settings of account 0 live under the integer 0, not "global".
  settings.setServiceInfo(0, 256, kInterval, JexInteger(30), JEX_SETTING_FLAG_DEFAULT, JEX_SETTINGS_EXTERNAL, false);
  EXPECT_EQ(JexInteger(settings.getServiceInfo(0, 256, kInterval, &flags, JEX_SETTINGS_EXTERNAL)).getValue(), 30);
  EXPECT_EQ(flags, JEX_SETTING_FLAG_DEFAULT);
  EXPECT_EQ(JexInteger(settings.getInfo(0, kInterval, nullptr, JEX_SETTINGS_EXTERNAL)).getValue(), 15);
  flags = 99;
  EXPECT_TRUE(settings.getServiceInfo(5, 256, kInterval, &flags, JEX_SETTINGS_EXTERNAL).isNull());
  EXPECT_EQ(flags, 0);
  // Flags 0 drop an earlier flag; a null value drops value and flag.
  settings.setInfo(0, kInterval, JexInteger(16), 0, JEX_SETTINGS_EXTERNAL, false);
  settings.getInfo(0, kInterval, &flags, JEX_SETTINGS_EXTERNAL);
  EXPECT_EQ(flags, 0);
  settings.setInfo(0, kInterval, JexInteger(17), JEX_SETTING_FLAG_FORCED, JEX_SETTINGS_EXTERNAL, false);
  settings.setInfo(0, kInterval, JexObject(), JEX_SETTING_FLAG_FORCED, JEX_SETTINGS_EXTERNAL, false);
  EXPECT_TRUE(settings.getInfo(0, kInterval, &flags, JEX_SETTINGS_EXTERNAL).isNull());
  EXPECT_EQ(flags, 0);
  // The global info of a record: its settings alone.
  settings.setInfo(3, kInterval, JexInteger(1), JEX_SETTING_FLAG_FORCED, JEX_SETTINGS_EXTERNAL, false);
  settings.setInfo(3, kLevel, JexInteger(2), 0, JEX_SETTINGS_EXTERNAL, false);
  settings.setServiceInfo(3, 258, kLevel, JexInteger(3), 0, JEX_SETTINGS_EXTERNAL, false);
  EXPECT_EQ(settings.getGlobalInfo(3, nullptr, JEX_SETTINGS_EXTERNAL).getSize(), 2);
  EXPECT_EQ(settings.commit(), JEX_S_OK);
}

TEST_F(JexClientSettingsTest, ObserversHearTheirAccountOnly) {
  JexResult result;
  JexClientSettings settings(m_store, result, nullptr);
  Recorder three, all;
  settings.addSettingsObserver(&three, 3);
  settings.addSettingsObserver(&all, 0);
  settings.addSettingsObserver(&all, 4);
  settings.setInfo(0, kInterval, JexInteger(1), 0, JEX_SETTINGS_EXTERNAL, false);
  settings.setInfo(4, kInterval, JexInteger(1), 0, JEX_SETTINGS_EXTERNAL, false);
  settings.setInfo(3, kInterval, JexObject(), 0, JEX_SETTINGS_EXTERNAL, false);
  ASSERT_EQ(three.changes.size(), 1u);
  EXPECT_TRUE(three.changes[0].valueNull);
  EXPECT_EQ(all.changes.size(), 2u);
  // A service change names the service in the key's high word.
  settings.setServiceInfo(3, 256, JexLong(9, 12), JexInteger(1), 0, JEX_SETTINGS_EXTERNAL, false);
  EXPECT_EQ(three.changes.back().key, (int64_t(256) << 32) | 12);
  settings.removeSettingsObserver(&all);
  settings.setInfo(4, kInterval, JexInteger(2), 0, JEX_SETTINGS_EXTERNAL, false);
  EXPECT_EQ(all.changes.size(), 2u);
  settings.removeSettingsObserver(&three, 3);
}

TEST_F(JexClientSettingsTest, ServiceChangesAreToldAfterTheirCommitAccountChangesBefore) {
  JexResult result;
  JexClientSettings fresh(m_store, result, nullptr);
  // The observer looks whether the store holds the space when it is told.
  m_store->remove("external");
  Recorder observer;
  observer.store = m_store;
  fresh.addSettingsObserver(&observer, 3);
  fresh.setInfo(3, kInterval, JexInteger(1), 0, JEX_SETTINGS_EXTERNAL, true);
  m_store->remove("external");
  fresh.setServiceInfo(3, 256, kInterval, JexInteger(1), 0, JEX_SETTINGS_EXTERNAL, true);
  EXPECT_EQ(observer.committedWhenTold, (std::vector<bool>{false, true}));
}

TEST_F(JexClientSettingsTest, AKillAtEachCommitStepKeepsOldOrNew) {
  std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data/a0"))->createDir();
  auto open = [] {
    IJexTransactionalStore* store = nullptr;
    createJexTransactionalStore(new JexStepFile(u"/Home/data/a0/settings.bin"),
                                new JexStepFile(u"/Home/data/a0/settings.tmp"), &store);
    return store;
  };
  {
    IJexTransactionalStore* store = open();
    JexResult result;
    JexClientSettings settings(store, result, nullptr);
    settings.setInfo(0, kInterval, JexInteger(1), 0, JEX_SETTINGS_EXTERNAL, false);
    settings.setInfo(0, kLevel, JexInteger(1), 0, JEX_SETTINGS_INTERNAL, true);
    destroyJexTransactionalStore(store);
  }
  const std::string before = ReadFile("Home/data/a0/settings.bin");
  int newSeen = 0;
  runKillMatrix(
      [&] {
        IJexTransactionalStore* store = open();
        if (!store) return;
        JexResult result;
        JexClientSettings settings(store, result, nullptr);
        settings.setInfo(0, kInterval, JexInteger(2), 0, JEX_SETTINGS_EXTERNAL, false);
        settings.setInfo(0, kLevel, JexInteger(2), 0, JEX_SETTINGS_INTERNAL, true);
      },
      [&](int step) {
        SCOPED_TRACE(step);
        IJexTransactionalStore* store = open();
        ASSERT_NE(store, nullptr);
        JexResult result;
        {
          JexClientSettings settings(store, result, nullptr);
          const int external = JexInteger(settings.getInfo(0, kInterval, nullptr, JEX_SETTINGS_EXTERNAL)).getValue();
          const int internal = JexInteger(settings.getInfo(0, kLevel, nullptr, JEX_SETTINGS_INTERNAL)).getValue();
          EXPECT_TRUE(external == 1 || external == 2);
          EXPECT_EQ(internal, external);  // both name spaces in one commit
          newSeen += external == 2;
        }
        destroyJexTransactionalStore(store);
        WriteFile("Home/data/a0/settings.bin", before);
        std::remove(HostPath("Home/data/a0/settings.tmp").c_str());
      });
  EXPECT_GE(newSeen, 1);
}

// A change whose commit the storage refuses is not made: the old value reads
// back at once, and the next commit, once there is room, keeps it too.
TEST_F(JexClientSettingsTest, AChangeTheStorageRefusesLeavesTheOldValue) {
  std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data/a0"))->createDir();
  auto open = [] {
    IJexTransactionalStore* store = nullptr;
    createJexTransactionalStore(new JexStepFile(u"/Home/data/a0/settings.bin"),
                                new JexStepFile(u"/Home/data/a0/settings.tmp"), &store);
    return store;
  };
  auto read = [](JexClientSettings& settings, const JexLong& key, uint8_t account = 0, uint16_t service = 0) {
    const JexObject value = service ? settings.getServiceInfo(account, service, key, nullptr, JEX_SETTINGS_EXTERNAL)
                                    : settings.getInfo(account, key, nullptr, JEX_SETTINGS_EXTERNAL);
    return value.isNull() ? -1 : JexInteger(value).getValue();
  };
  IJexTransactionalStore* store = open();
  {
    JexResult result;
    JexClientSettings settings(store, result, nullptr);
    ASSERT_EQ(settings.setInfo(0, kInterval, JexInteger(1), 0, JEX_SETTINGS_EXTERNAL, true), JEX_S_OK);
    ASSERT_EQ(settings.setServiceInfo(1, 256, kInterval, JexInteger(1), 0, JEX_SETTINGS_EXTERNAL, true), JEX_S_OK);
    JexSteps::arm(1, JexSteps::kFull);
    EXPECT_EQ(settings.setInfo(0, kInterval, JexInteger(2), 0, JEX_SETTINGS_EXTERNAL, true), JEX_E_DISK_FULL);
    EXPECT_EQ(settings.setServiceInfo(1, 256, kInterval, JexInteger(2), 0, JEX_SETTINGS_EXTERNAL, true),
              JEX_E_DISK_FULL);
    EXPECT_EQ(read(settings, kInterval), 1);
    EXPECT_EQ(read(settings, kInterval, 1, 256), 1);
    JexSteps::arm(0, JexSteps::kNone);
    ASSERT_EQ(settings.setInfo(0, kLevel, JexInteger(3), 0, JEX_SETTINGS_EXTERNAL, true), JEX_S_OK);
  }
  destroyJexTransactionalStore(store);
  store = open();
  {
    JexResult result;
    JexClientSettings settings(store, result, nullptr);
    EXPECT_EQ(read(settings, kInterval), 1);
    EXPECT_EQ(read(settings, kInterval, 1, 256), 1);
    EXPECT_EQ(read(settings, kLevel), 3);
  }
  destroyJexTransactionalStore(store);
}

// An entry of the wrong type at the engine's start: logged, the old file
// kept as settings.bin.corrupt before the repair is committed.
TEST_F(JexClientSettingsTest, ADamagedEntryIsKeptAsideBeforeItIsRepaired) {
  std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data/a0"))->createDir();
  {
    IJexTransactionalStore* store = nullptr;
    ASSERT_EQ(createJexTransactionalStore(JexAbstractFile::instantiate(u"/Home/data/a0/settings.bin"),
                                          JexAbstractFile::instantiate(u"/Home/data/a0/settings.tmp"), &store),
              JEX_S_OK);
    store->put("external", JexString(u"not a record"));
    store->put("internal", JexArrayMap());
    ASSERT_EQ(store->commit(), JEX_S_OK);
    destroyJexTransactionalStore(store);
  }
  const std::string damaged = ReadFile("Home/data/a0/settings.bin");
  {
    TestContext context;
    ASSERT_NE(context.getSettings(), nullptr);
    EXPECT_TRUE(context.getSettings()->hadDamagedEntry());
    EXPECT_EQ(context.setGlobalSettingValue(12, 0, JexInteger(5)), JEX_S_OK);
  }
  EXPECT_EQ(ReadFile("Home/data/a0/settings.bin.corrupt"), damaged);
  TestContext restarted;
  EXPECT_FALSE(restarted.getSettings()->hadDamagedEntry());
  EXPECT_EQ(JexInteger(restarted.getGlobalSettingValue(12)).getValue(), 5);
}
