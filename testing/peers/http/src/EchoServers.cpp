#include "QelPeer/HttpPeer.h"
#include "Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace QelPeer {

namespace {


void Wake(int fd) {
    std::uint64_t one = 1;
    ssize_t put = write(fd, &one, sizeof one);
    (void)put;
}

}  // namespace

TcpEchoServer::TcpEchoServer() {
    listenFd_ = BindLoopback(SOCK_STREAM, port_);
    listen(listenFd_, 16);
    wakeFd_ = eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { Loop(); });
}

TcpEchoServer::~TcpEchoServer() {
    Wake(wakeFd_);
    thread_.join();
    close(listenFd_);
    close(wakeFd_);
}

// One thread polls the listener and every connection; what arrives is
// written back at once (blocking writes are fine for test volumes).
void TcpEchoServer::Loop() {
    std::map<int, bool> clients;
    for (;;) {
        std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
        for (auto& c : clients) fds.push_back({c.first, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) {
            int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) clients[fd] = true;
        }
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            char buf[65536];
            ssize_t got = recv(fds[i].fd, buf, sizeof buf, 0);
            if (got <= 0) {
                close(fds[i].fd);
                clients.erase(fds[i].fd);
                continue;
            }
            ssize_t done = 0;
            while (done < got) {
                ssize_t put = send(fds[i].fd, buf + done, static_cast<std::size_t>(got - done), MSG_NOSIGNAL);
                if (put <= 0) break;
                done += put;
            }
        }
    }
    for (auto& c : clients) close(c.first);
}

UdpEchoServer::UdpEchoServer() {
    fd_ = BindLoopback(SOCK_DGRAM, port_);
    wakeFd_ = eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { Loop(); });
}

UdpEchoServer::~UdpEchoServer() {
    Wake(wakeFd_);
    thread_.join();
    close(fd_);
    close(wakeFd_);
}

void UdpEchoServer::Loop() {
    for (;;) {
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents) return;
        char buf[65536];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t got = recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (got >= 0) sendto(fd_, buf, static_cast<std::size_t>(got), 0, reinterpret_cast<sockaddr*>(&from), len);
    }
}

}  // namespace QelPeer
