// IM end to end from the independent client on the XML port: the relay
// emulator's IM gateway (a python peer written apart from the engine) over
// a real loopback link made by the connection manager. The engine's start
// takes the account to the gateway, whose roster, bob's presence and his
// message arrive; the client takes the account online and sees the gateway
// say so, reads bob's presence and message, sends him one (answered by the
// gateway, which logs what it received) and changes its own presence.

#include <gtest/gtest.h>

#include "JexClientInstantMessagingService.h"
#include "JexDeviceIPCInstantMessagingAdapter.h"
#include "JexMailRelayFixture.h"
#include "JexSecurityUtils.h"

using namespace mailrelay;

namespace {

class JexIMOverRelayFromIPCTest : public MailRelayTest {
 protected:
  void SetUp() override {
    MailRelayTest::SetUp();
    ASSERT_TRUE(JexSecurityUtils::setMasterKeySetting("0f1e2d3c4b5a69788796a5b4c3d2e1f0"));
  }
  void TearDown() override {
    JexSecurityUtils::setMasterKeySetting(nullptr);
    MailRelayTest::TearDown();
  }
};

}  // namespace

TEST_F(JexIMOverRelayFromIPCTest, OnlineRosterPresenceMessagesBothWays) {
  const JexTransportAddress gateway(0xC00001, 0x40000003, 0);
  const JexTransportAddress device(0x123456, 0x9ABCDEF0, 1);
  std::ofstream(HostPath("push.json")) << "{\"src\":" << words(gateway) << ",\"dst\":" << words(device) << "}";
  startRelayProcess("im", {});
  ::setenv("RELAY_EVENTS", HostPath("relay-events.txt").c_str(), 1);
  onLoop([&] {
    startServers<JexDeviceIPCInstantMessagingAdapter>();
    context->loadAccountInfo();
    JexClientAccount* account = context->createAccountWithEndpoint(5);
    ASSERT_NE(account, nullptr);
    ASSERT_EQ(account->getAccountId(), 1);
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    account->setOnlineState(JEX_ONLINE_PUSH_WINDOW);
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data/a1"))->createDir();
    setRelayKey(account);
    auto* im = new JexClientInstantMessagingService(account);
    account->addService(im);
    im->setInitialized(true);
    im->start();
    connect();
    // The account's endpoint is up, as a login leaves it.
    account->setAccountConnectionUp(true, false, 240);
    std::string output;
    EXPECT_EQ(runScenario("im_relay", output, -1, "im_relay_scenarios.py", [&] { runTasks(); }), 0) << output;
  });
  ::unsetenv("RELAY_EVENTS");
}
