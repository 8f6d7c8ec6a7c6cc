#pragma once
// Internal: the endpoint map of NetConnectionHost::MapEndpoint. A mapped
// host name stands for a loopback alias address of its own (127.77.x.y),
// which Dns answers for it; HTTP (through curl's connect-to list) and both
// socket kinds send a connection to a mapped host and port to the loopback
// port instead, keeping the original name for TLS. Safe from any thread.

#include <netinet/in.h>

#include <string>
#include <vector>

namespace Qel { namespace Net {

// "host:port:127.0.0.1:loopbackPort" for each mapping.
std::vector<std::string> EndpointConnectToLines();
// The alias address (host order) of a mapped host name; 0 when not mapped.
unsigned long EndpointAliasOf(const std::string& host);
// Rewrites addr to 127.0.0.1:loopbackPort when it is a mapped host's alias
// (or hostName is a mapped host) on a mapped port; true when rewritten.
bool RedirectEndpoint(sockaddr_in& addr, const std::string& hostName);
// Whether a socket connected to ip:port (host order; as asked, before any
// redirection) under hostName is the peer a "net close" names: "ip",
// "ip:port", the host name, "host:port", or a mapped host for its alias.
bool PeerMatches(const std::string& peer, unsigned long ip, int port, const std::string& hostName);

}}  // namespace Qel::Net
