/*
 * Turns SIGTERM and SIGINT into a call on the event loop. The handler writes the signal number to
 * a pipe, and the loop's watch reads it and calls onStop_ outside signal context.
 */
#include "app/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace Qel { namespace App {

namespace {

constexpr int kSignals[2] = {SIGTERM, SIGINT};

std::atomic<int> signalPipe{-1};

void OnStopSignal(int number) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const int fd = signalPipe.load();
    const unsigned char byte = static_cast<unsigned char>(number);
    if (fd >= 0) (void)!::write(fd, &byte, 1);
    errno = saved;
}

}  // namespace

StopSignals::StopSignals(Host::EventLoop& loop, std::function<void(int)> onStop)
    : loop_(loop), onStop_(std::move(onStop)) {
    // Non-blocking, so the handler cannot hang on a full pipe and the read loop below ends once
    // the pipe is empty.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    watch_ = loop_.WatchFd(pipe_[0], Host::EventLoop::kReadable, [this](int fd, int) {
        unsigned char bytes[16];
        ssize_t n;
        int last = 0;
        while ((n = ::read(fd, bytes, sizeof bytes)) > 0) last = bytes[n - 1];
        if (last != 0) onStop_(last);
    });
    signalPipe.store(pipe_[1]);
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
    installed_ = true;
}

StopSignals::~StopSignals() {
    if (installed_) {
        // Handlers go back before the pipe closes, so a later signal does not write to a closed
        // descriptor.
        for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    signalPipe.store(-1);
    if (watch_ != 0) loop_.Unwatch(watch_);
    for (int fd : pipe_) {
        if (fd >= 0) ::close(fd);
    }
}

}}  // namespace Qel::App
