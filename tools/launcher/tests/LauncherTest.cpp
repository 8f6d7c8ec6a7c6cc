// Runs qel-launch as a separate process on the probe deliverable.

#include <gtest/gtest.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "qeltest/FullDisk.h"
#include "qeltest/QelTest.h"

extern char** environ;

namespace {

class LauncherTest : public qeltest::HostRootTest {
protected:
    pid_t Spawn(std::vector<std::string> args) {
        args.insert(args.begin(), QEL_LAUNCH_PATH);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, QEL_LAUNCH_PATH, nullptr, nullptr, argv.data(), environ), 0);
        return pid;
    }
    int Wait(pid_t pid) {
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status));
        return WEXITSTATUS(status);
    }
    int Run(const std::vector<std::string>& args) { return Wait(Spawn(args)); }
    // Sends one command line on the channel `fd` and reads its reply.
    static std::string Command(int fd, const std::string& line) {
        std::string text = line + "\n";
        EXPECT_EQ(send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
        std::string reply;
        char c;
        while (recv(fd, &c, 1, 0) == 1 && c != '\n') reply += c;
        return reply;
    }
    // Spawns the launcher with QEL_FORM_REPORT_FD=3 naming `reportFd`.
    pid_t SpawnReporting(std::vector<std::string> args, int reportFd) {
        args.insert(args.begin(), QEL_LAUNCH_PATH);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"QEL_FORM_REPORT_FD=3"};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "QEL_FORM_REPORT_FD=", 19) != 0) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, reportFd, 3);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, QEL_LAUNCH_PATH, &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // Connects to the launched application's channel once it appears.
    int ConnectChannel() {
        const std::string path = Root() + "/control.sock";
        for (int attempt = 0; attempt < 500; ++attempt) {
            int candidate = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            if (connect(candidate, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return candidate;
            close(candidate);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
};

// Runs tools/ctl with the words; its output and exit status.
std::pair<std::string, int> Ctl(const std::string& words) {
    std::string command = std::string(QEL_CTL_PATH) + " " + words + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
    int status = pipe ? pclose(pipe) : -1;
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST_F(LauncherTest, NormalLaunchPassesNameIdAndDefaultArguments) {
    EXPECT_EQ(Run({"--root", Root(), "--app-id", "p7q8r9s0t1", QEL_PROBE_PATH}), 0);
    EXPECT_EQ(ReadFile("Home/probe.txt"),
              "name=qel_launch_probe\nid=p7q8r9s0t1\narg=qel.launch.NORMAL\narg=qel.operation.MAIN\n");
}

TEST_F(LauncherTest, AnAppControlLaunchGetsItsLaunchList) {
    EXPECT_EQ(Run({"--root", Root(), QEL_PROBE_PATH, "--appcontrol", "lumora.appcontrol.SHARE",
                   "lumora.appcontrol.operation.SAVECONTENT", "caller.app", "c-42"}),
              0);
    EXPECT_EQ(ReadFile("Home/probe.txt"),
              "name=qel_launch_probe\nid=qel_launch_probe\narg=qel.launch.APPCONTROL\n"
              "arg=lumora.appcontrol.operation.SAVECONTENT\narg=lumora.appcontrol.SHARE\narg=caller.app\narg=1\n"
              "arg=c-42\n");
    EXPECT_EQ(Run({"--root", Root(), QEL_PROBE_PATH, "--appcontrol", "only.id"}), 2);
}

TEST_F(LauncherTest, ExitCodesFollowTheResult) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {{"--root", Root(), QEL_PROBE_PATH, "push", "qel.operation.MAIN", "{requestType=WebOTADL}"}, 0},
        {{"--root", Root(), QEL_PROBE_PATH, "badarg"}, 0x75},   // low bits of 0xA0000775
        {{"--root", Root(), QEL_PROBE_PATH, "refuse"}, 1},      // E_FAILURE has no low bits
        {{"--root", Root(), "/nonexistent/libNothing.so"}, 2},
        {{"--root", Root()}, 2},
        // Endpoint maps: a well-formed one is taken, a malformed one refused.
        {{"--root", Root(), "--map", "store.example:443=4443", QEL_PROBE_PATH}, 0},
        {{"--root", Root(), "--map", "store.example=4443", QEL_PROBE_PATH}, 2},
        {{"--root", Root(), "--map", "store.example:0=4443", QEL_PROBE_PATH}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.args), c.exitCode) << c.args.back();
}

TEST_F(LauncherTest, ControlChannelDrivesTheLaunchedApplication) {
    pid_t pid = Spawn({"--root", Root(), QEL_PROBE_PATH, "wait"});
    // The socket appears once the application runs; connect when it does.
    int fd = ConnectChannel();
    ASSERT_GE(fd, 0) << "the control channel never appeared";
    auto command = [fd](const std::string& line) { return Command(fd, line); };
    EXPECT_EQ(command("app.state"), "ok foreground");
    EXPECT_EQ(command("app.terminate"), "ok");
    close(fd);
    EXPECT_EQ(Wait(pid), 0);
}

// A TERM or an INT to the launcher (a stop from a shell or a supervisor)
// ends the application as app.terminate does: its terminating step runs,
// its control channel goes and the launcher exits 0.
TEST_F(LauncherTest, ATermOrAnIntStopsTheApplicationAsATerminateDoes) {
    for (int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        pid_t pid = Spawn({"--root", Root(), QEL_PROBE_PATH, "wait"});
        int fd = ConnectChannel();
        ASSERT_GE(fd, 0) << "the control channel never appeared";
        EXPECT_EQ(Command(fd, "app.state"), "ok foreground");
        close(fd);
        ASSERT_EQ(kill(pid, number), 0);
        EXPECT_EQ(Wait(pid), 0);
        EXPECT_EQ(ReadFile("Home/ended.txt"), "ended\n");
        struct stat info;
        EXPECT_NE(lstat((Root() + "/control.sock").c_str(), &info), 0) << "the control socket stayed";
        ASSERT_EQ(unlink((Root() + "/Home/ended.txt").c_str()), 0);
    }
}

TEST_F(LauncherTest, CtlToolDrivesTheLaunchedApplication) {
    pid_t pid = Spawn({"--root", Root(), QEL_PROBE_PATH, "wait"});
    int fd = ConnectChannel();
    ASSERT_GE(fd, 0) << "the control channel never appeared";
    close(fd);
    const std::string root = "--root '" + Root() + "'";
    EXPECT_EQ(Ctl(root + " app.state"), std::make_pair(std::string("ok foreground\n"), 0));
    // Words with blanks arrive as one word.
    EXPECT_EQ(Ctl(root + " app.event 7 'two words'"), std::make_pair(std::string("ok\n"), 0));
    EXPECT_EQ(Ctl(root + " no.such.command"), std::make_pair(std::string("error unknown command no.such.command\n"), 1));
    EXPECT_EQ(Ctl(root + " app.terminate"), std::make_pair(std::string("ok\n"), 0));
    EXPECT_EQ(Wait(pid), 0);
    // Nothing runs any more.
    EXPECT_EQ(Ctl(root + " app.state").second, 2);
}

// The platform's form report, as the launch benchmarks read it: one line
// "<CLOCK_MONOTONIC ns> <resident KiB> <form name>" once the form is drawn,
// none for its repaints (a question opened over it and answered); and a
// watcher that closed its end of the pipe before the form was drawn ends
// nothing (no SIGPIPE): the application answers and ends as before.
TEST_F(LauncherTest, TheFormReportTellsEachFormDrawnOnce) {
    for (bool watching : {true, false}) {
        SCOPED_TRACE(watching ? "watched" : "the watcher gone");
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        if (!watching) close(fds[0]);
        timespec before{};
        clock_gettime(CLOCK_MONOTONIC, &before);
        pid_t pid = SpawnReporting({"--root", Root(), QEL_PROBE_PATH, "form"}, fds[1]);
        close(fds[1]);
        int fd = ConnectChannel();
        ASSERT_GE(fd, 0) << "the control channel never appeared";
        auto command = [fd](const std::string& line) { return Command(fd, line); };
        EXPECT_EQ(command("ui tap IDC_ASK"), "ok message box shown");
        EXPECT_EQ(command("ui answer Yes"), "ok");
        EXPECT_EQ(command("ui wait settled 30"), "ok");
        EXPECT_EQ(command("app.terminate"), "ok");
        close(fd);
        EXPECT_EQ(Wait(pid), 0);
        timespec after{};
        clock_gettime(CLOCK_MONOTONIC, &after);
        if (!watching) continue;
        std::string report;
        char chunk[256];
        for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) report.append(chunk, n);
        close(fds[0]);
        long long at = 0;
        long kib = 0;
        char name[64] = {};
        ASSERT_EQ(std::sscanf(report.c_str(), "%lld %ld %63s", &at, &kib, name), 3) << report;
        EXPECT_EQ(report.find('\n'), report.size() - 1) << "one line only: " << report;
        EXPECT_GT(at, before.tv_sec * 1000000000LL + before.tv_nsec);
        EXPECT_LT(at, after.tv_sec * 1000000000LL + after.tv_nsec);
        EXPECT_GT(kib, 1024) << "the process's own resident memory";
        EXPECT_STREQ(name, "IDF_PROBE");
    }
}

// The application log filled well past its rotation size, with no limit on
// file sizes, under a limit below that size, and under a limit of 0 (no
// write can succeed): the application runs to its end every time, and the
// log keeps the latest entries whole in at most two owner-only files.
TEST_F(LauncherTest, TheLogRotatesAndAFileSizeLimitNeverEndsTheApplication) {
    constexpr long kRotation = 1 << 20;
    for (long limit : {-1L, 256L * 1024, 0L}) {
        const std::string root = Root() + "/limit" + std::to_string(limit);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        if (limit >= 0) {
            rlimit lowered = saved;
            lowered.rlim_cur = static_cast<rlim_t>(limit);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
        }
        // The log's copy on standard error goes nowhere.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args{QEL_LAUNCH_PATH, "--root", root, "--app-id", "logprobe", QEL_PROBE_PATH, "log"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        int spawned = posix_spawn(&pid, QEL_LAUNCH_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
        ASSERT_EQ(spawned, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "limit " << limit << " status " << status;

        const std::string log = root + "/Log/logprobe.log";
        std::string current = qeltest::RunShell("cat '" + log + "' 2>/dev/null");
        std::string earlier = qeltest::RunShell("cat '" + log + ".1' 2>/dev/null");
        if (limit == 0) {
            EXPECT_EQ(current + earlier, "") << "nothing can be written";
            continue;
        }
        const long most = limit > 0 ? limit : kRotation;
        for (const std::string& file : {log, log + ".1"}) {
            struct stat st {};
            ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
            EXPECT_LE(st.st_size, most) << file;
            // The earlier file was full when it was moved aside.
            if (file != log) EXPECT_GT(st.st_size, most / 2) << file;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
        }
        EXPECT_NE(current.find("probe done"), std::string::npos) << "limit " << limit;
        // Whole entries only: every line is one of the probe's.
        std::istringstream lines(earlier + "\n" + current);
        std::string line;
        int foreign = 0;
        while (std::getline(lines, line)) foreign += line.find("probe ") == std::string::npos ? 1 : 0;
        EXPECT_LE(foreign, 8) << "limit " << limit;   // the platform's own few lines
    }
}

// The application started on a really full disk, with no room and with
// 256 KiB left for the whole root: every write of its log, and of the
// launcher, fails with ENOSPC once the room is gone; it runs to its end
// all the same, and the log holds no more than the room.
TEST_F(LauncherTest, AReallyFullDiskNeverEndsTheApplication) {
    for (unsigned long long room : {0ULL, 256ULL * 1024}) {
        const std::string root = Root() + "/room" + std::to_string(room);
        qeltest::FullDisk disk(root);
        disk.Fill(room);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        for (const auto& [name, value] : disk.Environment()) env.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args{QEL_LAUNCH_PATH, "--root", root, "--app-id", "logprobe", QEL_PROBE_PATH, "log"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, QEL_LAUNCH_PATH, &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "room " << room << " status " << status;
        EXPECT_EQ(disk.Room(), 0) << "the log took all the room there was";
        long logged = 0;
        for (const std::string& file : {root + "/Log/logprobe.log", root + "/Log/logprobe.log.1"}) {
            struct stat st {};
            if (stat(file.c_str(), &st) == 0) logged += st.st_size;
        }
        EXPECT_LE(logged, static_cast<long>(room)) << "room " << room;
    }
}

}  // namespace
