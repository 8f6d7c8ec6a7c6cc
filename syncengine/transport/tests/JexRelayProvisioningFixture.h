#pragma once
// A device registered with the relay emulator in provision mode, with an
// account endpoint behind it, and the emulator's event log: the set-up the
// provisioning, ping and billing end-to-end tests share.

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "JexClientConnectionManager.h"
#include "JexClientFixture.h"
#include "JexEndpointInfo.h"
#include "JexClientProvisioningHandler.h"
#include "JexRelayLinkFixture.h"

namespace relayprov {

using clienttest::ClientTest;
using namespace relaylink;

using clienttest::ClientTest;
using namespace relaylink;

constexpr uint32_t kEndpointHost = 0x777;
constexpr uint8_t kAccount = 1;
// A task type nothing else uses: the test's own placeholder for the task
// that an account registration would be.
constexpr uint32_t kRegistrationTask = 9901;

// The outcome of the last finished placeholder task.
struct Outcome {
  bool finished = false;
  JexClientTaskState state = 0;
  int32_t code = 0;
  JexObject response;
};
inline Outcome g_outcome;

inline void recordOutcome(JexClientTask* task) {
  g_outcome.finished = true;
  g_outcome.state = task->getTaskState();
  g_outcome.code = task->getError().isNull() ? 0 : task->getError().getCode();
  g_outcome.response = task->getTaskResponseData().isNull() ? JexObject() : task->getTaskResponseData().clone();
}

// Counts the answers to requests sent straight through the multiplexer.
class CountingObserver : public JexTransportDeliveryObserver {
 public:
  void sendSucceeded(const JexTransportAddress*, void*) override { ++succeeded; }
  void sendFailed(const JexTransportAddress*, void*, uint8_t) override { ++failed; }
  void sendTimedOut(const JexTransportAddress*, void*) override { ++failed; }
  int succeeded = 0;
  int failed = 0;
};

class RelayProvisioningTest : public ClientTest {
 protected:
  std::unique_ptr<qeltest::PythonPeerProcess> relayWithEndpoint(const std::string& endpointMode) {
    return std::make_unique<qeltest::PythonPeerProcess>(std::vector<std::string>{
        JEX_RELAY_EMULATOR, "serve", "--peer", "--mode", "provision", "--master", masterHex, "--endpoint", "777",
        "--endpoint-mode", endpointMode, "--events", eventsPath()});
  }
  std::string eventsPath() const { return HostPath("relay-events.txt"); }
  // The emulator's events so far, one a line.
  std::vector<std::string> events() const {
    std::vector<std::string> lines;
    std::ifstream in(eventsPath());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool sawEvent(const std::string& event) const {
    const std::vector<std::string> lines = events();
    return std::find(lines.begin(), lines.end(), event) != lines.end();
  }
  // A device with its key pair, profile and account 1, connected and
  // registered with the relay.
  void connect(SocketContext& context, int port) {
    startLink(context, port);
    ASSERT_TRUE(pumpUntil(context, [&] { return context.getConnectionManager()->getState() == JEX_CONN_STATE_CONNECTED; }));
  }
  // The same, up to the first attempt (always-on schedule, link asked for).
  void startLink(SocketContext& context, int port) {
    JexIntArrayMap profile(4);
    profile.putShort(1, 1);
    profile.put(200, JexTransportProfile::getAllCodecs());
    context.getConfig()->setValue(JEX_CFG_DEVICE_PROFILE, profile);
    ASSERT_TRUE(context.settings()->ensureKeys());
    ASSERT_NE(account(context), nullptr);
    JexClientConnectionManager* connection = context.getConnectionManager();
    connection->getConnectionSettings()->setModeOverride(JEX_CONNECTION_MODE_ALWAYS_ON);
    connection->setConnectionInfo("127.0.0.1", static_cast<uint16_t>(port));
    connection->scheduleNextConnectionTransition();
  }
  // Starts a registration with the endpoint and waits for its outcome.
  Outcome registerWithEndpoint(SocketContext& context) {
    g_outcome = Outcome();
    const uint32_t id = context.getTaskProcessor()->addLocalAsyncTask(kRegistrationTask, JexObject(), 600000, false);
    context.getTaskProcessor()->getTask(id)->setCompletionHandler(recordOutcome);
    EXPECT_EQ(provisioning(context)->sendRegisterEndpoint(kAccount, reinterpret_cast<void*>(uintptr_t{id}), &peer),
              JEX_S_OK);
    EXPECT_TRUE(pumpUntil(context, [] { return g_outcome.finished; }));
    return g_outcome;
  }
  // True when a request to the endpoint comes back: both sides hold the
  // same key (the emulator drops what it cannot decode).
  bool echoed(SocketContext& context) {
    CountingObserver observer;
    JexIntArrayMap record(1);
    record.putInt(1, 42);
    JexObjectSerializer payload(record);
    const JexResult sent = context.mux()->sendRequest(kAccount, &peer, JEX_CONTENT_PROVISION, 40, &payload, &observer,
                                                      reinterpret_cast<void*>(1), false, 1, false, nullptr);
    if (JexFailed(sent)) return false;
    const bool answered = pumpUntil(context, [&] { return observer.succeeded + observer.failed > 0; });
    context.mux()->abandonDeliveries(&observer);
    return answered && observer.succeeded == 1;
  }
  // Account 1 with its configuration record, made on first use.
  static JexClientAccount* account(SocketContext& context) {
    if (JexClientAccount* known = context.getAccountById(kAccount, true)) return known;
    JexClientAccount* made = context.createAccount(JexString(u""), 2, JexString(u"ann"), JexString(u""), -1);
    EXPECT_TRUE(made && made->getAccountId() == kAccount);
    return made;
  }
  static JexProvisioningContentHandler* provisioning(SocketContext& context) {
    return context.getTransportManager()->getProvisioningHandler();
  }
  static const JexEndpointInfo* stored(SocketContext& context) {
    return context.getAccountById(kAccount, true)->getEndpointInfo();
  }
  static JexBlob keyOf(SocketContext& context) { return stored(context) ? stored(context)->getKey() : JexBlob(); }
  static bool same(const JexBlob& a, const JexBlob& b) {
    return a.getSize() == b.getSize() && std::equal(a.getData(), a.getData() + a.getSize(), b.getData());
  }

  const JexTransportAddress peer{15, kEndpointHost, kAccount};
};

}  // namespace relayprov
