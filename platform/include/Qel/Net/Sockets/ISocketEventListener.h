#pragma once
// Events of a Socket in asynchronous-select mode, on the thread that
// constructed the socket. Each event is reported once and comes again only
// after the application acted: ready-to-receive after a Receive call,
// ready-to-send after a Send that would block or was partial, accept after
// AcceptN. The listener may close or delete the socket in any callback.

#include "Qel/Net/Sockets/SocketTypes.h"

namespace Qel { namespace Net { namespace Sockets {

class Socket;

class ISocketEventListener {
public:
    virtual ~ISocketEventListener() = default;
    virtual void OnSocketConnected(Socket& socket) = 0;
    virtual void OnSocketClosed(Socket& socket, NetSocketClosedReason reason) = 0;
    virtual void OnSocketReadyToReceive(Socket& socket) = 0;
    virtual void OnSocketReadyToSend(Socket& socket) = 0;
    virtual void OnSocketAccept(Socket& socket) = 0;
};

}}}  // namespace Qel::Net::Sockets
