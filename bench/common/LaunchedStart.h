#pragma once
// A deliverable started as a user starts it: the host launcher spawned as
// a new process in a host root, timed from the spawn until its first form
// is drawn and the application answers input: the platform reports the
// form drawn (QEL_FORM_REPORT_FD, platform/docs/test-seams.md), and the
// control channel is then asked for the application's state until it
// answers that the application is in the foreground, which it does once the
// main loop has run what the start queued before it (the foreground's work
// included), as a user's first tap would wait for it. The resident memory
// is that process's own, read then. The application is then ended through
// its control channel (app.terminate), as a user ends it, and its exit
// awaited outside the timing.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "qeltest/ChannelClient.h"
#include "qeltest/Loopback.h"

namespace qelbench {

// What to start: the deliverable's library, its package resource folder
// (empty: the root's own Res), the host root, and the name the report
// gives the form that counts as its first ("-" for a form without a name;
// forms drawn before it, such as an empty form the frame holds while the
// first screen is made, do not count).
struct Launch {
    std::string library;
    std::string resources;
    std::string root;
    std::string firstForm;
};

struct LaunchFigure {
    bool reached = false;
    double drawnSeconds = 0;   // from the spawn to the first form drawn
    double seconds = 0;        // from the spawn until it then answered
    long rssKib = 0;           // the process's resident memory then
    std::string failure;       // what went wrong, when not reached
};

inline long long MonotonicNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The launcher for `launch` with the report's pipe as descriptor 3 and its
// output and errors appended to <root>.log. The spawn's result (0: started).
// The store's agent link takes a free port, sending to one this program
// holds that nothing answers from: never the phone's, which a test or
// benchmark beside may hold.
inline int SpawnLauncher(const Launch& launch, int reportFd, pid_t& child)
{
    static const qeltest::HeldUdpPort silentAgent;
    std::vector<std::string> words = {QEL_LAUNCHER_PATH, "--root", launch.root};
    if (!launch.resources.empty()) words.insert(words.end(), {"--res", launch.resources});
    words.push_back(launch.library);
    std::vector<char*> args;
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QEL_FORM_REPORT_FD=", 19) != 0 && std::strncmp(*e, "QEL_STORE_AGENT_PORTS=", 22) != 0)
            env.emplace_back(*e);
    env.emplace_back("QEL_FORM_REPORT_FD=3");
    env.emplace_back("QEL_STORE_AGENT_PORTS=0," + std::to_string(silentAgent.Port()));
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string log = launch.root + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, reportFd, 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    int spawned = posix_spawn(&child, QEL_LAUNCHER_PATH, &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

// The resident memory of process `pid` in KiB (0 when unknown).
inline long ProcessResidentKiB(pid_t pid)
{
    std::FILE* statm = std::fopen(("/proc/" + std::to_string(pid) + "/statm").c_str(), "r");
    long size = 0, resident = 0;
    if (statm == nullptr) return 0;
    const bool read = std::fscanf(statm, "%ld %ld", &size, &resident) == 2;
    std::fclose(statm);
    return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Asks the application's state until it is in the foreground: the loop
// has run the start's queued work. False when the channel failed or
// `bound` passed.
inline bool AwaitForeground(qeltest::ChannelClient& channel, std::chrono::milliseconds bound, std::string& answer)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (channel.Connected()) {
        answer = channel.Ask("app.state");
        if (answer == "ok foreground") return true;
        if (answer.rfind("ok ", 0) != 0 || std::chrono::steady_clock::now() >= end) return false;
        usleep(1000);
    }
    answer = "no control channel";
    return false;
}

// Waits up to `bound` for the child's exit; kills it after that. True when
// it exited by itself with status 0.
inline bool AwaitExit(pid_t child, std::chrono::milliseconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0) return false;
        if (std::chrono::steady_clock::now() >= end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        usleep(2000);
    }
}

// Reads the report's lines until the first form's; its figures into
// `figure`. False when the process closed the report first (it ended) or
// `bound` passed.
inline bool ReadFirstForm(int fd, const Launch& launch, long long spawnedAt, std::chrono::milliseconds bound,
                          LaunchFigure& figure)
{
    const long long end = MonotonicNanoseconds() + static_cast<long long>(bound.count()) * 1000000LL;
    std::string pending, seen;
    for (;;) {
        std::size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            long long at = 0;
            long kib = 0;   // the process's own figure at the drawing
            int consumed = 0;
            if (std::sscanf(line.c_str(), "%lld %ld %n", &at, &kib, &consumed) != 2) continue;
            const std::string name = line.substr(static_cast<std::size_t>(consumed));
            if (name != launch.firstForm) {
                seen += (seen.empty() ? "" : ", ") + name;
                continue;
            }
            figure.drawnSeconds = static_cast<double>(at - spawnedAt) * 1e-9;
            return true;
        }
        const long long left = end - MonotonicNanoseconds();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left / 1000000 + 1)) <= 0) {
            figure.failure = "no form " + launch.firstForm + " within the bound (drawn: " + seen + ")";
            return false;
        }
        char chunk[512];
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) {
            figure.failure = "ended before its form " + launch.firstForm + " (drawn: " + seen + ")";
            return false;
        }
        pending.append(chunk, static_cast<std::size_t>(n));
    }
}

// One start of `launch` to its first form. With `settle`, the application
// is left to finish what its start set off (its screen unchanged for half
// a second: the control channel's "ui wait settled", up to a minute)
// before it is ended, so that a first start leaves its root as a user's
// first start would.
inline LaunchFigure LaunchToFirstForm(const Launch& launch, bool settle = false,
                                      std::chrono::milliseconds bound = std::chrono::milliseconds(30000))
{
    LaunchFigure figure;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        figure.failure = "no pipe";
        return figure;
    }
    pid_t child = 0;
    const long long spawnedAt = MonotonicNanoseconds();
    const int spawned = SpawnLauncher(launch, fds[1], child);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        figure.failure = std::string("the launcher did not start: ") + std::strerror(spawned);
        return figure;
    }
    figure.reached = ReadFirstForm(fds[0], launch, spawnedAt, bound, figure);
    if (figure.reached) {
        qeltest::ChannelClient channel(launch.root + "/control.sock");
        std::string state;
        if (AwaitForeground(channel, bound, state)) {
            figure.seconds = static_cast<double>(MonotonicNanoseconds() - spawnedAt) * 1e-9;
            figure.rssKib = ProcessResidentKiB(child);
            // A screen that keeps changing for the whole bound (an animation
            // waiting on a peer that is not there) is ended as it is.
            if (settle) channel.Ask("ui wait settled 60");
            const std::string ended = channel.Ask("app.terminate");
            if (ended != "ok") figure.failure = "app.terminate answered \"" + ended + "\"";
        } else {
            figure.failure = "app.state answered \"" + state + "\"";
        }
    }
    // A form drawn after this one finds the pipe closed: the platform's
    // report takes that as a watcher gone (EPIPE, no signal).
    close(fds[0]);
    if (!figure.reached || !figure.failure.empty()) kill(child, SIGKILL);
    const bool exited = AwaitExit(child, std::chrono::milliseconds(30000));
    if (figure.reached && figure.failure.empty() && !exited)
        figure.failure = "did not end cleanly (see " + launch.root + ".log)";
    if (!figure.failure.empty()) figure.reached = false;
    return figure;
}

}  // namespace qelbench
