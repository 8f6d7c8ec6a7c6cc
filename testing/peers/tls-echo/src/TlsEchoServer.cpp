/*
 * Runs a TLS server on a loopback port that either echoes what it reads or floods the client with
 * a fixed number of bytes. Start binds the port and launches the accept thread, which gives each
 * connection a thread running Serve. The list of open sockets, guarded by mutex_, lets Stop wake
 * threads that are blocked on the network. Once stopped, an object cannot serve again, because
 * stopping_ is never reset.
 */
#include "QelPeer/TlsEchoServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace QelPeer {

namespace {

SSL_CTX* Context(const TestCa& ca)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    BIO* certBio = BIO_new_mem_buf(ca.ServerCertPem().data(), static_cast<int>(ca.ServerCertPem().size()));
    BIO* keyBio = BIO_new_mem_buf(ca.ServerKeyPem().data(), static_cast<int>(ca.ServerKeyPem().size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    if (ctx == nullptr || cert == nullptr || key == nullptr || SSL_CTX_use_certificate(ctx, cert) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, key) != 1) {
        std::fprintf(stderr, "TlsEchoServer: cannot load the server certificate\n");
        std::abort();
    }
    // The context holds its own references to certificate and key, so these can be released here.
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(certBio);
    BIO_free(keyBio);
    return ctx;
}

}  // namespace

TlsEchoServer::TlsEchoServer(const TestCa& ca, Mode mode, std::size_t floodBytes)
    : ctx_(Context(ca)), mode_(mode), floodBytes_(floodBytes)
{
    // Writing to a connection the client has closed would otherwise end the whole test process by
    // signal. The setting is process-wide.
    std::signal(SIGPIPE, SIG_IGN);
}

TlsEchoServer::~TlsEchoServer()
{
    Stop();
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

void TlsEchoServer::Start()
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("TlsEchoServer");
        std::abort();
    }
    // The address asked for port 0, so the kernel chose one and getsockname reports it. Listening
    // begins before the thread does: clients can connect as soon as Start returns.
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void TlsEchoServer::Stop()
{
    // The destructor calls Stop again after an explicit call; the exchange turns that into a
    // no-op.
    if (stopping_.exchange(true)) return;
    if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
    if (acceptThread_.joinable()) acceptThread_.join();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
    }
    // The accept thread has ended, so threads_ no longer grows. The lock must be free here, since
    // Serve takes it on its way out.
    for (std::thread& t : threads_) t.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

void TlsEchoServer::AcceptLoop()
{
    while (!stopping_) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (stopping_) break;
            continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        fds_.push_back(fd);
        threads_.emplace_back([this, fd] { Serve(fd); });
    }
}

void TlsEchoServer::Serve(int fd)
{
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
        ++handshakes_;
        if (mode_ == Mode::Echo) {
            char buffer[4096];
            for (;;) {
                int n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0 || SSL_write(ssl, buffer, n) != n) break;
            }
        } else {
            std::string body = PatternBody(floodBytes_);
            std::size_t at = 0;
            while (at < body.size() && !stopping_) {
                // A flood of 40000 bytes goes out as 16384, 16384 and 7232. SSL_write blocks while
                // the client does not read, so flooded_ shows how far the flood got.
                int n = SSL_write(ssl, body.data() + at, static_cast<int>(std::min<std::size_t>(16384, body.size() - at)));
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
                flooded_ += static_cast<std::size_t>(n);
            }
            SSL_shutdown(ssl);
        }
    }
    SSL_free(ssl);
    // SSL_free leaves the descriptor open. Its entry goes before the close, under one lock, or
    // Stop could shut down a number the system has already given to another socket.
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = 0; i < fds_.size(); ++i) {
        if (fds_[i] == fd) fds_.erase(fds_.begin() + static_cast<long>(i));
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace QelPeer
