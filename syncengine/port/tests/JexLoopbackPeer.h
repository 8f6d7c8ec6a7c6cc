#pragma once
// Loopback peers of the port's network tests: a raw TCP listener that closes
// each connection at once or keeps it and reads it to the end, a recorder of
// the network manager's link, and a test fixture that puts the host's
// network and Wi-Fi stand-ins back after a test.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "JexDwmClientPlatformContext.h"
#include "JexDwmDebugConfig.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Net/Wifi/WifiManager.h"
#include "qeltest/QelTest.h"

constexpr uint32_t kLocalhost = 0x7F000001u;
// Another loopback address: sockets to it run on the network manager's link
// like relay sockets.
constexpr uint32_t kOtherLoopback = 0x7F000002u;

// A raw TCP listener on a loopback address: each accepted connection is
// closed at once (peer close), or kept and read to the end.
class RawPeer {
 public:
  RawPeer(uint32_t address, bool closeAtOnce) : m_closeAtOnce(closeAtOnce) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(address);
    EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&in), sizeof in), 0);
    EXPECT_EQ(listen(m_fd, 4), 0);
    socklen_t length = sizeof in;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&in), &length);
    m_port = ntohs(in.sin_port);
    m_thread = std::thread([this] {
      int client = accept(m_fd, nullptr, nullptr);
      if (client < 0) return;
      if (!m_closeAtOnce) {
        char buffer[4096];
        for (ssize_t n; (n = read(client, buffer, sizeof buffer)) > 0;) m_bytes += n;
      }
      close(client);
    });
  }
  ~RawPeer() {
    shutdown(m_fd, SHUT_RDWR);
    close(m_fd);
    m_thread.join();
  }
  uint16_t port() const { return m_port; }

 private:
  bool m_closeAtOnce;
  int m_fd;
  uint16_t m_port = 0;
  std::atomic<long> m_bytes{0};
  std::thread m_thread;
};

struct LinkRecorder : public JexNetworkLinkListener {
  std::vector<JexResult> established;
  int lost = 0;
  void onNetworkLinkEstablished(JexResult r) override { established.push_back(r); }
  void onNetworkLinkLost() override { ++lost; }
};

class JexNetworkTest : public qeltest::HostRootTest {
 protected:
  void TearDown() override {
    Qel::Net::NetConnectionHost::Reset();
    Qel::Net::Wifi::WifiHost::SetDisconnected();
    Qel::Net::Wifi::WifiHost::SetActivated(false);
    // Contexts made by a test read the debug settings of its host root.
    JexDwmDebugConfig::destroyDebugConfig();
    HostRootTest::TearDown();
  }
};
