#pragma once
// A plain TCP client of a loopback port, for tests and benchmarks that play
// the other end of a socket the code under test listens on, a loopback port
// that refuses every connection, and a loopback UDP port held by nobody who
// reads it, and a loopback listener that takes connections and reads
// nothing of them.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qeltest {

// A socket connected to 127.0.0.1:port; -1 when the connect fails.
inline int ConnectLoopback(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A loopback port nothing listens on, held bound (never listening) while the
// object lives, so that no other process takes it meanwhile: a port bound and
// released at once may be another listener's by the time it is connected to.
class ClosedPort {
public:
    ClosedPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~ClosedPort() { ::close(fd_); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int Port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

// A free loopback UDP port held bound until Release (or the object's end),
// nothing read from it: a peer that never answers, or a port another
// program holds. Given to the code under test while held, so no other
// process has it meanwhile.
class HeldUdpPort {
public:
    HeldUdpPort() : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~HeldUdpPort() { Release(); }
    HeldUdpPort(const HeldUdpPort&) = delete;
    HeldUdpPort& operator=(const HeldUdpPort&) = delete;
    int Port() const { return port_; }
    void Release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    int port_ = 0;
};

// A loopback TCP listener that takes every connection and never reads from
// it: a server holding its reads. What a client writes stays in the kernel's
// buffers until they are full (a large upload goes out in part), and a TLS
// client's hello is never answered (its handshake never ends).
class SilentListener {
public:
    SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0 && ::listen(fd_, 16) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentListener() {
        for (int link : links_) ::close(link);
        ::close(fd_);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int Port() const { return port_; }
    // The bytes clients wrote so far, unread, over every connection.
    std::size_t BytesWaiting() {
        for (int link; (link = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) links_.push_back(link);
        std::size_t bytes = 0;
        for (int link : links_) {
            int waiting = 0;
            if (::ioctl(link, FIONREAD, &waiting) == 0 && waiting > 0) bytes += static_cast<std::size_t>(waiting);
        }
        return bytes;
    }

private:
    int fd_;
    int port_ = 0;
    std::vector<int> links_;
};

}  // namespace qeltest
