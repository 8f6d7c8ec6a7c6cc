#include "DownloadServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "qeltest/QelTest.h"

namespace sonaratest {

DownloadServer::DownloadServer(const std::string& filesDir) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execl("/usr/bin/python3", "python3", SONARA_DOWNLOAD_SERVER, "--files", filesDir.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    stdinFd_ = in[1];
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    size_t at = line.find("\"port\": ");
    if (at != std::string::npos) port_ = std::atoi(line.c_str() + at + 8);
}

DownloadServer::~DownloadServer() {
    if (stdinFd_ >= 0) close(stdinFd_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

void DownloadServer::Behave(const std::string& json) const {
    qeltest::RunShell("curl -s -X POST --data-binary '" + json + "' " + Url("/__control/behave") + " >/dev/null");
}

std::string DownloadServer::Requests() const { return qeltest::RunShell("curl -s " + Url("/__control/requests")); }

}  // namespace sonaratest
