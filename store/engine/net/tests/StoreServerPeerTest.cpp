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

#include <cstdio>
#include <cstdlib>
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

// Suggestions for what was typed: the lists whose value begins with the
// typed text, letters of either case alike, an entity read as its
// character; the document stays whole for a parser of its own and its
// numbers count what is kept.
TEST(StoreServerPeer, APrefixReplyKeepsTheListsThatBeginWithTheTypedText) {
    auto list = [](const std::string& name) {
        return "\t\t<list numValue=\"1\">\n\t\t\t<value name=\"keyword\">" + name + "</value>\n\t\t</list>\n";
    };
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
        "\t<response id=\"2190\" name=\"autoCompleteSearch\" returnCode=\"0\" startNum=\"1\" endNum=\"4\" "
        "totalCount=\"4\">\n" +
        list("Tide Clock") + list("Trail Notes") + list("Tom &amp; Ann") + list("Bread Book") +
        "\t</response>\n</NorwendProtocol>\n";
    struct Case {
        std::string typed;
        int kept;
    };
    for (const Case& c : {Case{"", 4}, Case{"t", 3}, Case{"TI", 1}, Case{"tom &amp; a", 1}, Case{"x", 0}}) {
        const std::string kept = QelPeer::StoreServer::KeepListsWithPrefix(document, "keyword", c.typed);
        char file[] = "/tmp/prefix-reply-XXXXXX";
        int fd = ::mkstemp(file);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, kept.data(), kept.size()), static_cast<ssize_t>(kept.size()));
        ::close(fd);
        std::string command = std::string("xmllint --xpath 'concat(count(//list), \" \", //response/@endNum)' ") + file;
        std::string counted;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[64];
            while (std::fgets(buffer, sizeof buffer, pipe)) counted += buffer;
            ::pclose(pipe);
        }
        ::unlink(file);
        if (!counted.empty() && counted.back() == '\n') counted.pop_back();
        EXPECT_EQ(counted, std::to_string(c.kept) + " " + std::to_string(c.kept)) << c.typed << "\n" << kept;
    }
}

}  // namespace
