#include "Qel/Net/Dns.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <thread>
#include <vector>

#include "Qel/Host/EventLoop.h"
#include "Qel/Net/IDnsEventListener.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/IpHostEntry.h"
#include "net/NetEndpointMap.h"
#include "net/NetHostState.h"

namespace Qel { namespace Net {

// The part a lookup thread reaches: the owning loop and, while the Dns
// lives, its listener. A finished lookup posts to the loop and calls the
// listener only if the Dns is still there when the task runs.
struct Dns::Shared {
    Host::EventLoop* loop = nullptr;
    std::weak_ptr<const void> loopLife;
    IDnsEventListener* listener = nullptr;
};

namespace {

void Deliver(const std::weak_ptr<Dns::Shared>& weak, std::vector<std::uint32_t> addresses, std::string canonical, result r) {
    auto shared = weak.lock();
    if (!shared) return;
    IpHostEntry* entry = nullptr;
    if (r == E_SUCCESS) {
        entry = IpHostEntry::CreateN(addresses, canonical);
    }
    shared->listener->OnDnsResolutionCompletedN(entry, r);
}

}  // namespace

Dns::Dns() = default;
Dns::~Dns() = default;

result Dns::Construct(IDnsEventListener& listener) {
    if (shared_) return E_INVALID_STATE;
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (!loop) return E_INVALID_STATE;
    shared_ = std::make_shared<Shared>();
    shared_->loop = loop;
    shared_->loopLife = loop->GetLifeToken();
    shared_->listener = &listener;
    return E_SUCCESS;
}

result Dns::Construct(const NetConnection&, IDnsEventListener& listener) { return Construct(listener); }

result Dns::GetHostByName(const Base::String& hostName) {
    if (!shared_) return E_INVALID_STATE;
    if (hostName.IsEmpty()) return E_INVALID_ARG;
    std::weak_ptr<Shared> weak = shared_;
    Host::EventLoop* loop = shared_->loop;
    if (!NetHostState::Get().available.load()) {
        loop->Post([weak] { Deliver(weak, {}, "", E_NETWORK_UNAVAILABLE); });
        return E_SUCCESS;
    }
    std::weak_ptr<const void> loopLife = shared_->loopLife;
    std::string name = hostName.ToUtf8();
    if (unsigned long alias = EndpointAliasOf(name)) {   // a test endpoint: its loopback alias
        std::vector<std::uint32_t> addresses{static_cast<std::uint32_t>(alias)};
        loop->Post([weak, addresses, name] { Deliver(weak, addresses, name, E_SUCCESS); });
        return E_SUCCESS;
    }
    // A dotted address names itself (a relay is often given so): answered
    // through the loop as any lookup, without a thread to start and join.
    in_addr literal{};
    if (inet_pton(AF_INET, name.c_str(), &literal) == 1) {
        std::vector<std::uint32_t> addresses{ntohl(literal.s_addr)};
        loop->Post([weak, addresses, name] { Deliver(weak, addresses, name, E_SUCCESS); });
        return E_SUCCESS;
    }
    // One short-lived thread per lookup: getaddrinfo blocks, the caller must not.
    std::thread([weak, loop, loopLife, name] {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_CANONNAME;
        addrinfo* list = nullptr;
        std::vector<std::uint32_t> addresses;
        std::string canonical;
        result r = E_DNS;
        if (getaddrinfo(name.c_str(), nullptr, &hints, &list) == 0) {
            if (list && list->ai_canonname) canonical = list->ai_canonname;
            for (addrinfo* it = list; it; it = it->ai_next) {
                std::uint32_t value = ntohl(reinterpret_cast<sockaddr_in*>(it->ai_addr)->sin_addr.s_addr);
                bool seen = false;
                for (std::uint32_t a : addresses) seen = seen || a == value;
                if (!seen) addresses.push_back(value);
            }
            freeaddrinfo(list);
            if (!addresses.empty()) r = E_SUCCESS;
        }
        if (loopLife.expired()) return;
        loop->Post([weak, addresses, canonical, r] { Deliver(weak, addresses, canonical, r); });
    }).detach();
    return E_SUCCESS;
}

}}  // namespace Qel::Net
