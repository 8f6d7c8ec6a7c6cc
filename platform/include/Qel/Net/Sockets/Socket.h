#pragma once
// A TCP or UDP socket over the host's sockets. Blocking until switched to
// non-blocking (Ioctl NET_SOCKET_FIONBIO) or put in asynchronous-select mode
// (AsyncSelectByListener, which also makes it non-blocking); then the
// selected events reach the listeners through the owning thread's event
// loop (the thread that constructed the socket). In non-blocking mode
// Connect returns E_WOULD_BLOCK and completes with OnSocketConnected (or
// OnSocketClosed), Send may send part of the data, and Send/Receive return
// E_WOULD_BLOCK when nothing can move now.
//
// Results: E_INVALID_STATE (not constructed, closed, wrong state),
// E_INVALID_ARG, E_WOULD_BLOCK, E_CONNECTION_FAILED (refused, unreachable),
// E_CONNECTION_RESET, E_TIMEOUT, E_NETWORK_UNAVAILABLE (a non-loopback
// peer while the host network is switched off), E_SYSTEM.
// Close() reports nothing; deleting the socket closes it.
//
// A listener whose accept fails for want of descriptors (the process's or
// the system's) or buffers is not watched for 150 ms, then watched again:
// the connection waits in the queue meanwhile, and the loop does not wake
// for it at every turn. Logged once until an accept succeeds.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Net/NetEndPoint.h"
#include "Qel/Net/Sockets/SocketTypes.h"
#include "Qel/Host/EventLoop.h"


namespace Qel { namespace Net {
class NetConnection;
namespace Sockets {

class ISocketEventListener;

class Socket : public Base::Object {
public:
    Socket();
    ~Socket() override;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Stream sockets take TCP, datagram sockets UDP; anything else E_INVALID_ARG.
    result Construct(NetSocketAddressFamily family, NetSocketType type, NetSocketProtocol protocol);
    result Construct(const NetConnection& netConnection, NetSocketAddressFamily family, NetSocketType type,
                     NetSocketProtocol protocol);

    result AddSocketListener(ISocketEventListener& listener);
    result RemoveSocketListener(ISocketEventListener& listener);
    // The events (NetSocketEventType bits) to report; replaces the previous mask.
    result AsyncSelectByListener(unsigned long socketEventType);

    result Ioctl(NetSocketIoctlCmd cmd, unsigned long& value);
    result SetSockOpt(NetSocketOptLevel level, NetSocketOptName name, int value);
    result GetSockOpt(NetSocketOptLevel level, NetSocketOptName name, int& value) const;

    result Bind(const NetEndPoint& localEndPoint);
    result Listen(int backlog);
    // The next waiting connection as a new socket (blocking, no listener),
    // or null with E_WOULD_BLOCK / another result as last result.
    Socket* AcceptN();
    result Connect(const NetEndPoint& remoteEndPoint);

    // Sends the buffer's remaining bytes (or as many as fit); the position
    // advances by what was sent.
    result Send(Base::ByteBuffer& buffer);
    result Send(void* pBuffer, int length, unsigned long& sentLength);
    result SendTo(Base::ByteBuffer& buffer, const NetEndPoint& remoteEndPoint);
    result SendTo(void* pBuffer, int length, const NetEndPoint& remoteEndPoint, unsigned long& sentLength);
    // Receives into position..limit; the position advances. A stream whose
    // peer has closed receives nothing and returns E_SUCCESS.
    result Receive(Base::ByteBuffer& buffer);
    result Receive(void* pBuffer, int length, unsigned long& receivedLength);
    result ReceiveFrom(Base::ByteBuffer& buffer, NetEndPoint& remoteEndPoint);
    result ReceiveFrom(void* pBuffer, int length, NetEndPoint& remoteEndPoint, unsigned long& receivedLength);

    result Close();
    // Owned by the socket; null when unknown (not bound or connected).
    const NetEndPoint* GetLocalEndPoint();
    const NetEndPoint* GetPeerEndPoint();

    // Host side: the descriptor (-1 when closed).
    int GetNativeHandle() const { return fd_; }

private:
    enum class State { None, Open, Connecting, Connected, Listening, Closed };
    result Open(NetSocketAddressFamily family, NetSocketType type, NetSocketProtocol protocol);
    result AdoptAccepted(int fd);
    void UpdateWatch();
    void PauseAccepting(int err);
    void Rearm();
    void OnReady(int events);
    void OnNetworkDown();
    void OnClosePeer(const std::string& peer, int reason);
    void Notify(int event, NetSocketClosedReason reason = NET_SOCKET_CLOSED_REASON_NONE);
    void CloseWithEvent(NetSocketClosedReason reason);
    result CheckOpen() const;

    int fd_ = -1;
    NetSocketType type_ = NET_SOCKET_TYPE_STREAM;
    State state_ = State::None;
    bool nonBlocking_ = false;
    bool loopbackPeer_ = true;
    unsigned long askedIp_ = 0;   // the peer Connect was given, before any endpoint redirection
    int askedPort_ = -1;
    unsigned long mask_ = 0;
    bool readArmed_ = true;
    bool writeArmed_ = false;
    bool acceptArmed_ = true;
    bool closeProbe_ = true;
    // An accept that failed for want of descriptors: the listener is not
    // watched until this timer (which watches it again) has run.
    static constexpr std::chrono::milliseconds kAcceptPause{150};
    Host::EventLoop::TimerId acceptPause_ = 0;
    bool outOfResourcesTold_ = false;
    bool peerClosed_ = false;
    bool hangUpSeen_ = false;   // a hang-up without error, left to the reader
    std::vector<ISocketEventListener*> listeners_;
    std::unique_ptr<NetEndPoint> local_;
    std::unique_ptr<NetEndPoint> peer_;
    Host::LoopRef loop_;   // null once the loop is gone
    std::uint64_t watch_ = 0;
    int observer_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}}}  // namespace Qel::Net::Sockets
