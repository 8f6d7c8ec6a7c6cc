#pragma once
// A client context for the client core's tests: the real configuration,
// connection and transport managers over a host root, a timer queue that
// runs on a driven clock (the host clock stopped and moved by the test),
// an observer that records notifications and finished tasks, and switches
// for the hooks a test needs to fail (scheduling, storage).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "JexAbstractFile.h"
#include "JexClientAccount.h"
#include "JexClientConfig.h"
#include "JexClientContext.h"
#include "JexClientObserver.h"
#include "JexDeviceInformation.h"
#include "JexEndpointInfo.h"
#include "JexTimer.h"
#include "JexTransportProfile.h"
#include "qeltest/QelTest.h"

namespace clientcore {

// The queue's clock is the driven tick counter; startTimer only records
// that an entry waits.
class DrivenTimer : public JexTimer {
 public:
  JexResult startTimer(uint32_t millis) override {
    m_dueAt = JexDateTime::getTicks() + millis;
    return JEX_S_OK;
  }
  void cancelTimer() override {}
  // The wait until the earliest entry is due (0: due now).
  int64_t dueIn() const {
    const int64_t rest = m_dueAt - JexDateTime::getTicks();
    return rest > 0 ? rest : 0;
  }

 protected:
  int64_t nowMillis() override { return JexDateTime::getTicks(); }

 private:
  int64_t m_dueAt = 0;
};

class NoCoverageDevice : public JexDeviceInformation {
 public:
  void initializeDeviceObservers() override {}
  JexString getSerialNumber() override { return JexString(u"356938035643809"); }
  uint8_t getDeviceInformationMode(JexInformationKey) override { return 0; }
  uint32_t getDeviceInformation(JexInformationKey key) override { return key == JEX_INFO_BATTERY_LEVEL ? 80 : 0; }
};

struct FinishedTask {
  uint32_t id;
  uint32_t type;
  JexClientTaskState state;
  int32_t errorCode;
};

class RecordingObserver : public JexClientObserver {
 public:
  void handleClientNotification(uint32_t id, const JexObject&) override { notifications.push_back(id); }
  void handleTaskCompletion(JexClientTask* task) override {
    finished.push_back({task->getTaskId(), task->getTaskType(), task->getTaskState(), task->getErrorCode()});
  }
  // The finished record of the task, or null.
  const FinishedTask* find(uint32_t id) const {
    for (const FinishedTask& f : finished)
      if (f.id == id) return &f;
    return nullptr;
  }
  std::vector<uint32_t> notifications;
  std::vector<FinishedTask> finished;
};

class TestContext : public JexClientContext {
 public:
  // No XML RPC server, as on the handset (its tests make their own).
  JexAsyncDeviceServer* createPlatformAsyncServer() override { return nullptr; }
  TestContext() : JexClientContext(nullptr) {
    m_timer = timer = new DrivenTimer();
    m_observer = observer = new RecordingObserver();
    initialize();
    // A fresh configuration holds no pause state, which counts as paused:
    // these tests start from an engine whose connectivity was enabled.
    if (getConfig() && getConfig()->getValue(JEX_CFG_PAUSE_STATE_INFO).isNull() &&
        getConfig()->getValue(JEX_CFG_PAUSE_REASON).isNull())
      setPaused(false, 0, -1);
  }
  ~TestContext() override { uninitialize(); }

  JexDeviceInformation* createDeviceInformation() override { return new NoCoverageDevice(); }
  JexResult createDefaultDeviceProfile(bool) override { return JEX_S_OK; }
  void prepareForAccountCreation() override {}
  void createInfoFile(JexClientTask*) override {}
  JexString getResourcePath() override { return JexString(u"/Res"); }
  JexString getRootDataFilePath() override { return JexString(u"/Home/data"); }
  JexObjectList getLogDirectories() override { return JexObjectList(); }
  JexObjectList getLogFilePaths() override { return JexObjectList(); }
  int needToSetLogLevelBySettings() override { return 0; }
  JexResult establishNetworkLinkPlat() override { return JEX_S_OK; }
  void cancelEstablishNetworkLinkPlat() override {}
  JexResult scheduleCallbackPlat(JexClientTask* task, uint32_t delayMs) override {
    return refuseScheduling ? JEX_E_OUT_OF_MEMORY : JexClientContext::scheduleCallbackPlat(task, delayMs);
  }
  // As the platform context: a cancelled task runs at once.
  JexResult taskCancelledPlat(JexClientTask* task) override {
    ++cancelledPlat;
    return runTaskNow(task);
  }
  JexResult checkStorageSpaces() override { return storageShort ? JEX_E_DISK_FULL : JEX_S_OK; }
  JexResult checkStoresCanGrow() override { return storesFull ? JEX_E_DISK_FULL : JEX_S_OK; }

  // A new account of the scope with a relay endpoint, so that it has its
  // settings mediator.
  JexClientAccount* createAccountWithEndpoint(uint16_t scope) {
    JexClientAccount* account = createAccount(JexString(u"corp"), scope, JexString(u"user"), JexString(), 4);
    if (!account) return nullptr;
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 5);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    const JexTransportAddress endpoint(0xC00001, 0x40000003, account->getAccountId());
    account->setEndpointInfo(&info);
    account->setEndpointAddress(&endpoint);
    return account;
  }

  JexClientAccount* addTestAccount(uint8_t id) {
    auto* account = new JexClientAccount(this, id);
    addAccount(account);
    return account;
  }

  DrivenTimer* timer = nullptr;
  RecordingObserver* observer = nullptr;
  bool refuseScheduling = false;
  bool storageShort = false;
  // Free space shows room, but a store could not grow (a file-size limit).
  bool storesFull = false;
  int cancelledPlat = 0;
};

// A fresh host root with the data folder, and the host clock stopped.
class ClientCoreTest : public qeltest::HostRootTest {
 protected:
  void SetUp() override {
    HostRootTest::SetUp();
    clock.reset(new qeltest::ManualClock());
    clock->SetTicks(1000000);
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data"))->createDir();
  }
  void TearDown() override {
    clock.reset();
    HostRootTest::TearDown();
  }
  // Runs the entries due now, then moves the clock by ms, running each
  // entry at its due time.
  void advance(TestContext& context, int64_t ms) {
    runDue(context);
    while (ms > 0 && context.timer->getSize() > 0) {
      const int64_t step = context.timer->dueIn();
      if (step > ms) break;
      clock->Advance(std::chrono::milliseconds(step));
      ms -= step;
      runDue(context);
    }
    if (ms > 0) clock->Advance(std::chrono::milliseconds(ms));
    runDue(context);
  }
  void runDue(TestContext& context) {
    for (int guard = 0; guard < 100000 && context.timer->getSize() > 0 && context.timer->dueIn() == 0; ++guard)
      context.timer->onTimer();
  }
  std::unique_ptr<qeltest::ManualClock> clock;
};

}  // namespace clientcore
