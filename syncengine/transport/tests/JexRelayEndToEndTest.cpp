// The relay side end to end against the relay emulator acting as the
// relay's directory service: first registration by X25519 key agreement on
// both sides, the challenge answered on the next connection, a wake-up
// trigger made with the agreed key, the link dropped by the relay and
// re-made by the schedule after its wait, and a relay that answers with
// another long-term key refused.

#include "JexClientConnectionManager.h"

#include "JexClientFixture.h"
#include "JexEndpointInfo.h"
#include "JexNumbers.h"
#include "JexClientConfig.h"
#include "JexProvisioningContentHandler.h"
#include "JexRelayLinkFixture.h"

namespace {

using clienttest::ClientTest;
using namespace relaylink;

class RelayEndToEndTest : public ClientTest {
 protected:
  std::unique_ptr<qeltest::PythonPeerProcess> directory(int connections, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{JEX_RELAY_EMULATOR, "serve", "--peer", "--mode", "provision", "--connections",
                                  std::to_string(connections), "--master", masterHex};
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<qeltest::PythonPeerProcess>(args);
  }
  // A device with its key pair and profile, always on, pointed at the port.
  void prepare(SocketContext& context, int port) {
    JexObjectList codecs = JexTransportProfile::getAllCodecs();
    JexIntArrayMap profile(4);
    profile.putShort(1, 1);
    profile.put(200, codecs);
    context.getConfig()->setValue(JEX_CFG_DEVICE_PROFILE, profile);
    ASSERT_TRUE(context.settings()->ensureKeys());
    context.getConnectionManager()->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ALWAYS_ON);
    context.getConnectionManager()->setConnectionInfo("127.0.0.1", static_cast<uint16_t>(port));
  }
  JexBlob relayKey(SocketContext& context) {
    std::unique_ptr<JexEndpointInfo> relay(context.settings()->getEndpointInfo(0, nullptr, nullptr));
    return relay ? relay->getKey() : JexBlob();
  }
};

TEST_F(RelayEndToEndTest, RegisterThenAnswerChallengesAndComeBackAfterADrop) {
  auto relay = directory(4, {"--drop-second"});
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              JexClientConnectionManager* connection = context.getConnectionManager();
              prepare(context, relay->IntField("port"));
              // First connection: the schedule connects, the relay challenges,
              // the device registers by key agreement.
              connection->scheduleNextConnectionTransition();
              ASSERT_TRUE(pumpUntil(context, [&] { return connection->getState() == JEX_CONN_STATE_CONNECTED; }));
              const JexBlob key = relayKey(context);
              ASSERT_EQ(key.getSize(), 16u);
              EXPECT_EQ(context.settings()->getLocalAddress().getHostId(), 0x00ABCDEFu);
              JexBlob pinned(stored(JEX_CFG_RELAY_PINNED_KEY));
              EXPECT_EQ(pinned.getSize(), 32u);

              // Second connection: the challenge is answered with the agreed
              // key; the relay drops the link at the first keep-alive. On
              // demand, nothing reconnects by itself meanwhile.
              JexConnectionSettings* settings = connection->getConnectionSettings();
              settings->setModeOverride(JEX_CONNECTION_MODE_ON_DEMAND);
              connection->terminateConnection(JEX_CONN_REASON_USER);
              ASSERT_TRUE(pumpUntil(context, [&] { return connection->getState() == JEX_CONN_STATE_DISCONNECTED; }));
              connection->establishConnection(JEX_CONN_REASON_USER);
              ASSERT_TRUE(pumpUntil(context, [&] { return connection->getState() == JEX_CONN_STATE_CONNECTED; }));
              EXPECT_EQ(relayKey(context).getSize(), 16u);
              settings->setModeOverride(JEX_CONNECTION_MODE_ALWAYS_ON);
              context.mux()->sendLinkKeepalive();
              ASSERT_TRUE(pumpUntil(context, [&] { return connection->getState() != JEX_CONN_STATE_CONNECTED; }));
              EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_SOCKET_ERROR);
              // The schedule brings it back after the reconnect wait.
              EXPECT_LT(connection->getReconnectWait(), 3000u);
              ASSERT_TRUE(pumpUntil(context, [&] { return connection->getState() == JEX_CONN_STATE_CONNECTED; }));

              // A wake-up trigger made with the agreed key while the link is
              // down connects again.
              settings->setModeOverride(JEX_CONNECTION_MODE_ON_DEMAND);
              connection->terminateConnection(JEX_CONN_REASON_USER);
              ASSERT_TRUE(pumpUntil(context, [&] { return connection->getState() == JEX_CONN_STATE_DISCONNECTED; }));
              connection->enableTriggers();
              // Inside the push window, so that the trigger connects.
              settings->setModeOverride(JEX_CONNECTION_MODE_ALWAYS_ON);
              settings->setCurrentConnectionMode(JEX_CONNECTION_MODE_ALWAYS_ON);
              const std::string text =
                  relaytest::runOracle("trigger --command 0", relaytest::hex(key.getData(), key.getSize()), {}).at(0);
              EXPECT_EQ(connection->processTrigger(JexString(text.c_str(), -1, JexStringEncoding::ISO88591)), JEX_S_OK);
              EXPECT_EQ(context.tasksOfType(JEX_TASK_CONNECT), 1);
              ASSERT_TRUE(pumpUntil(context, [&] { return connection->getState() == JEX_CONN_STATE_CONNECTED; }));
              EXPECT_FALSE(connection->getTriggerReceived());
            }),
            E_SUCCESS);
}

TEST_F(RelayEndToEndTest, ARelayWithAnotherLongTermKeyIsRefused) {
  auto first = directory(1);
  JexBlob pinned;
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              prepare(context, first->IntField("port"));
              context.getConnectionManager()->scheduleNextConnectionTransition();
              ASSERT_TRUE(pumpUntil(context, [&] {
                return context.getConnectionManager()->getState() == JEX_CONN_STATE_CONNECTED;
              }));
              pinned = JexBlob(stored(JEX_CFG_RELAY_PINNED_KEY));
              // The relay's key is lost (as after a registration found
              // invalid): the next connection registers again.
              context.settings()->setRelayInfo(nullptr, nullptr);
            }),
            E_SUCCESS);
  ASSERT_EQ(pinned.getSize(), 32u);
  // Another relay, another long-term key.
  auto impostor = directory(1);
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              JexClientConnectionManager* connection = context.getConnectionManager();
              prepare(context, impostor->IntField("port"));
              context.getConnectionManager()->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ON_DEMAND);
              connection->establishConnection(JEX_CONN_REASON_USER);
              ASSERT_TRUE(pumpUntil(context, [&] {
                return connection->getState() == JEX_CONN_STATE_DISCONNECTED && context.tasksOfType(JEX_TASK_CONNECT) == 0;
              }));
              // The refusal pauses the client (reason 5), which ends the link.
              EXPECT_EQ(connection->getLastDisconnectReason(), JEX_CONN_REASON_PAUSED);
              EXPECT_TRUE(context.isPaused());
              EXPECT_EQ(context.getPauseReason(), 5);
              EXPECT_EQ(relayKey(context).getSize(), 0u);
              JexBlob still(stored(JEX_CFG_RELAY_PINNED_KEY));
              EXPECT_TRUE(still.getSize() == pinned.getSize() &&
                          std::equal(still.getData(), still.getData() + still.getSize(), pinned.getData()));
            }),
            E_SUCCESS);
}

}  // namespace
