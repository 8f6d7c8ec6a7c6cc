// The Wi-Fi manager against the host's Wi-Fi stand-in and a loopback hub:
// a connection leads to the probe and, when the hub answers with text/xml,
// to one routable notice; other answers and failed connections do not.

#include "net/CMirelNetWifiMgr.h"

#include <gtest/gtest.h>

#include "protocol/tests/MirelRequestFixture.h"

#include "QelPeer/StoreServer.h"

using Qel::Base::String;
using Qel::Net::Wifi::WifiHost;
using QelPeer::StoreServer;

namespace {

class Notifier : public IMirelNetWifiMgrNotifier {
public:
    void NotifyRoutableWifiConnected() override { ++count; }
    int count = 0;
};

class WifiMgrTest : public MirelRequestFixture {
protected:
    void TearDown() override {
        WifiHost::SetDisconnected();
        WifiHost::SetActivated(false);
        MirelRequestFixture::TearDown();
    }

    void Run(StoreServer& hub, const std::function<void(CMirelNetWifiMgr&)>& body) {
        hub.Start();
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
            ASSERT_TRUE(Config().SetHubUrl(String::FromUtf8(hub.Url("/hub")), false));
            CMirelNetWifiMgr wifi(&notifier);
            ASSERT_EQ(wifi.Construct(), E_SUCCESS);
            body(wifi);
        }), E_SUCCESS);
    }

    Notifier notifier;
};

TEST_F(WifiMgrTest, RoutableAccessPointIsAnnouncedOnce) {
    StoreServer hub;
    hub.SetReply("countrySearch", "<?xml version=\"1.0\"?><NorwendProtocol/>");
    Run(hub, [&](CMirelNetWifiMgr& wifi) {
        WifiHost::SetActivated(true);
        WifiHost::SetConnected(String("cafe"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return notifier.count == 1; }));
        EXPECT_EQ(wifi.GetState(), CMirelNetWifiMgr::STATE_ROUTABLE);
        EXPECT_TRUE(Config().GetUsingWifi());
        WifiHost::SetDisconnected();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !wifi.IsConnected(); }));
        EXPECT_FALSE(Config().GetUsingWifi());
    });
    ASSERT_EQ(hub.Documents().size(), 1u);
    EXPECT_EQ(hub.Documents()[0].body, CMirelNetWifiMgr::PROBE_BODY);
    EXPECT_EQ(notifier.count, 1);
}

TEST_F(WifiMgrTest, AnswerThatIsNotTheHubsIsNotRoutable) {
    StoreServer hub;   // no reply set: 404 with an HTML body
    Run(hub, [&](CMirelNetWifiMgr& wifi) {
        WifiHost::SetActivated(true);
        WifiHost::SetConnected(String("login-page"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return hub.Requests().size() == 1; }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return wifi.GetState() == CMirelNetWifiMgr::STATE_IDLE; }));
        qeltest::RunLoopFor(std::chrono::milliseconds(700));
    });
    EXPECT_EQ(notifier.count, 0);
}

TEST_F(WifiMgrTest, AlreadyConnectedAtStartSendsNoProbe) {
    StoreServer hub;
    WifiHost::SetActivated(true);
    WifiHost::SetConnected(String("home"));
    Run(hub, [&](CMirelNetWifiMgr& wifi) {
        EXPECT_TRUE(wifi.IsConnected());
        EXPECT_TRUE(Config().GetUsingWifi());
        qeltest::RunLoopFor(std::chrono::milliseconds(700));
    });
    EXPECT_TRUE(hub.Requests().empty());
}

}  // namespace
