#pragma once
// Loopback TLS server for socket tests. It presents the server certificate
// of a TestCa (issued for the name the CA was made with, so a test can
// offer a certificate for the wrong host), and either echoes every byte it
// receives, or floods: on each connection it writes a given number of bytes
// (PatternBody of the HTTP peer) as fast as TLS takes them, faster than a
// slow reader reads, then closes. One thread per connection; Stop (or the
// destructor) closes everything and joins.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QelPeer/HttpPeer.h"

namespace QelPeer {

class TlsEchoServer {
public:
    enum class Mode { Echo, Flood };

    TlsEchoServer(const TestCa& ca, Mode mode = Mode::Echo, std::size_t floodBytes = 0);
    ~TlsEchoServer();
    TlsEchoServer(const TlsEchoServer&) = delete;
    TlsEchoServer& operator=(const TlsEchoServer&) = delete;

    void Start();
    void Stop();
    int Port() const { return port_; }
    // Bytes the flood mode has handed to TLS so far, over all connections.
    std::size_t FloodedBytes() const { return flooded_.load(); }
    // Connections whose TLS handshake completed.
    int Handshakes() const { return handshakes_.load(); }

private:
    void AcceptLoop();
    void Serve(int fd);

    void* ctx_ = nullptr;
    Mode mode_;
    std::size_t floodBytes_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> flooded_{0};
    std::atomic<int> handshakes_{0};
    std::mutex mutex_;
    std::vector<int> fds_;
    std::vector<std::thread> threads_;
    std::thread acceptThread_;
};

}  // namespace QelPeer
