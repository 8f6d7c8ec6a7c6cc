#pragma once
// Helpers shared by Socket and SecureSocket: address conversion, errno to
// platform results, and the platform's socket option numbers.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

#include "Qel/Base/Result.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/NetEndPoint.h"
#include "Qel/Net/Sockets/SocketTypes.h"

namespace Qel { namespace Net { namespace Sockets {

inline bool ToSockAddr(const NetEndPoint& end, sockaddr_in& out) {
    const auto* ip = dynamic_cast<const Ip4Address*>(end.GetAddress());
    if (!ip) return false;
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_addr.s_addr = htonl(ip->GetValue());
    out.sin_port = htons(end.GetPort());
    return true;
}

inline NetEndPoint FromSockAddr(const sockaddr_in& addr) {
    return NetEndPoint(Ip4Address(static_cast<unsigned long>(ntohl(addr.sin_addr.s_addr))), ntohs(addr.sin_port));
}

inline bool IsLoopback(const sockaddr_in& addr) { return (ntohl(addr.sin_addr.s_addr) >> 24) == 127; }

inline result FromErrno(int err) {
    switch (err) {
        case EAGAIN: return E_WOULD_BLOCK;
        case ECONNREFUSED:
        case EHOSTUNREACH:
        case EADDRNOTAVAIL: return E_CONNECTION_FAILED;
        case ENETUNREACH:
        case ENETDOWN: return E_NETWORK_UNAVAILABLE;
        case ETIMEDOUT: return E_TIMEOUT;
        case ECONNRESET:
        case EPIPE:
        case ENOTCONN: return E_CONNECTION_RESET;
        case EADDRINUSE: return E_OBJ_ALREADY_EXIST;
        case EINVAL: return E_INVALID_ARG;
        case ENOMEM:
        case ENOBUFS: return E_OUT_OF_MEMORY;
        default: return E_SYSTEM;
    }
}

inline NetSocketClosedReason ConnectFailureReason(int err) {
    switch (err) {
        case ECONNREFUSED:
        case ETIMEDOUT:
        case EHOSTUNREACH: return NET_SOCKET_CLOSED_REASON_TIMEOUT;
        case ENETUNREACH:
        case ENETDOWN: return NET_SOCKET_CLOSED_REASON_NETWORK_UNAVAILABLE;
        default: return NET_SOCKET_CLOSED_REASON_SYSTEM;
    }
}

inline bool MapOption(NetSocketOptLevel level, NetSocketOptName name, int& nativeLevel, int& nativeName) {
    if (level == NET_SOCKET_TCP && name == NET_SOCKET_TCP_NODELAY) {
        nativeLevel = IPPROTO_TCP;
        nativeName = TCP_NODELAY;
        return true;
    }
    if (level != NET_SOCKET_SOL_SOCKET) return false;
    nativeLevel = SOL_SOCKET;
    switch (name) {
        case NET_SOCKET_SO_KEEPALIVE: nativeName = SO_KEEPALIVE; return true;
        case NET_SOCKET_SO_RCVBUF: nativeName = SO_RCVBUF; return true;
        case NET_SOCKET_SO_REUSEADDR: nativeName = SO_REUSEADDR; return true;
        case NET_SOCKET_SO_SNDBUF: nativeName = SO_SNDBUF; return true;
        default: return false;
    }
}

}}}  // namespace Qel::Net::Sockets
