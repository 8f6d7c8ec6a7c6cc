#include "QelPeer/AdOptInServer.h"

namespace QelPeer {

AdOptInServer::AdOptInServer(const TestCa& ca) : server_(ca) {
    for (const char* path : {"/api/optin", "/api/optout"}) {
        const bool in = std::string(path) == "/api/optin";
        server_.Route(path, [this, in](Exchange& e) {
            bool reset;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                optedIn_ = in;
                reset = resetNextChoice_;
                resetNextChoice_ = false;
            }
            if (reset)
                e.ResetConnection();
            else
                e.Respond(200, "<result>ok</result>");
        });
    }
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

void AdOptInServer::ResetNextChoice() {
    std::lock_guard<std::mutex> lock(mutex_);
    resetNextChoice_ = true;
}

bool AdOptInServer::OptedIn() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return optedIn_;
}

}  // namespace QelPeer
