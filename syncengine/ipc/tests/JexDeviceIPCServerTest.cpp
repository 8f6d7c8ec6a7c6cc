// The IPC servers from outside: the independent python client talks to the
// binary, XML and packet observer servers over loopback, as a local
// application would.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "JexIPCPeerCredentials.h"
#include "JexIPCServerTestSupport.h"
#include "qeltest/Loopback.h"

using ipctest::IPCServerTest;

namespace {
// Scenarios that run against the same engine set-up.
const char* const kScenarios[] = {"dispatch", "framing", "events", "held", "observer"};
constexpr int kNobody = 65534;

// Loopback connections to a port made by a child process running as
// another user (root only): they stay open until release().
class ForeignClients {
 public:
  ForeignClients(uint16_t port, int uid, int count) {
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) return;
    m_child = fork();
    if (m_child == 0) {
      // Only system calls from here on: the child of a threaded process.
      close(ready[0]);
      close(hold[1]);
      char made = 0;
      if (setgid(uid) == 0 && setuid(uid) == 0)
        for (int i = 0; i < count; ++i) made = static_cast<char>(made + (qeltest::ConnectLoopback(port) >= 0));
      if (write(ready[1], &made, 1) != 1) _exit(1);
      char end;
      while (read(hold[0], &end, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    m_hold = hold[1];
    char made = 0;
    if (m_child > 0 && read(ready[0], &made, 1) == 1) m_made = made;
    close(ready[0]);
  }
  ~ForeignClients() { release(); }
  int made() const { return m_made; }
  void release() {
    if (m_hold >= 0) close(m_hold);
    m_hold = -1;
    if (m_child > 0) waitpid(m_child, nullptr, 0);
    m_child = -1;
  }

 private:
  pid_t m_child = -1;
  int m_hold = -1;
  int m_made = 0;
};

// A listening loopback socket and the ends of the connections it accepted.
struct AcceptedEnds {
  int server = socket(AF_INET, SOCK_STREAM, 0);
  uint16_t port = 0;
  std::vector<int> accepted;
  std::vector<JexIPCConnectionEnds> ends;
  AcceptedEnds() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(server, 256);
    getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  ~AcceptedEnds() {
    for (int fd : accepted) close(fd);
    close(server);
  }
  void accept(int count) {
    for (int i = 0; i < count; ++i) {
      const int fd = ::accept(server, nullptr, nullptr);
      sockaddr_in own{}, peer{};
      socklen_t length = sizeof own;
      getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length);
      length = sizeof peer;
      getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length);
      accepted.push_back(fd);
      ends.push_back({ntohl(peer.sin_addr.s_addr), ntohs(peer.sin_port), ntohl(own.sin_addr.s_addr), ntohs(own.sin_port)});
    }
  }
};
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

// Lets the process open at least 4096 files; false when it may not.
bool allowManyFiles() {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return false;
  if (files.rlim_cur < 4096 && files.rlim_max >= 4096) {
    files.rlim_cur = 4096;
    if (setrlimit(RLIMIT_NOFILE, &files) != 0) return false;
  }
  return files.rlim_cur >= 4096;
}

TEST_F(IPCServerTest, ManyClientsEndingAtOnceAreToldOfInTurn) {
  // Each end is broadcast to the clients left, and a broadcast that meets
  // another ended client tells of that end too: after it, not inside it,
  // or the ends of 1,500 clients nest 1,500 deep and overflow the stack.
  if (!allowManyFiles()) GTEST_SKIP() << "fewer than 4096 files may be open";
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startEngine();
              std::string output;
              EXPECT_EQ(runScenario("many_ends", output), 0) << output;
              stopEngine();
            }),
            E_SUCCESS);
}

TEST_F(IPCServerTest, AClientPastTheMostServedIsClosedAndTheOthersGoOn) {
  if (!allowManyFiles()) GTEST_SKIP() << "fewer than 4096 files may be open";
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startEngine();
              std::string output;
              EXPECT_EQ(runScenario("too_many", output), 0) << output;
              stopEngine();
            }),
            E_SUCCESS);
}

TEST_F(IPCServerTest, ALongAnswerBeingReadIsNeverCutWhileAClientThatReadsNothingIs) {
  // What counts against a client that reads nothing is what it did not
  // ask for: a client reading a 4 MB answer slowly while events go keeps
  // its connection, one that reads nothing is cut by a flood of events.
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startEngine();
              std::string output;
              EXPECT_EQ(runScenario("long_answer", output), 0) << output;
              stopEngine();
            }),
            E_SUCCESS);
}

TEST_F(IPCServerTest, ABurstOfEventsInOneTurnCutsNoClientThatReadsThem) {
  // The engine queues a sync package's changes in one turn of its loop,
  // which sends none of them: past the bound for a client that reads
  // nothing, yet no sign of one until its socket stops taking them.
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startEngine();
              std::string output;
              EXPECT_EQ(runScenario("burst", output), 0) << output;
              stopEngine();
            }),
            E_SUCCESS);
}

TEST_F(IPCServerTest, PacketsOfManyClientsThatHaveNotEndedAreBoundTogether) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startEngine();
              std::string output;
              EXPECT_EQ(runScenario("shared_budget", output), 0) << output;
              stopEngine();
            }),
            E_SUCCESS);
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

// Many connections asked about together (more than one send's worth): each
// gets its own peer's owner, an end that does not exist none, and a peer of
// another user (when the test may make one) that user.
TEST(IPCPeerCredentials, ConnectionsAskedTogetherEachGetTheirOwnPeersOwner) {
  AcceptedEnds server;
  std::vector<int> clients;
  for (int i = 0; i < 70; ++i) clients.push_back(qeltest::ConnectLoopback(server.port));
  server.accept(70);
  std::vector<int64_t> expected(70, JexIPCOwnUid());
  std::unique_ptr<ForeignClients> foreign;
  if (geteuid() == 0) {
    foreign = std::make_unique<ForeignClients>(server.port, kNobody, 3);
    ASSERT_EQ(foreign->made(), 3);
    server.accept(3);
    expected.insert(expected.end(), 3, kNobody);
  }
  // An end no socket has, between the others.
  JexIPCConnectionEnds unknown = server.ends[5];
  unknown.peerPort = 1;
  server.ends.insert(server.ends.begin() + 6, unknown);
  expected.insert(expected.begin() + 6, -1);
  for (size_t count : {server.ends.size(), size_t{2}, size_t{1}}) {
    std::vector<int64_t> uids(count, -3);
    JexIPCLookupPeerUids(server.ends.data(), count, uids.data());
    EXPECT_EQ(uids, std::vector<int64_t>(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(count)));
  }
  for (int fd : clients) close(fd);
}

// Connections waiting together are admitted together: those of the
// engine's user are taken and answered, another user's are refused.
TEST_F(IPCServerTest, ABurstOfConnectionsIsAdmittedTogetherAndAnotherUsersRefused) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startEngine();
              const uint16_t port = binary->getListeningPort();
              std::unique_ptr<ForeignClients> foreign;
              if (geteuid() == 0) foreign = std::make_unique<ForeignClients>(port, kNobody, 2);
              std::vector<int> own;
              for (int i = 0; i < 6; ++i) own.push_back(qeltest::ConnectLoopback(port));
              if (foreign) EXPECT_EQ(foreign->made(), 2);
              EXPECT_TRUE(qeltest::RunLoopUntil([&] { return binary->getNumConnections() == own.size(); }));
              EXPECT_EQ(binary->getConnections().size(), own.size());
              auto& seen = context->observer->notifications;
              EXPECT_EQ(std::count(seen.begin(), seen.end(), 28u), static_cast<long>(own.size()));
              // The server goes on serving.
              std::string output;
              EXPECT_EQ(runScenario("dispatch", output), 0) << output;
              for (int fd : own) close(fd);
              if (foreign) foreign->release();
              stopEngine();
            }),
            E_SUCCESS);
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
