#pragma once
// Who is on the other end of a loopback TCP connection: the user id that
// owns the peer's socket, asked of the kernel's socket diagnostics for that
// one socket (its table of every TCP socket where that cannot answer); the
// connections a server took together are asked about together.

#include <cstddef>
#include <cstdint>

#include "JexSocket.h"

// The uid owning the IPv4 TCP socket whose own end is `peer` and whose
// remote end is `local` (the engine's end of the connection); -1 when the
// kernel knows no such socket.
int64_t JexIPCLookupPeerUid(const JexSockAddrIN& peer, const JexSockAddrIN& local);

// A connection's two ends, IPv4 addresses and ports in host byte order.
struct JexIPCConnectionEnds {
  uint32_t peerAddress = 0;
  uint16_t peerPort = 0;
  uint32_t localAddress = 0;
  uint16_t localPort = 0;
};
// The uid owning each connection's peer socket, as JexIPCLookupPeerUid
// gives it, into uids[i] for ends[i]: the questions about up to 64 sockets
// go to the kernel in one send and their answers come in one receive (a
// single connection, and any whose answer did not come, asked alone). A
// dump of the sockets of the server's port is not used: it walks every TCP
// socket of the machine, time-wait ones too (3.4 ms with 37,000 of them).
void JexIPCLookupPeerUids(const JexIPCConnectionEnds* ends, size_t count, int64_t* uids);
// The engine's own user id.
int64_t JexIPCOwnUid();
