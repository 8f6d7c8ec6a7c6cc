#pragma once
// Listeners for platform sockets used without the blocking wrappers: they
// take what arrives into a scratch buffer and let it go, so a socket they
// listen to keeps reading and its peer is never held up. They count what
// they took.

#include <atomic>

#include "Qel/Net/Sockets/ISecureSocketEventListener.h"
#include "Qel/Net/Sockets/ISocketEventListener.h"

class IMSocketListener : public Qel::Net::Sockets::ISocketEventListener {
public:
    void OnSocketConnected(Qel::Net::Sockets::Socket&) override {}
    void OnSocketClosed(Qel::Net::Sockets::Socket&, Qel::Net::Sockets::NetSocketClosedReason) override {}
    void OnSocketReadyToReceive(Qel::Net::Sockets::Socket& socket) override;
    void OnSocketReadyToSend(Qel::Net::Sockets::Socket&) override {}
    void OnSocketAccept(Qel::Net::Sockets::Socket&) override {}
    long ReceivedBytes() const { return received_; }

private:
    std::atomic<long> received_{0};
};

class IMSecureSocketListener : public Qel::Net::Sockets::ISecureSocketEventListener {
public:
    void OnSocketConnected(Qel::Net::Sockets::SecureSocket&) override {}
    void OnSocketClosed(Qel::Net::Sockets::SecureSocket&, Qel::Net::Sockets::NetSocketClosedReason) override {}
    void OnSocketReadyToReceive(Qel::Net::Sockets::SecureSocket& socket) override;
    void OnSocketReadyToSend(Qel::Net::Sockets::SecureSocket&) override {}
    long ReceivedBytes() const { return received_; }

private:
    std::atomic<long> received_{0};
};
