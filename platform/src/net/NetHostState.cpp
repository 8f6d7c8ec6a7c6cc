#include "net/NetHostState.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdlib>

#include "Qel/Host/EventLoop.h"

namespace Qel { namespace Net {

NetHostState& NetHostState::Get() {
    static NetHostState* state = new NetHostState();  // lives for the process
    return *state;
}

NetHostState::NetHostState() { ResetLocked(); }

void NetHostState::ResetLocked() {
    accounts = {{1, "Internet", NET_BEARER_PS}, {2, "Wi-Fi", NET_BEARER_WIFI}};
    appAccount = INVALID_HANDLE;
    missingAppAccounts.clear();
    caFile.clear();
    serverAuthSecret.clear();
    sessionLimit = 16;
    connectTimeoutMs = kDefaultConnectTimeoutMs;
    idleTimeoutMs = kDefaultIdleTimeoutMs;
    wifiActivated = false;
    wifiConnected = false;
    wifiSsid.clear();
    wifiRssi = -50;
    endpoints.clear();
}

const NetAccount* NetHostState::FindAccountLocked(NetAccountId id) const {
    for (const auto& account : accounts)
        if (account.id == id) return &account;
    return nullptr;
}

int NetHostState::AddObserver(Host::EventLoop& loop, Observer observer) {
    std::lock_guard<std::mutex> lock(observerMutex_);
    int id = nextId_++;
    observers_[id] = Entry{&loop, loop.GetLifeToken(), std::make_shared<Observer>(std::move(observer))};
    return id;
}

void NetHostState::RemoveObserver(int id) {
    std::lock_guard<std::mutex> lock(observerMutex_);
    observers_.erase(id);
}

void NetHostState::Broadcast(const NetHostEvent& event) {
    std::vector<std::pair<int, Host::EventLoop*>> targets;
    {
        std::lock_guard<std::mutex> lock(observerMutex_);
        for (auto& [id, entry] : observers_)
            if (!entry.loopLife.expired()) targets.emplace_back(id, entry.loop);
    }
    for (auto& [id, loop] : targets) {
        loop->Post([this, id = id, event] {
            std::shared_ptr<Observer> observer;
            {
                std::lock_guard<std::mutex> lock(observerMutex_);
                auto it = observers_.find(id);
                if (it == observers_.end()) return;
                observer = it->second.observer;
            }
            (*observer)(event);
        });
    }
}

std::string TrustedCaFile() {
    NetHostState& state = NetHostState::Get();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.caFile.empty()) return state.caFile;
    }
    const char* env = std::getenv("QEL_CA_FILE");
    return env ? env : "";
}

unsigned long HostLocalIpv4() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    unsigned long found = 0;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
        if (it->ifa_flags & IFF_LOOPBACK) continue;
        found = ntohl(reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr);
        break;
    }
    freeifaddrs(list);
    return found ? found : 0x7F000001UL;
}

}}  // namespace Qel::Net
