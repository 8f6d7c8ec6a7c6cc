#pragma once
// While it lives, a TERM or an INT sent to the process asks the running
// application to end as app.terminate does (its OnAppTerminating runs and
// it closes what it holds: stores, servers, the control channel) instead of
// ending the process where it stands. The handler only writes the signal's
// number to a pipe, which the loop reads in a turn of its own; a signal
// that comes while the application ends is taken and changes nothing. The
// process's earlier handlers come back when it goes. One at a time (an
// application run's); the main thread.

#include <signal.h>

#include <functional>

#include "Qel/Host/EventLoop.h"

namespace Qel { namespace App {

class StopSignals {
public:
    StopSignals(Host::EventLoop& loop, std::function<void(int signal)> onStop);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    Host::EventLoop& loop_;
    std::function<void(int)> onStop_;
    int pipe_[2] = {-1, -1};
    Host::EventLoop::WatchId watch_ = 0;
    struct sigaction previous_[2] = {};
    bool installed_ = false;
};

}}  // namespace Qel::App
