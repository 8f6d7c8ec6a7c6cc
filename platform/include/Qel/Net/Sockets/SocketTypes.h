#pragma once
// Socket values as the handset numbers them.

namespace Qel { namespace Net { namespace Sockets {

// The local family is served as IPv4 on this host (loopback IPC).
enum NetSocketAddressFamily {
    NET_SOCKET_AF_LOCAL = 1,
    NET_SOCKET_AF_IPV4 = 2,
};

enum NetSocketType {
    NET_SOCKET_TYPE_STREAM = 1,
    NET_SOCKET_TYPE_DATAGRAM = 2,
};

enum NetSocketProtocol {
    NET_SOCKET_PROTOCOL_TCP = 1,
    NET_SOCKET_PROTOCOL_UDP = 2,
    NET_SOCKET_PROTOCOL_SSL = 3,
};

// Bits of the asynchronous select mask.
enum NetSocketEventType {
    NET_SOCKET_EVENT_WRITE = 0x01,
    NET_SOCKET_EVENT_READ = 0x02,
    NET_SOCKET_EVENT_CLOSE = 0x04,
    NET_SOCKET_EVENT_ACCEPT = 0x08,
    NET_SOCKET_EVENT_CONNECT = 0x10,
};

enum NetSocketClosedReason {
    NET_SOCKET_CLOSED_REASON_NONE = 0,
    NET_SOCKET_CLOSED_REASON_NORMAL = 1,               // the peer closed
    NET_SOCKET_CLOSED_REASON_TIMEOUT = 2,              // the connection attempt failed
    NET_SOCKET_CLOSED_REASON_NETWORK_UNAVAILABLE = 3,
    NET_SOCKET_CLOSED_REASON_SYSTEM = 4,               // any other error
};

enum NetSocketIoctlCmd {
    NET_SOCKET_FIONBIO = 1,   // 1: non-blocking, 0: blocking
    NET_SOCKET_FIONREAD = 2,  // bytes waiting to be received
};

enum NetSocketOptLevel {
    NET_SOCKET_TCP = 1,
    NET_SOCKET_IP = 2,
    NET_SOCKET_SOL_SOCKET = 3,
};

enum NetSocketOptName {
    NET_SOCKET_TCP_NODELAY = 1,      // level NET_SOCKET_TCP
    NET_SOCKET_SO_KEEPALIVE = 12,    // level NET_SOCKET_SOL_SOCKET from here on
    NET_SOCKET_SO_RCVBUF = 15,
    NET_SOCKET_SO_REUSEADDR = 18,
    NET_SOCKET_SO_SNDBUF = 19,
};

}}}  // namespace Qel::Net::Sockets
