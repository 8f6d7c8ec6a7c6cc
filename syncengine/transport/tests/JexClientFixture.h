#pragma once
// A client context for the relay side's tests: the real configuration in a
// host root folder, the real connection manager, transport manager and task
// processor, a timer queue that the test runs by hand, and device facts the
// test sets. The link's streams are a pipe the test fills and a buffer it
// reads, decoded by the relay emulator.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "JexAbstractFile.h"
#include "JexClientAccount.h"
#include "JexClientUpgradeHandler.h"
#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexClientService.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"
#include "JexDeviceInformation.h"
#include "JexMemoryStreams.h"
#include "JexRelayEmulator.h"
#include "JexSecurityUtils.h"
#include "JexTimer.h"
#include "qeltest/QelTest.h"

namespace clienttest {

// The queue's clock for tests that drive it (0: the real clock).
inline int64_t g_timerNowMs = 0;

class ManualTimer : public JexTimer {
 public:
  JexResult startTimer(uint32_t) override { return JEX_S_OK; }
  void cancelTimer() override {}
  int64_t nowMillis() override { return g_timerNowMs ? g_timerNowMs : JexTimer::nowMillis(); }
};

class TestDevice : public JexDeviceInformation {
 public:
  void initializeDeviceObservers() override { ++observersStarted; }
  JexString getSerialNumber() override { return JexString(serial.c_str()); }
  uint8_t getDeviceInformationMode(JexInformationKey key) override { return key <= 2 ? mode : 0; }
  uint32_t getDeviceInformation(JexInformationKey key) override {
    ++readings;
    return key == JEX_INFO_BATTERY_LEVEL ? battery : key == JEX_INFO_NETWORK_COVERAGE ? coverage : network;
  }
  std::u16string serial = u"356938035643809";
  uint8_t mode = 0;
  uint32_t battery = 80, coverage = 1, network = 1;
  int readings = 0, observersStarted = 0;
};

class RecordingClientObserver : public JexClientObserver {
 public:
  void handleClientNotification(uint32_t id, const JexObject&) override { notifications.push_back(id); }
  void handleConnectionEvent(uint8_t state, uint8_t reason) override { connectionEvents.push_back({state, reason}); }
  std::vector<uint32_t> notifications;
  std::vector<std::pair<int, int>> connectionEvents;
};

// Reports a running version (3.0.7, brand 1.0.0 unless a test sets
// others) and records the packages handed to the installer.
class TestUpgradeHandler : public JexClientUpgradeHandler {
 public:
  using JexClientUpgradeHandler::JexClientUpgradeHandler;
  JexCheckUpdateAvailabilityRequest* getPlatformCurrentVersion() override {
    return new JexCheckUpdateAvailabilityRequest(&binary, &brand, u"host", u"default", u"en_US");
  }
  void launchUpgrade(const JexString& package) override { launched.push_back(package); }
  // The files of the finished downloads, each then handled as the engine does.
  void downloadUpgradeCompletedCallback(const JexCheckUpdateAvailabilityResponse& response,
                                        JexAbstractFile* package) override {
    completed.push_back(package ? package->getFullFileName() : JexString());
    JexClientUpgradeHandler::downloadUpgradeCompletedCallback(response, package);
  }
  JexUpgradeVersion binary{3, 0, 7, 0};
  JexUpgradeVersion brand{1, 0, 0, 0};
  std::vector<JexString> launched;
  std::vector<JexString> completed;
};

class TestContext : public JexClientContext {
 public:
  // No XML RPC server, as on the handset (its tests make their own).
  JexAsyncDeviceServer* createPlatformAsyncServer() override { return nullptr; }
  explicit TestContext(const std::u16string& serial = u"356938035643809") : JexClientContext(nullptr), m_serial(serial) {
    m_timer = new ManualTimer();
    m_observer = observer = new RecordingClientObserver();
    initialize();
    // A fresh configuration holds no pause state, which counts as paused:
    // these tests start from an engine whose connectivity was enabled.
    if (getConfig() && getConfig()->getValue(JEX_CFG_PAUSE_STATE_INFO).isNull() &&
        getConfig()->getValue(JEX_CFG_PAUSE_REASON).isNull())
      setPaused(false, 0, -1);
  }
  ~TestContext() override { uninitialize(); }

  JexDeviceInformation* createDeviceInformation() override {
    device = new TestDevice();
    device->serial = m_serial;
    return device;
  }
  JexResult createDefaultDeviceProfile(bool) override { return JEX_S_OK; }
  JexClientUpgradeHandler* createPlatformUpgradeHandler(JexClientTransportManager* manager) override {
    return new TestUpgradeHandler(manager);
  }
  void prepareForAccountCreation() override {}
  void createInfoFile(JexClientTask*) override {}
  JexString getResourcePath() override { return JexString(u"/Res"); }
  JexString getRootDataFilePath() override { return JexString(u"/Home/data"); }
  JexObjectList getLogDirectories() override { return JexObjectList(); }
  JexObjectList getLogFilePaths() override { return JexObjectList(); }
  int needToSetLogLevelBySettings() override { return 0; }
  int getTaskMaxDelayCount(JexClientTask*) override { return 0; }
  JexResult establishNetworkLinkPlat() override { return JEX_S_OK; }
  void cancelEstablishNetworkLinkPlat() override {}
  // Free space shows room, but a store could not grow (a file-size limit).
  JexResult checkStoresCanGrow() override { return storesFull ? JEX_E_DISK_FULL : JEX_S_OK; }

  JexClientAccount* addTestAccount(uint8_t id) {
    auto* account = new JexClientAccount(this, id);
    addAccount(account);
    return account;
  }
  JexClientTransportSettings* settings() const { return getTransportManager()->getTransportSettings(); }
  JexTransportMultiplexer* mux() const { return getTransportManager()->getMultiplexer(); }
  // The tasks of the type not yet finished.
  int tasksOfType(uint32_t type) const {
    int n = 0;
    for (int32_t i = 0; i < getTaskProcessor()->getTaskCount(); ++i) {
      const JexClientTask* task = getTaskProcessor()->getTaskAt(i);
      // A cancelled task ends on its next callback.
      if (task->getTaskType() == type && !task->isDone() && task->getTaskState() != JEX_TASK_STATE_CANCEL_REQUESTED) ++n;
    }
    return n;
  }

  TestDevice* device = nullptr;
  RecordingClientObserver* observer = nullptr;
  bool storesFull = false;

 private:
  std::u16string m_serial;
};

// Of a link's tasks only the timer of the next transition is left once it
// is down; the timer of the upgrade checks that the connect started runs
// on until its next time.
inline void expectOnlyTheNextTransitionLeft(TestContext& context) {
  EXPECT_EQ(context.tasksOfType(JEX_TASK_CONN_MAN_TRANSITION_TIMER), 1);
  for (uint32_t type : {JEX_TASK_CONNECT, JEX_TASK_DISCONNECT, JEX_TASK_NET_SOCKET_TIMEOUT_CHECK,
                        JEX_TASK_KEEPALIVE_TIMEOUT_CHECK})
    EXPECT_EQ(context.tasksOfType(type), 0) << type;
  EXPECT_LE(context.tasksOfType(JEX_TASK_CHECK_FOR_UPGRADES_TIMER), 1);
}

// A host root with the data folder and a master key for this run.
class ClientTest : public qeltest::HostRootTest {
 protected:
  void SetUp() override {
    HostRootTest::SetUp();
    // A test that stopped at a failed assertion may have left the queue's
    // clock driven.
    g_timerNowMs = 0;
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data"))->createDir();
    uint8_t master[16];
    JexSecurityUtils::getRandomBytes(master, sizeof master);
    masterHex = relaytest::hex(master, sizeof master);
    JexSecurityUtils::setMasterKeySetting(masterHex.c_str());
  }
  void TearDown() override {
    JexSecurityUtils::setMasterKeySetting(nullptr);
    HostRootTest::TearDown();
  }
  // This run's master key, as hex digits.
  std::string masterHex;
  // The configuration as a fresh reader sees it on disk.
  JexObject stored(int32_t key) {
    JexClientConfig config{JexString(u"/Home/data")};
    EXPECT_EQ(config.load(), JEX_S_OK);
    return config.getValue(key);
  }
};

}  // namespace clienttest
