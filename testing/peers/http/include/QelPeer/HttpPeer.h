#pragma once
// Loopback HTTP/1.1 and HTTPS server for tests, plus TCP and UDP echo
// helpers. Each server binds 127.0.0.1 on a free port and serves every
// connection on its own thread until Stop() (or the destructor), which
// wakes paused handlers and joins all threads.
//
// Routes map a path (without the query) to a handler; unknown paths answer
// 404. A handler gets the parsed request and an Exchange through which it
// answers normally, or misbehaves on purpose: pauses, raw bytes, a chunked
// body, a body cut off mid-way, a connection closed or reset without an
// answer.
// Every request received is recorded (Requests()) so a test can check what
// the client sent. The helpers at the bottom build the common handlers.
//
// TLS: TestCa makes a per-run certificate authority and a server
// certificate for "localhost" / 127.0.0.1 (or for a given name, for a
// client that reaches a mapped name) with OpenSSL, and writes the CA
// certificate to a PEM file the client under test is told to trust.
//
// Not a production server: one thread per connection, no pipelining.
// Constructing a server sets SIGPIPE to be ignored for the process.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace QelPeer {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    std::string target;  // as sent: path and query
    std::string path;
    std::string query;
    Headers headers;
    std::string body;    // de-chunked when sent chunked
    bool chunked = false;
    int link = 0;        // the connection it came on, numbered from 1 in the order accepted
    int onLink = 0;      // its place on that connection: 1 for the first request, 2 for the next ...

    // First value of a field (names compared without regard to case), or "".
    std::string Header(const std::string& name) const;
    int HeaderCount(const std::string& name) const;
};

// Per-run certificate authority and a server certificate signed by it.
class TestCa {
public:
    // Generates the keys and certificates and writes the CA certificate to
    // <folder>/<name>.pem. Aborts the test process on an OpenSSL failure.
    // serverName: the DNS name the server certificate is issued for (with 127.0.0.1).
    TestCa(const std::string& folder, const std::string& name = "qel-test-ca",
           const std::string& serverName = "localhost");
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    const std::string& CaFile() const { return caFile_; }
    const std::string& CaPem() const { return caPem_; }
    // PEM of the server certificate and its private key.
    const std::string& ServerCertPem() const { return serverCertPem_; }
    const std::string& ServerKeyPem() const { return serverKeyPem_; }

private:
    std::string caFile_;
    std::string caPem_;
    std::string serverCertPem_;
    std::string serverKeyPem_;
};

class HttpServer;

// One request being answered; valid only inside the handler.
class Exchange {
public:
    const Request& request;

    // A complete answer with Content-Length.
    void Respond(int status, const std::string& body, const Headers& headers = {});
    // The status line and the headers only (the handler adds what follows).
    void SendHead(int status, const Headers& headers);
    // Bytes exactly as given.
    void WriteRaw(const std::string& bytes);
    // A chunk of a "Transfer-Encoding: chunked" body, and the last chunk.
    void SendChunk(const std::string& data);
    void EndChunks();
    // Waits, returning early when the server stops; false when stopping.
    bool Pause(std::chrono::milliseconds delay);
    // Drops the connection after the handler returns (no further requests).
    void CloseConnection() { close_ = true; }
    // Resets the connection (RST, no orderly end) after the handler returns.
    void ResetConnection() { close_ = reset_ = true; }

private:
    friend class HttpServer;
    static std::string Head(int status, const Headers& headers);
    Exchange(const Request& r, HttpServer& s, void* stream) : request(r), server_(s), stream_(stream) {}
    HttpServer& server_;
    void* stream_;
    bool close_ = false;
    bool reset_ = false;
};

using Handler = std::function<void(Exchange&)>;

class HttpServer {
public:
    // Plain HTTP, or HTTPS with the CA's server certificate.
    HttpServer();
    explicit HttpServer(const TestCa& ca);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void Route(const std::string& path, Handler handler);
    // Connections accepted from now on see the server certificate of that
    // CA instead (a server that changes certificates between connections).
    void UseCertificateOf(const TestCa& ca);
    // Answers every path without a route (instead of 404).
    void SetFallback(Handler handler);
    // Binds and starts accepting; the port is known afterwards.
    void Start();
    void Stop();

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" or "https://localhost:<port>".
    std::string BaseUrl() const;
    std::string Url(const std::string& pathAndQuery) const { return BaseUrl() + pathAndQuery; }

    std::vector<Request> Requests() const;
    // Waits until at least count requests have arrived; false after timeout.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    int ConnectionCount() const;

private:
    friend class Exchange;
    struct Stream;
    void AcceptLoop();
    void Serve(std::shared_ptr<Stream> stream);
    void Reset(Stream& stream);
    bool Pause(std::chrono::milliseconds delay);

    void* sslCtx_ = nullptr;
    int listenFd_ = -1;
    int port_ = 0;
    bool tls_ = false;
    bool stopping_ = false;
    std::map<std::string, Handler> routes_;
    Handler fallback_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Request> requests_;
    std::vector<std::shared_ptr<Stream>> streams_;
    std::vector<std::thread> threads_;
    std::thread acceptThread_;
    int connections_ = 0;
};

// Echoes every TCP byte back on each accepted connection.
class TcpEchoServer {
public:
    TcpEchoServer();
    ~TcpEchoServer();
    int Port() const { return port_; }

private:
    void Loop();
    int listenFd_ = -1;
    int wakeFd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Sends every datagram back to its sender.
class UdpEchoServer {
public:
    UdpEchoServer();
    ~UdpEchoServer();
    int Port() const { return port_; }

private:
    void Loop();
    int fd_ = -1;
    int wakeFd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Common handlers.
Handler Text(int status, const std::string& body, const Headers& headers = {});
// A redirect; without a location the answer has no Location field.
Handler Redirect(int status, const std::string* location);
// The body in parts, each sent after a pause, with Content-Length.
Handler InParts(const std::vector<std::string>& parts, std::chrono::milliseconds pause);
// A chunked body of the given parts.
Handler Chunked(const std::vector<std::string>& parts, std::chrono::milliseconds pause);
// Announces declaredLength bytes, sends part, then drops the connection.
Handler CloseMidBody(int declaredLength, const std::string& part);
// Waits before running the inner handler.
Handler Slow(std::chrono::milliseconds delay, Handler inner);
// Answers 200 with the request body as the body (and its method in "X-Method").
Handler Echo();
// A server that drops kept-alive links as they are reused: the first request
// on a connection goes to the inner handler, a later one on it is read whole
// and its connection closed without an answer.
Handler ClosesReusedLinks(Handler inner);

// A gate that held answers wait on until the test opens it.
class Gate {
public:
    void Open();
    // Waits until the gate is open; false when the server stops first.
    bool Wait(Exchange& ex);
    // How many answers are waiting at the gate now.
    int Waiting() const;
    // Waits until at least count answers wait; false after timeout.
    bool WaitForWaiting(int count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool open_ = false;
    int waiting_ = 0;
};
// Holds the answer at the gate, then runs the inner handler.
Handler Held(std::shared_ptr<Gate> gate, Handler inner);
// A body of `size` bytes (a repeating pattern) sent in parts of `partSize`
// bytes, each written on its own, with Content-Length.
Handler ManyParts(std::size_t size, std::size_t partSize);
// The pattern ManyParts sends: byte i is (i * 7 + 3) mod 251.
std::string PatternBody(std::size_t size);
}  // namespace QelPeer
