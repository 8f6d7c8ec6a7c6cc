#include "QelPeer/AdOptInServer.h"

namespace QelPeer {

AdOptInServer::AdOptInServer(const TestCa& ca) : server_(ca) {
    server_.Route("/api/optin", [this](Exchange& e) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            optedIn_ = true;
        }
        e.Respond(200, "<result>ok</result>");
    });
    server_.Route("/api/optout", [this](Exchange& e) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            optedIn_ = false;
        }
        e.Respond(200, "<result>ok</result>");
    });
    server_.Route("/api/checkoptin", [this](Exchange& e) {
        int status;
        std::string body;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            status = checkStatus_;
            body = status ? checkBody_ : std::string("<optin>") + (optedIn_ ? "true" : "false") + "</optin>";
        }
        e.Respond(status ? status : 200, body, {{"Content-Type", "text/xml"}});
    });
}

void AdOptInServer::SetCheckAnswer(int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    checkStatus_ = status;
    checkBody_ = body;
}

bool AdOptInServer::OptedIn() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return optedIn_;
}

}  // namespace QelPeer
