#include "net/IMSocketListener.h"

#include "Qel/Net/Sockets/SecureSocket.h"
#include "Qel/Net/Sockets/Socket.h"

namespace {

constexpr int kScratchSize = 8192;

// Takes one read's worth into a scratch buffer; the next ready-to-receive
// event comes after this read.
template <class SocketT>
long Drain(SocketT& socket)
{
    char scratch[kScratchSize];
    unsigned long got = 0;
    if (IsFailed(socket.Receive(scratch, kScratchSize, got))) return 0;
    return static_cast<long>(got);
}

}  // namespace

void IMSocketListener::OnSocketReadyToReceive(Qel::Net::Sockets::Socket& socket) { received_ += Drain(socket); }

void IMSecureSocketListener::OnSocketReadyToReceive(Qel::Net::Sockets::SecureSocket& socket)
{
    received_ += Drain(socket);
}
