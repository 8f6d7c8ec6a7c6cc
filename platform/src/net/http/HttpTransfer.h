#pragma once
// One submitted exchange of an HttpTransaction on libcurl: builds the easy
// handle from the request and the session, collects the response header and
// body as curl delivers them, and reports to the transaction's listeners in
// a task posted to the session's loop ("the pump"), never from inside curl.
// Owned by its transaction; lives on the session's thread.

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "Qel/Base/Result.h"

namespace Qel { namespace Net { namespace Http {

class HttpDriver;
class HttpTransaction;

class HttpTransfer {
public:
    HttpTransfer(HttpTransaction& transaction, HttpDriver& driver);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Starts the exchange (or, without network, schedules its abort).
    result Start();
    // Stops curl at once; nothing is reported afterwards.
    void Stop();
    // Called by the driver when curl has finished the transfer.
    void OnDone(CURLcode code);
    // The network was switched off: ends the transfer, E_CONNECTION_RESET
    // once any of its requests began to go out (the server may have it),
    // E_NETWORK_UNAVAILABLE while none had (connecting, TLS handshake).
    void OnNetworkDown();
    // Ends the transfer with a failure.
    void Fail(result r);
    // The request got another body part (chunked streaming).
    void OnBodyWritten();
    result Resume();
    // True when the body goes out chunked, part by part (WriteBody after Submit).
    bool IsStreaming() const { return streaming_ && !bodyEnded_; }

private:
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnRead(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
    static CURLcode OnSslContext(CURL* easy, void* sslContext, void* self);
    static int OnConnected(void* self, char* primaryIp, char* localIp, int primaryPort, int localPort);
    static int OnNewSocket(void* self, curl_socket_t fd, curlsocktype purpose);
    static int OnSeek(void* self, curl_off_t offset, int origin);

    bool AllowRepeat(bool newLink);
    void StartAgainFresh();
    std::string NextPlace() const;
    bool TakeHop(int status, const std::string& next);
    void FollowHop();

    result Build();
    void Finish(result r);
    void SchedulePump();
    void Pump();
    result MapResult(CURLcode code) const;
    // The idle bound: from the moment the connection is ready, a transfer
    // that moves no byte either way for idleMs_ ends with E_SYSTEM; once its
    // answer began, for the stall bound when that is shorter.
    void Moved() { lastMoved_ = std::chrono::steady_clock::now(); }
    long BoundMs() const { return answered_ && stallMs_ > 0 && stallMs_ < idleMs_ ? stallMs_ : idleMs_; }
    void ArmIdle(std::chrono::milliseconds delay);
    void OnIdleTimer();
    void CancelIdle();

    HttpTransaction& transaction_;
    HttpDriver& driver_;
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    curl_slist* connectTo_ = nullptr;
    std::string url_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool pumpScheduled_ = false;

    // Connection and idle bounds.
    long idleMs_ = 0;
    long stallMs_ = 0;
    bool connected_ = false;     // connected, TLS done, the request about to go
    bool idleArmed_ = false;
    std::uint64_t idleTimer_ = 0;
    std::chrono::steady_clock::time_point lastMoved_;
    bool malformed_ = false;     // the reply's header broke the header limit

    // Repeats (see HttpRequest). curl sends a request again when its reused
    // link died before any answer byte, on the next link it finds.
    bool changing_ = false;      // takes a link of its own
    bool noRepeat_ = false;      // never sent twice
    bool asked_ = false;         // a request of this transfer went out
    bool wentOut_ = false;       // any request of it went out, on any start or hop
    bool answered_ = false;      // and an answer to it began
    bool repeated_ = false;      // that request was sent once more already
    bool repeatRefused_ = false; // curl was about to send it again
    bool newLink_ = false;       // curl opened a socket since the last request went
    bool startAgain_ = false;    // the repeat met a pooled link: start afresh
    bool fresh_ = false;         // this start takes a new link
    std::string againUrl_;       // where it starts again (a hop's URL)
    long hopsBefore_ = 0;        // redirects followed before it started again

    // Redirects, automatic redirection on: the platform follows them, a hop
    // at a time, each on a handle of its own (curl follows none).
    bool follow_ = false;        // redirects are followed (on, and not ForbidRepeat)
    std::string hopUrl_;         // where the answer being read sends the request
    bool hopAsGet_ = false;      // and it goes there as a GET without its body
    bool asGet_ = false;         // a 303 made the request a GET without its body
    bool onHop_ = false;         // this start is a hop the platform follows
    std::size_t headerBytes_ = 0;

    // Response, as curl delivers it.
    bool headerReady_ = false;
    bool headerDelivered_ = false;
    std::string rawHeader_;
    std::size_t unannounced_ = 0;
    bool finished_ = false;
    bool endDelivered_ = false;
    result endResult_ = E_SUCCESS;

    // Server certificate check: the leaf's PEM, filled during the handshake.
    std::shared_ptr<std::string> certSlot_ = std::make_shared<std::string>();
    bool certPending_ = false;
    bool inCertCallback_ = false;
    bool resumed_ = false;
    // After a listener approved the certificate (Resume): the chain is no
    // longer checked, but the server must show that same key again
    // ("sha256//<base64>" of its public key, for CURLOPT_PINNEDPUBLICKEY).
    bool insecure_ = false;
    std::string approvedKey_;

    // Upload.
    std::size_t sent_ = 0;
    bool streaming_ = false;
    bool bodyEnded_ = false;
    bool paused_ = false;
    bool writeAsked_ = false;

    // Progress.
    curl_off_t progress_[4] = {0, 0, 0, 0};
    bool progressChanged_ = false;
};

}}}  // namespace Qel::Net::Http
