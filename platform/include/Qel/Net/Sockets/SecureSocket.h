#pragma once
// A TLS client socket (TLS from the first byte) over OpenSSL. The server's
// certificate chain must verify against the trusted certificates
// (NetConnectionHost::SetCaFile, QEL_CA_FILE, or the host's store). The
// peer is given as an address; a host name set before Connect
// (SetHostName) is sent as the server name (SNI) and the certificate must
// then also be issued for that name. A failed handshake ends the connect
// with OnSocketClosed (reason 4) or, blocking, with E_CONNECTION_FAILED.
// A mapped test endpoint (NetConnectionHost::MapEndpoint) is reached on
// its loopback port, by its alias address or by the name set.
//
// Blocking until put in asynchronous-select mode; then Connect returns
// E_WOULD_BLOCK and the handshake runs on the owning thread's loop. Send
// and Receive move application bytes; E_WOULD_BLOCK when TLS cannot move
// now. Same ownership and thread rules as Socket.

#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Net/NetEndPoint.h"
#include "Qel/Net/Sockets/SocketTypes.h"
#include "Qel/Host/EventLoop.h"


namespace Qel { namespace Net {
class NetConnection;
namespace Sockets {

class ISecureSocketEventListener;

class SecureSocket : public Base::Object {
public:
    SecureSocket();
    ~SecureSocket() override;
    SecureSocket(const SecureSocket&) = delete;
    SecureSocket& operator=(const SecureSocket&) = delete;

    // A stream socket with NET_SOCKET_PROTOCOL_SSL; anything else E_INVALID_ARG.
    result Construct(NetSocketAddressFamily family, NetSocketType type, NetSocketProtocol protocol);
    result Construct(const NetConnection& netConnection, NetSocketAddressFamily family, NetSocketType type,
                     NetSocketProtocol protocol);

    result AddSecureSocketListener(ISecureSocketEventListener& listener);
    result RemoveSecureSocketListener(ISecureSocketEventListener& listener);
    // NET_SOCKET_EVENT_WRITE, READ, CLOSE and CONNECT bits.
    result AsyncSelectByListener(unsigned long socketEventType);
    // FIONBIO as for Socket; FIONREAD counts decrypted bytes waiting.
    result Ioctl(NetSocketIoctlCmd cmd, unsigned long& value);
    result SetSockOpt(NetSocketOptLevel level, NetSocketOptName name, int value);
    result GetSockOpt(NetSocketOptLevel level, NetSocketOptName name, int& value) const;

    // The server's name: SNI and certificate name check. E_INVALID_STATE
    // once connecting, E_INVALID_ARG for an empty name or one longer than 253.
    result SetHostName(const Base::String& hostName);
    result Connect(const NetEndPoint& remoteEndPoint);
    result Send(Base::ByteBuffer& buffer);
    result Send(void* pBuffer, int length, unsigned long& sentLength);
    result Receive(Base::ByteBuffer& buffer);
    result Receive(void* pBuffer, int length, unsigned long& receivedLength);
    result Close();
    const NetEndPoint* GetPeerEndPoint();

private:
    enum class State { None, Open, Connecting, Handshaking, Connected, Closed };
    result StartTls();
    result Handshake();   // E_SUCCESS done, E_WOULD_BLOCK more to do
    void UpdateWatch();
    void OnReady(int events);
    void Notify(int event, NetSocketClosedReason reason = NET_SOCKET_CLOSED_REASON_NONE);
    void CloseWithEvent(NetSocketClosedReason reason);
    void PostPendingData();

    int fd_ = -1;
    void* ctx_ = nullptr;   // SSL_CTX
    void* ssl_ = nullptr;   // SSL
    State state_ = State::None;
    bool nonBlocking_ = false;
    bool loopbackPeer_ = true;
    std::string hostName_;
    unsigned long askedIp_ = 0;   // the peer Connect was given, before any endpoint redirection
    int askedPort_ = 0;
    bool wantWrite_ = false;   // the handshake waits for writability
    unsigned long mask_ = 0;
    bool readArmed_ = true;
    bool writeArmed_ = false;
    bool peerClosed_ = false;
    bool hangUpSeen_ = false;   // a hang-up without error, left to the reader
    std::vector<ISecureSocketEventListener*> listeners_;
    std::unique_ptr<NetEndPoint> peer_;
    Host::LoopRef loop_;   // null once the loop is gone
    std::uint64_t watch_ = 0;
    int observer_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}}}  // namespace Qel::Net::Sockets
