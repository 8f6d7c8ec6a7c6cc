#pragma once
// A client of a running application's control channel ("<host root>/
// control.sock"), as a test driver or a person would be: it sends lines and
// reads the reply lines back, one at a time. Use it from a thread of its
// own while the application's loop runs (RunOnMainLoop, RunLoopUntil).

#include <string>

namespace qeltest {

class ChannelClient {
public:
    explicit ChannelClient(const std::string& socketPath);
    ~ChannelClient();
    ChannelClient(const ChannelClient&) = delete;
    ChannelClient& operator=(const ChannelClient&) = delete;

    bool Connected() const { return connected_; }
    // Sends the bytes as they are (several lines, or part of one).
    bool Send(const std::string& bytes);
    // The next reply line without its line break; empty when the channel closed.
    std::string ReadLine();
    // Sends one command line and reads its reply.
    std::string Ask(const std::string& command);

private:
    int fd_ = -1;
    bool connected_ = false;
    std::string pending_;
};

}  // namespace qeltest
