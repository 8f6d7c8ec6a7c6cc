#include "QelPeer/HttpPeer.h"
#include "Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace QelPeer {

namespace {

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}


}  // namespace

std::string Request::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (EqualNoCase(key, name)) return value;
    return "";
}

int Request::HeaderCount(const std::string& name) const {
    int count = 0;
    for (const auto& field : headers)
        if (EqualNoCase(field.first, name)) ++count;
    return count;
}

// One accepted connection, plain or TLS, with a read buffer.
struct HttpServer::Stream {
    int fd = -1;
    SSL* ssl = nullptr;
    std::string pending;
    int number = 0;     // in the order accepted, from 1
    int requests = 0;   // requests read on it so far

    ~Stream() {
        if (ssl) SSL_free(ssl);
        if (fd >= 0) close(fd);
    }
    bool Read() {
        char chunk[16384];
        int got = ssl ? SSL_read(ssl, chunk, sizeof chunk) : static_cast<int>(recv(fd, chunk, sizeof chunk, 0));
        if (got <= 0) return false;
        pending.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
    bool Write(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            int put = ssl ? SSL_write(ssl, bytes.data() + done, static_cast<int>(bytes.size() - done))
                          : static_cast<int>(send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL));
            if (put <= 0) return false;
            done += static_cast<std::size_t>(put);
        }
        return true;
    }
    // Reads up to and including the next CRLF; false on end of stream.
    bool ReadLine(std::string& line) {
        for (;;) {
            std::size_t end = pending.find("\r\n");
            if (end != std::string::npos) {
                line = pending.substr(0, end);
                pending.erase(0, end + 2);
                return true;
            }
            if (!Read()) return false;
        }
    }
    bool ReadExactly(std::size_t size, std::string& out) {
        while (pending.size() < size)
            if (!Read()) return false;
        out.append(pending, 0, size);
        pending.erase(0, size);
        return true;
    }
};

// Head and body go out in one write: two small writes on one connection
// would wait for the client's delayed ACK before the second leaves.
void Exchange::Respond(int status, const std::string& body, const Headers& headers) {
    Headers all = headers;
    all.emplace_back("Content-Length", std::to_string(body.size()));
    WriteRaw(Head(status, all) + body);
}

void Exchange::SendHead(int status, const Headers& headers) { WriteRaw(Head(status, headers)); }

std::string Exchange::Head(int status, const Headers& headers) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
    return head + "\r\n";
}

void Exchange::WriteRaw(const std::string& bytes) {
    if (!static_cast<HttpServer::Stream*>(stream_)->Write(bytes)) close_ = true;
}

void Exchange::SendChunk(const std::string& data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    WriteRaw(size + data + "\r\n");
}

void Exchange::EndChunks() { WriteRaw("0\r\n\r\n"); }

bool Exchange::Pause(std::chrono::milliseconds delay) { return server_.Pause(delay); }

// TLS writes to a peer that has gone away must fail, not kill the test.
static void IgnoreSigpipe() { std::signal(SIGPIPE, SIG_IGN); }

HttpServer::HttpServer() { IgnoreSigpipe(); }

// A server context presenting the CA's server certificate.
static SSL_CTX* ServerContext(const TestCa& ca) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    BIO* certBio = BIO_new_mem_buf(ca.ServerCertPem().data(), static_cast<int>(ca.ServerCertPem().size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    BIO* keyBio = BIO_new_mem_buf(ca.ServerKeyPem().data(), static_cast<int>(ca.ServerKeyPem().size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    if (!ctx || !cert || !key || SSL_CTX_use_certificate(ctx, cert) != 1 || SSL_CTX_use_PrivateKey(ctx, key) != 1) std::abort();
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(certBio);
    BIO_free(keyBio);
    return ctx;
}

HttpServer::HttpServer(const TestCa& ca) : tls_(true) {
    IgnoreSigpipe();
    sslCtx_ = ServerContext(ca);
}

void HttpServer::UseCertificateOf(const TestCa& ca) {
    SSL_CTX* ctx = ServerContext(ca);
    std::lock_guard<std::mutex> lock(mutex_);
    // Connections set up already hold their own reference to the old one.
    if (sslCtx_) SSL_CTX_free(static_cast<SSL_CTX*>(sslCtx_));
    sslCtx_ = ctx;
}

HttpServer::~HttpServer() {
    Stop();
    if (sslCtx_) SSL_CTX_free(static_cast<SSL_CTX*>(sslCtx_));
}

void HttpServer::Route(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(handler);
}

void HttpServer::SetFallback(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    fallback_ = std::move(handler);
}

void HttpServer::Start() {
    listenFd_ = BindLoopback(SOCK_STREAM, port_);
    listen(listenFd_, 64);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void HttpServer::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || listenFd_ < 0) return;
        stopping_ = true;
        for (auto& stream : streams_) shutdown(stream->fd, SHUT_RDWR);
    }
    changed_.notify_all();
    shutdown(listenFd_, SHUT_RDWR);
    acceptThread_.join();
    close(listenFd_);
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
    streams_.clear();
}

std::string HttpServer::BaseUrl() const {
    return (tls_ ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(port_);
}

std::vector<Request> HttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

bool HttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

int HttpServer::ConnectionCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
}

// A close with a zero linger time sends RST. Under the lock, so that Stop
// never shuts down a descriptor number another connection took since.
void HttpServer::Reset(Stream& stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    linger abort{1, 0};
    setsockopt(stream.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(stream.fd);
    stream.fd = -1;
}

bool HttpServer::Pause(std::chrono::milliseconds delay) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, delay, [&] { return stopping_; });
    return !stopping_;
}

void HttpServer::AcceptLoop() {
    for (;;) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        // Each write leaves at once (the peer's scripted partial answers
        // rely on their parts going out as written).
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto stream = std::make_shared<Stream>();
        stream->fd = fd;
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;  // the stream closes its descriptor
        stream->number = ++connections_;
        streams_.push_back(stream);
        threads_.emplace_back([this, stream] { Serve(stream); });
    }
}

void HttpServer::Serve(std::shared_ptr<Stream> stream) {
    SSL_CTX* ctx;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ctx = static_cast<SSL_CTX*>(sslCtx_);
        if (ctx) stream->ssl = SSL_new(ctx);   // takes its own reference
    }
    if (ctx) {
        SSL_set_fd(stream->ssl, stream->fd);
        if (SSL_accept(stream->ssl) != 1) {
            ERR_clear_error();
            shutdown(stream->fd, SHUT_RDWR);
            return;
        }
    }
    for (;;) {
        Request request;
        std::string line;
        if (!stream->ReadLine(line)) break;
        if (line.empty()) continue;
        std::size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
        if (sp1 == std::string::npos || sp2 == sp1) break;
        request.method = line.substr(0, sp1);
        request.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        std::size_t q = request.target.find('?');
        request.path = request.target.substr(0, q);
        if (q != std::string::npos) request.query = request.target.substr(q + 1);
        bool ok = true;
        while ((ok = stream->ReadLine(line)) && !line.empty()) {
            std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            request.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
        }
        if (!ok) break;
        if (EqualNoCase(request.Header("Expect"), "100-continue")) stream->Write("HTTP/1.1 100 Continue\r\n\r\n");
        if (EqualNoCase(request.Header("Transfer-Encoding"), "chunked")) {
            request.chunked = true;
            for (;;) {
                if (!stream->ReadLine(line)) return;
                std::size_t size = std::strtoul(line.c_str(), nullptr, 16);
                if (size == 0) {
                    while (stream->ReadLine(line) && !line.empty()) {}
                    break;
                }
                std::string crlf;
                if (!stream->ReadExactly(size, request.body) || !stream->ReadExactly(2, crlf)) return;
            }
        } else if (!request.Header("Content-Length").empty()) {
            std::size_t size = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
            if (!stream->ReadExactly(size, request.body)) break;
        }

        request.link = stream->number;
        request.onLink = ++stream->requests;
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
            auto it = routes_.find(request.path);
            handler = it != routes_.end() ? it->second : fallback_;
        }
        changed_.notify_all();
        Exchange exchange(request, *this, stream.get());
        if (handler)
            handler(exchange);
        else
            exchange.Respond(404, "not found");
        if (exchange.reset_) return Reset(*stream);
        if (exchange.close_ || EqualNoCase(request.Header("Connection"), "close")) break;
    }
    if (stream->ssl) SSL_shutdown(stream->ssl);
    shutdown(stream->fd, SHUT_RDWR);
}

Handler Text(int status, const std::string& body, const Headers& headers) {
    return [=](Exchange& ex) { ex.Respond(status, body, headers); };
}

Handler Redirect(int status, const std::string* location) {
    Headers headers;
    if (location) headers.emplace_back("Location", *location);
    return Text(status, "moved", headers);
}

Handler InParts(const std::vector<std::string>& parts, std::chrono::milliseconds pause) {
    return [=](Exchange& ex) {
        std::size_t total = 0;
        for (const auto& p : parts) total += p.size();
        ex.SendHead(200, {{"Content-Length", std::to_string(total)}, {"Content-Type", "application/octet-stream"}});
        for (const auto& p : parts) {
            if (!ex.Pause(pause)) return ex.CloseConnection();
            ex.WriteRaw(p);
        }
    };
}

Handler Chunked(const std::vector<std::string>& parts, std::chrono::milliseconds pause) {
    return [=](Exchange& ex) {
        ex.SendHead(200, {{"Transfer-Encoding", "chunked"}});
        for (const auto& p : parts) {
            if (!ex.Pause(pause)) return ex.CloseConnection();
            ex.SendChunk(p);
        }
        ex.EndChunks();
    };
}

Handler CloseMidBody(int declaredLength, const std::string& part) {
    return [=](Exchange& ex) {
        ex.SendHead(200, {{"Content-Length", std::to_string(declaredLength)}});
        ex.WriteRaw(part);
        ex.Pause(std::chrono::milliseconds(50));
        ex.CloseConnection();
    };
}

Handler Slow(std::chrono::milliseconds delay, Handler inner) {
    return [=](Exchange& ex) {
        if (!ex.Pause(delay)) return ex.CloseConnection();
        inner(ex);
    };
}

Handler Echo() {
    return [](Exchange& ex) { ex.Respond(200, ex.request.body, {{"X-Method", ex.request.method}}); };
}

Handler ClosesReusedLinks(Handler inner) {
    return [=](Exchange& ex) {
        if (ex.request.onLink > 1) return ex.CloseConnection();
        inner(ex);
    };
}

void Gate::Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
}

bool Gate::Wait(Exchange& ex) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++waiting_;
        changed_.notify_all();
    }
    bool open = false;
    while (true) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open = open_;
        }
        if (open || !ex.Pause(std::chrono::milliseconds(5))) break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    --waiting_;
    changed_.notify_all();
    return open;
}

int Gate::Waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

bool Gate::WaitForWaiting(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return waiting_ >= count; });
}

Handler Held(std::shared_ptr<Gate> gate, Handler inner) {
    return [=](Exchange& ex) {
        if (!gate->Wait(ex)) return ex.CloseConnection();
        inner(ex);
    };
}

std::string PatternBody(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 7 + 3) % 251);
    return body;
}

Handler ManyParts(std::size_t size, std::size_t partSize) {
    return [=](Exchange& ex) {
        std::string body = PatternBody(size);
        ex.SendHead(200, {{"Content-Length", std::to_string(size)}, {"Content-Type", "application/octet-stream"}});
        std::size_t step = partSize > 0 ? partSize : 1;
        for (std::size_t at = 0; at < size; at += step) {
            ex.WriteRaw(body.substr(at, step));
            if (!ex.Pause(std::chrono::milliseconds(0))) return ex.CloseConnection();
        }
    };
}

}  // namespace QelPeer
