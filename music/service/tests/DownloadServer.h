#pragma once
// Starts the download server peer for one test, serving the files of a folder.

#include <string>

#include "qeltest/PythonPeerProcess.h"

namespace sonaratest {

class DownloadServer {
public:
    explicit DownloadServer(const std::string& filesDir);
    bool Started() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void Behave(const std::string& json) const;
    // The JSON list of the requests received so far.
    std::string Requests() const;

private:
    qeltest::PythonPeerProcess peer_;
    int port_ = 0;
};

}  // namespace sonaratest
