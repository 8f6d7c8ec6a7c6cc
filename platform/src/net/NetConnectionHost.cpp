#include "Qel/Net/NetConnectionHost.h"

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
    state.connectTimeoutMs = connectMs;
    state.idleTimeoutMs = idleMs;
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

}}  // namespace Qel::Net
