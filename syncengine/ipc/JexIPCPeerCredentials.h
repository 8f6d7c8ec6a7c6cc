#pragma once
// Who is on the other end of a loopback TCP connection: the user id that
// owns the peer's socket, asked of the kernel's socket diagnostics for that
// one socket (its table of every TCP socket where that cannot answer).

#include <cstdint>

#include "JexSocket.h"

// The uid owning the IPv4 TCP socket whose own end is `peer` and whose
// remote end is `local` (the engine's end of the connection); -1 when the
// kernel knows no such socket.
int64_t JexIPCLookupPeerUid(const JexSockAddrIN& peer, const JexSockAddrIN& local);
// The engine's own user id.
int64_t JexIPCOwnUid();
