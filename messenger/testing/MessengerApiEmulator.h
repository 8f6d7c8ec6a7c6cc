#pragma once
// Starts the messenger REST emulator for one test; reads its request
// records and sets its behaviour with libcurl (a client apart from the code
// under test).

#include <string>
#include <vector>

#include "qeltest/PythonPeerProcess.h"

namespace parlotest {

class MessengerApiEmulator {
public:
    explicit MessengerApiEmulator(const std::string& tlsDir, const std::string& sessionKey = "", bool badCert = false);
    bool Started() const { return httpPort_ > 0 && httpsPort_ > 0; }
    std::string HttpBase() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }
    std::string HttpsBase() const { return "https://127.0.0.1:" + std::to_string(httpsPort_); }
    int HttpPort() const { return httpPort_; }
    const std::string& CaFile() const { return ca_; }
    // The JSON list of the requests since the last call.
    std::string Requests() const;
    // How many of the requests Requests would give now came as "METHOD
    // path" (recorded once their body is whole); forgets none.
    int Count(const std::string& request) const;
    // The same requests, one line each as python3 prints the expression
    // with r the record; scratchFile holds the list meanwhile.
    std::vector<std::string> RequestLines(const std::string& scratchFile, const std::string& expression) const;
    void Behave(const std::string& json) const;
    // Lets the calls of a path that a "hold" behaviour keeps waiting reply.
    void Release(const std::string& path) const;

private:
    std::string Fetch(const std::string& url, const std::string* body) const;
    qeltest::PythonPeerProcess peer_;
    int httpPort_ = 0;
    int httpsPort_ = 0;
    std::string ca_;
};

}  // namespace parlotest
