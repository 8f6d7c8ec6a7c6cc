/*
 * Scripts a billing site out of one handler: the constructor hooks Answer into the HTTP server,
 * and Answer records each request before it picks a reply by path. The record and the charge count
 * are shared with the test thread, so both sides take mutex_ around them.
 */
#include "QelPeer/OperatorBillingServer.h"

namespace QelPeer {

OperatorBillingServer::OperatorBillingServer()
{
    server_.SetFallback([this](Exchange& exchange) { Answer(exchange); });
}

// Stops the server before any member goes: mutex_ and paths_ are declared after server_ and so are
// destroyed first, while a handler still running would use them.
OperatorBillingServer::~OperatorBillingServer() { server_.Stop(); }

void OperatorBillingServer::Start() { server_.Start(); }
void OperatorBillingServer::Stop() { server_.Stop(); }

std::vector<std::string> OperatorBillingServer::Paths() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
}

int OperatorBillingServer::Charges() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return charges_;
}

void OperatorBillingServer::Answer(Exchange& exchange)
{
    const std::string path = exchange.request.path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the reply goes out, so a client that has its answer finds the request
        // counted already.
        paths_.push_back(exchange.request.target);
        if (path == "/bill") ++charges_;
    }
    const Headers secret = {{"Set-Cookie", kCookie}, {"Authorization", "Bearer OPERATOR-TOKEN"}};
    // Redirects name the host the client asked for, as the operator's own
    // pages do (a client that reached it by name goes on by that name).
    const std::string host = exchange.request.Header("Host");
    const std::string base = host.empty() ? BaseUrl() : "http://" + host;
    auto with = [&](Headers headers) {
        headers.insert(headers.end(), secret.begin(), secret.end());
        return headers;
    };
    if (path == "/bill") {
        exchange.Respond(200, "<html><body>Charged to your bill</body></html>", with({{"Content-Type", "text/html"}}));
    } else if (path.rfind("/hop/", 0) == 0) {
        // Skips the five characters of "/hop/". /hop/2 leads to /hop/1, /hop/0 and then /bill;
        // text that is no number reads as 0 and goes straight to /bill.
        int left = std::atoi(path.c_str() + 5);
        std::string next = left <= 0 ? "/bill" : "/hop/" + std::to_string(left - 1);
        exchange.Respond(302, "", with({{"Location", base + next}}));
    } else if (path == "/loop") {
        exchange.Respond(302, "", with({{"Location", base + "/loop"}}));
    } else if (path == "/moved") {
        exchange.Respond(302, "moved", with({}));
    } else if (path == "/broken") {
        exchange.Respond(500, "<html>error</html>", with({{"Content-Type", "text/html"}}));
    } else if (path == "/cut") {
        exchange.CloseConnection();
    } else {
        exchange.Respond(404, "<html>not here</html>", with({{"Content-Type", "text/html"}}));
    }
}

}  // namespace QelPeer
