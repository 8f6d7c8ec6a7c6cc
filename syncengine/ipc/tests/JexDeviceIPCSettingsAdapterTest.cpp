// The "Settings" adapter from the independent IPC client on both ports: a
// table of call -> answer, the IM password written but never read back,
// and writes refused to a client of another user.

#include <unistd.h>

#include "JexClientConfig.h"
#include "JexClientSettings.h"
#include "JexDeviceIPCConnection.h"
#include "JexDeviceIPCSettingsAdapter.h"
#include "JexIPCServerTestSupport.h"
#include "JexInstantMessaging.h"

namespace {
using ipctest::IPCServerTest;

class JexDeviceIPCSettingsAdapterTest : public IPCServerTest {
 protected:
  // The engine with the Settings adapter and account 1 holding the IM
  // service.
  void startSettingsEngine() {
    startEngine();
    dispatcher->addAdapter(new JexDeviceIPCSettingsAdapter(context.get()));
    JexClientAccount* account = context->createAccount(JexString(u"corp"), 1, JexString(u"user"), JexString(), 4);
    ASSERT_NE(account, nullptr);
    ASSERT_EQ(account->getAccountId(), 1);
    JexIntArrayMap services;
    services.put(JEX_IM_CONTENT_ID, JexIntArrayMap());
    context->getConfig()->setAvailableServices(1, services);
  }
  int run(const char* scenario, std::string& output, int uid = -1) {
    return runScenario(scenario, output, uid, "settings_scenarios.py");
  }
};

TEST_F(JexDeviceIPCSettingsAdapterTest, TableOfCallsOnBothPorts) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startSettingsEngine();
              std::string output;
              EXPECT_EQ(run("settings", output), 0) << output;
              // The password reached the store although no read hands it out.
              const JexObject stored = context->getSettings()->getServiceInfo(
                  1, JEX_IM_CONTENT_ID, JexInteger(0x10008), nullptr, JEX_SETTINGS_EXTERNAL);
              EXPECT_TRUE(JexString(stored).equals(JexString(u"s3cret")));
              EXPECT_TRUE(context->getAccountById(1, false)->getAccountDisplayName().equals(JexString(u"Work")));
              stopEngine();
            }),
            E_SUCCESS);
}

TEST(JexDeviceIPCSettingsLogTest, TheIMPasswordInSettingsWritesIsMaskedForLogs) {
  auto request = [](const char16_t* command, const JexObjectList& args) {
    JexDeviceIPCPacket packet;
    packet.put(JEX_IPC_KEY_CMD, JexString(command));
    packet.putInt(JEX_IPC_KEY_TYPE, JEX_IPC_PACKET_REQUEST);
    packet.setPacketData(args);
    return packet;
  };
  auto argsOf = [](const JexDeviceIPCPacket& packet) { return JexObjectList(packet.get(JEX_IPC_KEY_DATA)); };
  JexObjectList one;
  for (const JexObject& value : {JexObject(JexShort(1)), JexObject(JexShort(JEX_IM_CONTENT_ID)), JexObject(JexInteger(0x10008)),
                                 JexObject(JexString(u"s3cret"))})
    one.add(value);
  const JexDeviceIPCPacket single = request(u"Settings.SetValue", one);
  EXPECT_TRUE(JexString(argsOf(JexDeviceIPCConnection::createLogSafePacket(single)).getAt(3)).equals(JexString(u"*****")));
  EXPECT_TRUE(JexString(one.getAt(3)).equals(JexString(u"s3cret")));
  // Another property of the service, or the same one of another service,
  // is logged as it is.
  JexObjectList other(one.deepClone());
  other.setAt(2, JexInteger(0x10006));
  EXPECT_TRUE(JexString(argsOf(JexDeviceIPCConnection::createLogSafePacket(request(u"Settings.SetValue", other))).getAt(3))
                  .equals(JexString(u"s3cret")));

  JexIntArrayMap values;
  values.put(0x10008, JexString(u"s3cret"));
  values.put(0x10006, JexBoolean(true));
  JexObjectList several;
  several.add(JexShort(1));
  several.add(JexShort(JEX_IM_CONTENT_ID));
  several.add(values);
  const JexIntArrayMap logged(argsOf(JexDeviceIPCConnection::createLogSafePacket(request(u"Settings.SetValues", several))).getAt(2));
  EXPECT_TRUE(JexString(logged.get(0x10008)).equals(JexString(u"*****")));
  EXPECT_TRUE(logged.get(0x10006).equals(JexBoolean(true)));
  EXPECT_TRUE(JexString(values.get(0x10008)).equals(JexString(u"s3cret")));
}

TEST_F(JexDeviceIPCSettingsAdapterTest, WritesRefusedToAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "connecting as another user needs root";
  constexpr int kNobody = 65534;
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startSettingsEngine();
              context->setGlobalSettingValue(9, 0, JexBoolean(true), false, false, true, 0);
              manager->getPolicy().allowedUids.push_back(kNobody);
              std::string output;
              EXPECT_EQ(run("settings_foreign", output, kNobody), 0) << output;
              bool forced = false, isDefault = false;
              EXPECT_TRUE(context->getGlobalSettingValue(9, 0, forced, isDefault).equals(JexBoolean(true)));
              stopEngine();
            }),
            E_SUCCESS);
}
}  // namespace
