/*
 * Runs the fault_proxy.py script as a child process and steers it from a test over a line-based
 * TCP connection. The constructor turns the options into script arguments; the first Command
 * connects to the control port and keeps that socket for later calls. The public commands each
 * send one line and wait for one line back, so calls must not overlap. Statistics are picked out
 * of the answer by plain text search, which relies on the exact spacing of the script's JSON.
 */
#include "include/qeltest/FaultProxy.h"

#include "qeltest/SourceRoot.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace qeltest {

namespace {

// The script's path comes first because PythonPeerProcess places these arguments right after
// "python3".
std::vector<std::string> ProxyArgs(const std::string& target, const FaultProxyOptions& options)
{
    std::vector<std::string> args{QEL_SOURCE_ROOT "/testing/peers/fault-proxy/fault_proxy.py", "--target", target,
                                  "--mode", options.mode};
    if (options.udp) args.push_back("--udp");
    if (options.http) args.push_back("--http");
    if (options.perConnection) args.push_back("--per-connection");
    if (!options.tlsCertFile.empty()) {
        args.insert(args.end(), {"--tls", options.tlsCertFile, options.tlsKeyFile});
    }
    if (!options.targetTlsCaFile.empty()) args.insert(args.end(), {"--target-tls", options.targetTlsCaFile});
    return args;
}

// The "name": number pairs of the JSON object after "key": in text.
std::map<std::string, int> CountsOf(const std::string& text, const std::string& key)
{
    std::map<std::string, int> counts;
    // The closing quote in the pattern keeps "requests" from matching "requests_total".
    size_t at = text.find("\"" + key + "\": {");
    if (at == std::string::npos) return counts;
    size_t end = text.find('}', at);
    // The offset lands on the '{', so the next quote opens a name. For {"a": 3, "b": 1} the loop
    // stores 3, moves to the comma, stores 1 and stops at the brace. In an empty object the next
    // quote lies past end, so the map stays empty.
    for (at = text.find('"', at + key.size() + 4); at < end; at = text.find('"', at)) {
        size_t close = text.find('"', at + 1);
        std::string name = text.substr(at + 1, close - at - 1);
        size_t colon = text.find(':', close);
        counts[name] = std::atoi(text.c_str() + colon + 1);
        at = text.find_first_of(",}", colon);
        if (at == std::string::npos || text[at] == '}') break;
    }
    return counts;
}

int NumberOf(const std::string& text, const std::string& key)
{
    size_t at = text.find("\"" + key + "\": ");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + key.size() + 4);
}

}  // namespace

int FaultProxyStats::Requests(const std::string& mode) const
{
    auto it = requests.find(mode);
    return it == requests.end() ? 0 : it->second;
}

int FaultProxyStats::Connections(const std::string& mode) const
{
    auto it = connections.find(mode);
    return it == connections.end() ? 0 : it->second;
}

FaultProxy::FaultProxy(int targetPort, const FaultProxyOptions& options)
    : FaultProxy("127.0.0.1:" + std::to_string(targetPort), options)
{
}

FaultProxy::FaultProxy(const std::string& target, const FaultProxyOptions& options)
    : peer_(std::make_unique<PythonPeerProcess>(ProxyArgs(target, options)))
{
}

FaultProxy::~FaultProxy()
{
    // This runs before peer_ is destroyed, so the control connection is gone before the proxy is
    // told to end and waited for.
    if (control_ >= 0) close(control_);
}

std::string FaultProxy::Command(const std::string& line)
{
    // Connects on first use; after a failed connect control_ is -1 again, so the next command
    // makes a new attempt.
    if (control_ < 0 && ControlPort() > 0) {
        control_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(ControlPort()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(control_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(control_);
            control_ = -1;
        }
    }
    std::string out = line + "\n";
    // MSG_NOSIGNAL turns a connection closed by the proxy into an error answer instead of a
    // SIGPIPE that would end the test program.
    if (control_ < 0 || send(control_, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size()))
        return "error no control port";
    size_t end;
    // TCP may deliver an answer in pieces or with more behind it; bytes after the newline stay in
    // pending_ for the next command.
    while ((end = pending_.find('\n')) == std::string::npos) {
        char buffer[4096];
        ssize_t got = recv(control_, buffer, sizeof buffer, 0);
        if (got <= 0) return "error control port closed";
        pending_.append(buffer, static_cast<size_t>(got));
    }
    std::string answer = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return answer;
}

bool FaultProxy::Mode(const std::string& mode)
{
    return Command("mode " + mode) == "ok";
}

bool FaultProxy::Next(int count, const std::string& mode)
{
    return Command("next " + std::to_string(count) + " " + mode) == "ok";
}

bool FaultProxy::Match(const std::string& hex)
{
    return Command("match " + (hex.empty() ? std::string("any") : hex)) == "ok";
}

FaultProxyStats FaultProxy::Stats()
{
    // An error answer holds none of the keys, so a failed command gives empty maps and zero
    // totals.
    std::string text = Command("stats");
    FaultProxyStats stats;
    stats.connections = CountsOf(text, "connections");
    stats.requests = CountsOf(text, "requests");
    stats.connectionsTotal = NumberOf(text, "connections_total");
    stats.requestsTotal = NumberOf(text, "requests_total");
    stats.open = NumberOf(text, "open");
    return stats;
}

bool FaultProxy::ResetStats()
{
    return Command("reset-stats") == "ok";
}

bool FaultProxy::WaitRequests(int count, double seconds)
{
    // Success is an answer that starts with '{', not "ok". The call blocks until the proxy
    // answers, as recv has no timeout of its own here.
    return Command("wait " + std::to_string(count) + " " + std::to_string(seconds)).rfind("{", 0) == 0;
}

}  // namespace qeltest
