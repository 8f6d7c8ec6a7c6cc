#include "ui/FormReport.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Qel/Ui/Controls/Form.h"

namespace Qel { namespace Ui { namespace Controls {

namespace {

// The descriptor named by QEL_FORM_REPORT_FD, or -1; read once.
int ReportDescriptor() {
    static const int fd = [] {
        const char* value = std::getenv("QEL_FORM_REPORT_FD");
        if (value == nullptr || *value < '0' || *value > '9') return -1;
        return std::atoi(value);
    }();
    return fd;
}

// Resident memory in KiB, from the second field of /proc/self/statm.
long ResidentKiB() {
    int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128];
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    text[n] = '\0';
    long size = 0, resident = 0;
    if (std::sscanf(text, "%ld %ld", &size, &resident) != 2) return 0;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

void ReportFormDrawn(const Form& form) {
    const int fd = ReportDescriptor();
    if (fd < 0) return;
    // The form drawn last, by address and name: a repaint of it is no news.
    static const Form* last = nullptr;
    static std::string lastName;
    std::string name = form.GetName().ToUtf8();
    if (&form == last && name == lastName) return;
    last = &form;
    lastName = name;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char line[512];
    int length = std::snprintf(line, sizeof line, "%lld %ld %s\n",
                               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, ResidentKiB(),
                               name.empty() ? "-" : name.c_str());
    if (length <= 0) return;
    if (length >= static_cast<int>(sizeof line)) {
        length = sizeof line - 1;
        line[length - 1] = '\n';
    }
    // A watcher that went away is no fault of the application: the write
    // fails with EPIPE instead of raising SIGPIPE, whose pending signal is
    // taken before the mask is restored.
    sigset_t pipe, before;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &before);
    if (::write(fd, line, static_cast<std::size_t>(length)) < 0 && errno == EPIPE) {
        const timespec none{};
        sigtimedwait(&pipe, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}}}  // namespace Qel::Ui::Controls
