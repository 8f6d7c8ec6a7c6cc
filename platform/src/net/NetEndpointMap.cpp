// The endpoint map: host names and ports redirected to loopback ports.

#include "net/NetEndpointMap.h"

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>
#include <cctype>

#include "net/NetHostState.h"

namespace Qel { namespace Net {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string IpText(unsigned long ip) {
    in_addr addr {};
    addr.s_addr = htonl(static_cast<uint32_t>(ip));
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &addr, text, sizeof text);
    return text;
}

}  // namespace

std::vector<std::string> EndpointConnectToLines() {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<std::string> lines;
    for (const NetEndpointMapping& m : state.endpoints)
        lines.push_back(m.host + ":" + std::to_string(m.port) + ":127.0.0.1:" + std::to_string(m.loopbackPort));
    return lines;
}

unsigned long EndpointAliasOf(const std::string& host) {
    std::string name = Lower(host);
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (const NetEndpointMapping& m : state.endpoints)
        if (m.host == name) return m.alias;
    return 0;
}

bool RedirectEndpoint(sockaddr_in& addr, const std::string& hostName) {
    unsigned long ip = ntohl(addr.sin_addr.s_addr);
    int port = ntohs(addr.sin_port);
    std::string name = Lower(hostName);
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (const NetEndpointMapping& m : state.endpoints) {
        if (m.port != port || (m.alias != ip && m.host != name)) continue;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(m.loopbackPort));
        return true;
    }
    return false;
}

bool PeerMatches(const std::string& peer, unsigned long ip, int port, const std::string& hostName) {
    std::string wanted = Lower(peer);
    std::string suffix = ":" + std::to_string(port);
    std::vector<std::string> names = {IpText(ip)};
    if (!hostName.empty()) names.push_back(Lower(hostName));
    {
        NetHostState& state = NetHostState::Get();
        std::lock_guard<std::mutex> lock(state.mutex);
        for (const NetEndpointMapping& m : state.endpoints)
            if (m.alias == ip) names.push_back(m.host);
    }
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return wanted == name || wanted == name + suffix; });
}

}}  // namespace Qel::Net
