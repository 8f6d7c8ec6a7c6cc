#pragma once
// Helpers shared by Socket and SecureSocket: address conversion, errno to
// platform results, and the platform's socket option numbers.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <fcntl.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Host/EventLoop.h"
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

// The process or the system has no descriptor or buffer left for it now:
// the same call fails again until something is closed.
inline bool OutOfResources(int err) { return err == EMFILE || err == ENFILE || err == ENOBUFS || err == ENOMEM; }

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

// One system call that sets or clears the descriptor's non-blocking flag
// (read and write back would take two, at every accepted connection).
inline result SetNonBlocking(int fd, bool nonBlocking) {
    int on = nonBlocking ? 1 : 0;
    return ioctl(fd, FIONBIO, &on) == 0 ? E_SUCCESS : FromErrno(errno);
}

inline result SetOption(int fd, NetSocketOptLevel level, NetSocketOptName name, int value) {
    int nativeLevel = 0, nativeName = 0;
    if (!MapOption(level, name, nativeLevel, nativeName)) return E_INVALID_ARG;
    return setsockopt(fd, nativeLevel, nativeName, &value, sizeof value) == 0 ? E_SUCCESS : FromErrno(errno);
}

inline result GetOption(int fd, NetSocketOptLevel level, NetSocketOptName name, int& value) {
    int nativeLevel = 0, nativeName = 0;
    if (!MapOption(level, name, nativeLevel, nativeName)) return E_INVALID_ARG;
    socklen_t len = sizeof value;
    return getsockopt(fd, nativeLevel, nativeName, &value, &len) == 0 ? E_SUCCESS : FromErrno(errno);
}

// The error a non-blocking connect ended with (0: connected).
inline int TakeSocketError(int fd) {
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    return err;
}

// Starts or changes the loop watch of a socket; onReady runs only while
// the socket's liveness token is alive.
template <class OnReady>
void SetWatch(Host::EventLoop& loop, std::uint64_t& watch, int fd, int events, const std::shared_ptr<int>& alive,
              OnReady onReady) {
    if (watch) {
        loop.UpdateWatch(watch, events);
    } else if (events) {
        std::weak_ptr<int> weak = alive;
        watch = loop.WatchFd(fd, events, [weak, onReady](int, int ready) {
            if (!weak.expired()) onReady(ready);
        });
    }
}

template <class Listener>
result AddListener(std::vector<Listener*>& listeners, Listener& listener) {
    if (std::find(listeners.begin(), listeners.end(), &listener) != listeners.end()) return E_OBJ_ALREADY_EXIST;
    listeners.push_back(&listener);
    return E_SUCCESS;
}

template <class Listener>
result RemoveListener(std::vector<Listener*>& listeners, Listener& listener) {
    auto it = std::find(listeners.begin(), listeners.end(), &listener);
    if (it == listeners.end()) return E_OBJ_NOT_FOUND;
    listeners.erase(it);
    return E_SUCCESS;
}

// Calls every listener that is still registered; stops once the socket
// (whose liveness token is alive) has been deleted by one of them. The
// listeners are called from a copy, as a callback may add or remove one;
// a socket has one or two, so the copy stays on the stack.
template <class Listener, class Call>
void NotifyListeners(const std::vector<Listener*>& live, const std::weak_ptr<int>& alive, Call&& call) {
    constexpr std::size_t kOnStack = 4;
    Listener* onStack[kOnStack];
    std::vector<Listener*> onHeap;
    const std::size_t count = live.size();
    Listener* const* listeners = onStack;
    if (count <= kOnStack) {
        std::copy(live.begin(), live.end(), onStack);
    } else {
        onHeap = live;
        listeners = onHeap.data();
    }
    for (std::size_t i = 0; i < count; ++i) {
        Listener* listener = listeners[i];
        if (alive.expired()) return;
        if (std::find(live.begin(), live.end(), listener) == live.end()) continue;
        call(*listener);
    }
}

}}}  // namespace Qel::Net::Sockets
