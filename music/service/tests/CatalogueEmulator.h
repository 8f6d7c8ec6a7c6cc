#pragma once
// Starts the catalogue emulator peer for one test and talks to it with
// libcurl (an HTTP client apart from the code under test).

#include <string>
#include <vector>

#include "qeltest/PythonPeerProcess.h"

namespace sonaratest {

using HttpReply = qeltest::HttpReply;

class CatalogueEmulator {
public:
    // Fixtures from the music catalogue fixture folder; TLS files in tlsDir.
    explicit CatalogueEmulator(const std::string& tlsDir);
    // Fixtures from another folder, with further emulator options.
    CatalogueEmulator(const std::string& tlsDir, const std::string& fixtures, const std::vector<std::string>& options);
    bool Started() const { return httpPort_ > 0 && httpsPort_ > 0; }

    std::string HttpHost() const { return "127.0.0.1:" + std::to_string(httpPort_); }
    std::string HttpsHost() const { return "127.0.0.1:" + std::to_string(httpsPort_); }
    const std::string& CaFile() const { return ca_; }
    int HttpPort() const { return httpPort_; }
    int HttpsPort() const { return httpsPort_; }

    // A GET of the URL, or a POST with the body when body is given.
    HttpReply Fetch(const std::string& url, const std::string* body = nullptr) const;
    // The JSON list of the requests received so far.
    std::string Requests() const;
    // How many calls of the path it has carried out: answered, or made with
    // their answer kept back (hold, reset).
    int Acted(const std::string& path) const;
    void Behave(const std::string& json) const;

private:
    qeltest::PythonPeerProcess peer_;
    int httpPort_ = 0;
    int httpsPort_ = 0;
    std::string ca_;
};

}  // namespace sonaratest
