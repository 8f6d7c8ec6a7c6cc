#pragma once
// Events of a SecureSocket, on the thread that constructed it, with the
// same names and the same once-until-acted rules as ISocketEventListener.
// OnSocketConnected comes after the TLS handshake has succeeded.

#include "Qel/Net/Sockets/SocketTypes.h"

namespace Qel { namespace Net { namespace Sockets {

class SecureSocket;

class ISecureSocketEventListener {
public:
    virtual ~ISecureSocketEventListener() = default;
    virtual void OnSocketConnected(SecureSocket& socket) = 0;
    virtual void OnSocketClosed(SecureSocket& socket, NetSocketClosedReason reason) = 0;
    virtual void OnSocketReadyToReceive(SecureSocket& socket) = 0;
    virtual void OnSocketReadyToSend(SecureSocket& socket) = 0;
};

}}}  // namespace Qel::Net::Sockets
