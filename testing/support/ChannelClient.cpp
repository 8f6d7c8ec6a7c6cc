/*
 * Speaks a line protocol over a Unix stream socket: Ask sends one command with a newline and waits
 * for one line back, with pending_ keeping bytes that arrived beyond it.
 */
#include "include/qeltest/ChannelClient.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace qeltest {

ChannelClient::ChannelClient(const std::string& socketPath) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the field holds keeps the final zero.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    connected_ = fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

ChannelClient::~ChannelClient() {
    if (fd_ >= 0) close(fd_);
}

// A partial send counts as failure. MSG_NOSIGNAL makes a closed peer an error, not a signal.
bool ChannelClient::Send(const std::string& bytes) {
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string ChannelClient::ReadLine() {
    char buffer[65536];
    std::size_t end;
    while ((end = pending_.find('\n')) == std::string::npos) {
        ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) {
            // A line cut off by the end of the connection is dropped, not returned.
            pending_.clear();
            return std::string();
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return line;
}

std::string ChannelClient::Ask(const std::string& command) {
    return Send(command + "\n") ? ReadLine() : std::string();
}

}  // namespace qeltest
