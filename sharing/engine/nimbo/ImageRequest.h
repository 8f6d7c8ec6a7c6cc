#pragma once
// Image downloads one at a time over HTTP: CBaseRequest runs one GET with
// its own session and follows redirects itself; CImageRequest queues URLs
// and hands each outcome to its listener under the URL first asked for.
// A request that cannot start, a redirect without a usable "Location", a
// sixth redirect, one to another scheme than http or https, or a body over
// kMaxBody ends that URL as failed and the queue goes on. A time-out is
// retried twice per URL. A failure says whether the host answered at all
// (a status came back other than a server error) or not (a 5xx, the wait
// ended, the link broke or never opened). Main thread only.

#include <deque>
#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/String.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Net/Http/HttpTypes.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"

namespace Nimbo { namespace Data { namespace Requests {

// One finished URL: the address first asked for, the body (none on
// failure) and whether the host answered.
struct ImageRequestResult {
    std::unique_ptr<Qel::Base::String> url;
    std::unique_ptr<Qel::Base::ByteBuffer> body;
    bool answered = false;
};

class IRequestEventListener {
public:
    virtual ~IRequestEventListener() = default;
    // The listener owns `result`.
    virtual void OnImgRequestCompleted(bool succeeded, ImageRequestResult* result) = 0;
};

class CBaseRequest : public Qel::Net::Http::IHttpTransactionEventListener {
public:
    using String = Qel::Base::String;
    static constexpr int kMaxRedirects = 5;
    static constexpr int kMaxRetries = 2;
    static constexpr int kMaxBody = 8 * 1024 * 1024;

    ~CBaseRequest() override;
    void AddRequestEventListener(IRequestEventListener& listener) { listener_ = &listener; }
    // Makes `url` the current URL and issues a GET.
    virtual result Request(const String& url);
    void CloseRequest();
    // The User-Agent of image downloads.
    static String UserAgent();

    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionAborted(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                              result r) override;
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession& session,
                                      Qel::Net::Http::HttpTransaction& transaction, int headerLen,
                                      bool authRequired) override;
    void OnTransactionCompleted(Qel::Net::Http::HttpSession& session,
                                Qel::Net::Http::HttpTransaction& transaction) override;
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                String* cert) override
    {
        delete cert;   // never resumed: the transaction ends as aborted
    }

protected:
    virtual result Request(Qel::Net::Http::NetHttpMethod method);
    virtual void Completed(Qel::Base::ByteBuffer* body) = 0;
    virtual void Aborted() = 0;
    // Starts a new URL: its redirect and retry counts begin at 0.
    void BeginUrl(const String& url);
    // The URL the outcome is reported under, and forgets the redirect.
    String TakeReportedUrl();
    IRequestEventListener* Listener() const { return listener_; }
    // Whether the host answered the URL that just ended.
    bool Answered() const { return answered_; }

    String currentUrl_;
    String firstUrl_;

private:
    std::unique_ptr<Qel::Net::Http::HttpSession> session_;
    Qel::Net::Http::HttpTransaction* transaction_ = nullptr;   // owned by the session
    int retryCount_ = 0;
    int redirectCount_ = 0;
    bool answered_ = false;
    IRequestEventListener* listener_ = nullptr;
};

class CImageRequest : public CBaseRequest {
public:
    ~CImageRequest() override;
    // Queues a copy of the URL (an empty one is ignored) and runs the queue.
    void RequestImage(const String& url);
    void ProcessRequest();
    // Drops the queued copies of `url` (not the one being fetched).
    void Forget(const String& url);
    void RemoveRequestList();
    bool IsBusy() const { return busy_; }
    int GetQueuedCount() const { return static_cast<int>(queue_.size()); }

protected:
    result Request(Qel::Net::Http::NetHttpMethod method) override;
    void Completed(Qel::Base::ByteBuffer* body) override;
    void Aborted() override;

private:
    void Report(bool succeeded, Qel::Base::ByteBuffer* body);
    std::deque<String> queue_;
    bool busy_ = false;
};

}}}  // namespace Nimbo::Data::Requests
