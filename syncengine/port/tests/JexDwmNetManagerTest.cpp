// The engine's data link and name lookups on the host's network stand-in.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "JexDwmHostResolver.h"
#include "JexDwmNetManager.h"
#include "JexLoopbackPeer.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Net/Wifi/IWifiManagerEventListener.h"
#include "Qel/Net/Wifi/WifiManager.h"
#include "qeltest/QelTest.h"

namespace {
// Checks how the network manager starts, stops and loses a data link, and how its resolver reports
// lookups. Each test body runs inside RunOnMainLoop, because outcomes arrive as listener calls
// while the loop turns. A return of JEX_S_OK from establishNetworkLink or getByName therefore says
// only that the request was taken, and RunLoopUntil then waits for a recorder to show the result.
// A failing ASSERT leaves just the lambda, not the whole test function.
struct ResolveRecorder : public JexHostResolverListener {
  std::vector<JexResult> results;
  void hostNameResolved(JexHostResolver*, JexResult r) override { results.push_back(r); }
};

// A Wi-Fi listener that ignores what it hears.
struct QuietWifi : public Qel::Net::Wifi::IWifiManagerEventListener {
  void OnWifiActivated(result) override {}
  void OnWifiDeactivated(result) override {}
  void OnWifiConnected(const Qel::Base::String&, result) override {}
  void OnWifiDisconnected() override {}
  void OnWifiRssiChanged(long) override {}
  // The list belongs to the listener once it is handed over, so even a listener with no interest
  // in it has to delete it.
  void OnWifiScanCompletedN(const Qel::Base::Collection::IList* list, result) override { delete list; }
};

class JexDwmNetManagerTest : public JexNetworkTest {};
}  // namespace

TEST_F(JexDwmNetManagerTest, PacketDataLinkStartsStopsRefusesASecondStartWhileStartingAndServesTheNextLinkOnceStarted) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              LinkRecorder link;
              JexDwmNetManager manager(nullptr);
              manager.initialize(&link);
              // With no link asked for yet, there is nothing to tear down and the call is refused.
              EXPECT_EQ(manager.teardownNetworkLink(), JEX_E_INVALID_STATE);
              ASSERT_EQ(manager.establishNetworkLink(true), JEX_S_OK);
              // The loop has not turned since the first request, so that start is still pending
              // and a second one is refused.
              EXPECT_EQ(manager.establishNetworkLink(true), JEX_E_INVALID_STATE);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !link.established.empty(); }));
              EXPECT_EQ(link.established, std::vector<JexResult>({JEX_S_OK}));
              // A started connection that outlived its link serves the next
              // one at once.
              EXPECT_EQ(manager.establishNetworkLink(true), JEX_S_OK);
              // No loop run stands between the request and this check: the second entry must
              // already be there when establishNetworkLink returns.
              EXPECT_EQ(link.established, std::vector<JexResult>({JEX_S_OK, JEX_S_OK}));
              EXPECT_NE(manager.getBearerType(), Qel::Net::NET_BEARER_WIFI);
              EXPECT_NE(manager.getBearerType(), Qel::Net::NET_BEARER_NONE);
              JexHostAddress address;
              // Over packet data the manager gives no local address; the Wi-Fi test below expects
              // one only when the bearer is Wi-Fi.
              EXPECT_EQ(manager.getCurrentAddress(address), JEX_E_FAILED);
              EXPECT_EQ(manager.teardownNetworkLink(), JEX_S_OK);
              // The stop also finishes on the loop, and a null connection is the sign that it has.
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return manager.getNetConnection() == nullptr; }));
              // An asked-for stop is no loss.
              EXPECT_EQ(link.lost, 0);
              EXPECT_EQ(link.established.size(), 2u);
            }),
            E_SUCCESS);
}

TEST_F(JexDwmNetManagerTest, WifiWhenAllowedAndConnectedAndFailoverAfterAFailedWifiConnect) {
  Qel::Net::Wifi::WifiHost::SetConnected(Qel::Base::String(u"home"));
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              QuietWifi quiet;
              Qel::Net::Wifi::WifiManager wifi;
              ASSERT_EQ(wifi.Construct(quiet), E_SUCCESS);
              LinkRecorder link;
              JexDwmNetManager manager(&wifi);
              manager.initialize(&link);
              // Each row gives the two inputs of the bearer choice and whether Wi-Fi must be
              // chosen. Row three allows Wi-Fi but names it as the last failure, so packet data is
              // used; row four has the same permission without the failure and gets Wi-Fi again.
              const struct {
                bool allowWifi;
                Qel::Net::NetBearerType previousFailure;
                bool wifi;
              } cases[] = {
                  {true, Qel::Net::NET_BEARER_NONE, true},
                  {false, Qel::Net::NET_BEARER_NONE, false},
                  {true, Qel::Net::NET_BEARER_WIFI, false},  // skips Wi-Fi once
                  {true, Qel::Net::NET_BEARER_NONE, true},
              };
              for (const auto& c : cases) {
                manager.setPreviousFailedConnectBearer(c.previousFailure);
                // Without this, the entry left by the row before would end the wait below at once.
                link.established.clear();
                ASSERT_EQ(manager.establishNetworkLink(c.allowWifi), JEX_S_OK);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !link.established.empty(); }));
                EXPECT_EQ(manager.getBearerType() == Qel::Net::NET_BEARER_WIFI, c.wifi);
                // Starting a link uses up the remembered failure, so it steers one attempt and
                // Wi-Fi is not shut out for good.
                EXPECT_EQ(manager.getPreviousFailedConnectBearer(), Qel::Net::NET_BEARER_NONE);
                JexHostAddress address;
                EXPECT_EQ(manager.getCurrentAddress(address) == JEX_S_OK, c.wifi);
                ASSERT_EQ(manager.teardownNetworkLink(), JEX_S_OK);
                // A connection still started could serve the next row's link at once, whatever
                // bearer that row expects, so each row begins with none.
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return manager.getNetConnection() == nullptr; }));
              }
            }),
            E_SUCCESS);
}

TEST_F(JexDwmNetManagerTest, ANetworkThatGoesAwayIsReportedAsALostLink) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              LinkRecorder link;
              JexDwmNetManager manager(nullptr);
              manager.initialize(&link);
              ASSERT_EQ(manager.establishNetworkLink(true), JEX_S_OK);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !link.established.empty(); }));
              Qel::Net::NetConnectionHost::SetAvailable(false);
              // Nobody called teardownNetworkLink here, so the stop counts as a loss, and the
              // manager has let go of its connection by itself.
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return link.lost == 1; }));
              EXPECT_EQ(manager.getNetConnection(), nullptr);
            }),
            E_SUCCESS);
}

TEST_F(JexDwmNetManagerTest, ResolverAnswersWithTheIpv4AddressOrAFailure) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              JexDwmNetManager manager(nullptr);
              ResolveRecorder recorder;
              // The caller owns the new resolver. It is declared after the recorder and the
              // manager, so it is destroyed before both.
              std::unique_ptr<JexHostResolver> resolver(manager.newResolver());
              resolver->setHostResolverListener(&recorder);
              JexHostAddress address;
              ASSERT_EQ(resolver->getByName(JexString(u"localhost"), &address), JEX_S_OK);
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.results.empty(); }));
              EXPECT_EQ(recorder.results[0], JEX_S_OK);
              EXPECT_EQ(JexSockAddrIN(address, 0).getIPAddr(), kLocalhost);
              // The request is accepted even for a name that cannot be found; the failure comes
              // through the listener as the second result. The .invalid domain is reserved for
              // names that do not exist.
              ASSERT_EQ(resolver->getByName(JexString(u"no-such-host.invalid"), &address), JEX_S_OK);
              // A failing lookup can take much longer than a local one, hence the longer limit.
              ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.results.size() == 2; }, std::chrono::seconds(20)));
              EXPECT_TRUE(JexFailed(recorder.results[1]));
            }),
            E_SUCCESS);
}
