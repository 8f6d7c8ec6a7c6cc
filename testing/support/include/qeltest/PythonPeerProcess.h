#pragma once
// A python3 test peer that lives as long as this object. The peer writes one
// JSON line about itself (its ports, its CA file) on stdout once it listens,
// and ends when its stdin closes, which the destructor does. Its control
// pages are fetched with libcurl, a client apart from the code under test.

#include <string>
#include <sys/types.h>
#include <vector>

namespace qeltest {

class PythonPeerProcess {
public:
    // The script and its arguments.
    explicit PythonPeerProcess(const std::vector<std::string>& args);
    ~PythonPeerProcess();
    PythonPeerProcess(const PythonPeerProcess&) = delete;
    PythonPeerProcess& operator=(const PythonPeerProcess&) = delete;

    // A number or a text of the peer's first line; 0 or "" when absent.
    int IntField(const std::string& key) const;
    std::string TextField(const std::string& key) const;
    // Sends the peer a signal (a relay's SIGUSR1 or SIGUSR2, for instance);
    // false when it has gone.
    bool Signal(int number) const;

private:
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    std::string line_;
};

struct HttpReply {
    long status = 0;
    std::string body;
    std::string headers;
};

// A GET of the URL, or a POST of body when one is given; an HTTPS peer's
// certificate is checked against caFile when one is named.
HttpReply FetchUrl(const std::string& url, const std::string* body = nullptr, const std::string& caFile = "");

}  // namespace qeltest
