#pragma once
// The ad service's opt-in server for tests, over HTTPS with the per-run
// test CA: "/api/optin" and "/api/optout" record the device id ("did") and
// answer 200; "/api/checkoptin" answers with the status and body set by the
// test (by default 200 and "<optin>" followed by the device's recorded
// choice). A choice can be taken and its link reset before the answer.
// Thread-safe; built on QelPeer::HttpServer.

#include <mutex>
#include <string>

#include "QelPeer/HttpPeer.h"

namespace QelPeer {

class AdOptInServer {
public:
    explicit AdOptInServer(const TestCa& ca);
    void Start() { server_.Start(); }
    void Stop() { server_.Stop(); }
    std::string BaseUrl() const { return server_.BaseUrl(); }
    std::vector<Request> Requests() const { return server_.Requests(); }

    // Overrides the status answer (status 0: the default answer).
    void SetCheckAnswer(int status, const std::string& body);
    // The next opt-in or opt-out is recorded, then its link reset unanswered.
    void ResetNextChoice();
    bool OptedIn() const;

private:
    HttpServer server_;
    mutable std::mutex mutex_;
    bool optedIn_ = false;
    int checkStatus_ = 0;
    bool resetNextChoice_ = false;
    std::string checkBody_;
};

}  // namespace QelPeer
