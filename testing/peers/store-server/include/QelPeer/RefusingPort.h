#pragma once
// A loopback port that truly refuses: a socket bound to 127.0.0.1 that does
// not listen, so a connect to it is answered with a reset at once and nothing
// is accepted. Open() makes it listen and relay each connection it accepts to
// another loopback port (the store peer), one at a time, until it goes.

#include <atomic>
#include <thread>

namespace QelPeer {

class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int Port() const { return port_; }
    // From now on, connections are taken and relayed to 127.0.0.1:target.
    bool Open(int target);

private:
    void Relay(int target);
    void Pipe(int client, int server);

    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread relay_;
};

}  // namespace QelPeer
