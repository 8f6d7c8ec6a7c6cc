#pragma once
// Where the gateway is and what the binding shares with it: one set of
// values for the run, built-in defaults that a deployment (or a test)
// replaces before the request controller's init. Read from any thread.
//
// The provisioning server is reached over verified HTTPS; the command and
// long-poll servers over plain HTTP, as the gateway speaks. The two 24-byte
// initialisation vectors are shared with the gateway (DES-EDE CBC takes
// their first 8 bytes); the provisioning credential is the gateway's.

#include <string>

struct MsnSettings {
    std::string provisionScheme = "https";
    std::string provisionHost = "prov.quarn.example";
    // The default command server ("host[:port]"); the secure-session reply
    // names the servers of the session.
    std::string commandHost = "cmd.quarn.example";
    std::string cometHost = "cmt.quarn.example";
    std::string provisionCredential = "Tq7vXk2PzL9mWc4RnH8bYd3GsJ6fKa1VuE5oQi0NtB7xMp2C";
    std::string ivConnect = "LumoraQuarnConnectIV0001";
    std::string ivKey = "LumoraQuarnSessionKeyIV1";
    // How long a long poll may wait for its answer (ms).
    long longPollIdleTimeoutMs = 330 * 1000;
    // How long a command post waits without a byte of its answer (ms).
    long commandIdleTimeoutMs = 20 * 1000;
    // How long an answer that began (its status line came) may stand still,
    // a long poll's and a command's alike (ms).
    long answerStallTimeoutMs = 5 * 1000;
    // How long a picture fetch waits without a byte of its answer (ms).
    long pictureIdleTimeoutMs = 5 * 1000;
    // How long a chat message the gateway accepted waits for its echo on
    // the long poll before it counts as failed (ms).
    long echoTimeoutMs = 30 * 1000;

    static MsnSettings& Get();
    // Back to the built-in values.
    static void Reset();
    // Takes the servers a deployment names in the environment
    // (QEL_MSN_PROVISION_HOST, QEL_MSN_COMMAND_HOST: "host" or "host:port");
    // other values are ignored. Provisioning stays on https.
    static void ApplyEnvironment();
    // A host name or address with an optional port, nothing else.
    static bool IsBareHost(const std::string& value);
};
