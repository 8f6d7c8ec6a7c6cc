// Data accounts, connections, name lookups and the Wi-Fi stand-in.

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Net/Dns.h"
#include "Qel/Net/IDnsEventListener.h"
#include "Qel/Net/INetConnectionEventListener.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/IpHostEntry.h"
#include "Qel/Net/NetAccountManager.h"
#include "Qel/Net/NetConnection.h"
#include "Qel/Net/Wifi/IWifiManagerEventListener.h"
#include "Qel/Net/Wifi/WifiManager.h"

using namespace Qel::Net;
using Qel::Base::String;

namespace {

class ConnectionRecorder : public INetConnectionEventListener {
public:
    // Suspended and resumed callbacks carry no result, so E_SUCCESS is stored for them as a
    // filler. Only the results of "started" and "stopped" say something.
    std::vector<std::pair<std::string, result>> events;
    void OnNetConnectionStarted(NetConnection&, result r) override { events.emplace_back("started", r); }
    void OnNetConnectionStopped(NetConnection&, result r) override { events.emplace_back("stopped", r); }
    void OnNetConnectionSuspended(NetConnection&) override { events.emplace_back("suspended", E_SUCCESS); }
    void OnNetConnectionResumed(NetConnection&) override { events.emplace_back("resumed", E_SUCCESS); }
};

class DnsRecorder : public IDnsEventListener {
public:
    int calls = 0;
    // Starts as a failure, so a success seen by a test must have come from a callback.
    result r = E_FAILURE;
    std::vector<std::string> addresses;
    void OnDnsResolutionCompletedN(IpHostEntry* entry, result res) override {
        ++calls;
        r = res;
        // Without an entry the list stays as it was. Addresses also pile up over several lookups,
        // so a test that looks at one answer alone has to clear them first.
        if (entry) {
            const auto* list = entry->GetAddressList();
            for (int i = 0; i < list->GetCount(); ++i)
                addresses.push_back(static_cast<const IpAddress*>(list->GetAt(i))->ToString().ToUtf8());
        }
        // The addresses were copied out as text above, since the list belongs to the entry and is
        // not used after this.
        delete entry;
    }
};

class WifiRecorder : public Wifi::IWifiManagerEventListener {
public:
    // All kinds of event share one list of texts, so a test can compare their order as well as
    // their values. The results passed to the callbacks are not kept.
    std::vector<std::string> events;
    void OnWifiActivated(result) override { events.push_back("activated"); }
    void OnWifiDeactivated(result) override { events.push_back("deactivated"); }
    void OnWifiConnected(const String& ssid, result) override { events.push_back("connected " + ssid.ToUtf8()); }
    void OnWifiDisconnected() override { events.push_back("disconnected"); }
    void OnWifiRssiChanged(long rssi) override { events.push_back("rssi " + std::to_string(rssi)); }
    void OnWifiScanCompletedN(const Qel::Base::Collection::IList* list, result) override {
        // The count is taken before the list, which is handed over to the listener, is deleted.
        events.push_back("scan " + std::to_string(list->GetCount()));
        delete list;
    }
};

class NetConnectionTest : public NetTest::LoopTest {};

// The id of the packet account is the yardstick: the known application profiles must lead to that
// same id. Names are matched without regard to case, as "sns" and "SNS" show.
TEST_F(NetConnectionTest, AccountsByBearerAndName) {
    NetAccountManager manager;
    ASSERT_EQ(manager.Construct(), E_SUCCESS);
    NetAccountId packet = manager.GetNetAccountId(NET_BEARER_PS);
    EXPECT_NE(packet, INVALID_HANDLE);
    EXPECT_NE(manager.GetNetAccountId(NET_BEARER_WIFI), INVALID_HANDLE);
    // A bearer without an account yields INVALID_HANDLE and not the id of some other bearer.
    EXPECT_EQ(manager.GetNetAccountId(NET_BEARER_CS), INVALID_HANDLE);
    EXPECT_EQ(manager.GetAppNetAccountId(String("sns")), packet);
    EXPECT_EQ(manager.GetAppNetAccountId(String("EMail")), packet);
    EXPECT_EQ(manager.GetAppNetAccountId(String("Other")), INVALID_HANDLE);
    // A phone without one application's profile; Reset gives it back.
    NetConnectionHost::SetAppAccountPresent(String("PARLO"), false);
    // Switched off as "PARLO" and asked for as "Parlo", so the switch ignores case too. The next
    // check shows that the other profiles are left alone.
    EXPECT_EQ(manager.GetAppNetAccountId(String("Parlo")), INVALID_HANDLE);
    EXPECT_EQ(manager.GetAppNetAccountId(String("SNS")), packet);
    NetConnectionHost::SetAppAccountPresent(String("parlo"), true);
    EXPECT_EQ(manager.GetAppNetAccountId(String("Parlo")), packet);
    // Not switched on again by hand, so the check after Reset can pass only if Reset restores the
    // profile.
    NetConnectionHost::SetAppAccountPresent(String("EMail"), false);
    NetConnectionHost::Reset();
    EXPECT_EQ(manager.GetAppNetAccountId(String("EMail")), packet);
    NetAccountId apn = NetConnectionHost::AddAccount(String("operator.apn"), NET_BEARER_PS);
    EXPECT_EQ(manager.GetNetAccountId(String("OPERATOR.APN")), apn);
    Qel::Base::Collection::IList* names = manager.GetNetAccountNamesN();
    ASSERT_NE(names, nullptr);
    // The packet and Wi-Fi accounts plus the added one make three; application profiles add no
    // names of their own.
    EXPECT_EQ(names->GetCount(), 3);
    delete names;
    EXPECT_EQ(manager.SetAppNetAccountId(12345), E_INVALID_ARG);
}

// Takes one connection through start, loss of the network, a failed start, recovery and stop. The
// recorder is never cleared, so each wait names the total so far, from 1 to 7, and the newest
// event sits at that total minus one.
TEST_F(NetConnectionTest, StartStopAndInjectedEvents) {
    NetAccountManager manager;
    manager.Construct();
    NetConnection connection;
    // A refused Construct leaves the object usable: the same connection is constructed again with
    // a valid id.
    EXPECT_EQ(connection.Construct(999), E_INVALID_ARG);
    ASSERT_EQ(connection.Construct(manager.GetNetAccountId(NET_BEARER_PS)), E_SUCCESS);
    ConnectionRecorder recorder;
    connection.AddNetConnectionListener(recorder);
    ASSERT_EQ(connection.Start(), E_SUCCESS);
    // The state is still STARTING right after the call, because the outcome arrives later through
    // the loop.
    EXPECT_EQ(connection.GetConnectionState(), NET_CONNECTION_STATE_STARTING);
    ASSERT_TRUE(RunUntil([&] { return recorder.events.size() == 1; }));
    EXPECT_EQ(recorder.events[0], std::make_pair(std::string("started"), E_SUCCESS));
    EXPECT_EQ(connection.GetConnectionState(), NET_CONNECTION_STATE_STARTED);
    // ASSERT, because the lines below use the pointer.
    ASSERT_NE(connection.GetNetConnectionInfo(), nullptr);
    EXPECT_EQ(connection.GetNetConnectionInfo()->GetBearerType(), NET_BEARER_PS);
    EXPECT_EQ(connection.GetNetConnectionInfo()->GetLocalAddress(), nullptr);  // only on Wi-Fi

    // Three changes are made without turning the loop in between; the events must still come out
    // one for each change and in the same order.
    NetConnectionHost::InjectSuspended();
    NetConnectionHost::InjectResumed();
    NetConnectionHost::SetAvailable(false);
    ASSERT_TRUE(RunUntil([&] { return recorder.events.size() == 4; }));
    EXPECT_EQ(recorder.events[1].first, "suspended");
    EXPECT_EQ(recorder.events[2].first, "resumed");
    // A stop caused by losing the network carries E_NETWORK_UNAVAILABLE, while one asked for with
    // Stop carries E_SUCCESS, as the end of the test shows.
    EXPECT_EQ(recorder.events[3], std::make_pair(std::string("stopped"), E_NETWORK_UNAVAILABLE));

    ASSERT_EQ(connection.Start(), E_SUCCESS);  // while the network is off
    ASSERT_TRUE(RunUntil([&] { return recorder.events.size() == 5; }));
    // Start itself succeeds while the network is off; the failure comes as the result of a
    // "started" event.
    EXPECT_EQ(recorder.events[4], std::make_pair(std::string("started"), E_NETWORK_UNAVAILABLE));

    // The test starts the connection again itself. The return of the network and the start
    // together may add only one event, the sixth.
    NetConnectionHost::SetAvailable(true);
    connection.Start();
    ASSERT_TRUE(RunUntil([&] { return recorder.events.size() == 6; }));
    ASSERT_EQ(connection.Stop(), E_SUCCESS);
    ASSERT_TRUE(RunUntil([&] { return recorder.events.size() == 7; }));
    EXPECT_EQ(recorder.events[6], std::make_pair(std::string("stopped"), E_SUCCESS));
}

TEST_F(NetConnectionTest, WifiAccountFollowsTheWifiStandIn) {
    NetAccountManager manager;
    manager.Construct();
    WifiRecorder wifiEvents;
    Wifi::WifiManager wifi;
    ASSERT_EQ(wifi.Construct(wifiEvents), E_SUCCESS);
    EXPECT_FALSE(wifi.IsActivated());
    // With no access point connected the result is null, not an empty description.
    EXPECT_EQ(wifi.GetConnectionTargetInfoN(), nullptr);

    NetConnection connection;
    connection.Construct(manager.GetNetAccountId(NET_BEARER_WIFI));
    ConnectionRecorder recorder;
    connection.AddNetConnectionListener(recorder);
    connection.Start();
    ASSERT_TRUE(RunUntil([&] { return recorder.events.size() == 1; }));
    EXPECT_EQ(recorder.events[0].second, E_NETWORK_UNAVAILABLE);

    // Connecting while Wi-Fi is off also switches it on, so this one call gives two events; the
    // signal strength adds the third.
    Wifi::WifiHost::SetConnected(String("HomeAP"));
    Wifi::WifiHost::SetRssi(-61);
    ASSERT_TRUE(RunUntil([&] { return wifiEvents.events.size() == 3; }));
    EXPECT_EQ(wifiEvents.events, (std::vector<std::string>{"activated", "connected HomeAP", "rssi -61"}));
    EXPECT_TRUE(wifi.IsConnected());
    std::unique_ptr<Wifi::WifiBssInfo> target(wifi.GetConnectionTargetInfoN());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetSsid().ToUtf8(), "HomeAP");

    // The connection that failed earlier is started again as it is, with no new Construct.
    connection.Start();
    ASSERT_TRUE(RunUntil([&] { return recorder.events.size() == 2; }));
    EXPECT_EQ(recorder.events[1].second, E_SUCCESS);
    // A Wi-Fi connection has a local address, where the packet connection in the test above has
    // none.
    EXPECT_NE(connection.GetNetConnectionInfo()->GetLocalAddress(), nullptr);

    ASSERT_EQ(wifi.Scan(), E_SUCCESS);
    // Called before the loop has delivered the scan result. The scan must still be answered, and
    // ahead of the two events caused by switching off.
    ASSERT_EQ(wifi.Deactivate(), E_SUCCESS);
    // Waits for both recorders at once, since waiting for one could leave the other's last event
    // undelivered. Three earlier Wi-Fi events plus scan, disconnected and deactivated make six.
    ASSERT_TRUE(RunUntil([&] { return wifiEvents.events.size() == 6 && recorder.events.size() == 3; }));
    EXPECT_EQ(wifiEvents.events[3], "scan 1");
    EXPECT_EQ(wifiEvents.events[4], "disconnected");
    EXPECT_EQ(wifiEvents.events[5], "deactivated");
    EXPECT_EQ(recorder.events[2], std::make_pair(std::string("stopped"), E_NETWORK_UNAVAILABLE));
}

TEST_F(NetConnectionTest, DnsResolvesLocalhostOffTheCallingThread) {
    DnsRecorder recorder;
    Dns dns;
    // Misuse is answered by the return value alone. Neither this call nor the one with the empty
    // name may reach the listener, so calls is still 0 further down.
    EXPECT_EQ(dns.GetHostByName(String("localhost")), E_INVALID_STATE);
    ASSERT_EQ(dns.Construct(recorder), E_SUCCESS);
    EXPECT_EQ(dns.GetHostByName(String("")), E_INVALID_ARG);
    ASSERT_EQ(dns.GetHostByName(String("localhost")), E_SUCCESS);
    EXPECT_EQ(recorder.calls, 0);  // the answer comes later, through the loop
    ASSERT_TRUE(RunUntil([&] { return recorder.calls == 1; }));
    EXPECT_EQ(recorder.r, E_SUCCESS);
    ASSERT_FALSE(recorder.addresses.empty());
    // Searched for rather than compared with the whole list, as localhost may have other addresses
    // too, such as the IPv6 one.
    EXPECT_NE(std::find(recorder.addresses.begin(), recorder.addresses.end(), "127.0.0.1"), recorder.addresses.end());

    // Cleared so that the empty list checked below speaks for the failed lookup alone.
    recorder.addresses.clear();
    dns.GetHostByName(String("no-such-host.invalid"));  // a reserved name that never resolves
    ASSERT_TRUE(RunUntil([&] { return recorder.calls == 2; }));
    EXPECT_EQ(recorder.r, E_DNS);
    EXPECT_TRUE(recorder.addresses.empty());

    // A dotted address is its own answer, delivered through the loop too.
    ASSERT_EQ(dns.GetHostByName(String("10.1.2.3")), E_SUCCESS);
    EXPECT_EQ(recorder.calls, 2);
    ASSERT_TRUE(RunUntil([&] { return recorder.calls == 3; }));
    EXPECT_EQ(recorder.r, E_SUCCESS);
    // The failed lookup added nothing, so the list holds exactly this one address.
    EXPECT_EQ(recorder.addresses, std::vector<std::string>{"10.1.2.3"});

    // The name resolved at the start of the test now fails, so the switch applies even to a name
    // that needs no outside network.
    NetConnectionHost::SetAvailable(false);
    dns.GetHostByName(String("localhost"));
    ASSERT_TRUE(RunUntil([&] { return recorder.calls == 4; }));
    EXPECT_EQ(recorder.r, E_NETWORK_UNAVAILABLE);
}

TEST_F(NetConnectionTest, DeletedDnsGetsNoAnswer) {
    DnsRecorder recorder;
    auto* dns = new Dns();
    dns->Construct(recorder);
    dns->GetHostByName(String("localhost"));
    // Deleted before the loop has turned, so the answer has not been delivered yet. The recorder
    // lives on and would count one that still came.
    delete dns;
    // The condition is never true, so the loop turns for the whole 300 ms and gives a late answer
    // time to show up.
    loop_.RunUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(recorder.calls, 0);
}

TEST_F(NetConnectionTest, Ip4AddressTextAndBytes) {
    Ip4Address ip(String("192.168.1.20"));
    // A constructor returns no result, so the outcome is read from GetLastResult straight after
    // it, before another call can replace it.
    EXPECT_EQ(GetLastResult(), E_SUCCESS);
    EXPECT_EQ(ip.ToString().ToUtf8(), "192.168.1.20");
    unsigned long value = 0;
    ip.GetAddress(value);
    // The first number is the highest byte: 192 is C0, 168 is A8, 1 is 01 and 20 is 14 in
    // hexadecimal.
    EXPECT_EQ(value, 0xC0A80114UL);
    Qel::Base::ByteBuffer bytes;
    bytes.Construct(4);
    ASSERT_EQ(ip.GetAddress(bytes), E_SUCCESS);
    byte first = 0;
    bytes.GetByte(0, first);
    // In the buffer the first number of the address comes first, whatever the byte order of the
    // machine.
    EXPECT_EQ(first, 192);
    // 300 does not fit in one byte, so the text is refused.
    Ip4Address bad(String("300.1.1.1"));
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
    // Text and number must give equal addresses: 10 is 0A in the top byte and the final 1 is the
    // lowest.
    EXPECT_TRUE(Ip4Address(String("10.0.0.1")).Equals(Ip4Address(0x0A000001UL)));
}

}  // namespace

namespace {

// Text commands must act on the same state that the host classes hold: a connection is stopped by
// "net down", and IsAvailable and WifiManager show the effect of the others.
TEST_F(NetConnectionTest, ControlChannelSwitchesTheNetworkAndWifi) {
    using Qel::Host::ControlChannel;
    NetConnection connection;
    connection.Construct(1);
    ConnectionRecorder recorder;
    connection.AddNetConnectionListener(recorder);
    connection.Start();
    ASSERT_TRUE(RunUntil([&] { return recorder.events.size() == 1; }));
    EXPECT_EQ(ControlChannel::Dispatch("net down"), "ok");
    EXPECT_EQ(ControlChannel::Dispatch("net state"), "ok down");
    ASSERT_TRUE(RunUntil([&] { return recorder.events.size() == 2; }));
    EXPECT_EQ(recorder.events[1], std::make_pair(std::string("stopped"), E_NETWORK_UNAVAILABLE));
    EXPECT_EQ(ControlChannel::Dispatch("net up"), "ok");
    EXPECT_TRUE(NetConnectionHost::IsAvailable());
    // rfind with position 0 gives 0 only when the reply begins with "error", so the wording after
    // that is left open.
    EXPECT_EQ(ControlChannel::Dispatch("net sideways").rfind("error", 0), 0u);

    // The quotes keep the name with its space together as one argument and are not part of it, as
    // the SSID below shows.
    EXPECT_EQ(ControlChannel::Dispatch("wifi connect \"Cafe AP\""), "ok");
    Wifi::WifiManager wifi;
    WifiRecorder events;
    // The manager is constructed after the command, so it must pick up a connection that already
    // exists and not depend on having seen the event.
    wifi.Construct(events);
    EXPECT_TRUE(wifi.IsConnected());
    std::unique_ptr<Wifi::WifiBssInfo> target(wifi.GetConnectionTargetInfoN());
    EXPECT_EQ(target->GetSsid().ToUtf8(), "Cafe AP");
    EXPECT_EQ(ControlChannel::Dispatch("wifi rssi loud").rfind("error", 0), 0u);
    EXPECT_EQ(ControlChannel::Dispatch("wifi off"), "ok");
    // Checked without turning the loop: the state changes at once, and only the events have to
    // wait for the loop.
    EXPECT_FALSE(wifi.IsConnected());
}

}  // namespace
