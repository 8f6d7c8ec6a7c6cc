#include "QelPeer/DownloadAgentPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "agent/MirelAgentWire.h"

namespace QelPeer {

using namespace MirelAgentWire;

namespace {

sockaddr_in LoopbackAddress(int port, std::uint32_t address = INADDR_LOOPBACK) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(address);
    return a;
}

// The port is the peer's alone: no address reuse, so a second agent on a
// port in use is refused instead of sharing its datagrams with the first.
int BoundSocket(int port, int* actual, std::uint32_t address = INADDR_LOOPBACK) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "download agent socket");
    sockaddr_in a = LoopbackAddress(port, address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        const int error = errno;
        ::close(fd);
        throw std::system_error(error, std::generic_category(), "download agent UDP port " + std::to_string(port));
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    if (actual) *actual = ntohs(a.sin_port);
    return fd;
}

}  // namespace

DownloadAgentPeer::DownloadAgentPeer(int port, int clientPort)
    : clientPort_(clientPort), learnClientPort_(clientPort == 0) {
    fd_ = BoundSocket(port, &port_);
    if (::pipe(wakeFd_) != 0) std::abort();
    thread_ = std::thread([this] { Loop(); });
}

DownloadAgentPeer::~DownloadAgentPeer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    char c = 0;
    (void)!::write(wakeFd_[1], &c, 1);
    thread_.join();
    ::close(fd_);
    ::close(wakeFd_[0]);
    ::close(wakeFd_[1]);
}

void DownloadAgentPeer::SetPendingJobs(const std::vector<std::string>& records) {
    std::lock_guard<std::mutex> lock(mutex_);
    pendingJobs_ = records;
}

void DownloadAgentPeer::SendFrom(int fd, const std::string& datagram) {
    sockaddr_in to = LoopbackAddress(clientPort_);
    ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

void DownloadAgentPeer::Send(const std::string& datagram) { SendFrom(fd_, datagram); }

void DownloadAgentPeer::SendFromOtherPort(const std::string& datagram) {
    int fd = BoundSocket(0, nullptr);
    SendFrom(fd, datagram);
    ::close(fd);
}

void DownloadAgentPeer::SendFromForeign(const std::string& datagram) {
    // 127.0.0.2 reaches the client over the loopback device but is not the
    // agent's address.
    int fd = BoundSocket(0, nullptr, INADDR_LOOPBACK + 1);
    SendFrom(fd, datagram);
    ::close(fd);
}

std::vector<std::string> DownloadAgentPeer::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void DownloadAgentPeer::ClearReceived() {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
}

bool DownloadAgentPeer::WaitForCount(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

void DownloadAgentPeer::Loop() {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        char buffer[65536];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) continue;
        if (learnClientPort_ && from.sin_addr.s_addr == htonl(INADDR_LOOPBACK)) clientPort_ = ntohs(from.sin_port);
        std::string datagram(buffer, static_cast<std::size_t>(n));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back(datagram);
        }
        changed_.notify_all();
        if (mode_ == Mode::Answering) Answer(datagram);
    }
}

void DownloadAgentPeer::Answer(const std::string& datagram) {
    if (datagram.size() < 2 || datagram[0] != BDCOMM_MSGTYPE_REQ) return;
    auto type = static_cast<std::uint8_t>(datagram[1]);
    // Every request that waits for an acknowledgement gets ACK 11 + its type.
    bool acknowledged = type == BDCOMM_REQTYPE_DOWNLOAD || type == BDCOMM_REQTYPE_CANCEL ||
                        type == BDCOMM_REQTYPE_PAUSE || type == BDCOMM_REQTYPE_START_UXB ||
                        type == BDCOMM_REQTYPE_GET_TEMPFILE_LIST || type == BDCOMM_REQTYPE_DELETE_TEMPFILE;
    if (acknowledged && ackRequests_) Send(Ack(static_cast<std::uint8_t>(ACK_RESP_BASE + type), 0));
    if (type == BDCOMM_REQTYPE_DOWNLOAD && completeDownloads_) {
        DownloadRequest request;
        if (ReadDownloadRequest(datagram, request) && !request.productId.empty()) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!stopping_) workers_.emplace_back([this, request] { Complete(request); });
        }
        return;
    }
    bool startUxb = datagram.size() == 3 && type == BDCOMM_REQTYPE_START_UXB;
    if (!startUxb) return;
    std::vector<std::string> jobs;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs = pendingJobs_;
    }
    if (jobs.empty()) {
        Send(StartUxbResponse(0, 0, ""));
        return;
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        Send(StartUxbResponse(static_cast<int>(jobs.size()), static_cast<int>(i + 1), jobs[i]));
    }
}

void DownloadAgentPeer::SetCompleteDownloads(bool on, std::chrono::milliseconds step) {
    std::lock_guard<std::mutex> lock(mutex_);
    completeStep_ = step;
    completeDownloads_ = on;
}

void DownloadAgentPeer::Complete(DownloadRequest request) {
    const std::u16string& productId = request.productId;
    // Each step waits on the stop signal, so a closing peer ends it at once.
    auto wait = [this] {
        std::unique_lock<std::mutex> lock(mutex_);
        return !stop_.wait_for(lock, completeStep_, [this] { return stopping_; });
    };
    for (int percent = 0; percent <= 100; percent += 20) {
        if (!wait()) return;
        Send(Progress(0, productId, percent));
    }
    if (!wait()) return;
    Send(DownloadResponse(0, productId, u"/Storagecard/Downloads/" + productId + u".pkg"));
    for (int percent = 50; percent <= 100; percent += 50) {
        if (!wait()) return;
        Send(Progress(1, productId, percent));
    }
    if (!wait()) return;
    RecordInstall(request);
    Send(InstallResponse(0, productId, request.appId.empty() ? productId : request.appId));
}

void DownloadAgentPeer::SetPackageList(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    packageList_ = path;
}

namespace {

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x80 && c != '|' && c != '\n' ? static_cast<char>(c) : '_');
    return out;
}

// The platform's package type (Qel/App/PackageInfo.h) of a store content type.
int PackageType(std::uint8_t contentType) {
    switch (contentType) {
        case 1: return 2;     // widget
        case 2: return 4;     // java
        case 4: return 16;    // theme
        case 8: return 64;    // flash
        case 9: return 128;   // web application
        case 10:
        case 11: return 256;  // content
        default: return 1;    // application
    }
}

}  // namespace

void DownloadAgentPeer::RecordInstall(const DownloadRequest& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (packageList_.empty() || request.appId.empty()) return;
    const std::string appId = Narrow(request.appId);
    std::ifstream in(packageList_);
    std::ostringstream kept;
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, appId.size() + 1, appId + "|") != 0) kept << line << '\n';
    const std::string version = request.appVersion.empty() ? "1.0.0" : Narrow(request.appVersion);
    kept << appId << '|' << PackageType(request.contentType) << '|' << version << "|0\n";
    // Written aside and renamed, as the platform replaces its files.
    const std::string aside = packageList_ + ".agent";
    {
        std::ofstream out(aside, std::ios::trunc);
        out << kept.str();
        if (!out.flush()) return;
    }
    std::rename(aside.c_str(), packageList_.c_str());
}

bool DownloadAgentPeer::ReadDownloadRequest(const std::string& datagram, DownloadRequest& request) {
    // Eight text counts, then the eight texts: app id, order id, URI, file
    // path, product id, icon URL, icon path, app version; then the content
    // and install sizes, the load type and the package type.
    Reader r(reinterpret_cast<const std::uint8_t*>(datagram.data()), datagram.size());
    std::uint8_t kind = 0, type = 0;
    if (!r.Byte(kind) || !r.Byte(type) || kind != BDCOMM_MSGTYPE_REQ || type != BDCOMM_REQTYPE_DOWNLOAD) return false;
    std::int32_t counts[8];
    for (std::int32_t& count : counts) {
        if (!r.Count(count)) return false;
    }
    std::u16string* texts[8] = {&request.appId,     &request.orderId, &request.uri,      &request.filePath,
                                &request.productId, &request.iconUrl, &request.iconPath, &request.appVersion};
    for (int i = 0; i < 8; ++i) {
        if (!r.Units(counts[i], *texts[i])) return false;
    }
    return r.Int32(request.contentSize) && r.Int32(request.installSize) && r.Byte(request.loadType) &&
           r.Byte(request.contentType);
}

std::u16string DownloadAgentPeer::DownloadProductId(const std::string& datagram) {
    DownloadRequest request;
    return ReadDownloadRequest(datagram, request) ? request.productId : u"";
}

std::string DownloadAgentPeer::Awake() { return std::string(1, static_cast<char>(BDCOMM_MSGTYPE_BD_AWAKE)); }

std::string DownloadAgentPeer::Ack(std::uint8_t type, std::uint8_t result) {
    Writer w;
    w.Byte(BDCOMM_MSGTYPE_ACK);
    w.Byte(type);
    w.Byte(result);
    return w.Bytes();
}

std::string DownloadAgentPeer::DownloadResponse(std::uint8_t result, const std::u16string& productId,
                                                const std::u16string& filePath) {
    Writer w;
    w.Byte(BDCOMM_MSGTYPE_RESP);
    w.Byte(BDCOMM_RESPTYPE_DOWNLOAD);
    w.Byte(result);
    w.Count(productId);
    w.Count(filePath);
    w.Units(productId);
    w.Units(filePath);
    return w.Bytes();
}

std::string DownloadAgentPeer::InstallResponse(std::uint8_t result, const std::u16string& productId,
                                               const std::u16string& appId) {
    std::string bytes = DownloadResponse(result, productId, appId);
    bytes[1] = static_cast<char>(BDCOMM_RESPTYPE_INSTALL);
    return bytes;
}

std::string DownloadAgentPeer::CancelResponse(std::uint8_t result, const std::u16string& productId,
                                              std::int32_t size) {
    Writer w;
    w.Byte(BDCOMM_MSGTYPE_RESP);
    w.Byte(BDCOMM_RESPTYPE_CANCEL);
    w.Byte(result);
    w.Count(productId);
    w.Units(productId);
    w.Int32(size);
    return w.Bytes();
}

std::string DownloadAgentPeer::Progress(std::uint8_t type, const std::u16string& productId, std::int32_t value) {
    Writer w;
    w.Byte(BDCOMM_MSGTYPE_NOTIFY);
    w.Byte(type);
    w.Count(productId);
    w.Units(productId);
    w.Int32(value);
    return w.Bytes();
}

std::string DownloadAgentPeer::StartUxbResponse(std::int32_t total, std::int32_t current, const std::string& record) {
    Writer w;
    w.Byte(BDCOMM_MSGTYPE_RESP);
    w.Byte(BDCOMM_RESPTYPE_START_UXB);
    w.Int32(total);
    w.Int32(current);
    return w.Bytes() + record;
}

std::string DownloadAgentPeer::PendingJobRecord(const std::u16string& productId, const std::u16string& name,
                                                const std::u16string& uri, std::int32_t contentSize) {
    std::string record(Record::SIZE, '\0');
    PutSlotText(record, Record::PRODUCT_ID, Record::PRODUCT_ID_SIZE, productId);
    PutSlotText(record, Record::NAME, Record::NAME_SIZE, name);
    PutSlotText(record, Record::URI, Record::URI_SIZE, uri);
    PutSlotInt32(record, Record::CONTENT_SIZE, contentSize);
    return record;
}

}  // namespace QelPeer
