#include "QelPeer/RefusingPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

namespace QelPeer {

RefusingPort::RefusingPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    socklen_t length = sizeof address;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    stop_ = true;
    if (relay_.joinable()) relay_.join();
    if (socket_ >= 0) ::close(socket_);
}

bool RefusingPort::Open(int target) {
    if (socket_ < 0 || relay_.joinable() || ::listen(socket_, 8) != 0) return false;
    relay_ = std::thread([this, target] { Relay(target); });
    return true;
}

void RefusingPort::Relay(int target) {
    while (!stop_) {
        pollfd waiting{socket_, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0) continue;
        int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(target);
        if (server >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            Pipe(client, server);
        if (server >= 0) ::close(server);
        ::close(client);
    }
}

// Copies both ways until either side closes (or the port goes).
void RefusingPort::Pipe(int client, int server) {
    char buffer[16384];
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (!stop_) {
        if (::poll(ends, 2, 100) < 0) return;
        for (int i = 0; i < 2; ++i) {
            if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t got = ::recv(ends[i].fd, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            if (::send(ends[1 - i].fd, buffer, static_cast<size_t>(got), MSG_NOSIGNAL) != got) return;
        }
    }
}

}  // namespace QelPeer
