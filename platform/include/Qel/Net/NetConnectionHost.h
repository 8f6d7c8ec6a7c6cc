#pragma once
// Test and launcher controls of the host's network stand-ins (any thread).
// The host's connection is up unless switched off here. Switching it off
// stops every started NetConnection (OnNetConnectionStopped with
// E_NETWORK_UNAVAILABLE), aborts HTTP transactions in flight and closes
// connected sockets (OnSocketClosed, reason 3); while off, new links,
// transactions, lookups and connects fail with E_NETWORK_UNAVAILABLE.
// Events are posted to the owning threads' event loops.

#include <string>

#include "Qel/Base/String.h"
#include "Qel/Net/NetTypes.h"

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
    // transfer that receives nothing (aborts with E_SYSTEM), in ms.
    static void SetHttpTimeouts(long connectMs, long idleMs);
    static long GetHttpConnectTimeout();
    static long GetHttpIdleTimeout();
    // The secret behind QelServerUtil's authorization value. Empty: the
    // QEL_SERVER_AUTH_SECRET environment variable. Never logged.
    static void SetServerAuthSecret(const std::string& secret);
    static std::string GetServerAuthSecret();
};

}}  // namespace Qel::Net
