#pragma once
// Test and launcher controls of the host's network stand-ins (any thread).
// The host's connection is up unless switched off here. Switching it off
// stops every started NetConnection (OnNetConnectionStopped with
// E_NETWORK_UNAVAILABLE), aborts HTTP transactions in flight (one any of
// whose request went out with E_CONNECTION_RESET, the server may have it;
// one that wrote none of it with E_NETWORK_UNAVAILABLE) and closes
// connected sockets (OnSocketClosed, reason 3); while off, new links,
// transactions, lookups and connects fail with E_NETWORK_UNAVAILABLE.
// Events are posted to the owning threads' event loops.

#include <string>

#include "Qel/Base/String.h"
#include "Qel/Base/Result.h"
#include "Qel/Net/NetTypes.h"
#include "Qel/Net/Sockets/SocketTypes.h"

namespace Qel { namespace Net {

class NetConnectionHost {
public:
    static void SetAvailable(bool available);
    static bool IsAvailable();
    // OnNetConnectionSuspended / OnNetConnectionResumed on every started connection.
    static void InjectSuspended();
    static void InjectResumed();

    // Adds a data account (an operator APN, for instance); returns its id.
    static NetAccountId AddAccount(const Base::String& name, NetBearerType bearer);
    // Takes one of the built-in application accounts ("SNS", "EMail",
    // "Parlo") away, as on a phone without that data profile, or gives it
    // back; Reset gives them all back.
    static void SetAppAccountPresent(const Base::String& name, bool present);
    // Back to the built-in accounts, network on, default HTTP settings.
    static void Reset();

    // The CA certificates (PEM file) HTTPS trusts. Empty: the QEL_CA_FILE
    // environment variable, else the host's trust store.
    static void SetCaFile(const std::string& pemFile);
    static std::string GetCaFile();
    // Live HTTP sessions allowed in the process (default 16); more fail with E_MAX_EXCEEDED.
    static void SetHttpSessionLimit(int sessions);
    static int GetHttpSessionLimit();
    // Connect time-out (aborts with E_TIMEOUT) and idle time-out of a
    // transfer that moves nothing (aborts with E_SYSTEM), in ms; see
    // HttpSession::SetIdleTimeout. 0 returns to the default (30 s, 60 s).
    static void SetHttpTimeouts(long connectMs, long idleMs);
    static long GetHttpConnectTimeout();
    static long GetHttpIdleTimeout();
    // The secret behind QelServerUtil's authorization value. Empty: the
    // QEL_SERVER_AUTH_SECRET environment variable. Never logged.
    static void SetServerAuthSecret(const std::string& secret);
    static std::string GetServerAuthSecret();

    // Test endpoints: connections to host:port go to 127.0.0.1:loopbackPort
    // instead, so that a protocol that fixes its port (80, 443, 5222...)
    // reaches a loopback peer. HTTP keeps the URL, the Host header, the TLS
    // name and the certificate check of the original host; Dns answers the
    // name with a loopback alias address of its own (127.77.x.y) that
    // Socket and SecureSocket connects send on to the loopback port, and a
    // SecureSocket given the name (SetHostName) is redirected by name. The
    // target is always loopback: nothing is redirected off the machine.
    // E_INVALID_ARG for an empty name, one with characters outside letters,
    // digits, "-" and ".", or a port outside 1..65535; mapping the same
    // host and port again replaces the loopback port.
    static result MapEndpoint(const std::string& host, int port, int loopbackPort);
    // Drops every mapping (Reset does too).
    static void ClearEndpointMaps();
    // Closes the sockets connected to a peer ("ip", "ip:port", a host name
    // or "host:port") with OnSocketClosed and the given reason (1..4), each
    // on its own loop. E_INVALID_ARG for an empty peer or another reason.
    static result ClosePeerSockets(const std::string& peer, Sockets::NetSocketClosedReason reason);
};

}}  // namespace Qel::Net
