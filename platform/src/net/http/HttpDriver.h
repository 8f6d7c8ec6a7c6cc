#pragma once
// Runs libcurl's multi interface on one thread's event loop: curl's sockets
// become fd watches, its timeout a loop timer, and finished transfers are
// handed back to their HttpTransfer. Shared by the sessions of that loop
// and destroyed with the last of them. Only ever called on its loop's
// thread, and never calls application code itself (transfers post that).

#include <curl/curl.h>

#include <map>
#include <memory>
#include <set>

#include "Qel/Host/EventLoop.h"

namespace Qel { namespace Net { namespace Http {

class HttpTransfer;

class HttpDriver {
public:
    // The driver of the calling thread's loop (made on first use); null
    // when the thread has no loop.
    static std::shared_ptr<HttpDriver> ForCurrentLoop();

    explicit HttpDriver(Host::EventLoop& loop);
    ~HttpDriver();
    HttpDriver(const HttpDriver&) = delete;
    HttpDriver& operator=(const HttpDriver&) = delete;

    // Null once the loop is gone (a session outliving its thread).
    Host::EventLoop* GetLoop() const { return loop_.Get(); }
    bool Add(HttpTransfer& transfer, CURL* easy);
    void Remove(HttpTransfer& transfer, CURL* easy);

private:
    static int OnSocket(CURL* easy, curl_socket_t fd, int what, void* self, void* socketData);
    static int OnTimer(CURLM* multi, long timeoutMs, void* self);
    void Action(curl_socket_t fd, int events);
    void CollectDone();
    void OnNetworkDown();

    Host::LoopRef loop_;
    CURLM* multi_;
    std::map<curl_socket_t, Host::EventLoop::WatchId> watches_;
    Host::EventLoop::TimerId timer_ = 0;
    bool timerSet_ = false;
    std::set<HttpTransfer*> running_;
    int observer_ = 0;
};

}}}  // namespace Qel::Net::Http
