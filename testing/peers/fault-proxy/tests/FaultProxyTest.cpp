// qeltest::FaultProxy as a GoogleTest uses it: a loopback HTTP server and a
// UDP echo server behind the proxy, modes switched and stats read.

#include "QelPeer/HttpPeer.h"
#include "qeltest/FaultProxy.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

namespace {

using qeltest::FaultProxy;
using qeltest::FaultProxyOptions;

int Connect(int port, int type)
{
    int fd = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// What arrives within waitMs of quiet; *ended tells whether the link closed.
std::string ReadFor(int fd, int waitMs, bool* ended = nullptr)
{
    std::string got;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, waitMs) == 1) {
        char buffer[4096];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            if (ended) *ended = true;
            return got;
        }
        got.append(buffer, static_cast<size_t>(n));
    }
    if (ended) *ended = false;
    return got;
}

class FaultProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server_.Route("/item", QelPeer::Text(200, std::string(500, 'b')));
        server_.Start();
    }
    QelPeer::HttpServer server_;
};

TEST_F(FaultProxyTest, PassesThenCutsAndCountsByMode)
{
    FaultProxy proxy(server_.Port(), FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    qeltest::HttpReply whole = qeltest::FetchUrl("http://127.0.0.1:" + std::to_string(proxy.Port()) + "/item");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, std::string(500, 'b'));

    ASSERT_TRUE(proxy.Next(1, "cut 20"));
    int fd = Connect(proxy.Port(), SOCK_STREAM);
    std::string get = "GET /item HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(send(fd, get.data(), get.size(), 0), static_cast<ssize_t>(get.size()));
    bool ended = false;
    EXPECT_EQ(ReadFor(fd, 5000, &ended), "HTTP/1.1 200 OK\r\nCon");
    EXPECT_TRUE(ended);
    close(fd);

    qeltest::FaultProxyStats stats = proxy.Stats();
    EXPECT_EQ(stats.Requests("pass"), 1);
    EXPECT_EQ(stats.Requests("cut"), 1);
    EXPECT_EQ(stats.requestsTotal, 2);
    EXPECT_EQ(stats.connectionsTotal, 2);
    EXPECT_TRUE(proxy.ResetStats());
    EXPECT_EQ(proxy.Stats().requestsTotal, 0);
}

TEST_F(FaultProxyTest, HoldDeliversAndNeverAnswers)
{
    FaultProxy proxy(server_.Port(), FaultProxyOptions{.http = true, .mode = "hold"});
    int fd = Connect(proxy.Port(), SOCK_STREAM);
    std::string get = "GET /item HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(send(fd, get.data(), get.size(), 0), static_cast<ssize_t>(get.size()));
    EXPECT_TRUE(proxy.WaitRequests(1));
    EXPECT_TRUE(server_.WaitForRequests(1, std::chrono::seconds(10)));
    bool ended = true;
    EXPECT_EQ(ReadFor(fd, 1000, &ended), "");
    EXPECT_FALSE(ended);
    close(fd);
    EXPECT_FALSE(proxy.WaitRequests(2, 0.2));
}

TEST_F(FaultProxyTest, RefusesWhatItDoesNotKnow)
{
    FaultProxy proxy(server_.Port());
    EXPECT_FALSE(proxy.Mode("sometimes"));
    EXPECT_FALSE(proxy.Next(1, "cut"));
    EXPECT_EQ(proxy.Command("mode hold now").rfind("error ", 0), 0u);
    EXPECT_TRUE(proxy.Mode("silent existing"));
}

TEST(FaultProxyUdpTest, DropsTheAnswerOfAHeldDatagram)
{
    QelPeer::UdpEchoServer echo;
    FaultProxy proxy(echo.Port(), FaultProxyOptions{.udp = true});
    int fd = Connect(proxy.Port(), SOCK_DGRAM);
    ASSERT_TRUE(proxy.Next(1, "hold"));
    ASSERT_EQ(send(fd, "one", 3, 0), 3);
    EXPECT_EQ(ReadFor(fd, 500), "");
    ASSERT_EQ(send(fd, "two", 3, 0), 3);
    EXPECT_EQ(ReadFor(fd, 500), "two");
    close(fd);
    EXPECT_EQ(proxy.Stats().Requests("hold"), 1);
}

// A peer started later must not keep an earlier one's standard input open:
// the earlier one ends when its own object goes, whatever lives after it.
TEST_F(FaultProxyTest, AnEarlierProxyEndsWhileALaterOneLives)
{
    auto earlier = std::make_unique<FaultProxy>(server_.Port());
    auto later = std::make_unique<FaultProxy>(server_.Port());
    ASSERT_TRUE(earlier->Started());
    ASSERT_TRUE(later->Started());
    auto ended = std::async(std::launch::async, [&earlier] { earlier.reset(); });
    bool inTime = ended.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!inTime) later.reset();  // its end lets the earlier one end too
    ended.wait();
    EXPECT_TRUE(inTime) << "the earlier proxy did not end while the later one lived";
}

}  // namespace
