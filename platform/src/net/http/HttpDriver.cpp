#include "net/http/HttpDriver.h"

#include <utility>
#include <vector>

#include "net/NetHostState.h"
#include "net/http/HttpTransfer.h"

namespace Qel { namespace Net { namespace Http {

namespace {

struct LoopDriver {
    Host::EventLoop* loop;
    std::weak_ptr<const void> loopLife;
    std::weak_ptr<HttpDriver> driver;
};
thread_local std::vector<LoopDriver> loopDrivers;

void GlobalInit() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

}  // namespace

std::shared_ptr<HttpDriver> HttpDriver::ForCurrentLoop() {
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (!loop) return nullptr;
    std::erase_if(loopDrivers, [](const LoopDriver& d) { return d.loopLife.expired() || d.driver.expired(); });
    for (auto& d : loopDrivers)
        if (d.loop == loop)
            if (auto driver = d.driver.lock()) return driver;
    auto driver = std::make_shared<HttpDriver>(*loop);
    loopDrivers.push_back({loop, loop->GetLifeToken(), driver});
    return driver;
}

HttpDriver::HttpDriver(Host::EventLoop& loop) : loop_(&loop) {
    GlobalInit();
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &HttpDriver::OnSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &HttpDriver::OnTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    observer_ = NetHostState::Get().AddObserver(loop, [this](const NetHostEvent& event) {
        if (event.kind == NetHostEvent::NetworkDown) OnNetworkDown();
    });
}

HttpDriver::~HttpDriver() {
    NetHostState::Get().RemoveObserver(observer_);
    // Sessions remove their transfers before they let go of the driver.
    curl_multi_cleanup(multi_);
    // A loop that is gone took its watches and timers with it.
    Host::EventLoop* loop = loop_.Get();
    if (loop == nullptr) return;
    for (auto& [fd, watch] : watches_) loop->Unwatch(watch);
    if (timerSet_) loop->CancelTimer(timer_);
}

bool HttpDriver::Add(HttpTransfer& transfer, CURL* easy) {
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) return false;
    running_.insert(&transfer);
    return true;
}

void HttpDriver::Remove(HttpTransfer& transfer, CURL* easy) {
    if (running_.erase(&transfer)) curl_multi_remove_handle(multi_, easy);
}

int HttpDriver::OnSocket(CURL*, curl_socket_t fd, int what, void* selfPtr, void*) {
    auto* self = static_cast<HttpDriver*>(selfPtr);
    if (!self->loop_) return 0;   // the loop is gone; nothing more runs on it
    auto it = self->watches_.find(fd);
    if (what == CURL_POLL_REMOVE) {
        if (it != self->watches_.end()) {
            self->loop_->Unwatch(it->second);
            self->watches_.erase(it);
        }
        return 0;
    }
    int events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= Host::EventLoop::kReadable;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= Host::EventLoop::kWritable;
    if (it != self->watches_.end()) {
        self->loop_->UpdateWatch(it->second, events);
    } else {
        self->watches_[fd] = self->loop_->WatchFd(fd, events, [self](int readyFd, int ready) {
            int flags = 0;
            if (ready & Host::EventLoop::kReadable) flags |= CURL_CSELECT_IN;
            if (ready & Host::EventLoop::kWritable) flags |= CURL_CSELECT_OUT;
            if (ready & Host::EventLoop::kError) flags |= CURL_CSELECT_ERR;
            self->Action(readyFd, flags);
        });
    }
    return 0;
}

int HttpDriver::OnTimer(CURLM*, long timeoutMs, void* selfPtr) {
    auto* self = static_cast<HttpDriver*>(selfPtr);
    if (!self->loop_) return 0;
    if (self->timerSet_) self->loop_->CancelTimer(self->timer_);
    self->timerSet_ = false;
    if (timeoutMs < 0) return 0;
    self->timerSet_ = true;
    self->timer_ = self->loop_->AddRealTimer(std::chrono::milliseconds(timeoutMs), [self] {
        self->timerSet_ = false;
        self->Action(CURL_SOCKET_TIMEOUT, 0);
    });
    return 0;
}

void HttpDriver::Action(curl_socket_t fd, int events) {
    int running = 0;
    curl_multi_socket_action(multi_, fd, events, &running);
    CollectDone();
}

void HttpDriver::CollectDone() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        HttpTransfer* transfer = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
        if (transfer && running_.count(transfer)) transfer->OnDone(code);
    }
}

void HttpDriver::OnNetworkDown() {
    std::vector<HttpTransfer*> running(running_.begin(), running_.end());
    for (HttpTransfer* transfer : running)
        if (running_.count(transfer)) transfer->OnNetworkDown();
}

}}}  // namespace Qel::Net::Http
