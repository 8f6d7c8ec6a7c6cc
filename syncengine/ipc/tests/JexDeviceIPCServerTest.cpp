// The IPC servers from outside: the independent python client talks to the
// binary, XML and packet observer servers over loopback, as a local
// application would.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "JexIPCPeerCredentials.h"
#include "JexIPCServerTestSupport.h"

using ipctest::IPCServerTest;

namespace {
// Scenarios that run against the same engine set-up.
const char* const kScenarios[] = {"dispatch", "framing", "events", "held", "observer"};
}  // namespace

TEST_F(IPCServerTest, ScenariosOfTheIndependentClient) {
  for (const char* scenario : kScenarios) {
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                startEngine();
                std::string output;
                EXPECT_EQ(runScenario(scenario, output), 0) << scenario << ":\n" << output;
                stopEngine();
              }),
              E_SUCCESS);
  }
}

TEST_F(IPCServerTest, NotificationsOfAcceptAndCloseAndListeningServers) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startEngine();
              auto& seen = context->observer->notifications;
              EXPECT_EQ(std::count(seen.begin(), seen.end(), 32u), 3);
              std::string output;
              ASSERT_EQ(runScenario("held", output), 0) << output;
              EXPECT_TRUE(qeltest::RunLoopUntil([&] { return std::count(seen.begin(), seen.end(), 29u) == 2; }));
              EXPECT_EQ(std::count(seen.begin(), seen.end(), 28u), 2);
              // Closed connections stay listed until the next accept.
              EXPECT_EQ(binary->getNumConnections() + xml->getNumConnections(), 0u);
              EXPECT_EQ(binary->getConnections().size(), 1u);
              stopEngine();
            }),
            E_SUCCESS);
}

TEST_F(IPCServerTest, ForeignUserRefusedUnlessAllowListed) {
  if (geteuid() != 0) GTEST_SKIP() << "connecting as another user needs root";
  constexpr int kNobody = 65534;
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startEngine();
              std::string output;
              EXPECT_EQ(runScenario("foreign", output, kNobody), 0) << output;
              EXPECT_EQ(binary->getNumConnections(), 0u);
              EXPECT_TRUE(binary->getConnections().empty());
              auto& seen = context->observer->notifications;
              EXPECT_EQ(std::count(seen.begin(), seen.end(), 28u), 0);
              manager->getPolicy().allowedUids.push_back(kNobody);
              output.clear();
              EXPECT_EQ(runScenario("allowed", output, kNobody), 0) << output;
              output.clear();
              EXPECT_EQ(runScenario("device_foreign", output, kNobody), 0) << output;
              stopEngine();
            }),
            E_SUCCESS);
}

// The owner of a loopback connection's other end, from the kernel; a
// connection that does not exist has none.
TEST(IPCPeerCredentials, TheOwnerOfTheOtherEndIsFoundAndAnUnknownEndHasNone) {
  const int server = socket(AF_INET, SOCK_STREAM, 0), client = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(server, 4), 0);
  ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const int accepted = accept(server, nullptr, nullptr);
  sockaddr_in own{}, peer{};
  length = sizeof own;
  getsockname(accepted, reinterpret_cast<sockaddr*>(&own), &length);
  length = sizeof peer;
  getpeername(accepted, reinterpret_cast<sockaddr*>(&peer), &length);
  const JexSockAddrIN local(ntohl(own.sin_addr.s_addr), ntohs(own.sin_port));
  const JexSockAddrIN remote(ntohl(peer.sin_addr.s_addr), ntohs(peer.sin_port));
  EXPECT_EQ(JexIPCLookupPeerUid(remote, local), JexIPCOwnUid());
  EXPECT_EQ(JexIPCLookupPeerUid(JexSockAddrIN(ntohl(peer.sin_addr.s_addr), 1), local), -1);
  for (int fd : {accepted, client, server}) close(fd);
}

TEST_F(IPCServerTest, DeviceAdapterFromTheIndependentClient) {
  // 25 files in a shared folder, one sub-folder, and the engine's own data.
  auto make = [](const char16_t* path, bool folder) {
    std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path));
    if (folder) return file->createDir();
    if (!file->create(1, JexAbstractFile::kAccessWrite, 0)) return false;
    file->write(reinterpret_cast<const uint8_t*>("12345"), 5);
    file->close();
    return true;
  };
  ASSERT_TRUE(make(u"/Media/Others/Listing", true));
  for (int i = 1; i <= 25; ++i) {
    const std::string name = "/Media/Others/Listing/file" + std::to_string(100 + i) + ".txt";
    ASSERT_TRUE(make(std::u16string(name.begin(), name.end()).c_str(), false));
  }
  ASSERT_TRUE(make(u"/Media/Others/victim.txt", false));
  ASSERT_TRUE(make(u"/Home/data/secret.bin", false));
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startEngine();
              std::string output;
              EXPECT_EQ(runScenario("device", output), 0) << output;
              stopEngine();
            }),
            E_SUCCESS);
  EXPECT_FALSE(std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Media/Others/victim.txt"))->exists());
  EXPECT_TRUE(std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data/secret.bin"))->exists());
}
