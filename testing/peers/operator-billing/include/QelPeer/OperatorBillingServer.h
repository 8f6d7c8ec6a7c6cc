#pragma once
// The mobile operator's billing page for tests, plain HTTP on loopback (a
// test maps the operator's host name to it). GET /bill answers 200 with a
// page and counts as the operator taking the payment; other paths misbehave
// on purpose: /hop/<n> redirects (302) to /hop/<n-1> and /hop/0 to /bill
// (under the host name the request named),
// /loop redirects to itself, /moved answers 302 without "Location", /gone
// 404, /broken 500, /cut closes the connection once the request was read.
// Each answer sets a cookie and carries "Authorization"-like headers, so a
// client's captures can be checked for leaks. Runs on its own threads;
// every member is safe from the test thread.

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "QelPeer/HttpPeer.h"

namespace QelPeer {

class OperatorBillingServer {
public:
    static constexpr const char* kCookie = "opsession=S3CR3T-COOKIE";

    OperatorBillingServer();
    ~OperatorBillingServer();
    void Start();
    void Stop();
    int Port() const { return server_.Port(); }
    std::string BaseUrl() const { return server_.BaseUrl(); }
    // Paths requested so far (with their query), in order.
    std::vector<std::string> Paths() const;
    int Charges() const;
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
        return server_.WaitForRequests(count, timeout);
    }

private:
    void Answer(Exchange& exchange);

    HttpServer server_;
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
    int charges_ = 0;
};

}  // namespace QelPeer
