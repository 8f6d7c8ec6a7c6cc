/*
 * A TLS client over a TCP socket that reports its progress to listeners through the event loop of
 * the thread that constructed it. Construct makes the TLS context and descriptor, Connect opens
 * the TCP connection, and StartTls and Handshake then run in Connect itself or, for a pending
 * connect, in OnReady. The state, the event mask and the armed flags together decide in
 * UpdateWatch what the loop waits for, so a change to one of them is followed by a call to it.
 * Events are one-shot: a report disarms its kind, and Receive or an incomplete Send arms it again.
 * A listener may destroy the socket during a report, which is why callbacks hold a weak copy of
 * alive_.
 */
#include "Qel/Net/Sockets/SecureSocket.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "Qel/Host/EventLoop.h"
#include "Qel/Net/Sockets/ISecureSocketEventListener.h"
#include "net/NetEndpointMap.h"
#include "net/NetHostState.h"
#include "net/sockets/SocketUtil.h"

namespace Qel { namespace Net { namespace Sockets {

namespace {

// Selects the listener call in Notify. These are plain numbers, not the NET_SOCKET_EVENT_ bits
// kept in mask_.
enum Event { kConnected, kClosed, kReceive, kSend };

// A socket BIO that sends with MSG_NOSIGNAL: a peer that went away gives an
// error, never SIGPIPE.
int BioWrite(BIO* bio, const char* data, int length) {
    // A retry flag left from an earlier call would make SSL_get_error take a real failure for a
    // wait.
    BIO_clear_retry_flags(bio);
    ssize_t n = send(static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio))), data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) BIO_set_retry_write(bio);
    return static_cast<int>(n);
}

// The end of the stream comes back as 0 with no retry flag, so OpenSSL sees an ended connection
// and not a wait for more data.
int BioRead(BIO* bio, char* data, int length) {
    BIO_clear_retry_flags(bio);
    ssize_t n = recv(static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio))), data, static_cast<std::size_t>(length), 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) BIO_set_retry_read(bio);
    return static_cast<int>(n);
}

// OpenSSL flushes the BIO during the handshake and takes 0 as failure, so flush must answer 1
// although nothing is buffered here.
long BioCtrl(BIO*, int cmd, long, void*) { return cmd == BIO_CTRL_FLUSH ? 1 : 0; }

// The method table is built once, on first use, and shared by all connections. The BIO only
// borrows the descriptor: freeing it leaves fd open, and Close closes that separately.
BIO* NewSocketBio(int fd) {
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "qel-socket");
        BIO_meth_set_write(m, BioWrite);
        BIO_meth_set_read(m, BioRead);
        BIO_meth_set_ctrl(m, BioCtrl);
        // OpenSSL refuses to read or write through a BIO that is not marked as initialised.
        BIO_meth_set_create(m, [](BIO* b) { BIO_set_init(b, 1); return 1; });
        return m;
    }();
    BIO* bio = BIO_new(method);
    if (bio) BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(fd)));
    return bio;
}

SSL* AsSsl(void* p) { return static_cast<SSL*>(p); }

}  // namespace

SecureSocket::SecureSocket() = default;

SecureSocket::~SecureSocket() {
    // Expires the weak copies first, so a callback already queued on the loop returns before it
    // touches a member.
    alive_.reset();
    if (observer_) NetHostState::Get().RemoveObserver(observer_);
    Close();
    if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

result SecureSocket::Construct(const NetConnection&, NetSocketAddressFamily family, NetSocketType type,
                               NetSocketProtocol protocol) {
    return Construct(family, type, protocol);
}

result SecureSocket::Construct(NetSocketAddressFamily family, NetSocketType type, NetSocketProtocol protocol) {
    if (state_ != State::None) return E_INVALID_STATE;
    if ((family != NET_SOCKET_AF_IPV4 && family != NET_SOCKET_AF_LOCAL) || type != NET_SOCKET_TYPE_STREAM ||
        protocol != NET_SOCKET_PROTOCOL_SSL)
        return E_INVALID_ARG;
    // The members are set only once the context and the descriptor both exist. A failure before
    // that leaves the state at None, and Construct can be called again.
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) return E_OUT_OF_MEMORY;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // With no callback given, OpenSSL's own verdict stands: a certificate chain that does not
    // verify fails the handshake.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // A write may end after some of the records: of 40000 bytes, SSL_write can return 16384, one
    // full record. The caller may also repeat a blocked write from another address, as long as the
    // bytes are the same.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    std::string caFile = TrustedCaFile();
    // Either branch is true on failure, as both calls return 1 for success.
    if (caFile.empty() ? SSL_CTX_set_default_verify_paths(ctx) != 1
                       : SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr) != 1) {
        ERR_clear_error();
        SSL_CTX_free(ctx);
        return E_SYSTEM;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SSL_CTX_free(ctx);
        return FromErrno(errno);
    }
    ctx_ = ctx;
    fd_ = fd;
    state_ = State::Open;
    // Null on a thread without a loop. The socket then gets no host events and
    // AsyncSelectByListener refuses, but blocking use still works.
    loop_ = Host::EventLoop::Current();
    if (loop_) {
        std::weak_ptr<int> alive = alive_;
        observer_ = NetHostState::Get().AddObserver(*loop_, [this, alive](const NetHostEvent& event) {
            if (alive.expired()) return;
            bool live = state_ == State::Connecting || state_ == State::Handshaking || state_ == State::Connected;
            if (!live) return;
            if (event.kind == NetHostEvent::NetworkDown && !loopbackPeer_)
                CloseWithEvent(NET_SOCKET_CLOSED_REASON_NETWORK_UNAVAILABLE);
            // An event has one kind, so after the close above this test stops at the kind and
            // reads no member of a socket that its listener may have destroyed.
            if (event.kind == NetHostEvent::ClosePeer && PeerMatches(event.peer, askedIp_, askedPort_, hostName_))
                CloseWithEvent(static_cast<NetSocketClosedReason>(event.reason));
        });
    }
    return E_SUCCESS;
}

result SecureSocket::AddSecureSocketListener(ISecureSocketEventListener& listener) {
    return AddListener(listeners_, listener);
}

result SecureSocket::RemoveSecureSocketListener(ISecureSocketEventListener& listener) {
    return RemoveListener(listeners_, listener);
}

result SecureSocket::AsyncSelectByListener(unsigned long socketEventType) {
    if (fd_ < 0) return E_INVALID_STATE;
    if (!loop_) return E_INVALID_STATE;
    // Only the five lowest bits are events: 0x1F passes, 0x20 is refused.
    if (socketEventType & ~0x1FUL) return E_INVALID_ARG;
    unsigned long nonBlocking = 1;
    Ioctl(NET_SOCKET_FIONBIO, nonBlocking);
    mask_ = socketEventType;
    readArmed_ = true;
    if (mask_ & NET_SOCKET_EVENT_WRITE) writeArmed_ = true;
    UpdateWatch();
    return E_SUCCESS;
}

result SecureSocket::Ioctl(NetSocketIoctlCmd cmd, unsigned long& value) {
    if (fd_ < 0) return E_INVALID_STATE;
    if (cmd == NET_SOCKET_FIONBIO) {
        result r = SetNonBlocking(fd_, value != 0);
        if (r == E_SUCCESS) nonBlocking_ = value != 0;
        return r;
    }
    if (cmd == NET_SOCKET_FIONREAD) {
        // Counts only bytes already decrypted inside OpenSSL. Data still waiting in the descriptor
        // is not included, so 0 does not mean that nothing has arrived.
        value = ssl_ ? static_cast<unsigned long>(SSL_pending(AsSsl(ssl_))) : 0;
        return E_SUCCESS;
    }
    return E_INVALID_ARG;
}

result SecureSocket::SetSockOpt(NetSocketOptLevel level, NetSocketOptName name, int value) {
    if (fd_ < 0) return E_INVALID_STATE;
    return SetOption(fd_, level, name, value);
}

result SecureSocket::GetSockOpt(NetSocketOptLevel level, NetSocketOptName name, int& value) const {
    if (fd_ < 0) return E_INVALID_STATE;
    return GetOption(fd_, level, name, value);
}

result SecureSocket::SetHostName(const Base::String& hostName) {
    // The name is handed to OpenSSL in StartTls, so it has to be set before Connect.
    if (state_ != State::Open) return E_INVALID_STATE;
    std::string name = hostName.ToUtf8();
    // The limit counts UTF-8 bytes, not characters: 253 pass, 254 are refused.
    if (name.empty() || name.size() > 253) return E_INVALID_ARG;
    hostName_ = name;
    return E_SUCCESS;
}

result SecureSocket::Connect(const NetEndPoint& remoteEndPoint) {
    if (state_ != State::Open) return E_INVALID_STATE;
    sockaddr_in addr;
    if (!ToSockAddr(remoteEndPoint, addr)) return E_INVALID_ARG;
    // Taken before RedirectEndpoint gets the address, so a ClosePeer event is matched against the
    // endpoint the caller asked for. Both values are in host byte order.
    askedIp_ = ntohl(addr.sin_addr.s_addr);
    askedPort_ = ntohs(addr.sin_port);
    RedirectEndpoint(addr, hostName_);
    // Judged on the address really connected to. A loopback peer needs no network and survives a
    // NetworkDown event.
    loopbackPeer_ = IsLoopback(addr);
    if (!loopbackPeer_ && !NetHostState::Get().available.load()) return E_NETWORK_UNAVAILABLE;
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EINPROGRESS) return FromErrno(errno);
        state_ = State::Connecting;
        UpdateWatch();
        return E_WOULD_BLOCK;
    }
    // TCP is connected already, so the handshake starts here. On a blocking socket it runs to its
    // end; on a non-blocking one OnReady continues it. Success within this call is told by the
    // result alone, without a connected event.
    if (result r = StartTls(); r != E_SUCCESS) return r;
    result r = Handshake();
    if (nonBlocking_ && r == E_WOULD_BLOCK) return E_WOULD_BLOCK;
    if (r != E_SUCCESS) {
        Close();
        return E_CONNECTION_FAILED;
    }
    return E_SUCCESS;
}

// Needs a connected descriptor. ssl_ and the state change only at the end, so a failure leaves
// both as they were.
result SecureSocket::StartTls() {
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    BIO* bio = ssl ? NewSocketBio(fd_) : nullptr;
    if (!ssl || !bio) {
        SSL_free(ssl);
        return E_OUT_OF_MEMORY;
    }
    // From here the SSL object owns the BIO, for both directions, and SSL_free releases it too.
    SSL_set_bio(ssl, bio, bio);
    if (!hostName_.empty()) {
        // The name goes out as SNI and the certificate must match it.
        if (SSL_set_tlsext_host_name(ssl, hostName_.c_str()) != 1 || SSL_set1_host(ssl, hostName_.c_str()) != 1) {
            SSL_free(ssl);
            return E_INVALID_ARG;
        }
        SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    }
    SSL_set_connect_state(ssl);
    ssl_ = ssl;
    state_ = State::Handshaking;
    return E_SUCCESS;
}

// Can be called repeatedly: each call goes on where the last one had to wait, until it succeeds or
// fails for good. On failure the caller closes the socket.
result SecureSocket::Handshake() {
    int r = SSL_do_handshake(AsSsl(ssl_));
    if (r == 1) {
        state_ = State::Connected;
        if (mask_ & NET_SOCKET_EVENT_WRITE) writeArmed_ = true;
        UpdateWatch();
        return E_SUCCESS;
    }
    int err = SSL_get_error(AsSsl(ssl_), r);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        // TLS decides which direction it waits for, and UpdateWatch watches just that one.
        // Watching for writable during a wait for the peer's answer would wake the loop without
        // end.
        wantWrite_ = err == SSL_ERROR_WANT_WRITE;
        UpdateWatch();
        return E_WOULD_BLOCK;
    }
    ERR_clear_error();
    return E_CONNECTION_FAILED;
}

result SecureSocket::Send(Base::ByteBuffer& buffer) {
    unsigned long sent = 0;
    result r = Send(const_cast<byte*>(buffer.GetPointer()) + buffer.GetPosition(), buffer.GetRemaining(), sent);
    // The position moves by what was really sent, so the caller can pass the same buffer again for
    // the rest.
    if (r == E_SUCCESS) buffer.SetPosition(buffer.GetPosition() + static_cast<int>(sent));
    return r;
}

result SecureSocket::Send(void* pBuffer, int length, unsigned long& sentLength) {
    sentLength = 0;
    if (state_ != State::Connected) return E_INVALID_STATE;
    if (!pBuffer || length < 0) return E_INVALID_ARG;
    // Returns early because a result of 0 from SSL_write would count as a failure below.
    if (length == 0) return E_SUCCESS;
    int n = SSL_write(AsSsl(ssl_), pBuffer, length);
    if (n <= 0) {
        int err = SSL_get_error(AsSsl(ssl_), n);
        // The error queue belongs to the thread, not the connection. An entry left in it could
        // make SSL_get_error misjudge the next call, even on another socket.
        ERR_clear_error();
        if (err == SSL_ERROR_WANT_WRITE || err == SSL_ERROR_WANT_READ) {
            writeArmed_ = true;
            UpdateWatch();
            return E_WOULD_BLOCK;
        }
        return E_CONNECTION_RESET;
    }
    sentLength = static_cast<unsigned long>(n);
    // The rest is the caller's to send. Arming the write side brings a ready-to-send event if the
    // mask asks for one.
    if (n < length) {
        writeArmed_ = true;
        UpdateWatch();
    }
    return E_SUCCESS;
}

result SecureSocket::Receive(Base::ByteBuffer& buffer) {
    unsigned long got = 0;
    result r = Receive(const_cast<byte*>(buffer.GetPointer()) + buffer.GetPosition(), buffer.GetRemaining(), got);
    if (r == E_SUCCESS) buffer.SetPosition(buffer.GetPosition() + static_cast<int>(got));
    return r;
}

result SecureSocket::Receive(void* pBuffer, int length, unsigned long& receivedLength) {
    receivedLength = 0;
    if (state_ != State::Connected) return E_INVALID_STATE;
    if (!pBuffer || length < 0) return E_INVALID_ARG;
    int n = length > 0 ? SSL_read(AsSsl(ssl_), pBuffer, length) : 0;
    // Arms the read event whatever the read gave. A call with length 0 therefore re-arms without
    // taking data.
    readArmed_ = true;
    UpdateWatch();
    if (n > 0) {
        receivedLength = static_cast<unsigned long>(n);
        PostPendingData();
        return E_SUCCESS;
    }
    if (length == 0) return E_SUCCESS;
    int err = SSL_get_error(AsSsl(ssl_), n);
    ERR_clear_error();
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) return E_WOULD_BLOCK;
    // The caller sees the peer's end as E_SUCCESS with receivedLength 0.
    if (err == SSL_ERROR_ZERO_RETURN || (err == SSL_ERROR_SYSCALL && n == 0)) return E_SUCCESS;  // peer closed
    return E_CONNECTION_RESET;
}

// Decrypted bytes already inside OpenSSL do not make the descriptor
// readable; report them from the loop instead.
void SecureSocket::PostPendingData() {
    // If a record holds 100 bytes and the caller read 40, 60 stay inside OpenSSL and no readiness
    // would announce them.
    if (!loop_ || !(mask_ & NET_SOCKET_EVENT_READ) || SSL_pending(AsSsl(ssl_)) <= 0) return;
    std::weak_ptr<int> alive = alive_;
    loop_->Post([this, alive] {
        // Checked again when the task runs: the socket may be gone or closed by then, the bytes
        // read, or the event already reported by OnReady.
        if (alive.expired() || state_ != State::Connected || !readArmed_ || SSL_pending(AsSsl(ssl_)) <= 0) return;
        readArmed_ = false;
        UpdateWatch();
        Notify(kReceive);
    });
}

result SecureSocket::Close() {
    // The watch goes before the descriptor is closed, since the system may give the same number to
    // the next file opened.
    if (watch_ && loop_) loop_->Unwatch(watch_);
    watch_ = 0;
    if (ssl_) {
        // Sends the closing alert, which TLS allows only after the handshake, and does not wait
        // for the peer's. It writes through the descriptor, so it must come before close.
        if (state_ == State::Connected) SSL_shutdown(AsSsl(ssl_));
        SSL_free(AsSsl(ssl_));
        ssl_ = nullptr;
        ERR_clear_error();
    }
    // Closing again succeeds; only a socket that was never constructed is an error.
    if (fd_ < 0) return state_ == State::None ? E_INVALID_STATE : E_SUCCESS;
    close(fd_);
    fd_ = -1;
    // Final: Construct accepts only the state None, so a closed socket cannot be opened again.
    state_ = State::Closed;
    return E_SUCCESS;
}

// The result belongs to the socket and is replaced by the next successful call. After a close it
// is the last one fetched, or null if there was none.
const NetEndPoint* SecureSocket::GetPeerEndPoint() {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (fd_ >= 0 && getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        peer_ = std::make_unique<NetEndPoint>(FromSockAddr(addr));
    return peer_.get();
}

void SecureSocket::UpdateWatch() {
    if (!loop_ || fd_ < 0 || mask_ == 0) return;
    int events = 0;
    switch (state_) {
        // A pending connect shows its end, good or bad, by the descriptor becoming writable.
        case State::Connecting: events = Host::EventLoop::kWritable; break;
        case State::Handshaking: events = wantWrite_ ? Host::EventLoop::kWritable : Host::EventLoop::kReadable; break;
        case State::Connected:
            if (!peerClosed_ && readArmed_ && (mask_ & (NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE)))
                events |= Host::EventLoop::kReadable;
            if ((mask_ & NET_SOCKET_EVENT_WRITE) && writeArmed_) events |= Host::EventLoop::kWritable;
            // A reset is reported whatever the read side is doing (see Socket).
            if (!peerClosed_ && !hangUpSeen_ && (mask_ & NET_SOCKET_EVENT_CLOSE)) events |= Host::EventLoop::kError;
            break;
        default: break;
    }
    SetWatch(*loop_, watch_, fd_, events, alive_, [this](int ready) { OnReady(ready); });
}

void SecureSocket::OnReady(int events) {
    std::weak_ptr<int> alive = alive_;
    if (state_ == State::Connecting) {
        // Writable tells only that the connect ended; the socket's error tells how.
        int err = TakeSocketError(fd_);
        if (err != 0) return CloseWithEvent(ConnectFailureReason(err));
        if (StartTls() != E_SUCCESS) return CloseWithEvent(NET_SOCKET_CLOSED_REASON_SYSTEM);
    }
    // Also reached right after StartTls above, so the first handshake message goes out without
    // another turn of the loop.
    if (state_ == State::Handshaking) {
        result r = Handshake();
        if (r == E_WOULD_BLOCK) return;
        if (r != E_SUCCESS) return CloseWithEvent(NET_SOCKET_CLOSED_REASON_SYSTEM);
        if (mask_ & NET_SOCKET_EVENT_CONNECT) Notify(kConnected);
        return;
    }
    if (state_ != State::Connected) return;
    if ((events & Host::EventLoop::kError) && !readArmed_) {
        // Nobody reads now: a reset ends the connection at once, a hang-up
        // without error waits for the reader.
        if (TakeSocketError(fd_) != 0) return CloseWithEvent(NET_SOCKET_CLOSED_REASON_SYSTEM);
        hangUpSeen_ = true;
        UpdateWatch();
        events &= ~Host::EventLoop::kError;
    }
    if (events & (Host::EventLoop::kReadable | Host::EventLoop::kError)) {
        char probe;
        // Decrypts without consuming, so the listener still reads this byte. The descriptor can be
        // readable with only part of a record or a message of TLS itself; the peek then wants
        // more, and the watch stays as it is.
        int n = SSL_peek(AsSsl(ssl_), &probe, 1);
        if (n > 0) {
            readArmed_ = false;  // reported (or, without read events, no more probing)
            UpdateWatch();
            if (mask_ & NET_SOCKET_EVENT_READ) Notify(kReceive);
            // No member may be touched if the listener destroyed the socket. If it only closed it,
            // the fd_ test below stops the write report.
            if (alive.expired()) return;
        } else {
            int err = SSL_get_error(AsSsl(ssl_), n);
            ERR_clear_error();
            if (err == SSL_ERROR_ZERO_RETURN || (err == SSL_ERROR_SYSCALL && n == 0)) {
                // The socket stays open until the application closes it. Only the watch for
                // reading and errors ends, as the peer's end would keep the descriptor readable
                // for ever.
                peerClosed_ = true;
                UpdateWatch();
                if (mask_ & NET_SOCKET_EVENT_CLOSE) Notify(kClosed, NET_SOCKET_CLOSED_REASON_NORMAL);
                return;
            }
            if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) return CloseWithEvent(NET_SOCKET_CLOSED_REASON_SYSTEM);
        }
    }
    if ((events & Host::EventLoop::kWritable) && writeArmed_ && (mask_ & NET_SOCKET_EVENT_WRITE) && fd_ >= 0) {
        // Disarmed before the report, so that a Send made by the listener can arm it again;
        // clearing it afterwards would lose that.
        writeArmed_ = false;
        UpdateWatch();
        Notify(kSend);
    }
}

// Listeners are told after the close, so they find the descriptor gone and the state Closed. mask_
// outlives Close. The report comes last because a listener may destroy the socket.
void SecureSocket::CloseWithEvent(NetSocketClosedReason reason) {
    Close();
    if (mask_ & NET_SOCKET_EVENT_CLOSE) Notify(kClosed, reason);
}

void SecureSocket::Notify(int event, NetSocketClosedReason reason) {
    NotifyListeners(listeners_, alive_, [&](ISecureSocketEventListener& listener) {
        switch (event) {
            case kConnected: listener.OnSocketConnected(*this); break;
            case kClosed: listener.OnSocketClosed(*this, reason); break;
            case kReceive: listener.OnSocketReadyToReceive(*this); break;
            case kSend: listener.OnSocketReadyToSend(*this); break;
        }
    });
}

}}}  // namespace Qel::Net::Sockets
