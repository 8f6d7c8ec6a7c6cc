// The handset's device information from the host device profile: battery,
// network flags and registered network, identities with their masking in
// the log, and dropping a relay connection whose bearer should give way.

#include <gtest/gtest.h>

#include <memory>

#include "JexClientConnectionManager.h"
#include "JexDwmDebugConfig.h"
#include "JexDwmDeviceInformation.h"
#include "JexDwmLogging.h"
#include "JexDwmNetManager.h"
#include "JexLoopbackPeer.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Net/Wifi/WifiManager.h"
#include "Qel/Telephony/NetworkStatus.h"
#include "qeltest/QelTest.h"

namespace {
using Qel::Host::DeviceProfile;

std::u16string text(const JexString& s) { return s.c_str() ? std::u16string(s.c_str(), s.getLength()) : u"<null>"; }

class JexDwmDeviceInformationTest : public JexNetworkTest {
 protected:
  void TearDown() override {
    JexDwmLogging::destroyLogger();
    JexDwmDebugConfig::destroyDebugConfig();
    JexNetworkTest::TearDown();
  }
};
}  // namespace

TEST(JexDwmDeviceInformationMask, KeepsOnlyTheLastFourCharacters) {
  const struct {
    const char16_t* identity;
    const char16_t* masked;
  } cases[] = {{u"356938035643809", u"***********3809"}, {u"+15555550100", u"********0100"},
               {u"12345", u"*2345"}, {u"1234", u"****"}, {u"", u""}};
  for (const auto& c : cases) {
    JexString identity(c.identity);
    EXPECT_EQ(text(JexDwmDeviceInformation::maskIdentity(identity)), c.masked);
    EXPECT_EQ(text(identity), c.identity);  // the value itself stays whole
  }
}

TEST_F(JexDwmDeviceInformationTest, BatteryLevelsFromTheDeviceProfile) {
  JexDwmDeviceInformation device(nullptr);
  const struct {
    const char* level;
    const char* charging;
    uint32_t answer;
  } cases[] = {{"18", "false", 24}, {"16", "false", 22}, {"20", "false", 26}, {"15", "false", 15},
               {"21", "false", 21}, {"5", "true", 100}};
  for (const auto& c : cases) {
    DeviceProfile::Set("battery.level", c.level);
    DeviceProfile::Set("battery.charging", c.charging);
    EXPECT_EQ(device.getDeviceInformation(JEX_INFO_BATTERY_LEVEL), c.answer) << c.level;
  }
  EXPECT_EQ(device.getDeviceInformation(7), 0u);
  EXPECT_EQ(device.getDeviceInformationMode(JEX_INFO_REGISTERED_NETWORK), 2);
  EXPECT_EQ(device.getDeviceInformationMode(3), 0);
}

TEST_F(JexDwmDeviceInformationTest, NetworkFlagsAndRegisteredNetwork) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              Qel::Net::Wifi::WifiManager wifi;
              JexDwmDeviceInformation device(&wifi);
              device.initializeDeviceObservers();
              const struct {
                const char* call;
                const char* data;
                const char* roaming;
                bool wifi;
                uint32_t flags;
                uint32_t network;
              } cases[] = {{"true", "true", "false", false, 3, 1}, {"true", "true", "true", false, 3, 2},
                           {"true", "false", "false", false, 2, 0}, {"false", "false", "false", false, 0, 0},
                           {"true", "true", "false", true, 7, 3}};
              for (const auto& c : cases) {
                DeviceProfile::Set("network.call_service", c.call);
                DeviceProfile::Set("network.data_service", c.data);
                DeviceProfile::Set("network.roaming", c.roaming);
                if (c.wifi) Qel::Net::Wifi::WifiHost::SetConnected(Qel::Base::String(u"home"));
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return wifi.IsConnected() == c.wifi; }));
                EXPECT_EQ(device.getDeviceInformation(JEX_INFO_NETWORK_COVERAGE), c.flags);
                EXPECT_EQ(device.getDeviceInformation(JEX_INFO_REGISTERED_NETWORK), c.network);
              }
            }),
            E_SUCCESS);
}

TEST_F(JexDwmDeviceInformationTest, IdentitiesAreMaskedInTheLogAndDebugValuesWin) {
  ASSERT_EQ(JexDwmLogging::createLogger(0, false), JEX_S_OK);
  JexDwmDeviceInformation device(nullptr);
  EXPECT_EQ(text(device.getSerialNumber()), u"356938035643809");
  EXPECT_EQ(text(device.getMobileNumber()), u"+15555550100");
  EXPECT_EQ(text(device.getSubscriberId()), u"310260000000001");
  JexSimInfo sim;
  ASSERT_TRUE(device.getSimInfo(sim));
  EXPECT_EQ(text(sim.getIccId()), u"8901260000000000001");
  EXPECT_EQ(sim.getMcc(), 310);
  EXPECT_EQ(sim.getMnc(), 260);
  std::string log = ReadFile("Home/logs/jex.log");
  for (const char* whole : {"356938035643809", "15555550100", "310260000000001", "8901260000000000001"})
    EXPECT_EQ(log.find(whole), std::string::npos) << whole;
  for (const char* line : {"getSerialNumber Success, IMEI=***********3809", "getMobileNumber SUCCESS, msisdn='********0100'",
                           "getSubscriberId SUCCESS, IMSI='***********0001'", "GetIccId SUCCESS, iccId='***************0001'",
                           "GetMcc SUCCESS, mcc='310'"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  // Values of the debug settings are answered without asking the platform.
  WriteFile("Home/jexdebug.ini", "[device]\nimsi=001019876543210\nmsisdn=+10000000000\nmcc=1\nmnc=7\n");
  JexDwmDebugConfig::destroyDebugConfig();
  DeviceProfile::Set("sim.present", "false");
  EXPECT_EQ(text(device.getSubscriberId()), u"001019876543210");
  EXPECT_EQ(text(device.getMobileNumber()), u"+10000000000");
  EXPECT_FALSE(device.getSimInfo(sim));
  DeviceProfile::Set("sim.present", "true");
  ASSERT_TRUE(device.getSimInfo(sim));
  EXPECT_EQ(sim.getMcc(), 1);
  EXPECT_EQ(sim.getMnc(), 7);
  log = ReadFile("Home/logs/jex.log");
  EXPECT_EQ(log.rfind("getSubscriberId SUCCESS"), log.find("getSubscriberId SUCCESS"));
}

TEST_F(JexDwmDeviceInformationTest, WifiArrivingDropsAMobileRelayConnection) {
  RawPeer relay(kOtherLoopback, false);
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              Qel::Net::Wifi::WifiManager wifi;
              auto* device = new JexDwmDeviceInformation(&wifi);
              JexClientConnectionManager connection(nullptr, device);
              device->initializeDeviceObservers();
              LinkRecorder link;
              JexDwmNetManager manager(nullptr);
              manager.initialize(&link);
              ASSERT_EQ(manager.establishNetworkLink(false), JEX_S_OK);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !link.established.empty(); }));
              std::unique_ptr<JexAsyncSocket> socket(manager.newSocket(JEX_SOCKET_STREAM));
              ASSERT_EQ(socket->connect(JexSockAddrIN(kOtherLoopback, relay.port())), JEX_S_OK);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return socket->isConnected(); }));
              connection.setDataSocket(socket.get());
              connection.setState(JEX_CONN_STATE_CONNECTED);
              // Wi-Fi going away leaves a mobile socket alone.
              device->OnWifiDisconnected();
              Qel::Telephony::NetworkStatus status(true, true, false);
              device->OnTelephonyNetworkStatusChanged(status);
              EXPECT_EQ(connection.getCoverageLossCount(), 0);
              EXPECT_EQ(connection.getState(), JEX_CONN_STATE_CONNECTED);
              // Wi-Fi arriving drops it.
              Qel::Net::Wifi::WifiHost::SetConnected(Qel::Base::String(u"home"));
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return connection.getCoverageLossCount() > 0; }));
              EXPECT_EQ(connection.getState(), JEX_CONN_STATE_DISCONNECTED);
              EXPECT_EQ(connection.getDataSocket(), nullptr);
              socket->close(true);
            }),
            E_SUCCESS);
}
