// The sync engine service as a deliverable: started by the host launcher in
// its own process, stopped through the control channel, killed and
// relaunched by the supervisor while the watchdog counts.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "JexTestContext.h"
#include "qeltest/QelTest.h"

extern char** environ;

namespace {
class JexServiceTest : public qeltest::HostRootTest {
 protected:
  pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    return pid;
  }
  // The engine listens on free ports, never on its defaults.
  pid_t Launch() {
    jextest::IPCOnFreePorts();
    return Spawn({QEL_LAUNCH_PATH, "--root", Root(), "--res", JEX_RES_DIR, JEX_ENGINE_PATH});
  }
  pid_t Supervise() {
    jextest::IPCOnFreePorts();
    return Spawn({"/bin/bash", JEX_SUPERVISE_PATH, QEL_LAUNCH_PATH, Root(), JEX_RES_DIR, JEX_ENGINE_PATH});
  }
  int Wait(pid_t pid) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Polls a condition of another process (which cannot signal this one).
  static bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 1500; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  }
  bool Exists(const std::string& relative) { return access(HostPath(relative).c_str(), F_OK) == 0; }
  bool Contains(const std::string& relative, const std::string& text) {
    return Exists(relative) && ReadFile(relative).find(text) != std::string::npos;
  }
  // One command over the control channel; the reply line, empty when the
  // service does not answer.
  std::string Command(const std::string& line) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, HostPath("control.sock").c_str(), sizeof address.sun_path - 1);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      std::string text = line + "\n";
      if (write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
        char ch;
        while (read(fd, &ch, 1) == 1 && ch != '\n') reply += ch;
      }
    }
    close(fd);
    return reply;
  }
  bool Answers() { return Command("app.state").rfind("ok", 0) == 0; }
  pid_t SupervisedPid() {
    std::ifstream in(HostPath("supervised.pid"));
    pid_t pid = 0;
    in >> pid;
    return pid;
  }
};
}  // namespace

TEST_F(JexServiceTest, StartsWritesItsInfoFileAndLogAndStopsCleanly) {
  pid_t pid = Launch();
  ASSERT_TRUE(Eventually([&] { return Contains("Home/jexinfo.log", "jexver="); }));
  ASSERT_TRUE(Eventually([&] { return Answers(); }));
  // It writes the ports it took.
  ASSERT_TRUE(Eventually([&] { return Contains("Home/jexports.ini", "xml_port=") && !Contains("Home/jexports.ini", "xml_port=0"); }));
  EXPECT_EQ(ReadFile("Home/jexinfo.log"),
            "brand=default\ngsd=off\ngsdurl=https://gsd.norwend.com/gsd/gsdService/getPos\nhost=relay.example.net\njexver=1.0.0.1\n");
  EXPECT_EQ(Command("app.terminate"), "ok");
  EXPECT_EQ(Wait(pid), 0);
  const std::string log = ReadFile("Home/logs/jex.log");
  for (const char* line : {"log initialized. logbufferSize=10240, zipLogs=0",
                           "Jex client engine started. osVer=2.1.0, jexVer=1.0.0.1, relayHost=relay.example.net",
                           "---DeviceProfile---", "Jex client engine shutting down..."})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  // Identities never reach the log whole.
  EXPECT_EQ(log.find("356938035643809"), std::string::npos);
  EXPECT_EQ(log.find("310260000000001"), std::string::npos);
  EXPECT_NE(log.find("IMEI=***********3809"), std::string::npos);
  EXPECT_FALSE(Exists("Home/watchdog.dat"));
  EXPECT_FALSE(Exists("Home/jexports.ini"));  // the ports went with the servers
}

TEST_F(JexServiceTest, AStartWithoutRoomForItsStoresEndsAndSaysWhy) {
  // Files of at most 40 KiB, a write past it refused (not a signal): the
  // phone's stores cannot be made.
  jextest::IPCOnFreePorts();
  const std::string command = std::string("trap '' XFSZ; ulimit -f 40; exec '") + QEL_LAUNCH_PATH + "' --root '" + Root() +
                              "' --res '" + JEX_RES_DIR + "' '" + JEX_ENGINE_PATH + "'";
  pid_t pid = Spawn({"/bin/bash", "-c", command});
  EXPECT_NE(Wait(pid), 0);
  EXPECT_TRUE(Contains("Home/logs/jex.log",
                       "The sync engine cannot start: its data stores cannot be opened (is the storage full?); it ends"));
  // It did not stay around half started: no port of its own was opened.
  EXPECT_FALSE(Contains("Home/logs/jex.log", "async server now accepting connection"));
}

TEST_F(JexServiceTest, NoLaunchKeepsTheServiceIdle) {
  WriteFile("Home/jexdebug.ini", "[general]\nnolaunch=true\nuse_watchdog=1\n");
  pid_t pid = Launch();
  ASSERT_TRUE(Eventually([&] { return Answers(); }));
  EXPECT_EQ(Command("app.terminate"), "ok");
  EXPECT_EQ(Wait(pid), 0);
  EXPECT_FALSE(Exists("Home/logs"));
  EXPECT_FALSE(Exists("Home/watchdog.dat"));
  EXPECT_FALSE(Exists("Home/jexinfo.log"));
}

TEST_F(JexServiceTest, AKilledStartIsCountedAndTheSupervisorRelaunches) {
  WriteFile("Home/jexdebug.ini", "[general]\nuse_watchdog=1\n");
  pid_t supervisor = Supervise();
  ASSERT_TRUE(Eventually([&] { return SupervisedPid() > 0 && Answers(); }));
  EXPECT_EQ(ReadFile("Home/watchdog.dat"), "Count 1");
  pid_t first = SupervisedPid();
  ASSERT_EQ(kill(first, SIGKILL), 0);
  // The relaunched service finds the start that did not survive.
  ASSERT_TRUE(Eventually([&] { return SupervisedPid() != first && Contains("Home/watchdog.dat", "Count 2") && Answers(); }));
  EXPECT_EQ(Command("app.terminate"), "ok");
  EXPECT_EQ(Wait(supervisor), 0);
  EXPECT_EQ(ReadFile("Home/watchdog.dat"), "Count 0");
}
