#pragma once
// The download agent for tests: a UDP socket on 127.0.0.1 (port 8081, or a
// free port when given 0) that records every datagram the store client
// sends and answers as the agent does, in the byte layout of
// MirelAgentWire.h. Modes: Answering (each request that waits for one gets
// its ACK, 11 + the request type, unless turned off; start-Uxb then gets the
// scripted pending-job records, or total 0), Silent (records, answers
// nothing). Tests send any datagram themselves: well-formed ones built with
// the helpers, duplicates, short or malformed ones, from another port of the
// loopback address or from a foreign address. Runs a receive thread; every
// member is safe from the test thread.
//
// As the phone's agent installs what it downloads, a peer given the host
// root's package list (SetPackageList) puts every completed install into it
// ("<app id>|<package type>|<version>|0", the package type the platform's
// for the store's content type, the line replaced when the app is there
// already) before it reports the install.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace QelPeer {

class DownloadAgentPeer {
public:
    enum class Mode { Answering, Silent };

    // clientPort: where the store client listens; 0: the port the client's
    // datagrams come from (a client on a free port of its own), learnt from
    // each. A port in use is refused with std::system_error.
    explicit DownloadAgentPeer(int port = 8081, int clientPort = 8082);
    ~DownloadAgentPeer();
    DownloadAgentPeer(const DownloadAgentPeer&) = delete;
    DownloadAgentPeer& operator=(const DownloadAgentPeer&) = delete;

    int Port() const { return port_; }
    void SetClientPort(int port) { clientPort_ = port; }
    void SetMode(Mode mode) { mode_ = mode; }
    void SetAckRequests(bool on) { ackRequests_ = on; }
    // Carries out each download request as an agent would, on a worker of its
    // own: download progress in steps of 20 %, the download response, install
    // progress and the install response, `step` apart (the demo store).
    void SetCompleteDownloads(bool on, std::chrono::milliseconds step = std::chrono::milliseconds(400));
    // Product id (UTF-16) of a download request datagram; empty when the
    // datagram is not one.
    static std::u16string DownloadProductId(const std::string& datagram);
    // The texts and numbers of a download request datagram; false when the
    // datagram is not one.
    struct DownloadRequest {
        std::u16string appId, orderId, uri, filePath, productId, iconUrl, iconPath, appVersion;
        std::int32_t contentSize = 0, installSize = 0;
        std::uint8_t loadType = 0;
        std::uint8_t contentType = 0;   // the store's content type ("pkgType" on the wire)
    };
    static bool ReadDownloadRequest(const std::string& datagram, DownloadRequest& request);
    // The host root's package list (packages.txt) that completed installs
    // land in; empty: none.
    void SetPackageList(const std::string& path);
    // Pending-job records (3092 bytes each) sent in answer to start-Uxb.
    void SetPendingJobs(const std::vector<std::string>& records);

    // Sends from the agent's socket, or from another loopback socket.
    void Send(const std::string& datagram);
    void SendFromOtherPort(const std::string& datagram);
    void SendFromForeign(const std::string& datagram);   // from 127.0.0.2

    std::vector<std::string> Received() const;
    bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout) const;
    void ClearReceived();

    // Datagram builders.
    static std::string Awake();
    static std::string Ack(std::uint8_t type, std::uint8_t result);
    static std::string DownloadResponse(std::uint8_t result, const std::u16string& productId,
                                        const std::u16string& filePath);
    static std::string InstallResponse(std::uint8_t result, const std::u16string& productId,
                                       const std::u16string& appId);
    static std::string CancelResponse(std::uint8_t result, const std::u16string& productId, std::int32_t size);
    static std::string Progress(std::uint8_t type, const std::u16string& productId, std::int32_t value);
    static std::string StartUxbResponse(std::int32_t total, std::int32_t current, const std::string& record);
    static std::string PendingJobRecord(const std::u16string& productId, const std::u16string& name,
                                        const std::u16string& uri, std::int32_t contentSize);

private:
    void Loop();
    void Answer(const std::string& datagram);
    void SendFrom(int fd, const std::string& datagram);
    void Complete(DownloadRequest request);
    void RecordInstall(const DownloadRequest& request);

    int fd_ = -1;
    int wakeFd_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<int> clientPort_;
    const bool learnClientPort_;
    std::atomic<Mode> mode_{Mode::Answering};
    std::atomic<bool> ackRequests_{true};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> received_;
    std::vector<std::string> pendingJobs_;
    std::atomic<bool> completeDownloads_{false};
    std::chrono::milliseconds completeStep_{400};
    std::string packageList_;
    bool stopping_ = false;
    std::condition_variable stop_;
    std::vector<std::thread> workers_;
    std::thread thread_;
};

}  // namespace QelPeer
