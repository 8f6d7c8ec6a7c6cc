// Wake-up triggers made by the relay emulator with the relay's key: markers,
// strict payloads, sync triggers in each situation, the delayed trigger
// task, the wipe trigger, the rate limit, and datagram texts.

#include "JexClientConnectionManager.h"

#include "JexClientFixture.h"
#include "JexEndpointInfo.h"
#include "JexNumbers.h"

namespace {

using clienttest::ClientTest;
using clienttest::TestContext;

uint32_t g_now = 1000;
uint32_t drivenTicks() { return g_now; }

// A trigger text from the emulator: "relay.py trigger" with the arguments.
std::string emulatorTrigger(const std::string& keyHex, const std::string& arguments) {
  std::vector<std::string> out = relaytest::runOracle("trigger " + arguments, keyHex, {});
  return out.empty() ? std::string() : out[0];
}

class TriggerTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    g_now = 1000;
    context = std::make_unique<TestContext>();
    connection = context->getConnectionManager();
    connection->setTickSource(drivenTicks);
    JexBlob key(16);
    JexSecurityUtils::getRandomBytes(key.getData(), 16);
    keyHex = relaytest::hex(key.getData(), 16);
    JexEndpointInfo relay(JexTransportProfile::createRelayProfile(JexString(u"1")),
                          JexTransportProfile::getAllCodecs(), key, JexBlob(), JexBlob());
    context->settings()->setRelayInfo(nullptr, &relay);
    connection->enableTriggers();
    // Inside the push window unless a test says otherwise.
    connection->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ALWAYS_ON);
    connection->getConnectionSettings()->setCurrentConnectionMode(JEX_CONNECTION_MODE_ALWAYS_ON);
  }
  void TearDown() override {
    context.reset();
    ClientTest::TearDown();
  }
  JexResult trigger(const std::string& arguments) {
    const std::string text = emulatorTrigger(keyHex, arguments);
    EXPECT_FALSE(text.empty());
    return connection->processTrigger(JexString(text.c_str(), static_cast<int32_t>(text.size()),
                                                JexStringEncoding::ISO88591));
  }
  JexResult processText(const char* text) {
    return connection->processTrigger(JexString(text, -1, JexStringEncoding::ISO88591));
  }

  std::unique_ptr<TestContext> context;
  JexClientConnectionManager* connection = nullptr;
  std::string keyHex;
};

TEST_F(TriggerTest, MarkersAndPayloadsAreReadStrictly) {
  EXPECT_EQ(trigger("--command 0"), JEX_S_OK);
  context->getTaskProcessor()->cancelAllTasks();
  EXPECT_EQ(trigger("--command 0 --short"), JEX_S_OK);
  context->getTaskProcessor()->cancelAllTasks();
  struct Case {
    const char* name;
    std::string arguments;
    JexResult result;
  };
  const Case cases[] = {
      {"a record with bytes after it", "--command 0 --trailing 00", JEX_E_DESERIALIZE_FAILURE},
      {"another key", "--command 0 --other-key", JEX_E_DESERIALIZE_FAILURE},
      {"not Base64", "--command 0 --garble", JEX_E_DESERIALIZE_FAILURE},
      {"only the start marker", "--command 0 --no-end", JEX_E_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trigger(c.arguments), c.result);
    EXPECT_EQ(context->tasksOfType(JEX_TASK_CONNECT), 0);
  }
  EXPECT_EQ(processText(""), JEX_E_FAILED);
  // Triggers switched off are refused before anything is read.
  connection->disableTriggers();
  EXPECT_EQ(trigger("--command 0"), JEX_E_FAILED);
}

TEST_F(TriggerTest, SyncTriggerConnectsPingsOrOnlyRecords) {
  // Disconnected, inside the push window: a connect for the trigger.
  EXPECT_EQ(trigger("--command 0"), JEX_S_OK);
  EXPECT_TRUE(connection->getTriggerReceived());
  EXPECT_EQ(context->tasksOfType(JEX_TASK_CONNECT), 1);
  context->getTaskProcessor()->cancelAllTasks();
  // A command left out is a sync trigger too; an unknown one is ignored.
  connection->setTriggerReceived(false);
  EXPECT_EQ(trigger("--none"), JEX_S_OK);
  EXPECT_TRUE(connection->getTriggerReceived());
  context->getTaskProcessor()->cancelAllTasks();
  connection->setTriggerReceived(false);
  g_now += 60000;
  EXPECT_EQ(trigger("--command 7"), JEX_S_OK);
  EXPECT_FALSE(connection->getTriggerReceived());

  // Paused, low battery, invalid access point, outside the window: only
  // recorded (low battery also reports (1, 1)).
  context->setPaused(true, 1, -1);
  EXPECT_EQ(trigger("--command 0"), JEX_S_OK);
  EXPECT_TRUE(connection->getTriggerReceived());
  EXPECT_EQ(context->tasksOfType(JEX_TASK_CONNECT), 0);
  context->setPaused(false, 1, -1);
  context->device->processBatteryLevelChanged(10);
  context->observer->connectionEvents.clear();
  EXPECT_EQ(trigger("--command 0"), JEX_S_OK);
  EXPECT_EQ(context->observer->connectionEvents, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(context->tasksOfType(JEX_TASK_CONNECT), 0);

  // Connected: the relay is pinged and the activity clock refreshed.
  context->device->processBatteryLevelChanged(80);
  g_now += 60000;
  connection->setState(JEX_CONN_STATE_CONNECTED);
  const int activity = connection->getSocketActivityUpdates();
  EXPECT_EQ(trigger("--command 0"), JEX_S_OK);
  EXPECT_EQ(connection->getSocketActivityUpdates(), activity + 1);
  EXPECT_EQ(context->tasksOfType(JEX_TASK_CONNECT), 0);
}

TEST_F(TriggerTest, TriggerSoonAfterADisconnectWaitsForTheSyncDelay) {
  connection->setTriggerSyncDelay(60);
  connection->setState(JEX_CONN_STATE_CONNECTED);
  connection->updateConnectionState(JEX_CONN_STATE_DISCONNECTED, JEX_CONN_REASON_SCHEDULE);
  context->getTaskProcessor()->cancelAllTasks();
  EXPECT_EQ(trigger("--command 0"), JEX_S_OK);
  EXPECT_EQ(context->tasksOfType(JEX_TASK_DELAYED_TRIGGER_SYNC), 1);
  EXPECT_EQ(context->tasksOfType(JEX_TASK_CONNECT), 0);
  // A second trigger meanwhile queues nothing more.
  EXPECT_EQ(trigger("--command 0"), JEX_S_OK);
  EXPECT_EQ(context->tasksOfType(JEX_TASK_DELAYED_TRIGGER_SYNC), 1);
  context->getTaskProcessor()->cancelAllTasks();
  // Without a delay the connection starts at once.
  connection->setTriggerSyncDelay(0);
  EXPECT_EQ(trigger("--command 0"), JEX_S_OK);
  EXPECT_EQ(context->tasksOfType(JEX_TASK_DELAYED_TRIGGER_SYNC), 0);
  EXPECT_EQ(context->tasksOfType(JEX_TASK_CONNECT), 1);
}

TEST_F(TriggerTest, WipeTriggerMakesAPausedLowBatteryClientReachable) {
  context->setPaused(true, 1, -1);
  context->device->processBatteryLevelChanged(10);
  EXPECT_EQ(trigger("--command 1"), JEX_S_OK);
  EXPECT_FALSE(context->isPaused());
  JexObject smart = stored(JEX_CFG_SMART_POWER_MGMT);
  ASSERT_FALSE(smart.isNull());
  EXPECT_FALSE(JexBoolean(smart).getValue());
  EXPECT_EQ(context->tasksOfType(JEX_TASK_CONNECT), 1);
}

TEST_F(TriggerTest, AFloodOfTriggersIsCutOff) {
  connection->setState(JEX_CONN_STATE_CONNECTED);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(trigger("--command 0"), JEX_S_OK) << i;
  EXPECT_EQ(trigger("--command 0"), JEX_E_FAILED);
  g_now += 60000;
  EXPECT_EQ(trigger("--command 0"), JEX_S_OK);
}

TEST_F(TriggerTest, DatagramsAreCutTo255Bytes) {
  std::string datagram(300, 'x');
  JexString text;
  EXPECT_EQ(connection->readTrigger(reinterpret_cast<const uint8_t*>(datagram.data()), 300, text), JEX_S_OK);
  EXPECT_EQ(text.getLength(), 255u);
  // The listener itself stays off on this host.
  EXPECT_NE(connection->enableUDPTriggers(true), JEX_S_OK);
  EXPECT_EQ(connection->enableUDPTriggers(false), JEX_S_OK);
}

}  // namespace
