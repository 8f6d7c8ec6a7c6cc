#pragma once
// The fault proxy (testing/peers/fault-proxy/fault_proxy.py) between the code
// under test and its peer, for as long as this object lives. Point the client
// at Port(); switch what the proxy does to each request with Mode() and
// Next() ("hold", "reset", "cut 120", "stall 40", "silent", "silent existing",
// "refuse", "pass", "status 504") and read what it saw with Stats(). With a certificate of
// its own (FaultProxyOptions::tlsCertFile) it ends the client's TLS, so the
// modes act per HTTPS request as they do on plain HTTP.

#include "PythonPeerProcess.h"

#include <map>
#include <memory>
#include <string>

namespace qeltest {

struct FaultProxyOptions {
    bool udp = false;            // relay datagrams rather than TCP
    bool http = false;           // count requests by HTTP framing, not by bursts
    bool perConnection = false;  // one mode per connection (TLS links)
    std::string mode = "pass";   // the mode it starts in
    // PEM files: the client's side is TLS, ended by the proxy with this
    // certificate, and plain bytes go on to the target (HTTPS per request).
    std::string tlsCertFile, tlsKeyFile;
    // A CA file: the proxy speaks TLS to the target too, its certificate
    // checked against it, so an HTTPS target reads each request as the
    // client sent it (a signature over the scheme and host still holds).
    std::string targetTlsCaFile;
};

// What the proxy saw since it started or since ResetStats(), by mode name.
struct FaultProxyStats {
    std::map<std::string, int> connections;
    std::map<std::string, int> requests;
    int connectionsTotal = 0;
    int requestsTotal = 0;
    int open = 0;  // links open now
    int Requests(const std::string& mode) const;
    int Connections(const std::string& mode) const;
};

class FaultProxy {
public:
    // Forwards to 127.0.0.1:targetPort, or to target given as "HOST:PORT".
    explicit FaultProxy(int targetPort, const FaultProxyOptions& options = {});
    FaultProxy(const std::string& target, const FaultProxyOptions& options);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    bool Started() const { return Port() > 0; }
    int Port() const { return peer_->IntField("listen"); }
    int ControlPort() const { return peer_->IntField("control"); }

    // One control line and its answer ("ok", a JSON line or "error ...").
    std::string Command(const std::string& line);
    // The mode for every request from now on; false when the proxy refused it.
    bool Mode(const std::string& mode);
    // The mode for only the next count requests (or connections).
    bool Next(int count, const std::string& mode);
    // With http: only the requests carrying these bytes (hex) take the
    // modes from now on, the others pass; empty: every request again.
    bool Match(const std::string& hex);
    FaultProxyStats Stats();
    bool ResetStats();
    // True once count requests were seen, false after seconds: counted as
    // each request's head comes, before its body is forwarded (the
    // fault proxy's README, "When the counts are taken").
    bool WaitRequests(int count, double seconds = 10);

private:
    std::unique_ptr<PythonPeerProcess> peer_;
    int control_ = -1;
    std::string pending_;
};

}  // namespace qeltest
