#pragma once
// Process-wide state behind the network stand-ins: whether the host's
// connection is up, the data-account table, HTTP settings, and the objects
// that want to hear of changes (connections, HTTP drivers, sockets, Wi-Fi
// managers). A change is posted to each observer's event loop and run there
// only if the observer is still registered by then, so an observer that
// unregisters on its own thread is never called afterwards.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Qel/Net/NetTypes.h"

namespace Qel { namespace Host { class EventLoop; } }

namespace Qel { namespace Net {

struct NetHostEvent {
    enum Kind { NetworkDown, NetworkUp, Suspended, Resumed, WifiActivated, WifiDeactivated, WifiConnected, WifiDisconnected, WifiRssi, ClosePeer };
    NetHostEvent(Kind k) : kind(k) {}  // NOLINT: implicit on purpose
    Kind kind;
    std::string ssid;
    long rssi = 0;
    std::string peer;   // ClosePeer: whom, with which closed reason
    int reason = 0;
};

// A host name and port that connections reach on a loopback port instead.
struct NetEndpointMapping {
    std::string host;   // lower case
    int port;
    int loopbackPort;
    unsigned long alias;   // the loopback alias address Dns gives the name
};

struct NetAccount {
    NetAccountId id;
    std::string name;
    NetBearerType bearer;
};

class NetHostState {
public:
    using Observer = std::function<void(const NetHostEvent&)>;
    static NetHostState& Get();

    int AddObserver(Host::EventLoop& loop, Observer observer);
    void RemoveObserver(int id);
    void Broadcast(const NetHostEvent& event);

    std::atomic<bool> available{true};
    std::atomic<int> liveSessions{0};

    // Guarded by mutex.
    std::mutex mutex;
    std::string caFile;
    std::string serverAuthSecret;
    int sessionLimit = 16;
    static constexpr long kDefaultConnectTimeoutMs = 30000;
    static constexpr long kDefaultIdleTimeoutMs = 60000;
    long connectTimeoutMs = kDefaultConnectTimeoutMs;
    long idleTimeoutMs = kDefaultIdleTimeoutMs;
    std::vector<NetAccount> accounts;
    std::vector<NetEndpointMapping> endpoints;
    NetAccountId appAccount = INVALID_HANDLE;
    // Application accounts this phone lacks (upper case), for tests.
    std::vector<std::string> missingAppAccounts;
    bool wifiActivated = false;
    bool wifiConnected = false;
    std::string wifiSsid;
    long wifiRssi = -50;

    void ResetLocked();
    const NetAccount* FindAccountLocked(NetAccountId id) const;

private:
    NetHostState();
    struct Entry {
        Host::EventLoop* loop;
        std::weak_ptr<const void> loopLife;
        std::shared_ptr<Observer> observer;
    };
    std::mutex observerMutex_;
    std::map<int, Entry> observers_;
    int nextId_ = 1;
};

// The PEM file of trusted CA certificates: NetConnectionHost::SetCaFile,
// else QEL_CA_FILE, else "" (the host's store).
std::string TrustedCaFile();

// The host's IPv4 address on its default route (0 when none is found).
unsigned long HostLocalIpv4();

}}  // namespace Qel::Net
