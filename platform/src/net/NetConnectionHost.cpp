#include "Qel/Net/NetConnectionHost.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "net/NetHostState.h"

namespace Qel { namespace Net {

void NetConnectionHost::SetAvailable(bool available) {
    NetHostState& state = NetHostState::Get();
    if (state.available.exchange(available) == available) return;
    state.Broadcast({available ? NetHostEvent::NetworkUp : NetHostEvent::NetworkDown});
}

bool NetConnectionHost::IsAvailable() { return NetHostState::Get().available.load(); }

void NetConnectionHost::InjectSuspended() { NetHostState::Get().Broadcast({NetHostEvent::Suspended}); }

void NetConnectionHost::InjectResumed() { NetHostState::Get().Broadcast({NetHostEvent::Resumed}); }

NetAccountId NetConnectionHost::AddAccount(const Base::String& name, NetBearerType bearer) {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    NetAccountId id = 1;
    for (const auto& account : state.accounts)
        if (account.id >= id) id = account.id + 1;
    state.accounts.push_back({id, name.ToUtf8(), bearer});
    return id;
}

void NetConnectionHost::Reset() {
    NetHostState& state = NetHostState::Get();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.ResetLocked();
    }
    SetAvailable(true);
}

void NetConnectionHost::SetAppAccountPresent(const Base::String& name, bool present) {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::string key = name.ToUtf8();
    auto& missing = state.missingAppAccounts;
    for (auto it = missing.begin(); it != missing.end();) {
        if (Base::String(it->c_str()).Equals(name, false)) it = missing.erase(it);
        else ++it;
    }
    if (!present) missing.push_back(key);
}

void NetConnectionHost::SetCaFile(const std::string& pemFile) {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.caFile = pemFile;
}

std::string NetConnectionHost::GetCaFile() {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.caFile;
}

void NetConnectionHost::SetHttpSessionLimit(int sessions) {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.sessionLimit = sessions;
}

int NetConnectionHost::GetHttpSessionLimit() {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.sessionLimit;
}

void NetConnectionHost::SetHttpTimeouts(long connectMs, long idleMs) {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.connectTimeoutMs = connectMs > 0 ? connectMs : NetHostState::kDefaultConnectTimeoutMs;
    state.idleTimeoutMs = idleMs > 0 ? idleMs : NetHostState::kDefaultIdleTimeoutMs;
}

long NetConnectionHost::GetHttpConnectTimeout() {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.connectTimeoutMs;
}

long NetConnectionHost::GetHttpIdleTimeout() {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.idleTimeoutMs;
}

}}  // namespace Qel::Net

namespace Qel { namespace Net {

void NetConnectionHost::SetServerAuthSecret(const std::string& secret) {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.serverAuthSecret = secret;
}

std::string NetConnectionHost::GetServerAuthSecret() {
    NetHostState& state = NetHostState::Get();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.serverAuthSecret.empty()) return state.serverAuthSecret;
    }
    const char* env = std::getenv("QEL_SERVER_AUTH_SECRET");
    return env ? env : "";
}

result NetConnectionHost::MapEndpoint(const std::string& host, int port, int loopbackPort) {
    bool nameOk = !host.empty() && host.size() <= 253 && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.';
    });
    if (!nameOk || port < 1 || port > 65535 || loopbackPort < 1 || loopbackPort > 65535) return E_INVALID_ARG;
    std::string name = host;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    unsigned long alias = 0;
    for (NetEndpointMapping& m : state.endpoints) {
        if (m.host != name) continue;
        alias = m.alias;
        if (m.port == port) {
            m.loopbackPort = loopbackPort;
            return E_SUCCESS;
        }
    }
    if (alias == 0) {
        std::size_t hosts = 0;
        for (const NetEndpointMapping& m : state.endpoints) hosts = std::max<std::size_t>(hosts, (m.alias & 0xFFFF));
        if (hosts >= 0xFFFE) return E_MAX_EXCEEDED;
        alias = (127ul << 24) | (77ul << 16) | (hosts + 1);
    }
    state.endpoints.push_back({name, port, loopbackPort, alias});
    return E_SUCCESS;
}

void NetConnectionHost::ClearEndpointMaps() {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.endpoints.clear();
}

result NetConnectionHost::ClosePeerSockets(const std::string& peer, Sockets::NetSocketClosedReason reason) {
    if (peer.empty() || reason < Sockets::NET_SOCKET_CLOSED_REASON_NORMAL || reason > Sockets::NET_SOCKET_CLOSED_REASON_SYSTEM)
        return E_INVALID_ARG;
    NetHostEvent event(NetHostEvent::ClosePeer);
    event.peer = peer;
    event.reason = reason;
    NetHostState::Get().Broadcast(event);
    return E_SUCCESS;
}

}}  // namespace Qel::Net
