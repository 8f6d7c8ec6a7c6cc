#include "Qel/Net/Sockets/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Qel/Base/Log.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/Sockets/ISocketEventListener.h"
#include "net/NetEndpointMap.h"
#include "net/NetHostState.h"
#include "net/sockets/SocketUtil.h"

namespace Qel { namespace Net { namespace Sockets {

namespace {

enum Event { kConnected, kClosed, kReceive, kSend, kAccept };

// The socket whose read event is being reported on this thread while the
// loop still watches it as before the event (its watch is not polled while
// its own callback runs): a read during the report leaves the watch as it
// is, and the report's end brings it up to date only when no read came.
// Any other change of the watch, a close or a report nested in this one
// does what it did without it.
thread_local const Socket* readReported = nullptr;

}  // namespace

Socket::Socket() = default;

Socket::~Socket() {
    if (readReported == this) readReported = nullptr;
    alive_.reset();
    if (observer_) NetHostState::Get().RemoveObserver(observer_);
    Close();
}

result Socket::Construct(NetSocketAddressFamily family, NetSocketType type, NetSocketProtocol protocol) {
    return Open(family, type, protocol);
}

result Socket::Construct(const NetConnection&, NetSocketAddressFamily family, NetSocketType type,
                         NetSocketProtocol protocol) {
    return Open(family, type, protocol);
}

result Socket::Open(NetSocketAddressFamily family, NetSocketType type, NetSocketProtocol protocol) {
    if (state_ != State::None) return E_INVALID_STATE;
    if (family != NET_SOCKET_AF_LOCAL && family != NET_SOCKET_AF_IPV4) return E_INVALID_ARG;
    bool stream = type == NET_SOCKET_TYPE_STREAM && protocol == NET_SOCKET_PROTOCOL_TCP;
    bool datagram = type == NET_SOCKET_TYPE_DATAGRAM && protocol == NET_SOCKET_PROTOCOL_UDP;
    if (!stream && !datagram) return E_INVALID_ARG;
    int fd = socket(AF_INET, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    if (fd < 0) return FromErrno(errno);
    type_ = type;
    return AdoptAccepted(fd) == E_SUCCESS ? (state_ = State::Open, E_SUCCESS) : E_SYSTEM;
}

// Takes over a descriptor (a new one or an accepted connection) on the
// calling thread's loop.
result Socket::AdoptAccepted(int fd) {
    fd_ = fd;
    state_ = State::Connected;
    loop_ = Host::EventLoop::Current();
    if (loop_) {
        std::weak_ptr<int> alive = alive_;
        observer_ = NetHostState::Get().AddObserver(*loop_, [this, alive](const NetHostEvent& event) {
            if (alive.expired()) return;
            if (event.kind == NetHostEvent::NetworkDown) OnNetworkDown();
            if (event.kind == NetHostEvent::ClosePeer) OnClosePeer(event.peer, event.reason);
        });
    }
    return E_SUCCESS;
}

result Socket::CheckOpen() const {
    if (fd_ < 0 || state_ == State::None || state_ == State::Closed) return E_INVALID_STATE;
    return E_SUCCESS;
}

result Socket::AddSocketListener(ISocketEventListener& listener) {
    return AddListener(listeners_, listener);
}

result Socket::RemoveSocketListener(ISocketEventListener& listener) {
    return RemoveListener(listeners_, listener);
}

result Socket::AsyncSelectByListener(unsigned long socketEventType) {
    if (result r = CheckOpen(); r != E_SUCCESS) return r;
    if (!loop_) return E_INVALID_STATE;
    if (socketEventType & ~0x1FUL) return E_INVALID_ARG;
    // Made non-blocking once: a socket asks for other events at every send.
    unsigned long nonBlocking = 1;
    if (!nonBlocking_) Ioctl(NET_SOCKET_FIONBIO, nonBlocking);
    mask_ = socketEventType;
    readArmed_ = acceptArmed_ = closeProbe_ = true;
    if (mask_ & NET_SOCKET_EVENT_WRITE) writeArmed_ = true;
    UpdateWatch();
    return E_SUCCESS;
}

result Socket::Ioctl(NetSocketIoctlCmd cmd, unsigned long& value) {
    if (result r = CheckOpen(); r != E_SUCCESS) return r;
    if (cmd == NET_SOCKET_FIONBIO) {
        result r = SetNonBlocking(fd_, value != 0);
        if (r == E_SUCCESS) nonBlocking_ = value != 0;
        return r;
    }
    if (cmd == NET_SOCKET_FIONREAD) {
        int waiting = 0;
        if (ioctl(fd_, FIONREAD, &waiting) != 0) return FromErrno(errno);
        value = static_cast<unsigned long>(waiting);
        return E_SUCCESS;
    }
    return E_INVALID_ARG;
}

result Socket::SetSockOpt(NetSocketOptLevel level, NetSocketOptName name, int value) {
    if (result r = CheckOpen(); r != E_SUCCESS) return r;
    if (level == NET_SOCKET_TCP && type_ != NET_SOCKET_TYPE_STREAM) return E_INVALID_ARG;
    return SetOption(fd_, level, name, value);
}

result Socket::GetSockOpt(NetSocketOptLevel level, NetSocketOptName name, int& value) const {
    if (result r = CheckOpen(); r != E_SUCCESS) return r;
    return GetOption(fd_, level, name, value);
}

result Socket::Bind(const NetEndPoint& localEndPoint) {
    if (result r = CheckOpen(); r != E_SUCCESS) return r;
    sockaddr_in addr;
    if (!ToSockAddr(localEndPoint, addr)) return E_INVALID_ARG;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return FromErrno(errno);
    local_.reset();
    UpdateWatch();
    return E_SUCCESS;
}

result Socket::Listen(int backlog) {
    if (result r = CheckOpen(); r != E_SUCCESS) return r;
    if (type_ != NET_SOCKET_TYPE_STREAM || state_ != State::Open) return E_INVALID_STATE;
    // A backlog of 0 or less is the system's own (a few would drop the SYNs of
    // clients that connect together, each then waiting a second to try again).
    if (listen(fd_, backlog > 0 ? backlog : SOMAXCONN) != 0) return FromErrno(errno);
    state_ = State::Listening;
    UpdateWatch();
    return E_SUCCESS;
}

Socket* Socket::AcceptN() {
    if (state_ != State::Listening) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    // A connection taken by a non-blocking listener is non-blocking from
    // the start, as the asynchronous selection that follows makes it (one
    // system call fewer per connection).
    int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | (nonBlocking_ ? SOCK_NONBLOCK : 0));
    if (fd < 0) {
        const int err = errno;
        if (OutOfResources(err)) PauseAccepting(err);
        else if (!acceptPause_) Rearm();
        SetLastResult(FromErrno(err));
        return nullptr;
    }
    if (outOfResourcesTold_) AppLog("listener on descriptor %d accepts again", fd_);
    outOfResourcesTold_ = false;
    Rearm();
    auto* accepted = new Socket();
    accepted->type_ = NET_SOCKET_TYPE_STREAM;
    accepted->nonBlocking_ = nonBlocking_;
    accepted->AdoptAccepted(fd);
    SetLastResult(E_SUCCESS);
    return accepted;
}

// The connection that waits stays in the queue: the listener is not
// watched for a while (its readiness would wake the loop at once, again and
// again), then watched again, and the connection is taken once descriptors
// were closed. Told once until an accept succeeds.
void Socket::PauseAccepting(int err) {
    if (!outOfResourcesTold_)
        AppLog("listener on descriptor %d cannot accept (errno %d): not watched for %d ms at a time", fd_, err,
               static_cast<int>(kAcceptPause.count()));
    outOfResourcesTold_ = true;
    acceptArmed_ = false;
    UpdateWatch();
    if (acceptPause_ || !loop_) return;
    std::weak_ptr<int> alive = alive_;
    acceptPause_ = loop_->AddRealTimer(kAcceptPause, [this, alive] {
        if (alive.expired()) return;
        acceptPause_ = 0;
        Rearm();
    });
}

void Socket::Rearm() {
    acceptArmed_ = true;
    UpdateWatch();
}

result Socket::Connect(const NetEndPoint& remoteEndPoint) {
    if (result r = CheckOpen(); r != E_SUCCESS) return r;
    if (state_ != State::Open) return E_INVALID_STATE;
    sockaddr_in addr;
    if (!ToSockAddr(remoteEndPoint, addr)) return E_INVALID_ARG;
    askedIp_ = ntohl(addr.sin_addr.s_addr);
    askedPort_ = ntohs(addr.sin_port);
    RedirectEndpoint(addr, std::string());
    loopbackPeer_ = IsLoopback(addr);
    if (!loopbackPeer_ && !NetHostState::Get().available.load()) return E_NETWORK_UNAVAILABLE;
    peer_.reset();
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // Done at once: the connected event still comes through the loop.
        state_ = type_ == NET_SOCKET_TYPE_STREAM && mask_ ? State::Connecting : State::Connected;
        if (type_ != NET_SOCKET_TYPE_STREAM) state_ = State::Open;
        UpdateWatch();
        return E_SUCCESS;
    }
    if (errno == EINPROGRESS) {
        state_ = State::Connecting;
        UpdateWatch();
        return E_WOULD_BLOCK;
    }
    return FromErrno(errno);
}

result Socket::Send(Base::ByteBuffer& buffer) {
    unsigned long sent = 0;
    result r = Send(const_cast<byte*>(buffer.GetPointer()) + buffer.GetPosition(), buffer.GetRemaining(), sent);
    if (r == E_SUCCESS) buffer.SetPosition(buffer.GetPosition() + static_cast<int>(sent));
    return r;
}

result Socket::Send(void* pBuffer, int length, unsigned long& sentLength) {
    sentLength = 0;
    if (result r = CheckOpen(); r != E_SUCCESS) return r;
    if (!pBuffer || length < 0) return E_INVALID_ARG;
    if (type_ == NET_SOCKET_TYPE_STREAM && state_ != State::Connected) return E_INVALID_STATE;
    ssize_t n = send(fd_, pBuffer, static_cast<std::size_t>(length), MSG_NOSIGNAL | (nonBlocking_ ? MSG_DONTWAIT : 0));
    if (n < 0) {
        int err = errno;
        if (err == EAGAIN) {
            writeArmed_ = true;
            UpdateWatch();
        }
        return FromErrno(err);
    }
    sentLength = static_cast<unsigned long>(n);
    if (n < length) {
        writeArmed_ = true;
        UpdateWatch();
    }
    return E_SUCCESS;
}

result Socket::SendTo(Base::ByteBuffer& buffer, const NetEndPoint& remoteEndPoint) {
    unsigned long sent = 0;
    result r = SendTo(const_cast<byte*>(buffer.GetPointer()) + buffer.GetPosition(), buffer.GetRemaining(),
                      remoteEndPoint, sent);
    if (r == E_SUCCESS) buffer.SetPosition(buffer.GetPosition() + static_cast<int>(sent));
    return r;
}

result Socket::SendTo(void* pBuffer, int length, const NetEndPoint& remoteEndPoint, unsigned long& sentLength) {
    sentLength = 0;
    if (result r = CheckOpen(); r != E_SUCCESS) return r;
    sockaddr_in addr;
    if (!pBuffer || length < 0 || !ToSockAddr(remoteEndPoint, addr)) return E_INVALID_ARG;
    if (!IsLoopback(addr) && !NetHostState::Get().available.load()) return E_NETWORK_UNAVAILABLE;
    ssize_t n = sendto(fd_, pBuffer, static_cast<std::size_t>(length), MSG_NOSIGNAL | (nonBlocking_ ? MSG_DONTWAIT : 0),
                       reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (n < 0) return FromErrno(errno);
    sentLength = static_cast<unsigned long>(n);
    return E_SUCCESS;
}

result Socket::Receive(Base::ByteBuffer& buffer) {
    unsigned long got = 0;
    result r = Receive(const_cast<byte*>(buffer.GetPointer()) + buffer.GetPosition(), buffer.GetRemaining(), got);
    if (r == E_SUCCESS) buffer.SetPosition(buffer.GetPosition() + static_cast<int>(got));
    return r;
}

result Socket::Receive(void* pBuffer, int length, unsigned long& receivedLength) {
    receivedLength = 0;
    if (result r = CheckOpen(); r != E_SUCCESS) return r;
    if (!pBuffer || length < 0) return E_INVALID_ARG;
    ssize_t n = recv(fd_, pBuffer, static_cast<std::size_t>(length), nonBlocking_ ? MSG_DONTWAIT : 0);
    readArmed_ = true;  // the next waiting data is reported again
    if (readReported == this) readReported = nullptr;  // the loop watches it so still
    else UpdateWatch();
    if (n < 0) return FromErrno(errno);
    receivedLength = static_cast<unsigned long>(n);
    return E_SUCCESS;
}

result Socket::ReceiveFrom(Base::ByteBuffer& buffer, NetEndPoint& remoteEndPoint) {
    unsigned long got = 0;
    result r = ReceiveFrom(const_cast<byte*>(buffer.GetPointer()) + buffer.GetPosition(), buffer.GetRemaining(),
                           remoteEndPoint, got);
    if (r == E_SUCCESS) buffer.SetPosition(buffer.GetPosition() + static_cast<int>(got));
    return r;
}

result Socket::ReceiveFrom(void* pBuffer, int length, NetEndPoint& remoteEndPoint, unsigned long& receivedLength) {
    receivedLength = 0;
    if (result r = CheckOpen(); r != E_SUCCESS) return r;
    if (!pBuffer || length < 0) return E_INVALID_ARG;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n = recvfrom(fd_, pBuffer, static_cast<std::size_t>(length), nonBlocking_ ? MSG_DONTWAIT : 0,
                         reinterpret_cast<sockaddr*>(&from), &len);
    readArmed_ = true;
    UpdateWatch();
    if (n < 0) return FromErrno(errno);
    receivedLength = static_cast<unsigned long>(n);
    remoteEndPoint = FromSockAddr(from);
    return E_SUCCESS;
}

result Socket::Close() {
    if (readReported == this) readReported = nullptr;
    if (watch_ && loop_) loop_->Unwatch(watch_);
    watch_ = 0;
    if (acceptPause_ && loop_) loop_->CancelTimer(acceptPause_);
    acceptPause_ = 0;
    if (fd_ < 0) return state_ == State::None ? E_INVALID_STATE : E_SUCCESS;
    close(fd_);
    fd_ = -1;
    state_ = State::Closed;
    return E_SUCCESS;
}

const NetEndPoint* Socket::GetLocalEndPoint() {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return local_.get();
    local_ = std::make_unique<NetEndPoint>(FromSockAddr(addr));
    return local_.get();
}

const NetEndPoint* Socket::GetPeerEndPoint() {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (fd_ < 0 || getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return peer_.get();
    peer_ = std::make_unique<NetEndPoint>(FromSockAddr(addr));
    return peer_.get();
}

// Watches only what can be reported now, so a level-triggered descriptor
// does not spin while the application has not acted on the last event.
void Socket::UpdateWatch() {
    if (readReported == this) readReported = nullptr;
    if (!loop_ || fd_ < 0) return;
    int events = 0;
    if (mask_ != 0 && !peerClosed_) {
        switch (state_) {
            case State::Connecting: events = Host::EventLoop::kWritable; break;
            case State::Listening:
                if ((mask_ & NET_SOCKET_EVENT_ACCEPT) && acceptArmed_) events = Host::EventLoop::kReadable;
                break;
            case State::Connected:
            case State::Open:
                // A stream socket that is not connected yet has nothing to
                // report (Linux polls it as hung up); it is watched once it
                // connects.
                if (state_ == State::Open && type_ == NET_SOCKET_TYPE_STREAM) break;
                if ((mask_ & NET_SOCKET_EVENT_READ) && readArmed_)
                    events |= Host::EventLoop::kReadable;
                else if (type_ == NET_SOCKET_TYPE_STREAM && state_ == State::Connected && (mask_ & NET_SOCKET_EVENT_CLOSE) &&
                         closeProbe_ && !(mask_ & NET_SOCKET_EVENT_READ))
                    events |= Host::EventLoop::kReadable;
                if ((mask_ & NET_SOCKET_EVENT_WRITE) && writeArmed_ && (state_ == State::Connected || type_ != NET_SOCKET_TYPE_STREAM))
                    events |= Host::EventLoop::kWritable;
                // A reset is reported whatever the read side is doing (its
                // data unread, reading held back): the system reports an
                // error or hang-up without being asked for one.
                if (type_ == NET_SOCKET_TYPE_STREAM && state_ == State::Connected && (mask_ & NET_SOCKET_EVENT_CLOSE) &&
                    !hangUpSeen_)
                    events |= Host::EventLoop::kError;
                // A connected stream is told of its peer's end with its
                // readiness: data that waits needs no probe (OnReady).
                if (type_ == NET_SOCKET_TYPE_STREAM && state_ == State::Connected && (events & Host::EventLoop::kReadable))
                    events |= Host::EventLoop::kPeerEnded;
                break;
            default: break;
        }
    }
    SetWatch(*loop_, watch_, fd_, events, alive_, [this](int ready) { OnReady(ready); });
}

void Socket::OnReady(int events) {
    std::weak_ptr<int> alive = alive_;
    if (state_ == State::Connecting) {
        int err = TakeSocketError(fd_);
        if (err != 0) return CloseWithEvent(ConnectFailureReason(err));
        state_ = State::Connected;
        if (mask_ & NET_SOCKET_EVENT_WRITE) writeArmed_ = true;
        UpdateWatch();
        if (mask_ & NET_SOCKET_EVENT_CONNECT) Notify(kConnected);
        return;
    }
    if (state_ == State::Listening) {
        if (events & Host::EventLoop::kReadable) {
            acceptArmed_ = false;
            UpdateWatch();
            Notify(kAccept);
        }
        return;
    }
    bool reading = (mask_ & NET_SOCKET_EVENT_READ) && readArmed_;
    if ((events & Host::EventLoop::kError) && !reading && type_ == NET_SOCKET_TYPE_STREAM) {
        // Nobody reads now: a reset ends the connection at once (what it
        // left unread is void); a hang-up without error (an orderly close
        // of both directions) waits for the reader like a peer's close.
        if (TakeSocketError(fd_) != 0) return CloseWithEvent(NET_SOCKET_CLOSED_REASON_SYSTEM);
        hangUpSeen_ = true;
        UpdateWatch();
        events &= ~Host::EventLoop::kError;
    }
    if (events & (Host::EventLoop::kReadable | Host::EventLoop::kError)) {
        // A connected stream is watched for its peer's end with every
        // readable event (UpdateWatch): readable without that end or an
        // error is data waiting. Otherwise a peek tells data from the end.
        const bool dataWaits = type_ != NET_SOCKET_TYPE_STREAM ||
                               (state_ == State::Connected && (events & Host::EventLoop::kReadable) &&
                                !(events & (Host::EventLoop::kPeerEnded | Host::EventLoop::kError)));
        char probe;
        ssize_t n = dataWaits ? 1 : recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0) {
            // Orderly close by the peer; whatever was sent before has been read.
            peerClosed_ = true;
            UpdateWatch();
            if (mask_ & NET_SOCKET_EVENT_CLOSE) Notify(kClosed, NET_SOCKET_CLOSED_REASON_NORMAL);
            return;
        }
        if (n < 0 && errno != EAGAIN) return CloseWithEvent(NET_SOCKET_CLOSED_REASON_SYSTEM);
        if (n > 0) {
            if ((mask_ & NET_SOCKET_EVENT_READ) && readArmed_) {
                readArmed_ = false;
                // Reported first, the watch brought up to date after it
                // unless a read re-armed it meanwhile (readReported).
                const bool deferred = readReported == nullptr;
                if (deferred) readReported = this;
                else UpdateWatch();
                Notify(kReceive);
                if (alive.expired()) return;
                if (deferred && readReported == this) UpdateWatch();
            } else {
                closeProbe_ = false;  // data nobody asked for: stop probing
                UpdateWatch();
            }
        }
    }
    if ((events & Host::EventLoop::kWritable) && writeArmed_ && (mask_ & NET_SOCKET_EVENT_WRITE) && fd_ >= 0) {
        writeArmed_ = false;
        UpdateWatch();
        Notify(kSend);
    }
}

void Socket::OnNetworkDown() {
    if ((state_ == State::Connected || state_ == State::Connecting) && !loopbackPeer_)
        CloseWithEvent(NET_SOCKET_CLOSED_REASON_NETWORK_UNAVAILABLE);
}

void Socket::OnClosePeer(const std::string& peer, int reason) {
    if (state_ != State::Connected && state_ != State::Connecting) return;
    unsigned long ip = askedIp_;
    int port = askedPort_;
    if (port < 0) {   // an accepted connection: its real peer
        sockaddr_in addr {};
        socklen_t length = sizeof addr;
        if (getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) return;
        ip = ntohl(addr.sin_addr.s_addr);
        port = ntohs(addr.sin_port);
    }
    if (PeerMatches(peer, ip, port, std::string()))
        CloseWithEvent(static_cast<NetSocketClosedReason>(reason));
}

void Socket::CloseWithEvent(NetSocketClosedReason reason) {
    Close();
    if (mask_ & NET_SOCKET_EVENT_CLOSE) Notify(kClosed, reason);
}

void Socket::Notify(int event, NetSocketClosedReason reason) {
    NotifyListeners(listeners_, alive_, [&](ISocketEventListener& listener) {
        switch (event) {
            case kConnected: listener.OnSocketConnected(*this); break;
            case kClosed: listener.OnSocketClosed(*this, reason); break;
            case kReceive: listener.OnSocketReadyToReceive(*this); break;
            case kSend: listener.OnSocketReadyToSend(*this); break;
            case kAccept: listener.OnSocketAccept(*this); break;
        }
    });
}

}}}  // namespace Qel::Net::Sockets
