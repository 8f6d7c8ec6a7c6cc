#pragma once
// Write-path tests run the writer in a forked child that reports each
// finished step as a line through a pipe; the parent collects the lines,
// kills the child (SIGKILL) once `killAfter` lines arrived (0: never) and
// waits for it. The child ends with _exit after `child` returns.

#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline void ReportLine(int fd, const std::string& text)
{
    std::string line = text + "\n";
    if (write(fd, line.data(), line.size()) < 0) _exit(1);
}

inline std::vector<std::string> CollectFromChild(int killAfter, const std::function<void(int fd)>& child)
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        signal(SIGXFSZ, SIG_IGN);   // a file over its size limit fails the write instead
        child(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::vector<std::string> lines;
    std::string pending;
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t at; (at = pending.find('\n')) != std::string::npos; pending.erase(0, at + 1))
            lines.push_back(pending.substr(0, at));
        if (killAfter > 0 && static_cast<int>(lines.size()) >= killAfter) {
            kill(pid, SIGKILL);
            killAfter = 0;
        }
    }
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return lines;
}
