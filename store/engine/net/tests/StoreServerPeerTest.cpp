// The loopback store server as any client sees it: each answer arrives
// whole in the first read on a kept-alive connection, so a client is never
// held back waiting for the second half of an answer (and the engine's
// benchmark measures the engine, not the peer).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "QelPeer/StoreServer.h"

namespace {

int PortOf(const std::string& baseUrl) { return std::stoi(baseUrl.substr(baseUrl.rfind(':') + 1)); }

TEST(StoreServerPeer, EveryAnswerArrivesInOneRead) {
    QelPeer::StoreServer server;
    server.SetReply("productDetail", std::string(4000, ' ') + "<NorwendProtocol/>");
    server.SetMode("productDetail", QelPeer::StoreServer::Mode::Slow);
    server.SetSlowDelay(std::chrono::milliseconds(0));
    server.Start();
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(PortOf(server.BaseUrl())));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    std::string body = "<NorwendProtocol><request name=\"productDetail\" transactionId=\"1\"></request></NorwendProtocol>";
    std::string request = "POST /store HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n" + body;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
        pollfd ready{fd, POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 10000), 1);
        char buffer[65536];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        ASSERT_GT(n, 0);
        std::string first(buffer, static_cast<std::size_t>(n));
        std::size_t end = first.find("\r\n\r\n");
        ASSERT_NE(end, std::string::npos) << "round " << i;
        EXPECT_EQ(first.size() - end - 4, 4000u + 18u) << "round " << i << ": the body came apart from the head";
    }
    ::close(fd);
    server.Stop();
}

}  // namespace
